/*
 * Runs the editor of one accounting record, a commitment or an assessment: a header form above a
 * banded grid of detail rows, linked documents, twin rows and cost-centre shares. The side given
 * to the constructor picks a LatoEditore table, and that table supplies the names, columns and
 * switches by which the two sides differ. Apri must come first, since it reads the user's rights
 * and fills the lists; NumReg(n) then loads a record through CaricaImpegni, which builds the
 * bands, loads the grid and copies the header row into the boxes. From there the grid's events
 * drive the work: handlers fill computed cells, lock cells, recompute totals and open pickers. Row
 * initialisation also leaves traces for the header, namely movimentoMostrato_ and the text of
 * lblResiduo, so the order of reset, load and display matters.
 */
#include "commitments/ucoImpAcc.h"

#include "body/ErroreComune.h"
#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "budget/frmPrevImpAcc.h"
#include "commitments/CelleImpAcc.h"
#include "commitments/DocumentoImpAcc.h"
#include "commitments/ServiziCollegati.h"
#include "commitments/claAccRiga.h"
#include "commitments/claAccertamento.h"
#include "commitments/claImpRiga.h"
#include "commitments/claImpegno.h"
#include "common/grid/ValoriDocumento.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/FiltriInput.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/CampoMascherato.h"
#include "common/widgets/DescrizioniConti.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ValueLists.h"
#include "shell/claAbilitazioni.h"
#include "ui_ucoImpAcc.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// Null and blank text count as empty, but a zero does not: its text is "0". Callers that treat a
// code of 0 as missing must test it with intero instead.
bool vuoto(const QVariant& v) {
    return v.isNull() || v.toString().trimmed().isEmpty();
}

using valori_documento::intero;

// A null cell reads as false and any non-zero number as true, so both 1 and -1 count as set.
bool flag(const QVariant& v) {
    return !v.isNull() && v.toInt() != 0;
}

using celle_impacc::importo;

QVariant valore(const Amount& a) {
    return QVariant::fromValue(a);
}

// A band's filter on the loaded record: year and number bound, or no row at all.
struct Filtro {
    QString sql;
    // Values for the placeholders in sql, in the order in which the question marks appear there.
    QVariantList binds;
};

// With nessuno the clause is " WHERE Anno = ? AND 1<>1" and carries one bind; otherwise it is "
// WHERE Anno = ? AND NumReg = ?" with two. The number of binds must follow the text, because some
// callers take the binds alone and write the clause themselves.
Filtro filtro(const QString& anno, const QString& numero, int valore, bool nessuno) {
    Filtro f{u" WHERE "_s + anno + u" = ?"_s, {Globale::Run().AnnoCorrente}};
    if (nessuno) {
        f.sql += u" AND 1<>1"_s;
    } else {
        f.sql += u" AND "_s + numero + u" = ?"_s;
        f.binds << valore;
    }
    return f;
}

}  // namespace

// Both tables are built once, on first use, and live until the program ends, so the returned
// reference can be kept. Their values are matched to the fields by position: a field added to
// LatoEditore needs its value at the same place in both tables.
const LatoEditore& LatoEditore::Di(Lato lato) {
    using T = LatoEditore::Collegata::Tipo;
    static const LatoEditore impegni{
        Lato::Impegni,
        DatiLato(Lato::Impegni),
        DatiLato(Lato::Accertamenti),
        u"mnuImpegni"_s,
        u"frmImp"_s,
        u"dbgImpegni"_s,
        u"Dettaglio Impegni"_s,
        u"Dettaglio Impegno"_s,
        u"Data Imp."_s,
        u"Liquidato Prec."_s,
        u"ResiduoImpegnato"_s,
        u"Residuo Imp."_s,
        u"Avere"_s,
        u"Dare"_s,
        u"Impegno trasferito all'esercizio "_s,
        u"U"_s,
        u"I"_s,
        0,
        {{T::PrimaNota, u"Liquidazioni collegate"_s},
         {T::Mandati, u"Mandati collegati"_s},
         {T::Reversali, u"Reversali collegate"_s}},
        u"Accertamenti (PdG) collegati"_s,
        35,
        40,
        true,
        false,
        false,
    };
    // The linked documents come in a different order here: collections before payments, where the
    // commitment table has payments first. This order decides which band is Ordini1 and which is
    // Ordini2, so captions, queries and double click follow it together.
    static const LatoEditore accertamenti{
        Lato::Accertamenti,
        DatiLato(Lato::Accertamenti),
        DatiLato(Lato::Impegni),
        u"mnuAccertamenti"_s,
        u"frmAcc"_s,
        u"dbgAccertamenti"_s,
        u"Dettaglio Accertamenti"_s,
        u"Dettaglio Accertamento"_s,
        u"Data Acc."_s,
        u"Registrato Prec."_s,
        u"ResiduoAccertato"_s,
        u"Residuo Acc."_s,
        u"Dare"_s,
        u"Avere"_s,
        u"Accertamento trasferito all'esercizio "_s,
        u"E"_s,
        u"A"_s,
        1,
        {{T::PrimaNota, u"Prima Nota Finanziaria collegata"_s},
         {T::Reversali, u"Reversali collegate"_s},
         {T::Mandati, u"Mandati collegati"_s}},
        u"Impegni (PdG) collegati"_s,
        45,
        50,
        false,
        true,
        true,
    };
    return lato == Lato::Impegni ? impegni : accertamenti;
}

// Builds the form, then fits it to the side. setupUi has to run first, because the renaming, the
// hiding and the findChildren searches below all work on the widgets it creates.
ucoImpAcc::ucoImpAcc(Lato lato, QWidget* parent)
    : QWidget(parent), lato_(LatoEditore::Di(lato)), ui_(std::make_unique<Ui::ucoImpAcc>()) {
    ui_->setupUi(this);
    dbg_ = ui_->dbgImpAcc;
    dbg_->setObjectName(lato_.nomeGriglia);
    ui_->frmTesta->setObjectName(lato_.nomeFrame);
    documento_ = std::make_unique<DocumentoImpAcc>(lato_.dati.lato);
    // The amount list is read by index throughout: 0 is the row's amount, 1 the earlier years'
    // amount, 2 to 4 the successive stages, such as Liquidato, Ordinato and Pagato for a
    // commitment. The keys used most often are kept as members.
    chiaveImporto_ = lato_.dati.importi[0];
    chiavePrec_ = lato_.dati.importi[1];
    chiaveData_ = lato_.dati.dataRiga;
    // The classes chosen here must match the side, because AggiornaTotaliTesta and inizializzaRiga
    // cast testa_ and riga_ down with static_cast and no run-time check.
    if (lato == Lato::Impegni) {
        testa_ = std::make_unique<claImpegno>();
        riga_ = std::make_unique<claImpRiga>();
    } else {
        testa_ = std::make_unique<claAccertamento>();
        riga_ = std::make_unique<claAccRiga>();
    }
    // The header fields of the other side are not shown.
    for (QWidget* w : {static_cast<QWidget*>(ui_->ucoDataValDa), static_cast<QWidget*>(ui_->lblDataValDa),
                       static_cast<QWidget*>(ui_->ucoDataValA), static_cast<QWidget*>(ui_->lblDataValA),
                       static_cast<QWidget*>(ui_->ucoCIG), static_cast<QWidget*>(ui_->lblCIG),
                       static_cast<QWidget*>(ui_->ucoCUP), static_cast<QWidget*>(ui_->lblCUP)})
        w->setVisible(lato_.commitments);
    for (QWidget* w : {static_cast<QWidget*>(ui_->ucoDataSca), static_cast<QWidget*>(ui_->lblDataSca)})
        w->setVisible(!lato_.commitments);
    // Hidden at the start on both sides; MostraTesta shows them on an assessment whose record has
    // something to put in them.
    for (QWidget* w : {static_cast<QWidget*>(ui_->txtIscritti), static_cast<QWidget*>(ui_->lblIscritti),
                       static_cast<QWidget*>(ui_->txtIUV), static_cast<QWidget*>(ui_->lblIUV)})
        w->setVisible(false);
    ui_->lblResiduo->setVisible(false);
    ui_->ucoCUP->setObjectName(u"ucoCUP"_s);

    // The handlers capture this, so the grid must not raise events once the editor's members are
    // gone; the destructor drops the bands for that reason.
    GridEvents& ev = dbg_->events();
    ev.initializeRow = [this](GridRow& r, bool reInit) { dbgImpAcc_InitializeRow(r, reInit); };
    ev.afterRowInsert = [this](GridRow& r) { dbgImpAcc_AfterRowInsert(r); };
    ev.beforeRowUpdate = [this](GridRow& r, bool& cancel) { ControllaRiga(r, cancel); };
    ev.afterRowUpdate = [this](GridRow& r) { dbgImpAcc_AfterRowUpdate(r); };
    ev.activeRowChanged = [this](GridRow& r) { dbgImpAcc_AfterRowActivate(r); };
    ev.beforeEnterEdit = [this](GridRow& r, const QString& k, bool& c) {
        dbgImpAcc_BeforeEnterEdit(r, k, c);
    };
    ev.beforeCellUpdate = [this](GridCellUpdate& u) { dbgImpAcc_BeforeCellUpdate(u); };
    ev.activeCellChanged = [this](GridRow& r, const QString& k) { dbgImpAcc_AfterCellActivate(r, k); };
    ev.afterCellUpdate = [this](GridRow& r, const QString& k) { dbgImpAcc_AfterCellUpdate(r, k); };
    ev.keyDown = [this](int k, Qt::KeyboardModifiers m) { return dbgImpAcc_KeyDown(k, m); };
    ev.clickCellButton = [this](GridRow& r, const QString& k) { ApriRicerca(r, k); };
    ev.doubleClickRow = [this](GridRow& r) { dbgImpAcc_DoubleClick(r); };
    // Switches off the grid's own question before a deletion; the deletion itself is not cancelled
    // here.
    ev.beforeRowsDeleted = [](const QVector<GridRow>&, bool&, bool& displayPrompt) { displayPrompt = false; };
    ev.afterRowCancel = [this](GridRow& r) { dbgImpAcc_AfterRowCancelUpdate(r); };
    ev.editKeyPress = [this](GridKeyPress& k) { dbgImpAcc_KeyPress(k); };
    ev.error = [](GridError& e) { Globale::ErroreGriglia(e); };
    connect(ui_->chkResiduo, &QCheckBox::clicked, this, &ucoImpAcc::chkResiduo_Click);
    connect(ui_->ucoStato, &ucoStatoIA::Change, this, &ucoImpAcc::ucoStato_Change);
    connect(ui_->ucoCliFor, &ucoCliFor::AfterClick, this, &ucoImpAcc::ucoCliFor_Change);
    // The contract look-ups list the party's open contracts with a CIG (a CUP).
    for (ucoCIG* l : {ui_->ucoCIG, ui_->ucoCUP})
        connect(l, &ucoCIG::Apertura, this, [this, l] {
            // The party is read when the look-up opens, not when the record was loaded, so a party
            // changed in the meantime counts. With no party there is nothing to list and the box
            // is emptied. The last argument is true for the CUP box and false for the CIG box,
            // which share one class.
            const int cliFor = ui_->ucoCliFor->Codice;
            if (cliFor == 0)
                l->ClearAll();
            else
                l->Apri(cliFor, false, false, false, l == ui_->ucoCUP);
        });
    // The key presses of these three boxes pass through eventFilter below before the boxes see
    // them.
    for (QLineEdit* t : {ui_->txtNumReg, ui_->txtNumRegRes, ui_->txtNumDel}) t->installEventFilter(this);
    // What the user types or ticks in the header (the boxes inside the shared
    // inputs too); what the editor writes into them does not count.
    for (QLineEdit* t : ui_->frmTesta->findChildren<QLineEdit*>())
        connect(t, &QLineEdit::textEdited, this, [this] { testaModificata_ = true; });
    // The clicked signal is raised by the user's action and not by setChecked, just as textEdited
    // is not raised by setText. That is why MostraTesta and Clear can fill these boxes without
    // marking the header as changed.
    for (QAbstractButton* b : ui_->frmTesta->findChildren<QAbstractButton*>())
        if (b->isCheckable())
            connect(b, &QAbstractButton::clicked, this, [this] { testaModificata_ = true; });
}

