/*
 * Runs the yearly budget window: account rows from PianoDeiContiF sit above editable PrevFinGest
 * rows, beside a panel for the surplus or deficit and a multi-year grid shown on request. A load
 * rebuilds the bands with the current filters, gathers sums into somme_, then fills the grid,
 * whose row events add descriptions, totals and colours. A saved budget row passes through zero
 * filling, mandatory codes and the limit checks of gestFin_ before it is stamped, and the totals
 * are computed again afterwards. The rights in aut_ must be settled before buttons and bands are
 * built, since both depend on them. The totals also leave DisavanzoFinale behind, which decides
 * whether closing the window raises a warning.
 */
#include "budget/frmPrevFinGest.h"

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "charts/claPdcF.h"
#include "charts/ucoCdR.h"
#include "charts/ucoUPB.h"
#include "common/grid/TimbroRiga.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/FiltriInput.h"
#include "common/values/TestoEuro.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/DescrizioniConti.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ValueLists.h"
#include "shell/claAbilitazioni.h"
#include "ui_frmPrevFinGest.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kEuro = u"\\€\\ ###,###,##0.00;\\€\\ -###,###,##0.00"_s;
// Shared by the key filter, the null-to-zero step before saving and the colouring of budget rows.
// Importo1, Importo2 and ImpResiduiIni are not in it, so code that needs them must name them
// separately.
const QStringList kImporti = {u"ImpResidui"_s, u"Importo"_s,      u"ImportoPrec"_s,
                              u"ImpCassa"_s,   u"ImpCassaPrec"_s, u"ImpResiduiPrec"_s};
// Both grids read their budget rows with this list, so a column added or removed here changes the
// yearly and the multi-year tab together.
const QString kColonneRighe =
    u"Progressivo, Anno, Tipo, Titolo, Categoria, Capitolo, Voce, CodCdR, CodUPB, Descrizione, ImpResidui, "
    u"Importo, "
    u"ImportoPrec, ImpCassa, ImpCassaPrec, ImpResiduiPrec, ImpResiduiIni, Importo1, Importo2, InsData, "
    u"InsUtente, "
    u"InsComputer, ModData, ModUtente, ModComputer"_s;

// Type E, title 1, category 2, chapter 3 gives "E.1.2.3"; with item 4 and conVoce it gives
// "E.1.2.3.4". A row without a Voce cell counts as item 0. CaricaPreventivo builds the keys of
// somme_ by hand in the same format, so the two must change together.
QString chiaveConto(const GridRow& r, bool conVoce) {
    QStringList k{r.value(u"Tipo"_s).toString(), QString::number(r.value(u"Titolo"_s).toInt()),
                  QString::number(r.value(u"Categoria"_s).toInt()),
                  QString::number(r.value(u"Capitolo"_s).toInt())};
    if (conVoce) k << QString::number(r.hasCell(u"Voce"_s) ? r.value(u"Voce"_s).toInt() : 0);
    return k.join(u'.');
}

Amount importo(const GridRow& r, const QString& k) {
    return GridBuffer::amountOf(r.value(k));
}

QVariant importoV(const Amount& a) {
    return QVariant::fromValue(a);
}

bool anniGestCdR() {
    return Globale::Esercizio().GestCdR;
}
bool anniGestUPB() {
    return Globale::Esercizio().GestUPB;
}

// The delta is in years: with AnnoCorrente 2024, testoAnno(-1) gives "2023" and testoAnno(2) gives
// "2026".
QString testoAnno(int delta = 0) {
    return QString::number(Globale::Run().AnnoCorrente + delta);
}

GridColumn importoCol(const QString& k, const QString& caption, int line, int pos) {
    return GridColumn(k, caption, 15).importo().at(line, pos);
}

// The centre and unit conditions of the budget rows when a filter is chosen.
QString filtri(const PreventivoFinanziario::Scelta& s, QVariantList& binds) {
    // Each condition appends its value to binds in the order of its placeholder, so the caller
    // must already have put in the values for the placeholders that come earlier in its SQL. A
    // code of 0 adds nothing: centre 5 with unit 0 adds one condition and one value. Rows whose
    // code is null pass the filter too.
    QString w;
    if (s.CodCdR != 0) {
        w += u" AND (PrevFinGest.CodCdR IS NULL OR PrevFinGest.CodCdR = ?)"_s;
        binds << s.CodCdR;
    }
    if (s.CodUPB != 0) {
        w += u" AND (PrevFinGest.CodUPB IS NULL OR PrevFinGest.CodUPB = ?)"_s;
        binds << s.CodUPB;
    }
    return w;
}

}  // namespace

// The handlers are attached before the first load so that the rows read while opening already go
// through them. A failure while opening is logged and shown instead of leaving the constructor, so
// the window still exists afterwards, perhaps with nothing loaded.
frmPrevFinGest::frmPrevFinGest(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::frmPrevFinGest>()) {
    // Tab 0: the grid, the centre and unit filters, the totals; tab 1: the
    // surplus or deficit (its captions set by CalcolaTotali); tab 2: the
    // multi-year budget, hidden until asked.
    ui_->setupUi(this);
    Toolbar = ui_->Toolbar;
    TabPrev = ui_->TabPrev;
    dbgPrevFinGest = ui_->dbgPrevFinGest;
    dbgPrevFinP = ui_->dbgPrevFinP;
    ucoCdR_ = ui_->ucoCdR;
    ucoUPB_ = ui_->ucoUPB;
    lblCdR_ = ui_->lblCdR;
    lblUPB_ = ui_->lblUPB;
    txtTotEntrate_ = ui_->txtTotEntrate;
    txtTotUscite_ = ui_->txtTotUscite;
    txtDifferenza_ = ui_->txtDifferenza;
    lblAvDisIniz_ = ui_->lblAvDisIniz;
    lblUtiCop_ = ui_->lblUtiCop;
    lblAvDisAmm_ = ui_->lblAvDisAmm;
    lblAvDisFin_ = ui_->lblAvDisFin;
    txtAvDisIniz_ = ui_->txtAvDisIniz;
    txtUtiCop_ = ui_->txtUtiCop;
    txtAvDisAmm_ = ui_->txtAvDisAmm;
    txtAvDisFin_ = ui_->txtAvDisFin;
    TabPrev->setTabVisible(2, false);

    auto& ev = dbgPrevFinGest->events();
    ev.initializeRow = [this](GridRow& r, bool) { dbgPrevFinGest_InitializeRow(r); };
    ev.beforeRowUpdate = [this](GridRow& r, bool& c) { dbgPrevFinGest_BeforeRowUpdate(r, c); };
    ev.afterRowUpdate = [this](GridRow& r) { dbgPrevFinGest_AfterRowUpdate(r); };
    ev.beforeRowsDeleted = [this](const QVector<GridRow>& rr, bool& c, bool&) {
        dbgPrevFinGest_BeforeRowsDeleted(rr, c);
    };
    ev.beforeEnterEdit = [this](GridRow& r, const QString& k, bool& c) {
        dbgPrevFinGest_BeforeEnterEdit(r, k, c);
    };
    ev.afterRowInsert = [this](GridRow& r) { dbgPrevFinGest_AfterRowInsert(r); };
    ev.afterRowCancel = [this](GridRow& r) { dbgPrevFinGest_AfterRowCancel(r); };
    ev.doubleClickRow = [this](GridRow& r) { dbgPrevFinGest_DoubleClickRow(r); };
    // Only the account description has a button that does something here; the column name is
    // compared without regard to case.
    ev.clickCellButton = [this](GridRow& r, const QString& k) {
        if (k.compare(u"DesPdcF"_s, Qt::CaseInsensitive) == 0) ScegliConto(r);
    };
    ev.error = [](GridError& e) { Globale::ErroreGriglia(e); };
    // Amounts are typed with 12 integer digits and 2 decimals.
    const auto filtro = [](GridKeyPress& k) {
        if (kImporti.contains(k.key, Qt::CaseInsensitive) ||
            k.key.compare(u"Importo1"_s, Qt::CaseInsensitive) == 0 ||
            k.key.compare(u"Importo2"_s, Qt::CaseInsensitive) == 0)
            Globale::ControllaTasto(k.keyAscii, k.text, u"NV"_s, 12, 2, k.selStart, k.selLength);
    };
    // Both grids share one filter. The next two years' amounts are compared by name in it because
    // kImporti lacks them.
    ev.editKeyPress = filtro;
    auto& evp = dbgPrevFinP->events();
    evp.initializeRow = [this](GridRow& r, bool) { dbgPrevFinP_InitializeRow(r); };
    evp.beforeRowUpdate = [this](GridRow& r, bool& c) { dbgPrevFinP_BeforeRowUpdate(r, c); };
    evp.afterRowUpdate = [this](GridRow& r) { dbgPrevFinP_AfterRowUpdate(r); };
    evp.afterRowCancel = [this](GridRow&) { Globale::AggiornaGriglia(*dbgPrevFinP); };
    evp.error = [](GridError& e) { Globale::ErroreGriglia(e); };
    evp.editKeyPress = filtro;
    connect(TabPrev, &QTabWidget::currentChanged, this, [this](int t) { TabPrev_Click(t); });
    connect(ucoCdR_, &ComboRicerca::Change, this, [this] { ucoFiltro_Change(); });
    connect(ucoUPB_, &ComboRicerca::Change, this, [this] { ucoFiltro_Change(); });

    // Opening.
    Globale::CentraForm(this);
    TabPrev->setCurrentIndex(0);
    // Cleared before anything can fail: if the opening stops halfway, closeEvent finds no deficit
    // to warn about.
    DisavanzoFinale = Amount();
    try {
        const UtenteCorrenteInfo& u = Globale::Run().UtenteCorrente;
        aut_ = claAutorizzazione::Crea();
        aut_.Autorizzazione(u.Nome, u"mnuPrevFinGest"_s, u.Gruppo);
        // This comes before the load because it lowers the rights of an approved budget, fills the
        // value lists the columns refer to and creates the buttons whose visibility
        // CaricaPreventivo sets.
        ImpostaForm();
        CaricaPreventivo();
        CalcolaTotali();
    } catch (const std::exception& e) {
        Errori::Registra(e, u"frmPrevFinGest"_s);
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
    }
}

