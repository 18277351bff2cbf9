#pragma once
// Registers, at start-up, the window frmElaboraBis (the main menu's
// credit-certification item opens it in mode 2). The elaboration services that
// show it in mode 0 are registered with the elaboration window
// (elaborations_window/widgets/RegistraElaborazioni.h).

void RegistraElaborazioniBis();
