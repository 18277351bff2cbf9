#pragma once
// A subject's share of the help-desk call ledger (ChiamateCliFor, with the calls
// and contents it alone holds), as the deletion of the subject removes it.

#include <QtGlobal>

namespace db {
class Connection;
}

namespace ChiamateCliFor {

// On connection c, inside the caller's transaction: every link of subject CliFor
// to a call is deleted, and each call it was the last subject of goes with its
// contents; calls other subjects share stay. A database error raises.
void Elimina(db::Connection& c, qint32 CliFor);

}  // namespace ChiamateCliFor