frmPrevFinGest::~frmPrevFinGest() = default;

// A code is taken only when its combo shows some text, so clearing the text removes the filter
// whatever Codice would still return.
PreventivoFinanziario::Scelta frmPrevFinGest::scelta() const {
    PreventivoFinanziario::Scelta s;
    if (!ucoCdR_->Text().isEmpty()) s.CodCdR = ucoCdR_->Codice();
    if (!ucoUPB_->Text().isEmpty()) s.CodUPB = ucoUPB_->Codice();
    return s;
}

void frmPrevFinGest::ImpostaForm() {
    const claEsercizio& es = Globale::Esercizio();
    const QString cliente = Globale::Ente().CodCliente.toUpper();
    // The button that refreshes last year's forecasts appears if the setting contains "Aggiorna"
    // or the customer code is in this fixed list; either is enough.
    const bool aggiorna = Globale::Abilitazioni().PrevFinCfg().contains(u"Aggiorna"_s, Qt::CaseInsensitive) ||
                          QStringList{u"ZAPU"_s, u"QET"_s, u"HOSEP"_s, u"LUB"_s}.contains(cliente);
    // An approved budget (an empty state counts as one) is read-only.
    if (u"BCH"_s.contains(es.Stato.trimmed(), Qt::CaseInsensitive)) {
        // The flags drop before the buttons are created, since AggiungiPulsante receives aut_, and
        // before the bands are built, since their permissions come from the same flags.
        aut_.flInserisci = aut_.FlModifica = aut_.FlElimina = false;
        setWindowTitle(windowTitle() + u" - Preventivo approvato"_s);
    }
    // The key k does two jobs: Globale::Pulsante finds the button by it, and Toolbar_ButtonClick
    // chooses the action by it. Renaming one means changing both.
    const auto pulsante = [this](const QString& k, const QString& cap, const QString& img, const QString& tip,
                                 int diritto) {
        QAction* a =
            Globale::AggiungiPulsante(Toolbar, k, Globale::Didascalia14(cap), img, tip, aut_, diritto);
        connect(a, &QAction::triggered, this, [this, k] { Toolbar_ButtonClick(k); });
    };
    pulsante(u"Nuovo"_s, u"Nuovo"_s, u"Nuovo"_s, u"Inserisci un nuovo Preventivo"_s, 1);
    pulsante(u"Elimina"_s, u"Elimina"_s, u"Elimina"_s, u"Elimina la riga selezionata"_s, 3);
    pulsante(u"Salva"_s, u"Salva"_s, u"Salva"_s, u"Salva il Preventivo"_s, 2);
    pulsante(u"Crea"_s, u"Crea"_s, u"Crea"_s, u"Crea nuovo dal Preventivo dell'anno precedente"_s, 1);
    if (aggiorna)
        pulsante(u"Aggiorna"_s, u"Aggiorna "_s + testoAnno(-1), u"Modifica"_s,
                 u"Aggiorna i dati previsionali del "_s + testoAnno(-1), 2);
    // Tied to centre management like the column of last year's initial residues, which is hidden
    // when GestCdR is off.
    if (es.GestCdR)
        pulsante(u"AggResPrec"_s, u"Agg.Res.Prec."_s, u"Modifica"_s,
                 u"Aggiorna i residui iniz. del "_s + testoAnno(-1), 2);
    // Offered once the budget year has begun: for 2025 it appears from January 2025 on.
    // ImpostaGrigliaPreventivo shows the matching residues column under the same condition.
    if (Seams::clock().now().date().year() >= Globale::Run().AnnoCorrente)
        pulsante(u"AggResIni"_s, u"Agg.Res.Ini."_s, u"Modifica"_s,
                 u"Aggiorna i residui effettivi iniz. del "_s + testoAnno(), 2);
    if (es.Stato == u"P")
        pulsante(u"Provvisorio"_s, u"Provvisorio"_s, u"Modifica"_s,
                 u"Aggiorna i dati previsionali dell'esercizio provvisorio"_s, 2);
    pulsante(u"Annulla"_s, u"Annulla"_s, u"Annulla"_s, u"Annulla le modifiche apportate"_s, 2);
    pulsante(u"Pluriennale"_s, u"Pluriennale"_s, u"PrevFinGest"_s,
             u"Preventivo Finanziario Pluriennale (Decisionale)"_s, 0);
    pulsante(u"Espandi"_s, u"Espandi"_s, u"Espandi"_s, u"Espandi tutte le righe"_s, 5);
    pulsante(u"Raggruppa"_s, u"Raggruppa"_s, u"Raggruppa"_s, u"Raggruppa tutte le righe"_s, 5);

    // Each grid model has its own value lists, so they are filled twice; the columns refer to them
    // by name. TabUPB goes only into the yearly grid because the multi-year one has no unit
    // column.
    for (Grid* g : {dbgPrevFinGest, dbgPrevFinP}) {
        Globale::CaricaValueList(g->model().valueList(u"TabCdR"_s), u"TabCdR"_s);
        GridValueList& tipo = g->model().valueList(u"TipoConto"_s);
        tipo.add(u"E"_s, u"ENTRATE"_s);
        tipo.add(u"U"_s, u"USCITE"_s);
        GridValueList& natura = g->model().valueList(u"NaturaConto"_s);
        natura.add(u"A"_s, u"Correnti"_s);
        natura.add(u"B"_s, u"C/capitale"_s);
        natura.add(u"C"_s, u"Speciali"_s);
        natura.add(u"D"_s, u"Partite di giro"_s);
    }
    Globale::CaricaValueList(dbgPrevFinGest->model().valueList(u"TabUPB"_s), u"TabUPB"_s);
    Globale::ImpostaAspettoForm(this);
    ucoCdR_->Apri();
    ucoUPB_->Apri();
    // The labels copy the enabled state that the combos have once they are opened, so these lines
    // must stay after Apri.
    lblCdR_->setEnabled(ucoCdR_->Enabled());
    lblUPB_->setEnabled(ucoUPB_->Enabled());
}

