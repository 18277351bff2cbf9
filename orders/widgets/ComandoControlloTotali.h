#pragma once
// The maintenance menu's "Controlla totali Mandati/Reversali" (mnuCtrlTotManRev):
// after a confirmation, the stored totals of the open entity's payment and
// collection orders of every year are checked against their rows and mended
// (orders/ControlloTotali.h), with progress on the main window's bar; the
// corrected orders are then listed in the text window, or it is told that none
// needed it.

// Runs the command.
void ControllaTotaliOrdini();
