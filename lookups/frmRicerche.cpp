/*
 * Runs one modal search window for many kinds of search: claRicerche turns the kind and the
 * criteria fields into a statement, the grid lists its rows, and the chosen rows are turned back
 * into fields. Criteria must be set before HelpTipo, which builds and loads the list at once. A
 * single choice goes through Scegli into the window's own fields, several through ScegliRighe into
 * SelRighe, and Scelta reads both after the window closes. The kind Abilitazioni makes the same
 * grid an editor of parameters, so the choice handlers test for it and step aside.
 */
#include "lookups/frmRicerche.h"

#include "body/claEsercizio.h"
#include "common/db/ApriDb.h"
#include "common/db/TestoRicerca.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/DescrizioniConti.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ValueLists.h"
#include "common/widgets/ucoToolbar.h"
#include "comms/claEmail.h"
#include "shell/widgets/RegistroFinestre.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The hourglass while a list is built, restored also after an error.
struct Clessidra {
    // Qt keeps override cursors on a stack, so each one set needs exactly one restore. Constructor
    // and destructor keep the two paired on every way out of the function.
    Clessidra() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Clessidra() { QApplication::restoreOverrideCursor(); }
};

// Row looks: already in the calling document (light grey), the parameter of the
// automatic updates (light orange), and the debit and credit looks of a cell.
const QString kPresente = u"Presente"_s;
const QString kArancio = u"AggiornamentiAutomatici"_s;
const QString kDareSinistra = u"DareSinistra"_s;
const QString kAvereSinistra = u"AvereSinistra"_s;

// Twips of the window's rules in pixels (15 twips to a pixel).
constexpr int twips(int t) {
    // The division drops the remainder: 50 twips give 3 pixels, 240 give 16 and 550 give 36.
    return t / 15;
}

// Wraps a row as a function from column name to value, the form in which claRicerche reads rows.
// The closure holds its own GridRow, and a column the row lacks gives an invalid QVariant, so a
// reader can ask for columns that only some kinds select.
claRicerche::CellaRiga cella(const GridRow& riga) {
    return
        [riga](const QString& colonna) { return riga.hasCell(colonna) ? riga.value(colonna) : QVariant(); };
}

}  // namespace

// Builds the parts common to all kinds and connects the events once. Whatever depends on the kind
// (columns, visible buttons, selection mode) is set by apri at each opening.
frmRicerche::frmRicerche(QWidget* parent) : QDialog(parent) {
    setObjectName(u"frmRicerche"_s);
    setModal(true);
    resize(900, 560);
    auto* layout = new QVBoxLayout(this);

    auto* menu = new QMenuBar(this);
    mnuParametri = menu->addMenu(u"&Parametri"_s);
    mnuParametri->setObjectName(u"mnuParametri"_s);
    mnuParametriEmail = mnuParametri->addAction(u"Parametri SMTP Email"_s);
    mnuParametriEmail->setObjectName(u"mnuParametriEmail"_s);
    mnuParametriPEC = mnuParametri->addAction(u"Parametri SMTP PEC"_s);
    mnuParametriPEC->setObjectName(u"mnuParametriPEC"_s);
    // Stays hidden until apri opens the parameter editor; HelpTipo hides it again before each new
    // kind.
    mnuParametri->menuAction()->setVisible(false);
    layout->setMenuBar(menu);

    Toolbar = new ucoToolbar(this);
    Toolbar->setObjectName(u"Toolbar"_s);
    layout->addWidget(Toolbar);
    dbgRicerche = new Grid(this);
    dbgRicerche->setObjectName(u"dbgRicerche"_s);
    layout->addWidget(dbgRicerche, 1);
    cmdAbilitazioni = new QPushButton(u"Abilitazioni"_s, this);
    cmdAbilitazioni->setObjectName(u"cmdAbilitazioni"_s);
    cmdAbilitazioni->setToolTip(u"Aggiunge un record nella tabella"_s);
    cmdAbilitazioni->hide();
    layout->addWidget(cmdAbilitazioni, 0, Qt::AlignLeft);
    connect(cmdAbilitazioni, &QPushButton::clicked, this, [this] {
        GridRow r = dbgRicerche->addRow();
        if (r.isValid()) dbgRicerche->setActiveCell(r, u"Parametro"_s);
    });

    Toolbar->UltraGrid(dbgRicerche);
    Toolbar->ButtonCustomAdd(u"Conferma"_s, u"Conferma"_s.leftJustified(14),
                             u"Conferma la selezione effettuata"_s);
    // Nothing is selected yet. From here on aggiornaConferma follows the selection, except in the
    // parameter editor, where apri enables the button itself.
    Toolbar->ButtonDisable(u"Conferma"_s);
    Toolbar->ButtonCustomAdd(u"Trova"_s, u"Trova"_s.leftJustified(14),
                             u"Includi nella ricerca tutte le righe non visualizzate"_s);
    Toolbar->ButtonHidden(u"Trova"_s);
    Toolbar->ButtonCustomAdd(u"Salva"_s, u"Salva"_s.leftJustified(14),
                             u"Salva le informazioni sulla tabella"_s);
    Toolbar->ButtonHidden(u"Salva"_s);

    connect(Toolbar, &ucoToolbar::ButtonClick, this, &frmRicerche::Toolbar_ButtonClick);
    connect(mnuParametriEmail, &QAction::triggered, this, [this] { mnuParametri_Click(false); });
    connect(mnuParametriPEC, &QAction::triggered, this, [this] { mnuParametri_Click(true); });
    dbgRicerche->events().keyDown = [this](int k, Qt::KeyboardModifiers m) {
        return dbgRicerche_KeyDown(k, m);
    };
    dbgRicerche->events().doubleClickRow = [this](GridRow& r) { dbgRicerche_DoubleClick(r); };
    dbgRicerche->events().rowsRead = [this](const QVector<GridRow>& r) { dbgRicerche_RowsRead(r); };
    dbgRicerche->events().initializeRow = [this](GridRow& r, bool) { dbgRicerche_InitializeRow(r); };
    dbgRicerche->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    // This is tied to the selection model the view has now. Giving the view another model would
    // replace it, and "Conferma" would no longer follow the selection.
    connect(dbgRicerche->view()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { aggiornaConferma(); });
    dbgRicerche->events().error = [](GridError& e) { Globale::ErroreGriglia(e); };
    // A member-register connection text written here keeps no password: the
    // password goes to the protected settings and the row keeps the rest.
    dbgRicerche->events().beforeRowUpdate = [this](GridRow& r, bool& cancel) {
        // Only the row of this one parameter in the editor is treated; its name is compared
        // trimmed and without regard to case. Every other row is written as typed.
        if (!abilitazioni() || r.value(u"Parametro"_s)
                                       .toString()
                                       .trimmed()
                                       .compare(u"ExtAlboConnectionString"_s, Qt::CaseInsensitive) != 0)
            return;
        QString password;
        const QString senza = Condivisa::SenzaPassword(r.value(u"Valore"_s).toString(), &password);
        // A text without a password needs no splitting and is written unchanged. What was stored
        // for it earlier is not touched here.
        if (password.isEmpty()) return;
        try {
            // Storing comes before the row is changed. If it fails, the update is cancelled, so
            // the user never ends up with a row stripped of a password that was kept nowhere.
            Condivisa::ConservaPassword(senza, password);
        } catch (const std::exception& e) {
            cancel = true;
            Errori::Confine(e, u"frmRicerche"_s);
            return;
        }
        r.setValue(u"Valore"_s, senza);
    };
}

