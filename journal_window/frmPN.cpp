/*
 * Runs the journal entry window, whose header controls and pages work on one shared DocumentoPN,
 * doc_. The mode in modo_ decides which tabs, frames and buttons respond; Conferma moves it from
 * Testata to Righe and then to Ripartizione, where Salva is enabled. Header values stay in the
 * controls until ConfermaGenerale has them checked and AggiornaTestata copies them into doc_. The
 * rows must balance before ConfermaDettaglio opens the allocation tabs. ImpostaStatoIniziale
 * empties controls and entry together and goes back to Browse.
 */
#include "journal_window/frmPN.h"
#include "journal_window/frmDettaglio.h"
#include "journal_window/frmPNCassa.h"
#include "journal_window/frmPNCdC.h"
#include "journal_window/frmPNImpAcc.h"
#include "journal_window/frmPNScadenzario.h"

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "body/claIvaReg.h"
#include "commitments/claImpegno.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/TabelleFisse.h"
#include "common/values/Dates.h"
#include "common/values/TestoEuro.h"
#include "common/values/Valori.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/CampoMascherato.h"
#include "common/widgets/ComboColonne.h"
#include "common/widgets/FormBinder.h"
#include "common/widgets/Grid.h"
#include "journal_window/ConfermaTestata.h"
#include "journal_window/ControlliIvaPN.h"
#include "journal_window/ServiziFatturaPassiva.h"
#include "shell/Inizializza.h"
#include "shell/claAbilitazioni.h"
#include "shell/widgets/RegistroFinestre.h"
#include "ui_frmPN.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTabBar>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

// Each key is used twice: as the name of the image and as the tab data that records which light is
// shown.
const QString kSemVerde = u"SemVerde"_s;
const QString kSemRosso = u"SemRosso"_s;

// The toolbar: key, caption, image, tooltip, right (as Globale::AggiungiPulsante).
struct Pulsante {
    const char16_t *chiave, *didascalia, *immagine, *tooltip;
    int diritto;
};
// The key becomes the name that Toolbar_ButtonClick compares, and kModali and kModi refer to it
// too. A key changed here has to change in those places as well.
const Pulsante kPulsanti[] = {
    {u"Trova", u"Trova", u"Trova", u"Visualizza un elenco di registrazioni", 0},
    {u"Nuovo", u"Nuovo", u"Nuovo", u"Inserisci una nuova registrazione", 1},
    {u"FatturaPA", u"E-Fatture", u"FatturaPA", u"Inserisci un nuovo documento da file XML", 1},
    {u"Modifica", u"Modifica", u"Modifica", u"Modifica la registrazione", 2},
    {u"Conferma", u"Conferma", u"Conferma", u"Conferma i dati inseriti nella sezione corrente", 2},
    {u"Salva", u"Salva", u"Salva", u"Salva la registrazione", 2},
    {u"Elimina", u"Elimina", u"Elimina", u"Elimina la registrazione", 3},
    {u"Reinserisci", u"Reinserisci", u"Reinserisci", u"Elimina e reinserisci la registrazione", 2},
    {u"Annulla", u"Annulla", u"Annulla", u"Annulla le modifiche apportate alla registrazione", 2},
    {u"Stampa", u"Stampa", u"Anteprima", u"Stampa la registrazione corrente", 4},
    {u"Excel", u"Excel", u"Excel", u"Esporta in Excel", 4},
    {u"SchedaFPA", u"Scheda FPA", u"FatturaPA", u"Visualizza la scheda della fattura PA", 4},
    {u"OrdPag", u"Ord.Pag.", u"Anteprima", u"Stampa l'Ordine di Pagamento", 4},
};

// What each mode enables. Tabs 3 to 7 follow, where the mode allows them, the
// entry's allocation flags.
struct StatoModo {
    frmPN::Modo modo;
    bool ricerca, generale, dettagli, ripartizione;  // tabs 0, 1, 2 and 3..7
    bool frmGenerale, frmDettaglio, frameRipartizione;
    const char16_t* sezione;
    std::initializer_list<const char16_t*> pulsanti;  // enabled; the others of kModali disabled
};
// The buttons that ImpostaModo switches on and off. A button not listed here, such as Annulla or
// Excel, keeps its enabled state through a change of mode.
const char16_t* const kModali[] = {u"Trova", u"Nuovo",   u"Modifica",    u"Conferma",
                                   u"Salva", u"Elimina", u"Reinserisci", u"Stampa"};
// One row for each mode. Browse has to stay first, because statoDi falls back on the first row. In
// the Righe row, for example, tabs 1 and 2 are open, the header frame is locked, the rows can be
// edited and Conferma is the one enabled button of kModali.
const StatoModo kModi[] = {
    {frmPN::Modo::Browse, true, false, false, false, false, false, false, u"", {u"Trova", u"Nuovo"}},
    {frmPN::Modo::Consultazione,
     true,
     true,
     true,
     true,
     false,
     false,
     false,
     u"",
     {u"Trova", u"Nuovo", u"Stampa", u"Modifica", u"Elimina", u"Reinserisci"}},
    {frmPN::Modo::Testata, false, true, false, false, true, true, true, u"Generale", {u"Conferma"}},
    {frmPN::Modo::Righe, false, true, true, false, false, true, true, u"Dettaglio", {u"Conferma"}},
    {frmPN::Modo::Ripartizione, false, true, true, true, false, false, true, u"", {u"Salva"}},
};
const StatoModo& statoDi(frmPN::Modo m) {
    for (const StatoModo& s : kModi)
        if (s.modo == m) return s;
    return kModi[0];
}

// The reset of the controls by their mark: text boxes emptied, boxes unticked
// (running their click), combos without choice, look-ups cleared. The data
// frames ("FRM") are disabled by the browse mode. Controls not listed (the
// search fields, the document-type options) keep their values.
const char16_t* const kMarcaBL[] = {
    u"txtNumReg",      u"txtNumRegNew",      u"txtDataReg",  u"txtDataComp",        u"txtDataDoc",
    u"txtNumDoc",      u"txtDescrizione",    u"txtDataSca",  u"txtNumProtFat",      u"txtNumRegFat",
    u"txtIDFatturaPA", u"txtNumProt",        u"txtDataProt", u"txtNumRif",          u"txtDataRif",
    u"txtAnnoRif",     u"txtDataIvaSospesa", u"txtRitenuta", u"txtCassaPrevidenza", u"txtINPS",
    u"txtDataPagRA",   u"txtDataVerRA",      u"txtSaldoPN",  u"txtSaldoIVA",        u"txtSaldoRA",
    u"txtSaldoCdC",    u"txtSaldoEC",        u"txtSaldoImp", u"txtSaldoAcc",        u"txtSaldoCassa",
};
// Same boxes as the caselle table in reimpostaMarcati, which pairs them with their click handlers.
const char16_t* const kMarcaCHK[] = {u"chkIVA",       u"chkIvaSospesa",   u"chkRitenuta", u"chkRegFat",
                                     u"chkRegFatIVA", u"chkSplitPayment", u"chkVarRes"};
// Each name must belong to a QComboBox of this window, since the reset uses the control it finds
// directly.
const char16_t* const kMarcaCMB[] = {u"cmbIvaReg", u"cmbTributo"};
const char16_t* const kMarcaUCO[] = {u"ucoCausali",    u"ucoCliFor", u"ucoCollProf", u"ucoCodECF",
                                     u"ucoCodTipoDoc", u"ucoCIG",    u"ucoCUP"};

// The table strings must end with a null character, because fromUtf16 gets no length.
QString testoTabella(const char16_t* s) {
    return QString::fromUtf16(s);
}

// With these two reasons the party look-up stays enabled even when neither VAT nor withholding is
// ticked. The click handlers of both boxes ask this before they disable it.
bool causaleConAnagrafica(const QString& c) {
    return c == u"ST" || c == u"GP";
}

// The text of a date box as a date, when it holds one.
std::optional<QDate> dataDi(const CampoMascherato* c) {
    // Empty or incomplete text gives no value, so callers test the result before they use the day.
    return Date::parse(c->Text());
}

}  // namespace

