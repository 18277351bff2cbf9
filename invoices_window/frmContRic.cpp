#include "invoices_window/frmContRic.h"

#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/CampoMascherato.h"
#include "common/widgets/ucoData.h"
#include "invoices/FiltriSdI.h"
#include "invoices_window/ContabilizzaRicevute.h"
#include "invoices_window/Contabilizzazione.h"
#include "lookups/ucoSerie.h"
#include "orders/claOrdine.h"
#include "shell/claAbilitazioni.h"
#include "shell/widgets/RegistroFinestre.h"
#include "ui_frmContRic.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolBar>

using namespace Qt::StringLiterals;

frmContRic::frmContRic(QWidget* parent)
    : QWidget(parent, Qt::Window), ui_(std::make_unique<Ui::frmContRic>()) {
    ui_->setupUi(this);
    for (QLineEdit* t : {ui_->txtDalN, ui_->txtAlN, ui_->txtNumRev, ui_->txtSerie})
        t->installEventFilter(this);
    ui_->txtMsg->installEventFilter(this);
    connect(ui_->txtDalN, &QLineEdit::textChanged, this, [this] { txtNumeri_Change(); });
    connect(ui_->txtAlN, &QLineEdit::textChanged, this, [this] { txtNumeri_Change(); });
    try {
        Globale::CentraForm(this);
        const RunState& run = Globale::Run();
        autorizzazione_ = claAutorizzazione::Crea();
        autorizzazione_.Autorizzazione(run.UtenteCorrente.Nome, u"mnuRicCont"_s, run.UtenteCorrente.Gruppo);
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
        const bool coge = run.FlCoGe;
        ui_->lblSerie->setVisible(!coge);
        ui_->ucoSerie->setVisible(!coge);
        ui_->lblNumRev->setVisible(false);
        ui_->txtNumRev->setVisible(false);
        Globale::ImpostaAspettoForm(this);
        const qint16 anno = qint16(run.AnnoCorrente);
        ui_->ucoDallaData->Text(QDate(anno, 1, 1).toString(u"dd/MM/yyyy"_s));
        ui_->ucoAllaData->Text(Contabilizzazione::DataProposta(anno).toString(u"dd/MM/yyyy"_s));
        if (Globale::Abilitazioni().OI()) {
            tipPagOI_ = Globale::TipoPagamentoOI(u"RE"_s);
            codBollo_ = u"1"_s;
        }
        for (ucoData* x : {ui_->ucoDallaData, ui_->ucoAllaData, ui_->ucoDataReg}) x->Anno = anno;
        if (!coge) ui_->ucoSerie->Apri();
    } catch (const std::exception& e) {
        Errori::Confine(e, u"frmContRic"_s);
    }
}

frmContRic::~frmContRic() = default;

void frmContRic::setRicevutePassive(bool passive) {
    passive_ = passive;
    if (passive) {
        setWindowTitle(u"Contabilizza Ricevute Passive"_s);
        if (Globale::ListaImmagini().contiene(u"RicevutePassive"_s))
            setWindowIcon(Globale::ListaImmagini().immagine(u"RicevutePassive"_s));
        ui_->lblSerie->setText(u"Serie Mandati"_s);
        ui_->lblNumRev->setText(u"Mandato N."_s);
    } else {
        ui_->lblSerie->setText(u"Serie Reversali"_s);
        ui_->lblNumRev->setText(u"Reversale N."_s);
    }
}

void frmContRic::Toolbar_ButtonClick(const QString& chiave) {
    if (chiave == u"Conferma")
        ContabilizzaRicevute();
    else if (chiave == u"Annulla")
        close();
}

void frmContRic::txtNumeri_Change() {
    if (Globale::Run().FlCoGe) return;
    const int dal = ui_->txtDalN->text().trimmed().toInt();
    const bool uno = dal > 0 && dal == ui_->txtAlN->text().trimmed().toInt();
    ui_->lblNumRev->setVisible(uno);
    ui_->txtNumRev->setVisible(uno);
    if (!uno) ui_->txtNumRev->clear();
}

void frmContRic::ContabilizzaRicevute() {
    ScelteContabilizzaRicevute s;
    s.RicevutePassive = passive_;
    s.DallaData = ui_->ucoDallaData->Text();
    s.AllaData = ui_->ucoAllaData->Text();
    s.DataReg = ui_->ucoDataReg->Text();
    s.DalN = ui_->txtDalN->text();
    s.AlN = ui_->txtAlN->text();
    s.SerieRicevute = ui_->txtSerie->text();
    if (!Globale::Run().FlCoGe && !ui_->ucoSerie->Text().trimmed().isEmpty())
        s.Serie = ui_->ucoSerie->Codice();
    s.NumOrd = ui_->txtNumRev->isVisible() ? ui_->txtNumRev->text() : QString();
    s.TipPagOI = tipPagOI_;
    s.CodBollo = codBollo_;
    ::ContabilizzaRicevute run(s);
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

// Numbers take digits only (9, the receipts' series 3); the message area the characters of kind "A".
bool frmContRic::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (auto* ed = qobject_cast<QLineEdit*>(o))
            return Globale::FiltraTasto(ed, k, u"NP"_s, ed == ui_->txtSerie ? 3 : 9, 0) ==
                   EsitoTasto::Filtrato;
        if (o == ui_->txtMsg && !k->text().isEmpty() && k->text().at(0).isPrint()) {
            const QChar c = k->text().at(0);
            return !(c.isLetterOrNumber() || c == u' ' || c == u'#' || c == u'@' || c == u'\'');
        }
    }
    return QWidget::eventFilter(o, e);
}

void RegistraFinestraContRic() {
    RegistroFinestre::registraFinestra(u"frmContRic"_s, [] { return static_cast<QWidget*>(new frmContRic); });
}