frmRicerche::~frmRicerche() = default;

void frmRicerche::ClearAll() {
    // Assigning a fresh CampiRicerca over the base part resets every field declared there, so a
    // field added to that type is cleared without a change here.
    static_cast<CampiRicerca&>(*this) = CampiRicerca();
    SelRighe.reset();
}

// Also false while no kind is set, because an empty optional never equals a value.
bool frmRicerche::abilitazioni() const {
    return tipo_ == TipoRicerca::Abilitazioni;
}

// The kind is the trigger: it sets the title and loads the list straight away with the criteria
// present at that moment. An unknown name leaves tipo_ empty, which the handlers take to mean that
// there is nothing to choose.
void frmRicerche::HelpTipo(const QString& tipo) {
    mnuParametri->menuAction()->setVisible(false);
    helpTipo_ = tipo;
    tipo_ = claRicerche::Tipo(tipo);
    if (!tipo_) {
        Seams::prompt().warning(u"Attenzione, 'HelpTipo' non definito!"_s);
        return;
    }
    setWindowTitle(claRicerche::Caption(*tipo_));
    apri();
}

// Builds the kind's statement and binds the grid to it.
void frmRicerche::apri() {
    Clessidra clessidra;
    try {
        // The window itself is passed as the set of criteria, since it derives from CampiRicerca.
        // The result also names the connection to read from, used further down by load.
        const IstruzioneRicerca i = claRicerche::Apri(*tipo_, *this, Cnn);
        const bool modificabile = abilitazioni();
        GridBand band;
        band.key = u"Righe"_s;
        if (i.select.isEmpty()) {
            // No statement for this user: an empty list.
            band = GridBand::inMemory(u"Righe"_s, {u"Descrizione"_s});
        } else {
            band.select = i.select;
            band.binds = i.binds;
            band.orderBy = i.orderBy;
            band.table = i.tabella;
            band.keyColumns = i.chiavi;
        }
        // Only the parameter editor may change rows; in every other kind the list is for choosing.
        band.allowAdd = band.allowDelete = band.allowUpdate = modificabile;
        impostaColonne(band);
        // The look-ups of the previous list must go before the new rows are read, because
        // dbgRicerche_RowsRead only ever adds to this set.
        riportati_.clear();
        dbgRicerche->setBands({band});
        Globale::ImpostaGriglia(*dbgRicerche, modificabile);
        GridModel& m = dbgRicerche->model();
        // Both looks are copies of the grid's debit and credit ones with only the alignment
        // changed. They are for cells that hold a word, such as "Entrate", instead of an amount.
        for (const auto& [nome, base] :
             {std::pair{kDareSinistra, u"Dare"_s}, std::pair{kAvereSinistra, u"Avere"_s}}) {
            GridAppearance a = m.appearances().value(base);
            a.alignment = Qt::AlignLeft;
            m.appearances().insert(nome, a);
        }
        m.appearances().insert(
            kPresente, GridAppearance{QColor(), QColor(0xC0, 0xC0, 0xC0), {}, 0, std::nullopt, std::nullopt});
        m.appearances().insert(
            kArancio, GridAppearance{QColor(), QColor(0xFF, 0xC0, 0x80), {}, 0, std::nullopt, std::nullopt});
        dbgRicerche->setCaption({});
        caricando_ = true;
        // Resets caricando_ when the try block is left, also by an exception. If the flag stayed
        // true, mostraProvvisorio would change the columns at once even while the view is
        // painting.
        struct Fine {
            bool& b;
            ~Fine() { b = false; }
        } fine{caricando_};
        if (i.select.isEmpty())
            dbgRicerche->load();
        else
            dbgRicerche->load(*i.cn);
        Globale::OrdinaColonne(*dbgRicerche, 0);
        dbgRicerche->applyColumns();
        // With a single choice nothing can be selected, so righeScelte is empty, "Conferma" stays
        // disabled, and Enter or a double click takes the active row.
        dbgRicerche->view()->setSelectionMode(SelMulti ? QAbstractItemView::ExtendedSelection
                                                       : QAbstractItemView::NoSelection);
        cmdAbilitazioni->setVisible(modificabile);
        // The toolbar writes and clears the grid only where it is edited: elsewhere
        // "Conferma" takes the selected rows as they are.
        Toolbar->UltraGrid(modificabile ? dbgRicerche : nullptr);
        // Sets the button for the new list. In the parameter editor this call returns at once, and
        // the button is enabled a few lines below.
        aggiornaConferma();
        // The statement tells whether the search was narrowed in a way that "Trova" can lift.
        if (i.trova)
            Toolbar->ButtonVisible(u"Trova"_s);
        else
            Toolbar->ButtonHidden(u"Trova"_s);
        if (modificabile) {
            Toolbar->ButtonVisible(u"Salva"_s);
            Toolbar->ButtonEnable(u"Conferma"_s);
            mnuParametri->menuAction()->setVisible(true);
        } else {
            Toolbar->ButtonHidden(u"Salva"_s);
        }
    } catch (const db::TestoRifiutato& e) {
        // A search text that was refused is the user's to correct, so it is shown as a warning
        // with its own message; other errors take the common route in the next handler. Either way
        // the bands are removed, so no rows of an earlier search stay on view under the new title.
        dbgRicerche->setBands({});
        Seams::prompt().warning(e.message());
    } catch (const std::exception& e) {
        dbgRicerche->setBands({});
        Errori::Confine(e, u"frmRicerche"_s);
    }
}