// Builds the pages over doc_, loads the rights, prepares the controls and resets the entry, and
// connects the header's signals last. Rights passed by the caller are used as they are; otherwise
// those of the current user are read.
frmPN::frmPN(QWidget* parent, std::optional<claAutorizzazione> diritti)
    : QWidget(parent),
      ui_(std::make_unique<Ui::frmPN>()),
      aut_(diritti ? *diritti : claAutorizzazione::Crea()) {
    ui_->setupUi(this);
    // Closing the window also deletes it, so whoever opened it must not keep using the pointer
    // after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    // The rows page of the Dettagli tab, over the entry being edited.
    dettaglio_ = new frmDettaglio(doc_, ui_->tab_2);
    dettaglio_->setObjectName(u"frmDettaglio"_s);
    ui_->layoutDettagli->addWidget(dettaglio_);
    // The page refreshes its totals when the entry's balances change; the window
    // its Quadratura and tab lights.
    connect(dettaglio_, &frmDettaglio::Aggiornato, this, [this] {
        MostraSaldi();
        ImpostaSemafori();
    });
    // The cost-centre page of tab 3.
    cdc_ = new frmPNCdC(doc_, ui_->frmCdC);
    cdc_->setObjectName(u"frmPNCdC"_s);
    ui_->layout_frmCdC->addWidget(cdc_);

    // The header's columns; the look-ups, options and combos are copied by AggiornaTestata.
    legame_ = new FormBinder(this,
                             {{"txtDataReg", "DataReg", TipoCampo::Data},
                              {"txtDataComp", "DataComp", TipoCampo::Data},
                              {"txtDataDoc", "DataDoc", TipoCampo::Data},
                              {"txtNumDoc", "NumDoc"},
                              {"txtDescrizione", "Descrizione"},
                              {"txtDataSca", "DataSca", TipoCampo::Data},
                              {"txtNumProtFat", "NumProtFat"},
                              {"chkRegFat", "FlRegFat", TipoCampo::Flag},
                              {"txtNumRegFat", "NumRegFat", TipoCampo::Intero},
                              {"chkRegFatIVA", "FlRegFatIVA", TipoCampo::Flag},
                              {"chkSplitPayment", "FlSplitPayment", TipoCampo::Flag},
                              {"txtIDFatturaPA", "IDFatturaPA"},
                              {"txtNumProt", "NumProt", TipoCampo::Intero},
                              {"txtDataProt", "DataProt", TipoCampo::Data},
                              {"txtNumRif", "NumRif"},
                              {"txtAnnoRif", "AnnoRif", TipoCampo::Intero},
                              {"chkIvaSospesa", "FlIvaSospesa", TipoCampo::Flag},
                              {"txtDataIvaSospesa", "DataIvaSospesa", TipoCampo::Data},
                              {"chkRitenuta", "FlRitenuta", TipoCampo::Flag},
                              {"txtDataPagRA", "DataPagRA", TipoCampo::Data},
                              {"txtDataVerRA", "DataVerRA", TipoCampo::Data}},
                             u"PrimaNotaTesta"_s);

    Globale::CentraForm(this);
    if (!diritti) {
        const UtenteCorrenteInfo& u = Globale::Run().UtenteCorrente;
        // Has to come before PreparaFinestra, which hands aut_ to each toolbar button it adds.
        aut_.Autorizzazione(u.Nome, u"MnuPN"_s, u.Gruppo);
    }
    // The reset that follows needs what is created here: ImpostaModo looks up the toolbar buttons
    // by key and uses them at once.
    PreparaFinestra();
    ImpostaStatoIniziale();

    // Connected after the reset, so that emptying the boxes there does not run these handlers
    // during construction.
    connect(ui_->Toolbar, &QToolBar::actionTriggered, this,
            [this](QAction* a) { Toolbar_ButtonClick(a->objectName()); });
    // The leading :: names the look-up class, because this window has members with similar names.
    connect(ui_->ucoCausali, &::ucoCausali::Change, this, &frmPN::ucoCausali_Change);
    connect(ui_->ucoCliFor, &ucoCliFor::AfterClick, this, &frmPN::ucoCliFor_AfterClick);
    connect(ui_->ucoCollProf, &ucoCollProf::Change, this, &frmPN::ucoCollProf_Change);
    connect(ui_->ucoContratto, &ucoCIG::Change, this, &frmPN::ucoContratto_Change);
    connect(ui_->ucoCIG, &ucoCIG::Change, this, &frmPN::ucoCIG_Change);
    connect(ui_->ucoCUP, &ucoCIG::Change, this, &frmPN::ucoCUP_Change);
    connect(ui_->ucoContratto, &ucoCIG::Apertura, this, &frmPN::ucoContratto_Apertura);
    connect(ui_->ucoCIG, &ucoCIG::Apertura, this, &frmPN::ucoCIG_Apertura);
    connect(ui_->ucoCUP, &ucoCIG::Apertura, this, &frmPN::ucoCUP_Apertura);
    connect(ui_->chkIVA, &QCheckBox::clicked, this, &frmPN::chkIVA_Click);
    connect(ui_->chkRitenuta, &QCheckBox::clicked, this, &frmPN::chkRitenuta_Click);
    connect(ui_->chkIvaSospesa, &QCheckBox::clicked, this, &frmPN::chkIvaSospesa_Click);
    connect(ui_->chkRegFat, &QCheckBox::clicked, this, &frmPN::chkRegFat_Click);
    connect(ui_->chkSplitPayment, &QCheckBox::clicked, this, &frmPN::chkSplitPayment_Click);
    connect(ui_->chkVarRes, &QCheckBox::clicked, this, &frmPN::chkVarRes_Click);
    connect(ui_->optIVA_1, &QRadioButton::clicked, this, &frmPN::optIVA_Click);
    connect(ui_->optIVA_2, &QRadioButton::clicked, this, &frmPN::optIVA_Click);
    // A change made by scriviDescrizione does not count. Any other change of the text marks the
    // description as the user's, and ComponiDescrizione then leaves it alone.
    connect(ui_->txtDescrizione, &QLineEdit::textChanged, this, [this] {
        if (!componendo_) flDescrizione_ = true;
    });
    connect(ui_->txtNumDoc, &QLineEdit::textChanged, this, &frmPN::ComponiDescrizione);
    connect(ui_->txtDataDoc->casella(), &QLineEdit::textChanged, this, &frmPN::ComponiDescrizione);
    for (QObject* o :
         {static_cast<QObject*>(ui_->cmbIvaReg), static_cast<QObject*>(ui_->txtDataReg->casella()),
          static_cast<QObject*>(ui_->txtDataRif->casella())})
        o->installEventFilter(this);
    // These boxes are filtered for their key presses; the limits of each are in the table in
    // eventFilter, so a box added here needs a row there.
    for (QLineEdit* t : {ui_->txtNumRegNew, ui_->txtNumRegFat, ui_->txtNumProt, ui_->txtAnnoRif,
                         ui_->txtRitenuta, ui_->txtCassaPrevidenza, ui_->txtINPS})
        t->installEventFilter(this);
}

// Defined here because the generated Ui class is complete in this file, as deleting ui_ requires.
frmPN::~frmPN() = default;

QAction* frmPN::pulsante(const QString& chiave) const {
    return Globale::Pulsante(ui_->Toolbar, chiave);
}

// ImpostaModo locks and unlocks the whole rows page through this widget.
QWidget* frmPN::frameDettaglio() const {
    return dettaglio_;
}

QWidget* frmPN::controllo(const QString& nome) const {
    // A control of the window, not one of the same name inside a look-up control.
    for (QWidget* w : findChildren<QWidget*>(nome)) {
        // Climbs from the control to the window and rejects it when a parent's class name starts
        // with "uco". Controls of the embedded pages are accepted, which is how chkIVA_Click
        // reaches txtTotImp. The result is null when no control qualifies.
        bool interno = false;
        for (QWidget* p = w->parentWidget(); p && p != this; p = p->parentWidget())
            interno = interno || QString::fromLatin1(p->metaObject()->className()).startsWith(u"uco");
        if (!interno) return w;
    }
    return nullptr;
}

QString frmPN::Sezione() const {
    // Empty in the modes without a section name: Browse, Consultazione and Ripartizione.
    return testoTabella(statoDi(modo_).sezione);
}

void frmPN::nonDisponibile(const QString& cosa) {
    Seams::prompt().warning(cosa + u": funzione non disponibile in questa versione."_s);
}

// --- set-up -------------------------------------------------------------------------------------

