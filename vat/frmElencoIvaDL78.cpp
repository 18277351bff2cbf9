/*
 * Runs the same calculate, print and write sequence as the 2013 window, on a claElencoIvaDL78
 * object held in elenco_. Calcola creates the object and CaricaOperazioni fills it, reporting
 * problems in a text window; success makes the print and file buttons visible, subject to the
 * user's rights. Calcola is not disabled afterwards, so it can be repeated, each time with a new
 * object. Stampa can leave out the excluded movements.
 */
#include "vat/frmElencoIvaDL78.h"

#include "body/claEnte.h"
#include "common/report/LavoroStampa.h"
#include "common/report/NomiLayout.h"
#include "common/report/frmCRV.h"
#include "common/run/Errors.h"
#include "common/run/FinestraTesto.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/ControlliFiscali.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/Clessidra.h"
#include "common/widgets/EseguiStampa.h"
#include "common/widgets/ucoData.h"
#include "shell/widgets/RegistroFinestre.h"
#include "ui_frmElencoIvaDL78.h"
#include "vat/ElenchiIva.h"
#include "vat/OperazioniDL78.h"
#include "vat/claElencoIvaDL78.h"
#include "vat/widgets/FinestraElenco.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {
// The same menu key as in the 2013 window, so one permission governs both.
const QString kMenuElencoIvaDL78 = u"mnuElencoIvaCF"_s;
}

