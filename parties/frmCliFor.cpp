/*
 * Drives the window that lists the subjects of table CliFor, shows and edits one of them, and
 * serves other windows as a picker. Form_Load runs once, on the first show or earlier when CatCF,
 * Nuovo or Modifica is called, so callers set search text, Tag and flModale before it. The
 * toolbar, the tab control and the grid feed a few shared flags: modificaInCorso_ marks an open
 * edit, guardiaTab_ silences tab changes made by code, and chiusa_ keeps the closing steps from
 * running twice. Choosing a row in picker mode copies its record into the result fields, which
 * Risultati hands back after the window has closed.
 */
#include "parties/frmCliFor.h"

#include "body/ModoInterno.h"
#include "body/Sincronizzazione.h"
#include "body/claEnte.h"
#include "common/excel/Esportazione.h"
#include "common/run/Anagrafiche.h"
#include "common/run/Errors.h"
#include "common/run/FinestraTesto.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/run/Settings.h"
#include "common/values/FiltriInput.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/CampoMascherato.h"
#include "common/widgets/Clessidra.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ucoData.h"
#include "lookups/ucoCollProf.h"
#include "parties/SchedaConModifiche.h"
#include "parties/claCliFor.h"
#include "parties/frmIBAN.h"
#include "parties/ucoCatCF.h"
#include "shell/claAbilitazioni.h"
#include "shell/frmMain.h"
#include "shell/widgets/RegistroFinestre.h"
#include "ui_frmCliFor.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QEventLoop>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <type_traits>
#include <variant>

using namespace Qt::StringLiterals;

namespace {

const QString kProcedura = u"mnuCliFor"_s;

// The box copied by each copy button.
const char* const kCopie[8] = {"txtEmail", "txtPEC",       "txtInternet", "txtEmailR",
                               "txtPECR",  "txtInternetR", "txtCodFisc",  "txtPIVA"};

// A null pointer or a widget of another type gives the empty text, because both casts then yield
// null. Callers can therefore pass the result of findChild without testing it.
QString testoDi(const QWidget* w) {
    if (auto* l = qobject_cast<const QLineEdit*>(w)) return l->text();
    if (auto* m = qobject_cast<const CampoMascherato*>(w)) return m->Text();
    return {};
}

// The in-house login whose focus goes to the category filter (setting
// "Options/UtenteFocusCategoria").
QString utenteFocusCategoria() {
    return Impostazioni::leggi(u"Options"_s, u"UtenteFocusCategoria"_s, u"TAVERNO"_s).toString();
}

// Shared answer of the commands whose service or window is not registered in this installation;
// the callers stop after it.
void comandoNonDisponibile(const QString& comando) {
    Seams::prompt().warning(comando + u": funzione non disponibile in questa versione."_s);
}

}  // namespace

// Builds widgets and connections but reads no data: loading waits for Form_Load, so that a caller
// can still set the search, the Tag property and flModale on the new object.
frmCliFor::frmCliFor(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::frmCliFor>()) {
    ui_->setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    Toolbar = ui_->Toolbar;
    tabCliFor = ui_->tabCliFor;
    txtRagSocR = ui_->txtRagSocR;
    ucoCatCFR = ui_->ucoCatCF;
    txtCodFiscR = ui_->txtCodFiscR;
    chkSoloSoci = ui_->chkStatistica_2;
    chkCessati = ui_->chkCessati;
    dbgCliFor = ui_->dbgCliFor;
    frmDettaglio = ui_->frmDettaglio;
    frmDatiProfessionali = ui_->frmDatiProfessionali;
    frmContratti = ui_->frmContratti;
    frmRubrica = ui_->frmRubrica;
    frmCIG = ui_->frmCIG;
    frmProtocollo = ui_->frmProtocollo;
    CostruisciStatistica();

    // Reached only by its access key: the window moves it out of sight, outside
    // the layout.
    cmdRinnovoHD = new QPushButton(u"&X RinnovoHD "_s, this);
    cmdRinnovoHD->setObjectName(u"cmdRinnovoHD"_s);

    // These builders run before the findChild loops below, since findChild sees just the widgets
    // that exist at that moment.
    CostruisciDettagli();
    CostruisciSchede();
    CostruisciProtocollo();
    // The index is the tab's: 1 and 2 are two pages of one subject and share a save, 3 holds the
    // contracts. ChiediSalvataggio skips an entry left empty.
    SalvataggiTab[1] = SalvataggiTab[2] = [this] { (void)SalvaAnagrafica(); };
    SalvataggiTab[3] = [this] {
        if (ServiziInterna* i = Servizi::di<ServiziInterna>()) i->SalvaContratto(frmContratti);
    };

    // The number in the button's name is the index into kCopie: cmdCopiaEmail_6, for instance,
    // copies txtCodFisc. Reordering that array changes what the buttons copy.
    for (int i = 0; i < 8; ++i)
        if (auto* b = findChild<QPushButton*>(u"cmdCopiaEmail_%1"_s.arg(i)))
            connect(b, &QPushButton::clicked, this, [this, i] { cmdCopiaEmail_Click(i); });
    // Leaving either bank-code box starts the bank look-up from eventFilter, which recognises the
    // two boxes by object name.
    for (const char* nome : {"txtABI", "txtCAB"})
        if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(nome))) w->installEventFilter(this);
    txtRagSocR->installEventFilter(this);
    txtCodFiscR->installEventFilter(this);

    connect(Toolbar, &QToolBar::actionTriggered, this,
            [this](QAction* a) { (void)Toolbar_ButtonClick(a->objectName()); });
    // Qt emits currentChanged for switches made by code as well as by the user, which is why code
    // that moves between tabs raises guardiaTab_ first.
    connect(tabCliFor, &QTabWidget::currentChanged, this, &frmCliFor::tabCliFor_Click);
    connect(txtRagSocR, &QLineEdit::returnPressed, this, &frmCliFor::filtro_Invio);
    connect(txtCodFiscR, &QLineEdit::returnPressed, this, &frmCliFor::filtro_Invio);
    connect(cmdRinnovoHD, &QPushButton::clicked, this, &frmCliFor::cmdRinnovoHD_Click);
    dbgCliFor->events().activeRowChanged = [this](GridRow& riga) { dbgCliFor_AfterRowActivate(riga); };
    dbgCliFor->events().doubleClickRow = [this](GridRow& riga) { dbgCliFor_DoubleClick(riga); };
    dbgCliFor->events().keyDown = [this](int k, Qt::KeyboardModifiers m) { return dbgCliFor_KeyDown(k, m); };
    dbgCliFor->events().error = [](GridError& e) { Globale::ErroreGriglia(e); };
    connect(dbgCliFor->view(), &QAbstractItemView::clicked, this, &frmCliFor::dbgCliFor_ClickCell);
}

