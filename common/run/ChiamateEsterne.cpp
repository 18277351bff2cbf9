/*
 * Holds one process-wide check, which inizia runs with the call's name if one is set.
 */
#include "common/run/ChiamateEsterne.h"

namespace ChiamateEsterne {

namespace {
Controllo& controllo() {
    static Controllo c;
    return c;
}
}  // namespace

void imposta(Controllo c) {
    controllo() = std::move(c);
}

void inizia(const char* cosa) {
    if (controllo()) controllo()(cosa);
}

}  // namespace ChiamateEsterne
