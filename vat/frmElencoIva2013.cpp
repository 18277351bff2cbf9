/*
 * Takes the year's journal entries to a printed list and a written file, in steps the user starts
 * from the toolbar. Calcola builds the claElencoIva2013 object, held in elenco_, and has it
 * filled; ElaboraFile then writes the file from that object, while Stampa prints through a report
 * layout. The print and file buttons become visible once a Calcola ends without warnings and the
 * user has the right to them. Toolbar commands pass through Toolbar_ButtonClick, which catches
 * their exceptions.
 */
#include "vat/frmElencoIva2013.h"

#include "body/claEnte.h"
#include "common/db/Db.h"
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
#include "common/widgets/Grid.h"
#include "common/widgets/GridDefs.h"
#include "common/widgets/ucoData.h"
#include "shell/widgets/RegistroFinestre.h"
#include "ui_frmElencoIva2013.h"
#include "vat/ElenchiIva.h"
#include "vat/Operazioni2013.h"
#include "vat/claElencoIva2013.h"
#include "vat/widgets/FinestraElenco.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
const QString kMenuElencoIva2013 = u"mnuElencoIvaCF"_s;

// The rows of a file read back, in a read-only grid.
void mostraFileLetto(QWidget* parent) {
    // The dialog outlives this function because show() returns at once; it deletes itself and its
    // children on closing, or goes with its parent.
    auto* d = new QDialog(parent);
    d->setObjectName(u"dlgFileLetto"_s);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindowTitle(u"Controlla File"_s);
    auto* l = new QVBoxLayout(d);
    auto* g = new Grid(d);
    g->setObjectName(u"dbgFileLetto"_s);
    l->addWidget(g);
    GridBand b = GridBand::workTable(u"TmpFileECF"_s, u"TmpFileECF"_s, {u"Progressivo"_s});
    b.allowAdd = b.allowDelete = b.allowUpdate = false;
    int pos = 0;
    // The shared counter fixes the order on screen: these four columns take positions 0 to 3, the
    // three codes 4 to 6 and the fifteen amounts 7 to 21.
    b.columns = {GridColumn(u"Quadro"_s, u"Quadro"_s, 6).position(pos++),
                 GridColumn(u"PartitaIVA"_s, u"Partita IVA"_s, 12).position(pos++),
                 GridColumn(u"CodiceFiscale"_s, u"Cod. Fiscale"_s, 16).position(pos++),
                 GridColumn(u"Nota"_s, u"Denominazione"_s, 30).position(pos++)};
    for (const char16_t* k : {u"FA004", u"FA005", u"SA002"})
        b.columns << GridColumn(QString::fromUtf16(k), QString::fromUtf16(k), 8).position(pos++);
    for (const char16_t* k :
         {u"FA007", u"FA008", u"FA009", u"FA010", u"FA011", u"FA012", u"FA013", u"FA014", u"FA015", u"FA016",
          u"SA003", u"BL003001", u"BL003002", u"BL006001", u"BL006002"})
        b.columns << GridColumn(QString::fromUtf16(k), QString::fromUtf16(k), 12).importo().position(pos++);
    for (GridColumn& c : b.columns) c.readOnly();
    g->setBands({b});
    Globale::ImpostaGriglia(*g, false);
    g->events().error = [](GridError& e) { Globale::ErroreGriglia(e); };
    g->load(Globale::ConnessioneEnte());
    d->resize(900, 500);
    d->show();
}
}  // namespace

