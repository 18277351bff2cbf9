/*
 * Runs a two-tab window for treasury lists and the payment and collection orders tied to them: a
 * read-only search grid and a detail grid, both showing lists with their orders below. The search
 * grid's active row decides which list the detail loads, and the detail's active row decides what
 * is deleted, printed, extended or sent as a flow. Orders are tied and untied through claDistinta
 * and not by the grid, so the detail is read again afterwards. The flags aperta_, trovaPremuto_,
 * nuova_ and riposiziona_ decide whether a search or load reads rows, is skipped or leaves the
 * detail empty.
 */
#include "treasury/frmDistinteManRev.h"

#include "body/ErroreComune.h"
#include "common/db/Db.h"
#include "common/grid/TimbroRiga.h"
#include "common/run/Errors.h"
#include "common/run/Ricerche.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Dates.h"
#include "common/values/Valori.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/Clessidra.h"
#include "common/widgets/DescrizioniConti.h"
#include "common/widgets/EseguiStampa.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ValueLists.h"
#include "common/widgets/ucoData.h"
#include "lookups/ucoSerie.h"
#include "shell/claAbilitazioni.h"
#include "shell/widgets/RegistroFinestre.h"
#include "treasury/claOI.h"
#include "ui_frmDistinteManRev.h"

#include <QAction>
#include <QEvent>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString kCR = u"\r\n"_s;
// These are positions in the vectors given to setBands: the list is band 0, then payment orders,
// then collection orders. Changing that order would mix up the permissions and the kind of
// document taken from a band number.
constexpr int kBandaMandati = 1, kBandaReversali = 2;
// The largest 32-bit int, because intero() narrows the keys to int; the row check refuses
// 2147483648.
constexpr int kMaxNumReg = 2147483647;

int intero(const QVariant& v) {
    return int(db::Query::integerFrom(v));
}

// Null gives an invalid date, which the row check and the picker arguments test with isValid(). A
// date-time loses its time part, and other types are left to Date::fromStored().
QDate dataDi(const QVariant& v) {
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    return Date::fromStored(v);
}

// The list band: the columns of Distinte on two lines under "Dati Generali",
// with the account's description and the six computed cells.
// The writer of the detail's lists: it numbers a new list inside its row's
// transaction. One for the windows (they write one row at a time).
const std::shared_ptr<ScrittoreDistinte>& scrittoreDistinte() {
    // Built at first use and shared by the detail bands, because the writingRow handler reads the
    // new number back from this same object's NumeroDato.
    static const auto s = std::make_shared<ScrittoreDistinte>();
    return s;
}

// Both grids use the same columns. The detail version also gets a table, the writer and optimistic
// checking, so it can be written; in the search version every column is made read-only at the end.
GridBand bandaDistinte(bool dettaglio) {
    GridBand b;
    b.key = u"Distinte"_s;
    b.table = dettaglio ? u"Distinte"_s : QString();
    if (dettaglio) b.writer = scrittoreDistinte();
    b.keyColumns = {u"Anno"_s, u"Serie"_s, u"Tipo"_s, u"NumReg"_s};
    b.orderBy = u"Serie, NumReg, DataReg"_s;
    b.optimistic = dettaglio;
    b.lines = 2;
    b.groupCaption = u"Dati Generali"_s;
    const Qt::Alignment centro = Qt::AlignCenter;
    b.columns = {
        GridColumn(u"Serie"_s, u"Serie"_s, 21).valueList(u"TabSerie"_s).at(1, 0),
        GridColumn(u"Tipo"_s, u"Tipo"_s, 21).valueList(u"Tipo"_s).alignment(centro).at(1, 1),
        GridColumn(u"NumReg"_s, u"Distinta"_s, 15)
            .intero()
            .appearance(u"Grassetto"_s)
            .alignment(centro)
            .at(1, 2),
        GridColumn(u"DataReg"_s, u"Data Reg."_s, 15).data().alignment(centro).at(1, 3),
        GridColumn(u"DesPdcEP"_s, u"Conto Cassa"_s, 60).button().at(1, 4),
        GridColumn(u"TotM"_s, u"Totale Mandati"_s, 15)
            .importo()
            .valuta()
            .appearance(u"Avere"_s)
            .readOnly()
            .at(2, 0),
        GridColumn(u"ContaM"_s, u"Nr."_s, 6).intero().alignment(centro).readOnly().at(2, 1),
        GridColumn(u"TotR"_s, u"Totale Reversali"_s, 15)
            .importo()
            .valuta()
            .appearance(u"Dare"_s)
            .readOnly()
            .at(2, 2),
        GridColumn(u"ContaR"_s, u"Nr."_s, 6).intero().alignment(centro).readOnly().at(2, 3),
        GridColumn(u"TotPrecM"_s, u"Rip. Mandati"_s, 15)
            .importo()
            .valuta()
            .appearance(u"Avere"_s)
            .readOnly()
            .at(2, 4),
        GridColumn(u"TotPrecR"_s, u"Rip. Reversali"_s, 15)
            .importo()
            .valuta()
            .appearance(u"Dare"_s)
            .readOnly()
            .at(2, 5),
        GridColumn(u"Descrizione"_s, u"Descrizione"_s, 40).maxLength(255).at(2, 6),
    };
    if (!dettaglio)
        for (GridColumn& c : b.columns) c.readOnly();
    return b;
}

// An order band of the detail: read only, its rows tied to the list by the link columns.
GridBand bandaOrdini(bool mandati) {
    GridBand b;
    const QString t = mandati ? u"Mandati"_s : u"Reversali"_s;
    b.key = t;
    b.caption = t;
    b.select =
        u"SELECT Anno, Serie, NumReg, DataReg, Descrizione, Totale, Provvisorio, TagOI, AnnoD, SerieD, "
        u"TipoD, Distinta FROM "_s +
        t;
    b.orderBy = u"Serie, NumReg"_s;
    // Parent and child keys pair up by position: Anno with AnnoD, Serie with SerieD, Tipo with
    // TipoD, NumReg with Distinta. A list with Serie 1, Tipo 0, NumReg 7 shows the orders of its
    // year holding SerieD 1, TipoD 0, Distinta 7. The order's own NumReg is a different number and
    // takes no part in the link.
    b.parent = 0;
    b.parentKeys = {u"Anno"_s, u"Serie"_s, u"Tipo"_s, u"NumReg"_s};
    b.childKeys = {u"AnnoD"_s, u"SerieD"_s, u"TipoD"_s, u"Distinta"_s};
    b.allowAdd = b.allowDelete = b.allowUpdate = false;
    // A list may hold thousands of orders: they are read as they are shown.
    b.pagedRows = true;
    b.columns = {
        GridColumn(u"Serie"_s, u"Serie"_s, 15).valueList(u"TabSerie"_s).position(0),
        GridColumn(u"NumReg"_s, mandati ? u"Mandato"_s : u"Reversale"_s, 10).intero().position(1),
        GridColumn(u"DataReg"_s, u"Data Reg."_s, 12).data().position(2),
        GridColumn(u"Descrizione"_s, u"Descrizione"_s, 40).position(3),
        GridColumn(u"Totale"_s, u"Importo"_s, 15)
            .importo()
            .valuta()
            .appearance(mandati ? u"Avere"_s : u"Dare"_s)
            .position(4),
        GridColumn(u"Provvisorio"_s, u"Provv."_s, 10)
            .appearance(mandati ? u"Avere"_s : u"Dare"_s)
            .hide()
            .position(5),
        GridColumn(u"TagOI"_s, u"Info Ordinativo Informatico"_s, 30).hide().position(6),
    };
    for (GridColumn& c : b.columns) c.readOnly();
    return b;
}

}  // namespace

