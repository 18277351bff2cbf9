/*
 * Shows the variations to the current year's financial budget in two grids, one grouped by chapter
 * and one by numbered header, with a third tab that works out the final surplus or deficit. The
 * constructor builds controls, value lists and events before the first load, because CaricaGriglie
 * and the row handlers rely on them. CaricaGriglie fills three maps keyed by chapter, from which
 * the chapter rows take their description and amounts. An edited row goes through a
 * BeforeRowUpdate handler, which collects refusal texts and cancels on them, then through an
 * AfterRowUpdate handler, which refreshes the totals above it. ChiavePrecedente carries a header's
 * old key between those two steps, and DisavanzoFinale carries the computed deficit to closeEvent.
 */
#include "budget/frmPrevFinGestVar.h"

#include "body/ErroreComune.h"
#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "budget/ValoriCelle.h"
#include "budget/claGestFin.h"
#include "charts/claPdcF.h"
#include "charts/ucoCdR.h"
#include "charts/ucoUPB.h"
#include "common/db/Db.h"
#include "common/grid/TimbroRiga.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/TestoEuro.h"
#include "common/values/Valori.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/DescrizioniConti.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ValueLists.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The order matters: chiaveCapitolo reads these names by index, and the chapter band uses them as
// the keys that join it to its variation rows.
const QString kCapitolo[] = {u"Tipo"_s, u"Titolo"_s, u"Categoria"_s, u"Capitolo"_s};

// "E.1.2.3": the chapter of a row or of a query's columns.
QString chiaveCapitolo(const QVariant& tipo, const QVariant& tit, const QVariant& cat, const QVariant& cap) {
    // The three numbers pass through toInt, so a grid cell and a query column of different variant
    // types still give the same key. A null number counts as 0.
    return tipo.toString() + u'.' + QString::number(tit.toInt()) + u'.' + QString::number(cat.toInt()) +
           u'.' + QString::number(cap.toInt());
}
// With originale set, the key is built from the values the row had before editing; otherwise from
// the current cell values.
QString chiaveCapitolo(const GridRow& r, bool originale = false) {
    auto v = [&](const QString& c) { return originale ? r.original(c) : r.value(c); };
    return chiaveCapitolo(v(kCapitolo[0]), v(kCapitolo[1]), v(kCapitolo[2]), v(kCapitolo[3]));
}

// Key filters of the cells being typed.
struct Filtro {
    // Tells which grid the entry belongs to, since both grids have columns of the same name: true
    // for the numbered view, false for the chapter view.
    bool numerata;
    const char* colonna;
    const char* modo;
    int intere, decimali;
};
// filtroCella takes the first entry that matches both grid and column, ignoring the case of the
// column name. A column that is not listed gets no key filter, so a new amount or date column
// needs its own entry for each grid that shows it.
const Filtro kFiltri[] = {
    {false, "Importo", "NVNP", 12, 2}, {false, "ImpCassa", "NVNP", 12, 2}, {false, "DataReg", "D", 0, 0},
    {true, "NumReg", "NP", 5, 0},      {true, "NumDel", "NP", 5, 0},       {true, "Importo", "NVNP", 12, 2},
    {true, "ImpCassa", "NVNP", 12, 2}, {true, "DataReg", "D", 0, 0},       {true, "DataDel", "D", 0, 0},
};

// Only a notice: controlliComuni puts it in the warning text, not among the refusals, so a row
// dated in December can still be stored.
const QString kDicembre =
    u"non sono ammesse variazioni di bilancio sulle categorie durante l'ultimo mese dell'esercizio finanziario!"_s;

}  // namespace

// The order of the steps is binding: the rights are settled before the load applies them to the
// bands, the controls exist before the lists and events are attached to their grids, and the
// totals come last because they write into the boxes made by creaControlli.
frmPrevFinGestVar::frmPrevFinGestVar(QWidget* parent) : FinestraTabella(parent) {
    setObjectName(u"frmPrevFinGestVar"_s);
    griglia->setObjectName(u"dbgPrevFinGestVar"_s);
    prepara(u"Variazioni al preventivo Finanziario Gestionale"_s, u"mnuPrevFinGestVar"_s, {});
    // In these two states of the year the window can only be consulted. The three rights are
    // cleared here, before CaricaGriglie passes them to setAllowed on each load.
    const QString stato = Globale::Esercizio().Stato;
    if (stato == u"C"_s || stato == u"H"_s) aut_.flInserisci = aut_.FlModifica = aut_.FlElimina = false;
    creaControlli();
    pulsanti({{"Nuovo", "Inserisci una nuova Variazione", 1},
              {"Elimina", "Elimina la riga selezionata", 3},
              {"Salva", "Salva la Variazione", 2},
              {"Annulla", "Annulla le modifiche apportate", 2},
              {"Espandi", "Espandi tutte le righe", 5},
              {"Raggruppa", "Raggruppa tutte le righe", 5}},
             true);
    // When variations are numbered the toolbar's insert button is hidden, and the numbering tab,
    // which creaControlli otherwise hides, stays visible.
    if (Globale::Ente().FlNumVar)
        if (QAction* n = Globale::Pulsante(Toolbar, u"Nuovo"_s)) n->setVisible(false);
    creaGriglie();
    collegaEventi();
    cmbCdR->Apri();
    cmbUPB->Apri();
    lblCdR->setEnabled(cmbCdR->Enabled());
    lblUPB->setEnabled(cmbUPB->Enabled());
    // The filters and the tab are connected only after the combos have been opened and the tabs
    // built, so changes made during setup cannot start a reload of grids that are not loaded yet.
    connect(cmbCdR, &ComboRicerca::Change, this, &frmPrevFinGestVar::ucoFiltro_Change);
    connect(cmbUPB, &ComboRicerca::Change, this, &frmPrevFinGestVar::ucoFiltro_Change);
    connect(TabPrevVar, &QTabWidget::currentChanged, this, &frmPrevFinGestVar::TabPrevVar_Click);
    CaricaGriglie();
    CalcolaTotali();
}

frmPrevFinGestVar::~frmPrevFinGestVar() = default;

// Builds the three tabs. Their indexes are fixed knowledge elsewhere: 0 is the chapter view, 1 the
// numbered view and 2 the surplus panel.
void frmPrevFinGestVar::creaControlli() {
    // The base window has already placed this grid in its own layout. It is taken out here and
    // added again inside the first tab, between the filters and the totals.
    layout_->removeWidget(griglia);
    TabPrevVar = new QTabWidget(this);
    TabPrevVar->setObjectName(u"TabPrevVar"_s);
    layout_->addWidget(TabPrevVar);

    auto* frmIns = new QWidget(TabPrevVar);
    frmIns->setObjectName(u"frmIns"_s);
    auto* v = new QVBoxLayout(frmIns);
    auto* filtri = new QHBoxLayout;
    lblCdR = new QLabel(u"Centro di Responsabilità"_s, frmIns);
    lblCdR->setObjectName(u"lblCdR"_s);
    cmbCdR = new ucoCdR(frmIns);
    lblUPB = new QLabel(u"UPB"_s, frmIns);
    lblUPB->setObjectName(u"lblUPB"_s);
    cmbUPB = new ucoUPB(frmIns);
    filtri->addWidget(lblCdR);
    filtri->addWidget(cmbCdR, 1);
    filtri->addWidget(lblUPB);
    filtri->addWidget(cmbUPB, 1);
    v->addLayout(filtri);
    v->addWidget(griglia, 1);
    auto* frmTotali = new QGroupBox(frmIns);
    frmTotali->setObjectName(u"frmTotali"_s);
    auto* t = new QHBoxLayout(frmTotali);
    // Makes a read-only, right-aligned, bold box. The object name is passed in so that each box
    // can be found by name.
    auto casella = [](QWidget* padre, const QString& nome) {
        auto* e = new QLineEdit(padre);
        e->setObjectName(nome);
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        QFont f = e->font();
        f.setBold(true);
        e->setFont(f);
        return e;
    };
    txtTotEntrate = casella(frmTotali, u"txtTotEntrate"_s);
    txtTotUscite = casella(frmTotali, u"txtTotUscite"_s);
    txtDifferenza = casella(frmTotali, u"txtDifferenza"_s);
    t->addWidget(new QLabel(u"Totale Entrate"_s, frmTotali));
    t->addWidget(txtTotEntrate);
    t->addWidget(new QLabel(u"Totale Uscite"_s, frmTotali));
    t->addWidget(txtTotUscite);
    t->addWidget(new QLabel(u"Differenza"_s, frmTotali));
    t->addWidget(txtDifferenza);
    v->addWidget(frmTotali);
    TabPrevVar->addTab(frmIns, u"Variazioni"_s);

    dbgPrevFinGestVarNum = new Grid(TabPrevVar);
    dbgPrevFinGestVarNum->setObjectName(u"dbgPrevFinGestVarNum"_s);
    TabPrevVar->addTab(dbgPrevFinGestVarNum, u"Numerazione Variazioni"_s);

    auto* Frame2 = new QGroupBox(TabPrevVar);
    Frame2->setObjectName(u"Frame2"_s);
    auto* p = new QFormLayout(Frame2);
    // The label and box are passed as references to pointers, because the lambda assigns the
    // members themselves. The names get the prefixes lbl and txt, so AvDisIniz gives lblAvDisIniz
    // and txtAvDisIniz.
    auto riga = [&](QLabel*& l, QLineEdit*& e, const QString& nome, const QString& testo) {
        l = new QLabel(testo, Frame2);
        l->setObjectName(u"lbl"_s + nome);
        e = casella(Frame2, u"txt"_s + nome);
        p->addRow(l, e);
    };
    riga(lblAvDisIniz, txtAvDisIniz, u"AvDisIniz"_s, u"Avanzo/Disavanzo iniziale"_s);
    riga(lblUtiCop, txtUtiCop, u"UtiCop"_s, u"Utilizzo Avanzo/Copertura Disavanzo"_s);
    riga(lblAvDisAmm, txtAvDisAmm, u"AvDisAmm"_s, u"Avanzo/Disavanzodi Amministrazione"_s);
    riga(lblAvDisFin, txtAvDisFin, u"AvDisFin"_s, u"Avanzo/Disavanzo finale"_s);
    TabPrevVar->addTab(Frame2, u"Avanzo/Disavanzo"_s);

    TabPrevVar->setCurrentIndex(0);
    // The tab is hidden and not removed, so the surplus panel keeps index 2, which closeEvent and
    // TabPrevVar_Click use as a literal.
    if (!Globale::Ente().FlNumVar) TabPrevVar->setTabVisible(1, false);
}

