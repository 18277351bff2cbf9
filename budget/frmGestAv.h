#pragma once
// The window "Utilizzazione dell' Avanzo di Amministrazione": the portions of the
// working year's administrative surplus (GestioneAvanzo), tied ("V") or available
// ("D"), entered by hand or made from the bound commitments of every year ("Crea").
// A grid table window on FinestraTabella.

#include "body/widgets/FinestraTabella.h"
#include "common/widgets/GridModel.h"

class frmGestAv : public FinestraTabella {
    Q_OBJECT
  public:
    explicit frmGestAv(QWidget* parent = nullptr);

    bool Toolbar_ButtonClick(const QString& chiave) override;
    // Binds the grid to the year's portions.
    void CaricaAvanzo();
    // One tied portion per row of a bound commitment (state "V", or a row flagged
    // bound) of any year: its committed less its liquidated amount. A second run
    // appends them again.
    void CreaVincoli();

    void dbgAvanzo_BeforeRowUpdate(GridRow& r, bool& cancel);

  protected:
    std::optional<FiltroCella> filtroCella(const GridRow& riga, const QString& colonna) override;
};