// Fills the band's columns for the current kind, so tipo_ must be set. Commitments, assessments
// and orders get a two-line layout with places given by at(line, position); the other kinds get
// one line in the order written.
void frmRicerche::impostaColonne(GridBand& band) {
    const TipoRicerca t = *tipo_;
    GridModel& m = dbgRicerche->model();
    // Columns that are read but not listed stay out of sight, yet their values can still be used:
    // the row handlers read Data, Anno and Progressivo this way.
    band.hideUnlisted = true;
    band.lines = 1;
    band.groupCaption.clear();
    const auto centro = Qt::Alignment(Qt::AlignHCenter);
    auto grassetto = [](GridColumn c) {
        // Centred bold numbers.
        c.alignment(Qt::AlignHCenter).appearance(u"Grassetto"_s);
        return c;
    };
    m.appearances().insert(u"Grassetto"_s, GridAppearance{{}, {}, {}, 0, true, std::nullopt});
    QVector<GridColumn> cols;
    if (claRicerche::Impegni(t) || claRicerche::Accertamenti(t)) {
        const bool imp = claRicerche::Impegni(t), lq = claRicerche::Liquidazioni(t);
        // This picks the caption pair for amount and residue. ImpegniPN shows "Impegnato" and "Da
        // Liquidare", while the other commitment kinds show "Liquidato" and "Da Pagare";
        // assessments change theirs in the same way.
        const bool pn = t == TipoRicerca::ImpegniPN || t == TipoRicerca::AccertamentiPN;
        const claEsercizio& es = Globale::Esercizio();
        // Either of the two settings brings up both columns, the centre and the UPB, so the layout
        // has a single variant with them and a single one without.
        const bool centri = es.GestCdR || es.GestUPB;
        GridColumn importo(
            u"Importo"_s,
            imp ? (pn ? u"Impegnato"_s : u"Liquidato"_s) : (pn ? u"Accertato"_s : u"Registrato"_s), 15);
        importo.importo().appearance(u"Grassetto"_s);
        GridColumn residuo(
            u"Residuo"_s,
            imp ? (pn ? u"Da Liquidare"_s : u"Da Pagare"_s) : (pn ? u"Da Registrare"_s : u"Da Riscuotere"_s),
            15);
        residuo.importo();
        cols = {
            GridColumn(u"DesPdcF"_s, u"Piano dei Conti Finanziario"_s, 35).at(1, 0),
            GridColumn(u"DesCdR"_s, u"Centro di Responsabilità"_s, 35).at(1, 1).hide(!centri),
            grassetto(GridColumn(u"NumReg"_s, imp ? u"Impegno"_s : u"Accertamento"_s, 15)).at(1, 2),
            // The liquidating entry's number and date take the place of the
            // residue number and the registration date.
            grassetto(GridColumn(u"NumRegRes"_s, u"N. Residuo"_s, 15)).at(1, 3).hide(lq),
            GridColumn(u"DataReg"_s, u"Data Reg."_s, 10).data().alignment(centro).at(1, 4).hide(lq),
            importo.at(1, 5),
            GridColumn(u"RagSoc"_s, u"Anagrafica"_s, 35).at(2, 0).hide(lq),
            GridColumn(u"UPB"_s, u"Unità Previsionale di Base"_s, 35)
                .valueList(u"TabUPB"_s)
                .at(2, 1)
                .hide(!centri),
            GridColumn(u"DescrizionePlus"_s, u"Descrizione"_s, 40).at(2, 2),
            residuo.at(2, 3),
            GridColumn(u"FlLock"_s, u"FlLock"_s).flag().hide(),
        };
        // These three columns use the places (1, 3), (1, 4) and (2, 0), which the list above frees
        // with hide(lq). A column moved in one of the two lists must be moved in the other, or two
        // visible columns will claim one place.
        if (lq) {
            cols << grassetto(GridColumn(u"NumRegPN"_s, u"Num. Reg."_s, 15)).at(1, 3)
                 << GridColumn(u"DataLiq"_s, u"Data Liq."_s, 10).data().alignment(centro).at(1, 4)
                 << GridColumn(u"CliForLiq"_s, u"Anagrafica"_s, 35).valueList(u"CliFor"_s).at(2, 0);
        }
        // One group on two lines; the group has no header of its own.
        band.lines = 2;
        // The value lists only turn codes into descriptions, so a failure to load them must not
        // stop the search.
        try {
            if (centri) Globale::CaricaValueList(m.valueList(u"TabUPB"_s), u"TabUPB"_s, true);
            if (lq) Globale::AggiungiValueListCliFor(m);
        } catch (const std::exception&) {
            // The column shows its codes.
        }
    } else if (claRicerche::Ordini(t)) {
        band.lines = 2;
        // Only payment and collection orders get a heading over the group; the other kinds of this
        // branch leave it empty.
        band.groupCaption = t == TipoRicerca::Mandati     ? u"Selezione Mandati"_s
                            : t == TipoRicerca::Reversali ? u"Selezione Reversali"_s
                                                          : QString();
        GridColumn totale(u"Totale"_s, u"Imp. Totale"_s, 15);
        totale.importo();
        cols = {
            GridColumn(u"DesSerie"_s, u"Serie"_s, 20).at(1, 0),
            grassetto(GridColumn(u"NumReg"_s, u"Numero"_s, 10)).at(1, 1),
            GridColumn(u"DataReg"_s, u"Data Reg."_s, 10).data().alignment(centro).at(1, 2),
            GridColumn(u"Descrizione"_s, {}, 50).at(1, 3),
            GridColumn(u"DesPdcEP"_s, u"Conto Cassa"_s, 40).at(2, 0),
            GridColumn(u"CliFor"_s, u"Anagrafica"_s, 35).valueList(u"CliFor"_s).at(2, 1),
            totale.at(2, 2),
            // Shown once a row with a provisional number is read.
            GridColumn(u"Provvisorio"_s, u"Provv."_s, 10).alignment(centro).at(2, 3).hide(),
        };
        try {
            Globale::AggiungiValueListCliFor(m);
        } catch (const std::exception&) {
        }
    } else {
        auto c = [](const char* key, const QString& caption, int width) {
            return GridColumn(QString::fromUtf8(key), caption, width);
        };
        const QString proprio;  // the header shows the column's own name
        switch (t) {
            case TipoRicerca::TabPag:
                cols = {c("Codice", u"Codice"_s, 10), c("Descrizione", proprio, 50)};
                break;
            case TipoRicerca::PdcF: {
                GridValueList& tipo = m.valueList(u"Tipo"_s);
                // The value list belongs to the grid's model, which outlives one search. It is
                // emptied first so that opening this kind again does not pile up the same entries.
                tipo.clear();
                tipo.add(u"E"_s, u"Entrate"_s);
                tipo.add(u"U"_s, u"Uscite"_s);
                GridValueList& natura = m.valueList(u"Natura"_s);
                natura.clear();
                natura.add(u"A"_s, u"correnti"_s);
                natura.add(u"B"_s, u"c/capitale"_s);
                natura.add(u"C"_s, u"per gestioni speciali"_s);
                natura.add(u"D"_s, u"per partite di giro"_s);
                cols = {c("Tipo", proprio, 8).valueList(u"Tipo"_s),
                        c("Natura", proprio, 15).valueList(u"Natura"_s)};
                for (const char* k : {"Titolo", "Categoria", "Capitolo", "Voce"})
                    cols << c(k, proprio, 8).alignment(centro);
                cols << c("Descrizione", proprio, 50);
                break;
            }
            case TipoRicerca::PdcEP: {
                GridValueList& flag = m.valueList(u"Flag"_s);
                // Emptied before filling for the same reason as the lists of PdcF.
                flag.clear();
                flag.add(u"A"_s, u"ATTIVITA`"_s);
                flag.add(u"P"_s, u"PASSIVITA`"_s);
                flag.add(u"R"_s, u"PROVENTI"_s);
                flag.add(u"C"_s, u"COSTI"_s);
                cols = {c("Flag", u"Tipo"_s, 12).valueList(u"Flag"_s).alignment(Qt::AlignLeft)};
                for (const char* k : {"Mastro", "Conto", "Partita"})
                    cols << c(k, proprio, 10).alignment(centro);
                cols << c("Descrizione", proprio, 50);
                break;
            }
            case TipoRicerca::TabCdC:
                cols = {c("CdC1", u"Liv.1"_s, 8),
                        c("CdC2", u"Liv.2"_s, 8),
                        c("CdC3", u"Liv.3"_s, 8),
                        c("Descrizione1", u"Descrizione Liv.1"_s, 30),
                        c("Descrizione2", u"Descrizione Liv.2"_s, 30),
                        c("Descrizione", proprio, 40)};
                break;
            case TipoRicerca::PrimaNotaPagamento:
                // Segno and Saldo get their values in dbgRicerche_InitializeRow, from FlagCF,
                // TotDoc and TotPag of the same row.
                cols = {c("Anno", u"Anno"_s, 8),
                        c("NumReg", u"Num.Reg."_s, 10),
                        c("DataReg", u"Data Reg."_s, 12).data(),
                        c("NumDoc", u"Num.Doc."_s, 10),
                        c("DataDoc", u"Data Doc."_s, 12).data(),
                        c("Descrizione", proprio, 30),
                        c("Segno", proprio, 8).alignment(centro),
                        c("TotDoc", u"Importo"_s, 12).importo().appearance(u"Dare"_s),
                        c("TotPag", u"Pagato"_s, 12).importo().appearance(u"Avere"_s),
                        c("Saldo", u"Saldo"_s, 12).importo().appearance(u"Dare"_s)};
                break;
            case TipoRicerca::Nazioni:
                cols = {c("Descrizione", proprio, 40), c("CodISOA2", u"ISO Alpha-2"_s, 15).alignment(centro),
                        c("CodISOA3", u"ISO Alpha-3"_s, 15).alignment(centro),
                        c("CodISON3", u"ISO Numeric-3"_s, 15).alignment(centro)};
                break;
            case TipoRicerca::Abilitazioni:
                cols = {c("Parametro", proprio, 40), c("Valore", proprio, 40), c("Note", proprio, 60)};
                break;
            case TipoRicerca::AnagraficaCNO:
                cols = {c("CodOrdine", u"Ordine"_s, 15).alignment(centro),
                        c("NumIscrizione", u"Num.Iscr."_s, 10),
                        c("flSTP", u"STP"_s, 6),
                        c("Cognome", u"Cognome"_s, 20),
                        c("Nome", u"Nome"_s, 15),
                        c("Denominazione", u"Denominazione"_s, 40),
                        c("DataNascita", u"Dt.Nascita"_s, 15).data(),
                        c("LuogoNascita", u"Luogo Nascita"_s, 20),
                        c("ProvinciaNascita", u"Provincia Nascita"_s, 20),
                        c("CodiceFiscale", u"Cod.Fiscale"_s, 16),
                        c("PartitaIVA", u"Partita IVA"_s, 11),
                        c("CodStato", u"Stato"_s, 10).alignment(centro)};
                break;
            default:
                break;
        }
        // The order of the list is the order on screen, so a column is moved by moving its entry.
        for (int i = 0; i < cols.size(); ++i) cols[i].position(i);
    }
    // This is the in-memory band that apri makes when there is no statement. Returning here keeps
    // its one column; the columns of the kind would name cells its rows do not have.
    if (band.select.isEmpty() && band.source) {
        // An empty list: only the columns its rows have.
        band.hideUnlisted = false;
        return;
    }
    band.columns = cols;
}

