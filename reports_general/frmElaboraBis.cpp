/*
 * One form serves two jobs, and setElaborazione picks which: 0 creates the accounts for split
 * payment VAT, 2 loads, corrects and exports the invoices for the credit platform. The constructor
 * leaves every tab hidden, so that call has to come before the form is of use. In the second job
 * CaricaFatturePCC has the work table filled and MostraFatture binds the grid to it; the row
 * handlers then lock, colour and check the rows, and EsportaModello003 starts the export. The
 * toolbar follows this order, opening the export commands only after a load.
 */
#include "reports_general/frmElaboraBis.h"

#include "charts/ucoPdcF.h"
#include "common/db/Db.h"
#include "common/excel/frmExport.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/CampoMascherato.h"
#include "common/widgets/EsportaGriglia.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ValueLists.h"
#include "common/widgets/ucoData.h"
#include "ledgers/frmPartitari.h"
#include "parties/ucoCliFor.h"
#include "reports_general/CertificazioneCrediti.h"
#include "ui_frmElaboraBis.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// Grey marks the rows in error; orange marks those not yet fully paid and, after a link to a
// journal entry, the cells that the link concerns.
const QColor kGrigio(192, 192, 192);
const QColor kArancio(255, 224, 192);

// The cells a row opens or locks by its state.
const QStringList& celleDellaRiga() {
    // Static because the list is read again for each row the grid initialises.
    static const QStringList c = {u"ImpAcc"_s,     u"DataSca"_s, u"Importo"_s,
                                  u"ImportoPag"_s, u"DataPag"_s, u"NumMR"_s};
    return c;
}

// Builds the grid's band anew at each load, since the user's rights and the state of the NumLiq
// column are fixed in it. The locks that depend on a single row are set later by
// dbgFatture_InitializeRow.
GridBand fatture(const claAutorizzazione& a, bool pulsanteLiquidazione) {
    GridBand b = GridBand::workTable(QString::fromUtf16(CertificazioneCrediti::kTabella),
                                     QString::fromUtf16(CertificazioneCrediti::kTabella), {u"ID"_s});
    // ID comes last to keep a stable order among rows that share date, number and VAT identifier.
    b.orderBy = u"DataEmissione, NumeroFattura, IdFiscaleIVA, ID"_s;
    b.allowAdd = a.flInserisci;
    b.allowUpdate = a.FlModifica;
    b.allowDelete = a.FlElimina;
    const Qt::Alignment centro = Qt::AlignCenter;
    // Built apart because its behaviour depends on the argument: either a button that leads to
    // dbgFatture_ClickCellButton, with typing off, or a disabled cell.
    GridColumn numLiq = GridColumn(u"NumLiq"_s, u"PN Liq."_s, 8).readOnly().position(7);
    if (pulsanteLiquidazione)
        numLiq.button().typing(false);
    else
        numLiq.disable();
    b.columns = {
        GridColumn(u"CodiceFiscale"_s, u"Codice Fiscale"_s, 12).alignment(centro).readOnly().position(0),
        GridColumn(u"IdFiscaleIVA"_s, u"ID Fiscale IVA"_s, 12).readOnly().position(1),
        GridColumn(u"CliFor"_s, u"Anagrafica"_s, 30).valueList(u"CliFor"_s).disable().position(2),
        GridColumn(u"NumeroProgressivoRegistrazione"_s, u"Num.Progr."_s, 12).readOnly().position(3),
        GridColumn(u"NumeroFattura"_s, u"N.Doc."_s, 12).readOnly().position(4),
        GridColumn(u"DataEmissione"_s, u"Data Doc."_s, 12).data().alignment(centro).readOnly().position(5),
        GridColumn(u"ImpAcc"_s, u"Impegno"_s, 8).position(6),
        numLiq,
        GridColumn(u"DataReg"_s, u"Data PN"_s, 12).data().alignment(centro).disable().position(8),
        GridColumn(u"ImportoTotaleDocumento"_s, u"Importo Doc."_s, 12)
            .importo()
            .valuta()
            .appearance(u"Avere"_s)
            .disable()
            .position(9),
        GridColumn(u"Importo"_s, u"Importo Liq."_s, 12)
            .importo()
            .valuta()
            .zeroVuoto()
            .appearance(u"Avere"_s)
            .position(10),
        GridColumn(u"ImportoRA"_s, u"Importo RA"_s, 12)
            .importo()
            .valuta()
            .zeroVuoto()
            .appearance(u"Avere"_s)
            .disable()
            .position(11),
        GridColumn(u"ImportoIVA"_s, u"Importo IVA"_s, 12)
            .importo()
            .valuta()
            .zeroVuoto()
            .appearance(u"Avere"_s)
            .disable()
            .position(12),
        GridColumn(u"FlSplitPayment"_s, u"Split Payment"_s, 10).flag().disable().position(13),
        GridColumn(u"ImportoPag"_s, u"Importo Pag."_s, 12)
            .importo()
            .valuta()
            .zeroVuoto()
            .appearance(u"Avere"_s)
            .position(14),
        GridColumn(u"DataSca"_s, u"Data Sca."_s, 12).data().alignment(centro).position(15),
        GridColumn(u"CIG"_s, u"CIG"_s, 10).maxLength(20).position(16),
        GridColumn(u"DataPag"_s, u"Data Pag."_s, 12).data().alignment(centro).position(17),
        GridColumn(u"NumMR"_s, u"Mandato Reversale"_s, 10).alignment(centro).position(18),
        GridColumn(u"FlChiuso"_s, u"Pagato"_s, 8).flag().readOnly().position(19),
        GridColumn(u"FlErr"_s, u"Err."_s, 5).flag().position(20),
        GridColumn(u"MsgErr"_s, u"Descrizione errore"_s, 40).disable().position(21),
    };
    // These columns stay in the band although the user doesn't see them, because code can still
    // need their values: dbgFatture_BeforeRowUpdate reads DataDoc from the row.
    for (const QString& k :
         {u"ID"_s, u"CodiceUfficio"_s, u"LottoSDI"_s, u"NumDoc"_s, u"DataDoc"_s, u"Natura"_s, u"NPag"_s})
        b.columns.push_back(GridColumn(k).hide());
    return b;
}

