#pragma once
// The run's temporary database: the temporary tables of the entity connection.
// Work tables ("Tmp...") are created there by the computing classes; they join
// the entity's tables by plain names, see the run's uncommitted rows, are never
// seen by another session and vanish with the connection. Opening an entity
// empties it and creates the work tables of the schema definitions (kind
// "Lavoro" under schema/); the shut-down drops them.

#include <QString>

namespace Globale {

// Makes the temporary area ready; when an entity connection is open, creates the
// template's work tables that are missing. Retry/Cancel on failure.
bool CreaTmpZRV();

// Copies a template file of the installation (CartellaRadice, else the program's
// folder) to the target, replacing it. Shows "Errore : ..." on failure.
bool CopiaModello(const QString& file, const QString& destinazione);

// At each entity opening: drops every work table of the entity connection, then
// (unless the entity's parameter SqlServerTmpTabelleADO is set) creates the
// template's work tables. True when it FAILED (the error was shown).
bool TmpZRVLinks();

// At shut-down: drops every work table (kept in debug mode, for inspection, until
// the connection closes).
void ChiudiTmpZRV();

}  // namespace Globale