// Reads the carried-over commitments or assessments of the rows of a page in one
// look-up of the commitments service, for the padlock of each row (none in a build
// without that service).
void frmRicerche::dbgRicerche_RowsRead(const QVector<GridRow>& righe) {
    // Other kinds have no padlock, so they cost no look-up.
    if (!tipo_ || !(claRicerche::Impegni(*tipo_) || claRicerche::Accertamenti(*tipo_))) return;
    ServiziImpegni* impegni = Servizi::di<ServiziImpegni>();
    if (!impegni) return;
    QVector<std::pair<int, QDate>> origini;
    for (const GridRow& r : righe) {
        // Number and date together identify a commitment or assessment. A row without either cell
        // cannot be looked up and is passed over.
        if (!r.hasCell(u"NumReg"_s) || !r.hasCell(u"Data"_s)) continue;
        bool ok = false;
        // A residue number, when there is one, stands for the row: NumReg 120 with NumRegRes "45"
        // is looked up as 45, while an empty text or "0" leaves 120. dbgRicerche_InitializeRow
        // applies the same rule, and the two must stay alike or the padlock's key will not be
        // found.
        const int res =
            r.hasCell(u"NumRegRes"_s) ? r.value(u"NumRegRes"_s).toString().trimmed().toInt(&ok) : 0;
        origini.push_back({ok && res != 0 ? res : r.value(u"NumReg"_s).toInt(), r.value(u"Data"_s).toDate()});
    }
    try {
        // Entries are searched in the year after the current one: with 2024 open, those carried
        // into 2025.
        const int prossimo = Globale::Run().AnnoCorrente + 1;
        // The results are added to those of the pages read before, whose rows may be initialised
        // again when shown.
        riportati_.unite(impegni->CercaResidui(claRicerche::Accertamenti(*tipo_), prossimo, origini));
    } catch (const std::exception&) {
        // No padlocks on this page.
    }
}

