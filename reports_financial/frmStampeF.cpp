/*
 * Drives one window that serves many financial reports, told apart by a number. setNome stores the
 * number, opens its tab page and, through a table, runs the routine that shows, ticks and enables
 * the options of that report. The connections made by the constructor then keep dependent options
 * consistent while the user works. A toolbar command or a direct call reaches esegui, which
 * gathers the widgets into an OpzioniStampa keyed by object name, runs the builder registered for
 * the number and hands the outcome to Stampe::Concludi. The rules, the combo fillers and the
 * builder lookup share nome_, so setNome must come first.
 */
#include "reports_financial/frmStampeF.h"

#include "ui_frmStampeF.h"

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "budget/claGestFin.h"
#include "charts/ucoCdC.h"
#include "charts/ucoCdR.h"
#include "charts/ucoPdcEP.h"
#include "charts/ucoPdcF.h"
#include "charts/ucoUPB.h"
#include "common/excel/Esportazione.h"
#include "common/run/FinestraTesto.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/FiltriInput.h"
#include "common/values/Valori.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/CampoMascherato.h"
#include "common/widgets/CampoRicerca.h"
#include "common/widgets/Clessidra.h"
#include "common/widgets/ComboRicerca.h"
#include "common/widgets/EseguiStampa.h"
#include "common/widgets/ucoData.h"
#include "lookups/ucoResponsabile.h"
#include "lookups/ucoStatoIA.h"
#include "parties/ucoCatCF.h"
#include "parties/ucoCliFor.h"
#include "reports_financial/ComposizioneStampa.h"
#include "reports_financial/DettaglioImpAcc.h"
#include "reports_financial/ReportStampeF.h"
#include "reports_financial/widgets/ConcludiStampa.h"
#include "shell/claAbilitazioni.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

// The key filter of an input field: ControllaTasto's mode and digits.
struct Filtro {
    // Both parts end up as dynamic properties of the field and are handed on unchanged to
    // FiltraTasto at each key press.
    QString modo;
    int intere = 0, decimali = 0;
};

// Names instead of pointers: impostaFiltri looks the fields up with findChild and skips a name
// that matches no line edit, without a message. A field renamed in the form therefore loses its
// key filter unless this list is changed with it.
const char* const kImporti[] = {"txtAvanzo",        "txtDisavanzo",      "txtFondoCassa", "txtAvanzoPrec",
                                "txtDisavanzoPrec", "txtFondoCassaPrec", "txtEntrate",    "txtUscite",
                                "txtFCassa",        "txtEntrateAcc",     "txtUsciteImp",  "txtResAttIniz",
                                "txtResPassIniz",   "txtComp",           "txtCassa",      "txtCompPrec",
                                "txtCassaPrec"};
// Kept apart from kImporti because these fields get the mode NVNP instead of NV, with the same 12
// and 2 digits.
const char* const kVariazioni[] = {"txtVarAtt", "txtVarPass", "txtVarResAtt", "txtVarResPass"};
// The eleven fields that read "0" when left empty.
const char* const kZero[] = {"txtFCassa",    "txtResAttIniz", "txtResPassIniz", "txtEntrateAcc",
                             "txtUsciteImp", "txtVarResAtt",  "txtVarResPass",  "txtEntrate",
                             "txtUscite",    "txtVarAtt",     "txtVarPass"};

// Shows, enables or ticks a set of widgets (or the opposite).
void mostra(std::initializer_list<QWidget*> w, bool si = true) {
    // While the window is hidden, as it is during setNome, this only records the state: the
    // widgets appear when the window itself is shown.
    for (QWidget* x : w) x->setVisible(si);
}
void abilita(std::initializer_list<QWidget*> w, bool si = true) {
    for (QWidget* x : w) x->setEnabled(si);
}
void spunta(std::initializer_list<QAbstractButton*> w, bool si = true) {
    // setChecked emits toggled only when the state really changes, so the rules of collegaRegole
    // do not run for a button that already stands as asked.
    for (QAbstractButton* x : w) x->setChecked(si);
}

}  // namespace

// The order matters. The initial ticks are set before collegaRegole connects the rules, so no rule
// reacts to them and the dependent states have to be written out: optParteA is ticked here, and
// chkAvanzo is ticked and disabled by hand, just as the rule of optParteA would do later.
frmStampeF::frmStampeF(QWidget* parent) : QWidget(parent), ui(new Ui::frmStampeF) {
    ui->setupUi(this);
    for (int i = 0; i < ui->tabStampa->count(); ++i) ui->tabStampa->setTabVisible(i, false);
    // Frames hidden at load, but the two charts of accounts.
    for (QGroupBox* g : findChildren<QGroupBox*>())
        if (g->parentWidget() && g->parentWidget()->objectName().startsWith(u"cnt_"_s))
            g->setVisible(g == ui->frmPdcF || g == ui->frmPdcEP);
    for (QCheckBox* c : findChildren<QCheckBox*>()) c->setChecked(false);
    // The loop above has unticked every check box, so this list alone decides which ones start
    // ticked. A box added to the form starts unticked unless it is named here.
    for (QCheckBox* c : {ui->chkAvanzo,     ui->chkCassa,
                         ui->chkChiusi,     ui->chkContoEconomico,
                         ui->chkCosti,      ui->chkDett,
                         ui->chkDettLiqRes, ui->chkDettagliTabelle,
                         ui->chkEntrate,    ui->chkEntrateProventi,
                         ui->chkGiroConto,  ui->chkLiquidatiPrec,
                         ui->chkManRev,     ui->chkMandati,
                         ui->chkNumReg,     ui->chkPagina,
                         ui->chkProventi,   ui->chkResidui,
                         ui->chkReversali,  ui->chkRighe,
                         ui->chkSaldiPrec,  ui->chkStatoPatrimoniale,
                         ui->chkUscite,     ui->chkUsciteCosti})
        c->setChecked(true);
    ui->optParteA->setChecked(true);
    ui->optOrdData->setChecked(true);
    ui->optCompetenza->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*>{ui->chkAvanzo, ui->chkUPB, ui->chkRaggruppaVoci,
                                                      ui->chkLiquidati, ui->chkOmetti, ui->chkDettagliMov,
                                                      ui->chkMov, ui->chkOmetti0, ui->chkAna, ui->chkDiff,
                                                      ui->chkLiquidatiPrec, ui->lblCategoria, ui->frmVarNum})
        w->setEnabled(false);
    // Options that only some reports use. The imposta routine of such a report shows them again,
    // so a new option of this kind needs an entry here and a mostra call there.
    for (QWidget* w : std::initializer_list<QWidget*>{
             ui->chkAssestato,       ui->ucoDataPrevFinAl, ui->chkValidita, ui->chkEcSep,
             ui->chkSitPatr,         ui->chkSitFin,        ui->chkDettIA_4, ui->lblCIG_0,
             ui->lblCIG_1,           ui->txtCIG_0,         ui->txtCIG_1,    ui->lblVisualizzazione,
             ui->cmbVisualizzazione, ui->lblCdC,           ui->cmbCdC,      ui->chkAnnoPrec,
             ui->chkLiquidatiPrec,   ui->chkDettagliFin,   ui->chkDettagli, ui->chkDettagliTabelle,
             ui->chkUnaPerPagina,    ui->chkBudgetCdR})
        w->setVisible(false);
    impostaToolbar();
    impostaFiltri();
    collegaRegole();
    GestFin_ = std::make_unique<claGestFin>();
    // The percentage is rounded to a whole number for the shared progress display; when the work
    // is over, -1 is sent in place of a percentage.
    connect(GestFin_.get(), &claGestFin::InProgress, this,
            [](float Percento) { Seams::progress().setPercent(qRound(Percento)); });
    connect(GestFin_.get(), &claGestFin::AfterProgress, this, [] { Seams::progress().setPercent(-1); });
    const claEsercizio& es = Globale::Esercizio();
    ui->chkCdR->setChecked(false);
    ui->chkCdR->setEnabled(es.GestCdR);
    ui->chkUPB->setChecked(false);
    ui->chkUPB->setEnabled(es.GestUPB);
}

frmStampeF::~frmStampeF() {
    delete ui;
}

QAction* frmStampeF::pulsante(const QString& chiave) const {
    return Globale::Pulsante(ui->Toolbar, chiave);
}

