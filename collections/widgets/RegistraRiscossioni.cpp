#include "collections/widgets/RegistraRiscossioni.h"

#include "collections/ucoRiscossioni.h"
#include "elaborations_window/frmElabora.h"
#include "elaborations_window/widgets/ModiElabora.h"

void RegistraRiscossioni() {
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