// Turns a cell into the text that ControllaRiga expects. A null gives an empty string, and a date
// with a time loses the time: 5 March 2024 14:30 becomes "05/03/2024". Amounts use their own
// format, and other types the plain QVariant conversion.
QString testoCella(const GridRow& r, const QString& k) {
    const QVariant v = r.value(k);
    if (v.isNull()) return {};
    if (v.metaType() == QMetaType::fromType<QDate>()) return v.toDate().toString(u"dd/MM/yyyy"_s);
    if (v.metaType() == QMetaType::fromType<QDateTime>())
        return v.toDateTime().date().toString(u"dd/MM/yyyy"_s);
    if (v.canConvert<Amount>() && v.metaType() == QMetaType::fromType<Amount>())
        return v.value<Amount>().format();
    return v.toString();
}

}  // namespace

frmElaboraBis::frmElaboraBis(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::frmElaboraBis>()) {
    ui_->setupUi(this);
    Globale::ImpostaAspettoForm(this);
    for (int i = 0; i < ui_->tabElabora->count(); ++i) ui_->tabElabora->setTabVisible(i, false);
    ui_->ucoDataDal->Anno = 0;
    ui_->ucoDataAl->Anno = 0;
    // The three fields share eventFilter below, which tells them apart by their address.
    ui_->txtTolleranza->installEventFilter(this);
    ui_->txtCFUtentePCC->installEventFilter(this);
    ui_->txtPdcF_SP_Capitolo->installEventFilter(this);
    // The choice of a journal entry is a replaceable function that returns year and number, or {0,
    // 0} when no window is left to read them from. A party code of 0 opens the window without a
    // party selected.
    sceltaRegistrazione = [this](int cliFor) {
        // QPointer turns null if the window is destroyed while it is open, which both the wait and
        // the reading of the result below rely on.
        QPointer<frmPartitari> p = new frmPartitari;
        p->setProperty("Tag", u"HELP"_s);
        if (auto* c = p->findChild<QCheckBox*>(u"chkEserciziPrecedenti"_s)) c->setChecked(true);
        if (cliFor != 0)
            if (auto* u = p->findChild<ucoCliFor*>(u"ucoCliFor"_s)) (void)u->Cerca(cliFor);
        p->setWindowFlag(Qt::Dialog, true);
        p->setWindowModality(Qt::ApplicationModal);
        p->show();
        // Makes the modal window behave like a blocking call: events are processed until it is
        // hidden or destroyed, and WaitForMoreEvents sleeps between them instead of spinning.
        QEventLoop ciclo;
        while (p && p->isVisible()) ciclo.processEvents(QEventLoop::WaitForMoreEvents);
        std::pair<int, int> scelta{0, 0};
        // A window that was hidden but not destroyed still holds the choice, so it is read before
        // the delete.
        if (p) {
            scelta = {p->AnnoPN, p->NumRegPN};
            delete p.data();
        }
        return scelta;
    };

    connect(ui_->cmdCreaPdc, &QPushButton::clicked, this, &frmElaboraBis::cmdCreaPdc_Click);
    connect(ui_->ucoPdcF_SP, &CampoRicerca::AfterClick, this, &frmElaboraBis::ucoPdcF_SP_AfterClick);
    GridEvents& ev = ui_->dbgFatture->events();
    ev.initializeRow = [this](GridRow& r, bool) { dbgFatture_InitializeRow(r); };
    ev.beforeRowUpdate = [this](GridRow& r, bool& annulla) { dbgFatture_BeforeRowUpdate(r, annulla); };
    ev.afterCellUpdate = [this](GridRow& r, const QString& k) { dbgFatture_AfterCellUpdate(r, k); };
    ev.clickCellButton = [this](GridRow& r, const QString& k) { dbgFatture_ClickCellButton(r, k); };
    ev.error = [](GridError& e) { Globale::ErroreGriglia(e); };
    Globale::FiltraTasti(*ui_->dbgFatture, {{u"NumDoc"_s, {u"A"_s, 10}},
                                            {u"ImpAcc"_s, {u"A"_s, 10}},
                                            {u"NumMR"_s, {u"A"_s, 10}},
                                            {u"DataDoc"_s, {u"D"_s}},
                                            {u"DataSca"_s, {u"D"_s}},
                                            {u"DataPag"_s, {u"D"_s}},
                                            {u"Importo"_s, {u"NV"_s, 10, 2}},
                                            {u"ImportoPag"_s, {u"NV"_s, 10, 2}}});
}

