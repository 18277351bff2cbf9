/*
 * Runs the window that enters a document quickly in the journal, from the header to the summary
 * and prints shown after the save. The amounts and rules live in doc_: a handler copies the
 * widgets into it with leggiTestata, leggiTotali or leggiDatiSalvataggio, calls one of its methods
 * and shows the result. Because those readers overwrite doc_ from the screen, a value that doc_
 * sets must reach its widget before the next read. ImpostaModo moves the window between idle,
 * entry and saved, and an enabled "Salva" button stands for an entry in progress. Salva hands the
 * written entry to dopoSalva, which attaches documents and fills the summary grid that the print,
 * PDF and T2000 buttons work on.
 */
#include "quick_entry/frmPNFatt.h"

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "budget/frmPrevImpAcc.h"
#include "charts/claPdcEP.h"
#include "commitments/ServiziCollegati.h"
#include "common/db/Db.h"
#include "common/report/ImpostazioniStampa.h"
#include "common/report/frmImpStampa.h"
#include "common/run/DllCalls.h"
#include "common/run/Errors.h"
#include "common/run/FilePrivati.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/run/Settings.h"
#include "common/values/Dates.h"
#include "common/values/TestoEuro.h"
#include "common/values/Valori.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/CampoMascherato.h"
#include "common/widgets/ComboColonne.h"
#include "common/widgets/DescrizioniConti.h"
#include "common/widgets/EseguiStampa.h"
#include "common/widgets/FormBinder.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ValueLists.h"
#include "einvoice/claFPA.h"
#include "journal/claPN.h"
#include "journal_window/ServiziFatturaPassiva.h"
#include "lookups/ucoCollProf.h"
#include "lookups/ucoDocumenti.h"
#include "orders/widgets/StampaOrdine.h"
#include "parties/ucoCIG.h"
#include "parties/ucoCliFor.h"
#include "shell/claAbilitazioni.h"
#include "shell/frmMain.h"
#include "shell/widgets/RegistroFinestre.h"
#include "ui_frmPNFatt.h"

#include <QCloseEvent>
#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

// The toolbar: key, caption, image, tooltip, right (as Globale::AggiungiPulsante).
struct Pulsante {
    // The key does double duty: PrimaNota gives it to AggiungiPulsante, and Toolbar_ButtonClick
    // compares the clicked action's object name with the same strings. The picture has its own
    // name, so two buttons can share one, as "Duplica" does with "Nuovo".
    const char16_t *chiave, *didascalia, *immagine, *tooltip;
    int diritto;
};
// The buttons are added to the toolbar in this order. A key added here also needs a branch in
// Toolbar_ButtonClick, otherwise its click does nothing.
const Pulsante kPulsanti[] = {
    {u"Nuovo", u"Nuovo", u"Nuovo", u"Inserisci un nuovo documento in PrimaNota", 1},
    {u"FatturaPA", u"Fattura PA", u"FatturaPA", u"Inserisci un nuovo documento da file XML", 1},
    {u"Salva", u"Salva", u"Salva", u"Salva le modifiche apportate", 2},
    {u"Annulla", u"Annulla", u"Annulla", u"Annulla le modifiche apportate", 2},
    {u"Anteprima", u"Anteprima", u"Anteprima", u"Stampa in anteprima il documento selezionato", 4},
    {u"Stampa", u"Stampa", u"Stampa", u"Stampa documento selezionato", 4},
    {u"PDF", u"PDF", u"PDF", u"Genera PDF riepilogativo", 4},
    {u"Duplica", u"Duplica", u"Nuovo", u"Inserisci un movimento duplicato in PrimaNota", 1},
    {u"T2000", u"T2000", u"Esporta", u"Esporta nel formato T2000", 0},
};

// What each mode does to the toolbar, the tabs and the frames. A button state of
// -1 leaves the button as it is.
struct StatoModo {
    // One row per mode. ImpostaModo looks the row up and compares the states with 1, so 1 enables
    // a pair of buttons and 0 disables it; the -1 is honoured for the print pair alone.
    frmPNFatt::Modo modo;
    int nuovo, salva, stampa;  // "Nuovo"/"FatturaPA", "Salva"/"Annulla", "Anteprima"/"Stampa"
    bool frmGen;
};
// Entry mode leaves the print pair as it finds it. "Nuovo" passes through Inattivo first, so
// printing is off during a fresh entry, while "Duplica" goes straight from Salvato to Inserimento
// and printing stays enabled.
const StatoModo kModi[] = {
    {frmPNFatt::Modo::Inattivo, 1, 0, 0, false},
    {frmPNFatt::Modo::Inserimento, 0, 1, -1, true},
    {frmPNFatt::Modo::Salvato, 1, 0, 1, false},
};

// The reset by control class: "BL" emptied, "CHK" unticked, "CMB" no choice,
// "UCO" cleared.
const char16_t* const kClasseBL[] = {u"txtTotImp",
                                     u"txtTotIVA",
                                     u"txtTotDoc",
                                     u"txtImpCassaPrevidenza_0",
                                     u"txtImpCassaPrevidenza_1",
                                     u"txtTotNS_0",
                                     u"txtTotNS_1",
                                     u"txtImpINPS_0",
                                     u"txtImpINPS_1",
                                     u"txtSpeseAnalitiche_0",
                                     u"txtSpeseAnalitiche_1",
                                     u"txtNumRif",
                                     u"txtAnnoRif",
                                     u"txtNumProt",
                                     u"txtTotIvaFPA",
                                     u"txtTotDocFPA",
                                     u"txtIDFatturaPA",
                                     u"txtNumRegFat",
                                     u"txtNumProtFat",
                                     u"txtSaldo",
                                     u"txtNumDoc",
                                     u"txtDescrizione",
                                     u"txtRitenuta",
                                     u"txtCassaPrevidenza",
                                     u"txtIVA",
                                     u"txtTotRA",
                                     u"txtTotAddReg",
                                     u"txtTotAddCom",
                                     u"txtINPS",
                                     u"txtTotImpRA",
                                     u"txtImpINPSEnte",
                                     u"txtImpSpese",
                                     u"txtOI",
                                     u"txtProvvisorio",
                                     u"txtNumMR_0",
                                     u"txtNumMR_1",
                                     u"txtSaldoBis",
                                     u"txtSaldoCassa"};
// PulisciControlli looks these names up with controllo() and casts them to QCheckBox; a name that
// finds no such widget is skipped silently. Since chkNoAuto is in the list, a reset also brings
// back the automatic calculation of the amounts.
const char16_t* const kClasseCHK[] = {u"chkNoAuto",    u"chkRitenuta", u"chkSplitPayment", u"chkRegFat",
                                      u"chkRegFatIVA", u"chkProvvis",  u"chkMovAnaEP",     u"chkIVA",
                                      u"chkMinimi",    u"chkRegDA",    u"chkOI_Stipendio"};
// These are the combos that lose their choice on a reset. Their rows stay loaded, because
// PrimaNota fills them once and the reset touches the index and the typed text, not the content.
const char16_t* const kClasseCMB[] = {u"cmbIvaReg", u"cmbCausali", u"cmbTributo", u"cmbTipPag",
                                      u"cmbNote",   u"cmbBollo",   u"cmbSpese"};
// The names belong to controls of several families, each emptied through its own call.
// PulisciControlli finds the family by casting, so a control of a new family needs a branch there
// as well as a name here.
const char16_t* const kClasseUCO[] = {
    u"ucoDataProt", u"ucoDataRif", u"ucoCliFor",  u"ucoDataDoc",  u"ucoDataReg",   u"ucoPdcCF",
    u"ucoDataSca",  u"ucoCIG",     u"ucoCUP",     u"ucoCollProf", u"ucoDataPagRA", u"ucoDataVerRA",
    u"ucoSerie_0",  u"ucoSerie_1", u"ucoPdcEP_0", u"ucoPdcEP_1",  u"ucoDataVal",   u"ucoCliForOI"};

// The amount display format of the totals.
const char16_t* const kImporti[] = {u"txtTotImp",
                                    u"txtTotIVA",
                                    u"txtTotDoc",
                                    u"txtImpCassaPrevidenza_0",
                                    u"txtImpCassaPrevidenza_1",
                                    u"txtSpeseAnalitiche_0",
                                    u"txtSpeseAnalitiche_1",
                                    u"txtTotNS_0",
                                    u"txtTotNS_1",
                                    u"txtImpINPS_0",
                                    u"txtImpINPS_1",
                                    u"txtImpINPSEnte",
                                    u"txtImpSpese",
                                    u"txtTotImpRA",
                                    u"txtTotRA",
                                    u"txtTotAddReg",
                                    u"txtTotAddCom"};

// The outer parentheses keep the three OR terms together when the text is joined to other
// conditions. ucoPdcCF_AfterClick and the reset both put this filter back, so it is kept in one
// place.
const QString kFiltroContoCF = u"(FlagCF = 'C' OR FlagCF = 'F' OR FlMovRes <> 0)"_s;

// The tables hold bare pointers to UTF-16 text ending in a zero; this makes the QString that
// lookups and comparisons need.
QString testo(const char16_t* s) {
    return QString::fromUtf16(s);
}

// The amount in the window's display format: "€ 1.234,56", "€ -1.234,56".
QString euro(const Amount& a) {
    return Globale::TestoEuro(a, false);
}

}  // namespace

// The steps depend on each other: the rights come before the toolbar that is built from them, the
// toolbar and combos before the first reset that uses them, and the signal connections after that
// reset, so clearing the widgets does not run the handlers connected below.
frmPNFatt::frmPNFatt(QWidget* parent, std::optional<claAutorizzazione> diritti)
    : QWidget(parent),
      ui_(std::make_unique<Ui::frmPNFatt>()),
      aut_(diritti ? *diritti : claAutorizzazione::Crea()) {
    ui_->setupUi(this);
    // Closing deletes the window, so a pointer to it must not be used after a close that was
    // accepted.
    setAttribute(Qt::WA_DeleteOnClose);
    legame_ = new FormBinder(this,
                             {{"txtNumDoc", "NumDoc"},
                              {"ucoDataDoc", "DataDoc", TipoCampo::Data},
                              {"ucoDataSca", "DataSca", TipoCampo::Data},
                              {"txtDescrizione", "Descrizione"},
                              {"txtNumProtFat", "NumProtFat"},
                              {"txtNumRegFat", "NumRegFat", TipoCampo::Intero},
                              {"txtIDFatturaPA", "IDFatturaPA"},
                              {"txtNumProt", "NumProt", TipoCampo::Intero},
                              {"ucoDataProt", "DataProt", TipoCampo::Data},
                              {"txtNumRif", "NumRif"},
                              {"ucoDataRif", "DataRif", TipoCampo::Data},
                              {"txtAnnoRif", "AnnoRif", TipoCampo::Intero}},
                             u"PrimaNotaTesta"_s);
    Globale::CentraForm(this);
    // Rights passed by the caller are taken as they are. Without them they are read for the
    // current user and group under "mnuPNFatt", and this must happen before PrimaNota, which
    // passes aut_ on with each button.
    if (!diritti) {
        const UtenteCorrenteInfo& u = Globale::Run().UtenteCorrente;
        aut_.Autorizzazione(u.Nome, u"mnuPNFatt"_s, u.Gruppo);
    }
    // PrimaNota has to come first: the reset that follows ends in ImpostaModo, which uses the
    // toolbar's actions without testing for null.
    PrimaNota();
    ImpostaControlliIniziali();
    doc_.flNuovoInserimento = false;

    // One connection serves the whole toolbar; the action's object name tells the buttons apart.
    connect(ui_->Toolbar, &QToolBar::actionTriggered, this,
            [this](QAction* a) { Toolbar_ButtonClick(a->objectName()); });
    connect(ui_->ucoCliFor, &::ucoCliFor::AfterClick, this, &frmPNFatt::ucoCliFor_Change);
    connect(ui_->ucoPdcCF, &::ucoPdcEP::AfterClick, this, &frmPNFatt::ucoPdcCF_AfterClick);
    connect(ui_->ucoCIG, &::ucoCIG::Apertura, this, &frmPNFatt::ucoCIG_Apertura);
    connect(ui_->ucoCUP, &::ucoCIG::Apertura, this, &frmPNFatt::ucoCUP_Apertura);
    // Qt emits clicked for the user's action and not for setChecked. Code that ticks one of these
    // boxes must therefore call the handler itself when it wants the effects, as FatturaPA does
    // with chkIVA_Click.
    connect(ui_->chkIVA, &QCheckBox::clicked, this, &frmPNFatt::chkIVA_Click);
    connect(ui_->chkRegFat, &QCheckBox::clicked, this, &frmPNFatt::ImpostaRegistroFatture);
    connect(ui_->chkSplitPayment, &QCheckBox::clicked, this, &frmPNFatt::chkSplitPayment_Click);
    connect(ui_->optIVA_1, &QRadioButton::clicked, this, &frmPNFatt::optIVA_Click);
    connect(ui_->optIVA_2, &QRadioButton::clicked, this, &frmPNFatt::optIVA_Click);
    connect(ui_->cmbIvaReg, &QComboBox::activated, this, &frmPNFatt::cmbIvaReg_Click);
    // Unlike activated, currentIndexChanged also fires when code changes the choice, including a
    // change to -1 while the list is reloaded. ImpostaTipoPagamento returns at once on a negative
    // index for that reason.
    connect(ui_->cmbTipPag, &QComboBox::currentIndexChanged, this, &frmPNFatt::ImpostaTipoPagamento);
    connect(ui_->cmbBollo, &QComboBox::activated, this, &frmPNFatt::cmbBollo_Click);
    connect(ui_->ucoSerie_0, &::ucoSerie::Change, this, [this] { ucoSerie_Change(0); });
    connect(ui_->ucoSerie_1, &::ucoSerie::Change, this, [this] { ucoSerie_Change(1); });
    connect(ui_->ucoPdcEP_0, &::ucoPdcEP::AfterClick, this, [this] { ImpostaContropartita(0); });
    connect(ui_->ucoPdcEP_1, &::ucoPdcEP::AfterClick, this, [this] { ImpostaContropartita(1); });
    connect(ui_->chkRitenuta, &QCheckBox::clicked, this, &frmPNFatt::chkRitenuta_Click);
    connect(ui_->chkNoAuto, &QCheckBox::clicked, this, [this] { (void)CalcolaImporti(false); });
    connect(ui_->chkMinimi, &QCheckBox::clicked, this, [this] { (void)CalcolaImporti(false); });
    connect(ui_->ucoCollProf, &::ucoCollProf::Change, this, &frmPNFatt::ucoCollProf_Change);
    connect(ui_->ucoToolbarImpAcc, &ucoToolbar::ButtonClick, this, &frmPNFatt::ucoToolbarImpAcc_ButtonClick);
    // textChanged fires for setText too, so a rate filled in by ImpostaAnagrafica opens these two
    // fields just as a typed one does, and a rate of zero closes them.
    connect(ui_->txtINPS, &QLineEdit::textChanged, this, [this] {
        const bool inps = !Globale::ImportoDaTesto(ui_->txtINPS->text(), u"##0.000"_s).isZero();
        ui_->txtImpINPSEnte->setEnabled(inps);
        ui_->txtImpSpese->setEnabled(inps);
    });
    doc_.ImpAcc.events().initializeRow = [this](GridRow& r, bool) { dbgImpAcc_InitializeRow(r); };
    doc_.ImpAcc.events().activeRowChanged = [this](GridRow& r) { ImpostaRigaImpAcc(r); };
    // A kind or "Nuovo" changed sets the row's captions and editable cells again;
    // a responsibility centre or budget unit chosen shows its budget position.
    doc_.ImpAcc.events().afterCellUpdate = [this, reazione = doc_.ImpAcc.events().afterCellUpdate](
                                               GridRow& r, const QString& k) {
        // The handler found on the buffer was captured before this one replaced it. It runs first
        // and for rows of both bands; what follows concerns the top rows alone.
        if (reazione) reazione(r, k);
        if (r.band() != 0) return;
        if (k == u"TipoImpAcc" || k == u"Nuovo") ImpostaRigaImpAcc(r);
        if ((k == u"CodCdR" || k == u"CodUPB") && Globale::Ente().FlPrevImpAcc) {
            frmPrevImpAcc& p = frmPrevImpAcc::Istanza();
            if (k == u"CodCdR") {
                p.CodCdR = r.value(k).toInt();
                p.DisplayCdR();
            } else {
                p.CodUPB = r.value(k).toInt();
                p.DisplayUPB();
            }
        }
    };
    // Entering the financial account's cell shows the account's budget position.
    doc_.ImpAcc.events().activeCellChanged = [this](GridRow& r, const QString& k) {
        if (r.band() == 0 && k == u"DesPdcF") VisualizzaPrevisione();
    };
    // The CIG and CUP lists are the party's open contracts, read as a cell opens.
    doc_.ImpAcc.events().beforeEnterEdit = [this, regola = doc_.ImpAcc.events().beforeEnterEdit](
                                               GridRow& r, const QString& k, bool& cancel) {
        // The rule already on the buffer runs first and may refuse the cell. In that case, or for
        // another column or a cost centre row, no list is read.
        if (regola) regola(r, k, cancel);
        if (cancel || r.band() != 0 || (k != u"CIG" && k != u"CUP")) return;
        // The lists depend on the party, so the one on the screen is copied to the document just
        // before reading.
        doc_.CliFor = ui_->ucoCliFor->Codice;
        // The argument tells the CUP list from the CIG list. When the list cannot be loaded the
        // cell does not open, so cancel is the opposite of the result.
        cancel = !doc_.CaricaListaCIG(k == u"CUP");
    };
    // The totals follow the detail: a stored or deleted row runs the calculator.
    doc_.DettaglioCambiato = [this] {
        // "Salva" needs entry mode and at least one top row: storing the first row keeps it
        // enabled and deleting the last one turns it off. Closing, "Annulla" and
        // ImpostaRegistroIVA read this same state to know whether an entry is open.
        pulsante(u"Salva"_s)->setEnabled(modo_ == Modo::Inserimento && doc_.ImpAcc.topRowCount() > 0);
        (void)CalcolaImporti(false);
    };
    // The pickers of the detail: the cell buttons (and F9), F10 and F11; Delete
    // clears a chosen code.
    doc_.ImpAcc.events().clickCellButton = [this](GridRow& r, const QString& k) {
        dbgImpAcc_Cerca(r, k, DocumentoPNFatt::Tasto::Nessuno);
    };
    doc_.ImpAcc.events().keyDown = [this](int tasto, Qt::KeyboardModifiers) {
        GridRow r = ui_->dbgImpAcc->activeRow();
        const QString k = ui_->dbgImpAcc->activeColumn();
        // With no active row the key is reported as not handled, here and at the end, so that it
        // keeps its usual effect.
        if (!r.isValid()) return false;
        // F10 and F11 start the search on whatever column is active, and the key is passed on so
        // that the document can tell one search from the other.
        if (tasto == Qt::Key_F10 || tasto == Qt::Key_F11) {
            dbgImpAcc_Cerca(r, k,
                            tasto == Qt::Key_F10 ? DocumentoPNFatt::Tasto::F10 : DocumentoPNFatt::Tasto::F11);
            return true;
        }
        // These four columns show the description of a code held in other cells of the row.
        // Deleting the text alone would leave the code behind, so the document clears the code
        // itself.
        if (tasto == Qt::Key_Delete &&
            (k == u"DesPdcF" || k == u"DesPdcEP" || k == u"DesCliForPdG" || k == u"DesCdC")) {
            doc_.CancellaCodice(r, k);
            return true;
        }
        return false;
    };
    // A header value the detail set is shown.
    doc_.TestataCambiata = [this](const QString& campo) {
        // The document names the field it has changed and just that one is shown. A name that is
        // not listed here has no effect on the window.
        if (campo == u"CliFor") {
            // The control must find the party before ImpostaAnagrafica runs, because that method
            // starts with leggiTestata, which copies the control's code over doc_.CliFor. Without
            // this search the party just set would be replaced by the one shown before.
            if (ui_->ucoCliFor->Cerca(doc_.CliFor)) ImpostaAnagrafica();
        } else if (campo == u"PdcCF") {
            ::ucoPdcEP* p = ui_->ucoPdcCF;
            // Same order as for the party: the three parts go into the control first, since
            // ImpostaContoAnagrafica reads them back from there into the document.
            p->Mastro = doc_.MastroCF;
            p->Conto = doc_.ContoCF;
            p->Partita = doc_.PartitaCF;
            ImpostaContoAnagrafica();
        } else if (campo == u"Descrizione") {
            ui_->txtDescrizione->setText(doc_.Descrizione);
        } else if (campo == u"CliForBloccato") {
            ui_->ucoCliFor->Enabled(false);
        } else if (campo == u"NumDoc") {
            ui_->txtNumDoc->setText(doc_.NumDoc);
        } else if (campo == u"DataDoc") {
            ui_->ucoDataDoc->Text(doc_.DataDoc);
        } else if (campo == u"SplitPayment") {
            ui_->chkSplitPayment->setChecked(doc_.flSplitPayment);
        } else if (campo == u"Ritenuta") {
            ui_->chkRitenuta->setChecked(doc_.Tot.FlRitenuta);
        } else if (campo == u"CausaleRitenuta") {
            ::ucoCollProf* cp = ui_->ucoCollProf;
            // The cause is set and read before the six parts of the account are copied, so that
            // ContoRitenuta belongs to the new cause and not to the one shown until now.
            cp->SetCausale(doc_.CausaleRitenuta);
            cp->Leggi();
            doc_.ContoRitenuta = {cp->Tipo, cp->Titolo, cp->Categoria, cp->Capitolo, cp->Voce, cp->Natura};
        } else if (campo == u"RegFat") {
            ui_->chkRegFat->setChecked(doc_.FlRegFat);
            ImpostaRegistroFatture();
        }
    };
    impostaFiltri();
}

