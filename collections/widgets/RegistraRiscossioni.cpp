/*
 * Connects the collections page to the elaboration window: for modes 8 to 12 and 16 it hands
 * RegistroModi the callbacks that prepare the page, read the source and post, and those behind the
 * grid's buttons. The callbacks keep no page pointer; they find the page again from the window
 * through ucoRiscossioni::Di. Reading and posting meet in the page's data, which the posting
 * function registered here sends to one of three routines according to its modo. PagoPA
 * collections come in another way, through a service that opens the window itself and waits for
 * the user.
 */
#include "collections/widgets/RegistraRiscossioni.h"

#include "collections/ChiamateF24.h"
#include "collections/ElaboraF24.h"
#include "collections/ElaboraRiscossioni.h"
#include "collections/RiscossioniAlbo.h"
#include "collections/ucoRiscossioni.h"
#include "common/run/RunState.h"
#include "common/run/Servizi.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/widgets/EseguiStampa.h"
#include "elaborations_window/frmElabora.h"
#include "elaborations_window/widgets/ModiElabora.h"
#include "shell/frmMain.h"
#include "shell/widgets/RegistroFinestre.h"

#include <QEventLoop>
#include <QPointer>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The posting of a PagoPA flow the PagoPA window hands over: the elaboration
// window in mode 12, tagged as the PagoPA collections, shown modally once its
// reading found something to post; true when the user posted it.
class RiscossioniPagoPAFinestra : public ServiziRiscossioni {
  public:
    // True needs PagoPAContabilizzato to have been emitted by the page. A widget of another type,
    // a reading that fails and a window closed without posting give false.
    bool RiscuotiPagoPA(int IdPagoPA, const QString& Conto, int Serie, const QString& IdentificativoFlusso,
                        const QDate& DataContabile, const QString& IUV, int Provvisorio) override {
        QWidget* w = RegistroFinestre::creaFinestra(u"frmElabora"_s, {{u"Elaborazione"_s, 12}});
        auto* f = qobject_cast<frmElabora*>(w);
        if (!f) {
            // The widget may be of another type or null; deleting a null pointer does nothing, so
            // one branch serves both cases.
            delete w;
            return false;
        }
        // Kept past its closing: deleted here.
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->setObjectName(u"frmRiscossioniPagoPA"_s);
        const std::unique_ptr<frmElabora> finestra(f);
        ucoRiscossioni& pagina = ucoRiscossioni::Di(*f);
        bool fatto = false;
        // Connected before the reading and before the event loop, so that a posting made in either
        // is noticed. The lambda writes to a local, which the loop below keeps in scope while the
        // user works.
        QObject::connect(&pagina, &ucoRiscossioni::PagoPAContabilizzato, f, [&fatto] { fatto = true; });
        if (!pagina.RiscuotiPagoPA(IdPagoPA, Conto, Serie, IdentificativoFlusso, DataContabile, IUV,
                                   Provvisorio))
            return false;
        f->setWindowFlag(Qt::Dialog, true);
        f->setWindowModality(Qt::ApplicationModal);
        QPointer<QWidget> guardia(f);
        f->show();
        // Runs events until the window is hidden, which makes the call synchronous for the PagoPA
        // window. Closing hides the window without destroying it, since deletion on close was
        // switched off, and finestra deletes it on return.
        QEventLoop ciclo;
        while (guardia && guardia->isVisible()) ciclo.processEvents(QEventLoop::WaitForMoreEvents);
        return fatto;
    }
};

}  // namespace

