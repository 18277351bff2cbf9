/*
 * Shows four ledgers in one window: the movements of an account or party, the status of a
 * financial account, the cost-centre movements and the liquidations of a party. "Trova" checks the
 * fields of the current tab, turns them into a filter, has the Partitari functions build the
 * grid's bands from it and loads the grid, which is shown only when its first page has rows. The
 * account and cost-centre tabs keep their last filter and order as members, so a click on a column
 * header reads the same search again in another order. Only the cost-centre grid can be edited,
 * and its pending changes are written before a reorder. Double clicks open the journal entry,
 * commitment or order behind a row through services that may be absent.
 */
#include "ledgers/frmPartitari.h"

#include "body/claEsercizio.h"
#include "budget/claGestFin.h"
#include "charts/ucoCdC.h"
#include "charts/ucoCdR.h"
#include "charts/ucoPdcEP.h"
#include "charts/ucoPdcF.h"
#include "charts/ucoUPB.h"
#include "common/excel/frmExport.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/run/Settings.h"
#include "common/values/TestoEuro.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/Clessidra.h"
#include "common/widgets/DescrizioniConti.h"
#include "common/widgets/EsportaGriglia.h"
#include "common/widgets/Grid.h"
#include "common/widgets/GridModel.h"
#include "common/widgets/ValueLists.h"
#include "common/widgets/ucoData.h"
#include "ledgers/widgets/CampiFinestre.h"
#include "lookups/ucoSep.h"
#include "parties/ucoCliFor.h"
#include "shell/widgets/RegistroFinestre.h"
#include "ui_frmPartitari.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// Indexed by the position of the outer tab, so the entries must stay in tab order: tab 0 takes
// 963964 and tab 1 takes 963963. tabPartitari_Click tests for a position below 4, so a fifth tab
// needs both a new entry and a new bound.
constexpr int kGuida[] = {963964, 963963, 963965, 963966};

}  // namespace

// Finds a control by its object name in the form. The result is null when no child has both that
// name and the type T, and mostraPannello uses it without a test, so a control renamed in the form
// must be renamed in that method's tables too.
template <class T>
T* frmPartitari::c(const char* nome) const {
    return findChild<T*>(QString::fromLatin1(nome));
}

// A failure while the rights are read or the form is prepared is reported and does not stop the
// construction: the handlers below are connected in either case.
frmPartitari::frmPartitari(QWidget* parent)
    : QWidget(parent, Qt::Window),
      ui_(std::make_unique<Ui::frmPartitari>()),
      autorizzazione_(claAutorizzazione::Crea()) {
    ui_->setupUi(this);
    try {
        Globale::CentraForm(this);
        const RunState& run = Globale::Run();
        // Has to come before ImpostaForm, which passes the rights to each toolbar button and uses
        // them to choose what is shown.
        autorizzazione_.Autorizzazione(run.UtenteCorrente.Nome, u"mnuPartitari"_s, run.UtenteCorrente.Gruppo);
        ImpostaForm();
    } catch (const std::exception& e) {
        Errori::Confine(e, u"frmPartitari"_s);
    }
    // Connected after ImpostaForm, so the setCurrentIndex in there does not reach
    // tabPartitari_Click; ImpostaForm calls it directly instead.
    connect(ui_->tabPartitari, &QTabWidget::currentChanged, this, &frmPartitari::tabPartitari_Click);
    QHeaderView* h = ui_->dbgEP->view()->header();
    h->setSectionsClickable(true);
    connect(h, &QHeaderView::sectionClicked, this, [this](int sezione) {
        GridBuffer& b = ui_->dbgEP->model().buffer();
        // The clicked section is a position among the visible columns of band 0 and has to be
        // translated into a column key. Before a successful search there may be no band to look
        // in, and epCaricato_ is false then.
        if (!epCaricato_ || b.bandCount() == 0 || sezione < 0 || sezione >= b.visibleCols(0).size()) return;
        RicalcolaSaldi(b.columnAt(0, b.visibleCols(0)[sezione]).key);
    });
    QHeaderView* hc = ui_->dbgCdC->view()->header();
    hc->setSectionsClickable(true);
    connect(hc, &QHeaderView::sectionClicked, this, [this](int sezione) {
        GridBuffer& b = ui_->dbgCdC->model().buffer();
        if (b.bandCount() == 0 || sezione < 0 || sezione >= b.visibleCols(0).size()) return;
        // caricaCdC handles its own load errors, but RiordinaCdC may save pending rows before it
        // gets there, and an error from that save would otherwise leave the slot.
        try {
            RiordinaCdC(b.columnAt(0, b.visibleCols(0)[sezione]).key);
        } catch (const std::exception& e) {
            Errori::Confine(e, u"frmPartitari.dbgCdC"_s);
        }
    });
    // The handlers of these grids are set once for the life of the window; those of the
    // cost-centre and liquidation grids are set again at each search.
    auto& ep = ui_->dbgEP->events();
    ep.initializeRow = [this](GridRow& r, bool) { dbgEP_InitializeRow(r); };
    ep.doubleClickRow = [this](GridRow& r) { dbgEP_DblClick(r); };
    ui_->dbgF->events().initializeRow = [this](GridRow& r, bool) { dbgF_InitializeRow(r); };
    ui_->dbgVar->events().initializeRow = [this](GridRow& r, bool) { dbgVar_InitializeRow(r); };
    const std::pair<Grid*, int> liste[] = {{ui_->dbgImpegni, Impegni},
                                           {ui_->dbgAccertamenti, Accertamenti},
                                           {ui_->dbgMandati, Mandati},
                                           {ui_->dbgReversali, Reversali},
                                           {ui_->dbgF, PrimaNota}};
    // The number is copied into the lambda, so each grid keeps its own value after the loop ends.
    // dbgCapitolo_DblClick uses it to tell which columns hold the key of the row and which window
    // to open.
    for (auto [g, scheda] : liste)
        g->events().doubleClickRow = [this, s = scheda](GridRow& r) { dbgCapitolo_DblClick(s, r); };
}

frmPartitari::~frmPartitari() = default;

// The property is read at each call, so it may be set after construction. In this mode a double
// click on the account ledger hands back the entry's number and year and closes the window instead
// of opening the journal.
bool frmPartitari::modalitaHelp() const {
    return property("Tag").toString().compare(u"HELP"_s, Qt::CaseInsensitive) == 0;
}