frmPNFatt::~frmPNFatt() = default;

// The action may be missing: "T2000" is added only when the entitlement is there, so its callers
// test the result before using it.
QAction* frmPNFatt::pulsante(const QString& chiave) const {
    return Globale::Pulsante(ui_->Toolbar, chiave);
}

// Finds one of the window's own controls by name. A composite control may contain widgets with the
// same names, so a match is dropped when one of its ancestors below the window has a class name
// starting with "uco". The composite itself is found, as its own class is not looked at. With no
// match the result is null.
QWidget* frmPNFatt::controllo(const QString& nome) const {
    for (QWidget* w : findChildren<QWidget*>(nome)) {
        bool interno = false;
        for (QWidget* p = w->parentWidget(); p && p != this; p = p->parentWidget())
            interno = interno || QString::fromLatin1(p->metaObject()->className()).startsWith(u"uco");
        if (!interno) return w;
    }
    return nullptr;
}

// Installs eventFilter on the fields whose keys or loss of focus matter. For the date the inner
// box is watched, because that is the widget that receives the focus, not the composite around it.
void frmPNFatt::impostaFiltri() {
    for (QObject* o : std::initializer_list<QObject*>{
             ui_->txtNumRif, ui_->txtNumRegFat, ui_->txtAnnoRif, ui_->txtTotDocFPA, ui_->txtTotIvaFPA,
             ui_->txtNumMR_0, ui_->txtNumMR_1, ui_->txtProvvisorio, ui_->txtSaldoCassa, ui_->cmbCausali,
             ui_->ucoDataReg->casella(), ui_->cmbTipPag})
        o->installEventFilter(this);
    // The result of controllo() is used directly, so each name in kImporti must be that of a
    // widget on the form; the loops that clear fields are more tolerant and skip unknown names.
    for (const char16_t* n : kImporti) controllo(testo(n))->installEventFilter(this);
    for (QObject* o : std::initializer_list<QObject*>{ui_->txtIVA, ui_->txtRitenuta, ui_->txtCassaPrevidenza,
                                                      ui_->txtINPS})
        o->installEventFilter(this);
}

// --- set-up -------------------------------------------------------------------------------------

void frmPNFatt::PrimaNota() {
    // Work done once per window: rights and entitlements decide which buttons and fields exist,
    // then the combos and value lists are loaded. Values that change with an entry belong in
    // ImpostaControlliIniziali, which runs again for each new one.
    claAbilitazioni& abil = Globale::Abilitazioni();
    Globale::ImpostaAspettoForm(this);
    if (!abil.CigSuLiquidazione())
        for (QWidget* w : std::initializer_list<QWidget*>{ui_->lblCIG, ui_->ucoCIG, ui_->lblCUP, ui_->ucoCUP})
            w->setVisible(false);

    for (const Pulsante& p : kPulsanti) {
        // Without the entitlement the button is not created at all, rather than hidden, which is
        // why later code looks it up and tests for null.
        if (testo(p.chiave) == u"T2000" && !abil.T2000()) continue;
        Globale::AggiungiPulsante(ui_->Toolbar, testo(p.chiave), testo(p.didascalia), testo(p.immagine),
                                  testo(p.tooltip), aut_, p.diritto);
    }
    if (Globale::Esercizio().Stato == u"C") pulsante(u"Nuovo"_s)->setVisible(false);
    if (!abil.FatturaPA()) pulsante(u"FatturaPA"_s)->setVisible(false);
    // These start hidden and come out after a save: "Duplica" through ImpostaModo, "T2000" and
    // "PDF" according to the active row of the summary.
    pulsante(u"Duplica"_s)->setVisible(false);
    if (QAction* t = pulsante(u"T2000"_s)) t->setVisible(false);
    pulsante(u"PDF"_s)->setVisible(false);

    ucoToolbar* tb = ui_->ucoToolbarImpAcc;
    tb->UltraGrid(ui_->dbgImpAcc);
    tb->ButtonNuovo(true);
    tb->ButtonConferma(true);
    tb->ButtonElimina(true);
    tb->ButtonAnnulla(true);
    tb->ButtonCustomAdd(u"Crea"_s, {}, u"Crea i dettagli dal totale documento"_s);
    // The button is created now and kept hidden; mostraTotali shows it when the calculator says
    // that a detail can be made from the document's total.
    tb->ButtonHidden(u"Crea"_s);

    // Causals that generate something: code and description shown.
    ComboColonne* cau = ui_->cmbCausali;
    const QStringList colCau = {u"Codice"_s,     u"Descrizione"_s, u"FlMandato"_s, u"FlReversale"_s,
                                u"FlMovCassa"_s, u"FlMovComp"_s,   u"FlMovRes"_s};
    // Values are copied by position, so this list and the SELECT below must keep the same columns
    // in the same order. Other code reads them back by name, for example "Codice" in leggiTestata.
    cau->setColonne(colCau);
    // A causal with all five flags at zero produces nothing and is left out of the choice.
    db::Query q = Globale::ConnessioneEnte().query(
        u"SELECT Codice, Descrizione, FlMandato, FlReversale, FlMovCassa, FlMovComp, FlMovRes FROM "
        u"TabCausali "
        u"WHERE (FlMandato <> 0 OR FlReversale <> 0 OR FlMovCassa <> 0 OR FlMovComp <> 0 OR FlMovRes <> 0) "
        u"ORDER BY Codice"_s);
    while (q.next()) {
        QVariantList v;
        for (int i = 0; i < colCau.size(); ++i) v << q.value(i);
        cau->aggiungiRiga(v);
    }
    Globale::ImpostaCombo(cau, false, true);
    // The flags stay in the combo's rows but are not shown; column 1, the description, is the text
    // of the closed combo.
    for (int i = 2; i < colCau.size(); ++i) cau->tabella()->setColumnHidden(i, true);
    cau->setColonnaTesto(1);
    cau->setCurrentIndex(-1);

    // This is a first list of payment kinds. Choosing a counterpart can replace it, columns
    // included, through ImpostaContropartita.
    CaricaTipiPagamento(DocumentoPNFatt::QueryTipiPagamentoIniziale());

    ComboColonne* note = ui_->cmbNote;
    note->setColonne({u"Codice"_s, u"Descrizione"_s});
    db::Query n =
        Globale::ConnessioneEnte().query(u"SELECT Codice, Descrizione FROM TabNote ORDER BY Codice"_s);
    while (n.next()) note->aggiungiRiga({n.value(0), n.value(1)});
    Globale::ImpostaCombo(note, true, true);
    note->setColonnaTesto(1);
    note->setCurrentIndex(-1);
    // A QComboBox has a line edit only when it is editable, hence the test. The limit applies to
    // notes typed by hand.
    if (note->lineEdit()) note->lineEdit()->setMaxLength(100);

    // ImpostaAnagrafica and ucoCollProf_Change choose among these with findText, so a code that is
    // not in the list leaves the current choice as it is.
    ui_->cmbTributo->addItems({u"1004"_s, u"1038"_s, u"1040"_s, u"1048"_s, u"1100"_s});

    const bool t2000 = abil.T2000(), oi = abil.OI();
    // Each item shows a text and carries its code as item data; leggiDatiSalvataggio and
    // cmbBollo_Click read the data, not the text.
    for (const auto& [t, c] : DocumentoPNFatt::CodiciBollo(t2000, oi)) ui_->cmbBollo->addItem(t, c);
    for (const auto& [t, c] : DocumentoPNFatt::CodiciSpese(t2000, oi)) ui_->cmbSpese->addItem(t, c);
    const bool bollo = t2000 || oi;
    ui_->lblBollo->setVisible(bollo);
    ui_->cmbBollo->setVisible(bollo);
    ui_->lblProvvisorio->setVisible(t2000);
    ui_->txtProvvisorio->setVisible(t2000);
    if (oi) doc_.LeggiEsenzioni();

    ComboColonne* reg = ui_->cmbIvaReg;
    reg->setColonne({u"Codice"_s, u"Descrizione"_s, u"FlagCF"_s});
    db::Query r = Globale::ConnessioneEnte().query(
        u"SELECT Codice, Descrizione, FlagCF FROM TabIvaReg ORDER BY Codice"_s);
    while (r.next()) reg->aggiungiRiga({r.value(0), r.value(1), r.value(2)});
    Globale::ImpostaCombo(reg, false, true);
    // The third column is hidden but needed: ImpostaRegistroIVA and leggiDatiSalvataggio read the
    // register's FlagCF from it.
    reg->tabella()->setColumnHidden(2, true);
    reg->setColonnaTesto(1);
    reg->setCurrentIndex(-1);

    const qint16 anno = qint16(Globale::Run().AnnoCorrente);
    for (ucoData* d :
         {ui_->ucoDataReg, ui_->ucoDataProt, ui_->ucoDataPagRA, ui_->ucoDataVerRA, ui_->ucoDataVal})
        d->Anno = anno;
    ui_->ucoSerie_0->Apri();
    ui_->ucoSerie_1->Apri();
    ui_->ucoCollProf->Apri();
    ui_->ucoCUP->flCUP(true);

    // The kinds of the detail rows: side as the value, kind as the text's meaning.
    ui_->dbgImpAcc->setCaption(u"Dettaglio Impegni e Accertamenti"_s);
    CreaDettaglioImpAcc();
    GridBuffer& b = doc_.ImpAcc;
    const claEsercizio& es = Globale::Esercizio();
    Globale::CaricaValueList(b.valueList(u"TabCdR"_s), u"TabCdR"_s);
    Globale::CaricaValueList(b.valueList(u"TabUPB"_s), u"TabUPB"_s);
    if (es.GestSep) {
        Globale::CaricaValueList(b.valueList(u"TabSep"_s), u"TabSep"_s);
        // The default is looked for in the list loaded on the line before, so the two lines cannot
        // change places.
        doc_.AttivitaDefault = Globale::AttivitaDefault(b.valueList(u"TabSep"_s));
    }
    Globale::CaricaValueListIvaCod(b.valueList(u"TabIvaCod"_s));
    Globale::CaricaValueListArticoli(b.valueList(u"Delibera"_s));
    GridValueList& tipo = b.valueList(u"TipoImpAcc"_s);
    GridValueList& tipoRes = b.valueList(u"TipoImpAccRes"_s);
    tipo.clear();
    tipoRes.clear();
    tipo.add(u"I"_s, u"Impegno"_s);
    tipo.add(u"A"_s, u"Accertamento"_s);
    tipoRes.add(u"I"_s, u"Impegno"_s);
    tipoRes.add(u"A"_s, u"Accertamento"_s);
    // Which of these lists the column uses is decided later, when ImpostaCausale asks the document
    // for a list name. With EntePEW there are two extra lists of a single entry each; otherwise
    // the two general lists get further kinds.
    if (DocumentoPNFatt::EntePEW()) {
        GridValueList& imp = b.valueList(u"TipoImp"_s);
        imp.clear();
        imp.add(u"I"_s, u"Impegno"_s);
        GridValueList& acc = b.valueList(u"TipoAcc"_s);
        acc.clear();
        acc.add(u"A"_s, u"Accertamento"_s);
    } else {
        // Each kind its own code: the row keeps its side (I/A) as value and the
        // chosen kind as its mark (DocumentoPNFatt::ImpostaTipoImpAcc).
        tipo.add(u"L"_s, u"Liquidazione"_s);
        tipo.add(u"R"_s, u"Registrazione"_s);
        tipoRes.add(u"LC"_s, u"Liquidazione Competenza"_s);
        tipoRes.add(u"LR"_s, u"Liquidazione Residua"_s);
        tipoRes.add(u"RC"_s, u"Registrazione Competenza"_s);
        tipoRes.add(u"RR"_s, u"Registrazione Residua"_s);
    }
    // Both start empty because they depend on the party; the beforeEnterEdit handler fills the
    // right one as the cell opens.
    b.valueList(u"CIG"_s).clear();
    b.valueList(u"CUP"_s).clear();

    ui_->dbgRiepilogo->setCaption(u"Documenti aggiornati"_s);

    (void)abil.SplitPayment();
    // The flag is on when the entitlement's notes contain this text, with capitals as written.
    doc_.flSplitAcc = abil.Note.contains(u"SplitAcc"_s);
}