// Elabora, Esporta and PDF start hidden. The imposta routines reveal them for the reports that
// have such a command, in some cases only if the user's permissions allow it.
void frmStampeF::impostaToolbar() {
    const struct {
        const char16_t* chiave;
        const char16_t* didascalia;
        const char16_t* immagine;
        const char16_t* tooltip;
        bool visibile;
    } pulsanti[] = {
        {u"Annulla", u"Annulla", u"Annulla", u"Annulla le scelte effettuate", true},
        {u"Anteprima", u"Anteprima", u"Anteprima", u"Anteprima di Stampa", true},
        {u"Elabora", u"Elabora", u"Elabora", u"", false},
        {u"Esporta", u"Esporta", u"Excel", u"", false},
        {u"PDF", u"Genera PDF riepilogativo", u"PDF", u"", false},
    };
    for (const auto& p : pulsanti) {
        // The key is copied into the lambda, so each button still passes its own key to
        // Toolbar_ButtonClick after the loop and its table are gone.
        const QString k = QString::fromUtf16(p.chiave);
        QAction* a = Globale::AggiungiPulsante(
            ui->Toolbar, k, Globale::Didascalia14(QString::fromUtf16(p.didascalia)),
            QString::fromUtf16(p.immagine), QString::fromUtf16(p.tooltip), claAutorizzazione{}, 5);
        a->setVisible(p.visibile);
        connect(a, &QAction::triggered, this, [this, k] { Toolbar_ButtonClick(k); });
    }
    Globale::ImpostaAspettoForm(this);
}

// Storing the mode and the digits as properties of the field lets the single eventFilter serve all
// the line edits without knowing which is which.
void frmStampeF::impostaFiltri() {
    const auto filtro = [this](const char* nome, const Filtro& f) {
        if (auto* e = findChild<QLineEdit*>(QString::fromLatin1(nome))) {
            e->setProperty("filtroModo", f.modo);
            e->setProperty("filtroIntere", f.intere);
            e->setProperty("filtroDecimali", f.decimali);
            e->installEventFilter(this);
        }
    };
    for (const char* n : kImporti) filtro(n, {u"NV"_s, 12, 2});
    for (const char* n : kVariazioni) filtro(n, {u"NVNP"_s, 12, 2});
    for (const char* n : {"txtNumVarDal", "txtNumVarAl", "txtNumDetDal", "txtNumDetAl"})
        filtro(n, {u"NP"_s, 10, 0});
    filtro("txtNpag", {u"NP"_s, 9, 0});
    for (const char* n : {"txtDalNumero", "txtAlNumero"}) filtro(n, {u"NP"_s, 4, 0});
    // Date fields are recognised by the prefix of their object name. A new field named in the same
    // way gets the mode D, and with it the check of uscitaData on leaving, without any list to
    // update.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        if (e->objectName().startsWith(u"txtDataDal_"_s) || e->objectName().startsWith(u"txtDataAl_"_s)) {
            e->setProperty("filtroModo", u"D"_s);
            e->setProperty("filtroIntere", 0);
            e->setProperty("filtroDecimali", 0);
            e->installEventFilter(this);
        }
}

// Serves three kinds of widget: combos, labels linked to a field, and line edits. Returning true
// consumes the event, while false lets the widget handle it as usual.
bool frmStampeF::eventFilter(QObject* o, QEvent* e) {
    // Delete leaves the combo with no choice, which Opzioni then passes on as an invalid value. It
    // works on the combos that have this filter installed, cmbSerie and the three grouping combos.
    if (auto* combo = qobject_cast<QComboBox*>(o);
        combo && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
        combo->setCurrentIndex(-1);
        return true;
    }
    // A click on a label enables the field stored in its "abilita" property by collegaRegole. A
    // label without the property gives a null pointer and nothing happens.
    if (qobject_cast<QLabel*>(o) && e->type() == QEvent::MouseButtonRelease) {
        if (auto* campo = qobject_cast<QWidget*>(o->property("abilita").value<QObject*>()))
            campo->setEnabled(true);
        return false;
    }
    auto* campo = qobject_cast<QLineEdit*>(o);
    if (campo && e->type() == QEvent::KeyPress) {
        const EsitoTasto t = Globale::FiltraTasto(
            campo, static_cast<QKeyEvent*>(e), campo->property("filtroModo").toString(),
            campo->property("filtroIntere").toInt(), campo->property("filtroDecimali").toInt());
        // Only a key reported as NonCarattere goes on to the line edit. Any other outcome ends
        // here, so the field does not process the same key a second time after FiltraTasto.
        return t != EsitoTasto::NonCarattere;
    }
    if (campo && e->type() == QEvent::FocusIn && campo == ui->txtNpag) {
        campo->setAlignment(Qt::AlignRight);
        QFont f = campo->font();
        f.setBold(true);
        campo->setFont(f);
    }
    // The work done on leaving a field does not consume the event: the code falls through to the
    // base class, because the line edit still needs its own FocusOut handling.
    if (campo && e->type() == QEvent::FocusOut) {
        const QString n = campo->objectName();
        for (const char* z : kZero)
            if (n == QLatin1String(z) && campo->text().trimmed().isEmpty()) campo->setText(u"0"_s);
        // Both amounts enter the presumed cash, so it is computed again when either field is left,
        // even if its text did not change.
        if (campo == ui->txtAvanzo || campo == ui->txtDisavanzo) CalcolaCassaPresunta();
        if (campo->property("filtroModo").toString() == u"D") uscitaData(campo);
    }
    return QWidget::eventFilter(o, e);
}

// Runs when a date field loses the focus. ControllaData returns an empty text for an accepted date
// and a message otherwise; the year it is given depends on the field and on the report.
void frmStampeF::uscitaData(QLineEdit* campo) {
    const QString n = campo->objectName();
    const int anno = Globale::Run().AnnoCorrente;
    // These two fields are left with no check at all, so their text stays as typed.
    if (n == u"txtDataDal_5" || n == u"txtDataAl_5") return;
    // A text holding just the slashes of the date mask counts as empty and is not checked.
    if (!campo->text().trimmed().isEmpty() && campo->text().trimmed() != u"/  /") {
        // Normally the current year is passed. With optResidui ticked, two fields pass year 0 and
        // 31 December of the current year instead. For txtDataAl_6 under the TDRAPTE tag of report
        // 36 the year moves back by one: with 2024 current, 2023 is passed.
        QString esito;
        if ((n == u"txtDataDal_8" || n == u"txtDataAl_9") && ui->optResidui->isChecked())
            esito = Globale::ControllaData(campo->text(), u"La data"_s, 0, {},
                                           u"31/12/"_s + QString::number(anno));
        else if (n == u"txtDataAl_6" && campo->property("Tag").toString() == u"TDRAPTE")
            esito = Globale::ControllaData(campo->text(), u"La data"_s, anno - 1);
        else
            esito = Globale::ControllaData(campo->text(), u"La data"_s, anno);
        if (!esito.isEmpty()) {
            Seams::prompt().warning(esito.trimmed());
            // A rejected date is wiped, since Opzioni would otherwise copy it for the builder.
            // txtDataDal_3 is the exception and keeps its text after the warning.
            if (n != u"txtDataDal_3") campo->clear();
        }
    }
    // A start date here also enables and ticks chkSaldiPrec, and an empty field does the opposite.
    // This comes after the check, so a date rejected and cleared above switches the box off too.
    if (campo == ui->txtDataDal_4) {
        const bool data = !campo->text().trimmed().isEmpty();
        ui->chkSaldiPrec->setEnabled(data);
        ui->chkSaldiPrec->setChecked(data);
    }
}

