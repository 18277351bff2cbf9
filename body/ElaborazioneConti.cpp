/*
 * Holds the one elaboration function, empty until another part assigns it.
 */
#include "body/ElaborazioneConti.h"

namespace ElaborazioneConti {
Funzione& registrata() {
    static Funzione f;
    return f;
}
}  // namespace ElaborazioneConti