// The order of the steps matters: the widgets replace the standard grid, then the toolbar, bands
// and handlers are set up, and the first search and load come last, when the handlers they may
// call are in place.
frmDistinteManRev::frmDistinteManRev(QWidget* parent)
    : FinestraTabella(parent), ui_(new Ui::frmDistinteManRev) {
    corpo_ = new QWidget(this);
    ui_->setupUi(corpo_);
    corpo_->setObjectName(u"corpo"_s);
    setObjectName(u"frmDistinteManRev"_s);
    // The standard grid of the table windows is the detail grid of the form.
    layout_->removeWidget(griglia);
    delete griglia;
    layout_->addWidget(corpo_);
    // The pointer is reassigned straight after the delete, before prepara() runs, so nothing
    // called from here on can reach the deleted grid through it.
    griglia = dbgDistinte = ui_->dbgDistinte;
    dbgRicerca = ui_->dbgRicerca;
    tabDistinte = ui_->tabDistinte;
    lblCount = ui_->lblCount;
    ucoSerie_ = ui_->ucoSerie;
    txtNumReg_ = ui_->txtNumReg;
    txtRicDescrizione_ = ui_->txtRicDescrizione;
    ucoDataDal_ = ui_->ucoDataDal;
    ucoDataAl_ = ui_->ucoDataAl;
    resize(1100, 600);

    prepara(u"Distinte Mandati e Reversali"_s, u"mnuDistinte"_s, QString());
    const struct {
        const char *chiave, *didascalia, *immagine, *tooltip;
        int diritto;
    } pulsanti[] = {
        {"Trova", "Trova", "Trova", "Visualizza un elenco di Distinte", 0},
        {"Nuovo", "Nuovo", "Nuovo", "Inserisci un nuova Distinta", 1},
        {"Elimina", "Elimina", "Elimina", "Elimina la Distinta Selezionata", 3},
        {"Salva", "Salva", "Salva", "Salva le modifiche apportate", 2},
        {"Annulla", "Annulla", "Annulla", "Annulla le modifiche apportate", 2},
        {"Stampa", "Stampa", "Anteprima", "Stampa in anteprima la Distinta", 4},
        {"Flusso", "Flusso", "Elabora", "Genera un flusso 'Ordinativo Informatico'", 2},
        {"ModFlusso", "Mod.Flusso", "Modifica", "Genera un flusso 'Ordinativo Informatico' di modifica", 1},
    };
    for (const auto& p : pulsanti) {
        // The key names the button for later calls of Globale::Pulsante() and is also the text
        // Toolbar_ButtonClick() compares, so renaming it means changing those strings too.
        const QString k = QString::fromLatin1(p.chiave);
        QAction* a = Globale::AggiungiPulsante(Toolbar, k, QString::fromUtf8(p.didascalia),
                                               QString::fromLatin1(p.immagine), QString::fromUtf8(p.tooltip),
                                               aut_, p.diritto);
        connect(a, &QAction::triggered, this, [this, k] { Toolbar_ButtonClick(k); });
    }
    // The two drop-down buttons: the work is done by their entries.
    const auto tendina = [this](const QString& chiave, QMenu*& menu,
                                std::initializer_list<std::pair<QString, QString>> voci) {
        // The button is looked up by key, so it must have been added by the loop above. Each
        // entry's object name is its key and its parent is the menu; findChild() relies on both to
        // reach "Variazione" and "Annullo" later.
        QAction* a = Globale::Pulsante(Toolbar, chiave);
        menu = new QMenu(this);
        for (const auto& [k, testo] : voci) {
            QAction* m = menu->addAction(testo);
            m->setObjectName(k);
            connect(m, &QAction::triggered, this, [this, k] { Toolbar_ButtonMenuClick(k); });
        }
        a->setMenu(menu);
        if (auto* b = qobject_cast<QToolButton*>(Toolbar->widgetForAction(a)))
            b->setPopupMode(QToolButton::MenuButtonPopup);
    };
    tendina(u"Nuovo"_s, menuNuovo_,
            {{u"Distinta"_s, u"Distinta"_s},
             {u"Mandato"_s, u"Aggiungi Mandato"_s},
             {u"Reversale"_s, u"Aggiungi Reversale"_s}});
    tendina(u"ModFlusso"_s, menuModFlusso_,
            {{u"Variazione"_s, u"Variazione"_s}, {u"Annullo"_s, u"Annullo"_s}});
    // The flow buttons are shown by the detail load, for the lists whose cash
    // account takes part in the XML order flow.
    Globale::Pulsante(Toolbar, u"Flusso"_s)->setVisible(false);
    Globale::Pulsante(Toolbar, u"ModFlusso"_s)->setVisible(false);
    Globale::ImpostaAspettoForm(this);

    const qint16 anno = qint16(Globale::Run().AnnoCorrente);
    ucoDataDal_->Anno = ucoDataAl_->Anno = anno;
    // Nine digits keep a typed number at 999999999 or below, within the range of an int.
    txtNumReg_->setMaxLength(9);

    for (Grid* g : {dbgDistinte, dbgRicerca}) {
        g->setBands({bandaDistinte(g == dbgDistinte), bandaOrdini(true), bandaOrdini(false)});
        g->setCaption(QString());
        g->model().appearances()[u"Grassetto"_s].bold = true;
        Globale::CaricaValueList(g->model().valueList(u"TabSerie"_s), u"TabSerie"_s);
        GridValueList& tipo = g->model().valueList(u"Tipo"_s);
        tipo.clear();
        // Code 0 takes both kinds of order. Toolbar_ButtonMenuClick() refuses a payment order for
        // code 2 and a collection order for code 1, so these codes and those tests must stay in
        // step.
        tipo.add(0, u"Mista"_s);
        tipo.add(1, u"Mandati"_s);
        tipo.add(2, u"Reversali"_s);
    }
    // The detail first: the closing question is asked for it, then for the search.
    impostaGriglia(*dbgDistinte);
    impostaGriglia(*dbgRicerca, true);
    dbgDistinte->model().setAllowed(kBandaMandati, false, false, false);
    dbgDistinte->model().setAllowed(kBandaReversali, false, false, false);
    dbgDistinte->view()->setSelectionMode(QAbstractItemView::ExtendedSelection);

    auto& r = dbgRicerca->events();
    r.initializeRow = [this](GridRow& riga, bool) { InizializzaRigaDistinta(riga); };
    r.activeRowChanged = [this](GridRow& riga) { dbgRicerca_RowColChange(riga); };
    r.doubleClickRow = [this](GridRow&) { dbgRicerca_DblClick(); };
    auto& d = dbgDistinte->events();
    d.initializeRow = [this](GridRow& riga, bool) { dbgDistinte_InitializeRow(riga); };
    d.afterRowInsert = [](GridRow& riga) {
        if (riga.band() == 0) (void)riga.setValue(u"Tipo"_s, 0);
    };
    d.beforeRowUpdate = [this](GridRow& riga, bool& cancel) { dbgDistinte_BeforeRowUpdate(riga, cancel); };
    // A list numbered by its write shows its number.
    d.writingRow = [](GridRow& riga, db::Connection&) {
        // The number is taken and reset to 0 in one step, before the row is examined, so a number
        // left by one write cannot appear on a later row.
        const int numero = std::exchange(scrittoreDistinte()->NumeroDato, 0);
        if (riga.band() == 0 && riga.isNew() && numero != 0) (void)riga.setValue(u"NumReg"_s, numero);
    };
    d.beforeEnterEdit = [this](GridRow& riga, const QString& k, bool& cancel) {
        dbgDistinte_BeforeEnterEdit(riga, k, cancel);
    };
    d.beforeRowsDeleted = [this](const QVector<GridRow>& righe, bool& cancel, bool& prompt) {
        dbgDistinte_BeforeRowsDeleted(righe, cancel, prompt);
    };
    d.keyDown = [this](int tasto, Qt::KeyboardModifiers m) { return dbgDistinte_KeyDown(tasto, m); };
    d.clickCellButton = [this](GridRow& riga, const QString& k) { dbgDistinte_ClickCellButton(riga, k); };
    // The handler already present is kept and run first; a plain assignment would drop it.
    d.activeRowChanged = [this, prima = d.activeRowChanged](GridRow& riga) {
        if (prima) prima(riga);
        dbgDistinte_RowColChange(riga);
    };
    d.afterRowsDeleted = [this] {
        // After a deletion the first remaining list becomes active, so the commands that start
        // from rigaDistinta() still have a row to work on.
        Globale::AggiornaGriglia(*dbgDistinte);
        if (dbgDistinte->model().topRowCount() > 0)
            dbgDistinte->setActiveCell(dbgDistinte->model().topRow(0));
    };
    connect(tabDistinte, &QTabWidget::currentChanged, this, [this](int i) { tabDistinte_Click(i); });

    try {
        // The tab signal is connected by now, so a real change of tab here also sets the Trova and
        // Salva buttons.
        tabDistinte->setCurrentIndex(1);
        ucoSerie_->Apri();
        // Both grids empty at opening.
        CercaDistinte();
        CaricaDistinta();
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
    }
    // Up to this point CercaDistinte() runs without a press of Trova but adds a condition that
    // matches no row, and CaricaDistinta() loads an empty detail. From here on a search needs
    // trovaPremuto_. The flag is set even if the opening raised an error.
    aperta_ = true;
}

