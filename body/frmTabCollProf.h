#pragma once
// The window "Tabella Collaborazioni Professionali": the kinds of professional
// collaboration with their withholding and IRAP rates, tax code and causal.

#include "body/widgets/FinestraTabella.h"

#include <QStringList>

class frmTabCollProf : public FinestraTabella {
    Q_OBJECT
  public:
    explicit frmTabCollProf(QWidget* parent = nullptr);
};

// The withholding tax codes offered for a collaboration.
QStringList CodiciTributo();