void frmPartitari::ImpostaForm() {
    // The key ties a button to its branch in Toolbar_ButtonClick, so a key changed here must be
    // changed there and where Globale::Pulsante looks it up. The last number is the right passed
    // to AggiungiPulsante.
    const struct {
        const char* chiave;
        const char* didascalia;
        const char* tooltip;
        int diritto;
    } pulsanti[] = {{"Trova", "Trova", "Visualizza un elenco di movimenti", 0},
                    {"Salva", "Salva", "Salva le modifiche effettuate", 2},
                    {"Espandi", "Espandi", "Espandi tutte le voci", 5},
                    {"Raggruppa", "Raggruppa", "Raggruppa tutte le voci", 5},
                    {"ExcelCSV", "Excel (CSV)", "Esporta i movimenti in un file CSV (Excel)", 0}};
    for (const auto& p : pulsanti) {
        const QString k = QString::fromLatin1(p.chiave);
        QString didascalia = QString::fromUtf8(p.didascalia);
        if (k == u"Espandi"_s || k == u"Raggruppa"_s) didascalia = Globale::Didascalia14(didascalia);
        QAction* a = Globale::AggiungiPulsante(ui_->Toolbar, k, didascalia, k, QString::fromUtf8(p.tooltip),
                                               autorizzazione_, p.diritto);
        // The key is captured by value because the loop's variable is gone by the time the button
        // is pressed.
        connect(a, &QAction::triggered, this, [this, k] { Toolbar_ButtonClick(k); });
    }
    // These three depend on the current tab; tabPartitari_Click shows them where they apply.
    for (const char* k : {"Salva", "Espandi", "Raggruppa"})
        Globale::Pulsante(ui_->Toolbar, QString::fromLatin1(k))->setVisible(false);

    const RunState& run = Globale::Run();
    const claEsercizio& es = Globale::Esercizio();
    ui_->ucoSep->setVisible(es.GestSep);
    ui_->lblSep->setVisible(es.GestSep);
    if (es.GestSep) ui_->ucoSep->Apri();
    // Hidden tabs keep their positions, so the tab constants and the indexes of kGuida stay valid
    // when the two financial tabs are not shown.
    if (run.FlCoGe) {
        ui_->tabPartitari->setTabVisible(SchedaFinanziari, false);
        ui_->tabPartitari->setTabVisible(SchedaLiquidazioni, false);
    }
    Globale::ImpostaAspettoForm(this);
    // The visibility set here is more than looks: CaricaSituazioneCapitolo reads the code only
    // from a control that is not hidden, so a year without these centres filters by 0.
    for (auto [uco, lbl] : {std::pair{ui_->ucoCdR, ui_->lblCdR}, std::pair{ui_->ucoCdRCdC, ui_->lblCdRCdC}}) {
        uco->setVisible(es.GestCdR);
        lbl->setVisible(es.GestCdR);
        if (es.GestCdR) uco->Apri();
    }
    for (auto [uco, lbl] : {std::pair{ui_->ucoUPB, ui_->lblUPB}, std::pair{ui_->ucoUPBCdC, ui_->lblUPBCdC}}) {
        uco->setVisible(es.GestUPB);
        lbl->setVisible(es.GestUPB);
        if (es.GestUPB) uco->Apri();
    }
    // Filled once when the window opens; the searches set new bands on these grids but do not load
    // these lists again.
    for (Grid* g : {ui_->dbgLiquidazioni, ui_->dbgVar, ui_->dbgCdC}) {
        Globale::CaricaValueList(g->model().valueList(u"TabUPB"_s), u"TabUPB"_s);
        Globale::CaricaValueList(g->model().valueList(u"TabCdR"_s), u"TabCdR"_s);
    }
    Globale::CaricaValueList(ui_->dbgLiquidazioni->model().valueList(u"TabSerie"_s), u"TabSerie"_s);
    ui_->dbgCdC->setVisible(false);

    ui_->tabPartitari->setCurrentIndex(SchedaEP);
    ui_->ucoPdcF->ShowCapitolo(true);
    // The result areas stay hidden until a search has something to show, so an empty grid is not
    // taken for a result.
    ui_->dbgEP->setVisible(false);
    ui_->tabPdcF->setVisible(false);
    ui_->dbgLiquidazioni->setVisible(false);
    ui_->lblImpPerLiq->setVisible(false);
    ui_->txtImpPerLiq->setVisible(false);
    // Both stay 0 until a row is chosen in HELP mode, so 0 after closing means that no entry was
    // picked.
    NumRegPN = 0;
    AnnoPN = 0;
    // Two conditions must hold: the year manages cost centres and the user is not limited by
    // FlSoloEntrate. Otherwise the tab is visible but cannot be entered.
    ui_->tabPartitari->setTabEnabled(SchedaCdC, es.GestCdC && !run.UtenteCorrente.FlSoloEntrate);
    // The signal is not connected yet, so the buttons and help topic of the first tab are set by
    // this direct call.
    tabPartitari_Click(SchedaEP);
}

// Keeps the toolbar in step with the tab: "Salva" needs both the cost-centre tab and the right to
// modify, while "Espandi" and "Raggruppa" belong to the liquidations, the only tab here whose rows
// they expand.
void frmPartitari::tabPartitari_Click(int scheda) {
    Globale::Pulsante(ui_->Toolbar, u"Salva"_s)
        ->setVisible(scheda == SchedaCdC && autorizzazione_.FlModifica);
    Globale::Pulsante(ui_->Toolbar, u"Espandi"_s)->setVisible(scheda == SchedaLiquidazioni);
    Globale::Pulsante(ui_->Toolbar, u"Raggruppa"_s)->setVisible(scheda == SchedaLiquidazioni);
    // Any other position, such as the -1 Qt gives when no tab is current, leaves the previous help
    // topic in place.
    if (scheda >= 0 && scheda < 4) argomentoGuida_ = kGuida[scheda];
    setProperty("HelpContextID", argomentoGuida_);
}