frmDistinteManRev::~frmDistinteManRev() = default;

// --- grids -----------------------------------------------------------------------------

void frmDistinteManRev::impostaBande(Grid& g, bool dettaglio, int Serie, int Tipo, int NumReg, bool vuota) {
    GridBand b = bandaDistinte(dettaglio);
    b.select = u"SELECT * FROM Distinte WHERE Anno = ?"_s;
    b.binds = {Globale::Run().AnnoCorrente};
    if (vuota) {
        // A condition that is false for every row: the grid gets its columns and bands but reads
        // no list.
        b.select += u" AND 1<>1"_s;
    } else {
        // The binds are positional, so they follow the order of this text, Serie, NumReg, Tipo,
        // and not the order of the parameters.
        b.select += u" AND Serie = ? AND NumReg = ? AND Tipo = ?"_s;
        b.binds << Serie << NumReg << Tipo;
    }
    g.setBands({b, bandaOrdini(true), bandaOrdini(false)});
    g.load(Globale::ConnessioneEnte());
    Globale::OrdinaColonne(g, 0);
    Globale::OrdinaColonne(g, kBandaMandati);
    Globale::OrdinaColonne(g, kBandaReversali);
    if (dettaglio) {
        // The band built above carries none of the user's rights, so they are applied after each
        // load. The order bands stay closed, since their ties change through claDistinta.
        dbgDistinte->model().setAllowed(0, aut_.flInserisci, aut_.FlElimina, aut_.FlModifica);
        dbgDistinte->model().setAllowed(kBandaMandati, false, false, false);
        dbgDistinte->model().setAllowed(kBandaReversali, false, false, false);
    }
}

// Refills the search grid from the filters, then goes back to the list that was in use. Once the
// window is open it returns at once until Trova has been pressed, so the calls made after saving
// or deleting leave an unsearched window as it is.
void frmDistinteManRev::CercaDistinte() {
    if (aperta_ && !trovaPremuto_) return;
    // Both entries depend on the active order, which the reload may replace;
    // dbgDistinte_RowColChange() enables them again when the new row allows it.
    for (const char* k : {"Variazione", "Annullo"})
        if (QAction* a = menuModFlusso_->findChild<QAction*>(QString::fromLatin1(k))) a->setEnabled(false);

    // What to select again afterwards.
    std::optional<std::tuple<int, int, int>> chiave;
    // A saved list in the detail comes before the search grid's active row: after Salva() the
    // detail holds the list just written, and this is how it is found among the new results. A new
    // row is passed over because it may have no number yet.
    const GridRow lista = rigaDistinta();
    if (lista.isValid() && !lista.isNew()) {
        chiave = std::tuple(intero(lista.value(u"Serie"_s)), intero(lista.value(u"Tipo"_s)),
                            intero(lista.value(u"NumReg"_s)));
    } else if (const GridRow a = dbgRicerca->activeRow(); a.isValid() && a.band() == 0) {
        chiave =
            std::tuple(intero(a.value(u"Serie"_s)), intero(a.value(u"Tipo"_s)), intero(a.value(u"NumReg"_s)));
    }

    const Dialect& dialetto = Globale::ConnessioneEnte().dialect();
    GridBand b = bandaDistinte(false);
    b.select = u"SELECT * FROM Distinte WHERE Anno = ?"_s;
    b.binds = {Globale::Run().AnnoCorrente};
    if (!aperta_) b.select += u" AND 1<>1"_s;
    if (const QVariant dal = ucoDataDal_->Value(); dal.isValid() && !dal.isNull()) {
        b.select += u" AND DataReg >= ?"_s;
        b.binds << dataDi(dal);
    }
    if (const QVariant al = ucoDataAl_->Value(); al.isValid() && !al.isNull()) {
        // The whole last day.
        b.select += u" AND DataReg < ?"_s;
        // With 31/03 as the last day the bound is 01/04, so a DataReg of 31/03 at 15:00 still
        // matches.
        b.binds << dataDi(al).addDays(1);
    }
    if (const QString testo = txtRicDescrizione_->text(); !testo.isEmpty()) {
        b.select += u" AND "_s + dialetto.likeNoCase(u"Descrizione"_s, u"?"_s) + Dialect::likeEscape();
        // The text is bound and not joined into the SQL, with a % on both sides so that it matches
        // anywhere in Descrizione.
        b.binds << u"%"_s + Dialect::likeLiteral(testo) + u'%';
    }
    bool ok = false;
    const qlonglong numero = txtNumReg_->text().trimmed().toLongLong(&ok);
    // An empty box, "abc" and 0 add no condition, so lists of every number are searched.
    if (ok && numero > 0) {
        b.select += u" AND Distinte.NumReg = ?"_s;
        b.binds << numero;
    }
    if (!ucoSerie_->Text().trimmed().isEmpty()) {
        b.select += u" AND Distinte.Serie = ?"_s;
        b.binds << ucoSerie_->Codice();
    }
    // While this is set, dbgRicerca_RowColChange() loads nothing, so a row made active in passing
    // by the reload does not replace the detail before the wanted list is found.
    riposiziona_ = chiave.has_value();
    dbgRicerca->setBands({b, bandaOrdini(true), bandaOrdini(false)});
    dbgRicerca->load(Globale::ConnessioneEnte());
    Globale::OrdinaColonne(*dbgRicerca, 0);
    lblCount->setText(u"Trovati:"_s + QString::number(dbgRicerca->model().topRowCount()) + u" Distinte"_s);

    if (chiave) {
        const auto [serie, tipo, num] = *chiave;
        // The loop prefers the full key but keeps the last row with the same number as a fallback.
        // Looking for Serie 1, Tipo 0, NumReg 7 among (2, 0, 7) and (1, 0, 7), it first keeps the
        // former, then replaces it with the latter and stops. If no row has the number, the detail
        // stays as it was.
        GridRow scelta;
        for (int i = 0; i < dbgRicerca->model().topRowCount(); ++i) {
            GridRow r = dbgRicerca->model().topRow(i);
            if (intero(r.value(u"NumReg"_s)) != num) continue;
            scelta = r;
            if (intero(r.value(u"Serie"_s)) == serie && intero(r.value(u"Tipo"_s)) == tipo) break;
        }
        // Cleared before the row is activated, so that row changes load the detail again; the
        // explicit load below does not depend on a change being signalled.
        riposiziona_ = false;
        if (scelta.isValid()) {
            dbgRicerca->setActiveCell(scelta);
            CaricaDistinta();
        }
    }
    riposiziona_ = false;
}

