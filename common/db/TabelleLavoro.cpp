/*
 * Creates, fills by copy, lists and drops the temporary tables a session works with, on both
 * database kinds. Their shape comes from the Lavoro part of the catalogue, and the creating
 * functions end in crea, which drops a table of the same name before making the new one. For a
 * bulk fill the order is creaTabellaLavoroDaRiempire, then the rows, then aggiungiChiaveLavoro.
 * copiaTemporanee stands apart: it takes the shape from the server's own system tables, not from
 * the catalogue.
 */
#include "common/db/TabelleLavoro.h"

#include "common/db/Catalogo.h"
#include "common/run/Errors.h"

#include <QSet>
#include <vector>

namespace db {

QStringList tabelleTemporanee(Connection& c) {
    // Both statements see the session's own temporary tables alone; on the server, temporary views
    // are left out by relkind 'r'.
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
    // The schema prefix keeps the DROP from reaching a permanent table of the same name when no
    // temporary one exists.
    const QString schema = c.kind() == DbKind::File ? QStringLiteral("temp.") : QStringLiteral("pg_temp.");
    c.exec(QStringLiteral("DROP TABLE IF EXISTS ") + schema + Dialect::identifier(tabella));
}

// Uses the catalogue's spelling of the name for the table, whatever case the caller wrote.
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

// Builds the column list and, when conChiave is set, the key. Without the key a numbered column is
// made as a plain one, so the rows written must bring their own numbers.
void crea(Connection& c, const Catalogo::Tabella& t, const QString& nome, bool conChiave) {
    // A key of one numbered column: the database numbers the rows written.
    const bool numerata =
        conChiave && t.key.size() == 1 && t.column(t.key.front()) && t.column(t.key.front())->autoIncrement;
    // The file kind numbers an INTEGER PRIMARY KEY by itself; its AUTOINCREMENT
    // would put a sequence table among the session's temporary tables, which the
    // clean-up of the work tables cannot drop.
    const auto numerataCome = [&c](const QString& nome) {
        return c.kind() == DbKind::File ? Dialect::identifier(nome) + QStringLiteral(" INTEGER PRIMARY KEY")
                                        : c.dialect().identityColumn(nome);
    };
    QStringList parti;
    for (const Catalogo::Colonna& col : t.columns)
        parti << (numerata && col.key
                      ? numerataCome(col.name)
                      : Dialect::identifier(col.name) + u' ' + c.dialect().columnType(col.type, col.size));
    // A numbered key gets no clause of its own: on the file kind its column already says PRIMARY
    // KEY, and SQLite refuses a second one. A key of A and B, by contrast, ends the list with
    // PRIMARY KEY (A, B).
    if (conChiave && !numerata && !t.key.isEmpty()) parti << chiavePrimaria(t);
    eliminaTabellaTemporanea(c, nome);
    c.exec(QStringLiteral("CREATE TEMP TABLE ") + Dialect::identifier(nome) + QStringLiteral(" (") +
           parti.join(QStringLiteral(", ")) + u')');
}

}  // namespace

// Lets one definition serve several tables under different names.
void creaTabellaLavoro(Connection& c, const QString& definizione, const QString& nome) {
    crea(c, definizioneLavoro(definizione), nome, true);
}

void creaTabellaLavoroDaRiempire(Connection& c, const QString& tabella) {
    const Catalogo::Tabella& t = definizioneLavoro(tabella);
    // The file kind gets its key at once because SQLite can't add a primary key to an existing
    // table; on the server it waits, so that the fill doesn't have to maintain the index row by
    // row.
    crea(c, t, t.name, c.kind() == DbKind::File);
}

void aggiungiChiaveLavoro(Connection& c, const QString& tabella) {
    const Catalogo::Tabella& t = definizioneLavoro(tabella);
    // Nothing is left to do on the file kind, where the key was made with the table. On the server
    // the statement fails if the rows hold duplicate or Null keys.
    if (c.kind() == DbKind::File || t.key.isEmpty()) return;
    c.exec(QStringLiteral("ALTER TABLE ") + Dialect::identifier(t.name) + QStringLiteral(" ADD ") +
           chiavePrimaria(t));
}

// Copies the named temporary tables from session da to session a and returns the names copied; a
// name not found is left out without an error. The two must be different sessions, since pg_temp
// means each one's own schema and the DROP on a would otherwise remove the source.
QStringList copiaTemporanee(Connection& da, Connection& a, const QStringList& nomi) {
    if (da.kind() != DbKind::Server || a.kind() != DbKind::Server || nomi.isEmpty()) return {};
    QSet<QString> cercati;
    for (const QString& n : nomi) cercati.insert(n.toLower());
    struct Relazione {
        qint64 oid;
        QString nome;
    };
    std::vector<Relazione> trovate;
    {
        // Views and materialized views are accepted too and arrive in the other session as plain
        // tables holding their rows.
        Query q = da.query(
            QStringLiteral("SELECT CAST(c.oid AS bigint) AS oid, c.relname FROM pg_catalog.pg_class c WHERE "
                           "c.relnamespace = "
                           "pg_my_temp_schema() AND c.relkind IN ('r', 'p', 'v', 'm') ORDER BY c.relname"));
        while (q.next())
            if (cercati.contains(q.text(QStringLiteral("relname")).toLower()))
                trovate.push_back({q.integer(QStringLiteral("oid")), q.text(QStringLiteral("relname"))});
    }
    auto quota = [](const QString& n) { return u'"' + Dialect::identifier(n) + u'"'; };
    QStringList copiate;
    for (const Relazione& r : trovate) {
        QStringList colonne, definizioni, testi;
        {
            // Takes the live user columns in order: system columns have numbers below 1, and
            // dropped ones stay listed with a mark. format_type gives the type with its limits,
            // such as numeric(10,2). Keys, defaults and indexes are not carried over.
            Query q =
                da.query(QStringLiteral("SELECT a.attname, format_type(a.atttypid, a.atttypmod) AS tipo "
                                        "FROM pg_catalog.pg_attribute a WHERE a.attrelid = CAST(? AS oid) "
                                        "AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum"),
                         {r.oid});
            while (q.next()) {
                const QString c = quota(q.text(QStringLiteral("attname")));
                colonne << c;
                definizioni << c + u' ' + q.text(QStringLiteral("tipo"));
                // Values are read as text so that one loop can carry columns of different types;
                // the new table's columns have the source's types.
                testi << QStringLiteral("CAST(") + c + QStringLiteral(" AS text)");
            }
        }
        if (colonne.isEmpty()) continue;
        const QString nome = QStringLiteral("pg_temp.") + quota(r.nome);
        a.exec(QStringLiteral("DROP TABLE IF EXISTS ") + nome);
        a.exec(QStringLiteral("CREATE TEMP TABLE ") + quota(r.nome) + QStringLiteral(" (") +
               definizioni.join(QStringLiteral(", ")) + u')');
        BulkInsert b(a, nome, colonne);
        Query q = da.query(QStringLiteral("SELECT ") + testi.join(QStringLiteral(", ")) +
                           QStringLiteral(" FROM ") + nome);
        while (q.next()) {
            for (int i = 0; i < colonne.size(); ++i) {
                const QVariant v = q.value(i);
                const QString t = v.toString();
                if (v.isNull())
                    b.null();
                else
                    b.text(t.isNull() ? QStringLiteral("") : t);  // an empty text stays empty
            }
            b.endRow();
        }
        b.finish();
        // The name is added after finish has returned, so an exception during the copy leaves no
        // result.
        copiate << r.nome;
    }
    return copiate;
}

}  // namespace db
