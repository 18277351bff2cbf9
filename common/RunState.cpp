/*
 * Hands out one shared RunState, built on the first call.
 */
#include "common/RunState.h"

namespace Globale {
RunState& Run() {
    static RunState state;
    return state;
}
}  // namespace Globale