void frmPN::PreparaFinestra() {
    // The commitments, assessments and cash pages over the entry.
    ui_->layout_frmImpegni->addWidget(
        new frmPNImpAcc(doc_, DocumentoPN::LatoImpAcc::Impegni, ui_->frmImpegni));
    ui_->layout_frmAccertamenti->addWidget(
        new frmPNImpAcc(doc_, DocumentoPN::LatoImpAcc::Accertamenti, ui_->frmAccertamenti));
    ui_->layout_frmMR->addWidget(new frmPNCassa(doc_, ui_->frmMR));
    const RunState& run = Globale::Run();
    const int anno = run.AnnoCorrente;
    claAbilitazioni& abil = Globale::Abilitazioni();
    Globale::ImpostaAspettoForm(this);

    for (const Pulsante& p : kPulsanti)
        Globale::AggiungiPulsante(ui_->Toolbar, testoTabella(p.chiave),
                                  Globale::Didascalia14(testoTabella(p.didascalia)), testoTabella(p.immagine),
                                  testoTabella(p.tooltip), aut_, p.diritto);
    // Hidden at first. Visibility and enabling are separate: ImpostaModo enables buttons but does
    // not show them, so a button hidden here stays hidden when a mode enables it.
    pulsante(u"SchedaFPA"_s)->setVisible(false);
    if (!(run.FlCoGe && abil.FatturaPA())) pulsante(u"FatturaPA"_s)->setVisible(false);
    // In a year with Stato C the commands that create, change or delete an entry are taken away;
    // searching, consulting and printing remain.
    if (Globale::Esercizio().Stato == u"C")
        for (const char* k : {"Nuovo", "FatturaPA", "Modifica", "Elimina", "Reinserisci"})
            pulsante(QString::fromLatin1(k))->setVisible(false);
    pulsante(u"OrdPag"_s)->setVisible(false);
    pulsante(u"Reinserisci"_s)->setVisible(false);

    if (run.FlCoGe) {
        for (QWidget* w : std::initializer_list<QWidget*>{
                 ui_->lblRegFatRic, ui_->cmbRegFatRic, ui_->chkVarRes, ui_->lblSaldoImp, ui_->txtSaldoImp,
                 ui_->lblSaldoAcc, ui_->txtSaldoAcc, ui_->lblSaldoCassa, ui_->txtSaldoCassa,
                 ui_->lblIDFatturaPA, ui_->txtIDFatturaPA})
            w->setVisible(false);
        // The pages still exist behind the hidden tabs, and ImpostaModo can go on addressing the
        // tabs by the same indexes.
        for (int t : {5, 6, 7}) ui_->tabPN->setTabVisible(t, false);
    }
    if (!abil.CigSuLiquidazione())
        for (QWidget* w : std::initializer_list<QWidget*>{ui_->lblCIG, ui_->ucoCIG, ui_->lblCUP, ui_->ucoCUP})
            w->setVisible(false);
    ui_->dbgRicerca->setCaption({});
    // chkIVA can then not be ticked by hand. Code that ticks it still runs through chkIVA_Click,
    // which tests GestIVA again before it opens the VAT frame.
    if (Globale::Ente().GestIVA == u"N") ui_->chkIVA->setEnabled(false);

    ui_->cmbTributo->addItems(Globale::CodiciTributo());
    ui_->cmbRegFatRic->addItem(u" "_s, 0);
    ui_->cmbRegFatRic->addItem(u"Documenti nel registro"_s, 1);
    ui_->cmbRegFatRic->addItem(u"Documenti passivi"_s, 2);

    ui_->ucoIvaRegRic->Apri();
    ui_->ucoIvaRegRic->Clear();
    ui_->ucoCausaliRic->Apri();
    ui_->ucoCausali->Apri();
    ui_->ucoCodECF->Apri(true);
    ui_->ucoCollProf->Apri();
    // Depends on the year of work, not on the date of an entry, because it belongs to the search
    // tab.
    ui_->chkSplitPaymentRic->setVisible(anno >= 2017);
    ui_->ucoCUP->flCUP(true);

    ComboColonne* reg = ui_->cmbIvaReg;
    reg->setColonne({u"Codice"_s, u"Descrizione"_s, u"FlagCF"_s});
    db::Query q = Globale::ConnessioneEnte().query(
        u"SELECT Codice, Descrizione, FlagCF FROM TabIvaReg ORDER BY Codice"_s);
    while (q.next()) reg->aggiungiRiga({q.value(0), q.value(1), q.value(2)});
    Globale::ImpostaCombo(reg, false, true);
    // FlagCF stays in the model although it is not shown: ConfermaGenerale, AggiornaTestata and
    // ImpostaRegistroIva read it through ValoreColonnaCombo.
    reg->tabella()->setColumnHidden(2, true);
    // The box shows the chosen register by its name; the list shows code and name.
    reg->setColonnaTesto(1);
    // Starts without a register. Otherwise the first one loaded would pass for the user's choice.
    reg->setCurrentIndex(-1);

    if (run.FlCoGe && !Globale::Esercizio().GestEC) ui_->tabPN->setTabText(4, u"Pagamento"_s);
    // A year that keeps neither due dates nor payments never enables the tab: its
    // tip says where they are switched on and where the terms come from.
    if (!Globale::Esercizio().GestEC && !Globale::Esercizio().GestPag)
        ui_->tabPN->setTabToolTip(4, kScadenzarioSpento);

    // Tab 4: the Scadenzario page over the entry.
    scadenzario_ = new frmPNScadenzario(doc_, ui_->frmScadenzario);
    scadenzario_->setObjectName(u"frmPNScadenzario"_s);
    ui_->layout_frmScadenzario->addWidget(scadenzario_);

    // The controls as the unticked boxes and the unchosen options leave them.
    ui_->frmIVA->setEnabled(false);
    ui_->frmRA->setEnabled(false);
    ui_->txtDataIvaSospesa->setEnabled(false);
    ui_->txtNumRif->setEnabled(false);
    ui_->txtDataRif->setEnabled(false);
    ui_->txtNumReg->setEnabled(false);
    PreparaRicerca();
}

// --- modes --------------------------------------------------------------------------------------

void frmPN::ImpostaModo(Modo m) {
    // Applies a row of kModi to tabs, frames and buttons, then selects the tab on which the mode
    // works. The allocation flags of doc_ must be set before the call, because they are read here
    // once and later changes do not reach the tabs.
    modo_ = m;
    const StatoModo& s = statoDi(m);
    QTabWidget* tab = ui_->tabPN;
    tab->setTabEnabled(0, s.ricerca);
    tab->setTabEnabled(1, s.generale);
    tab->setTabEnabled(2, s.dettagli);
    // While browsing a paid document tab 4 shows the registrations that pay it.
    const bool flag[] = {
        doc_.flCdC, doc_.flScadenze || doc_.flPagamenti || (m == Modo::Consultazione && doc_.flRiferimenti),
        doc_.flImpegni, doc_.flAccertamenti, doc_.flCassa};
    // The flags are in tab order: position 0 is tab 3 and position 4 is tab 7. With only flImpegni
    // set, Ripartizione enables tab 5 and no other allocation tab.
    for (int i = 0; i < 5; ++i) tab->setTabEnabled(3 + i, s.ripartizione && flag[i]);

    ui_->frmGenerale->setEnabled(s.frmGenerale);
    frameDettaglio()->setEnabled(s.frmDettaglio);
    for (QWidget* f : std::initializer_list<QWidget*>{ui_->frmCdC, ui_->frmScadenzario, ui_->frmImpegni,
                                                      ui_->frmAccertamenti, ui_->frmMR})
        f->setEnabled(s.frameRipartizione);

    // Each button of kModali is set in both directions, so nothing remains enabled from the
    // previous mode.
    for (const char16_t* k : kModali) {
        bool attivo = false;
        for (const char16_t* a : s.pulsanti) attivo = attivo || testoTabella(a) == testoTabella(k);
        pulsante(testoTabella(k))->setEnabled(attivo);
    }
    // Only hidden here; a change to Consultazione leaves its visibility as it was.
    if (m != Modo::Consultazione) pulsante(u"OrdPag"_s)->setVisible(false);

    switch (m) {
        case Modo::Browse:
            tab->setCurrentIndex(0);
            break;
        // The current tab is kept, so a change to consultation does not move the user.
        case Modo::Consultazione:
            break;
        case Modo::Testata:
            tab->setCurrentIndex(1);
            break;
        case Modo::Righe:
            tab->setCurrentIndex(2);
            break;
        case Modo::Ripartizione:
            // Opens the first tab that has something to allocate. With flImpegni and flCassa set
            // that is tab 5, not tab 7. With no flag set the current tab stays.
            for (int i = 0; i < 5; ++i)
                if (flag[i]) {
                    tab->setCurrentIndex(3 + i);
                    break;
                }
            break;
    }
}

