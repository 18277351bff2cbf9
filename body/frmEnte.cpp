/*
 * Edits the settings of the entity: it builds the controls, fills them from the shared claEnte
 * object and writes them back on "Salva". The constructor creates the controls first and calls
 * Apri() last, because binding and loading need them all in place. Most fields travel through a
 * FormBinder, while the VAT periodicity, the accounts and the split payment are copied by hand in
 * CaricaDati() and Salva(), which must be kept in step. The flag modificato_, cleared after a load
 * or a successful save, decides whether closing asks to save. The split payment is kept in a
 * parameter of its own, written only after the entity itself was saved.
 */
#include "body/frmEnte.h"

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "body/ucoEsercizi.h"
#include "body/widgets/CampoConto.h"
#include "common/db/Parametri.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/values/ControlliFiscali.h"
#include "common/values/TestoEtichettato.h"
#include "common/values/Valori.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/FormBinder.h"
#include "common/widgets/ucoValuta.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

// Packs the switch and the account into one parameter value: a single space when off, "S" when on
// without an account, otherwise the account's text. CaricaDati() trims the value and takes an
// empty result as off, so the space reads back as off and "S" as on.
QString ValoreSplitPayment(bool attivo, const QString& testoConto) {
    if (!attivo) return QStringLiteral(" ");
    return testoConto.isEmpty() ? QStringLiteral("S") : testoConto;
}

