#pragma once
// The program's start-up, shared by the executable and by the tests that drive
// it as a user does: the services, windows and commands each subsystem offers
// the others, registered once on the main window, then the start (settings,
// sign-in, entity and year) and the shut-down.

#include <QStringList>

class frmMain;

namespace Programma {

// Registrations that need no main window: the database makers, the mail of the
// shared services, the updater's schema definitions and the base menu windows.
// Made once, before the main window.
void RegistraBase();

// Everything that hangs on the main window. With `verifica` (the start-up
// check) nobody is at the screen: every question is declined, there is no
// sign-in and no entity to choose in a modal window.
void RegistraSuFinestra(frmMain& main, bool verifica);

// The start: settings, catalogue, sign-in, entity and year, then the rules of
// the open entity and year on the menus and the status bar. False when the
// program is to end without running (the user gave up, or an error was shown).
bool Avvia(frmMain& main, const QStringList& argomenti);

// Shut-down (already done when the main window was closed): provisional mode
// ended with its question, the work tables dropped, the connections closed.
void Chiudi();

}  // namespace Programma
