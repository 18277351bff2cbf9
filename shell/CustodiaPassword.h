#pragma once
// The server password of the settings ("DbSection/SQLPassword") is never kept
// in clear text. These two functions are the only way it is stored and read.
//
// WAITING: the shared secret encryption of the common routines replaces the
// body of these two functions when it lands; until then they encrypt with
// AES-256-GCM under a random key of this user kept beside the settings file
// (readable by the user only). Stored values carry the prefix "sv1:".

#include <QString>

namespace CustodiaPassword {

// The form written to the settings; the empty password stays empty.
QString Proteggi(const QString& password);
// The plain password of a stored value. A value without the prefix (typed by
// hand into the settings) is taken as it is; one that cannot be decrypted gives
// an empty text.
QString Leggi(const QString& memorizzata);

}  // namespace CustodiaPassword