namespace {

// Under the invoicing settings: how e-invoicing, the treasury flows and PagoPA
// are switched on, and where PagoPA's node parameters are typed.
const QString kAttivazioneServizi = QStringLiteral(
    "Fatturazione elettronica (\"E-Fattura\"), flussi al tesoriere (\"Flusso\", \"Mod.Flusso\", T2000) e "
    "PagoPA (pulsante \"Pago PA\"): si attivano con Alt+A dalla finestra principale con la barra degli "
    "strumenti visibile (Visualizza, Barra degli strumenti), poi la password di servizio dell'installazione: "
    "in Gestione Abilitazioni i parametri \"FatturaPA\", \"OI\", \"T2000\" e \"PagoPA\" con Valore 1. I "
    "parametri del nodo PagoPA si inseriscono nella finestra Pago PA, scheda \"Configurazione Servizio\" "
    "(Alt+X e la password di servizio).");

// Each entry is a code, one bar and a description. CreaFatturaPA() splits at the bar and uses both
// parts without checking, so an entry needs its bar and the description must not contain another.
// "RF18|Altro" is shown as "RF18 - Altro" and carries RF18 as its data.
const char* kRegimi[] = {
    "RF01|Ordinario",
    "RF02|Contribuenti minimi (art. 1, c.96-117, L. 244/2007)",
    "RF04|Agricoltura e attività connesse e pesca (artt. 34 e 34-bis, D.P.R. 633/1972)",
    "RF05|Vendita sali e tabacchi (art. 74, c.1, D.P.R. 633/1972)",
    "RF06|Commercio dei fiammiferi (art. 74, c.1, D.P.R. 633/1972)",
    "RF07|Editoria (art. 74, c.1, D.P.R. 633/1972)",
    "RF08|Gestione di servizi di telefonia pubblica (art. 74, c.1, D.P.R. 633/1972)",
    "RF09|Rivendita di documenti di trasporto pubblico e di sosta (art. 74, c.1, D.P.R. 633/1972)",
    "RF10|Intrattenimenti, giochi e altre attività di cui alla tariffa allegata al D.P.R. n. 640/72 (art. "
    "74, c.6, D.P.R. 633/1972)",
    "RF11|Agenzie di viaggi e turismo (art. 74-ter, D.P.R. 633/1972)",
    "RF12|Agriturismo (art. 5, c.2, L. 413/1991)",
    "RF13|Vendite a domicilio (art. 25-bis, c.6, D.P.R. 600/1973)",
    "RF14|Rivendita di beni usati, di oggetti d’arte, d’antiquariato o da collezione (art. 36, D.L. 41/1995)",
    "RF15|Agenzie di vendite all’asta di oggetti d’arte, antiquariato o da collezione (art. 40-bis, D.L. "
    "41/1995)",
    "RF16|IVA per cassa P.A. (art. 6, c.5, D.P.R. 633/1972)",
    "RF17|IVA per cassa soggetti con volume d’affari inferiore a € 200.000 (art. 7, D.L. 185/2008)",
    "RF18|Altro",
    "RF19|Regime forfettario (art.1, c.54-89, L. 190/2014)",
};

// The name serves as the control's object name, as its key in testi and as the link to a column in
// legami(), so the three places must agree.
struct Testo {
    const char* nome;
    const char* etichetta;
};
const Testo kTestiGenerali[] = {
    {"txtRagSoc", "Ragione sociale"},
    {"txtInd", "Indirizzo"},
    {"txtLoc", "Località"},
    {"txtProv", "Prov."},
    {"txtCap", "CAP"},
    {"txtPiva", "P. IVA"},
    {"txtCodFisc", "Codice Fiscale"},
    {"txtTelefono", "Telefono"},
    {"txtFax", "Fax"},
    {"txtEmail", "E-mail"},
    {"txtPEC", "PEC"},
    {"txtIBAN", "IBAN"},
    {"txtInteressi", "% Interesse IVA"},
};

struct Casella {
    const char* nome;
    const char* didascalia;
    // When true, the box is hidden where FlCoGe is on. It is created and bound all the same, so
    // the binding in legami() still has its control.
    bool nascostaCoGe;
};
const Casella kCaselle[] = {
    {"chkQuadraCF", "Quadratura Anagrafiche in PrimaNota .............................", true},
    {"chkAutorizza", "Autorizzazione obbligatoria ...............................................", false},
    {"chkDelibera", "Delibera obbligatoria ............................................................",
     true},
    {"chkQuadraRes", "Quadratura Residui in PrimaNota .....................................", true},
    {"chkCategorieCF", "Attiva le Categorie Anagrafiche .......................................", false},
    {"chkDataRegMR", "Attiva controllo sulla Data Reg. Mandati/Reversali .......", true},
    {"chkFlPdG", "Attiva gli automatismi sulle Partite di Giro ....................", true},
    {"chkFlSemplMR",
     "Attiva la generazione di Mandati e Reversali mono-capitolo "
     "......................................................................",
     true},
    {"chkFlPrevImpAcc",
     "Attiva la Visualizzazione sulla disponibilità del conto sia sugli Impegni che Accertamenti "
     "...............................",
     true},
    {"chkFlNumProt", "Attiva la gestione del Numero di Protocollo ..................", true},
    {"chkFlNumVar",
     "Attiva la Numerazione nelle Variazioni al Preventivo Finanziario Gestionale "
     ".......................................................",
     true},
    {"chkFlPrevCassa", "Attiva il controllo sulla previsione di cassa", true},
    {"chkFlNumRes", "Attiva la Numerazione Diversificata per i Residui", true},
    {"chkFlCliForRic", "Attiva la Contabilizzazione delle Anagrafiche Clienti/Fornitori nelle Ricevute",
     false},
    {"chkFlCancMR", "Attiva il salvataggio dei Mandati e Reversali cancellati", true},
    {"chkFlStampaData", "Visualizza la Data di Stampa nei documenti stampati", false},
    {"chkFlQuadraPdG", "Quadratura delle PdG su Impegnato/Accertato", true},
    {"chkFlCIG", "Attiva il CIG obbligatorio sugli Impegni", true},
    {"chkFlQuadraVoce", "Controlla Impegnato/Accertato sulle Voci", true},
};

// The controls bound to the body's settings (columns of Ente, whose types the
// catalogue gives; declared here as well); the rest (the VAT
// option buttons, the accounts, the split payment) are copied by hand below.
QVector<CampoLegato> legami() {
    // Entries without a type are plain texts. The two interest rates are easy to swap:
    // txtInteressi, in the VAT box, goes to IntIVA, while txtInteresseLegale, on the options tab,
    // goes to Interessi.
    QVector<CampoLegato> l = {
        {"txtRagSoc", "RagSoc"},
        {"txtInd", "Indirizzo"},
        {"txtLoc", "Localita"},
        {"txtProv", "Provincia"},
        {"txtCap", "Cap"},
        {"txtPiva", "Piva"},
        {"txtCodFisc", "CodFisc"},
        {"txtTelefono", "Telefono"},
        {"txtFax", "Fax"},
        {"txtEmail", "email"},
        {"txtPEC", "PEC"},
        {"txtIBAN", "IBAN"},
        {"txtCodiceUfficioFPA", "CodiceUfficioFPA"},
        {"txtUfficioFPA", "UfficioFPA"},
        {"txtNumeroReaFPA", "NumeroReaFPA"},
        {"txtCodCliente", "CodCliente"},
        {"txtFpaWsCliente", "FpaWsCliente"},
        {"txtFpaWsPwdS", "FpaWsPwdS"},
        {"txtInteressi", "IntIVA", TipoCampo::Importo},
        {"txtInteresseLegale", "Interessi", TipoCampo::Importo},
        {"cmbRegimeFiscaleFPA", "RegimeFiscaleFPA"},
        {"ucoCapitaleFPA", "CapitaleFPA", TipoCampo::Importo},
        {"chkArrLiqIVA", "FlArrLiqIVA", TipoCampo::Flag},
        {"chkSocioUnico", "SocioUnico", TipoCampo::Flag},
        {"chkQuadraCF", "FlQuadraCF", TipoCampo::Flag},
        {"chkAutorizza", "FlAutorizza", TipoCampo::Flag},
        {"chkDelibera", "FlDelibera", TipoCampo::Flag},
        {"chkQuadraRes", "FlQuadraRes", TipoCampo::Flag},
        {"chkCategorieCF", "FlCategorieCF", TipoCampo::Flag},
        {"chkDataRegMR", "FlDataRegMR", TipoCampo::Flag},
    };
    // These boxes are named "chk" plus the column, so "FlCIG" binds chkFlCIG to FlCIG. The boxes
    // listed above lack the "Fl" in their names and need an entry of their own.
    for (const char* f :
         {"FlPdG", "FlSemplMR", "FlPrevImpAcc", "FlNumProt", "FlNumVar", "FlPrevCassa", "FlNumRes",
          "FlCliForRic", "FlCancMR", "FlStampaData", "FlQuadraPdG", "FlCIG", "FlQuadraVoce"})
        l.push_back(
            {QStringLiteral("chk") + QString::fromLatin1(f), QString::fromLatin1(f), TipoCampo::Flag});
    return l;
}

// Builds the value that CampoConto::Imposta takes for a balance-sheet account. Salva() reads the
// parts back with codice() under these same names, so the spelling must match on both sides.
QVariantMap contoEP(int mastro, int conto, int partita) {
    return {{"Mastro", mastro}, {"Conto", conto}, {"Partita", partita}};
}
// The counterpart for financial accounts, which have a type and four levels. Salva() reads the
// type through Tipo() and the levels through codice().
QVariantMap contoF(const QString& tipo, int t, int c, int cap, int v) {
    return {{"Tipo", tipo}, {"Titolo", t}, {"Categoria", c}, {"Capitolo", cap}, {"Voce", v}};
}

}  // namespace