// The rules are connected once and react to code as well as to clicks. An imposta routine that
// ticks a box therefore sets off its rule, and must set any state that should differ from the
// rule's result after that tick.
void frmStampeF::collegaRegole() {
    // Inside this method the name means "connect a rule to the toggled signal" and hides the
    // function of the same name that ticks buttons.
    const auto spunta = [this](QCheckBox* c, auto regola) { connect(c, &QCheckBox::toggled, this, regola); };
    spunta(ui->chkAssestato, [this](bool on) {
        ui->frmAvanzoDisavanzo->setVisible(!on);
        ui->fraACP->setVisible(!on);
        ui->ucoDataPrevFinAl->setEnabled(on);
    });
    // Both boxes share one rule because chkMov is free again only when neither is ticked:
    // unticking chkUPB while chkCdR is still on leaves chkMov disabled.
    const auto movimentati = [this] {
        const bool uno = ui->chkUPB->isChecked() || ui->chkCdR->isChecked();
        if (uno) ui->chkMov->setChecked(false);
        ui->chkMov->setEnabled(!uno);
    };
    spunta(ui->chkUPB, movimentati);
    spunta(ui->chkCdR, movimentati);
    // chkVoci implies chkDettagliMov, which is ticked and locked while it is on, and is later
    // released with the tick still there. chkRaggruppaVoci depends on it the other way round and
    // loses its tick when chkVoci goes off.
    spunta(ui->chkVoci, [this](bool on) {
        if (on) ui->chkDettagliMov->setChecked(true);
        ui->chkDettagliMov->setEnabled(!on);
        if (!on) ui->chkRaggruppaVoci->setChecked(false);
        ui->chkRaggruppaVoci->setEnabled(on);
    });
    // With both parts chosen chkAvanzo is free and keeps the tick it had; part A forces it on and
    // part B forces it off.
    connect(ui->optParteAB, &QRadioButton::toggled, this, [this](bool on) {
        if (on) ui->chkAvanzo->setEnabled(true);
    });
    connect(ui->optParteA, &QRadioButton::toggled, this, [this](bool on) {
        // Moving the choice toggles two radio buttons, one off and one on. Without this test the
        // button being switched off would apply its rule as well, and the result would depend on
        // the order of the signals.
        if (!on) return;
        ui->chkAvanzo->setChecked(true);
        ui->chkAvanzo->setEnabled(false);
    });
    connect(ui->optParteB, &QRadioButton::toggled, this, [this](bool on) {
        if (!on) return;
        ui->chkAvanzo->setChecked(false);
        ui->chkAvanzo->setEnabled(false);
    });
    spunta(ui->chkCassa, [this](bool on) {
        for (QLineEdit* e : {ui->txtCassa, ui->txtCassaPrec}) {
            // The text is removed and not just locked, because Opzioni copies the texts of
            // disabled fields too.
            if (!on) e->clear();
            e->setEnabled(on);
        }
        ui->lblCassa->setEnabled(on);
        ui->lblCassaPrec->setEnabled(on);
    });
    spunta(ui->chkAnnoPrec, [this](bool on) {
        ui->frmTDRAPTEPrec->setEnabled(!on);
        if (!on) ui->txtDataAl_6->clear();
        ui->txtDataAl_6->setEnabled(on);
        ui->chkLiquidatiPrec->setEnabled(on);
    });
    // Choosing by variation number excludes the range of accounts, the order by account and
    // chkRaggrCdR. They are reset as well as disabled, because a disabled widget would still show
    // and deliver its old value. The number range is cleared in turn when the box goes off.
    spunta(ui->chkNumVar, [this](bool on) {
        ui->frmVarNum->setEnabled(on);
        if (on) {
            ui->optOrdData->setChecked(true);
            ui->chkRaggrCdR->setChecked(false);
            ui->ucoPdcFdal->Clear();
            ui->ucoPdcFAl->Clear();
        } else {
            ui->txtNumVarDal->clear();
            ui->txtNumVarAl->clear();
        }
        ui->optOrdConto->setEnabled(!on);
        ui->chkRaggrCdR->setEnabled(!on);
        ui->frmPdcF->setEnabled(!on);
    });
    spunta(ui->chkRaggrCdR, [this](bool on) {
        if (on) ui->ucoCdRVar->Clear();
    });
    // The box and the field exclude each other. The test for an empty text is needed so that a
    // field just cleared by the rule above does not untick the box the user has ticked.
    connect(ui->ucoCdRVar, &ComboRicerca::Change, this, [this] {
        if (!ui->ucoCdRVar->Text().isEmpty()) ui->chkRaggrCdR->setChecked(false);
    });
    spunta(ui->chkIAEsteso, [this](bool on) {
        for (QWidget* w : std::initializer_list<QWidget*>{ui->frmPdcF, ui->chkManRev, ui->chkRighe,
                                                          ui->OptNum, ui->optData})
            w->setVisible(!on);
        // The same box serves both formats with a different caption: in the extended one it
        // filters, in the other it prints the details.
        ui->chkDettLiqRes->setText(on ? u"Filtra Liquidazioni/Registrazioni"_s
                                      : u"Stampa Liquidazioni/Registrazioni"_s);
    });
    spunta(ui->chkLock, [this](bool on) {
        if (on) ui->ucoIvaReg->Clear();
    });
    // toLongLong gives 0 for an empty or non-numeric text, so only a positive number opens and
    // ticks chkSaldiPrec. Emptying the field again leaves the tick as it is.
    connect(ui->txtNumRegDal, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.toLongLong() > 0) {
            ui->chkSaldiPrec->setEnabled(true);
            ui->chkSaldiPrec->setChecked(true);
        }
    });
    spunta(ui->chkSoloCliFor, [this](bool on) {
        if (on) ui->ucoCliFor->Clear();
        ui->ucoCliFor->setEnabled(!on);
        if (!on) ui->chkOmetti0->setChecked(false);
        ui->chkOmetti0->setEnabled(on);
    });
    spunta(ui->chkDiff, [this](bool on) {
        if (on) ui->chkAna->setChecked(false);
        ui->chkAna->setEnabled(!on);
    });
    // The boxes are only locked, not unticked, so they come back with the ticks they had.
    spunta(ui->chkEcSep, [this](bool on) {
        for (QWidget* w : std::initializer_list<QWidget*>{ui->chkStatoPatrimoniale, ui->chkContoEconomico,
                                                          ui->chkMovEP, ui->chkAna, ui->chkDiff})
            w->setEnabled(!on);
    });
    // Ticking either box, from code too, switches chkEcSep off, and the rule just above then
    // enables its five boxes again.
    for (QCheckBox* c : {ui->chkContoEconomico, ui->chkStatoPatrimoniale})
        spunta(c, [this](bool on) {
            if (on) ui->chkEcSep->setChecked(false);
        });
    spunta(ui->chkExcel, [this](bool on) {
        for (QCheckBox* c : {ui->chkProventi, ui->chkCosti, ui->chkDett}) {
            // Leaving the Excel choice ticks all three boxes, whatever they were before it was
            // made.
            c->setChecked(!on);
            c->setEnabled(!on);
        }
        ui->chkPartita->setEnabled(!on);
    });
    spunta(ui->chkBudgetCdR, [this](bool on) {
        if (!on) ui->ucoCdR->Clear();
        ui->ucoCdR->setEnabled(on);
        ui->lblCdR->setEnabled(on);
    });
    spunta(ui->chkAnno, [this](bool on) {
        if (!on) ui->chkDettagliFin->setChecked(false);
        ui->chkDettagliFin->setEnabled(on);
    });
    // Any text in either field ticks chkDettIA_3; emptying the fields does not take the tick away.
    for (QLineEdit* e : {ui->txtCIG_0, ui->txtCIG_1})
        connect(e, &QLineEdit::textChanged, this, [this](const QString& t) {
            if (!t.isEmpty()) ui->chkDettIA_3->setChecked(true);
        });
    // Surplus and deficit exclude each other.
    const auto esclusi = [this](QLineEdit* a, QLineEdit* b, bool riabilita) {
        // Typing 5 in txtAvanzo empties and disables txtDisavanzo. The clear fires the rule of the
        // emptied field in turn, but that one sees no positive amount and at most enables the
        // field being typed in, so the two rules do not chase each other. b and riabilita are
        // captured by value because they are gone when the signal arrives.
        connect(a, &QLineEdit::textChanged, this, [b, riabilita](const QString& t) {
            if (Globale::ImportoDaTesto(t) > Amount()) {
                b->clear();
                b->setEnabled(false);
            } else if (riabilita) {
                b->setEnabled(true);
            }
        });
    };
    esclusi(ui->txtAvanzo, ui->txtDisavanzo, true);
    esclusi(ui->txtDisavanzo, ui->txtAvanzo, true);
    // For the previous year the opposite field stays disabled even after the amount is removed.
    // The way to open it again is the click on its label, prepared just below.
    esclusi(ui->txtAvanzoPrec, ui->txtDisavanzoPrec, false);
    esclusi(ui->txtDisavanzoPrec, ui->txtAvanzoPrec, false);
    for (const auto& [etichetta, campo] : {std::pair{ui->lblAvanzoPrec, ui->txtAvanzoPrec},
                                           std::pair{ui->lblDisavanzoPrec, ui->txtDisavanzoPrec},
                                           std::pair{ui->lblFondoCassaPrec, ui->txtFondoCassaPrec}}) {
        etichetta->installEventFilter(this);
        // Stored as a QObject pointer because eventFilter reads the property back as exactly that
        // type.
        etichetta->setProperty("abilita", QVariant::fromValue(static_cast<QObject*>(campo)));
    }
    // The PdcF pickers' side and level as the report wants them.
    for (ucoPdcF* p : {ui->ucoPdcFdal, ui->ucoPdcFAl})
        connect(p, &CampoRicerca::AfterClick, this, [this, p] {
            // The imposta routines set the same values when the report is chosen; here they are
            // applied again after each click on a picker. A report that changes its side or its
            // category level must be changed in both places.
            if (nome_ == 5 || nome_ == 6 || nome_ == 7 || nome_ == 11) p->FlCategoria = true;
            if (nome_ == 2 || nome_ == 69 || nome_ == 73) p->Tipo = u"U"_s;
            if (nome_ == 3 || nome_ == 68) p->Tipo = u"E"_s;
        });
    // The orders belong to a series, so the two lists are emptied at each change and filled again
    // only for reports 22 and 23, which let the user choose a range of orders.
    connect(ui->cmbSerie, &QComboBox::currentIndexChanged, this, [this] {
        ui->cmbSelezioniDal->clear();
        ui->cmbSelezioniAl->clear();
        if (nome_ == 22 || nome_ == 23) RiempiOrdini();
    });
    for (QComboBox* c : {ui->cmbSerie, ui->cmbRaggruppa1, ui->cmbRaggruppa2, ui->cmbRaggruppa3})
        c->installEventFilter(this);
}