// Picks the list to show in the detail. With Ricarica it is the detail's own list, whatever the
// search grid shows; otherwise it is the list of the search grid's active row. Before Trova is
// pressed, or while a new list is being entered, there is no key and the detail is loaded empty.
void frmDistinteManRev::CaricaDistinta(bool Ricarica) {
    std::optional<std::tuple<int, int, int>> chiave;
    if (Ricarica) {
        const GridRow l = rigaDistinta();
        // With no list in the detail there is nothing to read again, and the grid and flow buttons
        // keep their state.
        if (!l.isValid()) return;
        chiave =
            std::tuple(intero(l.value(u"Serie"_s)), intero(l.value(u"Tipo"_s)), intero(l.value(u"NumReg"_s)));
    } else if (trovaPremuto_ && aperta_ && !nuova_) {
        const GridRow a = dbgRicerca->activeRow();
        // An active order stands for the list above it, so the walk climbs to band 0. An invalid
        // row ends the walk and leaves no key.
        GridRow l = a;
        while (l.isValid() && l.band() != 0) l = l.parent();
        if (l.isValid())
            chiave = std::tuple(intero(l.value(u"Serie"_s)), intero(l.value(u"Tipo"_s)),
                                intero(l.value(u"NumReg"_s)));
    }
    if (chiave) {
        const auto [serie, tipo, num] = *chiave;
        impostaBande(*dbgDistinte, true, serie, tipo, num, false);
        if (dbgDistinte->model().topRowCount() > 0)
            dbgDistinte->setActiveCell(dbgDistinte->model().topRow(0));
    } else {
        impostaBande(*dbgDistinte, true, 0, 0, 0, true);
    }
    // The flow buttons: for a list whose cash account takes part in the flow.
    claAbilitazioni& ab = Globale::Abilitazioni();
    // The account is read from the search grid's row, not from the detail. With OI() false or no
    // active row there, both buttons keep the visibility they had.
    if (ab.OI() && dbgRicerca->activeRow().isValid()) {
        GridRow l = dbgRicerca->activeRow();
        while (l.isValid() && l.band() != 0) l = l.parent();
        // Mastro 1, Conto 2 and Partita 3 give "1.2.3", the text OI_PdcEP() is asked about. An
        // empty answer hides both buttons.
        const QString mcp = QString::number(intero(l.value(u"Mastro"_s))) + u'.' +
                            QString::number(intero(l.value(u"Conto"_s))) + u'.' +
                            QString::number(intero(l.value(u"Partita"_s)));
        const bool inFlusso = l.isValid() && !ab.OI_PdcEP(mcp).isEmpty();
        // The two buttons need different rights: Flusso the right to modify, ModFlusso the right
        // to insert.
        Globale::Pulsante(Toolbar, u"Flusso"_s)->setVisible(inFlusso && aut_.FlModifica);
        Globale::Pulsante(Toolbar, u"ModFlusso"_s)->setVisible(inFlusso && aut_.flInserisci);
    }
}

// Gives "I" for an order that can still be adjusted, "A" for a cancelled one, and an empty text
// for a list, an invalid row, an order without a known word in TagOI, or when OI() is false. Later
// tests overwrite earlier ones, so a TagOI holding both INSERIMENTO and ANNULLO gives "A".
// VARIAZIONE gives "I", so an order already varied can be varied again or cancelled.
QString frmDistinteManRev::MarcatoreOI(const GridRow& riga) {
    if (!riga.isValid() || riga.band() == 0 || !Globale::Abilitazioni().OI()) return {};
    const QString tag = riga.value(u"TagOI"_s).toString();
    QString m;
    if (tag.contains(u"INSERIMENTO"_s)) m = u"I"_s;
    if (tag.contains(u"VARIAZIONE"_s)) m = u"I"_s;
    if (tag.contains(u"ANNULLO"_s)) m = u"A"_s;
    return m;
}

// Runs at each change of the detail's active row. On a list the marker is empty, so both
// adjustment entries are disabled there.
void frmDistinteManRev::dbgDistinte_RowColChange(GridRow& riga) {
    const bool rettificabile = MarcatoreOI(riga) == u"I";
    for (const char* k : {"Variazione", "Annullo"})
        if (QAction* a = menuModFlusso_->findChild<QAction*>(QString::fromLatin1(k)))
            a->setEnabled(rettificabile);
}

// The callers pass document 0 with operation 0 for a whole list, and document 1 (payment order) or
// 2 (collection order) with operation 1 (Variazione) or 2 (Annullo) for a single order. The result
// is true when a flow was generated; a refusal, a "no" or a failed generation gives false and
// skips the reload.
bool frmDistinteManRev::GeneraFlussoOI(int tipoDocumento, int tipoOperazione) {
    GridRow r = tipoDocumento == 0 ? rigaDistinta() : dbgDistinte->activeRow();
    if (!r.isValid()) return false;
    int serie = 0, tipo = 0, num = 0;
    if (tipoDocumento == 0) {
        // A list with a flow already recorded is asked about twice, first for the repetition and
        // then for the generation itself. Anything but a yes ends here, before claOI is involved.
        if (!r.value(u"FlussoOI"_s).toString().isEmpty() &&
            Seams::prompt().message(
                u"Attenzione: è già stato generato un flusso su questa distinta: vuoi procedere comunque?"_s,
                Buttons::YesNo, Icon::Warning) != Answer::Yes)
            return false;
        if (!Seams::prompt().yes(
                u"Confermi la generazione del flusso 'Ordinativo Informatico' per la distinta selezionata?"_s))
            return false;
        serie = intero(r.value(u"Serie"_s));
        tipo = intero(r.value(u"Tipo"_s));
        num = intero(r.value(u"NumReg"_s));
    } else {
        // The same condition that enables the menu entries, tested again on the row itself, so the
        // refusal does not depend on the state of the menu.
        if (MarcatoreOI(r) != u"I") {
            Seams::prompt().error(
                u"Attenzione, non è consentito inserire flussi di rettifica sul documento selezionato!"_s);
            return false;
        }
        if (!Seams::prompt().yes(
                u"Confermi la generazione del flusso 'Ordinativo Informatico' di rettifica per il "
                u"documento selezionato?"_s))
            return false;
        // The type stays 0 here: Serie and NumReg, with the document kind, are what is passed on
        // for a single order.
        serie = intero(r.value(u"Serie"_s));
        num = intero(r.value(u"NumReg"_s));
    }
    claOI oi;
    bool generato = false;
    {
        // Lives just for the generation: the closing brace destroys it before the reload and the
        // opening of the sheet.
        Clessidra clessidra;
        generato =
            oi.GeneraFlusso(qint16(tipoDocumento), quint8(serie), quint8(tipo), num, qint16(tipoOperazione));
    }
    if (!generato) return false;
    // The rows in the grid were read before the generation, so the list is read again. The reload
    // collapses the view, hence the expand that follows.
    CaricaDistinta(true);
    if (GridRow l = rigaDistinta(); l.isValid()) dbgDistinte->expand(l);
    MostraSchedaFlusso(oi.identificativo_flusso);
    return true;
}

