#include "journal_window/ControlliIvaPN.h"

namespace ControlliIvaPN {

bool IvaStampata(const QDate&) {
    // The journal engine of this build does not check the settlements yet.
    return false;
}

}  // namespace ControlliIvaPN