// Sets the band numbers that the rest of the yearly grid relies on. By chapter, accounts are band
// 0 and budget rows band 1; by item, chapters are 0, items 1 and budget rows 2. By chapter
// livVoci_ is 0 as well, the same as the chapters, which is why tests on it are paired with
// perVoce_.
void frmPrevFinGest::ImpostaGrigliaPreventivo() {
    perVoce_ = Globale::Abilitazioni().PrevFinGestVoci();
    livCapitoli_ = 0;
    livVoci_ = perVoce_ ? 1 : 0;
    livRighe_ = perVoce_ ? 2 : 1;
    const claEsercizio& es = Globale::Esercizio();
    // Chapters and items share these columns. DesPdcF, Previsione and PrevCassa are not in the
    // SELECT of either band: dbgPrevFinGest_InitializeRow fills them, and they are read-only
    // because they are derived.
    const auto conto = [](bool voce) {
        QVector<GridColumn> c{
            GridColumn(u"Tipo"_s, u"Tipo"_s, 10).valueList(u"TipoConto"_s).appearance(u"Tipo"_s),
            GridColumn(u"Titolo"_s, u"Tit."_s, 5).alignment(Qt::AlignCenter),
            GridColumn(u"Categoria"_s, u"Cat."_s, 5).alignment(Qt::AlignCenter),
            GridColumn(u"Capitolo"_s, u"Cap."_s, 5).alignment(Qt::AlignCenter)};
        if (voce) c << GridColumn(u"Voce"_s, u"Voce"_s, 5).alignment(Qt::AlignCenter);
        c << GridColumn(u"Natura"_s, u"Natura"_s, 10).valueList(u"NaturaConto"_s)
          << GridColumn(u"DesPdcF"_s, u"Piano Dei Conti Finanziario"_s, 50).readOnly()
          << GridColumn(u"Previsione"_s, u"Previsione"_s, 15).importo().zeroVuoto().readOnly()
          << GridColumn(u"PrevCassa"_s, u"Prev. Cassa"_s, 15).importo().zeroVuoto().readOnly();
        return c;
    };
    GridBand capitoli;
    capitoli.key = u"Preventivo"_s;
    // Capitolo <> 0 leaves out the accounts that stand for whole titles and categories, and the
    // grouping folds the items of a chapter together so that they do not repeat it.
    capitoli.select =
        u"SELECT Tipo, Natura, Titolo, Categoria, Capitolo FROM PianoDeiContiF WHERE Capitolo <> 0 GROUP BY "
        u"Tipo, "
        u"Titolo, Categoria, Capitolo, Natura"_s;
    capitoli.orderBy = u"Tipo, Titolo, Categoria, Capitolo, Natura"_s;
    capitoli.columns = conto(false);
    capitoli.groupCaption = u"Dati Generali"_s;
    QVector<GridBand> bande{capitoli};
    if (perVoce_) {
        GridBand voci;
        voci.key = u"PreventivoVoci"_s;
        voci.parent = 0;
        // Voce <> 0 leaves out the chapter's own account, which already stands in the band above.
        voci.select =
            u"SELECT Tipo, Titolo, Categoria, Capitolo, Voce, Natura FROM PianoDeiContiF WHERE Voce <> 0"_s;
        voci.orderBy = u"Voce"_s;
        voci.parentKeys = voci.childKeys = {u"Tipo"_s, u"Titolo"_s, u"Categoria"_s, u"Capitolo"_s};
        voci.columns = conto(true);
        bande << voci;
    }
    GridBand righe;
    righe.key = u"DettagliPreventivo"_s;
    // Budget rows hang from the band just above them: 0 by chapter, 1 by item.
    righe.parent = livRighe_ - 1;
    // The year goes in first because "Anno = ?" precedes the conditions that filtri may add.
    QVariantList binds{Globale::Run().AnnoCorrente};
    // The centre and unit filters apply in chapter mode.
    const QString w = perVoce_ ? QString() : filtri(scelta(), binds);
    righe.select = u"SELECT "_s + kColonneRighe + u" FROM PrevFinGest WHERE Anno = ?"_s + w;
    righe.binds = binds;
    righe.orderBy = u"Progressivo"_s;
    righe.table = u"PrevFinGest"_s;
    righe.keyColumns = {u"Progressivo"_s};
    righe.identityColumn = u"Progressivo"_s;
    // These pairs decide under which account a budget row appears. By item the item number joins
    // them, otherwise a row would show under every item of its chapter.
    righe.parentKeys = righe.childKeys = {u"Tipo"_s, u"Titolo"_s, u"Categoria"_s, u"Capitolo"_s};
    if (perVoce_)
        righe.parentKeys =
            righe.childKeys = {u"Tipo"_s, u"Titolo"_s, u"Categoria"_s, u"Capitolo"_s, u"Voce"_s};
    righe.lines = 2;
    righe.groupCaption = u"Dettagli Preventivo"_s;
    const bool residuiIni = Globale::Run().AnnoCorrente <= Seams::clock().now().date().year();
    // The description is 30 or 45 wide, plus 30 with centre management: a current or past year
    // with centres gives 60, a future year without them 45.
    const int larghezza = (residuiIni ? 30 : 45) + (es.GestCdR ? 30 : 0);
    // Every column has a line and a position on it, since a budget row spans two lines. The next
    // two years' forecasts start hidden and read-only: they are revealed when a row has a value,
    // and typed only in the multi-year grid.
    righe.columns = {
        GridColumn(u"DesPdcF"_s, u"Piano Dei Conti Finanziario"_s, 60).button().at(1, 0),
        GridColumn(u"Descrizione"_s, u"Descrizione"_s, larghezza).maxLength(255).at(1, 1),
        importoCol(u"Importo1"_s, u"Previsione "_s + testoAnno(1), 1, 2).hide().readOnly(),
        importoCol(u"Importo2"_s, u"Previsione "_s + testoAnno(2), 1, 3).hide().readOnly(),
        GridColumn(u"CodUPB"_s, u"Unità Previsionale di Base"_s, 30)
            .valueList(u"TabUPB"_s)
            .readOnly(!es.GestUPB)
            .at(2, 0),
        GridColumn(u"CodCdR"_s, u"Centro di Responsabilità"_s, 30)
            .valueList(u"TabCdR"_s)
            .readOnly(!es.GestCdR)
            .at(2, 1),
        importoCol(u"ImpResidui"_s, u"Residui Finali "_s + testoAnno(-1), 2, 2),
        importoCol(u"ImpResiduiPrec"_s, u"Residui Iniziali "_s + testoAnno(-1), 2, 3).hide(!es.GestCdR),
        importoCol(u"ImportoPrec"_s, u"Previsione "_s + testoAnno(-1), 2, 4),
        importoCol(u"ImpCassaPrec"_s, u"Prev. Cassa "_s + testoAnno(-1), 2, 5),
        importoCol(u"ImpResiduiIni"_s, u"Residui Iniziali "_s + testoAnno(), 2, 6).hide(!residuiIni),
        importoCol(u"Importo"_s, u"Previsione "_s + testoAnno(), 2, 7),
        importoCol(u"ImpCassa"_s, u"Prev. Cassa "_s + testoAnno(), 2, 8),
    };
    bande << righe;
    dbgPrevFinGest->setBands(bande);
    Globale::ImpostaGriglia(*dbgPrevFinGest, aut_.flInserisci || aut_.FlModifica || aut_.FlElimina);
    // The account bands accept no insertion, deletion or change whatever the user's rights,
    // because their rows come from the chart of accounts and their amounts are computed.
    for (int b = 0; b < livRighe_; ++b) dbgPrevFinGest->model().setAllowed(b, false, false, false);
    // The arguments run insert, delete, modify, as the flags passed here show; swapping two would
    // compile without complaint.
    dbgPrevFinGest->model().setAllowed(livRighe_, aut_.flInserisci, aut_.FlElimina, aut_.FlModifica);
}

