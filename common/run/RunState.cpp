#include "common/run/RunState.h"

#include "common/run/Errors.h"

namespace Globale {
RunState& Run() {
    static RunState state;
    return state;
}

void AzzeraRun() {
    RunState& r = Run();
    r.azzeraParti();
    r.cnAzienda.reset();
    r.cnDitte.reset();
    r = RunState{};
}

db::Connection& ConnessioneEnte(db::Connection* cn) {
    if (cn) return *cn;
    if (!Run().cnAzienda) throw InfrastructureError(QStringLiteral("Nessun ente aperto"));
    return *Run().cnAzienda;
}

QString TitoloApplicazione() {
    return qEnvironmentVariable("SORVANE_TITOLO", QStringLiteral("Sorvane"));
}
}  // namespace Globale