// --- modes --------------------------------------------------------------------------------------

void frmPNFatt::ImpostaModo(Modo m) {
    // The mode is stored first because the detail's change handler reads modo_ to decide whether
    // "Salva" may be enabled. The table then sets the buttons and the general frame, and the
    // switch below sets the tabs.
    modo_ = m;
    for (const StatoModo& s : kModi) {
        if (s.modo != m) continue;
        for (const char* k : {"Nuovo", "FatturaPA"})
            pulsante(QString::fromLatin1(k))->setEnabled(s.nuovo == 1);
        for (const char* k : {"Salva", "Annulla"}) pulsante(QString::fromLatin1(k))->setEnabled(s.salva == 1);
        // A negative state skips the print pair; the other two pairs are set in each mode.
        if (s.stampa >= 0)
            for (const char* k : {"Anteprima", "Stampa"})
                pulsante(QString::fromLatin1(k))->setEnabled(s.stampa == 1);
        ui_->frmGen->setEnabled(s.frmGen);
    }
    QTabWidget* tab = ui_->tabPN;
    switch (m) {
        case Modo::Inattivo:
            // Idle is the one mode that disables tabs; the others just add theirs. A fresh entry
            // therefore passes through idle first, or the summary tab of the previous save would
            // still be open.
            for (int i = 0; i < 3; ++i) tab->setTabEnabled(i, false);
            tab->setCurrentIndex(0);
            pulsante(u"Duplica"_s)->setVisible(false);
            break;
        case Modo::Inserimento:
            tab->setTabEnabled(0, true);
            tab->setCurrentIndex(0);
            pulsante(u"Duplica"_s)->setVisible(false);
            break;
        case Modo::Salvato:
            tab->setTabEnabled(2, true);
            tab->setCurrentIndex(2);
            // The entry has been written, so the frames for the detail, VAT and withholding are
            // closed to further typing.
            for (QWidget* f : std::initializer_list<QWidget*>{ui_->frmIAMR, ui_->frmIVA, ui_->frmRA})
                f->setEnabled(false);
            // The flag is read here, so ImpostaControlliDopoSalva must set it before it asks for
            // this mode.
            pulsante(u"Duplica"_s)->setVisible(doc_.flSoloNuovi);
            break;
    }
}

// The detail grid's layout: two lines per row under the group "Righe"; the
// partita di giro columns, group "PdG", show only on a paired row
// (ImpostaRigaImpAcc); a row's errors add a third line.
void frmPNFatt::CreaDettaglioImpAcc() {
    const claEsercizio& es = Globale::Esercizio();
    const bool cdrUpb = es.GestCdR || es.GestUPB;
    // Builds a column for the second line of the row. The caption is a placeholder:
    // ImpostaRigaImpAcc writes the real one, which depends on whether the active row is a
    // commitment or an assessment.
    auto importo = [](const char* k, int w, int pos, bool sola) {
        GridColumn c(QString::fromLatin1(k), u"..."_s, w);
        c.importo().at(2, pos);
        if (sola) c.readOnly();
        return c;
    };
    // The first number of at() is the line within the row and the second the place on that line.
    // "VarRes" follows the causal known at this moment, which is blank after a reset, so
    // ImpostaCausale sets its visibility again once a causal is chosen.
    doc_.AspettoImpAcc = {
        GridColumn(u"TipoImpAcc"_s, u"Tipo"_s, 16).valueList(u"TipoImpAcc"_s).at(1, 0),
        GridColumn(u"VarRes"_s, u"Var.Res."_s, 8).flag().hide(!doc_.causale.FlMovRes).at(1, 1),
        GridColumn(u"Nuovo"_s, u"Nuovo"_s, 8).flag().at(1, 2),
        GridColumn(u"ImpAcc"_s, u"Numero"_s, 8).button().at(1, 3),
        GridColumn(u"DesPdcF"_s, u"Conto Finanziario"_s, 45).button().at(1, 4),
        GridColumn(u"DesPdcEP"_s, u"Conto Economico/Patrimoniale"_s, 40).button().at(1, 5),
        GridColumn(u"CodSep"_s, u"Attività"_s, 15).valueList(u"TabSep"_s).hide(!es.GestSep).at(1, 6),
        GridColumn(u"CodUPB"_s, u"Unità Previsionale di Base"_s, 30)
            .valueList(u"TabUPB"_s)
            .disable(!es.GestUPB)
            .hide(!cdrUpb)
            .at(1, 7),
        GridColumn(u"CIG"_s, u"CIG"_s, 12).valueList(u"CIG"_s).maxLength(10).at(1, 8),
        GridColumn(u"CUP"_s, u"CUP"_s, 12).valueList(u"CUP"_s).maxLength(15).at(1, 9),
        GridColumn(u"CodIVA"_s, u"Codice IVA"_s, 12).valueList(u"TabIvaCod"_s).at(1, 10),
        GridColumn(u"DesPdcFPdG"_s, u"Conto Fin. Partita di Giro"_s, 25)
            .button()
            .readOnly()
            .inGroup(u"PdG"_s)
            .at(1, 11),
        GridColumn(u"DesPdcEPPdG"_s, u"Conto EC Partita di Giro"_s, 25)
            .button()
            .readOnly()
            .inGroup(u"PdG"_s)
            .at(1, 12),
        importo("ImpegnatoAccertato", 16, 0, false),
        importo("LiquidatoRegistrato", 16, 1, true),
        importo("DaLiquidareRegistrare", 15, 2, false),
        importo("PagatoRiscosso", 15, 3, true),
        importo("DaPagareRiscuotere", 15, 4, false),
        GridColumn(u"Descrizione"_s, u"Descrizione"_s, es.GestSep ? 55 : 40).maxLength(255).at(2, 5),
        GridColumn(u"CodCdR"_s, u"Centro di Responsabilità"_s, 30)
            .valueList(u"TabCdR"_s)
            .disable(!es.GestCdR)
            .hide(!cdrUpb)
            .at(2, 6),
        GridColumn(u"Delibera"_s, u"Delibera"_s, 36).valueList(u"Delibera"_s).maxLength(50).at(2, 7),
        GridColumn(u"DesCliForPdG"_s, u"Anagrafica per Partita di Giro"_s, 50)
            .button()
            .inGroup(u"PdG"_s)
            .at(2, 8),
        GridColumn(u"Errori"_s, u"Errori e annotazioni"_s, 30).readOnly().hide().at(2, 9),
    };
    doc_.AspettoRigheCdC = {
        GridColumn(u"DesCdC"_s, u"Centro di Costo"_s, 30).button().position(0),
        GridColumn(u"Importo"_s, u"Importo"_s, 16).importo().position(1),
        GridColumn(u"Errori"_s, u"Errori e annotazioni"_s, 30).readOnly().hide().position(2),
    };
    // Both layouts must be ready before the document creates the detail, and the grid is given the
    // result last. A reset repeats the whole sequence.
    doc_.CreaDettaglioImpAcc();
    ui_->dbgImpAcc->present(doc_.ImpAcc);
    // Typed keys: numbers and amounts of nine whole digits, codes in upper case.
    const Globale::FiltroTasto importoTasti{u"NVNP"_s, 9, 2};
    // The two amounts left out, LiquidatoRegistrato and PagatoRiscosso, are read-only and need no
    // filter. "Importo" belongs to the cost centre rows. The lengths for CIG, CUP, Descrizione and
    // Delibera repeat the columns' maxLength, so a change must be made in both places.
    Globale::FiltraTasti(*ui_->dbgImpAcc, {{u"ImpAcc"_s, {u"NP"_s, 9, 0}},
                                           {u"ImpegnatoAccertato"_s, importoTasti},
                                           {u"DaLiquidareRegistrare"_s, importoTasti},
                                           {u"DaPagareRiscuotere"_s, importoTasti},
                                           {u"Importo"_s, importoTasti},
                                           {u"CIG"_s, {u">A"_s, 10, 0}},
                                           {u"CUP"_s, {u">A"_s, 15, 0}},
                                           {u"Descrizione"_s, {u"C"_s, 255, 0}},
                                           {u"Delibera"_s, {u"A"_s, 50, 0}}});
}

void frmPNFatt::dbgImpAcc_InitializeRow(GridRow& r) {
    if (r.band() == 0) {
        // The side decides how the five amounts look: "A" takes the "Dare" appearance and any
        // other value "Avere".
        const QString aspetto = r.value(u"TipoImpAcc"_s).toString() == u"A" ? u"Dare"_s : u"Avere"_s;
        for (const char16_t* k : {u"ImpegnatoAccertato", u"LiquidatoRegistrato", u"DaLiquidareRegistrare",
                                  u"PagatoRiscosso", u"DaPagareRiscuotere"})
            r.setCellAppearance(QString::fromUtf16(k), aspetto);
        // The description cells are derived from codes in the same row. Each is set only when its
        // code is present, so a row just added, with no account yet, asks for no description.
        if (r.value(u"Voce"_s).toString().trimmed() != QString() || r.value(u"Capitolo"_s).toInt() != 0)
            Globale::ImpostaDescrizioneConto(u"DesPdcF"_s, r);
        if (r.value(u"Partita"_s).toInt() != 0) Globale::ImpostaDescrizioneConto(u"DesPdcEP"_s, r);
        if (r.value(u"PdGVoce"_s).toInt() != 0) Globale::ImpostaDescrizioneConto(u"DesPdcFPdG"_s, r);
        if (r.value(u"PdGPartita"_s).toInt() != 0) Globale::ImpostaDescrizioneConto(u"DesPdcEPPdG"_s, r);
        r.setCellDisabled(u"DesPdcFPdG"_s, !r.value(u"FlPdG"_s).toBool());
    }
    // A row refused by its checks shows its errors with the picture "Annulla".
    if (r.hasCell(u"Errori"_s)) {
        // The picture is set or taken away on each pass: with no errors an empty value replaces
        // it, so a corrected row loses the mark it had.
        const QString errori = DocumentoPNFatt::ErroriRiga(r);
        r.setMark(u"Errori"_s, u"Immagine"_s,
                  errori.isEmpty() ? QVariant()
                                   : QVariant::fromValue(Globale::ListaImmagini().immagine(u"Annulla"_s)));
    }
    // For a cost centre row the description waits for CodCdC3 to be filled in.
    if (r.band() == 1 && r.value(u"CodCdC3"_s).toInt() != 0) Globale::ImpostaDescrizioneConto(u"DesCdC"_s, r);
}

// Adapts the captions and editable cells to one top row. It runs when the row becomes active and
// when its kind or "Nuovo" changes, and ignores invalid and cost centre rows.
void frmPNFatt::ImpostaRigaImpAcc(GridRow r) {
    if (!r.isValid() || r.band() != 0) return;
    GridBuffer& b = doc_.ImpAcc;
    const bool accertamento = r.value(u"TipoImpAcc"_s).toString() == u"A";
    const struct {
        const char16_t *colonna, *impegno, *accertamento;
    } didascalie[] = {{u"ImpegnatoAccertato", u"Impegnato", u"Accertato"},
                      {u"LiquidatoRegistrato", u"Liquidato", u"Registrato"},
                      {u"DaLiquidareRegistrare", u"Da Liquidare", u"Da Registrare"},
                      {u"PagatoRiscosso", u"Pagato", u"Riscosso"},
                      {u"DaPagareRiscuotere", u"Da Pagare", u"Da Riscuotere"}};
    // A caption belongs to the whole column, so it follows the active row: moving from a
    // commitment to an assessment turns "Impegnato" into "Accertato" above all the rows.
    for (const auto& d : didascalie)
        b.setColumnCaption(0, QString::fromUtf16(d.colonna),
                           QString::fromUtf16(accertamento ? d.accertamento : d.impegno));
    // Both codes are closed on assessment rows and open on the others.
    for (const char16_t* k : {u"CIG", u"CUP"}) r.setCellDisabled(QString::fromUtf16(k), accertamento);
    const claEsercizio& es = Globale::Esercizio();
    // A new row is described by the user, so its text, amount, centre and unit are unlocked. A row
    // that refers to an existing number keeps those four locked and leaves only the number and the
    // resolution open among the cells handled here.
    const bool nuovo = r.value(u"Nuovo"_s).toBool();
    if (nuovo) {
        // The header's description is proposed only into an empty cell, so a text already typed
        // survives. Writing it does not lead back here, since the cell handler calls this method
        // just for TipoImpAcc and Nuovo.
        if (r.value(u"Descrizione"_s).toString().isEmpty())
            r.setValue(u"Descrizione"_s, ui_->txtDescrizione->text().trimmed());
        for (const char16_t* k : {u"ImpAcc", u"Descrizione", u"Delibera", u"ImpegnatoAccertato"})
            r.setCellLocked(QString::fromUtf16(k), false);
        // Disabled and locked are two separate states: the year's settings decide the first and
        // the row the second. With GestCdR off, the centre stays disabled on a new row even though
        // its lock is removed.
        r.setCellDisabled(u"CodCdR"_s, !es.GestCdR);
        r.setCellDisabled(u"CodUPB"_s, !es.GestUPB);
        r.setCellLocked(u"CodCdR"_s, false);
        r.setCellLocked(u"CodUPB"_s, false);
    } else {
        r.setCellLocked(u"ImpAcc"_s, false);
        r.setCellLocked(u"Delibera"_s, false);
        for (const char16_t* k : {u"CodCdR", u"CodUPB", u"Descrizione", u"ImpegnatoAccertato"})
            r.setCellLocked(QString::fromUtf16(k), true);
        // Once the existing row carries a CIG, both codes are locked together, so neither can be
        // changed without the other.
        if (!r.value(u"CIG"_s).toString().isEmpty())
            for (const char16_t* k : {u"CIG", u"CUP"}) r.setCellLocked(QString::fromUtf16(k), true);
    }
    r.setCellDisabled(u"CodIVA"_s, !ui_->chkIVA->isChecked());
    // Like the captions, the group is shown or hidden for the whole band, according to the active
    // row.
    b.setGroupHidden(0, u"PdG"_s, !r.value(u"FlPdG"_s).toBool());
}