// Fills the value lists once per window. The columns defined on each load in CaricaGriglie refer
// to them by name, so a list renamed here must be renamed there too.
void frmPrevFinGestVar::creaGriglie() {
    for (Grid* g : {griglia, dbgPrevFinGestVarNum}) {
        GridModel& m = g->model();
        Globale::CaricaValueListTipoConto(m.valueList(u"TipoConto"_s));
        Globale::CaricaValueListNaturaConto(m.valueList(u"NaturaConto"_s));
    }
    GridModel& m = griglia->model();
    Globale::CaricaValueList(m.valueList(u"TabCdR"_s), u"TabCdR"_s);
    Globale::CaricaValueList(m.valueList(u"TabUPB"_s), u"TabUPB"_s);
    Globale::CaricaValueListArticoli(m.valueList(u"Delibera"_s));
    // The numbered grid has its own names for the centre and unit lists, TabCdRNum and TabUPBNum,
    // though they are filled from the same tables as those of the chapter grid.
    GridModel& n = dbgPrevFinGestVarNum->model();
    Globale::CaricaValueList(n.valueList(u"TabTipVar"_s), u"TabTipVar"_s, true);
    Globale::CaricaValueList(n.valueList(u"TabCdRNum"_s), u"TabCdR"_s);
    Globale::CaricaValueList(n.valueList(u"TabUPBNum"_s), u"TabUPB"_s);
}

// Attaches the row handlers of both grids. It runs before the first CaricaGriglie, since the
// chapter descriptions, amounts and header totals are not in the selects and are set only by the
// InitializeRow handlers.
void frmPrevFinGestVar::collegaEventi() {
    impostaGriglia(*griglia);
    impostaGriglia(*dbgPrevFinGestVarNum);
    auto& ev = griglia->events();
    ev.initializeRow = [this](GridRow& r, bool) { dbgPrevFinGestVar_InitializeRow(r); };
    ev.afterRowInsert = [this](GridRow& r) { dbgPrevFinGestVar_AfterRowInsert(r); };
    ev.beforeRowUpdate = [this](GridRow& r, bool& cancel) { dbgPrevFinGestVar_BeforeRowUpdate(r, cancel); };
    ev.afterRowUpdate = [this](GridRow& r) { dbgPrevFinGestVar_AfterRowUpdate(r); };
    ev.clickCellButton = [this](GridRow& r, const QString& c) { dbgPrevFinGestVar_ClickCellButton(r, c); };
    // A double click opens or closes a top row only; on a detail row it does nothing here.
    ev.doubleClickRow = [this](GridRow& r) {
        if (r.band() == 0) griglia->expand(r, !griglia->isExpanded(r));
    };
    auto& en = dbgPrevFinGestVarNum->events();
    en.initializeRow = [this](GridRow& r, bool) { dbgPrevFinGestVarNum_InitializeRow(r); };
    en.afterRowInsert = [this](GridRow& r) { dbgPrevFinGestVarNum_AfterRowInsert(r); };
    en.afterCellUpdate = [this](GridRow& r, const QString& c) { dbgPrevFinGestVarNum_AfterCellUpdate(r, c); };
    en.beforeRowUpdate = [this](GridRow& r, bool& cancel) {
        dbgPrevFinGestVarNum_BeforeRowUpdate(r, cancel);
    };
    en.afterRowUpdate = [this](GridRow& r) { dbgPrevFinGestVarNum_AfterRowUpdate(r); };
    en.clickCellButton = [this](GridRow& r, const QString& c) { dbgPrevFinGestVarNum_ClickCellButton(r, c); };
    // The handler's result is returned to the grid: true for a key it has dealt with, false for
    // the others.
    en.keyDown = [this](int tasto, Qt::KeyboardModifiers) { return dbgPrevFinGestVarNum_KeyDown(tasto); };
    en.doubleClickRow = [this](GridRow& r) {
        if (r.band() == 0) dbgPrevFinGestVarNum->expand(r, !dbgPrevFinGestVarNum->isExpanded(r));
    };
}

// --- loading -----------------------------------------------------------------------

// The conditions of the centre and unit chosen on the variation rows and on the
// budget rows (the budget is never filtered by unit), as bound values.
QString frmPrevFinGestVar::condizioneVariazioni(QVariantList& binds) const {
    // Each piece of text adds one placeholder and one value, in the same order. The caller must
    // therefore put these values after the ones for the placeholders that come earlier in its
    // statement. Rows without a centre or unit stay visible whatever is chosen.
    QString w;
    if (!cmbCdR->Text().isEmpty()) {
        w += u" AND ((PrevFinGestVar.CodCdR IS NULL) OR PrevFinGestVar.CodCdR = ?)"_s;
        binds << cmbCdR->Codice();
    }
    if (!cmbUPB->Text().isEmpty()) {
        w += u" AND ((PrevFinGestVar.CodUPB IS NULL) OR PrevFinGestVar.CodUPB = ?)"_s;
        binds << cmbUPB->Codice();
    }
    return w;
}

QString frmPrevFinGestVar::condizioneBilancio(QVariantList& binds) const {
    // With neither filter chosen there is no condition and nothing is bound, so the caller's list
    // still matches its placeholders.
    if (cmbCdR->Text().isEmpty() && cmbUPB->Text().isEmpty()) return {};
    // When only a unit is chosen the centre bound is 0, so the forecasts counted are those with a
    // null centre or with centre 0.
    binds << (cmbCdR->Text().isEmpty() ? 0 : cmbCdR->Codice());
    return u" AND ((PrevFinGest.CodCdR IS NULL) OR PrevFinGest.CodCdR = ?)"_s;
}

// Replaces the bands and data of a grid, then tries to put the user back on the same top row.
// GridRow handles of the old load are not used after it: only the copied key values are.
void frmPrevFinGestVar::caricaVista(Grid& g, const QVector<GridBand>& bande) {
    // The active top row is found again by its key columns after the load.
    const GridRow a = g.activeRow();
    // The active row may be a detail row, so the parents are climbed until the top band is
    // reached. If there is no active row the result is invalid and no key is collected.
    GridRow testa = a;
    while (testa.isValid() && testa.band() != 0) testa = testa.parent();
    QVariantMap chiave;
    // The values are copied before setBands and load, which replace the rows they are read from.
    if (testa.isValid())
        for (const QString& c : g.model().buffer().columnKeys(0)) chiave.insert(c, testa.value(c));
    g.setBands(bande);
    g.load(valori_celle::ente());
    // Nothing was active before, as on the first load, so there is no row to look for.
    if (chiave.isEmpty()) return;
    // Scans the top rows in order and stops at the first one whose values all match. If the row
    // has been deleted or renumbered meanwhile, none matches and the active cell is left as the
    // load set it.
    for (int i = 0; i < g.model().topRowCount(); ++i) {
        GridRow r = g.model().topRow(i);
        bool uguale = true;
        for (auto it = chiave.cbegin(); it != chiave.cend() && uguale; ++it)
            uguale = GridBuffer::sameValue(r.value(it.key()), it.value());
        if (uguale) {
            g.setActiveCell(r);
            // Only the numbered view is opened again on the restored header; in the chapter view
            // the row becomes active but is not expanded.
            if (&g == dbgPrevFinGestVarNum) g.expand(r);
            return;
        }
    }
}

