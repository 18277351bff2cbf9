/*
 * Drives one window that serves two kinds of order, Mandato and Reversale: the kind given to the
 * constructor picks the texts, the table and column names and the branches on mandati(). A search
 * fills the read-only list dbgRicerca, and activating one of its rows makes CaricaDettaglio load
 * that order into dbgMandati as a header with two child bands, its rows and the journal rows
 * linked to it. Edits in dbgMandati go through controllaRiga, then dbgMandati_WritingRow during
 * the write, then dbgMandati_AfterRowUpdate, which brings totals and linked commitments up to
 * date. Meanwhile documento_ holds the shown order, checks its rows and supplies the band writer.
 * The flags FlRicerca, FlNuovo, FlNoCarica and FlNoAggiorna are shared by these steps and decide
 * whether a search or a load really runs, so they must be set before the call they steer.
 */
#include "orders/frmOrdini.h"

#include "commitments/ServiziCollegati.h"
#include "orders/DocumentoOrdine.h"

#include "body/claEnte.h"
#include "budget/claGestFin.h"
#include "charts/claPdcEP.h"
#include "charts/claPdcF.h"
#include "charts/ucoPdcEP.h"
#include "commitments/claAccRiga.h"
#include "commitments/claAccertamento.h"
#include "commitments/claImpRiga.h"
#include "commitments/claImpegno.h"
#include "common/grid/ValoriDocumento.h"
#include "common/run/DllCalls.h"
#include "common/run/DoveSiImposta.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/values/FiltriInput.h"
#include "common/values/Valori.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/DescrizioniConti.h"
#include "common/widgets/Grid.h"
#include "common/widgets/Riattivazione.h"
#include "common/widgets/ValueLists.h"
#include "common/widgets/ucoData.h"
#include "common/widgets/ucoToolbar.h"
#include "lookups/ucoSerie.h"
#include "orders/Cancellazioni.h"
#include "orders/DocumentoOrdine.h"
#include "orders/ServiziOrdiniRegistrati.h"
#include "orders/claOrdine.h"
#include "parties/claCliFor.h"
#include "parties/ucoCliFor.h"
#include "shell/claAbilitazioni.h"
#include "shell/frmMain.h"
#include "shell/widgets/RegistroFinestre.h"
#include "ui_frmOrdini.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <type_traits>

using namespace Qt::StringLiterals;

// What the two windows say and show differently.
struct frmOrdini::Testi {
    // testiDi fills this struct by position. A field added or moved here must be added or moved in
    // both initialisers there; two QString neighbours swapped by mistake still compile and merely
    // show the wrong text.
    QString finestra, titolo, voceMenu, titoloModifica;
    // Becomes the window property HelpContextID, and only in modification mode.
    int helpModifica;
    // Object names given to the controls after setupUi. The one in dbg also serves as the row tag
    // that AggiornaTotale checks.
    QString tab, dbg, lbl, toolbarOrdine;
    QString etichettaCliFor;
    QString ttTrova, ttNuovo, ttModifica, ttElimina, ttAnteprima, ttStampa, ttT2000, ttContabilizza;
    QString listaOI, codiciMR;  // the electronic flow's payment methods and their kinds
    // Text of code 3 in the stamp duty list, used when the T2000 switch is off.
    QString bollo3;
    bool speseSempre;  // the list "CodSpese" of the fixed-width export whatever the switch
    // Tail of the list caption, with its leading space: twelve rows give "Trovati: 12 Mandati".
    QString trovati;
    // Start of the heading on the posting page; number, date, total and party are appended to it.
    QString pagina2;
    // gruppo0 is also the key of the header band in both grids, and aspetto names the grid
    // appearance used for the amounts of this kind of order.
    QString gruppo0, gruppo1, captionNumReg, aspetto;
    // Column widths of the header band in the order grid; the search list has fixed widths of its
    // own.
    int wDesPdcEP, wDesCliFor, wDescrizione, wNote;
    // Opening of the cash question in controllaRiga, which adds the amount and the closing
    // bracket. It is empty for Reversali because that question is asked for Mandati only.
    QString cassa;
};

