#pragma once
// The main window's commands of the budget engine: the bulk updates of the
// commitments and assessments and of the payment and collection orders, and the
// budget window.
void RegistraComandiBilancio();