// The bands are built anew at each load because the filters are part of the SQL and bound values
// of the budget rows. Opening, a filter change and the bulk operations all come through here.
void frmPrevFinGest::CaricaPreventivo() {
    Grid& g = *dbgPrevFinGest;
    // The active row, or its parent, is found again after the reload.
    QString ritorno;
    GridRow attiva = g.activeRow();
    // The key leaves out the item, so a chapter, an item and a budget row all lead back to their
    // chapter. In item mode the parent of a budget row is an item, but its key without the item
    // number is still that of the chapter.
    if (attiva.isValid()) ritorno = chiaveConto(attiva.parent().isValid() ? attiva.parent() : attiva, false);
    db::Connection& c = *Globale::Run().cnAzienda;
    // The count ignores the filters on purpose of the test below: a filter that hides every row
    // must not make the year look empty and offer to create it again.
    const int n = c.scalarInt(u"SELECT COUNT(*) AS Conta FROM PrevFinGest WHERE Anno = ?"_s,
                              {Globale::Run().AnnoCorrente});
    const bool sola = !aut_.flInserisci;
    if (QAction* a = Globale::Pulsante(Toolbar, u"Crea"_s)) a->setVisible(n == 0 && !sola);
    if (QAction* a = Globale::Pulsante(Toolbar, u"Pluriennale"_s)) a->setVisible(n > 0 && aut_.FlVisualizza);
    // This also sets perVoce_, which the query below reads to decide whether the filters apply;
    // run later, the sums could follow the previous mode.
    ImpostaGrigliaPreventivo();
    // Sums by position, for the chapter and item rows whose budget rows are not read yet.
    somme_.clear();
    QVariantList binds{Globale::Run().AnnoCorrente};
    const QString w = perVoce_ ? QString() : filtri(scelta(), binds);
    db::Query q = c.query(
        u"SELECT Tipo, Titolo, Categoria, Capitolo, Voce, CAST(SUM(Importo) AS BIGINT) AS I, "
        u"CAST(SUM(ImpCassa) AS BIGINT) AS C FROM PrevFinGest WHERE Anno = ?"_s +
            w + u" GROUP BY Tipo, Titolo, Categoria, Capitolo, Voce"_s,
        binds);
    while (q.next()) {
        // Same parts and separator as chiaveConto without the item; totaliConto would find no sums
        // if they differed.
        const QString cap =
            QStringList{q.text(u"Tipo"_s), QString::number(q.toInt(u"Titolo"_s)),
                        QString::number(q.toInt(u"Categoria"_s)), QString::number(q.toInt(u"Capitolo"_s))}
                .join(u'.');
        // Each group counts once for its chapter and once for its item. Items 1 and 2 of E.1.2.3
        // with 100 and 50 leave 150 under "E.1.2.3", 100 under "E.1.2.3.1" and 50 under
        // "E.1.2.3.2".
        for (const QString& k : {cap, cap + u'.' + QString::number(q.toInt(u"Voce"_s))}) {
            auto& s = somme_[k];
            s.first += q.amount(u"I"_s);
            s.second += q.amount(u"C"_s);
        }
    }
    // The sums must be complete by now, because initialising an account row reads them whenever
    // its children are not loaded.
    g.load(c);
    Globale::OrdinaColonne(g, livRighe_);
    // Only the top rows are searched. If the chapter is no longer there, no row is made active
    // here.
    if (!ritorno.isEmpty())
        for (GridRow r : g.model().buffer().topRows())
            if (chiaveConto(r, false) == ritorno) {
                g.setActiveCell(r);
                break;
            }
}

// Type E takes one appearance and any other type the other. With conTipo the cells are tested
// first, as the bands that use it do not have the same columns; without it no test is made, so
// that form suits only the budget rows of the yearly grid, which carry all the amounts.
void frmPrevFinGest::coloraRiga(GridRow& r, bool conTipo) {
    const QString aspetto = r.value(u"Tipo"_s).toString() == u"E" ? u"Dare"_s : u"Avere"_s;
    if (conTipo) {
        for (const char* k : {"Tipo", "Previsione", "PrevCassa", "Importo", "Importo1", "Importo2"})
            if (r.hasCell(QString::fromLatin1(k))) r.setCellAppearance(QString::fromLatin1(k), aspetto);
        return;
    }
    for (const QString& k : kImporti + QStringList{u"ImpResiduiIni"_s, u"Importo1"_s, u"Importo2"_s})
        r.setCellAppearance(k, aspetto);
}

// Account rows get their description and totals here, budget rows their description and colours.
void frmPrevFinGest::dbgPrevFinGest_InitializeRow(GridRow& r) {
    if (r.band() != livRighe_) {
        const bool voce = perVoce_ && r.band() == livVoci_;
        claPdcF conto;
        // Item 0 asks for the chapter's own account. If the search finds none, the description is
        // left as it is.
        if (conto.Cerca(r.value(u"Tipo"_s).toString(), r.value(u"Titolo"_s).toInt(),
                        r.value(u"Categoria"_s).toInt(), r.value(u"Capitolo"_s).toInt(),
                        voce ? r.value(u"Voce"_s).toInt() : 0) == claPdcF::EsitoCerca::Trovato)
            r.setValue(u"DesPdcF"_s, conto.Descrizione);
        totaliConto(r);
        coloraRiga(r, true);
        return;
    }
    Globale::ImpostaDescrizioneConto(u"DesPdcFCapitolo"_s, r);
    coloraRiga(r, false);
    // Visibility belongs to the whole band, not to one row: a single row with a nonzero Importo1
    // reveals both columns for all, and they stay visible until the bands are built again.
    if (!importo(r, u"Importo1"_s).isZero()) {
        dbgPrevFinGest->model().setColumnHidden(livRighe_, u"Importo1"_s, false);
        dbgPrevFinGest->model().setColumnHidden(livRighe_, u"Importo2"_s, false);
    }
}

