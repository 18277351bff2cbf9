/*
 * Serves the VAT prints and the two VAT communications from one window whose page is set once
 * through setNome, which hides what the page does not use. Toolbar keys arrive in
 * Toolbar_ButtonClick: a preview collects the controls into a SceltaStampaIva, has
 * Iva::PreparaStampaIva build the report and opens a viewer, while generation runs on the
 * claIva2017 object kept in iva_. That object is created by paginaComunicazione, so setNome must
 * have chosen page 55 or 93 before anything is generated. The settlement object liq_ lives as long
 * as the window and is asked after a failed print whether the period totals are missing. Declarant
 * and intermediary codes are kept in the settings per body.
 */
#include "vat/frmStampeIVA.h"

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "common/report/frmCRV.h"
#include "common/run/Errors.h"
#include "common/run/FinestraTesto.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/CampoMascherato.h"
#include "common/widgets/Clessidra.h"
#include "common/widgets/ComboColonne.h"
#include "common/widgets/EseguiStampa.h"
#include "common/widgets/PulsantiBarra.h"
#include "shell/claAbilitazioni.h"
#include "shell/widgets/RegistroFinestre.h"
#include "ui_frmStampeIVA.h"
#include "vat/StampaIVA.h"
#include "vat/claIva2017.h"
#include "vat/frmComFattIVA.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace Globale {

// Row order is the contract with StampaIVA, which sends index + 1 as the period: March is row 2
// and period 3, the third quarter is also row 2 and period 3. A GestIVA other than M or T leaves
// the list of names empty and ends in the refusal.
bool CaricaPeriodiIVA(ComboColonne* cmb) {
    cmb->setColonne({u"Periodo"_s});
    Globale::ImpostaCombo(cmb, false, false);
    const QString tipo = Globale::Ente().GestIVA;
    QStringList voci;
    if (tipo == u"M"_s)
        voci = {u"Gennaio"_s, u"Febbraio"_s, u"Marzo"_s,     u"Aprile"_s,  u"Maggio"_s,   u"Giugno"_s,
                u"Luglio"_s,  u"Agosto"_s,   u"Settembre"_s, u"Ottobre"_s, u"Novembre"_s, u"Dicembre"_s};
    else if (tipo == u"T"_s)
        voci = {u"1° Trimestre"_s, u"2° Trimestre"_s, u"3° Trimestre"_s, u"4° Trimestre"_s};
    if (voci.isEmpty()) {
        Seams::prompt().error(u"Attenzione, la gestione IVA non è attivata!"_s);
        cmb->setEnabled(false);
        return false;
    }
    for (const QString& v : voci) cmb->aggiungiRiga({v});
    // Start with nothing chosen; StampaIVA then sends period 0 with an empty text until the user
    // picks a row.
    cmb->setCurrentIndex(-1);
    return true;
}

}  // namespace Globale

namespace {

// The settings keys of the declarant and the intermediary, per body.
QString chiave(const char16_t* nome) {
    // The body's number is appended to the name, so for body 3 kCarica becomes
    // ComunicazioneIvaCarica3 and two bodies keep separate values.
    return QString::fromUtf16(nome) + QString::number(Globale::Run().AziendaCorrente);
}
// These names are the stored keys themselves: after renaming one, the values saved under the old
// name are no longer found.
const char16_t* const kDichiarante = u"ComunicazioneIvaCFDichiarante";
const char16_t* const kCarica = u"ComunicazioneIvaCarica";
const char16_t* const kIntermediario = u"ComunicazioneIvaCFIntermediario";

// The key filter of a text box: ControllaTasto's mode and length.
struct Filtro {
    const char16_t* modo;
    int cifre;
};

}  // namespace

