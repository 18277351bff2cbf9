#pragma once
// Registers the invoices window "frmFatture" with the window registry: the main
// menu's item and the customers window's button open it by that name.
void RegistraFinestraFatture();
// Registers the print of the customer documents to PDF files (ServiziFatture)
// that the mail sender attaches.
void RegistraServiziFatture();