// Defined here, where Ui::frmCliFor is a complete type, because the unique_ptr holding it needs
// that to delete it.
frmCliFor::~frmCliFor() = default;

bool frmCliFor::ModoInterno() const {
    return Globale::ModoInterno();
}

// The mode travels in the dynamic property "Tag", which the picker registered at the end sets to
// "Help" unless its caller passes another value.
bool frmCliFor::ModoPicker() const {
    return property("Tag").toString() == u"Help";
}

// --- public members -------------------------------------------------------------------------

void frmCliFor::CatCF(const QString& New_Categoria) {
    // Loading comes first because it opens the category control; a code set before that would go
    // to a control not yet opened. The later show does not load again.
    Form_Load();
    ucoCatCFR->Codice(New_Categoria);
}

void frmCliFor::Cerca(const QString& Ricerca) {
    // Just stores the text. It takes effect at the next load of the list, so call it before
    // anything that runs Form_Load.
    ricerca_ = Ricerca;
}

void frmCliFor::Nuovo() {
    // Set before Form_Load, which then skips the list, the clearing of the results and the bank
    // archive. The same flag makes Annulla close the window instead of going back to the list.
    daChiamante_ = true;
    Form_Load();
    PreparaNuovo();
    ApplicaDatiChiamante();
}

void frmCliFor::Modifica(int codice) {
    daChiamante_ = true;
    Form_Load();
    // The right to edit is read from the toolbar: with the Modifica button absent, or hidden by
    // the "NoEdit" setting, the request ends here with a message and no subject is shown.
    QAction* b = Globale::Pulsante(Toolbar, u"Modifica"_s);
    if (!b || !b->isVisible()) {
        Seams::prompt().error(u"Autorizzazione alla modifica mancante!"_s);
        return;
    }
    // The code becomes the search text, so that the list loaded next is the one for this subject
    // and its first row can be made active.
    ricerca_ = QString::number(codice);
    CaricaGriglia();
    // The subject's row of the list is the one its save writes.
    GridBuffer& righe = dbgCliFor->model().buffer();
    if (righe.isLoaded() && righe.fetchedTopRows() > 0) dbgCliFor->setActiveCell(righe.topRow(0));
    MostraAnagrafica(codice);
    ApplicaDatiChiamante();
    AbilitaModifica();
}

// --- loading and closing ----------------------------------------------------------------------

void frmCliFor::Form_Load() {
    // The flag is raised before the work, so a nested call or the showEvent that follows CatCF,
    // Nuovo or Modifica returns at once.
    if (caricata_) return;
    caricata_ = true;
    Globale::CentraForm(this);
    if (claSincro::SincroAttivo()) {
        sincroPadre_ = claSincro::CtrlTabellaSincro(u"CliFor"_s, 1);
        sincroFiglio_ = claSincro::CtrlTabellaSincro(u"CliFor"_s, 2);
    }
    // The rights must be known before Inizializza, which uses them to build the toolbar and to
    // decide whether the protocol tab is shown.
    autorizzazione_ = claAutorizzazione::Crea();
    Globale::Autorizza(autorizzazione_, kProcedura);
    Inizializza();
    CaricaPagamenti();
    // Clearing the results here means that a picker closed without a choice hands back empty
    // values.
    if (!daChiamante_) {
        CaricaGriglia();
        azzeraRisultati();
        apriBanche();
    }
}

void frmCliFor::showEvent(QShowEvent* e) {
    Form_Load();
    QDialog::showEvent(e);
    Form_Activate();
}

void frmCliFor::Form_Activate() {
    // A hidden button would lose its access key, so it is moved above the window's top edge
    // instead. The test on y makes the move happen once, though this method runs at every show.
    if (cmdRinnovoHD->y() >= 0) cmdRinnovoHD->move(cmdRinnovoHD->x(), -1000);
    cmdRinnovoHD->setEnabled(true);
    // Lets ImpostaFocus choose the name filter even when the list already has rows.
    primaAttivazione_ = true;
    ImpostaFocus();
}

void frmCliFor::closeEvent(QCloseEvent* e) {
    // QDialog::closeEvent calls reject() on a visible dialog. Raising chiusa_ before the question
    // keeps reject() from asking and unloading a second time.
    if (!chiusa_) {
        chiusa_ = true;
        ChiediSalvataggio(tabCliFor->currentIndex(), true);
        Form_Unload();
    }
    QDialog::closeEvent(e);
}

void frmCliFor::reject() {
    // Esc and the close box: the closing question, never refused.
    if (!chiusa_) {
        chiusa_ = true;
        ChiediSalvataggio(tabCliFor->currentIndex(), true);
        Form_Unload();
    }
    QDialog::reject();
}

void frmCliFor::Form_Unload() {
    // Releases the grid's data, the bank archive and the protocol connection. The result fields
    // are left alone on purpose of use: the picker reads them through Risultati after exec() has
    // returned.
    dbgCliFor->setBands({});
    flModale = false;
    ricerca_.clear();
    chiudiBanche();
    ChiudiConnessioneProtocollo();
}