// Builds what all pages share while nome_ is still 0; whatever depends on the page waits for
// setNome. The toolbar has to exist before the period list is filled, because a body without VAT
// management gets its Anteprima and Annulla buttons disabled here.
frmStampeIVA::frmStampeIVA(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::frmStampeIVA>()) {
    ui->setupUi(this);
    menu_ = new QMenuBar(this);
    layout()->setMenuBar(menu_);
    mnuStrumenti = menu_->addMenu(u"Strumenti"_s);
    mnuStrumenti->setObjectName(u"mnuStrumenti"_s);
    mnuRettificaFatture = mnuStrumenti->addAction(u"Genera Comunicazione di Rettifica"_s);
    mnuRettificaFatture->setObjectName(u"mnuRettificaFatture"_s);
    mnuAnnullamentoFatture = mnuStrumenti->addAction(u"Genera Comunicazione di Annullamento"_s);
    mnuAnnullamentoFatture->setObjectName(u"mnuAnnullamentoFatture"_s);

    // Opening.
    Globale::CentraForm(this);
    ImpostaToolbar();
    ui->ucoIvaReg->Apri();
    ui->ucoIvaReg->Clear();
    ui->lblCodSep->setVisible(false);
    ui->ucoCodSep->setVisible(false);
    if (!Globale::CaricaPeriodiIVA(ui->cmbPeriodo)) {
        ui->ucoIvaReg->Enabled(false);
        ui->lblReg->setEnabled(false);
        ui->lblPer->setEnabled(false);
        Globale::Pulsante(ui->Toolbar, u"Anteprima"_s)->setEnabled(false);
        Globale::Pulsante(ui->Toolbar, u"Annulla"_s)->setEnabled(false);
    }
    // The lengths for typing and pasting match the digit counts eventFilter passes for key presses
    // (9, 16, 16 and 2); change the two together.
    ui->txtNpag->setMaxLength(9);
    ui->txtRappCodFisc->setMaxLength(16);
    ui->txtCodFiscIntermediario->setMaxLength(16);
    ui->txtRappCarica->setMaxLength(2);
    for (QObject* o :
         {static_cast<QObject*>(ui->txtNpag), static_cast<QObject*>(ui->txtRappCodFisc),
          static_cast<QObject*>(ui->txtCodFiscIntermediario), static_cast<QObject*>(ui->txtRappCarica)})
        o->installEventFilter(this);
    // One of the two commitment options is set from the start, so ImpegnoPresentazione is 1 unless
    // the user moves to the other.
    ui->optImpegno_0->setChecked(true);

    connect(ui->ucoCodSep, &ComboRicerca::Change, this, &frmStampeIVA::ucoCodSep_Change);
    connect(mnuRettificaFatture, &QAction::triggered, this, &frmStampeIVA::mnuRettificaFatture_Click);
    connect(mnuAnnullamentoFatture, &QAction::triggered, this, &frmStampeIVA::mnuAnnullamentoFatture_Click);
    connect(ui->cmdTestComFat, &QPushButton::clicked, this, &frmStampeIVA::cmdTestComFat_Click);
    // Leaving out the other identifying data makes the absent-data choice pointless, so ticking
    // one box locks the other and clearing it frees it again.
    connect(ui->chkEscludiAltriDatiIdentificativi, &QCheckBox::toggled, this,
            [this](bool spuntato) { ui->chkDatoAssente->setEnabled(!spuntato); });
}

frmStampeIVA::~frmStampeIVA() = default;

// Puts the window in the state of a print page: second tab hidden, Strumenti off, Genera hidden.
// Pages 55 and 93 reverse the tab and the button in setNome, and page 93 alone turns the menu on
// in paginaComunicazione.
void frmStampeIVA::ImpostaToolbar() {
    ui->tabIVA->setTabVisible(1, false);
    mnuStrumenti->setEnabled(false);
    mnuStrumenti->menuAction()->setEnabled(false);
    Globale::AggiungiPulsanti(
        ui->Toolbar,
        {{u"Annulla", u"Annulla", u"Cancella il contenuto di Registri IVA e di Periodo"},
         {u"Genera", u"Crea", u"Genera il file di comunicazione"},
         {u"Anteprima", u"Anteprima", u"Anteprima di Stampa"}},
        claAutorizzazione{}, [this](const QString& k) { Toolbar_ButtonClick(k); });
    Globale::Pulsante(ui->Toolbar, u"Genera"_s)->setVisible(false);
    Globale::ImpostaAspettoForm(this);
}

