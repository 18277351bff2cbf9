#pragma once
// The window "Distinte Mandati e Reversali": the treasury lists of the current
// fiscal year searched in tab "Ricerca" (one row per list), and in tab
// "Dettaglio" the chosen list as an editable row with its payment orders
// ("Mandati") and collection orders ("Reversali") below it, read only. Lists are
// created, checked, saved and deleted here; orders are added to a list from the
// search window and excluded from it, through the list record (claDistinta).
//
// A list row is written with an optimistic check: nothing stays locked while the
// user edits, and a row another user changed since it was read is refused and
// kept with its edits.

#include "body/widgets/FinestraTabella.h"
#include "treasury/claDistinta.h"

#include <memory>

class Grid;
class frmCRV;
class GridRow;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class ucoData;
class ucoSerie;

namespace Ui {
class frmDistinteManRev;
}

class frmDistinteManRev : public FinestraTabella {
    Q_OBJECT
  public:
    explicit frmDistinteManRev(QWidget* parent = nullptr);
    ~frmDistinteManRev() override;

    bool Toolbar_ButtonClick(const QString& chiave) override;
    // The entries of the drop-down buttons "Nuovo" ("Distinta", "Mandato",
    // "Reversale") and "ModFlusso" ("Variazione", "Annullo").
    void Toolbar_ButtonMenuClick(const QString& chiave);

    // Runs the search (once "Trova" has been pressed) and selects again the list
    // the detail showed.
    void CercaDistinte();
    // Loads the detail: the active list of the search (Ricarica false), or the list
    // of the detail's active row again (Ricarica true, after orders were added or
    // excluded).
    void CaricaDistinta(bool Ricarica = false);
    // The XML order flow of the active list (tipoDocumento 0, tipoOperazione 0) or
    // a rectifying flow of the active order (1 payment order, 2 collection order;
    // 1 variation, 2 cancellation), after the window's questions; on success the
    // detail is read again and the flow's sheet opened. True when generated.
    bool GeneraFlussoOI(int tipoDocumento, int tipoOperazione);
    // Opens the HTML sheet of a flow with the desktop's program.
    void MostraSchedaFlusso(const QString& flusso);
    // The preview of the active list (its orders and the amounts carried
    // forward); the viewer shown, or null when nothing was printed.
    frmCRV* StampaDistinta();
    // The flow marker of an order row: "I" sent (and not cancelled), "A"
    // cancelled, empty never sent (or the flow is off).
    static QString MarcatoreOI(const GridRow& riga);
    // The six computed cells of a list row: totals and counts of its orders and
    // the totals carried forward.
    void CalcolaTotali(int Anno, int Serie, int Tipo, int NumReg, GridRow& riga);
    // The cash account of the active list, from the search window.
    void ScegliContoCassa(GridRow& riga);
    // Adds payment orders ("Mandato") or collection orders ("Reversale") chosen in
    // the search window to the active list.
    void AggiungiDocumenti(const QString& Tipo);

    Grid* dbgRicerca;
    Grid* dbgDistinte;
    QTabWidget* tabDistinte;
    QLabel* lblCount;

  protected:
    Grid* grigliaAttiva() override { return dbgDistinte; }
    std::optional<FiltroCella> filtroCella(const GridRow& riga, const QString& colonna) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

  private:
    void dbgRicerca_RowColChange(GridRow& riga);
    void dbgRicerca_DblClick();
    void dbgDistinte_InitializeRow(GridRow& riga);
    void dbgDistinte_RowColChange(GridRow& riga);
    void dbgDistinte_BeforeRowUpdate(GridRow& riga, bool& cancel);
    void dbgDistinte_BeforeEnterEdit(GridRow& riga, const QString& colonna, bool& cancel);
    void dbgDistinte_BeforeRowsDeleted(const QVector<GridRow>& righe, bool& cancel, bool& prompt);
    bool dbgDistinte_KeyDown(int tasto, Qt::KeyboardModifiers modificatori);
    void dbgDistinte_ClickCellButton(GridRow& riga, const QString& colonna);
    void InizializzaRigaDistinta(GridRow& riga);
    void tabDistinte_Click(int indice);
    void NuovaDistinta();
    void Salva();
    void Annulla();
    void Elimina();
    void EscludiDocumenti();
    void Attivazione();
    // The list row of the detail's active row (its parent for an order row).
    GridRow rigaDistinta() const;
    // Whether the list of the row holds orders.
    bool conOrdini(const GridRow& riga);
    // Ties one chosen order when its cash account and series are the list's.
    bool lega(const QString& Tipo, const GridRow& lista, const QVariantMap& ordine);
    void impostaBande(Grid& g, bool dettaglio, int Serie, int Tipo, int NumReg, bool vuota);

    std::unique_ptr<Ui::frmDistinteManRev> ui_;
    QWidget* corpo_ = nullptr;
    ucoSerie* ucoSerie_ = nullptr;
    QLineEdit* txtNumReg_ = nullptr;
    QLineEdit* txtRicDescrizione_ = nullptr;
    ucoData* ucoDataDal_ = nullptr;
    ucoData* ucoDataAl_ = nullptr;
    QMenu* menuNuovo_ = nullptr;
    QMenu* menuModFlusso_ = nullptr;
    claDistinta distinta_;

    bool trovaPremuto_ = false;  // searches run once "Trova" was pressed
    bool aperta_ = false;        // the opening is over
    bool nuova_ = false;         // a new list is being added
    bool riposiziona_ = false;   // the search grid is being repositioned
    bool sceltaConto_ = false;   // the cash-account search window is open
    bool primaAttivazione_ = true;
    bool controlloEseguito_ = false, controlloRiuscito_ = false;
};

// Registers the window that the menu item "Distinte Mandati e Reversali" opens.
void RegistraFinestreTesoreria();
