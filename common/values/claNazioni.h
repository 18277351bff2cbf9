#pragma once
// One country of the country table, found by name or ISO code.

#include "common/db/Db.h"
#include "common/run/TabelleFisse.h"  // Condivisa::FlBrenvik: the sibling product reads table "Nazioni"

#include <QString>

class claNazioni {
  public:
    // The country table is read through this connection (default: the open entity's).
    explicit claNazioni(db::Connection* connessione = nullptr);

    QString Descrizione;  // country name
    QString CodISOA2;     // ISO 3166 two-letter code
    QString CodISOA3;     // three-letter code
    QString CodISON3;     // three-digit numeric code

    // True when exactly one country matches every non-empty argument; its data
    // are then in the public fields (which are emptied first in any case).
    // myCodISOA3 is compared with the numeric code.
    bool CercaNazione(const QString& descrizione = {}, const QString& codISOA2 = {},
                      const QString& codISOA3 = {}, const QString& myCodISOA3 = {});

  private:
    db::Connection* cn_;
};
