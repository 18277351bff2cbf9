/*
 * Prepares the options window for one report at a time and runs that report. The constructor
 * brings the options to their load state and wires the rules between them; setNome then reveals
 * the page and frames of the report and adjusts its defaults. On a toolbar click, Opzioni gathers
 * the widget values into maps keyed by object name, the builder registered for the number turns
 * them into a result, and Stampe::Concludi completes it. The number in nome_ ties these steps
 * together. Widgets are found by object name and Tag, so renaming or retagging one in the form
 * changes what is collected or cleared.
 */
#include "reports_general/frmStampeZ.h"

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "body/claTabPrestazione.h"
#include "budget/claGestFin.h"
#include "charts/ucoCdC.h"
#include "charts/ucoCdR.h"
#include "charts/ucoPdcEP.h"
#include "charts/ucoPdcF.h"
#include "common/db/Db.h"
#include "common/run/FinestraTesto.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/Clessidra.h"
#include "common/widgets/PulsantiBarra.h"
#include "common/widgets/ucoData.h"
#include "invoices/claRicevute.h"
#include "ledgers/claGestEP.h"
#include "lookups/ucoIvaReg.h"
#include "parties/ucoCatCF.h"
#include "parties/ucoCliFor.h"
#include "reports_financial/ComposizioneStampa.h"
#include "reports_financial/widgets/ConcludiStampa.h"
#include "reports_general/Contributi.h"
#include "shell/claAbilitazioni.h"
#include "ui_frmStampeZ.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

// The window's reports: number, caption, page of options (-1: none).
struct ReportZ {
    int Nome;
    const char16_t* didascalia;
    // Index of a tab in tabStampa, so reordering the tabs in the form means renumbering here. With
    // -1, as for report 84, setNome reveals no tab and all of them stay hidden.
    int pagina;
};
// A number must have a row here for setNome to apply anything. Its frames and defaults are set
// separately in the switch of setNome, and its builder is looked up through CostruttoriStampa, so
// a new report touches all three places.
const ReportZ kReport[] = {
    {18, u"Stampa Scadenzario", 3},
    {31, u"Stampa Inventario Beni Mobili", 2},
    {32, u"Stampa Ammortamenti", 2},
    {37, u"Stampa Stato Patrimoniale e Conto Economico", 1},
    {38, u"Stampa Partitari per Centro di Costo/Centro di Responsabilità", 1},
    {44, u"Stampa Bilancio per Centri di Costo", 1},
    {48, u"Stampa Tabella Categorie Beni Mobili", 2},
    {63, u"Stampa Fatture", 1},
    {70, u"Stampa Registrazioni di PrimaNota", 1},
    {75, u"Stampa Certificati Sostituti d'Imposta", 1},
    {78, u"Stampa Incassi e Pagamenti", 0},
    {83, u"Riepilogo Finanziario per Anno", 0},
    {84, u"Stampa Prospetto di Riconciliazione fra Risultato Economico e Risultato Finanziario", -1},
    {86, u"Stampa Contratti CIG - DURC - Impegni e Pagamenti", 0},
    {87, u"Esporta Impegni aperti con R.A.", 0},
    {88, u"Stampa Registro Fatture per la PA", 0},
    {89, u"Stampa Tempi Medi di Pagamento", 0},
    {90, u"Stampa Elenco Pagamenti (trasparenza nell'utilizzo delle risorse pubbliche)", 0},
    {92, u"Stampa Fatture Passive Split Payment", 0},
    {95, u"Stampa Libro Soci e Contributi", 4},
};

// Linear search that returns the first match, so a duplicated number would hide the later row. A
// null result means the number is not one of this window's.
const ReportZ* trova(int nome) {
    for (const ReportZ& r : kReport)
        if (r.Nome == nome) return &r;
    return nullptr;
}

// Works while the window is still hidden: Qt remembers the flag set on a child and applies it when
// the parent is shown. setNome relies on this.
void mostra(std::initializer_list<QWidget*> w, bool si = true) {
    for (QWidget* x : w) x->setVisible(si);
}
void abilita(std::initializer_list<QWidget*> w, bool si = true) {
    for (QWidget* x : w) x->setEnabled(si);
}

}  // namespace