// Derives what the statement does not give: padlock, composed description, sign, balance and
// colours. The padlock rests on the set filled by dbgRicerche_RowsRead, so a row initialised
// before its page was looked up shows none. An error leaves the row listed without its remaining
// marks.
void frmRicerche::dbgRicerche_InitializeRow(GridRow& r) {
    if (!tipo_) return;
    const TipoRicerca t = *tipo_;
    try {
        if (claRicerche::Impegni(t) || claRicerche::Accertamenti(t)) {
            bool ok = false;
            const int res = r.value(u"NumRegRes"_s).toString().trimmed().toInt(&ok);
            const int n = ok && res != 0 ? res : r.value(u"NumReg"_s).toInt();
            // FlLock is more than the picture's companion: Scegli reads it later to warn that the
            // row has moved to the next year.
            if (r.hasCell(u"Data"_s) && riportati_.contains({n, r.value(u"Data"_s).toDate()})) {
                (void)r.setValue(u"FlLock"_s, true);
                r.setMark(u"NumReg"_s, u"Immagine"_s, Globale::ListaImmagini().immagine(u"Lock"_s));
            }
            (void)r.setValue(u"DescrizionePlus"_s, claRicerche::DescrizionePlus(t, cella(r)));
            // Only when the calling document passed its rows is there anything to compare. A match
            // needs the same side ("I" or "A"), year, number and Progressivo.
            if (!impAccs_.isEmpty()) {
                const bool lq = claRicerche::Liquidazioni(t);
                const QString lato = claRicerche::Impegni(t) ? u"I"_s : u"A"_s;
                const int anno = r.value(u"Anno"_s).toInt(), numReg = r.value(u"NumReg"_s).toInt(),
                          prog = r.value(u"Progressivo"_s).toInt();
                for (const RigaImpAccDocumento& ia : impAccs_) {
                    if (ia.ImpAcc != lato || ia.Anno != anno || ia.NumReg != numReg || ia.Progressivo != prog)
                        continue;
                    // One commitment can be liquidated by several entries, so here the entry must
                    // match as well. If the document holds commitment 15 through entry 7, the row
                    // of commitment 15 with entry 9 stays unmarked.
                    if (lq && (ia.AnnoPN != r.value(u"AnnoPN"_s).toInt() ||
                               ia.NumRegPN != r.value(u"NumRegPN"_s).toInt()))
                        continue;
                    r.setAppearance(kPresente);
                }
            }
        } else if (claRicerche::Ordini(t)) {
            // One row with a provisional number is enough to show the column for the whole list.
            if (!r.value(u"Provvisorio"_s).toString().isEmpty()) mostraProvvisorio();
        } else if (t == TipoRicerca::PdcF) {
            const QString tipo = r.value(u"Tipo"_s).toString();
            // "E" gets the debit look and "U" the credit look. Any other value keeps the plain
            // cell.
            if (tipo == u"E" || tipo == u"U")
                r.setCellAppearance(u"Tipo"_s, tipo == u"E" ? kDareSinistra : kAvereSinistra);
        } else if (t == TipoRicerca::PdcEP) {
            const QString flag = r.value(u"Flag"_s).toString();
            // Assets and revenues take the debit look, liabilities and costs the credit one.
            if (flag == u"A" || flag == u"R")
                r.setCellAppearance(u"Flag"_s, kDareSinistra);
            else if (flag == u"P" || flag == u"C")
                r.setCellAppearance(u"Flag"_s, kAvereSinistra);
        } else if (t == TipoRicerca::PrimaNotaPagamento) {
            // "C" gives the sign "D" and "F" gives "A"; anything else leaves it empty. The balance
            // is the document total less what was paid: 1000.00 with 250.00 paid leaves 750.00.
            const QString cf = r.value(u"FlagCF"_s).toString();
            (void)r.setValue(u"Segno"_s, cf == u"C" ? u"D"_s : cf == u"F" ? u"A"_s : QString());
            (void)r.setValue(u"Saldo"_s, GridBuffer::amountOf(r.value(u"TotDoc"_s)) -
                                             GridBuffer::amountOf(r.value(u"TotPag"_s)));
        } else if (t == TipoRicerca::Abilitazioni) {
            if (r.value(u"Parametro"_s).toString() == u"AggiornamentiAutomatici") r.setAppearance(kArancio);
        }
    } catch (const std::exception&) {
        // A row without its marks.
    }
}

