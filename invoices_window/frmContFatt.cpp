/*
 * Collects the choices for posting customer invoices or credit notes and hands them to a
 * ContabilizzaDocumenti run, which the base window executes. tipo_ selects the mode: the
 * constructor prepares the window for invoices, and setTipo prepares it again, so Apertura must be
 * repeatable.
 */
#include "invoices_window/frmContFatt.h"

#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/ucoData.h"
#include "lookups/ucoIvaReg.h"
#include "lookups/ucoSerie.h"
#include "shell/widgets/RegistroFinestre.h"
#include "ui_frmContFatt.h"

using namespace Qt::StringLiterals;

frmContFatt::frmContFatt(QWidget* parent)
    : FinestraContabilizzazione(parent), ui_(std::make_unique<Ui::frmContFatt>()) {
    ui_->setupUi(this);
    Collega();
    Apertura();
}

// Defined here because the unique_ptr needs the complete Ui class to delete it, and the header
// only declares that class.
frmContFatt::~frmContFatt() = default;

void frmContFatt::setTipo(const QString& tipo) {
    // Text other than "NA" falls back to invoices, so tipo_ holds one of two values.
    tipo_ = tipo == u"NA"_s ? u"NA"_s : u"Fatture"_s;
    Apertura();
}

bool frmContFatt::NumeroOrdine() const {
    return tipo_ == u"Fatture"_s && !Globale::Run().FlCoGe;
}

// The opening, again for each mode: caption, rights of the item, toolbar,
// defaults of the dates and the controls of the edition.
void frmContFatt::Apertura() {
    // Errors while opening are reported here and do not leave the constructor or the property
    // setter.
    try {
        Globale::CentraForm(this);
        const bool fatture = tipo_ == u"Fatture"_s;
        const bool coge = Globale::Run().FlCoGe;
        setWindowTitle(fatture ? u"Contabilizzazione Fatture"_s : u"Contabilizzazione Note di Accredito"_s);
        Pulsanti(fatture ? u"mnuFattCont"_s : u"mnuNACont"_s);
        // The same condition as NumeroOrdine; keep both in step, or the series and the order
        // number would be offered in different cases.
        const bool serie = fatture && !coge;
        ui_->lblSerie->setVisible(serie);
        ui_->ucoSerie->setVisible(serie);
        if (coge) {
            ui_->lblDataReg->setText(u"Data Registrazione (opzionale)"_s);
            for (ucoData* d : {ui_->ucoDallaData, ui_->ucoAllaData, ui_->ucoDataReg}) {
                d->Anno = qint16(Globale::Run().AnnoCorrente);
                d->Clear();
            }
        } else {
            ui_->lblDataReg->setText(u"Data di Registrazione"_s);
            DateProposte(true);
        }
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

void frmContFatt::ContabilizzaFatture() {
    ScelteContabilizzazione s = Scelte();
    // An empty or non-numeric code converts to 0 and leaves Registro as Scelte gave it; "007" is
    // passed on as "7".
    if (const int registro = ui_->ucoIvaReg->Codice().trimmed().toInt(); registro != 0)
        s.Registro = QString::number(registro);
    ContabilizzaDocumenti run(
        DatiLato(tipo_ == u"NA"_s ? TipoContabilizzazione::NoteAccredito : TipoContabilizzazione::Fatture),
        s);
    Esegui(run);
}

void RegistraFinestraContFatt() {
    // Only a factory is stored; the window it makes starts in invoice mode until Tipo is set.
    RegistroFinestre::registraFinestra(u"frmContFatt"_s,
                                       [] { return static_cast<QWidget*>(new frmContFatt); });
}