// nome_ is set before anything else because the imposta routines call fillers that read it, such
// as RiempiSerie. The window is hidden first and nothing here shows it again: that is left to the
// caller, and a direct print can go on without showing it.
void frmStampeF::setNome(int nome) {
    hide();
    nome_ = nome;
    const ReportStampeF::Report* r = ReportStampeF::Trova(nome);
    if (!r) return;  // no page: the toolbar as at load
    setWindowTitle(QString::fromUtf16(r->didascalia));
    ui->tabStampa->setTabVisible(r->pagina, true);
    ui->tabStampa->setCurrentIndex(r->pagina);
    // Per report: the routine that sets its option frames, and whether the
    // opening surplus or the exceptions are checked once they are set. Reports
    // 17, 49 and 50 have only their page and caption.
    static const struct {
        int nome;
        // A pointer to a member function: one routine serves several reports and tells them apart
        // by the number it receives, so a new report needs both a row here and a case in its
        // routine.
        void (frmStampeF::*imposta)(int nome);
        bool controllaAvanzo, controllaEccezioni;
    } kImpostazioni[] = {
        {0, &frmStampeF::impostaPianiQuote, false, false},
        {1, &frmStampeF::impostaPianiQuote, false, false},
        {2, &frmStampeF::impostaImpegni, false, false},
        {3, &frmStampeF::impostaImpegni, false, false},
        {4, &frmStampeF::impostaPreventivi, false, false},
        {5, &frmStampeF::impostaPreventivi, false, false},
        {6, &frmStampeF::impostaPreventivi, false, false},
        {7, &frmStampeF::impostaPreventivi, false, false},
        {8, &frmStampeF::impostaPreventivi, false, false},
        {10, &frmStampeF::impostaConsuntivi, true, false},
        {11, &frmStampeF::impostaConsuntivi, true, false},
        {12, &frmStampeF::impostaEconomiche, false, true},
        {13, &frmStampeF::impostaConsuntivi, true, false},
        {14, &frmStampeF::impostaEconomiche, false, true},
        {15, &frmStampeF::impostaTabelleBudget, false, false},
        {16, &frmStampeF::impostaTabelleBudget, false, false},
        {19, &frmStampeF::impostaSchede, false, true},
        {20, &frmStampeF::impostaSchede, false, false},
        {21, &frmStampeF::impostaSchede, false, false},
        {22, &frmStampeF::impostaOrdini, false, false},
        {23, &frmStampeF::impostaOrdini, false, false},
        {24, &frmStampeF::impostaOrdini, false, false},
        {25, &frmStampeF::impostaOrdini, false, false},
        {26, &frmStampeF::impostaPianiQuote, false, false},
        {27, &frmStampeF::impostaPianiQuote, false, false},
        {30, &frmStampeF::impostaConsuntivi, true, false},
        {33, &frmStampeF::impostaEconomiche, false, false},
        {34, &frmStampeF::impostaPianiQuote, false, false},
        {35, &frmStampeF::impostaTabelleBudget, false, false},
        {36, &frmStampeF::impostaConsuntivi, true, false},
        {39, &frmStampeF::impostaOrdini, false, false},
        {40, &frmStampeF::impostaEconomiche, false, false},
        {41, &frmStampeF::impostaTabelleBudget, false, false},
        {42, &frmStampeF::impostaTabelleBudget, false, false},
        {43, &frmStampeF::impostaTabelleBudget, false, false},
        {45, &frmStampeF::impostaEconomiche, false, true},
        {46, &frmStampeF::impostaSchede, false, false},
        {47, &frmStampeF::impostaTabelleBudget, false, false},
        {67, &frmStampeF::impostaImpegni, false, false},
        {68, &frmStampeF::impostaImpegni, false, false},
        {69, &frmStampeF::impostaImpegni, false, false},
        {73, &frmStampeF::impostaImpegni, false, false},
        {77, &frmStampeF::impostaSchede, false, false},
        {81, &frmStampeF::impostaSchede, false, true},
        {85, &frmStampeF::impostaTabelleBudget, false, false},
    };
    // Both stay false for a report that has no row, which is then neither set up nor checked.
    bool controllaAvanzo = false, controllaEccezioni = false;
    for (const auto& i : kImpostazioni) {
        if (i.nome != nome) continue;
        (this->*i.imposta)(nome);
        controllaAvanzo = i.controllaAvanzo;
        controllaEccezioni = i.controllaEccezioni;
        break;
    }
    if (controllaEccezioni) ControllaEccezioni();
    if (controllaAvanzo) {
        // An empty text means there is nothing to report. The warning informs only: the report
        // stays usable after it.
        const QString t = GestFin_->ControllaAvanzoDisavanzoIniziale();
        if (!t.isEmpty()) Seams::prompt().warning(t);
    }
}

// The charts of accounts, the contributions of the orders, the residual quotas
// and the general summary.
void frmStampeF::impostaPianiQuote(int nome) {
    // As in the other imposta routines, the cases state only what differs from the load state,
    // where the two frames of the charts of accounts are visible and the other option frames
    // hidden. This is why some cases hide frmPdcF.
    switch (nome) {
        case 0:
            mostra({ui->chkDettagliFin});
            spunta({ui->chkDettagliFin});
            break;
        case 1:
            mostra({ui->chkDettagli});
            break;
        case 26:
            // Report 26 uses the two pickers of the range for two separate accounts, a main and a
            // secondary one, hence the new captions. Of the date frame only the end date is kept.
            ui->lblDalContoVoce->setText(u"Conto di Riferimento Principale"_s);
            ui->lblAlContoVoce->setText(u"Conto di Riferimento Secondario"_s);
            mostra({ui->chkDettagliFin, ui->frmDate_0});
            spunta({ui->chkDettagliFin});
            mostra({ui->txtDataDal_0, ui->lblDataDal_0}, false);
            ui->lblDataAl_0->setText(u"Stampa fino alla data:"_s);
            break;
        case 27:
            mostra({ui->ucoPdcFAl, ui->lblAlContoVoce}, false);
            mostra({ui->chkDettagliFin, ui->frmQuote});
            // Ticked together because chkDettagliFin depends on chkAnno: when chkAnno goes off,
            // its rule unticks and locks the other.
            spunta({ui->chkDettagliFin, ui->chkAnno});
            break;
        case 34:
            mostra({ui->frmPdcF}, false);
            mostra({ui->frmQuadroGen, ui->frmQuoteCap});
            spunta({ui->chkVociMov});
            break;
        default:
            break;
    }
}

