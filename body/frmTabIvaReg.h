#pragma once
// The window "Tabella dei Registri IVA": edits the VAT registers. A register that
// journal heads or documents already carry cannot be deleted, and its number and
// side cannot change, so that its protocols keep their register.

#include "body/widgets/FinestraTabella.h"

class frmTabIvaReg : public FinestraTabella {
    Q_OBJECT
  public:
    explicit frmTabIvaReg(QWidget* parent = nullptr);
};
