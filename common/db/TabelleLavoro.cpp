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

namespace {

const Catalogo::Tabella& definizioneLavoro(const QString& definizione) {
    const Catalogo::Tabella* t = Catalogo::table(definizione, QStringLiteral("Lavoro"));
    if (!t) throw InfrastructureError(QStringLiteral("Tabella di lavoro sconosciuta"), definizione);
    return *t;
}

// "PRIMARY KEY (...)" of the definition; empty when it has no key.
QString chiavePrimaria(const Catalogo::Tabella& t) {
    if (t.key.isEmpty()) return {};
    QStringList chiave;
    for (const QString& k : t.key) chiave << Dialect::identifier(k);
    return QStringLiteral("PRIMARY KEY (") + chiave.join(QStringLiteral(", ")) + u')';
}

void crea(Connection& c, const Catalogo::Tabella& t, const QString& nome, bool conChiave) {
    QStringList parti;
    for (const Catalogo::Colonna& col : t.columns)
        parti << Dialect::identifier(col.name) + u' ' + c.dialect().columnType(col.type, col.size);
    if (conChiave && !t.key.isEmpty()) parti << chiavePrimaria(t);
    eliminaTabellaTemporanea(c, nome);
    c.exec(QStringLiteral("CREATE TEMP TABLE ") + Dialect::identifier(nome) + QStringLiteral(" (") +
           parti.join(QStringLiteral(", ")) + u')');
}

}  // namespace

void creaTabellaLavoro(Connection& c, const QString& definizione, const QString& nome) {
    crea(c, definizioneLavoro(definizione), nome, true);
}

void creaTabellaLavoroDaRiempire(Connection& c, const QString& tabella) {
    const Catalogo::Tabella& t = definizioneLavoro(tabella);
    crea(c, t, t.name, c.kind() == DbKind::File);
}

void aggiungiChiaveLavoro(Connection& c, const QString& tabella) {
    const Catalogo::Tabella& t = definizioneLavoro(tabella);
    if (c.kind() == DbKind::File || t.key.isEmpty()) return;
    c.exec(QStringLiteral("ALTER TABLE ") + Dialect::identifier(t.name) + QStringLiteral(" ADD ") +
           chiavePrimaria(t));
}

}  // namespace db