void frmRicerche::mostraProvvisorio() {
    // Once the column is visible, later rows with a provisional number change nothing.
    if (!dbgRicerche->model().columnHidden(0, u"Provvisorio"_s)) return;
    // While the view reads rows to paint them the columns change afterwards.
    auto mostra = [this] {
        dbgRicerche->model().setColumnHidden(0, u"Provvisorio"_s, false);
        dbgRicerche->applyColumns();
    };
    // During apri the change can be made at once. Later pages are read while the view paints, so
    // the call waits for the event loop; several rows may queue it before the first runs, which
    // only sets the same state again. Queued on this, it is dropped if the window is destroyed
    // first.
    if (caricando_)
        mostra();
    else
        QMetaObject::invokeMethod(this, mostra, Qt::QueuedConnection);
}

bool frmRicerche::confermaPresente(const GridRow& riga) {
    // The grey look is itself the record that the row is in the document: no other flag is kept.
    // Giving a row another look after it was marked would therefore also drop this question.
    if (!riga.isValid() || riga.data()->appearance != kPresente) return true;
    return Seams::prompt().yes(u"Attenzione, la riga selezionata è già presente nel documento: confermi?"_s);
}

void frmRicerche::aggiornaConferma() {
    // The editor's "Conferma" closes the window and needs no selection, so its state is left as
    // apri set it.
    if (abilitazioni()) return;
    const bool scelte =
        dbgRicerche->view()->selectionModel() && dbgRicerche->view()->selectionModel()->hasSelection();
    if (scelte)
        Toolbar->ButtonEnable(u"Conferma"_s);
    else
        Toolbar->ButtonDisable(u"Conferma"_s);
}

QVector<GridRow> frmRicerche::righeScelte() const {
    // Rows with any cell selected (the cells past the shown columns never are), in
    // the order they were selected.
    QVector<GridRow> righe;
    // The selection comes as ranges of cells, and one row can lie in more than one of them, hence
    // the test against rows already taken. Column 0 serves only to reach the row.
    for (const QItemSelectionRange& r : dbgRicerche->view()->selectionModel()->selection())
        for (int i = r.top(); i <= r.bottom(); ++i)
            if (GridRow g = dbgRicerche->model().rowAt(r.model()->index(i, 0, r.parent()));
                g.isValid() && !righe.contains(g))
                righe << g;
    return righe;
}

// Enter or a double click. With rows selected in a search of document rows
// (commitments, assessments, orders) it does what "Conferma" does: the rows are
// taken and the window closes. Otherwise the active row is the single choice
// (with rows selected in another kind, the one under the cursor, or else the
// one selected), so Enter never leaves the window open with nothing chosen.
void frmRicerche::scegliAttiva() {
    // In the editor Enter belongs to the cell being edited, and there is nothing to choose.
    if (abilitazioni()) return;
    const QVector<GridRow> righe = righeScelte();
    if (!righe.isEmpty() && tipo_ &&
        (claRicerche::Impegni(*tipo_) || claRicerche::Accertamenti(*tipo_) || claRicerche::Ordini(*tipo_))) {
        // The window closes even if the user refuses a row that is already in the document. What
        // was collected before the refusal is kept, and with nothing collected Scelta returns no
        // choice unless the fields hold one.
        ScegliRighe(righe);
        accept();
        return;
    }
    GridRow attiva = dbgRicerche->activeRow();
    // With no active row, a lone selected row is unambiguous; with several the method does nothing
    // and the window stays open.
    if (!attiva.isValid() && righe.size() == 1) attiva = righe.first();
    if (attiva.isValid()) Scegli(attiva);
}