// The members, documento_ among them, are destroyed before the QWidget base deletes the child
// grid. Dropping the bands here makes the grid let go of the writers obtained from documento_
// while that object still exists.
ucoImpAcc::~ucoImpAcc() {
    Svincola();
}

Grid* ucoImpAcc::griglia() const {
    return dbg_;
}

// ---------------------------------------------------------------------------------
// Public operations

void ucoImpAcc::Apri() {
    // The rights have to be known before CaricaImpegni, which turns them into what each band
    // allows, and the value lists have to exist before the columns that refer to them are shown.
    const UtenteCorrenteInfo& u = Globale::Run().UtenteCorrente;
    aut_ = claAutorizzazione::Crea();
    aut_.Autorizzazione(u.Nome, lato_.procedura, u.Gruppo);
    PreparaGriglia();
    CaricaImpegni();
    // Set after the load, so the load just above still ran with the earlier value. It affects
    // later loads with number 0, see conNumero in CaricaImpegni.
    primoCaricamento_ = true;
}

bool ucoImpAcc::Chiudi() {
    return Globale::AnnullaModifiche(*dbg_);
}

// Gives the number of the record that the active row belongs to, or 0 without an active row. A
// linked document or twin row has a NumReg of its own, so the loop climbs to the detail row first:
// on a payment order 88 under commitment 15 the answer is 15.
int ucoImpAcc::NumReg() const {
    GridRow r = dbg_->activeRow();
    if (!r.isValid()) return 0;
    while (r.band() > Righe) r = r.parent();
    return intero(r.value(u"NumReg"_s));
}

// Loads the record with this number into the editor. Zero only empties the grid: the bands are
// dropped and no query runs.
void ucoImpAcc::NumReg(int numero) {
    // On the assessment side the form is cleared before each load. This also empties lblResiduo,
    // whose text CaricaImpegni later reads to tell whether row initialisation has left a warning
    // there.
    if (lato_.clearAlNumero) Clear();
    nuovoRecord_ = false;
    numReg_ = numero;
    if (numero == 0) {
        Svincola();
        return;
    }
    // The lists are filled again and the flag is taken back once, before the load, so the rows are
    // then judged by regolaCella without the exception the flag grants.
    if (FlDeterminazioni) {
        PreparaGriglia();
        FlDeterminazioni = false;
        primoCaricamento_ = true;
    }
    CaricaImpegni();
}

// Tells whether work is pending. An open cell or a changed active row is enough on both sides;
// commitments also count changes waiting in any other row of the model. Without an active row the
// answer is false and the model is not asked.
bool ucoImpAcc::IsInEditMode() const {
    const GridRow r = dbg_->activeRow();
    if (!r.isValid()) return false;
    if (r.hasChanges() || dbg_->isEditing()) return true;
    return lato_.commitments && dbg_->model().hasChanges();
}

GridRow ucoImpAcc::ActiveRow() const {
    return dbg_->activeRow();
}

void ucoImpAcc::Border(quint8 stile) {
    ui_->frmTesta->setFrameShape(stile ? QFrame::Box : QFrame::NoFrame);
}

// Empties the values exchanged with the host, then the boxes, then the grid. numReg_ and
// nuovoRecord_ are left alone, so a caller that wants another record must set them itself, as
// NumReg(int) does right after.
void ucoImpAcc::Clear() {
    FlSalva = false;
    testaModificata_ = false;
    FlDeterminazioni = false;
    NumRegNuovo = 0;
    DataReg = DataDel = DataValDa = DataValA = DataSca = QDate();
    NumDel.clear();
    Delibera.clear();
    CIG.clear();
    CUP.clear();
    CliForNuovo = CodCliFor = 0;
    Descrizione.clear();
    Note.clear();
    Determinazione = Iscritti = 0;
    FlModPN = false;
    IdPagoPaRiga = 0;

    numRegCaricato_ = 0;
    ui_->txtNumReg->clear();
    ui_->ucoDataReg->Clear();
    ui_->chkResiduo->setChecked(false);
    ui_->txtNumRegRes->clear();
    ui_->chkChiuso->setChecked(false);
    ui_->txtNumDel->clear();
    ui_->ucoDataDel->Clear();
    ui_->ucoDelibera->Clear();
    ui_->ucoDelibera->Text(QString());
    ui_->txtDescrizione->clear();
    ui_->ucoCliFor->Clear();
    ui_->txtDeterminazione->clear();
    ui_->txtNote->clear();
    if (lato_.commitments) {
        ui_->ucoDataValDa->Clear();
        ui_->ucoDataValA->Clear();
        ui_->ucoCIG->ClearAll();
        ui_->ucoCUP->ClearAll();
    } else {
        ui_->ucoDataSca->Clear();
        ui_->txtIscritti->clear();
        ui_->txtIscritti->setVisible(false);
        ui_->lblIscritti->setVisible(false);
        ui_->txtIUV->clear();
        ui_->lblResiduo->clear();
    }
    ui_->lblResiduo->setVisible(false);
    ui_->ucoDocumenti->Clear();
    ui_->ucoStato->Clear();
    // MostraTesta disables the status for a residue; without this line the next record entered
    // would inherit the disabled box.
    ui_->ucoStato->Enabled(true);
    Svincola();
}