// Brings the window back to its empty, idle state. The order matters: the fields are cleared
// first, which also creates both grids anew, then the document's flags, then what an earlier entry
// disabled or showed, and the mode last, so that its settings are not overwritten.
void frmPNFatt::ImpostaControlliIniziali() {
    PulisciControlli();
    AzzeraTotali();
    // chkRegFat has just been unticked, so this takes the hiding branch and also drops the mark
    // that a number was proposed.
    ImpostaRegistroFatture();
    ui_->frmManRev->setTitle({});
    DimensionaControlli(false);

    doc_.causale = DocumentoPNFatt::Causale();
    doc_.flSoloNuovi = doc_.flDomandaRegFat = doc_.flSplitPayment = false;
    doc_.flNumRegFatProposto = false;
    // Forgets the last payment kinds query, so that the next entry does not start from the one
    // used before.
    doc_.UltimaQueryTipiPag.reset();

    for (QWidget* w : std::initializer_list<QWidget*>{ui_->frmGen, ui_->frmIAMR, ui_->frmIVA, ui_->frmRA})
        w->setEnabled(false);
    // An entry switches these off one at a time: ImpostaCausale blocks the causal and the date, a
    // cash movement closes chkIVA and the detail, and withholding fixes chkMovAnaEP. They must be
    // given back here or the next entry would find them closed.
    for (QWidget* w :
         std::initializer_list<QWidget*>{ui_->cmbCausali, ui_->chkIVA, ui_->chkMovAnaEP, ui_->dbgImpAcc})
        w->setEnabled(true);
    ui_->ucoDataReg->setEnabled(true);
    ui_->ucoCliFor->Enabled(true);
    ui_->ucoPdcCF->Enabled(true);
    ui_->ucoToolbarImpAcc->setVisible(true);

    // These depend on the causal, the party or the payment kind. They start hidden and the
    // handlers show those that the choices call for.
    for (QWidget* w : std::initializer_list<QWidget*>{
             ui_->chkRegFat,    ui_->chkSplitPayment, ui_->lblIDFatturaPA, ui_->txtIDFatturaPA,
             ui_->lblTotDocFPA, ui_->txtTotDocFPA,    ui_->lblTotIvaFPA,   ui_->txtTotIvaFPA,
             ui_->lblPdcEP1,    ui_->ucoPdcEP_1,      ui_->lblSerie1,      ui_->ucoSerie_1,
             ui_->txtSaldoBis,  ui_->txtNumMR_1,      ui_->txtTotAddReg,   ui_->lblTotAddReg,
             ui_->txtTotAddCom, ui_->lblTotAddCom,    ui_->chkRegDA,       ui_->lblSpese,
             ui_->cmbSpese,     ui_->lblCliForOI,     ui_->ucoCliForOI,    ui_->lblOI,
             ui_->txtOI,        ui_->chkOI_Stipendio})
        w->setVisible(false);
    // Clearing the controls ends in CreaProvvisori, which shows the receipts grid. It has to be
    // hidden again, because leggiDatiSalvataggio takes a visible grid to mean that several
    // receipts are used.
    mostraProvvisori(false);
    ui_->lblPdcEP0->setText(u"Contropartita"_s);
    ui_->txtSaldoCassa->setReadOnly(true);

    ui_->ucoCIG->ClearAll();
    ui_->ucoCUP->ClearAll();
    ui_->ucoDocumenti->Clear();
    ui_->ucoPdcCF->SqlWhereAgg = kFiltroContoCF;
    for (::ucoPdcEP* p : {ui_->ucoPdcEP_0, ui_->ucoPdcEP_1}) p->Flag = u"C"_s;

    ImpostaModo(Modo::Inattivo);
}

// Empties the controls listed by class and then the document's copies of them. The casts skip
// names that are missing or of another type, so a list may hold more names than the form has.
void frmPNFatt::PulisciControlli() {
    for (const char16_t* n : kClasseBL)
        if (auto* t = qobject_cast<QLineEdit*>(controllo(testo(n)))) t->clear();
    for (const char16_t* n : kClasseCHK)
        if (auto* c = qobject_cast<QCheckBox*>(controllo(testo(n)))) c->setChecked(false);
    for (const char16_t* n : kClasseCMB)
        if (auto* c = qobject_cast<QComboBox*>(controllo(testo(n)))) {
            // In an editable combo the typed text is separate from the chosen row, so it is
            // emptied as well.
            c->setCurrentIndex(-1);
            if (c->isEditable()) c->setEditText({});
        }
    for (const char16_t* n : kClasseUCO) {
        // The branches are tried in order and the first family that fits does the clearing. A
        // control that belongs to none of the four keeps its content.
        QWidget* w = controllo(testo(n));
        if (auto* c = qobject_cast<CampoMascherato*>(w))
            c->Clear();
        else if (auto* r = qobject_cast<CampoRicerca*>(w))
            r->Clear();
        else if (auto* cr = qobject_cast<ComboRicerca*>(w))
            cr->Clear();
        else if (auto* g = qobject_cast<::ucoCIG*>(w))
            g->ClearAll();
    }
    // Qt does not let the checked button of an exclusive group be unchecked, so exclusivity is
    // lifted while both are cleared and then put back. Without this, the last choice would stay
    // ticked.
    ui_->optIVA_1->setAutoExclusive(false);
    ui_->optIVA_2->setAutoExclusive(false);
    ui_->optIVA_1->setChecked(false);
    ui_->optIVA_2->setChecked(false);
    ui_->optIVA_1->setAutoExclusive(true);
    ui_->optIVA_2->setAutoExclusive(true);
    // The document keeps its own copies of these values. They are reset with the widgets so that
    // nothing run before the next leggiTestata works on the previous party or accounts.
    doc_.CliFor = 0;
    doc_.MastroCF = doc_.ContoCF = doc_.PartitaCF = 0;
    doc_.FlagCFConto.clear();
    doc_.FlMovResConto = false;
    for (int i = 0; i < 2; ++i) doc_.MastroEP[i] = doc_.ContoEP[i] = doc_.PartitaEP[i] = 0;
    doc_.CodCausale.clear();
    doc_.DataReg.clear();
    doc_.Descrizione.clear();
    // Creating the detail and the receipts anew is how their rows are removed; the grids are then
    // shown the new content.
    CreaDettaglioImpAcc();
    CreaProvvisori();
}

void frmPNFatt::AzzeraTotali() {
    // The calculator's totals are shown in the totals frame; nothing is kept besides.
    for (const char16_t* n : kImporti)
        if (auto* t = qobject_cast<QLineEdit*>(controllo(testo(n)))) t->clear();
}

// Opens the entry on whatever the fields contain: after a reset for "Nuovo", with the old values
// still in place for "Duplica".
void frmPNFatt::ImpostaControlliInserimento() {
    ImpostaModo(Modo::Inserimento);
    ui_->tabPN->setTabEnabled(0, true);
    ui_->tabPN->setCurrentIndex(0);
    ui_->frmGen->setEnabled(true);
    ui_->chkMovAnaEP->setChecked(true);
    ui_->chkProvvis->setChecked(false);
    ui_->ucoDataReg->setEnabled(true);
    // Taking the focus has an effect of its own: eventFilter calls ucoDataReg_GotFocus, which
    // proposes a date when the field is empty.
    ui_->ucoDataReg->casella()->setFocus();
}

void frmPNFatt::DuplicaRegistrazione() {
    // The document turns its own data into a new entry first. The party is then emptied and
    // unlocked, because the saved entry may have blocked it, and has to be chosen again.
    doc_.DuplicaRegistrazione();
    ui_->ucoCliFor->Clear();
    ui_->ucoCliFor->Enabled(true);
    ui_->ucoDataReg->setEnabled(true);
    ui_->ucoDataReg->casella()->setFocus();
}

void frmPNFatt::DimensionaControlli(bool generale) {
    // The frames follow their layouts; only the order frame's height changes with the
    // fields it shows (the provisional receipts grid makes it taller).
    (void)generale;
    // isVisible() is also false while the window itself is not on the screen, so the height set
    // then is 0; resizeEvent calls this method again and corrects it.
    ui_->dbgProvv->setMinimumHeight(ui_->dbgProvv->isVisible() ? 120 : 0);
}

void frmPNFatt::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    DimensionaControlli(false);
}

void frmPNFatt::Toolbar_ButtonClick(const QString& chiave) {
    if (chiave == u"Nuovo") {
        // The flag must be set before the causal is handled: ImpostaCausale proposes the first
        // payment kind only when it is on, and so not for a duplicate.
        doc_.flNuovoInserimento = true;
        ImpostaControlliIniziali();
        ImpostaControlliInserimento();
    } else if (chiave == u"FatturaPA") {
        FatturaPA();
    } else if (chiave == u"Duplica") {
        // There is no reset here, since a duplicate starts from the values on the screen. The mode
        // changes first, then the document prepares the copy.
        doc_.flNuovoInserimento = false;
        ImpostaControlliInserimento();
        DuplicaRegistrazione();
    } else if (chiave == u"Salva") {
        doc_.flNuovoInserimento = false;
        Salva();
    } else if (chiave == u"Annulla") {
        doc_.flNuovoInserimento = false;
        // The question is asked only while there is something to lose, which the enabled "Salva"
        // button tells. A refusal leaves the entry as it was.
        if (pulsante(u"Salva"_s)->isEnabled() &&
            !Seams::prompt().yes(u"Confermi l'annullamento dell'inserimento?"_s))
            return;
        // The row being edited is given up before the reset, so that its pending values are not
        // carried into a detail that is about to be created again.
        ui_->dbgImpAcc->cancelActive();
        ImpostaControlliIniziali();
    } else if (chiave == u"Anteprima" || chiave == u"Stampa") {
        if (!ui_->dbgRiepilogo->activeRow().isValid()) return;
        // Preview and print share one method; this flag chooses between them and holds for the
        // single call, so a later preview does not go to the printer.
        stampaDiretta_ = chiave == u"Stampa";
        StampaDocumento();
        stampaDiretta_ = false;
    } else if (chiave == u"PDF") {
        if (!ui_->dbgRiepilogo->activeRow().isValid()) return;
        EsportaPDFDocumento();
    } else if (chiave == u"T2000") {
        if (!ui_->dbgRiepilogo->activeRow().isValid()) return;
        EsportaT2000();
    }
}

// Loads an e-invoice into a new entry. With an argument the invoice is one already received;
// without it the user looks for one. Until the user confirms the choices the fields are untouched,
// so giving up costs nothing that was typed.
void frmPNFatt::FatturaPA(claFPA* fattura) {
    if (Globale::EsercizioChiuso()) return;
    const claEnte& ente = Globale::Ente();
    // Kept in a member because it is needed again after the save, when dopoSalva updates the
    // invoice's references and attaches its PDF.
    fpa_ = std::make_unique<claFPA>();
    claFPA& fpa = *fpa_;
    if (fattura) {
        // The caller's object is moved from and must not be relied on afterwards. The flag, the
        // year and the service settings are assigned after the move, which would otherwise
        // overwrite them.
        fpa = std::move(*fattura);
        fpa.flFatturaPA_WS = true;
    }
    fpa.Anno = Globale::Run().AnnoCorrente;
    fpa.FpaWsCliente = ente.FpaWsCliente;
    fpa.FpaWsPwdS = ente.FpaWsPwdS;
    if (!fattura && !FatturaPassiva::CercaFattura(fpa)) return;
    if (fpa.FatturaPA_Passiva.NomeFile.isEmpty()) return;
    ImpostazioniFatturaRicevuta imp;
    imp.Procedura = u"mnuPNFatt"_s;
    imp.PathName = fpa.FatturaPA_Passiva.NomeFile;
    imp.Ente_CodiceFiscale = ente.CodFisc;
    imp.Ente_GestIVA = ente.GestIVA;
    imp.flSeparata = Globale::Esercizio().GestSep;
    imp.Anno = fpa.Anno;
    // An empty result means that the invoice is not in the books yet. Otherwise the user is warned
    // at once and the same message is returned to the window that asked.
    imp.ControllaDuplicato = [](claFPA& f) {
        const QString elenco = claPN().ControllaIDFatturaPA(f);
        if (elenco.isEmpty()) return QString();
        Seams::prompt().warning(u"Attenzione, la fattura è già presente in contabilità:\r\n"_s + elenco);
        return u"Attenzione, la fattura è già presente in contabilità: "_s + elenco;
    };
    // An empty result and an unconfirmed one both end here, before anything on this window is
    // cleared.
    const auto scelte = FatturaPassiva::SceltaFatturaRicevuta(this, fpa, imp);
    if (!scelte || !scelte->flConferma) return;

    // The window cleared and in entry mode, then the header as the user would type it.
    doc_.flNuovoInserimento = true;
    // From here on, the order imitates typing: causal, date and VAT are set before ImpostaCausale,
    // which reads them all, and the party comes after the causal.
    ImpostaControlliIniziali();
    ImpostaControlliInserimento();
    (void)Globale::SelezionaCombo(ui_->cmbCausali, u"Codice"_s, scelte->Causale);
    ui_->ucoDataReg->Text(Date::format(scelte->DataReg));
    // setChecked does not run the click handler, so it is called by hand to open the VAT frame and
    // propose the protocol date.
    ui_->chkIVA->setChecked(scelte->FlIva);
    chkIVA_Click();
    ui_->txtDescrizione->setText(scelte->Descrizione);
    (void)ImpostaCausale();
    if (ui_->ucoCliFor->Cerca(fpa.Mittente_IN_CliFor)) ImpostaAnagrafica();
    // The document must hold everything now on the screen before the invoice is loaded into it;
    // the withholding account below is added separately because this reader does not copy it.
    leggiDatiSalvataggio();
    ::ucoCollProf* cp = ui_->ucoCollProf;
    doc_.ContoRitenuta = {cp->Tipo, cp->Titolo, cp->Categoria, cp->Capitolo, cp->Voce, cp->Natura};
    // When the load fails the window stays in entry mode with the header already filled in, and
    // the invoice's values are not shown.
    if (!doc_.CaricaFatturaPA(fpa, *scelte, false)) return;
    mostraFatturaPA();
}

// What the e-invoice load set in the document, shown in the header and the totals.
void frmPNFatt::mostraFatturaPA() {
    // The box is ticked first because ImpostaRegistroFatture reads it to decide whether to show
    // the register's fields and propose a number.
    ui_->chkRegFat->setChecked(doc_.FlRegFat);
    ImpostaRegistroFatture();
    ui_->chkRegFatIVA->setChecked(doc_.FlRegFatIVA);
    ui_->txtNumDoc->setText(doc_.NumDoc);
    ui_->ucoDataDoc->Text(doc_.DataDoc);
    ui_->txtNumProtFat->setText(doc_.NumProtFat);
    if (!doc_.DataSca.isEmpty()) ui_->ucoDataSca->Text(doc_.DataSca);
    ui_->txtIDFatturaPA->setText(doc_.Tot.IDFatturaPA);
    ui_->lblIDFatturaPA->setVisible(true);
    ui_->txtIDFatturaPA->setVisible(true);
    // The codes are written only where the fields are in use; leggiDatiSalvataggio applies the
    // same test and reads a hidden field as empty.
    if (ui_->ucoCIG->isVisible() && !doc_.CIG.isEmpty()) ui_->ucoCIG->CIG(doc_.CIG);
    if (ui_->ucoCUP->isVisible() && !doc_.CUP.isEmpty()) {
        ui_->ucoCUP->flCUP(true);
        ui_->ucoCUP->CUP(doc_.CUP);
    }
    ui_->chkSplitPayment->setChecked(doc_.flSplitPayment);
    if (ui_->chkIVA->isChecked()) (doc_.NotaCredito ? ui_->optIVA_2 : ui_->optIVA_1)->setChecked(true);
    ui_->chkRitenuta->setChecked(doc_.Tot.FlRitenuta);
    ui_->chkMinimi->setChecked(doc_.Tot.Minimi);
    if (doc_.SchedaAggiuntiva) ui_->tabPN->setTabEnabled(1, true);
    for (QWidget* w : std::initializer_list<QWidget*>{ui_->lblTotIvaFPA, ui_->txtTotIvaFPA, ui_->lblTotDocFPA,
                                                      ui_->txtTotDocFPA})
        w->setVisible(true);
    mostraTotali();
    // A negative index means that the document has no tab to suggest and the current one stays.
    if (doc_.SchedaDaSelezionare >= 0) ui_->tabPN->setCurrentIndex(doc_.SchedaDaSelezionare);
    DimensionaControlli(true);
}

// Saves the entry. The document runs the checks and calls back dopoSalva with the written entry;
// when it refuses, the window stays in entry mode and shows what the checks filled in.
void frmPNFatt::Salva() {
    // A value still in the cell's editor is not in the buffer yet. Committing it first makes the
    // checks and the save see what the user sees.
    ui_->dbgImpAcc->commitEditor();
    leggiDatiSalvataggio();
    // Qt keeps override cursors on a stack, so this call needs the matching restore after the
    // save.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const DocumentoPNFatt::EsitoSalva esito = doc_.Salva([this](claPN& pn) { dopoSalva(pn); });
    QGuiApplication::restoreOverrideCursor();
    // After a successful save dopoSalva has already put the window in saved mode, so the lines
    // below are for a refused save.
    if (esito == DocumentoPNFatt::EsitoSalva::Salvato) return;
    // What the checks filled in stays on the window.
    mostraTotali();
    if (doc_.SchedaDaSelezionare >= 0) ui_->tabPN->setCurrentIndex(doc_.SchedaDaSelezionare);
    ui_->txtNumDoc->setText(doc_.NumDoc);
    ui_->ucoDataDoc->Text(doc_.DataDoc);
    ui_->chkRegFatIVA->setChecked(doc_.FlRegFatIVA);
}