frmEnte::frmEnte(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmEnte"));
    const bool coge = Globale::Run().FlCoGe;
    auto [generali, opzioni] = CreaPagine();
    CreaPulsanti();
    auto* gl = new QVBoxLayout(generali);
    CreaAnagrafica(gl);
    QGroupBox* iva = CreaIva(generali, gl, coge);
    QGroupBox* fpa = CreaFatturaPA(generali, gl, coge);
    QGroupBox* hub = CreaAccessoHub(generali, gl);
    CreaEsercizi(generali, gl);
    CreaOpzioni(opzioni, coge);
    // The account fields come from both CreaIva() and CreaOpzioni(), so they can be connected only
    // after the two have run. Apri() then loads data into them and into the split-payment box.
    CollegaConti();
    Apri(generali, opzioni);
    // With PagoPA alone the other sections disappear from view but are not destroyed: removeTab()
    // takes the page out without deleting it, so CaricaDati() and Salva() can still use the
    // controls on it.
    if (Globale::Run().FlSoloPagoPA) {
        tabEnte->removeTab(1);
        iva->hide();
        fpa->hide();
        hub->hide();
        esercizi->hide();
    }
    tabEnte->setCurrentIndex(0);
}

// The toolbar and the two tabs, whose pages scroll instead of making the window
// taller than the screen.
std::pair<QWidget*, QWidget*> frmEnte::CreaPagine() {
    auto* v = new QVBoxLayout(this);
    Toolbar = new QToolBar(this);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    v->addWidget(Toolbar);
    tabEnte = new QTabWidget(this);
    tabEnte->setObjectName(QStringLiteral("tabEnte"));
    v->addWidget(tabEnte);
    // The pages start without a parent: setWidget() gives each to its scroll area, and addTab()
    // gives that to the tab widget.
    auto* generali = new QWidget;
    auto* opzioni = new QWidget;
    // The order fixes the tab numbers. "Opzioni" must remain the second tab, because the
    // constructor removes it by index 1.
    for (const auto& [pagina, titolo] :
         {std::pair{generali, "Dati Generali"}, std::pair{opzioni, "Opzioni"}}) {
        auto* scorre = new QScrollArea;
        scorre->setWidgetResizable(true);
        scorre->setFrameShape(QFrame::NoFrame);
        scorre->setWidget(pagina);
        tabEnte->addTab(scorre, QString::fromLatin1(titolo));
    }
    tabEnte->setCurrentIndex(1);
    Globale::CentraForm(this);
    return {generali, opzioni};
}

// "Salva" and "Annulla", as the user's rights on the menu item allow.
void frmEnte::CreaPulsanti() {
    const RunState& run = Globale::Run();
    aut_ = claAutorizzazione::Crea();
    // The rights on mnuEnte have to be read before the loop, since aut_ is handed to
    // AggiungiPulsante for both buttons.
    aut_.Autorizzazione(run.UtenteCorrente.Nome, QStringLiteral("mnuEnte"), run.UtenteCorrente.Gruppo);
    for (const auto& [k, t] : {std::pair{"Salva", "Salva le modifiche apportate"},
                               std::pair{"Annulla", "Annulla le modifiche apportate alla tabella"}}) {
        const QString chiave = QString::fromLatin1(k);
        QAction* a =
            Globale::AggiungiPulsante(Toolbar, chiave, chiave, chiave, QString::fromUtf8(t), aut_, 2);
        connect(a, &QAction::triggered, this, [this, chiave] { Toolbar_ButtonClick(chiave); });
    }
}

// Stores the field under its name in testi, where other methods look it up. Names must be unique,
// as a second field with the same name would take the place of the first in the map.
QLineEdit* frmEnte::NuovoTesto(const QString& nome, QFormLayout* f, const QString& etichetta) {
    auto* e = new QLineEdit(this);
    e->setObjectName(nome);
    testi.insert(nome, e);
    f->addRow(etichetta, e);
    return e;
}

// Unlike NuovoTesto() it does not place the control: the caller adds it to a layout, with or
// without a caption.
QCheckBox* frmEnte::NuovaCasella(const QString& nome, const QString& didascalia, QWidget* padre) {
    auto* c = new QCheckBox(didascalia, padre);
    c->setObjectName(nome);
    caselle.insert(nome, c);
    return c;
}

// The flag fin is true for financial accounts, given as type, title, category, chapter and item,
// and false for those given as Mastro, Conto and Partita. The connection to segna() is made here,
// so it runs before the ones added later, in CollegaConti() and CreaOpzioni().
CampoConto* frmEnte::NuovoConto(const QString& nome, bool fin, QFormLayout* f, const QString& etichetta) {
    auto* c = new CampoConto(nome, fin, this);
    f->addRow(etichetta, c);
    connect(c, &CampoConto::Scelto, this, [this] { segna(); });
    return c;
}

// The entity's registry fields.
void frmEnte::CreaAnagrafica(QVBoxLayout* gl) {
    auto* anag = new QFormLayout;
    gl->addLayout(anag);
    // The VAT interest rate is skipped because CreaIva() creates it in its own box; creating it
    // here as well would leave two controls with one name.
    for (const Testo& t : kTestiGenerali)
        if (QString::fromLatin1(t.nome) != u"txtInteressi")
            NuovoTesto(QString::fromLatin1(t.nome), anag, QString::fromUtf8(t.etichetta));
    // The mask asks for two letters and two digits, then allows up to 30 letters or digits, 34
    // characters in all. It turns letters into capitals and uses a space for empty positions.
    testi[QStringLiteral("txtIBAN")]->setInputMask(QStringLiteral(">AA99") + QString(30, u'n') +
                                                   QStringLiteral("; "));
}