void frmPrevFinGestVar::CaricaGriglie() {
    // Whether the year manages centres and units decides if their columns can be edited; the
    // columns themselves are present either way.
    const bool cdr = Globale::Esercizio().GestCdR, upb = Globale::Esercizio().GestUPB;
    // The three maps must be complete before the grids are loaded, because
    // dbgPrevFinGestVar_InitializeRow reads them for each chapter row. A database error at any
    // step is reported and ends the load there.
    try {
        // Forecasts and variations of each chapter, and the chapters' descriptions.
        previsioni_.clear();
        variazioni_.clear();
        descrizioni_.clear();
        // The year is the first value because its placeholder comes before those that
        // condizioneBilancio appends.
        QVariantList bb{valori_celle::anno()};
        const QString wb = condizioneBilancio(bb);
        for (auto q = valori_celle::ente().query(
                 u"SELECT Tipo, Titolo, Categoria, Capitolo, SUM(Importo) AS Totale FROM "
                 u"PrevFinGest WHERE Anno = ?"_s +
                     wb + u" GROUP BY Tipo, Titolo, Categoria, Capitolo"_s,
                 bb);
             q.next();)
            previsioni_.insert(chiaveCapitolo(q.value(0), q.value(1), q.value(2), q.value(3)), q.amount(4));
        QVariantList bv{valori_celle::anno()};
        const QString wv = condizioneVariazioni(bv);
        for (auto q = valori_celle::ente().query(
                 u"SELECT Tipo, Titolo, Categoria, Capitolo, SUM(Importo) AS Totale FROM "
                 u"PrevFinGestVar WHERE Anno = ?"_s +
                     wv + u" GROUP BY Tipo, Titolo, Categoria, Capitolo"_s,
                 bv);
             q.next();)
            variazioni_.insert(chiaveCapitolo(q.value(0), q.value(1), q.value(2), q.value(3)), q.amount(4));
        // Voce = 0 picks the chapter's own entry in the chart and Capitolo <> 0 leaves out the
        // titles and categories above it, so each key receives the chapter's text and not that of
        // one of its items.
        for (auto q = valori_celle::ente().query(
                 u"SELECT Tipo, Titolo, Categoria, Capitolo, Descrizione FROM PianoDeiContiF "
                 u"WHERE Capitolo <> 0 AND Voce = 0"_s);
             q.next();)
            descrizioni_.insert(chiaveCapitolo(q.value(0), q.value(1), q.value(2), q.value(3)),
                                q.value(4).toString());

        GridBand capitoli;
        capitoli.key = u"Variazioni"_s;
        capitoli.caption = u"Dati Generali"_s;
        // The chart has an entry for the chapter and one for each item below it. The grouping
        // folds them together: a chapter with three items of the same Natura gives one row instead
        // of four. This band names no table and is later closed to editing.
        capitoli.select =
            u"SELECT PianoDeiContiF.Tipo, PianoDeiContiF.Natura, PianoDeiContiF.Titolo, "
            u"PianoDeiContiF.Categoria, PianoDeiContiF.Capitolo FROM PianoDeiContiF WHERE "
            u"PianoDeiContiF.Capitolo <> 0 GROUP BY PianoDeiContiF.Tipo, PianoDeiContiF.Titolo, "
            u"PianoDeiContiF.Categoria, PianoDeiContiF.Capitolo, PianoDeiContiF.Natura"_s;
        capitoli.orderBy = u"Tipo, Titolo, Categoria, Capitolo, Natura"_s;
        capitoli.groupCaption = u"Dati Generali"_s;
        const Qt::Alignment centro = Qt::AlignCenter;
        // DesPdcF, Previsione, Variazione and Totale are not in the select. They are read-only
        // columns filled by dbgPrevFinGestVar_InitializeRow from the three maps.
        capitoli.columns = {
            GridColumn(u"Tipo"_s, u"Tipo"_s, 10).valueList(u"TipoConto"_s).position(0),
            GridColumn(u"Titolo"_s, u"Tit."_s, 5).intero().alignment(centro).position(1),
            GridColumn(u"Categoria"_s, u"Cat."_s, 5).intero().alignment(centro).position(2),
            GridColumn(u"Capitolo"_s, u"Cap."_s, 5).intero().alignment(centro).position(3),
            GridColumn(u"Natura"_s, u"Natura"_s, 10).valueList(u"NaturaConto"_s).position(5),
            GridColumn(u"DesPdcF"_s, u"Piano Dei Conti Finanziario"_s, 50).readOnly().position(6),
            GridColumn(u"Previsione"_s, u"Previsione"_s).importo().zeroVuoto().readOnly().position(7),
            GridColumn(u"Variazione"_s, u"Variazione"_s).importo().zeroVuoto().readOnly().position(8),
            GridColumn(u"Totale"_s, u"Totale"_s).importo().zeroVuoto().readOnly().position(9),
        };
        GridBand righe;
        righe.key = u"VariazioniPreventivo"_s;
        righe.caption = u"Dettagli Variazioni"_s;
        righe.parent = 0;
        // A variation belongs to the chapter row with the same type, title, category and chapter.
        // Voce is not part of the join, so variations on different items would meet under one
        // chapter.
        righe.parentKeys = {kCapitolo[0], kCapitolo[1], kCapitolo[2], kCapitolo[3]};
        righe.childKeys = righe.parentKeys;
        // Uses the same condition and values as the sums in variazioni_, so the amount shown on a
        // chapter agrees with the rows listed under it for the chosen filters.
        righe.select = u"SELECT * FROM PrevFinGestVar WHERE Anno = ?"_s + wv;
        righe.binds = bv;
        righe.orderBy = u"Progressivo"_s;
        righe.table = u"PrevFinGestVar"_s;
        righe.keyColumns = {u"Progressivo"_s};
        // Progressivo is both the key and the identity of the table, so a new row gets its value
        // from the database.
        righe.identityColumn = u"Progressivo"_s;
        righe.lines = 2;
        righe.groupCaption = u"Dettagli Variazioni"_s;
        righe.columns = {
            GridColumn(u"DesPdcF"_s, u"Piano Dei Conti Finanziario"_s, 60).button().at(1, 0),
            GridColumn(u"Descrizione"_s, u"Descrizione"_s, 100).maxLength(255).at(1, 1),
            GridColumn(u"CodCdR"_s, u"Centro di Responsabilità"_s, 30)
                .valueList(u"TabCdR"_s)
                .readOnly(!cdr)
                .at(2, 0),
            GridColumn(u"CodUPB"_s, u"Unità Previsionale di Base"_s, 30)
                .valueList(u"TabUPB"_s)
                .readOnly(!upb)
                .at(2, 1),
            GridColumn(u"DataReg"_s, u"Data Reg."_s, 10).data().at(2, 2),
            GridColumn(u"Delibera"_s, u"Delibera"_s, 50).valueList(u"Delibera"_s).at(2, 3),
            GridColumn(u"Importo"_s, u"Variazione"_s, 20).importo().zeroVuoto().at(2, 4),
            GridColumn(u"ImpCassa"_s, u"Variazione Cassa"_s, 20).importo().zeroVuoto().at(2, 5),
        };
        caricaVista(*griglia, {capitoli, righe});
        GridModel& m = griglia->model();
        // Chapters come from the chart of accounts and cannot be added, deleted or changed in this
        // window.
        m.setAllowed(0, false, false, false);
        // Editing is also allowed to a user who may only insert, because a new row has to be
        // filled in before it can be stored. The same holds for the detail band of the other grid.
        m.setAllowed(1, aut_.flInserisci, aut_.FlElimina, aut_.flInserisci || aut_.FlModifica);
        Globale::OrdinaColonne(*griglia, 0);
        Globale::OrdinaColonne(*griglia, 1);

        GridBand teste;
        teste.key = u"Variazioni"_s;
        teste.caption = u"Testa Variazioni"_s;
        teste.select = u"SELECT * FROM PrevFinGestVarTesta WHERE Anno = ?"_s;
        teste.binds = {valori_celle::anno()};
        teste.orderBy = u"CodTipVar, NumReg, DataReg"_s;
        teste.table = u"PrevFinGestVarTesta"_s;
        // The key is year, series and number: the same number can exist once in each series of a
        // year. NumRegLibero checks the same three columns before a header is stored.
        teste.keyColumns = {u"Anno"_s, u"CodTipVar"_s, u"NumReg"_s};
        teste.groupCaption = u"Testa Variazioni"_s;
        teste.lines = 2;
        teste.columns = {
            GridColumn(u"CodTipVar"_s, u"Tipo Variazione"_s, 15).valueList(u"TabTipVar"_s).at(1, 0),
            GridColumn(u"NumReg"_s, u"Num. Variazione"_s, 15).intero().alignment(centro).at(1, 1),
            GridColumn(u"DataReg"_s, u"Data Variazione"_s, 15).data().alignment(centro).at(1, 2),
            GridColumn(u"NumDel"_s, u"Numero Delibera"_s, 15).alignment(centro).at(1, 3),
            GridColumn(u"DataDel"_s, u"Data Delibera"_s, 15).data().alignment(centro).at(1, 4),
            GridColumn(u"VarEntrate"_s, u"Variazione Entrate"_s, 20).importo().readOnly().at(1, 5),
            GridColumn(u"VarUscite"_s, u"Variazione Uscite"_s, 20).importo().readOnly().at(1, 6),
            GridColumn(u"Descrizione"_s, u"Descrizione"_s).maxLength(255).at(2, 0),
        };
        GridBand dettagli;
        dettagli.key = u"VariazioniPreventivo"_s;
        dettagli.caption = u"Dettagli Variazioni"_s;
        dettagli.parent = 0;
        // The date is part of the join as well. If a header's date changes and its rows keep the
        // old one, they no longer appear under it, which is why aggiornaChiaveRighe rewrites the
        // date together with series and number.
        dettagli.parentKeys = {u"CodTipVar"_s, u"NumReg"_s, u"DataReg"_s};
        dettagli.childKeys = dettagli.parentKeys;
        // This view is not narrowed by the chosen centre and unit, so a header shows its complete
        // set of rows and its totals can be compared with them.
        dettagli.select = u"SELECT * FROM PrevFinGestVar WHERE Anno = ?"_s;
        dettagli.binds = {valori_celle::anno()};
        dettagli.orderBy = u"Progressivo"_s;
        dettagli.table = u"PrevFinGestVar"_s;
        dettagli.keyColumns = {u"Progressivo"_s};
        dettagli.identityColumn = u"Progressivo"_s;
        dettagli.lines = 2;
        dettagli.groupCaption = u"Dettagli Variazioni"_s;
        // Here the account cell also accepts typing, so a user can enter some text and press F9 to
        // search for it. In the chapter view the account is chosen with the cell button.
        dettagli.columns = {
            GridColumn(u"DesPdcF"_s, u"Piano Dei Conti Finanziario"_s, 60).button().typing(true).at(1, 0),
            GridColumn(u"Descrizione"_s, u"Descrizione"_s, 60).maxLength(255).at(1, 1),
            GridColumn(u"CodUPB"_s, u"Unità Previsionale di Base"_s, 30)
                .valueList(u"TabUPBNum"_s)
                .readOnly(!upb)
                .at(2, 0),
            GridColumn(u"CodCdR"_s, u"Centro di Responsabilità"_s, 30)
                .valueList(u"TabCdRNum"_s)
                .readOnly(!cdr)
                .at(2, 1),
            GridColumn(u"Delibera"_s, u"Descrizione Delibera"_s, 30).maxLength(255).at(2, 2),
            GridColumn(u"Importo"_s, u"Variazione"_s, 15).importo().zeroVuoto().at(2, 3),
            GridColumn(u"ImpCassa"_s, u"Variazione Cassa"_s, 15).importo().zeroVuoto().at(2, 4),
        };
        caricaVista(*dbgPrevFinGestVarNum, {teste, dettagli});
        GridModel& n = dbgPrevFinGestVarNum->model();
        n.setAllowed(0, aut_.flInserisci, aut_.FlElimina, aut_.FlModifica);
        n.setAllowed(1, aut_.flInserisci, aut_.FlElimina, aut_.flInserisci || aut_.FlModifica);
        Globale::OrdinaColonne(*dbgPrevFinGestVarNum, 0);
        Globale::OrdinaColonne(*dbgPrevFinGestVarNum, 1);
    } catch (const InfrastructureError& e) {
        Fiscali::ErroreComune(e);
    }
    // Lies outside the try, so it is also reached after a failed load. With the flag down,
    // changing the series of a header no longer replaces its number until a new number is
    // proposed.
    FlNumerazione = false;
}