bool ucoImpAcc::CmbStatoEnabled() const {
    return ui_->ucoStato->Enabled();
}
void ucoImpAcc::CmbStatoEnabled(bool v) {
    ui_->ucoStato->Enabled(v);
}
bool ucoImpAcc::frmImpEnabled() const {
    return ui_->frmTesta->isEnabled();
}
void ucoImpAcc::frmImpEnabled(bool v) {
    ui_->frmTesta->setEnabled(v);
}
bool ucoImpAcc::UcoDataRegEnabled() const {
    return ui_->ucoDataReg->Enabled();
}
void ucoImpAcc::UcoDataRegEnabled(bool v) {
    ui_->ucoDataReg->Enabled(v);
}
bool ucoImpAcc::UcoDatadelEnabled() const {
    return ui_->ucoDataDel->Enabled();
}
void ucoImpAcc::UcoDatadelEnabled(bool v) {
    ui_->ucoDataDel->Enabled(v);
}
bool ucoImpAcc::UcoDataValDaEnabled() const {
    return ui_->ucoDataValDa->Enabled();
}
void ucoImpAcc::UcoDataValDaEnabled(bool v) {
    ui_->ucoDataValDa->Enabled(v);
}
bool ucoImpAcc::UcoDataValAEnabled() const {
    return ui_->ucoDataValA->Enabled();
}
void ucoImpAcc::UcoDataValAEnabled(bool v) {
    ui_->ucoDataValA->Enabled(v);
}
bool ucoImpAcc::UcoDataScaEnabled() const {
    return ui_->ucoDataSca->Enabled();
}
void ucoImpAcc::UcoDataScaEnabled(bool v) {
    ui_->ucoDataSca->Enabled(v);
}
bool ucoImpAcc::TxtNumDelEnabled() const {
    return ui_->txtNumDel->isEnabled();
}
void ucoImpAcc::TxtNumDelEnabled(bool v) {
    ui_->txtNumDel->setEnabled(v);
}
bool ucoImpAcc::UcoCliForEnabled() const {
    return ui_->ucoCliFor->Enabled();
}
void ucoImpAcc::UcoCliForEnabled(bool v) {
    ui_->ucoCliFor->Enabled(v);
}
bool ucoImpAcc::UcoDeliberaEnabled() const {
    return ui_->ucoDelibera->Enabled();
}
void ucoImpAcc::UcoDeliberaEnabled(bool v) {
    ui_->ucoDelibera->Enabled(v);
}
bool ucoImpAcc::chkResiduoEnabled() const {
    return ui_->chkResiduo->isEnabled();
}
void ucoImpAcc::chkResiduoEnabled(bool v) {
    ui_->chkResiduo->setEnabled(v);
}

// ---------------------------------------------------------------------------------
// Loading and layout

void ucoImpAcc::Svincola() {
    // An empty band list detaches the grid from its queries and writers. It is used before a
    // rebuild, when no record is wanted, and on destruction.
    dbg_->setBands({});
}

// Fills the lists that the columns look up by name and prepares the shared inputs. Each list is
// cleared before it is filled, so a second call, as from NumReg(int), does not add the entries
// twice.
void ucoImpAcc::PreparaGriglia() {
    dbg_->setCaption(QString());
    GridModel& m = dbg_->model();
    // A list that cannot be filled stays empty.
    auto prova = [](const std::function<void()>& passo) {
        try {
            passo();
        } catch (const std::exception&) {
        }
    };
    for (const QString& t : {u"TabCdR"_s, u"TabUPB"_s, u"TabSerie"_s}) {
        m.valueList(t).clear();
        prova([&] { Globale::CaricaValueList(m.valueList(t), t); });
    }
    m.valueList(u"Delibera"_s).clear();
    prova([&] { Globale::CaricaValueListArticoli(m.valueList(u"Delibera"_s)); });
    m.valueList(u"CliFor"_s).clear();
    prova([&] { Globale::CaricaValueListCliFor(m.valueList(u"CliFor"_s)); });
    GridValueList& stato = m.valueList(u"Stato"_s);
    stato.clear();
    // A null status is a state of its own and gets a text, so a record without a status reads
    // "Prenotato" and not blank.
    stato.add(QVariant(), u"Prenotato"_s);
    stato.add(u"P"_s, u"Perfezionato"_s);
    if (lato_.commitments) {
        stato.add(u"V"_s, u"Vincolato"_s);
        stato.add(u"X"_s, u"Provvisorio"_s);
    }
    prova([&] { ui_->ucoStato->Apri(lato_.tipoStato); });
    prova([&] { ui_->ucoDelibera->Apri(); });
    ui_->txtNumRegRes->setEnabled(false);
    if (lato_.commitments) {
        ui_->ucoDataValDa->Anno = qint16(Globale::Run().AnnoCorrente);
        ui_->ucoDataValA->Anno = qint16(Globale::Run().AnnoCorrente);
    }
    // The look registered here is referred to by name: inizializzaTesta gives it to the "TOTALE"
    // cell of the header row.
    GridAppearance totale;
    totale.bold = true;
    m.appearances().insert(u"Totale"_s, totale);
}