frmElencoIva2013::frmElencoIva2013(QWidget* parent)
    : QWidget(parent),
      ui(std::make_unique<Ui::frmElencoIva2013>()),
      autorizzazione_(claAutorizzazione::Crea()) {
    ui->setupUi(this);
    Globale::CentraForm(this);
    const RunState& run = Globale::Run();
    autorizzazione_.Autorizzazione(run.UtenteCorrente.Nome, kMenuElencoIva2013, run.UtenteCorrente.Gruppo);

    // The rights must already be loaded, because the toolbar is built from autorizzazione_.
    Iva::PulsantiElenco(ui->Toolbar, autorizzazione_, false,
                        [this](const QString& k) { Toolbar_ButtonClick(k); });

    setWindowTitle(u"Elenco IVA Clienti e Fornitori (Versione 2013)"_s);
    Globale::ImpostaAspettoForm(this);
    ui->txtIVA->clear();
    Iva::ImpostaPresentatore(ui->txtCodFiscIntermediario, ui->txtNumCAF, ui->optPredisposto_0,
                             ui->frmPresentatore);
    ui->mskAttivita->setMaxLength(6);
    ui->mskAttivita->setText(Globale::Ente().CodAteco);
    ui->cmdControllaFile->setVisible(run.FlDebug);
    connect(ui->chkImpegno, &QCheckBox::toggled, this, &frmElencoIva2013::chkImpegno_Click);
    connect(ui->cmdControllaFile, &QPushButton::clicked, this, &frmElencoIva2013::cmdControllaFile_Click);
    // Kept as a replaceable function, so the way the rows are shown can be changed without
    // touching the reading; cmdControllaFile_Click skips it when empty.
    MostraFileLetto = [this] { mostraFileLetto(this); };

    // An empty text means the current year is accepted; any other text is the reason shown to the
    // user.
    const QString rifiuto = Iva::RifiutoElenco(
        2012, u"Attenzione, l'elenco Clienti e Fornitori è previsto per i dati a partire dal 2012!"_s);
    if (!rifiuto.isEmpty()) {
        Seams::prompt().error(rifiuto);
        // The constructor is still running and the window is not shown yet, so closing waits for
        // the next turn of the event loop.
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

// Defined here because the unique_ptr members need the complete types to delete them, and the
// header just declares those types.
frmElencoIva2013::~frmElencoIva2013() = default;

// Disabling the frame leaves its contents in place, so typed data is there again when the box is
// ticked once more.
void frmElencoIva2013::chkImpegno_Click() {
    ui->frmPresentatore->setEnabled(ui->chkImpegno->isChecked());
}

void frmElencoIva2013::Toolbar_ButtonClick(const QString& chiave) {
    try {
        if (chiave == u"Calcola"_s)
            Calcola();
        else if (chiave == u"Stampa"_s)
            Stampa();
        else if (chiave == u"Elabora"_s)
            ElaboraFile();
    } catch (const std::exception& e) {
        // An exception may arrive while a wait cursor is set; with none left on its stack Qt
        // ignores this call.
        QApplication::restoreOverrideCursor();
        Errori::Confine(e, objectName());
    }
}

// Each run replaces the list object, and the operations are loaded only if the new one reports
// itself created. Any warning counts as failure, even when the loader returned true.
void frmElencoIva2013::Calcola() {
    bool riuscito = false;
    QStringList avvisi;
    {
        // The inner block ends the wait cursor before the text window asks for the user's
        // attention.
        Clessidra c;
        elenco_ = std::make_unique<claElencoIva2013>();
        riuscito = elenco_->creata() && Iva::CaricaOperazioni2013(*elenco_, Globale::Run().AnnoCorrente,
                                                                  ui->chkRaggruppa->isChecked(), avvisi);
    }
    if (!avvisi.isEmpty()) {
        FinestraTesto::mostra(avvisi.join(u"\r\n"_s) + u"\r\n"_s, true);
        riuscito = false;
    }
    if (riuscito) {
        // The rows now reflect the grouping choice, so the choice and the button are frozen
        // together; after a failure both stay usable for another attempt.
        ui->chkRaggruppa->setEnabled(false);
        Globale::Pulsante(ui->Toolbar, u"Calcola"_s)->setEnabled(false);
        Globale::Pulsante(ui->Toolbar, u"Stampa"_s)->setVisible(autorizzazione_.FlStampa);
        Globale::Pulsante(ui->Toolbar, u"Elabora"_s)->setVisible(autorizzazione_.flInserisci);
    }
}

void frmElencoIva2013::Stampa() {
    LavoroStampa l;
    l.layout = NomiLayout::ElencoIva2013;
    l.titolo = u"Stampa Elenco IVA Clienti e Fornitori (Versione 2013)"_s;
    l.didascalia = l.titolo;
    Iva::IntestazioneStampa(l);
    const Stampe::EsitoStampa esito =
        Stampe::EseguiStampa(l, Stampe::Destinazione::Anteprima, {}, parentWidget());
    // A print that was not carried out leaves the previous viewer in place. The pointer is a plain
    // reference and this window does not delete it.
    if (esito.eseguita) visore_ = esito.visore;
}

void frmElencoIva2013::ElaboraFile() {
    const int anno = Globale::Run().AnnoCorrente;
    // The year test holds for any year after the list's own: with 2013 current, 2014 passes and
    // 2013 does not.
    const std::optional<Iva::Impegno> impegno =
        Iva::LeggiImpegno(ui->chkImpegno, ui->txtCodFiscIntermediario, ui->ucoDataImpegno,
                          ui->optPredisposto_0, [anno](int a) { return a > anno; });
    if (!impegno) return;
    const QString attivita = ui->mskAttivita->text().trimmed();
    if (attivita.isEmpty()) {
        Seams::prompt().error(u"Il codice dell'Attività non è valido!"_s);
        return;
    }
    claEnte& ente = Globale::Ente();
    // The body is saved just when the code differs from the stored one, and any result but Salvato
    // ends the command before a file name is asked.
    if (attivita != ente.CodAteco) {
        ente.CodAteco = attivita;
        if (ente.Save() != claEnte::EsitoSave::Salvato) return;
    }
    const std::optional<QString> scelto = Seams::files().saveFile(
        u"Salva con nome"_s, Globale::Ente().CodFisc + u'_' + QString::number(anno) + u".ecf"_s,
        u"File di testo ECF (*.ecf)"_s);
    // No value leaves the path label as it was, while an empty name clears the label and then
    // stops.
    if (!scelto) return;
    ui->lblPercorso->setText(*scelto);
    if (scelto->isEmpty()) return;
    bool riuscito = false;
    {
        Clessidra c;
        // Without a list object the result is simply false. A CAF number that is not numeric is
        // passed as 0, which is what toInt gives.
        riuscito = elenco_ && elenco_->Elabora(*scelto, ui->txtCodFiscIntermediario->text(),
                                               ui->txtNumCAF->text().toInt(), impegno->tipo, impegno->data);
    }
    // The message comes from the list object when there is one; otherwise the text already in the
    // box is handed back.
    Iva::EsitoElaborazione(riuscito, elenco_ ? elenco_->MsgErr : ui->txtIVA->toPlainText(), ui->txtIVA);
}

void frmElencoIva2013::cmdControllaFile_Click() {
    const std::optional<QString> f =
        Seams::files().openFile(u"Controlla File"_s, QString(), u"File di testo ECF (*.ecf)"_s);
    if (!f || f->isEmpty()) return;
    // The computation's object reads the file: a new one would empty TmpECF, which
    // the print and the file are made from.
    std::unique_ptr<claElencoIva2013> proprio;
    claElencoIva2013* lettore = elenco_.get();
    if (!lettore) {
        // This reader lives until the function ends, which is enough because the grid takes its
        // rows from the database and not from the object.
        proprio = std::make_unique<claElencoIva2013>();
        lettore = proprio.get();
    }
    if (lettore->ControllaFile(*f) && MostraFileLetto) MostraFileLetto();
}

void RegistraFinestraElencoIva2013() {
    RegistroFinestre::registraFinestra(u"frmElencoIva2013"_s,
                                       [] { return static_cast<QWidget*>(new frmElencoIva2013); });
}
