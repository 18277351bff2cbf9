#pragma once
// Registers, at start-up, the second print window (frmStampeZ, opened by the
// report items of the main menu with their Nome) and the builders of its reports.

void RegistraStampeGenerali();
