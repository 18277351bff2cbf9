#pragma once
// The service password of the installation, which guards the maintenance
// commands and the update check of a workstation where updates are not allowed.
// It is a setting ("Servizio/Password") holding a salted slow hash of the exact
// text; a plain value written there by hand is accepted once and replaced by its
// hash. Typed passwords are compared in constant time, and after three wrong
// attempts the run asks no more.

#include <QString>

namespace PasswordServizio {

constexpr int kTentativi = 3;
constexpr int kLunghezzaMassima = 10;

// Stores the hash of the password (the empty text removes it).
void Imposta(const QString& password);
// True when a service password is set.
bool Impostata();
// True when the typed text is the service password (counts a wrong attempt).
bool Verifica(const QString& digitata);
// Asks the password ("Accesso limitato", "Inserire la password", at most ten
// characters) and checks it. A wrong or empty password gives false silently.
bool Chiedi();
// Wrong attempts left in this run.
int TentativiRimasti();
void AzzeraTentativi();

}  // namespace PasswordServizio
