/*
 * Collects the parameters of an invoice run, hands them to claFendriFatt::GeneraFatture once the
 * user has confirmed, and prints the numbers that run assigned. The constructor builds the form
 * and wires its toolbar to Elabora and Stampa. Elabora writes the outcome into lblShow_ and leaves
 * the register, its text and the number range in registro_, testoRegistro_, primo_ and ultimo_;
 * Stampa reads them back. A registro_ of 0 means there is no range to print.
 * StampaIntervalloFatture uses none of these fields and builds the print job from its arguments
 * and the working year.
 */
#include "inhouse_window/widgets/PannelloFatturazione.h"

#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/NumeroFattura.h"
#include "common/widgets/Clessidra.h"
#include "common/widgets/EseguiStampa.h"
#include "common/widgets/ucoData.h"
#include "common/widgets/ucoToolbar.h"
#include "inhouse/billing/claFendriFatt.h"
#include "inhouse_window/widgets/Nominato.h"
#include "invoices/FiltriSdI.h"
#include "lookups/ucoIvaReg.h"
#include "parties/ucoCliFor.h"
#include "shell/claAbilitazioni.h"
#include "shell/frmMain.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The widgets in dentro arrive without a parent; adding them to the layout of g makes the box
// their owner. The box itself has no parent until it ends up in the panel's layout.
QGroupBox* gruppo(const QString& titolo, const QString& nome, std::initializer_list<QWidget*> dentro) {
    auto* g = new QGroupBox(titolo);
    g->setObjectName(nome);
    auto* l = new QHBoxLayout(g);
    for (QWidget* w : dentro) l->addWidget(w);
    // Each frame's options are a choice of their own.
    auto* scelta = new QButtonGroup(g);
    // qobject_cast gives null for anything but a radio button, so the check box of
    // fraTipoContratto stays out of the group and toggles freely.
    for (QWidget* w : dentro)
        if (auto* o = qobject_cast<QRadioButton*>(w)) scelta->addButton(o);
    return g;
}

}  // namespace

// The fields are created without a parent and pass to the panel through the layouts. Their initial
// state is set before the signals are connected, so no handler runs while the form is still being
// built.
PannelloFatturazione::PannelloFatturazione(QWidget* parent) : QWidget(parent) {
    setObjectName(u"frmParametri"_s);
    optFendri_ = nominato(new QRadioButton(u"Fendri"_s), u"optFendriLumo_0"_s);
    optDravenz_ = nominato(new QRadioButton(u"Dravenz"_s), u"optFendriLumo_1"_s);
    optCanone_ = nominato(new QRadioButton(u"Fatture Canone Annuale"_s), u"optGen_0"_s);
    optConsumi_ = nominato(new QRadioButton(u"Fatture Consumi"_s), u"optGen_1"_s);
    chkPrezzoInGiorni_ = nominato(new QCheckBox(u"Calcola prezzo in giorni"_s), u"chkPrezzoInGiorni"_s);
    chkSplitPayment_ = nominato(new QCheckBox(u"Split Payment"_s), u"chkSplitPayment"_s);
    txtDescrizioneGen_ = nominato(new QLineEdit, u"txtDescrizioneGen"_s);
    ucoCliForFendri_ = nominato(new ucoCliFor, u"ucoCliForFendri"_s);
    ucoDataRegGen_ = nominato(new ucoData, u"ucoDataRegGen"_s);
    ucoDataInizioCdA_ = nominato(new ucoData, u"ucoDataInizioCdA"_s);
    ucoIvaRegGen_ = nominato(new ucoIvaReg, u"ucoIvaRegGen"_s);
    ucoIvaRegGenPA_ = nominato(new ucoIvaReg, u"ucoIvaRegGenPA"_s);
    lblShow_ = nominato(new QLabel, u"lblShow"_s);
    lblShow_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ucoTbFendriFatt_ = nominato(new ucoToolbar, u"ucoTbFendriFatt"_s);
    ucoTbFendriFatt_->ButtonCustomAdd(u"Elabora"_s, u"Elabora"_s, u"Genera le fatture"_s);
    ucoTbFendriFatt_->ButtonCustomAdd(u"Stampa"_s, u"Stampa"_s, u"Stampa le fatture generate"_s);
    ucoTbFendriFatt_->ButtonDisable(u"Stampa"_s);
    // One option of each pair starts checked, and an exclusive group does not let a click clear
    // its last choice. txtDescrizioneGen_ starts enabled, which already agrees with optCanone_, so
    // nothing is lost by connecting toggled later.
    optFendri_->setChecked(true);
    optCanone_->setChecked(true);

    auto* griglia = new QGridLayout;
    int riga = 0;
    // riga is captured by reference and grows in the second addWidget, so label and widget share a
    // row: the first call fills row 0 and leaves riga at 1. The order of the calls below is the
    // order on screen.
    auto campo = [&](const QString& etichetta, QWidget* w) {
        auto* l = new QLabel(etichetta);
        l->setBuddy(w);
        griglia->addWidget(l, riga, 0);
        griglia->addWidget(w, riga++, 1);
    };
    campo(u"Descrizione"_s, txtDescrizioneGen_);
    campo(u"Cliente/Fornitore (opzionale)"_s, ucoCliForFendri_);
    campo(u"Data Reg."_s, ucoDataRegGen_);
    campo(u"Registro IVA"_s, ucoIvaRegGen_);
    campo(u"Registro IVA Fatture PA"_s, ucoIvaRegGenPA_);
    campo(u"Data Inizio Periodo CdA (fisso)"_s, ucoDataInizioCdA_);

    auto* opzioni = new QHBoxLayout;
    opzioni->addWidget(gruppo(u"Tipo Contratti"_s, u"fraTipoContratti"_s, {optFendri_, optDravenz_}));
    opzioni->addWidget(gruppo(u"Tipo Fatturazione "_s, u"fraTipoFatturazione"_s, {optCanone_, optConsumi_}));
    opzioni->addWidget(gruppo(u"Tipo Contratto"_s, u"fraTipoContratto"_s, {chkSplitPayment_}));
    opzioni->addWidget(chkPrezzoInGiorni_);
    opzioni->addStretch();
    // The fix-up of the working year's invoice rows: rounded to the cent, their
    // invoices' totals recomputed (the engine asks and reports).
    auto* cmdElabora = nominato(new QPushButton(u"Arrotonda+CalcIVA"_s), u"cmdElabora"_s);
    opzioni->addWidget(cmdElabora);
    // The lambda does not capture the panel, so the parameters entered in the form have no
    // influence on this fix-up.
    connect(cmdElabora, &QPushButton::clicked, this, [] {
        Clessidra c;
        (void)claFendriFatt().ElaboraFatture();
    });

    auto* l = new QVBoxLayout(this);
    l->addWidget(ucoTbFendriFatt_);
    l->addLayout(opzioni);
    l->addLayout(griglia);
    l->addWidget(lblShow_);
    l->addStretch();

    const int anno = Globale::Run().AnnoCorrente;
    ucoDataRegGen_->Anno = qint16(anno);
    // Both registers get the same FlagCF before Apri. Without a company connection Apri is skipped
    // and the panel is still built, with the registers unopened.
    for (ucoIvaReg* r : {ucoIvaRegGen_, ucoIvaRegGenPA_}) {
        r->FlagCF = u"C"_s;
        if (Globale::Run().cnAzienda) r->Apri();
    }
    // The description can be edited for the annual fee only. Disabling the field keeps its text,
    // which Elabora passes on in either case.
    connect(optCanone_, &QRadioButton::toggled, txtDescrizioneGen_, &QWidget::setEnabled);
    connect(ucoTbFendriFatt_, &ucoToolbar::ButtonClick, this, [this](const QString& chiave) {
        if (chiave == u"Elabora")
            Elabora();
        else if (chiave == u"Stampa")
            Stampa();
    });
}

