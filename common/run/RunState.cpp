/*
 * Keeps the process-wide run state, created on first call and reset in place, so references taken
 * earlier stay valid.
 */
#include "common/run/RunState.h"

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

QString TitoloApplicazione() {
    return qEnvironmentVariable("SORVANE_TITOLO", QStringLiteral("Sorvane"));
}
}  // namespace Globale
