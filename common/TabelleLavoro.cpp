/*
 * Lists and drops a connection's temporary tables, with SQL chosen by database kind: SQLite for
 * File, PostgreSQL otherwise.
 */
#include "common/TabelleLavoro.h"

namespace db {

QStringList tabelleTemporanee(Connection& c) {
    const QString sql =
        c.kind() == DbKind::File
            ? QStringLiteral("SELECT name FROM sqlite_temp_master WHERE type = 'table' ORDER BY name")
            : QStringLiteral(
                  "SELECT c.relname FROM pg_class c WHERE c.relnamespace = pg_my_temp_schema() "
                  "AND c.relkind = 'r' ORDER BY c.relname");
    QStringList out;
    Query q = c.query(sql);
    while (q.next()) out << q.text(0);
    return out;
}

void eliminaTabellaTemporanea(Connection& c, const QString& tabella) {
    // The schema prefix keeps the drop away from a permanent table of the same name; a missing
    // temporary table is no error.
    const QString schema = c.kind() == DbKind::File ? QStringLiteral("temp.") : QStringLiteral("pg_temp.");
    c.exec(QStringLiteral("DROP TABLE IF EXISTS ") + schema + Dialect::identifier(tabella));
}

}  // namespace db