// "Gestione IVA": the periodicity, rounding, interest and the VAT accounts.
QGroupBox* frmEnte::CreaIva(QWidget* generali, QVBoxLayout* gl, bool coge) {
    auto* iva = new QGroupBox(QStringLiteral("Gestione IVA"), generali);
    iva->setObjectName(QStringLiteral("fraIVA"));
    auto* ivaL = new QFormLayout(iva);
    const char* opt[] = {"Non Gestita", "Mensile", "Trimestrale"};
    auto* righeOpt = new QHBoxLayout;
    // The position is the meaning: 0 is no VAT management, 1 monthly and 2 quarterly.
    // gestioneIva(), CaricaDati() and Salva() rely on it, so the order of the captions must not
    // change.
    for (int i = 0; i < 3; ++i) {
        optIVA[i] = new QRadioButton(QString::fromLatin1(opt[i]), iva);
        optIVA[i]->setObjectName(QStringLiteral("optIVA_%1").arg(i));
        righeOpt->addWidget(optIVA[i]);
        // The signal clicked comes from the user and not from setChecked(), so loading the data
        // neither marks the form as changed nor empties the accounts through gestioneIva().
        connect(optIVA[i], &QRadioButton::clicked, this, [this, i] {
            segna();
            gestioneIva(i);
        });
    }
    ivaL->addRow(righeOpt);
    ivaL->addRow(
        NuovaCasella(QStringLiteral("chkArrLiqIVA"), QStringLiteral("Arrotonda Liquidazione IVA"), iva));
    NuovoTesto(QStringLiteral("txtInteressi"), ivaL, QStringLiteral("% Interesse IVA"));
    // Two pairs of accounts follow, each with a balance-sheet and a financial field: first the
    // pair for sales, then the pair for purchases, whose names end in "a".
    ucoPdcEPIVA = NuovoConto(QStringLiteral("ucoPdcEPIVA"), false, ivaL,
                             QStringLiteral("Conto Patrimoniale IVA vendite"));
    ucoPdcFIVA =
        NuovoConto(QStringLiteral("ucoPdcFIVA"), true, ivaL, QStringLiteral("Conto Finanziario IVA vendite"));
    ucoPdcEPIVAa = NuovoConto(QStringLiteral("ucoPdcEPIVAa"), false, ivaL,
                              QStringLiteral("Conto Patrimoniale IVA acquisti"));
    ucoPdcFIVAa = NuovoConto(QStringLiteral("ucoPdcFIVAa"), true, ivaL,
                             QStringLiteral("Conto Finanziario IVA acquisti"));
    // A hidden field takes its caption with it.
    ivaL->setRowVisible(ucoPdcFIVA, !coge);
    ivaL->setRowVisible(ucoPdcFIVAa, !coge);
    gl->addWidget(iva);
    return iva;
}

// "Fatturazione Elettronica PA": the tax regime and the registry data of the
// invoices the entity issues.
QGroupBox* frmEnte::CreaFatturaPA(QWidget* generali, QVBoxLayout* gl, bool coge) {
    auto* fpa = new QGroupBox(QStringLiteral("Fatturazione Elettronica PA"), generali);
    auto* fpaL = new QFormLayout(fpa);
    cmbRegimeFiscaleFPA = new QComboBox(fpa);
    cmbRegimeFiscaleFPA->setObjectName(QStringLiteral("cmbRegimeFiscaleFPA"));
    for (const char* r : kRegimi) {
        const QStringList p = QString::fromUtf8(r).split(u'|');
        cmbRegimeFiscaleFPA->addItem(p[0] + QStringLiteral(" - ") + p[1], p[0]);
    }
    // Adding the first item to an empty combo box selects it. Going back to -1 keeps the first
    // regime from looking like a choice when none is stored.
    cmbRegimeFiscaleFPA->setCurrentIndex(-1);
    fpaL->addRow(QStringLiteral("Regime Fiscale"), cmbRegimeFiscaleFPA);
    auto* uff = NuovoTesto(QStringLiteral("txtCodiceUfficioFPA"), fpaL, QStringLiteral("Codice Uffico FPA"));
    uff->setToolTip(QStringLiteral("Inserire il codice ufficio per l'attività istituzionale"));
    uff->setMaxLength(6);
    uff->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9]{0,6}")), uff));
    // Capitals are set while typing. setText() does not emit textEdited, so the handler does not
    // call itself again.
    connect(uff, &QLineEdit::textEdited, uff, [uff](const QString& t) { uff->setText(t.toUpper()); });
    NuovoTesto(QStringLiteral("txtUfficioFPA"), fpaL, QStringLiteral("Ufficio Registro Imprese (Prov.)"));
    NuovoTesto(QStringLiteral("txtNumeroReaFPA"), fpaL, QStringLiteral("Numero REA Registro Imprese"));
    ucoCapitaleFPA = new ucoValuta(fpa);
    ucoCapitaleFPA->setObjectName(QStringLiteral("ucoCapitaleFPA"));
    fpaL->addRow(QStringLiteral("Capitale Sociale (SRL e SPA)"), ucoCapitaleFPA);
    fpaL->addRow(
        NuovaCasella(QStringLiteral("chkSocioUnico"), QStringLiteral("Socio Unico (SRL e SPA)"), fpa));
    // FlCoGe decides which data apply: with it on, the register office, REA number, capital and
    // sole shareholder are shown; with it off, the office code is shown instead.
    for (const char* n : {"txtUfficioFPA", "txtNumeroReaFPA"})
        fpaL->setRowVisible(testi[QString::fromLatin1(n)], coge);
    fpaL->setRowVisible(ucoCapitaleFPA, coge);
    fpaL->setRowVisible(caselle[QStringLiteral("chkSocioUnico")], coge);
    fpaL->setRowVisible(uff, !coge);
    // E-invoicing and the treasury flows are switches of the installation, kept
    // behind the service password: the line says where they are.
    auto* attivazione = new QLabel(kAttivazioneServizi, fpa);
    attivazione->setObjectName(QStringLiteral("lblAttivazioneServizi"));
    attivazione->setWordWrap(true);
    fpaL->addRow(attivazione);
    gl->addWidget(fpa);
    return fpa;
}

