/*
 * Shows the amounts to be split over cost centres and edits the rows that split them, both held in
 * the entry's buffers. The constructor gives those buffers their layouts and fixed lists, attaches
 * the events and calls Carica, which can run again when the bands change. Choosing an account
 * copies its codes into the row; leaving the row first checks it and then has the entry recompute
 * the allocated amounts, as deleting rows also does. Standard exceptions from the picker and from
 * the courses budget are reported through Errori::Confine and do not leave the handlers.
 */
#include "journal_window/frmPNCdC.h"

#include "body/claEsercizio.h"
#include "common/run/Errors.h"
#include "common/run/Seams.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/values/FiltriInput.h"
#include "common/values/Valori.h"
#include "common/widgets/DescrizioniConti.h"
#include "common/widgets/Grid.h"
#include "common/widgets/GridModel.h"
#include "common/widgets/ValueLists.h"
#include "journal_window/CelleRipartizione.h"
#include "journal_window/DocumentoPN.h"
#include "shell/claAbilitazioni.h"
#include "ui_frmPNCdC.h"

using namespace Qt::StringLiterals;

namespace {

// Bold and centred (the sides), bold (the amounts).
const QString kGrassetto = u"Grassetto"_s;
const QString kImportoGrassetto = u"ImportoGrassetto"_s;

// The amounts to allocate: read only.
QVector<GridColumn> colonneCdC() {
    return {
        GridColumn(u"DesPdcEP"_s, u"Piano dei Conti Economico"_s, 40).readOnly().position(0),
        GridColumn(u"Segno"_s, u"Segno"_s, 8).readOnly().appearance(kGrassetto).position(1),
        GridColumn(u"DaRipartire"_s, u"Da Ripartire"_s, 15)
            .importo()
            .readOnly()
            .appearance(u"Avere"_s)
            .position(2),
        GridColumn(u"Ripartito"_s, u"Ripartito"_s, 15).importo().readOnly().appearance(u"Dare"_s).position(3),
    };
}

// The allocation rows; the budget unit and the responsibility centre only where
// the year manages them.
QVector<GridColumn> colonneRigheCdC() {
    // The year's settings are read when the layout is built, so the two optional columns keep that
    // state for as long as the layout is used.
    const claEsercizio& es = Globale::Esercizio();
    return {
        GridColumn(u"DesPdcEP"_s, u"Piano dei Conti Economico"_s, 35).valueList(u"DesPdcEP"_s).position(0),
        GridColumn(u"CodUPB"_s, u"Unità Previsionale di Base"_s, 25)
            .valueList(u"TabUPB"_s)
            .hide(!es.GestUPB)
            .disable(!es.GestUPB)
            .position(1),
        GridColumn(u"CodCdR"_s, u"Centro di Responsabilità"_s, 25)
            .valueList(u"TabCdR"_s)
            .hide(!es.GestCdR)
            .disable(!es.GestCdR)
            .position(2),
        GridColumn(u"DesCdC"_s, u"Centro di Costo"_s, 30).button().position(3),
        GridColumn(u"Segno"_s, u"Segno"_s, 8).valueList(u"Segno"_s).appearance(kGrassetto).position(4),
        GridColumn(u"Importo"_s, u"Importo"_s, 15).importo().appearance(kImportoGrassetto).position(5),
    };
}

// The band's rows as they stand, in the order of its columns.
QVector<QVariantList> righeDi(GridBuffer& b, const QString& banda) {
    // The lists carry values without their keys, so the order given by ColonneRipartizione is what
    // ties each value to its column. Being copies, they no longer depend on the buffer they came
    // from.
    const QStringList colonne = DocumentoPN::ColonneRipartizione(banda);
    QVector<QVariantList> out;
    for (GridRow r : b.topRows()) {
        QVariantList v;
        for (const QString& k : colonne) v << r.value(k);
        out << v;
    }
    return out;
}

}  // namespace

