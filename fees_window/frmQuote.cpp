/*
 * Prepares a list of membership fees and posts it to the accounts. The rows can be calculated from
 * a category, imported from an Access register database or the Vendamo service, or read from an
 * Excel sheet; all of these fill the same quote_ object. The grid is normally released with
 * Scollega before quote_ is refilled and bound again with Collega afterwards. sorgente_ and
 * abbuoni_ remember where the rows came from and are handed to the posting in Crea.
 * PreparaFinestra has to run first, because it creates vendamo_ and so settles which register
 * source the import uses.
 */
#include "fees_window/frmQuote.h"

#include "ui_frmQuote.h"

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "common/db/ApriDb.h"
#include "common/db/Db.h"
#include "common/run/DllCalls.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Valori.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/ComboColonne.h"
#include "common/widgets/Grid.h"
#include "comms/frmParametri.h"
#include "fees/ImportaAlbo.h"
#include "fees/ImportaVendamo.h"
#include "parties/claCliFor.h"
#include "parties/claVendamo.h"
#include "shell/widgets/RegistroFinestre.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {}  // namespace

// Sets up the window, then connects the signals. Boxes connected through clicked react to the user
// alone, while those connected through toggled also react to setChecked in code. Several handlers
// below rely on that difference.
frmQuote::frmQuote(QWidget* parent)
    : QWidget(parent, Qt::Window),
      ui(std::make_unique<Ui::frmQuote>()),
      autorizzazione_(claAutorizzazione::Crea()) {
    ui->setupUi(this);
    menu_ = new QMenuBar(this);
    mnuStrumenti_ = menu_->addMenu(u"Strumenti"_s);
    mnuStrumenti_->setObjectName(u"mnuStrumenti"_s);
    mnuParamVendamo_ = mnuStrumenti_->addAction(u"Parametri Vendamo"_s);
    mnuParamVendamo_->setObjectName(u"mnuParamVendamo"_s);
    // The menu appears only after PreparaFinestra finds the Vendamo settings free of errors.
    mnuStrumenti_->menuAction()->setVisible(false);
    layout()->setMenuBar(menu_);
    try {
        Globale::CentraForm(this);
        const RunState& run = Globale::Run();
        // Rights must be known before PreparaFinestra, which passes them on when it creates the
        // toolbar buttons.
        autorizzazione_.Autorizzazione(run.UtenteCorrente.Nome, u"mnuQuote"_s, run.UtenteCorrente.Gruppo);
        PreparaFinestra();
        ui->tabQuote->setCurrentIndex(0);
        if (run.FlCoGe) {
            // The economic-only edition imports subjects only.
            ui->Toolbar->setVisible(false);
            // The third page is selected before the first two are hidden, so the current page is
            // never one of those being removed.
            ui->tabQuote->setCurrentIndex(2);
            ui->tabQuote->setTabVisible(0, false);
            ui->tabQuote->setTabVisible(1, false);
            ui->chkQuote->setChecked(false);
            ui->chkQuote->setVisible(false);
            ui->fraQuote->setVisible(false);
            ui->chkAggAlbo->setVisible(false);
        }
    } catch (const std::exception& e) {
        Errori::Confine(e, u"frmQuote"_s);
    }

    connect(mnuParamVendamo_, &QAction::triggered, this, &frmQuote::mnuParamVendamo_Click);
    connect(ui->cmdTestWS, &QPushButton::clicked, this, &frmQuote::cmdTestWS_Click);
    // "TEST XP" changes neither data nor screen.
    connect(ui->cmbAlbo, &QComboBox::activated, this, &frmQuote::cmbAlbo_Click);
    connect(ui->chkAggAlbo, &QCheckBox::clicked, this, &frmQuote::chkAggAlbo_Click);
    // One handler serves the four category boxes and needs to know which was clicked, so each
    // connection captures its own pointer.
    for (QCheckBox* c : {ui->chkImpAlbo, ui->chkImpElenco, ui->chkImpPraticanti, ui->chkImpSTP})
        connect(c, &QCheckBox::clicked, this, [this, c] { chkCategoria_Click(c); });
    connect(ui->chkQuote, &QCheckBox::clicked, this, &frmQuote::chkQuote_Click);
    connect(ui->chkAbbuoni, &QCheckBox::clicked, this, &frmQuote::chkAbbuoni_Click);
    connect(ui->chkIscrittiConQuote, &QCheckBox::clicked, this, &frmQuote::chkIscrittiConQuote_Click);
    // Each filter value can be edited only while its box is ticked. PreparaFinestra starts the
    // three fields disabled to match.
    connect(ui->chkImpQuotaImporto, &QCheckBox::toggled, ui->txtImporto, &CampoMascherato::setEnabled);
    connect(ui->chkImpQuotaScadenza, &QCheckBox::toggled, ui->ucoDataScaQuote, &CampoMascherato::setEnabled);
    connect(ui->chkImpQuotaParola, &QCheckBox::toggled, ui->txtParola, &QLineEdit::setEnabled);
    connect(ui->chkQuotaCN, &QCheckBox::toggled, this, &frmQuote::chkQuotaCN_Click);
    connect(ui->chkQuotaAgg, &QCheckBox::toggled, this, &frmQuote::chkQuotaAgg_Click);
    connect(ui->chkQuotaImpCN, &QCheckBox::clicked, this, &frmQuote::chkQuotaImpCN_Click);
    connect(ui->ucoPdcEPCli, &CampoRicerca::AfterClick, this, &frmQuote::ucoPdcEPCli_AfterClick);
    for (ucoPdcEP* c : {ui->ucoPdcEpCN, ui->ucoPdcEpAgg})
        connect(c, &CampoRicerca::AfterClick, this, [this, c] { ucoPdcEpConto_AfterClick(c); });
    for (ucoPdcF* c : {ui->ucoPdcF, ui->ucoPdcfCN, ui->ucoPdcfAgg})
        connect(c, &CampoRicerca::AfterClick, this, [this, c] { ucoPdcFinanziario_AfterClick(c); });
    // Whatever button was pressed, the total is computed again from the rows that remain.
    connect(ui->ucoToolbarQuote, &ucoToolbar::ButtonClick, this, [this](const QString& k) {
        // The grid's own buttons: the total follows the rows confirmed or deleted.
        (void)k;
        quote_.RicalcolaTotale();
        mostraTotale(quote_.TestoTotale(), quote_.EtichettaTotale());
    });
    connect(ui->ucoToolbarAlbo, &ucoToolbar::ButtonClick, this, &frmQuote::ToolbarAlbo_ButtonClick);
    // Focus and key events are watched through eventFilter. For the date field the filter goes on
    // the inner editor, because that is the widget that receives the focus.
    ui->ucoDataSca->casella()->installEventFilter(this);
    ui->cmbPagamento->installEventFilter(this);
    ui->cmbDelibera->installEventFilter(this);
    // The combo has a line edit only once CaricaDelibere has made it editable, so this must follow
    // PreparaFinestra. The test covers a set-up that ended early.
    if (ui->cmbDelibera->lineEdit()) ui->cmbDelibera->lineEdit()->installEventFilter(this);
}