// After the entry is written: its attachments, the e-invoice's references, the
// window in its saved mode, the invoice's PDF and the summary.
void frmPNFatt::dopoSalva(claPN& pn) {
    // Year and number are taken from the entry as written, because the number belongs to it and
    // not to a field of this window.
    const claPNTesta& t = pn.Testa();
    DocumentoPNFatt::ScriviDebugPN(u"Apertura ucoDocumenti"_s);
    ::ucoDocumenti* d = ui_->ucoDocumenti;
    // The attachments are filed under year, "PN" and number: entry 15 of 2024 gives "2024PN15".
    // AllegaDocumentiFattura builds the same code and uses this control's fields, so they must be
    // set before it runs.
    d->Codice = QString::number(t.Anno) + u"PN"_s + QString::number(t.NumReg);
    d->CliFor = doc_.CliFor;
    d->Procedura = u"mnuPNFatt"_s;
    d->Apri();
    // An entry typed by hand can have an invoice number without a loaded invoice, so both are
    // tested before the references are updated.
    if (!ui_->txtIDFatturaPA->text().isEmpty() && fpa_) {
        DocumentoPNFatt::ScriviDebugPN(u"SalvaFPA"_s);
        doc_.AggiornaRiferimentiFPA(pn, *fpa_);
    }
    DocumentoPNFatt::ScriviDebugPN(u"ImpostaControlliDopoSalva"_s);
    ImpostaControlliDopoSalva(doc_.flSoloNuovi);
    // Lets the window repaint in its saved mode before the PDF is produced.
    QCoreApplication::processEvents();
    if (fpa_ && fpa_->flAllegaPN) {
        DocumentoPNFatt::ScriviDebugPN(u"GeneraPDF"_s);
        AllegaDocumentiFattura(pn, *fpa_);
    }
    // A fresh object replaces the invoice, so that the next entry is not linked to it and does not
    // attach its PDF again.
    fpa_ = std::make_unique<claFPA>();
    ui_->txtRiepilogo->setPlainText(doc_.MessaggioSalva);
    DocumentoPNFatt::ScriviDebugPN(u"ImpostaRecordsetRiepilogo"_s);
    // The summary grid must be created and shown before AggiornaRiepilogo fills it and makes its
    // first row active.
    ImpostaRecordsetRiepilogo();
    QCoreApplication::processEvents();
    DocumentoPNFatt::ScriviDebugPN(u"AggiornaRiepilogo"_s);
    AggiornaRiepilogo(pn);
    DocumentoPNFatt::ScriviDebugPN(u"Fine Salva"_s);
}

void frmPNFatt::closeEvent(QCloseEvent* e) {
    // An enabled "Salva" marks an open entry. Refusing ignores the event and keeps the window;
    // otherwise it closes and, with the delete-on-close attribute, is destroyed.
    if (pulsante(u"Salva"_s)->isEnabled() &&
        !Seams::prompt().yes(u"Confermi l'annullamento dell'inserimento?"_s)) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

// Focus events are used as notices and passed on with false, since the widget must still handle
// them. For keys, true means that the key has been dealt with here and does not reach the field.
bool frmPNFatt::eventFilter(QObject* o, QEvent* e) {
    if (o == ui_->ucoDataReg->casella()) {
        if (e->type() == QEvent::FocusIn) ucoDataReg_GotFocus();
        if (e->type() == QEvent::FocusOut) ucoDataReg_LostFocus();
        return false;
    }
    if (o == ui_->cmbCausali && e->type() == QEvent::FocusOut) {
        cmbCausali_LostFocus();
        return false;
    }
    if (e->type() == QEvent::FocusOut) {
        // Fields that are not part of the totals arrive here too; campoLasciato recognises them
        // and returns without calculating.
        campoLasciato(o);
        return false;
    }
    if (e->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    // The totals have rules that depend on the tick boxes and rates, so they are tried before the
    // fixed table below.
    if (filtroTotali(o, k)) return true;
    if (o == ui_->txtProvvisorio && k->key() == Qt::Key_F9) {
        txtProvvisorio_F9();
        return true;
    }
    if (o == ui_->cmbTipPag) {
        // The field for another party is hidden until F9 is pressed on the payment kind, and that
        // works only with the OI entitlement and a causal that makes a payment order.
        if (k->key() == Qt::Key_F9 && Globale::Abilitazioni().OI() && doc_.causale.FlMandato) {
            ui_->lblCliForOI->setVisible(true);
            ui_->ucoCliForOI->setVisible(true);
            return true;
        }
        return false;
    }
    struct Filtro {
        QLineEdit* casella;
        const char16_t* modo;
        int intere, decimali;
    };
    // Each row gives the filter's mode, the whole digits and the decimals: the reference year
    // takes 4 digits, the e-invoice totals 9 and 2 decimals.
    const Filtro filtri[] = {{ui_->txtNumRif, u"NP", 9, 0},      {ui_->txtNumRegFat, u"NP", 9, 0},
                             {ui_->txtAnnoRif, u"NP", 4, 0},     {ui_->txtTotDocFPA, u"NVNP", 9, 2},
                             {ui_->txtTotIvaFPA, u"NVNP", 9, 2}, {ui_->txtNumMR_0, u"NP", 9, 0},
                             {ui_->txtNumMR_1, u"NP", 9, 0},     {ui_->txtProvvisorio, u"NP", 9, 0},
                             {ui_->txtSaldoCassa, u"NV", 9, 2}};
    for (const Filtro& f : filtri)
        if (f.casella == o)
            return Globale::FiltraTasto(f.casella, k, testo(f.modo), f.intere, f.decimali) !=
                   EsitoTasto::NonCarattere;
    return false;
}

// --- header -------------------------------------------------------------------------------------

void frmPNFatt::leggiTestata() {
    // Copies the header from the widgets to the document, replacing what was there. Most handlers
    // call it first, so the document works on the current screen, and a value set only in the
    // document would be lost here.
    doc_.CodCausale = Globale::ValoreColonnaCombo(ui_->cmbCausali, u"Codice"_s).toString();
    doc_.DataReg = ui_->ucoDataReg->Text();
    doc_.CliFor = ui_->ucoCliFor->Codice;
    doc_.MastroCF = ui_->ucoPdcCF->Mastro;
    doc_.ContoCF = ui_->ucoPdcCF->Conto;
    doc_.PartitaCF = ui_->ucoPdcCF->Partita;
    doc_.Descrizione = ui_->txtDescrizione->text();
    doc_.RagSocCliFor = ui_->ucoCliFor->Text();
    doc_.NumDoc = ui_->txtNumDoc->text();
    doc_.DataDoc = ui_->ucoDataDoc->Text();
    doc_.FlRegFat = ui_->chkRegFat->isChecked();
    doc_.FlIVA = ui_->chkIVA->isChecked();
    doc_.flSplitPayment = ui_->chkSplitPayment->isChecked();
    const ::ucoPdcEP* ep[] = {ui_->ucoPdcEP_0, ui_->ucoPdcEP_1};
    for (int i = 0; i < 2; ++i) {
        doc_.MastroEP[i] = ep[i]->Mastro;
        doc_.ContoEP[i] = ep[i]->Conto;
        doc_.PartitaEP[i] = ep[i]->Partita;
    }
}

// Everything the save's checks and the summary read, besides the header.
void frmPNFatt::leggiDatiSalvataggio() {
    // leggiTotali reads the header as well, so this one call brings the whole window into the
    // document.
    leggiTotali();
    doc_.Tot.SaldoCassa = Globale::ImportoDaTesto(ui_->txtSaldoCassa->text());
    doc_.MovAnaEP = ui_->chkMovAnaEP->isChecked();
    const ::ucoSerie* serie[] = {ui_->ucoSerie_0, ui_->ucoSerie_1};
    for (int i = 0; i < 2; ++i) {
        // A flag records whether a series was chosen, because 0 alone could not tell "no series"
        // from a series whose code is 0.
        doc_.SerieScelta[i] = !serie[i]->Text().trimmed().isEmpty();
        doc_.Serie[i] = doc_.SerieScelta[i] ? serie[i]->Codice() : 0;
    }
    // With no choice the code is an explicit empty text, for stamp duty and expenses alike.
    doc_.CodBollo = ui_->cmbBollo->currentIndex() >= 0 ? ui_->cmbBollo->currentData().toString() : QString();
    doc_.CodSpese = ui_->cmbSpese->currentIndex() >= 0 ? ui_->cmbSpese->currentData().toString() : QString();
    ComboColonne* tp = ui_->cmbTipPag;
    doc_.CodTipPag = doc_.FlagOI = QString();
    if (tp->currentIndex() >= 0) {
        doc_.CodTipPag = Globale::ValoreColonnaCombo(tp, u"Codice"_s).toString();
        doc_.FlagOI = Globale::ValoreColonnaCombo(tp, u"FlagOI"_s).toString();
    }
    doc_.TestoOI = ui_->txtOI->text();
    doc_.NumProvvisorio = ui_->txtProvvisorio->text();
    // The grid's visibility is the only sign that several receipts replace the single number, so
    // hiding and showing it has a meaning for the save.
    doc_.ProvvisoriMultipli = ui_->dbgProvv->isVisible();
    // Empty text or text that is no number gives 0.
    doc_.NumRegFat = ui_->txtNumRegFat->text().trimmed().toInt();
    doc_.FlRegFatIVA = ui_->chkRegFatIVA->isChecked();
    doc_.NumProtFat = ui_->txtNumProtFat->text();
    doc_.DataSca = ui_->ucoDataSca->Text();
    // What only the save reads.
    doc_.FlProvvis = ui_->chkProvvis->isChecked();
    // The register is cleared first, so that with no choice the document does not keep the one
    // read at the previous call.
    doc_.RegIVA = 0;
    doc_.FlagCFRegIVA.clear();
    if (ui_->cmbIvaReg->currentIndex() >= 0) {
        doc_.RegIVA = Globale::ValoreColonnaCombo(ui_->cmbIvaReg, u"Codice"_s).toInt();
        doc_.FlagCFRegIVA = Globale::ValoreColonnaCombo(ui_->cmbIvaReg, u"FlagCF"_s).toString();
    }
    doc_.Fattura = ui_->optIVA_1->isChecked();
    doc_.NotaCredito = ui_->optIVA_2->isChecked();
    doc_.NumProt = ui_->txtNumProt->text();
    doc_.DataProt = ui_->ucoDataProt->Text();
    doc_.AnnoRif = ui_->txtAnnoRif->text();
    doc_.DataRif = ui_->ucoDataRif->Text();
    doc_.NumRif = ui_->txtNumRif->text();
    // A hidden CIG or CUP field counts as empty, whatever it still contains.
    doc_.CIG = ui_->ucoCIG->isVisible() ? ui_->ucoCIG->CIG() : QString();
    doc_.IdCIG = ui_->ucoCIG->isVisible() ? ui_->ucoCIG->IdCIG : 0;
    doc_.CUP = ui_->ucoCUP->isVisible() ? ui_->ucoCUP->CUP() : QString();
    ::ucoCollProf* cp = ui_->ucoCollProf;
    doc_.CollProf = cp->Codice();
    // The additional taxes are taken into account only when a professional code is chosen, not on
    // the control's flag alone.
    doc_.FlAddiz = doc_.CollProf != 0 && cp->FlAddiz;
    doc_.Tributo = ui_->cmbTributo->currentText();
    doc_.DataPagRA = ui_->ucoDataPagRA->Text();
    doc_.DataVerRA = ui_->ucoDataVerRA->Text();
    doc_.NumMR[0] = ui_->txtNumMR_0->text();
    doc_.NumMR[1] = ui_->txtNumMR_1->text();
    doc_.NotaOrdine = ui_->cmbNote->currentText();
    doc_.DataVal = ui_->ucoDataVal->Text();
    doc_.RegDA = ui_->chkRegDA->isChecked();
    doc_.CliForOI = ui_->ucoCliForOI->isVisible() ? ui_->ucoCliForOI->Codice : 0;
    doc_.OIStipendio = ui_->chkOI_Stipendio->isChecked();
}

void frmPNFatt::ucoDataReg_GotFocus() {
    // A date is proposed only into an empty field; one already typed is left as it is when the
    // focus returns.
    if (!ui_->ucoDataReg->Text().trimmed().isEmpty()) return;
    ui_->ucoDataReg->Text(doc_.DataRegProposta());
}

void frmPNFatt::ucoDataReg_LostFocus() {
    // ImpostaCausale may disable this field while it has the focus, and that makes it lose the
    // focus. The test stops the check from running again for a date already fixed;
    // cmbCausali_LostFocus has the same guard.
    if (!ui_->ucoDataReg->isEnabled()) return;
    (void)ControllaDataReg();
    (void)ImpostaCausale();
}

void frmPNFatt::cmbCausali_LostFocus() {
    if (!ui_->cmbCausali->isEnabled()) return;
    (void)ImpostaCausale();
}

bool frmPNFatt::ControllaDataReg() {
    leggiTestata();
    QString t = doc_.DataReg;
    // The document gets the text by reference and may change it. The field is rewritten only if
    // the text differs, and the document's own copy is then brought into line.
    const bool resta = doc_.ControllaDataReg(t);
    if (t != ui_->ucoDataReg->Text()) ui_->ucoDataReg->Text(t);
    doc_.DataReg = t;
    return resta;
}

// Applies the chosen causal to the whole window. The document decides first; then the fields are
// shown, hidden and coloured from the causal's flags, and last the causal and the date are locked
// if the document says so.
DocumentoPNFatt::EsitoCausale frmPNFatt::ImpostaCausale() {
    leggiTestata();
    const DocumentoPNFatt::EsitoCausale esito = doc_.ImpostaCausale();
    // A refused causal leaves the window as it was.
    if (esito == DocumentoPNFatt::EsitoCausale::Rifiutata) return esito;
    const DocumentoPNFatt::Causale& c = doc_.causale;
    if (doc_.ContropartitaProposta) mostraContropartita(0);

    // The user may choose only for a current-year movement that also makes an order and does not
    // touch residues. With FlMovComp and FlMandato the box is free; if FlMovRes is set too, it is
    // ticked and disabled.
    const bool movAna = c.FlMovComp && !c.FlMovRes && (c.FlMandato || c.FlReversale);
    if (!movAna) ui_->chkMovAnaEP->setChecked(true);
    ui_->chkMovAnaEP->setEnabled(movAna);

    if (c.FlMovComp || c.FlMovRes) {
        ui_->dbgImpAcc->setEnabled(true);
        ui_->ucoToolbarImpAcc->setVisible(true);
        const bool regFat = doc_.RegistroFattureOfferto();
        ui_->chkRegFat->setVisible(regFat);
        if (regFat)
            ImpostaRegistroFatture();
        else
            MostraRegistroFatture(false);
        ui_->chkSplitPayment->setVisible(doc_.SplitPaymentOfferto());
        DimensionaControlli(true);
    } else {
        ui_->dbgImpAcc->setEnabled(false);
        ui_->ucoToolbarImpAcc->setVisible(false);
        ui_->chkRegFat->setVisible(false);
        MostraRegistroFatture(false);
        ui_->chkSplitPayment->setVisible(false);
    }

    GridBuffer& b = doc_.ImpAcc;
    // The list, its width and the residue column depend on the causal, so the layout made at the
    // reset is adjusted here.
    b.setColumnValueList(0, u"TipoImpAcc"_s, doc_.ListaTipoImpAcc());
    b.setColumnWidth(0, u"TipoImpAcc"_s, doc_.LarghezzaTipoImpAcc());
    b.setColumnHidden(0, u"VarRes"_s, !c.FlMovRes);
    b.setColumnHidden(0, u"Nuovo"_s, false);
    const bool oi = Globale::Abilitazioni().OI();
    const bool ordine = c.FlMandato || c.FlReversale;
    ui_->frmManRev->setEnabled(ordine || c.FlMovCassa);
    QPalette pal = ui_->frmManRev->palette();
    if (ordine) {
        const bool mandato = c.FlMandato;
        // A causal with both flags makes two orders. The title names both, the second balance and
        // number appear, and the colour is the payment order's red because that flag is tested
        // first.
        const bool due = c.FlMandato && c.FlReversale;
        ui_->frmManRev->setTitle(due ? u"Mandato/Reversale"_s : mandato ? u"Mandato"_s : u"Reversale"_s);
        pal.setColor(QPalette::WindowText, mandato ? Qt::red : Qt::blue);
        for (QWidget* w : std::initializer_list<QWidget*>{ui_->txtSaldoBis, ui_->txtNumMR_1, ui_->chkRegDA})
            w->setVisible(due);
        ui_->lblTipPag->setVisible(mandato);
        ui_->cmbTipPag->setVisible(mandato);
        ui_->lblTipPag->setText(u"Pagamento"_s);
        ui_->lblNote->setText(u"Note"_s);
        ui_->lblSpese->setVisible(mandato && oi);
        ui_->cmbSpese->setVisible(mandato && oi);
        // The first payment kind is proposed for a new entry, not for a duplicate and not with OI.
        // The change of index makes ImpostaTipoPagamento run as if the user had chosen it.
        if (mandato && doc_.flNuovoInserimento && ui_->cmbTipPag->count() > 0 && !oi)
            ui_->cmbTipPag->setCurrentIndex(0);
    } else if (!c.FlMovCassa) {
        ui_->frmManRev->setTitle({});
    }
    // This block comes after the one for orders because it overrides its title, colour and fields.
    // A cash movement makes a payment and a collection order together, with no detail, and its
    // amount is typed, so the balance field becomes writable.
    if (c.FlMovCassa) {
        ui_->lblTipPag->setVisible(true);
        ui_->cmbTipPag->setVisible(true);
        ui_->ucoPdcCF->Enabled(false);
        ui_->chkIVA->setEnabled(false);
        ui_->dbgImpAcc->setEnabled(false);
        ui_->ucoToolbarImpAcc->setVisible(false);
        ui_->frmManRev->setTitle(u"Mandato e Reversale"_s);
        pal.setColor(QPalette::WindowText, Qt::black);
        ui_->lblPdcEP0->setText(u"Contropartita Mandato"_s);
        ui_->lblPdcEP1->setText(u"Contropartita Reversale"_s);
        for (QWidget* w : std::initializer_list<QWidget*>{ui_->lblPdcEP1, ui_->ucoPdcEP_1, ui_->lblSerie1,
                                                          ui_->ucoSerie_1, ui_->txtNumMR_1})
            w->setVisible(true);
        ui_->txtSaldoCassa->setReadOnly(false);
        ui_->lblSpese->setVisible(oi);
        ui_->cmbSpese->setVisible(oi);
    } else {
        // Puts back what a cash movement changed, for a user who picks such a causal and then
        // another one.
        ui_->chkIVA->setEnabled(true);
        ui_->lblPdcEP0->setText(u"Contropartita"_s);
        for (QWidget* w : std::initializer_list<QWidget*>{ui_->lblPdcEP1, ui_->ucoPdcEP_1, ui_->lblSerie1,
                                                          ui_->ucoSerie_1})
            w->setVisible(false);
        ui_->txtSaldoCassa->setReadOnly(true);
    }
    ui_->frmManRev->setPalette(pal);
    DimensionaControlli(false);

    // The detail opens only when causal and date are both valid and the document has locked them.
    // From then on they cannot change under the rows already entered; until then the detail's
    // frame stays closed.
    if (!doc_.causale.Codice.isEmpty() && Date::parse(doc_.DataReg)) {
        if (doc_.Bloccata) {
            ui_->cmbCausali->setEnabled(false);
            ui_->ucoDataReg->setEnabled(false);
            ui_->frmIAMR->setEnabled(true);
            if (doc_.Descrizione != ui_->txtDescrizione->text())
                ui_->txtDescrizione->setText(doc_.Descrizione);
        } else {
            ui_->frmIAMR->setEnabled(false);
        }
    }
    return esito;
}

void frmPNFatt::chkIVA_Click() {
    if (ui_->chkIVA->isChecked()) {
        // The VAT frame is used only by a body that manages VAT. It takes the place of the totals
        // frame, which is closed while it is open.
        if (Globale::Ente().GestIVA != u"N") {
            ui_->tabPN->setTabEnabled(1, true);
            ui_->frmIVA->setEnabled(true);
            ui_->frmTotali->setEnabled(false);
            // The registration date is proposed as protocol date only if it is valid and the field
            // is still empty.
            if (ui_->ucoDataProt->Text().trimmed().isEmpty() && Date::parse(ui_->ucoDataReg->Text()))
                ui_->ucoDataProt->Text(ui_->ucoDataReg->Text());
        }
        ui_->chkMovAnaEP->setChecked(true);
        ui_->chkMovAnaEP->setEnabled(false);
    } else {
        ui_->frmIVA->setEnabled(false);
        ui_->frmTotali->setEnabled(true);
    }
}

void frmPNFatt::optIVA_Click() {
    const bool nota = ui_->optIVA_2->isChecked();
    // The reference number and date belong to a credit note. For an invoice they are emptied as
    // well as disabled, so that the save does not read leftovers.
    if (!nota) {
        ui_->txtNumRif->clear();
        ui_->ucoDataRif->Clear();
    }
    ui_->txtNumRif->setEnabled(nota);
    ui_->ucoDataRif->setEnabled(nota);
}

void frmPNFatt::cmbIvaReg_Click() {
    (void)ImpostaRegistroIVA();
}

// Proposes protocol data for the chosen VAT register. It returns 1 when the register is missing
// and 0 otherwise, also when there is nothing to do because no entry is open or VAT is not ticked.
int frmPNFatt::ImpostaRegistroIVA() {
    if (!pulsante(u"Salva"_s)->isEnabled() || !ui_->chkIVA->isChecked()) return 0;
    const DocumentoPNFatt::ProposteIVA p =
        doc_.ImpostaRegistroIVA(Globale::ValoreColonnaCombo(ui_->cmbIvaReg, u"Codice"_s).toInt(),
                                Globale::ValoreColonnaCombo(ui_->cmbIvaReg, u"FlagCF"_s).toString());
    if (p.registroMancante) return 1;
    if (!p.fattura) return 0;
    // Ticking by code does not emit clicked, so the handler is called to close the credit note's
    // fields.
    ui_->optIVA_1->setChecked(true);
    optIVA_Click();
    // Each proposal goes only into an empty field, so choosing the register again does not undo
    // what the user typed.
    if (ui_->txtNumProt->text().trimmed().isEmpty() && p.NumProt)
        ui_->txtNumProt->setText(QString::number(*p.NumProt));
    if (ui_->ucoDataProt->Text().trimmed().isEmpty() && p.DataProt && p.DataProt->isValid())
        ui_->ucoDataProt->Text(Date::format(*p.DataProt));
    if (ui_->txtAnnoRif->text().trimmed().isEmpty()) {
        // The first date that can be read gives the year: with no reference date and a document
        // date of 15/03/2024, the year is 2024. If neither is valid the field stays empty.
        for (const ucoData* d : {ui_->ucoDataRif, ui_->ucoDataDoc})
            if (const auto v = Date::parse(d->Text())) {
                ui_->txtAnnoRif->setText(QString::number(v->year()));
                break;
            }
    }
    return 0;
}

void frmPNFatt::ImpostaRegistroFatture() {
    if (ui_->chkRegFat->isChecked()) {
        MostraRegistroFatture(true);
        // The document may have no number to propose; in that case the field keeps its content.
        if (const auto n = doc_.ProponiNumRegFat()) ui_->txtNumRegFat->setText(QString::number(*n));
    } else {
        MostraRegistroFatture(false);
        // Resetting the mark together with the tick keeps the document from treating an abandoned
        // proposal as still in use.
        doc_.flNumRegFatProposto = false;
    }
}

void frmPNFatt::MostraRegistroFatture(bool visibile) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{ui_->lblNumRegFat, ui_->txtNumRegFat, ui_->chkRegFatIVA})
        w->setVisible(visibile);
}