// Checks the input, asks, runs the engine and then records the range for Stampa. An empty string
// from GeneraFatture means success; anything else is the text to show. A failed check or a No
// clears the label but leaves the previous run's range, which can still be printed.
void PannelloFatturazione::Elabora() {
    Prompt& p = Seams::prompt();
    lblShow_->clear();
    if (!ucoDataRegGen_->Value().isValid()) {
        p.message(u"Attenzione, inserire la data di emissione delle fatture!"_s, Buttons::Ok, Icon::None);
        return;
    }
    if (ucoIvaRegGenPA_->Text().isEmpty()) {
        p.message(u"Attenzione, inserire il registro IVA Vendite PA!"_s, Buttons::Ok, Icon::None);
        return;
    }
    // Stops without a message. The constructor checks one option in each pair and the groups are
    // exclusive, so ordinary clicks do not lead here.
    if ((!optCanone_->isChecked() && !optConsumi_->isChecked()) ||
        (!optFendri_->isChecked() && !optDravenz_->isChecked()))
        return;
    if (p.message(u"Confermi la generazione delle fatture?"_s, Buttons::YesNo, Icon::Question) != Answer::Yes)
        return;
    // f outlives the block below because the numbers and warnings of the run are read from it
    // afterwards; c ends with the block, before any message is shown.
    claFendriFatt f;
    QString esito;
    {
        Clessidra c;
        // The options become plain values: optCanone_ gives 0 and optConsumi_ 1, and the fifth
        // argument is true for optDravenz_. Consumption invoices with optDravenz_ checked thus
        // pass 1 and true.
        esito = f.GeneraFatture(optCanone_->isChecked() ? 0 : 1, 0, ucoIvaRegGenPA_->Codice().toInt(),
                                ucoDataRegGen_->Value().toDate(), !optFendri_->isChecked(),
                                txtDescrizioneGen_->text(), ucoCliForFendri_->Codice,
                                chkPrezzoInGiorni_->isChecked(), ucoDataInizioCdA_->Text(),
                                chkSplitPayment_->isChecked());
    }
    if (!esito.isEmpty()) {
        p.warning(esito);
        // Without this reset Stampa would offer the invoices of an earlier run as if they were the
        // result of this one.
        registro_ = 0;
        primo_ = ultimo_ = 0;
        ucoTbFendriFatt_->ButtonDisable(u"Stampa"_s);
        return;
    }
    QString testo;
    // Reset after success too: a run may number nothing, and then neither block below would
    // overwrite the old range.
    registro_ = 0;
    primo_ = ultimo_ = 0;
    // The range printed is the one the run numbered: the PA register's when the
    // other stayed empty.
    if (f.MaxNumRegN() != 0) {
        // Example: 101 to 120 here and 5 to 8 in the PA register put two lines in the text, but
        // 101 to 120 is kept for printing, because the PA block finds registro_ already set. With
        // nothing numbered here MaxNumRegN is 0 and 5 to 8 is kept.
        testo += u"Generate fatture su "_s + ucoIvaRegGen_->Text() + u" dalla nr. "_s +
                 QString::number(f.MinNumRegN()) + u" alla nr. "_s + QString::number(f.MaxNumRegN()) +
                 u"\r\n"_s;
        registro_ = ucoIvaRegGen_->Codice().toInt();
        testoRegistro_ = ucoIvaRegGen_->Text();
        primo_ = f.MinNumRegN();
        ultimo_ = f.MaxNumRegN();
    }
    if (f.MaxNumRegPA() != 0) {
        testo += u"Generate fatture su "_s + ucoIvaRegGenPA_->Text() + u" dalla nr. "_s +
                 QString::number(f.MinNumRegPA()) + u" alla nr. "_s + QString::number(f.MaxNumRegPA()) +
                 u"\r\n"_s;
        if (registro_ == 0) {
            registro_ = ucoIvaRegGenPA_->Codice().toInt();
            testoRegistro_ = ucoIvaRegGenPA_->Text();
            primo_ = f.MinNumRegPA();
            ultimo_ = f.MaxNumRegPA();
        }
    }
    if (f.MaxNumRegN() == 0 && f.MaxNumRegPA() == 0)
        testo += u"Attenzione, non è stata generata nessuna fattura!"_s + u"\r\n"_s;
    testo += f.WarningDoc() + u"\r\n"_s;
    // trimmed removes the line break left at the end, also when WarningDoc adds no text.
    lblShow_->setText(testo.trimmed());
    if (registro_ != 0)
        ucoTbFendriFatt_->ButtonEnable(u"Stampa"_s);
    else
        ucoTbFendriFatt_->ButtonDisable(u"Stampa"_s);
}