void frmPrevFinGest::totaliConto(GridRow& r) {
    // The totals of the rows beneath: those read, else the sums read with the rows.
    Amount prev, cassa;
    // Loaded children take precedence because they hold edits made since the last load, while
    // somme_ still has the values read then. Budget rows contribute Importo and ImpCassa; item
    // rows contribute their own computed totals, so an item must be up to date before its chapter
    // is summed.
    if (r.data()->childrenLoaded) {
        const int figli = r.band() + 1;
        const bool righe = figli == livRighe_;
        for (const GridRow& f : r.children(figli)) {
            prev += importo(f, righe ? u"Importo"_s : u"Previsione"_s);
            cassa += importo(f, righe ? u"ImpCassa"_s : u"PrevCassa"_s);
        }
    } else {
        // An account without budget rows has no entry, and value then returns a default pair, so
        // no entry is added to the map.
        const auto s = somme_.value(chiaveConto(r, perVoce_ && r.band() == livVoci_));
        prev = s.first;
        cassa = s.second;
    }
    r.setValue(u"Previsione"_s, importoV(prev));
    r.setValue(u"PrevCassa"_s, importoV(cassa));
}

// Prepares a new budget row with the codes already known. The flag set at the end makes
// ControllaRigaPreventivo count the whole amount as new until the row is saved or cancelled.
void frmPrevFinGest::dbgPrevFinGest_AfterRowInsert(GridRow& r) {
    if (r.band() != livRighe_) return;
    const PreventivoFinanziario::Scelta s = scelta();
    if (anniGestCdR()) {
        Globale::ImpostaValoreUnico(u"CodCdR"_s, r);
        // The centre chosen in the filter replaces the value ImpostaValoreUnico may have set, so
        // the new row belongs to what the user is looking at.
        if (s.CodCdR != 0) r.setValue(u"CodCdR"_s, s.CodCdR);
    }
    if (anniGestUPB() && s.CodUPB != 0) r.setValue(u"CodUPB"_s, s.CodUPB);
    // By chapter no item band exists to tell the item, so the row is stored with item 0; by item
    // the cell is left alone.
    if (!perVoce_) r.setValue(u"Voce"_s, 0);
    FlNuovaRiga = true;
}

// Only a null cell is filled: residues of 100 and a forecast of 250 propose 350, while a zero
// already entered stays zero.
void frmPrevFinGest::dbgPrevFinGest_BeforeEnterEdit(GridRow& r, const QString& k, bool&) {
    // An empty cash forecast starts from residues plus forecast.
    if (r.band() == livRighe_ && k.compare(u"ImpCassa"_s, Qt::CaseInsensitive) == 0 &&
        r.value(u"ImpCassa"_s).isNull())
        r.setValue(u"ImpCassa"_s, importoV(importo(r, u"ImpResidui"_s) + importo(r, u"Importo"_s)));
}

// The order matters: nulls become values first, then the cash is compared, then codes and limits
// are checked, and the stamp comes last. Setting cancel stops the save.
void frmPrevFinGest::dbgPrevFinGest_BeforeRowUpdate(GridRow& r, bool& cancel) {
    if (r.band() != livRighe_) return;
    if (r.value(u"Voce"_s).isNull()) r.setValue(u"Voce"_s, 0);
    // Done before the comparison below, so an untouched cash cell counts as zero: with a forecast
    // of 100 and no residues it compares 0 with 100 and raises the question.
    for (const QString& k : kImporti)
        if (r.value(k).isNull()) r.setValue(k, importoV(Amount()));
    r.setValue(u"Anno"_s, Globale::Run().AnnoCorrente);
    const Amount somma = importo(r, u"ImpResidui"_s) + importo(r, u"Importo"_s);
    // No is the default answer, and it keeps the cash forecast as typed; a difference is allowed
    // and does not block the row.
    if (importo(r, u"ImpCassa"_s) != somma &&
        Seams::prompt().message(
            u"La previsione di cassa è diversa dall'importo della previsione di competenza + "
            u"residui finali: aggiorno la previsione di cassa?"_s,
            Buttons::YesNo, Icon::Question, {}, Answer::No) == Answer::Yes)
        r.setValue(u"ImpCassa"_s, importoV(somma));
    QString errori;
    // Both codes are tested before stopping, so the user sees all that is missing in one message.
    // They are required only when the year manages them.
    if (anniGestUPB() && r.value(u"CodUPB"_s).isNull()) {
        errori += u"Manca l'Unità Previsionale di Base\r\n"_s;
        r.setValue(u"CodUPB"_s, QVariant());
    }
    if (anniGestCdR() && r.value(u"CodCdR"_s).isNull()) {
        errori += u"Manca il Centro di Responsabilità\r\n"_s;
        r.setValue(u"CodCdR"_s, QVariant());
    }
    if (!errori.isEmpty()) {
        Seams::prompt().warning(u"Attenzione, la riga contiene errori:\r\n"_s + errori);
        cancel = true;
        return;
    }
    // Comes after the codes because the limits are checked for a position that includes centre and
    // unit.
    const QString rifiuto = ControllaRigaPreventivo(r, false);
    if (!rifiuto.isEmpty()) {
        Seams::prompt().warning(u"Impossibile salvare la riga\r\n"_s + rifiuto);
        cancel = true;
        return;
    }
    // Reached only by an accepted row, so a refused one keeps its previous stamp.
    Globale::TimbraRiga(r);
}

void frmPrevFinGest::dbgPrevFinGest_AfterRowUpdate(GridRow& r) {
    FlNuovaRiga = false;
    // The chapter (and item) above show the new totals.
    GridRow p = r.parent();
    // Goes upwards from the nearest account, at most two levels. By item, the item must come first
    // because the chapter sums the totals of its items: if a row goes from 100 to 130, the item
    // gains 30 and only then the chapter.
    for (int i = 0; i < 2 && p.isValid(); ++i, p = p.parent()) totaliConto(p);
    Globale::AggiornaGriglia(*dbgPrevFinGest);
    // The totals, the surplus panel and the closing check follow the stored amount.
    CalcolaTotali();
}

void frmPrevFinGest::dbgPrevFinGest_AfterRowCancel(GridRow& r) {
    Globale::AggiornaGriglia(*dbgPrevFinGest);
    // The row can be invalid once its edit has been cancelled, and only a valid one can be read
    // again.
    if (r.isValid()) dbgPrevFinGest->model().buffer().rereadRow(r);
}

void frmPrevFinGest::dbgPrevFinGest_DoubleClickRow(GridRow& r) {
    // Only top rows have no parent, so a double click opens or closes chapters and does nothing on
    // items and budget rows.
    if (!r.parent().isValid()) dbgPrevFinGest->expand(r, !dbgPrevFinGest->isExpanded(r));
}

