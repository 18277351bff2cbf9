#pragma once
// Installs the account look-ups of the charts (so grid rows describe their
// accounts) and the code tables as the source of their value lists.
void RegistraContiTabelle();
