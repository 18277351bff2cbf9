/*
 * Drives the window where sales invoices and credit notes are searched, edited, printed, mailed
 * and handed to the electronic-invoice services. Tab 0 lists documents through the statement kept
 * in elenco_, which the totals, bulk commands and in-house exports read again; tab 1 edits one
 * document, with its header in documento_ and its rows in a grid that writes to the database. The
 * four state methods decide which tab and buttons respond, while tipo_, numRegCaricato_ and
 * totali_ carry the open document's identity and amounts between methods. A row written or deleted
 * leads to AggiornaTotali, which recomputes the amounts and then saves the header. Toolbar
 * commands run through Esegui, and dialogs, pickers and today's date come from Seams.
 */
#include "invoices_window/frmFatture.h"

#include "body/ModoInterno.h"
#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "body/claIvaReg.h"
#include "body/claTabIvaCod.h"
#include "body/claTabPag.h"
#include "body/claTabPrestazione.h"
#include "body/frmTabIvaCod.h"
#include "body/frmTabPrestazioni.h"
#include "charts/ucoPdcEP.h"
#include "common/excel/frmExport.h"
#include "common/net/Rete.h"
#include "common/report/NomiLayout.h"
#include "common/report/Report.h"
#include "common/run/DllCalls.h"
#include "common/run/DoveSiImposta.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/values/Arrotondamenti.h"
#include "common/values/Dates.h"
#include "common/values/NumToWord.h"
#include "common/values/NumeroFattura.h"
#include "common/values/TestoEtichettato.h"
#include "common/values/TestoEuro.h"
#include "common/values/Valori.h"
#include "common/values/claChekcBanca.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/Caselle.h"
#include "common/widgets/ComboColonne.h"
#include "common/widgets/DescrizioniConti.h"
#include "common/widgets/EseguiStampa.h"
#include "common/widgets/EsportaGriglia.h"
#include "common/widgets/FormBinder.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ucoData.h"
#include "comms/claEmail.h"
#include "einvoice/claFPA.h"
#include "invoices/DocumentoRicevuta.h"
#include "invoices/FiltriSdI.h"
#include "invoices_window/ChiamatePostaFatture.h"
#include "invoices_window/ScadenzeFattura.h"
#include "invoices_window/frmFattureCalcRiga.h"
#include "invoices_window/widgets/FinestraDocumenti.h"
#include "invoices_window/widgets/StampaPdfDocumenti.h"
#include "journal/ControlliPN.h"
#include "lookups/ucoCod.h"
#include "lookups/ucoIvaReg.h"
#include "parties/claCliFor.h"
#include "parties/ucoCIG.h"
#include "parties/ucoCliFor.h"
#include "shell/claAbilitazioni.h"
#include "shell/frmMain.h"
#include "ui_frmFatture.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSettings>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The name under which Form_Load asks for the rights of the user and group. The flags that come
// back in aut_ steer the buttons, the electronic-invoice menu and the band of the rows, so a
// different value here would load the rights of another procedure.
const QString kProceduraFatture = u"mnuFatture"_s;
// Where the in-house VAT-number field of a document starts to apply.
const QString kAttivazionePiva = u"<DataAttivazione>2021-01-01</DataAttivazione><Conferma>1</Conferma>"_s;

// The document types of the electronic invoice: description and code; the last
// two only with the 2025 types.
const std::pair<const char*, const char*> kTipiDocumento[] = {
    {"Fattura", "TD01"},
    {"Acconto/Anticipo su fattura", "TD02"},
    {"Nota di Credito", "TD04"},
    {"Nota di Debito", "TD05"},
    {"Parcella", "TD06"},
    {"Integrazione fattura reverse charge interno", "TD16"},
    {"Integrazione/autofattura per acquisto servizi dall'estero", "TD17"},
    {"Integrazione per acquisto di beni intracomunitari", "TD18"},
    {"Integrazione/autofattura per acquisto di beni ex art.17 c.2 DPR 633/72", "TD19"},
    {"Autofattura per regolarizzazione e integrazione delle fatture (ex art.6 c.8 d.lgs. 471/97  o  art.46 "
     "c.5 "
     "D.L. 331/93)",
     "TD20"},
    {"Autofattura per splafonamento", "TD21"},
    {"Estrazione beni da Deposito IVA", "TD22"},
    {"Estrazione beni da Deposito IVA con versamento dell'IVA", "TD23"},
    {"Fattura differita di cui all'art. 21, comma 4, lett. a)", "TD24"},
    {"Fattura differita di cui all'art. 21, comma 4, terzo periodo lett. b)", "TD25"},
    {"Cessione di beni ammortizzabili e per passaggi interni (ex art.36 DPR 633/72)", "TD26"},
    {"Fattura per autoconsumo o per cessioni gratuite senza rivalsa", "TD27"},
    {"Acquisti da San Marino con IVA (fattura cartacea)", "TD28"},
    {"Comunicazione per omessa o irregolare fatturazione", "TD29"},
};

const QString kAvvisoInversione =
    u"Il tipo di fatture elettronica selezionato prevede l'inversione dei dati del cedente/prestatore "
    u"(fornitore) "
    "con quello del cessionario/committente (cliente). La procedura provvederà autonomamente ad invertire "
    "queste "
    "informazioni.\r\n\r\nAl punto 2.1.6.2 - IdDocumento (2.1.6 - DatiFattureCollegate) occorre indicare il "
    "codice "
    "IdSdI attribuito dal Sistema di interscambio alla fattura di riferimento, qualora sia stata trasmessa "
    "via "
    "SDI. (vedi campo '<2.1.6.2>' nei riferimenti)\r\nPer cambiare il regime fiscale sulla fattura inserire "
    "nella "
    "descrizione secondaria <RegimeFiscaleAutofattura> seguito dal valore richiesto\r\n\r\n(click per "
    "chiudere "
    "avviso)"_s;

// Gives an invalid QDate for an empty text or an impossible day such as the 31st of February, so
// the callers must allow for it: ImpostaPartitaIva tests isValid before comparing, and
// LavoroDocumento falls back to the working year.
QDate leggiData(const QString& testo) {
    return QDate::fromString(testo.trimmed(), u"dd/MM/yyyy"_s);
}

// Two decimals, for the amount boxes of the editor. Some methods below declare a local of the same
// name, which hides this function in their scope: a lambda in BandaRicerche and BandaRighe that
// shapes a column, and a pointer to a box in cmbCalcola_Click.
QString importo(const Amount& a) {
    return a.format(2);
}

// A tab enabled or disabled with its page, as QTabWidget::setTabEnabled does; one
// already so is left alone (the tab bar is told again and repaints for nothing).
void abilitaScheda(QTabWidget* schede, int i, bool abilitata) {
    // Tells whether the current tab would stay where it is. Disabling the current tab makes
    // QTabWidget move to another one, and enabling a tab while the current one is hidden can also
    // move it. In those two cases the call below must go through even if the enabled flag already
    // has the wanted value.
    const bool corrente =
        abilitata ? schede->isTabVisible(schede->currentIndex()) : i != schede->currentIndex();
    // The page's own WA_ForceDisabled flag is compared, not isEnabled(), because isEnabled() is
    // also false when merely a parent is disabled. A page that was disabled directly, with its tab
    // left enabled, therefore still reaches setTabEnabled and is brought back in line with its
    // tab.
    if (schede->isTabEnabled(i) == abilitata && corrente &&
        schede->widget(i)->testAttribute(Qt::WA_ForceDisabled) != abilitata)
        return;
    schede->setTabEnabled(i, abilitata);
}

// A read-only text box given its text; an empty one given no text is left as it
// is (setting a text document's text rebuilds it, even to the same nothing).
void impostaTesto(QPlainTextEdit* casella, const QString& testo) {
    if (testo.isEmpty() && casella->document()->isEmpty()) return;
    casella->setPlainText(testo);
}

}  // namespace

// Wires the window once: the field binder, the input limits, the event filters, the signals, and
// then Form_Load, which builds the toolbars and runs the first search. Code that needs the toolbar
// actions or the list band therefore has to come after the constructor's last call.
frmFatture::frmFatture(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::frmFatture>()) {
    ui_->setupUi(this);
    // Pairs each editor widget with a column name and the kind of value it holds. ApriDocumento
    // picks the same twelve column names out of the list row and passes them to daRecord, so a
    // field added here also has to be added to that list, or it is not filled when a document is
    // opened.
    legame_ = new FormBinder(this,
                             {{"txtNReg", "NumReg", TipoCampo::Intero},
                              {"ucoDataReg", "DataReg", TipoCampo::Data},
                              {"txtPiva", "Piva"},
                              {"txtDescrizione", "Descrizione"},
                              {"txtRiferimento", "Riferimento"},
                              {"chkIvaSospesa", "FlIvaSospesa", TipoCampo::Flag},
                              {"txtProvvisorio", "Provvisorio"},
                              {"txtIBAN", "IBAN"},
                              {"txtCUP", "CUP"},
                              {"txtNDDT", "NumDDT"},
                              {"ucoDataDDT", "DataDDT", TipoCampo::Data},
                              {"txtTotLettere", "TotaleInLettere"}},
                             u"Ricevute"_s);
    // Digits only: at most 9 in the numbers, 10 in the provisional number.
    for (QLineEdit* e : {ui_->txtNReg, ui_->txtNumReg, ui_->txtNumRegFin})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,9}"_s), e));
    // Nine digits give at most 999,999,999, which fits the toInt calls used on the registration
    // number. Ten digits can exceed 2,147,483,647, the limit of a 32-bit int, and this is why the
    // provisional number is read with toLongLong wherever its value is tested.
    ui_->txtProvvisorio->setValidator(
        new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,10}"_s), ui_->txtProvvisorio));
    ui_->txtDescrizione->setMaxLength(255);
    // The notice becomes a direct child of the window, so that it can float above the tabs and be
    // centred by MostraAvviso in window coordinates. Inside a tab page it would be clipped and
    // would disappear with that page. Changing the parent also hides a widget, and the explicit
    // hide keeps it so until a notice is needed.
    ui_->txtAvvisoFE->setParent(this);
    ui_->txtAvvisoFE->hide();
    // Mouse presses on a QPlainTextEdit are delivered to its viewport, not to the edit itself, so
    // the filter that closes the notice on a click has to sit on the viewport.
    ui_->txtAvvisoFE->viewport()->installEventFilter(this);
    ui_->ucoIvaReg->combo()->installEventFilter(this);
    for (QLineEdit* e : {ui_->txtNumReg, ui_->txtNumRegFin, ui_->txtIBAN}) e->installEventFilter(this);
    ui_->ucoDataReg->casella()->installEventFilter(this);

    connect(ui_->ucoCliFor, &CampoRicerca::AfterClick, this, &frmFatture::ucoCliFor_AfterClick);
    connect(ui_->ucoCIG, &::ucoCIG::Change, this, &frmFatture::ucoCIG_Change);
    // The look-up of contracts is opened for the customer chosen at that moment: the lambda reads
    // Codice when the signal arrives, not when the connection is made.
    connect(ui_->ucoCIG, &::ucoCIG::Apertura, this, [this] { ui_->ucoCIG->Apri(ui_->ucoCliFor->Codice); });
    connect(ui_->ucoPdcEP, &CampoRicerca::AfterClick, this, &frmFatture::ucoPdcEP_AfterClick);
    connect(ui_->ucoPdcEP, &::ucoPdcEP::Change, this, &frmFatture::MostraProvvisorio);
    // The activated signal reports a choice made by the user. Pulisci, ImpostaCampiFPA and
    // ApriDocumento also set this combo from code, and with currentIndexChanged each of those
    // would bring up the notice about inverted supplier and customer data.
    connect(ui_->cmbTipoDocumentoFPA, &QComboBox::activated, this, &frmFatture::cmbTipoDocumentoFPA_Click);
    connect(ui_->TabRicFatt, &QTabWidget::currentChanged, this, &frmFatture::TabRicFatt_Click);
    connect(ui_->cmdAggFatturaXML, &QPushButton::clicked, this,
            [this] { Esegui([this] { AggiornaDatiFiscaliDaXML(); }); });
    connect(ui_->txtNumReg, &QLineEdit::returnPressed, this, [this] { Toolbar_ButtonClick(u"Trova"_s); });
    connect(ui_->txtNumRegFin, &QLineEdit::returnPressed, this, [this] { Toolbar_ButtonClick(u"Trova"_s); });
    for (ucoData* d : {ui_->txtDataDal, ui_->txtDataAl})
        connect(d->casella(), &QLineEdit::returnPressed, this, [this] { Toolbar_ButtonClick(u"Trova"_s); });
    // Here toggled is wanted because it also fires when code changes a box: chkSoloDaInviare_Click
    // ticks box 4 and relies on this connection to untick the others and start the search. Where
    // code must be able to untick boxes silently, chkStatoSDI_Click blocks the signals.
    for (int i = 0; i < 5; ++i)
        connect(statoSDI(i), &QCheckBox::toggled, this, [this, i] { chkStatoSDI_Click(i); });
    connect(ui_->chkSoloDaInviare, &QCheckBox::toggled, this, &frmFatture::chkSoloDaInviare_Click);
    // The clicked signal is not emitted by setChecked. Pulisci, ApriDocumento and cmbCalcola_Click
    // can thus set the box while they fill or clear the instalments themselves, without
    // chkPagamenti_Click running in between.
    connect(ui_->chkPagamenti, &QCheckBox::clicked, this, &frmFatture::chkPagamenti_Click);
    connect(ui_->cmbCalcola, &QPushButton::clicked, this, [this] { Esegui([this] { cmbCalcola_Click(); }); });
    // The calculator is opened through a stored function, so that the way it is shown can be
    // replaced without touching CalcolaConsumi. That method reads the dialog's fields as soon as
    // the call returns, so a replacement has to finish its work before returning, as exec() does.
    apriCalcolatore_ = [](frmFattureCalcRiga& calcolatore) { calcolatore.exec(); };
    // Stays last: it reads user rights, builds the actions that pulsante and voce look up, and
    // searches. The connections above are already in place when it ticks boxes or fills look-ups.
    Form_Load();
}

// Defined in this file, where ui_frmFatture.h makes Ui::frmFatture a complete type. The unique_ptr
// that owns ui_ needs the complete type in order to delete it.
frmFatture::~frmFatture() = default;

QAction* frmFatture::pulsante(const QString& chiave) const {
    return Globale::Pulsante(ui_->Toolbar, chiave);
}
QAction* frmFatture::pulsanteDett(const QString& chiave) const {
    return Globale::Pulsante(ui_->ToolbarDett, chiave);
}
// Menu items are registered in voci_ by aggiungi. An unknown key gives a null pointer, which
// Toolbar_ButtonMenuClick tests for; the other callers use the result directly and so depend on
// ImpostaToolbar having created the item.
QAction* frmFatture::voce(const QString& chiave) const {
    return voci_.value(chiave);
}
Grid* frmFatture::dbgRicerche() const {
    return ui_->dbgRicerche;
}
Grid* frmFatture::dbgElencoPrestazioni() const {
    return ui_->dbgElencoPrestazioni;
}
Grid* frmFatture::dbgIVA() const {
    return ui_->dbgIVA;
}
bool frmFatture::inHouse() const {
    return Globale::ModoInterno();
}

// Ties the window to one customer. The code is remembered in cliForCod_, from which Pulisci puts
// the customer back after it empties the editor; 0 ends the tie but leaves the look-ups as they
// stand.
void frmFatture::CliForCod(int codice) {
    // Only the in-house mode opens the window for one customer.
    if (!inHouse()) return;
    cliForCod_ = codice;
    if (codice == 0) return;
    (void)ui_->ucoCliForRicerche->Cerca(codice);
    // The editor's customer is filled just in the search state and when none is chosen, so that a
    // document being edited keeps its own customer.
    if (stato_ == Stato::Ricerca && ui_->ucoCliFor->Codice == 0) (void)ui_->ucoCliFor->Cerca(codice);
}

// ---------------------------------------------------------------------------------
// Opening

void frmFatture::Form_Load() {
    Globale::CentraForm(this);
    const UtenteCorrenteInfo& u = Globale::Run().UtenteCorrente;
    aut_ = claAutorizzazione::Crea();
    // The rights have to be read before ImpostaToolbar, because aggiungi hands aut_ to every
    // button it creates. Buttons made earlier would be built on rights not yet loaded.
    aut_.Autorizzazione(u.Nome, kProceduraFatture, u.Gruppo);
    ImpostaToolbar();
    BloccaCampi();
    ui_->ucoCodPag->Apri(u"TabPag"_s);
    for (QLabel* l : {ui_->txtImponibile, ui_->txtIVA, ui_->txtIVASP, ui_->txtTotale, ui_->txtTotImponibileR,
                      ui_->txtTotIVAR, ui_->txtTotIVASPR, ui_->txtTotaleR}) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    ui_->optFattura->setEnabled(false);
    ui_->optNotaAccredito->setEnabled(false);
    const bool tutti = Globale::Run().FatturaPATuttiClienti;
    ui_->lblTipoDocumentoFPA->setVisible(tutti);
    ui_->cmbTipoDocumentoFPA->setVisible(tutti);
    ui_->lblProgressivoFPA->hide();
    ui_->lblInvioSdI->hide();
    ui_->ucoDataReg->Anno = qint16(Globale::Run().AnnoCorrente);
    if (inHouse()) {
        ui_->lblRiferimento->setText(u"Riferimenti Conferme d'Ordine"_s);
        ui_->chkSoloDaFatturare->setChecked(true);
        if (cliForCod_ != 0) (void)ui_->ucoCliForRicerche->Cerca(cliForCod_);
        // The proposal texts are the in-house services' own; without them there is none.
        if (ServiziInterna* i = Servizi::di<ServiziInterna>()) i->ImpostaTestoProposta(this);
    } else {
        ui_->chkSoloDaFatturare->hide();
    }
    // Marks the search made on opening. Filtri passes the flag into the statement and DopoRicerca
    // receives it too, CercaDocumenti sets the totals to zero for it, and LavoroElenco gives no
    // print job while it is set. NuovaRicerca clears it when the user searches.
    flPrimaRicerca_ = true;
    CercaDocumenti();
}

// Creates a button with its optional menu and connects both. The flag dettaglio picks the handler
// of the button itself, since the two toolbars share keys such as Salva and Elimina; menu items go
// to Toolbar_ButtonMenuClick in either case. In the calls below, tipo is 1 for Nuovo, 2 for Salva,
// 3 for Elimina, 4 for printing, export, mail and electronic invoicing, and 0 for Trova and
// Annulla.
QAction* frmFatture::aggiungi(QToolBar* barra, const QString& chiave, const QString& didascalia,
                              const QString& immagine, const QString& tooltip, int tipo,
                              const QVector<std::pair<QString, QString>>& voci, bool dettaglio) {
    QAction* a = Globale::AggiungiPulsante(barra, chiave, didascalia, immagine, tooltip, aut_, tipo);
    // The key is captured by value. The parameter is a reference to a temporary of the caller, and
    // the lambda runs long after aggiungi has returned.
    connect(a, &QAction::triggered, this, [this, chiave, dettaglio] {
        if (dettaglio)
            ToolbarDett_ButtonClick(chiave);
        else
            Toolbar_ButtonClick(chiave);
    });
    FinestraDocumenti::AggiungiVoci(this, barra, a, voci, voci_,
                                    [this](const QString& k) { Toolbar_ButtonMenuClick(k); });
    return a;
}

