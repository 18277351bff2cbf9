#pragma once
// Work that must wait for the end of the outermost transaction of a connection,
// done in the order given: a call to another system that may only follow the
// commit, a message that must not be shown while rows are locked.
//
// DopoCommit runs once the outermost transaction has committed, and is dropped
// when the level it was given in (or an enclosing one) is rolled back or the
// commit fails. DopoTransazione runs once the outermost transaction has ended,
// committed or not. Outside any transaction both run at once. An action that
// throws is logged and does not stop the others: the commit has happened.

#include <functional>

namespace db {

class Connection;

void DopoCommit(Connection& c, std::function<void()> azione);
void DopoTransazione(Connection& c, std::function<void()> azione);

}  // namespace db