frmStampeZ::frmStampeZ(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::frmStampeZ>()), gestFin_(std::make_unique<claGestFin>()) {
    ui_->setupUi(this);
    auto& u = *ui_;
    // All tabs start hidden, and setNome reveals the one its report needs. Nothing hides that tab
    // again, which is one reason why a window takes a single report number.
    for (int i = 0; i < u.tabStampa->count(); ++i) u.tabStampa->setTabVisible(i, false);
    u.tabStampa->setCurrentIndex(0);
    u.ProgressBar->setVisible(false);

    // Frames hidden at load, but the account range of the economic page.
    mostra({u.fraRiepilogoXanno, u.fraCatCF, u.frmIncassiPagamenti, u.fraDateAnagrafica, u.fraContrattiCIG,
            u.fraTempiMediPagamento, u.fraElencoPagamenti, u.lblHelpElencoPagamenti, u.frmEP, u.frmOpzCdC,
            u.frmCertificatiRA, u.fraFatture, u.frmBeniMobili, u.frmScadenzario, u.frmDate_1, u.fraSoci},
           false);
    // State at load.
    for (QCheckBox* c : findChildren<QCheckBox*>()) c->setChecked(false);
    // These ticks are set before the signals below are connected, so none of the option rules runs
    // during loading. Whatever a rule would have derived must be set by hand, here or in setNome.
    for (QCheckBox* c :
         {u.chkCalcolaNettoIvaSP, u.chkComodato, u.chkContoEconomico, u.chkCostiCdC, u.chkEscludiPdG,
          u.chkIncPagE, u.chkIncPagU, u.chkProventiCdC, u.chkQualifica, u.chkStatoPatrimoniale})
        c->setChecked(true);
    for (QRadioButton* o : {u.optImpAcc_0, u.optOrdinato_0, u.optSoci_0, u.optDettCIG_0, u.optRA_0})
        o->setChecked(true);
    // The two optDettCIG buttons start disabled to match chkDettCIG, which has just been unticked.
    // chkControllo is enabled again only for report 37.
    abilita({u.chkControllo, u.chkAna, u.chkDiff, u.optDettCIG_0, u.optDettCIG_1}, false);
    mostra({u.chkRaggruppaRegione, u.lblUbicazione, u.lblCdRParti}, false);

    // Dates within the fiscal year, numbers of at most 8 digits.
    const qint16 anno = qint16(Globale::Run().AnnoCorrente);
    for (ucoData* d : {u.txtDataAl_0, u.txtDataDal_1, u.txtDataAl_1, u.txtDataDal_2, u.txtDataAl_2})
        d->Anno = anno;
    // The validator also accepts an empty field, which toInt later reads as 0. Eight digits give
    // at most 99999999, which fits in an int, so the conversion for the invoice check cannot
    // overflow.
    auto* cifre = new QRegularExpressionValidator(QRegularExpression(u"\\d{0,8}"_s), this);
    for (QLineEdit* e : {u.txtNumFatDal, u.txtNumFatAl}) e->setValidator(cifre);
    for (QLineEdit* e : {u.txtAnnoSoci_0, u.txtAnnoSoci_1})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d{0,4}"_s), e));

    // The option rules.
    for (QRadioButton* o : {u.optImpAcc_0, u.optImpAcc_1})
        connect(o, &QRadioButton::toggled, this, [this](bool on) {
            // A change of choice emits toggled twice, once for the button going off and once for
            // the one coming on. Acting on the second alone runs the rules once, when the pair is
            // already settled.
            if (!on) return;
            regolaRaggruppaRegione();
            ImpostaTipoConti();
        });
    for (QRadioButton* o : {u.optOrdinato_0, u.optOrdinato_1, u.optOrdinato_2})
        connect(o, &QRadioButton::toggled, this, [this](bool on) {
            if (!on) return;
            const bool residui = ui_->optOrdinato_2->isChecked();
            // Unticking comes before disabling, so that the box is not left ticked and out of
            // reach. If it was ticked, its own handler also runs and enables txtDataAl_0 again.
            if (residui) ui_->chkDettagliaMovimenti->setChecked(false);
            ui_->chkDettagliaMovimenti->setEnabled(!residui);
            regolaRaggruppaRegione();
        });
    connect(u.chkRaggruppaRegione, &QCheckBox::toggled, this, [this](bool on) {
        // Grouping by region and detailing the movements exclude each other. Ticking the first
        // unticks and locks the second, which in turn frees the date field through the handler
        // below.
        if (on) ui_->chkDettagliaMovimenti->setChecked(false);
        ui_->chkDettagliaMovimenti->setEnabled(!on);
    });
    connect(u.chkDettagliaMovimenti, &QCheckBox::toggled, this, [this](bool on) {
        // The date is emptied as well as disabled, because Opzioni reads date fields whether or
        // not they are enabled, and a leftover date would still reach the builder.
        if (on) ui_->txtDataAl_0->Clear();
        ui_->txtDataAl_0->setEnabled(!on);
    });
    // The kind is applied again after each use of a picker because Opzioni puts the picker's Tipo
    // into the account key. All six pickers must agree with the optImpAcc choice.
    for (ucoPdcF* p : {u.ucoPdcF_0, u.ucoPdcF_1, u.ucoPdcF_2, u.ucoPdcF_3, u.ucoPdcF_4, u.ucoNoPdcF_0})
        connect(p, &CampoRicerca::AfterClick, this, [this] { ImpostaTipoConti(); });
    for (QRadioButton* o : {u.optSoci_0, u.optSoci_1, u.optSoci_2, u.optSoci_3})
        connect(o, &QRadioButton::toggled, this, [this] {
            // There is no test on the toggled state here: the handler only reads optSoci_0, so
            // running it for both buttons of a change ends in the same result.
            const bool libro = ui_->optSoci_0->isChecked();
            ui_->ucoDataSoci->setVisible(libro);
            ui_->lblDataSoci->setVisible(libro);
        });
    connect(u.chkContoEconomico, &QCheckBox::toggled, this, [this](bool on) {
        // Report 37 prints one of the two statements at a time, while other reports may keep both
        // ticked. For example, ticking chkContoEconomico unticks chkStatoPatrimoniale, whose
        // handler then receives false and does nothing, so the two handlers do not chase each
        // other. Both boxes can still be off together.
        if (on && nome_ == 37) ui_->chkStatoPatrimoniale->setChecked(false);
    });
    connect(u.chkStatoPatrimoniale, &QCheckBox::toggled, this, [this](bool on) {
        if (on && nome_ == 37) ui_->chkContoEconomico->setChecked(false);
    });
    connect(u.chkControllo, &QCheckBox::toggled, this, [this](bool on) {
        abilita({ui_->chkStatoPatrimoniale, ui_->chkContoEconomico}, !on);
    });
    connect(u.chkDettCIG, &QCheckBox::toggled, this, [this](bool on) {
        abilita({ui_->optDettCIG_0, ui_->optDettCIG_1}, on);
    });
    connect(u.cmdHelpTempiMediPagamento, &QPushButton::clicked, this, [] {
        Seams::prompt().info(
            u"Per escludere un mandato dal conteggio occorre inserire la dicitura 'ESCLUDI' nel campo note, "
            u"per "
            u"escludere un'anagrafica occorre inserire la dicitura 'NoElencoPagamenti' nel campo note"_s);
    });

    // The keys given here are the ones Toolbar_ButtonClick compares and pulsante looks up, so they
    // must change together.
    Globale::AggiungiPulsanti(u.Toolbar,
                              {{u"Annulla", u"Annulla", u"Annulla le scelte effettuate"},
                               {u"Anteprima", u"Anteprima", u"Anteprima di Stampa"},
                               {u"Esporta", u"Excel", u"Esporta in formato Excel"}},
                              claAutorizzazione{}, [this](const QString& k) { Toolbar_ButtonClick(k); });
    // Export is off by default. setNome shows it for reports 83, 87 and 90, and for 87 it replaces
    // the preview button.
    Globale::Pulsante(u.Toolbar, u"Esporta"_s)->setVisible(false);
    Globale::ImpostaAspettoForm(this);
}

