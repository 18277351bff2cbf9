#pragma once
// The yes/no question the PagoPA operations ask before they change positions
// or send flows: No is the default answer, so that a prompt answering by its
// default declines.

#include "common/run/Seams.h"

#include <QString>

namespace PagoPA {

inline bool ChiediSiNo(const QString& domanda, Icon icona = Icon::Question) {
    return Seams::prompt().message(domanda, Buttons::YesNo, icona, {}, Answer::No) == Answer::Yes;
}

}  // namespace PagoPA