// --- totals and the surplus panel ------------------------------------------------

void frmPrevFinGestVar::CalcolaTotali() {
    // Works in two passes: the totals under the grid use the chosen centre and unit, while the
    // surplus or deficit is computed on the whole year.
    try {
        // E and U sums of a table, with the centre and unit chosen when asked.
        auto somme = [&](const QString& tabella, bool filtri) {
            QString sql = u"SELECT Tipo, SUM(Importo) AS Totale FROM "_s + tabella + u" WHERE Anno = ?"_s;
            QVariantList b{valori_celle::anno()};
            if (filtri && !cmbCdR->Text().isEmpty()) {
                sql += u" AND CodCdR = ?"_s;
                b << cmbCdR->Codice();
            }
            if (filtri && !cmbUPB->Text().isEmpty()) {
                sql += u" AND CodUPB = ?"_s;
                b << cmbUPB->Codice();
            }
            // A type without rows is missing from the result, and the callers read it with
            // value(), which then gives a zero amount.
            QHash<QString, Amount> t;
            for (auto q = valori_celle::ente().query(sql + u" GROUP BY Tipo"_s, b); q.next();)
                t.insert(q.value(0).toString(), q.amount(1));
            return t;
        };
        // Forecasts and variations are added per type: forecast revenue of 1000 with variations of
        // -50 gives entrate = 950.
        auto saldo = [&](bool filtri, Amount& entrate, Amount& uscite) {
            const auto p = somme(u"PrevFinGest"_s, filtri), v = somme(u"PrevFinGestVar"_s, filtri);
            entrate = p.value(u"E"_s) + v.value(u"E"_s);
            uscite = p.value(u"U"_s) + v.value(u"U"_s);
        };
        Amount entrate, uscite;
        saldo(true, entrate, uscite);
        const QColor blu(Qt::blue), rosso(Qt::red);
        auto mostra = [](QLineEdit* e, const Amount& a, const QColor& c) {
            e->setText(Globale::TestoEuro(a));
            QPalette p = e->palette();
            p.setColor(QPalette::Text, c);
            e->setPalette(p);
        };
        mostra(txtTotEntrate, entrate, blu);
        mostra(txtTotUscite, uscite, rosso);
        const Amount diff = entrate - uscite;
        // A difference of exactly zero is shown in red, as a negative one is.
        mostra(txtDifferenza, diff, diff > Amount() ? blu : rosso);

        const Amount A = Globale::Esercizio().Avanzo, D = Globale::Esercizio().Disavanzo;
        // With neither an initial surplus nor an initial deficit the year is treated as a surplus
        // of zero, so the panel still has a label and a branch to follow.
        const bool avanzo = A > Amount() || (A.isZero() && D.isZero());
        if (avanzo) {
            lblAvDisIniz->setText(u"Avanzo Iniziale"_s);
            mostra(txtAvDisIniz, A, blu);
        } else if (D > Amount()) {
            lblAvDisIniz->setText(u"Disavanzo Iniziale"_s);
            mostra(txtAvDisIniz, D, rosso);
        }
        // Takes away the red background that closeEvent may have put on the box, since the deficit
        // is about to be worked out again.
        txtAvDisFin->setStyleSheet({});
        // Cleared first because only the branches that end in a deficit set it. Without this a
        // deficit already corrected would still hold up the closing of the window.
        DisavanzoFinale = Amount();

        // The same variables are reused without the filters: S must be the balance of the entire
        // budget, whatever centre is being viewed.
        saldo(false, entrate, uscite);
        const Amount S = entrate - uscite;
        auto riga = [&](QLabel* l, QLineEdit* e, const QString& testo, const Amount& a, const QColor& c) {
            l->setText(testo);
            mostra(e, a, c);
        };
        // For the cases where nothing of the surplus is used and nothing of the deficit is
        // covered, so no text from an earlier calculation stays on the panel.
        auto vuota = [&] {
            lblUtiCop->clear();
            txtUtiCop->clear();
        };
        if (avanzo) {
            // The initial surplus does not cover the negative balance. With A = 100 and S = -150,
            // 100 is used up and a deficit of 50 remains, which is kept in DisavanzoFinale.
            if (S < Amount() && A < -S) {
                riga(lblUtiCop, txtUtiCop, u"Utilizzazione dell'Avanzo"_s, A, rosso);
                riga(lblAvDisAmm, txtAvDisAmm, u"Disavanzo di Amministrazione"_s, -S - A, rosso);
                riga(lblAvDisFin, txtAvDisFin, u"Disavanzo Finale"_s, -S - A, rosso);
                DisavanzoFinale = -S - A;
            } else if (S < Amount()) {
                // The surplus covers the balance, in part or exactly. With A = 100 and S = -30, 30
                // is used and 70 remains; with S = -100 the final surplus is zero.
                riga(lblUtiCop, txtUtiCop, u"Utilizzazione dell'Avanzo"_s, -S, rosso);
                riga(lblAvDisAmm, txtAvDisAmm, u"Avanzo di Amministrazione"_s, A + S, blu);
                riga(lblAvDisFin, txtAvDisFin, u"Avanzo Finale"_s, A + S, blu);
            } else {
                // S is zero or positive, so the initial surplus is left whole. With A = 100 and S
                // = 20, the year's own result is 20 and the final one 120.
                vuota();
                riga(lblAvDisAmm, txtAvDisAmm, u"Avanzo di Amministrazione"_s, S, blu);
                riga(lblAvDisFin, txtAvDisFin, u"Avanzo Finale"_s, A + S, blu);
            }
        }
        if (D > Amount()) {
            // The year's balance exceeds the initial deficit. With D = 100 and S = 150, 100 goes
            // to cover it and a surplus of 50 remains.
            if (S > Amount() && D < S) {
                riga(lblUtiCop, txtUtiCop, u"Copertura del Disavanzo"_s, D, blu);
                riga(lblAvDisAmm, txtAvDisAmm, u"Avanzo di Amministrazione"_s, S - D, blu);
                riga(lblAvDisFin, txtAvDisFin, u"Avanzo Finale"_s, S - D, blu);
            } else if (S > Amount()) {
                // The balance covers the deficit only up to its own amount. With D = 100 and S =
                // 40, 60 remains to be covered. When S equals D this branch shows a deficit of
                // zero, and DisavanzoFinale stays zero too.
                riga(lblUtiCop, txtUtiCop, u"Copertura del Disavanzo"_s, S, blu);
                riga(lblAvDisAmm, txtAvDisAmm, u"Disavanzo di Amministrazione"_s, D - S, rosso);
                riga(lblAvDisFin, txtAvDisFin, u"Disavanzo Finale"_s, D - S, rosso);
                DisavanzoFinale = D - S;
            } else {
                // S is zero or negative, so nothing is covered and the year's loss adds to the
                // initial deficit. With D = 100 and S = -20, the year shows 20 and the final
                // deficit is 120.
                vuota();
                riga(lblAvDisAmm, txtAvDisAmm, u"Disavanzo di Amministrazione"_s, -S, rosso);
                riga(lblAvDisFin, txtAvDisFin, u"Disavanzo Finale"_s, D - S, rosso);
                DisavanzoFinale = D - S;
            }
        }
    } catch (const InfrastructureError& e) {
        Fiscali::ErroreComune(e);
    }
}