// Defined here, where Ui::frmQuote is a complete type and can be deleted.
frmQuote::~frmQuote() = default;

// Puts every page into its starting state: toolbar, look-up filters, fields that depend on the
// financial year, register source and Excel field list. It runs once, from the constructor.
void frmQuote::PreparaFinestra() {
    Globale::ImpostaAspettoForm(this);
    QPalette grigio = ui->chkImpQuoteContab->palette();
    grigio.setColor(QPalette::WindowText, Qt::gray);
    ui->chkImpQuoteContab->setPalette(grigio);

    // The first member is both the button's key and the text that Toolbar_ButtonClick compares, so
    // a key changed here must be changed there too.
    const struct {
        const char* chiave;
        const char* immagine;
        const char* tooltip;
        int diritto;
    } pulsanti[] = {{"Calcola", "Test", "Calcola le quote in base ai parametri impostati", 1},
                    {"Crea", "Crea", "Crea Accertamenti e PrimaNota sulle Quote", 1},
                    {"Annulla", "Annulla", "Annulla le modifiche apportate", 2}};
    for (const auto& p : pulsanti) {
        const QString k = QString::fromLatin1(p.chiave);
        QAction* a = Globale::AggiungiPulsante(ui->Toolbar, k, Globale::Didascalia14(k),
                                               QString::fromLatin1(p.immagine), QString::fromUtf8(p.tooltip),
                                               autorizzazione_, p.diritto);
        // The key is captured by value because k ends with each pass of the loop.
        connect(a, &QAction::triggered, this, [this, k] { Toolbar_ButtonClick(k); });
    }

    const claEsercizio& es = Globale::Esercizio();
    const qint16 anno = qint16(Globale::Run().AnnoCorrente);
    ui->ucoCatCF->Apri();
    // These look-up filters are set again in Annulla. Keep the two places in step, or a search
    // would behave differently after a cancel.
    ui->ucoPdcEPCli->FlagCF = u"C"_s;
    ui->ucoPdcEP->Flag = u"R"_s;
    for (ucoPdcF* f : {ui->ucoPdcF, ui->ucoPdcfCN, ui->ucoPdcfAgg}) f->Tipo = u"E"_s;
    for (ucoPdcEP* c : {ui->ucoPdcEpCN, ui->ucoPdcEpAgg}) {
        c->FlMovFin = true;
        c->Flag = u"P"_s;
        c->Tipo = u"P"_s;
    }
    ui->ucoCdC->Tipo = u"3"_s;
    ui->ucoDataReg->Anno = ui->ucoDataSca->Anno = ui->ucoDataScaQuote->Anno = anno;
    ui->ucoDataScaQuote->setEnabled(false);
    ui->txtImporto->setEnabled(false);
    ui->txtParola->setEnabled(false);
    ui->fraQuotaCN->setEnabled(false);
    ui->fraQuotaAgg->setEnabled(false);
    ui->fraQuote->setEnabled(false);

    CaricaDelibere();
    CaricaPagamenti();
    // The year's settings decide which dimensions are used. The enabled state matters later as
    // well: Parametri sends 0 for a disabled UPB, CdR or Sep field.
    ui->ucoUPB->setEnabled(es.GestUPB);
    if (es.GestUPB) ui->ucoUPB->Apri();
    ui->ucoCdR->setEnabled(es.GestCdR);
    if (es.GestCdR) ui->ucoCdR->Apri();
    ui->ucoCdC->setEnabled(es.GestCdC);
    ui->ucoSep->setEnabled(es.GestSep);
    if (es.GestSep) ui->ucoSep->Apri();
    // Payment code and due date are both governed by GestEC; when both are enabled, the focus
    // handlers keep only one of them filled.
    ui->cmbPagamento->setEnabled(es.GestEC);
    ui->ucoDataSca->setEnabled(es.GestEC);

    ui->dbgQuote->setCaption(QString());
    // The grid does not know the window: it asks for the fee text and reports its totals through
    // these two callbacks.
    ui->dbgQuote->TestoQuota = [this] { return ui->txtQuota->Text(); };
    ui->dbgQuote->MostraTotale = [this](const QString& t, const QString& e) { mostraTotale(t, e); };
    ui->ucoToolbarQuote->UltraGrid(ui->dbgQuote);
    ui->ucoToolbarQuote->ButtonConferma(true);
    ui->ucoToolbarQuote->ButtonElimina(true);
    ui->ucoToolbarQuote->ButtonAnnulla(true);
    // The row toolbar stays off until rows are bound, in CalcolaQuote or MostraQuoteImportate.
    ui->ucoToolbarQuote->Enabled(false);
    mostraTotale(quote_.TestoTotale(), quote_.EtichettaTotale());

    vendamo_ = std::make_unique<claVendamo>();
    // A configuration error is reported and leaves the parameters menu hidden. The set-up
    // continues and then follows flAttivo.
    if (vendamo_->flErr)
        Seams::prompt().error(u"ATTENZIONE: Vendamo non configurato correttamente: "_s + vendamo_->MsgErr);
    else
        mnuStrumenti_->menuAction()->setVisible(true);

    const bool debug = Globale::Run().FlDebug;
    // Emptied in both branches. An empty combo has index -1, for which importaVendamo has default
    // values.
    ui->cmbTipoQuota->clear();
    ui->cmbTipoEmissione->clear();
    ui->cmbMetodoPagamento->clear();
    // With Vendamo active, the widgets that pick a register database are hidden and the extra fee
    // options appear. The other branch does the reverse.
    if (vendamo_->flAttivo) {
        ui->cmbAlbo->setVisible(false);
        ui->lblAlbo->setVisible(false);
        ui->lblPath->setVisible(false);
        ui->lblPathCaption->setVisible(false);
        QFont f = ui->lblVendamo->font();
        f.setBold(true);
        ui->lblVendamo->setFont(f);
        ui->lblVendamo->setText(u"Vendamo\nIdEnte "_s + vendamo_->IdEnte + u"\nC.F. "_s +
                                Globale::Ente().CodFisc);
        ui->lblVendamo->setVisible(true);
        ui->chkAggAlbo->setChecked(true);
        // Called by hand because setChecked does not emit clicked. It stores the setting if the
        // organisation did not have it yet.
        chkAggAlbo_Click();
        ui->chkAggAlbo->setEnabled(false);
        for (QWidget* c : std::initializer_list<QWidget*>{
                 ui->chkQuotaAgg, ui->fraQuotaAgg, ui->cmbTipoQuota, ui->lblTipoQuota, ui->cmbTipoEmissione,
                 ui->lblTipoEmissione, ui->chkQuotaImpAgg, ui->chkAbbuoni})
            c->setVisible(true);
        // Available only while chkQuote is off; chkQuote_Click switches it.
        ui->chkAbbuoni->setEnabled(false);
        for (auto [t, d] :
             {std::pair{"Contributo annuale", 1}, {"Mora", 2}, {"Nuove iscrizioni", 3}, {"Altro", 4}})
            ui->cmbTipoQuota->addItem(QString::fromUtf8(t), d);
        ui->cmbTipoQuota->setCurrentIndex(0);
        ui->cmbTipoEmissione->addItem(u"Principale"_s, 0);
        ui->cmbTipoEmissione->addItem(u"Suppletiva"_s, 1);
        ui->cmbTipoEmissione->setCurrentIndex(0);
        ui->cmbMetodoPagamento->setVisible(debug);
        ui->lblMetodoPagamento->setVisible(debug);
        ui->fraEndPoint->setVisible(debug);
        ui->cmdTestWS->setVisible(debug);
        ui->cmdTestXP->setVisible(debug);
        // The payment methods are listed only in debug mode. Otherwise the combo stays empty and
        // the import receives method 0.
        if (debug) {
            ui->cmbMetodoPagamento->addItem(QString(), -1);
            for (const int m : {8, 4, 2, 7, 5, 1, 3})
                ui->cmbMetodoPagamento->addItem(vendamo_->GetTipoPagamentoVD(m), m);
            // The service's endpoints 1 test, 2 certification, 0 production.
            const int punto = vendamo_->WsEndPoint == 1 ? 0 : vendamo_->WsEndPoint == 2 ? 1 : 2;
            // The radio button is found by its object name, so optEndPoint_0, optEndPoint_1 and
            // optEndPoint_2 must keep their names in the form. A WsEndPoint of 1 selects button 0,
            // 2 selects button 1, and any other value selects button 2.
            findChild<QRadioButton*>(u"optEndPoint_%1"_s.arg(punto))->setChecked(true);
        } else {
            ui->optEndPoint_2->setChecked(true);
        }
    } else {
        // The combo shows the description from column 0 and hides the Albo key in column 1.
        // cmbAlbo_Click and LeggiAppAlbo read that key by its column name.
        ui->cmbAlbo->setColonne({u"DesAlbo"_s, u"Albo"_s});
        for (const EdizioneAlbo& e : EdizioniAlbo()) ui->cmbAlbo->aggiungiRiga({e.DesAlbo, e.Albo});
        ui->cmbAlbo->setColonnaTesto(0);
        ui->cmbAlbo->tabella()->setColumnHidden(1, true);
        Globale::ImpostaCombo(ui->cmbAlbo, false, false);
        ui->cmbAlbo->setCurrentIndex(-1);
        ui->lblPath->setVisible(true);
        claEnte& ente = Globale::Ente();
        (void)ente.Load();
        if (ente.FlAggAlbo) {
            // The box is ticked before the path is set. lblPath_Change then compares the label
            // with the stored path, finds them equal and does not save again.
            ui->chkAggAlbo->setChecked(true);
            impostaPath(ente.DbAlboPath);
        }
        ui->lblVendamo->setVisible(false);
        // Stays locked until cmbAlbo_Click finds an installed database.
        ui->chkAggAlbo->setEnabled(false);
        for (QWidget* c : std::initializer_list<QWidget*>{
                 ui->chkQuotaAgg, ui->fraQuotaAgg, ui->cmbTipoQuota, ui->lblTipoQuota, ui->cmbTipoEmissione,
                 ui->lblTipoEmissione, ui->chkQuotaImpAgg, ui->chkAbbuoni, ui->cmbMetodoPagamento,
                 ui->lblMetodoPagamento, ui->fraEndPoint, ui->cmdTestWS, ui->cmdTestXP})
            c->setVisible(false);
    }

    ui->ucoCatCFIscritti->Apri();
    ui->ucoToolbarAlbo->Border(false);
    ui->ucoToolbarAlbo->ButtonCustomAdd(u"Cerca"_s, u"Cerca"_s, u"Cerca il database di Albo"_s);
    ui->ucoToolbarAlbo->ButtonCustomAdd(u"Importa"_s, u"Importa"_s, u"Attiva l'importazione da Albo"_s);
    // Vendamo needs no database, so the import buttons are ready at once. Otherwise they wait for
    // a valid choice in cmbAlbo_Click.
    ui->ucoToolbarAlbo->Enabled(vendamo_->flAttivo);

    ui->lstXLS->clear();
    // Each entry carries its field number in UserRole. LeggiFileXLS collects the numbers of the
    // ticked entries in list order, and that order has to match the columns of the sheet.
    for (const CampoXLS& f : CampiXLS(claCliFor::EnteKUVAS())) {
        auto* voce = new QListWidgetItem(f.Testo, ui->lstXLS);
        voce->setData(Qt::UserRole, f.Numero);
        voce->setFlags(voce->flags() | Qt::ItemIsUserCheckable);
        voce->setCheckState(f.Selezionato ? Qt::Checked : Qt::Unchecked);
    }
    // The Excel buttons open one after another: choosing a file enables the check, and a
    // successful check enables the import.
    ui->cmdControllaXLS->setEnabled(false);
    ui->cmdImportaXLS->setEnabled(false);
    ui->dbgXLS->setVisible(false);
    connect(ui->cmdSelezionaXLS, &QPushButton::clicked, this, [this] { cmdSelezionaXLS_Click(); });
    connect(ui->cmdControllaXLS, &QPushButton::clicked, this, [this] { (void)LeggiFileXLS(false); });
    connect(ui->cmdImportaXLS, &QPushButton::clicked, this, [this] { (void)LeggiFileXLS(true); });
    ui->lblXLS->setText(
        u"Elenco dei campi del file Excel. Selezionare i campi presenti nel file e verificare che l'ordine "
        u"dei "
        u"campi sia corrispondente.\n(*) Campi obbligatori"_s);
    ui->lblXLS->setWordWrap(true);
}