void frmCliFor::keyPressEvent(QKeyEvent* e) {
    ultimoTasto_ = e->key();
    QDialog::keyPressEvent(e);
}

bool frmCliFor::eventFilter(QObject* o, QEvent* e) {
    // The filter watches and never consumes: each event still goes on to its widget through the
    // base class.
    if (e->type() == QEvent::FocusOut) {
        if (o->objectName() == u"txtABI" || o->objectName() == u"txtCAB")
            txtBanca_Cerca();
        else if (o == txtCodFiscR)
            txtCodFiscR->selectAll();
    } else if (e->type() == QEvent::FocusIn && o == txtRagSocR) {
        // The event is filtered before the line edit handles it, and a mouse click then places the
        // cursor and drops a selection. Queuing selectAll runs it after that handling.
        QMetaObject::invokeMethod(txtRagSocR, &QLineEdit::selectAll, Qt::QueuedConnection);
    }
    return QDialog::eventFilter(o, e);
}

// --- modes ----------------------------------------------------------------------------------------

void frmCliFor::aggiungiPulsanti() {
    struct Pulsante {
        const char *chiave, *didascalia, *immagine, *tooltip;
        int diritto;
    };
    // The chiave is what Toolbar_ButtonClick compares, so a new row needs a branch there; an
    // unknown key does nothing and returns true. The last number is the right passed to
    // AggiungiPulsante.
    static const Pulsante pulsanti[] = {
        {"Trova", "Trova", "Trova", "Visualizza un elenco di Anagrafiche", 0},
        {"Nuovo", "Nuovo", "Nuovo", "Inserisci un nuovo Titolo", 1},
        {"Modifica", "Modifica", "Modifica", "Modifica l'Anagrafica selezionata", 2},
        {"Elimina", "Elimina", "Elimina", "Elimina il codice Selezionato", 3},
        {"Salva", "Salva", "Salva", "Salva le modifiche apportate", 2},
        {"Annulla", "Annulla", "Annulla", "Annulla le modifiche apportate", 2},
        {"IBAN", "Test IBAN", "Test", "Verifica i codici IBAN", 0},
        {"Excel", "Excel", "Excel", "Esporta in Excel", 0},
    };
    for (const Pulsante& p : pulsanti)
        Globale::AggiungiPulsante(Toolbar, QString::fromUtf8(p.chiave), QString::fromUtf8(p.didascalia),
                                  QString::fromUtf8(p.immagine), QString::fromUtf8(p.tooltip),
                                  autorizzazione_, p.diritto);
    // flModale is read while the toolbar is built, so a modal caller has to set it before
    // Form_Load or the button appears in the picker too.
    if (Globale::Ente().FlGestFendri && !Globale::Run().FlInterna && autorizzazione_.FlModifica && !flModale)
        Globale::AggiungiPulsante(Toolbar, u"Fatture"_s, u"Fatture"_s, u"Fatture"_s, u"Gestione Fatture"_s,
                                  autorizzazione_, 1);
}

void frmCliFor::Inizializza() {
    const bool interno = ModoInterno();
    const bool enteInterno = Globale::Ente().FlGestFendri && !Globale::Run().FlInterna;
    // Runs one step and records its exception, so the following steps still take place. Statements
    // outside passo have no such net and their exceptions reach the caller of Form_Load.
    auto passo = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const std::exception& e) {
            // A missing component leaves the rest of the window usable.
            Errori::Registra(e, u"frmCliFor.Inizializza"_s);
        }
    };
    passo([this] { Globale::ImpostaAspettoForm(this); });
    passo([this] {
        // A window on the child side of a synchronised table gets no buttons at all, which is why
        // code elsewhere tests the result of Pulsante for null.
        if (sincroFiglio_) return;
        aggiungiPulsanti();
        statoBrowse();
        // Hidden rather than disabled: statoBrowse enables these buttons again by name but does
        // not touch their visibility, and Modifica() takes visibility as the permission.
        if (Globale::Abilitazioni().ControlloCliFor() == u"NoEdit") {
            for (const char* k : {"Nuovo", "Modifica"})
                if (QAction* a = Globale::Pulsante(Toolbar, QString::fromLatin1(k))) a->setVisible(false);
        }
    });
    tabCliFor->setCurrentIndex(0);
    tabCorrente_ = 0;
    passo([this] {
        const bool categorie = Globale::Ente().FlCategorieCF;
        if (categorie) {
            ucoCatCFR->Apri();
            if (auto* dett = findChild<ucoCatCF*>(u"ucoCatCFDett"_s)) dett->Apri();
        } else {
            ucoCatCFR->Enabled(false);
            if (auto* dett = findChild<ucoCatCF*>(u"ucoCatCFDett"_s)) dett->Enabled(false);
            if (QWidget* p = findChild<QWidget*>(u"txtProgressivo"_s)) p->setEnabled(false);
            // The labels have no member of their own and are found by their text, so changing
            // either caption in the form must be matched here.
            for (QLabel* l : findChildren<QLabel*>())
                if (l->text() == u"Categoria" || l->text() == u"Progr. Categoria") l->setEnabled(false);
        }
    });
    passo([this] {
        if (auto* c = findChild<ucoCollProf*>(u"ucoCollProf"_s)) c->Apri();
    });
    passo([this] { InizializzaDettagli(); });
    passo([this] { InizializzaSchede(); });
    // The contract tab of an in-house body outside the in-house build comes from
    // the in-house services; without them it stays hidden.
    ServiziInterna* servizi = Servizi::di<ServiziInterna>();
    // The order of the tests matters: PreparaContratti is called just for an in-house body outside
    // the in-house build, and after the service is known to exist. The tab starts disabled even
    // when it is visible.
    const bool contratti = enteInterno && servizi && servizi->PreparaContratti(frmContratti, autorizzazione_);
    tabCliFor->setTabVisible(3, contratti);
    tabCliFor->setTabEnabled(3, false);
    passo([this] { tabCliFor->setTabVisible(6, protocolloVisibile()); });
    ImpostaDefaultFPA();
    // In in-house mode the three phone boxes are locked, the filter on ceased subjects disappears
    // and tab 4, the contact list, takes their place; in the other mode tab 4 is hidden.
    if (interno) {
        for (const char* nome : {"txtTelefono", "txtCellulare", "txtFax"})
            if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(nome))) w->setEnabled(false);
        chkCessati->hide();
        if (Globale::Run().FlInterna) tabCliFor->setTabVisible(3, false);
        tabCliFor->setTabVisible(4, true);
    } else {
        chkCessati->show();
        tabCliFor->setTabVisible(4, false);
    }
    tabCliFor->setTabEnabled(4, false);
    tabCliFor->setTabEnabled(5, false);
    chkSoloSoci->setVisible(gestioneSoci());
    passo([this] { InizializzaStatistica(); });
}