// Describes the bands for one record, or for none. The place of a band in the result is its band
// number, and the rest of the code relies on it through Testa, Righe, PrimaNota, Ordini1, Ordini2,
// Gemelli and CentriCosto. A band put in between or moved would shift the numbers after it and
// send rows to the wrong handler.
QVector<GridBand> ucoImpAcc::ImpostaLayoutGriglia(int numero, bool nessuno) {
    const DescrizioneLato& d = lato_.dati;
    const claEsercizio& es = Globale::Esercizio();
    const bool impegni = lato_.commitments;
    const Filtro record = filtro(u"Anno"_s, u"NumReg"_s, numero, nessuno);
    // Only the binds of this filter and of the next one are used. Their queries join two tables,
    // so the conditions are written further down with the table name in front.
    const Filtro collegati = filtro(d.annoRif, d.numRif, numero, nessuno);
    const Filtro gemelli = filtro(u"PdGAnno"_s, u"PdGNumReg"_s, numero, nessuno);
    const QStringList chiaveRiga{u"Anno"_s, u"NumReg"_s, u"Progressivo"_s};
    QVector<GridBand> bande;

    GridBand t;
    t.key = d.testa;
    t.select = u"SELECT * FROM "_s + d.testa + record.sql;
    t.binds = record.binds;
    t.table = d.testa;
    t.writer = documento_->ScrittoreEditore();
    t.keyColumns = {u"Anno"_s, u"NumReg"_s};
    t.columns = {GridColumn(u"Dettagli"_s, u" "_s, 15).readOnly().position(0)};
    // The header shows four totals and leaves out index 1, the earlier years' amount.
    // AggiornaTotaliTesta fills the cells through the same four indices, so both lists must change
    // together.
    const int totali[] = {0, 2, 3, 4};
    for (int i = 0; i < 4; ++i)
        t.columns << GridColumn(d.importi[totali[i]], {}, 15)
                         .importo()
                         .appearance(lato_.stile)
                         .readOnly()
                         .position(i + 1);
    bande << t;

    GridBand r;
    r.key = d.righe;
    r.caption = lato_.gruppoRighe;
    r.select = u"SELECT * FROM "_s + d.righe + record.sql;
    r.binds = record.binds;
    r.orderBy = u"Progressivo"_s;
    r.table = d.righe;
    r.writer = documento_->ScrittoreEditore();
    r.keyColumns = chiaveRiga;
    r.parent = Testa;
    r.parentKeys = r.childKeys = {u"Anno"_s, u"NumReg"_s};
    // A detail row is drawn on two lines; at(line, column) places each cell on one of them.
    r.lines = 2;
    r.groupCaption = lato_.gruppoRighe;
    r.columns = {
        GridColumn(u"DesPdcF"_s, u"Piano dei Conti Finanziario"_s, 45).button().typing(true).at(1, 0),
        GridColumn(u"Descrizione"_s, u"Descrizione"_s, 45).at(1, 1),
        GridColumn(u"CodUPB"_s, u"Unità Previsionale di Base"_s, 30)
            .valueList(u"TabUPB"_s)
            .readOnly(!es.GestUPB)
            .at(1, 2),
    };
    // These three columns exist for commitments only. The CommandCdC button adds a cost-centre
    // share and is hidden when the year does not manage cost centres, in which case the band it
    // adds to is not built either.
    if (impegni)
        r.columns << GridColumn(u"FlVincolato"_s, u"Vincolato"_s, 10).flag().at(1, 3)
                  << GridColumn(u"AnnoComp"_s, u"Anno CE"_s, 10).intero().at(1, 4)
                  << GridColumn(u"CommandCdC"_s, u"CdC"_s, 10).button().hide(!es.GestCdC).at(1, 5);
    r.columns << GridColumn(d.dataRiga, lato_.didascaliaData, 15).data().at(2, 0)
              << GridColumn(d.importi[0], {}, 15).importo().appearance(lato_.stile).at(2, 1)
              << GridColumn(d.importi[1], lato_.didascaliaPrec, 15)
                     .importo()
                     .appearance(u"Reverse"_s + lato_.stile)
                     .hide()
                     .at(2, 2);
    // The stages take places 3 to 5 of the second line. Place 2 belongs to the earlier years'
    // amount, which starts hidden and is shown by ImpostaRighe for a residue; place 6 is the
    // residual.
    for (int i = 2; i < 5; ++i)
        r.columns
            << GridColumn(d.importi[i], {}, 15).importo().appearance(lato_.stile).readOnly().at(2, i + 1);
    r.columns << GridColumn(lato_.residuo, lato_.didascaliaResiduo, 15)
                     .importo()
                     .appearance(lato_.stileOpposto)
                     .readOnly()
                     .at(2, 6)
              << GridColumn(u"CodCdR"_s, u"Centro di Responsabilità"_s, 30)
                     .valueList(u"TabCdR"_s)
                     .readOnly(!es.GestCdR)
                     .at(2, 7)
              << GridColumn(u"FlChiuso"_s, u"Chiuso"_s, 10).flag().readOnly().at(2, 8);
    if (impegni) r.columns << GridColumn(u"DeliberaRiga"_s, u"Delibera Dett."_s, 20).at(2, 9);
    r.columns << GridColumn(u"Natura"_s).hide();
    // Both columns disappear only when the year manages neither centres nor units. If it manages
    // just one, the other column stays visible but read only, by the readOnly settings above.
    if (!es.GestCdR && !es.GestUPB)
        for (GridColumn& c : r.columns)
            if (c.key == u"CodCdR" || c.key == u"CodUPB") c.hidden = true;
    bande << r;

    // The linked documents: journal rows, then the orders of the side's order.
    for (const LatoEditore::Collegata& c : lato_.collegate) {
        using T = LatoEditore::Collegata::Tipo;
        GridBand b;
        QString campi;
        QString da;
        if (c.tipo == T::PrimaNota) {
            b.key = u"PrimaNotaFin"_s;
            // The field list ends with the table name and a dot on purpose: the side's reference
            // column for the year is appended to it when the select is put together below.
            campi =
                u"PrimaNotaTesta.DataReg, PrimaNotaTesta.Descrizione, PrimaNotaFin.Anno, "
                u"PrimaNotaFin.NumReg, PrimaNotaFin.Riga, PrimaNotaFin.NumDoc, PrimaNotaFin.Importo, "
                u"PrimaNotaFin.CliFor, PrimaNotaFin."_s;
            da = u" FROM PrimaNotaTesta INNER JOIN PrimaNotaFin ON (PrimaNotaTesta.NumReg = "
                 u"PrimaNotaFin.NumReg "
                 u"AND PrimaNotaTesta.Anno = PrimaNotaFin.Anno)"_s;
        } else {
            const QString o = c.tipo == T::Mandati ? u"Mandati"_s : u"Reversali"_s;
            b.key = o;
            // The row number of an order is Progressivo in its table; it is renamed Riga so that
            // all linked bands can sort on the same name. As with the journal, the text ends in a
            // dot that awaits the next column name.
            campi = o + u"Righe.Anno, "_s + o + u"Righe.Serie, "_s + o + u"Righe.NumReg, "_s + o +
                    u"Righe.Progressivo AS Riga, "_s + o + u"Righe.Importo, "_s + o + u".DataReg, "_s + o +
                    u".CliFor, "_s + o + u".Descrizione, "_s + o + u"Righe."_s;
            da = u" FROM "_s + o + u" INNER JOIN "_s + o + u"Righe ON ("_s + o + u".NumReg = "_s + o +
                 u"Righe.NumReg AND "_s + o + u".Serie = "_s + o + u"Righe.Serie AND "_s + o + u".Anno = "_s +
                 o + u"Righe.Anno)"_s;
        }
        const QString tab = c.tipo == T::PrimaNota
                                ? u"PrimaNotaFin."_s
                                : (c.tipo == T::Mandati ? u"MandatiRighe."_s : u"ReversaliRighe."_s);
        // Completes the open field name left in campi, adds the other two reference columns and
        // sets the filter. The question marks must agree with collegati.binds: year alone when
        // nothing is wanted, year and number otherwise.
        b.select = u"SELECT "_s + campi + d.annoRif + u", "_s + tab + d.numRif + u", "_s + tab + d.progRif +
                   da + u" WHERE "_s + tab + d.annoRif + u" = ?"_s +
                   (nessuno ? u" AND 1<>1"_s : u" AND "_s + tab + d.numRif + u" = ?"_s);
        b.binds = collegati.binds;
        b.orderBy = c.tipo == T::PrimaNota ? u"Anno, NumReg, Riga"_s : u"Anno, Serie, NumReg, Riga"_s;
        b.caption = b.groupCaption = c.didascalia;
        b.parent = Righe;
        b.parentKeys = chiaveRiga;
        // Paired by position with Anno, NumReg and Progressivo of the detail row, so each document
        // hangs under the very row it refers to and not just under the record.
        b.childKeys = {d.annoRif, d.numRif, d.progRif};
        b.allowAdd = b.allowDelete = b.allowUpdate = false;
        const bool ordine = c.tipo != T::PrimaNota;
        // Running position of the visible order. Order bands begin with Serie, so their number
        // stands at 1, while in the journal band it stands at 0. A hidden column still uses up a
        // position.
        int p = 0;
        if (ordine) b.columns << GridColumn(u"Serie"_s, u"Serie"_s, 15).valueList(u"TabSerie"_s);
        b.columns << GridColumn(u"NumReg"_s, u"N. Reg."_s, 10)
                  << GridColumn(u"DataReg"_s, u"Data Reg."_s, 10).data();
        if (!ordine) b.columns << GridColumn(u"NumDoc"_s, u"N. Liq."_s, 10).hide(!impegni);
        b.columns << GridColumn(u"Importo"_s, {}, 15).importo().appearance(lato_.stile)
                  << GridColumn(u"CliFor"_s, u"Anagrafica"_s, 30).valueList(u"CliFor"_s)
                  << GridColumn(u"Descrizione"_s, {}, ordine ? 50 : 65);
        for (GridColumn& col : b.columns) {
            col.locked = true;
            col.position(p++);
        }
        bande << b;
    }

    // The twin rows of a partita di giro, read only.
    const DescrizioneLato& g = lato_.gemello;
    // The twins live in the other side's tables and point back here through their PdG columns: a
    // twin with PdGNumReg 15 and PdGProgressivo 2 appears under row 2 of record 15 of the same
    // year.
    GridBand gb;
    gb.key = g.righe;
    gb.caption = gb.groupCaption = lato_.didascaliaGemelli;
    // The header's description gets an alias so it is not mistaken for a description of the row.
    // DesPdcF is shown but not selected; dbgImpAcc_InitializeRow fills it for each twin.
    QString campi = g.testa + u".DataReg, "_s + g.testa + u".Descrizione AS DescrizioneTesta"_s;
    for (const QString& c : {u"Anno"_s, u"NumReg"_s, u"Progressivo"_s, u"Tipo"_s, u"Titolo"_s, u"Categoria"_s,
                             u"Capitolo"_s, u"Voce"_s, g.importi[0], g.importi[2], g.importi[3], g.importi[4],
                             u"PdGAnno"_s, u"PdGNumReg"_s, u"PdGProgressivo"_s})
        campi += u", "_s + g.righe + u"."_s + c;
    gb.select = u"SELECT "_s + campi + u" FROM "_s + g.testa + u" INNER JOIN "_s + g.righe + u" ON ("_s +
                g.testa + u".NumReg = "_s + g.righe + u".NumReg AND "_s + g.testa + u".Anno = "_s + g.righe +
                u".Anno)"_s + u" WHERE "_s + g.righe + u".PdGAnno = ?"_s +
                (nessuno ? u" AND 1<>1"_s : u" AND "_s + g.righe + u".PdGNumReg = ?"_s);
    gb.binds = gemelli.binds;
    gb.orderBy = u"Anno, NumReg, Progressivo"_s;
    gb.parent = Righe;
    gb.parentKeys = chiaveRiga;
    gb.childKeys = {u"PdGAnno"_s, u"PdGNumReg"_s, u"PdGProgressivo"_s};
    gb.allowAdd = gb.allowDelete = gb.allowUpdate = false;
    gb.columns = {
        GridColumn(u"NumReg"_s, u"Num. Reg."_s, 10).position(0),
        GridColumn(u"DataReg"_s, u"Data Reg."_s, 10).data().position(1),
        GridColumn(u"DesPdcF"_s, u"Piano dei Conti Finanziario"_s, lato_.larghezzaContoGemello).position(2),
        GridColumn(u"DescrizioneTesta"_s, {}, lato_.larghezzaTestaGemello).position(3)};
    for (int i = 0; i < 4; ++i)
        gb.columns << GridColumn(g.importi[totali[i]], {}, 15)
                          .importo()
                          .appearance(lato_.stileOpposto)
                          .position(i + 4);
    for (GridColumn& col : gb.columns) col.locked = true;
    bande << gb;

    // This band may be absent, so it has to be the last one: the numbers of the other bands then
    // stay the same with or without it.
    if (impegni && es.GestCdC) {
        GridBand c;
        c.key = u"ImpegniRigheCdC"_s;
        c.select = u"SELECT * FROM ImpegniRigheCdC"_s + record.sql;
        c.binds = record.binds;
        c.orderBy = u"Riga"_s;
        c.table = u"ImpegniRigheCdC"_s;
        c.writer = documento_->ScrittoreEditore();
        c.keyColumns = {u"Anno"_s, u"NumReg"_s, u"Progressivo"_s, u"Riga"_s};
        c.parent = Righe;
        c.parentKeys = c.childKeys = chiaveRiga;
        c.columns = {GridColumn(u"DesCdC"_s, u"Centro di Costo"_s, 30).button().position(0),
                     GridColumn(u"Importo"_s, u"Importo"_s, 16).importo().appearance(u"Avere"_s).position(1)};
        bande << c;
    }
    return bande;
}