// Defined here rather than in the header because the unique_ptr members hold types that are only
// forward declared there, and deleting them needs the complete types.
frmStampeZ::~frmStampeZ() = default;

QAction* frmStampeZ::pulsante(const QString& chiave) const {
    return Globale::Pulsante(ui_->Toolbar, chiave);
}

claGestEP& frmStampeZ::gestEP() {
    if (!gestEP_) gestEP_ = std::make_unique<claGestEP>();
    return *gestEP_;
}

claRicevute& frmStampeZ::ricevute() {
    if (!ricevute_) ricevute_ = std::make_unique<claRicevute>();
    return *ricevute_;
}

void frmStampeZ::regolaRaggruppaRegione() {
    const bool si = Globale::Ente().CodCliente == u"HOSEP"_s && ui_->optOrdinato_2->isChecked() &&
                    ui_->optImpAcc_0->isChecked();
    // The tick is removed before the box is hidden, so that an option the user can no longer see
    // does not stay on.
    if (!si) ui_->chkRaggruppaRegione->setChecked(false);
    ui_->chkRaggruppaRegione->setVisible(si);
}

void frmStampeZ::ImpostaTipoConti() {
    const QString tipo = ui_->optImpAcc_0->isChecked() ? u"E"_s : u"U"_s;
    auto& u = *ui_;
    for (ucoPdcF* p : {u.ucoPdcF_0, u.ucoPdcF_1, u.ucoPdcF_2, u.ucoPdcF_3, u.ucoPdcF_4, u.ucoNoPdcF_0})
        p->Tipo = tipo;
}

