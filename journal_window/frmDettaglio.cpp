/*
 * Shows the entry's account rows, VAT rows and totals held by a DocumentoPN and passes what the
 * user types back to it. The two grids present the document's own buffers, the page's handlers are
 * hung on those buffers' events, and the total boxes are read and handed over when the user leaves
 * them. The document answers through ImpostaSemafori, which rewrites the boxes from its totals.
 * Descriptions of accounts and parties are filled in from their codes, and typing in an empty one
 * opens a search.
 */
#include "journal_window/frmDettaglio.h"

#include "budget/frmPrevImpAcc.h"

#include "body/claEsercizio.h"
#include "common/run/RunState.h"
#include "common/values/FiltriInput.h"
#include "common/values/TestoEuro.h"
#include "common/values/Valori.h"
#include "common/widgets/DescrizioniConti.h"
#include "common/widgets/Grid.h"
#include "common/widgets/GridModel.h"
#include "journal_window/CelleRipartizione.h"
#include "journal_window/DocumentoPN.h"
#include "shell/claAbilitazioni.h"
#include "ui_frmDettaglio.h"

#include <QLineEdit>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The rows band as the page shows it.
QVector<GridColumn> colonneRighe() {
    return {
        GridColumn(u"DesPdcEP"_s, u"Piano dei Conti Economico/Patrimoniale"_s, 35)
            .button()
            .typing(true)
            .position(0),
        GridColumn(u"Segno"_s, u"Segno"_s, 7).alignment(Qt::AlignCenter).position(1),
        GridColumn(u"Importo"_s, u"Importo"_s, 15).importo().position(2),
        GridColumn(u"DesCliFor"_s, u"Cliente/Fornitore"_s, 30).button().typing(true).position(3),
        GridColumn(u"CodIVA"_s, u"IVA"_s, 6).valueList(u"TabIvaCod"_s).position(4),
        GridColumn(u"CodSep"_s, u"Attività"_s, 15).valueList(u"TabSep"_s).position(5),
        GridColumn(u"Note"_s, u"Annotazioni"_s, 30).readOnly().hide().position(6),
        GridColumn(u"FlMovFin"_s, u"Mov.Fin."_s, 8).flag().readOnly().position(7),
        GridColumn(u"FlVarRes"_s, u"Var.Res."_s, 8).flag().readOnly().position(8),
        GridColumn(u"DesPdcF"_s, u"Piano dei Conti Finanziario"_s, 35).button().typing(true).position(9),
        GridColumn(u"DesImpCoGe"_s, u"Conto Impegno Co.Ge."_s, 35).button().typing(true).hide().position(10),
        GridColumn(u"CodPag"_s, u"Pagamento"_s, 25).valueList(u"TabPag"_s).position(11),
        GridColumn(u"FlagPag"_s, u"Pagamento"_s, 15).valueList(u"FlagPag"_s).position(12),
    };
}

QVector<GridColumn> colonneRigheIVA() {
    return {
        GridColumn(u"CodIVA"_s, u"Cod.IVA"_s, 6).readOnly(),
        GridColumn(u"Descrizione"_s, u"Descrizione"_s, 30).readOnly(),
        GridColumn(u"Imponibile"_s, u"Imponibile"_s, 15).importo().readOnly(),
        GridColumn(u"Aliquota"_s, u"Aliquota"_s, 10).percentuale().readOnly(),
        GridColumn(u"Imposta"_s, u"Imposta"_s, 15).importo().appearance(u"Totale"_s),
        GridColumn(u"ImpostaSP"_s, u"Split Payment"_s, 15).importo().appearance(u"Totale"_s),
        GridColumn(u"Indetraibile"_s, u"Indetraibile"_s, 15).importo().appearance(u"Totale"_s),
    };
}

}  // namespace

