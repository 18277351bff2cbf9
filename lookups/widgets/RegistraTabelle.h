#pragma once
// Installs the account look-ups of the charts, so grid rows describe their
// accounts.
void RegistraContiTabelle();