// Each item carries the character value of the first letter of its code, so a category "F" is
// stored as 70. The value 0 is kept for the entry without a category. Two codes sharing a first
// letter would give the same value.
void frmStampeZ::RiempiCategorie(const QString& preselezione) {
    QListWidget* l = ui_->lstCatCF;
    l->clear();
    db::Query q = Globale::ConnessioneEnte().query(
        u"SELECT Codice, Descrizione FROM TabCategorieCF ORDER BY Descrizione"_s);
    bool righe = false;
    while (q.next()) {
        righe = true;
        const QString codice = q.text(u"Codice"_s);
        if (codice.isEmpty()) continue;
        // Passing the list to the constructor inserts the item at once. This has to happen before
        // setSelected, since an item outside a list has no selection to change.
        auto* i = new QListWidgetItem(q.text(u"Descrizione"_s), l);
        i->setData(Qt::UserRole, int(codice.at(0).unicode()));
        i->setSelected(!preselezione.isEmpty() && preselezione.contains(codice));
    }
    // An empty table leaves the list completely empty, without the "Altri" entry. Rows whose code
    // is blank are skipped above but still count as rows here.
    if (!righe) return;
    auto* altri = new QListWidgetItem(u"Altri (senza categoria)"_s, l);
    altri->setData(Qt::UserRole, 0);
}

void frmStampeZ::RiempiBeniMobili() {
    QComboBox* c = ui_->cmbBeniMobili;
    Globale::ImpostaAspettoControllo(c);
    c->clear();
    try {
        db::Query q = Globale::ConnessioneEnte().query(
            u"SELECT Codice, Descrizione FROM TabCategorie ORDER BY Codice"_s);
        while (q.next())
            c->addItem(q.text(u"Codice"_s) + u' ' + q.text(u"Descrizione"_s), q.text(u"Codice"_s));
    } catch (const std::exception& e) {
        // A database error is reported and the window stays usable, with whatever items were added
        // before the failure.
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
    }
    // Qt selects the first item when a combo box gets its first entry. Resetting to -1 means no
    // category is chosen until the user picks one, and Opzioni then leaves the key out.
    c->setCurrentIndex(-1);
}

