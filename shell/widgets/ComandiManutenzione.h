#pragma once
// The maintenance commands of the main window's menu and its hidden button
// "Abilitazioni", registered by item name in the window registry. Those guarded
// by the service password ask it first.

class QWidget;

namespace ComandiManutenzione {
void registra(QWidget* principale = nullptr);
}  // namespace ComandiManutenzione
