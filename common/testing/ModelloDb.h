#pragma once
// Databases copied from a template made once per build of the test program.
//
// Making an entity database table by table takes a test most of its time (about
// two seconds on the server kind); copying one takes a fraction of that. CTest
// runs every test in a process of its own, so the template outlives the process:
// a file beside the test program (file kind) or a database on the test server
// (server kind), made by the first test that needs it under a lock (a lock file,
// or an advisory lock on the server) and copied by every later one. Its name
// holds a digest of the test program's path (two build folders never share one)
// and of the program's size and time (a rebuilt program, e.g. over a changed
// schema, makes a new template and drops its own older ones).

#include "common/db/Db.h"

#include <functional>

namespace testing_db {

// Makes the database `opzioni` names (a file or a server database, which must
// not exist yet) a copy of the template of kind `tipo` ("a", "m", ...) of this
// test program, made first by `crea` when there is none. `crea` makes a new
// database at the options it is given; the target is made by `crea` itself
// when it exists already (the maker's own error then) or when the copy cannot
// stand for it: another server or login than the test server's.
void CreaDaModello(const QString& tipo, const db::ConnectionOptions& opzioni,
                   const std::function<void(const db::ConnectionOptions&)>& crea);

// Removes this test program's template of kind `tipo` of the given database kind
// (for the tests of the templates themselves).
void RimuoviModello(const QString& tipo, DbKind kind);

}  // namespace testing_db