frmElencoIvaDL78::frmElencoIvaDL78(QWidget* parent)
    : QWidget(parent),
      ui(std::make_unique<Ui::frmElencoIvaDL78>()),
      autorizzazione_(claAutorizzazione::Crea()) {
    ui->setupUi(this);
    Globale::CentraForm(this);
    const RunState& run = Globale::Run();
    autorizzazione_.Autorizzazione(run.UtenteCorrente.Nome, kMenuElencoIvaDL78, run.UtenteCorrente.Gruppo);

    // Built after the rights are read, since the buttons depend on them.
    Iva::PulsantiElenco(ui->Toolbar, autorizzazione_, true,
                        [this](const QString& k) { Toolbar_ButtonClick(k); });

    setWindowTitle(u"Elenco IVA Clienti e Fornitori (DL 78/2010)"_s);
    Globale::ImpostaAspettoForm(this);
    ui->txtIVA->clear();
    Iva::ImpostaPresentatore(ui->txtCodFiscIntermediario, ui->txtNumCAF, ui->optPredisposto_0,
                             ui->frmPresentatore);
    connect(ui->chkImpegno, &QCheckBox::toggled, this, &frmElencoIvaDL78::chkImpegno_Click);

    const QString rifiuto = Iva::RifiutoElenco(
        2010, u"Attenzione, l'elenco Clienti e Fornitori è previsto a partire dal 2010!"_s);
    if (!rifiuto.isEmpty()) {
        Seams::prompt().error(rifiuto);
        // Closing is queued because the window is still under construction and has yet to be
        // shown.
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

// The members' types are complete here, as their unique_ptr deleters require.
frmElencoIvaDL78::~frmElencoIvaDL78() = default;

void frmElencoIvaDL78::chkImpegno_Click() {
    ui->frmPresentatore->setEnabled(ui->chkImpegno->isChecked());
}

void frmElencoIvaDL78::Toolbar_ButtonClick(const QString& chiave) {
    try {
        if (chiave == u"Calcola"_s)
            Calcola();
        else if (chiave == u"Stampa"_s)
            Stampa();
        else if (chiave == u"Elabora"_s)
            ElaboraFile();
    } catch (const std::exception& e) {
        // Clears a wait cursor left by a command that threw, so the error is not shown under it.
        QApplication::restoreOverrideCursor();
        Errori::Confine(e, objectName());
    }
}

void frmElencoIvaDL78::Calcola() {
    bool riuscito = false;
    {
        Clessidra c;
        elenco_ = std::make_unique<claElencoIvaDL78>();
        // CaricaOperazioni dereferences elenco_, so it must follow the creation, and it is skipped
        // when creata() is false.
        riuscito = elenco_->creata() && CaricaOperazioni();
    }
    if (riuscito) {
        Globale::Pulsante(ui->Toolbar, u"Stampa"_s)->setVisible(autorizzazione_.FlStampa);
        Globale::Pulsante(ui->Toolbar, u"Elabora"_s)->setVisible(autorizzazione_.flInserisci);
    }
}

// Expects elenco_ to be set and a wait cursor to be active, as Calcola arranges. Any reported
// problem makes the result false, whatever the loader returned.
bool frmElencoIvaDL78::CaricaOperazioni() {
    QStringList problemi;
    const bool esito = Iva::CaricaOperazioniDL78(*elenco_, Globale::Run().AnnoCorrente, problemi);
    if (!problemi.isEmpty()) {
        // Override cursors form a stack: the wait cursor is taken off while the user reads the
        // problems and put back afterwards, so that the restore at the end of Calcola's block
        // still finds its match.
        QApplication::restoreOverrideCursor();
        FinestraTesto::mostra(problemi.join(u"\r\n"_s) + u"\r\n"_s, true);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return false;
    }
    return esito;
}

void frmElencoIvaDL78::Stampa() {
    // No is the default answer, and anything but Yes adds the filter that keeps rows marked
    // FlEscluso out of the print.
    const Answer a =
        Seams::prompt().message(u"Vuoi stampare anche i movimenti esclusi dalla comunicazione?"_s,
                                Buttons::YesNo, Icon::Question, {}, Answer::No);
    LavoroStampa l;
    l.layout = NomiLayout::ElencoIvaDL78;
    l.titolo = u"Stampa Elenco IVA Clienti e Fornitori DL 78/2010"_s;
    l.didascalia = l.titolo;
    Iva::IntestazioneStampa(l);
    if (a != Answer::Yes) l.filtri.push_back({u"TmpECF.FlEscluso"_s, false});
    const Stampe::EsitoStampa esito =
        Stampe::EseguiStampa(l, Stampe::Destinazione::Anteprima, {}, parentWidget());
    if (esito.eseguita) visore_ = esito.visore;
}

void frmElencoIvaDL78::ElaboraFile() {
    const int anno = Globale::Run().AnnoCorrente;
    // The year test holds for the following year alone: for the 2010 list 2011 passes, while 2010
    // and 2012 do not. The 2013 window takes any later year.
    const std::optional<Iva::Impegno> impegno =
        Iva::LeggiImpegno(ui->chkImpegno, ui->txtCodFiscIntermediario, ui->ucoDataImpegno,
                          ui->optPredisposto_0, [anno](int a) { return a == anno + 1; });
    if (!impegno) return;
    // The proposed name joins the tax code and the year, ending for example in _2010.ecf.
    const std::optional<QString> scelto = Seams::files().saveFile(
        u"Salva con nome"_s, Globale::Ente().CodFisc + u'_' + QString::number(anno) + u".ecf"_s,
        u"File ECF (*.ecf)"_s);
    if (!scelto) return;
    ui->lblPercorso->setText(*scelto);
    // An empty name has already cleared the path label, but nothing is written.
    if (scelto->isEmpty()) return;
    bool riuscito = false;
    {
        Clessidra c;
        // With no list object Elabora is not called and the outcome is a failure.
        riuscito = elenco_ && elenco_->Elabora(*scelto, ui->txtCodFiscIntermediario->text(),
                                               ui->txtNumCAF->text().toInt(), impegno->tipo, impegno->data);
    }
    // The object's own message is used if it exists, otherwise the current text of the box.
    Iva::EsitoElaborazione(riuscito, elenco_ ? elenco_->MsgErr : ui->txtIVA->toPlainText(), ui->txtIVA);
}

void RegistraFinestraElencoIvaDL78() {
    RegistroFinestre::registraFinestra(u"frmElencoIvaDL78"_s,
                                       [] { return static_cast<QWidget*>(new frmElencoIvaDL78); });
}
