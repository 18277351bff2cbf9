/*
 * Binds frmImpAcc to the commitments side and passes the modify mode to its constructor.
 */
#pragma once
// The commitments window (see frmImpAcc).

#include "commitments/frmImpAcc.h"

class frmImpegni : public frmImpAcc {
    Q_OBJECT
  public:
    explicit frmImpegni(bool modificaPN = false, QWidget* parent = nullptr)
        : frmImpAcc(Lato::Impegni, modificaPN, parent) {}
};
