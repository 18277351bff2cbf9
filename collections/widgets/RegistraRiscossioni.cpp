#include "collections/widgets/RegistraRiscossioni.h"

#include "collections/ChiamateF24.h"
#include "collections/ElaboraF24.h"
#include "collections/ElaboraRiscossioni.h"
#include "collections/RiscossioniAlbo.h"
#include "collections/ucoRiscossioni.h"
#include "common/run/RunState.h"
#include "common/widgets/EseguiStampa.h"
#include "elaborations_window/frmElabora.h"
#include "elaborations_window/widgets/ModiElabora.h"
#include "shell/frmMain.h"

void RegistraRiscossioni() {
    RegistraChiamateF24();
    Riscossioni::RegistraContabilizzazione([](const Riscossioni::DatiContabilizzazione& d) {
        Riscossioni::EsitoElaborazione esito;
        db::Connection& c = *Globale::Run().cnAzienda;
        const bool fatto = d.modo == 11   ? Riscossioni::ElaboraRiscossioniF24(c, d, &esito)
                           : d.modo == 16 ? Riscossioni::ElaboraCorrezioneF24(c, d, &esito)
                                          : Riscossioni::ElaboraRiscossioni(c, d, &esito);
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
        if (modo == 10) p.dividi = [](frmElabora& f) { ucoRiscossioni::Di(f).DividiRiga(); };
        p.espandi = [](frmElabora& f, bool espandi) { ucoRiscossioni::Di(f).Espandi(espandi); };
        RegistroModi::registraPulsanti(modo, std::move(p));
    }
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