// Returns the reasons for a refusal, or an empty text if the row may be saved or deleted. An
// exception becomes a reason as well, so a check that could not finish blocks the operation
// instead of letting it pass.
QString frmPrevFinGest::ControllaRigaPreventivo(const GridRow& r, bool eliminazione) {
    try {
        const bool cdr = anniGestCdR(), upb = anniGestUPB();
        // What counts as a move is decided by comparing these fields, so a field added here
        // changes that test. The item is not among them: passing from one item to another of the
        // same chapter is not a move.
        struct Pos {
            QString Tipo;
            int Titolo, Categoria, Capitolo, CodCdR;
            qint32 CodUPB;
            bool operator==(const Pos&) const = default;
        };
        // Reads either the stored or the edited position. Centre and unit become 0 when the year
        // does not manage them, so a difference in them is then ignored.
        const auto pos = [&](bool originale) {
            const auto v = [&](const char* k) {
                return originale ? r.original(QString::fromLatin1(k)) : r.value(QString::fromLatin1(k));
            };
            return Pos{v("Tipo").toString(),          v("Titolo").toInt(),
                       v("Categoria").toInt(),        v("Capitolo").toInt(),
                       cdr ? v("CodCdR").toInt() : 0, upb ? qint32(v("CodUPB").toInt()) : 0};
        };
        // Takes new and old amounts, so that gestFin_ can judge the change and not only the final
        // figure. Cash is checked only if the body has cash forecasts enabled, and the messages of
        // both checks are joined.
        const auto controlla = [&](const Pos& p, const Amount& importoNuovo, const Amount& importoVecchio,
                                   const Amount& cassaNuova, const Amount& cassaVecchia) {
            QString t = gestFin_.ControllaPreventivo(0, importoNuovo, p.Tipo, p.Titolo, p.Categoria,
                                                     p.Capitolo, p.CodCdR, p.CodUPB, importoVecchio);
            if (Globale::Ente().FlPrevCassa)
                t += gestFin_.ControllaPreventivoCassa(0, cassaNuova, p.Tipo, p.Titolo, p.Categoria,
                                                       p.Capitolo, p.CodCdR, p.CodUPB, cassaVecchia, {});
            return t;
        };
        const Amount importoSalvato = GridBuffer::amountOf(r.original(u"Importo"_s));
        const Amount cassaSalvata = GridBuffer::amountOf(r.original(u"ImpCassa"_s));
        // A deleted row takes its stored amounts away from its position.
        if (eliminazione) return controlla(pos(true), Amount(), importoSalvato, Amount(), cassaSalvata);
        const bool nuova = FlNuovaRiga || r.isNew();
        // A row stored with 300 in one chapter and moved to another with 350 is checked twice: 350
        // against an old 0 at the new position, and 0 against an old 300 at the one it leaves.
        // Without the move there is one check, 350 against 300.
        const bool spostata = !nuova && !(pos(true) == pos(false));
        // At a new position the whole amount counts; the old one loses it.
        QString t =
            controlla(pos(false), importo(r, u"Importo"_s), nuova || spostata ? Amount() : importoSalvato,
                      importo(r, u"ImpCassa"_s), nuova || spostata ? Amount() : cassaSalvata);
        if (spostata) t += controlla(pos(true), Amount(), importoSalvato, Amount(), cassaSalvata);
        return t;
    } catch (const std::exception& e) {
        return u"Si è verificato un errore: "_s + QString::fromUtf8(e.what());
    }
}

void frmPrevFinGest::ScegliConto(GridRow& r) {
    if (r.band() != livRighe_) return;
    GridRow p = r.parent();
    // The picker starts from the account the row hangs from, with item 0; the band test above
    // ensures that the row is a budget row.
    const auto scelto = Seams::pickers().pick(Conti::Ricerche, {{u"HelpTipo"_s, u"PdcF"_s},
                                                                {u"Tipo"_s, r.value(u"Tipo"_s)},
                                                                {u"Titolo"_s, p.value(u"Titolo"_s)},
                                                                {u"Categoria"_s, p.value(u"Categoria"_s)},
                                                                {u"Capitolo"_s, p.value(u"Capitolo"_s)},
                                                                {u"Voce"_s, 0}});
    // A cancelled choice, or one without a type, leaves the row as it was.
    if (!scelto || scelto->value(u"Tipo"_s).toString().isEmpty()) return;
    // The five values identify the account together, so they are all replaced. Choosing another
    // chapter for a stored row makes ControllaRigaPreventivo treat it as moved.
    for (const char* c : {"Tipo", "Titolo", "Categoria", "Capitolo", "Voce"})
        r.setValue(QString::fromLatin1(c), scelto->value(QString::fromLatin1(c)));
    Globale::ImpostaDescrizioneConto(u"DesPdcFCapitolo"_s, r);
}

void frmPrevFinGest::dbgPrevFinGest_BeforeRowsDeleted(const QVector<GridRow>& righe, bool& cancel) {
    for (const GridRow& r : righe) {
        // A row that was never stored takes nothing away from its position, so it needs no check.
        if (r.band() != livRighe_ || r.isNew()) continue;
        const QString t = ControllaRigaPreventivo(r, true);
        if (!t.isEmpty()) {
            Seams::prompt().warning(u"Impossibile cancellare la riga\r\n"_s + t);
            // One refusal cancels the deletion of the whole selection, including rows that had
            // already passed.
            cancel = true;
            return;
        }
    }
}

void frmPrevFinGest::Elimina() {
    GridRow r = dbgPrevFinGest->activeRow();
    if (!r.isValid()) return;
    // On a row with pending changes the button drops the changes and deletes nothing; a stored row
    // then needs a second press to be deleted.
    if (r.hasChanges() || r.isNew()) {
        dbgPrevFinGest->cancelActive();
        return;
    }
    if (r.band() != livRighe_) {
        Seams::prompt().warning(u"Impossibile eliminare Piano dei Conti Finanziario"_s, u"ERRORE"_s);
        return;
    }
    if (dbgPrevFinGest->deleteSelected()) CalcolaTotali();
}

// The colour is set on every call, so a box that was red turns blue again when its amount allows
// it.
void frmPrevFinGest::mostra(QLineEdit* e, const Amount& a, bool rosso) {
    e->setText(Globale::TestoEuro(a));
    QPalette p = e->palette();
    p.setColor(QPalette::Text, rosso ? QColor(Qt::red) : QColor(Qt::blue));
    e->setPalette(p);
}

void frmPrevFinGest::CalcolaTotali() {
    const claEsercizio& es = Globale::Esercizio();
    Amount A = es.Avanzo, D = es.Disavanzo;
    // The presumed figures are used only when both actual ones are zero. With no surplus and an
    // actual deficit of 500, the 500 stands and the presumed values are ignored.
    if (A.isZero() && D.isZero()) {
        A = es.AvanzoPresunto;
        D = es.DisavanzoPresunto;
    }
    const int annoC = Globale::Run().AnnoCorrente;
    const PreventivoFinanziario::Scelta s = scelta();
    PreventivoFinanziario::Totali t = PreventivoFinanziario::TotaliAnno(annoC, s.CodCdR, s.CodUPB);
    mostra(txtTotEntrate_, t.Entrate, false);
    mostra(txtTotUscite_, t.Uscite, true);
    // Blue needs a difference above zero; a balanced budget, with a difference of exactly zero,
    // shows red.
    mostra(txtDifferenza_, t.Entrate - t.Uscite, !(t.Entrate - t.Uscite > Amount()));
    // With a centre chosen the panel is computed on the whole year.
    if (s.CodCdR != 0) t = PreventivoFinanziario::TotaliAnno(annoC, 0, 0);
    const QuadroAvanzo q = PreventivoFinanziario::CalcolaAvanzo(A, D, t.Entrate - t.Uscite);
    // Removes the red background closeEvent may have left. It must precede the loop below, because
    // mostra changes only the text colour of the palette it finds.
    txtAvDisFin_->setAutoFillBackground(false);
    txtAvDisFin_->setPalette(palette());
    const std::pair<QLabel*, QLineEdit*> righe[] = {{lblAvDisIniz_, txtAvDisIniz_},
                                                    {lblUtiCop_, txtUtiCop_},
                                                    {lblAvDisAmm_, txtAvDisAmm_},
                                                    {lblAvDisFin_, txtAvDisFin_}};
    // Matched by index with the widgets above, so the two arrays must keep the same order.
    const QuadroAvanzo::Riga* valori[] = {&q.AvDisIniz, &q.UtiCop, &q.AvDisAmm, &q.AvDisFin};
    for (int i = 0; i < 4; ++i) {
        righe[i].first->setText(valori[i]->caption);
        // A line of the panel may have no amount; its box is then emptied so that an earlier
        // figure does not remain.
        if (valori[i]->importo)
            mostra(righe[i].second, *valori[i]->importo, valori[i]->rosso);
        else
            righe[i].second->clear();
    }
    DisavanzoFinale = q.DisavanzoFinale;
}