// --- toolbar, tabs, look-ups, closing --------------------------------------------

Grid* frmPrevFinGestVar::grigliaAttiva() {
    // Any tab other than the first gives the numbered grid, the surplus panel included; the
    // toolbar buttons are disabled while that panel is shown.
    return TabPrevVar->currentIndex() == 0 ? griglia : dbgPrevFinGestVarNum;
}

// Handles the commands that need a reload or act on the visible grid and leaves the rest to the
// base window. A database error has been reported once it returns, so the command counts as
// handled.
bool frmPrevFinGestVar::Toolbar_ButtonClick(const QString& chiave) {
    Grid* g = grigliaAttiva();
    try {
        if (chiave == u"Nuovo") {
            if (g != griglia) return true;
            // The new variation needs a chapter as its parent. The active row may itself be a
            // variation, so its parents are climbed first; with no active row nothing is added.
            GridRow a = griglia->activeRow();
            while (a.isValid() && a.band() != 0) a = a.parent();
            if (a.isValid()) griglia->addRow(1, a);
            return true;
        }
        if (chiave == u"Espandi" || chiave == u"Raggruppa") {
            for (int i = 0; i < g->model().topRowCount(); ++i)
                g->expand(g->model().topRow(i), chiave == u"Espandi");
            return true;
        }
        if (chiave == u"Elimina") {
            // Read before the base class deletes, because afterwards the active row may be gone
            // and would no longer tell whether there was something to delete.
            const bool vuota = !g->activeRow().isValid();
            FinestraTabella::Toolbar_ButtonClick(chiave);
            if (!vuota) {
                CaricaGriglie();
                if (g == griglia) CalcolaTotali();
            }
            return true;
        }
        if (chiave == u"Salva") {
            // The cell being typed is closed first, then the row is written. In the other order
            // the last value typed would not be in the row when it is checked.
            g->commitEditor();
            g->updateData();
            const GridRow a = g->activeRow();
            // A row that still has changes was refused by its BeforeRowUpdate checks. Reloading
            // now would throw away what the user typed, so the grid is left as it is for
            // correction.
            if (a.isValid() && (a.hasChanges() || a.isNew())) return true;
            CaricaGriglie();
            CalcolaTotali();
            return true;
        }
    } catch (const InfrastructureError& e) {
        Fiscali::ErroreComune(e);
        return true;
    }
    return FinestraTabella::Toolbar_ButtonClick(chiave);
}

void frmPrevFinGestVar::TabPrevVar_Click(int scheda) {
    // The surplus panel has no rows to act on, so every button is disabled there. The insert
    // button is set after the loop because the loop would enable it on the numbered tab too, where
    // the command does nothing.
    for (QAction* a : Toolbar->actions()) a->setEnabled(scheda != 2);
    if (QAction* n = Globale::Pulsante(Toolbar, u"Nuovo"_s)) n->setEnabled(scheda == 0);
}

void frmPrevFinGestVar::ucoFiltro_Change() {
    // Both calls catch InfrastructureError themselves, so such a failure does not skip the line
    // that restores the cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CaricaGriglie();
    CalcolaTotali();
    QApplication::restoreOverrideCursor();
}

void frmPrevFinGestVar::closeEvent(QCloseEvent* e) {
    // DisavanzoFinale is never negative: it is set only where the deficit is larger than or equal
    // to what covers it. Non-zero therefore means a deficit is left.
    if (!DisavanzoFinale.isZero()) {
        TabPrevVar->setCurrentIndex(2);
        txtAvDisFin->setStyleSheet(u"background-color: red; color: black;"_s);
        if (Seams::prompt().message(
                u"Attenzione: l'attuale preventivo determina un disavanzo finale di : "_s +
                    Globale::TestoEuro(DisavanzoFinale) + u"! Vuoi correggere?"_s,
                Buttons::YesNo, Icon::Critical) == Answer::Yes) {
            // Answering yes keeps the window open on the surplus panel with the amount
            // highlighted. Any other answer goes on to the base class, which may have its own
            // conditions for closing.
            e->ignore();
            return;
        }
    }
    FinestraTabella::closeEvent(e);
}

// --- rows ------------------------------------------------------------------------

void frmPrevFinGestVar::dbgPrevFinGestVar_InitializeRow(GridRow& r) {
    if (r.band() == 0) {
        // The maps are read with value(), so a chapter without forecasts or variations gets zero
        // amounts, and one without a description gets an empty text. Totale is derived here: a
        // forecast of 1000 with a variation of -200 shows 800.
        const QString k = chiaveCapitolo(r);
        r.setValue(u"DesPdcF"_s, descrizioni_.value(k));
        const QString aspetto = r.value(u"Tipo"_s).toString() == u"E"_s ? u"Dare"_s : u"Avere"_s;
        for (const char* c : {"Tipo", "Previsione", "Variazione", "Totale"})
            r.setCellAppearance(QString::fromLatin1(c), aspetto);
        const Amount p = previsioni_.value(k), v = variazioni_.value(k);
        r.setValue(u"Previsione"_s, QVariant::fromValue(p));
        r.setValue(u"Variazione"_s, QVariant::fromValue(v));
        r.setValue(u"Totale"_s, QVariant::fromValue(p + v));
        return;
    }
    // Emptied first, so that if no description is found for the account the cell does not keep the
    // one of an earlier choice.
    r.setValue(u"DesPdcF"_s, QString());
    Globale::ImpostaDescrizioneConto(u"DesPdcFCapitolo"_s, r);
    const QString aspetto = r.value(u"Tipo"_s).toString() == u"E"_s ? u"Dare"_s : u"Avere"_s;
    r.setCellAppearance(u"Importo"_s, aspetto);
    r.setCellAppearance(u"ImpCassa"_s, aspetto);
    // The date can be typed only while the row is new; once the row is stored the cell is locked.
    r.setCellLocked(u"DataReg"_s, !r.isNew());
}

void frmPrevFinGestVar::dbgPrevFinGestVar_AfterRowInsert(GridRow& r) {
    // Gives a new variation its starting values. The year is needed for the row to be found by the
    // next load, which selects on Anno, and the variation is attached to the chapter itself by
    // Voce 0.
    if (r.band() != 1) return;
    r.setValue(u"Anno"_s, valori_celle::anno());
    r.setValue(u"Voce"_s, 0);
    const claEsercizio& es = Globale::Esercizio();
    if (es.GestCdR) {
        // The order matters: the centre chosen in the filter is written last and wins over the
        // value proposed by the previous call. A row with another centre would drop out of view at
        // the next load.
        Globale::ImpostaValoreUnico(u"CodCdR"_s, r);
        if (!cmbCdR->Text().isEmpty()) r.setValue(u"CodCdR"_s, cmbCdR->Codice());
    }
    if (es.GestUPB && !cmbUPB->Text().isEmpty()) r.setValue(u"CodUPB"_s, cmbUPB->Codice());
    // The values set above do not fill the description and colours, so the row is initialised
    // again now that its fields are known.
    dbgPrevFinGestVar_InitializeRow(r);
}