// All buttons share one handler for errors, and the key is added to the context: a failure in
// "Trova" is reported as frmPartitari.Trova.
void frmPartitari::Toolbar_ButtonClick(const QString& chiave) {
    try {
        const int scheda = ui_->tabPartitari->currentIndex();
        if (chiave == u"Trova"_s) {
            switch (scheda) {
                case SchedaEP:
                    // An account or a party is enough. Party 15 with no account passes both tests
                    // and is searched alone; an account whose FlagCF is filled is refused without
                    // a party; an account with FlagCF empty needs none. A choice that leaves
                    // Partita at 0 does not count as an account.
                    if (ui_->ucoPdcEP->Partita == 0 && ui_->ucoCliFor->Codice == 0) {
                        Seams::prompt().warning(u"Nessun conto o anagrafica selezionata!"_s);
                    } else if (ui_->ucoPdcEP->Partita != 0 && !ui_->ucoPdcEP->FlagCF.isEmpty() &&
                               ui_->ucoCliFor->Codice == 0) {
                        Seams::prompt().warning(u"Nessuna anagrafica selezionata!"_s);
                    } else {
                        CercaMovimentiEP();
                    }
                    break;
                case SchedaFinanziari:
                    // The item (Voce) is not tested, so an account can be searched by chapter
                    // alone.
                    if (ui_->ucoPdcF->Tipo.isEmpty() || ui_->ucoPdcF->Capitolo == 0)
                        Seams::prompt().warning(u"Nessun conto selezionato!"_s);
                    else
                        CaricaSituazioneCapitolo();
                    break;
                case SchedaCdC:
                    if (ui_->ucoCdC->Text().isEmpty() || ui_->ucoCdC->Livello1 == 0)
                        Seams::prompt().warning(u"Nessun centro di costo selezionato!"_s);
                    else
                        CercaMovimentiCdC();
                    break;
                case SchedaLiquidazioni:
                    if (ui_->ucoCliForLiq->Codice == 0)
                        Seams::prompt().warning(u"Nessuna anagrafica selezionata!"_s);
                    else
                        CercaLiquidazioni();
                    break;
                default:
                    break;
            }
        } else if (chiave == u"Salva"_s) {
            (void)SalvaCdC();
        } else if (chiave == u"Espandi"_s) {
            // Expanding and collapsing act on the view only: the rows are not read again.
            ui_->dbgLiquidazioni->view()->expandAll();
        } else if (chiave == u"Raggruppa"_s) {
            ui_->dbgLiquidazioni->view()->collapseAll();
        } else if (chiave == u"ExcelCSV"_s) {
            EsportaGriglia();
        }
    } catch (const std::exception& e) {
        Errori::Confine(e, u"frmPartitari."_s + chiave);
    }
}

// --- tab 0: the ledger of an account or a party -------------------------------------

void frmPartitari::CercaMovimentiEP() {
    Partitari::FiltroEP f;
    f.Anno = Globale::Run().AnnoCorrente;
    f.EserciziPrecedenti = ui_->chkEserciziPrecedenti->isChecked();
    f.Mastro = ui_->ucoPdcEP->Mastro;
    f.Conto = ui_->ucoPdcEP->Conto;
    f.Partita = ui_->ucoPdcEP->Partita;
    f.Flag = ui_->ucoPdcEP->Flag;
    f.CliFor = ui_->ucoCliFor->Codice;
    f.Dal = dataDi(ui_->ucoDataDal);
    f.Al = dataDi(ui_->ucoDataAl);
    // isVisibleTo asks whether the control itself has been hidden, not whether it is on screen at
    // the moment. A control hidden because the year has no such management, or one left empty,
    // gives 0.
    f.CodSep = ui_->ucoSep->isVisibleTo(this) && !ui_->ucoSep->Text().isEmpty() ? ui_->ucoSep->Codice() : 0;
    // Kept because a header click must reorder the result on screen even if the user has since
    // changed the fields without pressing "Trova". A new search also drops the previous order.
    filtroEP_ = f;
    ordineEP_ = {};
    caricaEP();
}

// Reads the ledger again with the clicked column as its order, since the order is part of the band
// and not a sort of the rows already fetched. Columns that OrdinabileEP refuses do nothing.
void frmPartitari::RicalcolaSaldi(const QString& colonna) {
    if (!epCaricato_ || !Partitari::OrdinabileEP(colonna)) return;
    Partitari::OrdineEP o{colonna, false};
    // Compared with the old order before it is replaced. The first click on a column sorts
    // ascending, the second descending, the third ascending again; a click on another column
    // starts from ascending.
    if (ordineEP_.colonna.compare(colonna, Qt::CaseInsensitive) == 0) o.discendente = !ordineEP_.discendente;
    ordineEP_ = o;
    caricaEP();
}