// The commitments and assessments, the determinations and their details.
void frmStampeF::impostaImpegni(int nome) {
    const claEsercizio& es = Globale::Esercizio();
    claAbilitazioni abil;
    switch (nome) {
        case 2:
        case 3: {
            const QString tipo = nome == 2 ? u"U"_s : u"E"_s;
            ui->ucoPdcFdal->Tipo = tipo;
            ui->ucoPdcFAl->Tipo = tipo;
            mostra({ui->frmImpAcc, ui->frmDate_3, ui->frmNumero, ui->frmDataNReg});
            ui->frmDate_3->setFlat(true);
            ui->frmNumero->setFlat(true);
            ui->OptNum->setChecked(true);
            // The constructor leaves both boxes ticked, so these two reports have to untick them.
            // A caller that wants the details must tick them after setNome, as ImpostaFormato does
            // for chkDettLiqRes.
            spunta({ui->chkDettLiqRes, ui->chkManRev}, false);
            const QString genera = abil.GeneraPDF();
            // The button appears only if the text returned by GeneraPDF contains the name of this
            // kind of record, in upper or lower case.
            pulsante(u"PDF"_s)->setVisible(
                genera.contains(nome == 2 ? u"Impegni"_s : u"Accertamenti"_s, Qt::CaseInsensitive));
            break;
        }
        case 67:
            mostra({ui->frmPdcF}, false);
            mostra({ui->frmDeterminazioni});
            break;
        case 68:
        case 69: {
            const QString tipo = nome == 69 ? u"U"_s : u"E"_s;
            ui->ucoPdcFdal->Tipo = ui->ucoPdcFAl->Tipo = tipo;
            mostra({ui->frmDettaglioImpAcc, ui->frmCompetenza});
            abilita({ui->ucoUPBDettaglioDa, ui->ucoUPBDettaglioA}, es.GestUPB);
            // When the year does not manage them the pickers remain visible but disabled, and
            // their contents are not loaded with Apri.
            if (es.GestUPB) {
                ui->ucoUPBDettaglioDa->Apri();
                ui->ucoUPBDettaglioA->Apri();
            }
            abilita({ui->ucoCdRDettaglio}, es.GestCdR);
            if (es.GestCdR) ui->ucoCdRDettaglio->Apri();
            if (nome == 69) {
                mostra({ui->chkDettIA_4});
                // The CIG fields also need the DL190_Appalti permission. Without it mostra
                // receives false and keeps them hidden.
                mostra({ui->txtCIG_0, ui->txtCIG_1, ui->lblCIG_0, ui->lblCIG_1}, abil.DL190_Appalti());
            }
            RiempiRaggruppamenti();
            break;
        }
        case 73:
            mostra({ui->frmCliForFin, ui->frmDate_0, ui->frmCompetenza});
            ui->ucoPdcFdal->Tipo = ui->ucoPdcFAl->Tipo = u"U"_s;
            break;
        default:
            break;
    }
}

// The budgets and their variations.
void frmStampeF::impostaPreventivi(int nome) {
    const claEsercizio& es = Globale::Esercizio();
    const claEnte& ente = Globale::Ente();
    const int anno = Globale::Run().AnnoCorrente;
    switch (nome) {
        case 4:
        case 6: {
            abilita({ui->chkMov});
            spunta({ui->chkMov});
            mostra({ui->frmEntrateUscite});
            abilita({ui->ucoCatCFVoci}, false);
            if (nome == 6) {
                ui->ucoPdcFdal->FlCategoria = ui->ucoPdcFAl->FlCategoria = true;
                abilita({ui->chkVoci}, false);
            }
            // With 2024 as the current year, " 2023" is added after the text the captions already
            // have.
            const QString prec = u' ' + QString::number(anno - 1);
            for (QLabel* l : {ui->lblAvanzoPrec, ui->lblDisavanzoPrec, ui->lblFondoCassaPrec})
                l->setText(l->text() + prec);
            mostra({ui->frmAvanzoDisavanzo});
            // One object serves for two years, so the amounts of the previous year must be copied
            // to the fields before the second Load replaces them. If a year is not loaded its
            // fields show a zero amount instead of staying empty.
            claEsercizio e;
            const auto importo = [](const Amount& a) { return a.format(2, true); };
            const bool precedente = e.Load(anno - 1) == claEsercizio::EsitoLoad::Caricato;
            // Writing these texts sets off the rules that exclude surplus and deficit. With a
            // previous surplus of 100 and no deficit, txtDisavanzoPrec is first disabled and then
            // filled with zero, and a click on its label opens it.
            ui->txtAvanzoPrec->setText(importo(precedente ? e.AvanzoPresunto : Amount()));
            ui->txtDisavanzoPrec->setText(importo(precedente ? e.DisavanzoPresunto : Amount()));
            ui->txtFondoCassaPrec->setText(importo(precedente ? e.FondoCassaPresunto : Amount()));
            const bool corrente = e.Load(anno) == claEsercizio::EsitoLoad::Caricato;
            ui->txtAvanzo->setText(importo(corrente ? e.AvanzoPresunto : Amount()));
            ui->txtDisavanzo->setText(importo(corrente ? e.DisavanzoPresunto : Amount()));
            ui->txtFondoCassa->setText(importo(corrente ? e.FondoCassaPresunto : Amount()));
            // Must follow the six texts above, since it reads the surplus and the deficit from the
            // fields and not from the year just loaded.
            CalcolaCassaPresunta();
            // Offered only once the year of the budget has begun: for a 2025 budget the option
            // stays hidden through 2024 and appears from 1 January 2025.
            if (nome == 4 && Seams::clock().today().year() >= anno) {
                mostra({ui->chkAssestato, ui->ucoDataPrevFinAl});
                // The date starts locked and opens when chkAssestato is ticked, through its rule.
                ui->ucoDataPrevFinAl->setEnabled(false);
            }
            break;
        }
        case 5:
        case 7:
            ui->ucoPdcFdal->FlCategoria = ui->ucoPdcFAl->FlCategoria = true;
            abilita({ui->chkMov});
            spunta({ui->chkMov});
            mostra({ui->frmEntrateUscite});
            abilita({ui->ucoCatCFVoci, ui->chkVoci}, false);
            mostra({ui->frmAvanzoDisavanzo}, false);
            break;
        case 8:
            mostra({ui->frmCdR});
            if (es.GestCdR)
                ui->ucoCdRVar->Apri();
            else
                abilita({ui->ucoCdRVar, ui->lblCdRVar, ui->chkRaggrCdR}, false);
            if (es.GestUPB)
                ui->ucoUPBVar->Apri();
            else
                abilita({ui->ucoUPBVar, ui->lblUPBVar}, false);
            if (ente.FlNumVar) {
                abilita({ui->chkNumVar});
                // The tick also runs the rule of chkNumVar, which opens frmVarNum and locks the
                // account pickers, so report 8 starts with the choice by number when the body uses
                // numbered variations.
                spunta({ui->chkNumVar});
                ui->ucoTipVar->Apri(u"TabTipVar"_s);
            } else {
                abilita({ui->chkNumVar, ui->ucoTipVar}, false);
            }
            break;
        default:
            break;
    }
}

