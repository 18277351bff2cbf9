#pragma once
// Where the value lists of grid columns read the records that other subsystems
// own: the code tables (ServiziTabelle), the payment terms (ServiziEnte), the
// customers and suppliers (ServiziCliFor). Until a subsystem is registered its
// list is empty, except the customers and suppliers, read by default from table
// CliFor with the routines below.

#include "common/db/Db.h"
#include "common/run/ServiziSottosistemi.h"

#include <QByteArray>
#include <QVector>

namespace Globale {
// The defaults, for a source that extends them: the extended name is the code,
// " - " and the name; the fingerprint a digest of the codes and names.
QVector<VoceCliFor> CliForDaTabella(db::Connection& conn);
QByteArray FirmaCliForDaTabella(db::Connection& conn);
}  // namespace Globale
