#pragma once
// Work tables of a run: temporary tables of one connection. They join the
// connection's tables by plain names, see its uncommitted rows, are invisible
// to every other session and vanish when the connection closes.

#include "common/db/Db.h"

#include <QStringList>

namespace db {

// The temporary tables of this connection.
QStringList tabelleTemporanee(Connection& c);
// Drops one temporary table of this connection (never a table of the database
// that happens to have the same name).
void eliminaTabellaTemporanea(Connection& c, const QString& tabella);
// Drops and creates again, empty, a work table of the schema definitions
// (schema/*.txt, kind "Lavoro") as a temporary table of this connection, with
// its columns and primary key. An unknown name throws InfrastructureError.
void creaTabellaLavoro(Connection& c, const QString& tabella);
// The same, with the columns and key of the definition `definizione` under the
// name `nome`: for a work table whose columns depend on the list that makes it.
void creaTabellaLavoro(Connection& c, const QString& definizione, const QString& nome);
// For a work table filled at once by a BulkInsert: on the server kind it is made
// without its primary key, which aggiungiChiaveLavoro() adds once the rows are
// in (one build of the key's index instead of an entry per row); on the file
// kind it is made whole at once and aggiungiChiaveLavoro() does nothing. The
// table, its key and its rows end up as creaTabellaLavoro() and the same rows
// make them.
void creaTabellaLavoroDaRiempire(Connection& c, const QString& tabella);
void aggiungiChiaveLavoro(Connection& c, const QString& tabella);
// Server kind: the temporary tables and views of `da` whose names are among
// `nomi` (without case) made again on `a` as temporary tables of the same names
// and columns, with the rows they hold (a view: the rows it gives) now. For a
// second session that must read what the first one prepared (the reports'
// reader). The names copied.
QStringList copiaTemporanee(Connection& da, Connection& a, const QStringList& nomi);

}  // namespace db