// Offers the stored resolutions but also accepts free text. Index -1 and an empty edit text make
// sure that nothing is preselected.
void frmQuote::CaricaDelibere() {
    ui->cmbDelibera->clear();
    db::Query q = Globale::ConnessioneEnte().query(
        u"SELECT Descrizione FROM TabArticoliRegolamentoDelibere ORDER BY Descrizione"_s);
    while (q.next()) ui->cmbDelibera->addItem(q.text(0));
    ui->cmbDelibera->setEditable(true);
    ui->cmbDelibera->setCurrentIndex(-1);
    ui->cmbDelibera->setEditText(QString());
}

// Shows the payment descriptions and keeps the code in a hidden column, from which Parametri reads
// it.
void frmQuote::CaricaPagamenti() {
    ui->cmbPagamento->setColonne({u"Descrizione"_s, u"Codice"_s});
    db::Query q =
        Globale::ConnessioneEnte().query(u"SELECT Descrizione, Codice FROM TabPag ORDER BY Descrizione"_s);
    while (q.next()) ui->cmbPagamento->aggiungiRiga({q.text(0), q.value(1)});
    ui->cmbPagamento->setColonnaTesto(0);
    ui->cmbPagamento->tabella()->setColumnHidden(1, true);
    Globale::ImpostaCombo(ui->cmbPagamento, false, false);
    ui->cmbPagamento->setCurrentIndex(-1);
}