frmElaboraBis::~frmElaboraBis() = default;

// InfrastructureError carries its own text, which is preferred; for other exceptions what() is
// read as UTF-8.
void frmElaboraBis::erroreComando(const std::exception& e) {
    const auto* ie = dynamic_cast<const InfrastructureError*>(&e);
    Seams::prompt().error(u"Si è verificato un errore: "_s + (ie ? ie->text() : QString::fromUtf8(e.what())));
}

// Only 0 and 2 select a job; another value just centres the form and leaves the tabs as they are.
// The user's rights are read first in both branches, each from a different menu entry, because the
// toolbar and the grid are built from them.
void frmElaboraBis::setElaborazione(int elaborazione) {
    try {
        elaborazione_ = elaborazione;
        const RunState& run = Globale::Run();
        Globale::CentraForm(this);
        if (elaborazione == 0) {
            autorizzazione_ = claAutorizzazione::Crea();
            autorizzazione_.Autorizzazione(run.UtenteCorrente.Nome, u"mnuPdcF"_s, run.UtenteCorrente.Gruppo);
            setWindowTitle(u"Creazione conti per IVA Split Payment"_s);
            ui_->tabElabora->setTabVisible(0, true);
            ui_->tabElabora->setCurrentIndex(0);
            // ucoPdcF_SP_AfterClick puts these same two values back after each choice.
            ui_->ucoPdcF_SP->Tipo = u"E"_s;
            ui_->ucoPdcF_SP->Natura = u"D"_s;
            ui_->Toolbar->setVisible(false);
        } else if (elaborazione == 2) {
            autorizzazione_ = claAutorizzazione::Crea();
            autorizzazione_.Autorizzazione(run.UtenteCorrente.Nome, u"mnuPN"_s, run.UtenteCorrente.Gruppo);
            setWindowTitle(u"Aggiornamento della Piattaforma per la Certificazione del Credito (PCC)"_s);
            ui_->tabElabora->setTabVisible(1, true);
            ui_->tabElabora->setTabText(1, u"RGS MEF"_s);
            ui_->tabElabora->setCurrentIndex(1);
            ui_->lblModello003->clear();
            // The buttons are added only to an empty toolbar, so a second call with 2 doesn't
            // duplicate them.
            if (ui_->Toolbar->actions().isEmpty()) {
                const struct {
                    const char* chiave;
                    const char* immagine;
                    const char* tooltip;
                    int diritto;
                } pulsanti[] = {{"Carica", "Test", "Carica il file delle fatture", 0},
                                {"Elabora", "Elabora", "Elabora il modello 003", 1},
                                {"Salva", "Salva", "Salva i dati nella griglia", 1},
                                {"Esporta", "Excel", "Esportazione dati per Excel", 0}};
                for (const auto& p : pulsanti) {
                    const QString k = QString::fromLatin1(p.chiave);
                    QAction* a =
                        Globale::AggiungiPulsante(ui_->Toolbar, k, k, QString::fromLatin1(p.immagine),
                                                  QString::fromUtf8(p.tooltip), autorizzazione_, p.diritto);
                    // The key is captured by value because the loop variable is gone by the time a
                    // click arrives.
                    connect(a, &QAction::triggered, this, [this, k] { Toolbar_ButtonClick(k); });
                }
            }
            // The starting state: only loading is possible. CaricaFatturePCC enables Elabora and
            // Esporta, and Salva appears once a cell has been changed.
            Globale::Pulsante(ui_->Toolbar, u"Carica"_s)->setEnabled(true);
            Globale::Pulsante(ui_->Toolbar, u"Elabora"_s)->setEnabled(false);
            Globale::Pulsante(ui_->Toolbar, u"Esporta"_s)->setEnabled(false);
            Globale::Pulsante(ui_->Toolbar, u"Salva"_s)->setVisible(false);
            Globale::CaricaValueListCliFor(ui_->dbgFatture->model().valueList(u"CliFor"_s));
            // Each setting comes with a flag that tells whether to apply it; when the flag is
            // false the field keeps its present content.
            const CertificazioneCrediti::Impostazioni i = CertificazioneCrediti::LeggiImpostazioni();
            if (i.conTolleranza) ui_->txtTolleranza->setText(i.Tolleranza);
            if (i.conCFUtente) ui_->txtCFUtentePCC->setText(i.CFUtentePCC);
            if (i.conExpIvaSP) ui_->chkIvaSP->setChecked(i.ExpIvaSP);
            // These fields belong to the export, so they stay hidden until CaricaFatturePCC has
            // succeeded.
            ui_->txtCFUtentePCC->setVisible(false);
            ui_->lblCFUtentePCC->setVisible(false);
            ui_->chkIvaSP->setVisible(false);
            ui_->dbgFatture->setVisible(false);
        }
    } catch (const std::exception& e) {
        erroreComando(e);
    }
}