// The operation is a plain function pointer, so the lambdas passed to it cannot capture anything;
// what they need must come through the choice. If it returns false nothing is reloaded; otherwise
// the rows are read again because the data changed outside the grid.
void frmPrevFinGest::Massiva(bool (*operazione)(const PreventivoFinanziario::Scelta&)) {
    if (!operazione(scelta())) return;
    CaricaPreventivo();
    CalcolaTotali();
}

void frmPrevFinGest::Toolbar_ButtonClick(const QString& k) {
    try {
        const int tab = TabPrev->currentIndex();
        // The surplus tab has no grid of its own, so the buttons do nothing there.
        if (tab == 1) return;
        Grid& g = tab == 2 ? *dbgPrevFinP : *dbgPrevFinGest;
        if (k == u"Salva") {
            // The open editor is closed first so that its text reaches the row before the row is
            // written.
            g.commitEditor();
            g.updateData();
            GridRow r = g.activeRow();
            // A row that still has changes was not saved, for instance because BeforeRowUpdate
            // refused it, so the figures are not computed again.
            if (r.isValid() && r.hasChanges()) return;
            if (tab == 2)
                CaricaPluriennale();
            else
                CalcolaTotali();
        } else if (k == u"Annulla") {
            if (tab == 0) FlNuovaRiga = false;
            g.cancelActive();
        } else if (k == u"Espandi" || k == u"Raggruppa") {
            for (const GridRow& r : g.model().buffer().topRows()) g.expand(r, k == u"Espandi");
        } else if (tab == 2) {
            // The actions that follow concern only the yearly grid; saving, cancelling and
            // expanding have already been handled for both.
            return;
        } else if (k == u"Nuovo") {
            GridRow r = g.activeRow();
            if (!r.isValid()) return;
            // From a budget row the new one becomes its sibling under the same account. By item, a
            // selected chapter is refused, because the new row needs an item above it.
            if (r.band() == livRighe_) r = r.parent();
            if (r.band() != livRighe_ - 1) {
                Seams::prompt().error(u"Voce non selezionata!"_s);
                return;
            }
            g.addRow(livRighe_, r);
        } else if (k == u"Elimina") {
            Elimina();
        } else if (k == u"Crea") {
            Massiva(&PreventivoFinanziario::CreaDaAnnoPrecedente);
        } else if (k == u"Aggiorna") {
            Massiva(&PreventivoFinanziario::AggiornaPrevisioniPrecedenti);
        } else if (k == u"AggResPrec") {
            // The flag tells the two residue updates apart: false for last year's initial
            // residues, true for those of the current year.
            Massiva([](const PreventivoFinanziario::Scelta& s) {
                return PreventivoFinanziario::AggiornaResidui(false, s);
            });
        } else if (k == u"AggResIni") {
            Massiva([](const PreventivoFinanziario::Scelta& s) {
                return PreventivoFinanziario::AggiornaResidui(true, s);
            });
        } else if (k == u"Provvisorio") {
            // This update takes no choice, so it runs the same way whatever the filters are.
            Massiva([](const PreventivoFinanziario::Scelta&) {
                return PreventivoFinanziario::AggiornaDodicesimi();
            });
        } else if (k == u"Pluriennale") {
            MostraPluriennale();
        }
    } catch (const std::exception& e) {
        Errori::Registra(e, u"frmPrevFinGest.Toolbar_ButtonClick"_s);
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
    }
}

// Switching to the surplus tab leaves the buttons as they are. Adding and deleting belong to the
// yearly grid, so they are enabled only there.
void frmPrevFinGest::TabPrev_Click(int tab) {
    if (tab == 1) return;
    for (const char* k : {"Nuovo", "Elimina"})
        if (QAction* a = Globale::Pulsante(Toolbar, QString::fromLatin1(k))) a->setEnabled(tab == 0);
}

void frmPrevFinGest::ucoFiltro_Change() {
    // Without a connection to the company database there is nothing to read, and CaricaPreventivo
    // would use a null pointer.
    if (!Globale::Run().cnAzienda) return;
    try {
        CaricaPreventivo();
        CalcolaTotali();
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
    }
}

// Two questions can keep the window open: first the final deficit, then the unsaved changes. A
// year in state P skips the first. Answering No to it does not close at once, as the second still
// follows.
void frmPrevFinGest::closeEvent(QCloseEvent* e) {
    if (!DisavanzoFinale.isZero() && Globale::Esercizio().Stato != u"P") {
        // The surplus tab is brought forward before the question, so the user sees the figure in
        // red while deciding. CalcolaTotali restores the colours later.
        TabPrev->setCurrentIndex(1);
        QPalette p = txtAvDisFin_->palette();
        p.setColor(QPalette::Base, Qt::red);
        p.setColor(QPalette::Text, Qt::black);
        txtAvDisFin_->setPalette(p);
        if (Seams::prompt().message(
                u"Attenzione: l'attuale preventivo determina un disavanzo finale di : "_s +
                    Globale::TestoEuro(DisavanzoFinale) + u"! Vuoi correggere?"_s,
                Buttons::YesNo, Icon::Critical) == Answer::Yes) {
            e->ignore();
            return;
        }
    }
    // A true result means the window must stay open.
    if (Globale::AnnullaModifiche(*dbgPrevFinGest)) {
        e->ignore();
        return;
    }
    e->accept();
}

// --- multi-year tab --------------------------------------------------------------

void frmPrevFinGest::MostraPluriennale() {
    // The tab stays visible once it has been requested. Selecting it normally triggers
    // TabPrev_Click, but no signal comes if it is already current, so the buttons are disabled
    // again below.
    TabPrev->setTabVisible(2, true);
    TabPrev->setCurrentIndex(2);
    CaricaPluriennale();
    for (const char* k : {"Nuovo", "Elimina"})
        if (QAction* a = Globale::Pulsante(Toolbar, QString::fromLatin1(k))) a->setEnabled(false);
}