// Clears the remembered values, applies Browse, empties the controls and then rebuilds the rows
// and grids of the entry. It asks nothing: the callers that could lose an edit ask first.
void frmPN::ImpostaStatoIniziale() {
    // Cleared before the boxes are unticked, because their handlers read causale_. An old ST or GP
    // would make them leave the party look-up enabled.
    causale_.clear();
    cliFor_ = 0;
    codPag_.clear();
    idInvioCF_.clear();
    posInvioCF_ = 0;
    doc_.Testa = claPNTesta();
    doc_.TotImp = Amount();
    flNuovo_ = flModifica_ = flRiferimenti_ = false;
    doc_.flCdC = doc_.flScadenze = doc_.flPagamenti = doc_.flImpegni = doc_.flAccertamenti = doc_.flCassa =
        false;

    ImpostaModo(Modo::Browse);
    // Tabs 2 to 7 carry lights. The icon and the key stored with it are removed together, so they
    // cannot disagree.
    for (int i = 2; i <= 7; ++i) {
        ui_->tabPN->setTabIcon(i, QIcon());
        ui_->tabPN->tabBar()->setTabData(i, QVariant());
    }

    ui_->ucoCliFor->Enabled(false);
    ui_->ucoCausali->Enabled(true);
    for (::ucoCIG* c : {ui_->ucoContratto, ui_->ucoCIG, ui_->ucoCUP}) c->ClearAll();
    ui_->ucoDocumenti->Clear();

    // These appear again when they apply: txtNumRegNew when an entry is modified, the split
    // payment controls and chkRegFat according to the registration date.
    for (QWidget* w :
         std::initializer_list<QWidget*>{ui_->txtNumRegNew, ui_->chkRegFat, ui_->chkSplitPayment,
                                         ui_->lblIDFatturaPA, ui_->txtIDFatturaPA, ui_->lblTravaso})
        w->setVisible(false);
    ui_->ucoCodTipoDoc->Enabled(false);
    ui_->fraECF->setVisible(Globale::Run().FlCoGe && Globale::Run().AnnoCorrente > 2010);

    reimpostaMarcati();
    // After reimpostaMarcati on purpose: emptying txtDescrizione there counts as a change and sets
    // this flag, which would stop the proposed description for the next entry.
    flDescrizione_ = false;

    // chkRegFat is unticked by now, so this hides the number and clears its mark; the next entry
    // can have a number proposed again.
    ImpostaRegistroFatture();
    doc_.CreaRecordsetRighe();
    doc_.CreaRecordsetRigheIVA();
    // Every allocation grid and its rows grid are created anew, so no allocation of the previous
    // entry is carried over.
    for (auto crea :
         {&DocumentoPN::CreaGrigliaCdC, &DocumentoPN::CreaGrigliaRigheCdC, &DocumentoPN::CreaGrigliaEC,
          &DocumentoPN::CreaGrigliaRigheEC, &DocumentoPN::CreaGrigliaImpegni,
          &DocumentoPN::CreaGrigliaRigheImp, &DocumentoPN::CreaGrigliaAccertamenti,
          &DocumentoPN::CreaGrigliaRigheAcc, &DocumentoPN::CreaGrigliaMR, &DocumentoPN::CreaGrigliaRigheMR})
        (doc_.*crea)();
    doc_.flRiferimenti = false;
    doc_.flNuovo = doc_.flModifica = false;
    // Last, when the unticked boxes have already put FlIVA and FlVarRes back to false.
    MostraColonneRighe();
}

void frmPN::reimpostaMarcati() {
    // A name that matches neither kind of box is passed over. The plain line edits and the masked
    // boxes are emptied by different calls.
    for (const char16_t* n : kMarcaBL) {
        QWidget* w = controllo(testoTabella(n));
        if (auto* t = qobject_cast<QLineEdit*>(w))
            t->clear();
        else if (auto* c = qobject_cast<CampoMascherato*>(w))
            c->Clear();
    }
    const std::pair<QCheckBox*, void (frmPN::*)()> caselle[] = {
        {ui_->chkIVA, &frmPN::chkIVA_Click},
        {ui_->chkIvaSospesa, &frmPN::chkIvaSospesa_Click},
        {ui_->chkRitenuta, &frmPN::chkRitenuta_Click},
        {ui_->chkRegFat, &frmPN::chkRegFat_Click},
        {ui_->chkRegFatIVA, nullptr},
        {ui_->chkSplitPayment, &frmPN::chkSplitPayment_Click},
        {ui_->chkVarRes, &frmPN::chkVarRes_Click}};
    // Compares the lengths and nothing else: it stops a box being added to one list alone, but not
    // two lists that name different boxes.
    static_assert(std::size(caselle) == std::size(kMarcaCHK));
    for (const auto& [casella, click] : caselle) {
        // A box already unticked is skipped, so its handler does not run again without a change.
        if (!casella->isChecked()) continue;
        // setChecked does not emit clicked, so the handler has to be called by hand below.
        casella->setChecked(false);
        // Unticked as by the user: what depends on the box follows.
        if (click) (this->*click)();
    }
    for (const char16_t* n : kMarcaCMB)
        qobject_cast<QComboBox*>(controllo(testoTabella(n)))->setCurrentIndex(-1);
    ui_->ucoCausali->Clear();
    ui_->ucoCliFor->Clear();
    ui_->ucoCollProf->Clear();
    ui_->ucoCodECF->Clear();
    ui_->ucoCodTipoDoc->Clear();
    ui_->ucoCIG->ClearAll();
    ui_->ucoCUP->ClearAll();
}

// With mantieniDati the controls keep what they hold, for an entry whose data is already in the
// window; without it the entry starts empty.
void frmPN::ImpostaInserimento(bool mantieniDati) {
    if (!mantieniDati) ImpostaStatoIniziale();
    ImpostaModo(Modo::Testata);
    ui_->txtNumReg->setEnabled(false);
    ui_->txtNumRegNew->setVisible(false);
    // Set after ImpostaStatoIniziale, which puts both flags back to false. The window and doc_
    // each keep a copy, and the two must change together.
    flNuovo_ = doc_.flNuovo = true;
    flModifica_ = doc_.flModifica = false;
    doc_.NumImpAccNuovo = 0;
    ui_->txtDataReg->casella()->setFocus();
}

void frmPN::ImpostaModifica() {
    // The registrations that paid the document are not rows of the entry.
    if (doc_.flRiferimenti) doc_.CreaGrigliaRigheEC();
    // The header comes first in a modification too: the rows open again only after
    // ConfermaGenerale has accepted it.
    ImpostaModo(Modo::Testata);
    ui_->txtNumReg->setEnabled(false);
    // The number of the entry stays locked in txtNumReg, and a new one can be typed in this
    // separate box.
    ui_->txtNumRegNew->setVisible(true);
    ui_->txtDataReg->casella()->setFocus();
    flNuovo_ = doc_.flNuovo = false;
    flModifica_ = doc_.flModifica = true;
}

void frmPN::ImpostaConsultazione(bool bloccata) {
    ImpostaModo(Modo::Consultazione);
    // After ImpostaModo, which has just enabled these three buttons; in the other order the lock
    // would be undone.
    if (bloccata)
        for (const char* k : {"Modifica", "Elimina", "Reinserisci"})
            pulsante(QString::fromLatin1(k))->setEnabled(false);
}

// Goes back one step from the allocations to the rows, without a question and with the entry kept.
// From the header or the rows the whole entry is dropped, after a confirmation. In the other modes
// the window is simply emptied.
void frmPN::AnnullaOperazione() {
    switch (modo_) {
        case Modo::Ripartizione:
            cdc_->dbgRigheCdC()->cancelActive();  // a cost-centre row being typed is dropped
            // The two grids are found by object name because the window keeps no pointer to their
            // pages. The names must stay equal to those the pages give them.
            for (const char* g : {"dbgRigheImp", "dbgRigheAcc"})
                findChild<Grid*>(QLatin1String(g))->cancelActive();
            ImpostaModo(Modo::Righe);
            break;
        case Modo::Testata:
        case Modo::Righe:
            if (Seams::prompt().yes(u"Vuoi annullare le modifiche apportate alla registrazione in corso?"_s))
                ImpostaStatoIniziale();
            break;
        default:
            ImpostaStatoIniziale();
    }
}