// "Accesso HUB FatturaPA", shown where the e-invoicing service is on.
QGroupBox* frmEnte::CreaAccessoHub(QWidget* generali, QVBoxLayout* gl) {
    auto* hub = new QGroupBox(QStringLiteral("Accesso HUB FatturaPA"), generali);
    auto* hubL = new QFormLayout(hub);
    NuovoTesto(QStringLiteral("txtFpaWsCliente"), hubL, QStringLiteral("Cod. Cliente"));
    NuovoTesto(QStringLiteral("txtFpaWsPwdS"), hubL, QStringLiteral("Pwd. Servizi 3-DES"))
        ->setEchoMode(QLineEdit::Password);
    // The constructor hides this box again when only PagoPA is in use. That step runs later and so
    // prevails over the parameter read here.
    hub->setVisible(Parametri::Interruttore(Parametri::LeggiParametro(QStringLiteral("FatturaPA")).Valore));
    gl->addWidget(hub);
    return hub;
}

// The control is only set up here. Its data are opened in Apri(), and closeEvent() asks it first
// whether the window may close.
void frmEnte::CreaEsercizi(QWidget* generali, QVBoxLayout* gl) {
    esercizi = new ucoEsercizi(generali);
    esercizi->setObjectName(QStringLiteral("ucoEsercizi"));
    esercizi->Caption(QStringLiteral("Tabella Esercizi Contabili"));
    esercizi->Tipo(2);
    esercizi->Border(1);
    gl->addWidget(esercizi);
}

// Tab "Opzioni": the enablings, the contingent-assets accounts and split payment.
void frmEnte::CreaOpzioni(QWidget* opzioni, bool coge) {
    auto* ol = new QVBoxLayout(opzioni);
    auto* abil = new QGroupBox(QStringLiteral("Abilitazioni"), opzioni);
    auto* abilL = new QFormLayout(abil);
    for (const Casella& c : kCaselle) {
        QCheckBox* k = NuovaCasella(QString::fromLatin1(c.nome), QString::fromUtf8(c.didascalia), abil);
        abilL->addRow(k);
        // Only boxes marked in kCaselle are hidden, and only with FlCoGe on: chkDelibera
        // disappears, chkAutorizza stays.
        if (coge && c.nascostaCoGe) k->hide();
    }
    auto* cod = NuovoTesto(QStringLiteral("txtCodCliente"), abilL, QStringLiteral("Codice Cliente"));
    cod->setMaxLength(5);
    cod->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9]{0,5}")), cod));
    NuovoTesto(QStringLiteral("txtInteresseLegale"), abilL, QStringLiteral("% Interesse legale"));
    ucoPdcEPSA = NuovoConto(QStringLiteral("ucoPdcEPSA"), false, abilL,
                            QStringLiteral("Conto delle Sopravvenienze Attive"));
    ucoPdcEPSP = NuovoConto(QStringLiteral("ucoPdcEPSP"), false, abilL,
                            QStringLiteral("Conto delle Sopravvenienze Passive"));
    abilL->setRowVisible(ucoPdcEPSA, !coge);
    abilL->setRowVisible(ucoPdcEPSP, !coge);
    ol->addWidget(abil);
    auto* sp = new QGroupBox(QStringLiteral("Split Payment"), opzioni);
    auto* spL = new QFormLayout(sp);
    QCheckBox* chkSP = NuovaCasella(QStringLiteral("chkSplitPayment"),
                                    QStringLiteral("Attiva gestione IVA Split Payment acquisti"), sp);
    spL->addRow(chkSP);
    // Two signals on purpose. toggled also fires when CaricaDati() sets the box, so the account
    // fields follow the loaded state; clicked needs the user, so loading does not count as an
    // edit.
    connect(chkSP, &QCheckBox::toggled, this, [this](bool on) { splitPayment(on); });
    connect(chkSP, &QCheckBox::clicked, this, [this] { segna(); });
    ucoPdcFIvaSP = NuovoConto(QStringLiteral("ucoPdcFIvaSP"), true, spL, QString());
    ucoPdcEPIvaSP = NuovoConto(QStringLiteral("ucoPdcEPIvaSP"), false, spL, QString());
    ucoPdcFIvaSP2 =
        NuovoConto(QStringLiteral("ucoPdcFIvaSP2"), true, spL, QStringLiteral("Conto IVA SP commerciale"));
    cmdPdcIvaSP = new QPushButton(QStringLiteral("Crea Conto"), sp);
    cmdPdcIvaSP->setObjectName(QStringLiteral("cmdPdcIvaSP"));
    cmdPdcIvaSP->setToolTip(QStringLiteral("Creazione guidata del conto IVA Split Payment"));
    connect(cmdPdcIvaSP, &QPushButton::clicked, this, &frmEnte::cmdPdcIvaSP_Click);
    // Once an account is chosen the "Crea Conto" button has no more use, and regolaCreaConto()
    // takes it away.
    connect(ucoPdcFIvaSP, &CampoConto::Scelto, this, [this] { regolaCreaConto(); });
    spL->addRow(cmdPdcIvaSP);
    ol->addWidget(sp);
    // Of these two accounts one is shown, according to FlCoGe. Salva() and CaricaDati() make the
    // same choice when they write and read the parameter, so the three must agree.
    ucoPdcEPIvaSP->setVisible(coge);
    ucoPdcFIvaSP->setVisible(!coge);
}

