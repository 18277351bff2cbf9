#pragma once
// The payment-orders window (frmMandati) and the collection-orders window
// (frmReversali): one class, the kind's differences as data. Above four tab
// pages stand the toolbar and the filter bar; page 0 "Ricerca" holds the list of
// the orders found, page 1 "Dettaglio" the shown order in a three-band grid (the
// order on two lines, its rows, the journal rows that posted it), page 2
// "Contabilizzazione" the posting of an order, page 3 "Modifica PN" (modify mode)
// the change of its series and cash account.
//
// Members keep the control names of the payment-order window (dbgMandati,
// TabMandati, lblMandato, ucoToolbarMandati); the collection-order window gives
// those controls the object names of its own kind (dbgReversali, TabReversali...).
//
// The search keeps its filters as values (UltimiFiltri): the exports of the list
// build their statements from them. The main grid's rows are its buffer,
// dbgMandati->model().buffer(); band 0 is the order, band 1 its rows, band 2 the
// journal rows.

#include "common/db/Db.h"
#include "common/grid/GridBuffer.h"
#include "common/security/claAutorizzazione.h"
#include "orders/FiltriOrdini.h"
#include "orders/TipoOrdine.h"

#include <QWidget>
#include <memory>
#include <optional>
#include <utility>

class DocumentoOrdine;
class Grid;
class QAction;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTextEdit;
class QToolBar;
class ucoCliFor;
class ucoData;
class ucoPdcEP;
class ucoSerie;
class ucoToolbar;
class claOrdine;
namespace Ui {
class frmOrdini;
}