bool frmCliFor::gestioneSoci() const {
    // Read at the first request and kept, so a change of the setting is seen by the next window,
    // not by this one.
    if (!gestioneSoci_) gestioneSoci_ = Globale::Abilitazioni().GestioneSoci();
    return *gestioneSoci_;
}

bool frmCliFor::dbCloud() const {
    if (!dbCloud_) dbCloud_ = Globale::Abilitazioni().DBCloud() == u"1";
    return *dbCloud_;
}

bool frmCliFor::protocolloVisibile() {
    claAbilitazioni& a = Globale::Abilitazioni();
    const QString db = a.ProtocolloDB();
    // Without a configured archive file that exists on disk the tab is not offered, whatever the
    // user's rights; the in-house build never shows it.
    if (db.isEmpty() || !QFileInfo::exists(db) || Globale::Run().FlInterna) return false;
    // The configured level says which right opens the tab. At level 1 a user holding just
    // FlModifica sees it, at level 2 the same user needs FlStampa, and a level outside 0 to 3
    // hides it.
    switch (a.ProtocolloAccesso()) {
        case 0:
            return Globale::Run().UtenteCorrente.FlAdmin || autorizzazione_.FlAdministrator;
        case 1:
            return autorizzazione_.flInserisci || autorizzazione_.FlModifica || autorizzazione_.FlElimina;
        case 2:
            return autorizzazione_.FlStampa;
        case 3:
            return autorizzazione_.FlVisualizza;
        default:
            return false;
    }
}

void frmCliFor::statoBrowse() {
    auto stato = [this](const char* k, bool on) {
        if (QAction* a = Globale::Pulsante(Toolbar, QString::fromLatin1(k))) a->setEnabled(on);
    };
    for (const char* k : {"Trova", "Nuovo", "Modifica", "Elimina"}) stato(k, true);
    for (const char* k : {"Salva", "Annulla"}) stato(k, false);
}

void frmCliFor::AbilitaModifica() {
    // The counterpart of statoBrowse and PulisciDettaglio: it swaps the enabled buttons and locks
    // the list, so the active row cannot change under the edit until a save or Annulla.
    modificaInCorso_ = true;
    auto stato = [this](const char* k, bool on) {
        if (QAction* a = Globale::Pulsante(Toolbar, QString::fromLatin1(k))) a->setEnabled(on);
    };
    for (const char* k : {"Trova", "Nuovo", "Modifica", "Elimina"}) stato(k, false);
    for (const char* k : {"Salva", "Annulla"}) stato(k, true);
    // currentChanged fires inside setCurrentIndex and modificaInCorso_ is already true, so without
    // the guard a switch from a tab above 2 could ask to save an edit that is just starting.
    guardiaTab_ = true;
    tabCliFor->setCurrentIndex(1);
    tabCorrente_ = 1;
    guardiaTab_ = false;
    // Done after the move to tab 1: disabling the current tab would make Qt pick another one by
    // itself.
    tabCliFor->setTabEnabled(0, false);
    tabCliFor->setTabEnabled(1, true);
    tabCliFor->setTabEnabled(2, true);
    for (int t : {3, 4, 5}) tabCliFor->setTabEnabled(t, false);
    frmDettaglio->setEnabled(true);
    // In in-house mode the professional data need the modify right; elsewhere they open with the
    // rest of the edit.
    frmDatiProfessionali->setEnabled(autorizzazione_.FlModifica || !ModoInterno());
    frmCIG->setEnabled(true);
    AbilitaDettagli(true);
    ImpostaDefaultFPA();
}

void frmCliFor::PulisciDettaglio() {
    modificaInCorso_ = false;
    // Fields are chosen by their "Tag" property: CMB loses its selection, BL its text, CHK its
    // tick. A new field without one of these tags keeps the previous subject's value unless it is
    // cleared separately.
    for (QWidget* w : findChildren<QWidget*>()) {
        const QString tag = w->property("Tag").toString();
        if (tag == u"CMB") {
            if (auto* c = qobject_cast<QComboBox*>(w)) c->setCurrentIndex(-1);
        } else if (tag == u"BL") {
            if (auto* l = qobject_cast<QLineEdit*>(w))
                l->clear();
            else if (auto* m = qobject_cast<CampoMascherato*>(w))
                m->Clear();
        } else if (tag == u"CHK") {
            if (auto* c = qobject_cast<QCheckBox*>(w)) c->setChecked(false);
        }
    }
    // A new subject never inherits the dates and the collaboration of the one
    // shown before.
    for (const char* nome : {"ucoDataFine", "ucoDataIscrizione", "ucoDataCancellazione"})
        if (auto* d = findChild<ucoData*>(QString::fromLatin1(nome))) d->Clear();
    if (auto* c = findChild<ucoCollProf*>(u"ucoCollProf"_s)) c->Clear();
    PulisciDettagli();
    statoBrowse();
    // Undoes the lock set by AbilitaModifica, before the list is made the current tab again under
    // the guard.
    tabCliFor->setTabEnabled(0, true);
    for (int t : {3, 4, 5}) tabCliFor->setTabEnabled(t, false);
    guardiaTab_ = true;
    tabCliFor->setCurrentIndex(0);
    tabCorrente_ = 0;
    guardiaTab_ = false;
}