// An empty list means no exceptions and no question. Otherwise the prompt appears from within
// setNome, before the window is shown, and the details open only on Yes.
void frmStampeZ::controllaEccezioni() {
    const QString elenco = gestFin_->ControllaManRev();
    if (elenco.isEmpty()) return;
    if (Seams::prompt().message(
            u"La procedura ha rilevato eccezioni su Mandati e Reversali. Vuoi vedere il dettaglio?"_s,
            Buttons::YesNo, Icon::Information) == Answer::Yes)
        FinestraTesto::mostra(elenco, true);
}

// This and the search below both pass the current fiscal year, so they agree on the suffix. With
// fiscal year 2024, member "12" gives "Q12AP" for 2023 and "Q12AN" for 2024.
QString frmStampeZ::CodicePrestazioneQuota(const QString& socio, int anno) {
    return StampeGenerali::CodicePrestazioneQuota(socio, anno, Globale::Run().AnnoCorrente);
}

bool frmStampeZ::CercaPrestazioneQuota(const QString& socio, int anno, claTabPrestazione& prestazione) {
    return StampeGenerali::CercaPrestazioneQuota(socio, anno, Globale::Run().AnnoCorrente, prestazione);
}

void frmStampeZ::setNome(int nome) {
    hide();
    // Stored before the lookup and the switch because the rule on the two statements tests nome_
    // when case 37 changes a box. An unknown number is kept too, and Nome returns it.
    nome_ = nome;
    const ReportZ* r = trova(nome);
    if (!r) return;  // no page, caption or settings
    auto& u = *ui_;
    setWindowTitle(QString::fromUtf16(r->didascalia));
    if (r->pagina >= 0) {
        u.tabStampa->setTabVisible(r->pagina, true);
        u.tabStampa->setCurrentIndex(r->pagina);
    }
    const qint16 anno = qint16(Globale::Run().AnnoCorrente);
    switch (nome) {
        case 18:
            mostra({u.frmScadenzario, u.frmDate_1});
            u.optDtaSca->setChecked(true);
            break;
        case 31:
        case 32:
            RiempiBeniMobili();
            mostra({u.frmBeniMobili, u.lblUbicazione, u.txtUbicazione});
            break;
        case 37:
            mostra({u.frmEP});
            abilita({u.frmPdcEP, u.chkMovEP}, false);
            // Both statements are ticked at load, so one must go off here. Report 37 therefore
            // opens with chkStatoPatrimoniale alone.
            u.chkContoEconomico->setChecked(false);
            abilita({u.chkControllo});
            controllaEccezioni();
            break;
        case 38:
            mostra({u.frmOpzCdC, u.ucoCdRParti, u.lblCdRParti});
            mostra({u.chkCostiCdC, u.chkProventiCdC, u.chkImpegniCdC}, false);
            // The picker stays visible in either case, but it is opened and enabled only when the
            // fiscal year has GestCdR set.
            if (Globale::Esercizio().GestCdR) {
                abilita({u.ucoCdRParti});
                u.ucoCdRParti->Apri();
            } else {
                abilita({u.ucoCdRParti}, false);
            }
            break;
        case 44:
            if (Globale::Run().FlCoGe) mostra({u.chkImpegniCdC}, false);
            mostra({u.frmOpzCdC});
            mostra({u.frmPdcEP}, false);
            break;
        case 63:
        case 70:
            mostra({u.fraFatture});
            mostra({u.frmPdcEP}, false);
            if (nome == 63) {
                u.ucoIvaReg->FlagCF = u"C"_s;
                u.ucoIvaReg->Apri();
            } else {
                mostra({u.ucoIvaReg, u.lblIvaReg}, false);
            }
            break;
        case 75:
            mostra({u.frmPdcEP}, false);
            mostra({u.frmCertificatiRA});
            u.ucoDataDal->Anno = anno;
            u.ucoDataAl->Anno = anno;
            u.ucoCatCFRA->Apri();
            break;
        case 78:
            mostra({u.frmIncassiPagamenti});
            u.ucoDataDaIP->Anno = anno;
            u.ucoDataAIP->Anno = anno;
            break;
        case 83:
            mostra({u.fraRiepilogoXanno, u.fraCatCF});
            RiempiCategorie({});
            // The default optImpAcc_0 was ticked before its handler was connected, so the pickers
            // have not received their kind yet and need this explicit call.
            ImpostaTipoConti();
            pulsante(u"Esporta"_s)->setVisible(true);
            break;
        case 86:
            mostra({u.fraDateAnagrafica, u.fraContrattiCIG});
            break;
        case 87:
            pulsante(u"Anteprima"_s)->setVisible(false);
            mostra({u.fraCatCF});
            RiempiCategorie({});
            pulsante(u"Esporta"_s)->setVisible(true);
            break;
        case 88:
            mostra({u.fraDateAnagrafica});
            break;
        case 92: {
            mostra({u.fraDateAnagrafica});
            // SplitPayment is called for its effect and its result is dropped: the Note read
            // afterwards is the one belonging to that setting. The call must stay ahead of the
            // read.
            claAbilitazioni& a = Globale::Abilitazioni();
            (void)a.SplitPayment();
            splitSuRegistrato_ = a.Note.contains(u"SplitReg"_s);
            u.fraDateAnagrafica->setTitle(splitSuRegistrato_ ? u"Calcolo dello split payment sul registrato"_s
                                                             : u"Calcolo dello split payment sul pagato"_s);
            break;
        }
        case 89:
            mostra({u.fraDateAnagrafica, u.fraCatCF, u.fraTempiMediPagamento, u.fraElencoPagamenti});
            RiempiCategorie({});
            break;
        case 90:
            mostra({u.fraDateAnagrafica, u.fraCatCF, u.fraElencoPagamenti, u.lblHelpElencoPagamenti});
            u.lblCatCF->setText(u"Categorie anagrafiche da raggruppare"_s);
            // Unlike the other reports with this list, 90 opens with the categories named in the
            // settings already selected.
            RiempiCategorie(Globale::Abilitazioni().ElencoPagamentiRaggruppaCatCF());
            u.lblHelpElencoPagamenti->setText(
                u"Per escludere un'anagrafica dalla stampa occorre inserire nel campo 'Note' la dicitura "
                u"NoElencoPagamenti"_s);
            pulsante(u"Esporta"_s)->setVisible(true);
            break;
        case 95:
            mostra({u.fraSoci});
            u.tabStampa->setTabText(4, u"Soci"_s);
            u.txtAnnoSoci_0->setText(QString::number(anno));
            u.txtAnnoSoci_1->setText(QString::number(anno));
            break;
        default:
            break;
    }
}