// The statements of the budget, of the financial management and of the
// administration's result.
void frmStampeF::impostaConsuntivi(int nome) {
    const claEsercizio& es = Globale::Esercizio();
    const int anno = Globale::Run().AnnoCorrente;
    claAbilitazioni abil;
    switch (nome) {
        case 10:
        case 11:
            // The constructor leaves these two boxes disabled and unticked, so they need both
            // enabling and ticking.
            abilita({ui->chkMov, ui->chkLiquidati});
            abilita({ui->chkVoci}, nome == 10);
            spunta({ui->chkLiquidati, ui->chkMov});
            abilita({ui->chkUPB}, es.GestUPB);
            mostra({ui->chkValidita, ui->frmEntrateUscite, ui->frmParte, ui->frmDate_0});
            abilita({ui->ucoCatCFVoci}, false);
            mostra({ui->txtDataDal_0, ui->lblDataDal_0}, false);
            ui->lblDataAl_0->setText(u"Stampa fino alla data:"_s);
            if (nome == 11) ui->ucoPdcFdal->FlCategoria = ui->ucoPdcFAl->FlCategoria = true;
            // Toolbar_ButtonClick accepts this command for report 10 alone, so the button is not
            // revealed for 11, which shares the rest of the case.
            if (nome == 10) pulsante(u"Esporta"_s)->setVisible(abil.EsportaBilFin());
            break;
        case 13:
        case 30:
            abilita({ui->frmPdcF, ui->lblDalContoVoce, ui->lblAlContoVoce}, false);
            mostra({ui->frmDate_4});
            if (nome == 30) {
                // This box starts both hidden and disabled, and report 30 has to undo both. In
                // report 36 it is only shown, and stays locked until chkAnnoPrec is ticked.
                mostra({ui->chkLiquidatiPrec});
                abilita({ui->chkLiquidatiPrec});
            }
            break;
        case 36: {
            mostra({ui->frmPdcF}, false);
            abilita({ui->lblDalContoVoce, ui->lblAlContoVoce}, false);
            mostra({ui->frmTDRAPTEPrec, ui->frmTDRAPTE, ui->frmDate_4});
            ui->frmDate_4->setProperty("Tag", u"TDRAPTE"_s);
            // uscitaData looks for this very text to check the date against the previous year, so
            // the two must stay the same.
            ui->txtDataAl_6->setProperty("Tag", u"TDRAPTE"_s);
            ui->txtDataAl_6->setEnabled(false);
            ui->chkAnnoPrec->setText(u"Elabora Bilancio "_s + QString::number(anno - 1));
            mostra({ui->chkAnnoPrec, ui->chkLiquidatiPrec});
            // The zeros are written now because eventFilter supplies them only when a field loses
            // the focus, and the user may print without ever entering these fields. The four
            // remaining amounts come from the presumed values of the year.
            for (QLineEdit* e : {ui->txtFCassa, ui->txtResAttIniz, ui->txtResPassIniz, ui->txtEntrateAcc,
                                 ui->txtUsciteImp, ui->txtVarResAtt, ui->txtVarResPass})
                e->setText(u"0"_s);
            ui->txtEntrate->setText(es.EntratePresunte.format(2, true));
            ui->txtUscite->setText(es.UscitePresunte.format(2, true));
            ui->txtVarAtt->setText(es.VarResAttPresunte.format(2, true));
            ui->txtVarPass->setText(es.VarResPasPresunte.format(2, true));
            break;
        }
        default:
            break;
    }
}

// The journal and the reports of the economic accounting.
void frmStampeF::impostaEconomiche(int nome) {
    const claEsercizio& es = Globale::Esercizio();
    const claEnte& ente = Globale::Ente();
    const int anno = Globale::Run().AnnoCorrente;
    switch (nome) {
        case 12:
            mostra({ui->frmOpzPriNot, ui->frmNPag});
            mostra({ui->frmPdcEP}, false);
            // The box starts ticked from the constructor. For this report it is switched off and
            // locked until a start date in txtDataDal_4 or a positive number in txtNumRegDal opens
            // it.
            abilita({ui->chkSaldiPrec}, false);
            spunta({ui->chkSaldiPrec}, false);
            mostra({ui->ucoIvaReg, ui->lblIvaReg}, ente.GestIVA == u"M" || ente.GestIVA == u"T");
            ui->ucoIvaReg->Clear();
            break;
        case 14:
            abilita({ui->chkDiff, ui->chkAna});
            mostra({ui->chkEcSep}, es.GestSep);
            mostra({ui->frmEP});
            spunta({ui->chkMovEP});
            break;
        case 33:
            abilita({ui->frmPdcEP}, false);
            mostra({ui->frmPrevEC});
            spunta({ui->chkPartita});
            break;
        case 40:
            mostra({ui->chkDiff, ui->chkAna, ui->chkStatoPatrimoniale, ui->chkContoEconomico}, false);
            mostra({ui->frmEP});
            break;
        case 45:
            ui->ucoPdcEPdal->Tipo = ui->ucoPdcEPAl->Tipo = u"C"_s;
            // These start ticked, so locking them is not enough: report 45 offers chkSitFin and
            // chkSitPatr in their place.
            spunta({ui->chkContoEconomico, ui->chkStatoPatrimoniale}, false);
            abilita({ui->chkContoEconomico, ui->chkStatoPatrimoniale, ui->chkMovEP, ui->chkDiff}, false);
            mostra({ui->chkSitFin, ui->chkSitPatr});
            spunta({ui->chkSitFin, ui->chkSitPatr});
            // The range starts as the whole current year, for example 01/01/2024 to 31/12/2024.
            // Setting the text from code does not go through uscitaData, which runs only when the
            // focus leaves the field.
            ui->txtDataDal_1->setText(u"01/01/"_s + QString::number(anno));
            ui->txtDataAl_1->setText(u"31/12/"_s + QString::number(anno));
            mostra({ui->frmEP});
            break;
        default:
            break;
    }
}

// The account cards and the summary of the expenses.
void frmStampeF::impostaSchede(int nome) {
    const claEnte& ente = Globale::Ente();
    switch (nome) {
        case 19:
        case 81:
            mostra({ui->frmDate_2, ui->frmSchedeContabili});
            spunta({ui->chkStampaDettagli, ui->chkStampaManRev}, false);
            if (Globale::Run().FlCoGe) mostra({ui->chkStampaManRev}, false);
            // Opened later by the rule of chkSoloCliFor, when that box is ticked.
            abilita({ui->chkOmetti0}, false);
            if (nome == 81) {
                mostra({ui->chkOmetti0, ui->chkSoloCliFor, ui->ucoCliFor, ui->lblSelCliFor}, false);
                ui->ucoPdcEPdal->Tipo = ui->ucoPdcEPAl->Tipo = u"E"_s;
            }
            break;
        case 20:
        case 46:
            mostra({ui->frmPdcEP}, false);
            abilita({ui->ucoCliFor, ui->lblSelCliFor}, false);
            mostra({ui->frmPdcFin});
            spunta({ui->chkStampaDettagli});
            spunta({ui->chkStampaManRev}, false);
            abilita({ui->chkStampaManRev}, false);
            // Reports 20 and 46 share the settings above, but only 20 shows the dates and the
            // options of the cards.
            if (nome == 20) mostra({ui->frmDate_2, ui->frmSchedeContabili});
            break;
        case 21:
            // Placed first because a change of chkVoci also acts on chkDettagliMov through its
            // rule; the lines that follow then give that box its final state.
            spunta({ui->chkVoci}, false);
            abilita({ui->chkDettagliMov, ui->chkOmetti, ui->chkLiquidati});
            spunta({ui->chkDettagliMov, ui->chkOmetti, ui->chkLiquidati});
            mostra({ui->frmEntrateUscite, ui->frmDate_5, ui->frmCliForFin});
            spunta({ui->chkMov});
            // One party is chosen here instead of a range, so the first picker gets a plain
            // caption and the second is hidden.
            ui->lblCliForFIni->setText(u"Anagrafica"_s);
            mostra({ui->ucoCliForFFin, ui->lblCliForFFin}, false);
            ui->lblDalContoVoce->setText(u"Dal Capitolo"_s);
            ui->lblAlContoVoce->setText(u"Al Capitolo"_s);
            abilita({ui->ucoCatCFVoci, ui->lblCategoria}, ente.FlCategorieCF);
            break;
        case 77:
            mostra({ui->frmDate_5});
            ui->lblDalContoVoce->setText(u"Dal Capitolo"_s);
            ui->lblAlContoVoce->setText(u"Al Capitolo"_s);
            break;
        default:
            break;
    }
}