// Builds both toolbars and then narrows what is visible by mode, mail servers, closed year, rights
// and settings. The order matters: pulsante and voce can find an action once it has been added,
// and later steps deliberately override the visibility set by earlier ones. It ends in the search
// state.
void frmFatture::ImpostaToolbar() {
    const claEnte& ente = Globale::Ente();
    const RunState& r = Globale::Run();
    const bool admin = r.UtenteCorrente.FlAdmin;
    const bool debug = r.FlDebug;
    QToolBar* tb = ui_->Toolbar;
    tb->setIconSize(QSize(16, 16));
    // 1. The buttons and their items.
    aggiungi(tb, u"Trova"_s, u"Trova"_s, u"Trova"_s, u"Visualizza un elenco di registrazioni"_s, 0, {},
             false);
    aggiungi(tb, u"Nuovo"_s, u"Nuovo"_s, u"Nuovo"_s, u"Inserisci una nuova Fattura/Nota di Accredito"_s, 1,
             {{u"Fattura"_s, u"Fattura"_s}, {u"NA"_s, u"Nota di Accredito"_s}}, false);
    aggiungi(tb, u"Elimina"_s, u"Elimina"_s, u"Elimina"_s, u"Elimina la riga selezionata"_s, 3, {}, false);
    aggiungi(tb, u"Salva"_s, u"Salva"_s, u"Salva"_s, u"Salva la registrazione"_s, 2, {}, false);
    aggiungi(tb, u"Annulla"_s, u"Annulla"_s, u"Annulla"_s, u"Annulla le modifiche apportate"_s, 0, {}, false);
    aggiungi(tb, u"Anteprima"_s, u"Anteprima"_s, u"Anteprima"_s, u"Anteprima di Stampa"_s, 4,
             {{u"Stampa"_s, u"Stampa"_s}, {u"Elenco"_s, u"Elenco"_s}}, false);
    aggiungi(tb, u"Excel"_s, u"Excel"_s, u"Excel"_s, u"Esportazione in Excel"_s, 4, {}, false);
    aggiungi(tb, u"ExportPelmora"_s, u"Esporta"_s, u"Esporta"_s, u"Esportazione per Pelmora"_s, 4,
             {{u"ImportCliForSAP4H"_s, u"Importa clienti per Sap4H fino al 16/06/2022"_s},
              {u"ExportR"_s, u"Esportazione righe"_s},
              {u"ExportS1"_s, u"Esportazione statistica mensile per PdC Pelmora"_s},
              {u"ExportSC"_s, u"Esportazione statistica contratti"_s},
              {u"ExportSF"_s, u"Esportazione statistica fatture"_s},
              {u"ExportSAP"_s, u"Esportazione per contabilità SAP"_s},
              {u"ExportFDE"_s, u"Esportazione Fatture da emettere - Namirial"_s},
              {u"ExportS4H"_s, u"Esportazione Sap4H - Anagrafica"_s},
              {u"ExportS4F"_s, u"Esportazione Sap4H - Fatture"_s}},
             false);
    aggiungi(tb, u"Email"_s, u"Email"_s, u"Posta"_s, u"Invia la fattura tramite Email"_s, 4, {}, false);
    aggiungi(tb, u"Pec"_s, u"Pec"_s, u"Posta"_s, u"Invia la fattura tramite Pec"_s, 4, {}, false);
    aggiungi(
        tb, u"Solleciti"_s, u"Solleciti"_s, u"Posta"_s, u"Invia solleciti di pagamento"_s, 4,
        {{u"Solleciti"_s, u"Invia solleciti"_s}, {u"Importa"_s, u"Importa dati per solleciti massivi"_s}},
        false);
    // Hidden to start with, then shown again by either of the two server blocks below. It stays
    // hidden when the body has neither an SMTP nor a PEC server.
    ui_->fraDaInviare->hide();
    if (!inHouse()) {
        pulsante(u"Solleciti"_s)->setVisible(false);
        pulsante(u"ExportPelmora"_s)->setVisible(false);
    }
    // 2.-3. Mailing by the servers the body has.
    if (!ente.SmtpServer.isEmpty()) {
        ui_->fraDaInviare->show();
        ui_->chkSoloDaInviare->show();
        ui_->chkSoloEmail->show();
    } else {
        pulsante(u"Email"_s)->setVisible(false);
        ui_->chkSoloDaInviare->hide();
        ui_->chkSoloEmail->hide();
        pulsante(u"Solleciti"_s)->setVisible(false);
    }
    // Has to follow the SMTP block, because it can undo it: with a PEC server alone, that block
    // hides chkSoloDaInviare and this one shows it again. Solleciti is hidden when either server
    // is missing. That matches InviaPosta, where reminders sent by PEC fall back to e-mail for
    // customers without a certified address, so one run may need both channels.
    if (!ente.PecServer.isEmpty()) {
        ui_->fraDaInviare->show();
        ui_->chkSoloDaInviare->show();
        ui_->chkSoloPec->show();
    } else {
        pulsante(u"Pec"_s)->setVisible(false);
        ui_->chkSoloPec->hide();
        pulsante(u"Solleciti"_s)->setVisible(false);
    }
    // 4.-5. The list's filters of the exchange system and of the ERP export.
    for (QWidget* w : {static_cast<QWidget*>(ui_->cmdAggFatturaXML), static_cast<QWidget*>(ui_->chkSoloCIG),
                       static_cast<QWidget*>(ui_->chkSenzaCIG), static_cast<QWidget*>(ui_->fraStatoSDI),
                       static_cast<QWidget*>(ui_->fraStatoSAP)})
        w->hide();
    auto statoSDI = [this](int i) { return findChild<QCheckBox*>(u"chkStatoSDI_%1"_s.arg(i)); };
    const bool totaliIVA = inHouse();
    for (QWidget* w : {ui_->lblTotIVAR, ui_->txtTotIVAR, ui_->lblTotIVASPR, ui_->txtTotIVASPR})
        w->setVisible(totaliIVA);
    if (inHouse()) {
        if (admin) {
            ui_->fraStatoSDI->show();
            // An in-house administrator sees box 0 of the exchange-system filters, and boxes 1 to
            // 4 just with the debug switch. The test further down shows all five again when the
            // web service is on and its client is configured, so it has to stay after this one.
            for (int i = 1; i < 5; ++i) statoSDI(i)->setVisible(debug);
        }
        if (debug) {
            ui_->cmdAggFatturaXML->show();
            ui_->chkSoloCIG->show();
            ui_->chkSenzaCIG->show();
        }
    }
    // 6. A closed year takes no new, deleted or changed document.
    if (Globale::Esercizio().Stato == u"C")
        for (const QString& k : {u"Nuovo"_s, u"Elimina"_s, u"Salva"_s}) pulsante(k)->setVisible(false);
    // 7. The electronic invoice: its button hidden until a row asks for it.
    QAction* fpa =
        aggiungi(tb, u"FPA"_s, u"E-Fattura"_s, u"FatturaPA"_s, u"Servizi per la Fattura Elettronica"_s, 4,
                 {{u"GeneraFPA"_s, u"Genera XML"_s},
                  {u"SchedaFPA"_s, u"Scheda XML"_s},
                  {u"Invia"_s, u"Invia a SdI"_s},
                  {u"Esiti"_s, u"Esiti SdI"_s},
                  {u"mnuSepTab"_s, QString()},
                  {u"InvioMassivo"_s, u"Invio massivo a SdI"_s},
                  {u"EsitoMassivo"_s, u"Esito massivo da SdI"_s}},
                 false);
    fpa->setVisible(false);
    voce(u"SchedaFPA"_s)->setEnabled(false);
    for (const QString& k : {u"Invia"_s, u"Esiti"_s, u"InvioMassivo"_s, u"EsitoMassivo"_s})
        voce(k)->setVisible(false);
    // 8. The rows toolbar.
    ui_->ToolbarDett->setIconSize(QSize(16, 16));
    aggiungi(ui_->ToolbarDett, u"Nuovo"_s, u"Nuovo"_s, u"Nuovo"_s, u"Inserisci una nuova Prestazione"_s, 1,
             {}, true);
    aggiungi(ui_->ToolbarDett, u"Elimina"_s, u"Elimina"_s, u"Elimina"_s, u"Elimina la riga selezionata"_s, 3,
             {}, true);
    aggiungi(ui_->ToolbarDett, u"Salva"_s, u"Salva"_s, u"Salva"_s, u"Salva la registrazione"_s, 2, {}, true);
    aggiungi(ui_->ToolbarDett, u"Annulla"_s, u"Annulla"_s, u"Annulla"_s, u"Annulla le modifiche apportate"_s,
             0, {}, true);
    // 9.-10. The look, and both register look-ups on the customers' registers.
    Globale::ImpostaAspettoForm(this);
    for (ucoIvaReg* reg : {ui_->ucoIvaRegRic, ui_->ucoIvaReg}) {
        reg->FlagCF = u"C"_s;
        reg->Apri();
    }
    // With no register chosen the code is empty, toInt gives 0, and neither the search nor the
    // list print is limited to one register. The editor's look-up keeps what Apri left in it.
    ui_->ucoIvaRegRic->Clear();
    // 11.-12. The list's layout, the cash account, the kind filter.
    CollegaGrigliaRicerche();
    ui_->dbgRicerche->setBands({BandaRicerche()});
    ImpostaGrigliaRicerche();
    ui_->ucoPdcEP->Tipo = u"C"_s;
    ui_->cmbTipo->clear();
    ui_->cmbTipo->addItems({u"Fatture"_s, u"Note di credito"_s});
    ui_->cmbTipo->setCurrentIndex(-1);
    // 13. The document types.
    RiempiTipiDocumento();
    // 14. The payments frame.
    ui_->fraPagamenti->setVisible(r.FlCoGe && Globale::Abilitazioni().ScadenzarioManuale());
    // 15.-17. The VAT number, its activation date, the provisional number.
    ui_->lblPiva->hide();
    ui_->txtPiva->hide();
    QString attivazione;
    // Turns the activation date in the constant into a QDate. If the tag cannot be read, the
    // member keeps the value it had; an invalid date makes ImpostaPartitaIva leave the VAT-number
    // field hidden.
    if (Condivisa::LeggiTag(kAttivazionePiva, u"DataAttivazione"_s, attivazione))
        dataAttivazione_ = QDate::fromString(attivazione, Qt::ISODate);
    ui_->lblProvvisorio->hide();
    ui_->txtProvvisorio->hide();
    // 18.-19. The electronic invoicing of the year.
    Condivisa::ImpostaFatturaPA(r.AnnoCorrente, debug);
    if (Globale::Run().FatturaPAServizioWeb && !ente.FpaWsCliente.isEmpty()) {
        ui_->fraStatoSDI->show();
        for (int i = 0; i < 5; ++i) statoSDI(i)->show();
    }
    // 20. The in-house tabs and fields.
    QWidget* riferimenti[] = {ui_->lblRiferimento, ui_->txtRiferimento};
    QWidget* ddt[] = {ui_->lblNDDT, ui_->txtNDDT, ui_->lblDataDDT, ui_->ucoDataDDT};
    if (admin && inHouse()) {
        for (int t : {2, 3, 4}) ui_->TabRicFatt->setTabVisible(t, true);
        ui_->TabRicFatt->setTabVisible(5, false);
        for (QWidget* w : riferimenti) w->show();
        ui_->chkSollecitiDaInviare->show();
        ui_->fraStatoSAP->show();
        for (QWidget* w : ddt) w->show();
        if (ServiziInterna* i = Servizi::di<ServiziInterna>()) {
            // The array is aligned with the tab numbers: tab 2 gives pagine[0], the generation
            // frame, tab 3 the contracts and tab 4 the consumption. The three need the in-house
            // services, so without them the pages are shown but not prepared.
            const QWidget* pagine[] = {ui_->fraGenerazione, ui_->fraContratti, ui_->fraConsumo};
            for (int t = 2; t <= 4; ++t) i->PreparaFatture(const_cast<QWidget*>(pagine[t - 2]), t, aut_);
        }
    } else {
        for (int t = 2; t <= 5; ++t) ui_->TabRicFatt->setTabVisible(t, false);
        const bool rif = Globale::Abilitazioni().RiferimentiSuFatture() == u"S";
        for (QWidget* w : riferimenti) w->setVisible(rif);
        ui_->chkSollecitiDaInviare->hide();
        ui_->fraStatoSAP->hide();
        for (QWidget* w : ddt) w->hide();
    }
    // 21.
    StatoRicerca();
}

void frmFatture::RiempiTipiDocumento() {
    ComboColonne* c = ui_->cmbTipoDocumentoFPA;
    c->setColonne({u"Descrizione"_s, u"Codice"_s});
    // The table has 19 entries, the last two being TD28 and TD29, so 17 leaves those out. The cut
    // is by position, so a new type that does not depend on the flag has to go before them and
    // both numbers have to grow by one.
    const int n = Globale::Run().FlFPA123 ? 19 : 17;
    for (int i = 0; i < n; ++i)
        c->aggiungiRiga(
            {QString::fromUtf8(kTipiDocumento[i].first), QString::fromLatin1(kTipiDocumento[i].second)});
    Globale::ImpostaCombo(c, false, true);
    c->setCurrentIndex(-1);
}

// Describes the list's columns, read-only and keyed by ChiaveElencoFatture. Several columns with
// an unconditional hide() are brought back by dbgRicerche_InitializeRow when a row needs them: a
// single listed document with stamp duty makes the Bollo column appear. CercaDocumenti builds the
// band anew, so each search starts again from these settings.
GridBand frmFatture::BandaRicerche() const {
    const bool interna = inHouse();
    const bool admin = Globale::Run().UtenteCorrente.FlAdmin;
    const claEnte& ente = Globale::Ente();
    const bool senzaWs = ente.FpaWsCliente.isEmpty();
    const bool senzaSmtp = ente.SmtpServer.isEmpty();
    const Qt::Alignment centro = Qt::AlignHCenter | Qt::AlignVCenter;
    auto importo = [](GridColumn c) { return c.importo().zeroVuoto().appearance(u"Dare"_s); };
    GridBand b;
    b.key = u"Ricevute"_s;
    b.keyColumns = ChiaveElencoFatture();
    b.allowAdd = b.allowDelete = b.allowUpdate = false;
    b.columns = {
        GridColumn(u"Anno"_s, u"Anno"_s, 6).alignment(centro).position(0),
        GridColumn(u"TipoDoc"_s, u"Tipo"_s, interna ? 7 : 12).alignment(centro).position(1),
        GridColumn(u"NumReg"_s, u"Num. Reg."_s, 8).alignment(centro).position(2),
        GridColumn(u"IvaReg"_s, u"Registro IVA"_s, 15).valueList(u"TabIvaReg"_s).hide(interna).position(3),
        GridColumn(u"DataReg"_s, u"Data Reg."_s, 10).data().alignment(centro).position(4),
        GridColumn(u"DesCliFor"_s, u"Clienti/Fornitori"_s, interna ? 80 : 35).position(5),
        GridColumn(u"Localita"_s, u"Località"_s, 15).hide(!interna).position(6),
        GridColumn(u"Provincia"_s, u"Prov"_s, 5).alignment(centro).hide(!interna).position(7),
        importo(GridColumn(u"Totale"_s, u"Totale"_s, 15)).position(8),
        GridColumn(u"Descrizione"_s, u"Descrizione"_s, 40).position(9),
        importo(GridColumn(u"Imponibile"_s, u"Imponibile"_s, 15)).position(10),
        importo(GridColumn(u"ImportoIVA"_s, u"Importo IVA"_s, 15)).position(11),
        importo(GridColumn(u"ImportoBollo"_s, u"Bollo"_s, 8)).hide().position(12),
        GridColumn(u"DesPdcEP"_s, u"Piano dei Conti Economico/Patrimoniale"_s, 35).position(13),
        GridColumn(u"Provvisorio"_s, u"Provv."_s, 8).alignment(centro).hide().position(14),
        GridColumn(u"NumPN"_s, u"Num. PN"_s, 10).intero().zeroVuoto().alignment(centro).position(15),
        GridColumn(u"IdInvioSdI"_s, u"Id SdI"_s, 8).hide(senzaWs).position(16),
        GridColumn(u"DataInvioSdI"_s, u"Data Invio SdI"_s, 15).data().hide(senzaWs).position(17),
        GridColumn(u"EsitoSdI"_s, u"Esito SdI"_s, 15).valueList(u"TipoMsgFattPA"_s).hide().position(18),
        GridColumn(u"Travaso"_s, u"Esito SAP4HANA"_s, 20).hide(!interna).position(18),
        GridColumn(u"DataEsitoSdI"_s, u"Data Esito SdI"_s, 15).data().hide().position(19),
        GridColumn(u"DataConsegnaSdI"_s, u"Data Cons. SdI"_s, 15).data().hide().position(20),
        GridColumn(u"SollecitiInviati"_s, u"Dati Invio Solleciti"_s, 20).hide().position(21),
        GridColumn(u"InvioEmail"_s, u"Dati Invio Email"_s, 20).hide(senzaSmtp).position(22),
        GridColumn(u"Email"_s, u"Email"_s, 30).hide(senzaSmtp).position(23),
        GridColumn(u"PEC"_s, u"PEC"_s, 30).hide(senzaSmtp).position(24),
        GridColumn(u"CodFisc"_s, u"Codice Fiscale"_s, 20).hide(!interna).position(25),
        GridColumn(u"Piva"_s, u"PartitaIVA"_s, 15).hide(!interna).position(26),
        importo(GridColumn(u"ImportoIVASP"_s, u"IVA Split Payment"_s, 15)).hide().position(27),
        GridColumn(u"CIG"_s, u"CIG"_s, 12).hide(!interna).position(28),
        GridColumn(u"CUP"_s, u"CUP"_s, 12).hide(!interna).position(29),
        GridColumn(u"InsData"_s, u"Data Inserimento"_s, 16)
            .dataOra()
            .alignment(centro)
            .hide(!admin)
            .position(30),
        GridColumn(u"ModData"_s, u"Data Modifica"_s, 16)
            .dataOra()
            .alignment(centro)
            .hide(!admin)
            .position(31),
        GridColumn(u"SoggettoFPA"_s, u"SoggettoFPA"_s).flag().hide(),
    };
    return b;
}

void frmFatture::ImpostaGrigliaRicerche() {
    // The list's layout: read only, the code lists of two columns, the columns in
    // their positions.
    Grid* g = ui_->dbgRicerche;
    Globale::ImpostaGriglia(*g, false);
    GridModel& m = g->model();
    // Both value lists are filled when they are found empty, so later calls from CercaDocumenti do
    // not repeat the query on the registers. A register added while the list is already filled is
    // therefore not picked up here.
    GridValueList& registri = m.valueList(u"TabIvaReg"_s);
    if (registri.count() == 0 && Globale::Run().cnAzienda) {
        db::Query q =
            Globale::Run().cnAzienda->query(u"SELECT Codice, Descrizione FROM TabIvaReg ORDER BY Codice"_s);
        while (q.next()) registri.add(q.value(0), q.value(1).toString());
    }
    GridValueList& esiti = m.valueList(u"TipoMsgFattPA"_s);
    if (esiti.count() == 0)
        for (const auto& [codice, testo] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"RC", "Ricevuta di consegna"},
                 {"NS", "Notifica di scarto"},
                 {"MC", "Notifica di mancata consegna"},
                 {"NE", "Notifica esito committente"},
                 {"MT", "File dei metadati"},
                 {"EC", "Esito committente"},
                 {"SE", "Scarto esito committente"},
                 {"DT", "Decorrenza termini"},
                 {"AT", "Attestazione di avvenuta trasmissione con impossibilità di recapito"},
                 {"EA", "Esito accettazione"},
                 {"ER", "Errore"}})
            esiti.add(QString::fromLatin1(codice), QString::fromUtf8(testo));
    (void)Globale::OrdinaColonne(*g, 0);
}

void frmFatture::CollegaGrigliaRicerche() {
    Grid* g = ui_->dbgRicerche;
    g->events().activeRowChanged = [this](GridRow&) { dbgRicerche_AfterRowActivate(); };
    g->events().doubleClickRow = [this](GridRow&) { dbgRicerche_DblClick(); };
    g->events().initializeRow = [this](GridRow& r, bool) { dbgRicerche_InitializeRow(r); };
    g->events().error = [](GridError& e) { Globale::ErroreGriglia(e); };
}

// Dresses a row as the grid reads it: icon, customer, extra columns, account, kind and colour.
// Posting wins over sending, so a document with a NumPN shows the PrimaNota icon even if it also
// has an SdI identifier. An exception leaves the row partly dressed and does not stop the list
// from loading.
void frmFatture::dbgRicerche_InitializeRow(GridRow& r) {
    Grid* g = ui_->dbgRicerche;
    try {
        // 1. Posted, else sent to the exchange system.
        if (r.value(u"NumPN"_s).toLongLong() != 0)
            r.setMark(u"NumReg"_s, u"Immagine"_s, Globale::ListaImmagini().immagine(u"PrimaNota"_s));
        else if (r.value(u"IdInvioSdI"_s).toString().trimmed().toLongLong() != 0)
            r.setMark(u"NumReg"_s, u"Immagine"_s, Globale::ListaImmagini().immagine(u"FatturaPA"_s));
        // 2. The customer.
        if (const std::optional<QString> nome = NomeClienteElenco(r)) {
            r.show(u"DesCliFor"_s, *nome);
            r.show(u"SoggettoFPA"_s, r.value(u"CliForSoggettoFPA"_s).toBool());
        }
        // 3. Columns some row needs are shown for the whole grid.
        auto mostra = [this, g](const QString& k) {
            // The first row that needs a column shows it, and later rows stop here. Without the
            // test, the columns would be laid out again for every row that has, say, a stamp duty.
            if (!g->model().columnHidden(0, k)) return;
            auto fai = [g, k] {
                g->model().setColumnHidden(0, k, false);
                g->applyColumns();
            };
            // During a search the list is being built, so the column is shown at once. Rows read
            // later, a page at a time, arrive while the grid is busy with them; the change is then
            // queued for the event loop. This is why fai captures g and k by value: it may run
            // after this method has returned.
            if (ricercaInCorso_)
                fai();
            else
                QMetaObject::invokeMethod(this, fai, Qt::QueuedConnection);
        };
        if (!GridBuffer::amountOf(r.value(u"ImportoBollo"_s)).isZero()) mostra(u"ImportoBollo"_s);
        if (!r.value(u"SollecitiInviati"_s).toString().isEmpty()) mostra(u"SollecitiInviati"_s);
        if (!r.value(u"Provvisorio"_s).toString().isEmpty()) mostra(u"Provvisorio"_s);
        if (Globale::Run().FatturaPAServizioWeb && !Globale::Ente().FpaWsCliente.isEmpty())
            for (const QString& k : {u"EsitoSdI"_s, u"DataEsitoSdI"_s, u"DataConsegnaSdI"_s}) mostra(k);
        // 4.-5.
        contiElenco_.Imposta(u"DesPdcEP"_s, r);
        const QString tipo = r.value(u"Tipo"_s).toString();
        r.show(u"TipoDoc"_s, tipo == u"F" ? u"Fattura"_s : tipo == u"N" ? u"Nota di credito"_s : QString());
        // 6. Not delivered, rejected.
        const QString esito = r.value(u"EsitoSdI"_s).toString().trimmed();
        const QString colore = esito == u"MC"   ? QColor(255, 192, 128).name()
                               : esito == u"NS" ? QColor(255, 192, 192).name()
                                                : QString();
        if (!colore.isEmpty())
            for (const GridColumn& c : g->model().buffer().band(0).columns)
                r.setMark(c.key, u"Colore"_s, colore);
    } catch (const std::exception&) {
        // The row shows what was decorated.
    }
}

// ---------------------------------------------------------------------------------
// States

