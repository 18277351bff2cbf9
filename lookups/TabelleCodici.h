#pragma once
// What the code-table records share: their mapping table and the message for
// a table name outside their lists.

#include "common/db/MappaRecord.h"
#include "lookups/claTabCod.h"

#include <QString>

namespace TabelleCodici {

inline const QString kTabellaInesistente = QStringLiteral("Attenzione: la tabella specificata non esiste!");

// Codice and Descrizione, the two columns every code table has (checked against
// TabCdR, the table the others are modelled on).
const MappaRecord<claTabCod>& mappa();

}  // namespace TabelleCodici