// Starts from the generic collection of Stampe::OpzioniFinestra and then writes this window's own
// values over it, so for a shared key the value set here wins.
OpzioniStampa frmStampeZ::Opzioni() const {
    OpzioniStampa o = Stampe::OpzioniFinestra(*this, nome_);
    for (QLineEdit* e : findChildren<QLineEdit*>())
        if (e->objectName().startsWith(u"txt"_s)) o.testi[e->objectName()] = e->text();
    for (ucoData* d : findChildren<ucoData*>()) o.testi[d->objectName()] = d->FormattedText();
    for (QComboBox* c : findChildren<QComboBox*>())
        if (c->objectName().startsWith(u"cmb"_s) && c->currentIndex() >= 0)
            o.scelte[c->objectName()] =
                c->currentData().isValid() ? c->currentData() : QVariant(c->currentText());
    // The categories chosen, as the list of their item data.
    QVariantList categorie;
    // The list is stored even when nothing is selected, so for lstCatCF "no choice" is an empty
    // list and not a missing key. Selecting only "Altri" gives a list holding 0.
    for (QListWidgetItem* i : ui_->lstCatCF->selectedItems()) categorie << i->data(Qt::UserRole);
    o.scelte[u"lstCatCF"_s] = categorie;
    // Stores a key only when something was picked, so a builder can tell "no choice" from a real
    // value by the absence of the key. Each picker type below brings its own test for that.
    const auto codice = [&o](QWidget* w, const QVariant& v, bool scelto) {
        if (scelto) o.scelte[w->objectName()] = v;
    };
    for (ucoCliFor* p : findChildren<ucoCliFor*>()) {
        o.testi[p->objectName()] = p->Text();
        codice(p, p->Codice, p->Codice != 0);
    }
    for (ucoPdcF* p : findChildren<ucoPdcF*>())
        codice(p, ComposizioneStampa::ChiaveContoF(p->Tipo, p->Titolo, p->Categoria, p->Capitolo, p->Voce),
               !p->Text().isEmpty());
    for (ucoPdcEP* p : findChildren<ucoPdcEP*>())
        codice(p, ComposizioneStampa::ChiaveContoEP(p->Mastro, p->Conto, p->Partita), p->Mastro != 0);
    for (ucoCdC* p : findChildren<ucoCdC*>())
        codice(p, ComposizioneStampa::ChiaveCentro(p->Livello1, p->Livello2, p->Livello3), p->Livello1 != 0);
    for (ucoCdR* p : findChildren<ucoCdR*>()) codice(p, p->Codice(), !p->Text().isEmpty());
    for (ucoCatCF* p : findChildren<ucoCatCF*>()) codice(p, p->Codice(), !p->Codice().isEmpty());
    for (ucoIvaReg* r : findChildren<ucoIvaReg*>())
        if (!r->Codice().isEmpty()) o.scelte[r->objectName()] = r->Codice().toInt();
    return o;
}