// Looks the value up before touching anything, so an unknown one changes neither title nor
// controls. The print cases hide controls and do not show them again, which is why a window takes
// its page once and is not switched between pages.
void frmStampeIVA::setNome(int nome) {
    const struct Pagina {
        int nome;
        const char16_t* titolo;
    } pagine[] = {{51, u"Stampa Registri IVA"},
                  {52, u"Stampa Liquidazione IVA"},
                  {53, u"Stampa Riepilogo IVA"},
                  {54, u"Stampa Riepilogo IVA Annuale"},
                  {55, u"Comunicazione Liquidazione IVA"},
                  {56, u"Stampa Registro delle Tirature IVA"},
                  {93, u"Comunicazione Fatture IVA"}};
    const Pagina* p = nullptr;
    for (const Pagina& x : pagine)
        if (x.nome == nome) p = &x;
    if (!p) return;  // any other value leaves the window as it is
    // Stored ahead of the switch because attivitaScelta and paginaComunicazione, called from it,
    // read nome_ to tell their pages apart.
    nome_ = nome;
    setWindowTitle(QString::fromUtf16(p->titolo));
    const auto mostra = [](std::initializer_list<QWidget*> w, bool visibile) {
        for (QWidget* x : w) x->setVisible(visibile);
    };
    QAction* genera = Globale::Pulsante(ui->Toolbar, u"Genera"_s);
    QAction* anteprima = Globale::Pulsante(ui->Toolbar, u"Anteprima"_s);
    switch (nome) {
        case 51:
            mostra({ui->chkStampa, ui->chkProRata}, false);
            break;
        case 52:
            mostra({ui->lblReg, ui->ucoIvaReg, ui->chkBrogliaccio, ui->chkProRata}, false);
            attivitaScelta();
            break;
        case 53:
            mostra({ui->chkStampa, ui->chkBrogliaccio, ui->chkProRata}, false);
            break;
        case 54:
            mostra({ui->lblPer, ui->cmbPeriodo, ui->lblReg, ui->ucoIvaReg, ui->chkStampa, ui->lblNPag,
                    ui->txtNpag, ui->chkBrogliaccio},
                   false);
            // The pro-rata box starts ticked when the year has a pro rata above zero. This comes
            // before attivitaScelta, which clears and locks the box when separate activities are
            // offered; in the opposite order that reset would be lost.
            ui->chkProRata->setChecked(Globale::Esercizio().ProRata > Amount());
            attivitaScelta();
            break;
        case 55:
        case 93:
            // The communication tab is shown before the print tab is hidden, so a visible tab is
            // there to become the current one, and the caption set after the switch lands on it.
            ui->tabIVA->setTabVisible(1, true);
            ui->tabIVA->setTabVisible(0, false);
            genera->setVisible(true);
            anteprima->setVisible(false);
            paginaComunicazione();
            break;
        case 56:
            mostra({ui->lblReg, ui->ucoIvaReg, ui->chkStampa, ui->chkBrogliaccio, ui->chkProRata}, false);
            break;
    }
    ui->tabIVA->setTabText(ui->tabIVA->currentIndex(), u"Parametri"_s);
}

// Pages 52 and 54: the activity look-up in place of the register when the year
// keeps separate activities with VAT registers.
void frmStampeIVA::attivitaScelta() {
    // Without separate activities, or with an empty activity list, the look-up stays hidden and
    // the page keeps the boxes as setNome left them.
    if (!Globale::Esercizio().GestSep) return;
    ui->ucoCodSep->Apri(u"TabSepIva"_s);
    if (ui->ucoCodSep->ListCount() < 1) return;
    ui->lblCodSep->setVisible(true);
    ui->ucoCodSep->setVisible(true);
    ui->ucoCodSep->Clear();
    // In the yearly summary pro rata is tied to one activity: the box starts off and locked, and
    // ucoCodSep_Change frees it once an activity is chosen.
    if (nome_ == 54) {
        ui->chkProRata->setChecked(false);
        ui->chkProRata->setEnabled(false);
    }
}