// Rebuilds the whole view for numReg_: bands, rights, rows, layout, banner, header boxes, in that
// order. Any standard exception on the way is shown to the user and ends the load where it stands.
void ucoImpAcc::CaricaImpegni() {
    try {
        // MostraTesta disables the header of a record that has a resolution number; enabling it
        // here keeps that from lasting into the next record.
        ui_->frmTesta->setEnabled(true);
        dbg_->setEnabled(true);
        Svincola();
        // Decides between a filter on the number and one that matches nothing. Number 15 gives
        // "NumReg = 15"; number 0 gives "NumReg = 0" if no new record is being entered and a first
        // load was made, and "1<>1" in the other cases.
        const bool conNumero = numReg_ != 0 || (!nuovoRecord_ && primoCaricamento_);
        dbg_->setBands(ImpostaLayoutGriglia(numReg_, !conNumero));
        Globale::ImpostaGriglia(*dbg_, true);
        dbg_->setCaption(lato_.titoloGriglia);
        GridModel& m = dbg_->model();
        // The loop runs to the model's own count, since the cost-centre band may be missing.
        // Linked documents and twins allow nothing, whatever the user's rights.
        for (int b = 0; b < m.bandCount(); ++b) {
            if (b != Testa && b != Righe && b != CentriCosto) {
                m.setAllowed(b, false, false, false);
                continue;
            }
            // Headers are added and deleted by the editor's commands only.
            const bool testa = b == Testa;
            // The three switches are adding, deleting and changing, each tied to the user's right.
            // For the header the first two are off in any case.
            m.setAllowed(b, !testa && aut_.flInserisci, !testa && aut_.FlElimina, aut_.FlModifica);
        }
        // Has to come before the load: linked rows set the flag as they are initialised, and a
        // value left from the previous record would keep the party box from being enabled.
        movimentoMostrato_ = false;
        dbg_->load(*Globale::Run().cnAzienda);
        for (int b = 0; b < m.bandCount(); ++b) (void)Globale::OrdinaColonne(*dbg_, b);
        // No record found: the editor holds a fresh document and an empty grid that still has its
        // columns. The header boxes are not touched on this path.
        if (m.topRowCount() == 0) {
            documento_->Nuovo();
            dbg_->applyColumns();
            return;
        }
        GridRow testa = m.topRow(0);
        // The document the grid shows, held for its saves: its change stamp is the
        // one a save from here compares with.
        if (!documento_->Carica(intero(testa.value(u"Anno"_s)), intero(testa.value(u"NumReg"_s))))
            documento_->Nuovo();
        // Changes the column settings in the buffer; applyColumns on the next line brings them to
        // the screen, so the two cannot be swapped.
        ImpostaRighe(flag(testa.value(u"FlResiduo"_s)));
        dbg_->applyColumns();
        dbg_->expand(testa);
        // Puts the cursor on the header only if no row is active yet and the row is the one asked
        // for, so a position already taken is kept.
        if (!dbg_->activeRow().isValid() && intero(testa.value(u"NumReg"_s)) == numReg_)
            dbg_->setActiveCell(testa);

        // The banner: the record carried over into the next year, if any.
        const int anno = Globale::Run().AnnoCorrente;
        const int res = intero(testa.value(u"NumRegRes"_s));
        // The search uses the number the record had at its origin. A residue numbered 40 here with
        // NumRegRes 12 is looked for by 12; a record born this year as number 40 has no such
        // reference and is looked for by 40. With 2024 as the current year, the search is made in
        // 2025.
        const int origine = res != 0 ? res : intero(testa.value(u"NumReg"_s));
        const QDate data = testa.value(u"DataReg"_s).toDate();
        if (testa_->CercaResiduo(anno + 1, origine, data) == TestaImpAcc::EsitoCerca::Trovato) {
            ui_->lblResiduo->setText(lato_.banner + QString::number(anno + 1) + u"!"_s);
            ui_->lblResiduo->setVisible(true);
            testa.setMark(u"Dettagli"_s, u"Immagine"_s, Globale::ListaImmagini().immagine(u"Lock"_s));
        } else if (lato_.commitments || ui_->lblResiduo->text().isEmpty()) {
            ui_->lblResiduo->setVisible(false);
        }
        MostraTesta(testa);
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
    }
}

// The rows of a residue show the earlier years' amount beside a wider description.
void ucoImpAcc::ImpostaRighe(bool residuo) {
    GridBuffer& b = dbg_->model().buffer();
    b.setColumnHidden(Righe, chiavePrec_, !residuo);
    b.setColumnWidth(Righe, u"Descrizione"_s, residuo ? 60 : 45);
}

// Copies the header row into the boxes. The order counts in several places: the party comes before
// the inputs that depend on it, and the locks come last.
void ucoImpAcc::MostraTesta(const GridRow& testa) {
    caricamento_ = true;
    testaModificata_ = false;
    try {
        const int anno = intero(testa.value(u"Anno"_s));
        const int numero = intero(testa.value(u"NumReg"_s));
        ui_->txtNumReg->setText(QString::number(numero));
        numRegCaricato_ = numero;
        ui_->ucoDataReg->Text(testa.value(u"DataReg"_s).toDate().toString(u"dd/MM/yyyy"_s));
        const bool residuo = flag(testa.value(u"FlResiduo"_s));
        ui_->chkResiduo->setChecked(residuo);
        const int res = intero(testa.value(u"NumRegRes"_s));
        // A missing reference leaves the box blank, while a stored 0 would show as "0".
        ui_->txtNumRegRes->setText(testa.value(u"NumRegRes"_s).isNull() ? QString() : QString::number(res));
        ui_->chkChiuso->setChecked(flag(testa.value(u"FlChiuso"_s)));
        ui_->txtNumDel->setText(testa.value(u"NumDel"_s).toString());
        const QDate del = testa.value(u"DataDel"_s).toDate();
        ui_->ucoDataDel->Text(del.isValid() ? del.toString(u"dd/MM/yyyy"_s) : QString());
        ui_->ucoDelibera->Text(testa.value(u"Delibera"_s).toString());
        auto data = [&](ucoData* c, const QString& col) {
            const QDate d = testa.value(col).toDate();
            c->Text(d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : QString());
        };
        if (lato_.commitments) {
            data(ui_->ucoDataValDa, u"DataIni"_s);
            data(ui_->ucoDataValA, u"DataFin"_s);
        }
        ui_->txtDescrizione->setText(testa.value(u"Descrizione"_s).toString());
        if (!lato_.commitments) {
            data(ui_->ucoDataSca, u"DataSca"_s);
            const QString iuv = testa.value(u"IUV"_s).toString();
            ui_->txtIUV->setText(iuv);
            ui_->txtIUV->setVisible(!iuv.isEmpty());
            ui_->lblIUV->setVisible(!iuv.isEmpty());
            IdPagoPaRiga = intero(testa.value(u"IdPagoPaRiga"_s));
        }

        const int cliFor = intero(testa.value(u"CliFor"_s));
        bool ordine = false;
        if (cliFor != 0) {
            (void)ui_->ucoCliFor->Cerca(cliFor);
            // Read after Cerca has looked the party up, because the flag belongs to the party
            // found. Further down it decides whether the box of the enrolled is shown.
            ordine = ui_->ucoCliFor->FlOrdine;
        } else {
            ui_->ucoCliFor->Clear();
            ui_->ucoCliFor->FlOrdine = false;
        }
        ui_->txtDeterminazione->setText(testa.value(u"Determinazione"_s).isNull()
                                            ? QString()
                                            : QString::number(intero(testa.value(u"Determinazione"_s))));
        if (!lato_.commitments) {
            const int iscritti = intero(testa.value(u"Iscritti"_s));
            ui_->txtIscritti->setText(QString::number(iscritti));
            // Shown when there is a number to show or when the party's FlOrdine flag is set, so
            // for such a party a 0 stays visible.
            ui_->txtIscritti->setVisible(iscritti != 0 || ordine);
            ui_->lblIscritti->setVisible(iscritti != 0 || ordine);
        }
        ui_->txtNote->setText(testa.value(u"Note"_s).toString());
        if (lato_.commitments) {
            // Both contract look-ups are first opened for the party and then given the record's
            // own values; the CUP box needs the last argument set to true, as in the constructor.
            ui_->ucoCIG->Apri(cliFor);
            ui_->ucoCIG->IdCIG = intero(testa.value(u"IdCIG"_s));
            ui_->ucoCIG->CIG(testa.value(u"CIG"_s).toString());
            ui_->ucoCUP->Apri(cliFor, false, false, false, true);
            ui_->ucoCUP->CUP(testa.value(u"CUP"_s).toString());
        }

        ucoDocumenti& doc = *ui_->ucoDocumenti;
        // The key of the attached documents is year, side letter and number run together. The
        // number of the active row's record is preferred, and the header's number serves when no
        // row is active.
        doc.Codice = QString::number(anno) + lato_.lettera + QString::number(NumReg() ? NumReg() : numero);
        // A residue is also given the key it had in its first year: registered in 2022 with
        // original number 12, it yields 2022, the letter and 12. It reads txtNumRegRes, so that
        // box must already be filled.
        doc.CodiceBis = residuo ? QString::number(testa.value(u"DataReg"_s).toDate().year()) + lato_.lettera +
                                      ui_->txtNumRegRes->text()
                                : QString();
        doc.CliFor = cliFor;
        doc.Procedura = lato_.procedura;
        doc.Apri();

        ui_->ucoStato->Codice(testa.value(u"Stato"_s).toString());
        ui_->chkResiduo->setEnabled(false);
        if (residuo) {
            // A residue counts as "Perfezionato" whatever status is stored, and the user cannot
            // change it. This must follow the line that shows the stored status, or that line
            // would undo it.
            ui_->ucoStato->Codice(u"P"_s);
            ui_->ucoStato->Enabled(false);
        } else {
            ui_->ucoStato->Enabled(true);
        }
        // A record with a resolution number has its whole header disabled. Being last, this
        // overrides the single boxes enabled above.
        if (!ui_->txtDeterminazione->text().trimmed().isEmpty()) ui_->frmTesta->setEnabled(false);
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
    }
    // Placed after the catch so that a failure halfway does not leave the editor marked as
    // loading.
    caricamento_ = false;
}

