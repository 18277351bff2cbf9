/*
 * Hands a text to the installed window function, or to the prompt when none is installed, where
 * modale has no effect.
 */
#include "common/run/FinestraTesto.h"

#include "common/run/Seams.h"

namespace FinestraTesto {
namespace {
Mostra& slot() {
    static Mostra m;
    return m;
}
}  // namespace

void imposta(Mostra m) {
    slot() = std::move(m);
}

void mostra(const QString& testo, bool modale) {
    if (slot())
        slot()(testo, modale);
    else
        Seams::prompt().info(testo);
}
}  // namespace FinestraTesto