// Choosing an activity rules out the final print and allows pro rata; clearing it does the
// reverse. Page 52 hides the pro-rata box and page 54 the final-print box, so the user sees one of
// the two effects, but both states are read by StampaIVA.
void frmStampeIVA::ucoCodSep_Change() {
    if (!ui->ucoCodSep->Text().isEmpty()) {
        ui->chkStampa->setChecked(false);
        ui->chkStampa->setEnabled(false);
        ui->chkProRata->setEnabled(true);
    } else {
        ui->chkStampa->setEnabled(true);
        ui->chkProRata->setChecked(false);
        ui->chkProRata->setEnabled(false);
    }
}

// Creates the claIva2017 used by both communications and gives it the windows it may need as
// callbacks, then prepares the controls of page 55 or 93 and fills in the saved codes. The
// callbacks capture this window, which owns iva_.
void frmStampeIVA::paginaComunicazione() {
    iva_ = std::make_unique<claIva2017>();
    iva_->MostraStampa = [](const LavoroStampa& l) {
        (void)Stampe::EseguiStampa(l, Stampe::Destinazione::Anteprima);
    };
    // Opens the choice of documents to correct as a modal window and reads the outcome before it
    // goes out of scope. If CaricaFatture fails, the window is not opened and a default choice
    // goes back, the same value a caller gets when nothing is to be generated.
    iva_->ApriRettifica = [this](int anno) {
        frmComFattIVA f(this);
        f.Anno = qint16(anno);
        if (!f.CaricaFatture()) return claIva2017::SceltaRettifica{};
        f.exec();
        return claIva2017::SceltaRettifica{f.FlGenera, f.IdFile};
    };
    iva_->MostraReport = [this](std::unique_ptr<report::Report> r) {
        auto* v = new frmCRV(std::move(r), parentWidget());
        // With a parent a widget would be embedded in it; the window flag makes the viewer a
        // separate window that still belongs to the parent.
        v->setWindowFlag(Qt::Window, true);
        v->setAttribute(Qt::WA_DeleteOnClose);
        // A viewer that cannot load its report is deleted unseen, and visore_ keeps pointing at
        // the earlier one.
        if (!v->Aggiorna()) {
            delete v;
            return;
        }
        v->setWindowTitle(u"Stampa Elenco Fatture IVA"_s);
        v->show();
        visore_ = v;
    };
    const int anno = Globale::Run().AnnoCorrente;
    if (nome_ == 55) {
        ui->chkDatoAssente->setVisible(false);
        ui->chkEscludiAltriDatiIdentificativi->setVisible(false);
        ui->cmdTestComFat->setVisible(false);
        const auto t = iva_->AbilitaTrimestri(anno, Globale::Ente().GestIVA);
        for (int i = 0; i < 4; ++i) {
            auto* o = findChild<QRadioButton*>(u"optTrimestre_%1"_s.arg(i));
            o->setEnabled(t[i].abilitato);
            // Qt does not let the checked button of an auto-exclusive group be unchecked directly.
            // Lifting the exclusivity for the moment lets every quarter take its own flag, even
            // when none is selected, in which case GeneraComunicazioneLiquidazione refuses to run.
            o->setAutoExclusive(false);
            o->setChecked(t[i].selezionato);
            o->setAutoExclusive(true);
        }
    } else {
        mnuStrumenti->setEnabled(true);
        mnuStrumenti->menuAction()->setEnabled(true);
        ui->chkFirmaDichiarazione->setVisible(false);
        ui->fraIntermediario->setVisible(false);
        ui->chkFlagConferma->setVisible(false);
        ui->chkDatoAssente->setVisible(true);
        ui->chkEscludiAltriDatiIdentificativi->setVisible(true);
        // Ticking the box already locks chkDatoAssente through the connected signal; the explicit
        // call after it also covers a box that was ticked before, for which no toggled signal is
        // sent.
        ui->chkEscludiAltriDatiIdentificativi->setChecked(true);
        ui->chkDatoAssente->setEnabled(false);
        ui->cmdTestComFat->setVisible(Globale::Run().FlDebug);
        // The same condition, negated, sets Trimestrale in GeneraComunicazioneFatture, and the two
        // must stay in step. In 2017, or without the quarterly right, buttons 0 and 1 stand for
        // the two half-years and the other two are hidden.
        if (anno == 2017 || !Globale::Abilitazioni().ComunicazioneFattureTrimestrale()) {
            ui->fraTrimestre->setTitle(u"Semestre"_s);
            ui->optTrimestre_0->setText(u"1° Semestre"_s);
            ui->optTrimestre_1->setText(u"2° Semestre"_s);
            ui->optTrimestre_2->setVisible(false);
            ui->optTrimestre_3->setVisible(false);
        } else {
            const auto t = iva_->AbilitaTrimestri(anno, Globale::Ente().GestIVA);
            for (int i = 0; i < 4; ++i) {
                auto* o = findChild<QRadioButton*>(u"optTrimestre_%1"_s.arg(i));
                o->setEnabled(t[i].abilitato);
                o->setChecked(t[i].selezionato);
            }
        }
    }
    ui->txtRappCodFisc->setText(Impostazioni::leggi(u"Options"_s, chiave(kDichiarante)).toString());
    ui->txtRappCarica->setText(Impostazioni::leggi(u"Options"_s, chiave(kCarica)).toString());
    ui->txtCodFiscIntermediario->setText(
        Impostazioni::leggi(u"Options"_s, chiave(kIntermediario)).toString());
}