void frmPN::Toolbar_ButtonClick(const QString& chiave) {
    if (chiave == u"Trova") {
        CercaRegistrazioni();
    } else if (chiave == u"Nuovo") {
        ImpostaInserimento(false);
    } else if (chiave == u"FatturaPA") {
        FatturaPA();
    } else if (chiave == u"Modifica") {
        // Checked before the mode changes: when IvaStampata answers yes for the protocol date, the
        // entry stays in consultation. An entry without VAT or without a valid protocol date goes
        // straight on.
        if (ui_->chkIVA->isChecked()) {
            if (const auto d = dataDi(ui_->txtDataProt); d && ControlliIvaPN::IvaStampata(*d)) return;
        }
        ImpostaModifica();
    } else if (chiave == u"Conferma") {
        // The same button confirms two sections, so the mode decides which; in any other mode it
        // does nothing.
        if (modo_ == Modo::Testata)
            ConfermaGenerale();
        else if (modo_ == Modo::Righe)
            ConfermaDettaglio();
    } else if (chiave == u"Salva") {
        Salva();
    } else if (chiave == u"Elimina" || chiave == u"Reinserisci") {
        CancellaRegistrazione(chiave == u"Reinserisci");
    } else if (chiave == u"Annulla") {
        AnnullaOperazione();
    } else if (chiave == u"Stampa") {
        (void)StampaRegistrazione();
    } else if (chiave == u"OrdPag") {
        (void)StampaOrdPag();
    } else if (chiave == u"Excel") {
        EsportaRicerca();
    } else if (chiave == u"SchedaFPA") {
        // The invoice is taken from the active row of the search list, not from the entry that is
        // open.
        const GridRow r = ui_->dbgRicerca->activeRow();
        if (r.isValid())
            FatturaPassiva::SchedaFPA(Globale::Run().AnnoCorrente, r.value(u"IDFatturaPA"_s).toString(), {},
                                      true);
    }
}

// Writes the number in the search field and runs the search that the Trova button runs, so the
// other search fields still have their say.
void frmPN::Apri(int NumReg) {
    ui_->txtNReg->setText(QString::number(NumReg));
    CercaRegistrazioni();
}

// Gathers the header as it stands in the controls and has it checked before anything is written to
// doc_. When it is refused the mode stays Testata and the user can correct it.
void frmPN::ConfermaGenerale() {
    DatiTestataPN t;
    t.flNuovo = flNuovo_;
    t.NumReg = ui_->txtNumReg->text();
    t.DataReg = ui_->txtDataReg->Text();
    t.DataDoc = ui_->txtDataDoc->Text();
    t.DataComp = ui_->txtDataComp->Text();
    t.NumDoc = ui_->txtNumDoc->text();
    t.flIVA = ui_->chkIVA->isChecked();
    t.RegIVA = Globale::ValoreColonnaCombo(ui_->cmbIvaReg, u"Codice"_s).toInt();
    t.FlagCF = Globale::ValoreColonnaCombo(ui_->cmbIvaReg, u"FlagCF"_s).toString();
    t.CliFor = ui_->ucoCliFor->Codice;
    t.TipProt = ui_->optIVA_1->isChecked() ? u"F"_s : ui_->optIVA_2->isChecked() ? u"N"_s : QString();
    t.NumProt = ui_->txtNumProt->text();
    t.DataProt = ui_->txtDataProt->Text();
    t.DataIvaSospesa = ui_->txtDataIvaSospesa->Text();
    t.DataRif = ui_->txtDataRif->Text();
    t.AnnoRif = ui_->txtAnnoRif->text();
    t.flRegFat = ui_->chkRegFat->isChecked();
    t.DataSca = ui_->txtDataSca->Text();
    t.NumProtFat = ui_->txtNumProtFat->text();
    t.NumRegFat = ui_->txtNumRegFat->text();
    // The one value not read from a control: the VAT total kept by the entry.
    t.TotIVA = doc_.Testa.TotIVA;
    t.flRitenuta = ui_->chkRitenuta->isChecked();
    t.CollProf = ui_->ucoCollProf->Codice();
    t.Tributo = ui_->cmbTributo->currentText();
    t.Ritenuta = Globale::ImportoDaTesto(ui_->txtRitenuta->text());
    t.DataPagRA = ui_->txtDataPagRA->Text();
    t.DataVerRA = ui_->txtDataVerRA->Text();

    bool regFatIVA = false;
    const EsitoConfermaTestata e = ConfermaTestata(t, &regFatIVA);
    // Before the outcome is tested, so the tick remains even when the header is refused, and
    // before AggiornaTestata, which reads the box.
    if (regFatIVA) ui_->chkRegFatIVA->setChecked(true);
    if (e != EsitoConfermaTestata::Confermata) return;
    // Has to precede AggiungiRigaAnagrafica: it puts the register, the party and the party's
    // account into doc_, on which the rows are then worked out.
    AggiornaTestata();
    if (ui_->chkIVA->isChecked()) doc_.AggiungiRigaAnagrafica();
    ImpostaModo(Modo::Righe);
}

// Stores the pending edit first, so that the balances include the row being typed, then requires
// all three balances to be zero before the allocations open.
void frmPN::ConfermaDettaglio() {
    // A row refused by its check stays in edit, with its message shown.
    if (!dettaglio_->ConfermaRighe()) return;
    const struct {
        const Amount& saldo;
        QString testo;
    } controlli[] = {
        {doc_.SaldoPN, u"Attenzione, la Prima Nota non quadra per "_s},
        {doc_.SaldoIVA, u"Attenzione, l'IVA non quadra per "_s},
        {doc_.SaldoRA, u"Attenzione, i dati relativi alla Ritenuta d'Acconto non quadrano per "_s},
    };
    for (const auto& c : controlli)
        if (!c.saldo.isZero()) {
            // Stops at the first balance that is not zero. With SaldoPN 0.00 and SaldoIVA 0.01 the
            // VAT message appears, the withholding is not looked at and the mode remains Righe.
            Seams::prompt().warning(c.testo + Globale::TestoEuro(c.saldo));
            return;
        }
    // What each allocation tab must allocate; the mode enables the tabs of its flags.
    MostraColonneRighe();
    // Runs before the mode changes, because ImpostaModo reads the allocation flags of the entry to
    // enable the tabs and to choose the first one.
    doc_.ProponiRipartizione();
    cdc_->Carica();
    ImpostaModo(Modo::Ripartizione);
}

// Green means that the balance is exactly zero. Tab 2 needs all three row balances at zero; an
// allocation tab gets a light only while its flag is set.
void frmPN::ImpostaSemafori() {
    auto semaforo = [this](int tab, bool verde) {
        const QString k = verde ? kSemVerde : kSemRosso;
        ui_->tabPN->setTabIcon(tab, Globale::ListaImmagini().immagine(k));
        ui_->tabPN->tabBar()->setTabData(tab, k);
    };
    semaforo(2, doc_.SaldoPN.isZero() && doc_.SaldoIVA.isZero() && doc_.SaldoRA.isZero());
    if (doc_.flCdC) semaforo(3, doc_.SaldoCdC.isZero());
    if (doc_.flScadenze || doc_.flPagamenti) semaforo(4, doc_.SaldoEC.isZero());
    if (doc_.flImpegni) semaforo(5, doc_.SaldoImp.isZero());
    if (doc_.flAccertamenti) semaforo(6, doc_.SaldoAcc.isZero());
    if (doc_.flCassa) semaforo(7, doc_.SaldoCassa.isZero());
}