void frmCliFor::ChiediSalvataggio(int tab, bool chiusura) {
    // A page filled in by another subsystem tells its own pending edit.
    SchedaConModifiche* pagina = SchedaConModifiche::di(tabCliFor->widget(tab));
    const bool paginaInSospeso = pagina && pagina->ModificheInSospeso();
    // An edit can be pending in two places, this window's flag or a page that keeps its own state;
    // with neither there is nothing to ask.
    if (!modificaInCorso_ && !paginaInSospeso) return;
    // Tabs 0 to 2 belong to the same edit, so moving from 1 to 2 asks nothing, while leaving tab 4
    // does. When the window closes, the question is put for those tabs as well.
    if (!chiusura && tab <= 2) return;
    // A grid's row back to what it was loaded with has nothing to save.
    auto cambiata = [](const Grid* g) {
        const GridRow r = g->activeRow();
        return r.isValid() && r.hasChanges();
    };
    // Tab 5 holds two grids, and a changed active row in either is enough to go on to the
    // question. With no changed row the edit is dropped silently.
    if ((tab == 4 && !cambiata(dbgRubrica)) || (tab == 5 && !cambiata(dbgCIG) && !cambiata(dbgDURC))) {
        modificaInCorso_ = false;
        return;
    }
    const Answer a = Seams::prompt().message(
        u"Attenzione: le modifiche apportate non sono state salvate.\r\n"
        "Vuoi salvare le modifiche in corso?"_s,
        Buttons::YesNo, Icon::Warning);
    if (a == Answer::Yes) {
        // On a tab switch the current tab is already the new one, so the window goes back to the
        // page being saved. The guard stops this move from calling ChiediSalvataggio again.
        guardiaTab_ = true;
        tabCliFor->setCurrentIndex(tab);
        tabCorrente_ = tab;
        guardiaTab_ = false;
        if (tab >= 0 && tab < int(SalvataggiTab.size()) && SalvataggiTab[size_t(tab)])
            SalvataggiTab[size_t(tab)]();
    } else if (paginaInSospeso) {
        pagina->ScartaModifiche();
    }
    modificaInCorso_ = false;
}

void frmCliFor::tabCliFor_Click(int tab) {
    // The signal carries just the new index, so the tab being left is known only from
    // tabCorrente_. It is read and replaced before ChiediSalvataggio, which may set it back to the
    // tab left.
    const int lasciata = tabCorrente_;
    tabCorrente_ = tab;
    if (tab == 0) ImpostaFocus();
    if (tab == 2 && ModoInterno()) frmDatiProfessionali->setWindowTitle(DescrizioneSoggetto());
    // The protocol page is filled on each entry by the user, not when code moves the tab under the
    // guard.
    if (tab == 6 && !guardiaTab_) CaricaProtocollo();
    if (!guardiaTab_) ChiediSalvataggio(lasciata, false);
}

QString frmCliFor::testoCampo(const char* nome) const {
    return testoDi(findChild<QWidget*>(QString::fromLatin1(nome)));
}

QString frmCliFor::DescrizioneSoggetto() const {
    // A subject "Alfa" in Roma, province RM, gives "Alfa - Roma (RM)". Empty fields leave the
    // separators in place.
    return testoCampo("txtRagSoc") + u" - "_s + testoCampo("txtLocalita") + u" ("_s +
           testoCampo("txtProvincia") + u")"_s;
}

void frmCliFor::ImpostaFocus() {
    // First rule: the configured in-house login, compared without regard to case, goes to the
    // category filter on every call.
    if (ModoInterno() && Globale::Run().UtenteCorrente.Nome.toUpper() == utenteFocusCategoria().toUpper()) {
        ucoCatCFR->setFocus();
        return;
    }
    const bool righe =
        dbgCliFor->model().buffer().isLoaded() && dbgCliFor->model().buffer().fetchedTopRows() > 0;
    // A picker opened with a search that found rows puts the focus on the grid, so that a row can
    // be chosen from the keyboard at once.
    if (helpTipo_ == u"Help" && (!ricerca_.isEmpty() || !txtRagSocR->text().isEmpty()) && righe) {
        dbgCliFor->view()->setFocus();
        return;
    }
    // After the first activation, a list with rows leaves the focus where it is; an empty list
    // sends it back to the name filter.
    if (primaAttivazione_ || !righe) {
        txtRagSocR->setFocus();
        primaAttivazione_ = false;
    }
}

// --- choosing ---------------------------------------------------------------------------------

int frmCliFor::codiceAttivo() const {
    const GridRow r = dbgCliFor->activeRow();
    // 0 stands for no row or a row not yet saved. Elimina and apriFatture take it as nothing to
    // do.
    if (!r.isValid() || r.isNew()) return 0;
    return r.value(u"Codice"_s).toInt();
}

