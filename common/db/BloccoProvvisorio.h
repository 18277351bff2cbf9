#pragma once
// Provisional mode on a file-kind entity holds the database's write lock until
// the user confirms or cancels, which may take hours. While it lasts a marker
// beside the database names who holds it (user and workstation); a write of
// another program or connection that meets the lock stops within a second or
// two with a message naming them, instead of waiting for the busy time-out.

#include <QString>
#include <memory>
#include <optional>

namespace BloccoProvvisorio {

// The marker of a database file.
QString Percorso(const QString& database);

// Writes the marker (owner-only, replaced atomically) / removes it.
void Segna(const QString& database, const QString& utente, const QString& postazione);
void Togli(const QString& database);

struct Titolare {
    QString utente, postazione;
};
// Who holds the database in provisional mode; nullopt when nobody does (no
// marker, or one left by a program of this machine that is no longer running).
std::optional<Titolare> Leggi(const QString& database);

// The message for a write refused because of it.
QString Messaggio(const Titolare& t);

// The busy handler of a file connection: waits up to timeoutMs for the lock like
// the busy time-out, and gives up as soon as the marker shows provisional mode.
// handle is the connection's sqlite3*; the returned state must live as long as
// the connection.
std::shared_ptr<void> InstallaAttesa(void* handle, const QString& database, int timeoutMs);

}  // namespace BloccoProvvisorio