// Has the header class work out the four totals and puts them into the header row's cells. A
// commitment passes on the caller's aggiorna, false while rows are being initialised and true
// after a row was written; an assessment passes true each time.
void ucoImpAcc::AggiornaTotaliTesta(int anno, int numero, bool aggiorna, GridRow& testa) {
    Amount t[4];
    if (lato_.lato == Lato::Impegni) {
        auto& h = static_cast<claImpegno&>(*testa_);
        (void)h.Elabora(anno, numero, aggiorna);
        t[0] = h.Impegnato, t[1] = h.Liquidato, t[2] = h.Ordinato, t[3] = h.Pagato;
    } else {
        auto& h = static_cast<claAccertamento&>(*testa_);
        (void)h.Elabora(anno, numero, true);
        t[0] = h.Accertato, t[1] = h.Registrato, t[2] = h.Riscosso, t[3] = h.Versato;
    }
    // Pairs the totals with the amount columns, skipping the earlier years' amount: t[1] goes to
    // importi[2], t[2] to importi[3] and t[3] to importi[4].
    const int colonne[] = {0, 2, 3, 4};
    // The totals are cells of the grid only: nothing of the header row is written.
    for (int i = 0; i < 4; ++i) (void)testa.setValue(lato_.dati.importi[colonne[i]], valore(t[i]));
}

// Called after a detail row was written: the row is worked out first, then the totals of its
// header. A row without a valid parent stops after the first step.
void ucoImpAcc::AggiornaTotaliRiga(GridRow& riga) {
    (void)riga_->Elabora(intero(riga.value(u"Anno"_s)), intero(riga.value(u"NumReg"_s)),
                         intero(riga.value(u"Progressivo"_s)), true);
    GridRow testa = riga.parent();
    if (testa.isValid())
        AggiornaTotaliTesta(intero(testa.value(u"Anno"_s)), intero(testa.value(u"NumReg"_s)), true, testa);
}

// ---------------------------------------------------------------------------------
// Row initialisation

void ucoImpAcc::dbgImpAcc_InitializeRow(GridRow& riga, bool) {
    // Starts again at false with each row, whatever its band; a linked document that has a party
    // sets it to true.
    movimentiConAnagrafica_ = false;
    try {
        switch (riga.band()) {
            case Testa:
                inizializzaTesta(riga);
                break;
            case Righe:
                inizializzaRiga(riga);
                break;
            case PrimaNota:
            case Ordini1:
            case Ordini2:
                // Once a linked document is on view, the residue box is disabled and the party box
                // depends on the document: without a party it is disabled, with one it stays
                // enabled. The flag keeps inizializzaTesta from enabling the box again afterwards.
                movimentoMostrato_ = true;
                ui_->chkResiduo->setEnabled(false);
                if (intero(riga.value(u"CliFor"_s)) == 0) {
                    ui_->ucoCliFor->Enabled(false);
                } else {
                    ui_->ucoCliFor->Enabled(true);
                    movimentiConAnagrafica_ = true;
                }
                break;
            case Gemelli:
                Globale::ImpostaDescrizioneConto(u"DesPdcF"_s, riga);
                break;
            case CentriCosto:
                Globale::ImpostaDescrizioneConto(u"DesCdC"_s, riga);
                break;
            default:
                break;
        }
    } catch (const std::exception& e) {
        // A missing cell or column is skipped: a row is never refused here.
        Q_UNUSED(e);
    }
}

void ucoImpAcc::inizializzaTesta(GridRow& riga) {
    const int anno = intero(riga.value(u"Anno"_s));
    const int numero = intero(riga.value(u"NumReg"_s));
    // A header not yet numbered has nothing stored to add up, so its totals are left as they are.
    if (anno > 0 && numero > 0) AggiornaTotaliTesta(anno, numero, lato_.totaliSempreSalvati, riga);
    if (!movimentoMostrato_) ui_->ucoCliFor->Enabled(true);
    (void)riga.setValue(u"Dettagli"_s, u"TOTALE"_s);
    riga.setCellAppearance(u"Dettagli"_s, u"Totale"_s);
}

// Answers for a row of any band by climbing to its header. If no header is reached the record does
// not count as a residue.
bool ucoImpAcc::testaResiduo(const GridRow& riga) const {
    GridRow t = riga;
    while (t.isValid() && t.band() != Testa) t = t.parent();
    return t.isValid() && flag(t.value(u"FlResiduo"_s));
}

// Tells whether journal rows or orders hang under a detail row. Twins and cost-centre shares do
// not count, and a row not yet stored has none by definition, so its children are not looked at.
bool ucoImpAcc::haCollegati(const GridRow& riga) const {
    if (riga.band() != Righe || riga.isNew()) return false;
    for (int b : {int(PrimaNota), int(Ordini1), int(Ordini2)})
        if (!riga.children(b).isEmpty()) return true;
    return false;
}

// Fills the computed cells of a detail row, sets its marks and finally its locks. The locks come
// last because bloccaCelle reads the marks placed here.
void ucoImpAcc::inizializzaRiga(GridRow& riga) {
    Globale::ImpostaDescrizioneConto(u"DesPdcF"_s, riga);
    const Amount importo0 = importo(riga, chiaveImporto_);
    const Amount secondo = importo(riga, lato_.dati.importi[2]);
    // The residual is the amount less the first stage: 1000 committed and 300 settled leave 700.
    // On an assessment it is not worked out again while the row has unsaved changes, so the cell
    // keeps its previous figure until then.
    if (lato_.commitments || !riga.hasChanges())
        (void)riga.setValue(lato_.residuo, valore(importo0 - secondo));

    if (!lato_.commitments) {
        // Rows generated from the member register or its web service.
        const QString travaso = riga.value(u"Travaso"_s).toString();
        QString figura;
        if (Globale::Ente().FlAggAlbo && travaso.startsWith(u"Albo"_s))
            figura = u"Albo"_s;
        else if (!Globale::Abilitazioni().Vendamo().isEmpty() &&
                 (travaso.startsWith(u"VendmQ"_s) || travaso.startsWith(u"VendmA"_s)))
            figura = u"Vendamo"_s;
        // More than decoration: bloccaCelle takes any mark on the amount cell as the sign of a
        // generated row and locks both its amounts.
        if (!figura.isEmpty())
            riga.setMark(chiaveImporto_, u"Immagine"_s, Globale::ListaImmagini().immagine(figura));
        // Receipts collected and not yet posted.
        if (importo(riga, u"Riscosso"_s) > importo(riga, u"Versato"_s)) {
            auto& r = static_cast<claAccRiga&>(*riga_);
            // The row is worked out only once the comparison above shows a difference, for
            // instance 500 collected against 300 posted. That difference alone is not enough: the
            // warning also needs a RiscossoRic that is not zero. The false argument asks for the
            // figures without an update.
            if (r.Elabora(intero(riga.value(u"Anno"_s)), intero(riga.value(u"NumReg"_s)),
                          intero(riga.value(u"Progressivo"_s)), false) != RigaImpAcc::EsitoElabora::Errore &&
                !r.RiscossoRic.isZero()) {
                riga.setMark(u"Riscosso"_s, u"Immagine"_s, Globale::ListaImmagini().immagine(u"Ricevute"_s));
                ui_->lblResiduo->setText(u"Attenzione: sono presenti ricevute da contabilizzare"_s);
                ui_->lblResiduo->setVisible(true);
            }
        }
    }
    if (haCollegati(riga)) {
        if (!lato_.commitments && !FlModPN)
            riga.setMark(lato_.dati.importi[2], u"Immagine"_s,
                         Globale::ListaImmagini().immagine(u"PrimaNota"_s));
        GridRow testa = riga.parent();
        // One detail row with linked documents is enough to lock the party for the whole record,
        // since those documents refer to it. The cell is locked only if the header row has one.
        if (testa.isValid() && testa.hasCell(u"CliFor"_s)) testa.setCellLocked(u"CliFor"_s, true);
    }
    bloccaCelle(riga);
}