// A VAT account chosen enables its financial twin; every account chosen sets the
// filters of the others.
void frmEnte::CollegaConti() {
    // The financial VAT field can be used only while the balance-sheet field beside it has a text.
    // The purchase pair below works in the same way.
    connect(ucoPdcEPIVA, &CampoConto::Scelto, this, [this] {
        ucoPdcFIVA->setEnabled(!ucoPdcEPIVA->Text().isEmpty());
        filtri();
    });
    connect(ucoPdcEPIVAa, &CampoConto::Scelto, this, [this] {
        ucoPdcFIVAa->setEnabled(!ucoPdcEPIVAa->Text().isEmpty());
        filtri();
    });
    for (CampoConto* c :
         {ucoPdcFIVA, ucoPdcFIVAa, ucoPdcFIvaSP, ucoPdcFIvaSP2, ucoPdcEPIvaSP, ucoPdcEPSA, ucoPdcEPSP})
        connect(c, &CampoConto::Scelto, this, [this] { filtri(); });
}

// The controls bound to the entity's columns, the size, and the data loaded.
void frmEnte::Apri(QWidget* generali, QWidget* opzioni) {
    // The controls must already exist with the names listed in legami(). The change handler is
    // installed before the data are loaded, which is why CaricaDati() clears modificato_ as its
    // last step.
    legame_ = new FormBinder(this, legami(), QStringLiteral("Ente"));
    legame_->onModifica([this] { segna(); });

    Globale::ImpostaAspettoForm(this);
    // As wide as the pages' fields need, at most 640 high: the pages scroll.
    const int larghezza = std::max(generali->sizeHint().width(), opzioni->sizeHint().width()) +
                          style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 40;
    // The height is capped at 640: hints of 300 for the window and 900 for the page would need
    // 1200 and give 640, while 150 and 250 give 400.
    resize(larghezza, std::min(640, sizeHint().height() + generali->sizeHint().height()));
    setWindowTitle(Globale::Ente().RagSoc);
    // A failure to open the years table is dropped without a message, so the settings of the
    // entity are loaded all the same.
    try {
        esercizi->Apri();
    } catch (const std::exception&) {
    }
    filtri();
    CaricaDati();
}

// The conditions are fixed and do not depend on what is chosen, so calling this again at any
// moment does no harm. The two financial VAT accounts get no condition here.
void frmEnte::filtri() {
    ucoPdcEPIVA->Filtri = {{"FlIva", true}, {"Flag", "P"}};
    ucoPdcEPIVAa->Filtri = {{"FlIva", true}};
    ucoPdcEPSA->Filtri = {{"Flag", "R"}, {"FlMovFin", true}};
    ucoPdcEPSP->Filtri = {{"Flag", "C"}, {"FlMovFin", true}};
    ucoPdcFIvaSP->Filtri = {{"Tipo", "E"}};
    ucoPdcFIvaSP2->Filtri = {{"Tipo", "E"}};
    ucoPdcEPIvaSP->Filtri = {{"Tipo", "P"}};
}

// Takes the index of the option clicked. Index 0 disables the four VAT accounts and also empties
// them; 1 and 2 only enable them, and the interest rate is open for 2 alone. After going from 2 to
// 0 and back to 2 the accounts are blank, and "Annulla" reloads the stored ones.
void frmEnte::gestioneIva(int i) {
    const bool gestita = i != 0;
    for (CampoConto* c : {ucoPdcEPIVA, ucoPdcFIVA, ucoPdcEPIVAa, ucoPdcFIVAa}) {
        c->setEnabled(gestita);
        if (!gestita) c->Svuota();
    }
    if (!gestita)
        caselle[QStringLiteral("chkArrLiqIVA")]->setEnabled(false);
    else
        caselle[QStringLiteral("chkArrLiqIVA")]->setEnabled(true);
    testi[QStringLiteral("txtInteressi")]->setEnabled(i == 2);
    filtri();
}

// Switching off empties the three accounts as well as disabling them, so no old account is left
// behind a cleared box. The button is adjusted last because its state depends on whether an
// account is still present.
void frmEnte::splitPayment(bool attivo) {
    for (CampoConto* c : {ucoPdcFIvaSP, ucoPdcFIvaSP2, ucoPdcEPIvaSP}) {
        c->setEnabled(attivo);
        if (!attivo) c->Svuota();
    }
    filtri();
    regolaCreaConto();
}

// The button is offered only when the split payment is on, no financial account is chosen and
// FlCoGe is off. It has to be called after each change to the box or the account.
void frmEnte::regolaCreaConto() {
    const bool on = caselle[QStringLiteral("chkSplitPayment")]->isChecked() &&
                    ucoPdcFIvaSP->Text().isEmpty() && !Globale::Run().FlCoGe;
    cmdPdcIvaSP->setVisible(on);
    cmdPdcIvaSP->setEnabled(on);
}

