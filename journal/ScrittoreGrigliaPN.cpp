/*
 * Lets a grid update through to the generic table writer only after a check of the table name,
 * while insert and remove throw without using the connection.
 */
#include "journal/ScrittoreGrigliaPN.h"

#include "common/db/Db.h"
#include "common/run/Errors.h"

using namespace Qt::StringLiterals;

namespace {

// The tables the ledgers' grids change.
void controllaTabella(const QString& table) {
    // Case is ignored: primanotacdc passes like PrimaNotaCdC, and only a name that differs from
    // both is refused.
    if (table.compare(u"PrimaNotaScad"_s, Qt::CaseInsensitive) != 0 &&
        table.compare(u"PrimaNotaCdC"_s, Qt::CaseInsensitive) != 0)
        throw InfrastructureError(u"Tabella della prima nota non modificabile dalla griglia: "_s + table);
}

}  // namespace

qint64 ScrittoreGrigliaPN::insert(db::Connection&, const QString& table, const QVariantMap&, const QString&) {
    throw InfrastructureError(u"Righe della prima nota non inseribili dalla griglia: "_s + table);
}

void ScrittoreGrigliaPN::update(db::Connection& conn, const QString& table, const QVariantMap& keys,
                                const QVariantMap& values) {
    // Comes before the base call, so that a refused table throws with nothing written.
    controllaTabella(table);
    TableGridWriter::update(conn, table, keys, values);
}

void ScrittoreGrigliaPN::remove(db::Connection&, const QString& table, const QVariantMap&) {
    throw InfrastructureError(u"Righe della prima nota non eliminabili dalla griglia: "_s + table);
}
