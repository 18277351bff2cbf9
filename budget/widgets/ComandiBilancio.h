#pragma once
// The main window's commands of the budget engine: the bulk updates of the
// commitments and assessments and of the payment and collection orders; the
// windows of the budget variations and of the use of the surplus.
void RegistraComandiBilancio();
