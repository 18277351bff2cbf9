#pragma once
// An amount of whole euros, as the ledger tests write their figures.

#include "common/values/Amount.h"

inline Amount E(qint64 euro) {
    return Amount::fromUnits(euro);
}
