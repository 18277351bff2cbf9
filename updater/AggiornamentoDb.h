#pragma once
// The update engine of the file kind (SQLite): brings one open database to the
// definitions. It creates missing tables and fields, rebuilds a field whose type
// or size differs keeping its data, drops and recreates indexes and relations
// that differ, drops those the definitions list for removal, writes the version
// and runs the data fix-ups of an entity database. Nothing the definitions do not
// mention is touched.
//
// SQLite changes a column, a primary key or a foreign key only by rebuilding its
// table: every rebuild runs in one transaction, so a rebuild that fails leaves
// the table (and the database) exactly as it was.

#include "updater/MotoreAggiornamento.h"

class AggiornamentoDb : public MotoreAggiornamento {
  public:
    using MotoreAggiornamento::MotoreAggiornamento;

    // Updates the database open on the connection (not inside a transaction).
    // catalogo: the catalogue (Ditte.db), whose rows are those of kind "Ditte".
    // Returns -1 when the database refused the update (nothing changed), 0 when
    // done, otherwise the number of the error that stopped it (already reported).
    int AggiornaDatabase(db::Connection& database, bool catalogo);
};