// The pointer is set only while Crea runs, so outside a posting the answer is false without
// touching any object.
bool frmQuote::InCorso() const {
    return contabilizzazione_ && contabilizzazione_->InCorso;
}

void frmQuote::mostraTotale(const QString& totale, const QString& etichetta) {
    ui->txtTotQuote->setText(totale);
    ui->lblTotQuote->setText(etichetta);
}

// Exception boundary for the main toolbar: the three actions may throw, and the key is added to
// the context of the report. An unknown key does nothing.
void frmQuote::Toolbar_ButtonClick(const QString& chiave) {
    try {
        if (chiave == u"Calcola"_s)
            CalcolaQuote();
        else if (chiave == u"Crea"_s)
            Crea();
        else if (chiave == u"Annulla"_s)
            Annulla();
    } catch (const std::exception& e) {
        Errori::Confine(e, u"frmQuote."_s + chiave);
    }
}

// Same boundary for the register toolbar. It also receives the exceptions that cmdImportaAlbo
// throws again after restoring the cursor.
void frmQuote::ToolbarAlbo_ButtonClick(const QString& chiave) {
    try {
        if (chiave == u"Cerca"_s)
            cmdCercaAlbo();
        else if (chiave == u"Importa"_s)
            cmdImportaAlbo();
    } catch (const std::exception& e) {
        Errori::Confine(e, u"frmQuote.ucoToolbarAlbo."_s + chiave);
    }
}

// Cancelling the dialog falls back on the path already shown, so a valid path survives. If no path
// was set, the fallback is empty, contains no ".mdb" and leads to the warning.
void frmQuote::cmdCercaAlbo() {
    const QString preset = ui->lblPath->text();
    const QString nome =
        Seams::files()
            .openFile(u"Cerca il database di Albo"_s, preset, u"Database di Albo (*.mdb *.MDB)"_s)
            .value_or(preset);
    if (nome.contains(u".mdb"_s, Qt::CaseInsensitive)) {
        impostaPath(nome);
    } else {
        Seams::prompt().warning(u"Il file indicato non è corretto!"_s);
        impostaPath({});
    }
    activateWindow();
}

// Appends a line and repaints at once, since the import occupies the same thread.
void frmQuote::ScriviLog(const QString& riga) {
    QString testo = ui->txtLog->toPlainText();
    if (!testo.isEmpty()) testo += u'\n';
    testo += riga;
    // The whole log is emptied when it would pass 32000 characters, together with the line just
    // added: 31990 characters plus a line break and 20 more make 32011, so the box restarts empty.
    if (testo.size() > 32000) testo.clear();
    ui->txtLog->setPlainText(testo);
    QCoreApplication::processEvents();
}

