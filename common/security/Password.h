#pragma once
// Users' passwords, stored as salted slow hashes (PBKDF2-HMAC-SHA256) of the
// text normalised the way sign-in compares it: trimmed and upper-cased. The
// stored value names its scheme: "pbkdf2-sha256$<iterations>$<salt>$<hash>"
// (salt and hash in base64).

#include <QString>

namespace Password {

// The normalised form that is hashed and compared.
QString Normalizza(const QString& plain);

// A new stored value for the password (a fresh random salt each time).
QString Hash(const QString& plain);

// The same scheme over the exact text, not normalised (secrets compared as
// typed, such as the installation's service password), with its own cost.
QString HashTesto(const QString& testo, int iterazioni = 120000);
bool VerificaHashTesto(const QString& testo, const QString& stored);

// True when the stored value is a hash of this scheme.
bool IsHash(const QString& stored);

// True when the typed password matches a stored hash (compared in constant time).
// A stored value that is not a hash of this scheme never matches here.
bool VerificaHash(const QString& plain, const QString& stored);

// True when the stored value is in a form of older installations: the marker
// character of code 254 followed by the scrambled password, or plain text.
bool IsFormaVecchia(const QString& stored);

// Outcome of checking a typed password against any stored value.
enum class EsitoVerifica {
    Errata,                // the password does not match
    Vuota,                 // nothing is stored (empty, NULL or an old form of the empty text): never matches
    Corretta,              // matches a hash: nothing to do
    CorrettaDaRiscrivere,  // matches a value of an older form: store nuovoValore in its place
};
struct Verifica {
    EsitoVerifica esito = EsitoVerifica::Errata;
    QString nuovoValore;  // a fresh hash of the typed password, only with CorrettaDaRiscrivere
};

// Checks a typed password against the stored value, whatever its form. A hash is
// checked as VerificaHash does. A value of an older form matches when it equals
// the typed text trimmed, without case (the way those values were compared); it is
// accepted this once, and the caller writes nuovoValore over it, so that the next
// sign-in meets a hash. An empty stored value matches nothing, whatever is typed.
// Every form costs one hash computation, so that the time of an answer does not
// tell the forms apart.
[[nodiscard]] Verifica VerificaPassword(const QString& plain, const QString& stored);

}  // namespace Password
