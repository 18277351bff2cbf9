#pragma once
// Installs the account look-ups of the charts (so grid rows describe their
// accounts) and the services of the code tables (the source of their value lists).
void RegistraContiTabelle();
