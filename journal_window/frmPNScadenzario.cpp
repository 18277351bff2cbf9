/*
 * Puts the EC and RigheEC grids of one DocumentoPN on the page: the party items to allocate above,
 * the rows that allocate them below. The constructor hands over the columns, has the document
 * create both grids, fills the lists and hooks the grid events. From then on the page is driven by
 * those events: it colours and locks cells and opens the registration picker, while row checks and
 * allocated totals go back to the document. The page keeps no copy of the rows, so an edit stored
 * here is already in the document.
 */
#include "journal_window/frmPNScadenzario.h"

#include "body/claEsercizio.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/widgets/DescrizioniConti.h"
#include "common/widgets/Grid.h"
#include "common/widgets/GridModel.h"
#include "common/widgets/ValueLists.h"
#include "common/widgets/ucoToolbar.h"
#include "journal_window/DocumentoPN.h"
#include "shell/widgets/ValueListModalita.h"
#include "ui_frmPNScadenzario.h"

using namespace Qt::StringLiterals;

namespace {

// CodPag is hidden when GestEC is off. The switch is read when the columns are built, that is once
// per page, so a later change of it shows only in a page built afterwards.
QVector<GridColumn> colonneEC() {
    return {
        GridColumn(u"Riga"_s, u"Riga"_s, 6).readOnly(),
        GridColumn(u"DesCliFor"_s, u"Anagrafica"_s, 30).readOnly(),
        GridColumn(u"Segno"_s, u"Segno"_s, 8).alignment(Qt::AlignCenter).readOnly(),
        GridColumn(u"DaRipartire"_s, u"Da Ripartire"_s, 15).importo().appearance(u"Avere"_s).readOnly(),
        GridColumn(u"Ripartito"_s, u"Ripartito"_s, 15).importo().appearance(u"Dare"_s).readOnly(),
        GridColumn(u"CodPag"_s, u"Pagamento"_s, 20)
            .valueList(u"TabPag"_s)
            .readOnly()
            .hide(!Globale::Esercizio().GestEC),
    };
}

// The rows of both shapes and of the references view: a band shows the columns
// it has.
QVector<GridColumn> colonneRigheEC() {
    // AnnoPN and NumRegPN take no typing and are filled through their button, so a reference comes
    // from a picked registration. NumRegPN and NumReg share one heading although they are
    // different cells.
    return {
        GridColumn(u"Riga"_s, u"Riga"_s, 6).valueList(u"Riga"_s),
        GridColumn(u"CliFor"_s, u"Anagrafica"_s, 30).valueList(u"CliFor"_s),
        GridColumn(u"Anno"_s, u"Anno"_s, 10),
        GridColumn(u"Partita"_s, u"Partita"_s, 10),
        GridColumn(u"AnnoPN"_s, u"Anno Rif"_s, 10).button().typing(false),
        GridColumn(u"NumRegPN"_s, u"N.Reg.Rif."_s, 10).button().typing(false),
        GridColumn(u"NumReg"_s, u"N.Reg.Rif."_s, 10),
        GridColumn(u"Descrizione"_s, u"Descrizione"_s, 50),
        GridColumn(u"DataSca"_s, u"Data Scad."_s, 12).data(),
        GridColumn(u"Segno"_s, u"Segno"_s, 8).alignment(Qt::AlignCenter).valueList(u"Segno"_s),
        GridColumn(u"Saldo"_s, u"Saldo"_s, 15).importo().readOnly(),
        GridColumn(u"Importo"_s, u"Importo"_s, 15).importo(),
        GridColumn(u"CodPag"_s, u"Pagamento"_s, 20).valueList(u"TabPag"_s),
        GridColumn(u"TipSca"_s, u"Tipo Scad."_s, 10).valueList(u"TipSca"_s),
        GridColumn(u"TipEff"_s, u"Tipo Eff."_s, 10).valueList(u"TipEff"_s),
    };
}

// A column the row lacks gives an empty text, which lets the same handlers read rows of different
// shapes without asking first.
QString testoCella(const GridRow& r, const QString& k) {
    return r.hasCell(k) ? r.value(k).toString().trimmed() : QString();
}

}  // namespace

