#pragma once
// The positions of a flow that still need a paper notice, for a postal
// dispatch service: one row per live unpaid position (not collected, reversed,
// marked or sent for cancellation; with soloDaInviare also not mailed yet), in
// fifteen columns whose first is the service chosen, the same on every row.
// The shared export window writes them as a CSV file (";" between fields, a
// first line of column captions) where the user chooses.

#include "common/excel/Esportazione.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace PagoPA {

// The column names, in their order.
QStringList ColonnePostalizzazione();

// The statement of the rows: the service text and the flow are its two first
// binds (in that order).
QString SqlPostalizzazione(bool soloDaInviare);

// The columns that are not texts: the amount and the due date.
QHash<QString, TipoColonna> TipiPostalizzazione();

}  // namespace PagoPA
