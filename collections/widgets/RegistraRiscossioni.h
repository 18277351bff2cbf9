#pragma once
// Registers the collections modes of the elaboration window whose readings are
// built (mode 8, the quick collection of assessments; modes 11 and 16, the F24
// flows and their corrections; mode 12, the PagoPA payments the PagoPA window
// hands over through ServiziRiscossioni): each mode's page set-up and its
// Calcola and Elabora, and the outbox kinds of their marks.
void RegistraRiscossioni();