void frmFatture::StatoRicerca() {
    stato_ = Stato::Ricerca;
    abilitaScheda(ui_->TabRicFatt, 0, true);
    ui_->TabRicFatt->setCurrentIndex(0);
    ui_->frmRicFatt->setEnabled(true);
    ui_->ucoIvaReg->Enabled(false);
    for (const QString& k : {u"Trova"_s, u"Nuovo"_s, u"Elimina"_s}) pulsante(k)->setEnabled(true);
    pulsante(u"Salva"_s)->setEnabled(false);
    pulsanteDett(u"Salva"_s)->setEnabled(false);
    pulsanteDett(u"Nuovo"_s)->setEnabled(false);
    pulsanteDett(u"Elimina"_s)->setEnabled(false);
    for (const QString& k : {u"Anteprima"_s, u"Excel"_s, u"Email"_s, u"Pec"_s, u"Solleciti"_s})
        pulsante(k)->setEnabled(false);
    pulsante(u"ExportPelmora"_s)->setEnabled(inHouse());
    ui_->ToolbarDett->setEnabled(true);
}

// State of a document not yet stored. Tab 1 becomes current before tab 0 is disabled, since
// disabling the current tab would let QTabWidget choose where to go. Trova, Nuovo and Elimina are
// off, so the way back to the list is Annulla. The caller must have set tipo_ already: a credit
// note gets no cash account.
void frmFatture::StatoNuovo() {
    stato_ = Stato::Nuovo;
    abilitaScheda(ui_->TabRicFatt, 1, true);
    ui_->TabRicFatt->setCurrentIndex(1);
    abilitaScheda(ui_->TabRicFatt, 0, false);
    ui_->ucoIvaReg->Enabled(true);
    ui_->txtNReg->setEnabled(true);
    for (const QString& k : {u"Trova"_s, u"Nuovo"_s, u"Elimina"_s}) pulsante(k)->setEnabled(false);
    pulsante(u"Salva"_s)->setEnabled(true);
    pulsanteDett(u"Salva"_s)->setEnabled(true);
    pulsanteDett(u"Nuovo"_s)->setEnabled(true);
    pulsanteDett(u"Elimina"_s)->setEnabled(true);
    for (const QString& k : {u"Anteprima"_s, u"Excel"_s, u"Email"_s, u"Pec"_s, u"Solleciti"_s})
        pulsante(k)->setEnabled(false);
    pulsante(u"ExportPelmora"_s)->setEnabled(inHouse());
    pulsante(u"FPA"_s)->setVisible(false);
    const bool fattura = tipo_ == u"F";
    ui_->ucoPdcEP->Enabled(fattura);
    ui_->lblPdcEP->setEnabled(fattura);
    ui_->ToolbarDett->setEnabled(true);
}

// State of a stored document that may still change. The register is locked because it is part of
// the key. The number is locked too, but ApriDocumento calls SbloccaCampi afterwards, which
// releases it for renumbering; after a new row is begun from the rows toolbar it stays locked.
void frmFatture::StatoModifica() {
    stato_ = Stato::Modifica;
    abilitaScheda(ui_->TabRicFatt, 1, true);
    ui_->TabRicFatt->setCurrentIndex(1);
    abilitaScheda(ui_->TabRicFatt, 0, false);
    ui_->ucoIvaReg->Enabled(false);
    ui_->txtNReg->setEnabled(false);
    for (const QString& k : {u"Trova"_s, u"Nuovo"_s, u"Elimina"_s}) pulsante(k)->setEnabled(false);
    pulsante(u"Salva"_s)->setEnabled(true);
    pulsanteDett(u"Salva"_s)->setEnabled(true);
    pulsanteDett(u"Nuovo"_s)->setEnabled(true);
    pulsanteDett(u"Elimina"_s)->setEnabled(true);
    for (const QString& k : {u"Anteprima"_s, u"Excel"_s, u"Email"_s, u"Pec"_s}) pulsante(k)->setEnabled(true);
    pulsante(u"ExportPelmora"_s)->setEnabled(inHouse());
    pulsante(u"Solleciti"_s)->setEnabled(inHouse());
    ui_->ToolbarDett->setEnabled(true);
}

// State of a document that can be read, printed and mailed, used for posted ones and for those in
// a posted billing period. The rows grid and its toolbar are switched off here, and header fields
// are left to BloccaCampi.
void frmFatture::StatoVisualizza() {
    stato_ = Stato::Visualizza;
    abilitaScheda(ui_->TabRicFatt, 0, false);
    ui_->frmRicFatt->setEnabled(false);
    for (const QString& k : {u"Trova"_s, u"Nuovo"_s, u"Elimina"_s, u"Salva"_s})
        pulsante(k)->setEnabled(false);
    pulsanteDett(u"Salva"_s)->setEnabled(false);
    for (const QString& k : {u"Anteprima"_s, u"Excel"_s, u"Email"_s, u"Pec"_s}) pulsante(k)->setEnabled(true);
    pulsante(u"ExportPelmora"_s)->setEnabled(inHouse());
    pulsante(u"Solleciti"_s)->setEnabled(inHouse());
    ui_->ToolbarDett->setEnabled(false);
    ui_->dbgElencoPrestazioni->setEnabled(false);
    // With the debug switch the document may still be saved.
    if (Globale::Run().FlDebug) pulsante(u"Salva"_s)->setEnabled(true);
}

// ---------------------------------------------------------------------------------
// Commands

void frmFatture::Esegui(const std::function<void()>& comando) {
    FinestraDocumenti::Esegui(this, u"frmFatture"_s, comando);
}

// The instalment boxes by number (0 to 4), from the form itself: the window
// fills them on every document it opens.
QLineEdit* frmFatture::importoRata(int i) const {
    // The position in the array is the instalment number, so i must lie between 0 and 4, as in the
    // loops of this window; there is no check of the range. The amounts and the due dates are
    // paired through this index, here and in scadenzaRata.
    QLineEdit* const caselle[] = {ui_->txtImportoR_0, ui_->txtImportoR_1, ui_->txtImportoR_2,
                                  ui_->txtImportoR_3, ui_->txtImportoR_4};
    return caselle[i];
}

ucoData* frmFatture::scadenzaRata(int i) const {
    ucoData* const caselle[] = {ui_->txtScadenza_0, ui_->txtScadenza_1, ui_->txtScadenza_2,
                                ui_->txtScadenza_3, ui_->txtScadenza_4};
    return caselle[i];
}

void frmFatture::NonDisponibile(const QString& funzione) {
    Seams::prompt().warning(funzione + u": funzione non disponibile in questa versione."_s);
}

// Runs a command on the in-house services, or tells the user that it is not available when they
// are not registered. The callback is called before this method returns, so the callers may
// capture their locals by reference.
void frmFatture::InHouse(const QString& funzione, const std::function<void(ServiziInterna&)>& f) {
    ServiziInterna* i = Servizi::di<ServiziInterna>();
    if (!i) return NonDisponibile(funzione);
    f(*i);
}

void frmFatture::Toolbar_ButtonClick(const QString& chiave) {
    Esegui([&] {
        if (chiave == u"Trova") {
            NuovaRicerca();
        } else if (chiave == u"Nuovo") {
            NuovoDocumento(u"F"_s);
        } else if (chiave == u"Elimina") {
            EliminaDocumento();
        } else if (chiave == u"Salva") {
            // The header goes first, then updateData writes a row still being edited, which passes
            // through the check of dbgElencoPrestazioni_BeforeRowUpdate. That check leaves its
            // verdict in flControlloRighe_. The rows are read again if it passed; after a refusal
            // the reload would throw away what the user typed.
            SalvaDocumento();
            ui_->dbgElencoPrestazioni->updateData();
            if (flControlloRighe_) CaricaRighe();
        } else if (chiave == u"Annulla") {
            AnnullaDocumento();
        } else if (chiave == u"Anteprima") {
            (void)StampaDocumento(true);
            // The editor states switch Nuovo off. After a preview it is switched on again, so a
            // further document can be started without going back to the list first; the Stampa
            // menu item does the same.
            pulsante(u"Nuovo"_s)->setEnabled(true);
        } else if (chiave == u"Excel") {
            const GridModel& m = ui_->dbgRicerche->model();
            Globale::MostraExport(&m, Globale::ColonneGriglia(m), m.topRowCount(), 1, this);
        } else if (chiave == u"Email" || chiave == u"Pec") {
            InviaPosta(chiave == u"Pec", false);
        } else if (chiave == u"Solleciti") {
            Toolbar_ButtonMenuClick(u"Solleciti"_s);
        } else if (chiave == u"ExportPelmora" || chiave == u"FPA") {
            // The buttons with only a menu do nothing of their own.
        }
    });
}

frmFatture::CampiRicerca frmFatture::CampiUtilita() const {
    return {ui_->txtDataDal->Value(), ui_->txtDataAl->Value(), ui_->txtNumReg->text(),
            ui_->txtNumRegFin->text()};
}

// The parts of the last successful search, for use by the in-house utilities. Before the first one
// the result is empty, which the receiver has to take as nothing selected.
frmFatture::Istruzione frmFatture::DocumentiSelezionati() const {
    if (!elencoAperto_) return {};
    return {elenco_.from, elenco_.condizione, elenco_.valori};
}

// Gives the export statements that CercaDocumenti prepares, in-house, after the first screen of
// the list is shown. ExportR gives the rows and ExportS1 the statistics, each with its own bound
// values; an empty list or another key gives an empty instruction.
frmFatture::Istruzione frmFatture::EsportazioneElenco(const QString& chiave) const {
    if (ui_->dbgRicerche->model().topRowCount() == 0) return {};
    if (chiave == u"ExportR") return {esportazioni_.righe, {}, esportazioni_.valoriRighe};
    if (chiave == u"ExportS1") return {esportazioni_.statistica, {}, esportazioni_.valoriStatistica};
    return {};
}

QPlainTextEdit* frmFatture::LogInvio() {
    return ui_->txtLog;
}

// Tab 5 is hidden by ImpostaToolbar in both of its branches, so the log becomes visible when a
// sending operation asks for it here.
void frmFatture::MostraLogInvio() {
    ui_->TabRicFatt->setTabVisible(5, true);
}

// Handles the menu items of the main toolbar. Where a branch needs the in-house services it goes
// through InHouse, with the item's own text as the name in the message. A registered item without
// a branch reports itself as not available, so adding an item without its command still gives the
// user an answer.
void frmFatture::Toolbar_ButtonMenuClick(const QString& chiave) {
    Esegui([&] {
        if (chiave == u"Fattura") {
            NuovoDocumento(u"F"_s);
        } else if (chiave == u"NA") {
            NuovoDocumento(u"N"_s);
        } else if (chiave == u"Stampa") {
            (void)StampaDocumento(false);
            pulsante(u"Nuovo"_s)->setEnabled(true);
        } else if (chiave == u"Elenco") {
            StampaElenco();
        } else if (chiave == u"ExportR" || chiave == u"ExportS1") {
            InHouse(voce(chiave)->text(), [&](ServiziInterna& i) { i.EsportaQuery(this, chiave); });
        } else if (chiave == u"ExportSC" || chiave == u"ExportSF" || chiave == u"ExportSAP" ||
                   chiave == u"ImportCliForSAP4H" || chiave == u"ExportS4F") {
            // Translates menu keys into the command names that EseguiUtilita expects. The first
            // two differ from their keys, so a key added to the condition above also needs its
            // pair here; a missing one would pass an empty name.
            static const QHash<QString, QString> comandi = {{u"ExportSC"_s, u"StatisticaContratti"_s},
                                                            {u"ExportSF"_s, u"StatisticaFatture"_s},
                                                            {u"ExportSAP"_s, u"ExportSAP"_s},
                                                            {u"ImportCliForSAP4H"_s, u"ImportCliForSAP4H"_s},
                                                            {u"ExportS4F"_s, u"ExportS4F"_s}};
            InHouse(voce(chiave)->text(),
                    [&](ServiziInterna& i) { i.EseguiUtilita(this, comandi.value(chiave)); });
        } else if (chiave == u"ExportS4H") {
            Seams::prompt().warning(
                u"Attenzione, il checkbox 'Solo Documenti da inviare a Sap' non è stato selezionato ..."_s);
            InHouse(voce(chiave)->text(), [&](ServiziInterna& i) { i.EseguiUtilita(this, u"ExportS4H"_s); });
        } else if (chiave == u"ExportFDE") {
            InHouse(voce(chiave)->text(), [&](ServiziInterna& i) { i.EsportaFattureDaEmettere(this); });
        } else if (chiave == u"Solleciti") {
            // Reminders are requested by PEC for the whole run. InviaPosta decides for each
            // customer and goes over to e-mail where no certified address is recorded.
            InviaPosta(true, true);
        } else if (chiave == u"Importa") {
            InHouse(voce(chiave)->text(), [&](ServiziInterna& i) { i.ImportaSolleciti(this); });
        } else if (chiave == u"GeneraFPA" || chiave == u"SchedaFPA" || chiave == u"Invia" ||
                   chiave == u"Esiti" || chiave == u"InvioMassivo" || chiave == u"EsitoMassivo") {
            ComandoFPA(chiave);
        } else if (QAction* v = voce(chiave)) {
            NonDisponibile(v->text());
        }
    });
}

void frmFatture::ToolbarDett_ButtonClick(const QString& chiave) {
    Esegui([&] {
        Grid* g = ui_->dbgElencoPrestazioni;
        if (chiave == u"Nuovo") {
            // Rows carry the register and number of their header, so the header is saved first. On
            // a first save, SalvaDocumento also calls CaricaRighe, which gives the grid the band
            // that addRow needs below. Without a number, a date and a customer no row is started.
            SalvaDocumento();
            if (ui_->txtNReg->text().isEmpty() || ui_->ucoDataReg->Text().isEmpty() ||
                ui_->ucoCliFor->Codice == 0)
                return;
            StatoModifica();
            g->setFocus();
            g->addRow();
        } else if (chiave == u"Elimina") {
            GridRow r = g->activeRow();
            if (!r.isValid()) return;
            // A row with unsaved edits, or one just added, is cancelled and not deleted. Pressing
            // Elimina on a changed row thus gives back its stored values first, and a second press
            // then deletes it.
            if (r.hasChanges() || r.isNew()) return g->cancelActive();
            if (g->deleteSelected()) CaricaRighe();
        } else if (chiave == u"Salva") {
            SalvaDocumento();
            // Has to be read before updateData, which writes the pending changes and so ends that
            // condition. When a pending row has just been written, its events have already updated
            // the totals and the grid is not reloaded; when nothing was pending, a reload brings
            // in the stored rows.
            const bool pendente = g->activeRow().isValid() && g->activeRow().hasChanges();
            g->updateData();
            if (flControlloRighe_ && !pendente) CaricaRighe();
        } else if (chiave == u"Annulla") {
            g->cancelActive();
        }
    });
}

// ---------------------------------------------------------------------------------
// The list

void frmFatture::NuovaRicerca() {
    // Cleared before the search, because Filtri copies the flag into the filters and
    // CercaDocumenti empties the totals while it is set.
    flPrimaRicerca_ = false;
    Pulisci();
    StatoRicerca();
    CercaDocumenti();
    ui_->dbgElencoPrestazioni->setBands({});
}

FiltriElencoFatture frmFatture::Filtri() const {
    const RunState& r = Globale::Run();
    FiltriElencoFatture f;
    f.anno = r.AnnoCorrente;
    f.sollecitiDaInviare = ui_->chkSollecitiDaInviare->isChecked();
    f.interna = inHouse();
    if (f.interna) {
        f.sapInviati = ui_->chkStatoSAP_0->isChecked();
        f.sapErrati = ui_->chkStatoSAP_1->isChecked();
        f.sapMassivo = ui_->chkStatoSAP_2->isChecked();
        f.sapManuale = ui_->chkStatoSAP_3->isChecked();
    }
    // An empty box leaves its field unset, which means no limit, and a typed value becomes a
    // bound. The registration number and the date work alike in this, so a search with just a
    // starting number is open at the top.
    if (const QVariant d = ui_->txtDataDal->Value(); !d.isNull()) f.dal = d.toDate();
    if (const QVariant d = ui_->txtDataAl->Value(); !d.isNull()) f.al = d.toDate();
    if (!ui_->txtNumReg->text().isEmpty()) f.numDal = ui_->txtNumReg->text().toLongLong();
    if (!ui_->txtNumRegFin->text().isEmpty()) f.numAl = ui_->txtNumRegFin->text().toLongLong();
    // An empty register becomes 0 and an empty kind becomes -1, the combo's index with nothing
    // selected; index 0 stands for invoices and 1 for credit notes, the order in which
    // ImpostaToolbar adds them.
    f.ivaReg = ui_->ucoIvaRegRic->Codice().trimmed().toInt();
    f.cliFor = ui_->ucoCliForRicerche->Codice;
    f.tipo = ui_->cmbTipo->currentIndex();
    f.soloDaInviare = ui_->chkSoloDaInviare->isChecked();
    f.tuttiClienti = r.FatturaPATuttiClienti;
    f.soloEmail = ui_->chkSoloEmail->isChecked();
    f.soloPec = ui_->chkSoloPec->isChecked();
    f.conCIG = ui_->chkSoloCIG->isChecked();
    f.senzaCIG = ui_->chkSenzaCIG->isChecked();
    f.sdiDaInviare = statoSDI(0)->isChecked();
    f.sdiInviati = statoSDI(1)->isChecked();
    f.sdiSenzaEsito = statoSDI(2)->isChecked();
    f.sdiDaAggiornare = statoSDI(3)->isChecked();
    f.sdiNonConsegnati = statoSDI(4)->isChecked();
    f.primaRicerca = flPrimaRicerca_;
    return f;
}

// Found by object name, so the five boxes must keep the names chkStatoSDI_0 to chkStatoSDI_4 in
// the form. The callers use the pointer without a test, and a renamed box would give them a null
// one.
QCheckBox* frmFatture::statoSDI(int i) const {
    return findChild<QCheckBox*>(u"chkStatoSDI_%1"_s.arg(i));
}

// Composes the statement from the filters, loads the grid, and leaves the totals and in-house
// exports to a callback that runs after the first screen. Last it decides which bulk items of the
// electronic invoice are offered. Many commands call it simply to refresh the list after they have
// changed documents.
void frmFatture::CercaDocumenti() {
    const RunState& r = Globale::Run();
    db::Connection& cn = *r.cnAzienda;
    // 1.
    queryPagamenti_.clear();
    esportazioni_ = {};
    voce(u"InvioMassivo"_s)->setVisible(false);
    voce(u"EsitoMassivo"_s)->setVisible(false);
    voce(u"InvioMassivo"_s)->setData(QString());
    // 2. The row the list stands on.
    Grid* g = ui_->dbgRicerche;
    // Taken before setBands replaces the rows; afterwards the active row would no longer be the
    // one the user stood on. Without an earlier search there is nothing to remember.
    const std::optional<DocumentoElencato> ricordata =
        elencoAperto_ ? DocumentoDellaRiga(g->activeRow()) : std::nullopt;
    // 3.-6. The statement, read by key a page at a time.
    InterrogazioneElenco q;
    try {
        q = ComponiElencoFatture(Filtri(), cn.dialect());
        contiElenco_.Clear();
        GridBand b = BandaRicerche();
        b.select = q.select();
        b.binds = q.valori;
        b.orderBy = q.ordine;
        // Tells dbgRicerche_InitializeRow that it may show columns at once. It is cleared on
        // success and in the handler, since a flag left set by a failed load would make rows read
        // later change the columns while the grid is working on them.
        ricercaInCorso_ = true;
        g->setBands({b});
        ImpostaGrigliaRicerche();
        g->load(cn);
        ricercaInCorso_ = false;
    } catch (const std::exception& e) {
        ricercaInCorso_ = false;
        Seams::prompt().error(u"Errore: "_s + QString::fromUtf8(e.what()));
        return;
    }
    // The statement is kept once the grid has loaded with it. After a failed search, elenco_
    // therefore still describes the last one that worked, and DocumentiElencati and the mass
    // commands read that.
    elenco_ = q;
    elencoAperto_ = true;
    // 7.-8. Back on the remembered document, or the one numbered just before it;
    // the caption once the count is known (after the first screen).
    FinestraDocumenti::DopoRicerca(
        g, q, cn, r.AnnoCorrente, ricordata, flPrimaRicerca_, u"documenti"_s, [this, g] {
            // The callback has its own handler because it runs after the first screen and cannot
            // count on the one around the load. A failure in the totals is reported, and the list
            // remains usable.
            try {
                // 10.-11. The totals, in one aggregate read after the first screen.
                totaliElenco_ = {};
                if (g->model().buffer().topRowCount() > 0) {
                    db::Connection& c = *Globale::Run().cnAzienda;
                    queryPagamenti_ = elenco_.pagamenti();
                    totaliElenco_ = LeggiTotaliElencoFatture(elenco_, c);
                    if (inHouse()) {
                        // The accounts of the service types are read on the first search that has
                        // rows and kept for the life of the window, since the exports of each
                        // later search use the same table.
                        if (!tipiPrestazione_) tipiPrestazione_ = LeggiContiTipiPrestazione(c);
                        esportazioni_ = ComponiEsportazioniInterne(elenco_, Globale::Run().AnnoCorrente,
                                                                   *tipiPrestazione_, c.dialect());
                    }
                }
                MostraTotaliElenco();
            } catch (const std::exception& e) {
                Seams::prompt().error(u"Errore: "_s + QString::fromUtf8(e.what()));
            }
        });
    // 9. The bulk items of the electronic invoice.
    const claEnte& ente = Globale::Ente();
    // The two bulk items follow the exchange-system boxes: box 0, documents to send, opens the
    // mass sending, and box 2, documents without an outcome, opens the mass retrieval. The rights,
    // the configured client and the year are weighed by AbilitaMassivoFPA.
    voce(u"InvioMassivo"_s)
        ->setVisible(Condivisa::AbilitaMassivoFPA(statoSDI(0)->isChecked(), aut_.flInserisci, aut_.FlModifica,
                                                  ente.FpaWsCliente, r.AnnoCorrente));
    voce(u"EsitoMassivo"_s)
        ->setVisible(Condivisa::AbilitaMassivoFPA(statoSDI(2)->isChecked(), aut_.flInserisci, aut_.FlModifica,
                                                  ente.FpaWsCliente, r.AnnoCorrente));
    if (inHouse() && r.UtenteCorrente.Nome.toUpper() != u"SYSADM") {
        voce(u"InvioMassivo"_s)->setVisible(false);
        voce(u"EsitoMassivo"_s)->setVisible(false);
    }
    // With the web service on but no client configured, the sending item turns into mass
    // generation of XML files. The text XML stored in its data is what ComandoFPA later tests to
    // choose between the two. Coming after the in-house restriction, this makes the item visible
    // again where that had hidden it.
    if (r.FatturaPAServizioWeb && ente.FpaWsCliente.isEmpty() && aut_.flInserisci) {
        voce(u"InvioMassivo"_s)->setText(u"Gen. massiva XML"_s);
        voce(u"InvioMassivo"_s)->setData(u"XML"_s);
        voce(u"InvioMassivo"_s)->setVisible(true);
    }
    if (flPrimaRicerca_) {
        totaliElenco_ = {};
        MostraTotaliElenco();
    }
}