void frmEnte::cmdPdcIvaSP_Click() {
    // The guided creation belongs to an optional service. Without it the user is told so and
    // nothing changes.
    ServiziElaborazioni* elaborazioni = Servizi::di<ServiziElaborazioni>();
    if (!elaborazioni) {
        Seams::prompt().info(QStringLiteral("Procedura non disponibile in questa installazione."));
        return;
    }
    const auto creato = elaborazioni->Elaborazione(this, 0);
    // No result, or a result with an empty type, means that no account was created, and the field
    // keeps its content. Otherwise the account is only placed in the field: the parameter is
    // written when the user saves.
    if (creato && !creato->Tipo.isEmpty()) {
        ucoPdcFIvaSP->Imposta(
            contoF(creato->Tipo, creato->Titolo, creato->Categoria, creato->Capitolo, creato->Voce),
            creato->DescrizioneExt);
        segna();
    }
    regolaCreaConto();
}

void frmEnte::CaricaDati() {
    claEnte& e = Globale::Ente();
    (void)e.Load();
    legame_->daRecord(e.valori());
    // A letter other than N, M or T gives -1. No option is then selected, and Salva() leaves
    // GestIVA as it was unless the user picks one.
    const int opz = e.GestIVA == u"N" ? 0 : e.GestIVA == u"M" ? 1 : e.GestIVA == u"T" ? 2 : -1;
    // An exclusive radio button that is checked cannot be unchecked by code, so exclusivity is
    // lifted while each one is cleared.
    for (auto* o : optIVA) o->setAutoExclusive(false), o->setChecked(false), o->setAutoExclusive(true);
    if (opz >= 0) {
        optIVA[opz]->setChecked(true);
        // The enabling is repeated here instead of calling gestioneIva(), which would also empty
        // the accounts when the index is 0.
        for (CampoConto* c : {ucoPdcEPIVA, ucoPdcFIVA, ucoPdcEPIVAa, ucoPdcFIVAa}) c->setEnabled(opz != 0);
        testi[QStringLiteral("txtInteressi")]->setEnabled(opz == 2);
    }
    ucoPdcEPIVA->Imposta(contoEP(e.MastroPdcIva, e.ContoPdcIva, e.PartitaPdcIva));
    ucoPdcFIVA->Imposta(
        contoF(e.TipoPdcIva, e.TitoloPdcIva, e.CategoriaPdcIva, e.CapitoloPdcIva, e.VocePdcIva));
    ucoPdcEPIVAa->Imposta(contoEP(e.MastroPdcIVAa, e.ContoPdcIVAa, e.PartitaPdcIVAa));
    ucoPdcFIVAa->Imposta(
        contoF(e.TipoPdcIVAa, e.TitoloPdcIVAa, e.CategoriaPdcIVAa, e.CapitoloPdcIVAa, e.VocePdcIVAa));
    ucoPdcEPSA->Imposta(contoEP(e.MastroSA, e.ContoSA, e.PartitaSA));
    ucoPdcEPSP->Imposta(contoEP(e.MastroSP, e.ContoSP, e.PartitaSP));
    filtri();

    const bool coge = Globale::Run().FlCoGe;
    // The second split-payment account is shown only with FlCoGe off and a VAT management other
    // than "N".
    ucoPdcFIvaSP2->setVisible(!coge && e.GestIVA != u"N");
    const Parametri::Lettura sp = Parametri::LeggiParametro(QStringLiteral("SplitPayment"));
    const QString valore = sp.Valore.trimmed();
    QCheckBox* chk = caselle[QStringLiteral("chkSplitPayment")];
    // The state is set before the accounts are decoded, because switching off empties them.
    // splitPayment() is also called directly: setChecked() emits toggled only on a change, so a
    // box already in the right state would otherwise leave the fields untouched.
    chk->setChecked(!valore.isEmpty());
    splitPayment(!valore.isEmpty());
    if (!valore.isEmpty()) {
        if (coge) {
            ucoPdcEPIvaSP->Decodifica(valore);
        } else {
            ucoPdcFIvaSP->Decodifica(valore);
            QString sp2;
            // The parameter's value has room for one account. The second is kept in its note under
            // the tag ContoIvaSP2, and without that tag the field is not filled.
            if (Condivisa::LeggiTag(sp.Note, QStringLiteral("ContoIvaSP2"), sp2))
                ucoPdcFIvaSP2->Decodifica(sp2);
        }
        filtri();
    }
    regolaCreaConto();
    // Must stay last: filling the controls above can trigger the change handlers, and a form just
    // loaded has nothing to save.
    modificato_ = false;
}