void frmCliFor::ScegliAnagrafica() {
    const GridRow r = dbgCliFor->activeRow();
    // While a new subject is being entered a double choice on the list is ignored, so the entry is
    // not replaced by another record.
    if (!r.isValid() || nuovo_) return;
    const int codice = r.value(u"Codice"_s).toInt();
    if (ModoPicker()) {
        // The end date is read afresh from the database. If the subject has been deleted
        // meanwhile, nothing is chosen and the window stays open; a ceased subject gives a warning
        // but is still returned.
        db::Query q =
            Globale::ConnessioneEnte().query(u"SELECT DataFine FROM CliFor WHERE Codice = ?"_s, {codice});
        if (!q.next()) return;
        const QDate fine = q.date(u"DataFine"_s);
        if (fine.isValid())
            Seams::prompt().warning(u"Attenzione, l'anagrafica è cessata dal "_s +
                                    fine.toString(u"dd/MM/yyyy"_s));
        leggiRisultati(codice);
        tabCliFor->setTabEnabled(1, false);
        tabCliFor->setTabEnabled(2, false);
        // Set before accept() and close(), so that neither the save question nor a second
        // Form_Unload follows a choice. The results have been copied by then.
        chiusa_ = true;
        Form_Unload();
        accept();
        close();
        return;
    }
    MostraAnagrafica(0);
    tabCliFor->setCurrentIndex(1);
}

namespace {

// The result group: each field, and the column of CliFor it is read from.
using MembroRisultato =
    std::variant<QString frmCliFor::*, int frmCliFor::*, bool frmCliFor::*, Amount frmCliFor::*>;
// Ties a key of the returned map to a column and a member. The member pointer's type also selects
// how the column is read, and a null colonna marks a value computed in leggiRisultati.
struct CampoRisultato {
    const char* nome;
    const char* colonna;
    MembroRisultato membro;
};
// One row here is enough to have a field cleared, read and returned. The key and the column may
// differ: "Piva" comes from PIVA and "AliquotaIVA" from IVA. Renaming a key changes what the
// picker's callers receive.
const CampoRisultato kRisultati[] = {
    {"Codice", "Codice", &frmCliFor::Codice},
    {"Categoria", "Categoria", &frmCliFor::Categoria},
    {"Progressivo", "Progressivo", &frmCliFor::Progressivo},
    {"RagSoc", "RagSoc", &frmCliFor::RagSoc},
    {"Presso", "Presso", &frmCliFor::Presso},
    {"TitoloOnorifico", "TitoloOnorifico", &frmCliFor::TitoloOnorifico},
    {"CodFisc", "CodFisc", &frmCliFor::CodFisc},
    {"Piva", "PIVA", &frmCliFor::Piva},
    {"Indirizzo", "Indirizzo", &frmCliFor::Indirizzo},
    {"Localita", "Localita", &frmCliFor::Localita},
    {"Provincia", "Provincia", &frmCliFor::Provincia},
    {"Cap", "Cap", &frmCliFor::Cap},
    {"Nazione", "Nazione", &frmCliFor::Nazione},
    {"IdPaese", "IdPaese", &frmCliFor::IdPaese},
    {"Telefono", "Telefono", &frmCliFor::Telefono},
    {"Cellulare", "Cellulare", &frmCliFor::Cellulare},
    {"Fax", "Fax", &frmCliFor::Fax},
    {"email", "email", &frmCliFor::email},
    {"PEC", "PEC", &frmCliFor::PEC},
    {"Internet", "Internet", &frmCliFor::Internet},
    {"CodPag", "CodPag", &frmCliFor::CodPag},
    {"Banca", "Banca", &frmCliFor::Banca},
    {"ABI", "ABI", &frmCliFor::ABI},
    {"CAB", "CAB", &frmCliFor::CAB},
    {"IBAN", "IBAN", &frmCliFor::IBAN},
    {"FlPersonaFisica", "FlPersonaFisica", &frmCliFor::FlPersonaFisica},
    {"FlProfessionista", "FlProfessionista", &frmCliFor::FlProfessionista},
    {"FlOrdine", "FlOrdine", &frmCliFor::FlOrdine},
    {"Tributo", "Tributo", &frmCliFor::Tributo},
    {"CollProf", "CollProf", &frmCliFor::CollProf},
    {"Ritenuta", "Ritenuta", &frmCliFor::Ritenuta},
    {"CassaPrevidenza", "CassaPrevidenza", &frmCliFor::CassaPrevidenza},
    {"AliquotaIVA", "IVA", &frmCliFor::AliquotaIVA},
    {"INPS", "INPS", &frmCliFor::INPS},
    {"CuCodiceEP", "CuCodiceEP", &frmCliFor::CuCodiceEP},
    {"CuCliForEP", "CuCliForEP", &frmCliFor::CuCliForEP},
    {"CuCodCatEP", "CuCodCatEP", &frmCliFor::CuCodCatEP},
    {"Nome", "Nome", &frmCliFor::Nome},
    {"Cognome", "Cognome", &frmCliFor::Cognome},
    {"Mastro", "Mastro", &frmCliFor::Mastro},
    {"Conto", "Conto", &frmCliFor::Conto},
    {"Partita", "Partita", &frmCliFor::Partita},
    {"Stato", "Stato", &frmCliFor::Stato},
    {"NoteHelpDesk", "NoteHelpDesk", &frmCliFor::NoteHelpDesk},
    {"SoggettoFPA", "SoggettoFPA", &frmCliFor::SoggettoFPA},
    // Made from the others (and the register code only for the body that keeps one).
    {"RagSocExt", nullptr, &frmCliFor::RagSocExt},
    {"ContoCF", nullptr, &frmCliFor::ContoCF},
    {"CodiceIscrizione", nullptr, &frmCliFor::CodiceIscrizione},
};

}  // namespace

void frmCliFor::azzeraRisultati() {
    // The empty braces give each member its type's default: empty text, 0, false or a default
    // Amount. Computed fields are cleared too.
    for (const CampoRisultato& c : kRisultati) std::visit([this](auto m) { this->*m = {}; }, c.membro);
}

