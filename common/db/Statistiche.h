#pragma once
// The planner's statistics of the data, taken where a plan depends on them on
// both kinds: the server takes its own now and then, a file database never by
// itself.

#include <QString>

namespace db {

class Connection;

namespace Statistiche {

// Takes the statistics of a table just filled or changed in bulk, so that the
// statements that follow are planned on what it now holds. Allowed inside a
// transaction.
void Prendi(Connection& c, const QString& tabella);

// File kind: takes the statistics of the whole database when it has none (a
// file made, or copied from one, without them). Each index is sampled up to a
// bound of rows, so that a large file costs little. Nothing on the server kind
// or on a read-only connection.
void PrendiSeMancano(Connection& c);

}  // namespace Statistiche
}  // namespace db