void frmPN::MostraSaldi() {
    const std::pair<QLineEdit*, const Amount*> caselle[] = {
        {ui_->txtSaldoPN, &doc_.SaldoPN},   {ui_->txtSaldoIVA, &doc_.SaldoIVA},
        {ui_->txtSaldoRA, &doc_.SaldoRA},   {ui_->txtSaldoCdC, &doc_.SaldoCdC},
        {ui_->txtSaldoEC, &doc_.SaldoEC},   {ui_->txtSaldoImp, &doc_.SaldoImp},
        {ui_->txtSaldoAcc, &doc_.SaldoAcc}, {ui_->txtSaldoCassa, &doc_.SaldoCassa}};
    // Filled for all eight first; the balances that do not apply are then emptied below.
    for (const auto& [casella, saldo] : caselle) casella->setText(Globale::TestoEuro(*saldo));
    // A balance the entry does not keep stays empty rather than showing 0: the
    // withholding balance of an entry without VAT, the VAT balance where the
    // body keeps no VAT.
    if (!doc_.FlIVA) ui_->txtSaldoRA->clear();
    if (Globale::Ente().GestIVA.trimmed() == u"N") ui_->txtSaldoIVA->clear();
}

void frmPN::MostraColonneRighe() {
    dettaglio_->MostraColonneRighe();
}

void frmPN::closeEvent(QCloseEvent* e) {
    // The three editing modes ask before the close, and a refusal ignores the event, which keeps
    // the window open. In Browse and Consultazione there is no edit to lose.
    if (modo_ == Modo::Testata || modo_ == Modo::Righe || modo_ == Modo::Ripartizione) {
        if (!Seams::prompt().yes(u"Vuoi annullare le modifiche apportate alla registrazione in corso?"_s)) {
            e->ignore();
            return;
        }
    }
    e->accept();
}

// Runs the checks tied to leaving a box and limits what the number boxes accept. Focus events are
// passed on with false, so that the box still handles them itself.
bool frmPN::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusOut) {
        // The register box's own list takes the focus while it is open, and a
        // window taking the activation takes it too: the user has not left the
        // box (checked then, the register would be asked for before it could be
        // chosen from the list).
        if (o == ui_->cmbIvaReg) {
            const Qt::FocusReason perche = static_cast<QFocusEvent*>(e)->reason();
            const QWidget* dove = QApplication::focusWidget();
            // Either sign is enough: the focus reason of the popup, or the focus already being in
            // the window that holds the list.
            const bool lista = perche == Qt::PopupFocusReason ||
                               (dove && dove->window() == ui_->cmbIvaReg->view()->window());
            if (!lista && perche != Qt::ActiveWindowFocusReason) ImpostaRegistroIva();
        } else if (o == ui_->txtDataReg->casella())
            txtDataReg_LostFocus();
        else if (o == ui_->txtDataRif->casella())
            txtDataRif_LostFocus();
        return false;
    }
    if (e->type() != QEvent::KeyPress) return false;
    auto* t = qobject_cast<QLineEdit*>(o);
    if (!t) return false;
    // Digits only, or a rate with its integer and decimal digits.
    struct Filtro {
        QLineEdit* casella;
        const char16_t* modo;
        int intere, decimali;
    };
    const Filtro filtri[] = {{ui_->txtNumRegNew, u"NP", 9, 0}, {ui_->txtNumRegFat, u"NP", 9, 0},
                             {ui_->txtNumProt, u"NP", 9, 0},   {ui_->txtAnnoRif, u"NP", 4, 0},
                             {ui_->txtRitenuta, u"NV", 2, 2},  {ui_->txtCassaPrevidenza, u"NV", 2, 3},
                             {ui_->txtINPS, u"NV", 2, 2}};
    // Any outcome but NonCarattere returns true, which ends the key event here. A key that is not
    // a character, such as an arrow, returns false and goes on to the box.
    for (const Filtro& f : filtri)
        if (f.casella == t)
            return Globale::FiltraTasto(t, static_cast<QKeyEvent*>(e), testoTabella(f.modo), f.intere,
                                        f.decimali) != EsitoTasto::NonCarattere;
    return false;
}

// --- header tab ---------------------------------------------------------------------------------

void frmPN::ucoCausali_Change() {
    const QString c = ui_->ucoCausali->Codice();
    // The control can report the same reason again; without this test the BC warning would be
    // repeated.
    if (c == causale_) return;
    causale_ = c;
    if (c == u"BC")
        Seams::prompt().warning(
            u"Attenzione, la causale Bilancio di Chiusura deve essere utilizzata solamente per le scritture "
            u"di "
            u"chiusura contabile dell'esercizio!"_s);
    // Enables and does not disable: a change from ST to another reason leaves the look-up open
    // until a VAT or withholding box is unticked.
    if (causaleConAnagrafica(c)) ui_->ucoCliFor->Enabled(true);
}

// Takes over the chosen party: its withholding rates, its contracts and codes, and the document
// type for a party of an EU country. Choosing no party undoes the withholding and clears the three
// look-ups.
void frmPN::ucoCliFor_AfterClick() {
    ucoCliFor& cf = *ui_->ucoCliFor;
    if (cf.Codice != 0) {
        cliFor_ = cf.Codice;
        codPag_ = cf.CodPag;
        // Only on a new entry, so that choosing the party again in a modification does not replace
        // the rates stored with it.
        if (cf.FlProfessionista && flNuovo_) {
            ui_->chkRitenuta->setChecked(true);
            // Called by hand because setChecked does not emit clicked; without it the withholding
            // frame would stay locked.
            chkRitenuta_Click();
            ui_->txtRitenuta->setText(cf.Ritenuta.format(2, false));
            ui_->txtCassaPrevidenza->setText(cf.CassaPrevidenza.format(3, false));
            ui_->txtINPS->setText(cf.INPS.format(2, false));
        }
        // A contract of another party is dropped; the look-ups list the party's.
        if (ui_->fraECF->isVisibleTo(this) && ui_->ucoContratto->isVisibleTo(this)) {
            if (ui_->ucoContratto->IdCIG != 0 && ui_->ucoContratto->CliFor != cliFor_)
                ui_->ucoContratto->ClearAll();
            ui_->ucoContratto->Apri(cliFor_, true);
        }
        if (ui_->ucoCIG->isVisibleTo(this)) {
            if (ui_->ucoCIG->IdCIG != 0 && ui_->ucoCIG->CliFor != cliFor_) ui_->ucoCIG->ClearAll();
            ui_->ucoCIG->Apri(cliFor_);
        }
        if (ui_->ucoCUP->isVisibleTo(this)) {
            // A text without IdCIG does not come from the list of a party and is therefore kept
            // when the party changes.
            if (!ui_->ucoCUP->Text().isEmpty() && ui_->ucoCUP->IdCIG != 0 && ui_->ucoCUP->CliFor != cliFor_)
                ui_->ucoCUP->ClearAll();
            ui_->ucoCUP->Apri(cliFor_, false, false, false, true);
        }
        if (!cf.IdPaese.isEmpty() && Condivisa::DizPaesiUE().Exists(cf.IdPaese)) {
            // Returns from inside the branch, since the lines at the end of the method disable and
            // empty the document type for every other party.
            ui_->ucoCodTipoDoc->Enabled(true);
            ComponiDescrizione();
            return;
        }
    } else {
        cliFor_ = 0;
        ui_->chkRitenuta->setChecked(false);
        chkRitenuta_Click();
        for (::ucoCIG* c : {ui_->ucoContratto, ui_->ucoCIG, ui_->ucoCUP}) c->ClearAll();
    }
    ui_->ucoCodTipoDoc->Enabled(false);
    ui_->ucoCodTipoDoc->Clear();
    ComponiDescrizione();
}

