#pragma once
// Checks of the rows of the users and groups window, and the password a user row
// is written with.

#include <QString>

namespace UtentiGruppi {

// Checks a user row before it is written; the message of the first failed check,
// or empty. On success the name is upper-cased and a password typed in the grid
// (anything but a stored hash) is replaced by its hash; an unchanged stored
// value of an older form is left for the next sign-in to rewrite.
QString ControllaUtente(QString& utente, QString& password, bool passwordCambiata, const QString& gruppo,
                        bool administrator, bool soloVisualizzazione, bool politicaAttiva);

// Checks a group row before it is written; the message, or empty.
QString ControllaGruppo(const QString& gruppo, const QString& descrizione);

}  // namespace UtentiGruppi
