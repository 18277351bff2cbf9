/*
 * Shows the figures of one account of the financial chart in five read-only boxes. The host sets
 * the public fields and calls Elabora, which passes them with the run's fiscal year to the panel's
 * own claGestFin, reads the results from that engine's members and writes them as euro text.
 * Setting a field recomputes nothing, so the boxes follow the fields only after another Elabora.
 */
#include "budget/ucoPrevImpAcc.h"

#include "budget/claGestFin.h"
#include "budget/widgets/PannelloCifre.h"
#include "common/run/RunState.h"
#include "common/values/Dates.h"
#include "common/values/TestoEuro.h"

#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// An empty or unreadable limit is no limit.
QDate dataDa(const QString& testo) {
    return Date::parse(testo).value_or(QDate());
}

}  // namespace

ucoPrevImpAcc::ucoPrevImpAcc(QWidget* parent) : QFrame(parent) {
    setObjectName(u"ucoPrevImpAcc"_s);
    using PannelloCifre::Casella;
    // Prepara has to come first, since it creates the grid that Casella fills, and Aspetto last,
    // since it only reaches controls that already exist.
    lblCaption_ = PannelloCifre::Prepara(this, 5);
    txtPrevisione_ = Casella(this, u"txtPrevisione"_s, u"Previsione"_s, 0);
    txtVariazioni_ = Casella(this, u"txtVariazioni"_s, u"Variazioni"_s, 1);
    txtPrevisioneTotale_ = Casella(this, u"txtPrevisioneTotale"_s, u"Previsione Totale"_s, 2);
    txtImpAcc_ = Casella(this, u"txtImpAcc"_s, u"Impegnato Acc."_s, 3, &lblImpAcc_);
    lblImpAcc_->setObjectName(u"lblImpAcc"_s);
    txtDisponibilita_ = Casella(this, u"txtDisponibilita"_s, u"Disponibilità"_s, 4);
    PannelloCifre::Aspetto(this);
}

// Defined here, where claGestFin is a complete type: the unique_ptr must be able to delete it, and
// the header only declares it.
ucoPrevImpAcc::~ucoPrevImpAcc() = default;

void ucoPrevImpAcc::Elabora() {
    calcolato_ = true;
    if (!gestFin_) gestFin_ = std::make_unique<claGestFin>();
    claGestFin& g = *gestFin_;
    if (g.ElaboraVoce(Globale::Run().AnnoCorrente, Tipo, Titolo, Categoria, Capitolo, Voce, CodCdR, CodUPB,
                      dataDa(DataIni), dataDa(DataFin), false, false) == claGestFin::Esito::Errore) {
        Clear();
        return;
    }
    txtPrevisione_->setText(Globale::TestoEuro(g.Previsione));
    txtVariazioni_->setText(Globale::TestoEuro(g.Variazione));
    txtPrevisioneTotale_->setText(Globale::TestoEuro(g.PrevisioneTotale));
    QColor colore;
    // The fourth box serves both sides, so its label is set again each time: a panel going from U
    // to E changes from Impegnato to Accertato.
    if (Tipo == u"U") {
        txtImpAcc_->setText(Globale::TestoEuro(g.Impegnato));
        lblImpAcc_->setText(u"Impegnato"_s);
        colore = Qt::red;
    } else if (Tipo == u"E") {
        txtImpAcc_->setText(Globale::TestoEuro(g.Accertato));
        lblImpAcc_->setText(u"Accertato"_s);
        colore = Qt::blue;
    } else {
        return;
    }
    // Taken from the engine as it is, not worked out from the boxes above.
    txtDisponibilita_->setText(Globale::TestoEuro(g.ResiduoPrevisione));
    PannelloCifre::Colora(
        {txtPrevisione_, txtVariazioni_, txtPrevisioneTotale_, txtImpAcc_, txtDisponibilita_}, colore);
}

void ucoPrevImpAcc::Clear() {
    lblCaption_->clear();
    for (QLineEdit* e : {txtPrevisione_, txtVariazioni_, txtPrevisioneTotale_, txtImpAcc_, txtDisponibilita_})
        e->clear();
}

bool ucoPrevImpAcc::Enabled() const {
    return isEnabled();
}

void ucoPrevImpAcc::Enabled(bool abilitato) {
    setEnabled(abilitato);
    Q_EMIT ProprietaCambiata(u"Enabled"_s);
}

void ucoPrevImpAcc::Border(bool bordo) {
    setFrameStyle(bordo ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
    Q_EMIT ProprietaCambiata(u"Border"_s);
}

QString ucoPrevImpAcc::Caption() const {
    return lblCaption_->text();
}

void ucoPrevImpAcc::Caption(const QString& testo) {
    lblCaption_->setText(testo);
}