frmDettaglio::frmDettaglio(DocumentoPN& doc, QWidget* parent)
    : QWidget(parent), doc_(doc), ui_(std::make_unique<Ui::frmDettaglio>()) {
    ui_->setupUi(this);
    doc_.ImpostaAspetto(colonneRighe(), colonneRigheIVA());
    ui_->ucoToolbarRighe->UltraGrid(ui_->dbgRighe);
    for (auto b : {&ucoToolbar::ButtonNuovo, &ucoToolbar::ButtonConferma, &ucoToolbar::ButtonElimina,
                   &ucoToolbar::ButtonAnnulla})
        (ui_->ucoToolbarRighe->*b)(true);
    Carica();

    GridEvents& e = doc_.Righe.events();
    // Kept because the handler set below replaces it; dbgRighe_BeforeRowInsert calls it after its
    // own step.
    beforeRowInsertDoc_ = e.beforeRowInsert;
    // Single handlers are replaced, not the whole set, so the document's other reactions on Righe
    // stay in force.
    e.initializeRow = [this](GridRow& r, bool re) { dbgRighe_InitializeRow(r, re); };
    e.beforeEnterEdit = [this](GridRow& r, const QString& k, bool& c) { dbgRighe_BeforeEnterEdit(r, k, c); };
    e.beforeCellUpdate = [this](GridCellUpdate& u) { dbgRighe_BeforeCellUpdate(u); };
    e.editKeyPress = [this](GridKeyPress& k) { dbgRighe_EditKeyPress(k); };
    e.keyDown = [this](int k, Qt::KeyboardModifiers m) { return dbgRighe_KeyDown(k, m); };
    e.beforeRowInsert = [this](int b, GridRow& p, bool& c) { dbgRighe_BeforeRowInsert(b, p, c); };
    e.clickCellButton = [this](GridRow& r, const QString& k) { dbgRighe_ClickCellButton(r, k); };
    GridEvents& iva = doc_.RigheIVA.events();
    iva.initializeRow = [this](GridRow& r, bool re) { dbgRigheIVA_InitializeRow(r, re); };
    const Globale::FiltroTasto importo{u"NVNP"_s, 12, 2};
    Globale::FiltraTasti(*ui_->dbgRigheIVA,
                         {{u"Imposta"_s, importo}, {u"ImpostaSP"_s, importo}, {u"Indetraibile"_s, importo}});
    doc_.ImpostaSemafori = [this] {
        MostraTotali();
        Q_EMIT Aggiornato();
    };
    doc_.ChiudiPreventivo = [] {
        if (frmPrevImpAcc* p = frmPrevImpAcc::Caricata()) p->hide();
    };

    connect(ui_->txtTotImp, &QLineEdit::editingFinished, this, &frmDettaglio::txtTotImp_LostFocus);
    connect(ui_->txtTotIVA, &QLineEdit::editingFinished, this, &frmDettaglio::txtTotIVA_LostFocus);
    connect(ui_->txtTotDoc, &QLineEdit::editingFinished, this, &frmDettaglio::txtTotDoc_LostFocus);
    for (QLineEdit* t : {ui_->txtTotNS, ui_->txtTotCassa, ui_->txtTotINPS, ui_->txtTotSpeseAnalitiche})
        connect(t, &QLineEdit::editingFinished, this, &frmDettaglio::txtRitenuta_LostFocus);
    // Unlike editingFinished, textChanged also fires when MostraTotali changes the text, so the
    // two dependent boxes follow the amount whoever writes it.
    connect(ui_->txtTotINPS, &QLineEdit::textChanged, this, &frmDettaglio::txtTotINPS_Change);
}

frmDettaglio::~frmDettaglio() {
    // The callback captures this page, so it is taken off the document, which the page only
    // borrows. ChiudiPreventivo captures nothing and can stay.
    doc_.ImpostaSemafori = nullptr;
}

void frmDettaglio::Carica() {
    ui_->dbgRighe->present(doc_.Righe);
    ui_->dbgRigheIVA->present(doc_.RigheIVA);
    Globale::ImpostaGriglia(*ui_->dbgRighe, true);
    Globale::ImpostaGriglia(*ui_->dbgRigheIVA, true);
    ui_->dbgRighe->setCaption(u"Righe di PrimaNota"_s);
    ui_->dbgRigheIVA->setCaption(u"Dettaglio IVA"_s);
    impostaColonne();
    MostraTotali();
}

// With FlCoGe the financial columns are hidden; the others follow what the year manages. The
// columns that depend on the entry itself are left to MostraColonneRighe, which can be called
// alone when the entry changes.
void frmDettaglio::impostaColonne() {
    GridBuffer& b = doc_.Righe;
    const bool coge = Globale::Run().FlCoGe;
    const claEsercizio& es = Globale::Esercizio();
    b.setColumnHidden(0, u"CodSep"_s, !es.GestSep);
    b.setColumnHidden(0, u"FlMovFin"_s, coge);
    b.setColumnHidden(0, u"DesPdcF"_s, coge);
    b.setColumnHidden(0, u"CodPag"_s, !es.GestEC);
    b.setColumnHidden(0, u"FlagPag"_s, !es.GestPag);
    MostraColonneRighe();
}

