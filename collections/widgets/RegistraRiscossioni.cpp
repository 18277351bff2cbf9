#include "collections/widgets/RegistraRiscossioni.h"

#include "collections/ElaboraRiscossioni.h"
#include "collections/ucoRiscossioni.h"
#include "common/run/RunState.h"
#include "elaborations_window/frmElabora.h"
#include "elaborations_window/widgets/ModiElabora.h"

void RegistraRiscossioni() {
    Riscossioni::RegistraContabilizzazione([](const Riscossioni::DatiContabilizzazione& d) {
        return Riscossioni::ElaboraRiscossioni(*Globale::Run().cnAzienda, d);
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
