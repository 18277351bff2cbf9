#pragma once
// Registers, at start-up, the elaboration window "frmElabora" (the menu items
// with Elaborazione=N open it), the handlers of its year-end modes (0 the closing
// entries, 1 the opening entry) and the elaboration services: mode 0 of
// Elaborazione (the split-payment accounts the body settings window asks for)
// shows frmElaboraBis modally; the other modes open frmElabora modally;
// the suspended-VAT elaboration opens mode 22.

void RegistraElaborazioni();
// The handlers of modes 0 and 1 only (the tests of the window use them alone).
void RegistraModiChiusuraApertura();
// The handlers of modes 2 and 20, the carry-forward of residues.
void RegistraModiResidui();
// The handlers of mode 17 (the yearly customer/supplier VAT list) and mode 22
// (the invoices with suspended VAT).
void RegistraModiIva();
