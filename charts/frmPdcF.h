#pragma once
// The window "Piano dei Conti Finanziario": the financial chart of accounts as a
// tree of titles, categories, chapters and items. The bookable rows (items, and
// chapters in a year that books by chapter) carry on a second line their links to
// the economic/patrimonial chart, to the twin clearing account and to the residue
// account. Each row saved or deleted reaches the child bodies at once.

#include "charts/widgets/FinestraAlbero.h"

class frmPdcF : public FinestraAlbero {
    Q_OBJECT
  public:
    explicit frmPdcF(QWidget* parent = nullptr);

    // Whether a row books movements (and so has the links line).
    bool Registrabile(const GridRow& r) const;

    // Events of the grid dbgPdcF.
    void dbgPdcF_InitializeRow(GridRow& r, bool reInit);
    void dbgPdcF_AfterRowActivate(GridRow& r);
    void dbgPdcF_BeforeRowUpdate(GridRow& r, bool& cancel);
    void dbgPdcF_ClickCellButton(GridRow& r, const QString& colonna);
    bool dbgPdcF_KeyDown(int tasto);

  protected:
    bool rigaEliminabile(const GridRow& riga) override;
    std::optional<FiltroCella> filtroCella(const GridRow& riga, const QString& colonna) override;

  private:
    void Carica();
    bool capitoli_ = false;  // the year books by chapter
};
