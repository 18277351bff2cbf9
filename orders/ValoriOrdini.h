#pragma once
// What the order engines read of the run alike.

#include "common/run/RunState.h"

namespace valori_ordini {

// The year the orders are registered in: the run's current year.
inline int annoCorrente() {
    return Globale::Run().AnnoCorrente;
}

}  // namespace valori_ordini