void RegistraRiscossioni() {
    RegistraChiamateF24();
    Riscossioni::RegistraContabilizzazione([](const Riscossioni::DatiContabilizzazione& d) {
        Riscossioni::EsitoElaborazione esito;
        db::Connection& c = *Globale::Run().cnAzienda;
        // Modes 11 and 16 have posting routines of their own and every other modo takes the common
        // one, so a new mode needs a branch here just when its posting differs.
        const bool fatto = d.modo == 11   ? Riscossioni::ElaboraRiscossioniF24(c, d, &esito)
                           : d.modo == 16 ? Riscossioni::ElaboraCorrezioneF24(c, d, &esito)
                                          : Riscossioni::ElaboraRiscossioni(c, d, &esito);
        // Leaves before the follow-up, so that the print previews belong to postings that
        // succeeded.
        if (!fatto) return false;
        Riscossioni::DopoElaborazione(d, esito, [](const LavoroStampa& lavoro, bool) {
            (void)Stampe::EseguiStampa(lavoro, Stampe::Destinazione::Anteprima, {}, frmMain::Corrente(),
                                       false);
        });
        return true;
    });
    GestoreModo g;
    g.imposta = [](frmElabora& f) {
        ucoRiscossioni::Di(f).Imposta(8);
        return true;
    };
    g.calcola = [](frmElabora& f) { ucoRiscossioni::Di(f).CalcolaRiscossioniAccertamenti(); };
    g.elabora = [](frmElabora& f) { ucoRiscossioni::Di(f).ElaboraRiscossioni(); };
    RegistroModi::registra(8, std::move(g));
    RegistroModi::registraPulsanti(
        8, {{}, [](frmElabora& f, bool espandi) { ucoRiscossioni::Di(f).Espandi(espandi); }});

    // The MAV payments: mode 9 from the member register's database, mode 10
    // from a bank's CBI file.
    Riscossioni::RegistraRiscossioniAlbo();
    // The set-up callbacks capture modo by value, because they run after the loop variable is
    // gone.
    for (const int modo : {9, 10}) {
        GestoreModo m;
        m.imposta = [modo](frmElabora& f) {
            ucoRiscossioni::Di(f).Imposta(modo);
            return true;
        };
        if (modo == 9)
            m.calcola = [](frmElabora& f) { ucoRiscossioni::Di(f).CalcolaRiscossioniAlbo(); };
        else
            m.calcola = [](frmElabora& f) { ucoRiscossioni::Di(f).CalcolaRiscossioniMAV(); };
        m.elabora = [](frmElabora& f) { ucoRiscossioni::Di(f).ElaboraRiscossioni(); };
        RegistroModi::registra(modo, std::move(m));
        PulsantiModo p;
        // Splitting a row is offered in mode 10; in mode 9 dividi stays empty.
        if (modo == 10) p.dividi = [](frmElabora& f) { ucoRiscossioni::Di(f).DividiRiga(); };
        p.espandi = [](frmElabora& f, bool espandi) { ucoRiscossioni::Di(f).Espandi(espandi); };
        RegistroModi::registraPulsanti(modo, std::move(p));
    }
    // The PagoPA payments of a flow, handed over by the PagoPA window: read by
    // RiscuotiPagoPA, no Calcola of their own.
    GestoreModo pagoPA;
    pagoPA.imposta = [](frmElabora& f) {
        ucoRiscossioni::Di(f).Imposta(12);
        return true;
    };
    pagoPA.elabora = [](frmElabora& f) { ucoRiscossioni::Di(f).ElaboraRiscossioni(); };
    RegistroModi::registra(12, std::move(pagoPA));
    RegistroModi::registraPulsanti(
        12, {[](frmElabora& f) { ucoRiscossioni::Di(f).DividiRiga(); },
             [](frmElabora& f, bool espandi) { ucoRiscossioni::Di(f).Espandi(espandi); }});
    Servizi::registra<ServiziRiscossioni>(std::make_shared<RiscossioniPagoPAFinestra>());
    // The F24 flows of the member register and the correction of a suspended payment.
    for (const int modo : {11, 16}) {
        GestoreModo f24;
        f24.imposta = [modo](frmElabora& f) {
            ucoRiscossioni::Di(f).Imposta(modo);
            return true;
        };
        f24.calcola = [](frmElabora& f) { ucoRiscossioni::Di(f).CalcolaRiscossioniF24(); };
        f24.elabora = [](frmElabora& f) { ucoRiscossioni::Di(f).ElaboraRiscossioni(); };
        RegistroModi::registra(modo, std::move(f24));
        RegistroModi::registraPulsanti(
            modo, {{}, [](frmElabora& f, bool espandi) { ucoRiscossioni::Di(f).Espandi(espandi); }});
    }
}
