#pragma once
// The window "Scadenzario" ("Pagamenti" when the year manages payments): the
// open items of customers and suppliers by due date with the commitment,
// assessment and order rows of their entry below them, or the documents still to
// be paid with the entries that paid them. The user corrects due dates and item
// numbers, closes instalments by hand ("Rateizzazioni"), re-checks an item,
// exports the list and posts the active row: one journal entry that records the
// collection or payment of the instalment or document (page "Contabilizzazione").

#include "common/security/claAutorizzazione.h"
#include "journal/claPNRigheEC.h"
#include "ledgers/Scadenzario.h"

#include <QHash>
#include <QWidget>
#include <memory>

class Grid;
class GridRow;

namespace Ui {
class frmEC;
}

class frmEC : public QWidget {
    Q_OBJECT
  public:
    explicit frmEC(QWidget* parent = nullptr);
    ~frmEC() override;

    // The listing the last search showed.
    enum class Elenco { Nessuno, Scadenzario, Pagamenti };
    Elenco elenco() const { return elenco_; }

    void Toolbar_ButtonClick(const QString& chiave);
    // The listing of the current mode; nothing when the year manages neither open
    // items nor payments and "Rateizzazioni" is unticked.
    void Cerca();
    void CaricaScadenzario();
    void CaricaPagamenti();
    // The listing's total in lblTotale: its absolute value, blue when 0 or more,
    // red when negative.
    void CalcolaTotale();
    void EsportaElenco();
    // "Aggiorna": the item of the active row re-checked and the listing read again.
    void Aggiorna();
    // "Contabilizza": the posting page for the active row.
    void PreparaContabilizzazione();
    // The page's "Contabilizza": checks the page, asks, saves the two-row entry
    // and, for an instalment, closes it in the same transaction. True when the
    // entry was saved.
    bool ContabilizzaScadenze();
    // The saved entry's print in the viewer.
    void StampaRegistrazione(int anno, int numReg);
    void ucoToolbarMod_ButtonClick(const QString& chiave);

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    void ImpostaForm();
    Scadenzario::Filtro filtro() const;
    void carica(const QVector<GridBand>& bande, Elenco e);
    void dbgPN_RowsRead(const QVector<GridRow>& righe);
    void dbgPN_InitializeRow(GridRow& r);
    void dbgPN_BeforeRowUpdate(GridRow& r, bool& cancel);
    void dbgPN_AfterRowActivate(GridRow& r);
    bool rateizzazioni() const;
    void ucoPdcEP_AfterClick();
    // Back to the listing: page 0 enabled and shown, the listing's toolbar shown.
    void TornaElenco();

    std::unique_ptr<Ui::frmEC> ui_;
    claAutorizzazione autorizzazione_;
    claPNRigheEC righeEC_;
    QHash<int, QString> nomi_;  // party names of the rows shown
    Elenco elenco_ = Elenco::Nessuno;
    Scadenzario::Filtro filtro_;
    bool scadenzarioManuale_ = false;
    bool splitMostrato_ = false;
    Amount aperto_;  // the open amount of the item on the posting page
};

// Registers the window that the menu item "Scadenzario" opens.
void RegistraFinestraEC();
