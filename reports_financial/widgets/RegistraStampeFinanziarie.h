#pragma once
// Registers, at start-up, the financial print window (frmStampeF, opened by the
// report items of the main menu with their Nome) and the print operations the
// commitment, assessment and quick-entry windows ask of it.

void RegistraStampeFinanziarie();