// The checks shared by the variation rows of both views and the header's date.
QString frmPrevFinGestVar::controlliComuni(GridRow& r, QString& avviso, bool data) {
    // Returns the refusals, one per line, and puts a notice that does not block in avviso. An
    // empty result means the row passed.
    QString m;
    // The caller passes false for the detail rows of the numbered view: their date is copied from
    // the header, which has already been checked.
    if (data) {
        const QString d = valori_celle::testoData(r.value(u"DataReg"_s));
        m += Globale::ControllaData(d, u"la data di Registrazione"_s, valori_celle::anno());
        const QDate dd = r.value(u"DataReg"_s).toDate();
        if (dd.isValid() && dd.month() == 12) avviso = kDicembre;
    }
    // A header has no centre, unit or resolution text of its own, so the checks that follow apply
    // to detail rows only.
    if (r.band() == 0) return m;
    if (valori_celle::vuoto(r.value(u"Descrizione"_s))) m += u"manca la descrizione della Variazione\r\n"_s;
    if (Globale::Ente().FlDelibera && valori_celle::vuoto(r.value(u"Delibera"_s)))
        m += u"manca la Delibera\r\n"_s;
    const claEsercizio& es = Globale::Esercizio();
    if (es.GestCdR && valori_celle::vuoto(r.value(u"CodCdR"_s))) {
        m += u"manca il Centro di Responsabilità\r\n"_s;
        // The cell is set to null as well as refused, so an empty text or similar value is not
        // left in a code column. The unit below is treated in the same way.
        r.setValue(u"CodCdR"_s, QVariant());
    }
    if (es.GestUPB && valori_celle::vuoto(r.value(u"CodUPB"_s))) {
        m += (r.buffer() == &dbgPrevFinGestVarNum->model().buffer()
                  ? u"manca l'Unità Previsionale di Base \r\n"_s
                  : u"manca l'Unità Previsionale di Base\r\n"_s);
        r.setValue(u"CodUPB"_s, QVariant());
    }
    return m;
}

bool frmPrevFinGestVar::esitoControllo(GridRow& r, const QString& avviso, const QString& messaggi) {
    // The notice is shown even when the row also has refusals, and it does not affect the result;
    // only messaggi decides whether the row may be stored.
    if (!avviso.isEmpty()) Seams::prompt().warning(u"Attenzione: \r\n"_s + avviso);
    if (!messaggi.isEmpty()) {
        Seams::prompt().warning(u"Attenzione, la riga contiene errori:\r\n"_s + messaggi);
        return false;
    }
    (void)r;
    return true;
}

void frmPrevFinGestVar::dbgPrevFinGestVar_BeforeRowUpdate(GridRow& r, bool& cancel) {
    // The open cell is closed before the checks, which read the row's values and would otherwise
    // miss the last one typed.
    griglia->commitEditor();
    if (r.band() != 1) return;
    if (valori_celle::vuoto(r.value(u"Voce"_s))) r.setValue(u"Voce"_s, 0);
    r.setValue(u"Anno"_s, valori_celle::anno());
    QString avviso;
    QString m = controlliComuni(r, avviso, true);
    // The amounts are checked against the budget only when the other fields are in order. That
    // check needs a complete position, and its messages would be of little use on a row that is
    // refused anyway.
    if (m.isEmpty()) m = controlloImporti(r);
    cancel = !esitoControllo(r, avviso, m);
}

// The amounts of a variation row: the availability check, or the missing amount;
// the audit columns once the row passes.
QString frmPrevFinGestVar::controlloImporti(GridRow& r) {
    if (valori_celle::vuoto(r.value(u"Voce"_s))) r.setValue(u"Voce"_s, 0);
    // One amount is enough: a row with Importo 0 and ImpCassa 500 goes on to the availability
    // check, while one with both at zero is refused. Negative amounts count as present.
    const bool importi = !GridBuffer::amountOf(r.value(u"Importo"_s)).isZero() ||
                         !GridBuffer::amountOf(r.value(u"ImpCassa"_s)).isZero();
    const QString m = importi ? ControllaVariazione(r) : u"manca l'importo della Variazione\r\n"_s;
    // The audit columns are written only when the row has passed, so a refused row does not carry
    // a stamp of a change that was not stored.
    if (m.isEmpty()) Globale::TimbraRiga(r);
    return m;
}

void frmPrevFinGestVar::dbgPrevFinGestVar_AfterRowUpdate(GridRow& r) {
    modificato_ = true;
    // Only the chapter that holds the row is worked out again, without another query. The totals
    // box under the grid is not touched here.
    if (r.band() == 1) ricalcolaCapitolo(r.parent());
    Globale::AggiornaGriglia(*griglia);
}

void frmPrevFinGestVar::ricalcolaCapitolo(GridRow capitolo) {
    if (!capitolo.isValid()) return;
    Amount v;
    // Adds up the rows loaded in the grid, so the result follows the chosen centre and unit as the
    // original query did. Rows of 300 and -100 give 200; the cash amounts are not counted.
    for (const GridRow& c : capitolo.children(1)) v += GridBuffer::amountOf(c.value(u"Importo"_s));
    const QString k = chiaveCapitolo(capitolo);
    // The map has to be updated first, because the initialisation on the next line takes the
    // amount from it.
    variazioni_.insert(k, v);
    dbgPrevFinGestVar_InitializeRow(capitolo);
}

void frmPrevFinGestVar::dbgPrevFinGestVar_ClickCellButton(GridRow& r, const QString& colonna) {
    if (r.band() == 1 && colonna.compare(u"DesPdcF"_s, Qt::CaseInsensitive) == 0) scegliConto(r, false);
}

// The account picker: the search window in mode "PdcF" on the row's chapter (or,
// with daTesto, on the text typed in the cell).
void frmPrevFinGestVar::scegliConto(GridRow& r, bool daTesto) {
    // The same method serves both grids; comparing the buffers tells which one the row comes from,
    // and so which rules apply below.
    const bool numerata = r.buffer() == &dbgPrevFinGestVarNum->model().buffer();
    QVariantMap a{{u"HelpTipo"_s, u"PdcF"_s}};
    if (daTesto) {
        // The typed text is passed only if something is left after trimming; with an empty cell
        // the search opens without a starting text.
        const QString t = r.value(u"DesPdcF"_s).toString().trimmed();
        if (!t.isEmpty()) a.insert(u"Ricerca"_s, t);
    } else {
        for (const QString& c : kCapitolo) a.insert(c, r.value(c));
        a.insert(u"Voce"_s, 0);
    }
    const auto scelta = Seams::pickers().pick(Conti::Ricerche, a);
    // The user closed the search without choosing: the row keeps the account it had.
    if (!scelta) return;
    const QString tipo = scelta->value(u"Tipo"_s).toString();
    // The numbered view takes only accounts of type E or U, because its header totals are split
    // into those two. The chapter view refuses only an empty type.
    if (numerata ? (tipo != u"U"_s && tipo != u"E"_s) : tipo.isEmpty()) return;
    // All five parts are copied together, since they identify one account; a part left from the
    // earlier choice would point to a different one.
    for (const char* c : {"Tipo", "Titolo", "Categoria", "Capitolo", "Voce"})
        r.setValue(QString::fromLatin1(c), scelta->value(QString::fromLatin1(c)));
    claPdcF conto;
    // If the chosen account is not found in the chart its description is not written and the cell
    // keeps its previous text, though the key has already been changed.
    if (conto.Cerca(tipo, r.value(u"Titolo"_s).toInt(), r.value(u"Categoria"_s).toInt(),
                    r.value(u"Capitolo"_s).toInt(),
                    r.value(u"Voce"_s).toInt()) == claPdcF::EsitoCerca::Trovato)
        r.setValue(u"DesPdcF"_s, conto.DescrizioneExt);
    // Once chosen, the account can no longer be typed over here. The Delete key clears it and
    // unlocks the cell.
    if (numerata) r.setCellLocked(u"DesPdcF"_s, true);
}

// --- numbered view -------------------------------------------------------------------

void frmPrevFinGestVar::dbgPrevFinGestVarNum_InitializeRow(GridRow& r) {
    if (r.band() == 0) {
        // A number is proposed only for a new header that has none, so initialising the row again
        // does not replace a number already given.
        if (valori_celle::vuoto(r.value(u"NumReg"_s)) && r.isNew()) {
            try {
                r.setValue(u"NumReg"_s, NuovoNumReg(valori_celle::intero(r.value(u"CodTipVar"_s))));
                // From now on a change of series in the header brings a new number, through
                // dbgPrevFinGestVarNum_AfterCellUpdate.
                FlNumerazione = true;
            } catch (const InfrastructureError& e) {
                Fiscali::ErroreComune(e);
            }
        }
        totaliTesta(r);
        // The date is locked on a stored header that already has a date and rows under it. It
        // stays open on a new header or on one without rows.
        r.setCellLocked(u"DataReg"_s, !r.isNew() && !valori_celle::vuoto(r.original(u"DataReg"_s)) &&
                                          !r.children(1).isEmpty());
        return;
    }
    // The account counts as chosen only when type, title, category and chapter are all filled in.
    // This decides both the search for its description and the lock on the cell.
    const bool conto =
        !valori_celle::vuoto(r.value(u"Tipo"_s)) && !valori_celle::vuoto(r.value(u"Titolo"_s)) &&
        !valori_celle::vuoto(r.value(u"Categoria"_s)) && !valori_celle::vuoto(r.value(u"Capitolo"_s));
    if (conto) {
        claPdcF c;
        if (c.Cerca(r.value(u"Tipo"_s).toString(), valori_celle::intero(r.value(u"Titolo"_s)),
                    valori_celle::intero(r.value(u"Categoria"_s)),
                    valori_celle::intero(r.value(u"Capitolo"_s)),
                    valori_celle::intero(r.value(u"Voce"_s))) == claPdcF::EsitoCerca::Trovato)
            r.setValue(u"DesPdcF"_s, c.DescrizioneExt);
    }
    r.setCellLocked(u"DesPdcF"_s, conto);
    const QString aspetto = r.value(u"Tipo"_s).toString() == u"E"_s ? u"Dare"_s : u"Avere"_s;
    r.setCellAppearance(u"Importo"_s, aspetto);
    r.setCellAppearance(u"ImpCassa"_s, aspetto);
    // A description on the header takes the place of the one on its rows each time they are
    // initialised. Rows keep their own text only when the header has none.
    const GridRow testa = r.parent();
    if (testa.isValid() && !valori_celle::vuoto(testa.value(u"Descrizione"_s)))
        r.setValue(u"Descrizione"_s, testa.value(u"Descrizione"_s));
}

