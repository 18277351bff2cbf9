#pragma once
// The PagoPA window's notice commands: "Invia", "TestInvia" and "Pubblica" (the
// bulk mail and publication over the rows chosen in the list), "EsportaPT" (the
// postal export of the active flow) and "LinkPD" (the position on the payment
// portal), and the menu item that creates the positions requested by CSV
// files. They only read the window and forward to the engines.

class frmPagoPA;

void RegistraComandiAvvisi(frmPagoPA& f);