frmPNCdC::frmPNCdC(DocumentoPN& doc, QWidget* parent)
    : QWidget(parent), doc_(doc), ui_(std::make_unique<Ui::frmPNCdC>()) {
    ui_->setupUi(this);
    // The layouts go with the bands; rows already there are kept.
    doc_.AspettoRipartizione[u"CdC"_s] = colonneCdC();
    doc_.AspettoRipartizione[u"RigheCdC"_s] = colonneRigheCdC();
    // righeDi is an argument, so the rows are copied before ImpostaRipartizione starts to work on
    // the band.
    for (const QString& banda : {u"CdC"_s, u"RigheCdC"_s})
        doc_.ImpostaRipartizione(banda, righeDi(doc_.BandaRipartizione(banda), banda));

    GridBuffer& righe = doc_.RigheCdC;
    // Each list is cleared before it is filled, because the buffers belong to the entry and may
    // still hold the entries of an earlier page.
    for (const QString& tabella : {u"TabCdR"_s, u"TabUPB"_s}) {
        GridValueList& lista = righe.valueList(tabella);
        lista.clear();
        Globale::CaricaValueList(lista, tabella);
    }
    GridValueList& segno = righe.valueList(u"Segno"_s);
    segno.clear();
    // These two letters are the ones dbgRigheCdC_InitializeRow turns into a colour.
    segno.add(u"D"_s, u"D"_s);
    segno.add(u"A"_s, u"A"_s);

    ui_->ucoToolbarCdC->UltraGrid(ui_->dbgRigheCdC);
    for (auto b : {&ucoToolbar::ButtonNuovo, &ucoToolbar::ButtonConferma, &ucoToolbar::ButtonElimina,
                   &ucoToolbar::ButtonAnnulla})
        (ui_->ucoToolbarCdC->*b)(true);
    // Attached before Carica, so that any row initialised while the bands are presented already
    // goes through the handlers.
    collegaEventi();
    Carica();
}

// The generated form class is only declared in the header; its full definition, needed to delete
// ui_, is included here.
frmPNCdC::~frmPNCdC() = default;

Grid* frmPNCdC::dbgCdC() const {
    return ui_->dbgCdC;
}
Grid* frmPNCdC::dbgRigheCdC() const {
    return ui_->dbgRigheCdC;
}

void frmPNCdC::collegaEventi() {
    doc_.CdC.events().initializeRow = [this](GridRow& r, bool) { dbgCdC_InitializeRow(r); };
    GridEvents& e = doc_.RigheCdC.events();
    e.initializeRow = [this](GridRow& r, bool) { dbgRigheCdC_InitializeRow(r); };
    e.afterCellUpdate = [this](GridRow& r, const QString& k) { dbgRigheCdC_AfterCellUpdate(r, k); };
    e.afterRowInsert = [this](GridRow& r) { dbgRigheCdC_AfterRowInsert(r); };
    e.editKeyPress = [this](GridKeyPress& k) { dbgRigheCdC_EditKeyPress(k); };
    e.keyDown = [this](int k, Qt::KeyboardModifiers) { return dbgRigheCdC_KeyDown(k); };
    e.clickCellButton = [this](GridRow& r, const QString& k) { ApriRicercaCella(r, k); };
    e.beforeRowUpdate = [this](GridRow& r, bool& cancel) { dbgRigheCdC_BeforeRowUpdate(r, cancel); };
    e.afterRowUpdate = [this](GridRow& r) { dbgRigheCdC_AfterRowUpdate(r); };
    // A removed row changes the allocated amounts just as an edited one does, so the same
    // recomputation follows.
    e.afterRowsDeleted = [this] { doc_.CalcolaRipartitoCdC(); };
}

void frmPNCdC::Carica() {
    // Rebuilt at each call, since the accounts that may be chosen change with the entry's rows.
    GridValueList& conti = doc_.RigheCdC.valueList(u"DesPdcEP"_s);
    conti.clear();
    for (const QString& d : doc_.ValoriDesPdcEPCdC) conti.add(d, d);

    const std::pair<Grid*, GridBuffer*> griglie[] = {{ui_->dbgCdC, &doc_.CdC},
                                                     {ui_->dbgRigheCdC, &doc_.RigheCdC}};
    GridAppearance grassetto;
    grassetto.bold = true;
    // Copied after bold is set, so it is bold and centred. The amounts use the plain bold one,
    // which leaves their alignment alone.
    GridAppearance centrato = grassetto;
    centrato.alignment = Qt::AlignCenter;
    for (const auto& [g, b] : griglie) {
        g->present(*b);
        g->model().appearances().insert(kGrassetto, centrato);
        g->model().appearances().insert(kImportoGrassetto, grassetto);
        // The flag is true only for the allocation rows, the grid the user edits.
        Globale::ImpostaGriglia(*g, g == ui_->dbgRigheCdC);
        Globale::OrdinaColonne(*g, 0);
    }
    ui_->dbgCdC->setCaption({});
    ui_->dbgRigheCdC->setCaption({});
}