void frmRicerche::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // The grid takes the window's height less the toolbar (multiple choice) or a
    // margin, and its width less a margin.
    const int alto = SelMulti ? dbgRicerche->y() : twips(50);
    // For a single choice in a window 560 pixels high this gives 560 - 3 - 36 = 521. With multiple
    // choice the grid's real top and the toolbar's height are taken off, and then 16 pixels more.
    const int altezza =
        SelMulti ? height() - alto - Toolbar->height() - twips(250) : height() - alto - twips(550);
    // A very small window can make the result zero or negative, which is no usable maximum size,
    // so the last limit stays in force.
    if (altezza > 0) dbgRicerche->setMaximumHeight(altezza);
    if (width() - twips(240) > 0) dbgRicerche->setMaximumWidth(width() - twips(240));
}

// Takes one row as the result. The question about a row already present comes first, since a
// refusal must leave the fields and the window as they are; only after the fields are filled does
// the window close.
void frmRicerche::Scegli(const GridRow& riga) {
    if (!tipo_ || abilitazioni() || !riga.isValid()) return;
    if (!confermaPresente(riga)) return;
    // This only informs: after the warning the choice goes on as usual.
    if (riga.hasCell(u"FlLock"_s) && riga.value(u"FlLock"_s).toBool()) {
        if (claRicerche::Impegni(*tipo_))
            Seams::prompt().warning(
                u"Attenzione, l'Impegno selezionato è stato trasferito nell'esercizio successivo!"_s);
        else if (claRicerche::Accertamenti(*tipo_))
            Seams::prompt().warning(
                u"Attenzione, l'Accertamento selezionato è stato trasferito nell'esercizio successivo!"_s);
    }
    try {
        // The row's fields are written into the window itself, where Scelta finds them. On an
        // error the window stays open, so another row can be tried.
        claRicerche::Risultato(*tipo_, cella(riga), *this);
    } catch (const std::exception& e) {
        Seams::prompt().message(u"Errore: "_s + QString::fromUtf8(e.what()), Buttons::Ok, Icon::Critical);
        return;
    }
    accept();
}

void frmRicerche::ScegliRighe(const QVector<GridRow>& righe) {
    if (!tipo_) return;
    const TipoRicerca t = *tipo_;
    // Starts from an empty list at each call, so rows from an earlier confirmation are not added
    // to. For kinds without document rows the list stays empty.
    SelRighe.emplace();
    if (!claRicerche::Impegni(t) && !claRicerche::Accertamenti(t) && !claRicerche::Ordini(t)) return;
    for (const GridRow& r : righe) {
        // A row already in the document and not confirmed ends the collection.
        if (!confermaPresente(r)) return;
        // The fields of one row, as a single choice would give them.
        RigaSceltaRicerca s;
        // The result goes into the row's own set of fields, not the window's. The year is returned
        // separately, through the last argument.
        claRicerche::Risultato(t, cella(r), s.Campi, &s.Anno);
        SelRighe->append(std::move(s));
    }
}

// Decides from the fields whether something was chosen, not from how the dialog ended. Each kind
// has one field that tells: a nonzero number or a text that is not empty. This relies on ClearAll
// having emptied them before the search.
std::optional<QVariantMap> frmRicerche::Scelta() const {
    if (!tipo_) return std::nullopt;
    bool scelto = false;
    switch (*tipo_) {
        case TipoRicerca::PdcF:
            scelto = !Tipo.isEmpty();
            break;
        case TipoRicerca::PdcEP:
            scelto = Partita != 0;
            break;
        case TipoRicerca::TabCdC:
            scelto = CodCdC1 != 0;
            break;
        case TipoRicerca::TabPag:
            scelto = !CodPag.isEmpty();
            break;
        case TipoRicerca::Nazioni:
            scelto = !CodISOA2.isEmpty();
            break;
        case TipoRicerca::AnagraficaCNO:
            scelto = ID != 0;
            break;
        // Editing parameters yields no choice, however the window is closed.
        case TipoRicerca::Abilitazioni:
            break;
        default:
            // Commitments, assessments, orders and the remaining kinds are recognised by their
            // registration number.
            scelto = NumReg != 0;
            break;
    }
    // Several rows chosen: each one's fields as a single choice gives them (an
    // order's key and cash account, a commitment row's amounts), and the year of a
    // commitment or assessment row as "AnnoRiga", under "SelRighe".
    QVariantList righe;
    if (SelRighe)
        for (const RigaSceltaRicerca& s : *SelRighe) {
            QVariantMap m = s.Campi.valori();
            m.insert(u"AnnoRiga"_s, s.Anno);
            righe << m;
        }
    // Rows in SelRighe are enough on their own, because a multiple choice leaves the window's
    // single fields unfilled.
    if (!scelto && righe.isEmpty()) return std::nullopt;
    QVariantMap v = valori();
    // The key is present only when rows were taken, so a caller can test for it to tell a multiple
    // choice from a single one.
    if (!righe.isEmpty()) v.insert(u"SelRighe"_s, righe);
    return v;
}

