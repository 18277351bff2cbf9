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

// True when the stored value is a hash of this scheme.
bool IsHash(const QString& stored);

// True when the typed password matches a stored hash (compared in constant time).
// A stored value that is not a hash of this scheme never matches here.
bool VerificaHash(const QString& plain, const QString& stored);

}  // namespace Password
