#pragma once
// Registers, at start-up, the window frmElaboraBis (the main menu's
// credit-certification item opens it in mode 2) and, until the year-end
// elaborations bring their own window, the elaboration services: mode 0 (the
// split-payment accounts the body settings window asks for) shows frmElaboraBis
// modally; the suspended-VAT elaboration is not offered here and does nothing.

void RegistraElaborazioniBis();