namespace {

// A null gives an empty text, a valid date gives day/month/year as in 31/01/2024, and a value that
// is no date comes back as its own text instead of being lost.
QString testoData(const QVariant& v) {
    if (v.isNull()) return {};
    const QDate d = v.toDate();
    return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : v.toString();
}

using valori_documento::intero;

// Blanks count as empty, so the " " entry of the value lists reads as no choice. A zero does not:
// its text is "0", which is why numeric keys are tested through intero instead.
bool vuoto(const QVariant& v) {
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// "€ 1.234,56", "€ -1.234,56".
QString euro(const Amount& a) {
    return u"€ "_s + a.format(2, true);
}

// The two sets are function statics, built at the first call and kept until the program ends, so
// the returned reference stays valid for as long as a window lives.
const frmOrdini::Testi& testiDi(TipoOrdine t) {
    {
        // The one bare false is speseSempre: for Mandati the list of expense codes follows the
        // T2000 switch.
        static const frmOrdini::Testi mandati{
            u"frmMandati"_s,
            u"Mandati"_s,
            u"mnuMandati"_s,
            u"Mandati (Modifica)"_s,
            90130000,
            u"TabMandati"_s,
            u"dbgMandati"_s,
            u"lblMandato"_s,
            u"ucoToolbarMandati"_s,
            u"Anagrafica"_s,
            u"Visualizza un elenco di Mandati"_s,
            u"Inserisci un nuovo Mandato"_s,
            u"Modifica il Mandato e le registrazioni collegate"_s,
            u"Elimina il Mandato Selezionato"_s,
            u"Stampa in anteprima il Mandato"_s,
            u"Stampa il Mandato"_s,
            u"Esporta nel formato T2000"_s,
            u"Contabilizza il Mandato"_s,
            u"TabTipPagOIM"_s,
            u"M"_s,
            u"A carico Beneficiario"_s,
            false,
            u" Mandati"_s,
            u"Mandato nr. "_s,
            u"Mandati"_s,
            u"Dettaglio Mandato"_s,
            u"Mandato"_s,
            u"Avere"_s,
            45,
            35,
            45,
            35,
            u"Il valore del Mandato è superiore all'importo disponibile sul Conto ("_s,
        };
        // Here speseSempre is true, so Inizializza fills the expense list with the three-digit
        // codes even when T2000 is off. The posting tooltip and the cash question are empty.
        static const frmOrdini::Testi reversali{
            u"frmReversali"_s,
            u"Reversali"_s,
            u"mnuReversali"_s,
            u"Reversali (Modifica)"_s,
            90130001,
            u"TabReversali"_s,
            u"dbgReversali"_s,
            u"lblReversale"_s,
            u"ucoToolbarReversali"_s,
            u"Cliente/Fornitore"_s,
            u"Visualizza un elenco di Reversali"_s,
            u"Inserisci una nuova Reversale"_s,
            u"Modifica la Reversale e le registrazioni collegate"_s,
            u"Elimina la Reversale Selezionata"_s,
            u"Stampa in anteprima la Reversale"_s,
            u"Stampa in la Reversale"_s,
            u"Esporta nel formato T2000 - "_s,
            QString(),
            u"TabTipPagOIR"_s,
            u"R"_s,
            u"A carico Versante"_s,
            true,
            u" Reversali"_s,
            u"Reversale nr. "_s,
            u"Reversali"_s,
            u"Dettaglio Reversale"_s,
            u"Reversale"_s,
            u"Dare"_s,
            50,
            50,
            50,
            50,
            QString(),
        };
        return t == TipoOrdine::Mandato ? mandati : reversali;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Load

frmOrdini::frmOrdini(TipoOrdine tipo, bool modificaPN, QWidget* parent)
    : QWidget(parent, Qt::Window),
      tipo_(DatiOrdine(tipo)),
      testi_(testiDi(tipo)),
      modificaPN_(modificaPN),
      richiestaModificaPN_(modificaPN),
      documento_(std::make_unique<DocumentoOrdine>(tipo)) {
    // The controls come first: collegaEventi dereferences the pointers that creaControlli copies
    // out of the form.
    creaControlli();
    collegaEventi();

    // A failure while rights or lists are read is logged and shown, yet the window is still built
    // and goes on to its first, empty search.
    try {
        Globale::CentraForm(this);
        TabMandati->setCurrentIndex(PaginaDettaglio);
        const RunState& run = Globale::Run();
        Autorizzazione = claAutorizzazione::Crea();
        // Rights are looked up by menu entry. The second object holds the rights on the journal,
        // which govern the Contabilizza button, since posting writes there and not in the orders.
        Autorizzazione.Autorizzazione(run.UtenteCorrente.Nome, testi_.voceMenu, run.UtenteCorrente.Gruppo);
        AutorizzazionePN = claAutorizzazione::Crea();
        AutorizzazionePN.Autorizzazione(run.UtenteCorrente.Nome, u"mnuPN"_s, run.UtenteCorrente.Gruppo);
        Inizializza();
    } catch (const std::exception& e) {
        Errori::Registra(e, testi_.finestra);
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
    }
    // The flags prepare an empty start. With FlPrimaRicerca false, Ricerca sets Vuota on the
    // filters, and FlNuovo sends CaricaDettaglio down the branch that lays out a grid without an
    // order. Both calls need FlRicerca true at this point to build their grids in that way.
    FlPrimaRicerca = false;
    FlNuovo = true;
    FlRicerca = true;
    Ricerca();
    CaricaDettaglio();
    // From here on a plain call of Ricerca reads nothing until a command, Enter in a filter or
    // Apri sets FlRicerca again.
    FlRicerca = false;
    FlNuovo = false;
    FlPrimaAttivazione = true;
    // The window opens on its list.
    TabMandati->setCurrentIndex(PaginaRicerca);
    // Connected last, so that no activation can start a refresh while the window is still being
    // built.
    Globale::QuandoRiattivata(this, [this] { Attivazione(); });
}

// Defined here and not in the header because destroying the unique_ptr members needs the complete
// types, which this source includes.
frmOrdini::~frmOrdini() = default;

// Creates the order object of the right kind at the first use and then keeps it, so repeated total
// calculations share one object.
claOrdine& frmOrdini::ordine() {
    if (!ordine_) {
        if (mandati())
            ordine_ = std::make_unique<claMandato>();
        else
            ordine_ = std::make_unique<claReversale>();
    }
    return *ordine_;
}

// Builds the designer form and copies its controls into the members the other methods use. The
// window's object name must equal the name used at registration, because finestraAperta finds an
// open window by it.
void frmOrdini::creaControlli() {
    ui_ = std::make_unique<Ui::frmOrdini>();
    ui_->setupUi(this);
    // One form serves both kinds of order: the names and captions of this kind.
    setObjectName(testi_.finestra);
    setWindowTitle(testi_.titolo);
    Toolbar = ui_->Toolbar;
    ucoDataDal = ui_->ucoDataDal;
    ucoDataAl = ui_->ucoDataAl;
    ucoCliFor = ui_->ucoCliFor;
    ucoPdcEpRic = ui_->ucoPdcEpRic;
    txtRicDescrizione = ui_->txtRicDescrizione;
    txtNumReg = ui_->txtNumReg;
    ucoSerie = ui_->ucoSerie;
    txtProvvisorio = ui_->txtProvvisorio;
    lblProvvisorio = ui_->lblProvvisorio;
    lblCliFor = ui_->lblCliFor;
    TabMandati = ui_->TabMandati;
    dbgRicerca = ui_->dbgRicerca;
    dbgMandati = ui_->dbgMandati;
    lblMandato = ui_->lblMandato;
    ucoDataReg = ui_->ucoDataReg;
    ucoPdcCF = ui_->ucoPdcCF;
    ucoToolbarMod = ui_->ucoToolbarMod;
    ucoSerieMod = ui_->ucoSerieMod;
    ucoPdcEP = ui_->ucoPdcEP;
    txtLog = ui_->txtLog;
    ucoToolbarMandati = ui_->ucoToolbarMandati;
    // The names are replaced after setupUi has given the common ones. From then on dbgMandati
    // answers to dbgMandati or dbgReversali, and row tags are compared with that name.
    TabMandati->setObjectName(testi_.tab);
    dbgMandati->setObjectName(testi_.dbg);
    lblMandato->setObjectName(testi_.lbl);
    ucoToolbarMandati->setObjectName(testi_.toolbarOrdine);
    lblCliFor->setText(testi_.etichettaCliFor);
    // Numbers of nine digits at most, typed or pasted.
    for (QLineEdit* e : {txtNumReg, txtProvvisorio})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,9}"_s), e));
    // Hidden until Inizializza has read the OI switch and decides whether the provisional number
    // can be searched.
    txtProvvisorio->hide();
    lblProvvisorio->hide();
}

void frmOrdini::collegaEventi() {
    // The order's bands lay their columns over one another: the widest of each
    // place would push the cash account, the party and the amount out of sight.
    dbgMandati->setFitColumns(true);
    // For one saved row the grid calls beforeRowUpdate, which may refuse it, then writingRow with
    // the connection of the write, then afterRowUpdate. Work that must succeed or fail together
    // with the row belongs in writingRow.
    auto& ev = dbgMandati->events();
    ev.initializeRow = [this](GridRow& r, bool) { dbgMandati_InitializeRow(r); };
    ev.activeRowChanged = [this](GridRow& r) { dbgMandati_AfterRowActivate(r); };
    ev.afterRowInsert = [this](GridRow& r) { dbgMandati_AfterRowInsert(r); };
    ev.beforeEnterEdit = [this](GridRow& r, const QString& k, bool& c) {
        dbgMandati_BeforeEnterEdit(r, k, c);
    };
    ev.afterExitEdit = [this](GridRow& r, const QString& k) { dbgMandati_AfterExitEdit(r, k); };
    ev.beforeCellUpdate = [this](GridCellUpdate& u) { dbgMandati_BeforeCellUpdate(u); };
    ev.keyDown = [this](int k, Qt::KeyboardModifiers) { return dbgMandati_KeyDown(k); };
    ev.editKeyPress = [this](GridKeyPress& k) { dbgMandati_KeyPress(k); };
    // Turns off the grid's own question before rows are deleted.
    ev.beforeRowsDeleted = [](const QVector<GridRow>&, bool&, bool& prompt) { prompt = false; };
    ev.beforeRowUpdate = [this](GridRow& r, bool& c) { dbgMandati_BeforeRowUpdate(r, c); };
    ev.writingRow = [this](GridRow& r, db::Connection& c) { dbgMandati_WritingRow(r, c); };
    ev.afterRowUpdate = [this](GridRow& r) { dbgMandati_AfterRowUpdate(r); };
    ev.afterRowCancel = [this](GridRow& r) { dbgMandati_AfterRowCancel(r); };
    ev.clickCellButton = [this](GridRow& r, const QString& k) { ApriRicercaCella(r, k); };
    ev.doubleClickRow = [this](GridRow& r) { dbgMandati_DblClick(r); };
    ev.error = [](GridError& e) { Globale::ErroreGriglia(e); };

    auto& er = dbgRicerca->events();
    er.initializeRow = [this](GridRow& r, bool) { dbgRicerca_InitializeRow(r); };
    er.activeRowChanged = [this](GridRow& r) { dbgRicerca_AfterRowActivate(r); };
    er.doubleClickRow = [this](GridRow& r) { dbgRicerca_DblClick(r); };
    er.error = [](GridError& e) { Globale::ErroreGriglia(e); };

    connect(TabMandati, &QTabWidget::currentChanged, this, [this](int p) { TabMandati_Click(p); });
    connect(ucoToolbarMod, &ucoToolbar::ButtonClick, this,
            [this](const QString& k) { ucoToolbarMod_ButtonClick(k); });
    connect(ucoToolbarMandati, &ucoToolbar::ButtonClick, this,
            [this](const QString& k) { ucoToolbarMandati_ButtonClick(k); });
    // The account type is put back to "C" after each lookup, so the next one starts from the same
    // setting as Inizializza gave it.
    connect(ucoPdcEpRic, &CampoRicerca::AfterClick, this, [this] { ucoPdcEpRic->Tipo = u"C"_s; });
    connect(ucoPdcCF, &CampoRicerca::AfterClick, this, [this] { ucoPdcCF_AfterClick(); });
    connect(ucoPdcEP, &CampoRicerca::AfterClick, this, [this] { ucoPdcEP_AfterClick(); });
    // These five boxes share eventFilter: Enter starts a search in the numbers and dates, while
    // the party box is watched for receiving the focus.
    for (QWidget* w :
         {static_cast<QWidget*>(txtNumReg), static_cast<QWidget*>(txtProvvisorio),
          static_cast<QWidget*>(ucoDataDal->casella()), static_cast<QWidget*>(ucoDataAl->casella()),
          static_cast<QWidget*>(ucoCliFor->casella())})
        w->installEventFilter(this);
}

// Runs once from the constructor, after the rights are read. It builds the toolbar first because
// the mode section then hides buttons by key, and a key must exist before Pulsante can return it.
void frmOrdini::Inizializza() {
    const int anno = Globale::Run().AnnoCorrente;
    claAbilitazioni& ab = Globale::Abilitazioni();
    const bool t2000 = ab.T2000(), oi = ab.OI();

    // 1. The toolbar, by the user's rights.
    const auto pulsante = [this](const QString& k, const QString& img, const QString& tip, int diritto,
                                 const claAutorizzazione& aut) {
        // The button is created with the rights object and the number of the right it needs. The
        // key is captured by value below, since the parameter is gone by the time the button is
        // clicked.
        QAction* a = Globale::AggiungiPulsante(Toolbar, k, Globale::Didascalia14(k), img, tip, aut, diritto);
        connect(a, &QAction::triggered, this, [this, k] { Toolbar_ButtonClick(k); });
        return a;
    };
    pulsante(u"Trova"_s, u"Trova"_s, testi_.ttTrova, 0, Autorizzazione);
    QAction* nuovo = pulsante(u"Nuovo"_s, u"Nuovo"_s, testi_.ttNuovo, 1, Autorizzazione);
    // The three entries under Nuovo start a header, a row on the current year or a row on
    // residuals. They reach Toolbar_ButtonMenuClick through their key, while the button itself
    // goes to Toolbar_ButtonClick.
    auto* menu = new QMenu(this);
    for (const auto& [k, t] : {std::pair{u"Mandato"_s, u"Mandato"_s},
                               std::pair{u"DettaglioCompetenza"_s, u"Dettaglio di Competenza"_s},
                               std::pair{u"DettaglioResiduo"_s, u"Dettaglio Residuo"_s}}) {
        QAction* voce = menu->addAction(t);
        voce->setObjectName(k);
        voce->setData(k);
        connect(voce, &QAction::triggered, this, [this, k] { Toolbar_ButtonMenuClick(k); });
    }
    nuovo->setMenu(menu);
    // With MenuButtonPopup the main part of the button still triggers Nuovo and only the arrow
    // opens the menu. The widget exists only once the action is in the toolbar, hence the lookup
    // here.
    if (auto* b = qobject_cast<QToolButton*>(Toolbar->widgetForAction(nuovo)))
        b->setPopupMode(QToolButton::MenuButtonPopup);
    pulsante(u"Modifica"_s, u"Modifica"_s, testi_.ttModifica, 2, Autorizzazione);
    pulsante(u"Elimina"_s, u"Elimina"_s, testi_.ttElimina, 3, Autorizzazione);
    pulsante(u"Salva"_s, u"Salva"_s, u"Salva le modifiche apportate"_s, 2, Autorizzazione);
    pulsante(u"Annulla"_s, u"Annulla"_s, u"Annulla le modifiche apportate"_s, 2, Autorizzazione);
    pulsante(u"Anteprima"_s, u"Anteprima"_s, testi_.ttAnteprima, 4, Autorizzazione);
    pulsante(u"Stampa"_s, u"Stampa"_s, testi_.ttStampa, 4, Autorizzazione);
    pulsante(u"Excel"_s, u"Excel"_s, u"Esporta in Excel"_s, 0, Autorizzazione);
    // This button exists only when T2000 is on, so code that asks Pulsante for it must be ready
    // for a null.
    if (t2000) pulsante(u"T2000"_s, u"Esporta"_s, testi_.ttT2000, 0, Autorizzazione);
    // Starts hidden. dbgMandati_AfterRowActivate shows it when the active header can be posted.
    pulsante(u"Contabilizza"_s, u"PrimaNotaMod"_s, testi_.ttContabilizza, 1, AutorizzazionePN)
        ->setVisible(false);

    // 2. The mode.
    if (modificaPN_) {
        // Modification mode works on existing orders: Nuovo disappears and the modification page
        // is visible but disabled until something opens it.
        Pulsante(u"Nuovo"_s)->setVisible(false);
        TabMandati->setTabVisible(PaginaModifica, true);
        TabMandati->setTabEnabled(PaginaModifica, false);
        ucoToolbarMod->Border(false);
        ucoToolbarMandati->ButtonCustomAdd(u"Salva"_s, u"Salva"_s, u"Salva le modifiche apportate"_s);
        ucoToolbarMandati->ButtonCustomAdd(u"Annulla"_s, u"Annulla"_s, u"Annulla l'operazione di modifica"_s);
        // Opened in this mode only, as the other mode hides the page that holds this box.
        ucoSerieMod->Apri();
        ucoPdcEP->Tipo = u"C"_s;
        setWindowTitle(testi_.titoloModifica);
        setProperty("HelpContextID", testi_.helpModifica);
    } else {
        // Normal mode is the mirror image: no Modifica button and no modification page.
        Pulsante(u"Modifica"_s)->setVisible(false);
        TabMandati->setTabVisible(PaginaModifica, false);
    }

    // 3. Both modes.
    ucoPdcEpRic->Tipo = u"C"_s;
    // Both date filters are tied to the current fiscal year; the cast is needed because Anno is a
    // 16-bit value.
    ucoDataDal->Anno = ucoDataAl->Anno = qint16(anno);
    ucoSerie->Apri();
    // The posting page stays out of sight until ApriContabilizzazione shows it for one order.
    TabMandati->setTabVisible(PaginaContabilizzazione, false);
    ucoToolbarMod->Border(false);
    ucoToolbarMod->ButtonCustomAdd(u"PrimaNotaMod"_s, u"Contabilizza"_s, testi_.ttContabilizza);
    ucoToolbarMod->ButtonCustomAdd(u"Annulla"_s, u"Annulla"_s, u"Annulla l'operazione"_s);
    // Restricts the counterpart lookup to accounts flagged C or F, plus those with FlMovRes set.
    ucoPdcCF->SqlWhereAgg = u"(FlagCF = 'C' OR FlagCF = 'F' OR FlMovRes <> 0)"_s;
    Globale::ImpostaAspettoForm(this);

    // 4. The value lists of both grids.
    for (Grid* g : {dbgMandati, dbgRicerca}) {
        // Both grids get the same lists and appearances because their columns refer to them by
        // name, for example "Grassetto" on the order number in each grid.
        g->setCaption(QString());
        Globale::CaricaValueList(g->model().valueList(u"TabSerie"_s), u"TabSerie"_s);
        // Tells the user where series are set up if the list turns out empty.
        g->model().valueList(u"TabSerie"_s).setPercheVuota(DoveSiImposta::SerieMandatiReversali());
        Globale::CaricaValueList(g->model().valueList(u"TabTipPag"_s), u"TabTipPag"_s);
        Globale::CaricaValueList(g->model().valueList(u"TabNote"_s), u"TabNote"_s);
        GridAppearance grassetto;
        grassetto.bold = true;
        g->model().appearances()[u"Grassetto"_s] = grassetto;
        GridAppearance spento;
        spento.fore = Qt::gray;
        g->model().appearances()[u"Spento"_s] = spento;
    }
    GridModel& m = dbgMandati->model();
    // The list for the electronic flow is kept beside TabTipPag, not in its place:
    // dbgMandati_InitializeRow chooses between the two by the cash account of the shown order.
    if (oi) {
        GridValueList& l = m.valueList(testi_.listaOI);
        l.clear();
        // Takes the methods with an OI code, valid for both kinds (T) or for this one, and in
        // force in the current year. A missing start or a missing or zero end means no limit: in
        // 2024 a method from 2020 with end 0 is listed, one that ended in 2023 is not.
        db::Query q = Globale::ConnessioneEnte().query(
            u"SELECT Codice, Descrizione FROM TabTipPag WHERE FlagOI IS NOT NULL AND FlagOI <> '' AND "
            u"(CodMR = 'T' OR CodMR = ?) AND (AnnoIni IS NULL OR AnnoIni <= ?) AND "
            u"(AnnoFin IS NULL OR AnnoFin = 0 OR AnnoFin >= ?) ORDER BY Codice"_s,
            {testi_.codiciMR, anno, anno});
        while (q.next()) l.add(q.value(0), q.text(u"Descrizione"_s));
    }
    GridValueList& bollo = m.valueList(u"CodBollo"_s);
    bollo.clear();
    bollo.add(u" "_s, u" "_s);
    // The first argument is the code stored in the order, so the same choice is saved differently
    // with and without T2000: exempt is 025 in one case and 1 in the other. Changing a code here
    // would leave orders already saved without a matching text.
    if (t2000) {
        bollo.add(u"025"_s, u"Esente da Bollo"_s);
        bollo.add(u"001"_s, u"A carico Cliente"_s);
        bollo.add(u"026"_s, u"A carico Ente"_s);
        bollo.add(u"027"_s, u"A carico Tesoriere"_s);
    } else {
        bollo.add(u"1"_s, u"Esente da Bollo"_s);
        bollo.add(u"2"_s, u"A carico Ente"_s);
        bollo.add(u"3"_s, testi_.bollo3);
    }
    GridValueList& spese = m.valueList(u"CodSpese"_s);
    spese.clear();
    // Mandati use the three-digit codes with T2000 only. Reversali use them in both cases through
    // speseSempre, though LayoutGriglia hides their column when T2000 is off.
    if (t2000 || testi_.speseSempre) {
        spese.add(u" "_s, u" "_s);
        spese.add(u"070"_s, u"A carico Cliente"_s);
        spese.add(u"075"_s, u"Esente"_s);
        spese.add(u"077"_s, u"A carico Ente"_s);
    } else {
        spese.add(u"1"_s, u"Esente"_s);
        spese.add(u"2"_s, u"A carico Ente"_s);
        spese.add(u"3"_s, u"A carico Beneficiario"_s);
    }
    // The provisional number can be used as a filter only with the electronic flow on.
    txtProvvisorio->setVisible(oi);
    lblProvvisorio->setVisible(oi);
}

// Finds a toolbar action by its key. Callers that may run before the toolbar is filled, or that
// ask for an optional button, test the result for null.
QAction* frmOrdini::Pulsante(const QString& chiave) const {
    return Globale::Pulsante(Toolbar, chiave);
}

// ---------------------------------------------------------------------------
// Search

FiltriOrdini frmOrdini::Filtri() const {
    // Collects the filter boxes. A box left empty leaves its member at the default value or at
    // zero.
    FiltriOrdini f;
    f.DataDal = ucoDataDal->Value().toDate();
    f.DataAl = ucoDataAl->Value().toDate();
    f.CliFor = ucoCliFor->Codice;
    // The lookup keeps its codes when its text is erased, so the text decides whether the account
    // counts. An account without Partita is incomplete and is left out.
    if (!ucoPdcEpRic->Text().isEmpty() && ucoPdcEpRic->Partita != 0) {
        f.Mastro = ucoPdcEpRic->Mastro;
        f.Conto = ucoPdcEpRic->Conto;
        f.Partita = ucoPdcEpRic->Partita;
    }
    f.Descrizione = txtRicDescrizione->text();
    // An empty box gives 0. The validator allows nine digits at most, so the largest value,
    // 999999999, still fits an int.
    f.NumReg = txtNumReg->text().toInt();
    if (!ucoSerie->Text().isEmpty()) f.Serie = ucoSerie->Codice();
    // Passed on as text, but only if it holds a number above zero: "000" sets no filter.
    if (txtProvvisorio->text().toLongLong() > 0) f.Provvisorio = txtProvvisorio->text();
    return f;
}

// Opens one order from outside the window, using the normal filters: series and number are written
// in the boxes, so the user sees what was searched and can search again from there.
void frmOrdini::Apri(int pSerie, int pNumReg) {
    ucoSerie->Codice(pSerie);
    txtNumReg->setText(QString::number(pNumReg));
    FlRicerca = true;
    Ricerca();
    // The order asked for is shown, also when no order was shown before.
    GridModel& m = dbgMandati->model();
    // If an order was active before, Ricerca may already have loaded the right one again, and a
    // second load would be wasted. Otherwise the matching list row is activated, which loads the
    // order through dbgRicerca_AfterRowActivate.
    const bool mostrato = m.topRowCount() > 0 && intero(m.topRow(0).value(u"NumReg"_s)) == pNumReg;
    for (int i = 0; !mostrato && i < dbgRicerca->model().topRowCount(); ++i) {
        GridRow r = dbgRicerca->model().topRow(i);
        // Number and series are compared together, because the number alone does not identify an
        // order.
        if (intero(r.value(u"NumReg"_s)) == pNumReg && intero(r.value(u"Serie"_s)) == pSerie) {
            dbgRicerca->setActiveCell(r, u"NumReg"_s);
            break;
        }
    }
}

// Reads the list again and tries to leave the user on the same order or the same list position.
// Without FlRicerca no query is run and only the flags and the list tab are reset, which is what
// happens when the window is reactivated before a first real search.
void frmOrdini::Ricerca() {
    if (mandati() || FlRicerca) FlNoAggiorna = false;
    if (mandati()) TravasoCorrente.clear();
    if (FlRicerca) {
        try {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // Lets pending repaints through before the query but holds back clicks and keys, which
            // could otherwise start a second search inside this one.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            // What to show again.
            std::optional<std::pair<int, int>> ordine;
            int posizione = -1;
            // An active order header is remembered by series and number, since its place in the
            // new list may differ. With no active row in the order grid, the list position is
            // remembered instead.
            const GridRow attiva = dbgMandati->model().isLoaded() ? dbgMandati->activeRow() : GridRow();
            if (attiva.isValid() && attiva.band() == BandaTesta) {
                ordine = std::pair{intero(attiva.value(u"Serie"_s)), intero(attiva.value(u"NumReg"_s))};
                // While the list is rebuilt its row activations must not load other orders; the
                // flag is lifted below, just before the wanted row is activated.
                FlNoCarica = true;
            } else if (!attiva.isValid() && dbgRicerca->model().isLoaded() &&
                       dbgRicerca->activeRow().isValid()) {
                posizione = dbgRicerca->activeRow().index().row();
            }
            // Pending changes of the active row are dropped before the reload.
            if (attiva.isValid() && attiva.hasChanges()) dbgMandati->cancelActive();

            FiltriOrdini f = Filtri();
            // The first search after opening is marked Vuota. The flag is raised here, so later
            // searches use the filters as they stand.
            if (!FlPrimaRicerca) {
                FlPrimaRicerca = true;
                f.Vuota = true;
            }
            ultimiFiltri_ = f;
            GridBand b;
            b.key = testi_.gruppo0;
            QVariantList valori;
            // Condizione returns the text with placeholders and fills valori at the same time, so
            // the binds can be assigned only after this statement.
            b.select = u"SELECT * FROM "_s + tipo_.testa + u" WHERE "_s +
                       f.Condizione(Globale::Run().AnnoCorrente, {}, valori);
            b.binds = valori;
            b.orderBy = u"Serie, NumReg"_s;
            b.keyColumns = {u"Anno"_s, u"Serie"_s, u"NumReg"_s};
            // Each order takes two lines; the first number of at() is the line and the second the
            // place in it.
            b.lines = 2;
            b.groupCaption = u" "_s;
            const Qt::Alignment centro = Qt::AlignCenter;
            // DesPdcEP and DesCliFor are descriptions that dbgRicerca_InitializeRow looks up from
            // the codes in the row.
            b.columns = {
                GridColumn(u"Serie"_s, u"Serie"_s, 15).valueList(u"TabSerie"_s).at(1, 0),
                GridColumn(u"NumReg"_s, testi_.captionNumReg, 10)
                    .appearance(u"Grassetto"_s)
                    .alignment(centro)
                    .at(1, 1),
                GridColumn(u"DataReg"_s, u"Data Reg."_s, 12).data().alignment(centro).at(1, 2),
                GridColumn(u"FlGiroConto"_s, u"Giro Conto"_s, 10).flag().at(1, 3),
                GridColumn(u"Distinta"_s, u"Distinta"_s, 10).alignment(centro).at(1, 4),
                GridColumn(u"Provvisorio"_s, u" "_s, 10).alignment(centro).at(1, 5),
                GridColumn(u"DesPdcEP"_s, u"Conto Cassa"_s, 45).button().at(1, 6),
                GridColumn(u"DesCliFor"_s, u"Anagrafica"_s, 35).button().at(1, 7),
                GridColumn(u"Totale"_s, u"Totale"_s, 15).importo().appearance(testi_.aspetto).at(2, 0),
                GridColumn(u"FlChiuso"_s, u"Chiuso"_s, 10).flag().at(2, 1),
                GridColumn(u"DataVal"_s, u"Data Val."_s, 12).data().alignment(centro).at(2, 2),
                GridColumn(u"TipPag"_s, u"Tipo Pagamento"_s, 30).valueList(u"TabTipPag"_s).at(2, 3),
                GridColumn(u"Descrizione"_s, u"Descrizione"_s, 45).at(2, 4),
                GridColumn(u"Note"_s, u"Note"_s, 35).at(2, 5),
            };
            // The list is read only: its cells can be made active, not changed.
            for (GridColumn& c : b.columns) c.readOnly();
            dbgRicerca->setBands({b});
            dbgRicerca->load(Globale::ConnessioneEnte());
            layoutRicerca();
            dbgRicerca->setCaption(u"Trovati: "_s + QString::number(dbgRicerca->model().topRowCount()) +
                                   testi_.trovati);
            if (QAction* n = Pulsante(u"Nuovo"_s)) n->setEnabled(true);
            // With no order to come back to, the detail is emptied so that it does not show an
            // order the new list may not contain.
            if (!ordine && dbgMandati->model().isLoaded()) caricaVuoto();

            // The new list can be shorter than the old one, so the remembered position is checked.
            // Activating the row also loads its order.
            if (posizione >= 0 && posizione < dbgRicerca->model().topRowCount())
                dbgRicerca->setActiveCell(dbgRicerca->model().topRow(posizione));
            // Looks for the remembered order in the new list. For series 1 and number 25, a row
            // with number 25 in series 2 is passed over.
            if (ordine) {
                bool trovato = false;
                for (int i = 0; i < dbgRicerca->model().topRowCount() && !trovato; ++i) {
                    GridRow r = dbgRicerca->model().topRow(i);
                    if (intero(r.value(u"NumReg"_s)) != ordine->second ||
                        intero(r.value(u"Serie"_s)) != ordine->first)
                        continue;
                    // Lifted right before the activation, so this is the one row that loads its
                    // order.
                    FlNoCarica = false;
                    dbgRicerca->setActiveCell(r, u"NumReg"_s);
                    trovato = true;
                }
                // The order no longer meets the filters or no longer exists: the detail is
                // emptied.
                if (!trovato) caricaVuoto();
            }
        } catch (const std::exception& e) {
            Errori::Registra(e, testi_.finestra + u".Ricerca"_s);
            // The wait cursor is taken off while the message is open and put back afterwards, so
            // that the single restore below finds exactly one cursor to remove, with or without an
            // error.
            QApplication::restoreOverrideCursor();
            Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
        QApplication::restoreOverrideCursor();
    }
    // Cleared after failures too; left on, it would stop every later list row from loading its
    // order.
    FlNoCarica = false;
    TabMandati->setTabEnabled(PaginaRicerca, true);
    FlNoAggiorna = false;
}

// Applied again after each load. The rights are passed to the grid although the columns are read
// only, and applyColumns comes last so that it sees the final order of the columns.
void frmOrdini::layoutRicerca() {
    Globale::ImpostaGriglia(*dbgRicerca, true);
    dbgRicerca->model().setAllowed(0, Autorizzazione.flInserisci, Autorizzazione.FlElimina,
                                   Autorizzazione.FlModifica);
    Globale::OrdinaColonne(*dbgRicerca, 0);
    dbgRicerca->applyColumns();
}

// Replaces codes with descriptions as each row is read. The two lookups have separate try blocks,
// so a party that cannot be read still leaves the account described and the row in the list.
void frmOrdini::dbgRicerca_InitializeRow(GridRow& r) {
    try {
        if (!vuoto(r.value(u"CliFor"_s))) {
            claCliFor cf;
            if (cf.Cerca(intero(r.value(u"CliFor"_s))) == claCliFor::EsitoCerca::Trovato)
                r.setValue(u"DesCliFor"_s, cf.RagSocExt);
        }
    } catch (...) {
    }
    try {
        Globale::ImpostaDescrizioneConto(u"DesPdcEP"_s, r);
    } catch (...) {
    }
    // An order in a treasury list is shown greyed.
    if (!vuoto(r.value(u"Distinta"_s))) r.setAppearance(u"Spento"_s);
    // Once an order with a provisional number is shown, the column says so (until
    // the list is laid out again), after the rows being read.
    if (!vuoto(r.value(u"Provvisorio"_s)))
        QTimer::singleShot(0, this, [this] {
            dbgRicerca->model().buffer().setColumnCaption(0, u"Provvisorio"_s, u"Provvisorio"_s);
        });
}

// Moving through the list loads the order at once, except while Ricerca is rebuilding the list and
// has set FlNoCarica.
void frmOrdini::dbgRicerca_AfterRowActivate(GridRow&) {
    if (!FlNoCarica) CaricaDettaglio();
}

// Only changes page; loading is left to the activation of the row.
void frmOrdini::dbgRicerca_DblClick(GridRow& r) {
    if (r.isValid()) TabMandati->setCurrentIndex(PaginaDettaglio);
}

// ---------------------------------------------------------------------------
// The shown order

QVector<GridBand> frmOrdini::bande(const QString& filtro, const QVariantList& valori) const {
    // Describes the three bands of the order grid. The same condition and values go to each of
    // them, so the caller's placeholders must stay in the order of valori; the header's keys then
    // tie the child rows to it.
    const Qt::Alignment centro = Qt::AlignCenter, sinistra = Qt::AlignLeft | Qt::AlignVCenter;
    GridBand t;
    t.key = testi_.gruppo0;
    t.groupCaption = u"Dati Generali"_s;
    t.select = u"SELECT * FROM "_s + tipo_.testa + filtro;
    t.binds = valori;
    // Table and writer make a band writable. The writer comes from documento_, so a save from the
    // grid goes through the object that also checks the rows and numbers new orders.
    t.table = tipo_.testa;
    t.writer = documento_->ScrittoreEditore();
    t.keyColumns = {u"Anno"_s, u"Serie"_s, u"NumReg"_s};
    t.orderBy = u"Anno, Serie, NumReg"_s;
    t.lines = 2;
    // Totale is disabled because AggiornaTotale works it out from the rows. The party column
    // accepts typing as well as its button, but dbgMandati_BeforeCellUpdate refuses a name with no
    // code behind it.
    t.columns = {
        GridColumn(u"Serie"_s, u"Serie"_s, 15).valueList(u"TabSerie"_s).at(1, 0),
        GridColumn(u"NumReg"_s, testi_.captionNumReg, 10)
            .appearance(u"Grassetto"_s)
            .alignment(centro)
            .at(1, 1),
        GridColumn(u"DataReg"_s, u"Data Reg."_s, 12).data().alignment(centro).at(1, 2),
        GridColumn(u"FlGiroConto"_s, u"Giro Conto"_s, 10).flag().at(1, 3),
        GridColumn(u"Distinta"_s, u"Distinta"_s, 8).alignment(centro).disable().at(1, 4),
        GridColumn(u"DesPdcEP"_s, u"Conto Cassa"_s, testi_.wDesPdcEP).button().disable().at(1, 5),
        GridColumn(u"DesCliFor"_s, u"Anagrafica"_s, testi_.wDesCliFor).button().typing(true).at(1, 6),
        GridColumn(u"CodBollo"_s, u"Bollo"_s, 15).valueList(u"CodBollo"_s).at(1, 7),
        GridColumn(u"Totale"_s, u"Totale"_s, 15).importo().appearance(testi_.aspetto).disable().at(2, 0),
        GridColumn(u"FlChiuso"_s, u"Chiuso"_s, 10).flag().at(2, 1),
        GridColumn(u"DataVal"_s, u"Data Val."_s, 12).data().alignment(centro).at(2, 2),
        GridColumn(u"TipPag"_s, u"Tipo Pagamento"_s, 18).valueList(u"TabTipPag"_s).at(2, 3),
        GridColumn(u"Descrizione"_s, u"Descrizione"_s, testi_.wDescrizione).at(2, 4),
        GridColumn(u"Note"_s, u"Note"_s, testi_.wNote).at(2, 5),
    };
    // The last two columns change places between the kinds: the provisional number ends the first
    // line for Mandati and the second for Reversali.
    if (mandati()) {
        t.columns << GridColumn(u"Provvisorio"_s, u"N.Provv."_s, 10).alignment(centro).at(1, 8)
                  << GridColumn(u"CodSpese"_s, u"Spese"_s, 15).valueList(u"CodSpese"_s).at(2, 6);
    } else {
        t.columns << GridColumn(u"CodSpese"_s, u"Spese"_s, 15).valueList(u"CodSpese"_s).at(1, 8)
                  << GridColumn(u"Provvisorio"_s, u"N.Provv."_s, 15).alignment(centro).at(2, 6);
    }

    GridBand r;
    r.key = tipo_.righe;
    r.caption = u"Dettagli"_s;
    r.groupCaption = testi_.gruppo1;
    r.select = u"SELECT * FROM "_s + tipo_.righe + filtro;
    r.binds = valori;
    r.table = tipo_.righe;
    r.writer = documento_->ScrittoreEditore();
    r.keyColumns = {u"Progressivo"_s};
    // The row key is an identity column, so a new row has no final Progressivo until it has been
    // written.
    r.identityColumn = u"Progressivo"_s;
    r.orderBy = u"Progressivo"_s;
    r.parent = BandaTesta;
    r.parentKeys = r.childKeys = {u"Anno"_s, u"Serie"_s, u"NumReg"_s};
    // Both references are prepared here and placed below: a Mandato shows the commitment first, a
    // Reversale the assessment. Either kind can hold both.
    GridColumn imp = GridColumn(u"Impegno"_s, u"Impegno"_s, 10).alignment(sinistra).button().typing(true);
    GridColumn acc =
        GridColumn(u"Accertamento"_s, u"Accertam."_s, 10).alignment(sinistra).button().typing(true);
    r.columns = {
        mandati() ? imp.position(0) : acc.position(0),
        mandati() ? acc.position(1) : imp.position(1),
        GridColumn(u"DesPdcF"_s, u"Piano dei Conti Finanziario"_s, 35).disable().position(2),
        GridColumn(u"DesImpAcc"_s, u"Descrizione"_s, 35).disable().position(3),
        GridColumn(u"ImportoRes"_s, u"Disponibile"_s, 15).importo().zeroVuoto().disable().position(4),
        GridColumn(u"Importo"_s, u"Importo"_s, 15).importo().position(5)};
    // Stays hidden until dbgMandati_AfterRowActivate meets a row with a commitment.
    if (mandati()) r.columns << GridColumn(u"AggRif"_s, u"Agg.Rif."_s, 8).button().hide().position(6);

    // The journal's financial rows that point to the order, with their entry's
    // date and description.
    GridBand p;
    p.key = u"PrimaNotaFin"_s;
    p.caption = u"Prima Nota Finanziaria collegata"_s;
    p.groupCaption = p.caption;
    // Turns the order's condition into one on the journal's link columns. " WHERE Anno = ? AND
    // NumReg = ?" becomes the same text with F. and the tipo_ names, with placeholders equal in
    // number and order, so valori fits unchanged. The match is literal: a caller who writes
    // "Anno=?" would get no replacement. The condition 1<>1 passes through untouched.
    QString filtroPN = filtro;
    filtroPN.replace(u"Anno = ?"_s, u"F."_s + tipo_.annoPN + u" = ?"_s)
        .replace(u"NumReg = ?"_s, u"F."_s + tipo_.numeroPN + u" = ?"_s)
        .replace(u"Serie = ?"_s, u"F."_s + tipo_.seriePN + u" = ?"_s);
    p.select = u"SELECT F.Anno, F.NumReg, F.Riga, F."_s + tipo_.annoPN + u", F."_s + tipo_.seriePN +
               u", F."_s + tipo_.numeroPN +
               u", F.Importo, T.DataReg, T.Descrizione FROM PrimaNotaTesta T INNER JOIN PrimaNotaFin F ON "
               u"(T.NumReg = F.NumReg AND T.Anno = F.Anno)"_s +
               filtroPN;
    p.binds = valori;
    p.orderBy = u"Anno, NumReg, Riga"_s;
    p.parent = BandaTesta;
    // The keys are paired by position: year with year, series with series, number with number.
    p.parentKeys = {u"Anno"_s, u"Serie"_s, u"NumReg"_s};
    p.childKeys = {tipo_.annoPN, tipo_.seriePN, tipo_.numeroPN};
    // Journal rows are shown for reference and cannot be changed from an order.
    p.allowAdd = p.allowDelete = p.allowUpdate = false;
    p.columns = {
        GridColumn(u"NumReg"_s, u"N. Reg."_s, 10).disable().position(0),
        GridColumn(u"DataReg"_s, u"Data Reg."_s, 10).data().disable().position(1),
        GridColumn(u"Importo"_s, u"Importo"_s, 15).importo().appearance(testi_.aspetto).disable().position(2),
        GridColumn(u"Descrizione"_s, u"Descrizione"_s, 65).disable().position(3)};
    // The places in this vector must agree with BandaTesta, BandaRighe and BandaPrimaNota, which
    // the rest of the window uses as band indexes.
    return {t, r, p};
}

// Loads with a condition that is never true: no rows, but the columns, lists and rights are in
// place, so a new order can be inserted.
void frmOrdini::caricaVuoto() {
    dbgMandati->setBands(bande(u" WHERE 1<>1"_s, {}));
    dbgMandati->load(Globale::ConnessioneEnte());
    LayoutGriglia();
}

// Loads the order of the active list row, or an empty grid when a new order is being prepared, no
// search was made or no row is active. The flags it tests must therefore be set before the call.
void frmOrdini::CaricaDettaglio() {
    if (!mandati()) TravasoCorrente.clear();
    try {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        const GridRow scelta = dbgRicerca->model().isLoaded() ? dbgRicerca->activeRow() : GridRow();
        // FlNuovo wins over the active list row, so a new order does not start on top of an
        // existing one.
        if (!FlNuovo && FlRicerca && FlPrimaRicerca && scelta.isValid()) {
            // The values follow the placeholders: year, number, series. This is not the order of
            // the key columns, where the series comes before the number.
            dbgMandati->setBands(bande(u" WHERE Anno = ? AND NumReg = ? AND Serie = ?"_s,
                                       {Globale::Run().AnnoCorrente, intero(scelta.value(u"NumReg"_s)),
                                        intero(scelta.value(u"Serie"_s))}));
            dbgMandati->load(Globale::ConnessioneEnte());
            LayoutGriglia();
            // The shown order follows the list.
            if (dbgMandati->model().topRowCount() > 0) {
                GridRow t = dbgMandati->model().topRow(0);
                // The order shown, held for the grid's saves: its change stamp is
                // the one they compare with.
                if (!documento_->Carica(intero(t.value(u"Anno"_s)), intero(t.value(u"Serie"_s)),
                                        intero(t.value(u"NumReg"_s))))
                    documento_->Nuovo();
                // The active cell is set on the header, whose activation decides whether posting
                // is offered.
                dbgMandati->expand(t);
                dbgMandati->setActiveCell(t, u"NumReg"_s);
            }
        } else {
            // The document is emptied together with the grid; otherwise checks and saves of a new
            // order would run against the order shown before.
            documento_->Nuovo();
            caricaVuoto();
        }
    } catch (const std::exception& e) {
        Errori::Registra(e, testi_.finestra + u".CaricaDettaglio"_s);
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
    }
    FlNoAggiorna = false;
    // Valid for one load: the next activation in the list shows an order again.
    FlNuovo = false;
}

// Needed after each load, as the bands are set anew each time. General settings come first, then
// rights, hidden columns and order, and applyColumns at the end.
void frmOrdini::LayoutGriglia() {
    Grid& g = *dbgMandati;
    GridModel& m = g.model();
    Globale::ImpostaGriglia(g, true);
    g.setCaption(QString());
    for (int b : {BandaTesta, BandaRighe})
        m.setAllowed(b, Autorizzazione.flInserisci, Autorizzazione.FlElimina, Autorizzazione.FlModifica);
    // Refused whatever the user's rights, in agreement with the band definition.
    m.setAllowed(BandaPrimaNota, false, false, false);
    claAbilitazioni& ab = Globale::Abilitazioni();
    const bool t2000 = ab.T2000(), oi = ab.OI();
    // Stamp duty and provisional number depend on T2000 or OI. For expenses the kinds differ: with
    // OI alone a Mandato shows the column and a Reversale hides it.
    m.setColumnHidden(BandaTesta, u"CodBollo"_s, !(t2000 || oi));
    m.setColumnHidden(BandaTesta, u"Provvisorio"_s, !(t2000 || oi));
    m.setColumnHidden(BandaTesta, u"CodSpese"_s, mandati() ? !(t2000 || oi) : !t2000);
    for (int b : {BandaPrimaNota, BandaRighe, BandaTesta}) Globale::OrdinaColonne(g, b);
    g.applyColumns();
}

// Tells whether the journal points to this order. A header not yet saved cannot be linked, so it
// answers false without looking further.
bool frmOrdini::ordineContabilizzato(const GridRow& testa) const {
    if (!testa.isValid() || testa.isNew()) return false;
    // Read when the header row is dressed, before its rows are.
    const QVariant segno = testa.mark(u"NumReg"_s, u"Contabilizzato"_s);
    // An invalid mark means that the query in dbgMandati_InitializeRow did not complete; the
    // linked rows then give the answer.
    if (segno.isValid()) return segno.toBool();
    return !testa.children(BandaPrimaNota).isEmpty();
}

// Shows the total worked out from the order's rows. Only a header tagged with the grid's name is
// accepted, so callers set the tag first; without it the call does nothing. If no total can be
// had, the shown one stays.
void frmOrdini::AggiornaTotale(int Anno, int Serie, int NumReg, GridRow& riga) {
    if (!riga.isValid() || riga.tag().toString() != dbgMandati->objectName()) return;
    const std::optional<Amount> totale = ordine().Totale(Anno, Serie, NumReg, false);
    if (!totale) return;
    riga.show(u"Totale"_s, QVariant::fromValue(*totale));
}

// Dresses each row as it is read: descriptions, lists, colours and locks. A header is handled
// completely first; a journal row only locks the party of its header; the rest is for order rows,
// whose locks also depend on the header's state.
void frmOrdini::dbgMandati_InitializeRow(GridRow& r) {
    const auto passo = [](auto&& f) {
        try {
            f();
        } catch (...) {
            // Each step of the dressing stands alone.
        }
    };
    if (r.band() == BandaTesta) {
        passo([&] {
            if (vuoto(r.value(u"CliFor"_s))) return;
            claCliFor cf;
            // A code that is no longer found clears the name, so an outdated one does not stay on
            // screen.
            r.setValue(u"DesCliFor"_s,
                       cf.Cerca(intero(r.value(u"CliFor"_s))) == claCliFor::EsitoCerca::Trovato ? cf.RagSocExt
                                                                                                : QString());
        });
        passo([&] { Globale::ImpostaDescrizioneConto(u"DesPdcEP"_s, r); });
        passo([&] {
            GridBuffer& b = dbgMandati->model().buffer();
            // The usual list applies unless OI is on and the order has a full cash account. That
            // account, written as Mastro.Conto.Partita, for example 1.2.3, is then looked up among
            // the OI accounts; if it is not there, the column keeps the list it has.
            QString lista = u"TabTipPag"_s;
            if (intero(r.value(u"Partita"_s)) > 0 && Globale::Abilitazioni().OI()) {
                const QString conto = r.value(u"Mastro"_s).toString() + u'.' +
                                      r.value(u"Conto"_s).toString() + u'.' +
                                      r.value(u"Partita"_s).toString();
                if (Globale::Abilitazioni().OI_PdcEP(conto).isEmpty()) return;
                lista = testi_.listaOI;
            }
            // The list belongs to the whole column, which works because the grid holds one order
            // at a time.
            b.setColumnValueList(BandaTesta, u"TipPag"_s, lista);
        });
        passo([&] {
            const int anno = intero(r.value(u"Anno"_s)), serie = intero(r.value(u"Serie"_s)),
                      numero = intero(r.value(u"NumReg"_s));
            if (anno > 0 && serie > 0 && numero > 0) {
                // AggiornaTotale accepts tagged rows only, so the tag must be set before the call.
                // A header without a number gets neither tag nor total.
                r.setTag(dbgMandati->objectName());
                AggiornaTotale(anno, serie, numero, r);
            }
        });
        // An order already in a treasury list can be read but not changed.
        if (!vuoto(r.value(u"Distinta"_s))) r.setDisabled(true);
        // A bar in the provisional number locks that one cell; the rest of the header stays open.
        if (r.value(u"Provvisorio"_s).toString().contains(u'|')) r.setCellDisabled(u"Provvisorio"_s, true);
        passo([&] {
            // A new header has no complete key to look for, so it gets no mark.
            if (r.isNew()) return;
            const bool contabilizzato =
                Globale::ConnessioneEnte()
                    .scalar(u"SELECT 1 FROM PrimaNotaFin WHERE "_s + tipo_.annoPN + u" = ? AND "_s +
                                tipo_.seriePN + u" = ? AND "_s + tipo_.numeroPN + u" = ?"_s,
                            {r.value(u"Anno"_s), r.value(u"Serie"_s), r.value(u"NumReg"_s)})
                    .isValid();
            // The mark is stored for false as well as true, so ordineContabilizzato can tell "not
            // posted" from "not known". A posted order also gets the journal picture and a locked
            // registration date.
            r.setMark(u"NumReg"_s, u"Contabilizzato"_s, contabilizzato);
            if (!contabilizzato) return;
            r.setMark(u"NumReg"_s, u"Immagine"_s, Globale::ListaImmagini().immagine(u"PrimaNota"_s));
            r.setCellLocked(u"DataReg"_s, true);
        });
        return;
    }
    if (r.band() == BandaPrimaNota) {
        GridRow t = r.parent();
        // A linked journal row fixes the party: the header cannot move to another one.
        if (t.isValid()) t.setCellDisabled(u"DesCliFor"_s, true);
        return;
    }
    // A row of the order.
    r.setCellDisabled(u"Impegno"_s, false);
    // Both references start open each time the row is dressed, then are locked below if one is
    // filled in. Without this reset a row whose reference was removed would stay locked.
    r.setCellDisabled(u"Accertamento"_s, false);
    const auto dessPdcF = [&](const RigaImpAcc& riga) {
        claPdcF f;
        r.setValue(u"DesPdcF"_s, f.Cerca(riga.Tipo, riga.Titolo, riga.Categoria, riga.Capitolo, riga.Voce) ==
                                         claPdcF::EsitoCerca::Trovato
                                     ? riga.Tipo + u' ' + QString::number(riga.Titolo) + u'.' +
                                           QString::number(riga.Categoria) + u'.' +
                                           QString::number(riga.Capitolo) + u'.' +
                                           QString::number(riga.Voce) + u" - "_s + f.Descrizione
                                     : QString());
    };
    // The commitment (assessment) row the detail row points at: its account and
    // description, the side's colours; then neither reference can change.
    const auto documento = [&]<class Riga, class Testa>(std::type_identity<Riga>, std::type_identity<Testa>,
                                                        const QString& anno, const QString& numero,
                                                        const QString& progressivo, const QString& aspetto) {
        const int a = intero(r.value(anno)), n = intero(r.value(numero)), p = intero(r.value(progressivo));
        // Year, number and row are needed together; with one missing the reference counts as
        // absent and the row stays editable.
        if (a <= 0 || n <= 0 || p <= 0) return false;
        passo([&] {
            Riga riga;
            // Any result other than an error goes on to the account lookup, which clears the text
            // by itself if it finds nothing.
            if (riga.Cerca(a, n, p) != RigaImpAcc::EsitoCerca::Errore) dessPdcF(riga);
        });
        r.setCellAppearance(u"ImportoRes"_s, aspetto);
        r.setCellAppearance(u"Importo"_s, aspetto);
        passo([&] {
            Testa testa;
            if (testa.Cerca(a, n) == TestaImpAcc::EsitoCerca::Trovato)
                r.setValue(u"DesImpAcc"_s, testa.Descrizione);
        });
        // Either reference locks both cells: a row is moved to another commitment by deleting it
        // and entering a new one.
        r.setCellDisabled(u"Impegno"_s, true);
        r.setCellDisabled(u"Accertamento"_s, true);
        return true;
    };
    documento(std::type_identity<claImpRiga>{}, std::type_identity<claImpegno>{}, u"AnnoI"_s, u"Impegno"_s,
              u"ProgressivoI"_s, u"Avere"_s);
    // Called after the commitment, so a row that holds both references ends with the description
    // and colours of the assessment. The result true also makes this row the source of
    // TravasoCorrente.
    if (documento(std::type_identity<claAccRiga>{}, std::type_identity<claAccertamento>{}, u"AnnoA"_s,
                  u"Accertamento"_s, u"ProgressivoA"_s, u"Dare"_s))
        TravasoCorrente = r.value(u"Travaso"_s).toString();
    const GridRow t = r.parent();
    // On a giro conto the amount takes the colour of the order's own kind, in place of the colour
    // set by the reference above.
    if (t.isValid() && t.value(u"FlGiroConto"_s).toBool()) r.setCellAppearance(u"Importo"_s, testi_.aspetto);
    // Rows of a posted order are closed, as the journal already carries their amounts.
    if (ordineContabilizzato(t)) r.setDisabled(true);
}

// Adapts the Contabilizza button and the AggRif column to the active row. Both are switched off
// first and on again only if the row qualifies, so nothing remains from the row before.
void frmOrdini::dbgMandati_AfterRowActivate(GridRow& r) {
    if (QAction* a = Pulsante(u"Contabilizza"_s)) a->setVisible(false);
    if (!r.isValid()) return;
    GridModel& m = dbgMandati->model();
    if (mandati()) m.setColumnHidden(BandaRighe, u"AggRif"_s, true);
    // Offered on a header that is neither a giro conto nor already in the journal.
    if (r.band() == BandaTesta && !r.value(u"FlGiroConto"_s).toBool() && !ordineContabilizzato(r)) {
        // Shown only to a user who may insert journal entries.
        if (QAction* a = Pulsante(u"Contabilizza"_s)) a->setVisible(AutorizzazionePN.flInserisci);
    }
    if (mandati() && r.band() == BandaRighe && intero(r.value(u"Impegno"_s)) > 0)
        m.setColumnHidden(BandaRighe, u"AggRif"_s, false);
    // Column changes take effect with this call, so it follows both changes of the hidden state.
    if (mandati()) dbgMandati->applyColumns();
}

void frmOrdini::dbgMandati_AfterRowInsert(GridRow& r) {
    if (r.band() != BandaTesta) return;
    // The flags start as false and not as null, so an untouched new header is stored with definite
    // values.
    r.setValue(u"FlGiroConto"_s, false);
    r.setValue(u"FlChiuso"_s, false);
}

// Decides whether a cell may be edited, and prepares it. dbgMandati_BeforeCellUpdate calls it too,
// so that ticking a flag obeys the same rules as typing.
void frmOrdini::dbgMandati_BeforeEnterEdit(GridRow& r, const QString& chiave, bool& cancel) {
    try {
        if (r.band() == BandaTesta) {
            // Series, cash account, party and giro conto are fixed once the order has rows or
            // journal links, because those were chosen and checked against them.
            static const QStringList bloccate{u"Serie"_s, u"DesPdcEP"_s, u"DesCliFor"_s, u"FlGiroConto"_s};
            if (bloccate.contains(chiave, Qt::CaseInsensitive) &&
                (!r.children(BandaRighe).isEmpty() || !r.children(BandaPrimaNota).isEmpty())) {
                cancel = true;
                return;
            }
            if (chiave.compare(u"FlChiuso"_s, Qt::CaseInsensitive) == 0) {
                // The flag is derived, not entered: a click sets it to whether the order is posted
                // and refuses the edit.
                r.setValue(u"FlChiuso"_s, ordineContabilizzato(r));
                cancel = true;
                return;
            }
            // A party already chosen is not typed over. Delete empties it first, through
            // dbgMandati_KeyDown.
            if (chiave.compare(u"DesCliFor"_s, Qt::CaseInsensitive) == 0 && !vuoto(r.value(u"CliFor"_s)))
                cancel = true;
            return;
        }
        if (r.band() != BandaRighe || chiave.compare(u"Importo"_s, Qt::CaseInsensitive) != 0) return;
        const std::optional<Amount> residuo = residuoRiga(r);
        if (!residuo) {
            // Without a reference there is no available amount, and the cell opens only on a giro
            // conto, whose rows may carry a bare amount.
            const GridRow t = r.parent();
            if (!(t.isValid() && t.value(u"FlGiroConto"_s).toBool())) cancel = true;
            return;
        }
        r.setValue(u"ImportoRes"_s, QVariant::fromValue(*residuo));
        // The whole available amount is proposed for an empty cell, so with 600,00 left a new row
        // starts at 600,00. An amount already there, zero included, is kept.
        if (r.value(u"Importo"_s).isNull()) r.setValue(u"Importo"_s, QVariant::fromValue(*residuo));
    } catch (const std::exception& e) {
        Errori::Registra(e, testi_.finestra + u".BeforeEnterEdit"_s);
    }
}

// Gives the amount still available to the row. No value means there is nothing to measure against,
// while a zero amount means the reference was there but could not be worked out;
// dbgMandati_BeforeEnterEdit refuses the edit in the first case (giro conto apart) and allows it
// in the second.
std::optional<Amount> frmOrdini::residuoRiga(GridRow& r) {
    const int annoI = intero(r.value(u"AnnoI"_s)), imp = intero(r.value(u"Impegno"_s)),
              progI = intero(r.value(u"ProgressivoI"_s));
    const int annoA = intero(r.value(u"AnnoA"_s)), acc = intero(r.value(u"Accertamento"_s)),
              progA = intero(r.value(u"ProgressivoA"_s));
    // A reference counts only with year, number and row all above zero. If both are complete, the
    // commitment is the one measured.
    const bool suImpegno = annoI > 0 && imp > 0 && progI > 0;
    const bool suAccertamento = annoA > 0 && acc > 0 && progA > 0;
    if (!suImpegno && !suAccertamento) return std::nullopt;
    if (!vuoto(r.value(u"NumRegPN"_s))) {
        // What the liquidating entry still leaves to be ordered.
        ServiziPrimaNota* giornale = Servizi::di<ServiziPrimaNota>();
        if (!giornale) {
            Seams::prompt().warning(u"Importo da ordinare: funzione non disponibile in questa versione."_s);
            return std::nullopt;
        }
        // Carries the keys of the reference and of the journal entry into the service calls, and
        // brings the settled amount back.
        RigaFinCollegata sonda;
        if (suImpegno) {
            sonda.AnnoI = annoI;
            sonda.Impegno = imp;
            sonda.ProgressivoI = progI;
        } else {
            sonda.AnnoA = annoA;
            sonda.Accertamento = acc;
            sonda.ProgressivoA = progA;
        }
        sonda.NumRegPN = intero(r.value(u"NumRegPN"_s));
        sonda.AnnoPN = intero(r.value(u"AnnoPN"_s));
        // Fills in ImportoSaldato, so it must run before the subtraction. With 1.000,00 liquidated
        // and 400,00 already settled, 600,00 can still be ordered.
        giornale->CalcolaImportoSaldato(sonda);
        return giornale->ImportoLiquidato(sonda) - sonda.ImportoSaldato;
    }
    if (suImpegno) {
        claImpRiga riga;
        // A commitment that cannot be worked out leaves nothing available instead of stopping the
        // edit.
        if (riga.Elabora(annoI, imp, progI, false) != RigaImpAcc::EsitoElabora::Elaborato) return Amount();
        return riga.ResiduoLiquidato;
    }
    claAccRiga riga;
    if (riga.Elabora(annoA, acc, progA, false) != RigaImpAcc::EsitoElabora::Elaborato) return Amount();
    // An assessment is measured on what is registered, a commitment on what is liquidated.
    return riga.ResiduoRegistrato;
}

// The available amount is shown during the edit only; cleared here, it cannot be read later as a
// current figure.
void frmOrdini::dbgMandati_AfterExitEdit(GridRow& r, const QString& chiave) {
    if (r.band() == BandaRighe && chiave.compare(u"Importo"_s, Qt::CaseInsensitive) == 0)
        r.setValue(u"ImportoRes"_s, QVariant());
}

void frmOrdini::dbgMandati_BeforeCellUpdate(GridCellUpdate& u) {
    if (u.row.band() != BandaTesta) return;
    // Flags are ticked, not edited: the same rules as entering editing.
    if (u.key.compare(u"FlGiroConto"_s, Qt::CaseInsensitive) == 0 ||
        u.key.compare(u"FlChiuso"_s, Qt::CaseInsensitive) == 0 ||
        u.key.compare(u"Serie"_s, Qt::CaseInsensitive) == 0) {
        // The rule for editing is asked through a local flag, so an earlier refusal held in
        // u.cancel is not overwritten with false.
        bool cancel = false;
        dbgMandati_BeforeEnterEdit(u.row, u.key, cancel);
        if (cancel) u.cancel = true;
        return;
    }
    // A name typed by hand is refused while no party code is set, since the code is what
    // identifies the party. Clearing the name is let through.
    if (u.key.compare(u"DesCliFor"_s, Qt::CaseInsensitive) == 0 && vuoto(u.row.value(u"CliFor"_s)) &&
        !vuoto(u.newValue))
        u.cancel = true;
}

// Returns true when the key has been dealt with, which keeps the grid from acting on it as well.
bool frmOrdini::dbgMandati_KeyDown(int tasto) {
    GridRow r = dbgMandati->activeRow();
    const QString chiave = dbgMandati->activeColumn();
    if (!r.isValid() || chiave.isEmpty()) return false;
    if (tasto == Qt::Key_F9 || tasto == Qt::Key_F10) {
        // The cell's mark records which key opened the lookup, 120 for F9 and 121 for F10; the
        // call itself passes only row and column.
        r.setMark(chiave, u"Tag"_s, tasto == Qt::Key_F9 ? 120 : 121);
        ApriRicercaCella(r, chiave);
        return true;
    }
    // Outside editing, Delete removes the whole party. While the cell is being edited the key
    // belongs to the text, and canEdit keeps locked orders unchanged.
    if (tasto == Qt::Key_Delete && r.band() == BandaTesta &&
        chiave.compare(u"DesCliFor"_s, Qt::CaseInsensitive) == 0 && !dbgMandati->isEditing() &&
        dbgMandati->canEdit(r, chiave)) {
        r.setValue(u"DesCliFor"_s, QVariant());
        // Name and code are cleared together: a code left behind would bring the name back the
        // next time the row is dressed.
        r.setValue(u"CliFor"_s, QVariant());
        return true;
    }
    return false;
}

// Filters each typed character by column, with the digits allowed before and after the comma: an
// amount takes 12 and 2, a provisional number 9 and none. Other columns are not filtered.
void frmOrdini::dbgMandati_KeyPress(GridKeyPress& k) {
    if (!k.row.isValid()) return;
    const auto filtro = [&](const QString& modo, int intere, int decimali) {
        Globale::ControllaTasto(k.keyAscii, k.text, modo, intere, decimali, k.selStart, k.selLength);
    };
    const QString c = k.key;
    if (k.row.band() == BandaTesta) {
        if (c.compare(u"DataReg"_s, Qt::CaseInsensitive) == 0 ||
            c.compare(u"DataVal"_s, Qt::CaseInsensitive) == 0)
            filtro(u"D"_s, 0, 0);
        else if (c.compare(u"Provvisorio"_s, Qt::CaseInsensitive) == 0)
            filtro(u"NP"_s, 9, 0);
    } else if (k.row.band() == BandaRighe) {
        if (c.compare(u"Importo"_s, Qt::CaseInsensitive) == 0)
            filtro(u"NVNP"_s, 12, 2);
        else if (mandati() && (c.compare(u"Impegno"_s, Qt::CaseInsensitive) == 0 ||
                               c.compare(u"Accertamento"_s, Qt::CaseInsensitive) == 0))
            filtro(u"NP"_s, 9, 0);
    }
}

void frmOrdini::dbgMandati_BeforeRowUpdate(GridRow& r, bool& cancel) {
    controllaRiga(r, cancel);
}

// Runs after the row is saved. The order of steps counts: the stored total is recalculated first,
// then shown in the header, and the linked commitments and assessments follow.
void frmOrdini::dbgMandati_AfterRowUpdate(GridRow& r) {
    if (mandati()) Globale::AggiornaGriglia(*dbgMandati);
    if (!r.isValid()) return;
    const int anno = intero(r.value(u"Anno"_s)), serie = intero(r.value(u"Serie"_s)),
              numero = intero(r.value(u"NumReg"_s));
    // The order's stored total follows its rows.
    if (r.band() == BandaRighe) {
        (void)ordine().Totale(anno, serie, numero, true);
        // The header changes on screen although only its child row was edited. The tag is set
        // again because AggiornaTotale ignores an untagged row.
        GridRow t = r.parent();
        if (t.isValid()) {
            t.setTag(dbgMandati->objectName());
            AggiornaTotale(anno, serie, numero, t);
        }
    }
    AggiornaCollegati(anno, serie, numero);
}

// After an undo the row is read again from the database. A new row has nothing there to read.
void frmOrdini::dbgMandati_AfterRowCancel(GridRow& r) {
    Globale::AggiornaGriglia(*dbgMandati);
    if (r.isValid() && !r.isNew()) dbgMandati->model().buffer().rereadRow(r);
}

// Opens what the row refers to: the commitment or assessment of an order row, or the entry of a
// journal row.
void frmOrdini::dbgMandati_DblClick(GridRow& r) {
    if (!r.isValid()) return;
    // Opening another window makes this one lose and regain activation; the flag keeps Attivazione
    // from searching again and losing the user's place.
    FlNoAggiorna = true;
    if (r.band() == BandaRighe) {
        // The service is present only if its part of the program has registered it, so a missing
        // one leads to a warning.
        ServiziFinestraImpegni* s = Servizi::di<ServiziFinestraImpegni>();
        const int imp = intero(r.value(u"Impegno"_s)), acc = intero(r.value(u"Accertamento"_s));
        if (imp > 0 || acc > 0) {
            if (!s) {
                Seams::prompt().warning(
                    u"Apertura dell'impegno o dell'accertamento: funzione non disponibile in "
                    u"questa versione."_s);
            } else {
                // A row may hold both references, in which case both windows are opened.
                if (imp > 0) s->ApriImpegno(imp);
                if (acc > 0) s->ApriAccertamento(acc);
            }
        }
        // The window may also stand outside the main window's area. The cast then gives null and
        // there is nothing to restore.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->showNormal();
    } else if (r.band() == BandaPrimaNota) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->showNormal();
        if (ServiziFinestraPrimaNota* s = Servizi::di<ServiziFinestraPrimaNota>())
            s->Apri(intero(r.value(u"NumReg"_s)));
        else
            Seams::prompt().warning(
                u"Apertura della registrazione di Prima Nota: funzione non disponibile in questa versione."_s);
    }
}

// Brings the rest up to date after an order has changed. The three steps are separate and silent:
// the order is already saved, so a failure in one must neither stop the others nor look like a
// failed save.
void frmOrdini::AggiornaCollegati(int iAnno, int bSerie, int lNumReg) {
    try {
        GridRow r = dbgMandati->activeRow();
        // A row with pending changes is not read again, because that would discard them.
        if (r.isValid() && !r.hasChanges()) dbgMandati->model().buffer().rereadRow(r);
    } catch (...) {
    }
    try {
        // Commitments and assessments are both recalculated for either kind of order, since its
        // rows can point to either.
        claImpRiga i;
        (void)(mandati() ? i.ElaboraMandato(iAnno, bSerie, lNumReg)
                         : i.ElaboraReversale(iAnno, bSerie, lNumReg));
    } catch (...) {
    }
    try {
        claAccRiga a;
        (void)(mandati() ? a.ElaboraMandato(iAnno, bSerie, lNumReg)
                         : a.ElaboraReversale(iAnno, bSerie, lNumReg));
    } catch (...) {
    }
}

// ---------------------------------------------------------------------------
// The row check

void frmOrdini::controllaRiga(GridRow& r, bool& cancel) {
    // Checks a header or a row before it is saved; setting cancel refuses it. It also completes
    // the row with default keys and audit values, so what is written is the row as it stands at
    // the end of this method. Linked journal rows are not edited here and pass unchecked.
    if (r.band() == BandaPrimaNota) return;
    bool finito = false;  // the check ended with the budget message
    try {
        // Brings the value still in the cell editor into the row; without it the check would see
        // the previous one.
        dbgMandati->commitEditor();
        FlRigaValida = true;
        QString errori;
        const RunState& run = Globale::Run();
        const int anno = run.AnnoCorrente;
        const bool testa = r.band() == BandaTesta;
        // Rows are checked against their header; for a header both names mean the same row.
        GridRow t = testa ? r : r.parent();
        QString cassa;  // the commitment's cash forecast, shown alone
        if (testa) {
            // Keys of a new order.
            if (intero(r.value(u"Anno"_s)) == 0) r.setValue(u"Anno"_s, anno);
            // A series left empty becomes 0, so the key holds no null.
            if (vuoto(r.value(u"Serie"_s))) r.setValue(u"Serie"_s, 0);
            // A new order takes its number inside the transaction that writes it
            // (dbgMandati_NumeraRiga).
            (void)documento_->ControllaTestataEditore(r, FlNuovo || FlNuovaTestata || r.isNew(),
                                                      !r.isNew() && !r.children(BandaRighe).isEmpty(),
                                                      errori);
            // Audit columns.
            const QDateTime ora = Seams::clock().now();
            const QString chi = run.UtenteCorrente.Nome, dove = DllCalls::GetNomeComputer(12);
            // Selects the group of audit columns: a new header fills InsData, InsUtente and
            // InsComputer, a changed one the same three with Mod, leaving the record of the
            // insertion as it was.
            const QString pre = FlNuovaTestata || r.isNew() ? u"Ins"_s : u"Mod"_s;
            r.setValue(pre + u"Data"_s, ora);
            r.setValue(pre + u"Utente"_s, chi);
            r.setValue(pre + u"Computer"_s, dove);
            // The description carried into the journal entry, written with the row.
            descrizionePN_.reset();
            if (!r.isNew() &&
                !GridBuffer::sameValue(r.value(u"Descrizione"_s), r.original(u"Descrizione"_s))) {
                // The question is asked only for a changed description with journal rows behind
                // it. The answer is merely remembered, together with the number of the first
                // linked entry, because the order itself may still be refused.
                const QVector<GridRow> pn = r.children(BandaPrimaNota);
                if (!pn.isEmpty() && Seams::prompt().message(u"Aggiornare la descrizione in Prima Nota?"_s,
                                                             Buttons::YesNo, Icon::Question) == Answer::Yes)
                    descrizionePN_ = std::pair{intero(pn.first().value(u"NumReg"_s)),
                                               r.value(u"Descrizione"_s).toString()};
            }
        } else {
            (void)documento_->ControllaRigaEditore(r, t, errori, cassa);
            // A collection order's commitment beyond its cash forecast is refused
            // with that message alone.
            if (!mandati() && !cassa.isEmpty()) {
                // The other errors found are not shown in this case; finito keeps the following
                // sections from adding messages.
                Seams::prompt().error(cassa);
                finito = true;
                cancel = true;
                FlRigaValida = false;
            }
        }
        if (!finito && !errori.isEmpty()) {
            Seams::prompt().message(u"Attenzione, la riga contiene errori:\r\n"_s + errori, Buttons::Ok,
                                    Icon::Warning);
            cancel = true;
            FlRigaValida = false;
            // A refused header must not leave a description waiting, or the next save would carry
            // it into the journal. The return also leaves FlNuovaTestata as it was, so the
            // corrected header is still treated as new.
            descrizionePN_.reset();
            return;
        }
        if (!finito && !testa && mandati()) {
            // New and previous amount of the row; a row not yet saved counts as zero before.
            const Amount n = GridBuffer::amountOf(r.value(u"Importo"_s));
            const Amount o = r.isNew() ? Amount() : GridBuffer::amountOf(r.original(u"Importo"_s));
            // For Mandati the forecast message comes after the list of errors, which has priority
            // above.
            if (!cassa.isEmpty()) {
                Seams::prompt().error(cassa);
                finito = true;
                cancel = true;
                FlRigaValida = false;
            }
            // The cash left on the order's account.
            ServiziBilanci* bilanci = Servizi::di<ServiziBilanci>();
            if (!finito && bilanci && t.isValid()) {
                const std::optional<SaldoContoEconomico> s =
                    bilanci->SaldoConto(intero(t.value(u"Mastro"_s)), intero(t.value(u"Conto"_s)),
                                        intero(t.value(u"Partita"_s)), anno, {}, {}, {}, 0);
                if (s) {
                    // Saldo already holds the opening rows.
                    const Amount disponibile = s->Saldo;
                    // The header total still contains the old amount, so that is taken out and the
                    // new one added. With a total of 1.000,00 and a row going from 200,00 to
                    // 350,00 the result is 1.150,00, and 1.100,00 available leads to the question.
                    const Amount totale = GridBuffer::amountOf(t.value(u"Totale"_s)) - o + n;
                    // Going over the balance is allowed after a Yes; any other answer refuses the
                    // row. An amount equal to the balance raises no question.
                    if (totale > disponibile &&
                        Seams::prompt().message(testi_.cassa + euro(disponibile) + u"). Continuare?"_s,
                                                Buttons::YesNo, Icon::Information) != Answer::Yes) {
                        cancel = true;
                        FlRigaValida = false;
                        return;
                    }
                }
            }
        }
        if (!finito && !mandati() && intero(r.value(u"NumReg"_s)) != 0)
            txtNumReg->setText(QString::number(intero(r.value(u"NumReg"_s))));
    } catch (const std::exception& e) {
        // An unexpected failure refuses the row, since the check did not reach its end.
        Errori::Registra(e, testi_.finestra + u".BeforeRowUpdate"_s);
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
        cancel = true;
        FlRigaValida = false;
        descrizionePN_.reset();
    }
    // Reached after a completed check or an exception; the two early returns above skip it.
    FlNuovaTestata = false;
}

void frmOrdini::dbgMandati_WritingRow(GridRow& r, db::Connection& c) {
    // A new header got its number from the order's save, inside this row's transaction.
    if (r.band() == BandaTesta && intero(r.value(u"NumReg"_s)) == 0 && documento_->NumeroScritto() != 0) {
        // The number is copied into the grid row so that the steps below, the later total and the
        // child rows use the real key instead of zero.
        const int numero = documento_->NumeroScritto();
        r.setValue(u"NumReg"_s, numero);
        if (!mandati()) txtNumReg->setText(QString::number(numero));
    }
    // The deleted-order log gives the number up once it is taken again.
    if (Globale::Ente().FlCancMR && (r.band() == BandaTesta || r.band() == BandaRighe) &&
        Globale::EliminaCancellazione(intero(r.value(u"Anno"_s)), intero(r.value(u"Serie"_s)),
                                      intero(r.value(u"NumReg"_s)),
                                      tipo_.sigla) == Globale::EsitoLog::Fallito)
        throw InfrastructureError(u"Aggiornamento delle cancellazioni non riuscito"_s);
    if (descrizionePN_ && r.band() == BandaTesta) {
        // The values are copied before the pending description is cleared, and it is cleared
        // before the call, so a failing update is not repeated with some later row. Using
        // connection c puts the journal text in the same write as the header.
        const auto [numero, testo] = *descrizionePN_;
        descrizionePN_.reset();
        Collegati::PrimaNota().ImpostaDescrizione(c, Globale::Run().AnnoCorrente, numero, testo);
    }
}

// Same journal update as in dbgMandati_WritingRow but on the body's general connection, so it
// stands apart from any row being saved. A failure is shown and not passed on to the caller.
void frmOrdini::AggiornaDescrizionePN(int NumReg, const QString& Descrizione) {
    try {
        Collegati::PrimaNota().ImpostaDescrizione(Globale::ConnessioneEnte(), Globale::Run().AnnoCorrente,
                                                  NumReg, Descrizione);
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
    }
}

// ---------------------------------------------------------------------------
// Posting page

void frmOrdini::ApriContabilizzazione() {
    // Prepares the posting page for the active header and moves the user to it. Without an active
    // header nothing changes.
    try {
        GridRow r = dbgMandati->activeRow();
        if (!r.isValid() || r.band() != BandaTesta) return;
        GridBuffer& b = dbgMandati->model().buffer();
        // displayText gives the values as the grid shows them, so the heading agrees with the row,
        // as in "Mandato nr. 12 del ..." followed by total and party.
        lblMandato->setText(testi_.pagina2 + b.displayText(0, u"NumReg"_s, r.value(u"NumReg"_s)) +
                            u" del "_s + b.displayText(0, u"DataReg"_s, r.value(u"DataReg"_s)) + u" di "_s +
                            b.displayText(0, u"Totale"_s, r.value(u"Totale"_s)) + u"  ("_s +
                            r.value(u"DesCliFor"_s).toString() + u")"_s);
        ucoDataReg->Text(testoData(r.value(u"DataReg"_s)));
        claCliFor cf;
        if (cf.Cerca(intero(r.value(u"CliFor"_s))) == claCliFor::EsitoCerca::Trovato) {
            // The party's own account is proposed as counterpart. Only its codes are known here;
            // DecodificaContoAnagrafica adds description and flags.
            ucoPdcCF->Mastro = cf.Mastro;
            ucoPdcCF->Conto = cf.Conto;
            ucoPdcCF->Partita = cf.Partita;
            DecodificaContoAnagrafica();
        }
        // The other pages and the toolbar are shut off so that the order cannot be changed or
        // replaced while it is being posted.
        TabMandati->setTabEnabled(PaginaRicerca, false);
        TabMandati->setTabEnabled(PaginaDettaglio, false);
        TabMandati->setTabVisible(PaginaContabilizzazione, true);
        TabMandati->setTabEnabled(PaginaContabilizzazione, true);
        TabMandati->setCurrentIndex(PaginaContabilizzazione);
        Toolbar->setVisible(false);
    } catch (const std::exception& e) {
        Errori::Registra(e, testi_.finestra + u".ApriContabilizzazione"_s);
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
    }
    // Removes a wait cursor set before the call; Qt ignores this when there is none.
    QApplication::restoreOverrideCursor();
}

// Completes the counterpart from its three codes, as if it had been picked in the lookup. An
// incomplete or unknown account leaves the box as it is, and a failure is silent because the user
// can still choose by hand.
void frmOrdini::DecodificaContoAnagrafica() {
    try {
        if (ucoPdcCF->Mastro == 0 || ucoPdcCF->Conto == 0 || ucoPdcCF->Partita == 0) return;
        claPdcEP c;
        if (c.Cerca(ucoPdcCF->Mastro, ucoPdcCF->Conto, ucoPdcCF->Partita) != claPdcEP::EsitoCerca::Trovato)
            return;
        ucoPdcCF->Text(c.DescrizioneExt);
        // The codes are set again after the text, so they hold whatever setting the text does to
        // them.
        ucoPdcCF->Mastro = c.Mastro;
        ucoPdcCF->Conto = c.Conto;
        ucoPdcCF->Partita = c.Partita;
        ucoPdcCF->Flag = c.Flag;
        ucoPdcCF->FlagCF = c.FlagCF;
        ucoPdcCF->FlMovFin = c.FlMovFin;
        ucoPdcCF->FlMovRes = c.FlMovRes;
        ucoPdcCF->FlCassa = c.FlCassa;
    } catch (...) {
    }
}

// ---------------------------------------------------------------------------
// Commands and window events

// The commands of the toolbars and the cell buttons: frmOrdiniComandi.cpp.

void frmOrdini::TabMandati_Click(int pagina) {
    // The buttons are tested for null because the constructor selects a page, and so arrives here,
    // before Inizializza has created them. Trova is off on the detail page and Salva is on only
    // there.
    if (QAction* a = Pulsante(u"Trova"_s)) a->setEnabled(pagina != PaginaDettaglio);
    if (QAction* a = Pulsante(u"Salva"_s)) a->setEnabled(pagina == PaginaDettaglio);
}

// Refreshes the list when the user comes back to the window, so changes made elsewhere appear.
// Ricerca itself decides by FlRicerca whether the query is really run.
void frmOrdini::Attivazione() {
    if (FlNoAggiorna) return;
    try {
        // The first activation makes sure that the window shows its list.
        if (FlPrimaAttivazione) {
            TabMandati->setCurrentIndex(PaginaRicerca);
            FlPrimaAttivazione = false;
        }
        if (dbgRicerca->model().isLoaded()) {
            const GridRow r = dbgMandati->activeRow();
            // Ricerca drops pending changes, so it is not called while a row is changed or a cell
            // is open.
            const bool inModifica = (r.isValid() && r.hasChanges()) || dbgMandati->isEditing();
            if (!inModifica && dbgRicerca->model().topRowCount() > 0 && !dbgMandati->model().hasChanges())
                Ricerca();
        }
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
    }
    FlStampa = false;
}

bool frmOrdini::eventFilter(QObject* o, QEvent* e) {
    // Entering the party box holds back the refresh on activation, so coming back from a party
    // lookup does not start a search by itself.
    if (e->type() == QEvent::FocusIn && o == ucoCliFor->casella()) FlNoAggiorna = true;
    // Enter in the party box is left to the box; in the other four it starts a search.
    if (e->type() == QEvent::KeyPress && o != ucoCliFor->casella()) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            FlRicerca = true;
            Ricerca();
            // The key is consumed, so the box does not handle Enter a second time.
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void frmOrdini::closeEvent(QCloseEvent* e) {
    // A true result means that the window has to stay open. The list is asked about for Mandati
    // only, and only if the order grid raised no objection.
    if (Globale::AnnullaModifiche(*dbgMandati) || (mandati() && Globale::AnnullaModifiche(*dbgRicerca))) {
        e->ignore();
        return;
    }
    modificaPN_ = richiestaModificaPN_ = false;
    QWidget::closeEvent(e);
}

void frmOrdini::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
}

// ---------------------------------------------------------------------------
// Registration

namespace {

// The open window of that kind, shown through the menu item of normal mode.
frmOrdini* finestraAperta(const QString& voce, const QString& nome) {
    // The menu command opens the window or brings it forward, then it is found by object name. The
    // result is null with no main window, or if the command opened none, for instance for lack of
    // rights.
    frmMain* m = frmMain::Corrente();
    if (!m) return nullptr;
    m->Esegui(voce);
    for (QWidget* w : m->FinestreAperte())
        if (w->objectName() == nome) return qobject_cast<frmOrdini*>(w);
    return nullptr;
}

// Lets other parts of the program open an order by series and number without knowing this window
// class. If the window cannot be had, the request ends without effect.
class ServiziOrdiniFinestre : public ServiziOrdiniRegistrati {
  public:
    void ApriMandato(int Serie, int NumReg) override {
        if (frmOrdini* f = finestraAperta(u"mnuMandati"_s, u"frmMandati"_s)) f->Apri(Serie, NumReg);
    }
    void ApriReversale(int Serie, int NumReg) override {
        if (frmOrdini* f = finestraAperta(u"mnuReversali"_s, u"frmReversali"_s)) f->Apri(Serie, NumReg);
    }
};

}  // namespace

// Has to run before the menu entries or the order service are used. The names registered here must
// match those in testiDi and in ServiziOrdiniFinestre, or an opened window will not be found
// again.
void RegistraFinestreMandatiReversali() {
    const auto fabbrica = [](TipoOrdine tipo) {
        FabbricaFinestra f;
        // The kind is captured by value because this function runs long after fabbrica has
        // returned.
        f.crea = [tipo](const QVariantMap& p) -> QWidget* {
            // A missing parameter reads as false, so a plain menu opening gives the normal mode.
            const bool modifica = p.value(u"ModificaPN"_s).toBool();
            if (tipo == TipoOrdine::Mandato) return new frmMandati(modifica);
            return new frmReversali(modifica);
        };
        return f;
    };
    RegistroFinestre::registraFinestra(u"frmMandati"_s, fabbrica(TipoOrdine::Mandato));
    RegistroFinestre::registraFinestra(u"frmReversali"_s, fabbrica(TipoOrdine::Reversale));
    Servizi::registra<ServiziOrdini>(std::make_shared<ServiziOrdiniFinestre>());
}
