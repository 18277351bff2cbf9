#pragma once
// The server password of the settings ("DbSection/SQLPassword") is never kept
// in clear text. These two functions are the only way it is stored and read;
// they use the installation's secret encryption.

#include <QString>

namespace CustodiaPassword {

// The form written to the settings; the empty password stays empty.
QString Proteggi(const QString& password);
// The plain password of a stored value. Values of older installations (the
// scramble without its marker) are still read; one that cannot be decrypted
// (another installation's key, an altered value) gives an empty text.
QString Leggi(const QString& memorizzata);

}  // namespace CustodiaPassword
