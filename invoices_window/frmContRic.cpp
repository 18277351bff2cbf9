/*
 * Collects the choices for posting receipts, or passive receipts once setRicevutePassive(true) is
 * called, and runs them through the base window. The flag changes the captions at once and the
 * kind of posting at confirmation.
 */
#include "invoices_window/frmContRic.h"

#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/ucoData.h"
#include "lookups/ucoSerie.h"
#include "shell/claAbilitazioni.h"
#include "shell/widgets/RegistroFinestre.h"
#include "ui_frmContRic.h"

using namespace Qt::StringLiterals;

frmContRic::frmContRic(QWidget* parent)
    : FinestraContabilizzazione(parent), ui_(std::make_unique<Ui::frmContRic>()) {
    ui_->setupUi(this);
    Collega();
    try {
        Globale::CentraForm(this);
        Pulsanti(u"mnuRicCont"_s);
        const bool coge = Globale::Run().FlCoGe;
        ui_->lblSerie->setVisible(!coge);
        ui_->ucoSerie->setVisible(!coge);
        Globale::ImpostaAspettoForm(this);
        DateProposte(false);
        // Set before the series control opens, so a failure there, caught below, does not lose the
        // code that ContabilizzaRicevute passes on.
        if (Globale::Abilitazioni().OI()) codBollo_ = u"1"_s;
        if (!coge) ui_->ucoSerie->Apri();
    } catch (const std::exception& e) {
        Errori::Confine(e, u"frmContRic"_s);
    }
}

frmContRic::~frmContRic() = default;

// Unlike the invoice window, this depends on the edition alone: receipts and passive receipts both
// have an order number.
bool frmContRic::NumeroOrdine() const {
    return !Globale::Run().FlCoGe;
}

void frmContRic::setRicevutePassive(bool passive) {
    passive_ = passive;
    if (passive) {
        setWindowTitle(u"Contabilizza Ricevute Passive"_s);
        // Without the picture in the list the window keeps its current icon.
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

void frmContRic::ContabilizzaRicevute() {
    ScelteContabilizzazione s = Scelte();
    // Registro carries the receipts' series here, as typed, where the invoice window puts a
    // register number.
    s.Registro = ui_->txtSerie->text();
    s.CodBollo = codBollo_;
    ContabilizzaDocumenti run(
        DatiLato(passive_ ? TipoContabilizzazione::RicevutePassive : TipoContabilizzazione::Ricevute), s);
    Esegui(run);
}

void RegistraFinestraContRic() {
    // The factory builds the window for ordinary receipts; the passive mode has to be set on it
    // afterwards.
    RegistroFinestre::registraFinestra(u"frmContRic"_s, [] { return static_cast<QWidget*>(new frmContRic); });
}