void frmRicerche::Toolbar_ButtonClick(const QString& chiave) {
    try {
        if (chiave == u"Conferma") {
            // In the parameter editor "Conferma" collects nothing and simply closes the window.
            if (!abilitazioni()) ScegliRighe(righeScelte());
            accept();
        } else if (chiave == u"Trova") {
            // The added condition and its bound values go together: a value left without its
            // placeholder would no longer fit the statement. The list is then built again without
            // that condition.
            SqlWhereAgg.clear();
            SqlWhereAggValori.clear();
            apri();
            // This follows apri, which decides anew whether the button is shown. The wider list is
            // already loaded, so a second click would have nothing to lift.
            Toolbar->ButtonDisable(u"Trova"_s);
        }
    } catch (const std::exception& e) {
        Errori::Confine(e, u"frmRicerche"_s);
    }
}

// Returning true means the key has been used up here; false leaves it to the grid, which the
// parameter editor needs for its own Enter and Esc.
bool frmRicerche::dbgRicerche_KeyDown(int tasto, Qt::KeyboardModifiers) {
    if (tasto == Qt::Key_Escape) {
        if (abilitazioni()) return false;  // drops what was typed in the row, the window stays
        reject();
        return true;
    }
    if (tasto == Qt::Key_Return || tasto == Qt::Key_Enter) {
        if (abilitazioni()) return false;
        scegliAttiva();
        return true;
    }
    return false;
}

void frmRicerche::dbgRicerche_DoubleClick(GridRow& riga) {
    // With nothing selected the row that was double-clicked is the choice. With a selection,
    // scegliAttiva decides, and in a search of document rows it takes all the selected ones.
    if (!abilitazioni() && !dbgRicerche->view()->selectionModel()->hasSelection()) return Scegli(riga);
    scegliAttiva();
}

void frmRicerche::keyPressEvent(QKeyEvent* e) {
    // The parameter editor closes from its close box or "Conferma" only.
    if (e->key() == Qt::Key_Escape && abilitazioni()) return e->accept();
    // Covers the key when it reaches the dialog instead of the grid. QDialog would otherwise use
    // Enter to press its default button. In the editor scegliAttiva returns at once, so Enter does
    // nothing here.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        scegliAttiva();
        return e->accept();
    }
    QDialog::keyPressEvent(e);
}

// Both accept and reject pass through here, so the calling document's rows are dropped however the
// window closes, and a later search in the same window does not grey rows on their account.
void frmRicerche::done(int esito) {
    impAccs_.clear();
    QDialog::done(esito);
}

// The flag tells which of the two mail accounts is to be edited. Without the communications
// service the menu item's own text opens the warning.
void frmRicerche::mnuParametri_Click(bool pec) {
    ServiziComunicazioni* comunicazioni = Servizi::di<ServiziComunicazioni>();
    if (!comunicazioni)
        return Seams::prompt().warning((pec ? mnuParametriPEC : mnuParametriEmail)->text() +
                                       u": funzione non disponibile in questa versione."_s);
    comunicazioni->AggiornaParamAccount(pec);
}

namespace Ricerche {

namespace {

// The window set from a map: ClearAll, the fields by name, the kind last.
void imposta(frmRicerche& f, const QVariantMap& argomenti) {
    f.ClearAll();
    for (auto it = argomenti.cbegin(); it != argomenti.cend(); ++it) {
        // QVariantMap runs in key order, where "HelpTipo" comes before "ImpAccs". Applied in its
        // turn it would load the list before the document's rows were known, so it is held back
        // until the loop ends.
        if (it.key() == u"HelpTipo") continue;
        // The pointer travels as a plain integer because it goes through a QVariant. Nothing here
        // takes ownership: the caller must keep the connection open while the window reads from
        // it.
        if (it.key() == u"Cnn") {
            // The connection of a kind that reads another database than the entity's.
            f.Cnn = reinterpret_cast<db::Connection*>(it.value().value<quintptr>());
            continue;
        }
        if (it.key() == u"ImpAccs") {
            // The rows the calling document holds: ImpAcc, Anno, NumReg, Progressivo,
            // AnnoPN, NumRegPN of each.
            QVector<RigaImpAccDocumento> righe;
            // Keys left out read as 0 or an empty text, so a document without liquidations need
            // not give AnnoPN and NumRegPN.
            for (const QVariant& v : it.value().toList()) {
                const QVariantMap m = v.toMap();
                righe.append({m.value(u"ImpAcc"_s).toString(), m.value(u"Anno"_s).toInt(),
                              m.value(u"NumReg"_s).toInt(), m.value(u"Progressivo"_s).toInt(),
                              m.value(u"AnnoPN"_s).toInt(), m.value(u"NumRegPN"_s).toInt()});
            }
            f.ImpAccs(std::move(righe));
            continue;
        }
        f.imposta(it.key(), it.value());
    }
    f.HelpTipo(argomenti.value(u"HelpTipo"_s).toString());
}

}  // namespace

// Makes the window reachable in two ways: by name through the window registry, which creates it
// and passes it the arguments, and as a picker that runs it to the end and returns the choice.
void Registra() {
    RegistroFinestre::registraFinestra(
        u"frmRicerche"_s,
        FabbricaFinestra{[](const QVariantMap&) { return static_cast<QWidget*>(new frmRicerche); },
                         [](QWidget* w, const QVariantMap& p) {
                             if (auto* f = qobject_cast<frmRicerche*>(w)) imposta(*f, p);
                         }});
    Seams::pickers().add(Conti::Ricerche, [](const QVariantMap& a) -> std::optional<QVariantMap> {
        // The picker's window lives only for this call, so no criteria or results pass from one
        // search to the next.
        frmRicerche f(QApplication::activeWindow());
        imposta(f, a);
        f.exec();
        // The result of exec is not used: Scelta reads the fields, and gives an empty optional
        // when they show no choice.
        return f.Scelta();
    });
}

}  // namespace Ricerche