// Only describes the job; Stampa has it carried out. Being static, it can be called without a
// panel.
LavoroStampa PannelloFatturazione::StampaIntervalloFatture(int registro, qint64 primo, qint64 ultimo,
                                                           const QString& testoRegistro) {
    const int anno = Globale::Run().AnnoCorrente;
    LavoroStampa l;
    l.layout = Globale::NomeReportFatture(anno);
    l.formuleFacoltative[u"NumeroFattura"_s] =
        Globale::FormulaNumeroRicevuta(anno, Globale::Abilitazioni().NumerazioneFatture());
    // The inner quotes belong to the value: the formula is a text literal.
    l.formuleFacoltative[u"IntestazioneFattura"_s] = u"\"Fattura n. \""_s;
    // The two conditions on NumReg close the range at both ends: 101 and 120 select those two and
    // what lies between. primo and ultimo are narrowed to int here, so they must fit one.
    l.filtri = {{u"Ricevute.Anno"_s, anno},
                {u"Ricevute.Tipo"_s, u"F"_s},
                {u"Ricevute.IvaReg"_s, registro},
                {u"Ricevute.NumReg"_s, int(primo), FiltroStampa::Confronto::DaIn},
                {u"Ricevute.NumReg"_s, int(ultimo), FiltroStampa::Confronto::FinoA}};
    // The layout reads the documents from NumReg to its formula NumRegAl (NumReg
    // itself unless a job sets it).
    l.parametri = {
        {u"Anno"_s, anno}, {u"IvaReg"_s, registro}, {u"NumReg"_s, int(primo)}, {u"Tipo"_s, u"F"_s}};
    l.formule[u"NumRegAl"_s] = QString::number(ultimo);
    l.titolo = u"Stampa Fatture "_s + testoRegistro;
    l.didascalia = l.titolo;
    return l;
}

// Changes the button alone. While registro_ is 0 a click still does nothing, because Stampa
// returns first.
void PannelloFatturazione::AbilitaStampa() {
    ucoTbFendriFatt_->ButtonEnable(u"Stampa"_s);
}

// Prints what the last run recorded, not what the form shows now: choosing another register after
// Elabora changes neither the range nor the title.
void PannelloFatturazione::Stampa() {
    if (registro_ == 0) return;
    Clessidra c;
    (void)Stampe::EseguiStampa(StampaIntervalloFatture(registro_, primo_, ultimo_, testoRegistro_),
                               Stampe::Destinazione::Anteprima, {}, frmMain::Corrente(), false);
}
