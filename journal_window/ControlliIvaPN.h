#pragma once
// The VAT checks of the journal entry window that belong to the journal engine,
// behind one function each so that the window and its header check call them in
// one way.

#include <QDate>

namespace ControlliIvaPN {

// True when the VAT settlement of the period of the date has been printed in final
// form (the engine has then told the user); the window's command stops.
bool IvaStampata(const QDate& data);

}  // namespace ControlliIvaPN
