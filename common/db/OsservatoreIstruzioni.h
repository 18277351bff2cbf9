#pragma once
// Sees every statement run on a connection of the calling thread, with its
// values, just before it runs: tests read from it how the hot statements of an
// operation are planned. An empty function stops it.

#include <QString>
#include <QVariantList>
#include <functional>

namespace db {

class Connection;

using OsservatoreIstruzioni = std::function<void(Connection&, const QString&, const QVariantList&)>;
void osservaIstruzioni(OsservatoreIstruzioni o);

}  // namespace db