// Validates the filters, copies the screen into the options, opens the register and runs one
// import. The checks come before Scollega, so a refused input leaves the current grid bound.
void frmQuote::cmdImportaAlbo() {
    OpzioniImportaAlbo o;
    // A ticked filter must have a usable value: an amount of zero or less is refused, and so is a
    // missing date below. Without the tick the option stays unset.
    if (ui->chkImpQuotaImporto->isChecked()) {
        o.Importo = Globale::ImportoDaTesto(ui->txtImporto->Text());
        if (*o.Importo <= Amount()) {
            Seams::prompt().warning(u"Attenzione, importo della quota da selezionare non specificato!"_s);
            return;
        }
    }
    if (ui->chkImpQuotaScadenza->isChecked()) {
        const QVariant d = ui->ucoDataScaQuote->Value();
        if (d.isNull()) {
            Seams::prompt().warning(u"Attenzione, scadenza della quota da selezionare non specificata!"_s);
            return;
        }
        o.Scadenza = d.toDate();
    }
    // With the member-register service active its own import is the source.
    if (vendamo_->flAttivo) {
        // The amount and due date already checked travel in o; importaVendamo reads the other
        // options itself.
        importaVendamo(o);
        return;
    }
    const QString percorso = ui->lblPath->text();
    if (percorso.isEmpty()) {
        Seams::prompt().warning(u"Attenzione, percorso del database non specificato!"_s);
        return;
    }
    if (!QFileInfo::exists(percorso)) {
        Seams::prompt().warning(u"Attenzione, non esiste nessun database per l'Albo specificato!"_s);
        return;
    }
    o.Albo = ui->chkImpAlbo->isChecked();
    o.Elenco = ui->chkImpElenco->isChecked();
    o.Praticanti = ui->chkImpPraticanti->isChecked();
    o.STP = ui->chkImpSTP->isChecked();
    // With no category chosen there is nothing to import, and the method ends without a message.
    if (!o.Albo && !o.Elenco && !o.Praticanti && !o.STP) return;
    o.Quote = ui->chkQuote->isChecked();
    o.Abbuoni = ui->chkAbbuoni->isChecked();
    o.QuoteContabilizzate = ui->chkImpQuoteContab->isChecked();
    o.QuoteRiscosse = ui->chkQuoteRiscosse->isChecked();
    if (ui->chkImpQuotaParola->isChecked()) o.Parola = ui->txtParola->text();
    // Either of the two boxes asks for the CN share.
    o.QuotaCN = ui->chkQuotaCN->isChecked() || ui->chkQuotaImpCN->isChecked();
    o.SoloConQuote = ui->chkIscrittiConQuote->isChecked();
    o.SoloIscritti = ui->chkSoloIscritti->isChecked();
    o.EdizioneEconomica = Globale::Run().FlCoGe;
    o.Aggiorna = ui->chkAggiorna->isChecked();
    // The options give 1 or 2; if neither of these two buttons is selected the value is 0.
    o.Recapito = ui->optRecapito_1->isChecked() ? 1 : ui->optRecapito_2->isChecked() ? 2 : 0;
    o.Categoria = ui->ucoCatCFIscritti->Codice();
    o.Anno = Globale::Run().AnnoCorrente;

    // The register connection of the run, kept open for the posting's marks.
    if (Globale::ApriDbAccess(percorso, ConnessioneAlbo)) return;
    LeggiAppAlbo();
    // The grid lets go of quote_ before the import, which receives the same object and changes its
    // rows.
    ui->dbgQuote->Scollega();
    ImportazioneAlbo importazione(quote_, *ConnessioneAlbo, AppAlbo, o);
    importazione.Log = [this](const QString& riga) { ScriviLog(riga); };
    // Qt keeps override cursors on a stack, so each set needs one restore. The catch block
    // restores it before passing the exception on, or the wait cursor would remain.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = false;
    try {
        // One import runs per click. Albo and Elenco share the first, Praticanti comes next, and
        // STP is what remains after the test above.
        ok = o.Albo || o.Elenco ? importazione.ImportaIscrittiAlbo()
             : o.Praticanti     ? importazione.ImportaPraticantiAlbo()
                                : importazione.ImportaSTPAlbo();
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    mostraTotale(quote_.TestoTotale(), quote_.EtichettaTotale());
    // After a failed import the grid stays unbound, and only the total has been refreshed.
    if (!ok) return;
    // An import of subjects alone ends here, with no fee rows to show.
    if (!o.Quote && !o.Abbuoni) {
        Seams::prompt().info(u"Importazione anagrafiche terminata correttamente"_s);
        return;
    }
    // Fees take precedence: the run counts as abbuoni only when Quote is off.
    const bool abbuoni = !o.Quote;
    if (quote_.Vuoto()) {
        Seams::prompt().info(abbuoni ? u"Non esistono abbuoni da importare per i parametri specificati"_s
                                     : u"Non esistono quote da importare per i parametri specificati"_s);
        return;
    }
    MostraQuoteImportate(SorgenteQuote::Albo, abbuoni);
    Seams::prompt().info(abbuoni ? u"Importazione abbuoni terminata correttamente"_s
                                 : u"Importazione quote terminata correttamente"_s);
}

// Vendamo counterpart of cmdImportaAlbo: it fills the larger options structure and lets the
// service import report back through callbacks.
void frmQuote::importaVendamo(const OpzioniImportaAlbo& base) {
    OpzioniImportaVendamo o;
    // Copies the common part, including the amount and due date validated by the caller. It must
    // come before the assignments below, which it would otherwise overwrite.
    static_cast<OpzioniImportaAlbo&>(o) = base;
    o.Albo = ui->chkImpAlbo->isChecked();
    o.Elenco = ui->chkImpElenco->isChecked();
    o.Praticanti = ui->chkImpPraticanti->isChecked();
    o.STP = ui->chkImpSTP->isChecked();
    o.Quote = ui->chkQuote->isChecked();
    o.Abbuoni = ui->chkAbbuoni->isChecked();
    o.QuoteContabilizzate = ui->chkImpQuoteContab->isChecked();
    if (ui->chkImpQuotaParola->isChecked()) o.Parola = ui->txtParola->text();
    o.QuotaCN = ui->chkQuotaCN->isChecked() || ui->chkQuotaImpCN->isChecked();
    o.QuotaAgg = ui->chkQuotaAgg->isChecked() || ui->chkQuotaImpAgg->isChecked();
    o.SoloConQuote = ui->chkIscrittiConQuote->isChecked();
    o.SoloIscritti = ui->chkSoloIscritti->isChecked();
    o.Aggiorna = ui->chkAggiorna->isChecked();
    o.Recapito = ui->optRecapito_1->isChecked() ? 1 : ui->optRecapito_2->isChecked() ? 2 : 0;
    o.Categoria = ui->ucoCatCFIscritti->Codice();
    o.Anno = Globale::Run().AnnoCorrente;
    // An empty combo yields the defaults: fee type 1, emission 0 and payment method 0.
    o.TipoQuota = ui->cmbTipoQuota->currentIndex() < 0 ? 1 : ui->cmbTipoQuota->currentData().toInt();
    o.Emissione = ui->cmbTipoEmissione->currentIndex() < 0 ? 0 : ui->cmbTipoEmissione->currentData().toInt();
    o.MetodoPagamento =
        ui->cmbMetodoPagamento->currentIndex() < 0 ? 0 : ui->cmbMetodoPagamento->currentData().toInt();
    // The grid is released only if the import concerns fees or abbuoni. An update of subjects
    // alone leaves the rows on screen bound.
    if (o.Quote || o.Abbuoni || o.SoloConQuote) ui->dbgQuote->Scollega();
    ImportazioneVendamo importazione(quote_, *vendamo_, o);
    importazione.Log = [this](const QString& riga) { ScriviLog(riga); };
    // The grid is bound again only when the import calls this, and the import supplies the abbuoni
    // value that Crea will use later.
    importazione.Mostra = [this](bool abbuoni) { MostraQuoteImportate(SorgenteQuote::Vendamo, abbuoni); };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        (void)importazione.ImportaQuoteVendamo();
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    mostraTotale(quote_.TestoTotale(), quote_.EtichettaTotale());
}

// Choosing a file always withdraws the permission to import, so the new file has to pass the check
// first. Cancelling also clears the file name and disables the check.
void frmQuote::cmdSelezionaXLS_Click() {
    ui->cmdImportaXLS->setEnabled(false);
    QString nome;
    if (Condivisa::ScegliFileExcel(nome, u"Apri file contenente le anagrafiche"_s, true)) {
        ui->lblFileXLS->setText(nome);
        ui->cmdControllaXLS->setEnabled(true);
    } else {
        ui->lblFileXLS->clear();
        ui->cmdControllaXLS->setEnabled(false);
    }
}

// Runs either step of the Excel import: with false the check, with true the import of what was
// checked. The result is true only after a successful check; a successful import also returns
// false, and the callers shown ignore the value.
bool frmQuote::LeggiFileXLS(bool importa) {
    if (!importa) {
        QList<int> campi;
        for (int i = 0; i < ui->lstXLS->count(); ++i)
            if (ui->lstXLS->item(i)->checkState() == Qt::Checked)
                campi << ui->lstXLS->item(i)->data(Qt::UserRole).toInt();
        // After the first completed check the list stays as it was chosen.
        if (!xls_ || ui->lstXLS->isVisible()) {
            ui->dbgXLS->setBands({});
            xls_ = std::make_unique<ImportazioneXLS>(quote_);
            xls_->Campi = campi;
            xls_->Intestazione = ui->chkIntestazione->isChecked();
            xls_->Progresso = [this](const QString& testo, int valore) {
                ui->lblProgressoXLS->setText(testo);
                ui->ProgressBar->setValue(valore);
                // Lets the progress bar repaint but holds back clicks and keys, so the user cannot
                // start a second step in the middle of this one.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            };
        }
    }
    // Import needs the object made by an earlier check.
    if (!xls_) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = false;
    try {
        ok = importa ? xls_->Importa() : xls_->Controlla(ui->lblFileXLS->text());
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    ui->lblProgressoXLS->clear();
    if (!importa) {
        if (!ok) return false;
        // Hiding the list fixes the chosen fields for the life of the window, since the test above
        // looks at its visibility.
        ui->lstXLS->setVisible(false);
        ui->lblXLS->setVisible(false);
        ui->chkIntestazione->setEnabled(false);
        Grid& g = *ui->dbgXLS;
        g.setBands({xls_->Banda()});
        g.load(Globale::ConnessioneEnte());
        Globale::ImpostaGriglia(g, false);
        Globale::OrdinaColonne(g, 0);
        g.setCaption(xls_->Didascalia());
        g.setVisible(true);
        g.setEnabled(true);
        // The buttons change places: the checked file can be imported, and a new check needs a new
        // file choice.
        ui->cmdControllaXLS->setEnabled(false);
        ui->cmdImportaXLS->setEnabled(true);
        return true;
    }
    if (!ok) return false;
    // Switched off after a successful import so that the same rows are not brought in twice. A
    // failed import returns earlier and leaves the button on.
    ui->cmdImportaXLS->setEnabled(false);
    ui->dbgXLS->setBands({});
    ui->dbgXLS->setVisible(false);
    mostraTotale(quote_.TestoTotale(), quote_.EtichettaTotale());
    // If the sheet carried fees, they are shown like any other imported rows. Ticking the box from
    // code does not run chkQuote_Click, which is connected to clicked.
    if (xls_->ConQuote()) {
        ui->chkQuote->setChecked(true);
        MostraQuoteImportate(SorgenteQuote::Foglio, false);
    }
    return false;
}

// Builds the list from the category and the typed fee, replacing the rows already there. The order
// matters: release the grid, reset quote_, calculate, then bind again. The source and the abbuoni
// flag are set here too, so that a value from an earlier import does not reach the posting.
void frmQuote::CalcolaQuote() {
    ParametriCalcoloQuote p;
    p.Categoria = ui->ucoCatCF->Codice();
    p.Quota = ui->txtQuota->Text();
    p.QuotaCN = ui->chkQuotaCN->isChecked();
    p.ImportoQuotaCN = ui->txtQuotaCN->Text();
    ui->dbgQuote->Scollega();
    quote_.InizializzaQuote();
    (void)quote_.CalcolaQuote(p);
    sorgente_ = SorgenteQuote::Calcolate;
    abbuoni_ = false;
    ui->dbgQuote->Collega(quote_);
    ui->ucoToolbarQuote->Enabled(true);
    mostraTotale(quote_.TestoTotale(), quote_.EtichettaTotale());
}

// Common end of the imports that bring fee rows: it records their origin for Crea, binds the grid
// and moves to the fee page.
void frmQuote::MostraQuoteImportate(SorgenteQuote sorgente, bool abbuoni) {
    sorgente_ = sorgente;
    abbuoni_ = abbuoni;
    ui->dbgQuote->Collega(quote_);
    ui->ucoToolbarQuote->Enabled(true);
    // The imported rows carry their amounts: no fee per member to type.
    ui->txtQuota->setEnabled(false);
    ui->lblQuota->setEnabled(false);
    mostraTotale(quote_.TestoTotale(), quote_.EtichettaTotale());
    ui->tabQuote->setCurrentIndex(1);
}

// Takes a snapshot of the posting fields, so the posting does not read widgets while it runs.
// Disabled dimensions give 0, and the CN and additional accounts are filled only if their box is
// ticked.
ParametriContabilizzazioneQuote frmQuote::Parametri() const {
    ParametriContabilizzazioneQuote p;
    p.ContoCliente = {ui->ucoPdcEPCli->Mastro, ui->ucoPdcEPCli->Conto, ui->ucoPdcEPCli->Partita};
    p.ContoRicavo = {ui->ucoPdcEP->Mastro, ui->ucoPdcEP->Conto, ui->ucoPdcEP->Partita};
    // Copies the five parts that identify a budget chapter. It is used for the revenue, CN and
    // additional chapters.
    const auto capitolo = [](const ucoPdcF* f) {
        return CapitoloQuote{f->Tipo, f->Titolo, f->Categoria, f->Capitolo, f->Voce};
    };
    p.CapitoloRicavo = capitolo(ui->ucoPdcF);
    p.CodCdR = ui->ucoCdR->isEnabled() ? ui->ucoCdR->Codice() : 0;
    p.CodCdC1 = ui->ucoCdC->Livello1;
    p.CodCdC2 = ui->ucoCdC->Livello2;
    p.CodCdC3 = ui->ucoCdC->Livello3;
    p.CodSep = ui->ucoSep->isEnabled() ? ui->ucoSep->Codice() : 0;
    p.CodUPB = ui->ucoUPB->isEnabled() ? ui->ucoUPB->Codice() : 0;
    p.Descrizione = ui->txtDescrizione->text();
    p.DataReg = ui->ucoDataReg->Value().toDate();
    p.Delibera = ui->cmbDelibera->currentText();
    // The combo shows the description, while the posting needs the code from the hidden column.
    p.CodPag = Globale::ValoreColonnaCombo(ui->cmbPagamento, u"Codice"_s).toString();
    p.DataSca = ui->ucoDataSca->Value().toDate();
    if (ui->chkQuotaCN->isChecked()) {
        p.ContoCN = {ui->ucoPdcEpCN->Mastro, ui->ucoPdcEpCN->Conto, ui->ucoPdcEpCN->Partita};
        p.CapitoloCN = capitolo(ui->ucoPdcfCN);
    }
    if (ui->chkQuotaAgg->isChecked()) {
        p.ContoAgg = {ui->ucoPdcEpAgg->Mastro, ui->ucoPdcEpAgg->Conto, ui->ucoPdcEpAgg->Partita};
        p.CapitoloAgg = capitolo(ui->ucoPdcfAgg);
    }
    return p;
}

// Gives ControllaCreaQuote what Parametri leaves out: the dates as typed, the amounts, and whether
// each field was enabled, so that the check can tell an empty field from one the user could not
// fill.
StatoCreaQuote frmQuote::StatoCrea() const {
    StatoCreaQuote s;
    s.DataReg = ui->ucoDataReg->Text();
    s.DataSca = ui->ucoDataSca->Text();
    s.DataScaAbilitata = ui->ucoDataSca->isEnabled();
    s.Quota = ui->txtQuota->Value();
    s.QuotaAbilitata = ui->txtQuota->isEnabled();
    s.Abbuoni = abbuoni_;
    s.QuotaCN = ui->chkQuotaCN->isChecked();
    s.ImportoCN = ui->txtQuotaCN->Value();
    s.ImportoCNAbilitato = ui->txtQuotaCN->isEnabled();
    s.QuotaAgg = ui->chkQuotaAgg->isChecked();
    s.ImportoAgg = ui->txtQuotaAgg->Value();
    s.ImportoAggAbilitato = ui->txtQuotaAgg->isEnabled();
    return s;
}

// Checks and posts the current rows. A non-empty message from the check stops everything before
// the first posting.
void frmQuote::Crea() {
    // Pending edits in the grid are written to the rows first, so that the posting uses the
    // amounts on screen.
    if (ui->dbgQuote->Collegata()) ui->dbgQuote->updateData();
    const ParametriContabilizzazioneQuote p = Parametri();
    const QString msg = ControllaCreaQuote(p, StatoCrea());
    if (!msg.isEmpty()) {
        Seams::prompt().warning(msg);
        return;
    }
    ContabilizzazioneQuote crea(quote_, p, sorgente_, abbuoni_);
    contabilizzazione_ = &crea;
    // Clears the pointer when the method ends, by return or by exception. Because fine is declared
    // after crea, it is destroyed first, and InCorso never sees a pointer to a destroyed object.
    struct Fine {
        ContabilizzazioneQuote*& c;
        ~Fine() { c = nullptr; }
    } fine{contabilizzazione_};
    // The posting works on quote_ without a bound grid. If rows are left afterwards they are bound
    // again; if none are left, the total is set to zero and the grid stays released.
    ui->dbgQuote->Scollega();
    (void)crea.CreaAccertamentiPN();
    if (quote_.Vuoto())
        quote_.AzzeraTotale();
    else
        ui->dbgQuote->Collega(quote_);
    mostraTotale(quote_.TestoTotale(), quote_.EtichettaTotale());
}

// Empties the posting fields and releases the grid. The rows in quote_ are not removed here; they
// are replaced by the next calculation or import.
void frmQuote::Annulla() {
    for (ucoValuta* v : {ui->txtQuota, ui->txtQuotaCN, ui->txtQuotaAgg, ui->txtImporto}) v->Clear();
    ui->txtDescrizione->clear();
    for (ucoData* d : {ui->ucoDataReg, ui->ucoDataSca, ui->ucoDataScaQuote}) d->Clear();
    ui->cmbDelibera->setCurrentIndex(-1);
    ui->cmbDelibera->setEditText(QString());
    ui->cmbPagamento->setCurrentIndex(-1);
    for (ucoPdcEP* c : {ui->ucoPdcEPCli, ui->ucoPdcEP, ui->ucoPdcEpCN, ui->ucoPdcEpAgg}) c->Clear();
    for (ucoPdcF* f : {ui->ucoPdcF, ui->ucoPdcfCN, ui->ucoPdcfAgg}) f->Clear();
    ui->ucoCdR->Clear();
    // The filters the look-ups start from, as at opening.
    ui->ucoPdcEPCli->FlagCF = u"C"_s;
    ui->ucoPdcEP->Flag = u"R"_s;
    for (ucoPdcF* f : {ui->ucoPdcF, ui->ucoPdcfCN, ui->ucoPdcfAgg}) f->Tipo = u"E"_s;
    for (ucoPdcEP* c : {ui->ucoPdcEpCN, ui->ucoPdcEpAgg}) {
        c->FlMovFin = true;
        c->Flag = u"P"_s;
        c->Tipo = u"P"_s;
    }
    ui->dbgQuote->Scollega();
    ui->ucoToolbarQuote->Enabled(false);
}

// Edits the Vendamo access data. The dialog is reached through ApriParametri, which can be
// supplied from outside; the standard dialog is installed on first use.
void frmQuote::mnuParamVendamo_Click() {
    try {
        if (!ApriParametri) {
            ApriParametri = [](claVendamo& v) {
                frmParametri f;
                f.TipoOperazione = 2;
                f.Utente = v.WsUser;
                f.Password = v.WsPassword;
                f.IdEnte = v.IdEnte;
                f.CaricaDati();
                f.exec();
                // The values return to claVendamo only after confirmation, so a cancelled dialog
                // leaves it as it was.
                if (!f.flConferma) return false;
                v.WsUser = f.Utente;
                v.WsPassword = f.Password;
                v.IdEnte = f.IdEnte;
                return true;
            };
        }
        if (!ApriParametri(*vendamo_)) return;
        // Reverses the choice made in PreparaFinestra: button 0 gives 1, button 1 gives 2, and
        // button 2 keeps 0. Without debug mode the value is always 0, whichever button is
        // selected.
        vendamo_->WsEndPoint = 0;
        if (Globale::Run().FlDebug) {
            if (ui->optEndPoint_0->isChecked()) vendamo_->WsEndPoint = 1;
            if (ui->optEndPoint_1->isChecked()) vendamo_->WsEndPoint = 2;
        }
        // The credentials are stored protected, never in the clear.
        (void)vendamo_->AggiornaCredenziali();
    } catch (const std::exception& e) {
        Errori::Confine(e, u"frmQuote.mnuParamVendamo"_s);
    }
}

// Debug call to the service for the current year. Success shows the number of elements counted; a
// false result shows no message here.
void frmQuote::cmdTestWS_Click() {
    vendamo_->CFEnte = Globale::Ente().CodFisc;
    if (vendamo_->CaricaQuoteWS(qint16(Globale::Run().AnnoCorrente), 1, 1, 0, 0, 0, 0, QDate(), Amount(),
                                QString(), 0))
        Seams::prompt().info(u"OK "_s + QString::number(vendamo_->CountA));
}

// Turns the chosen edition into a database path. If the column cannot be read, albo stays empty
// and the path is cleared.
void frmQuote::cmbAlbo_Click() {
    QString albo;
    try {
        albo = Globale::ValoreColonnaCombo(ui->cmbAlbo, u"Albo"_s).toString().trimmed();
    } catch (const std::exception&) {
    }
    QString percorso;
    if (!albo.isEmpty()) {
        percorso = PercorsoDbAlbo(albo);
        if (!percorso.isEmpty()) {
            ui->ucoToolbarAlbo->Enabled(true);
            ui->chkAggAlbo->setEnabled(true);
        } else {
            Seams::prompt().warning(u"Attenzione, "_s + albo + u" non installato!"_s);
            // Removing the choice from code does not emit activated, so this handler is not
            // entered again. The empty path is then applied below.
            ui->cmbAlbo->setCurrentIndex(-1);
        }
    }
    impostaPath(percorso);
}

// A label has no change signal, so the path must be set through this method for lblPath_Change to
// run. An unchanged path returns early and saves nothing.
void frmQuote::impostaPath(const QString& percorso) {
    if (ui->lblPath->text() == percorso) return;
    ui->lblPath->setText(percorso);
    lblPath_Change();
}

// Stores the path with the organisation only while the update box is ticked and the path really
// differs.
void frmQuote::lblPath_Change() {
    claEnte& ente = Globale::Ente();
    if (ui->chkAggAlbo->isChecked() && ui->lblPath->text() != ente.DbAlboPath) {
        ente.DbAlboPath = ui->lblPath->text();
        (void)ente.Save();
    }
}

// Saves only when the box and the stored flag disagree, so a repeated call writes nothing. Ticking
// stores the current path together with the flag; unticking clears both.
void frmQuote::chkAggAlbo_Click() {
    claEnte& ente = Globale::Ente();
    if (ui->chkAggAlbo->isChecked() && !ente.FlAggAlbo) {
        ente.FlAggAlbo = true;
        ente.DbAlboPath = ui->lblPath->text();
        (void)ente.Save();
    } else if (!ui->chkAggAlbo->isChecked() && ente.FlAggAlbo) {
        ente.FlAggAlbo = false;
        ente.DbAlboPath.clear();
        (void)ente.Save();
    }
}

// Finds the application name of the open register in lower case. The name kept in the database
// wins, even if its value is empty; the edition chosen in the combo is used only when there is no
// connection or no such row.
void frmQuote::LeggiAppAlbo() {
    try {
        AppAlbo.clear();
        if (ConnessioneAlbo) {
            db::Query q = ConnessioneAlbo->query(u"SELECT * FROM FendriGenerali WHERE Nome = 'AppName'"_s);
            if (q.next()) {
                AppAlbo = q.text(u"Valore"_s).trimmed().toLower();
                return;
            }
        }
        AppAlbo = Globale::ValoreColonnaCombo(ui->cmbAlbo, u"Albo"_s).toString().trimmed().toLower();
    } catch (const std::exception& e) {
        Errori::Confine(e, u"frmQuote.LeggiAppAlbo"_s);
    }
}

// Keeps at most one category ticked. The other boxes are cleared with setChecked, which does not
// emit clicked, so this handler does not call itself. The address frame belongs to Albo and
// Elenco: ticking either enables it, and unticking one disables it if the other is off as well.
void frmQuote::chkCategoria_Click(QObject* casella) {
    auto* c = static_cast<QCheckBox*>(casella);
    const bool recapito = c == ui->chkImpAlbo || c == ui->chkImpElenco;
    if (c->isChecked()) {
        for (QCheckBox* altra : {ui->chkImpAlbo, ui->chkImpElenco, ui->chkImpPraticanti, ui->chkImpSTP})
            if (altra != c) altra->setChecked(false);
        if (recapito) ui->fraRecapito->setEnabled(true);
    } else if (recapito) {
        ui->fraRecapito->setEnabled(ui->chkImpAlbo->isChecked() || ui->chkImpElenco->isChecked());
    }
}

// Fees and abbuoni exclude each other: ticking fees clears the abbuoni box and locks it, and
// unticking fees makes it available again.
void frmQuote::chkQuote_Click() {
    const bool si = ui->chkQuote->isChecked();
    ui->fraQuote->setEnabled(si);
    if (si) ui->chkAbbuoni->setChecked(false);
    ui->chkAbbuoni->setEnabled(!si);
}

// Runs on the user's click only; the clearing done by chkQuote_Click does not come through here.
void frmQuote::chkAbbuoni_Click() {
    ui->fraQuote->setEnabled(!ui->chkAbbuoni->isChecked());
}

// Asking for members with fees implies importing fees, so chkQuote is ticked and locked, and the
// opposite box chkSoloIscritti is cleared and locked. Unticking releases both; chkQuote then keeps
// its tick.
void frmQuote::chkIscrittiConQuote_Click() {
    const bool si = ui->chkIscrittiConQuote->isChecked();
    if (si) {
        ui->chkQuote->setChecked(true);
        // Called directly because setChecked does not trigger a handler connected to clicked.
        chkQuote_Click();
        ui->chkSoloIscritti->setChecked(false);
    } else {
        ui->chkSoloIscritti->setChecked(true);
    }
    ui->chkQuote->setEnabled(!si);
    ui->chkSoloIscritti->setEnabled(!si);
}

void frmQuote::chkQuotaCN_Click() {
    ui->fraQuotaCN->setEnabled(ui->chkQuotaCN->isChecked());
}

void frmQuote::chkQuotaAgg_Click() {
    ui->fraQuotaAgg->setEnabled(ui->chkQuotaAgg->isChecked());
}

// Carries the import choice over to chkQuotaCN. That box is connected through toggled, so its
// frame follows without a further call. The link works one way: changing chkQuotaCN leaves this
// box alone.
void frmQuote::chkQuotaImpCN_Click() {
    ui->chkQuotaCN->setChecked(ui->chkQuotaImpCN->isChecked());
}

// Due date and payment code exclude each other. Leaving a filled date field drops the payment
// code; leaving the combo with a code selected clears the date.
void frmQuote::ucoDataSca_LostFocus() {
    if (!ui->ucoDataSca->Text().trimmed().isEmpty()) ui->cmbPagamento->setCurrentIndex(-1);
}

// With a date present, the combo is emptied on entry as well, so that merely passing through it
// does not clear the date in cmbPagamento_LostFocus.
void frmQuote::cmbPagamento_GotFocus() {
    if (!ui->ucoDataSca->Text().trimmed().isEmpty()) ui->cmbPagamento->setCurrentIndex(-1);
}

void frmQuote::cmbPagamento_LostFocus() {
    if (ui->cmbPagamento->currentIndex() >= 0) ui->ucoDataSca->Clear();
}

// Puts the filter back after each pick, so the next search starts from the same kind of account.
void frmQuote::ucoPdcEPCli_AfterClick() {
    ui->ucoPdcEPCli->FlagCF = u"C"_s;
}

// Accepts only accounts that also move the financial ledger. FlMovFin must be tested before it is
// set to true below, because it serves first as the answer about the picked account and then as
// the filter for the next search.
void frmQuote::ucoPdcEpConto_AfterClick(QObject* conto) {
    auto* c = static_cast<ucoPdcEP*>(conto);
    if (c->Partita != 0) {
        if (!c->FlMovFin) {
            Seams::prompt().warning(
                u"Occorre selezionare una partita che movimenti la contabilità finanziaria!"_s);
            c->Clear();
        } else {
            c->Tipo = u"P"_s;
        }
    }
    c->FlMovFin = true;
    // Reached for an empty field, and after a refusal once Clear has reset the account: the
    // filters return to their opening values.
    if (c->Partita == 0) {
        c->Flag = u"P"_s;
        c->Tipo = u"P"_s;
    }
}

void frmQuote::ucoPdcFinanziario_AfterClick(QObject* conto) {
    static_cast<ucoPdcF*>(conto)->Tipo = u"E"_s;
}

// Handles the focus and key rules that the widgets lack. Returning true stops the event;
// everything else goes on to the base class.
bool frmQuote::eventFilter(QObject* o, QEvent* e) {
    if (o == ui->ucoDataSca->casella() && e->type() == QEvent::FocusOut) ucoDataSca_LostFocus();
    if (o == ui->cmbPagamento) {
        if (e->type() == QEvent::FocusIn) cmbPagamento_GotFocus();
        if (e->type() == QEvent::FocusOut) cmbPagamento_LostFocus();
        // The Delete key is the way to take back a chosen payment.
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
            ui->cmbPagamento->setCurrentIndex(-1);
            return true;
        }
    }
    // The key may arrive at the combo or at its inner editor, so both are tested.
    if ((o == ui->cmbDelibera || o == ui->cmbDelibera->lineEdit()) && e->type() == QEvent::KeyPress) {
        // The resolution takes at most 49 characters.
        const auto* k = static_cast<QKeyEvent*>(e);
        // With 48 characters the next key still passes and makes 49; from 49 on a printable key is
        // swallowed. A pasted text of 60 is cut to 49 at the next printable key. Backspace and
        // control keys are not printable and always pass.
        if (!k->text().isEmpty() && k->text().at(0).isPrint() && ui->cmbDelibera->currentText().size() > 48) {
            ui->cmbDelibera->setEditText(ui->cmbDelibera->currentText().left(49));
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// Refuses to close during a posting, and also when AnnullaModifiche returns true for the bound
// grid. The register connection is dropped only once the close goes ahead, since a window that
// stays open may still need it for posting.
void frmQuote::closeEvent(QCloseEvent* e) {
    if (InCorso()) {
        Seams::prompt().warning(
            u"Attenzione, non è consentito chiudere l'applicazione durante la creazione delle quote!"_s);
        e->ignore();
        return;
    }
    if (ui->dbgQuote->Collegata() && Globale::AnnullaModifiche(*ui->dbgQuote)) {
        e->ignore();
        return;
    }
    ConnessioneAlbo.reset();
    QWidget::closeEvent(e);
}

// Has to be called before the program opens the window by name. The factory returns a new window
// without a parent each time.
void RegistraFinestreQuote() {
    RegistroFinestre::registraFinestra(u"frmQuote"_s, [] { return static_cast<QWidget*>(new frmQuote); });
}