// Formats the page-number box when it gets the focus and passes typed keys of the four watched
// boxes through the shared key filter.
bool frmStampeIVA::eventFilter(QObject* o, QEvent* e) {
    auto* t = qobject_cast<QLineEdit*>(o);
    if (t && t == ui->txtNpag && e->type() == QEvent::FocusIn) {
        t->setAlignment(Qt::AlignRight);
        QFont f = t->font();
        f.setBold(true);
        t->setFont(f);
    }
    if (t && e->type() == QEvent::KeyPress) {
        // Page number and office code take the NP mode with 9 and 2 digits; the two fiscal code
        // boxes fall into the last branch with 16 characters.
        const Filtro f = t == ui->txtNpag         ? Filtro{u"NP", 9}
                         : t == ui->txtRappCarica ? Filtro{u"NP", 2}
                                                  : Filtro{u">A", 16};
        // Returning true stops the key here, so Qt's own editing sees just those the filter calls
        // NonCarattere.
        return Globale::FiltraTasto(t, static_cast<QKeyEvent*>(e), QString::fromUtf16(f.modo), f.cifre, 0) !=
               EsitoTasto::NonCarattere;
    }
    return QWidget::eventFilter(o, e);
}

// Reads the controls whatever the page, leaving Iva::PreparaStampaIva to use what nome_ needs. An
// empty register or activity text becomes code 0, and a period list without a choice becomes
// period 0.
std::unique_ptr<report::Report> frmStampeIVA::StampaIVA() {
    SceltaStampaIva s;
    s.Nome = nome_;
    s.Periodo = ui->cmbPeriodo->currentIndex() + 1;
    s.TestoPeriodo = ui->cmbPeriodo->currentIndex() >= 0 ? ui->cmbPeriodo->currentText() : QString();
    s.Registro = ui->ucoIvaReg->Text().isEmpty() ? 0 : ui->ucoIvaReg->Codice().toInt();
    s.DescrRegistro = ui->ucoIvaReg->Text();
    // isVisible is false for a control while its window is not yet shown, so a filled-in activity
    // is accepted as well. All activity codes of the list go along with the chosen one.
    if (ui->ucoCodSep->isVisible() || !ui->ucoCodSep->Text().isEmpty()) {
        s.CodSep = ui->ucoCodSep->Text().isEmpty() ? 0 : ui->ucoCodSep->Codice();
        s.DescrAttivita = ui->ucoCodSep->Text();
        for (int i = 0; i < ui->ucoCodSep->ListCount(); ++i) s.Attivita << int(ui->ucoCodSep->ListCodice(i));
    }
    s.UltimaPagina = ui->txtNpag->text();
    s.Brogliaccio = ui->chkBrogliaccio->isChecked();
    s.ProRata = ui->chkProRata->isChecked();
    s.Definitivo = ui->chkStampa->isChecked();
    std::unique_ptr<report::Report> r;
    {
        // The inner block ends the Clessidra object before another window can be opened below.
        Clessidra clessidra;
        r = Iva::PreparaStampaIva(s, liq_);
    }
    if (!r && nome_ == 52 && liq_.ProgressiviMancanti()) {
        // The period totals were never set up for the year: their window makes them.
        if (QWidget* w = RegistroFinestre::creaFinestra(u"frmIvaPeriodo"_s, {})) w->show();
    }
    return r;
}