// Override cursors are stacked in Qt, so each path has to restore exactly as many as it set.
// Errors of all commands end in the one catch, after which the cursor is restored as usual.
void frmElaboraBis::Toolbar_ButtonClick(const QString& chiave) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        if (chiave == u"Carica") {
            CaricaFatturePCC();
        } else if (chiave == u"Elabora") {
            EsportaModello003();
        } else if (chiave == u"Salva") {
            // The cell still being edited is committed first, otherwise its value would be missing
            // from the save. Salva is hidden only when updateData succeeds, so after a failure the
            // user can try again.
            ui_->dbgFatture->commitEditor();
            if (ui_->dbgFatture->updateData()) Globale::Pulsante(ui_->Toolbar, u"Salva"_s)->setVisible(false);
        } else if (chiave == u"Esporta") {
            const GridModel& m = ui_->dbgFatture->model();
            if (m.topRowCount() > 0) {
                // The wait cursor has to go before the export window opens. The return then skips
                // the restore at the end, which would take a second cursor off the stack. An empty
                // grid opens no window.
                QApplication::restoreOverrideCursor();
                Globale::MostraExport(&m, Globale::ColonneGriglia(m), m.topRowCount(), 1, this);
                return;
            }
        }
    } catch (const std::exception& e) {
        erroreComando(e);
    }
    QApplication::restoreOverrideCursor();
}

