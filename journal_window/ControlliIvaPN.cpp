/*
 * Forwards the window's VAT check to the journal engine unchanged.
 */
#include "journal_window/ControlliIvaPN.h"

#include "journal/ControlliPN.h"

namespace ControlliIvaPN {

bool IvaStampata(const QDate& data) {
    return ControlliPN::ControllaIvaStampata(data);
}

}  // namespace ControlliIvaPN