void frmDistinteManRev::MostraSchedaFlusso(const QString& flusso) {
    // The folder and the name are joined with nothing between them, so PathFlussi() has to end
    // with a separator.
    const QString percorso = claOI().PathFlussi() + flusso + u".htm"_s;
    if (QFileInfo::exists(percorso))
        Seams::desktop().open(percorso);
    else
        Seams::prompt().error(u"La scheda del flusso non esiste! ("_s + percorso + u')');
}

// Returns the preview's viewer, or null when the detail has no saved list. The two carried-over
// amounts are taken from the row, where CalcolaTotali() put them when the row was initialised, and
// are not computed again here.
frmCRV* frmDistinteManRev::StampaDistinta() {
    GridRow l = rigaDistinta();
    if (!l.isValid() || l.isNew()) return nullptr;
    dbgDistinte->setActiveCell(l);
    const LavoroStampa lavoro =
        LavoroStampaDistinta(intero(l.value(u"Anno"_s)), intero(l.value(u"Serie"_s)),
                             intero(l.value(u"Tipo"_s)), intero(l.value(u"NumReg"_s)),
                             l.value(u"TotPrecM"_s).value<Amount>(), l.value(u"TotPrecR"_s).value<Amount>());
    Clessidra clessidra;
    return Stampe::EseguiStampa(lavoro, Stampe::Destinazione::Anteprima, {}, this, false).visore;
}

// Works from whichever row is active: an order gives the list above it. With nothing active the
// result is an invalid row, so callers test isValid() first.
GridRow frmDistinteManRev::rigaDistinta() const {
    GridRow r = dbgDistinte->activeRow();
    while (r.isValid() && r.band() != 0) r = r.parent();
    return r;
}

void frmDistinteManRev::CalcolaTotali(int Anno, int Serie, int Tipo, int NumReg, GridRow& riga) {
    // The amounts come back in t, but the two counts are read from distinta_ itself. The call must
    // therefore come first, and no other use of distinta_ may slip in before the counts are
    // copied.
    const claDistinta::Totali t = distinta_.CalcolaTotali(Anno, Serie, Tipo, NumReg);
    (void)riga.setValue(u"TotM"_s, QVariant::fromValue(t.TotM));
    (void)riga.setValue(u"ContaM"_s, distinta_.ContaM);
    (void)riga.setValue(u"TotR"_s, QVariant::fromValue(t.TotR));
    (void)riga.setValue(u"ContaR"_s, distinta_.ContaR);
    (void)riga.setValue(u"TotPrecM"_s, QVariant::fromValue(t.TotPrecM));
    (void)riga.setValue(u"TotPrecR"_s, QVariant::fromValue(t.TotPrecR));
}

// Fills the computed cells of a list row in either grid. The totals need a complete key, so a new
// list without a number or series skips them.
void frmDistinteManRev::InizializzaRigaDistinta(GridRow& riga) {
    if (riga.band() != 0) return;
    Globale::ImpostaDescrizioneConto(u"DesPdcEP"_s, riga);
    const int anno = intero(riga.value(u"Anno"_s)), num = intero(riga.value(u"NumReg"_s));
    if (anno > 0 && num > 0 && !riga.value(u"Serie"_s).isNull())
        CalcolaTotali(anno, intero(riga.value(u"Serie"_s)), intero(riga.value(u"Tipo"_s)), num, riga);
    if (riga.value(u"Serie"_s).isNull()) {
        // A single series of the year is the list's.
        QVariantList serie;
        // Entries with a null value do not count as a series. With the entries null and 1 the row
        // gets Serie 1; with 1 and 2 the choice is left to the user.
        for (const GridValueList::Item& i : riga.buffer()->valueList(u"TabSerie"_s).items())
            if (!i.value.isNull()) serie << i.value;
        if (serie.size() == 1) (void)riga.setValue(u"Serie"_s, serie.first());
    }
}

void frmDistinteManRev::dbgDistinte_InitializeRow(GridRow& riga) {
    if (riga.band() == 0) return InizializzaRigaDistinta(riga);
    if (!Globale::Abilitazioni().OI()) return;
    // The two columns start hidden and are shown for the whole band, not for one row: the first
    // order with a non-blank Provvisorio reveals that column for all of them. The bands built by
    // the next load start hidden again.
    GridModel& m = dbgDistinte->model();
    m.setColumnHidden(riga.band(), u"TagOI"_s, false);
    if (!riga.value(u"Provvisorio"_s).toString().trimmed().isEmpty())
        m.setColumnHidden(riga.band(), u"Provvisorio"_s, false);
}

// Moving to another row in the search grid loads its list into the detail at once, except while
// CercaDistinte() is repositioning. Exceptions are caught here because they must not travel
// through Qt's event handling.
void frmDistinteManRev::dbgRicerca_RowColChange(GridRow&) {
    if (riposiziona_) return;
    try {
        CaricaDistinta();
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
    }
}

void frmDistinteManRev::dbgRicerca_DblClick() {
    // The row change has already loaded the detail, so showing its tab is enough.
    tabDistinte->setCurrentIndex(1);
}

// Tells whether orders are tied to the list as it was read. The original values are used because
// the row may hold an unsaved edit: with number 7 changed to 8, the orders of 7 are the ones that
// count. A new row has no orders.
bool frmDistinteManRev::conOrdini(const GridRow& riga) {
    if (!riga.isValid() || riga.isNew()) return false;
    const int anno = intero(riga.original(u"Anno"_s)), serie = intero(riga.original(u"Serie"_s)),
              tipo = intero(riga.original(u"Tipo"_s)), num = intero(riga.original(u"NumReg"_s));
    // A separate object, so the counts kept in distinta_ are not disturbed. TotM() and TotR() are
    // called for the counts they leave in it; their sums are ignored.
    claDistinta d;
    (void)d.TotM(anno, serie, tipo, num);
    (void)d.TotR(anno, serie, tipo, num);
    return d.ContaM + d.ContaR > 0;
}

