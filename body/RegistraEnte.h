#pragma once
// Installs the entity and year choice of this subsystem in the start-up, and the
// payment terms as the source of their value lists.
void RegistraEnteEsercizi();