void frmCliFor::leggiRisultati(int codice) {
    db::Query q = Globale::ConnessioneEnte().query(u"SELECT * FROM CliFor WHERE Codice = ?"_s, {codice});
    // With no such code the fields keep their earlier values, so the clearing done in Form_Load is
    // what makes them empty.
    if (!q.next()) return;
    // A null column gives the empty text or 0.
    for (const CampoRisultato& c : kRisultati) {
        if (!c.colonna) continue;
        const QString col = QString::fromLatin1(c.colonna);
        std::visit(
            [&](auto m) {
                using T = std::remove_reference_t<decltype(this->*m)>;
                // The choice is made at compile time by member type. The last branch takes
                // whatever remains as an Amount, so a new type in MembroRisultato needs its own
                // branch before it.
                if constexpr (std::is_same_v<T, QString>)
                    this->*m = q.text(col);
                else if constexpr (std::is_same_v<T, int>)
                    this->*m = q.toInt(col);
                else if constexpr (std::is_same_v<T, bool>)
                    this->*m = q.flag(col);
                else
                    this->*m = q.amount(col);
            },
            c.membro);
    }
    // Computed after the loop because it uses the fields just read. Category "A", number 12 and
    // name "Alfa" give "A.12 - Alfa"; without a category, code 45 gives "45 - Alfa".
    RagSocExt = Categoria.isEmpty() ? QString::number(Codice) + u" - "_s + RagSoc
                                    : Categoria + u'.' + QString::number(Progressivo) + u" - "_s + RagSoc;
    // Mastro 1, Conto 2 and Partita 3 give "1.2.3"; a Partita of 0 counts as no account and gives
    // the empty text.
    ContoCF = Partita != 0 ? u"%1.%2.%3"_s.arg(Mastro).arg(Conto).arg(Partita) : QString();
    CodiceIscrizione = claCliFor::EnteKUVAS() ? q.text(u"CodiceIscrizione"_s) : QString();
}

QVariantMap frmCliFor::Risultati() const {
    QVariantMap out;
    // All the keys are present even when nothing was chosen, so a caller recognises a missing
    // choice by Codice being 0, not by an absent key.
    for (const CampoRisultato& c : kRisultati)
        std::visit([&](auto m) { out.insert(QString::fromLatin1(c.nome), QVariant::fromValue(this->*m)); },
                   c.membro);
    return out;
}

bool frmCliFor::ApriChiamate(int codice) {
    // False tells the caller that nothing was opened: outside in-house mode, from a modal window,
    // or when the service is not registered, the last with a message.
    if (!ModoInterno() || flModale) return false;
    ServiziInterna* i = Servizi::di<ServiziInterna>();
    if (!i) {
        comandoNonDisponibile(u"Chiamate"_s);
        return false;
    }
    i->ApriPartiTel(codice);
    showMinimized();
    return true;
}

void frmCliFor::cmdRinnovoHD_Click() {
    ServiziInterna* i = Servizi::di<ServiziInterna>();
    if (!i) return comandoNonDisponibile(u"RinnovoHD"_s);
    // The code passed is 0 when no saved row is active.
    i->RinnovoHD(codiceAttivo());
}

void frmCliFor::cmdCopiaEmail_Click(int indice) {
    // The bounds are those of kCopie and must change with its length.
    if (indice < 0 || indice > 7) return;
    const QWidget* w = findChild<QWidget*>(QString::fromLatin1(kCopie[indice]));
    QClipboard* c = QApplication::clipboard();
    c->clear();
    // A line break follows the copied value, so an empty field puts just the line break on the
    // clipboard.
    c->setText(testoDi(w) + u"\r\n"_s);
}

// --- toolbar --------------------------------------------------------------------------------------

bool frmCliFor::Toolbar_ButtonClick(const QString& chiave) {
    // An exception from any command stops here, goes to Errori::Confine and becomes false. False
    // also comes from a deletion without a saved row and from a save that returns it.
    try {
        if (chiave == u"Trova") {
            ricerca_.clear();
            CaricaGriglia();
        } else if (chiave == u"Nuovo") {
            PreparaNuovo();
        } else if (chiave == u"Modifica") {
            AbilitaModifica();
        } else if (chiave == u"Elimina") {
            const int codice = codiceAttivo();
            if (codice == 0) return false;
            {
                Clessidra c;
                claCliFor s;
                (void)s.Elimina(codice);
                CaricaGriglia();
            }
            // With the list now empty there is no row whose data could replace the deleted
            // subject's in the detail pages.
            if (dbgCliFor->model().topRowCount() == 0) PulisciDettaglio();
        } else if (chiave == u"Salva") {
            return SalvaAnagrafica();
        } else if (chiave == u"Annulla") {
            nuovo_ = false;
            const GridRow r = dbgCliFor->activeRow();
            // Cancelled before the list is reloaded or the window closed, so that the row's
            // pending changes are discarded on the grid that still holds them.
            if (r.isValid() && (r.hasChanges() || r.isNew())) dbgCliFor->cancelActive();
            // A window opened by Nuovo or Modifica has no list to return to, so it closes. Both
            // flags are set first to keep reject() from asking about the edit just abandoned.
            if (daChiamante_) {
                modificaInCorso_ = false;
                chiusa_ = true;
                Form_Unload();
                reject();
                close();
                return true;
            }
            // The order matters: the list is reloaded, the fields are emptied and the tabs
            // unlocked, and the subject is shown last. PulisciDettaglio after MostraAnagrafica
            // would blank it.
            CaricaGriglia();
            PulisciDettaglio();
            MostraAnagrafica(0);
        } else if (chiave == u"IBAN") {
            // Not modal, and freed when closed; one still open is destroyed with this window, its
            // parent.
            auto* f = new frmIBAN(this);
            f->setAttribute(Qt::WA_DeleteOnClose);
            f->show();
        } else if (chiave == u"Excel") {
            EsportaElenco();
        } else if (chiave == u"Fatture") {
            apriFatture();
        }
    } catch (const std::exception& e) {
        Errori::Confine(e, u"frmCliFor"_s);
        return false;
    }
    return true;
}