void frmFatture::MostraTotaliElenco() {
    auto euro = [](const Amount& a) { return u"€ "_s + a.format(2); };
    ui_->txtTotImponibileR->setText(euro(totaliElenco_.TotImpo));
    ui_->txtTotaleR->setText(euro(totaliElenco_.TotDoc));
    ui_->txtTotIVAR->setText(euro(totaliElenco_.TotIva));
    ui_->txtTotIVASPR->setText(euro(totaliElenco_.TotIvaSP));
}

void frmFatture::chkStatoSDI_Click(int indice) {
    // Only a box that becomes ticked acts: it unticks the ones it excludes and
    // searches. "Doc. con esito SDI da aggiornare" (3) has no action of its own.
    static const QVector<QVector<int>> esclusi = {{1, 2, 3, 4}, {0, 2, 4}, {1, 0, 4}, {}, {2, 3, 1, 0}};
    if (indice == 3 || !statoSDI(indice)->isChecked()) return;
    // Box 0 unticks 1 to 4, while box 1 unticks 0, 2 and 4 and leaves 3 as it is. The signals are
    // blocked so that the changes end in the one search below and the handler is not entered again
    // for each box.
    for (int i : esclusi[indice]) {
        const QSignalBlocker blocco(statoSDI(i));
        statoSDI(i)->setChecked(false);
    }
    Esegui([this] { CercaDocumenti(); });
}

// When e-invoices go to every customer, asking for documents still to send also ticks box 4. That
// box's own handler then unticks boxes 0 to 3 and runs the search, so no search is started here.
void frmFatture::chkSoloDaInviare_Click() {
    if (ui_->chkSoloDaInviare->isChecked() && Globale::Run().FatturaPATuttiClienti &&
        !statoSDI(4)->isChecked())
        statoSDI(4)->setChecked(true);
}

// Drops the editor's content and returns to the list. Pulisci leaves some fields enabled, among
// them the cash account and the CUP, so BloccaCampi has to come after it; otherwise the empty
// editor could be typed into from the search state.
void frmFatture::AnnullaDocumento() {
    ui_->dbgRicerche->cancelActive();
    Pulisci();
    ui_->dbgElencoPrestazioni->setBands({});
    ui_->dbgIVA->setBands({});
    CercaDocumenti();
    StatoRicerca();
    BloccaCampi();
    ui_->ucoIvaReg->Enabled(false);
    ui_->optFattura->setEnabled(false);
    ui_->optNotaAccredito->setEnabled(false);
}

// The active row opens the print, export and mail buttons that StatoRicerca left off, according to
// the print right. AbilitaMenuFPA then fits the electronic-invoice menu to the same row.
void frmFatture::dbgRicerche_AfterRowActivate() {
    const bool stampa = aut_.FlStampa;
    for (const QString& k : {u"Anteprima"_s, u"Excel"_s, u"Email"_s, u"Pec"_s})
        pulsante(k)->setEnabled(stampa);
    pulsante(u"ExportPelmora"_s)->setEnabled(inHouse());
    pulsante(u"Solleciti"_s)->setEnabled(inHouse());
    Esegui([this] { AbilitaMenuFPA(); });
}

void frmFatture::AbilitaMenuFPA() {
    const GridRow riga = ui_->dbgRicerche->activeRow();
    if (!riga.isValid()) return;
    claRicevute doc;
    // In this class a true result from Cerca means that there is no document to work on, as the
    // early returns here, in DopoGenerazione and in MostraStatoSdI show. The customer look-up's
    // Cerca has the opposite sense: ApriDocumento clears the customer when it gives false.
    if (doc.Cerca(riga.value(u"Tipo"_s).toString(), riga.value(u"IvaReg"_s).toInt(),
                  riga.value(u"NumReg"_s).toInt()))
        return;
    const RunState& r = Globale::Run();
    const claEnte& ente = Globale::Ente();
    pulsante(u"FPA"_s)->setVisible(r.FatturaPAAttiva && aut_.FlStampa &&
                                   (r.FatturaPATuttiClienti || riga.value(u"SoggettoFPA"_s).toBool()));
    // Each menu item has its own condition, taken from the stored document and not from the list
    // row. Sending needs the configured client, the web service, a document marked for sending and
    // the right to insert; the XML sheet needs a progressive number, and the outcomes need an SdI
    // identifier.
    const bool invia =
        !ente.FpaWsCliente.isEmpty() && r.FatturaPAServizioWeb && doc.FlDaInviareSdI && aut_.flInserisci;
    voce(u"Invia"_s)->setVisible(invia);
    voce(u"Invia"_s)->setEnabled(invia);
    const bool scheda = aut_.FlStampa && doc.ProgressivoFPA != 0;
    voce(u"SchedaFPA"_s)->setVisible(scheda);
    voce(u"SchedaFPA"_s)->setEnabled(scheda);
    const bool esiti = aut_.FlStampa && !doc.IdInvioSdI.isEmpty();
    voce(u"Esiti"_s)->setVisible(esiti);
    voce(u"Esiti"_s)->setEnabled(esiti);
}

void frmFatture::dbgRicerche_DblClick() {
    const GridRow riga = ui_->dbgRicerche->activeRow();
    if (!riga.isValid()) return;
    Esegui([&] { ApriDocumento(riga); });
}

// ---------------------------------------------------------------------------------
// The editor

void frmFatture::NuovoDocumento(const QString& tipo) {
    dataCaricata_.clear();
    ui_->TabRicFatt->setCurrentIndex(1);
    tipo_ = tipo;
    const bool fattura = tipo == u"F";
    ui_->optFattura->setChecked(fattura);
    ui_->optNotaAccredito->setChecked(!fattura);
    ui_->optFattura->setEnabled(fattura);
    ui_->optNotaAccredito->setEnabled(!fattura);
    ui_->frmRicFatt->setEnabled(true);
    Pulisci();
    StatoNuovo();
    ui_->dbgElencoPrestazioni->setBands({});
    // Zero marks a document that has never been saved. SalvaDocumento uses it to start a new
    // header, to skip the renumbering test and to check the billing period; DocumentoAttivo uses
    // it to offer nothing to the electronic-invoice commands.
    numRegCaricato_ = 0;
    documento_.Nuovo(tipo);
    tipiIva_.clear();
    // The stamp-duty setting and the cached VAT types belong to one document's editing. Emptying
    // them here and in ApriDocumento makes the next document read the tables again.
    modoBollo_.reset();
    totaliRighe_ = false;
    ui_->ucoIvaReg->SetDefault();
    // The fields are still locked here. Leaving the register combo is what calls
    // ucoIvaReg_LostFocus, which proposes the number and the date and unlocks the rest, so the
    // focus has to start on it.
    ui_->ucoIvaReg->combo()->setFocus();
    ui_->txtIBAN->setText(Globale::Ente().IBAN);
    (void)Globale::SelezionaCombo(ui_->cmbTipoDocumentoFPA, u"Codice"_s, fattura ? u"TD01"_s : u"TD04"_s);
    ui_->cmbTipoDocumentoFPA->setEnabled(fattura);
    // A register chosen in the search filters takes precedence over the default one, so that a
    // user working on one register's list creates documents in that register.
    if (!ui_->ucoIvaRegRic->Codice().isEmpty()) ui_->ucoIvaReg->Codice(ui_->ucoIvaRegRic->Codice());
    // The customer can already be filled at this point: Pulisci puts it back when the window is
    // tied to one customer. The CIG and document-type fields then have to be shown without waiting
    // for a choice in the look-up.
    if (ui_->ucoCliFor->Codice != 0) ImpostaCampiFPA(true);
}

// Completes a new document once its register is known. Disabling the register at the end makes the
// first test return on later focus changes, so the proposal is made once and a number typed over
// it is not replaced.
void frmFatture::ucoIvaReg_LostFocus() {
    if (stato_ != Stato::Nuovo || !ui_->ucoIvaReg->Enabled()) return;
    const QString codice = ui_->ucoIvaReg->Codice();
    if (codice.isEmpty()) return;
    Esegui([&] {
        const int anno = Globale::Run().AnnoCorrente;
        claIvaReg reg;
        // One more than the last number of that register in the working year: after 41 the box
        // proposes 42. It is a proposal and reserves nothing; SalvaDocumento checks whether the
        // number has meanwhile been used.
        ui_->txtNReg->setText(QString::number(reg.LastNumProt(anno, codice.toInt()) + 1));
        const QDate oggi = Seams::today();
        // Today is proposed when it falls in the working year. When the user works in another
        // year, the last date registered in that year is used, since today would lie outside it.
        ui_->ucoDataReg->Text(
            Date::format(oggi.year() == anno ? oggi : reg.LastDataProt(anno, codice.toInt())));
        SbloccaCampi();
        ui_->ucoIvaReg->Enabled(false);
        ui_->ucoDataReg->setFocus();
    });
}

void frmFatture::ImpostaPartitaIva(const QString& testo) {
    flPiva_ = false;
    ui_->lblPiva->hide();
    ui_->txtPiva->hide();
    if (!inHouse()) return;
    const QDate d = leggiData(testo);
    // The activation day itself counts. flPiva_ does more than show the box: SalvaDocumento copies
    // the VAT number into the header just when it is set. It is decided again when a document is
    // opened and each time the date box loses focus.
    if (dataAttivazione_.isValid() && d.isValid() && d >= dataAttivazione_) {
        flPiva_ = true;
        ui_->lblPiva->show();
        ui_->txtPiva->show();
    }
}

// Shows or hides the fields of the electronic invoice for the chosen customer and puts them back
// to their defaults. nuovo is handed on to the CIG look-up: true after a customer is chosen or for
// a new document, false when a stored one is opened.
void frmFatture::ImpostaCampiFPA(bool nuovo) {
    const RunState& r = Globale::Run();
    QWidget* fpa[] = {ui_->lblCIG,
                      ui_->ucoCIG,
                      ui_->lblCUP,
                      ui_->txtCUP,
                      ui_->lblTipoDocumentoFPA,
                      ui_->cmbTipoDocumentoFPA};
    // A customer outside electronic invoicing loses the CIG as well as the fields, so that a value
    // left by the previous customer is not saved unseen. When all customers are covered this
    // branch is not taken.
    if (!ui_->ucoCliFor->SoggettoFPA && !r.FatturaPATuttiClienti) {
        ui_->ucoCIG->ClearAll();
        for (QWidget* w : fpa) w->hide();
        ui_->lblProgressivoFPA->hide();
        ui_->lblInvioSdI->hide();
        return;
    }
    for (QWidget* w : fpa) w->show();
    (void)Globale::SelezionaCombo(ui_->cmbTipoDocumentoFPA, u"Codice"_s,
                                  tipo_ == u"N" ? u"TD04"_s : u"TD01"_s);
    // The labels are emptied here together with the SdI identifier kept in the Tag property, and
    // the type goes back to TD01 or TD04. ApriDocumento must therefore write the stored type,
    // progressive and identifier after calling this method.
    ui_->lblProgressivoFPA->clear();
    ui_->lblInvioSdI->clear();
    ui_->lblInvioSdI->setProperty("Tag", QString());
    ui_->lblProgressivoFPA->show();
    ui_->lblInvioSdI->show();
    ui_->ucoCliFor->casella()->setFocus();
    ui_->ucoCIG->Apri(ui_->ucoCliFor->Codice, false, nuovo);
    ui_->ucoCIG->Enabled(true);
}

void frmFatture::ucoCliFor_AfterClick() {
    Esegui([this] { ImpostaCampiFPA(true); });
}

// A positive IdCIG means a contract on record: its CUP is copied and both boxes are locked, so the
// pair stays as registered. A CIG typed freely leaves the CUP open. The first line empties the CUP
// in either case, which is why ApriDocumento writes the stored CUP after the CIG.
void frmFatture::ucoCIG_Change() {
    ui_->txtCUP->clear();
    if (ui_->ucoCIG->IdCIG <= 0) {
        ui_->ucoCIG->casella()->setReadOnly(false);
        ui_->txtCUP->setEnabled(true);
        return;
    }
    ui_->ucoCIG->casella()->setReadOnly(true);
    ui_->txtCUP->setText(ui_->ucoCIG->CUP());
    ui_->txtCUP->setEnabled(false);
}

void frmFatture::ucoPdcEP_AfterClick() {
    ui_->ucoPdcEP->Tipo = u"C"_s;
    MostraProvvisorio();
}

void frmFatture::MostraProvvisorio() {
    FinestraDocumenti::MostraProvvisorio(*ui_->ucoPdcEP, ui_->lblProvvisorio, ui_->txtProvvisorio);
}

QString frmFatture::TipoSelezionato() const {
    return Globale::ValoreColonnaCombo(ui_->cmbTipoDocumentoFPA, u"Codice"_s).toString();
}

