#include "common/db/TabelleLavoro.h"

#include "common/db/Catalogo.h"
#include "common/run/Errors.h"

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
    const QString schema = c.kind() == DbKind::File ? QStringLiteral("temp.") : QStringLiteral("pg_temp.");
    c.exec(QStringLiteral("DROP TABLE IF EXISTS ") + schema + Dialect::identifier(tabella));
}

void creaTabellaLavoro(Connection& c, const QString& tabella) {
    const Catalogo::Tabella* t = Catalogo::table(tabella, QStringLiteral("Lavoro"));
    if (!t) throw InfrastructureError(QStringLiteral("Tabella di lavoro sconosciuta"), tabella);
    creaTabellaLavoro(c, t->name, t->name);
}

void creaTabellaLavoro(Connection& c, const QString& definizione, const QString& nome) {
    const Catalogo::Tabella* t = Catalogo::table(definizione, QStringLiteral("Lavoro"));
    if (!t) throw InfrastructureError(QStringLiteral("Tabella di lavoro sconosciuta"), definizione);
    QStringList parti;
    for (const Catalogo::Colonna& col : t->columns)
        parti << Dialect::identifier(col.name) + u' ' + c.dialect().columnType(col.type, col.size);
    if (!t->key.isEmpty()) {
        QStringList chiave;
        for (const QString& k : t->key) chiave << Dialect::identifier(k);
        parti << QStringLiteral("PRIMARY KEY (") + chiave.join(QStringLiteral(", ")) + u')';
    }
    eliminaTabellaTemporanea(c, nome);
    c.exec(QStringLiteral("CREATE TEMP TABLE ") + Dialect::identifier(nome) + QStringLiteral(" (") +
           parti.join(QStringLiteral(", ")) + u')');
}

}  // namespace db