// The payment and collection orders: prints, renumbering, chronological list.
void frmStampeF::impostaOrdini(int nome) {
    switch (nome) {
        case 22:
        case 23:
        case 24:
        case 25: {
            // Even numbers deal with the mandati and odd ones with the reversali. 22 and 23 print
            // a range of orders, while 24 and 25 hide the range and the dates and replace
            // Anteprima with Elabora.
            const bool mandati = nome == 22 || nome == 24;
            mostra({ui->frmPdcF}, false);
            mostra({ui->frmMandatiReversali, ui->frmDate_0});
            ui->lblDalMR->setText(mandati ? u"Dal Mandato n."_s : u"Dalla Reversale n."_s);
            ui->lblAlMR->setText(mandati ? u"Al mandato n."_s : u"Alla Reversale n."_s);
            RiempiSerie();
            if (nome >= 24) {
                mostra({ui->lblDalMR, ui->lblAlMR, ui->cmbSelezioniDal, ui->cmbSelezioniAl, ui->frmDate_0},
                       false);
                pulsante(u"Anteprima"_s)->setVisible(false);
                pulsante(u"Elabora"_s)->setVisible(true);
            }
            break;
        }
        case 39:
            mostra({ui->frmPdcF}, false);
            mostra({ui->frmMandatiReversali, ui->chkPagina, ui->frmDate_6});
            mostra({ui->lblDalMR, ui->lblAlMR, ui->cmbSelezioniDal, ui->cmbSelezioniAl}, false);
            RiempiSerie();
            break;
        default:
            break;
    }
}

// The master tables and the budgets by centre.
void frmStampeF::impostaTabelleBudget(int nome) {
    const claEnte& ente = Globale::Ente();
    switch (nome) {
        case 15:
            mostra({ui->frmCliFor});
            ui->optRagSoc->setChecked(true);
            if (!ente.FlCategorieCF) abilita({ui->ucoCatCF, ui->lblCat, ui->optCategoria}, false);
            break;
        case 16:
            mostra({ui->frmPag});
            ui->optCodPag->setChecked(true);
            break;
        case 35:
        case 85:
            mostra({ui->frmCdC});
            break;
        case 41:
            mostra({ui->frmPdcF}, false);
            mostra({ui->frmBudgetFin});
            ui->ucoCdR->Apri();
            break;
        case 42:
        case 43:
            mostra({ui->frmBudgetFin});
            ui->ucoCdR->Apri();
            ui->chkEntrateProventi->setText(u"Proventi"_s);
            ui->chkUsciteCosti->setText(u"Costi"_s);
            mostra({ui->chkVociCdC}, false);
            mostra({ui->cmbCdC, ui->lblCdC, ui->cmbVisualizzazione, ui->lblVisualizzazione});
            // The entries carry no code, so Opzioni stores the displayed text itself as the
            // choice, for example "Livello 1". Changing the wording changes what the builder
            // receives.
            ui->cmbCdC->addItems({QString(), u"Livello 1"_s, u"Livello 2"_s, u"Livello 3"_s});
            ui->cmbVisualizzazione->addItems(
                {u"Mastro"_s, u"Conto"_s, u"Partita"_s, u"Mastro, Conto"_s, u"Mastro, Conto, Partita"_s});
            // Index 4 is the last entry, the one with all three levels; an entry inserted before
            // it would require a new index.
            ui->cmbVisualizzazione->setCurrentIndex(4);
            if (nome == 43) {
                mostra({ui->chkBudgetCdR, ui->chkUnaPerPagina});
                // The picker opens when chkBudgetCdR is ticked and is emptied and locked again
                // when it is unticked.
                abilita({ui->ucoCdR, ui->lblCdR}, false);
            }
            break;
        case 47:
            mostra({ui->chkDettagliTabelle});
            break;
        default:
            break;
    }
}

// Works on the amounts as they stand in the fields, saved or not. Exceptions are turned into a
// message here because the method is also called from eventFilter, and Qt does not support
// exceptions that leave an event handler.
void frmStampeF::CalcolaCassaPresunta() {
    try {
        const std::optional<ReportStampeF::CassaPresunta> p =
            ReportStampeF::CalcolaCassaPresunta(*Globale::Run().cnAzienda, Globale::Run().AnnoCorrente,
                                                Globale::ImportoDaTesto(ui->txtAvanzo->text()),
                                                Globale::ImportoDaTesto(ui->txtDisavanzo->text()));
        if (!p) return;  // the frame keeps its state
        ui->txtAAP->setText(p->AAP.format(2, true));
        ui->txtRAP->setText(p->RAP.format(2, true));
        ui->txtRPP->setText(p->RPP.format(2, true));
        ui->txtACP->setText(p->ACP.format(2, true));
        ui->fraACP->setVisible(true);
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Errore : "_s + QString::fromUtf8(e.what()));
    }
}

void frmStampeF::RiempiSerie() {
    Globale::ImpostaAspettoControllo(ui->cmbSerie);
    // Holds back the currentIndexChanged rule while the list is emptied, filled and positioned.
    // Otherwise the orders would be read again at each of these steps; now they are read once, by
    // the call at the end.
    const QSignalBlocker blocco(ui->cmbSerie);
    ui->cmbSerie->clear();
    for (const ReportStampeF::Voce& v : ReportStampeF::Serie(*Globale::Run().cnAzienda))
        ui->cmbSerie->addItem(v.testo, v.codice);
    // Report 39 starts with no series chosen, the others with the first one. An empty list also
    // ends with no choice.
    if (nome_ != 39 && ui->cmbSerie->count() > 0)
        ui->cmbSerie->setCurrentIndex(0);
    else
        ui->cmbSerie->setCurrentIndex(-1);
    if (nome_ == 22 || nome_ == 23) RiempiOrdini();
}

void frmStampeF::RiempiOrdini() {
    std::optional<int> serie;
    // With no series selected the optional stays empty, which Ordini receives as the absence of a
    // series and not as a series numbered 0.
    if (ui->cmbSerie->currentIndex() >= 0) serie = ui->cmbSerie->currentData().toInt();
    // The callers reach this method only for reports 22 and 23, so the comparison with 22 is
    // enough to tell mandati from reversali.
    const std::vector<ReportStampeF::Voce> ordini =
        ReportStampeF::Ordini(*Globale::Run().cnAzienda, nome_ == 22, Globale::Run().AnnoCorrente, serie);
    for (QComboBox* c : {ui->cmbSelezioniDal, ui->cmbSelezioniAl}) {
        Globale::ImpostaAspettoControllo(c);
        c->clear();
        for (const ReportStampeF::Voce& v : ordini) c->addItem(v.testo, v.codice);
        // Adding the first item to an empty combo selects it automatically. This removes the
        // selection, so that no order is chosen until the user picks one.
        c->setCurrentIndex(-1);
    }
}

void frmStampeF::RiempiRaggruppamenti() {
    const claEsercizio& es = Globale::Esercizio();
    const QStringList voci = ReportStampeF::Raggruppamenti(es.GestCdR, es.GestUPB);
    ui->lblRaggruppa->setVisible(!voci.isEmpty());
    for (QComboBox* c : {ui->cmbRaggruppa1, ui->cmbRaggruppa2, ui->cmbRaggruppa3}) {
        c->clear();
        c->addItems(voci);
        c->setCurrentIndex(-1);
        // With no groupings the label and all the combos disappear. The third combo needs three
        // entries: with two possible groupings, two combos already cover them.
        c->setVisible(!voci.isEmpty() && (c != ui->cmbRaggruppa3 || voci.size() == 3));
        Globale::ImpostaAspettoControllo(c);
    }
}

// Reports on payment and collection orders start with this check. The user may read the list or
// decline, and the report can be printed in either case.
void frmStampeF::ControllaEccezioni() {
    const QString elenco = GestFin_->ControllaManRev();
    if (elenco.isEmpty()) return;
    if (Seams::prompt().message(
            u"La procedura ha rilevato eccezioni su Mandati e Reversali. Vuoi vedere il dettaglio?"_s,
            Buttons::YesNo, Icon::Information) == Answer::Yes)
        FinestraTesto::mostra(elenco, true);
}

