#pragma once
// The window "Tabella Codici di Pagamento": the payment terms (TabPag) with their
// instalment rules (TabPagSca) in one two-band grid, and a "Test" tab that computes
// the instalments of the selected term for a date and amounts of the user's choice
// (shown from rows in memory). A grid table window: built in code on
// FinestraTabella, with one member function per event of its grid.

#include "body/claTabPag.h"
#include "body/widgets/FinestraTabella.h"
#include "common/widgets/GridModel.h"

#include <memory>

class QLineEdit;
class QTabWidget;
class ucoData;
class ucoValuta;

namespace db {
class Connection;
}

class frmPag : public FinestraTabella {
    Q_OBJECT
  public:
    explicit frmPag(QWidget* parent = nullptr);
    ~frmPag() override;

    QTabWidget* tabTabPag;
    QLineEdit* txtDescrizione;
    ucoData* txtDataRif;
    ucoValuta* txtImponibile;
    ucoValuta* txtImportoIVA;
    Grid* dbgScadenze;

    bool Toolbar_ButtonClick(const QString& chiave) override;
    // Adds a rule under the head of the active row (a head flagged "Avvenuto" takes
    // one rule only); returns the new row, invalid when refused.
    GridRow NuovaScadenza();
    // Computes the instalments of the active term into dbgScadenze.
    void Test();

    // Events of the grid dbgPag and of the tab control.
    void tabTabPag_Click(int scheda);
    void dbgPag_AfterRowActivate(const GridRow& r);
    void dbgPag_BeforeRowInsert(int band, const GridRow& testa, bool& cancel);
    void dbgPag_AfterRowInsert(GridRow& r);
    void dbgPag_BeforeCellUpdate(GridCellUpdate& u);
    void dbgPag_AfterCellUpdate(GridRow& r, const QString& colonna);
    void dbgPag_BeforeRowUpdate(GridRow& r, bool& cancel);
    void dbgPag_AfterRowUpdate(GridRow& r);
    void dbgPag_BeforeRowExpanded(GridRow& r);
    bool dbgPag_KeyDown(int tasto);

    // The messages of a row about to be written (empty when it may be written); a
    // rule without its number gets the next one of its head.
    static QString ControllaRiga(GridRow& r);

  protected:
    std::optional<FiltroCella> filtroCella(const GridRow& riga, const QString& colonna) override;

  private:
    void creaSchede();
    void creaGriglie();
    void collegaEventi();
    void impostaDescrizione(const GridRow& r);
    void sommaPercentuali(const GridRow& regola);

    claTabPag pag_;
};
