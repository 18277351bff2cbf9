#pragma once
// Change of a user's password (the checks behind frmPasswordCmb). The typed old
// password is checked against the stored value, never against a copy kept in
// memory; new passwords are trimmed, upper-cased and stored as salted hashes.

#include "common/db/Db.h"

#include <QString>
#include <functional>

namespace CambioPassword {

struct Richiesta {
    QString utente;
    QString vecchia;   // as typed (compared without case, not trimmed)
    QString nuova;     // as typed
    QString conferma;  // as typed
    // The reset with a support code: there is no old password to ask.
    bool senzaVecchia = false;
    // Writes the new password's hash in place of the ordinary update (the reset
    // on the server kind, done by the catalogue's own function); an error
    // message when it was not written, empty when it was.
    std::function<QString(const QString& hash)> scrivi = {};
};

enum class Esito {
    Registrata,         // stored; the message was shown
    VecchiaErrata,      // "Attenzione, la vecchia password non corrisponde!"
    NonValida,          // too short, or without a digit or a letter
    Identica,           // equal to the old one
    ConfermaDiversa,    // the confirmation differs
    UtenteInesistente,  // no row for the user
    Errore,             // a database error (shown)
};

// The new password as it is checked and stored: trimmed and upper-cased.
QString Normalizza(const QString& testo);

// At least 8 characters with a digit and a letter from A to Z.
bool Valida(const QString& nuova);

// Runs the checks in order, shows the message of the first that fails, and on
// success writes Password (hash) and DataPassword (now) and shows the
// confirmation.
[[nodiscard]] Esito Cambia(db::Connection& ditte, const Richiesta& r);

}  // namespace CambioPassword