void frmDistinteManRev::dbgDistinte_BeforeRowUpdate(GridRow& riga, bool& cancel) {
    if (riga.band() != 0) {
        cancel = true;  // order rows are never written through the grid
        return;
    }
    // The two flags tell Salva() that the check ran and how it ended. The outcome starts as failed
    // and becomes good on the last line, so an early return counts as a failure.
    controlloEseguito_ = true;
    controlloRiuscito_ = false;
    const int anno = Globale::Run().AnnoCorrente;
    QString msg;
    // Defaults written into the row.
    if (intero(riga.value(u"Anno"_s)) == 0) (void)riga.setValue(u"Anno"_s, anno);
    // Serie and Tipo are key columns, and the queries here compare them with "=", which a null
    // never satisfies, so an empty one is stored as 0.
    if (riga.value(u"Serie"_s).isNull()) (void)riga.setValue(u"Serie"_s, 0);
    if (riga.value(u"Tipo"_s).isNull()) (void)riga.setValue(u"Tipo"_s, 0);
    bool numeroOk = true;
    // An empty number counts as 0 and passes. Text that is not a number, -1 and 2147483648 are
    // refused.
    const qlonglong numero =
        riga.value(u"NumReg"_s).isNull() ? 0 : riga.value(u"NumReg"_s).toLongLong(&numeroOk);
    // A list without a number takes the next one when it is written (ScrittoreDistinte).
    if (!numeroOk || numero < 0 || numero > kMaxNumReg)
        msg += u"Il numero della Distinta non è corretto"_s + kCR;
    const QDate data = dataDi(riga.value(u"DataReg"_s));
    // The checks add their messages to msg and go on, so the user sees the faults together in a
    // single warning. An invalid date is handed over as an empty text.
    msg += Globale::ControllaData(data.isValid() ? data.toString(u"dd/MM/yyyy"_s) : QString(),
                                  u"La data della Disitnta"_s, anno);
    if (riga.value(u"DesPdcEP"_s).toString().isEmpty()) msg += u"Manca il Conto Cassa"_s + kCR;
    Globale::TimbraRiga(riga);
    if (!msg.isEmpty()) {
        Seams::prompt().warning(u"Attenzione, la riga contiene errori:"_s + kCR + msg);
        cancel = true;
        return;
    }
    controlloRiuscito_ = true;
}

void frmDistinteManRev::dbgDistinte_BeforeEnterEdit(GridRow& riga, const QString& colonna, bool& cancel) {
    if (riga.band() != 0) {
        cancel = true;
        return;
    }
    // The key, date and cash account of a list with orders stay as they are: a
    // changed number or series would leave its orders tied to no list.
    static const QStringList bloccate{u"Serie"_s, u"Tipo"_s, u"NumReg"_s, u"DataReg"_s, u"DesPdcEP"_s};
    for (const QString& b : bloccate)
        if (colonna.compare(b, Qt::CaseInsensitive) == 0 && conOrdini(riga)) {
            cancel = true;
            return;
        }
}

std::optional<FinestraTabella::FiltroCella> frmDistinteManRev::filtroCella(const GridRow& riga,
                                                                           const QString& colonna) {
    // Order cells and the columns not named below get no filter from this window.
    if (riga.band() != 0) return std::nullopt;
    if (colonna.compare(u"Serie"_s, Qt::CaseInsensitive) == 0 ||
        colonna.compare(u"Tipo"_s, Qt::CaseInsensitive) == 0)
        return FiltroCella{u"A"_s, 0, 0};
    if (colonna.compare(u"NumReg"_s, Qt::CaseInsensitive) == 0) return FiltroCella{u"NP"_s, 5, 0};
    if (colonna.compare(u"DataReg"_s, Qt::CaseInsensitive) == 0) return FiltroCella{u"D"_s, 0, 0};
    return std::nullopt;
}

void frmDistinteManRev::dbgDistinte_BeforeRowsDeleted(const QVector<GridRow>&, bool&, bool& prompt) {
    // "Elimina" asked already.
    prompt = false;
}

// F9 on the account cell opens the same choice as the cell's button. compare() gives 0 for equal
// names, so a non-zero result means another column, and false reports the key as not handled.
bool frmDistinteManRev::dbgDistinte_KeyDown(int tasto, Qt::KeyboardModifiers) {
    if (tasto != Qt::Key_F9) return false;
    GridRow r = dbgDistinte->activeRow();
    if (!r.isValid() || r.band() != 0 ||
        dbgDistinte->activeColumn().compare(u"DesPdcEP"_s, Qt::CaseInsensitive))
        return false;
    ScegliContoCassa(r);
    return true;
}

void frmDistinteManRev::dbgDistinte_ClickCellButton(GridRow& riga, const QString& colonna) {
    if (riga.band() == 0 && colonna.compare(u"DesPdcEP"_s, Qt::CaseInsensitive) == 0) ScegliContoCassa(riga);
}

void frmDistinteManRev::ScegliContoCassa(GridRow& riga) {
    // Orders are tied only to a list with their own account, so the account cannot change while
    // the list has orders.
    if (conOrdini(riga)) return;
    // Opening and closing the picker can activate this window again. The flag makes Attivazione()
    // return at once, because a repeated search would reload the detail and replace the row being
    // filled here.
    sceltaConto_ = true;
    std::optional<QVariantMap> s;
    try {
        s = Seams::pickers().pick(Conti::Ricerche, {{u"Tipo"_s, u"C"_s}, {u"HelpTipo"_s, u"PdcEP"_s}});
    } catch (...) {
        // Reset on failure too; otherwise later activations would go on being ignored.
        sceltaConto_ = false;
        throw;
    }
    sceltaConto_ = false;
    if (!s) return;
    // The picker can return an account that is not a cash account, so the flag is tested before
    // the row is touched and a refused choice leaves the old account in place.
    if (!s->value(u"FlCassa"_s).toBool()) {
        Seams::prompt().warning(u"Attenzione, il conto selezionato non è un conto cassa"_s);
        return;
    }
    (void)riga.setValue(u"Mastro"_s, s->value(u"Mastro"_s).toInt());
    (void)riga.setValue(u"Conto"_s, s->value(u"Conto"_s).toInt());
    (void)riga.setValue(u"Partita"_s, s->value(u"Partita"_s).toInt());
    // The description follows from the three codes just written. The row check looks at this cell
    // to decide whether an account is missing, so it must be refreshed together with the codes.
    Globale::ImpostaDescrizioneConto(u"DesPdcEP"_s, riga);
}

// --- commands --------------------------------------------------------------------------

bool frmDistinteManRev::Toolbar_ButtonClick(const QString& chiave) {
    try {
        if (chiave == u"Trova") {
            // From now on activation, saving and deleting may repeat the search, and
            // CaricaDistinta() follows the search grid's row.
            trovaPremuto_ = true;
            CercaDistinte();
        } else if (chiave == u"Salva") {
            Salva();
        } else if (chiave == u"Annulla") {
            Annulla();
        } else if (chiave == u"Elimina") {
            Elimina();
        } else if (chiave == u"Flusso") {
            if (GridRow l = rigaDistinta(); l.isValid()) {
                dbgDistinte->setActiveCell(l);
                GeneraFlussoOI(0, 0);
            }
        } else if (chiave == u"Stampa") {
            StampaDistinta();
        }
        // "Nuovo" and "ModFlusso" act through their entries.
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
    }
    return true;
}

