#pragma once
// The roles step of a server installation (AggZRV-SQL --ruoli): run with a
// superuser's login in the settings, it makes or brings back the owner, the
// program's login and the reports' reader (RuoliServer::Imposta).
// Each new role's password is asked twice (it must be typed the same again);
// on a rerun the roles that exist already are named and their passwords are
// changed only when the user says so (kept otherwise, and always with --batch,
// where the passwords of new roles come from SORVANE_PASSWORD_PROPRIETARIO,
// SORVANE_PASSWORD_PROGRAMMA and SORVANE_PASSWORD_LETTURA). A role without a
// password (an earlier installation's reader) is given one as a new role is.
// Every step is
// written to a run log, AggZRV-SQL-Ruoli<yyMMddhhmmss>.log in the settings'
// data folder, which never holds a password.

#include <QString>
#include <QStringList>

namespace PassoRuoli {

// 0 when done; 1 after a message on failure or when the user gave up; 2 on
// wrong arguments. nomi: the owner and the program's login.
int Esegui(const QString& nomeImpostazioni, const QStringList& nomi, bool batch);

}  // namespace PassoRuoli
