#pragma once
// The assessment editor (see ucoImpAcc).

#include "commitments/ucoImpAcc.h"

class ucoAccertamenti : public ucoImpAcc {
    Q_OBJECT
  public:
    explicit ucoAccertamenti(QWidget* parent = nullptr) : ucoImpAcc(Lato::Accertamenti, parent) {
        setObjectName(QStringLiteral("ucoAccertamenti"));
    }
    // The presets under the names of the assessment side.
    int& NumRegAcc = NumRegNuovo;
    int& CliForAcc = CliForNuovo;
};