void frmPNFatt::chkSplitPayment_Click() {
    doc_.flSplitPayment = ui_->chkSplitPayment->isChecked();
    // Without the VAT frame the two e-invoice totals are the place to type the amounts.
    // campoLasciato copies them to the document and VAT totals as soon as the field is left.
    if (doc_.flSplitPayment && !ui_->chkIVA->isChecked()) {
        for (QWidget* w : std::initializer_list<QWidget*>{ui_->lblTotIvaFPA, ui_->txtTotIvaFPA,
                                                          ui_->lblTotDocFPA, ui_->txtTotDocFPA})
            w->setVisible(true);
        ui_->txtTotIvaFPA->setReadOnly(false);
    }
}

void frmPNFatt::ucoCliFor_Change() {
    ImpostaAnagrafica();
    CalcolaSaldoConto();
    const int cliFor = ui_->ucoCliFor->Codice;
    // A CIG is chosen among one party's contracts. If the party changes, the code no longer
    // belongs to it and is removed with a warning; the CUP below is treated the same way.
    if (ui_->ucoCIG->IdCIG != 0 && ui_->ucoCIG->CliFor != cliFor) {
        Seams::prompt().warning(u"Attenzione, occorre reinserire il CIG!"_s);
        ui_->ucoCIG->ClearAll();
    }
    if (!ui_->ucoCUP->Text().isEmpty() && ui_->ucoCUP->CliFor != cliFor) {
        Seams::prompt().warning(u"Attenzione, occorre reinserire il CUP!"_s);
        ui_->ucoCUP->ClearAll();
    }
}

// Shows what the document knows about the chosen party: its account and, for a professional, the
// withholding data. It expects the control to hold the party already, since it starts by reading
// it.
void frmPNFatt::ImpostaAnagrafica() {
    leggiTestata();
    const DocumentoPNFatt::DatiAnagrafica a = doc_.ImpostaAnagrafica();
    // The document can refuse the party by setting it to 0; the control is then emptied and the
    // rest of the window is not touched.
    if (doc_.CliFor == 0) {
        ui_->ucoCliFor->Clear();
        return;
    }
    if (a.contoPreso) {
        ::ucoPdcEP* p = ui_->ucoPdcCF;
        p->Mastro = doc_.MastroCF;
        p->Conto = doc_.ContoCF;
        p->Partita = doc_.PartitaCF;
        ImpostaContoAnagrafica();
    }
    // For a professional the withholding frame opens with the party's own rates. Writing txtINPS
    // also opens or closes the two fields tied to it, through its textChanged handler.
    if (a.FlProfessionista) {
        ui_->tabPN->setTabEnabled(1, true);
        ui_->frmRA->setEnabled(true);
        ui_->chkRitenuta->setChecked(true);
        const int i = ui_->cmbTributo->findText(a.Tributo);
        if (i >= 0) ui_->cmbTributo->setCurrentIndex(i);
        ui_->ucoCollProf->Codice(a.CollProf);
        ui_->txtRitenuta->setText(a.Ritenuta.format(2, false));
        ui_->txtCassaPrevidenza->setText(a.CassaPrevidenza.format(2, false));
        ui_->txtINPS->setText(a.INPS.format(2, false));
        ui_->txtIVA->setText(a.IVA.format(2, false));
        ui_->chkMovAnaEP->setChecked(true);
        ui_->chkMovAnaEP->setEnabled(false);
    } else {
        // The rates are emptied, so that those of a professional chosen before are not applied to
        // this party.
        ui_->frmRA->setEnabled(false);
        ui_->ucoCollProf->Clear();
        ui_->chkRitenuta->setChecked(false);
        for (QLineEdit* t : {ui_->txtRitenuta, ui_->txtCassaPrevidenza, ui_->txtINPS, ui_->txtIVA})
            t->clear();
    }
    CalcolaSaldoConto();
}

void frmPNFatt::ImpostaContoAnagrafica() {
    leggiTestata();
    QString descrizione;
    // The account's kind stays in the document: the control's search keeps only
    // the window's own filter (a customer's, a supplier's or a residual account),
    // so an account the party brings can be replaced by one of the other kind.
    if (doc_.ImpostaContoAnagrafica(&descrizione)) ui_->ucoPdcCF->Text(descrizione);
    CalcolaSaldoConto();
}

void frmPNFatt::ucoPdcCF_AfterClick() {
    leggiTestata();
    ::ucoPdcEP* p = ui_->ucoPdcCF;
    if (p->Partita != 0) {
        // The kind of account is saved in the document before the control's own flags are cleared
        // below, otherwise it would be lost. An account that the document's check refuses is
        // removed from the control.
        doc_.FlagCFConto = p->FlagCF;
        doc_.FlMovResConto = p->FlMovRes;
        if (!doc_.ControllaContoAnagrafica()) p->Clear();
    }
    // The control goes back to the window's general filter, so the next search is not limited to
    // the kind of account just chosen.
    p->Flag.clear();
    p->FlagCF.clear();
    p->FlMovRes = false;
    p->SqlWhereAgg = kFiltroContoCF;
    CalcolaSaldoConto();
}

void frmPNFatt::CalcolaSaldoConto() {
    leggiTestata();
    ui_->txtSaldo->clear();
    const std::optional<Amount> s = doc_.CalcolaSaldoConto();
    // No result leaves the field blank, which is different from a balance of zero, shown as an
    // amount.
    if (!s) return;
    ui_->txtSaldo->setText(euro(*s));
    QPalette pal = ui_->txtSaldo->palette();
    // Negative is red; zero and positive are blue.
    pal.setColor(QPalette::Text, s->sign() < 0 ? Qt::red : Qt::blue);
    ui_->txtSaldo->setPalette(pal);
}

void frmPNFatt::ucoCIG_Apertura() {
    const int cliFor = ui_->ucoCliFor->Codice;
    // With no party there are no contracts to offer, so the control is emptied and not opened.
    if (cliFor == 0) {
        ui_->ucoCIG->ClearAll();
        return;
    }
    ui_->ucoCIG->Apri(cliFor);
}

void frmPNFatt::ucoCUP_Apertura() {
    const int cliFor = ui_->ucoCliFor->Codice;
    if (cliFor == 0) {
        ui_->ucoCUP->ClearAll();
        return;
    }
    ui_->ucoCUP->Apri(cliFor, false, false, false, true);
}

// --- order data ---------------------------------------------------------------------------------

void frmPNFatt::mostraContropartita(int indice) {
    ::ucoPdcEP* p = indice == 0 ? ui_->ucoPdcEP_0 : ui_->ucoPdcEP_1;
    claPdcEP pdc;
    // An account that is not found leaves the control as it was. The parts shown come from the
    // search's result, together with the cash flag and the full description.
    if (pdc.Cerca(doc_.MastroEP[indice], doc_.ContoEP[indice], doc_.PartitaEP[indice]) !=
        claPdcEP::EsitoCerca::Trovato)
        return;
    p->Mastro = pdc.Mastro;
    p->Conto = pdc.Conto;
    p->Partita = pdc.Partita;
    p->FlCassa = pdc.FlCassa;
    p->Text(pdc.DescrizioneExt);
    // Called after the control is filled, because it reads the counterpart back from the control
    // before asking the document.
    ImpostaContropartita(indice);
}

void frmPNFatt::ucoSerie_Change(int indice) {
    const ::ucoSerie* s = indice == 0 ? ui_->ucoSerie_0 : ui_->ucoSerie_1;
    // A series may carry its own counterpart account. Without one the counterpart already chosen
    // stays.
    if (s->Text().isEmpty() || s->Partita() == 0) return;
    doc_.MastroEP[indice] = s->Mastro();
    doc_.ContoEP[indice] = s->Conto();
    doc_.PartitaEP[indice] = s->Partita();
    mostraContropartita(indice);
}

void frmPNFatt::ImpostaContropartita(int indice) {
    ::ucoPdcEP* p = indice == 0 ? ui_->ucoPdcEP_0 : ui_->ucoPdcEP_1;
    p->Flag = u"C"_s;
    leggiTestata();
    // A query comes back only when the payment kinds must be loaded again. The choice is dropped
    // before the reload because its row is about to disappear.
    if (const auto q = doc_.ImpostaContropartita(indice)) {
        ui_->lblTipPag->setVisible(true);
        ui_->cmbTipPag->setVisible(true);
        ui_->cmbTipPag->setCurrentIndex(-1);
        CaricaTipiPagamento(*q);
    }
}