// Takes a snapshot of the window under the object names of the widgets: typed or displayed text
// goes to testi, chosen values go to scelte. Renaming a widget in the form therefore changes the
// key under which its value is stored. Hidden and disabled widgets are read too, which is why the
// rules clear what they lock.
OpzioniStampa frmStampeF::Opzioni() const {
    OpzioniStampa o = Stampe::OpzioniFinestra(*this, nome_);
    // findChildren searches the whole tree, so the prefix is needed to leave out line edits that
    // belong to other controls.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        if (e->objectName().startsWith(u"txt"_s)) o.testi[e->objectName()] = e->text();
    // No selection gives an invalid value under the key. An entry with a code gives the code, as
    // in cmbSerie, and one without a code gives its text, as in cmbCdC.
    for (QComboBox* c : findChildren<QComboBox*>())
        if (c->objectName().startsWith(u"cmb"_s))
            o.scelte[c->objectName()] = c->currentIndex() < 0        ? QVariant()
                                        : c->currentData().isValid() ? c->currentData()
                                                                     : QVariant(c->currentText());
    for (CampoRicerca* p : findChildren<CampoRicerca*>()) o.testi[p->objectName()] = p->Text();
    for (ComboRicerca* p : findChildren<ComboRicerca*>()) o.testi[p->objectName()] = p->Text();
    for (ucoData* d : findChildren<ucoData*>()) o.testi[d->objectName()] = d->FormattedText();
    // For these pickers the key is composed and stored even if nothing was chosen, unlike the
    // look-ups that follow.
    for (ucoPdcF* p : findChildren<ucoPdcF*>())
        o.scelte[p->objectName()] =
            ComposizioneStampa::ChiaveContoF(p->Tipo, p->Titolo, p->Categoria, p->Capitolo, p->Voce);
    // The codes of the look-ups, set only when one is chosen.
    const auto codice = [&o](QWidget* w, const QVariant& v, bool scelto) {
        // When nothing is chosen the key is missing altogether, so the reader can tell "no choice"
        // from a code that happens to be 0.
        if (scelto) o.scelte[w->objectName()] = v;
    };
    for (ucoUPB* p : findChildren<ucoUPB*>()) codice(p, p->Codice(), !p->Text().isEmpty());
    for (ucoCdR* p : findChildren<ucoCdR*>()) codice(p, p->Codice(), !p->Text().isEmpty());
    for (ucoResponsabile* p : findChildren<ucoResponsabile*>()) codice(p, p->Codice(), !p->Text().isEmpty());
    for (ucoStatoIA* p : findChildren<ucoStatoIA*>()) codice(p, p->Codice(), !p->Text().isEmpty());
    // This look-up is judged by its code instead of its text, and 0 stands for no party chosen.
    for (ucoCliFor* p : findChildren<ucoCliFor*>()) codice(p, p->Codice, p->Codice != 0);
    // The party category by its code (its text stays among the texts, for the headings).
    for (ucoCatCF* p : findChildren<ucoCatCF*>()) codice(p, p->Codice(), !p->Codice().isEmpty());
    // A first level other than 0 is enough to count as a choice, so an account given only down to
    // Mastro is passed on as well. The centres below follow the same rule with Livello1.
    for (ucoPdcEP* p : findChildren<ucoPdcEP*>())
        codice(p, ComposizioneStampa::ChiaveContoEP(p->Mastro, p->Conto, p->Partita), p->Mastro != 0);
    for (ucoCdC* p : findChildren<ucoCdC*>())
        codice(p, ComposizioneStampa::ChiaveCentro(p->Livello1, p->Livello2, p->Livello3), p->Livello1 != 0);
    for (ucoIvaReg* r : findChildren<ucoIvaReg*>())
        if (!r->Codice().isEmpty()) o.scelte[r->objectName()] = r->Codice().toInt();
    return o;
}

void frmStampeF::nonDisponibile() const {
    Seams::prompt().warning(windowTitle() + u": funzione non disponibile in questa versione."_s);
}

// The common path of the toolbar and of the direct print calls. Without a registered builder it
// warns and returns false; otherwise the result is that of Concludi. Exceptions are not caught
// here: Toolbar_ButtonClick does it for the buttons, while a direct caller has to handle them
// itself.
bool frmStampeF::esegui(ModoCostruttore modo, int NumReg, int NumLiq) {
    const CostruttoreStampa* c = CostruttoriStampa::Trova(nome_);
    if (!c) {
        nonDisponibile();
        return false;
    }
    // Lives until the method returns, so it also covers the time spent in Concludi.
    Clessidra clessidra;
    OpzioniStampa o = Opzioni();
    o.NumReg = NumReg;
    o.NumLiq = NumLiq;
    EsitoCostruttore esito = (*c)(o, modo);
    // The detail reports keep in the grouping combos the item level they added.
    if ((nome_ == DettaglioImpAcc::kAccertamenti || nome_ == DettaglioImpAcc::kImpegni) &&
        esito.tipo == EsitoCostruttore::Tipo::Lavoro) {
        DettaglioImpAcc::Raggruppamenti r{ui->cmbRaggruppa1->currentText(), ui->cmbRaggruppa2->currentText(),
                                          ui->cmbRaggruppa3->currentText()};
        DettaglioImpAcc::CompletaRaggruppamenti(r);
        // Only a combo whose text differs from the completed value is moved, and only if its list
        // has that value: findText gives -1 for a missing one and the combo then stays as it is.
        for (const auto& [combo, valore] :
             {std::pair{ui->cmbRaggruppa1, r.R1}, std::pair{ui->cmbRaggruppa2, r.R2},
              std::pair{ui->cmbRaggruppa3, r.R3}})
            if (combo->currentText() != valore && combo->findText(valore) >= 0)
                combo->setCurrentIndex(combo->findText(valore));
    }
    return Stampe::Concludi(esito, windowTitle(),
                            window()->parentWidget() ? window()->parentWidget() : nullptr);
}

// Which widgets are reset is decided by their Tag property, CMB, BL or UCO, and a tag on a widget
// of another type is ignored. Check boxes and radio buttons have no branch here and keep their
// state, unless a rule set off by the clearing changes them.
void frmStampeF::annulla() {
    for (QWidget* w : findChildren<QWidget*>()) {
        const QString tag = w->property("Tag").toString();
        if (tag == u"CMB") {
            if (auto* c = qobject_cast<QComboBox*>(w)) c->setCurrentIndex(-1);
        } else if (tag == u"BL") {
            if (auto* e = qobject_cast<QLineEdit*>(w)) e->clear();
        } else if (tag == u"UCO") {
            if (auto* p = qobject_cast<CampoRicerca*>(w))
                p->Clear();
            else if (auto* r = qobject_cast<ComboRicerca*>(w))
                r->Clear();
        }
    }
}

void frmStampeF::Toolbar_ButtonClick(const QString& chiave) {
    // Builders may throw, and an exception must not leave a slot and reach the Qt event loop, so
    // it ends here as a message.
    try {
        if (chiave == u"Annulla") {
            annulla();
        } else if (chiave == u"Anteprima") {
            (void)esegui(ModoCostruttore::Anteprima);
        } else if (chiave == u"Elabora") {
            // Elabora has no mode of its own: the builder runs in preview mode, and the report
            // number alone says that it is 24 or 25. For other reports the command does nothing.
            if (nome_ == 24 || nome_ == 25) (void)esegui(ModoCostruttore::Anteprima);
        } else if (chiave == u"Esporta") {
            if (nome_ == 10) (void)esegui(ModoCostruttore::Esporta);
        } else if (chiave == u"PDF") {
            // The report is already the right one here, so the calls do not go through setNome
            // again and the user's choices are kept.
            if (nome_ == 2) (void)StampaImpegni(true);
            if (nome_ == 3) (void)StampaAccertamenti(true);
        }
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
    }
}

bool frmStampeF::StampaImpegni(bool PDF, int NumReg, int NumLiq) {
    // setNome is skipped when report 2 is already set, because it would put the options back to
    // their starting state, for example unticking chkDettLiqRes after ImpostaFormato had ticked
    // it.
    if (nome_ != 2) setNome(2);
    return esegui(PDF ? ModoCostruttore::Pdf : ModoCostruttore::Anteprima, NumReg, NumLiq);
}

bool frmStampeF::StampaAccertamenti(bool PDF, int NumReg) {
    if (nome_ != 3) setNome(3);
    // No settlement number is passed here, so esegui uses its default for NumLiq.
    return esegui(PDF ? ModoCostruttore::Pdf : ModoCostruttore::Anteprima, NumReg);
}

void frmStampeF::closeEvent(QCloseEvent* e) {
    // Released at the close and not at the destruction of the window. setNome uses this object for
    // its checks, so a window that has been closed must not be given a new report.
    GestFin_.reset();
    QWidget::closeEvent(e);
}

void frmStampeF::ImpostaFormato(bool esteso, bool dettagli) {
    // Call this after setNome(2) or setNome(3), which untick chkDettLiqRes. Changing chkIAEsteso
    // also runs its rule, which hides or shows the account range and the ordering options.
    ui->chkIAEsteso->setChecked(esteso);
    ui->chkDettLiqRes->setChecked(dettagli);
}
