#pragma once
// The commitment editor (see ucoImpAcc).

#include "commitments/ucoImpAcc.h"

class ucoImpegni : public ucoImpAcc {
    Q_OBJECT
  public:
    explicit ucoImpegni(QWidget* parent = nullptr) : ucoImpAcc(Lato::Impegni, parent) {
        setObjectName(QStringLiteral("ucoImpegni"));
    }
    // The presets under the names of the commitment side.
    int& NumRegImp = NumRegNuovo;
    int& CliForImp = CliForNuovo;
};
