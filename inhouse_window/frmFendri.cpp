/*
 * Lets an administrator copy the contacts and help-desk calls of one customer to another. The
 * constructor hides all tabs, and setTipoOperazione() reveals the one of the chosen operation. Its
 * button runs AggiornaTelefonate(), which checks the rights, counts the calls, asks for
 * confirmation and hands both codes to Interna::AggiornaTelefonate(). A No, a failed copy and an
 * exception all end in the same message.
 */
#include "inhouse_window/frmFendri.h"

#include "body/ModoInterno.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/widgets/Aspetto.h"
#include "inhouse/AggiornaTelefonate.h"
#include "parties/ucoCliFor.h"
#include "shell/widgets/RegistroFinestre.h"
#include "ui_frmFendri.h"

#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;

frmFendri::frmFendri(QWidget* parent) : QWidget(parent, Qt::Window), ui_(std::make_unique<Ui::frmFendri>()) {
    ui_->setupUi(this);
    Globale::CentraForm(this);
    for (int i = 0; i < ui_->tabElabora->count(); ++i) ui_->tabElabora->setTabVisible(i, false);
    connect(ui_->cmdAggChiamate, &QPushButton::clicked, this, &frmFendri::AggiornaTelefonate);
}

frmFendri::~frmFendri() = default;

void frmFendri::setTipoOperazione(const QVariant& tipo) {
    tipo_ = tipo;
    MostraOperazione();
}

void frmFendri::MostraOperazione() {
    bool ok = false;
    // An unset or non-numeric value also converts to 0, which is a real operation; validity and ok
    // are tested to tell them apart.
    const int tipo = tipo_.toInt(&ok);
    if (!tipo_.isValid() || !ok || tipo != 0) return;
    setWindowTitle(u"Aggiorna Anagrafica su Telefonate"_s);
    ui_->tabElabora->setTabVisible(0, true);
    ui_->tabElabora->setCurrentIndex(0);
}

void frmFendri::AggiornaTelefonate() {
    if (!Globale::ModoInterno()) return;
    const RunState& run = Globale::Run();
    if (!run.UtenteCorrente.FlAdmin) {
        Seams::prompt().error(u"Occorre essere SuperUtente per effettuare l'aggiornamento richiesto!"_s);
        return;
    }
    const QString fallito = u"Non è stato possibile effettuare l'aggiornamento richiesto!"_s;
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        const qint32 vecchio = ui_->ucoCliForOld->Codice;
        const qint32 nuovo = ui_->ucoCliForNew->Codice;
        // The question comes before the transaction: no row stays locked while it waits.
        const int n = Interna::ChiamateCliFor(c, vecchio);
        // The question is put only when there are calls, with No as the default answer. A No stops
        // everything, contacts included.
        if (n > 0 &&
            Seams::prompt().message(u"Attenzione, Anagrafica movimentata su "_s + QString::number(n) +
                                        u" chiamate!\nConfermi l'inserimento delle chiamate anche per la "
                                        u"nuova anagrafica?"_s,
                                    Buttons::YesNo, Icon::Information, {}, Answer::No) != Answer::Yes) {
            Seams::prompt().error(fallito);
            return;
        }
        // Past the question, n > 0 means that the user agreed to the calls; with none, just the
        // contacts are copied.
        const Interna::EsitoAggiornaTelefonate e = Interna::AggiornaTelefonate(c, vecchio, nuovo, n > 0);
        if (!e.Riuscito) {
            Seams::prompt().error(fallito);
            return;
        }
        if (e.Contatti != 0)
            Seams::prompt().info(u"Sono stati inseriti "_s + QString::number(e.Contatti) +
                                 u" records su rubrica!"_s);
        if (n > 0)
            Seams::prompt().info(u"Sono state inserite "_s + QString::number(e.Chiamate) +
                                 u" telefonate per la nuova anagrafica (controllare)!"_s);
    } catch (const std::exception& ex) {
        // The details go to the log, while the user sees the general message.
        Errori::Registra(ex, u"frmFendri.AggiornaTelefonate"_s);
        Seams::prompt().error(fallito);
    }
}

void RegistraFinestraFendri() {
    RegistroFinestre::registraFinestra(u"frmFendri"_s, [] { return static_cast<QWidget*>(new frmFendri); });
}
