#include "collections/widgets/RegistraRiscossioni.h"

#include "collections/ElaboraRiscossioni.h"
#include "collections/ucoRiscossioni.h"
#include "common/run/RunState.h"
#include "common/widgets/EseguiStampa.h"
#include "elaborations_window/frmElabora.h"
#include "elaborations_window/widgets/ModiElabora.h"
#include "shell/frmMain.h"

void RegistraRiscossioni() {
    Riscossioni::RegistraContabilizzazione([](const Riscossioni::DatiContabilizzazione& d) {
        Riscossioni::EsitoElaborazione esito;
        if (!Riscossioni::ElaboraRiscossioni(*Globale::Run().cnAzienda, d, &esito)) return false;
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
}