void frmFatture::MostraAvviso(const QString& testo) {
    QPlainTextEdit* a = ui_->txtAvvisoFE;
    a->setPlainText(testo);
    // Leaves a margin of at least 20 pixels on each side and never exceeds 640 by 260. In a window
    // of 1000 by 700 the notice takes its full size at 180, 220; in one 500 wide it shrinks to 460
    // and starts at 20. resizeEvent calls the method again to keep it centred.
    const QSize s(std::min(width() - 40, 640), std::min(height() - 40, 260));
    a->setGeometry((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height());
    a->show();
    a->raise();
}

void frmFatture::cmbTipoDocumentoFPA_Click() {
    ui_->txtAvvisoFE->hide();
    const QString codice = TipoSelezionato();
    // These three types exchange supplier and customer data, so the notice and the reference to
    // the linked invoice concern them. Other codes just close a notice still open.
    if (codice != u"TD17" && codice != u"TD18" && codice != u"TD19") return;
    MostraAvviso(kAvvisoInversione);
    // A reference already typed is kept; the template goes into an empty box. Both widgets are
    // then shown even where ImpostaToolbar had hidden them by its settings, because the user has
    // to fill in the identifier.
    if (ui_->txtRiferimento->text().isEmpty())
        ui_->txtRiferimento->setText(u"<2.1.6.2>Inserire qui IdSdi della fattura collegata"_s);
    ui_->lblRiferimento->show();
    ui_->txtRiferimento->show();
    if (!Globale::Run().FlCoGe && Globale::Ente().CodiceUfficioFPA.trimmed().isEmpty())
        Seams::prompt().warning(
            u"Attenzione, codice ufficio PA per la fatturazione elettronica non inserito in anagrafica Ente!"_s);
}

// Empties the editor without touching documento_, numRegCaricato_ or dataCaricata_, which the
// callers set themselves. It reads tipo_ to show the payments frame, so tipo_ must already be that
// of the document to come. It also clears totaliRighe_, so totals of the previous document cannot
// be taken for the next one's.
void frmFatture::Pulisci() {
    const RunState& r = Globale::Run();
    ui_->ucoIvaReg->Clear();
    ui_->ucoCodPag->Clear();
    for (QLineEdit* e : {ui_->txtNReg, ui_->txtPiva, ui_->txtDescrizione, ui_->txtRiferimento, ui_->txtIBAN,
                         ui_->txtNDDT, ui_->txtCUP, ui_->txtTotLettere, ui_->txtProvvisorio})
        Globale::SvuotaTesto(e);
    ui_->txtDescrizione->setToolTip(QString());
    ui_->ucoDataReg->Text(QString());
    ui_->ucoDataDDT->Text(QString());
    ui_->ucoCIG->ClearAll();
    ui_->ucoCIG->casella()->setReadOnly(false);
    ui_->txtCUP->setEnabled(true);
    ui_->chkIvaSospesa->setChecked(false);
    ui_->ucoCliFor->Clear();
    ui_->ucoPdcEP->Clear();
    ui_->ucoPdcEP->Tipo = u"C"_s;
    for (QLabel* l :
         {ui_->txtImponibile, ui_->txtIVA, ui_->txtIVASP, ui_->txtTotale, ui_->txtBollo, ui_->txtPN})
        l->clear();
    for (QWidget* w : {ui_->lblIVASP, ui_->txtIVASP, ui_->lblBollo, ui_->txtBollo}) w->hide();
    totali_ = {};
    totaliRighe_ = false;
    ui_->chkPagamenti->setChecked(false);
    for (int i = 0; i < 5; ++i) {
        Globale::ImpostaTesto(importoRata(i), u"0"_s);
        scadenzaRata(i)->Text(QString());
    }
    // The down payment goes back to 0 (not emptied first: the box shows 0 when clear).
    Globale::ImpostaTesto(ui_->txtAcconto, u"0"_s);
    ui_->dbgElencoPrestazioni->setBands({});
    ui_->dbgIVA->setBands({});
    ui_->ucoPdcEP->Enabled(true);
    ui_->lblPdcEP->setEnabled(true);
    ui_->cmbTipoDocumentoFPA->setCurrentIndex(-1);
    if (!r.FatturaPATuttiClienti) {
        ui_->cmbTipoDocumentoFPA->hide();
        ui_->lblTipoDocumentoFPA->hide();
    }
    for (QWidget* w : {static_cast<QWidget*>(ui_->lblProgressivoFPA), static_cast<QWidget*>(ui_->lblInvioSdI),
                       static_cast<QWidget*>(ui_->lblCIG), static_cast<QWidget*>(ui_->lblCUP),
                       static_cast<QWidget*>(ui_->ucoCIG), static_cast<QWidget*>(ui_->txtCUP),
                       static_cast<QWidget*>(ui_->lblRate), static_cast<QWidget*>(ui_->txtRate)})
        w->hide();
    // An empty note is not emptied again: a text document cleared is rebuilt.
    if (!ui_->lblNote->document()->isEmpty()) ui_->lblNote->clear();
    ui_->lblNote->show();
    ui_->fraPagamenti->setVisible(tipo_ != u"N" && Globale::Abilitazioni().ScadenzarioManuale());
    // The customer to whom the window is tied survives the clearing. NuovoDocumento tests for it
    // afterwards, and ApriDocumento replaces it with the stored document's customer.
    if (inHouse() && cliForCod_ != 0) (void)ui_->ucoCliFor->Cerca(cliForCod_);
    if (!r.FatturaPAAttiva) pulsante(u"FPA"_s)->setVisible(false);
}

// Plain widgets are switched off together, while the look-ups are switched off through their own
// Enabled method. A widget added to this list normally belongs in SbloccaCampi too, or it would
// stay locked after the first call.
void frmFatture::BloccaCampi() {
    for (QWidget* w : {static_cast<QWidget*>(ui_->cmbTipoDocumentoFPA), static_cast<QWidget*>(ui_->txtNReg),
                       static_cast<QWidget*>(ui_->ucoDataReg), static_cast<QWidget*>(ui_->txtDescrizione),
                       static_cast<QWidget*>(ui_->txtRiferimento), static_cast<QWidget*>(ui_->chkIvaSospesa),
                       static_cast<QWidget*>(ui_->txtCUP), static_cast<QWidget*>(ui_->dbgElencoPrestazioni),
                       static_cast<QWidget*>(ui_->dbgIVA), static_cast<QWidget*>(ui_->fraPagamenti),
                       static_cast<QWidget*>(ui_->txtIBAN), static_cast<QWidget*>(ui_->txtNDDT),
                       static_cast<QWidget*>(ui_->ucoDataDDT), static_cast<QWidget*>(ui_->txtPiva),
                       static_cast<QWidget*>(ui_->txtProvvisorio)})
        w->setEnabled(false);
    ui_->ucoCliFor->Enabled(false);
    ui_->ucoPdcEP->Enabled(false);
    ui_->ucoCIG->Enabled(false);
    ui_->ucoCodPag->Enabled(false);
}

void frmFatture::SbloccaCampi() {
    // A posted document stays as it was posted.
    if (ricevute_.NumPN != 0 && numRegCaricato_ != 0) return;
    for (QWidget* w : {static_cast<QWidget*>(ui_->txtNReg), static_cast<QWidget*>(ui_->ucoDataReg),
                       static_cast<QWidget*>(ui_->txtDescrizione), static_cast<QWidget*>(ui_->txtRiferimento),
                       static_cast<QWidget*>(ui_->chkIvaSospesa), static_cast<QWidget*>(ui_->txtCUP),
                       static_cast<QWidget*>(ui_->dbgElencoPrestazioni), static_cast<QWidget*>(ui_->dbgIVA),
                       static_cast<QWidget*>(ui_->fraPagamenti), static_cast<QWidget*>(ui_->txtIBAN),
                       static_cast<QWidget*>(ui_->txtNDDT), static_cast<QWidget*>(ui_->ucoDataDDT),
                       static_cast<QWidget*>(ui_->txtPiva), static_cast<QWidget*>(ui_->txtProvvisorio)})
        w->setEnabled(true);
    // A CUP taken from a registered contract stays locked.
    if (ui_->ucoCIG->IdCIG > 0) ui_->txtCUP->setEnabled(false);
    // The document type can be chosen on invoices. On a credit note the combo stays locked on the
    // TD04 that ImpostaCampiFPA or NuovoDocumento selected.
    ui_->cmbTipoDocumentoFPA->setEnabled(ui_->optFattura->isChecked());
    ui_->ucoCliFor->Enabled(true);
    ui_->ucoCIG->Enabled(true);
    ui_->ucoCodPag->Enabled(true);
    const bool fattura = tipo_ == u"F";
    ui_->ucoPdcEP->Enabled(fattura);
    ui_->lblPdcEP->setEnabled(fattura);
}

void frmFatture::CalcolaBollo(std::optional<Amount> calcolato) {
    // Callers that have just run CalcolaTotali pass its stamp duty, which saves a second reading
    // of the rows. Without an argument the duty is computed from the stored rows of
    // numRegCaricato_. A zero amount hides the box and its label.
    const Amount bollo = calcolato ? *calcolato
                                   : ricevute_.CalcolaImportoBollo(tipo_, ui_->ucoIvaReg->Codice().toInt(),
                                                                   numRegCaricato_, false);
    ui_->txtBollo->setText(importo(bollo));
    const bool mostra = !bollo.isZero();
    ui_->lblBollo->setVisible(mostra);
    ui_->txtBollo->setVisible(mostra);
    if (mostra) {
        ui_->txtBollo->setAutoFillBackground(true);
        ui_->txtBollo->setPalette(ui_->txtTotale->palette());
    }
}

void frmFatture::MostraImporti() {
    const claRicevute& d = ricevute_;
    ui_->txtImponibile->setText(importo(d.Imponibile));
    ui_->txtIVA->setText(importo(d.ImportoIVA));
    ui_->txtIVASP->setText(importo(d.ImportoIVASP));
    ui_->txtTotale->setText(importo(d.Totale));
    const bool sp = !d.ImportoIVASP.isZero();
    ui_->lblIVASP->setVisible(sp);
    ui_->txtIVASP->setVisible(sp);
    ui_->txtPN->setText(QString::number(d.NumPN));
}

void frmFatture::RigaDocumento(QVariantMap& record) const {
    legame_->aRecord(record);
}

// Loads a stored document into the editor and chooses between changing and viewing it. The steps
// depend on their order: clearing before filling, the customer before the electronic-invoice
// fields, the CIG before the CUP, the rows before the final state, and the locks last.
void frmFatture::ApriDocumento(const GridRow& riga) {
    if (ui_->chkSollecitiDaInviare->isChecked()) {
        Seams::prompt().error(u"Operazione non consentita con selezione dei solleciti da inviare!"_s);
        return;
    }
    const QString tipo = riga.value(u"Tipo"_s).toString();
    const int ivaReg = riga.value(u"IvaReg"_s).toInt();
    const int numReg = riga.value(u"NumReg"_s).toInt();
    claRicevute& d = ricevute_;
    // Loads the header into the engine before the editor is touched, so a document that has gone
    // in the meantime leaves the list and the editor as they were.
    if (!documento_.Carica(tipo == u"F" ? u"F"_s : u"N"_s, ivaReg, numReg)) {
        Seams::prompt().warning(u"Documento non trovato!"_s);
        return;
    }
    tipiIva_.clear();
    modoBollo_.reset();
    totaliRighe_ = false;
    // 2.-3.
    abilitaScheda(ui_->TabRicFatt, 1, true);
    ui_->TabRicFatt->setCurrentIndex(1);
    tipo_ = tipo == u"F" ? u"F"_s : u"N"_s;
    Pulisci();
    QVariantMap record;
    for (const QString& k :
         {u"NumReg"_s, u"DataReg"_s, u"Piva"_s, u"Descrizione"_s, u"Riferimento"_s, u"FlIvaSospesa"_s,
          u"Provvisorio"_s, u"IBAN"_s, u"CUP"_s, u"NumDDT"_s, u"DataDDT"_s, u"TotaleInLettere"_s})
        record.insert(k, riga.value(k));
    // The bound fields take their values from the list row; amounts, payments and the remaining
    // header data come from the header just loaded. The date written here is read right after by
    // ImpostaPartitaIva.
    legame_->daRecord(record);
    ui_->ucoIvaReg->Codice(QString::number(ivaReg));
    // A code without a description means that the register is missing from its table. The document
    // is opened all the same, after a warning.
    if (ui_->ucoIvaReg->Text().isEmpty())
        Seams::prompt().warning(u"Attenzione, registro IVA non codificato!"_s);
    ImpostaPartitaIva(ui_->ucoDataReg->FormattedText());
    if (!flPiva_) ui_->txtPiva->clear();
    // 4.
    ui_->txtDescrizione->setToolTip(d.Descrizione);
    // The order follows the members of totali_: taxable amount, VAT, split-payment VAT, total,
    // stamp duty. These stored values are what SalvaDocumento writes back if no row changes.
    totali_ = {d.Imponibile, d.ImportoIVA, d.ImportoIVASP, d.Totale, d.ImportoBollo};
    MostraImporti();
    ui_->ucoCodPag->CodiceTesto(d.CodPag);
    // 5.
    numRegCaricato_ = numReg;
    // The date as displayed on opening. SalvaDocumento compares the box with it, so a document in
    // a billing period already posted can be saved with its own date but not moved to another date
    // in such a period.
    dataCaricata_ = ui_->ucoDataReg->FormattedText();
    // 6.
    const bool fattura = tipo_ == u"F";
    ui_->optFattura->setChecked(fattura);
    ui_->optNotaAccredito->setChecked(!fattura);
    ui_->optFattura->setEnabled(fattura);
    ui_->optNotaAccredito->setEnabled(!fattura);
    if (fattura && d.FlPagamenti) {
        ui_->chkPagamenti->setChecked(true);
        ui_->txtAcconto->setText(d.Acconto.format(2, false));
        const Amount importi[] = {d.ImportoR1, d.ImportoR2, d.ImportoR3, d.ImportoR4, d.ImportoR5};
        const QDate scadenze[] = {d.ScadenzaR1, d.ScadenzaR2, d.ScadenzaR3, d.ScadenzaR4, d.ScadenzaR5};
        for (int i = 0; i < 5; ++i) {
            importoRata(i)->setText(importi[i].format(2, false));
            scadenzaRata(i)->Text(Date::format(scadenze[i]));
        }
    } else {
        ui_->chkPagamenti->setChecked(false);
    }
    // 7.-8. The VAT summary and the stamp duty.
    // The summary and the stamp duty the rows give, in one reading.
    modoBollo_ = Globale::Abilitazioni().BolloSuFatture();
    const Amount calcolato = d.CalcolaTotali(tipo_, ivaReg, numReg, *modoBollo_).ImportoBollo;
    CalcolaBollo(calcolato);
    // If the stored duty differs from the one the rows give, the stored one is shown again. With
    // 0.00 stored and 2.00 calculated, for example, CalcolaBollo has shown the box and these lines
    // hide it. The recalculation is offered for documents not yet posted, with No as the default
    // answer.
    if (calcolato != d.ImportoBollo) {
        totali_.ImportoBollo = d.ImportoBollo;
        ui_->txtBollo->setText(importo(d.ImportoBollo));
        ui_->lblBollo->setVisible(!d.ImportoBollo.isZero());
        ui_->txtBollo->setVisible(!d.ImportoBollo.isZero());
        Seams::prompt().warning(
            u"Attenzione, l'importo bollo calcolato non corrisponde all'importo bollo sul documento!"_s);
        if (d.NumPN == 0 &&
            Seams::prompt().message(u"Vuoi ricalcolare l'importo del bollo?"_s, Buttons::YesNo,
                                    Icon::Question, {}, Answer::No) == Answer::Yes)
            CalcolaBollo();
    }
    // The band of the VAT summary is requested after CalcolaTotali has run on the same object,
    // here as in AggiornaTotali. The two calls belong together in this order.
    ui_->dbgIVA->setBands({d.BandaIVA()});
    ui_->dbgIVA->load();
    // 9.-10. The customer and the electronic invoice.
    if (!ui_->ucoCliFor->Cerca(d.CliFor)) ui_->ucoCliFor->Clear();
    // Called with false for a stored document, and before the type, progressive and identifier are
    // written, because it puts all three back to their defaults.
    ImpostaCampiFPA(false);
    if (ui_->ucoCliFor->SoggettoFPA || Globale::Run().FatturaPATuttiClienti) {
        (void)Globale::SelezionaCombo(ui_->cmbTipoDocumentoFPA, u"Codice"_s, d.TipoDocumentoFPA);
        if (d.ProgressivoFPA != 0)
            ui_->lblProgressivoFPA->setText(u"Progressivo Invio:\n"_s + QString::number(d.ProgressivoFPA));
        if (!d.IdInvioSdI.isEmpty()) {
            ui_->lblInvioSdI->setText(u"IdSdI: "_s + d.IdInvioSdI +
                                      (d.EsitoSdIDescr.isEmpty() ? QString() : u"\n"_s + d.EsitoSdIDescr));
            ui_->lblInvioSdI->setProperty("Tag", d.IdInvioSdI);
        }
    }
    // 11. Notes.
    QStringList note;
    if (!d.CodFiscPartecipante.isEmpty()) note << u"Partecipante: "_s + d.CodFiscPartecipante;
    if (!d.IUV.isEmpty()) note << u"IUV pagoPA: "_s + d.IUV;
    impostaTesto(ui_->lblNote, note.join(u'\n'));
    ui_->lblNote->show();
    // 12.-13. The cash account, the provisional number, CIG and CUP.
    const QString desPdcEP = riga.value(u"DesPdcEP"_s).toString();
    // The account's codes come from the header and its description from the list row, so no
    // further look-up is made. It takes a description and all three codes different from zero;
    // otherwise the look-up stays as Pulisci left it, empty.
    if (!desPdcEP.isEmpty() && d.Mastro != 0 && d.Conto != 0 && d.Partita != 0) {
        ui_->ucoPdcEP->Mastro = d.Mastro;
        ui_->ucoPdcEP->Conto = d.Conto;
        ui_->ucoPdcEP->Partita = d.Partita;
        ui_->ucoPdcEP->Text(desPdcEP);
    }
    MostraProvvisorio();
    ui_->txtProvvisorio->setText(d.Provvisorio);
    // The CUP follows the CIG because ucoCIG_Change empties the CUP box. In the opposite order a
    // CUP stored with a free CIG could be lost from the screen and then from the document at the
    // next save.
    ui_->ucoCIG->CIG(d.CIG);
    ui_->txtCUP->setText(d.CUP);
    // 14.
    ui_->frmRicFatt->setEnabled(true);
    MostraScadenze();
    CaricaRighe();
    // A posted document is opened for viewing. For an unposted one in a posted billing period,
    // PeriodoContabilizzato gives an administrator the chance to confirm the change, and a Yes
    // there leads to StatoModifica.
    if (d.NumPN != 0 || PeriodoContabilizzato(d.DataReg, true))
        StatoVisualizza();
    else
        StatoModifica();
    // After the state and not before, because StatoModifica locks the number that this call
    // releases. For a posted document it returns without effect, and BloccaCampi then closes the
    // header.
    SbloccaCampi();
    // A posted document keeps every header field locked.
    if (d.NumPN != 0) BloccaCampi();
}

// The shared band supplies the selection for the year, kind, register and stored number, and this
// method adds the columns. The publishing columns start hidden and are shown by
// dbgElencoPrestazioni_InitializeRow when a row's VAT code calls for them; StornoImporto is
// likewise shown when a row has such an amount.
GridBand frmFatture::BandaRighe() const {
    const RunState& r = Globale::Run();
    const bool interna = inHouse();
    const Qt::Alignment centro = Qt::AlignHCenter | Qt::AlignVCenter;
    auto importo = [](GridColumn c) { return c.importo().zeroVuoto(); };
    GridBand b = FinestraDocumenti::BandaRighe(r.AnnoCorrente, tipo_, ui_->ucoIvaReg->Codice().toInt(),
                                               numRegCaricato_, aut_);
    b.columns = {
        GridColumn(u"Codice"_s, u"Codice"_s, 8)
            .button()
            .typing(true)
            .alignment(centro)
            .maxLength(4)
            .position(0),
        GridColumn(u"Descrizione"_s, u"Descrizione"_s, interna ? 85 : 45).maxLength(255).position(1),
        importo(GridColumn(u"Importo"_s, u"Importo"_s, 15)).appearance(u"Dare"_s).position(2),
        importo(GridColumn(u"StornoImporto"_s, u"StornoImporto"_s, 15))
            .appearance(u"Avere"_s)
            .hide(!Globale::Abilitazioni().DifferenzaScorporoIVA())
            .position(3),
        GridColumn(u"CodIVA"_s, u"Cod.IVA"_s, 10).button().typing(true).maxLength(2).position(4),
        GridColumn(u"FlEditoria"_s, u"IVA Editoria"_s, 12).flag().hide().position(5),
        GridColumn(u"EditoriaCV"_s, u"Copie Vendute"_s, 15).intero().hide().position(6),
        importo(GridColumn(u"EditoriaImporto"_s, u"Prezzo copertina un."_s, 18))
            .appearance(u"Dare"_s)
            .hide()
            .position(7),
        GridColumn(u"EditoriaTitolo"_s, u"Titolo o Testata"_s, 30).maxLength(255).hide().position(8),
        GridColumn(u"EditoriaNote"_s, u"Annotazioni"_s, 30).maxLength(255).hide().position(9),
        GridColumn(u"DataInizioPeriodo"_s, u"Data Inizio"_s, 14)
            .data()
            .alignment(centro)
            .hide(!interna)
            .position(10),
        GridColumn(u"DataFinePeriodo"_s, u"Data Fine"_s, 14)
            .data()
            .alignment(centro)
            .hide(!interna)
            .position(11),
    };
    return b;
}

// Reads the stored rows of numRegCaricato_ afresh, so edits not yet written are lost: the callers
// first write or cancel them. It also ends the just-inserted condition that SalvaDocumento set in
// flInserito_.
void frmFatture::CaricaRighe() {
    Grid* g = ui_->dbgElencoPrestazioni;
    g->setBands({BandaRighe()});
    ImpostaGrigliaPrestazioni();
    g->load(*Globale::Run().cnAzienda);
    flInserito_ = false;
}

void frmFatture::ImpostaGrigliaPrestazioni() {
    Grid* g = ui_->dbgElencoPrestazioni;
    Globale::ImpostaGriglia(*g, true);
    (void)Globale::OrdinaColonne(*g, 0);
    QHash<QString, Globale::FiltroTasto> filtri{{u"Importo"_s, {u"NVNP"_s, 12, 2}},
                                                {u"StornoImporto"_s, {u"NVNP"_s, 12, 2}},
                                                {u"Codice"_s, {u"A"_s, 4, 0}}};
    if (inHouse()) filtri.insert(u"Descrizione"_s, {u">C"_s, 255, 0});
    Globale::FiltraTasti(*g, filtri);
    // The handlers close a loop: beforeRowUpdate checks a row and can refuse it, the grid writes
    // it, and afterRowUpdate or afterRowsDeleted calls AggiornaTotali, which saves the header with
    // the new amounts. The handlers that can open dialogs or touch the database go through Esegui
    // or ControlloRiga.
    GridEvents& ev = g->events();
    ev.afterRowInsert = [](GridRow& r) { (void)r.setValue(u"FlEditoria"_s, false); };
    ev.initializeRow = [this](GridRow& r, bool) { dbgElencoPrestazioni_InitializeRow(r); };
    ev.afterCellUpdate = [this](GridRow& r, const QString& k) {
        Esegui([&] { dbgElencoPrestazioni_AfterCellUpdate(r, k); });
    };
    ev.beforeRowUpdate = FinestraDocumenti::ControlloRiga(u"frmFatture"_s, [this](GridRow& r, bool& annulla) {
        dbgElencoPrestazioni_BeforeRowUpdate(r, annulla);
    });
    ev.afterRowUpdate = [this](GridRow&) { Esegui([this] { AggiornaTotali(); }); };
    ev.afterRowsDeleted = [this]() { Esegui([this] { AggiornaTotali(); }); };
    ev.clickCellButton = [this](GridRow&, const QString&) { Esegui([this] { ApriTabellaRiga(); }); };
    ev.keyDown = [this](int tasto, Qt::KeyboardModifiers) {
        // F9 does the same as the button in the cell, and F10 opens the consumption calculator.
        // Returning true tells the grid that the key has been dealt with; other keys return false
        // and keep their usual effect.
        if (tasto == Qt::Key_F9) {
            Esegui([this] { ApriTabellaRiga(); });
            return true;
        }
        if (tasto == Qt::Key_F10) {
            Esegui([this] { CalcolaConsumi(); });
            return true;
        }
        return false;
    };
    ev.error = [](GridError& e) { Globale::ErroreGriglia(e); };
}

void frmFatture::dbgElencoPrestazioni_InitializeRow(GridRow& r) {
    Grid* g = ui_->dbgElencoPrestazioni;
    auto mostra = [g](const QStringList& colonne) {
        bool cambiate = false;
        for (const QString& k : colonne)
            if (g->model().columnHidden(0, k)) {
                g->model().setColumnHidden(0, k, false);
                cambiate = true;
            }
        // Laying out the columns is queued, since this runs while the grid is preparing a row, and
        // it is queued just when a column was hidden until now. The grid is the context object, so
        // Qt drops the pending call if the grid is destroyed first.
        if (cambiate)
            QMetaObject::invokeMethod(
                g, [g] { g->applyColumns(); }, Qt::QueuedConnection);
    };
    try {
        const QString codice = r.value(u"CodIVA"_s).toString();
        if (!codice.isEmpty() && codiceEditoria(codice))
            mostra({u"FlEditoria"_s, u"EditoriaCV"_s, u"EditoriaImporto"_s, u"EditoriaTitolo"_s,
                    u"EditoriaNote"_s});
        if (!GridBuffer::amountOf(r.value(u"StornoImporto"_s)).isZero()) mostra({u"StornoImporto"_s});
    } catch (const std::exception&) {
        // The row shows what it has.
    }
}

bool frmFatture::codiceEditoria(const QString& codice) {
    // One look-up per code while the window lives.
    const auto it = codiciEditoria_.constFind(codice);
    // A negative answer is cached as well, even for a code missing from the table. TipoIvaRighe
    // works differently: it remembers found codes alone and is emptied for each document, because
    // its answer decides whether a row may be saved.
    if (it != codiciEditoria_.cend()) return *it;
    claTabIvaCod iva;
    const bool editoria = iva.Cerca(codice) == claTabIvaCod::EsitoCerca::Trovato && iva.FlEditoria;
    codiciEditoria_.insert(codice, editoria);
    return editoria;
}

// Two cells lead to further changes. A new VAT code sets FlEditoria through a write with events,
// which brings control back here with the key FlEditoria. Clearing that flag empties the four
// publishing columns; setting it asks for a publishing register.
void frmFatture::dbgElencoPrestazioni_AfterCellUpdate(GridRow& r, const QString& chiave) {
    if (chiave.compare(u"CodIVA"_s, Qt::CaseInsensitive) == 0) {
        const QString codice = r.value(u"CodIVA"_s).toString();
        (void)r.write(u"FlEditoria"_s, !codice.isEmpty() && codiceEditoria(codice), GridWrite::WithEvents);
        return;
    }
    if (chiave.compare(u"FlEditoria"_s, Qt::CaseInsensitive) != 0) return;
    if (!r.value(u"FlEditoria"_s).toBool()) {
        (void)r.setValue(u"EditoriaCV"_s, 0);
        (void)r.setValue(u"EditoriaImporto"_s, QVariant(qint64(0)));
        (void)r.setValue(u"EditoriaTitolo"_s, QVariant());
        (void)r.setValue(u"EditoriaNote"_s, QVariant());
        return;
    }
    // The register is recognised by the word editoria in its description, in any case. With
    // another register the user may go on, or may have the whole document deleted if it is not
    // posted; declining both leaves the row as it is.
    if (!ui_->ucoIvaReg->Text().contains(u"editoria"_s, Qt::CaseInsensitive) &&
        !Seams::prompt().yes(u"Attenzione, il registro IVA non è corretto: vuoi continuare?"_s)) {
        if (ricevute_.NumPN == 0 && Seams::prompt().yes(u"Confermi la cancellazione del documento?"_s)) {
            const RunState& run = Globale::Run();
            db::Connection& c = *run.cnAzienda;
            db::Transaction t(c);
            DocumentoRicevuta::EliminaDocumento(c, run.AnnoCorrente, tipo_, ui_->ucoIvaReg->Codice().toInt(),
                                                ui_->txtNReg->text().toInt());
            t.commit();
            // AnnullaDocumento takes the bands away from the very grid whose cell event is
            // running. Queuing it lets the event finish before its row and columns disappear.
            QMetaObject::invokeMethod(
                this, [this] { Esegui([this] { AnnullaDocumento(); }); }, Qt::QueuedConnection);
        }
        return;
    }
    if (r.value(u"EditoriaTitolo"_s).toString().isEmpty())
        (void)r.setValue(u"EditoriaTitolo"_s, r.value(u"Descrizione"_s));
}

// Keeps the last customer read and looks it up again when the editor's customer differs, so
// checking many rows costs one reading. The reference points to a member that a later call may
// fill with another customer.
claCliFor& frmFatture::ClienteRighe() {
    if (cliente_.Codice != ui_->ucoCliFor->Codice) (void)cliente_.Cerca(ui_->ucoCliFor->Codice);
    return cliente_;
}

std::optional<QString> frmFatture::TipoIvaRighe(const QString& codice) {
    // A code not found is looked for again: the user may add it from the row.
    if (const auto i = tipiIva_.constFind(codice); i != tipiIva_.cend()) return *i;
    claTabIvaCod iva;
    if (iva.Cerca(codice) != claTabIvaCod::EsitoCerca::Trovato) return std::nullopt;
    // The remembered type is what the row check compares with N and P for split payment. For an
    // unknown code the caller gets nullopt, and those comparisons are skipped.
    tipiIva_.insert(codice, iva.Tipo);
    return iva.Tipo;
}

// Fills the active row from a table, according to the column the user stands on; it serves the
// cell buttons and F9. Columns other than CodIVA and Codice do nothing.
void frmFatture::ApriTabellaRiga() {
    Grid* g = ui_->dbgElencoPrestazioni;
    GridRow r = g->activeRow();
    if (!r.isValid()) return;
    const QString colonna = g->activeColumn();
    const claCliFor& cf = ClienteRighe();
    if (colonna.compare(u"CodIVA"_s, Qt::CaseInsensitive) == 0) {
        // Closing the VAT table without a choice empties the code, whereas closing the table of
        // services leaves the row untouched. The picker is told whether the customer has split
        // payment.
        const std::optional<QVariantMap> s =
            Seams::pickers().pick(TabelleFiscali::SceltaIvaCod, {{u"FlSplitPayment"_s, cf.FlSplitPayment}});
        (void)r.write(u"CodIVA"_s, s ? s->value(u"Codice"_s) : QVariant(), GridWrite::WithEvents);
        g->setFocus();
    } else if (colonna.compare(u"Codice"_s, Qt::CaseInsensitive) == 0) {
        const std::optional<QVariantMap> s =
            Seams::pickers().pick(TabelleFiscali::SceltaPrestazione, {{u"Codice"_s, r.value(u"Codice"_s)}});
        if (!s) return;
        // A description the user already typed is kept.
        if (r.value(u"Descrizione"_s).toString().trimmed().isEmpty())
            (void)r.write(u"Descrizione"_s, s->value(u"Descrizione"_s), GridWrite::WithEvents);
        (void)r.write(u"Codice"_s, s->value(u"Codice"_s), GridWrite::WithEvents);
        (void)r.write(u"Importo"_s, s->value(u"Importo"_s), GridWrite::WithEvents);
        // A service carries two VAT codes, and a customer with split payment takes the one in
        // CodIVASP. This fits the later row check, which objects to type N for such a customer and
        // asks about type P for the others.
        const QString iva = (cf.FlSplitPayment ? s->value(u"CodIVASP"_s) : s->value(u"CodIVA"_s)).toString();
        (void)r.write(u"CodIVA"_s, iva.isEmpty() ? QVariant() : QVariant(iva), GridWrite::WithEvents);
        // Has to follow the write of CodIVA. That write makes the cell handler set FlEditoria, and
        // for a code that is not a publishing one the handler puts EditoriaImporto back to 0,
        // which would wipe a price written earlier.
        if (!GridBuffer::amountOf(s->value(u"EditoriaImporto"_s)).isZero())
            (void)r.write(u"EditoriaImporto"_s, s->value(u"EditoriaImporto"_s), GridWrite::WithEvents);
        g->setFocus();
    }
}

// Opens the consumption calculator for the row, when the water-billing setting is filled and the
// active column is the service code. The chosen service is required because the dialog works on
// its code.
void frmFatture::CalcolaConsumi() {
    Grid* g = ui_->dbgElencoPrestazioni;
    if (Globale::Abilitazioni().FatturazioneAcquedotto().trimmed().isEmpty()) return;
    if (g->activeColumn().compare(u"Codice"_s, Qt::CaseInsensitive) != 0) return;
    GridRow r = g->activeRow();
    if (!r.isValid()) return;
    const QString codice = r.value(u"Codice"_s).toString();
    if (codice.isEmpty()) {
        Seams::prompt().warning(
            u"Occorre selezionare la prestazione prima di procedere col calcolo dei consumi!"_s);
        return;
    }
    frmFattureCalcRiga calc(this);
    calc.CodPrestazione = codice;
    calc.Descrizione = r.value(u"Descrizione"_s).toString();
    calc.Carica();
    apriCalcolatore_(calc);
    // An empty description on return counts as nothing calculated, and the row is kept. Otherwise
    // the description and the taxable amount are written with events, like values the user had
    // typed.
    if (calc.Descrizione.isEmpty()) return;
    (void)r.write(u"Descrizione"_s, calc.Descrizione, GridWrite::WithEvents);
    (void)r.write(u"Importo"_s, QVariant::fromValue(calc.Imponibile), GridWrite::WithEvents);
}

// Completes a row's key and checks the row before it is written. Most faults are gathered in msg
// and reported together, while the questions put to the user end the check at once when declined.
// Setting annulla stops the write, and flControlloRighe_ tells the save commands whether the rows
// may be reloaded.
void frmFatture::dbgElencoPrestazioni_BeforeRowUpdate(GridRow& r, bool& annulla) {
    const RunState& run = Globale::Run();
    // 1.-2.
    const QString codIva = r.value(u"CodIVA"_s).toString();
    const std::optional<QString> tipoIva = codIva.isEmpty() ? std::nullopt : TipoIvaRighe(codIva);
    // A new row has none of its key yet: year, kind and number are filled when missing, and the
    // register is set further down whether or not it was present. The number comes from the
    // editor's box.
    if (r.value(u"Anno"_s).isNull()) (void)r.setValue(u"Anno"_s, run.AnnoCorrente);
    if (r.value(u"Tipo"_s).toString().isEmpty()) (void)r.setValue(u"Tipo"_s, tipo_);
    if (r.value(u"NumReg"_s).isNull()) (void)r.setValue(u"NumReg"_s, ui_->txtNReg->text().toLongLong());
    const QString tipo = r.value(u"Tipo"_s).toString();
    const int ivaReg = ui_->ucoIvaReg->Codice().toInt();
    QStringList msg;
    // 3.-5.
    if (r.value(u"Codice"_s).toString().isEmpty()) {
        msg << u"Manca il Codice"_s;
        // A body with no services yet is told where they are made.
        if (run.cnAzienda->scalarInt(u"SELECT COUNT(*) FROM TabPrestazioni"_s) == 0)
            msg << DoveSiImposta::Prestazioni();
    }
    if (r.value(u"Descrizione"_s).toString().isEmpty()) msg << u"Manca la Descrizione"_s;
    if (r.value(u"Importo"_s).isNull()) {
        msg << u"Manca l'Importo"_s;
    } else if (tipo == u"F") {
        const Amount prima = r.isNew() ? Amount() : GridBuffer::amountOf(r.original(u"Importo"_s));
        // The stored rows' total: as computed after the last row written, when that
        // was this document's.
        const int numRegRiga = r.value(u"NumReg"_s).toInt();
        // AggiornaTotali sets totaliRighe_ once it has summed the stored rows, so its figure can
        // be used for the same document without another query. After opening a document the flag
        // is false and the sum is read from the database.
        const Amount righe = totaliRighe_ && numRegRiga == numRegCaricato_
                                 ? totali_.Imponibile
                                 : ricevute_.CalcolaTotale(tipo, ivaReg, numRegRiga);
        // What the total becomes once this row is written: the stored rows, plus the new amount,
        // minus the old one. With 100.00 stored and a row going from 30.00 to -80.00 the result is
        // 100.00 - 80.00 - 30.00 = -10.00, which is refused. A new row has no old amount to take
        // away.
        const Amount nuovo = righe + GridBuffer::amountOf(r.value(u"Importo"_s)) - prima;
        if (nuovo < Amount()) msg << u"L'Importo complessivo della fattura è inferiore a 0"_s;
    }
    if (codIva.isEmpty()) msg << u"Manca l'IVA"_s;
    // 6. Credit-note rows are stored negative.
    (void)r.setValue(u"IvaReg"_s, ivaReg);
    if (tipo == u"N") {
        // The user may type 50.00 or -50.00 and both are stored as -50.00. A negative amount
        // passes unchanged, so checking the same row again does not turn its sign.
        const Amount a = GridBuffer::amountOf(r.value(u"Importo"_s));
        if (a > Amount()) (void)r.setValue(u"Importo"_s, QVariant::fromValue(-a));
    }
    // 7.-8.
    if (GridBuffer::amountOf(r.value(u"StornoImporto"_s)) > Amount::fromCents(2))
        msg << u"L'importo stornato non è corretto"_s;
    if (r.value(u"FlEditoria"_s).toBool()) {
        if (r.value(u"EditoriaCV"_s).toLongLong() == 0) msg << u"Manca il numero delle copie vendute"_s;
        if (GridBuffer::amountOf(r.value(u"EditoriaImporto"_s)).isZero())
            msg << u"Manca il prezzo di copertina"_s;
    }
    // 9. Split payment.
    if (tipoIva) {
        // The two mismatches are treated differently. A type N code for a customer with split
        // payment is an error in the list below. A type P code for a customer without it is a
        // question with No as the default, and declining it cancels the write without the error
        // list.
        const claCliFor& cf = ClienteRighe();
        if (cf.FlSplitPayment && *tipoIva == u"N")
            msg << u"Attenzione, Il Cliente ha attivato l'IVA Split Payment!"_s;
        if (!cf.FlSplitPayment && *tipoIva == u"P" &&
            Seams::prompt().message(
                u"Attenzione, riga documento con IVA Split Payment ma il Cliente non è abilitato, confermi?"_s,
                Buttons::YesNo, Icon::Question, {}, Answer::No) != Answer::Yes) {
            annulla = true;
            flControlloRighe_ = false;
            return;
        }
    }
    // 10. The in-house competence period.
    if (inHouse()) {
        claTabPrestazione p;
        if (p.Cerca(r.value(u"Codice"_s).toString()) != claTabPrestazione::EsitoCerca::Trovato) {
            msg << u"Attenzione, codice prestazione inesistente!"_s;
        } else {
            const QDate inizio = r.value(u"DataInizioPeriodo"_s).toDate();
            const QDate fine = r.value(u"DataFinePeriodo"_s).toDate();
            // A service that requires a period needs two valid dates in order; one that does not
            // must have both dates empty. A start outside the working year needs a confirmation,
            // and so does an end outside it when the service covers one year. A period from
            // November of the working year to the next January thus raises the question with a
            // count of 1 and passes with 2.
            if (p.FlPeriodoPelmora) {
                if (inizio.isValid() && fine.isValid()) {
                    if (inizio > fine) {
                        msg << u"Attenzione, date del periodo di competenza incoerenti!"_s;
                    } else if (
                        (inizio.year() != run.AnnoCorrente ||
                         (p.AnniPeriodoPelmora == 1 && fine.year() != run.AnnoCorrente)) &&
                        Seams::prompt().message(
                            u"Attenzione, il periodo di competenza non corrisponde all'anno in corso, confermi?"_s,
                            Buttons::YesNo, Icon::Question, {}, Answer::No) != Answer::Yes) {
                        annulla = true;
                        flControlloRighe_ = false;
                        return;
                    }
                } else {
                    msg << u"Attenzione, periodo di competenza mancante o non valido!"_s;
                }
            } else if (!r.value(u"DataInizioPeriodo"_s).isNull() || !r.value(u"DataFinePeriodo"_s).isNull()) {
                msg << u"Attenzione, la prestazione non prevede periodo di competenza!"_s;
            }
        }
    }
    // 11.
    if (!msg.isEmpty()) {
        Seams::prompt().warning(u"Attenzione, la riga contiene errori:\r\n"_s + msg.join(u"\r\n"_s));
        annulla = true;
        flControlloRighe_ = false;
        return;
    }
    // Reached when there was neither an error nor a declined question; every refusal above has set
    // the flag to false before returning.
    flControlloRighe_ = true;
}

// Copies the editor into the engine's header, checks it and has it written. It is called by the
// save buttons, before a new row, and by AggiornaTotali after each change to the rows. Blocking
// problems come first, then warnings that the user may accept, and a false result means that
// nothing was saved.
bool frmFatture::SalvaDocumento() {
    if (stato_ != Stato::Nuovo && stato_ != Stato::Modifica) return false;
    const RunState& r = Globale::Run();
    const int numero = ui_->txtNReg->text().toInt();
    const int ivaReg = ui_->ucoIvaReg->Codice().toInt();
    DocumentoRicevuta& doc = documento_;
    // A document never saved is a new one of the engine until its first save.
    if (numRegCaricato_ == 0) doc.Nuovo(tipo_, ivaReg);
    claRicevute& d = doc.Testa;
    // The header as the editor holds it.
    d.Anno = r.AnnoCorrente;
    d.Tipo = tipo_;
    d.IvaReg = ivaReg;
    d.NumReg = numero;
    d.DataReg = ui_->ucoDataReg->Text().isEmpty() ? QDate() : ui_->ucoDataReg->Value().toDate();
    // When the field does not apply, the header keeps the VAT number it already has instead of
    // taking the empty box.
    if (flPiva_) d.Piva = ui_->txtPiva->text();
    d.Imponibile = totali_.Imponibile;
    d.ImportoIVA = totali_.ImportoIVA;
    d.ImportoIVASP = totali_.ImportoIVASP;
    d.Totale = totali_.Totale;
    d.ImportoBollo = totali_.ImportoBollo;
    d.TotaleInLettere = ui_->txtTotLettere->text();
    d.Mastro = ui_->ucoPdcEP->Mastro;
    d.Conto = ui_->ucoPdcEP->Conto;
    d.Partita = ui_->ucoPdcEP->Partita;
    d.Descrizione = ui_->txtDescrizione->text().left(255);
    d.Riferimento = ui_->txtRiferimento->text().trimmed().isEmpty() ? QString() : ui_->txtRiferimento->text();
    d.CliFor = ui_->ucoCliFor->Codice;
    d.FlIvaSospesa = ui_->chkIvaSospesa->isChecked();
    d.CIG = ui_->ucoCIG->Text();
    d.CUP = ui_->txtCUP->text();
    d.CodPag = ui_->ucoCodPag->CodiceTesto();
    d.IBAN = ui_->txtIBAN->text();
    d.NumDDT = ui_->txtNDDT->text();
    d.DataDDT = ui_->ucoDataDDT->Value().toDate();
    // An empty box or a zero counts as no provisional number and is stored as an empty text, so
    // that the list does not show the Provv. column because of it.
    d.Provvisorio =
        ui_->txtProvvisorio->text().toLongLong() > 0 ? ui_->txtProvvisorio->text().trimmed() : QString();
    // The type is cleared when electronic invoicing is off, taken from the combo when it covers
    // this customer, and otherwise left as it stands in the header. The same flag decides after
    // the save whether the E-Fattura button is shown.
    const bool fpa = ui_->ucoCliFor->SoggettoFPA || r.FatturaPATuttiClienti;
    if (!r.FatturaPAAttiva)
        d.TipoDocumentoFPA.clear();
    else if (fpa)
        d.TipoDocumentoFPA = TipoSelezionato();
    ScriviPagamenti(d);
    // 1. A number already used.
    if (!ui_->txtNReg->text().isEmpty() && doc.NumeroOccupato()) {
        Seams::prompt().error(doc.lato().giaInserito);
        return false;
    }
    // 2. The document's rules (its VAT register first), with the editor's number
    // after the register.
    QStringList righe;
    // The engine returns its errors as one text, which is split into lines so that the editor's
    // own messages can be put among them. The missing number goes second when the missing register
    // is first, and first in other cases.
    if (QString testa; !doc.Controlla(testa)) righe << testa.split(doc.lato().fineRiga);
    if (ui_->txtNReg->text().isEmpty())
        righe.insert(!righe.isEmpty() && righe.first() == u"Manca il Registro IVA"_s ? 1 : 0,
                     u"Manca il Numero di Registrazione"_s);
    // 3. A VAT period printed as final: told on its own, before the rest.
    const QDate data = d.DataReg;
    if (data.isValid() && ControlliPN::ControllaIvaStampata(data)) return false;
    // 4.-5. A new document, or one given another date, in a billing period already posted.
    if ((numRegCaricato_ == 0 || ui_->ucoDataReg->FormattedText() != dataCaricata_) &&
        DocumentoRicevuta::PeriodoContabilizzato(data))
        righe << u"Periodo di fatturazione già contabilizzato!"_s;
    if (!righe.isEmpty()) {
        Seams::prompt().warning(doc.lato().intestazioneErrori + righe.join(u'\n'));
        return false;
    }
    // 6. The IBAN.
    claChekcBanca banca;
    if (!ui_->txtIBAN->text().trimmed().isEmpty() && !banca.CheckIBAN(ui_->txtIBAN->text())) return false;
    // A document sent to the exchange system keeps its number.
    const int chiaveNumero = numRegCaricato_ != 0 ? numRegCaricato_ : numero;
    if (numRegCaricato_ != 0 && numero != numRegCaricato_ && DocumentoRicevuta::InviataSdI(d)) {
        Seams::prompt().warning(DocumentoRicevuta::MessaggioInviataSdI());
        return false;
    }
    // 7.-8. Warnings.
    QString avvisi;
    // isVisibleTo asks whether the box would be shown in this window, so the answer does not
    // depend on the window itself being on screen. A missing provisional number therefore gives a
    // warning when the chosen account calls for one.
    if (ui_->txtProvvisorio->isVisibleTo(this) && ui_->txtProvvisorio->text().toLongLong() == 0 &&
        Globale::Abilitazioni().OI())
        avvisi += u"Numero di provvisorio per i flussi OIL non inserito\n"_s;
    // The sequence check receives the same text as the warning above, so whatever has gathered in
    // avvisi is put to the user in one question. If the number is the problem and can be changed,
    // the focus goes there.
    claIvaReg reg;
    if (!ui_->txtNReg->text().isEmpty() && data.isValid() &&
        !reg.ProtIsValid(r.AnnoCorrente, ivaReg, numero, data, numRegCaricato_ != numero, 0, chiaveNumero,
                         avvisi) &&
        ui_->txtNReg->isEnabled())
        ui_->txtNReg->setFocus();
    if (!avvisi.trimmed().isEmpty() && !Seams::prompt().yes(avvisi + u"\nVuoi proseguire?"_s)) return false;
    // 9.-10. The engine writes the header in one transaction: a renumbered one
    // takes its new key with its rows.
    flInserito_ = doc.FlNuovo;
    QString msg;
    if (!doc.Salva(msg)) {
        flInserito_ = false;
        // A number taken by somebody else between the check above and the write is reported as an
        // error, like the earlier check; other refusals are warnings.
        if (msg == doc.lato().giaInserito)
            Seams::prompt().error(msg);
        else
            Seams::prompt().warning(msg);
        return false;
    }
    // 11.-13.
    if (r.FatturaPAAttiva && fpa) {
        pulsante(u"FPA"_s)->setVisible(aut_.FlStampa);
        for (const QString& k : {u"SchedaFPA"_s, u"Invia"_s, u"Esiti"_s}) voce(k)->setEnabled(false);
    }
    // From here on the document counts as stored under this number. The next save compares against
    // these two values to recognise a renumbering or a change of date.
    numRegCaricato_ = numero;
    dataCaricata_ = ui_->ucoDataReg->FormattedText();
    ui_->ucoIvaReg->Enabled(false);
    MostraScadenze();
    // After a first save the grid is bound to the number just stored. On later saves it is left
    // alone; this matters because AggiornaTotali calls this method from the grid's own events,
    // where a reload would replace the rows being handled.
    if (flInserito_) CaricaRighe();
    return true;
}

void frmFatture::EliminaDocumento() {
    const GridRow riga = ui_->dbgRicerche->activeRow();
    if (!riga.isValid()) return;
    // The document's engine refuses (posted, in a billing period already posted,
    // sent to the exchange system) before the question, and deletes.
    DocumentoRicevuta doc(LatoRicevuta::Fatture);
    const bool caricato = doc.Carica(riga.value(u"Tipo"_s).toString(), riga.value(u"IvaReg"_s).toInt(),
                                     riga.value(u"NumReg"_s).toInt());
    QString msg;
    if (caricato && !doc.Eliminabile(msg)) {
        Seams::prompt().warning(msg);
        return;
    }
    if (!Seams::prompt().yes(u"Confermi la cancellazione del documento?"_s)) return;
    if (caricato && !doc.Elimina(msg)) {
        Seams::prompt().warning(msg);
        return;
    }
    CercaDocumenti();
}

// Sums the stored rows again after one was written or deleted, refreshes the boxes and the VAT
// summary, and saves the header. It works from the database, not from the grid, so edits still
// pending in a row are not counted.
void frmFatture::AggiornaTotali() {
    const int ivaReg = ui_->ucoIvaReg->Codice().toInt();
    ui_->dbgIVA->setBands({});
    claRicevute& d = ricevute_;
    // The stamp-duty setting is read once for each document opened or begun, since this method
    // runs after every row change.
    if (!modoBollo_) modoBollo_ = Globale::Abilitazioni().BolloSuFatture();
    const claRicevute::Totali t = d.CalcolaTotali(tipo_, ivaReg, numRegCaricato_, *modoBollo_);
    // Tells the row check that totali_ now equals the sum of the stored rows, so the next check of
    // the overall amount can do without a query.
    totaliRighe_ = true;
    totali_.Imponibile = t.Imponibile;
    totali_.ImportoIVA = t.ImportoIVA;
    totali_.ImportoIVASP = t.ImportoIVASP;
    // The total is the taxable amount plus the VAT, split-payment VAT included: 100.00 and 22.00
    // give 122.00. It is also the figure put into words in the line below and compared with the
    // payments.
    totali_.Totale = t.Imponibile + t.ImportoIVA;
    ui_->txtImponibile->setText(importo(totali_.Imponibile));
    ui_->txtIVA->setText(importo(totali_.ImportoIVA));
    ui_->txtIVASP->setText(importo(totali_.ImportoIVASP));
    const bool sp = !totali_.ImportoIVASP.isZero();
    ui_->lblIVASP->setVisible(sp);
    ui_->txtIVASP->setVisible(sp);
    ui_->txtTotale->setText(importo(totali_.Totale));
    ui_->txtTotLettere->setText(NumToWord::ImportoInLettere(totali_.Totale));
    CalcolaBollo(t.ImportoBollo);
    ui_->dbgIVA->setBands({d.BandaIVA()});
    ui_->dbgIVA->load();
    // Comes last because the header takes its amounts from totali_ and the words from
    // txtTotLettere, both just refreshed. Without this call the stored header would keep the
    // amounts from before the row change.
    SalvaDocumento();
}

QString frmFatture::NaturaIVA(const QString& tipo, bool reverseCharge, const QString& natura) {
    const QString n = natura.trimmed();
    const bool fpa2020 = Globale::Run().FlFE16;
    QString esito;
    if (tipo == u"N" || tipo == u"P") return {};
    if (tipo == u"X")
        esito = u"N1"_s;
    else if (tipo == u"S")
        esito = fpa2020 ? n : u"N2"_s;
    else if (tipo == u"I")
        esito = fpa2020 ? n : u"N3"_s;
    else if (tipo == u"E")
        esito = u"N4"_s;
    if (reverseCharge) esito = fpa2020 ? n : u"N6"_s;
    return esito;
}

// Stops the processing, with a message, for years up to 2018 when the flag is set. The limit is
// the same one that CodiceFiscaleMittente uses, written there as earlier than 2019, and the two
// have to be kept in step.
bool frmFatture::ElaborazioneConsentita() {
    if (!Globale::Ente().FlGestFendri || Globale::Run().AnnoCorrente > 2018) return true;
    Seams::prompt().error(u"Attenzione, elaborazione non consentita per documenti Fendri!"_s);
    return false;
}

// For the older years with the flag set, the sender's tax code comes from the installation's
// settings file. A missing file or an empty entry falls through to the body's own code, so the
// caller gets a result in each case.
QString frmFatture::CodiceFiscaleMittente() {
    if (Globale::Ente().FlGestFendri && Globale::Run().AnnoCorrente < 2019) {
        const QString ini = Rete::FileImpostazioniInstallazione();
        const QString codice = ini.isEmpty() ? QString()
                                             : QSettings(ini, QSettings::IniFormat)
                                                   .value(u"FatturaPA/CodiceFiscaleMittenteFendri"_s)
                                                   .toString()
                                                   .trimmed();
        if (!codice.isEmpty()) return codice;
    }
    return Globale::Ente().CodFisc;
}

// An empty result means that both the VAT number and the tax code agree once trimmed. Each pair is
// tested from both sides because a value may be missing on one: with no VAT number recorded but
// one in the XML, the first test is skipped and the third one reports it.
QString frmFatture::ConfrontaDatiFiscali(const QString& pivaXml, const QString& cfXml, const QString& piva,
                                         const QString& cf) {
    const QString px = pivaXml.trimmed(), cx = cfXml.trimmed(), p = piva.trimmed(), c = cf.trimmed();
    QString esito;
    if (!p.isEmpty() && p != px) esito = u"PartitaIVA ["_s + p + u"] diversa da XML ["_s + px + u"]\r\n"_s;
    if (!c.isEmpty() && c != cx)
        esito = u"Codice Fiscale ["_s + c + u"] diverso da XML ["_s + cx + u"]\r\n"_s;
    if (!px.isEmpty() && px != p) esito = u"PartitaIVA XML ["_s + px + u"] diversa da ["_s + p + u"]\r\n"_s;
    if (!cx.isEmpty() && cx != c)
        esito = u"Codice Fiscale XML ["_s + cx + u"] diverso da ["_s + c + u"]\r\n"_s;
    return esito;
}

// True means that the document must not be changed. With conferma set, an administrator is asked,
// and a Yes turns the answer into false. The question is put here, so a caller that just wants the
// fact has to pass false.
bool frmFatture::PeriodoContabilizzato(const QDate& data, bool conferma) {
    if (!DocumentoRicevuta::PeriodoContabilizzato(data)) return false;
    if (conferma && Globale::Run().UtenteCorrente.FlAdmin &&
        Seams::prompt().message(
            u"Attenzione, periodo di fatturazione già contabilizzato.\r\nOGNI VARIAZIONE "
            "DEV'ESSERE COMUNICATA ALL'UFFICIO AMMINISTRAZIONE!\r\nConfermi la modifica del "
            "documento?"_s,
            Buttons::YesNo, Icon::Question) == Answer::Yes)
        return false;
    return true;
}

void frmFatture::TabRicFatt_Click(int indice) {
    ui_->fraGenerazione->setVisible(indice == 2);
}

// ---------------------------------------------------------------------------------
// Window events

void frmFatture::closeEvent(QCloseEvent* e) {
    bool tieni = false;
    // All three grids are asked, even after one has objected. The window stays open if any of them
    // keeps its unfinished changes.
    for (Grid* g : {ui_->dbgRicerche, ui_->dbgElencoPrestazioni, ui_->dbgIVA})
        if (Globale::AnnullaModifiche(*g)) tieni = true;
    if (tieni) return e->ignore();
    e->accept();
}

// The press on the notice is consumed. The other cases act on a focus change and let the event go
// on to its widget, since swallowing a focus event would leave the box in the wrong state.
bool frmFatture::eventFilter(QObject* o, QEvent* e) {
    if (o == ui_->txtAvvisoFE->viewport() && e->type() == QEvent::MouseButtonPress) {
        ui_->txtAvvisoFE->hide();
        return true;
    }
    if (o == ui_->ucoIvaReg->combo() && e->type() == QEvent::FocusOut) ucoIvaReg_LostFocus();
    if (o == ui_->ucoDataReg->casella() && e->type() == QEvent::FocusOut)
        ImpostaPartitaIva(ui_->ucoDataReg->FormattedText());
    // Leaving the first number copies it into the last one, so a single typed number finds a
    // single document. For a range the last number is typed afterwards; going back to the first
    // box overwrites it again.
    if (o == ui_->txtNumReg && e->type() == QEvent::FocusOut)
        ui_->txtNumRegFin->setText(ui_->txtNumReg->text());
    if (o == ui_->txtIBAN && e->type() == QEvent::FocusIn) ui_->txtIBAN->selectAll();
    return QWidget::eventFilter(o, e);
}

void frmFatture::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The notice has a fixed position inside the window, so it is placed again with its own text
    // while it is open.
    if (ui_->txtAvvisoFE->isVisible()) MostraAvviso(ui_->txtAvvisoFE->toPlainText());
}

