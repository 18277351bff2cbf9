/*
 * Fixes the side of the shared window to assessments and adds no behaviour of its own.
 */
#pragma once
// The assessments window (see frmImpAcc).

#include "commitments/frmImpAcc.h"

class frmAccertamenti : public frmImpAcc {
    Q_OBJECT
  public:
    explicit frmAccertamenti(bool modificaPN = false, QWidget* parent = nullptr)
        : frmImpAcc(Lato::Accertamenti, modificaPN, parent) {}
};