void frmPrevFinGest::ImpostaGrigliaPluriennale() {
    // With FlPPPC the accounts are chapters, otherwise categories. The same flag changes the
    // SELECT, the join, the grouping, the columns and the links to the rows beneath, and these
    // must stay in agreement.
    const bool perCapitolo = Globale::Esercizio().FlPPPC;
    const QString cap = perCapitolo ? u" PianoDeiContiF.Capitolo, "_s : QString();
    GridBand conti;
    conti.key = u"Preventivo"_s;
    // The LEFT JOIN keeps accounts without any budget row, which arrive with a null year. By
    // category the join leaves out the chapter, so rows of chapters 1 and 2 with 100 and 50 add up
    // to 150 on their category.
    conti.select =
        u"SELECT PianoDeiContiF.Tipo, PianoDeiContiF.Natura, PianoDeiContiF.Titolo, PianoDeiContiF.Categoria, "_s +
        cap +
        u" CAST(SUM(Importo) AS BIGINT) AS Importo, CAST(SUM(Importo1) AS BIGINT) AS Importo1, "
        u"CAST(SUM(Importo2) AS BIGINT) AS Importo2 FROM PianoDeiContiF LEFT JOIN PrevFinGest ON "_s +
        (perCapitolo ? u" (PianoDeiContiF.Capitolo = PrevFinGest.Capitolo) AND "_s : QString()) +
        u" (PianoDeiContiF.Categoria = PrevFinGest.Categoria) AND (PianoDeiContiF.Titolo = "
        u"PrevFinGest.Titolo) AND "
        u"(PianoDeiContiF.Tipo = PrevFinGest.Tipo) WHERE PianoDeiContiF.Categoria <> 0"_s +
        (perCapitolo ? u" AND PianoDeiContiF.Capitolo <> 0"_s : u" AND PianoDeiContiF.Capitolo = 0"_s) +
        u" AND PianoDeiContiF.Voce = 0 AND (PrevFinGest.Anno IS NULL OR PrevFinGest.Anno = ?) GROUP BY "
        u"PianoDeiContiF.Tipo, PianoDeiContiF.Titolo, PianoDeiContiF.Categoria, "_s +
        cap + u" PianoDeiContiF.Natura"_s;
    conti.binds = {Globale::Run().AnnoCorrente};
    conti.orderBy =
        perCapitolo ? u"Tipo, Titolo, Categoria, Capitolo, Natura"_s : u"Tipo, Titolo, Categoria, Natura"_s;
    conti.groupCaption = u"Dati Generali"_s;
    conti.columns = {GridColumn(u"Tipo"_s, u"Tipo"_s, 10).valueList(u"TipoConto"_s),
                     GridColumn(u"Titolo"_s, u"Tit."_s, 5).alignment(Qt::AlignCenter),
                     GridColumn(u"Categoria"_s, u"Cat."_s, 5).alignment(Qt::AlignCenter)};
    if (perCapitolo) conti.columns << GridColumn(u"Capitolo"_s, u"Cap."_s, 5).alignment(Qt::AlignCenter);
    conti.columns << GridColumn(u"Natura"_s, u"Natura"_s, 10).valueList(u"NaturaConto"_s)
                  << GridColumn(u"DesPdcF"_s, u"Piano Dei Conti Finanziario"_s, 50).readOnly()
                  << GridColumn(u"Importo"_s, u"Competenza "_s + testoAnno(), 20).importo().zeroVuoto()
                  << GridColumn(u"Importo1"_s, u"Competenza "_s + testoAnno(1), 20).importo().zeroVuoto()
                  << GridColumn(u"Importo2"_s, u"Competenza "_s + testoAnno(2), 20).importo().zeroVuoto();
    GridBand righe;
    righe.key = u"DettagliPreventivo"_s;
    righe.parent = 0;
    QVariantList binds{Globale::Run().AnnoCorrente};
    righe.select =
        u"SELECT "_s + kColonneRighe + u" FROM PrevFinGest WHERE Anno = ?"_s + filtri(scelta(), binds);
    // Copied only after the SELECT has been composed, since filtri appends its values to binds
    // while the text is built; copied earlier, the list would lack the filter codes.
    righe.binds = binds;
    righe.orderBy = u"Progressivo"_s;
    righe.table = u"PrevFinGest"_s;
    righe.keyColumns = {u"Progressivo"_s};
    righe.identityColumn = u"Progressivo"_s;
    // By category the chapter is left out, so the rows of all its chapters appear together under
    // one account.
    righe.parentKeys = righe.childKeys =
        perCapitolo ? QStringList{u"Tipo"_s, u"Titolo"_s, u"Categoria"_s, u"Capitolo"_s}
                    : QStringList{u"Tipo"_s, u"Titolo"_s, u"Categoria"_s};
    righe.lines = 2;
    righe.groupCaption = u"Dettagli Preventivo"_s;
    // Only Importo1 and Importo2 can be typed here; the current year's forecast is shown for
    // comparison and is edited in the yearly grid, where its limits are checked.
    righe.columns = {
        GridColumn(u"DesPdcF"_s, u"Piano Dei Conti Finanziario"_s, 60).readOnly().at(1, 0),
        GridColumn(u"Descrizione"_s, u"Descrizione"_s, 30).readOnly().at(1, 1),
        GridColumn(u"CodCdR"_s, u"Centro di Responsabilità"_s, 45).valueList(u"TabCdR"_s).readOnly().at(2, 2),
        importoCol(u"Importo"_s, u"Previsione "_s + testoAnno(), 2, 3).readOnly(),
        importoCol(u"Importo1"_s, u"Previsione "_s + testoAnno(1), 2, 4),
        importoCol(u"Importo2"_s, u"Previsione "_s + testoAnno(2), 2, 5)};
    dbgPrevFinP->setBands({conti, righe});
    Globale::ImpostaGriglia(*dbgPrevFinP, aut_.flInserisci || aut_.FlModifica || aut_.FlElimina);
    // The account amounts are sums, so their band stays closed to changes even though its columns
    // are not marked read-only.
    dbgPrevFinP->model().setAllowed(0, false, false, false);
    dbgPrevFinP->model().setAllowed(1, aut_.flInserisci, aut_.FlElimina, aut_.FlModifica);
}

void frmPrevFinGest::CaricaPluriennale() {
    Grid& g = *dbgPrevFinP;
    QString ritorno;
    GridRow attiva = g.activeRow();
    // The key comes from the account above a detail row, because by category a detail has its own
    // chapter while the account has none, and their keys would not match.
    if (attiva.isValid()) ritorno = chiaveConto(attiva.parent().isValid() ? attiva.parent() : attiva, false);
    ImpostaGrigliaPluriennale();
    g.load(*Globale::Run().cnAzienda);
    Globale::OrdinaColonne(g, 1);
    if (!ritorno.isEmpty())
        for (GridRow r : g.model().buffer().topRows())
            if (chiaveConto(r, false) == ritorno) {
                g.setActiveCell(r);
                break;
            }
}

// Accounts need no totals here, as their SELECT already returns the sums. By category, chapter 0
// is passed to find the category's own account.
void frmPrevFinGest::dbgPrevFinP_InitializeRow(GridRow& r) {
    if (r.band() == 0) {
        claPdcF conto;
        if (conto.Cerca(r.value(u"Tipo"_s).toString(), r.value(u"Titolo"_s).toInt(),
                        r.value(u"Categoria"_s).toInt(),
                        Globale::Esercizio().FlPPPC ? r.value(u"Capitolo"_s).toInt() : 0,
                        0) == claPdcF::EsitoCerca::Trovato)
            r.setValue(u"DesPdcF"_s, conto.Descrizione);
        coloraRiga(r, true);
        return;
    }
    Globale::ImpostaDescrizioneConto(u"DesPdcFCapitolo"_s, r);
    // The form that tests the cells is used for details too, since this grid shows only some of
    // the amounts.
    coloraRiga(r, true);
}

// The limits of gestFin_ are not consulted, because the current year's amount cannot change in
// this grid. Missing amounts become zero, and a missing centre blocks the save when the year
// manages centres.
void frmPrevFinGest::dbgPrevFinP_BeforeRowUpdate(GridRow& r, bool& cancel) {
    if (r.band() != 1) return;
    for (const QString& k : {u"Importo1"_s, u"Importo2"_s})
        if (r.value(k).isNull()) r.setValue(k, importoV(Amount()));
    if (anniGestCdR() && r.value(u"CodCdR"_s).isNull()) {
        r.setValue(u"CodCdR"_s, QVariant());
        Seams::prompt().warning(
            u"Attenzione, la riga contiene errori:\r\nManca il Centro di Responsabilità\r\n"_s);
        cancel = true;
        return;
    }
    Globale::TimbraRiga(r);
}

// Reloading at once would replace the rows while the grid is still handling this one. The timer
// has the window as its context, so the reload does not run if the window is destroyed first.
void frmPrevFinGest::dbgPrevFinP_AfterRowUpdate(GridRow&) {
    FlNuovaRiga = false;
    // The sums of the accounts follow: the grid is read again once the write is over.
    QTimer::singleShot(0, this, [this] { CaricaPluriennale(); });
}