void frmPrevFinGestVar::totaliTesta(GridRow& testa) {
    try {
        // The totals are read from the database by number and series, not from the grid, so a row
        // still being typed counts only after it is stored.
        const int num = valori_celle::intero(testa.value(u"NumReg"_s)),
                  serie = valori_celle::intero(testa.value(u"CodTipVar"_s));
        testa.setValue(u"VarEntrate"_s, QVariant::fromValue(TotaleEntrate(num, serie)));
        testa.setValue(u"VarUscite"_s, QVariant::fromValue(TotaleUscite(num, serie)));
    } catch (const InfrastructureError& e) {
        Fiscali::ErroreComune(e);
    }
    testa.setCellAppearance(u"VarEntrate"_s, u"Dare"_s);
    testa.setCellAppearance(u"VarUscite"_s, u"Avere"_s);
}

void frmPrevFinGestVar::dbgPrevFinGestVarNum_AfterRowInsert(GridRow& r) {
    if (r.band() == 0) {
        r.setValue(u"Anno"_s, valori_celle::anno());
        // The series is set before the row is initialised, because the number proposed there is
        // the next one within that series.
        if (valori_celle::vuoto(r.value(u"CodTipVar"_s))) r.setValue(u"CodTipVar"_s, 0);
        dbgPrevFinGestVarNum_InitializeRow(r);
        return;
    }
    r.setValue(u"Anno"_s, valori_celle::anno());
    r.setValue(u"Voce"_s, 0);
}

void frmPrevFinGestVar::dbgPrevFinGestVarNum_AfterCellUpdate(GridRow& r, const QString& colonna) {
    // Numbers run separately in each series, so a proposal made for series 0 is not valid for
    // series 1 and is computed again. This happens only while FlNumerazione is set, and it also
    // replaces a number typed by hand.
    if (r.band() == 0 && FlNumerazione && colonna.compare(u"CodTipVar"_s, Qt::CaseInsensitive) == 0) {
        try {
            r.setValue(u"NumReg"_s, NuovoNumReg(valori_celle::intero(r.value(u"CodTipVar"_s))));
        } catch (const InfrastructureError& e) {
            Fiscali::ErroreComune(e);
        }
    }
}

void frmPrevFinGestVar::dbgPrevFinGestVarNum_BeforeRowUpdate(GridRow& r, bool& cancel) {
    dbgPrevFinGestVarNum->commitEditor();
    QString avviso, m;
    if (r.band() == 0) {
        // Emptied at each header update, so the old key of a header edited earlier cannot be taken
        // for that of this one.
        ChiavePrecedente = {};
        r.setValue(u"Anno"_s, valori_celle::anno());
        m = controlliComuni(r, avviso, true);
        if (valori_celle::vuoto(r.value(u"NumReg"_s))) {
            m += u"manca il Numero della Variazione\r\n"_s;
        } else {
            // A new header, or one whose series or number changed, needs a free number:
            // the proposed one may have been taken meanwhile at another workstation.
            const int num = valori_celle::intero(r.value(u"NumReg"_s)),
                      serie = valori_celle::intero(r.value(u"CodTipVar"_s));
            // A stored header that keeps its series and number is not tested, since the count
            // would find the header itself. Changing 5 to 7, or moving it to another series, does
            // trigger the test.
            const bool cambiata = r.isNew() || num != valori_celle::intero(r.original(u"NumReg"_s)) ||
                                  serie != valori_celle::intero(r.original(u"CodTipVar"_s));
            try {
                if (cambiata && !NumRegLibero(num, serie))
                    m += u"Numero di Registrazione già inserita!\r\n"_s;
            } catch (const InfrastructureError& e) {
                // If the check cannot be made the row is not stored, because nobody knows whether
                // the number is free.
                Fiscali::ErroreComune(e);
                cancel = true;
                return;
            }
        }
        // The key is noted before the write, while the original values are still those in the
        // database. The AfterRowUpdate handler needs it to find the rows that must follow the
        // header.
        if (!r.isNew())
            ChiavePrecedente = {valori_celle::intero(r.original(u"CodTipVar"_s)),
                                valori_celle::intero(r.original(u"NumReg"_s)),
                                r.original(u"DataReg"_s).toDate()};
    } else {
        const GridRow testa = r.parent();
        r.setValue(u"Anno"_s, valori_celle::anno());
        if (testa.isValid()) {
            // Series, number and date are copied from the header each time, since they join the
            // row to it and are not columns the user can edit in this band.
            r.setValue(u"CodTipVar"_s, testa.value(u"CodTipVar"_s));
            r.setValue(u"NumReg"_s, testa.value(u"NumReg"_s));
            r.setValue(u"DataReg"_s, testa.value(u"DataReg"_s));
        }
        // Without an account there is no position to check the amounts against, so the row is
        // stopped here with its own message before the other checks.
        if (valori_celle::vuoto(r.value(u"DesPdcF"_s)) || valori_celle::vuoto(r.value(u"Tipo"_s))) {
            Seams::prompt().error(u"Attenzione: Manca il Conto della Variazione"_s);
            cancel = true;
            return;
        }
        m = controlliComuni(r, avviso, false);
        if (m.isEmpty()) m = controlloImporti(r);
    }
    cancel = !esitoControllo(r, avviso, m);
}

void frmPrevFinGestVar::dbgPrevFinGestVarNum_AfterRowUpdate(GridRow& r) {
    modificato_ = true;
    if (r.band() == 0) {
        const Chiave ora{valori_celle::intero(r.value(u"CodTipVar"_s)),
                         valori_celle::intero(r.value(u"NumReg"_s)), r.value(u"DataReg"_s).toDate()};
        const Chiave& p = ChiavePrecedente;
        // An empty previous key has number 0, so a newly inserted header is left out. A stored one
        // moved from number 5 to 7, or given another date, has its rows rewritten first.
        if (p.numero != 0 && (ora.serie != p.serie || ora.numero != p.numero || ora.data != p.data)) {
            aggiornaChiaveRighe(r);
            // Its rows are read again under the new key.
            dbgPrevFinGestVarNum->tag = u"Requery"_s;
        }
    } else {
        // The stored row has changed the sums of its header, which are read again from the
        // database. The other headers are not affected.
        GridRow testa = r.parent();
        if (testa.isValid()) totaliTesta(testa);
    }
    Globale::AggiornaGriglia(*dbgPrevFinGestVarNum);
}

void frmPrevFinGestVar::dbgPrevFinGestVarNum_ClickCellButton(GridRow& r, const QString& colonna) {
    if (r.band() == 1 && colonna.compare(u"DesPdcF"_s, Qt::CaseInsensitive) == 0) scegliConto(r, false);
}

bool frmPrevFinGestVar::dbgPrevFinGestVarNum_KeyDown(int tasto) {
    GridRow r = dbgPrevFinGestVarNum->activeRow();
    // The two keys have a special meaning only in the account cell of a detail row. Returning
    // false elsewhere leaves them to the grid.
    if (!r.isValid() || r.band() != 1 ||
        dbgPrevFinGestVarNum->activeColumn().compare(u"DesPdcF"_s, Qt::CaseInsensitive) != 0)
        return false;
    if (tasto == Qt::Key_F9) {
        // The typed text must be in the row before the search, which reads it from there.
        dbgPrevFinGestVarNum->commitEditor();
        scegliConto(r, true);
        return true;
    }
    if (tasto == Qt::Key_Delete) {
        // Clears the whole account, not just its text: with an empty type the BeforeRowUpdate
        // handler refuses the row until another account is chosen. The cell is unlocked so that a
        // new one can be typed.
        r.setValue(u"DesPdcF"_s, QString());
        r.setValue(u"Tipo"_s, QString());
        for (const char* c : {"Titolo", "Categoria", "Capitolo", "Voce"})
            r.setValue(QString::fromLatin1(c), 0);
        r.setCellLocked(u"DesPdcF"_s, false);
        return true;
    }
    return false;
}