void frmPNFatt::CaricaTipiPagamento(const DocumentoPNFatt::QueryTipiPag& query) {
    ComboColonne* c = ui_->cmbTipPag;
    c->svuota();
    // The columns come from the query itself, since the queries for payment kinds do not all
    // return the same ones.
    db::Query q = Globale::ConnessioneEnte().query(query.sql, query.binds);
    const QStringList nomi = q.columnNames();
    c->setColonne(nomi);
    while (q.next()) {
        QVariantList v;
        for (int i = 0; i < nomi.size(); ++i) v << q.value(i);
        c->aggiungiRiga(v);
    }
    Globale::ImpostaCombo(c, false, true);
    // Names are compared in lower case, because their case can differ from one query to another.
    // Columns other than these four stay in the rows, hidden, and can still be read by name.
    for (int i = 0; i < nomi.size(); ++i) {
        const QString n = nomi[i].toLower();
        c->tabella()->setColumnHidden(
            i, !(n == u"codice" || n == u"descrizione" || n == u"annoini" || n == u"annofin"));
    }
    const int d =
        c->colonna(u"descrizione"_s) >= 0 ? c->colonna(u"descrizione"_s) : c->colonna(u"Descrizione"_s);
    if (d >= 0) c->setColonnaTesto(d);
    c->setCurrentIndex(-1);
}

void frmPNFatt::ImpostaTipoPagamento() {
    ComboColonne* c = ui_->cmbTipPag;
    // Reached with -1 each time the list is emptied or reloaded; there is nothing to show then.
    if (c->currentIndex() < 0) return;
    // The column may come in either spelling or be absent, and absence counts as an empty flag.
    int col = c->colonna(u"FlagOI"_s);
    if (col < 0) col = c->colonna(u"flagoi"_s);
    const QString flagOI = col >= 0 ? c->valore(c->currentIndex(), col).toString() : QString();
    const DocumentoPNFatt::EffettiTipoPagamento e = doc_.ImpostaTipoPagamento(flagOI);
    ui_->lblOI->setVisible(e.mostraOI);
    ui_->txtOI->setVisible(e.mostraOI);
    if (e.mostraOI) {
        ui_->lblOI->setText(e.didascaliaOI);
        ui_->txtOI->setMaxLength(e.lunghezzaOI);
    }
    ui_->chkOI_Stipendio->setVisible(e.mostraStipendio);
    if (e.mostraStipendio) ui_->chkOI_Stipendio->raise();
    if (e.primoBollo && ui_->cmbBollo->count() > 0) ui_->cmbBollo->setCurrentIndex(0);
    if (e.provvisorio) {
        ui_->lblProvvisorio->setVisible(true);
        ui_->txtProvvisorio->setVisible(true);
        ui_->txtProvvisorio->setEnabled(true);
    } else {
        ui_->lblProvvisorio->setVisible(false);
        ui_->txtProvvisorio->setVisible(false);
        // A payment kind without a receipt number must not save an old one, so the number is
        // cleared and the grid hidden, not just the label.
        ui_->txtProvvisorio->clear();
        mostraProvvisori(false);
    }
    if (e.primaSpesa && ui_->cmbSpese->count() > 0) ui_->cmbSpese->setCurrentIndex(0);
    if (e.nota) ui_->cmbNote->setEditText(*e.nota);
}

void frmPNFatt::cmbBollo_Click() {
    if (Globale::Abilitazioni().OI() && ui_->cmbBollo->currentData().toString() == u"1")
        Seams::prompt().info(u"Occorre inserire la causale di esenzione nel campo note!"_s);
}

void frmPNFatt::mostraProvvisori(bool visibile) {
    ui_->dbgProvv->setVisible(visibile);
    DimensionaControlli(false);
}

void frmPNFatt::CreaProvvisori() {
    doc_.CreaProvvisori();
    ui_->dbgProvv->present(doc_.Provvisori);
    ui_->dbgProvv->setCaption(u"Provvisori Multipli (F9=Ins.)"_s);
    // The handler is installed each time the receipts are created. F9 stores the current row and
    // then adds another; a row that is refused or still has pending changes stays active and
    // nothing is added. The key counts as handled in each of these cases.
    doc_.Provvisori.events().keyDown = [this](int tasto, Qt::KeyboardModifiers) {
        if (tasto != Qt::Key_F9) return false;
        ui_->dbgProvv->commitEditor();
        GridRow r = ui_->dbgProvv->activeRow();
        if (r.isValid() && r.hasChanges() && !doc_.Provvisori.updateRow(r)) return true;
        if (r.isValid() && r.hasChanges()) return true;
        (void)doc_.Provvisori.addRow(0);
        return true;
    };
    Globale::FiltraTasti(*ui_->dbgProvv, {{u"Numero"_s, {u"NP"_s, 8, 0}}, {u"Importo"_s, {u"NVNP"_s, 9, 2}}});
    // Showing the grid also tells the save that several receipts are in use, so the reset, which
    // comes through here, hides it again.
    mostraProvvisori(true);
}

void frmPNFatt::txtProvvisorio_F9() {
    CreaProvvisori();
    // The grid takes the place of the single number, which is emptied and closed so that the two
    // cannot both be filled in.
    ui_->txtProvvisorio->clear();
    ui_->txtProvvisorio->setEnabled(false);
}

// --- the amount calculator ----------------------------------------------------------------------

namespace {

Amount importo(const QLineEdit* t) {
    return Globale::ImportoDaTesto(t->text());
}

Amount percentuale(const QLineEdit* t, bool treDecimali) {
    // Some rates have three decimals and are read with their own format; filtroTotali allows the
    // same three when they are typed.
    return Globale::ImportoDaTesto(t->text(), treDecimali ? u"##0.000"_s : QString());
}

}  // namespace

// Copies the amounts, rates and ticks that the calculator works on, after the header. Texts are
// converted from the display format, so "€ 1.234,56" comes back as 1234.56.
void frmPNFatt::leggiTotali() {
    leggiTestata();
    DocumentoPNFatt::Totali& t = doc_.Tot;
    t.FlIVA = ui_->chkIVA->isChecked();
    t.FlRitenuta = ui_->chkRitenuta->isChecked();
    t.NoAuto = ui_->chkNoAuto->isChecked();
    t.Minimi = ui_->chkMinimi->isChecked();
    t.TotImp = importo(ui_->txtTotImp);
    t.TotIVA = importo(ui_->txtTotIVA);
    t.TotDoc = importo(ui_->txtTotDoc);
    // For the amounts shown twice the first field is enough, because campoLasciato keeps the pair
    // equal.
    t.TotNS = importo(ui_->txtTotNS_0);
    t.SpeseAnalitiche = importo(ui_->txtSpeseAnalitiche_0);
    t.ImpCassaPrevidenza = importo(ui_->txtImpCassaPrevidenza_0);
    t.ImpINPS = importo(ui_->txtImpINPS_0);
    t.ImpINPSEnte = importo(ui_->txtImpINPSEnte);
    t.ImpSpese = importo(ui_->txtImpSpese);
    t.PercRitenuta = percentuale(ui_->txtRitenuta, false);
    t.PercIVA = percentuale(ui_->txtIVA, false);
    t.PercCassaPrevidenza = percentuale(ui_->txtCassaPrevidenza, true);
    t.PercINPS = percentuale(ui_->txtINPS, true);
    t.TotImpRA = importo(ui_->txtTotImpRA);
    t.TotRA = importo(ui_->txtTotRA);
    t.TotAddReg = importo(ui_->txtTotAddReg);
    t.TotAddCom = importo(ui_->txtTotAddCom);
    t.IDFatturaPA = ui_->txtIDFatturaPA->text();
    t.TotDocFPA = importo(ui_->txtTotDocFPA);
    t.TotIvaFPA = importo(ui_->txtTotIvaFPA);
}

void frmPNFatt::mostraTotali() {
    const DocumentoPNFatt::Totali& t = doc_.Tot;
    const DocumentoPNFatt::Causale& c = doc_.causale;
    // In a cash movement the user types the amount in txtSaldoCassa, so the calculated balance
    // must not be written over it.
    if (!c.FlMovCassa) {
        QPalette rosso = ui_->txtSaldoCassa->palette(), blu = rosso;
        rosso.setColor(QPalette::Text, Qt::red);
        blu.setColor(QPalette::Text, Qt::blue);
        if (c.FlMandato || c.FlReversale) {
            ui_->txtSaldoCassa->setText(euro(t.SaldoCassa));
            ui_->txtSaldoCassa->setPalette(c.FlMandato ? rosso : blu);
            ui_->txtNumMR_0->setPalette(c.FlMandato ? rosso : blu);
            ui_->txtNumMR_0->setToolTip(c.FlMandato ? u"Inserire il numero del Mandato da generare"_s
                                                    : u"Inserire il numero della Reversale da generare"_s);
        }
        if (c.FlMandato && c.FlReversale) {
            ui_->txtSaldoBis->setText(euro(t.SaldoBis));
            ui_->txtSaldoBis->setPalette(blu);
            ui_->txtNumMR_1->setPalette(blu);
            ui_->txtNumMR_1->setToolTip(u"Inserire il numero della Reversale da generare"_s);
        }
        if (c.FlMandato || c.FlReversale) ui_->frmManRev->setEnabled(t.OrdineAbilitato);
        // The calculator can demand the analytic movement or fix the party. Both are only switched
        // off here; the reset gives them back.
        if (t.MovAnaEPBloccato) {
            ui_->chkMovAnaEP->setChecked(true);
            ui_->chkMovAnaEP->setEnabled(false);
        }
        if (t.CliForBloccato) ui_->ucoCliFor->Enabled(false);
    }
    // When the calculator has no totals to show, the fields keep what the user typed.
    if (!t.Mostrati) return;
    // Twins get the same amount, and the VAT total is repeated in the e-invoice field. Writing
    // these texts starts no new calculation, since that depends on leaving a field and not on its
    // text.
    const std::pair<QLineEdit*, Amount> campi[] = {{ui_->txtTotImp, t.TotImp},
                                                   {ui_->txtTotIVA, t.TotIVA},
                                                   {ui_->txtTotDoc, t.TotDoc},
                                                   {ui_->txtTotIvaFPA, t.TotIVA},
                                                   {ui_->txtImpCassaPrevidenza_0, t.ImpCassaPrevidenza},
                                                   {ui_->txtImpCassaPrevidenza_1, t.ImpCassaPrevidenza},
                                                   {ui_->txtImpINPS_0, t.ImpINPS},
                                                   {ui_->txtImpINPS_1, t.ImpINPS}};
    for (const auto& [campo, valore] : campi) campo->setText(euro(valore));
    if (!t.FlIVA) {
        ucoToolbar* tb = ui_->ucoToolbarImpAcc;
        if (t.MostraCrea) {
            tb->ButtonVisible(u"Crea"_s);
            tb->ButtonTooltipText(u"Crea"_s, u"Crea un nuovo Impegno sul totale Documento"_s);
        } else {
            tb->ButtonHidden(u"Crea"_s);
        }
    }
    if (t.FlRitenuta) {
        ui_->txtTotImpRA->setText(euro(t.TotImpRA));
        ui_->txtTotRA->setText(euro(t.TotRA));
    }
}

// Reads the window, lets the document calculate and shows the outcome, also when the result is
// false. Handlers here pass false for ask and ignore the result.
bool frmPNFatt::CalcolaImporti(bool ask) {
    leggiTotali();
    const bool esito = doc_.CalcolaImporti(ask);
    mostraTotali();
    if (doc_.SchedaDaSelezionare >= 0) ui_->tabPN->setCurrentIndex(doc_.SchedaDaSelezionare);
    return esito;
}

// Runs when a watched field loses the focus. It first adjusts the amounts tied to that field, then
// recalculates; with chkNoAuto ticked the tied amounts are left alone, but the calculation still
// runs.
void frmPNFatt::campoLasciato(QObject* o) {
    const bool automatico = !ui_->chkNoAuto->isChecked();
    // The four amounts shown twice: the twin takes the text.
    const std::pair<QLineEdit*, QLineEdit*> gemelli[] = {
        {ui_->txtImpINPS_0, ui_->txtImpINPS_1},
        {ui_->txtSpeseAnalitiche_0, ui_->txtSpeseAnalitiche_1},
        {ui_->txtImpCassaPrevidenza_0, ui_->txtImpCassaPrevidenza_1},
        {ui_->txtTotNS_0, ui_->txtTotNS_1}};
    bool gemello = false;
    // Whichever field of a pair was left gives its text to the other, so leggiTotali can read the
    // first one.
    for (const auto& [a, b] : gemelli) {
        if (o == a) b->setText(a->text());
        if (o == b) a->setText(b->text());
        gemello = gemello || o == a || o == b;
    }
    if (!gemello) {
        if (o == ui_->txtIVA) {
            // The amount that derives from a rate is emptied when the rate is left, so that the
            // calculator does not start from the old one.
            if (automatico) ui_->txtTotIVA->clear();
        } else if (o == ui_->txtRitenuta) {
            if (automatico) ui_->txtTotRA->clear();
        } else if (o == ui_->txtCassaPrevidenza) {
            if (automatico)
                for (QLineEdit* t : {ui_->txtImpCassaPrevidenza_0, ui_->txtImpCassaPrevidenza_1}) t->clear();
        } else if (o == ui_->txtINPS) {
            // The social security rate also affects the pension fund amount, so both pairs are
            // emptied.
            if (automatico)
                for (QLineEdit* t : {ui_->txtImpCassaPrevidenza_0, ui_->txtImpCassaPrevidenza_1,
                                     ui_->txtImpINPS_0, ui_->txtImpINPS_1})
                    t->clear();
        } else if (o == ui_->txtTotImp) {
            // VAT is what remains of the document total: 1.220,00 less a taxable amount of
            // 1.000,00, with no fund or exempt amounts, gives 220,00. This needs a taxable amount
            // and a VAT rate other than zero.
            if (automatico && !importo(ui_->txtTotImp).isZero() && !percentuale(ui_->txtIVA, false).isZero())
                ui_->txtTotIVA->setText(euro(importo(ui_->txtTotDoc) - importo(ui_->txtTotImp) -
                                             importo(ui_->txtImpCassaPrevidenza_0) -
                                             importo(ui_->txtTotNS_0)));
        } else if (o == ui_->txtTotIVA) {
            // The same subtraction the other way round, here with the social security amount too:
            // 1.220,00 less 220,00 of VAT and 40,00 of social security gives 960,00.
            if (automatico && !importo(ui_->txtTotIVA).isZero())
                ui_->txtTotImp->setText(euro(importo(ui_->txtTotDoc) - importo(ui_->txtTotIVA) -
                                             importo(ui_->txtImpCassaPrevidenza_0) -
                                             importo(ui_->txtImpINPS_0) - importo(ui_->txtTotNS_0)));
        } else if (o == ui_->txtTotDocFPA || o == ui_->txtTotIvaFPA) {
            // The typed text is rewritten in the display format and then copied, so "1220" shows
            // as "€ 1.220,00" in both the e-invoice field and the total it feeds.
            auto* t = static_cast<QLineEdit*>(o);
            t->setText(euro(importo(t)));
            (o == ui_->txtTotDocFPA ? ui_->txtTotDoc : ui_->txtTotIVA)->setText(t->text());
        } else {
            bool calcolatore = false;
            // A field that is not one of the calculator's, such as the protocol number, ends here
            // without a calculation.
            for (const char16_t* n : kImporti) calcolatore = calcolatore || controllo(testo(n)) == o;
            if (!calcolatore) return;
        }
    }
    (void)CalcolaImporti(false);
}

