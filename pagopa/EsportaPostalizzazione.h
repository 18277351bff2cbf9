#pragma once
// The positions of a flow that still need a paper notice, for a postal
// dispatch service: one row per live unpaid position (not collected, reversed,
// marked or sent for cancellation; with soloDaInviare also not mailed yet), in
// fifteen columns whose first is the service chosen, the same on every row.

#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace PagoPA {

// The column names, in their order.
QStringList ColonnePostalizzazione();

// The statement of the rows: the service text and the flow are its two first
// binds (in that order).
QString SqlPostalizzazione(bool soloDaInviare);

// The rows as texts (amount with two decimals and a comma, date as dd/mm/yyyy).
QList<QStringList> RighePostalizzazione(db::Connection& c, long IdPagoPA, const QString& servizio,
                                        bool soloDaInviare);

// Writes the rows after a line of column names, ";" between fields, through the
// CSV writer (complete or not at all). False with the reason in errore.
bool ScriviPostalizzazione(db::Connection& c, long IdPagoPA, const QString& servizio, bool soloDaInviare,
                           const QString& percorso, QString& errore);

}  // namespace PagoPA