// Entry point for the toolbar keys, where exceptions from a print are caught and reported. An
// unknown key does nothing, and Genera does nothing on pages other than 55 and 93.
void frmStampeIVA::Toolbar_ButtonClick(const QString& chiave) {
    try {
        if (chiave == u"Annulla"_s) {
            ui->cmbPeriodo->setCurrentIndex(-1);
            ui->ucoIvaReg->Clear();
            ui->chkStampa->setChecked(false);
            ui->txtNpag->clear();
        } else if (chiave == u"Genera"_s) {
            if (nome_ == 55)
                GeneraComunicazioneLiquidazione();
            else if (nome_ == 93)
                (void)GeneraComunicazioneFatture(false);
        } else if (chiave == u"Anteprima"_s) {
            std::unique_ptr<report::Report> r = StampaIVA();
            if (!r) return;
            r->setTitle(windowTitle());
            auto* v = new frmCRV(std::move(r), parentWidget());
            v->setWindowFlag(Qt::Window, true);
            // The viewer loads the report before it is shown; on failure it is deleted and visore_
            // stays as it was.
            if (!v->Aggiorna()) {
                delete v;
                return;
            }
            v->setWindowTitle(windowTitle());
            v->setAttribute(Qt::WA_DeleteOnClose);
            v->show();
            visore_ = v;
        }
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        Errori::Confine(e, u"frmStampeIVA"_s);
    }
}

// Copies the page's controls and the body's data into iva_ and runs the quarterly communication.
// It catches its own exceptions and shows them as a message, so they do not reach the handler in
// Toolbar_ButtonClick.
void frmStampeIVA::GeneraComunicazioneLiquidazione() {
    try {
        int trimestre = 0;
        // Button i stands for quarter i + 1, which leaves 0 free to mean that none is checked.
        for (int i = 0; i < 4; ++i)
            if (findChild<QRadioButton*>(u"optTrimestre_%1"_s.arg(i))->isChecked()) trimestre = i + 1;
        if (trimestre == 0) {
            Seams::prompt().error(u"Nessun trimestre selezionato!"_s);
            return;
        }
        // Saved before the generation, so the codes are proposed again next time even if the run
        // fails.
        Impostazioni::scrivi(u"Options"_s, chiave(kDichiarante), ui->txtRappCodFisc->text());
        Impostazioni::scrivi(u"Options"_s, chiave(kCarica), ui->txtRappCarica->text());
        Impostazioni::scrivi(u"Options"_s, chiave(kIntermediario), ui->txtCodFiscIntermediario->text());
        claIva2017& c = *iva_;
        const claEnte& e = Globale::Ente();
        c.DenominazioneEnte = e.RagSoc;
        c.CodiceFiscaleEnte = e.CodFisc;
        c.PartitaIvaEnte = e.Piva;
        c.CodiceFiscaleDichiarante = ui->txtRappCodFisc->text();
        // Empty text gives 0, and two digits at most always fit the 16-bit field.
        c.CodiceCarica = qint16(ui->txtRappCarica->text().toInt());
        c.FirmaDichiarazione = ui->chkFirmaDichiarazione->isChecked();
        c.CFIntermediario = ui->txtCodFiscIntermediario->text();
        const QVariant data = ui->txtDataImpegno->Value();
        // An empty date box is passed on as a null QDate.
        c.DataImpegno = data.isValid() ? data.toDate() : QDate();
        c.FirmaIntermediario = ui->chkFirmaIntermediario->isChecked();
        c.ImpegnoPresentazione = ui->optImpegno_0->isChecked() ? 1 : 2;
        c.FlagConferma = ui->chkFlagConferma->isChecked();
        (void)c.ComunicazioneTrimestrale(Globale::Run().AnnoCorrente, e.GestIVA, trimestre);
    } catch (const std::exception& ex) {
        // An InfrastructureError brings its own text; for other exceptions what() is read as
        // UTF-8.
        const auto* ie = dynamic_cast<const InfrastructureError*>(&ex);
        Seams::prompt().error(u"Errore : "_s + (ie ? ie->text() : QString::fromUtf8(ex.what())));
    }
}