bool frmPNFatt::filtroTotali(QObject* o, QKeyEvent* k) {
    auto* t = qobject_cast<QLineEdit*>(o);
    if (!t) return false;
    const QString n = t->objectName();
    const bool noAuto = ui_->chkNoAuto->isChecked();
    const bool aliquotaZero = percentuale(ui_->txtRitenuta, false).isZero();
    auto filtra = [&](const char16_t* modo, int intere, int decimali) {
        return Globale::FiltraTasto(t, k, testo(modo), intere, decimali) != EsitoTasto::NonCarattere;
    };
    // A field that takes no keys now: its characters are dropped, other keys move on.
    auto chiuso = [&](bool tab) {
        // Printable characters are swallowed. With tab set, other keys move the focus on, while
        // Tab and Backtab are passed on because they already do so.
        if (!k->text().isEmpty() && k->text().at(0).isPrint()) return true;
        if (tab && k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab) {
            focusNextChild();
            return true;
        }
        return false;
    };
    if (n == u"txtIVA" || n == u"txtRitenuta") return filtra(u"NV", 2, 2);
    if (n == u"txtCassaPrevidenza" || n == u"txtINPS") return filtra(u"NV", 2, 3);
    // The withholding base is calculated, so it can be typed only when automatic calculation is
    // off. The withholding itself is also open when its rate is zero, as there is nothing to
    // calculate it from.
    if (n == u"txtTotImpRA") return noAuto ? filtra(u"NVNP", 9, 2) : chiuso(true);
    if (n == u"txtTotRA") return (aliquotaZero || noAuto) ? filtra(u"NV", 9, 2) : chiuso(!aliquotaZero);
    if (n == u"txtTotAddReg" || n == u"txtTotAddCom")
        return aliquotaZero ? filtra(u"NV", 9, 2) : chiuso(false);
    // The fields with rules of their own are tested above because they are in kImporti too; here
    // they would all be open to typing.
    for (const char16_t* c : kImporti)
        if (n == testo(c)) return filtra(u"NVNP", 9, 2);
    return false;
}

void frmPNFatt::chkRitenuta_Click() {
    if (ui_->chkRitenuta->isChecked()) {
        ui_->frmRA->setEnabled(true);
        ui_->chkMovAnaEP->setChecked(true);
        ui_->chkMovAnaEP->setEnabled(false);
        // These two stay closed until txtINPS changes to a rate other than zero.
        ui_->txtImpINPSEnte->setEnabled(false);
        ui_->txtImpSpese->setEnabled(false);
    } else {
        // The rates and amounts stay in the closed frame; the calculator is told through the tick
        // that withholding does not apply.
        ui_->frmRA->setEnabled(false);
    }
    (void)CalcolaImporti(false);
}

void frmPNFatt::ucoCollProf_Change() {
    ::ucoCollProf* cp = ui_->ucoCollProf;
    // Emptying the control leaves code 0, and the tax code and rate on the window are then left
    // alone.
    if (cp->Codice() == 0) return;
    const int i = ui_->cmbTributo->findText(cp->Tributo);
    if (i >= 0) ui_->cmbTributo->setCurrentIndex(i);
    ui_->txtRitenuta->setText(cp->RA.format(2, false));
    for (QWidget* w : std::initializer_list<QWidget*>{ui_->txtTotAddReg, ui_->lblTotAddReg, ui_->txtTotAddCom,
                                                      ui_->lblTotAddCom})
        w->setVisible(cp->FlAddiz);
}

void frmPNFatt::ucoToolbarImpAcc_ButtonClick(const QString& chiave) {
    if (chiave == u"Annulla") {
        // Caricata() is asked, not Istanza(), so cancelling a row hides the budget window if there
        // is one and does not bring one up.
        if (frmPrevImpAcc* p = frmPrevImpAcc::Caricata()) p->hide();
        return;
    }
    if (chiave != u"Crea") return;
    ::ucoCollProf* cp = ui_->ucoCollProf;
    // The withholding account and the totals must be in the document before it creates the detail
    // from them; the calculation then follows the new rows.
    doc_.ContoRitenuta = {cp->Tipo, cp->Titolo, cp->Categoria, cp->Capitolo, cp->Voce, cp->Natura};
    leggiTotali();
    doc_.CreaDettaglioDaTotale();
    (void)CalcolaImporti(false);
}

// The budget position of the active row's financial account, in the modeless
// window beside this one; a residue row shows only the account's description.
void frmPNFatt::VisualizzaPrevisione() {
    const GridRow r = ui_->dbgImpAcc->activeRow();
    // Nothing is shown for a body that does not use the budget window, or on a cost centre row.
    if (!Globale::Ente().FlPrevImpAcc || !r.isValid() || r.band() != 0) return;
    frmPrevImpAcc& p = frmPrevImpAcc::Istanza();
    p.Descrizione = r.value(u"DesPdcF"_s).toString();
    if (!r.value(u"FlResiduo"_s).toBool() && !p.Descrizione.isEmpty()) {
        p.Tipo = r.value(u"Tipo"_s).toString();
        p.Titolo = r.value(u"Titolo"_s).toInt();
        p.Categoria = r.value(u"Categoria"_s).toInt();
        p.Capitolo = r.value(u"Capitolo"_s).toInt();
        p.Voce = r.value(u"Voce"_s).toInt();
        p.CodCdR = r.value(u"CodCdR"_s).toInt();
        p.CodUPB = r.value(u"CodUPB"_s).toInt();
        p.DataFin = ui_->ucoDataReg->Text();
    }
    p.show();
    p.Display();
    // Showing the other window may take the focus, so this one is made active again and typing in
    // the grid can go on.
    activateWindow();
}

void frmPNFatt::dbgImpAcc_Cerca(GridRow r, const QString& colonna, DocumentoPNFatt::Tasto tasto) {
    // The search may depend on the party, the causal and the amounts, so the current screen is
    // read before it starts.
    leggiTestata();
    leggiTotali();
    doc_.CercaImpAcc(r, colonna, tasto, false);
}

namespace {

// The quick entry as other windows ask for it: the received invoice loaded into a
// new window (a closed year refused before the window opens).
class ServiziFinestraPNFatt : public ServiziFinestraPrimaNotaRapida {
  public:
    // Opens the quick entry and hands it the invoice. With a main window the normal menu command
    // is used; without one the window is made through the registry. The invoice is moved into the
    // window, so the caller's object is not usable afterwards.
    void FatturaPA(claFPA& fattura) override {
        if (Globale::EsercizioChiuso()) return;
        frmPNFatt* f = nullptr;
        if (frmMain* main = frmMain::Corrente()) {
            main->Esegui(u"mnuPNFatt"_s);
            const QList<QWidget*> aperte = main->FinestreAperte();
            // Scans from the end of the list to take the last quick-entry window in it. If the
            // command opened none, the pointer stays null and the invoice is not touched.
            for (qsizetype i = aperte.size() - 1; i >= 0 && !f; --i) f = qobject_cast<frmPNFatt*>(aperte[i]);
        } else {
            f = qobject_cast<frmPNFatt*>(RegistroFinestre::creaFinestra(u"frmPNFatt"_s, {}));
        }
        if (!f) return;
        f->show();
        f->raise();
        f->FatturaPA(&fattura);
    }
};

}  // namespace

// Must run before the window is asked for by name or the service is looked up. The factory passes
// no parent and no rights, so the window reads the current user's rights and frees itself on
// closing.
void RegistraFinestraPrimaNotaRapida() {
    RegistroFinestre::registraFinestra(u"frmPNFatt"_s, [] { return static_cast<QWidget*>(new frmPNFatt); });
    Servizi::registra<ServiziFinestraPrimaNotaRapida>(std::make_shared<ServiziFinestraPNFatt>());
}

// --- after the save: the summary, prints, PDF and treasury file ----------------------------------

void frmPNFatt::ImpostaControlliDopoSalva(bool duplica) {
    // Set before the mode changes, because saved mode shows "Duplica" according to this flag.
    doc_.flSoloNuovi = duplica;
    ImpostaModo(Modo::Salvato);
    ui_->frmGen->setEnabled(false);
    for (const char* k : {"Anteprima", "Stampa", "Nuovo", "FatturaPA"})
        if (QAction* a = pulsante(QString::fromLatin1(k))) a->setEnabled(true);
}

void frmPNFatt::ImpostaRecordsetRiepilogo() {
    doc_.ImpostaRecordsetRiepilogo();
    Grid* g = ui_->dbgRiepilogo;
    // The document creates the summary first and the grid is then shown it. The row handler is
    // installed last, after the buffer has been created.
    g->present(doc_.Riepilogo);
    g->setEditable(false);
    g->setCaption(u"Documenti aggiornati sulla PrimaNota finanziaria"_s);
    doc_.Riepilogo.events().activeRowChanged = [this](GridRow&) { dbgRiepilogo_AfterRowActivate(); };
}

void frmPNFatt::dbgRiepilogo_AfterRowActivate() {
    const GridRow r = ui_->dbgRiepilogo->activeRow();
    // T2000 and PDF depend on the kind of document in the active row, so both are decided again on
    // each move.
    if (QAction* t = pulsante(u"T2000"_s)) t->setVisible(doc_.T2000Riepilogo(r));
    if (QAction* p = pulsante(u"PDF"_s)) p->setVisible(DocumentoPNFatt::PDFRiepilogo(r));
}

void frmPNFatt::AggiornaRiepilogo(claPN& pn) {
    try {
        doc_.AggiornaRiepilogo(pn);
        const QVector<GridRow> righe = doc_.Riepilogo.topRows();
        // With no documents there is nothing to select or print.
        if (righe.isEmpty()) return;
        ui_->dbgRiepilogo->setActiveCell(righe.first());
        dbgRiepilogo_AfterRowActivate();
        // Printing at once is offered only when the setting says "Si"; otherwise the user prints
        // from the toolbar.
        if (Impostazioni::leggi(QString::fromLatin1(ImpostazioniStampa::kSezione), u"StampaAuto"_s)
                .toString() != u"Si")
            return;
        frmImpStampa conferma(u"StampaDiretta"_s, this);
        conferma.setWindowTitle(u"Stampare i Documenti della Prima Nota?"_s);
        // When mostraImpStampa is set it takes the place of the modal dialog and is expected to
        // leave its answer in the same object.
        if (mostraImpStampa)
            mostraImpStampa(conferma);
        else
            conferma.exec();
        if (!conferma.Conferma) return;
        // Each row is made active before it is printed, because StampaDocumento works on the
        // active row. The flags send the whole series straight to the printer.
        stampaDiretta_ = senzaDialogo_ = true;
        for (const GridRow& r : righe) {
            ui_->dbgRiepilogo->setActiveCell(r);
            StampaDocumento();
        }
        stampaDiretta_ = senzaDialogo_ = false;
    } catch (const std::exception& e) {
        // An error halfway through the series must not leave the flags on, or the next preview
        // would be printed directly.
        stampaDiretta_ = senzaDialogo_ = false;
        Errori::Confine(e, u"AggiornaRiepilogo"_s);
    }
}

void frmPNFatt::StampaDocumento() {
    const GridRow r = ui_->dbgRiepilogo->activeRow();
    if (!r.isValid()) return;
    leggiDatiSalvataggio();
    const QString tipo = r.value(u"Tipo"_s).toString();
    const int anno = Globale::Run().AnnoCorrente, numero = r.value(u"NumReg"_s).toInt();
    // A registration date that cannot be read becomes a null date.
    const QDate data = Date::parse(doc_.DataReg).value_or(QDate());
    try {
        // Payment and collection orders have their own print functions; the other kinds go through
        // a print job, and a row without one prints nothing.
        if (tipo == u"M") {
            Globale::StampaMandato(anno, doc_.SerieRiepilogo(r), numero, stampaDiretta_, 59, data);
            return;
        }
        if (tipo == u"R") {
            Globale::StampaReversale(anno, doc_.SerieRiepilogo(r), numero, stampaDiretta_, 60, data);
            return;
        }
        const std::optional<LavoroStampa> l = doc_.LavoroRiepilogo(r);
        if (!l) return;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const Stampe::EsitoStampa e = Stampe::EseguiStampa(
            *l, stampaDiretta_ ? Stampe::Destinazione::Stampante : Stampe::Destinazione::Anteprima, {},
            frmMain::Corrente(), false);
        QGuiApplication::restoreOverrideCursor();
        (void)e;
    } catch (const std::exception& e) {
        QGuiApplication::restoreOverrideCursor();
        Errori::Confine(e, u"StampaDocumento"_s);
    }
}

void frmPNFatt::EsportaPDFDocumento() {
    const GridRow r = ui_->dbgRiepilogo->activeRow();
    if (!r.isValid()) return;
    const QString tipo = r.value(u"Tipo"_s).toString();
    const int numero = r.value(u"NumReg"_s).toInt();
    try {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // Kinds "I" and "L" share the commitments' print, which also takes the entry's number; "A"
        // uses the assessments' print. Other kinds produce nothing.
        if (tipo == u"I" || tipo == u"L")
            (void)Collegati::StampaImpegni(numero, r.value(u"NumRegPN"_s).toInt());
        else if (tipo == u"A")
            (void)Collegati::StampaAccertamenti(numero);
        QGuiApplication::restoreOverrideCursor();
    } catch (const std::exception& e) {
        QGuiApplication::restoreOverrideCursor();
        Errori::Confine(e, u"EsportaPDFDocumento"_s);
    }
}

void frmPNFatt::EsportaT2000() {
    const GridRow r = ui_->dbgRiepilogo->activeRow();
    if (!r.isValid()) return;
    leggiDatiSalvataggio();
    const QString proposto = doc_.FileT2000Riepilogo(r);
    // An empty proposal means that the row has no treasury file. The later choice treats whatever
    // is not "M" as a collection order, so other kinds must stop here.
    if (proposto.isEmpty()) return;
    ServiziTesoreria* tesoreria = Servizi::di<ServiziTesoreria>();
    // The service is registered elsewhere and may be absent, in which case the user is told and
    // nothing is written.
    if (!tesoreria) {
        Seams::prompt().warning(u"T2000: funzione non disponibile in questa versione."_s);
        return;
    }
    try {
        const std::optional<QString> file = tesoreria->TrovaNomeFile(proposto);
        if (!file) return;
        const int serie = doc_.SerieRiepilogo(r), numero = r.value(u"NumReg"_s).toInt();
        if (r.value(u"Tipo"_s).toString() == u"M")
            (void)tesoreria->AggiungiMandato(*file, serie, numero, 0);
        else
            (void)tesoreria->AggiungiReversale(*file, serie, numero, 0, false);
    } catch (const std::exception& e) {
        Errori::Confine(e, u"EsportaT2000"_s);
    }
}

void frmPNFatt::AllegaDocumentiFattura(claPN& pn, claFPA& fattura) {
    try {
        ::ucoDocumenti* d = ui_->ucoDocumenti;
        claDocumento doc;
        doc.DocPathName = Globale::CartellaDocumenti();
        // Without an invoice identifier no PDF is made, but the copy of attachments further down
        // still takes place.
        if (!fattura.IDFatturaPA.trimmed().isEmpty()) {
            // A private folder of its own, so that the file made there is nobody else's.
            const QString cartella =
                FilePrivati::CreaCartellaTemporanea(QDir::tempPath(), u"sorvane-fattura-"_s);
            QString file = DocumentoPNFatt::FilePdfFattura(fattura.IDFatturaPA, cartella);
            // The file's name is passed as a variable and not as a constant, and the same variable
            // is used later to attach and to remove the file.
            if (!file.isEmpty() && FatturaPassiva::StampaReport(fattura, file)) {
                doc.Codice = d->Codice;
                doc.CodiceBis = d->CodiceBis;
                doc.CliFor = pn.Testa().CliFor;
                doc.Procedura = d->Procedura;
                if (fattura.Documenti.Count() > 0) {
                    // The collection counts from 1, so this is the first document. Number 12 of 5
                    // March 2024 gives "Fattura n. 12 del 05/03/2024".
                    const claFPADocumento& p = fattura.Documenti.Item(1);
                    doc.Descrizione = u"Fattura n. "_s + p.NumeroDocumento + u" del "_s +
                                      p.DataDocumento.toString(u"dd/MM/yyyy"_s);
                }
                QString nome;
                (void)doc.Nuovo(file, d->Codice, nome);
            }
            // The file goes first because rmdir removes only an empty folder.
            QFile::remove(file);
            QDir().rmdir(cartella);
        }
        const QString codice =
            QString::number(pn.Testa().Anno) + u"PN"_s + QString::number(pn.Testa().NumReg);
        // Each entry linked to this one is paired with this entry's code, both in the "2024PN15"
        // form, to copy attachments between them.
        for (const auto& [anno, numero] : DocumentoPNFatt::RegistrazioniCollegate(pn))
            (void)doc.Copia(QString::number(anno) + u"PN"_s + QString::number(numero), codice);
        // Reads the attachments again, so that the list shows what was just added.
        d->Apri();
    } catch (const std::exception& e) {
        Errori::Confine(e, u"AllegaDocumentiFattura"_s);
    }
}