// --- amounts to allocate ------------------------------------------------------------------

void frmPNCdC::dbgCdC_InitializeRow(GridRow& r) {
    // A Partita of 0, which an empty cell also gives, means there is no account to describe.
    if (CellePN::testo(r, u"DesPdcEP"_s).isEmpty() && r.value(u"Partita"_s).toInt() != 0)
        Globale::ImpostaDescrizioneConto(u"DesPdcEP"_s, r);
}

// --- allocation rows ------------------------------------------------------------------------

void frmPNCdC::dbgRigheCdC_InitializeRow(GridRow& r) {
    if (CellePN::testo(r, u"DesPdcEP"_s).isEmpty() && r.value(u"Partita"_s).toInt() != 0)
        Globale::ImpostaDescrizioneConto(u"DesPdcEP"_s, r);
    // The description is looked up only when it is empty and a third-level code is there.
    // ApriRicercaCella relies on this to refresh the text after a choice.
    if (CellePN::testo(r, u"DesCdC"_s).isEmpty() && r.value(u"CodCdC3"_s).toInt() != 0)
        Globale::ImpostaDescrizioneConto(u"DesCdC"_s, r);
    const QString segno = CellePN::testo(r, u"Segno"_s);
    // Any other value sets an empty name, so a row whose side is removed does not keep the old
    // colour.
    r.setCellAppearance(u"Importo"_s, segno == u"D" ? u"Dare"_s : segno == u"A" ? u"Avere"_s : QString());
}

// The account chosen by its description: the first account to allocate with that text.
void frmPNCdC::dbgRigheCdC_AfterCellUpdate(GridRow& r, const QString& key) {
    // The codes written below belong to other columns, so if those writes raise this event again
    // it ends here.
    if (key.compare(u"DesPdcEP"_s, Qt::CaseInsensitive) != 0) return;
    const QString scelto = CellePN::testo(r, u"DesPdcEP"_s);
    // An account can stand here once for each side; both rows carry the same three codes, so the
    // search can stop at the first match.
    for (GridRow c : doc_.CdC.topRows()) {
        if (CellePN::testo(c, u"DesPdcEP"_s) != scelto) continue;
        for (const QString& k : {u"Mastro"_s, u"Conto"_s, u"Partita"_s}) r.setValue(k, c.value(k));
        return;
    }
}

void frmPNCdC::dbgRigheCdC_AfterRowInsert(GridRow& r) {
    // Without responsibility centres the column is hidden and disabled, so nothing is proposed in
    // it.
    if (Globale::Esercizio().GestCdR) Globale::ImpostaValoreUnico(u"CodCdR"_s, r);
}

void frmPNCdC::dbgRigheCdC_EditKeyPress(GridKeyPress& k) {
    // Columns not named below take the key as it was typed.
    const QString key = k.key.toLower();
    if (key == u"importo")
        (void)Globale::ControllaTasto(k.keyAscii, k.text, u"NVNP"_s, 12, 2, k.selStart, k.selLength);
    else if (key == u"segno")
        (void)Globale::ControllaTasto(k.keyAscii, k.text, u">A"_s, 1, 0, k.selStart, k.selLength);
}

bool frmPNCdC::dbgRigheCdC_KeyDown(int key) {
    // False leaves the key to the grid. With an active row F9 counts as handled even on a column
    // without a picker, where ApriRicercaCella returns at once.
    if (key != Qt::Key_F9) return false;
    GridRow r = ui_->dbgRigheCdC->activeRow();
    if (!r.isValid()) return false;
    ApriRicercaCella(r, ui_->dbgRigheCdC->activeColumn());
    return true;
}

