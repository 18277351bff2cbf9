#pragma once
// One-time codes with which a user who forgot the password sets a new one from
// the sign-in window, and the reset itself.
//
// A code is the moment of issue in UTC as twelve digits (ddMMyyyyhhmm) followed
// by sixteen letters and digits of an HMAC-SHA256, with the installation's reset
// key, over the user name and that moment: 28 characters, bound to one user,
// valid for 24 hours from its issue and once per catalogue.
//
// The key belongs to the installation (ChiaviInstallazione) and is never made
// here: on the file kind it is a file beside the catalogue, on the server kind a
// row that only the owner of the catalogue database reads, and the catalogue's
// own function checks codes and writes the new password there. The command
// SorvaneCodiceReset issues codes with it.

#include "common/db/Db.h"
#include "shell/CambioPassword.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace CodiceReset {

inline constexpr int kLunghezzaMassima = 30;

// A code for the user issued at the given moment with the key.
QString Emetti(const QByteArray& chiave, const QString& utente, const QDateTime& momento);

enum class Esito {
    Valido,
    Errato,     // longer than 30 characters
    NonValido,  // not issued for this user with this key, or outside its 24 hours
};
// Checks a typed code for the user at the moment adesso with the key (an empty
// key accepts nothing).
[[nodiscard]] Esito Verifica(const QByteArray& chiave, const QString& codice, const QString& utente,
                             const QDateTime& adesso);

// The code as it is compared and recorded: trimmed, upper-cased.
QString Normalizza(const QString& codice);

}  // namespace CodiceReset

namespace ResetPassword {

// The address of the support web site shown before the code is asked (a setting).
QString SitoAssistenza();

// Opens the password-change window without the old password for the user; the
// new password when it was changed, nullopt when abandoned. When scrivi is set,
// the window writes the new password through it (CambioPassword::Richiesta).
using Cambio = std::function<std::optional<QString>(
    const QString& utente, const std::function<QString(const QString& hash)>& scrivi)>;

// The click on "Reimposta password" for the user of the failed attempt. Each
// refusal shows its message and records nothing; a completed change records the
// code in Config.Dati so that it cannot be used again. Returns the new password
// when the change was completed.
std::optional<QString> Reimposta(db::Connection& ditte, const QString& utente, const Cambio& cambio);

}  // namespace ResetPassword