// Opens or closes what depends on VAT and copies the tick to doc_.FlIVA, from which the row
// columns follow. With VAT the two totals are locked.
void frmPN::chkIVA_Click() {
    const int anno = Globale::Run().AnnoCorrente;
    const bool iva = ui_->chkIVA->isChecked();
    for (const char* n : {"txtTotImp", "txtTotIVA"})
        if (QWidget* w = controllo(QString::fromLatin1(n))) w->setEnabled(!iva);
    if (iva) {
        if (Globale::Ente().GestIVA != u"N") {
            ui_->frmIVA->setEnabled(true);
            // Proposes the registration date only while the protocol date is empty, so a date
            // already typed is kept.
            if (dataDi(ui_->txtDataReg) && ui_->txtDataProt->Text().trimmed().isEmpty())
                ui_->txtDataProt->Text(ui_->txtDataReg->Text());
        }
        ui_->ucoCliFor->Enabled(true);
        ui_->ucoCodECF->Apri(true);
        ui_->ucoCodTipoDoc->Apri();
        if (anno >= 2010) ui_->fraECF->setVisible(true);
        // The year decides what the frame holds: 2015 shows it without the document type, 2017
        // shows the document type in place of the ECF code and the contract.
        if (anno > 2016) {
            for (QWidget* w : std::initializer_list<QWidget*>{ui_->ucoCodECF, ui_->lblCodECF,
                                                              ui_->ucoContratto, ui_->lblContratto})
                w->setVisible(false);
            ui_->ucoCodTipoDoc->setVisible(true);
            ui_->lblCodTipoDoc->setVisible(true);
        } else {
            ui_->ucoCodTipoDoc->setVisible(false);
            ui_->lblCodTipoDoc->setVisible(false);
        }
    } else {
        ui_->fraECF->setVisible(false);
        ui_->frmIVA->setEnabled(false);
        // The party is still needed when there is withholding or the reason is ST or GP, so the
        // look-up closes only when none of the three applies.
        if (!ui_->chkRitenuta->isChecked() && !causaleConAnagrafica(causale_)) ui_->ucoCliFor->Enabled(false);
        ui_->ucoCodECF->Apri(false);
    }
    // Set before MostraColonneRighe, which shows or hides the VAT columns according to it.
    doc_.FlIVA = iva;
    MostraColonneRighe();
}

// The counterpart of chkIVA_Click for the party look-up: each of the two handlers looks at the
// other box before disabling it, so the order of unticking does not matter.
void frmPN::chkRitenuta_Click() {
    const bool ra = ui_->chkRitenuta->isChecked();
    ui_->frmRA->setEnabled(ra);
    if (QWidget* tot = controllo(u"frmTotRA"_s)) tot->setEnabled(ra);
    if (ra)
        ui_->ucoCliFor->Enabled(true);
    else if (!ui_->chkIVA->isChecked() && !causaleConAnagrafica(causale_))
        ui_->ucoCliFor->Enabled(false);
}

void frmPN::chkIvaSospesa_Click() {
    if (ui_->chkIvaSospesa->isChecked()) {
        ui_->txtDataIvaSospesa->setEnabled(true);
        Seams::prompt().info(
            u"Attenzione: la gestione dell'IVA sospesa è attiva solo per l'intero importo IVA senza "
            u"frazionamento "
            u"sui pagamenti."_s);
    } else {
        // The date is emptied together with the tick; left in the disabled box, it would still be
        // copied into the header by AggiornaTestata.
        ui_->txtDataIvaSospesa->Clear();
        ui_->txtDataIvaSospesa->setEnabled(false);
    }
}

void frmPN::optIVA_Click() {
    // The reference fields start locked and open when the user clicks one of the two options. An
    // option chosen by setChecked does not pass through here.
    ui_->txtNumRif->setEnabled(true);
    ui_->txtDataRif->setEnabled(true);
}

void frmPN::chkRegFat_Click() {
    ImpostaRegistroFatture();
}

void frmPN::ImpostaRegistroFatture() {
    if (ui_->chkRegFat->isChecked()) {
        MostraRegistroFatture(true);
        // The number is proposed once per entry, until the box is unticked.
        if (ui_->txtNumRegFat->property("Tag").toString().isEmpty()) {
            const claImpegno imp;
            // With 17 as the highest number of the year, 18 is proposed. The number is not
            // reserved: it is just text in the box, which the user can change.
            ui_->txtNumRegFat->setText(QString::number(imp.MaxNumRegFat(Globale::Run().AnnoCorrente) + 1));
            // The mark is needed because this method also runs at each exit from the registration
            // date, and a number corrected by the user would otherwise be overwritten.
            ui_->txtNumRegFat->setProperty("Tag", u"-"_s);
        }
    } else {
        MostraRegistroFatture(false);
        ui_->txtNumRegFat->setProperty("Tag", QString());
    }
}

void frmPN::MostraRegistroFatture(bool mostra) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{ui_->lblNumRegFat, ui_->txtNumRegFat, ui_->chkRegFatIVA})
        w->setVisible(mostra);
}

void frmPN::chkSplitPayment_Click() {
    const bool sp = ui_->chkSplitPayment->isChecked();
    ui_->lblIDFatturaPA->setVisible(sp);
    ui_->txtIDFatturaPA->setVisible(sp);
}

void frmPN::chkVarRes_Click() {
    // The flag goes to doc_ first, since the residue columns are shown according to it.
    doc_.FlVarRes = ui_->chkVarRes->isChecked();
    MostraColonneRighe();
}

// Runs when the user leaves the register box. A register whose FlagCF is neither C nor F, or no
// register at all, gives the message and changes nothing. Otherwise the protocol number, protocol
// date and reference year are proposed, each only where its box is empty.
void frmPN::ImpostaRegistroIva() {
    const QString flagCF = Globale::ValoreColonnaCombo(ui_->cmbIvaReg, u"FlagCF"_s).toString();
    if (flagCF != u"C" && flagCF != u"F") {
        Seams::prompt().info(u"Attenzione, il registro IVA è obbligatorio!"_s);
        return;
    }
    const int anno = Globale::Run().AnnoCorrente;
    const int registro = Globale::ValoreColonnaCombo(ui_->cmbIvaReg, u"Codice"_s).toInt();
    if (flNuovo_) ui_->optIVA_1->setChecked(true);
    ui_->chkIvaSospesa->setEnabled(true);
    claIvaReg reg;
    if (ui_->txtNumProt->text().trimmed().isEmpty()) {
        // If the last number of the register is 41, 42 is proposed. On a register with FlagCF C
        // the same 42 also becomes the document number when that is empty, which in turn renews
        // the proposed description.
        const QString prossimo = QString::number(reg.LastNumProt(anno, registro) + 1);
        ui_->txtNumProt->setText(prossimo);
        if (flagCF == u"C" && ui_->txtNumDoc->text().trimmed().isEmpty()) ui_->txtNumDoc->setText(prossimo);
    }
    if (ui_->txtDataProt->Text().trimmed().isEmpty())
        ui_->txtDataProt->Text(reg.LastDataProt(anno, registro).toString(u"dd/MM/yyyy"_s));
    if (ui_->txtAnnoRif->text().trimmed().isEmpty()) {
        // The reference date takes precedence; the document date serves when there is none, and
        // without either the year stays empty.
        if (const auto d = dataDi(ui_->txtDataRif))
            ui_->txtAnnoRif->setText(QString::number(d->year()));
        else if (const auto dd = dataDi(ui_->txtDataDoc))
            ui_->txtAnnoRif->setText(QString::number(dd->year()));
    }
}

bool frmPN::registroFattureVisibile() const {
    return !Globale::Run().FlCoGe;
}

void frmPN::txtDataReg_LostFocus() {
    const auto d = dataDi(ui_->txtDataReg);
    // An empty or incomplete date leaves the visibility of the controls as it was.
    if (!d) return;
    if (registroFattureVisibile()) {
        // The comparison includes the first day itself, as does the one for the split payment
        // below.
        ui_->chkRegFat->setVisible(*d >= QDate(2014, 7, 1));
        ImpostaRegistroFatture();
    }
    const bool sp = *d >= QDate(2017, 7, 1);
    for (QWidget* w :
         std::initializer_list<QWidget*>{ui_->chkSplitPayment, ui_->lblIDFatturaPA, ui_->txtIDFatturaPA})
        w->setVisible(sp);
}

void frmPN::txtDataRif_LostFocus() {
    // Replaces a year already present, unlike ImpostaRegistroIva, which fills the year only when
    // it is empty.
    if (const auto d = dataDi(ui_->txtDataRif)) ui_->txtAnnoRif->setText(QString::number(d->year()));
}

void frmPN::scriviDescrizione(const QString& t) {
    // textChanged is emitted inside setText, so the flag has to be up during that call and down
    // straight after it. Otherwise the proposed text would count as the user's own.
    componendo_ = true;
    ui_->txtDescrizione->setText(t);
    componendo_ = false;
}

// Proposes a description from the party, number and date of the document until the user edits it.
// Without a party, number 12 gives " Num.Doc.12", trimmed to "Num.Doc.12". With the three parts
// empty, the description is emptied.
void frmPN::ComponiDescrizione() {
    if (flDescrizione_) return;
    QString d;
    if (ui_->ucoCliFor->Codice != 0) d += ui_->ucoCliFor->RagSoc + u" - "_s;
    if (!ui_->txtNumDoc->text().isEmpty()) d += u" Num.Doc."_s + ui_->txtNumDoc->text();
    if (!ui_->txtDataDoc->Text().isEmpty()) d += u" Data.Doc."_s + ui_->txtDataDoc->Text();
    scriviDescrizione(d.trimmed());
}

