#include "invoices_window/frmContFatt.h"

#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/CampoMascherato.h"
#include "common/widgets/ucoData.h"
#include "invoices/FiltriSdI.h"
#include "invoices_window/ContabilizzaFatture.h"
#include "invoices_window/Contabilizzazione.h"
#include "lookups/ucoIvaReg.h"
#include "lookups/ucoSerie.h"
#include "orders/claOrdine.h"
#include "shell/claAbilitazioni.h"
#include "shell/widgets/RegistroFinestre.h"
#include "ui_frmContFatt.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolBar>

using namespace Qt::StringLiterals;

frmContFatt::frmContFatt(QWidget* parent)
    : QWidget(parent, Qt::Window), ui_(std::make_unique<Ui::frmContFatt>()) {
    ui_->setupUi(this);
    for (QLineEdit* t : {ui_->txtDalN, ui_->txtAlN, ui_->txtNumRev}) t->installEventFilter(this);
    ui_->txtMsg->installEventFilter(this);
    connect(ui_->txtDalN, &QLineEdit::textChanged, this, [this] { txtNumeri_Change(); });
    connect(ui_->txtAlN, &QLineEdit::textChanged, this, [this] { txtNumeri_Change(); });
    Apertura();
}

frmContFatt::~frmContFatt() = default;

void frmContFatt::setTipo(const QString& tipo) {
    tipo_ = tipo == u"NA"_s ? u"NA"_s : u"Fatture"_s;
    Apertura();
}

// The opening, again for each mode: caption, rights of the item, toolbar,
// defaults of the dates and the controls of the edition.
void frmContFatt::Apertura() {
    try {
        Globale::CentraForm(this);
        const bool fatture = tipo_ == u"Fatture"_s;
        const bool coge = Globale::Run().FlCoGe;
        setWindowTitle(fatture ? u"Contabilizzazione Fatture"_s : u"Contabilizzazione Note di Accredito"_s);
        const RunState& run = Globale::Run();
        autorizzazione_ = claAutorizzazione::Crea();
        autorizzazione_.Autorizzazione(run.UtenteCorrente.Nome, fatture ? u"mnuFattCont"_s : u"mnuNACont"_s,
                                       run.UtenteCorrente.Gruppo);
        ui_->Toolbar->clear();
        const struct {
            const char* chiave;
            const char* tooltip;
            int diritto;
        } pulsanti[] = {{"Annulla", "Annulla le modifiche", 2},
                        {"Conferma", "Conferma l'azienda selezionata", 1}};
        for (const auto& p : pulsanti) {
            const QString k = QString::fromLatin1(p.chiave);
            QAction* a = Globale::AggiungiPulsante(ui_->Toolbar, k, Globale::Didascalia14(k), k,
                                                   QString::fromUtf8(p.tooltip), autorizzazione_, p.diritto);
            connect(a, &QAction::triggered, this, [this, k] { Toolbar_ButtonClick(k); });
        }
        const bool serie = fatture && !coge;
        ui_->lblSerie->setVisible(serie);
        ui_->ucoSerie->setVisible(serie);
        ui_->lblNumRev->setVisible(false);
        ui_->txtNumRev->setVisible(false);
        const qint16 anno = qint16(run.AnnoCorrente);
        for (ucoData* d : {ui_->ucoDallaData, ui_->ucoAllaData, ui_->ucoDataReg}) d->Anno = anno;
        if (coge) {
            ui_->lblDataReg->setText(u"Data Registrazione (opzionale)"_s);
            for (ucoData* d : {ui_->ucoDallaData, ui_->ucoAllaData, ui_->ucoDataReg}) d->Clear();
        } else {
            ui_->lblDataReg->setText(u"Data di Registrazione"_s);
            ui_->ucoDallaData->Text(QDate(anno, 1, 1).toString(u"dd/MM/yyyy"_s));
            const QDate d = Contabilizzazione::DataProposta(anno);
            for (ucoData* x : {ui_->ucoAllaData, ui_->ucoDataReg}) x->Text(d.toString(u"dd/MM/yyyy"_s));
        }
        if (Globale::Abilitazioni().OI()) tipPagOI_ = Globale::TipoPagamentoOI(u"RE"_s);
        ui_->ucoIvaReg->FlagCF = u"C"_s;
        ui_->ucoIvaReg->Apri();
        if (serie) ui_->ucoSerie->Apri();
        Globale::ImpostaAspettoForm(this);
    } catch (const std::exception& e) {
        Errori::Confine(e, u"frmContFatt"_s);
    }
}

void frmContFatt::Toolbar_ButtonClick(const QString& chiave) {
    if (chiave == u"Conferma") ContabilizzaFatture();
}

void frmContFatt::txtNumeri_Change() {
    const bool fatture = tipo_ == u"Fatture"_s && !Globale::Run().FlCoGe;
    const int dal = ui_->txtDalN->text().trimmed().toInt();
    const bool uno = fatture && dal > 0 && dal == ui_->txtAlN->text().trimmed().toInt();
    ui_->lblNumRev->setVisible(uno);
    ui_->txtNumRev->setVisible(uno);
    if (!uno) ui_->txtNumRev->clear();
}

void frmContFatt::ContabilizzaFatture() {
    ScelteContabilizzaFatture s;
    s.Tipo = tipo_;
    s.IvaReg = ui_->ucoIvaReg->Codice().trimmed().toInt();
    s.DallaData = ui_->ucoDallaData->Text();
    s.AllaData = ui_->ucoAllaData->Text();
    s.DataReg = ui_->ucoDataReg->Text();
    s.DalN = ui_->txtDalN->text();
    s.AlN = ui_->txtAlN->text();
    if (ui_->ucoSerie->isVisible() || !ui_->ucoSerie->Text().isEmpty())
        if (!ui_->ucoSerie->Text().trimmed().isEmpty()) s.Serie = ui_->ucoSerie->Codice();
    s.NumRev = ui_->txtNumRev->isVisible() ? ui_->txtNumRev->text() : QString();
    s.TipPagOI = tipPagOI_;
    ::ContabilizzaFatture run(s);
    run.MostraMessaggi = [this](const QString& m) { ui_->txtMsg->setPlainText(m); };
    bool occupato = false;
    run.Attesa = [&occupato](bool si) {
        if (si == occupato) return;
        occupato = si;
        if (si)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    (void)run.Esegui();
}

// The number boxes take digits only, up to 9; the message area the characters of kind "A".
bool frmContFatt::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (auto* ed = qobject_cast<QLineEdit*>(o))
            return Globale::FiltraTasto(ed, k, u"NP"_s, 9, 0) == EsitoTasto::Filtrato;
        if (o == ui_->txtMsg && !k->text().isEmpty() && k->text().at(0).isPrint()) {
            const QChar c = k->text().at(0);
            const bool ammesso = c.isLetterOrNumber() || c == u' ' || c == u'#' || c == u'@' || c == u'\'';
            return !ammesso;
        }
    }
    return QWidget::eventFilter(o, e);
}

void RegistraFinestraContFatt() {
    RegistroFinestre::registraFinestra(u"frmContFatt"_s,
                                       [] { return static_cast<QWidget*>(new frmContFatt); });
}