frmPNScadenzario::frmPNScadenzario(DocumentoPN& doc, QWidget* parent)
    : QWidget(parent), doc_(doc), ui_(std::make_unique<Ui::frmPNScadenzario>()) {
    ui_->setupUi(this);
    // The layouts are stored before the grids are created and presented below.
    doc_.AspettoRipartizione[u"EC"_s] = colonneEC();
    doc_.AspettoRipartizione[u"RigheEC"_s] = colonneRigheEC();
    doc_.CreaGrigliaEC();
    doc_.CreaGrigliaRigheEC();

    // The lists filled once; Riga and CliFor follow the party items.
    Globale::CaricaValueListPagamenti(doc_.EC.valueList(u"TabPag"_s));
    Globale::CaricaValueListPagamenti(doc_.RigheEC.valueList(u"TabPag"_s));
    Globale::CaricaValueListDecorrenza(doc_.RigheEC.valueList(u"TipSca"_s));
    Globale::CaricaValueListModalitaPagamento(doc_.RigheEC.valueList(u"TipEff"_s));
    GridValueList& segni = doc_.RigheEC.valueList(u"Segno"_s);
    // Emptied first, so a list that already has its items does not end up with D and A twice.
    segni.clear();
    segni.add(u"D"_s, u"D"_s);
    segni.add(u"A"_s, u"A"_s);

    ui_->dbgEC->present(doc_.EC);
    ui_->dbgRigheEC->present(doc_.RigheEC);
    Globale::ImpostaGriglia(*ui_->dbgEC, false);
    Globale::ImpostaGriglia(*ui_->dbgRigheEC, true);
    ui_->dbgEC->setCaption(u"Partite da ripartire"_s);
    ui_->dbgRigheEC->setCaption(u"Partite ripartite"_s);
    ui_->ucoToolbarEC->UltraGrid(ui_->dbgRigheEC);
    for (auto b : {&ucoToolbar::ButtonNuovo, &ucoToolbar::ButtonConferma, &ucoToolbar::ButtonElimina,
                   &ucoToolbar::ButtonAnnulla})
        (ui_->ucoToolbarEC->*b)(true);

    // The handlers capture this page but are kept in the document's buffers, so they may run only
    // while the page exists.
    doc_.EC.events().initializeRow = [this](GridRow& r, bool) { dbgEC_InitializeRow(r); };
    GridEvents& e = doc_.RigheEC.events();
    e.initializeRow = [this](GridRow& r, bool) { dbgRigheEC_InitializeRow(r); };
    e.keyDown = [this](int k, Qt::KeyboardModifiers m) { return dbgRigheEC_KeyDown(k, m); };
    e.clickCellButton = [this](GridRow& r, const QString& k) { ApriRicercaCella(r, k); };
    e.beforeRowUpdate = [this](GridRow& r, bool& cancel) {
        // Only Rifiutata stops the update; with any other outcome the row is stored.
        if (doc_.ControllaRigaScadenza(r) == DocumentoPN::EsitoRiga::Rifiutata) cancel = true;
    };
    // Runs once the row is stored, so a row cancelled above never reaches the totals. Deleted rows
    // need the same recalculation, since no row update follows them.
    e.afterRowUpdate = [this](GridRow&) { doc_.CalcolaRipartitoScadenze(); };
    e.afterRowsDeleted = [this] { doc_.CalcolaRipartitoScadenze(); };
    Globale::FiltraTasti(*ui_->dbgRigheEC, {{u"Anno"_s, {u"NP"_s, 4, 0}},
                                            {u"Partita"_s, {u"NP"_s, 9, 0}},
                                            {u"DataSca"_s, {u"D"_s, 0, 0}},
                                            {u"Segno"_s, {u"A"_s, 1, 0}},
                                            {u"Importo"_s, {u"NVNP"_s, 12, 2}}});
}

// The entry belongs to the window and goes before its pages: nothing of it is touched here.
frmPNScadenzario::~frmPNScadenzario() = default;

Grid* frmPNScadenzario::dbgEC() const {
    return ui_->dbgEC;
}

Grid* frmPNScadenzario::dbgRigheEC() const {
    return ui_->dbgRigheEC;
}

