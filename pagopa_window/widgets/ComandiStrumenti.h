#pragma once
// The PagoPA window's "Strumenti" items that withdraw, mark, rectify and update
// debt positions, the hidden "Da Cancellare" button (Alt+C) and "Tabelle" >
// "Cambia Ente". Each reads the list's active row and the service box, runs its
// engine (pagopa/CancellazionePD, pagopa/RettificaPD, claPagoPA) and reloads
// the lists the engine changed.

class frmPagoPA;

void RegistraComandiStrumenti(frmPagoPA& f);

// The pending rectifications of the working year, offered again when the list
// is first filled while "Rettifica posizioni debitorie" is in the menu.
void RiprendiRettifiche(frmPagoPA& f);