void frmDistinteManRev::Toolbar_ButtonMenuClick(const QString& chiave) {
    try {
        if (chiave == u"Distinta") {
            NuovaDistinta();
        } else if (chiave == u"Variazione" || chiave == u"Annullo") {
            const GridRow a = dbgDistinte->activeRow();
            if (!a.isValid()) return;
            if (a.band() == 0) {
                Seams::prompt().error(u"Occorre selezionare un Mandato o una Reversale!"_s);
                return;
            }
            // The band gives the kind of document and the entry gives the operation: "Annullo" on
            // a collection order calls GeneraFlussoOI(2, 2).
            GeneraFlussoOI(a.band() == kBandaMandati ? 1 : 2, chiave == u"Variazione" ? 1 : 2);
        } else if (chiave == u"Mandato" || chiave == u"Reversale") {
            Globale::Pulsante(Toolbar, u"Elimina"_s)->setEnabled(false);
            GridRow lista = rigaDistinta();
            if (!lista.isValid()) return;
            // The list is made active even when the user stood on one of its orders, so the picker
            // and the reload that follow work on the list row.
            dbgDistinte->setActiveCell(lista);
            const int tipo = intero(lista.value(u"Tipo"_s));
            if (chiave == u"Mandato" && tipo == 2) {
                Seams::prompt().info(u"In questa distinta non è possibile inserire Mandati!"_s);
                return;
            }
            if (chiave == u"Reversale" && tipo == 1) {
                Seams::prompt().info(u"In questa distinta non è possibile inserire Reversali!"_s);
                return;
            }
            AggiungiDocumenti(chiave);
            Globale::Pulsante(Toolbar, u"Elimina"_s)->setEnabled(true);
        }
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
    }
}

void frmDistinteManRev::NuovaDistinta() {
    Globale::Pulsante(Toolbar, u"Elimina"_s)->setEnabled(false);
    // Set before the tab change and the load, because it makes CaricaDistinta() ignore the search
    // grid's row and leave the detail empty for the row added below.
    nuova_ = true;
    tabDistinte->setCurrentIndex(1);
    CaricaDistinta();
    // The search tab is closed until Salva() or Annulla(), so another list cannot be chosen while
    // the new one is being entered.
    tabDistinte->setTabEnabled(0, false);
    GridRow r = dbgDistinte->addRow(0);
    if (!r.isValid()) return;
    const QDate oggi = Seams::clock().today();
    // Today is proposed when it falls in the current working year. Working on 2023 during 2024,
    // the date stays empty for the user to fill in, since the row check is made against the
    // working year.
    if (Globale::Run().AnnoCorrente == oggi.year()) (void)r.setValue(u"DataReg"_s, oggi);
    dbgDistinte->setActiveCell(r, u"Serie"_s);
}

// Saves the detail's row and leaves the insertion state. The check flags are cleared first, so
// they can only describe this attempt.
void frmDistinteManRev::Salva() {
    controlloEseguito_ = controlloRiuscito_ = false;
    // A cell still being typed in is brought into the row first, or its text would be missing from
    // the write.
    dbgDistinte->commitEditor();
    const bool scritta = dbgDistinte->updateData();
    // The check must have run and passed and the write must have succeeded. Otherwise a new list
    // stays in its insertion state, with the search tab closed, so that the user can correct or
    // cancel it.
    if (!controlloEseguito_ || !controlloRiuscito_ || !scritta) return;
    // Cleared before the search, because the CaricaDistinta() it leads to would load an empty
    // detail while the flag is set.
    nuova_ = false;
    if (dbgDistinte->activeRow().isValid()) CercaDistinte();
    tabDistinte->setTabEnabled(0, true);
    Globale::Pulsante(Toolbar, u"Elimina"_s)->setEnabled(true);
}

// Besides dropping the edit, undoes what NuovaDistinta() set up: the search tab and Elimina are
// available again, and the next load follows the search grid's row.
void frmDistinteManRev::Annulla() {
    dbgDistinte->cancelActive();
    Globale::AggiornaGriglia(*dbgDistinte);
    tabDistinte->setTabEnabled(0, true);
    Globale::Pulsante(Toolbar, u"Elimina"_s)->setEnabled(true);
    nuova_ = false;
}

// What is removed depends on the active row. On an order, the selected orders are untied from
// their lists and go on existing; on a saved list, the list itself is deleted, provided that no
// order is tied to it.
void frmDistinteManRev::Elimina() {
    GridRow a = dbgDistinte->activeRow();
    if (!a.isValid()) return;
    if (a.band() != 0) return EscludiDocumenti();
    if (a.isNew()) return;
    // Deleting a list with orders would leave them pointing at a list that no longer exists, so
    // they have to be untied first.
    if (conOrdini(a)) {
        Seams::prompt().info(u"La distinta non è vuota, impossibile cancellarla!"_s);
        return;
    }
    // This is the one question asked: dbgDistinte_BeforeRowsDeleted() switches off the grid's own
    // prompt.
    if (!Seams::prompt().yes(u"Confermi l'eliminazione della Distinta?"_s)) return;
    dbgDistinte->deleteSelected();
    CercaDistinte();
    if (GridRow r = dbgDistinte->activeRow(); r.isValid()) dbgDistinte->expand(r);
}

// Ties a picked order to the list if both have the same account and series. An order of Serie 2
// picked for a list of Serie 1 is passed over without a message, while an error from claDistinta
// is shown. The callers ignore the result, so one order left out does not stop the others.
bool frmDistinteManRev::lega(const QString& Tipo, const GridRow& lista, const QVariantMap& ordine) {
    const auto uguale = [&](const char* k) {
        return intero(ordine.value(QString::fromLatin1(k))) == intero(lista.value(QString::fromLatin1(k)));
    };
    if (!uguale("Mastro") || !uguale("Conto") || !uguale("Partita") || !uguale("Serie")) return false;
    const int anno = intero(ordine.value(u"Anno"_s)), serie = intero(ordine.value(u"Serie"_s)),
              num = intero(ordine.value(u"NumReg"_s));
    const int tipo = intero(lista.value(u"Tipo"_s)), distinta = intero(lista.value(u"NumReg"_s));
    const claDistinta::EsitoLegame e = Tipo == u"Mandato"
                                           ? distinta_.AggiornaMandato(anno, serie, num, tipo, distinta)
                                           : distinta_.AggiornaReversale(anno, serie, num, tipo, distinta);
    if (e == claDistinta::EsitoLegame::Errore) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + distinta_.Errore);
        return false;
    }
    return true;
}