void frmPNScadenzario::dbgEC_InitializeRow(GridRow& r) {
    const QString segno = testoCella(r, u"Segno"_s);
    // A sign other than D or A gets an empty appearance, which also removes the colour of an
    // earlier sign.
    r.setCellAppearance(u"Segno"_s, segno == u"D" ? u"Dare"_s : segno == u"A" ? u"Avere"_s : QString());
}

void frmPNScadenzario::dbgRigheEC_InitializeRow(GridRow& r) {
    if (!r.hasCell(u"Segno"_s)) return;  // the references view
    const QString segno = testoCella(r, u"Segno"_s);
    // The NumRegPN cell tells a payment reference from a due date. Its sign is locked because it
    // comes from the picked registration.
    if (r.hasCell(u"NumRegPN"_s)) {
        r.setCellLocked(u"Segno"_s, true);
        // Anything but D counts as credit here, an empty sign included, unlike the due-date rows
        // below, which then stay uncoloured.
        const bool dare = segno == u"D";
        r.setCellAppearance(u"Saldo"_s, dare ? u"ReverseDare"_s : u"ReverseAvere"_s);
        r.setCellAppearance(u"Importo"_s, dare ? u"Dare"_s : u"Avere"_s);
        // A row that refers to this same entry pays its own document in full.
        r.setCellLocked(u"Importo"_s, testoCella(r, u"NumRegPN"_s) == u"-1");
        return;
    }
    const QString aspetto = segno == u"D" ? u"Dare"_s : segno == u"A" ? u"Avere"_s : QString();
    r.setCellAppearance(u"Segno"_s, aspetto);
    r.setCellAppearance(u"Importo"_s, aspetto);
}

// Gives true for F9 on any column of a valid row, even one without a picker, where
// ApriRicercaCella simply returns.
bool frmPNScadenzario::dbgRigheEC_KeyDown(int key, Qt::KeyboardModifiers) {
    if (key != Qt::Key_F9) return false;
    GridRow r = ui_->dbgRigheEC->activeRow();
    const QString col = ui_->dbgRigheEC->activeColumn();
    if (!r.isValid() || col.isEmpty()) return false;
    ApriRicercaCella(r, col);
    return true;
}

void frmPNScadenzario::ApriRicercaCella(GridRow riga, const QString& colonna) {
    const QString k = colonna.toLower();
    if (k != u"annopn" && k != u"numregpn") return;
    // The party narrows the search, so it must be there: an absent cell, an empty one and a zero
    // all stop here with the warning.
    if (!riga.isValid() || testoCella(riga, u"CliFor"_s).isEmpty() || riga.value(u"CliFor"_s).toInt() == 0) {
        Seams::prompt().warning(u"Occorre selezionare l'Anagrafica per attivare la ricerca!"_s);
        return;
    }
    // A row on this same entry keeps its reference, so no picker opens for it.
    if (testoCella(riga, u"NumRegPN"_s) == u"-1") return;
    try {
        // The party's registrations of any year with a document total not yet paid.
        const std::optional<QVariantMap> s = Seams::pickers().pick(
            Conti::Ricerche,
            {{u"HelpTipo"_s, u"PrimaNotaPagamento"_s}, {u"CliFor"_s, riga.value(u"CliFor"_s).toInt()}});
        // A closed picker and a choice without a registration number both leave the row untouched.
        if (!s || s->value(u"NumReg"_s).toInt() == 0) return;
        // The balance goes into both Saldo and Importo, so the row proposes full payment: a
        // registration with 150.00 open gives 150.00 in each, and Importo can then be lowered.
        const QVariant saldo = QVariant(GridBuffer::amountOf(s->value(u"Saldo"_s)));
        riga.setValue(u"AnnoPN"_s, s->value(u"Anno"_s).toInt());
        riga.setValue(u"NumRegPN"_s, s->value(u"NumReg"_s).toInt());
        riga.setValue(u"Saldo"_s, saldo);
        riga.setValue(u"Importo"_s, saldo);
        riga.setValue(u"Segno"_s, s->value(u"Segno"_s).toString());
        // The pick may have changed the sign and the reference, on which the colours and the locks
        // depend, so they are worked out again.
        dbgRigheEC_InitializeRow(riga);
    } catch (const std::exception& e) {
        // Called from grid events, so a failed search is reported here and does not travel on into
        // the event loop.
        Errori::Confine(e, u"ApriRicercaCella"_s);
    }
}
