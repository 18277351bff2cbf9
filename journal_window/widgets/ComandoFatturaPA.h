#pragma once
// The received e-invoice command of the main menu ("mnuFattPA", also the
// toolbar's "FattPA"): the user chooses a received invoice of the e-invoicing
// service, which is then posted by the journal entry window in the
// economic-only edition and loaded into the quick entry window otherwise.

void FatturaPARicevuta();
// Registers the command under its menu item.
void RegistraComandoFatturaPA();