void frmPartitari::caricaEP() {
    Clessidra clessidra;
    Grid& g = *ui_->dbgEP;
    // Lowered before anything can fail and raised only once rows are found, so header clicks are
    // ignored after an error or an empty result.
    epCaricato_ = false;
    g.setCaption({});
    try {
        // The order of the steps matters: the bands define the columns, ImpostaGriglia works on
        // those columns, and only then are the rows loaded.
        g.setBands({Partitari::BandaMovimentiEP(filtroEP_, ordineEP_, Globale::Run().FlCoGe)});
        Globale::ImpostaGriglia(g, false);
        g.setCaption({});
        g.load(Globale::ConnessioneEnte());
        Globale::OrdinaColonne(g, 0);
    } catch (const std::exception& e) {
        g.setVisible(false);
        Errori::Confine(e, u"CercaMovimentiEP"_s);
        return;
    }
    // The first page tells whether there is anything; the count waits for the
    // first screen.
    if (g.model().fetchedTopRows() == 0) {
        g.setVisible(false);
        Seams::prompt().info(u"Nessun movimento trovato!"_s);
        return;
    }
    epCaricato_ = true;
    // Shown only after the first page proved not empty; the total is still unknown here and
    // arrives in the caption later.
    g.setVisible(true);
    g.view()->header()->setSortIndicatorShown(!ordineEP_.colonna.isEmpty());
    if (!ordineEP_.colonna.isEmpty()) {
        // The header wants a position, so the column key is searched among the visible columns.
        // Setting the indicator does not emit sectionClicked, so it does not start another reload.
        const int sezione = g.model().buffer().visibleColumns(0).indexOf(ordineEP_.colonna);
        g.view()->header()->setSortIndicator(
            sezione, ordineEP_.discendente ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
    // May run after this method has returned: the captured reference is to the grid owned by the
    // form, not to a local, and the callback needs its own handler because the one above no longer
    // covers it.
    g.whenCounted([&g] {
        try {
            g.setCaption(u"Trovati: "_s + QString::number(g.model().topRowCount()) + u" movimenti"_s);
        } catch (const std::exception& e) {
            Errori::Confine(e, u"CercaMovimentiEP"_s);
        }
    });
}

// --- tab 3: the liquidations and registrations of a party -------------------------

void frmPartitari::CercaLiquidazioni() {
    // This filter is local, unlike those of the two ledgers that can be reordered: the header of
    // this grid has no click handler, so nothing needs it after the load.
    Clessidra clessidra;
    Grid& g = *ui_->dbgLiquidazioni;
    const claEsercizio& es = Globale::Esercizio();
    Partitari::FiltroLiquidazioni f;
    f.Anno = Globale::Run().AnnoCorrente;
    f.CliFor = ui_->ucoCliForLiq->Codice;
    ucoPdcF& conto = *ui_->ucoPdcFLiq;
    // The account is optional here. Unless both its text and its type are filled, the five account
    // fields keep their defaults and only the party, year and dates are set.
    if (!conto.Text().isEmpty() && !conto.Tipo.isEmpty()) {
        f.Tipo = conto.Tipo;
        f.Titolo = conto.Titolo;
        f.Categoria = conto.Categoria;
        f.Capitolo = conto.Capitolo;
        f.Voce = conto.Voce;
    }
    f.Dal = dataDi(ui_->ucoDataDalLiq);
    f.Al = dataDi(ui_->ucoDataAlLiq);
    // True only when the setting Options/Utente is SYSADM in any mix of cases; the bands are built
    // differently for that user.
    const bool conProgressivo =
        Impostazioni::leggi(u"Options"_s, u"Utente"_s).toString().compare(u"SYSADM"_s, Qt::CaseInsensitive) ==
        0;
    try {
        const QVector<GridBand> bande =
            Partitari::BandeLiquidazioni(f, conProgressivo, es.GestCdR, es.GestUPB);
        g.setBands(bande);
        Globale::ImpostaGriglia(g, false);
        g.setCaption({});
        // Set before load, so that the first rows read already find their handlers.
        GridEvents& ev = g.events();
        ev.initializeRow = [this](GridRow& r, bool) { dbgLiquidazioni_InitializeRow(r); };
        ev.doubleClickRow = [this](GridRow& r) { dbgLiquidazioni_DblClick(r); };
        g.load(Globale::ConnessioneEnte());
        // This listing has several bands, and each one gets its own column order.
        for (int b = 0; b < int(bande.size()); ++b) Globale::OrdinaColonne(g, b);
    } catch (const std::exception& e) {
        g.setVisible(false);
        Errori::Confine(e, u"CercaLiquidazioni"_s);
        return;
    }
    if (g.model().fetchedTopRows() == 0) {
        g.setVisible(false);
        Seams::prompt().info(u"Nessun movimento trovato!"_s);
        return;
    }
    g.setVisible(true);
    g.view()->collapseAll();
}

void frmPartitari::dbgLiquidazioni_InitializeRow(GridRow& r) {
    // The amounts and account columns used below are those of the financial band; rows of the
    // order bands are left as read.
    if (r.band() != Partitari::BandaFin) return;
    try {
        const Amount importo = GridBuffer::amountOf(r.value(u"Importo"_s));
        const Amount saldato = GridBuffer::amountOf(r.value(u"ImportoSaldato"_s));
        QString aspetto;
        // A commitment row takes "Avere" and an assessment row "Dare". If both years were filled,
        // the second test would win; with neither, the cells keep their normal look.
        if (!r.value(u"AnnoI"_s).isNull()) aspetto = u"Avere"_s;
        if (!r.value(u"AnnoA"_s).isNull()) aspetto = u"Dare"_s;
        if (!aspetto.isEmpty())
            for (const QString& k : {u"Importo"_s, u"ImportoSaldato"_s, u"DaSaldare"_s})
                r.setCellAppearance(k, aspetto);
        // The part still open is computed here and not read: an amount of 1000.00 with 400.00
        // settled gives 600.00.
        r.setValue(u"DaSaldare"_s, QVariant::fromValue(importo - saldato));
        // The account of the commitment row, then that of the assessment row.
        for (const QString& s : {u"I"_s, u"A"_s}) {
            // The suffix picks the set of columns, so TipoI, TitoloI and the rest are read first,
            // then TipoA, TitoloA and the rest. Both write the same description cell, so the
            // assessment's account prevails if a row has the two.
            const QString tipo = r.value(u"Tipo"_s + s).toString().trimmed();
            if (tipo.isEmpty()) continue;
            // Used as a lookup with the complete key of the account. If no account comes back the
            // description is emptied, not left with an earlier text.
            const std::optional<QVariantMap> pdc = Seams::pickers().pick(
                Conti::CercaPdcF, {{u"Tipo"_s, tipo},
                                   {u"Titolo"_s, intero(r.value(u"Titolo"_s + s))},
                                   {u"Categoria"_s, intero(r.value(u"Categoria"_s + s))},
                                   {u"Capitolo"_s, intero(r.value(u"Capitolo"_s + s))},
                                   {u"Voce"_s, intero(r.value(u"Voce"_s + s))}});
            r.setValue(u"DesPdcF"_s, pdc ? pdc->value(u"DescrizioneExt"_s).toString() : QString());
        }
    } catch (const std::exception& e) {
        // A row that cannot be completed is still shown.
        Errori::Registra(e, u"frmPartitari.dbgLiquidazioni"_s);
    }
}

// Inside the MDI area the frame around this widget is the QMdiSubWindow, and that is what must
// leave the maximised state; as a separate window the widget restores itself.
void frmPartitari::mostraNormale() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->showNormal();
    else
        showNormal();
}

// A financial row opens its journal entry (of the current year only: the journal
// window opens numbers of the current year), an order row its order.
void frmPartitari::dbgLiquidazioni_DblClick(GridRow& r) {
    // Header rows of the grid carry no record, so there is nothing to open.
    if (!r.isValid() || r.data()->header) return;
    try {
        const int banda = r.band();
        if (banda == Partitari::BandaFin) {
            if (intero(r.value(u"Anno"_s)) != Globale::Run().AnnoCorrente) return;
            // Null when no journal service is available; the user is then told and the listing
            // stays as it is.
            ServiziFinestraPrimaNota* s = Servizi::di<ServiziFinestraPrimaNota>();
            if (!s) {
                Seams::prompt().warning(
                    u"Apertura della registrazione di Prima Nota: funzione non disponibile in questa versione."_s);
                return;
            }
            s->Apri(intero(r.value(u"NumReg"_s)));
            mostraNormale();
            return;
        }
        ServiziOrdini* s = Servizi::di<ServiziOrdini>();
        if (!s) {
            Seams::prompt().warning(
                u"Apertura degli Ordinativi: funzione non disponibile in questa versione."_s);
            return;
        }
        // An order is identified by series and number together, and its band decides whether the
        // pair means a payment or a collection order.
        const int serie = intero(r.value(u"Serie"_s));
        const int numReg = intero(r.value(u"NumReg"_s));
        if (Partitari::BandaDiMandati(banda))
            s->ApriMandato(serie, numReg);
        else
            s->ApriReversale(serie, numReg);
    } catch (const std::exception& e) {
        // A failed double click is ignored.
        Errori::Registra(e, u"frmPartitari.dbgLiquidazioni_DblClick"_s);
    }
}

// --- tab 2: the cost-centre ledger ------------------------------------------------

void frmPartitari::CercaMovimentiCdC() {
    const claEsercizio& es = Globale::Esercizio();
    Partitari::FiltroCdC f;
    f.Anno = Globale::Run().AnnoCorrente;
    f.Livello1 = ui_->ucoCdC->Livello1;
    f.Livello2 = ui_->ucoCdC->Livello2;
    f.Livello3 = ui_->ucoCdC->Livello3;
    // Each code is taken only when the year manages it and the field is filled; otherwise the
    // filter keeps its default.
    if (es.GestCdR && !ui_->ucoCdRCdC->Text().isEmpty()) f.CodCdR = ui_->ucoCdRCdC->Codice();
    if (es.GestUPB && !ui_->ucoUPBCdC->Text().isEmpty()) f.CodUPB = ui_->ucoUPBCdC->Codice();
    filtroCdC_ = f;
    ordineCdC_ = {};
    caricaCdC();
}

// The same toggle as in the account ledger, with one more rule: this grid can hold edits, and a
// reload would discard them. If the save is refused the reorder is given up, so the rows stay on
// screen with their edits.
void frmPartitari::RiordinaCdC(const QString& colonna) {
    Grid& g = *ui_->dbgCdC;
    if (!g.model().isLoaded() || !g.isVisible() || !Partitari::OrdinabileCdC(colonna)) return;
    // A pending change is written first: the rows are read again in the new order.
    if (g.model().hasChanges() && !SalvaCdC()) return;
    Partitari::OrdineEP o{colonna, false};
    if (ordineCdC_.colonna.compare(colonna, Qt::CaseInsensitive) == 0)
        o.discendente = !ordineCdC_.discendente;
    ordineCdC_ = o;
    caricaCdC();
}

void frmPartitari::caricaCdC() {
    Clessidra clessidra;
    Grid& g = *ui_->dbgCdC;
    const claEsercizio& es = Globale::Esercizio();
    const Partitari::FiltroCdC& f = filtroCdC_;
    try {
        // The right to modify goes both into the band and into the grid's setup, so the two must
        // receive the same value.
        g.setBands({Partitari::BandaMovimentiCdC(f, autorizzazione_.FlModifica, es.GestCdR, es.GestUPB,
                                                 ordineCdC_)});
        Globale::ImpostaGriglia(g, autorizzazione_.FlModifica);
        g.setCaption({});
        GridEvents& ev = g.events();
        ev.initializeRow = [this](GridRow& r, bool) { dbgCdC_InitializeRow(r); };
        ev.clickCellButton = [this](GridRow& r, const QString& k) { dbgCdC_ClickCellButton(r, k); };
        // F9 in the centre's description does what the button of that cell does. It returns true
        // only after calling that handler; other keys and columns return false.
        ev.keyDown = [this](int tasto, Qt::KeyboardModifiers) {
            GridRow r = ui_->dbgCdC->activeRow();
            if (tasto != Qt::Key_F9 || !r.isValid() || ui_->dbgCdC->activeColumn() != u"DesCdC") return false;
            dbgCdC_ClickCellButton(r, u"DesCdC"_s);
            return true;
        };
        ev.error = [](GridError& e) { Globale::ErroreGriglia(e); };
        g.load(Globale::ConnessioneEnte());
        Globale::OrdinaColonne(g, 0);
    } catch (const std::exception& e) {
        g.setVisible(false);
        Errori::Confine(e, u"CercaMovimentiCdC"_s);
        return;
    }
    if (g.model().fetchedTopRows() == 0) {
        g.setVisible(false);
        Seams::prompt().info(u"Nessun movimento trovato!"_s);
        return;
    }
    g.setVisible(true);
    QHeaderView* h = g.view()->header();
    // After a new search the order is empty and the indicator is hidden; after a header click it
    // marks the column and direction used for the load.
    h->setSortIndicatorShown(!ordineCdC_.colonna.isEmpty());
    if (!ordineCdC_.colonna.isEmpty())
        h->setSortIndicator(g.model().buffer().visibleColumns(0).indexOf(ordineCdC_.colonna),
                            ordineCdC_.discendente ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void frmPartitari::dbgCdC_InitializeRow(GridRow& r) {
    try {
        const Amount saldo = GridBuffer::amountOf(r.value(u"Saldo"_s));
        // A negative balance takes "Avere"; zero and above take "Dare", so 0.00 looks like a debit
        // balance.
        r.setCellAppearance(u"Saldo"_s, saldo < Amount() ? u"Avere"_s : u"Dare"_s);
        // Emptied before the lookup, so that a description already in the cell cannot survive if
        // the lookup writes nothing.
        r.setValue(u"DesCdC"_s, QString());
        Globale::ImpostaDescrizioneConto(u"DesCdC"_s, r);
        Globale::ImpostaDescrizioneConto(u"DesPdcEP"_s, r);
    } catch (const std::exception& e) {
        Errori::Registra(e, u"frmPartitari.dbgCdC"_s);
    }
}

// The centre of a row, picked: the levels as the search window returns them.
void frmPartitari::dbgCdC_ClickCellButton(GridRow& r, const QString& colonna) {
    // Both the cell button and F9 end here, so this one test of the right covers them both.
    if (!autorizzazione_.FlModifica || colonna.compare(u"DesCdC"_s, Qt::CaseInsensitive) != 0) return;
    try {
        const std::optional<QVariantMap> s =
            Seams::pickers().pick(Conti::Ricerche, {{u"HelpTipo"_s, u"TabCdC"_s}});
        // A cancelled search or a centre without a first level leaves the row untouched.
        if (!s || s->value(u"CodCdC1"_s).toInt() == 0) return;
        // All three levels are written, even those the choice lacks, which become 0. Picking
        // centre 3 on a row that held 3/2/1 gives 3/0/0; writing only the filled levels would
        // leave 2 and 1 behind.
        for (const QString& k : {u"CodCdC1"_s, u"CodCdC2"_s, u"CodCdC3"_s})
            (void)r.write(k, s->value(k).toInt(), GridWrite::WithEvents);
        r.setValue(u"DesCdC"_s, QString());
        Globale::ImpostaDescrizioneConto(u"DesCdC"_s, r);
    } catch (const std::exception& e) {
        Errori::Confine(e, u"frmPartitari.dbgCdC"_s);
    }
}

// True means that the caller may go on, not that something was written: without the right to
// modify or without a loaded grid there is nothing to save. False comes only from the grid's own
// update.
bool frmPartitari::SalvaCdC() {
    Grid& g = *ui_->dbgCdC;
    if (!autorizzazione_.FlModifica || !g.model().isLoaded()) return true;
    // A refused row (another user changed it) stays with its edits; the grid says why.
    return g.updateData();
}

void frmPartitari::dbgEP_InitializeRow(GridRow& r) {
    try {
        const Amount saldo = GridBuffer::amountOf(r.value(u"Saldo"_s));
        r.setCellAppearance(u"Saldo"_s, saldo < Amount() ? u"Avere"_s : u"Dare"_s);
        Globale::ImpostaDescrizioneConto(u"DesPdcF"_s, r);
        // This column is not in every band built for the ledger, so the cell is tested before it
        // is filled.
        if (r.hasCell(u"DesPdcEP"_s)) Globale::ImpostaDescrizioneConto(u"DesPdcEP"_s, r);
    } catch (const std::exception& e) {
        // A row that cannot be completed is still shown.
        Errori::Registra(e, u"frmPartitari.dbgEP"_s);
    }
}

void frmPartitari::dbgEP_DblClick(GridRow& r) {
    if (!r.isValid()) return;
    const int numReg = intero(r.value(u"PrimaNotaTestaNumReg"_s));
    const int anno = intero(r.value(u"Anno"_s));
    // Comes before the test on the year, so in this mode a row of a previous year can be chosen
    // too; that is why the year is returned along with the number.
    if (modalitaHelp()) {
        NumRegPN = numReg;
        AnnoPN = anno;
        close();
        return;
    }
    // The journal window opens numbers of the current year only: a row of another
    // year would show another entry.
    if (anno != Globale::Run().AnnoCorrente) return;
    ServiziFinestraPrimaNota* s = Servizi::di<ServiziFinestraPrimaNota>();
    if (!s) {
        Seams::prompt().warning(
            u"Apertura della registrazione di Prima Nota: funzione non disponibile in questa versione."_s);
        return;
    }
    try {
        s->Apri(numReg);
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->showNormal();
        else
            showNormal();
    } catch (const std::exception& e) {
        Errori::Registra(e, u"frmPartitari.dbgEP_DblClick"_s);
    }
}

// --- tab 1: the status of a financial account -------------------------------------

void frmPartitari::impostaGrigliaLista(Grid& g) {
    Globale::ImpostaGriglia(g, false);
    g.setCaption({});
    // The style is stored in the model of each grid, so every list needs its own entry under this
    // name.
    g.model().appearances()[u"Grassetto"_s].bold = true;
}

// Fills one set of boxes for both kinds of account. It needs the figures of a successful
// ElaboraVoce and tipoCapitolo_ already set by the caller.
void frmPartitari::mostraPannello(const claGestFin& g) {
    // Only the exact type "E" is revenue; any other value is shown with the expense figures,
    // labels and colour.
    const bool entrate = tipoCapitolo_ == u"E"_s;
    const Partitari::SommeCapitolo s = Partitari::Somme(g);
    // Where the two kinds differ the value is chosen here and its caption in the second table, so
    // they must be changed together. For type "E", txtImpAcc shows Accertato and lblImpAcc reads
    // "Accertato"; otherwise both are Impegnato.
    const std::pair<const char*, Amount> caselle[] = {
        {"txtPrevisione", g.Previsione},
        {"txtVariazione", g.Variazione},
        {"txtPrevisioneTotale", g.PrevisioneTotale},
        {"txtDispPrevisione", g.ResiduoPrevisione},
        {"txtImpAcc", entrate ? g.Accertato : g.Impegnato},
        {"txtDispImpAcc", entrate ? g.ResiduoAccertato : g.ResiduoImpegnato},
        {"txtLiqReg", entrate ? g.Registrato : g.Liquidato},
        {"txtDispLiqReg", entrate ? g.ResiduoRegistrato : g.ResiduoLiquidato},
        {"txtOrdRis", entrate ? g.Riscosso : g.Ordinato},
        {"txtDispOrdRis", entrate ? g.ResiduoRiscosso : g.ResiduoOrdinato},
        {"txtPagVer", entrate ? g.Versato : g.Pagato},
        {"txtResidui", g.ResiduiIniziale},
        {"txtResVar", g.ResiduiVariazione},
        {"txtResiduiTotale", g.ResiduiTotale},
        {"txtDispResiduiTotale", g.ResiduiDaOrdinareRiscuotere},
        {"txtResOrdRis", g.ResiduiOrdinatoRiscosso},
        {"txtDispResOrdRis", g.ResiduiDaPagareVersare},
        {"txtResPagVer", g.ResiduiPagatoVersato},
        {"txtCassaPrevisione", g.PrevisioneCassa},
        {"txtCassaPagVer", g.CassaPagatoVersato},
        {"txtCassaDiff", s.CassaDiff},
        {"txtImpPerLiq", entrate ? g.ResiduoAccertatoPerfezionato : g.ResiduoImpegnatoPerfezionato},
        {"txtImpAccDaPagRis", s.ImpAccDaPagRis},
        {"txtResDaPagRis", s.ResDaPagRis},
        {"txtResiduiFinali", s.ResiduiFinali},
    };
    const QColor colore = entrate ? QColor(Qt::blue) : QColor(Qt::red);
    for (const auto& [nome, importo] : caselle) {
        QLineEdit* e = c<QLineEdit>(nome);
        e->setText(Globale::TestoEuro(importo));
    }
    // The only box with no figure in the table above; it is emptied so that it shows nothing for
    // either kind.
    ui_->txtDispPagVer->clear();
    // The colour goes to every line edit inside frmRiepilogo, found by type and not by name, so a
    // box added to that frame is coloured without any change here.
    for (QLineEdit* e : ui_->frmRiepilogo->findChildren<QLineEdit*>()) {
        QPalette p = e->palette();
        p.setColor(QPalette::Text, colore);
        e->setPalette(p);
    }
    // Each row holds the label's name, the expense text and the revenue text, in this order; the
    // loop below relies on it.
    const std::tuple<const char*, const char*, const char*> etichette[] = {
        {"lblImpAcc", "Impegnato", "Accertato"},
        {"lblLiqReg", "Liquidato", "Registrato"},
        {"lblOrdRis", "Ordinato", "Riscosso"},
        {"lblPagVer", "Pagato", "Versato"},
        {"lblResOrdRis", "Ordinato", "Riscosso"},
        {"lblResPagVer", "Pagato", "Versato"},
        {"lblCassaPagVer", "Pagato", "Versato"},
        {"lblImpPerLiq", "Impegni Perfezionati da Liquidare", "Accertamenti Perfezionati da Registrare"},
        {"lblImpAccDaPagRis", "Impegni Liquidati da Pagare", "Accertam. Registrati da Versare"},
        {"lblResDaPagRis", "Residui da Pagare", "Residui da Versare"},
    };
    for (const auto& [nome, uscita, entrata] : etichette)
        c<QLabel>(nome)->setText(QString::fromUtf8(entrate ? entrata : uscita));
    // Hidden by ImpostaForm, since the caption depends on the kind of account and is known only
    // from here on.
    ui_->lblImpPerLiq->setVisible(true);
    ui_->txtImpPerLiq->setVisible(true);
}

void frmPartitari::CaricaSituazioneCapitolo() {
    Clessidra clessidra;
    // Positions follow the inner tabs: 0 to 4 are the lists loaded in the loop, then the residues,
    // a null for the summary panel, which has no grid, and the variations. grigliaInVista holds
    // the same sequence, and the two must stay equal.
    Grid* liste[] = {ui_->dbgImpegni, ui_->dbgAccertamenti, ui_->dbgMandati, ui_->dbgReversali,
                     ui_->dbgF,       ui_->dbgRes,          nullptr,         ui_->dbgVar};
    try {
        // Every list is emptied first, so that rows of the previous account do not remain if a
        // step below fails.
        for (Grid* g : liste)
            if (g) g->setBands({});
        if (!gestFin_) gestFin_ = std::make_unique<claGestFin>();
        const claEsercizio& es = Globale::Esercizio();
        ucoPdcF& conto = *ui_->ucoPdcF;
        Partitari::FiltroCapitolo f;
        f.Anno = Globale::Run().AnnoCorrente;
        f.Tipo = conto.Tipo;
        f.Titolo = conto.Titolo;
        f.Categoria = conto.Categoria;
        f.Capitolo = conto.Capitolo;
        f.Voce = conto.Voce;
        f.CodCdR =
            ui_->ucoCdR->isVisibleTo(this) && !ui_->ucoCdR->Text().isEmpty() ? ui_->ucoCdR->Codice() : 0;
        f.CodUPB =
            ui_->ucoUPB->isVisibleTo(this) && !ui_->ucoUPB->Text().isEmpty() ? ui_->ucoUPB->Codice() : 0;
        f.Dal = dataDi(ui_->ucoDataDalF);
        f.Al = dataDi(ui_->ucoDataAlF);
        // mostraPannello reads the type from this member, so it must be set before that call.
        tipoCapitolo_ = f.Tipo;
        claGestFin& g = *gestFin_;
        // Has to be set before ElaboraVoce runs, as it is an input of that calculation and not one
        // of its arguments.
        g.FlValidita = ui_->chkValidita->isChecked();
        if (g.ElaboraVoce(f.Anno, f.Tipo, f.Titolo, f.Categoria, f.Capitolo, f.Voce, f.CodCdR, f.CodUPB,
                          f.Dal, f.Al, false, false) == claGestFin::Esito::Errore) {
            ui_->tabPdcF->setVisible(false);
            return;
        }
        // The panel is filled before ElaboraResiduo works on the same object, so it shows the
        // figures as ElaboraVoce left them.
        mostraPannello(g);
        ui_->tabPdcF->setCurrentIndex(Riepilogo);
        ui_->tabPdcF->setVisible(true);

        db::Connection& cn = Globale::ConnessioneEnte();
        const GridBand bande[] = {Partitari::BandaImpegni(f), Partitari::BandaAccertamenti(f),
                                  Partitari::BandaMandati(f), Partitari::BandaReversali(f),
                                  Partitari::BandaPrimaNota(f)};
        // The index serves as position in bande, in liste and among the inner tabs, and is
        // compared with the tab constants; the three sequences must keep the same order.
        for (int i = 0; i < 5; ++i) {
            Grid& l = *liste[i];
            l.setBands({bande[i]});
            impostaGrigliaLista(l);
            if (i == Mandati || i == Reversali) {
                // The list belongs to the model and is loaded only if missing or empty, so later
                // searches do not read the series again.
                if (!l.model().hasValueList(u"Serie"_s) || l.model().valueList(u"Serie"_s).count() == 0)
                    Globale::CaricaValueList(l.model().valueList(u"Serie"_s), u"TabSerie"_s);
            }
            if (i != PrimaNota) Globale::AggiungiValueListCliFor(l.model());
            l.load(cn);
            Globale::OrdinaColonne(l, 0);
            // A list without rows has its tab disabled, and one disabled by an earlier account is
            // enabled again when rows are found. The summary tab is not touched, so there is
            // always one to show.
            ui_->tabPdcF->setTabEnabled(i, l.model().fetchedTopRows() > 0);
        }
        // The residues cover the whole account: no centre, no unit.
        if (g.ElaboraResiduo(f.Anno, f.Tipo, f.Titolo, f.Categoria, f.Capitolo, f.Voce, 0, 0, false) ==
            claGestFin::Esito::Errore) {
            ui_->tabPdcF->setVisible(false);
            return;
        }
        // These rows come from the calculation just made and not from a query, which is why the
        // load below takes no connection.
        ui_->dbgRes->setBands({Partitari::BandaResidui(g, f.Tipo)});
        impostaGrigliaLista(*ui_->dbgRes);
        ui_->dbgRes->load();
        ui_->tabPdcF->setTabEnabled(Residui, !g.rstResidui.empty());
        // The column is useful only when rows can differ in it: with unit 12 in the filter every
        // row would carry 12, so it is left out. The same holds for the centre.
        const bool mostraUPB = es.GestUPB && f.CodUPB == 0;
        const bool mostraCdR = es.GestCdR && f.CodCdR == 0;
        ui_->dbgVar->setBands({Partitari::BandaVariazioni(f, mostraUPB, mostraCdR)});
        impostaGrigliaLista(*ui_->dbgVar);
        ui_->dbgVar->load(cn);
        ui_->tabPdcF->setTabEnabled(Variazioni, ui_->dbgVar->model().fetchedTopRows() > 0);
    } catch (const std::exception& e) {
        // The inner tabs may be half filled at this point, so they are all hidden instead of
        // showing a partial status.
        ui_->tabPdcF->setVisible(false);
        Errori::Confine(e, u"CaricaSituazioneCapitolo"_s);
    }
}

void frmPartitari::dbgF_InitializeRow(GridRow& r) {
    try {
        const Amount saldo = GridBuffer::amountOf(r.value(u"Saldo"_s));
        // The same rule as in the other ledgers: below zero "Avere", otherwise "Dare".
        r.setCellAppearance(u"Saldo"_s, saldo < Amount() ? u"Avere"_s : u"Dare"_s);
        Globale::ImpostaDescrizioneConto(u"DesPdcEP"_s, r);
    } catch (const std::exception& e) {
        Errori::Registra(e, u"frmPartitari.dbgF"_s);
    }
}

void frmPartitari::dbgVar_InitializeRow(GridRow& r) {
    try {
        Globale::ImpostaDescrizioneConto(u"DesPdcF"_s, r);
    } catch (const std::exception& e) {
        Errori::Registra(e, u"frmPartitari.dbgVar"_s);
    }
}

// One handler for five lists. Each list names its key columns differently (NumRegImp, NumRegAcc,
// SerieMan with NumRegMan and so on), so the list number must match the grid the row comes from.
void frmPartitari::dbgCapitolo_DblClick(int scheda, GridRow& r) {
    if (!r.isValid()) return;
    try {
        if (scheda == Impegni || scheda == Accertamenti) {
            ServiziFinestraImpegni* s = Servizi::di<ServiziFinestraImpegni>();
            if (!s) {
                Seams::prompt().warning(
                    u"Apertura degli Impegni: funzione non disponibile in questa versione."_s);
            } else if (scheda == Impegni) {
                s->ApriImpegno(intero(r.value(u"NumRegImp"_s)));
            } else {
                s->ApriAccertamento(intero(r.value(u"NumRegAcc"_s)));
            }
        } else if (scheda == Mandati || scheda == Reversali) {
            ServiziOrdini* s = Servizi::di<ServiziOrdini>();
            if (!s) {
                Seams::prompt().warning(
                    u"Apertura degli Ordinativi: funzione non disponibile in questa versione."_s);
            } else if (scheda == Mandati) {
                s->ApriMandato(intero(r.value(u"SerieMan"_s)), intero(r.value(u"NumRegMan"_s)));
            } else {
                s->ApriReversale(intero(r.value(u"SerieRev"_s)), intero(r.value(u"NumRegRev"_s)));
            }
        } else if (scheda == PrimaNota) {
            ServiziFinestraPrimaNota* s = Servizi::di<ServiziFinestraPrimaNota>();
            if (!s) {
                Seams::prompt().warning(
                    u"Apertura della registrazione di Prima Nota: funzione non disponibile in questa versione."_s);
                return;
            }
            s->Apri(intero(r.value(u"PrimaNotaTestaNumReg"_s)));
            if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
                sub->showNormal();
            else
                showNormal();
        }
    } catch (const std::exception& e) {
        Errori::Confine(e, u"frmPartitari.DblClick"_s);
    }
}

// --- export and closing -----------------------------------------------------------------

Grid* frmPartitari::grigliaInVista() const {
    switch (ui_->tabPartitari->currentIndex()) {
        case SchedaEP:
            return ui_->dbgEP;
        case SchedaFinanziari: {
            Grid* interne[] = {ui_->dbgImpegni, ui_->dbgAccertamenti, ui_->dbgMandati, ui_->dbgReversali,
                               ui_->dbgF,       ui_->dbgRes,          nullptr,         ui_->dbgVar};
            const int i = ui_->tabPdcF->currentIndex();
            // Null both for the summary panel at position 6 and when no inner tab is current.
            return i >= 0 && i < 8 ? interne[i] : nullptr;
        }
        case SchedaCdC:
            return ui_->dbgCdC;
        case SchedaLiquidazioni:
            return ui_->dbgLiquidazioni;
        default:
            return nullptr;
    }
}

void frmPartitari::EsportaGriglia() {
    Grid* g = grigliaInVista();
    if (!g) return;  // the summary panel: nothing to export
    GridModel& m = g->model();
    // The model is tested before its buffer is used, and the row count comes last because it may
    // not be known yet when the first page is shown. The visibility test rejects a grid that a
    // failed or empty search has hidden.
    if (!m.isLoaded() || m.buffer().bandCount() == 0 || !g->isVisibleTo(this) || m.topRowCount() == 0) {
        Seams::prompt().warning(u"Nessun movimento trovato!"_s);
        return;
    }
    // The qualified name is needed: inside the class a plain EsportaGriglia would find this
    // method, not the shared function.
    Globale::EsportaGriglia(m, 1, this);
}

// The conditions run in order, so the question appears only when a loaded grid really has pending
// changes. A false answer from AnnullaModifiche skips the save.
void frmPartitari::closeEvent(QCloseEvent* e) {
    // A pending change of the cost-centre grid: the shared question; kept (No),
    // it is written before the window closes, which closes whatever the answer.
    if (ui_->dbgCdC->model().isLoaded() && ui_->dbgCdC->model().hasChanges() &&
        Globale::AnnullaModifiche(*ui_->dbgCdC))
        (void)SalvaCdC();
    QWidget::closeEvent(e);
}

void RegistraFinestraPartitari() {
    // The window is created without a parent each time the factory is called, so whoever calls it
    // receives the ownership. The cast gives the lambda the return type QWidget* in place of the
    // derived class.
    RegistroFinestre::registraFinestra(u"frmPartitari"_s,
                                       [] { return static_cast<QWidget*>(new frmPartitari); });
}