// The cells a row locks by what it holds: a closed row its account, unit, centre,
// amount and date; a complete account its description (the Delete key removes
// it); rows from the member register their amounts; rows with linked documents
// the earlier years' amount unless the host allows it.
void ucoImpAcc::bloccaCelle(GridRow& riga) {
    // Each lock is set to true or false on every pass, so a row whose state has changed is also
    // unlocked here and needs no separate clean-up.
    const bool chiusa = flag(riga.value(u"FlChiuso"_s));
    // Type, title, category and chapter make an account complete; Voce may be 0. An account with
    // only some of the four stays open for editing.
    const bool conto = !vuoto(riga.value(u"Tipo"_s)) && intero(riga.value(u"Titolo"_s)) != 0 &&
                       intero(riga.value(u"Categoria"_s)) != 0 && intero(riga.value(u"Capitolo"_s)) != 0;
    const bool albo = !lato_.commitments && riga.mark(chiaveImporto_, u"Immagine"_s).isValid();
    riga.setCellLocked(u"DesPdcF"_s, chiusa || conto);
    riga.setCellLocked(u"CodUPB"_s, chiusa);
    riga.setCellLocked(u"CodCdR"_s, chiusa);
    riga.setCellLocked(chiaveData_, chiusa);
    riga.setCellLocked(chiaveImporto_, chiusa || albo);
    riga.setCellLocked(chiavePrec_, albo || (haCollegati(riga) && !FlModPN));
}

// ---------------------------------------------------------------------------------
// Rows written, inserted, activated

void ucoImpAcc::dbgImpAcc_AfterRowInsert(GridRow& riga) {
    // Gives a new row its starting values by band. The flags are written as false and not left
    // null.
    try {
        switch (riga.band()) {
            case Testa:
                (void)riga.setValue(u"FlResiduo"_s, false);
                (void)riga.setValue(u"FlChiuso"_s, false);
                break;
            case Righe:
                if (lato_.commitments) (void)riga.setValue(u"FlVincolato"_s, false);
                (void)riga.setValue(u"FlStornato"_s, false);
                (void)riga.setValue(u"FlChiuso"_s, false);
                if (Globale::Esercizio().GestCdR) Globale::ImpostaValoreUnico(u"CodCdR"_s, riga);
                break;
            case CentriCosto: {
                // The share proposes what the row's amount leaves to the stored shares,
                // numbered after the row's highest share.
                GridRow padre = riga.parent();
                // With a row amount of 1000 and stored shares 1 of 600 and 2 of 250, the new share
                // proposes 150 and gets number 3. A further share added before that one is stored
                // gets number 4 but again proposes 150, as unsaved shares take part in the
                // numbering and not in the subtraction.
                Amount resto = importo(padre, chiaveImporto_);
                int ultima = 0;
                for (const GridRow& q : padre.children(CentriCosto)) {
                    // The new row is already among its parent's children, so it has to be passed
                    // over.
                    if (q == riga) continue;
                    ultima = std::max(ultima, intero(q.value(u"Riga"_s)));
                    if (!q.isNew()) resto -= importo(q, u"Importo"_s);
                }
                (void)riga.setValue(u"Importo"_s, valore(resto));
                (void)riga.setValue(u"Riga"_s, ultima + 1);
                riga.setTag(u"NuovaRiga"_s);
                break;
            }
            default:
                break;
        }
    } catch (const std::exception&) {
        // Defaults that cannot be set are left to the user.
    }
}

// Runs after a row has been written. The totals are brought up to date first and the row is read
// again last, so the grid ends up showing what is stored after those steps.
void ucoImpAcc::dbgImpAcc_AfterRowUpdate(GridRow& riga) {
    try {
        if (riga.band() == Righe) AggiornaTotaliRiga(riga);
        // The pop-up's figures follow the written row.
        if (frmPrevImpAcc* p = frmPrevImpAcc::Caricata()) p->RigaSalvata();
        dbg_->model().buffer().rereadRow(riga);
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
    }
}

void ucoImpAcc::dbgImpAcc_AfterRowCancelUpdate(GridRow&) {
    Globale::AggiornaGriglia(*dbg_);
}

void ucoImpAcc::dbgImpAcc_AfterRowActivate(GridRow&) {
    // From here on the flag speaks of the linked rows initialised after this activation, and
    // inizializzaTesta may enable the party box again.
    movimentoMostrato_ = false;
    ui_->txtNumReg->setEnabled(false);
}

// ---------------------------------------------------------------------------------
// Cell rules

bool ucoImpAcc::regolaCella(const GridRow& riga, const QString& chiave) const {
    // Answers whether a cell may be edited; true means yes. The tests run from top to bottom and
    // the first that names the column decides, so the general rule about the resolution number at
    // the end covers only the columns not named before it.
    if (chiave == u"NumReg") return !haCollegati(riga);
    if (chiave == u"DataReg" || chiave == chiaveData_ || chiave == u"Descrizione" || chiave == u"Note" ||
        chiave == u"Delibera" || chiave == chiaveImporto_)
        return true;
    if (lato_.commitments && chiave == u"FlVincolato")
        return importo(riga, lato_.dati.importi[2]) < importo(riga, chiaveImporto_);
    if (chiave == chiavePrec_) {
        // The earlier years' amount makes sense only for a row not dated in the current year; a
        // row without a date is let through as well.
        const QDate d = riga.value(chiaveData_).toDate();
        return !d.isValid() || d.year() != Globale::Run().AnnoCorrente;
    }
    if (chiave == u"Stato") return !flag(riga.value(u"FlResiduo"_s));
    // Everything else is closed once the header carries a resolution number, unless
    // FlDeterminazioni lifts the rule.
    return FlDeterminazioni || ui_->txtDeterminazione->text().trimmed().isEmpty();
}

void ucoImpAcc::dbgImpAcc_BeforeEnterEdit(GridRow& riga, const QString& chiave, bool& cancel) {
    // Sets cancel but does not clear it, so a refusal decided before this handler stands.
    if (!regolaCella(riga, chiave)) cancel = true;
}

void ucoImpAcc::dbgImpAcc_BeforeCellUpdate(GridCellUpdate& u) {
    // The account's description comes from the account picker only: text typed
    // into the empty cell is not stored, it is the picker's search text (Enter,
    // or leaving the cell, opens the picker with it, as the cell's button does).
    if (u.key == u"DesPdcF" && u.row.band() == Righe && !vuoto(u.newValue) &&
        intero(u.row.value(u"Capitolo"_s)) == 0) {
        // Refusing the value leaves the cell as it was; the typed text lives on only in the copy
        // taken below. The test on Capitolo lets a row that already has an account pass.
        u.cancel = true;
        const QString digitato = u.newValue.toString().trimmed();
        if (digitato.isEmpty()) return;
        // A delay of zero postpones the picker until control is back in the event loop, so it does
        // not open in the middle of the cell's own update. The row and the text are captured by
        // value because the event's data will be gone by then, and with this as context the call
        // is dropped if the editor is destroyed first.
        QTimer::singleShot(0, this, [this, riga = u.row, digitato] {
            // Only while the user is still on that row.
            GridRow r = dbg_->activeRow();
            if (r.isValid() && r == riga) ApriRicerca(r, u"DesPdcF"_s, digitato);
        });
    }
}

void ucoImpAcc::dbgImpAcc_AfterCellActivate(GridRow& riga, const QString& chiave) {
    if (chiave == u"DesPdcF" && riga.band() == Righe) MostraDisponibilita(riga);
}

void ucoImpAcc::dbgImpAcc_AfterCellUpdate(GridRow& riga, const QString& chiave) {
    if (riga.band() != Righe) return;
    // Whether the availability pop-up follows this row. For commitments it does not follow the
    // rows of a residue.
    const bool prev = Globale::Ente().FlPrevImpAcc && (!lato_.commitments || !testaResiduo(riga));
    if (chiave == u"DesPdcF") {
        // A cleared account leaves Capitolo at 0 and there is nothing to show for it.
        if (intero(riga.value(u"Capitolo"_s)) != 0) MostraDisponibilita(riga);
    } else if (chiave == u"CodCdR") {
        if (prev) {
            frmPrevImpAcc& p = frmPrevImpAcc::Istanza();
            p.CodCdR = intero(riga.value(u"CodCdR"_s));
            p.DisplayCdR();
        }
    } else if (chiave == u"CodUPB") {
        const QVariant upb = riga.value(u"CodUPB"_s);
        // A unit proposes its centre only into an empty cell: a centre already chosen is kept, and
        // a unit without a centre, which yields 0, writes nothing.
        if (!vuoto(upb) && Globale::Esercizio().GestCdR && vuoto(riga.value(u"CodCdR"_s))) {
            const int cdr = Globale::CdRDaUPB(upb.toInt());
            if (cdr != 0) (void)riga.setValue(u"CodCdR"_s, cdr);
        }
        if (prev) {
            frmPrevImpAcc& p = frmPrevImpAcc::Istanza();
            p.CodUPB = intero(upb);
            p.DisplayUPB();
        }
    }
}