class frmOrdini : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool ModificaPN READ ModificaPN WRITE setModificaPN)

  public:
    struct Testi;  // what the two kinds say and show differently
    // Pages of TabMandati.
    enum Pagina { PaginaRicerca = 0, PaginaDettaglio = 1, PaginaContabilizzazione = 2, PaginaModifica = 3 };
    // Bands of the main grid.
    enum Banda { BandaTesta = 0, BandaRighe = 1, BandaPrimaNota = 2 };

    // The window of that kind; modify mode when modificaPN (read once, here).
    frmOrdini(TipoOrdine tipo, bool modificaPN, QWidget* parent = nullptr);
    ~frmOrdini() override;

    const DescrizioneOrdine& tipo() const { return tipo_; }
    bool mandati() const { return tipo_.tipo == TipoOrdine::Mandato; }

    // Modify mode: set by the menu; it takes effect when the window is made again.
    bool ModificaPN() const { return modificaPN_; }
    void setModificaPN(bool New_FlModPN) { richiestaModificaPN_ = New_FlModPN; }
    bool modalitaModifica() const { return modificaPN_; }

    // Shows order pSerie/pNumReg of the current year: the series and number
    // filters take them (a series not in the list leaves the filter as it is),
    // the other filters stay, and the search runs.
    void Apri(int pSerie, int pNumReg);

    // --- operations ---------------------------------------------------------------
    void Inizializza();
    void LayoutGriglia();
    void Ricerca();
    void CaricaDettaglio();
    void AggiornaCollegati(int iAnno, int bSerie, int lNumReg);
    void ApriContabilizzazione();
    // Gives ucoPdcCF the description and flags of the account it holds.
    void DecodificaContoAnagrafica();
    // Sets the description of journal entry NumReg of the current year, in the
    // caller's transaction when there is one.
    void AggiornaDescrizionePN(int NumReg, const QString& Descrizione);

    // The filters of the bar as values (those of the last search: UltimiFiltri).
    FiltriOrdini Filtri() const;
    const FiltriOrdini& UltimiFiltri() const { return ultimiFiltri_; }

    // --- commands (toolbar, page toolbars) -------------------------------------------
    // Every toolbar button and every item of the "Nuovo" menu comes here by key.
    virtual void Toolbar_ButtonClick(const QString& chiave);
    virtual void Toolbar_ButtonMenuClick(const QString& chiave);
    virtual void ucoToolbarMod_ButtonClick(const QString& chiave);
    virtual void ucoToolbarMandati_ButtonClick(const QString& chiave);
    // The button of a cell of the main grid (or F9, F10 on it).
    virtual void ApriRicercaCella(GridRow& riga, const QString& chiave);
    // Recomputes the total of order Anno/Serie/NumReg and shows it on its header
    // row (tagged with the grid's name); stored by the order's Totale.
    virtual void AggiornaTotale(int Anno, int Serie, int NumReg, GridRow& riga);

    // --- what the commands do (frmOrdiniComandi.cpp) ---------------------------------
    void Elimina();
    void FineInserimento();
    void StampaOrdine();
    void ApriModifica();
    void EsportaElenco();
    void EsportaT2000();
    // ContabilizzaMandato / ContabilizzaReversale of the posting page.
    bool ContabilizzaOrdine();
    bool ModificaSerieConto();
    void SelezionaImpAcc(GridRow& riga, const QString& Tipo);
    void ucoPdcCF_AfterClick();
    void ucoPdcEP_AfterClick();

    // --- grid moments of the main grid ----------------------------------------------
    void dbgMandati_InitializeRow(GridRow& r);
    void dbgMandati_AfterRowActivate(GridRow& r);
    void dbgMandati_AfterRowInsert(GridRow& r);
    void dbgMandati_BeforeEnterEdit(GridRow& r, const QString& chiave, bool& cancel);
    void dbgMandati_AfterExitEdit(GridRow& r, const QString& chiave);
    void dbgMandati_BeforeCellUpdate(GridCellUpdate& u);
    bool dbgMandati_KeyDown(int tasto);
    void dbgMandati_KeyPress(GridKeyPress& k);
    void dbgMandati_BeforeRowUpdate(GridRow& r, bool& cancel);
    void dbgMandati_AfterRowUpdate(GridRow& r);
    void dbgMandati_AfterRowCancel(GridRow& r);
    void dbgMandati_DblClick(GridRow& r);
    // --- result list -----------------------------------------------------------------
    void dbgRicerca_InitializeRow(GridRow& r);
    void dbgRicerca_AfterRowActivate(GridRow& r);
    void dbgRicerca_DblClick(GridRow& r);
    // --- window ------------------------------------------------------------------------
    void TabMandati_Click(int pagina);
    void Attivazione();

    // --- controls ----------------------------------------------------------------------
    QToolBar* Toolbar = nullptr;
    ucoData* ucoDataDal = nullptr;
    ucoData* ucoDataAl = nullptr;
    ::ucoCliFor* ucoCliFor = nullptr;
    ::ucoPdcEP* ucoPdcEpRic = nullptr;
    QLineEdit* txtRicDescrizione = nullptr;
    QLineEdit* txtNumReg = nullptr;
    ::ucoSerie* ucoSerie = nullptr;
    QLineEdit* txtProvvisorio = nullptr;
    QLabel* lblProvvisorio = nullptr;
    QLabel* lblCliFor = nullptr;
    QTabWidget* TabMandati = nullptr;
    Grid* dbgRicerca = nullptr;
    Grid* dbgMandati = nullptr;
    QLabel* lblMandato = nullptr;
    ucoData* ucoDataReg = nullptr;
    ::ucoPdcEP* ucoPdcCF = nullptr;
    ucoToolbar* ucoToolbarMod = nullptr;
    ::ucoSerie* ucoSerieMod = nullptr;
    ::ucoPdcEP* ucoPdcEP = nullptr;
    QTextEdit* txtLog = nullptr;
    ucoToolbar* ucoToolbarMandati = nullptr;

    // --- window state --------------------------------------------------------------
    bool FlPrimaRicerca = false;
    bool FlRicerca = false;
    bool FlNuovo = false;
    bool FlNuovaTestata = false;
    bool FlNoAggiorna = false;
    bool FlNoCarica = false;
    bool FlPrimaAttivazione = false;
    bool FlRigaValida = false;
    bool FlModifica = false;
    bool FlStampa = false;
    bool FlDettaglioCompetenza = false;
    bool FlDettaglioResiduo = false;
    QString TravasoCorrente;

    // Rights of the user on the window's menu item, and the insert right on the
    // journal's one ("Contabilizza").
    claAutorizzazione Autorizzazione;
    claAutorizzazione AutorizzazionePN;

    // The toolbar button of that key (null when absent).
    QAction* Pulsante(const QString& chiave) const;

  protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

    // The window's header record (claMandato or claReversale).
    claOrdine& ordine();

  private:
    void creaControlli();
    void collegaEventi();
    QVector<GridBand> bande(const QString& filtroOrdine, const QVariantList& valoriOrdine) const;
    void layoutRicerca();
    // The main grid with no order (its bands laid out).
    void caricaVuoto();
    void dbgMandati_WritingRow(GridRow& r, db::Connection& c);
    // The residual still to be ordered for a detail row (the proposal of its amount).
    std::optional<Amount> residuoRiga(GridRow& r);
    void controllaRiga(GridRow& r, bool& cancel);
    bool ordineContabilizzato(const GridRow& testa) const;

    const DescrizioneOrdine& tipo_;
    const Testi& testi_;
    bool modificaPN_ = false;
    bool richiestaModificaPN_ = false;
    FiltriOrdini ultimiFiltri_;
    std::unique_ptr<Ui::frmOrdini> ui_;
    std::unique_ptr<claOrdine> ordine_;
    // The kind's document engine: the rules of the header and of the rows.
    std::unique_ptr<DocumentoOrdine> documento_;
    // The journal entry whose description the header row being written carries.
    std::optional<std::pair<int, QString>> descrizionePN_;
};

class frmMandati : public frmOrdini {
    Q_OBJECT
  public:
    explicit frmMandati(bool modificaPN = false, QWidget* parent = nullptr)
        : frmOrdini(TipoOrdine::Mandato, modificaPN, parent) {}
};

class frmReversali : public frmOrdini {
    Q_OBJECT
  public:
    explicit frmReversali(bool modificaPN = false, QWidget* parent = nullptr)
        : frmOrdini(TipoOrdine::Reversale, modificaPN, parent) {}
};

// Registers the two windows that the menus open ("Mandati", "Reversali" and their
// modify items) and the order services' Apri of both kinds.
void RegistraFinestreMandatiReversali();