// ---------------------------------------------------------------------------------
// Mailing documents and payment reminders

void frmFatture::InviaPosta(bool pec, bool solleciti) {
    Grid* g = ui_->dbgRicerche;
    GridBuffer& elenco = g->model().buffer();
    // 1. Nothing listed, nothing to send.
    if (!elencoAperto_ || elenco.topRowCount() == 0) return;
    // 2.
    if (!solleciti && ui_->chkSollecitiDaInviare->isChecked()) {
        Seams::prompt().error(u"Operazione non consentita con selezione dei solleciti da inviare!"_s);
        return;
    }
    // 3.-4. The channel, the scope and the confirmation.
    const QString canale = pec ? u"PEC"_s : u"Email"_s;
    // The tab on screen decides the scope, and the question spells it out, because the same button
    // sends one document or the whole list. The default answer is No.
    const bool editor = ui_->TabRicFatt->currentIndex() == 1;
    const QString domanda =
        editor ? u"Confermi l'invio tramite "_s + canale +
                     (solleciti ? u" del SOLLECITO di PAGAMENTO relativo alla"_s : u" della"_s) +
                     u" fattura selezionata?"_s
               : u"Confermi l'invio tramite "_s + canale +
                     (solleciti ? u" dei SOLLECITI di PAGAMENTO relativi a"_s : u" di"_s) +
                     u" tutte le fatture in elenco?"_s;
    if (Seams::prompt().message(domanda, Buttons::YesNo, Icon::Question, {}, Answer::No) != Answer::Yes)
        return;

    struct Documento {
        QString tipo;
        int ivaReg = 0;
        int numReg = 0;
        QDate data;
        int cliFor = 0;
        QString pec;
        QVariant sollecitoImporto;
        Amount totale, ivaSP;
    };
    std::vector<Documento> documenti;
    db::Connection& cn = *Globale::Run().cnAzienda;
    if (editor) {
        Documento d;
        d.tipo = tipo_;
        d.ivaReg = ui_->ucoIvaReg->Codice().trimmed().toInt();
        d.numReg = ui_->txtNReg->text().toInt();
        d.data = leggiData(ui_->ucoDataReg->FormattedText());
        d.cliFor = ui_->ucoCliFor->Codice;
        // The editor does not show the certified address, so it is read from the customer's
        // record. In a list run it comes with each row. It is needed below to choose the channel
        // of a reminder.
        db::Query q = cn.query(u"SELECT PEC FROM CliFor WHERE Codice = ?"_s, {d.cliFor});
        if (q.next()) d.pec = q.text(0);
        if (d.tipo.isEmpty() || d.numReg == 0) return;
        documenti.push_back(d);
    } else {
        for (int i = 0; i < elenco.topRowCount(); ++i) {
            const GridRow r = elenco.topRow(i);
            if (!r.isValid()) continue;
            Documento d;
            d.tipo = r.value(u"Tipo"_s).toString();
            d.ivaReg = r.value(u"IvaReg"_s).toInt();
            d.numReg = r.value(u"NumReg"_s).toInt();
            d.data = r.value(u"DataReg"_s).toDate();
            d.cliFor = r.value(u"CliFor"_s).toInt();
            d.pec = r.value(u"PEC"_s).toString();
            d.sollecitoImporto = r.value(u"SollecitoImporto"_s);
            d.totale = GridBuffer::amountOf(r.value(u"Totale"_s));
            d.ivaSP = GridBuffer::amountOf(r.value(u"ImportoIVASP"_s));
            documenti.push_back(d);
        }
    }

    claEmail posta;
    bool inviata = false, ultimaPec = false;
    const QString numerazione = Globale::Abilitazioni().NumerazioneFatture();
    for (const Documento& d : documenti) {
        const QString data = d.data.toString(u"dd/MM/yyyy"_s);
        // 5.1 The particulars, with the amount claimed in a list run.
        QString estremi = u"N. "_s +
                          Globale::NumeroFattura(cn, d.data.year(), d.numReg, d.ivaReg, numerazione) +
                          u" del "_s + data;
        if (!editor && !d.sollecitoImporto.isNull()) {
            const Amount sollecito = GridBuffer::amountOf(d.sollecitoImporto);
            if (!sollecito.isZero()) {
                // What the customer owes excludes the split-payment VAT: 122.00 with 22.00 of
                // split VAT leaves 100.00. A claim of 40.00 is then worded as the remaining
                // amount, while one of 100.00 or more is worded as the full 100.00.
                const Amount dovuto = d.totale - d.ivaSP;
                estremi += sollecito < dovuto ? u" con importo residuo di "_s + Globale::TestoEuro(sollecito)
                                              : u" di "_s + Globale::TestoEuro(dovuto);
            }
        }
        // 5.2 No reminder for a credit note.
        if (solleciti && d.tipo == u"N") {
            Seams::prompt().warning(
                u"Attenzione! "_s + u"Nota di credito"_s + u" numero "_s + QString::number(d.numReg) +
                u" del "_s + data + u" ..."_s + u"\r\n"_s + u"L'invio tramite "_s + canale +
                u" del sollecito di pagamento relativo a questo documento verrà annullato!"_s);
            continue;
        }
        // 5.3 The document's check.
        claRicevute controllo;
        // Errors and warnings lead here to a question with Yes as the default, unlike printing,
        // where errors default to No. A refusal leaves out this document alone.
        controllo.ControllaFatture(d.ivaReg, d.numReg, d.tipo, editor ? 0 : d.numReg, false);
        if ((!controllo.MsgErrors.isEmpty() || !controllo.MsgWarnings.isEmpty()) &&
            Seams::prompt().message(u"Confermi l'invio tramite "_s + canale + u" di questo documento?"_s,
                                    Buttons::YesNo, Icon::Question, {}, Answer::Yes) != Answer::Yes)
            continue;
        // 5.4 The account: a reminder to a customer without a certified address goes by e-mail.
        const bool conPec = pec && !(solleciti && d.pec.trimmed().isEmpty());
        posta.InviaPec(conPec);
        const bool inPec = posta.flInviaPec();
        // 5.5 Through the queue of calls, with no transaction open: the mail, then
        // its mark on the document, written by the call once the mail is sent.
        const std::vector<Chiamate::Esito> esiti = Chiamate::InviaPostaFattura(
            cn, {d.tipo, d.ivaReg, d.numReg, d.data, d.cliFor, conPec, solleciti, estremi});
        // A document counts as sent when its call was carried out. The closing message appears if
        // at least one was, and names the channel of the last one sent.
        if (esiti.empty() || esiti.front().stato != Chiamate::Stato::Eseguita) continue;
        inviata = true;
        ultimaPec = inPec;
    }
    // 6.
    if (inviata) Seams::prompt().info(ultimaPec ? u"Pec inviata!"_s : u"Email inviata!"_s);
    // 7.
    if (solleciti) {
        if (!editor) {
            ui_->txtNumReg->setFocus();
            ui_->txtNumReg->selectAll();
        }
        // After reminders the list is searched again, so that it reflects what the run has
        // recorded on the documents.
        CercaDocumenti();
    }
}