bool frmEnte::Salva() {
    claEnte& e = Globale::Ente();
    // Starting from the entity's present values means that columns with no bound control keep
    // theirs; aRecord() then puts the bound fields over them.
    QVariantMap valori = e.valori();
    legame_->aRecord(valori);
    // The body's codes name the issuer of every electronic invoice: checked as a
    // party's are, the user deciding whether to go on; No saves nothing.
    const auto continua = [](const QString& testo) {
        return Seams::prompt().message(testo, Buttons::YesNo, Icon::Information) == Answer::Yes;
    };
    // The question appears only when the check fails. Both checks read the map and not the entity,
    // so answering No leaves the shared object as it was.
    if (!Globale::ControllaCodiceFiscale(valori.value(QStringLiteral("CodFisc")).toString().trimmed()) &&
        !continua(QStringLiteral("Attenzione, Codice Fiscale non corretto. Continuare?")))
        return false;
    if (!Globale::ControllaPartitaIva(valori.value(QStringLiteral("Piva")).toString().trimmed(),
                                      QStringLiteral("IT")) &&
        !continua(QStringLiteral("Attenzione, Partita IVA non corretta. Continuare?")))
        return false;
    e.assegna(valori);
    e.FpaWsCliente = e.FpaWsCliente.trimmed();
    e.FpaWsPwdS = e.FpaWsPwdS.trimmed();
    // There is no final else: with no option selected the stored periodicity is kept.
    if (optIVA[0]->isChecked())
        e.GestIVA = QStringLiteral("N");
    else if (optIVA[1]->isChecked())
        e.GestIVA = QStringLiteral("M");
    else if (optIVA[2]->isChecked())
        e.GestIVA = QStringLiteral("T");
    // From here on the account fields are copied part by part, in the opposite direction to
    // CaricaDati(). A new account needs a line in both methods, or it would be shown and never
    // saved, or saved and never shown.
    e.MastroPdcIva = ucoPdcEPIVA->codice("Mastro");
    e.ContoPdcIva = ucoPdcEPIVA->codice("Conto");
    e.PartitaPdcIva = ucoPdcEPIVA->codice("Partita");
    e.TipoPdcIva = ucoPdcFIVA->Tipo();
    e.TitoloPdcIva = ucoPdcFIVA->codice("Titolo");
    e.CategoriaPdcIva = ucoPdcFIVA->codice("Categoria");
    e.CapitoloPdcIva = ucoPdcFIVA->codice("Capitolo");
    e.VocePdcIva = ucoPdcFIVA->codice("Voce");
    e.MastroPdcIVAa = ucoPdcEPIVAa->codice("Mastro");
    e.ContoPdcIVAa = ucoPdcEPIVAa->codice("Conto");
    e.PartitaPdcIVAa = ucoPdcEPIVAa->codice("Partita");
    e.TipoPdcIVAa = ucoPdcFIVAa->Tipo();
    e.TitoloPdcIVAa = ucoPdcFIVAa->codice("Titolo");
    e.CategoriaPdcIVAa = ucoPdcFIVAa->codice("Categoria");
    e.CapitoloPdcIVAa = ucoPdcFIVAa->codice("Capitolo");
    e.VocePdcIVAa = ucoPdcFIVAa->codice("Voce");
    e.MastroSA = ucoPdcEPSA->codice("Mastro");
    e.ContoSA = ucoPdcEPSA->codice("Conto");
    e.PartitaSA = ucoPdcEPSA->codice("Partita");
    e.MastroSP = ucoPdcEPSP->codice("Mastro");
    e.ContoSP = ucoPdcEPSP->codice("Conto");
    e.PartitaSP = ucoPdcEPSP->codice("Partita");

    // Any result but Salvato ends here with false: the parameter is not written, and the caller
    // keeps modificato_ set, so closing asks again.
    if (e.Save() != claEnte::EsitoSave::Salvato) return false;
    // The split-payment parameter follows only settings that were written.
    const bool coge = Globale::Run().FlCoGe;
    const bool on = caselle[QStringLiteral("chkSplitPayment")]->isChecked();
    const QString testo = coge ? ucoPdcEPIvaSP->Text() : ucoPdcFIvaSP->Text();
    // With the box cleared this writes a single space; with the box set and no account it writes
    // "S".
    Parametri::ScriviParametro(QStringLiteral("SplitPayment"), ValoreSplitPayment(on, testo));
    if (!coge && on && !testo.isEmpty() && ucoPdcFIvaSP2->isVisibleTo(this)) {
        // The note is read back so that the tag is set within the text already stored, and the
        // parameter is then written again with the same value and the new note.
        QString note = Parametri::LeggiParametro(QStringLiteral("SplitPayment")).Note;
        Condivisa::ScriviTag(note, QStringLiteral("ContoIvaSP2"), ucoPdcFIvaSP2->Text());
        Parametri::ScriviParametro(QStringLiteral("SplitPayment"), ValoreSplitPayment(on, testo), note);
    }
    Seams::prompt().message(QStringLiteral("Anagrafica Ente aggiornata correttamente"), Buttons::Ok,
                            Icon::Information);
    return true;
}

// The changed flag is cleared only when Salva() succeeds; "Annulla" needs no such step because
// CaricaDati() clears it. Other keys do nothing.
void frmEnte::Toolbar_ButtonClick(const QString& chiave) {
    if (chiave == u"Salva") {
        if (Salva()) modificato_ = false;
    } else if (chiave == u"Annulla") {
        CaricaDati();
    }
}

// The years table comes first, and a true result from Chiudi() keeps the window open. On the way
// out the current year is loaded again into the shared object, as this window also hosts the years
// table.
void frmEnte::closeEvent(QCloseEvent* ev) {
    if (esercizi->Chiudi()) {
        ev->ignore();
        return;
    }
    if (modificato_) {
        const Answer a = Seams::prompt().message(QStringLiteral("Aggiornare i dati modificati?"),
                                                 Buttons::YesNoCancel, Icon::Question);
        // Salva() runs only after a Yes. Cancel, a failed save or a No to one of its checks keeps
        // the window open, while No to this question closes it and drops the edits still in the
        // controls.
        if (a == Answer::Cancel || (a == Answer::Yes && !Salva())) {
            ev->ignore();
            return;
        }
        // Cleared after No as well, so a further close event does not repeat the question.
        modificato_ = false;
    }
    (void)Globale::Esercizio().Load(Globale::Run().AnnoCorrente);
    ev->accept();
}