// Runs the invoice communication, or its correction when flRettifica is set, on the iva_ of the
// page. The intermediary's code is not saved here because page 93 hides that frame.
bool frmStampeIVA::GeneraComunicazioneFatture(bool flRettifica) {
    Clessidra clessidra;
    Impostazioni::scrivi(u"Options"_s, chiave(kDichiarante), ui->txtRappCodFisc->text());
    Impostazioni::scrivi(u"Options"_s, chiave(kCarica), ui->txtRappCarica->text());
    Iva::SceltaFatture s;
    s.Anno = Globale::Run().AnnoCorrente;
    s.Trimestrale = s.Anno != 2017 && Globale::Abilitazioni().ComunicazioneFattureTrimestrale();
    // Looks at as many buttons as the page offers, four quarters or two half-years, and takes the
    // zero-based index: the second half-year gives Opzione 1.
    for (int i = 0; i < (s.Trimestrale ? 4 : 2); ++i)
        if (findChild<QRadioButton*>(u"optTrimestre_%1"_s.arg(i))->isChecked()) s.Opzione = i;
    s.Rettifica = flRettifica;
    s.DatoAssente = ui->chkDatoAssente->isChecked();
    s.EscludiAltriDatiIdentificativi = ui->chkEscludiAltriDatiIdentificativi->isChecked();
    claIva2017& c = *iva_;
    c.CodiceFiscaleDichiarante = ui->txtRappCodFisc->text();
    c.CodiceCarica = qint16(ui->txtRappCarica->text().toInt());
    return Iva::GeneraComunicazioneFatture(c, s);
}

void frmStampeIVA::mnuRettificaFatture_Click() {
    if (!Seams::prompt().yes(
            u"Per generare la comunicazione di rettifica fatture occorre avere l'IdFile comunicato dall'Agenzia delle Entrate in fase di trasmissione. Vuoi continuare?"_s))
        return;
    (void)GeneraComunicazioneFatture(true);
}

void frmStampeIVA::mnuAnnullamentoFatture_Click() {
    if (!Seams::prompt().yes(
            u"Per generare la comunicazione di annullamento fatture occorre avere l'IdFile comunicato dall'Agenzia delle Entrate in fase di trasmissione. Vuoi continuare?"_s))
        return;
    // A separate object is enough: the cancellation needs the body and the declarant but no
    // gathered invoices and none of the window callbacks set on iva_.
    claIva2017 c;
    const claEnte& e = Globale::Ente();
    c.CodiceFiscaleEnte = e.CodFisc;
    c.PartitaIvaEnte = e.Piva;
    c.CodiceFiscaleDichiarante = ui->txtRappCodFisc->text();
    c.CodiceCarica = qint16(ui->txtRappCarica->text().toInt());
    (void)c.ComunicazioneAnnullamentoFatture(Globale::Run().AnnoCorrente);
}

// Reads a communication back with an empty file name and shows the resulting text; an empty result
// opens no window. The button appears in debug runs of page 93.
void frmStampeIVA::cmdTestComFat_Click() {
    claIva2017 c;
    const QString elenco = c.LeggiComunicazioneFatture({});
    if (!elenco.isEmpty()) FinestraTesto::mostra(elenco);
}

// The factory makes a window without a parent and without a page: nome_ is 0 until Nome is set.
void RegistraFinestreStampeIva() {
    RegistroFinestre::registraFinestra(u"frmStampeIVA"_s,
                                       [] { return static_cast<QWidget*>(new frmStampeIVA); });
}