// ---------------------------------------------------------------------------------
// Prints

std::optional<LavoroStampa> frmFatture::LavoroDocumento() {
    const RunState& r = Globale::Run();
    // 1.-2. The layout of the working year and the document.
    QString tipo;
    int ivaReg = 0;
    qint64 numReg = 0;
    QDate data;
    Amount ivaSP;
    if (ui_->TabRicFatt->currentIndex() == 1) {
        tipo = tipo_;
        ivaReg = ui_->ucoIvaReg->Codice().trimmed().toInt();
        numReg = ui_->txtNReg->text().toLongLong();
        data = leggiData(ui_->ucoDataReg->FormattedText());
        ivaSP = totali_.ImportoIVASP;
    } else {
        const GridRow riga = ui_->dbgRicerche->activeRow();
        if (!riga.isValid()) return std::nullopt;
        ivaReg = riga.value(u"IvaReg"_s).toInt();
        numReg = riga.value(u"NumReg"_s).toLongLong();
        data = riga.value(u"DataReg"_s).toDate();
        // Printing from the list also sets tipo_, and kinds other than N are taken as F.
        tipo_ = tipo = riga.value(u"Tipo"_s).toString() == u"N" ? u"N"_s : u"F"_s;
        ivaSP = GridBuffer::amountOf(riga.value(u"ImportoIVASP"_s));
    }
    if (tipo.isEmpty() || numReg == 0) return std::nullopt;
    const QString layout = Globale::NomeReportFatture();
    // 3. The document's check.
    claRicevute controllo;
    controllo.ControllaFatture(ivaReg, int(numReg), tipo, 0, false);
    // Errors stop the print unless the user insists, with No as the default. Warnings alone are
    // shown and the print goes on.
    if (!controllo.MsgErrors.isEmpty()) {
        if (Seams::prompt().message(controllo.MsgErrors + controllo.MsgWarnings + u"Vuoi continuare?"_s,
                                    Buttons::YesNo, Icon::Question, {}, Answer::No) != Answer::Yes)
            return std::nullopt;
    } else if (!controllo.MsgWarnings.isEmpty()) {
        Seams::prompt().warning(controllo.MsgWarnings);
    }
    LavoroStampa l;
    l.layout = layout;
    // 4.-6. The heading of the kind, the split-payment VAT and the printed number.
    l.formuleFacoltative[u"IntestazioneFattura"_s] =
        tipo == u"N" ? u"\"Nota di Accredito n. \""_s : u"\"Fattura n. \""_s;
    // The split-payment VAT needs a formula in the layout. It is looked for beforehand, and a
    // layout without it ends in a message, since a printout lacking that amount would be wrong
    // without showing it. Documents with no such VAT print with either layout.
    if (!ivaSP.isZero()) {
        bool personalizzato = false;
        const QString percorso = Globale::PercorsoReport(layout, personalizzato);
        if (percorso.isEmpty()) return std::nullopt;  // the user has been told
        if (!report::Report::open(percorso)->hasFormula(u"TotaleIVASP"_s)) {
            Seams::prompt().error(
                u"Attenzione, occorre adeguare il tracciato di stampa della fattura per l'IVA con scissione "
                u"di "
                "pagamento!"_s);
            return std::nullopt;
        }
        // The value is the text of a formula, so it is wrapped in quotes: 22.00 goes in as a
        // quoted string. The heading above follows the same rule.
        l.formule[u"TotaleIVASP"_s] = u'"' + ivaSP.format(2) + u'"';
    }
    l.formuleFacoltative[u"NumeroFattura"_s] =
        Globale::FormulaNumeroRicevuta(r.AnnoCorrente, Globale::Abilitazioni().NumerazioneFatture());
    // 7. The document: its year is that of its date.
    const int anno = data.isValid() ? data.year() : r.AnnoCorrente;
    // 9.-10. The title, the copies (0 counts as one).
    StampaPdfDocumenti::DaFinestra(l, anno, tipo, ivaReg, numReg, windowTitle(), u"NumeroCopieFatture"_s);
    return l;
}

bool frmFatture::StampaDocumento(bool anteprima) {
    return FinestraDocumenti::StampaDocumento(this, LavoroDocumento(), anteprima, visore_);
}

// Builds the list print from the search boxes as they stand now. Kind, dates, numbers, register
// and customer reach the print; the tick boxes do not. Dates and numbers are also written into the
// subtitle, so the reader can see which limits apply.
std::optional<LavoroStampa> frmFatture::LavoroElenco() const {
    // 1. Nothing before a search.
    if (!elencoAperto_ || flPrimaRicerca_) return std::nullopt;
    const RunState& r = Globale::Run();
    LavoroStampa l;
    l.layout = NomiLayout::ElencoRicFat;
    l.filtri.push_back({u"Ricevute.Anno"_s, r.AnnoCorrente});
    // 3. The list's filters that reach the print; the subtitle says which.
    QString sottotitolo;
    const int tipo = ui_->cmbTipo->currentIndex();
    // Index 1 is the credit notes and 0 the invoices. With nothing selected the index is -1 and
    // both kinds are printed.
    if (tipo >= 0) l.filtri.push_back({u"Ricevute.Tipo"_s, tipo == 1 ? u"N"_s : u"F"_s});
    using C = FiltroStampa::Confronto;
    if (const QVariant d = ui_->txtDataDal->Value(); !d.isNull()) {
        sottotitolo += u"Dal "_s + Date::format(d.toDate());
        l.filtri.push_back({u"Ricevute.DataReg"_s, d.toDate(), C::DaIn});
    }
    if (const QVariant d = ui_->txtDataAl->Value(); !d.isNull()) {
        sottotitolo += u" Al "_s + Date::format(d.toDate());
        l.filtri.push_back({u"Ricevute.DataReg"_s, d.toDate(), C::FinoA});
    }
    // An empty box reads as 0, which means no limit, for both ends of the range.
    if (const qint64 n = ui_->txtNumReg->text().toLongLong(); n != 0) {
        sottotitolo += u" Dal num. "_s + QString::number(n);
        l.filtri.push_back({u"Ricevute.NumReg"_s, n, C::DaIn});
    }
    if (const qint64 n = ui_->txtNumRegFin->text().toLongLong(); n != 0) {
        sottotitolo += u" Al num. "_s + QString::number(n);
        l.filtri.push_back({u"Ricevute.NumReg"_s, n, C::FinoA});
    }
    if (const int reg = ui_->ucoIvaRegRic->Codice().trimmed().toInt(); reg != 0)
        l.filtri.push_back({u"Ricevute.IvaReg"_s, reg});
    QString anagrafica;
    if (const int cf = ui_->ucoCliForRicerche->Codice; cf != 0) {
        anagrafica = u" Anagrafica: "_s + ui_->ucoCliForRicerche->Text();
        l.filtri.push_back({u"Ricevute.CliFor"_s, cf});
    }
    // 4. Typed texts reach the layout as values of the print, never as formula text.
    l.parametri = {
        {u"Anno"_s, r.AnnoCorrente}, {u"Sottotitolo"_s, sottotitolo}, {u"Anagrafica"_s, anagrafica}};
    l.sottoreportFiltrati = {u"TotalePrestazioni"_s};
    l.titolo = u"Elenco fatture"_s;
    l.didascalia = u"Elenco fatture"_s;
    l.prefissoErrore = u"Errore : 0 "_s;
    return l;
}

