#pragma once
// The definitions database (AggZRV.db): the expected schema of the catalogue
// ("Ditte") and of the entity databases ("Aziende"), kept as rows of seven row
// sources keyed by the kind of database in column Albo. Both update engines
// read it through Leggi(); nothing else decides what a database must contain.
//
// The rows are written from the readable text under schema/ (one file per
// subsystem, see schema/README.md, read by common/db/SchemaTesto.h) by Carica();
// the same text is embedded in the program, so ApriIncorporate() gives the
// definitions of this build without any file beside the program.

#include "common/db/Db.h"
#include "common/db/SchemaTesto.h"

#include <memory>

namespace Definizioni {

// Reads and checks the rows of one kind. Throws ErroreDefinizioni for a row the
// engines cannot use (an unknown type code, an index or relation without field
// rows, a name that is not a plain identifier, a default value that cannot be
// read), and InfrastructureError when a row source is missing.
Schema Leggi(db::Connection& definizioni, const QString& albo);

// Creates the seven row sources in an empty database.
void CreaTabelle(db::Connection& definizioni);
// Parses one text of definitions and appends its rows. nomeFile is used in the
// messages ("schema/body.txt:12: ..."). Throws ErroreDefinizioni.
void Carica(db::Connection& definizioni, const QString& testo, const QString& nomeFile);

// A definitions database in memory made from the texts built into the program.
std::unique_ptr<db::Connection> ApriIncorporate();
// Writes the definitions built into the program to a new file.
void ScriviFile(const QString& percorso);
// Opens a definitions database file read-only; "Database mancante" when the file
// does not exist.
std::unique_ptr<db::Connection> Apri(const QString& percorso);

}  // namespace Definizioni