void frmCliFor::apriFatture() {
    const int codice = codiceAttivo();
    if (codice == 0 || !Globale::Ente().FlGestFendri) return;
    if (Globale::Ente().GestIVA == u"N") return Seams::prompt().error(u"Attenzione, IVA non gestita!"_s);
    // An open window is one on the screen: a closed one may still wait to be deleted.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && (w->objectName() == u"frmFatture" || w->findChild<QWidget*>(u"frmFatture"_s)))
            return Seams::prompt().error(u"Attenzione, Gestione Fatture già aperta!"_s);
    if (!RegistroFinestre::finestra(u"frmFatture"_s)) return comandoNonDisponibile(u"Fatture"_s);
    QWidget* w = RegistroFinestre::creaFinestra(u"frmFatture"_s, {{u"CliForCod"_s, codice}});
    if (!w) return;
    // With a main window the new one becomes an MDI child, deleted together with its frame on
    // closing; without it, it opens on its own.
    if (frmMain* m = frmMain::Corrente()) {
        QMdiSubWindow* s = m->area()->addSubWindow(w);
        s->setAttribute(Qt::WA_DeleteOnClose);
        s->showMaximized();
    } else {
        w->showMaximized();
    }
}

// --- the bank-code look-up --------------------------------------------------------------------------

void frmCliFor::apriBanche() {
    // Any earlier connection is dropped first. A missing folder, a missing file or a failed
    // opening leaves abiCab_ empty, and the bank look-up is then simply off, without a message.
    chiudiBanche();
    // The file name is appended with no separator, so CartellaRadice has to end with one.
    const QString file = Globale::Run().CartellaRadice + u"AbiCab.db"_s;
    if (Globale::Run().CartellaRadice.isEmpty() || !QFileInfo::exists(file)) return;
    try {
        abiCab_ = db::Connection::open(db::ConnectionOptions::sqlite(file));
    } catch (const std::exception&) {
        abiCab_.reset();
    }
}

void frmCliFor::chiudiBanche() {
    abiCab_.reset();
}

QString frmCliFor::CercaBanca(const QString& abi, const QString& cab) {
    // The empty text is the one sign of no result, whether the archive is closed, a code is blank,
    // a code is unknown or the query fails. The last two also show a message.
    if (!abiCab_ || abi.isEmpty() || cab.isEmpty()) return {};
    try {
        db::Query b = abiCab_->query(u"SELECT Descrizione FROM TabAbi WHERE Abi = ?"_s, {abi});
        if (!b.next()) {
            Seams::prompt().warning(u"Attenzione, Abi non trovato!"_s);
            return {};
        }
        const QString banca = b.text(u"Descrizione"_s);
        // The branch is searched by both codes, because the same Cab can occur under different
        // banks.
        db::Query a = abiCab_->query(u"SELECT Localita, Descrizione FROM TabCab WHERE Cab = ? AND Abi = ?"_s,
                                     {cab, abi});
        if (!a.next()) {
            Seams::prompt().warning(u"Attenzione, Cab non trovato!"_s);
            return {};
        }
        QString agenzia = u"Agenzia di "_s + a.text(u"Localita"_s);
        const QString descrizione = a.text(u"Descrizione"_s);
        // A bank "Banca Alfa" with a branch in Roma gives "Banca Alfa, Agenzia di Roma"; a branch
        // description, when not blank, goes in brackets before "Agenzia di".
        if (!descrizione.trimmed().isEmpty()) agenzia = u" ("_s + descrizione + u"), "_s + agenzia;
        return banca + u", "_s + agenzia;
    } catch (const std::exception& e) {
        Seams::prompt().message(u"Errore: "_s + QString::fromUtf8(e.what()), Buttons::Ok, Icon::None);
        return {};
    }
}

void frmCliFor::txtBanca_Cerca() {
    if (!abiCab_) return;
    const QString abi = testoDi(findChild<QWidget*>(u"txtABI"_s));
    const QString cab = testoDi(findChild<QWidget*>(u"txtCAB"_s));
    const QString banca = CercaBanca(abi, cab);
    // An unsuccessful look-up leaves the bank name already in the box, including one typed by
    // hand.
    if (banca.isEmpty()) return;
    if (auto* l = findChild<QLineEdit*>(u"txtBanca"_s)) l->setText(banca);
}

// --- registration -------------------------------------------------------------------------------------

void RegistraFinestraCliFor() {
    // The factories return a bare pointer to a window without a parent; whoever asks for it has to
    // place or delete it, as apriFatture does with WA_DeleteOnClose on its MDI frame.
    RegistroFinestre::registraFinestra(u"frmCliFor"_s, [] { return static_cast<QWidget*>(new frmCliFor); });
    RegistroFinestre::registraFinestra(u"frmIBAN"_s, [] { return static_cast<QWidget*>(new frmIBAN); });
    Seams::pickers().add(Anagrafiche::FinestraCliFor, [](const QVariantMap& a) -> std::optional<QVariantMap> {
        frmCliFor f(QApplication::activeWindow());
        f.flEP = a.value(u"flEP"_s).toBool();
        const QString ricerca = a.value(u"Ricerca"_s).toString();
        // Search, Tag and flModale are set before CatCF because CatCF runs Form_Load, which builds
        // the toolbar and loads the list. Without a category the loading happens when exec() shows
        // the window.
        if (!ricerca.isEmpty()) f.Cerca(ricerca);
        f.setProperty("Tag", a.value(u"Tag"_s, u"Help"_s).toString());
        f.HelpTipo(a.value(u"HelpTipo"_s).toString());
        f.flModale = true;
        const QString categoria = a.value(u"CatCF"_s).toString();
        if (!categoria.isEmpty()) f.CatCF(categoria);
        f.exec();
        // The map is returned whatever exec() answered: a closed picker and a choice differ by the
        // values inside, with Codice 0 for no choice.
        return f.Risultati();
    });
}
