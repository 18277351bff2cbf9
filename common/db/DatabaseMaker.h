#pragma once
// Making a database of the system: the catalogue, the entity template or an
// entity, of either kind, brought to the current schema definitions.
//
// The shell declares this; the schema updater implements it and the programs
// register that implementation at start-up (the shell comes before the updater
// in the order of dependencies, so it cannot call it directly).

#include "common/db/Db.h"

#include <memory>

enum class TipoDatabase {
    Ditte,    // the catalogue (Ditte.db / SorvaneDitte)
    Modello,  // the entity template (Sorvane.db / Sorvane)
    Azienda,  // one entity (Sorvane<N>.db / Sorvane<N>)
};

class DatabaseMaker {
  public:
    virtual ~DatabaseMaker() = default;
    // Creates the database (file kind: the file, which must not exist; server
    // kind: the database on the server) and brings it to the definitions. A new
    // catalogue gets its administrators' group and first administrator, whose
    // password is the given plain text, stored as a hash and to be changed at
    // first sign-in. Throws InfrastructureError; nothing is left half-made.
    virtual void Crea(TipoDatabase tipo, const db::ConnectionOptions& opzioni,
                      const QString& passwordAmministratore = {}) = 0;
    // Brings an existing database to the definitions.
    virtual void Aggiorna(TipoDatabase tipo, const db::ConnectionOptions& opzioni) = 0;
};

namespace DatabaseMakers {
// The registered implementation; throws InfrastructureError when none is.
DatabaseMaker& get();
bool registered();
void set(std::unique_ptr<DatabaseMaker> maker);
}  // namespace DatabaseMakers
