#pragma once
// Server kind: the reports' queries run on a session of their own, signed in as
// the installation's reader login (it reads rows and can do nothing else), not
// on the program's session. The shell installs how that session opens; without
// it (or when it gives none), and while the report's connection is inside a
// transaction (whose rows not yet committed only that session sees), the
// queries run on the report's own connection, in a read-only transaction.

#include "common/db/Db.h"

#include <functional>
#include <memory>

namespace report {

// The reader's session for the database of the program's connection, or
// nullptr when the workstation has no reader login. Throws InfrastructureError
// when the reader cannot sign in.
using ApriLettore = std::function<std::unique_ptr<db::Connection>(db::Connection& programma)>;
void setApriLettore(ApriLettore f);
const ApriLettore& apriLettore();

}  // namespace report