void frmDettaglio::MostraColonneRighe() {
    doc_.Righe.setColumnHidden(0, u"CodIVA"_s, !doc_.FlIVA);
    doc_.Righe.setColumnHidden(0, u"FlVarRes"_s, Globale::Run().FlCoGe || !doc_.FlVarRes);
    ui_->dbgRigheIVA->setVisible(doc_.FlIVA);
    // The taxable and VAT totals can be typed only in an entry without VAT; with it, the document
    // total is the one box of the three this method leaves alone.
    ui_->txtTotImp->setEnabled(!doc_.FlIVA);
    ui_->txtTotIVA->setEnabled(!doc_.FlIVA);
    ui_->frmTotRA->setEnabled(doc_.Testa.FlRitenuta);
}

bool frmDettaglio::ConfermaRighe() {
    // Both grids are committed even if the first refuses: joining the two calls directly with &&
    // would skip the VAT rows after a failure.
    const bool righe = ui_->dbgRighe->updateData();
    return ui_->dbgRigheIVA->updateData() && righe;
}

void frmDettaglio::MostraTotali() {
    auto mostra = [](QLineEdit* e, const Amount& a) {
        e->setText(a.isZero() ? QString() : Globale::TestoEuro(a));
    };
    mostra(ui_->txtTotImp, doc_.TotImp);
    mostra(ui_->txtTotIVA, doc_.Testa.TotIVA);
    mostra(ui_->txtTotDoc, doc_.Testa.TotDoc);
    const claPNTesta& t = doc_.Testa;
    mostra(ui_->txtTotNS, t.TotNS);
    mostra(ui_->txtTotSpeseAnalitiche, t.TotSpeseAnalitiche);
    mostra(ui_->txtTotCassa, t.TotCassa);
    // This comes before the next two on purpose: an amount going to zero here clears their boxes
    // through txtTotINPS_Change, so they must be filled after it.
    mostra(ui_->txtTotINPS, t.TotINPS);
    mostra(ui_->txtTotINPSEnte, t.TotINPSEnte);
    mostra(ui_->txtTotSpese, t.TotSpese);
    ui_->txtTotImpRA->setText(Globale::TestoEuro(t.TotImpRA));
    ui_->txtTotRA->setText(Globale::TestoEuro(t.TotRA));
    mostra(ui_->txtTotAddReg, t.TotAddReg);
    mostra(ui_->txtTotAddCom, t.TotAddCom);
    // With a withholding rate the amount and the surtaxes are computed, not typed.
    const bool calcolata = !t.Ritenuta.isZero();
    for (QLineEdit* e : {ui_->txtTotRA, ui_->txtTotAddReg, ui_->txtTotAddCom}) e->setReadOnly(calcolata);
    // NoFocus also keeps Tab and the mouse out of this box, while the read-only surtax boxes can
    // still be entered to copy their text.
    ui_->txtTotRA->setFocusPolicy(calcolata ? Qt::NoFocus : Qt::StrongFocus);
}

Amount frmDettaglio::importo(QLineEdit* e) const {
    return Globale::ImportoDaTesto(e->text());
}

// --- entry rows ------------------------------------------------------------------------

