#pragma once
// Registers the collections modes of the elaboration window whose readings are
// built (mode 8, the quick collection of assessments): each mode's page set-up
// and its Calcola and Elabora.
void RegistraRiscossioni();