void frmFatture::StampaElenco() {
    FinestraDocumenti::StampaElenco(this, LavoroElenco(), visore_);
}

// ---------------------------------------------------------------------------------
// Instalments

void frmFatture::chkPagamenti_Click() {
    // Ticking the box changes nothing. Unticking it clears the down payment and the five
    // instalments, so that ticking it again starts from zero.
    if (ui_->chkPagamenti->isChecked()) return;
    ui_->txtAcconto->setText(u"0"_s);
    for (int i = 0; i < 5; ++i) {
        importoRata(i)->setText(u"0"_s);
        scadenzaRata(i)->Clear();
    }
}

void frmFatture::cmbCalcola_Click() {
    const std::optional<QString> risposta = Seams::prompt().input(u"Quante scadenze vuoi calcolare?"_s);
    if (!risposta) return;
    bool ok = false;
    // A decimal comma is accepted, and the rounding below settles the rest: 2,5 becomes 2 and 3,5
    // becomes 4. Text that is not a number ends the command without a message, as does a count
    // outside 1 to 5.
    const double valore = QString(*risposta).trimmed().replace(u',', u'.').toDouble(&ok);
    if (!ok) return;
    // To the nearest whole number, a half to the even one.
    const double n = std::nearbyint(valore);
    if (n < 1 || n > 5) return;
    const int rate = int(n);
    // The taxable amount is divided into the instalments plus one part for the down payment. With
    // 300.00 taxable, 66.00 of VAT and 2 instalments, each is 300.00 / 3 = 100.00 and the down
    // payment is 366.00 - 200.00 = 166.00. The down payment takes the VAT and the rounding
    // difference, so the parts add up to the total.
    const Amount quota = Globale::ArrotondaEuro(totali_.Imponibile.dividedBy(rate + 1, Rounding::HalfEven));
    const Amount acconto = totali_.Imponibile + totali_.ImportoIVA - quota * rate;
    ui_->txtAcconto->setText(acconto.format(2, false));
    for (int i = 0; i < 5; ++i) {
        auto* importo = importoRata(i);
        // The chosen instalments get their amount and keep whatever due date they had, which the
        // user still has to check or enter. The remaining ones lose both amount and date.
        if (i < rate) {
            importo->setText(quota.format(2, false));
        } else {
            importo->setText(u"0"_s);
            scadenzaRata(i)->Clear();
        }
    }
    ui_->chkPagamenti->setChecked(true);
}

QString frmFatture::TestoScadenze(const QString& codPag, const QDate& data, const Amount& imponibile,
                                  const Amount& iva, const Amount& ivaSP) {
    return ScadenzeFattura::Testo(codPag, data, imponibile, iva, ivaSP);
}

void frmFatture::MostraScadenze() {
    const QString testo = TestoScadenze(ui_->ucoCodPag->CodiceTesto(), ui_->ucoDataReg->Value().toDate(),
                                        totali_.Imponibile, totali_.ImportoIVA, totali_.ImportoIVASP);
    impostaTesto(ui_->txtScadenze, testo);
    ui_->lblScadenze->setVisible(!testo.isEmpty());
    ui_->txtScadenze->setVisible(!testo.isEmpty());
}

Amount frmFatture::ImportoRata(int i) const {
    return Globale::ImportoDaTesto(importoRata(i)->text());
}

// Lists what is wrong with the payments; an empty list means that nothing was found or that
// payments are switched off. An instalment with an amount needs a due date, and a down payment
// needs a cash account. The sum is compared exactly, so 365.99 does not pass for a total of
// 366.00.
QStringList frmFatture::ControllaPagamenti() const {
    QStringList righe;
    if (!ui_->chkPagamenti->isChecked()) return righe;
    Amount somma = Globale::ImportoDaTesto(ui_->txtAcconto->text());
    bool senzaData = false;
    for (int i = 0; i < 5; ++i) {
        const Amount a = ImportoRata(i);
        somma += a;
        if (!a.isZero() && !scadenzaRata(i)->Value().toDate().isValid()) senzaData = true;
    }
    if (senzaData) righe << u"La data di scadenza della rata è obbligatoria"_s;
    if (somma != totali_.Totale) righe << u"La somma dei pagamenti non corrisponde al totale documento"_s;
    if (!Globale::ImportoDaTesto(ui_->txtAcconto->text()).isZero() && ui_->ucoPdcEP->Mastro == 0)
        righe << u"Occorre indicare il conto cassa per registrare l'acconto"_s;
    return righe;
}

// Writes all five instalments in either case. With payments switched off they become zero amounts
// and empty dates, which removes the ones a stored document had before. The arrays of pointers tie
// the numbered header fields to the numbered boxes.
void frmFatture::ScriviPagamenti(claRicevute& d) const {
    const bool attivi = ui_->chkPagamenti->isChecked();
    d.FlPagamenti = attivi;
    d.Acconto = attivi ? Globale::ImportoDaTesto(ui_->txtAcconto->text()) : Amount();
    Amount* importi[] = {&d.ImportoR1, &d.ImportoR2, &d.ImportoR3, &d.ImportoR4, &d.ImportoR5};
    QDate* scadenze[] = {&d.ScadenzaR1, &d.ScadenzaR2, &d.ScadenzaR3, &d.ScadenzaR4, &d.ScadenzaR5};
    for (int i = 0; i < 5; ++i) {
        *importi[i] = attivi ? ImportoRata(i) : Amount();
        *scadenze[i] = attivi ? scadenzaRata(i)->Value().toDate() : QDate();
    }
}

// ---------------------------------------------------------------------------------
// The electronic invoice's commands

bool frmFatture::SchedaEditor() const {
    return ui_->TabRicFatt->currentIndex() == 1;
}

// Names the document that the electronic-invoice commands work on. In the editor it uses the
// stored number, not the one being typed, so an unsaved document gives none, and one being
// renumbered is still found under its old number.
std::optional<frmFatture::ChiaveDocumento> frmFatture::DocumentoAttivo() const {
    if (SchedaEditor()) {
        if (tipo_.isEmpty() || numRegCaricato_ == 0) return std::nullopt;
        return ChiaveDocumento{tipo_, ui_->ucoIvaReg->Codice().trimmed().toInt(), numRegCaricato_};
    }
    const GridRow riga = ui_->dbgRicerche->activeRow();
    if (!riga.isValid()) return std::nullopt;
    return ChiaveDocumento{riga.value(u"Tipo"_s).toString(), riga.value(u"IvaReg"_s).toInt(),
                           riga.value(u"NumReg"_s).toInt()};
}

QVector<frmFatture::ChiaveDocumento> frmFatture::DocumentiElencati() const {
    QVector<ChiaveDocumento> v;
    // Without a successful search there is no statement to run again. Afterwards the list's own
    // conditions, bound values and order are reused, so the mass commands go through the documents
    // in the order the user sees.
    if (!elencoAperto_) return v;
    // Every listed document in list order, also those the grid has not read yet.
    db::Query q = Globale::ConnessioneEnte().query(
        u"SELECT Ricevute.Tipo, Ricevute.IvaReg, Ricevute.NumReg FROM "_s + elenco_.from + u" WHERE "_s +
            elenco_.condizione + u" ORDER BY "_s + elenco_.ordine,
        elenco_.valori);
    while (q.next()) v.push_back({q.text(0), int(q.integer(1)), int(q.integer(2))});
    return v;
}

// Finds payment codes with no due dates recorded, since the invoices would go out without the
// payment block. True means go on: either there was nothing to report or the user accepted.
// flElenco widens the check from the active document to the whole list and adds how many documents
// are concerned.
bool frmFatture::ControllaCondizioniPagamento(bool flElenco) {
    QString messaggio;
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        db::Query q;
        if (!flElenco) {
            const std::optional<ChiaveDocumento> k = DocumentoAttivo();
            if (!k) return true;
            q = c.query(
                u"SELECT DISTINCT Ricevute.CodPag FROM Ricevute WHERE Anno = ? AND Tipo = ? AND NumReg = ? "
                u"AND IvaReg = ? ORDER BY Ricevute.CodPag"_s,
                {Globale::Run().AnnoCorrente, k->Tipo, k->NumReg, k->IvaReg});
        } else {
            if (!elencoAperto_) return true;
            q = c.query(
                elenco_.pagamenti() + u" GROUP BY Ricevute.Tipo, Ricevute.CodPag ORDER BY Ricevute.CodPag"_s,
                elenco_.valori);
        }
        struct Codice {
            QString tipo, codPag;
            qint64 nrDoc = 0;
        };
        QVector<Codice> codici;
        while (q.next())
            codici.push_back({flElenco ? q.text(u"Tipo"_s) : QString(), q.text(u"CodPag"_s),
                              flElenco ? q.integer(u"NrDoc"_s) : 0});
        // The codes have been copied, and the finished query is released before the loop runs
        // further statements on the same connection.
        q = db::Query();
        for (const Codice& k : codici) {
            const QString codice = k.codPag.trimmed();
            // A code with at least one due date is in order. Among the others, an empty or unknown
            // code is told apart from one that exists but has no due dates, as the remedy is in a
            // different table.
            if (c.scalarInt(u"SELECT COUNT(*) FROM TabPagSca WHERE Codice = ?"_s, {codice}) > 0) continue;
            claTabPag pag;
            if (codice.isEmpty() || pag.Cerca(codice) != claTabPag::EsitoCerca::Trovato)
                messaggio += u"Attenzione, pagamento mancante\n"_s;
            else
                messaggio += u"Attenzione, pagamento '"_s + codice + u" - "_s + pag.Descrizione +
                             u"' senza scadenze\n"_s;
            if (flElenco) {
                const bool uno = k.nrDoc == 1;
                const QString cosa = k.tipo == u"N"_s ? (uno ? u"Nota di Credito"_s : u"Note di Credito"_s)
                                                      : (uno ? u"Fattura"_s : u"Fatture"_s);
                messaggio += u" su "_s + QString::number(k.nrDoc) + u' ' + cosa + u"!\n"_s;
            }
        }
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
        // If the check itself fails before finding anything, the error is shown and the command is
        // allowed to go on. If something had already been found, the question below is still
        // asked.
        if (messaggio.isEmpty()) return true;
    }
    if (messaggio.isEmpty()) return true;
    return Seams::prompt().message(
               messaggio +
                   u"\nConfermi l'invio al Sistema di Interscambio delle Fatture Elettroniche "
                   u"senza 'Condizioni di Pagamento'?\n(Blocco 2.4 <Dati Pagamento>)"_s,
               Buttons::YesNo, Icon::Question, {}, Answer::No) == Answer::Yes;
}

// Brings the window up to date after the XML has been produced. With the same document open in the
// editor, the progressive and the menu items are refreshed there; otherwise the menu is recomputed
// for the active row of the list.
void frmFatture::DopoGenerazione(const ChiaveDocumento& k) {
    claRicevute d;
    if (d.Cerca(k.Tipo, k.IvaReg, k.NumReg)) return;
    if (SchedaEditor() && k.Tipo == tipo_ && k.NumReg == numRegCaricato_) {
        ui_->lblProgressivoFPA->setText(u"Progressivo Invio:\n"_s + QString::number(d.ProgressivoFPA));
        voce(u"SchedaFPA"_s)->setEnabled(aut_.FlStampa);
        voce(u"SchedaFPA"_s)->setVisible(aut_.FlStampa);
        const bool invia = !Globale::Ente().FpaWsCliente.isEmpty() && Globale::Run().FatturaPAServizioWeb;
        voce(u"Invia"_s)->setEnabled(invia && aut_.FlStampa);
        voce(u"Invia"_s)->setVisible(invia && aut_.FlStampa);
    } else {
        AbilitaMenuFPA();
    }
}

void frmFatture::MostraStatoSdI(const QString& Tipo, int IvaReg, int NumReg) {
    try {
        claRicevute d;
        if (d.Cerca(Tipo, IvaReg, NumReg)) return;
        ui_->lblInvioSdI->setText(TestoStatoSdI(d));
        ui_->lblInvioSdI->setProperty("Tag", d.IdInvioSdI);
        ui_->lblInvioSdI->show();
    } catch (const std::exception& e) {
        // The label is a courtesy: a failed read leaves it as it was.
        Errori::Registra(e, u"frmFatture.MostraStatoSdI"_s);
    }
}

// The mass commands come first because they need no active document. The rest act on the one from
// DocumentoAttivo and stop silently without it. After generating, sending or reading outcomes the
// list is searched again if one was open, so that it shows the new state.
void frmFatture::ComandoFPA(const QString& chiave) {
    if (chiave == u"InvioMassivo") return InvioMassivoSdI(voce(chiave)->data().toString() == u"XML");
    if (chiave == u"EsitoMassivo") return RecuperaEsitiSdI();
    const std::optional<ChiaveDocumento> k = DocumentoAttivo();
    if (!k) return;
    if (chiave == u"GeneraFPA") {
        if (!ControllaCondizioniPagamento(false)) return;
        // One document at the user's request: the writer says where the file went.
        if (GeneraFatturaPA(k->IvaReg, k->Tipo, k->NumReg, false)) DopoGenerazione(*k);
        if (elencoAperto_) CercaDocumenti();
    } else if (chiave == u"SchedaFPA") {
        claRicevute d;
        // Without a progressive number no XML has been generated, so there is no sheet to show.
        if (d.Cerca(k->Tipo, k->IvaReg, k->NumReg) || d.ProgressivoFPA == 0) return;
        ServiziFatturaElettronica* s = Servizi::di<ServiziFatturaElettronica>();
        if (!s) return NonDisponibile(u"Scheda XML"_s);
        claFPA f;
        f.Anno = Globale::Run().AnnoCorrente;
        f.ProgressivoInvio = d.ProgressivoFPA;
        // The identifier is made of the country code IT, the sender's tax code, an underscore and
        // the progressive, as in the names of electronic-invoice files. The tax code must be the
        // one in force for that year, hence the call to CodiceFiscaleMittente.
        const QString id = u"IT"_s + CodiceFiscaleMittente() + u'_' + s->GetInvio(f);
        s->SchedaFPA(f.Anno, id, s->PathAttive(f), false);
    } else if (chiave == u"Invia") {
        if (!ControllaCondizioniPagamento(false)) return;
        if (Seams::prompt().message(u"Confermi l'invio del documento al Sistema di Interscambio?"_s,
                                    Buttons::YesNo, Icon::Question, {}, Answer::No) != Answer::Yes)
            return;
        const bool inviato = InviaSdI(k->IvaReg, k->Tipo, k->NumReg);
        // The label in the editor is refreshed before the list is searched again, from the
        // document as now stored. The list search does not touch this label.
        if (inviato && SchedaEditor()) MostraStatoSdI(k->Tipo, k->IvaReg, k->NumReg);
        if (elencoAperto_) CercaDocumenti();
    } else if (chiave == u"Esiti") {
        if (RecuperaEsitoSdI(k->IvaReg, k->Tipo, k->NumReg, true) && SchedaEditor())
            MostraStatoSdI(k->Tipo, k->IvaReg, k->NumReg);
        if (elencoAperto_) CercaDocumenti();
    }
}

// Generates the XML of the chosen documents and, unless flSoloXML is set, sends each one right
// after generating it. In the editor it works on the open document, in the list on all those
// listed.
void frmFatture::InvioMassivoSdI(bool flSoloXML) {
    Prompt& p = Seams::prompt();
    const QVector<ChiaveDocumento> elencati = DocumentiElencati();
    auto ricostruisci = [&] {
        if (!flSoloXML) CercaDocumenti();
    };
    if (elencati.isEmpty()) return ricostruisci();
    if (!ControllaCondizioniPagamento(true)) return;
    QVector<ChiaveDocumento> documenti;
    if (SchedaEditor()) {
        if (p.message(u"Confermi l'INVIO a SdI della fattura selezionata?"_s, Buttons::YesNo, Icon::Question,
                      {}, Answer::No) != Answer::Yes)
            return;
        if (const std::optional<ChiaveDocumento> k = DocumentoAttivo()) documenti << *k;
    } else {
        const QString domanda =
            u"Le fatture selezionate sono "_s + QString::number(elencati.size()) +
            (flSoloXML ? u", confermi la generazione del file XML delle fatture in elenco?"_s
                       : u", confermi l'INVIO MASSIVO a SdI delle fatture in elenco?"_s);
        if (p.message(domanda, Buttons::YesNo, Icon::Question, {}, Answer::No) != Answer::Yes) return;
        documenti = elencati;
    }
    int fatti = 0;
    try {
        // The first failure ends the run, and documents already handled stay as they are. With ten
        // listed and the fourth refused by the sending, fatti is 3, and the message below reports
        // 3 out of 10. A document generated but not sent is not counted.
        for (const ChiaveDocumento& k : documenti) {
            if (!GeneraFatturaPA(k.IvaReg, k.Tipo, k.NumReg, true)) {
                p.error(u"Attenzione, elaborazione XML interrotta"_s);
                break;
            }
            if (!flSoloXML && !InviaSdI(k.IvaReg, k.Tipo, k.NumReg)) {
                p.error(u"Attenzione, invio a SdI interrotto"_s);
                break;
            }
            ++fatti;
        }
    } catch (const std::exception& e) {
        p.error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
    }
    if (flSoloXML) {
        if (fatti > 0) p.info(u"Sono stati generati "_s + QString::number(fatti) + u" file XML!"_s);
        return;
    }
    const int previsti = int(documenti.size());
    if (fatti == previsti)
        p.info(u"Sono state inviate "_s + QString::number(fatti) + u" fatture allo SdI!"_s);
    else
        p.warning(u"Attenzione, sono state inviate "_s + QString::number(fatti) +
                  u" fatture allo SdI anzichè le "_s + QString::number(previsti) + u" previste!"_s);
    ricostruisci();
}

// Asks the exchange system for the outcome of the open document or of those listed. Declining the
// question leaves the selection empty, so the loop does nothing and just the list is refreshed.
// The first failure stops the run, as in the mass sending.
void frmFatture::RecuperaEsitiSdI() {
    Prompt& p = Seams::prompt();
    const QVector<ChiaveDocumento> elencati = DocumentiElencati();
    if (elencati.isEmpty()) return;
    QVector<ChiaveDocumento> documenti;
    if (SchedaEditor()) {
        if (const std::optional<ChiaveDocumento> k = DocumentoAttivo()) documenti << *k;
    } else if (p.message(u"Le fatture selezionate sono "_s + QString::number(elencati.size()) +
                             u", confermi il recupero dell'ESITO MASSIVO da SdI delle fatture in elenco?"_s,
                         Buttons::YesNo, Icon::Question, {}, Answer::No) == Answer::Yes) {
        documenti = elencati;
    }
    try {
        for (const ChiaveDocumento& k : documenti)
            if (!RecuperaEsitoSdI(k.IvaReg, k.Tipo, k.NumReg, false)) {
                p.error(u"Attenzione, recupero esiti da SdI interrotto"_s);
                break;
            }
    } catch (const std::exception& e) {
        p.error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
    }
    CercaDocumenti();
}

void frmFatture::AggiornaDatiFiscaliDaXML() {
    Prompt& p = Seams::prompt();
    // The search is repeated before the documents are collected, so that the update covers what
    // the filters say now and not an older list. It is repeated at the end to show the new values.
    CercaDocumenti();
    const QVector<ChiaveDocumento> elencati = DocumentiElencati();
    if (elencati.isEmpty()) return;
    QVector<ChiaveDocumento> documenti;
    if (SchedaEditor()) {
        if (p.message(u"Confermi l'aggiornamento di Partita IVA e Codice Fiscale da file .XML della fattura "
                      u"selezionata?"_s,
                      Buttons::YesNo, Icon::Question, {}, Answer::No) != Answer::Yes)
            return;
        if (const std::optional<ChiaveDocumento> k = DocumentoAttivo()) documenti << *k;
    } else {
        // On the list a VAT register has to be chosen first, which narrows a mass change of VAT
        // numbers and tax codes to one register. The update of a single document from the editor
        // does not need it.
        if (ui_->ucoIvaRegRic->Codice().trimmed().isEmpty()) {
            p.warning(u"Attenzione, selezionare il Registro IVA FatturePA!"_s);
            return;
        }
        if (p.message(u"Le fatture selezionate sono "_s + QString::number(elencati.size()) +
                          u", confermi l'aggiornamento MASSIVO di PartitaIVA e Codice Fiscale da file .XML "
                          u"di tutte "
                          u"queste fatture?"_s,
                      Buttons::YesNo, Icon::Question, {}, Answer::No) != Answer::Yes)
            return;
        documenti = elencati;
    }
    int fatti = 0;
    try {
        for (const ChiaveDocumento& k : documenti) {
            if (!AggiornaDatiFiscaliFattura(k.IvaReg, k.Tipo, k.NumReg)) {
                p.error(u"Attenzione, aggiornamento Partita IVA e Codice Fiscale da file .XML interrotto"_s);
                break;
            }
            ++fatti;
        }
    } catch (const std::exception& e) {
        p.error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
    }
    const int previsti = int(documenti.size());
    // The count is compared with the number planned: a run stopped by a failure gives the warning
    // with both figures, and the documents updated before it keep their new data.
    if (fatti == previsti)
        p.info(u"Sono state aggiornate "_s + QString::number(fatti) + u" fatture!"_s);
    else
        p.warning(u"Attenzione, sono state aggiornate "_s + QString::number(fatti) +
                  u" fatture anzichè le "_s + QString::number(previsti) + u" previste!"_s);
    CercaDocumenti();
}