void frmDettaglio::dbgRighe_InitializeRow(GridRow& r, bool) {
    GridBuffer& b = doc_.Righe;
    // Looks the account up only while its description is empty and the row has an account code;
    // once filled in, later initialisations skip the search. A code not found leaves the
    // description empty and is tried again.
    if (CellePN::testo(r, u"DesPdcEP"_s).isEmpty() && !r.value(u"Partita"_s).isNull() &&
        CellePN::intero(r, u"Partita"_s) != 0) {
        const DocumentoPN::Conto& c =
            doc_.ContoEP(CellePN::intero(r, u"Mastro"_s), CellePN::intero(r, u"Conto"_s),
                         CellePN::intero(r, u"Partita"_s));
        if (!c.trovato) {
            r.setValue(u"FlMovFin"_s, false);
            r.setValue(u"FlagCF"_s, QString());
            r.setValue(u"Flag"_s, QString());
            r.setMark(u"DesImpCoGe"_s, DocumentoPN::kMarcaImpCoGe, QVariant());
        } else {
            r.setValue(u"FlMovFin"_s, doc_.MovimentoFinanziario(c.FlMovFin));
            r.setValue(u"DesPdcEP"_s, c.DescrizioneExt);
            if (c.FlagCF != CellePN::testo(r, u"FlagCF"_s)) r.setValue(u"FlagCF"_s, c.FlagCF);
            if (c.Flag != CellePN::testo(r, u"Flag"_s)) r.setValue(u"Flag"_s, c.Flag);
            if (c.FlOrdine && Globale::Abilitazioni().ImpegniCoGe()) {
                b.setColumnHidden(0, u"DesImpCoGe"_s, false);
                // The mark, not the column's visibility, is what opens the cell in
                // dbgRighe_BeforeEnterEdit: the column shows for every row once one row needs it.
                r.setMark(u"DesImpCoGe"_s, DocumentoPN::kMarcaImpCoGe, true);
            }
        }
    }
    if (Globale::Esercizio().GestSep) {
        const QString flag = CellePN::testo(r, u"Flag"_s);
        r.setCellLocked(u"CodSep"_s, flag != u"C" && flag != u"R");
    }
    const QString segno = CellePN::testo(r, u"Segno"_s);
    r.setCellAppearance(u"Importo"_s, segno == u"D" ? u"Dare"_s : segno == u"A" ? u"Avere"_s : QString());
    r.setCellAppearance(u"Segno"_s, segno == u"D" ? u"Dare"_s : segno == u"A" ? u"Avere"_s : QString());
    if (!CellePN::testo(r, u"Note"_s).isEmpty()) b.setColumnHidden(0, u"Note"_s, false);
    if (CellePN::testo(r, u"DesCliFor"_s).isEmpty() && CellePN::intero(r, u"CliFor"_s) != 0)
        Globale::ImpostaDescrizioneConto(u"DesCliFor"_s, r);
    if (CellePN::intero(r, u"Capitolo"_s) != 0) Globale::ImpostaDescrizioneConto(u"DesPdcF"_s, r);
    if (CellePN::intero(r, u"ImpMastro"_s) != 0) Globale::ImpostaDescrizioneConto(u"DesImpCoGe"_s, r);
    // MostraColonneRighe reads this and shows the FlVarRes column at its next call; a row without
    // the flag does not reset it.
    if (r.value(u"FlVarRes"_s).toBool()) doc_.FlVarRes = true;
}

// A description can be edited only while its code is empty; to type another, the user first clears
// it with Delete. The financial account also needs a row with FlMovFin, and the party an account
// with FlagCF. With FlCoGe the VAT code is closed only on the first row, if its account has
// FlagCF; without FlCoGe it is closed on every row whose account has FlagCF.
void frmDettaglio::dbgRighe_BeforeEnterEdit(GridRow& r, const QString& key, bool& cancel) {
    const QString k = key.toLower();
    if (k == u"despdcf")
        cancel = CellePN::intero(r, u"Capitolo"_s) > 0 || !r.value(u"FlMovFin"_s).toBool();
    else if (k == u"desclifor")
        cancel = CellePN::intero(r, u"CliFor"_s) > 0 || CellePN::testo(r, u"FlagCF"_s).isEmpty();
    else if (k == u"despdcep")
        cancel = CellePN::intero(r, u"Partita"_s) > 0;
    else if (k == u"desimpcoge")
        cancel = r.mark(u"DesImpCoGe"_s, DocumentoPN::kMarcaImpCoGe).toBool() != true ||
                 CellePN::intero(r, u"ImpPartita"_s) > 0;
    else if (k == u"codiva")
        cancel = Globale::Run().FlCoGe ? doc_.Righe.topRowCount() > 0 && doc_.Righe.topRow(0) == r &&
                                             !CellePN::testo(r, u"FlagCF"_s).isEmpty()
                                       : !CellePN::testo(r, u"FlagCF"_s).isEmpty();
    else if (k == u"codsep")
        cancel = CellePN::testo(r, u"Flag"_s).isEmpty();
    else if (k == u"codpag" || k == u"flagpag")
        cancel = CellePN::testo(r, u"FlagCF"_s).isEmpty();
}

