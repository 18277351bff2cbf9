/*
 * Makes the elaboration windows available to the rest of the program. RegistraElaborazioni fills
 * the mode registry, adds the factory for "frmElabora" and publishes the service through which
 * other code opens an elaboration. The service creates the window, sets its mode, waits in modale
 * until it closes and then deletes it, handing back an account when the elaboration is 0. The mode
 * handlers themselves only pass control to a page or to the closing and opening engine.
 */
#include "elaborations_window/widgets/RegistraElaborazioni.h"

#include "charts/claPdcF.h"
#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "common/run/ServiziSottosistemi.h"
#include "elaborations/ChiusuraApertura.h"
#include "elaborations_window/frmElabora.h"
#include "elaborations_window/widgets/ModiElabora.h"
#include "elaborations_window/widgets/PaginaCostiRicavi.h"
#include "elaborations_window/widgets/PaginaElencoIva.h"
#include "elaborations_window/widgets/PaginaIvaSospesa.h"
#include "elaborations_window/widgets/PaginaModificaMovimenti.h"
#include "elaborations_window/widgets/PaginaResidui.h"
#include "elaborations_window/widgets/PagineEnte.h"
#include "reports_general/frmElaboraBis.h"
#include "shell/widgets/RegistroFinestre.h"

#include <QEventLoop>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// Shows the window modally over its parent and waits until it closes.
void modale(QWidget* f) {
    // The pointer becomes null if the window is destroyed while the loop runs, so the condition
    // never touches a deleted object. The flags and the modality are set before show() because
    // changing window flags hides a widget. WaitForMoreEvents lets the loop sleep between events.
    QPointer<QWidget> p = f;
    f->setWindowFlag(Qt::Window, true);
    f->setWindowFlag(Qt::Dialog, true);
    f->setWindowModality(Qt::ApplicationModal);
    f->show();
    QEventLoop ciclo;
    while (p && p->isVisible()) ciclo.processEvents(QEventLoop::WaitForMoreEvents);
}

class Elaborazioni : public ServiziElaborazioni {
  public:
    // Value 0 opens frmElaboraBis and can return an account; other values open frmElabora and
    // return nullopt. For 0 there are three outcomes: nullopt if the window was destroyed before
    // it could be read, an empty ContoCreato if no account was made, otherwise the account's key.
    std::optional<ContoCreato> Elaborazione(QWidget* parent, int elaborazione) override {
        if (elaborazione != 0) {
            QPointer<frmElabora> f = new frmElabora(parent);
            f->setElaborazione(elaborazione);
            modale(f);
            delete f.data();
            return std::nullopt;
        }
        QPointer<frmElaboraBis> f = new frmElaboraBis(parent);
        f->setElaborazione(0);
        modale(f);
        if (!f) return std::nullopt;
        // Copied before the delete below, since the value belongs to the window.
        const ContiSplitPayment::Capitolo k = f->PdcF_SP;
        delete f.data();
        if (k.Tipo.isEmpty()) return ContoCreato{};
        ContoCreato c{k.Tipo, k.Titolo, k.Categoria, k.Capitolo, k.Voce, {}};
        claPdcF conto;
        // The description is added only if the account is found in the chart; otherwise the key is
        // returned with the description empty.
        if (conto.Cerca(k.Tipo, k.Titolo, k.Categoria, k.Capitolo, k.Voce) == claPdcF::EsitoCerca::Trovato)
            c.DescrizioneExt = conto.DescrizioneExt;
        return c;
    }
    void ElaborazioneIvaSospesa(QWidget* parent, int CliForIvaS) override {
        constexpr int kModo = 22;
        // Without a registered handler for this mode the call ends with a warning.
        if (!RegistroModi::gestore(kModo)) {
            // Said without opening an empty window over the journal entry.
            Seams::prompt().warning(QString::fromUtf16(ModoDellaTabella(kModo)->titolo) +
                                    u": funzione non disponibile in questa versione."_s);
            return;
        }
        QPointer<frmElabora> f = new frmElabora(parent);
        // The party is set before the mode, so it is already in place when setElaborazione
        // prepares the window.
        f->CliForIvaS = CliForIvaS;
        f->setElaborazione(kModo);
        modale(f);
        delete f.data();
    }
};

// The closing and the opening keep one engine object per window run.
void elaboraChiusura(frmElabora& f) {
    // The window closes only if the engine reports success; otherwise it stays open and the
    // command can be given again.
    if (ChiusuraApertura().ElaboraChiusura(f.DataReg())) f.close();
}
void elaboraApertura(frmElabora& f) {
    if (ChiusuraApertura().ElaboraApertura(f.DataReg())) f.close();
}

}  // namespace

void RegistraModiChiusuraApertura() {
    // Neither mode has a computation step: the engine's checks decide the result of the
    // preparation, and Elabora follows directly.
    RegistroModi::registra(
        0, {[](frmElabora&) { return ChiusuraApertura().ControlliChiusura(); }, {}, elaboraChiusura});
    RegistroModi::registra(
        1, {[](frmElabora&) { return ChiusuraApertura().ControlliApertura(); }, {}, elaboraApertura});
}

void RegistraModiResidui() {
    // Both modes share the same handlers; the difference lies in the page.
    for (const int modo : {2, 20})
        RegistroModi::registra(modo, {[](frmElabora& f) {
                                          // Elabora stays hidden until the list is computed.
                                          (void)PaginaResidui::DellaFinestra(f);
                                          return false;
                                      },
                                      [](frmElabora& f) {
                                          if (PaginaResidui* p = PaginaResidui::DellaFinestra(f))
                                              p->Calcola(f);
                                      },
                                      [](frmElabora& f) {
                                          if (PaginaResidui* p = PaginaResidui::DellaFinestra(f))
                                              p->Elabora(f);
                                      }});
}

void RegistraModiIva() {
    PaginaElencoIva::RegistraModo();
    PaginaIvaSospesa::RegistraModo();
}

void RegistraElaborazioni() {
    RegistraModiChiusuraApertura();
    RegistraModiResidui();
    RegistraModiIva();
    RegistraModiModificaMovimenti();
    RegistraModiCostiRicavi();
    RegistraModiEnte();
    FabbricaFinestra f;
    f.crea = [](const QVariantMap&) -> QWidget* { return new frmElabora(); };
    f.imposta = [](QWidget* w, const QVariantMap& p) {
        // Without the "Elaborazione" parameter the window keeps the mode it was created with.
        if (auto* e = qobject_cast<frmElabora*>(w); e && p.contains(u"Elaborazione"_s))
            e->setElaborazione(p.value(u"Elaborazione"_s).toInt());
    };
    RegistroFinestre::registraFinestra(u"frmElabora"_s, std::move(f));
    Servizi::registra<ServiziElaborazioni>(std::make_shared<Elaborazioni>());
}