void frmPNCdC::ApriRicercaCella(GridRow riga, const QString& colonna) {
    // The cell button exists on the cost centre only, but F9 can come from any column, hence the
    // test.
    if (!riga.isValid() || colonna.compare(u"DesCdC"_s, Qt::CaseInsensitive) != 0) return;
    const QStringList campi = {u"CodCdC1"_s, u"CodCdC2"_s, u"CodCdC3"_s, u"DesCdC"_s};
    // The row's values are kept before the search, so that a failure halfway through the writes
    // cannot leave codes of two different centres mixed.
    QVariantList prima;
    for (const QString& k : campi) prima << riga.value(k);
    try {
        // With no choice made, or with one such as 2/5/0, the row stays untouched; 2/5/3 is
        // written into it.
        const std::optional<QVariantMap> s =
            Seams::pickers().pick(Conti::Ricerche, {{u"HelpTipo"_s, u"TabCdC"_s}});
        // Only a third-level centre is taken.
        if (!s || s->value(u"CodCdC3"_s).toInt() == 0) return;
        for (const QString& k : {u"CodCdC1"_s, u"CodCdC2"_s, u"CodCdC3"_s})
            riga.setValue(k, s->value(k).toInt());
        // Emptied on purpose: the initialisation below fills the description only when it is
        // blank, and the old text would otherwise stay beside the new codes.
        riga.setValue(u"DesCdC"_s, QString());
        dbgRigheCdC_InitializeRow(riga);
    } catch (const std::exception& e) {
        for (qsizetype i = 0; i < campi.size(); ++i) riga.setValue(campi[i], prima[i]);
        Errori::Confine(e, u"ApriRicercaCella"_s);
    }
}

// Each missing field one line; any of them keeps the row in edit.
void frmPNCdC::dbgRigheCdC_BeforeRowUpdate(GridRow& r, bool& cancel) {
    // Rows are checked only while the entry is being created or modified; at other times they pass
    // as they are.
    if (!(doc_.flNuovo || doc_.flModifica)) return;
    const claEsercizio& es = Globale::Esercizio();
    // The messages are gathered first and shown together: a row without cost centre and amount
    // gives one warning with two lines.
    QString m;
    if (CellePN::testo(r, u"DesPdcEP"_s).isEmpty())
        m += u"manca la selezione del Piano dei Conti Economico\r\n"_s;
    // Required only where the year manages it, as the column is hidden otherwise and the user
    // could not fill it. The budget unit below works the same way.
    if (es.GestCdR && CellePN::testo(r, u"CodCdR"_s).isEmpty())
        m += u"manca la selezione del Centro di Responsabilità\r\n"_s;
    if (es.GestUPB && CellePN::testo(r, u"CodUPB"_s).isEmpty())
        m += u"manca la selezione dell'Unità Previsionale di Base\r\n"_s;
    if (CellePN::testo(r, u"DesCdC"_s).isEmpty()) m += u"manca la selezione del Centro di Costo\r\n"_s;
    if (CellePN::testo(r, u"Segno"_s).isEmpty()) m += u"manca il segno\r\n"_s;
    // An amount of zero counts as missing.
    if (GridBuffer::amountOf(r.value(u"Importo"_s)).isZero()) m += u"manca l'importo\r\n"_s;
    if (m.isEmpty()) return;
    Seams::prompt().warning(u"Attenzione, la riga contiene errori:\r\n"_s + m);
    cancel = true;
}

void frmPNCdC::dbgRigheCdC_AfterRowUpdate(GridRow& r) {
    // Done before the question and outside the try block, so the allocated amounts are up to date
    // whatever the user answers and even if the budget step fails.
    doc_.CalcolaRipartitoCdC();
    try {
        if (!Globale::Abilitazioni().BudgetCorsi()) return;
        if (!Seams::prompt().yes(u"Vuoi aggiornare il budget dei corsi formativi?"_s)) return;
        // A null pointer means the budget service is not there; the user is told and the row keeps
        // its update.
        ServiziBudgetCorsi* budget = Servizi::di<ServiziBudgetCorsi>();
        if (!budget) {
            Seams::prompt().warning(
                u"Budget dei corsi formativi: funzione non disponibile in questa versione."_s);
            return;
        }
        budget->ApriCdC(r.value(u"CodCdC1"_s).toInt(), r.value(u"CodCdC2"_s).toInt(),
                        r.value(u"CodCdC3"_s).toInt(), r.value(u"DesCdC"_s).toString());
    } catch (const std::exception& e) {
        // The error is reported here and the row's update stands.
        Errori::Confine(e, u"BudgetCorsi"_s);
    }
}