// Returns false when the load did not take place, leaving the export commands as they were; the
// grid is rebuilt and the commands opened only after a successful load.
bool frmElaboraBis::CaricaFatturePCC() {
    CertificazioneCrediti::OpzioniCarica o;
    o.tolleranza = ui_->txtTolleranza->text();
    o.dal = ui_->ucoDataDal->Value().toDate();
    o.al = ui_->ucoDataAl->Value().toDate();
    o.avanzamento = [this](const QString& t) {
        ui_->lblModello003->setText(t);
        // Lets the progress text be painted during the load. User input is excluded so that a
        // click can't start another command halfway through.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // The load asks first; the grid lets go of its rows only once the user goes on.
    o.primaDiCaricare = [this] {
        ui_->dbgFatture->setBands({});
        ui_->dbgFatture->setVisible(false);
    };
    const bool caricato = CertificazioneCrediti::CaricaFatturePCC(o);
    ui_->lblModello003->clear();
    if (!caricato) return false;
    MostraFatture();
    Globale::Pulsante(ui_->Toolbar, u"Elabora"_s)->setEnabled(true);
    Globale::Pulsante(ui_->Toolbar, u"Esporta"_s)->setEnabled(true);
    ui_->txtCFUtentePCC->setVisible(true);
    ui_->lblCFUtentePCC->setVisible(true);
    ui_->chkIvaSP->setVisible(true);
    return true;
}

void frmElaboraBis::MostraFatture() {
    db::Connection& c = Globale::ConnessioneEnte();
    const QString tabella = QString::fromUtf16(CertificazioneCrediti::kTabella);
    // Once true it stays true for the life of the form, and the count is no longer run. If the
    // first load finds 3 rows in error and the next finds none, the button is still there.
    pulsanteLiquidazione_ = pulsanteLiquidazione_ ||
                            c.scalarInt(u"SELECT COUNT(*) FROM "_s + tabella + u" WHERE FlErr <> 0"_s) > 0;
    Grid& g = *ui_->dbgFatture;
    // The bands define the columns that load fills, so they are set first; widths, order and
    // caption follow on the loaded grid, which is shown last.
    g.setBands({fatture(autorizzazione_, pulsanteLiquidazione_)});
    g.load(c);
    Globale::ImpostaGriglia(g, true);
    Globale::OrdinaColonne(g, 0);
    const qint64 n = c.scalarInt(u"SELECT COUNT(*) FROM "_s + tabella);
    g.setCaption(u"Elaborate nr. "_s + QString::number(n) + u" fatture"_s);
    g.setVisible(true);
}

void frmElaboraBis::EsportaModello003() {
    ui_->dbgFatture->setEnabled(false);
    // The export gets the connection and these three settings, not the grid's rows, so what counts
    // is what the database holds.
    CertificazioneCrediti::OpzioniEsporta o;
    o.CFUtentePCC = ui_->txtCFUtentePCC->text();
    o.tolleranza = ui_->txtTolleranza->text();
    o.ivaSP = ui_->chkIvaSP->isChecked();
    (void)CertificazioneCrediti::EsportaModello003(Globale::ConnessioneEnte(), o);
    ui_->dbgFatture->setEnabled(true);
}

// Sorts a row into one of three states. In error: grey, the payment cells locked, but FlErr and
// CIG open and the row lock on FlChiuso lifted. Open: the payment cells, FlErr and CIG can be
// edited and FlChiuso is locked. Closed without a message: all of these are locked. Two flags are
// needed because a row in error is neither `aperte` nor `bloccata`.
void frmElaboraBis::dbgFatture_InitializeRow(GridRow& r) {
    const bool errore = r.value(u"FlErr"_s).toBool();
    const bool chiuso = r.value(u"FlChiuso"_s).toBool();
    const bool messaggi = !r.value(u"MsgErr"_s).toString().isEmpty();
    QColor sfondo = Qt::white;
    bool aperte = false, bloccata = false;
    if (errore) {
        sfondo = kGrigio;
    } else {
        // A paid row that carries a message stays open, so that what the message reports can be
        // corrected.
        aperte = !chiuso || messaggi;
        bloccata = !aperte;
        const Amount totale = db::Query::amountFrom(r.value(u"ImportoTotaleDocumento"_s));
        // With a document of 1000 and 400 paid the row turns orange; with 1000 paid it stays
        // white, as does a closed row whatever its amounts.
        if (!chiuso && totale > db::Query::amountFrom(r.value(u"ImportoPag"_s))) sfondo = kArancio;
    }
    for (const QString& k : celleDellaRiga()) r.setCellLocked(k, !aperte);
    r.setCellLocked(u"FlErr"_s, bloccata);
    r.setCellLocked(u"FlChiuso"_s, !errore);
    r.setCellLocked(u"CIG"_s, bloccata);
    // The colour is a mark on each cell, so the list names every visible column, and a column
    // added to the band needs its name here to be coloured. White is written as an empty value,
    // which removes the colour left from an earlier state.
    for (const QString& k : {u"CodiceFiscale"_s, u"IdFiscaleIVA"_s,
                             u"CliFor"_s,        u"NumeroProgressivoRegistrazione"_s,
                             u"NumeroFattura"_s, u"DataEmissione"_s,
                             u"ImpAcc"_s,        u"NumLiq"_s,
                             u"DataReg"_s,       u"ImportoTotaleDocumento"_s,
                             u"Importo"_s,       u"ImportoRA"_s,
                             u"ImportoIVA"_s,    u"FlSplitPayment"_s,
                             u"ImportoPag"_s,    u"DataSca"_s,
                             u"CIG"_s,           u"DataPag"_s,
                             u"NumMR"_s,         u"FlChiuso"_s,
                             u"FlErr"_s,         u"MsgErr"_s})
        r.setMark(k, u"Colore"_s, sfondo == Qt::white ? QVariant() : QVariant(sfondo.name()));
}

// Only rows that carry an error message are checked; the others go through unexamined. Setting
// `annulla` refuses the update after the reason has been shown.
void frmElaboraBis::dbgFatture_BeforeRowUpdate(GridRow& r, bool& annulla) {
    if (r.value(u"MsgErr"_s).toString().isEmpty()) return;
    CertificazioneCrediti::CelleRiga c;
    c.ImpAcc = testoCella(r, u"ImpAcc"_s);
    c.DataSca = testoCella(r, u"DataSca"_s);
    c.Importo = testoCella(r, u"Importo"_s);
    c.ImportoTotaleDocumento = testoCella(r, u"ImportoTotaleDocumento"_s);
    c.ImportoPag = testoCella(r, u"ImportoPag"_s);
    c.DataPag = testoCella(r, u"DataPag"_s);
    c.DataDoc = testoCella(r, u"DataDoc"_s);
    c.NumMR = testoCella(r, u"NumMR"_s);
    const QString messaggio = CertificazioneCrediti::ControllaRiga(c);
    if (messaggio.isEmpty()) return;
    Seams::prompt().error(messaggio);
    annulla = true;
}

// A change in any cell brings up Salva, provided the user has the right held in flInserisci.
// Toolbar_ButtonClick hides it again after a successful save.
void frmElaboraBis::dbgFatture_AfterCellUpdate(GridRow&, const QString&) {
    if (QAction* s = Globale::Pulsante(ui_->Toolbar, u"Salva"_s)) s->setVisible(autorizzazione_.flInserisci);
}

// Acts only on a row without a journal entry: an empty NumLiq converts to 0 and goes on, while an
// existing number makes the click do nothing.
void frmElaboraBis::dbgFatture_ClickCellButton(GridRow& r, const QString& chiave) {
    if (chiave != u"NumLiq" || r.value(u"NumLiq"_s).toLongLong() != 0) return;
    const auto [anno, numReg] = sceltaRegistrazione(r.value(u"CliFor"_s).toInt());
    // The window was closed without a choice, since it then gives 0 as number.
    if (numReg <= 0) return;
    if (!Seams::prompt().yes(u"Vuoi aggiornare i riferimenti della primanota alla fattura?"_s)) return;
    // The entry is tied to the invoice by its NumeroProgressivoRegistrazione, and an empty result
    // means success.
    const QString errore = CertificazioneCrediti::CollegaRegistrazione(
        Globale::ConnessioneEnte(), anno, numReg, r.value(u"NumeroProgressivoRegistrazione"_s).toString());
    if (!errore.isEmpty()) {
        // The row keeps its state: nothing was linked.
        Seams::prompt().error(errore);
        return;
    }
    // Only the colour changes: the row's values are still those of the last load, which is why the
    // message asks for a reload. The mark uses the same key as dbgFatture_InitializeRow, so
    // initialising the row again replaces it.
    for (const QString& k : {u"CodiceFiscale"_s, u"NumeroProgressivoRegistrazione"_s, u"NumeroFattura"_s,
                             u"DataEmissione"_s, u"MsgErr"_s})
        r.setMark(k, u"Colore"_s, kArancio.name());
    Seams::prompt().warning(
        u"Riferimenti aggiornati. Occorre ricaricare il file per rendere visibili le modifiche!"_s);
}

void frmElaboraBis::ucoPdcF_SP_AfterClick() {
    ucoPdcF& p = *ui_->ucoPdcF_SP;
    // The check is skipped when the field is empty, so clearing it raises no message. A model that
    // is refused is removed at once and can't reach cmdCreaPdc_Click.
    if (p.Capitolo != 0 || !p.Text().isEmpty()) {
        const QString messaggio = ContiSplitPayment::ControllaModello(p.Text(), p.Voce);
        if (!messaggio.isEmpty()) {
            Seams::prompt().error(messaggio);
            p.Clear();
        }
    }
    // Set on both paths and after Clear, so that the next search starts from the same type and
    // nature whatever the last choice left in the control.
    p.Tipo = u"E"_s;
    p.Natura = u"D"_s;
}

void frmElaboraBis::cmdCreaPdc_Click() {
    const ucoPdcF& p = *ui_->ucoPdcF_SP;
    // Without a chapter the model stays empty and Crea is called all the same, so the handling of
    // a missing model rests with Crea. Chapter text that is not a number reaches it as 0.
    std::optional<ContiSplitPayment::Capitolo> modello;
    if (p.Capitolo != 0)
        modello = ContiSplitPayment::Capitolo{p.Tipo, p.Titolo, p.Categoria, p.Capitolo, p.Voce};
    const auto creato = ContiSplitPayment::Crea(modello, ui_->txtPdcF_SP_Capitolo->text().trimmed().toInt(),
                                                ui_->txtDescrizioneSP->text());
    // No result keeps the form open with its entries, so the user can correct and retry. On
    // success the new account is stored in PdcF_SP before the form closes, ready for whoever
    // opened it.
    if (!creato) return;
    PdcF_SP = *creato;
    close();
}

// Returning true stops the key from reaching the field, which happens when FiltraTasto has dealt
// with it as a character. NonCarattere gives false, and the field handles the key in the normal
// way. Other events and other objects go to the base class.
bool frmElaboraBis::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (o == ui_->txtTolleranza)
            return Globale::FiltraTasto(ui_->txtTolleranza, k, u"NP"_s, 2, 0) != EsitoTasto::NonCarattere;
        if (o == ui_->txtPdcF_SP_Capitolo)
            return Globale::FiltraTasto(ui_->txtPdcF_SP_Capitolo, k, u"NP"_s, 2, 0) !=
                   EsitoTasto::NonCarattere;
        if (o == ui_->txtCFUtentePCC)
            return Globale::FiltraTasto(ui_->txtCFUtentePCC, k, u">A"_s, 16, 0) != EsitoTasto::NonCarattere;
    }
    return QWidget::eventFilter(o, e);
}