// The rows of a renumbered header follow it: series, number and date.
void frmPrevFinGestVar::aggiornaChiaveRighe(const GridRow& testa) {
    // Depends on ChiavePrecedente as filled by the BeforeRowUpdate handler. The rows are looked up
    // by the old series, number and date and given the header's current ones.
    try {
        db::Transaction t(valori_celle::ente());
        const bool nuova = testa.isNew();
        // Chooses between the insertion and the change audit columns, for example ModData,
        // ModUtente and ModComputer. Only these column names are joined into the statement; the
        // values are bound, in the order of the placeholders.
        const QString quando = nuova ? u"Ins"_s : u"Mod"_s;
        valori_celle::ente().exec(
            u"UPDATE PrevFinGestVar SET CodTipVar = ?, NumReg = ?, DataReg = ?, "_s + quando +
                u"Data = ?, "_s + quando + u"Utente = ?, "_s + quando +
                u"Computer = ? WHERE Anno = ? AND CodTipVar = ? AND NumReg = ? AND DataReg = ?"_s,
            {testa.value(u"CodTipVar"_s), testa.value(u"NumReg"_s), testa.value(u"DataReg"_s), Seams::now(),
             Globale::Run().UtenteCorrente.Nome, Seams::workstation().name(), valori_celle::anno(),
             ChiavePrecedente.serie, ChiavePrecedente.numero, ChiavePrecedente.data});
        t.commit();
    } catch (const InfrastructureError& e) {
        Fiscali::ErroreComune(e);
    }
}

// --- checks, numbers and totals -----------------------------------------------------

QString frmPrevFinGestVar::ControllaVariazione(const GridRow& r, bool eliminazione) {
    // Compares the row with what it was before editing and returns the refusals of claGestFin, or
    // an empty text. The row itself is not modified.
    try {
        const claEsercizio& es = Globale::Esercizio();
        // The place in the budget where an amount counts. Two positions are equal when all six
        // parts are.
        struct Posizione {
            QString tipo;
            int tit, cat, cap, cdr, upb;
            bool operator==(const Posizione&) const = default;
        };
        auto posizione = [&](bool originale) {
            auto v = [&](const QString& c) { return originale ? r.original(c) : r.value(c); };
            return Posizione{v(u"Tipo"_s).toString(),
                             valori_celle::intero(v(u"Titolo"_s)),
                             valori_celle::intero(v(u"Categoria"_s)),
                             valori_celle::intero(v(u"Capitolo"_s)),
                             es.GestCdR ? valori_celle::intero(v(u"CodCdR"_s)) : 0,
                             es.GestUPB ? valori_celle::intero(v(u"CodUPB"_s)) : 0};
        };
        const Posizione ora = posizione(false), prima = posizione(true);
        // A new row has nothing stored yet, so its previous amounts are zero and the whole new
        // amount is checked as an addition.
        const Amount oComp = r.isNew() ? Amount() : GridBuffer::amountOf(r.original(u"Importo"_s));
        const Amount oCassa = r.isNew() ? Amount() : GridBuffer::amountOf(r.original(u"ImpCassa"_s));
        const bool cassa = Globale::Ente().FlPrevCassa;
        const QString data = valori_celle::testoData(r.value(u"DataReg"_s));
        claGestFin g;
        // The availability check always runs and the cash check is added when the body keeps a
        // cash budget; their messages are joined, so the user sees both at once.
        auto controlla = [&](const Posizione& p, const Amount& nuovo, const Amount& vecchio,
                             const Amount& nCassa, const Amount& vCassa) {
            QString m = g.ControllaPreventivo(1, nuovo, p.tipo, p.tit, p.cat, p.cap, p.cdr, p.upb, vecchio);
            if (cassa)
                m += g.ControllaPreventivoCassa(1, nCassa, p.tipo, p.tit, p.cat, p.cap, p.cdr, p.upb, vCassa,
                                                data);
            return m;
        };
        // A deleted row leaves its stored position: its amounts go to 0 there.
        if (eliminazione) return r.isNew() ? QString() : controlla(prima, {}, oComp, {}, oCassa);
        const Amount nComp = GridBuffer::amountOf(r.value(u"Importo"_s));
        const Amount nCassa = GridBuffer::amountOf(r.value(u"ImpCassa"_s));
        // The position is unchanged, so a single check with the new and the old amount is enough:
        // going from 500 to 300 passes 300 as new and 500 as old.
        if (r.isNew() || ora == prima) return controlla(ora, nComp, oComp, nCassa, oCassa);
        // Moved to another chapter, centre or unit: the whole amounts are checked at
        // the new position, and their removal at the old one.
        return controlla(prima, {}, oComp, {}, oCassa) + controlla(ora, nComp, {}, nCassa, {});
    } catch (const InfrastructureError& e) {
        // The failure is returned as a refusal text, so a row whose check could not be completed
        // is neither stored nor deleted.
        return u"Si è verificato un errore: "_s + e.text();
    }
}

int frmPrevFinGestVar::NuovoNumReg(int serie) {
    // The highest number of the series in the year plus one: after 7 comes 8, and gaps left by
    // deleted headers are not filled. The number is only proposed, not reserved, which is why
    // NumRegLibero is asked again when the header is stored.
    return int(valori_celle::ente().scalarInt(
               u"SELECT Max(NumReg) As MaxNumReg FROM PrevFinGestVarTesta WHERE Anno = ? AND CodTipVar = ?"_s,
               {valori_celle::anno(), serie})) +
           1;
}

bool frmPrevFinGestVar::NumRegLibero(int numero, int serie) {
    // Looks at headers only, within the current year and the given series. The count includes the
    // header being edited if it is already stored with this number, so the caller skips the test
    // when nothing changed.
    return valori_celle::ente().scalarInt(
               u"SELECT COUNT(*) FROM PrevFinGestVarTesta WHERE NumReg = ? AND Anno = ? AND CodTipVar = ?"_s,
               {numero, valori_celle::anno(), serie}) == 0;
}

namespace {
Amount totaleTesta(int numero, int serie, const QString& tipo) {
    // Sums the stored rows of one type for a header, identified by year, series and number without
    // the date. The result is rounded to two decimals, with halves going away from zero: 10.005
    // becomes 10.01 and -10.005 becomes -10.01.
    return valori_celle::ente()
        .scalarAmount(
            u"SELECT Sum(Importo) As SumImporto FROM PrevFinGestVar WHERE NumReg = ? AND Tipo = ? AND "
            u"Anno = ? AND CodTipVar = ?"_s,
            {numero, tipo, valori_celle::anno(), serie})
        .rounded(2, Rounding::HalfAwayFromZero);
}
}  // namespace

Amount frmPrevFinGestVar::TotaleEntrate(int numero, int serie) {
    return totaleTesta(numero, serie, u"E"_s);
}

Amount frmPrevFinGestVar::TotaleUscite(int numero, int serie) {
    return totaleTesta(numero, serie, u"U"_s);
}

// --- deletion and key filters ---------------------------------------------------------

bool frmPrevFinGestVar::rigaEliminabile(const GridRow& riga) {
    // Decides whether a row can go and tells the user why not. Top rows mean different things in
    // the two grids, so the grid is identified first.
    const bool numerata = riga.buffer() == &dbgPrevFinGestVarNum->model().buffer();
    if (riga.band() == 0) {
        if (!numerata) {
            Seams::prompt().message(u"Impossibile eliminare Piano dei Conti Finanziario"_s, Buttons::Ok,
                                    Icon::Warning, u"ERRORE"_s);
            return false;
        }
        // Deleting a header with rows would leave those rows in the table with a series and number
        // that no header has. They must be deleted first, each through its own availability check.
        if (!riga.children(1).isEmpty()) {
            Seams::prompt().message(
                u"Prima di eliminare l'Intestazione è necessario eliminare le singole Variazioni"_s,
                Buttons::Ok, Icon::Warning, u"ERRORE"_s);
            return false;
        }
        return true;
    }
    // Taking away a variation also changes the budget of its chapter: removing an increase may
    // leave less than is already committed, so the deletion goes through the same check as an
    // edit.
    const QString m = ControllaVariazione(riga, true);
    if (m.isEmpty()) return true;
    Seams::prompt().warning(u"Impossibile cancellare la riga\r\n"_s + m);
    return false;
}

std::optional<FinestraTabella::FiltroCella> frmPrevFinGestVar::filtroCella(const GridRow& riga,
                                                                           const QString& colonna) {
    if (!riga.isValid()) return std::nullopt;
    const bool numerata = riga.buffer() == &dbgPrevFinGestVarNum->model().buffer();
    // The grid is compared as well as the column name, since Importo, ImpCassa and DataReg appear
    // once for each view. No match returns an empty optional and the cell has no key filter.
    for (const Filtro& f : kFiltri)
        if (f.numerata == numerata && colonna.compare(QLatin1String(f.colonna), Qt::CaseInsensitive) == 0)
            return FiltroCella{QString::fromLatin1(f.modo), f.intere, f.decimali};
    return std::nullopt;
}