// A description is typed only as the picker's search text: it is not stored while
// its code is empty, and the cell's picker opens with it (Enter, or leaving the
// cell, confirms what was typed as F9 or the button do).
void frmDettaglio::dbgRighe_BeforeCellUpdate(GridCellUpdate& u) {
    static const QHash<QString, QString> codici{{u"desclifor"_s, u"CliFor"_s},
                                                {u"despdcf"_s, u"Capitolo"_s},
                                                {u"despdcep"_s, u"Partita"_s},
                                                {u"desimpcoge"_s, u"ImpMastro"_s}};
    const auto it = codici.constFind(u.key.toLower());
    if (it == codici.constEnd()) return;
    const QString digitato = u.newValue.toString().trimmed();
    // Two changes go straight through: emptying the cell, and writing a description beside a code
    // already set. A search that fills the row must therefore write the code first.
    if (u.newValue.toString().isEmpty() || CellePN::intero(u.row, *it) != 0) return;
    // With Partita at 0, "cassa" typed in DesPdcEP is refused here, kept in digitatoInAttesa_ and
    // used for the search.
    u.cancel = true;
    if (digitato.isEmpty()) return;
    digitatoInAttesa_ = digitato;
    colonnaInAttesa_ = u.key;
    // The search starts from the event loop, after the grid has finished with the refused update;
    // opened here, it would run nested inside that update. The row is captured by value, and with
    // this page as context Qt drops the call if the page is destroyed first.
    QTimer::singleShot(0, this, [this, riga = u.row] {
        if (digitatoInAttesa_.isEmpty()) return;  // the cell's button already used it
        // Only while the user is still on that row (moving to another drops it).
        GridRow r = ui_->dbgRighe->activeRow();
        if (r.isValid() && r == riga)
            ApriRicercaDettaglio(r, colonnaInAttesa_);
        else
            digitatoInAttesa_.clear();
    });
}

void frmDettaglio::dbgRighe_EditKeyPress(GridKeyPress& k) {
    const QString key = k.key.toLower();
    if (key == u"importo") {
        (void)Globale::ControllaTasto(k.keyAscii, k.text, u"NVNP"_s, 12, 2, k.selStart, k.selLength);
    } else if (key == u"segno") {
        // The party row of a VAT registration keeps its side.
        if (!k.row.value(u"CliForIVA"_s).isNull() && CellePN::intero(k.row, u"CliForIVA"_s) != 0) {
            k.keyAscii = 0;
            return;
        }
        // Typed d and a become D and A, 8 is Backspace and passes, and any other key is set to 0
        // and refused, so the filter below is not asked about it.
        if (k.keyAscii == 'd' || k.keyAscii == 'D')
            k.keyAscii = 'D';
        else if (k.keyAscii == 'a' || k.keyAscii == 'A')
            k.keyAscii = 'A';
        else if (k.keyAscii != 8)
            k.keyAscii = 0;
        if (k.keyAscii != 0)
            (void)Globale::ControllaTasto(k.keyAscii, k.text, u">A"_s, 1, 0, k.selStart, k.selLength);
    }
}

bool frmDettaglio::dbgRighe_KeyDown(int key, Qt::KeyboardModifiers) {
    GridRow r = ui_->dbgRighe->activeRow();
    if (!r.isValid()) return false;
    const QString col = ui_->dbgRighe->activeColumn();
    if (key == Qt::Key_F9) {
        ApriRicercaDettaglio(r, col);
        return true;
    }
    if (key != Qt::Key_Delete) return false;
    // Each description column lists the code cells behind it. The payment columns have none, being
    // codes themselves, so only their own cell is emptied; on any other column Delete is left to
    // the grid.
    static const QHash<QString, QStringList> codici{
        {u"despdcf"_s, {u"Tipo"_s, u"Titolo"_s, u"Categoria"_s, u"Capitolo"_s, u"Voce"_s}},
        {u"desclifor"_s, {u"CliFor"_s}},
        {u"despdcep"_s, {u"Mastro"_s, u"Conto"_s, u"Partita"_s}},
        {u"desimpcoge"_s, {u"ImpMastro"_s, u"ImpConto"_s, u"ImpPartita"_s}},
        {u"codpag"_s, {}},
        {u"flagpag"_s, {}}};
    const auto it = codici.constFind(col.toLower());
    if (it == codici.constEnd()) return false;
    // Written with events so that the row reactions see the change; with the codes empty,
    // dbgRighe_BeforeEnterEdit lets the user type in the description again.
    for (const QString& k : *it) (void)r.write(k, QVariant(), GridWrite::WithEvents);
    (void)r.write(col, QVariant(), GridWrite::WithEvents);
    return true;
}