// Only widgets whose Tag is BL, CMB or UCO are cleared. Check boxes, radio buttons and the
// selected categories keep their state.
void frmStampeZ::annulla() {
    for (ucoData* d : findChildren<ucoData*>())
        if (d->property("Tag").toString() == u"BL") d->Clear();
    for (QLineEdit* e : findChildren<QLineEdit*>())
        if (e->property("Tag").toString() == u"BL") e->clear();
    for (QComboBox* c : findChildren<QComboBox*>())
        if (c->property("Tag").toString() == u"CMB") c->setCurrentIndex(-1);
    for (CampoRicerca* p : findChildren<CampoRicerca*>())
        if (p->property("Tag").toString() == u"UCO") p->Clear();
}

void frmStampeZ::Toolbar_ButtonClick(const QString& chiave) {
    // Reset before the builder runs, since the builder may set it to true. A value left from an
    // earlier click would otherwise suppress the tables of the next print.
    SaltaAmbiente = false;
    try {
        if (chiave == u"Annulla") {
            annulla();
        } else if (chiave == u"Anteprima" || chiave == u"Esporta") {
            const CostruttoreStampa* c = CostruttoriStampa::Trova(nome_);
            if (!c) {
                Seams::prompt().warning(windowTitle() + u": funzione non disponibile in questa versione."_s);
                return;
            }
            Clessidra clessidra;
            const bool esporta = chiave == u"Esporta";
            EsitoCostruttore esito =
                (*c)(Opzioni(), esporta ? ModoCostruttore::Esporta : ModoCostruttore::Anteprima);
            // Must follow the builder, which decides the flag, and precede Concludi, which
            // receives the job. Setting tabelle to 0 leaves it no tables to narrow.
            if (esito.tipo == EsitoCostruttore::Tipo::Lavoro && SaltaAmbiente) esito.lavoro.tabelle = 0;
            const bool stampato = Stampe::Concludi(esito, windowTitle(), window()->parentWidget());
            // After the viewer of the invoices, the check of the printed range.
            if (!esporta && nome_ == 63 && stampato && esito.tipo == EsitoCostruttore::Tipo::Lavoro)
                ricevute().ControllaFatture(ui_->ucoIvaReg->Codice().toInt(),
                                            ui_->txtNumFatDal->text().toInt(), QString(),
                                            ui_->txtNumFatAl->text().toInt(), true);
        }
    } catch (const std::exception& e) {
        // Errors from the builder, the print or the invoice check end in a message here, because
        // an exception must not escape from a slot into Qt's event loop.
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
    }
}