void frmDistinteManRev::AggiungiDocumenti(const QString& Tipo) {
    GridRow lista = rigaDistinta();
    if (!lista.isValid()) return;
    // Orders are tied by the list's number, which a new list may receive only when it is written,
    // and an edited list may still change, so the row has to be saved first.
    if (lista.isNew() || lista.hasChanges()) {
        Seams::prompt().warning(
            u"Prima di selezionare un Mandato/Reversale occorre confermare l'inserimento della Distinta!"_s);
        return;
    }
    const QDate data = dataDi(lista.value(u"DataReg"_s));
    const QVariantMap argomenti{
        {u"Mastro"_s, intero(lista.value(u"Mastro"_s))},
        {u"Conto"_s, intero(lista.value(u"Conto"_s))},
        {u"Partita"_s, intero(lista.value(u"Partita"_s))},
        {u"Serie"_s, intero(lista.value(u"Serie"_s))},
        {u"DataMax"_s, data.isValid() ? data.toString(u"dd/MM/yyyy"_s) : QString()},
        {u"SelMulti"_s, true},
        {u"HelpTipo"_s, Tipo == u"Mandato" ? u"MandatiD"_s : u"ReversaliD"_s},
    };
    const std::optional<QVariantMap> s = Seams::pickers().pick(Conti::Ricerche, argomenti);
    if (s) {
        // The picker's answer can carry one order in its own fields, several in SelRighe, or both.
        // NumReg 0 means that there is no single one.
        if (intero(s->value(u"NumReg"_s)) != 0) lega(Tipo, lista, *s);
        for (const QVariant& v : s->value(u"SelRighe"_s).toList()) lega(Tipo, lista, v.toMap());
    }
    // The next search is then no longer narrowed to one list number.
    txtNumReg_->clear();
    // The reload runs even when the picker was cancelled; after a choice it brings in the newly
    // tied orders and the list's new totals.
    CaricaDistinta(true);
    if (GridRow r = rigaDistinta(); r.isValid()) dbgDistinte->expand(r);
}

// Unties the selected orders from their lists, in the order they were selected in. The run stops
// at the first refusal or error, and orders untied before that stay untied.
void frmDistinteManRev::EscludiDocumenti() {
    // The selected order rows, read before anything is written.
    struct Scelto {
        bool mandato;
        int anno, serie, num;
        QString tagOI;
        GridRow lista;
    };
    QVector<Scelto> scelti;
    // One row can turn up in several selection ranges, for instance when separate cells are
    // selected. Its data pointer identifies it, so each order is taken once; selected list rows
    // are left out.
    QSet<GridRowData*> visti;
    for (const QItemSelectionRange& r : dbgDistinte->view()->selectionModel()->selection())
        for (int i = r.top(); i <= r.bottom(); ++i) {
            GridRow g = dbgDistinte->model().rowAt(r.model()->index(i, 0, r.parent()));
            if (!g.isValid() || g.band() == 0 || visti.contains(g.data())) continue;
            visti.insert(g.data());
            scelti.push_back({g.band() == kBandaMandati, intero(g.value(u"Anno"_s)),
                              intero(g.value(u"Serie"_s)), intero(g.value(u"NumReg"_s)),
                              g.value(u"TagOI"_s).toString(), g.parent()});
        }
    const int n = int(scelti.size());
    bool avvisatoM = false, avvisatoR = false, confermatoM = false, confermatoR = false, escluso = false;
    for (Scelto& s : scelti) {
        // The references pick the flags of the order's kind, so the warning and the question are
        // given once for payment orders and once for collection orders, not once per order.
        bool& avvisato = s.mandato ? avvisatoM : avvisatoR;
        bool& confermato = s.mandato ? confermatoM : confermatoR;
        if (!s.tagOI.trimmed().isEmpty() && !avvisato) {
            Seams::prompt().warning(
                s.mandato
                    ? u"Attenzione, il Mandato è stato inserito in un flusso Ordinativo Informatico!"_s
                    : u"Attenzione, la Reversale è stata inserita in un flusso Ordinativo Informatico!"_s);
            avvisato = true;
            // A confirmation given before the warning no longer counts. With three payment orders,
            // the first without TagOI and the others with it, the question comes at the first, the
            // warning and the question again at the second, and nothing at the third.
            confermato = false;
        }
        if (!confermato) {
            const QString domanda =
                n < 2 ? (s.mandato ? u"Confermi l'esclusione del Mandato selezionato?"_s
                                   : u"Confermi l'esclusione della Reversale selezionata?"_s)
                      : (s.mandato ? u"Confermi l'esclusione dei Mandati selezionati?"_s
                                   : u"Confermi l'esclusione delle Reversali selezionate?"_s);
            // A "no" ends the whole run, including orders of the other kind not yet reached.
            if (!Seams::prompt().yes(domanda)) break;
            confermato = true;
        }
        // The list is stamped as changed and written (its check runs), then the order untied.
        if (s.lista.isValid()) {
            Globale::TimbraRiga(s.lista);
            // If the list cannot be written the order stays tied, so no order leaves a list that
            // was not stamped.
            if (s.lista.hasChanges() && !dbgDistinte->model().updateRow(s.lista)) break;
        }
        // The same calls that tie an order in lega(); type 0 and list number 0 remove the tie.
        const claDistinta::EsitoLegame e = s.mandato
                                               ? distinta_.AggiornaMandato(s.anno, s.serie, s.num, 0, 0)
                                               : distinta_.AggiornaReversale(s.anno, s.serie, s.num, 0, 0);
        if (e == claDistinta::EsitoLegame::Errore) {
            Seams::prompt().error(u"Si è verificato un errore: "_s + distinta_.Errore);
            break;
        }
        escluso = true;
    }
    // With nothing untied the grids are left alone and the user's selection survives.
    if (!escluso) return;
    CercaDistinte();
    // The search above returns at once if Trova was never pressed, so the detail is read again on
    // its own account.
    CaricaDistinta(true);
    if (GridRow r = rigaDistinta(); r.isValid()) dbgDistinte->expand(r);
}

// --- tabs, activation, closing ---------------------------------------------------------

void frmDistinteManRev::tabDistinte_Click(int indice) {
    // Tab 0 is the search and tab 1 the detail: Trova works on the first and Salva on the second.
    if (QAction* a = Globale::Pulsante(Toolbar, u"Trova"_s)) a->setEnabled(indice != 1);
    if (QAction* a = Globale::Pulsante(Toolbar, u"Salva"_s)) a->setEnabled(indice == 1);
}

void frmDistinteManRev::showEvent(QShowEvent* e) {
    FinestraTabella::showEvent(e);
    Attivazione();
}

void frmDistinteManRev::changeEvent(QEvent* e) {
    FinestraTabella::changeEvent(e);
    // The event also arrives when the window loses activation; isActiveWindow() limits the refresh
    // to the moment it gains it.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) Attivazione();
}

// Repeats the search when the user comes back to the window, so changes made elsewhere appear. The
// first activation only moves from the detail tab, chosen by the constructor, to the search tab.
void frmDistinteManRev::Attivazione() {
    if (sceltaConto_) return;
    if (primaAttivazione_) {
        primaAttivazione_ = false;
        tabDistinte->setCurrentIndex(0);
        return;
    }
    const GridRow a = dbgDistinte->activeRow();
    // Without a search, or with no list found by the last one, there is nothing to refresh.
    if (!trovaPremuto_ || dbgRicerca->model().topRowCount() == 0) return;
    // The search reloads the detail too, which would discard an unsaved row or a half-typed cell,
    // so pending work holds the refresh back.
    if ((a.isValid() && (a.hasChanges() || a.isNew())) || dbgDistinte->isEditing()) return;
    try {
        CercaDistinte();
    } catch (const std::exception& ex) {
        Fiscali::ErroreComune(ex);
    }
}

void RegistraFinestreTesoreria() {
    // The function registered here builds a new window at each call and gives it no parent, so its
    // lifetime is up to whoever asks for it.
    RegistroFinestre::registraFinestra(u"frmDistinteManRev"_s,
                                       [] { return static_cast<QWidget*>(new frmDistinteManRev); });
}