// ---------------------------------------------------------------------------------
// Keys, pickers, the pop-up, the linked documents

bool ucoImpAcc::dbgImpAcc_KeyDown(int tasto, Qt::KeyboardModifiers) {
    GridRow riga = dbg_->activeRow();
    if (tasto != Qt::Key_Delete || !riga.isValid() || riga.band() != Righe ||
        dbg_->activeColumn() != u"DesPdcF")
        return false;
    // The key is used up even when the account may not be removed, so the grid does not act on it
    // either.
    if (!regolaCella(riga, u"DesPdcF"_s) || flag(riga.value(u"FlChiuso"_s))) return true;
    (void)riga.setValue(u"Tipo"_s, QString());
    for (const QString& k : {u"Titolo"_s, u"Categoria"_s, u"Capitolo"_s, u"Voce"_s})
        (void)riga.setValue(k, 0);
    (void)riga.setValue(u"DesPdcF"_s, QString());
    // bloccaCelle locked the description while the account was complete; with the account gone the
    // cell must accept typing again, as that text starts the search for a new one.
    riga.setCellLocked(u"DesPdcF"_s, false);
    return true;
}

bool ucoImpAcc::eventFilter(QObject* o, QEvent* e) {
    // The header's number boxes take digits only, the resolution number ten characters.
    auto* ed = qobject_cast<QLineEdit*>(o);
    if (e->type() == QEvent::KeyPress &&
        (ed == ui_->txtNumReg || ed == ui_->txtNumRegRes || ed == ui_->txtNumDel)) {
        const bool numero = ed != ui_->txtNumDel;
        // Returning true stops the key before the box receives it. Nine digits give at most
        // 999999999, which still fits a 32-bit int.
        return Globale::FiltraTasto(ed, static_cast<QKeyEvent*>(e), numero ? u"NP"_s : u"A"_s,
                                    numero ? 9 : 10, 0) == EsitoTasto::Filtrato;
    }
    return QWidget::eventFilter(o, e);
}

// Amounts, dates and numbers typed into a cell pass their key filter.
void ucoImpAcc::dbgImpAcc_KeyPress(GridKeyPress& k) {
    // Stays empty for columns without a filter, and their keys then pass unchanged. Amounts allow
    // twelve whole digits and two decimals.
    QString modo;
    int intere = 0, decimali = 0;
    if (k.key == chiaveImporto_ || k.key == chiavePrec_ || k.key == u"Importo")
        modo = u"NVNP"_s, intere = 12, decimali = 2;
    else if (k.key == u"DataReg" || k.key == chiaveData_)
        modo = u"D"_s;
    else if (k.key == u"NumRegRes")
        modo = u"NP"_s, intere = 9;
    else if (lato_.commitments && k.key == u"AnnoComp")
        modo = u"NP"_s, intere = 4;
    if (!modo.isEmpty())
        Globale::ControllaTasto(k.keyAscii, k.text, modo, intere, decimali, k.selStart, k.selLength);
}

// Serves the cell buttons and also the text typed into an empty account cell, which arrives in
// cerca. A picker closed without a choice leaves the row as it was.
void ucoImpAcc::ApriRicerca(GridRow& riga, const QString& chiave, const QString& cerca) {
    if (!riga.isValid()) return;
    try {
        if (chiave == u"DesPdcF" && riga.band() == Righe) {
            // The button can be pressed on a cell that is closed to editing, so the conditions are
            // checked again here before the picker opens.
            if (haCollegati(riga) || flag(riga.value(u"FlChiuso"_s)) || !regolaCella(riga, chiave)) return;
            QVariantMap a{{u"HelpTipo"_s, u"PdcF"_s}, {u"Tipo"_s, lato_.tipoConto}};
            // Typed text wins over the description in the cell, because dbgImpAcc_BeforeCellUpdate
            // has refused it and the cell does not hold it.
            const QString testo = cerca.isEmpty() ? riga.value(u"DesPdcF"_s).toString() : cerca;
            if (!testo.isEmpty()) a.insert(u"Ricerca"_s, testo);
            const std::optional<QVariantMap> s = Seams::pickers().pick(Conti::Ricerche, a);
            // An account of the other type is ignored just like a cancelled choice, so a row
            // cannot take an account that belongs to the opposite side.
            if (s && s->value(u"Tipo"_s).toString() == lato_.tipoConto) {
                // The parts of the account go into the row first, as the description is then set
                // from the row. The lock and the call that follows bring the row to the state an
                // edited account would have, including the availability pop-up.
                for (const QString& k : {u"Tipo"_s, u"Titolo"_s, u"Categoria"_s, u"Capitolo"_s, u"Voce"_s})
                    (void)riga.setValue(k, s->value(k));
                Globale::ImpostaDescrizioneConto(u"DesPdcF"_s, riga);
                riga.setCellLocked(u"DesPdcF"_s, true);
                dbgImpAcc_AfterCellUpdate(riga, u"DesPdcF"_s);
            }
            dbg_->setFocus();
        } else if (chiave == u"CommandCdC" && riga.band() == Righe) {
            (void)dbg_->addRow(CentriCosto, riga);
        } else if (chiave == u"DesCdC" && riga.band() == CentriCosto) {
            QVariantMap a{{u"HelpTipo"_s, u"TabCdC"_s}, {u"Tipo"_s, u"1"_s}};
            const QVariant upb = riga.parent().value(u"CodUPB"_s);
            // A unit on the parent row is handed to the picker with the request; without one the
            // key is left out altogether.
            if (!vuoto(upb)) a.insert(u"CodUPB"_s, upb);
            const std::optional<QVariantMap> s = Seams::pickers().pick(Conti::Ricerche, a);
            if (s && intero(s->value(u"CodCdC1"_s)) != 0) {
                // Levels that were not chosen are stored as null and not as 0: a choice of 4, 2, 0
                // is written as 4, 2, null.
                for (const QString& k : {u"CodCdC1"_s, u"CodCdC2"_s, u"CodCdC3"_s}) {
                    const int v = intero(s->value(k));
                    (void)riga.setValue(k, v != 0 ? QVariant(v) : QVariant());
                }
                Globale::ImpostaDescrizioneConto(u"DesCdC"_s, riga);
            }
        }
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
    }
}

// Shows what is available on the row's account. It does nothing if the body does not use the
// pop-up, outside the detail rows, for a residue, or while the account has no description.
void ucoImpAcc::MostraDisponibilita(const GridRow& riga) {
    if (!Globale::Ente().FlPrevImpAcc || riga.band() != Righe || testaResiduo(riga)) return;
    const QString descrizione = riga.value(u"DesPdcF"_s).toString();
    if (descrizione.isEmpty()) return;
    frmPrevImpAcc& p = frmPrevImpAcc::Istanza();
    p.Descrizione = descrizione;
    p.Tipo = riga.value(u"Tipo"_s).toString();
    p.Titolo = intero(riga.value(u"Titolo"_s));
    p.Categoria = intero(riga.value(u"Categoria"_s));
    p.Capitolo = intero(riga.value(u"Capitolo"_s));
    p.Voce = intero(riga.value(u"Voce"_s));
    p.CodCdR = intero(riga.value(u"CodCdR"_s));
    p.CodUPB = intero(riga.value(u"CodUPB"_s));
    // The figures are asked for up to the row's own date, or up to the header's registration date
    // when the row has none. If neither is valid the limit is left empty.
    QDate fine = riga.value(chiaveData_).toDate();
    if (!fine.isValid()) fine = riga.parent().value(u"DataReg"_s).toDate();
    p.DataFin = fine.isValid() ? fine.toString(u"dd/MM/yyyy"_s) : QString();
    p.show();
    // Comes after all the fields are set, since the pop-up works from them. The focus then goes
    // back to the grid so the user can go on typing.
    p.Display();
    dbg_->setFocus();
}

// Opens the linked document behind the row; a double click in any other band does nothing.
void ucoImpAcc::dbgImpAcc_DoubleClick(GridRow& riga) {
    const int b = riga.band();
    if (b != PrimaNota && b != Ordini1 && b != Ordini2) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int numero = intero(riga.value(u"NumReg"_s));
    using T = LatoEditore::Collegata::Tipo;
    // Works because the three linked bands were built in the order of collegate. Ordini1 gives
    // index 1, which is a payment order for a commitment and a collection order for an assessment.
    const T tipo = lato_.collegate[b - PrimaNota].tipo;
    if (tipo == T::PrimaNota)
        Collegati::ApriPrimaNota(numero);
    else if (tipo == T::Mandati)
        Collegati::ApriMandato(intero(riga.value(u"Serie"_s)), numero);
    else
        Collegati::ApriReversale(intero(riga.value(u"Serie"_s)), numero);
    QApplication::restoreOverrideCursor();
}