void frmDettaglio::dbgRighe_BeforeRowInsert(int band, GridRow& parent, bool& cancel) {
    // Takes what is still being typed into the row first, so the document's handler judges the
    // rows as the user sees them.
    ui_->dbgRighe->commitEditor();
    if (beforeRowInsertDoc_) beforeRowInsertDoc_(band, parent, cancel);
}

void frmDettaglio::dbgRighe_ClickCellButton(GridRow& r, const QString& key) {
    ApriRicercaDettaglio(r, key);
}

// --- VAT rows --------------------------------------------------------------------------

// "Split Payment" shows while any VAT row has split-payment tax.
void frmDettaglio::dbgRigheIVA_InitializeRow(GridRow&, bool) {
    // The column belongs to the whole band, so the fetched rows are examined whichever row is
    // being initialised, stopping at the first that has type P or a non-zero split-payment amount.
    bool serve = false;
    const int cTipo = doc_.RigheIVA.requireCol(0, u"Tipo"_s);
    const int cSP = doc_.RigheIVA.requireCol(0, u"ImpostaSP"_s);
    for (int i = 0; i < doc_.RigheIVA.fetchedTopRows() && !serve; ++i) {
        const QVariantList& v = doc_.RigheIVA.topRow(i).data()->cur;
        serve = v[cTipo].toString().trimmed() == u"P" || !GridBuffer::amountOf(v[cSP]).isZero();
    }
    // Acts only on a mismatch, that is, hidden while needed or shown while not needed. Otherwise
    // the column is already right and nothing is touched.
    if (doc_.RigheIVA.columnHidden(0, u"ImpostaSP"_s) == serve)
        doc_.RigheIVA.setColumnHidden(0, u"ImpostaSP"_s, !serve);
}

// --- totals ----------------------------------------------------------------------------

void frmDettaglio::leggiRitenuta() {
    // Reads all nine boxes, not only the one just left, because CalcolaRitenuta runs on the header
    // and MostraTotali rewrites every box from it: a value not read here would be lost.
    claPNTesta& t = doc_.Testa;
    t.TotNS = importo(ui_->txtTotNS);
    t.TotSpeseAnalitiche = importo(ui_->txtTotSpeseAnalitiche);
    t.TotCassa = importo(ui_->txtTotCassa);
    t.TotINPS = importo(ui_->txtTotINPS);
    t.TotINPSEnte = importo(ui_->txtTotINPSEnte);
    t.TotSpese = importo(ui_->txtTotSpese);
    t.TotRA = importo(ui_->txtTotRA);
    t.TotAddReg = importo(ui_->txtTotAddReg);
    t.TotAddCom = importo(ui_->txtTotAddCom);
}

void frmDettaglio::txtTotImp_LostFocus() {
    doc_.TotImpLasciato(importo(ui_->txtTotImp), importo(ui_->txtTotIVA), importo(ui_->txtTotDoc));
}

void frmDettaglio::txtTotIVA_LostFocus() {
    doc_.TotIVALasciato(importo(ui_->txtTotImp), importo(ui_->txtTotIVA), importo(ui_->txtTotDoc));
}

void frmDettaglio::txtTotDoc_LostFocus() {
    doc_.AggiornaTotali(importo(ui_->txtTotImp), importo(ui_->txtTotIVA), importo(ui_->txtTotDoc));
}

void frmDettaglio::txtRitenuta_LostFocus() {
    leggiRitenuta();
    doc_.CalcolaRitenuta();
}

void frmDettaglio::txtTotINPS_Change() {
    // Without an INPS amount the two boxes that depend on it are emptied and closed, so
    // leggiRitenuta does not pick up values left from before.
    const bool zero = importo(ui_->txtTotINPS).isZero();
    for (QLineEdit* e : {ui_->txtTotINPSEnte, ui_->txtTotSpese}) {
        if (zero) e->clear();
        e->setEnabled(!zero);
    }
}
