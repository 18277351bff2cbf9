#pragma once
// Registers the windows of the code tables that the main menu opens: the code
// table window (one instance per menu item, its table given by the item's Tipo)
// and the custom report list.
void RegistraFinestreTabelle();
