#pragma once
// The window "Tabella Centri di Costo": the cost centres as a tree of three
// levels, a lower-level centre carrying the codes of the centres above it. A
// third-level centre may name its base budget unit.

#include "charts/widgets/FinestraAlbero.h"

class frmTabCdC : public FinestraAlbero {
    Q_OBJECT
  public:
    explicit frmTabCdC(QWidget* parent = nullptr);

    // Events of the grid dbgTabCdC.
    void dbgTabCdC_BeforeRowUpdate(GridRow& r, bool& cancel);
    bool dbgTabCdC_KeyDown(int tasto);

  protected:
    // A centre with centres under it, or that other rows use, is not deleted.
    bool rigaEliminabile(const GridRow& riga) override;
    std::optional<FiltroCella> filtroCella(const GridRow& riga, const QString& colonna) override;

  private:
    void Carica();
};
