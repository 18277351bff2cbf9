#pragma once
// The server password of the settings ("DbSection/SQLPassword") is never kept
// in clear text. These two functions are the only way it is stored and read;
// they use the secret encryption of the user's own settings.

#include <QString>
#include <optional>

namespace CustodiaPassword {

// The form written to the settings; the empty password stays empty.
QString Proteggi(const QString& password);
// The plain password of a stored value. Values of older installations (the
// scramble without its marker) are still read. One that cannot be decrypted
// (another key, an altered value) is reported with a message naming the setting
// impostazione and gives nullopt.
std::optional<QString> Leggi(const QString& memorizzata, const QString& impostazione);

}  // namespace CustodiaPassword