void frmPN::ucoCollProf_Change() {
    ucoCollProf& cp = *ui_->ucoCollProf;
    if (cp.Codice() == 0) return;
    // On an entry being modified a tax code already chosen protects both the code and the rate; a
    // new entry takes them from the collaborator at each change.
    if (flNuovo_ || ui_->cmbTributo->currentText().isEmpty()) {
        const int i = ui_->cmbTributo->findText(cp.Tributo);
        // findText gives -1 for a code that is not in the list. The choice then stays as it is,
        // while the rate is still written.
        if (i >= 0) ui_->cmbTributo->setCurrentIndex(i);
        ui_->txtRitenuta->setText(cp.RA.format(2, false));
    }
}

namespace {
const QString kReinserisci = u"Attenzione, occorre reinserire il contratto!"_s;
}

void frmPN::ucoContratto_Change() {
    ucoCIG& c = *ui_->ucoContratto;
    // Without a party any contract is accepted for the moment; ucoCliFor_AfterClick drops it later
    // if the party chosen is another one.
    if (cliFor_ != 0 && c.IdCIG != 0 && c.CliFor != cliFor_) {
        Seams::prompt().warning(kReinserisci);
        c.ClearAll();
    }
}

void frmPN::ucoCIG_Change() {
    ucoCIG& c = *ui_->ucoCIG;
    // There is no exception for a missing party here: cliFor_ is then 0, and a code that belongs
    // to a party is refused.
    if (c.IdCIG != 0 && c.CliFor != cliFor_) {
        Seams::prompt().warning(kReinserisci);
        c.ClearAll();
    }
}

void frmPN::ucoCUP_Change() {
    ucoCIG& c = *ui_->ucoCUP;
    if (!c.Text().isEmpty() && c.IdCIG != 0 && c.CliFor != cliFor_) {
        Seams::prompt().warning(kReinserisci);
        c.ClearAll();
    }
}

void frmPN::ucoContratto_Apertura() {
    // The list depends on the party, so without one the user is told to choose it first and the
    // look-up is emptied.
    if (cliFor_ != 0) {
        ui_->ucoContratto->Apri(cliFor_, true);
        return;
    }
    Seams::prompt().warning(
        u"Attenzione, occorre specificare l'anagrafica prima di scegliere il contratto!"_s);
    ui_->ucoContratto->ClearAll();
}

void frmPN::ucoCIG_Apertura() {
    if (cliFor_ != 0) {
        ui_->ucoCIG->Apri(cliFor_);
        return;
    }
    Seams::prompt().warning(
        u"Attenzione, occorre specificare l'anagrafica prima di scegliere il contratto!"_s);
    ui_->ucoCIG->ClearAll();
    // Opens the party look-up, which may be locked without VAT or withholding, so that the user
    // can do what the message asks.
    ui_->ucoCliFor->Enabled(true);
}

void frmPN::ucoCUP_Apertura() {
    if (cliFor_ != 0) {
        ui_->ucoCUP->Apri(cliFor_, false, false, false, true);
        return;
    }
    Seams::prompt().warning(u"Attenzione, occorre specificare l'anagrafica prima di scegliere il CUP!"_s);
    ui_->ucoCliFor->Enabled(true);
    ui_->ucoCUP->ClearAll();
}

// Copies the header into doc_, the fields of the binder first and then the values it does not
// hold. ConfermaGenerale calls it after the checks have passed, so nothing is checked again here.
void frmPN::AggiornaTestata() {
    // Keyed by the column names listed in the constructor. A name that differs between the two
    // places gives no error: the field would just receive a null date, a zero or an empty text.
    QVariantMap m = legame_->record();
    claPNTesta& t = doc_.Testa;
    t.DataReg = m.value(u"DataReg"_s).toDate();
    t.DataComp = m.value(u"DataComp"_s).toDate();
    t.DataDoc = m.value(u"DataDoc"_s).toDate();
    t.NumDoc = m.value(u"NumDoc"_s).toString();
    t.Descrizione = m.value(u"Descrizione"_s).toString();
    t.DataSca = m.value(u"DataSca"_s).toDate();
    t.NumProtFat = m.value(u"NumProtFat"_s).toString();
    t.FlRegFat = m.value(u"FlRegFat"_s).toBool();
    t.NumRegFat = m.value(u"NumRegFat"_s).toInt();
    t.FlRegFatIVA = m.value(u"FlRegFatIVA"_s).toBool();
    t.FlSplitPayment = m.value(u"FlSplitPayment"_s).toBool();
    t.IDFatturaPA = m.value(u"IDFatturaPA"_s).toString();
    t.NumProt = m.value(u"NumProt"_s).toInt();
    t.DataProt = m.value(u"DataProt"_s).toDate();
    t.NumRif = m.value(u"NumRif"_s).toString();
    t.AnnoRif = m.value(u"AnnoRif"_s).toInt();
    t.FlIvaSospesa = m.value(u"FlIvaSospesa"_s).toBool();
    t.DataIvaSospesa = m.value(u"DataIvaSospesa"_s).toDate();
    t.FlRitenuta = m.value(u"FlRitenuta"_s).toBool();
    t.DataPagRA = m.value(u"DataPagRA"_s).toDate();
    t.DataVerRA = m.value(u"DataVerRA"_s).toDate();

    // What the binder does not hold: look-ups, options, combos and rates.
    t.Causale = causale_;
    t.CliFor = cliFor_;
    const bool iva = ui_->chkIVA->isChecked();
    // Without VAT the register is stored as 0 and its FlagCF as empty, even if the box still shows
    // the register chosen before the tick was removed.
    t.RegIVA = iva ? Globale::ValoreColonnaCombo(ui_->cmbIvaReg, u"Codice"_s).toInt() : 0;
    t.FlagCF = iva ? Globale::ValoreColonnaCombo(ui_->cmbIvaReg, u"FlagCF"_s).toString() : QString();
    t.TipProt = ui_->optIVA_1->isChecked() ? u"F"_s : ui_->optIVA_2->isChecked() ? u"N"_s : QString();
    t.DataRif = claPNTesta::Giorno(dataDi(ui_->txtDataRif).value_or(QDate()));
    t.CollProf = ui_->ucoCollProf->Codice();
    t.Tributo = ui_->cmbTributo->currentText();
    t.Ritenuta = Globale::ImportoDaTesto(ui_->txtRitenuta->text());
    // Three decimals, as in the key filter and in the format used when the party proposes the
    // rate; the other two rates have two.
    t.CassaPrevidenza = Globale::ImportoDaTesto(ui_->txtCassaPrevidenza->text(), u"##0.000"_s);
    t.INPS = Globale::ImportoDaTesto(ui_->txtINPS->text());
    t.CodDL78 = int(ui_->ucoCodECF->Codice());
    t.CodTipoDoc = ui_->ucoCodTipoDoc->Codice();
    t.CIG = ui_->ucoCIG->Text();
    t.IdCIG = ui_->ucoCIG->IdCIG;
    t.CUP = ui_->ucoCUP->Text();
    t.Contratto = ui_->ucoContratto->IdCIG;
    t.IdInvioCF = idInvioCF_;
    t.PosInvioCF = posInvioCF_;

    // The flags are repeated outside Testa because the row logic of the document reads them there.
    // FlNotaCredito follows the same option that gives TipProt N.
    doc_.FlIVA = iva;
    doc_.FlVarRes = ui_->chkVarRes->isChecked();
    doc_.FlNotaCredito = ui_->optIVA_2->isChecked();
    doc_.FlagCFRegistro = t.FlagCF;
    const ucoCliFor& cf = *ui_->ucoCliFor;
    // The party's own account, kept beside the header.
    doc_.MastroCF = cf.Mastro;
    doc_.ContoCF = cf.Conto;
    doc_.PartitaCF = cf.Partita;
    doc_.CodPagCF = codPag_;
}

void RegistraFinestraPrimaNota() {
    // Each call of the factory builds a new window without a parent, with the rights of the
    // current user; it deletes itself when it is closed.
    RegistroFinestre::registraFinestra(u"frmPN"_s, [] { return static_cast<QWidget*>(new frmPN); });
}
