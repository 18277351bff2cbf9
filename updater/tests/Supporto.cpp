#include "updater/tests/Supporto.h"

#include "updater/AggiornamentoDb.h"
#include "updater/AggiornamentoSql.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QRegularExpression>

namespace prova {

DbProva::DbProva(DbKind kind, const QString& nomeFile, bool crea) : kind_(kind) {
    if (kind == DbKind::File) {
        opzioni_ = db::ConnectionOptions::sqlite(dir_.filePath(nomeFile), false);
        if (crea) {
            auto o = opzioni_;
            o.create = true;
            db::Connection::open(o);
        }
        return;
    }
    static QAtomicInt n;
    opzioni_ = *testing_db::pgServer();
    opzioni_.database = QStringLiteral("SorvaneProva%1x%2")
                            .arg(QCoreApplication::applicationPid())
                            .arg(n.fetchAndAddRelaxed(1) + 1);
    testing_db::dropServerDatabase(opzioni_.database);
    if (crea) testing_db::createServerDatabase(opzioni_.database);
}

DbProva::~DbProva() {
    if (kind_ == DbKind::Server) {
        try {
            testing_db::dropServerDatabase(opzioni_.database);
        } catch (...) {
        }
    }
}

db::ConnectionOptions DbProva::server() const {
    auto o = opzioni_;
    o.database = QStringLiteral("postgres");
    return o;
}

std::unique_ptr<db::Connection> definizioni(const QString& testo) {
    auto d = db::Connection::open(db::ConnectionOptions::sqlite(QStringLiteral(":memory:"), true));
    Definizioni::CreaTabelle(*d);
    Definizioni::Carica(*d, testo, QStringLiteral("prova.txt"));
    return d;
}

Esito aggiorna(const DbProva& t, db::Connection& defs, bool catalogo, OpzioniAggiornamento o) {
    RiepilogoTesto r;
    Esito e;
    if (o.versionePatch.isEmpty()) o.versionePatch = QStringLiteral("1.0.0");
    if (t.kind() == DbKind::File) {
        auto c = t.connetti();
        AggiornamentoDb m(defs, r);
        m.opzioni = o;
        e.risultato = m.AggiornaDatabase(*c, catalogo);
        e.errore = m.ultimoErrore();
    } else {
        AggiornamentoSql m(defs, r, t.server());
        m.opzioni = o;
        e.risultato = m.AggiornaDatabaseSQL(t.nome(), catalogo);
        e.errore = m.ultimoErrore();
    }
    e.righe = r.righe();
    return e;
}

QString elencoColonne(db::Connection& c, const QStringList& tabelle) {
    QStringList out;
    for (const QString& t : tabelle) {
        if (c.kind() == DbKind::File) {
            db::Query q =
                c.query(QStringLiteral("SELECT cid, name, type, \"notnull\", COALESCE(dflt_value, ''), pk "
                                       "FROM pragma_table_info(?) ORDER BY cid"),
                        {t});
            while (q.next())
                out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                           .arg(t, q.text(0), q.text(1), q.text(2), q.text(3), q.text(4), q.text(5));
        } else {
            db::Query q = c.query(
                QStringLiteral(
                    "SELECT a.attnum, a.attname, format_type(a.atttypid, a.atttypmod), CASE WHEN "
                    "a.attnotnull THEN 1 ELSE 0 END, "
                    "COALESCE(pg_get_expr(d.adbin, d.adrelid), ''), a.attidentity::text, "
                    "COALESCE(array_position(con.conkey, a.attnum), 0) "
                    "FROM pg_attribute a JOIN pg_class cl ON cl.oid = a.attrelid "
                    "JOIN pg_namespace n ON n.oid = cl.relnamespace AND n.nspname = current_schema() "
                    "LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
                    "LEFT JOIN pg_constraint con ON con.conrelid = cl.oid AND con.contype = 'p' "
                    "WHERE cl.relname = lower(?) AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum"),
                {t});
            while (q.next())
                out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                           .arg(t, q.text(0), q.text(1), q.text(2), q.text(3), q.text(4), q.text(5),
                                q.text(6));
        }
    }
    return out.join(u'\n') + u'\n';
}

namespace {

QString tipoServer(const QString& dichiarato) {
    const QString t = dichiarato.toUpper();
    if (t == QStringLiteral("BOOLEAN") || t == QStringLiteral("TINYINT") || t == QStringLiteral("SMALLINT"))
        return QStringLiteral("smallint");
    if (t == QStringLiteral("INTEGER")) return QStringLiteral("integer");
    if (t == QStringLiteral("BIGINT")) return QStringLiteral("bigint");
    if (t == QStringLiteral("REAL")) return QStringLiteral("real");
    if (t == QStringLiteral("DOUBLE PRECISION")) return QStringLiteral("double precision");
    if (t == QStringLiteral("DATETIME")) return QStringLiteral("timestamp without time zone");
    if (t.startsWith(QStringLiteral("VARCHAR("))) return QStringLiteral("character varying") + t.mid(7);
    if (t == QStringLiteral("TEXT")) return QStringLiteral("text");
    if (t == QStringLiteral("GUID")) return QStringLiteral("uuid");
    return QStringLiteral("?") + t;
}

}  // namespace

QString elencoNormalizzato(db::Connection& c) {
    QStringList out;
    QMap<QString, QStringList> perTabella;
    if (c.kind() == DbKind::File) {
        QStringList tabelle;
        db::Query t =
            c.query(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' "
                                   "AND name NOT LIKE 'sqlite%' ORDER BY lower(name)"));
        while (t.next()) {
            const QString nome = t.text(0), sql = t.text(1);
            QString contatore;
            for (const QString& riga : sql.split(u'\n'))
                if (riga.contains(QStringLiteral("AUTOINCREMENT")))
                    contatore = riga.trimmed().section(u' ', 0, 0).remove(u'"').toLower();
            db::Query q = c.query(
                QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?) ORDER BY cid"), {nome});
            QMap<int, QString> chiave;
            while (q.next()) {
                perTabella[nome.toLower()]
                    << QStringLiteral("C %1.%2 %3%4")
                           .arg(nome.toLower(), q.text(0).toLower(), tipoServer(q.text(1)),
                                q.text(0).toLower() == contatore ? QStringLiteral(" identity") : QString());
                if (q.integer(2) > 0) chiave.insert(static_cast<int>(q.integer(2)), q.text(0).toLower());
            }
            if (!chiave.isEmpty())
                perTabella[nome.toLower()]
                    << QStringLiteral("P %1 (%2)").arg(nome.toLower(), chiave.values().join(u','));
            db::Query i = c.query(
                QStringLiteral(
                    "SELECT name, \"unique\" FROM pragma_index_list(?) WHERE origin = 'c' ORDER BY name"),
                {nome});
            while (i.next()) {
                QStringList cols;
                db::Query k = c.query(
                    QStringLiteral(
                        "SELECT name, \"desc\" FROM pragma_index_xinfo(?) WHERE key = 1 ORDER BY seqno"),
                    {i.text(0)});
                while (k.next())
                    cols << k.text(0).toLower() + (k.integer(1) ? QStringLiteral(" desc") : QString());
                perTabella[nome.toLower()]
                    << QStringLiteral("I %1 %2 unique=%3 (%4)")
                           .arg(nome.toLower(), i.text(0).toLower(), i.text(1), cols.join(u','));
            }
            static const QRegularExpression fk(
                QStringLiteral("CONSTRAINT \"(\\w+)\" FOREIGN KEY \\(([^)]*)\\) REFERENCES \"(\\w+)\" "
                               "\\(([^)]*)\\) ON UPDATE (\\w+ ?\\w*) ON DELETE (\\w+ ?\\w*)"));
            for (auto it = fk.globalMatch(sql); it.hasNext();) {
                auto m = it.next();
                perTabella[nome.toLower()]
                    << QStringLiteral("F %1 %2 (%3) -> %4 (%5) %6/%7")
                           .arg(nome.toLower(), m.captured(1).toLower(),
                                m.captured(2).remove(u'"').remove(u' ').toLower(), m.captured(3).toLower(),
                                m.captured(4).remove(u'"').remove(u' ').toLower(),
                                m.captured(5).trimmed().toLower(), m.captured(6).trimmed().toLower());
            }
        }
    } else {
        db::Query q = c.query(QStringLiteral(
            "SELECT cl.relname, a.attname, format_type(a.atttypid, a.atttypmod), a.attidentity::text "
            "FROM pg_attribute a JOIN pg_class cl ON cl.oid = a.attrelid "
            "JOIN pg_namespace n ON n.oid = cl.relnamespace AND n.nspname = current_schema() "
            "WHERE cl.relkind = 'r' AND a.attnum > 0 AND NOT a.attisdropped ORDER BY cl.relname, a.attnum"));
        while (q.next())
            perTabella[q.text(0)] << QStringLiteral("C %1.%2 %3%4")
                                         .arg(q.text(0), q.text(1), q.text(2),
                                              q.text(3).isEmpty() ? QString() : QStringLiteral(" identity"));
        db::Query p = c.query(QStringLiteral(
            "SELECT cl.relname, array_to_string(ARRAY(SELECT a.attname FROM unnest(con.conkey) WITH "
            "ORDINALITY k(n, o) "
            "JOIN pg_attribute a ON a.attrelid = con.conrelid AND a.attnum = k.n ORDER BY k.o), ',') "
            "FROM pg_constraint con JOIN pg_class cl ON cl.oid = con.conrelid "
            "JOIN pg_namespace n ON n.oid = cl.relnamespace AND n.nspname = current_schema() WHERE "
            "con.contype = 'p'"));
        while (p.next()) perTabella[p.text(0)] << QStringLiteral("P %1 (%2)").arg(p.text(0), p.text(1));
        db::Query i = c.query(QStringLiteral(
            "SELECT c.relname, ic.relname, CASE WHEN i.indisunique THEN 1 ELSE 0 END, "
            "(SELECT string_agg(pg_get_indexdef(i.indexrelid, k, true) || CASE WHEN (i.indoption[k - 1] & 1) "
            "= 1 "
            "THEN ' desc' ELSE '' END, ',' ORDER BY k) FROM generate_series(1, i.indnkeyatts) k) "
            "FROM pg_index i JOIN pg_class ic ON ic.oid = i.indexrelid JOIN pg_class c ON c.oid = i.indrelid "
            "JOIN pg_namespace n ON n.oid = c.relnamespace AND n.nspname = current_schema() "
            "WHERE NOT i.indisprimary ORDER BY ic.relname"));
        while (i.next())
            perTabella[i.text(0)]
                << QStringLiteral("I %1 %2 unique=%3 (%4)").arg(i.text(0), i.text(1), i.text(2), i.text(3));
        db::Query f = c.query(QStringLiteral(
            "SELECT c.relname, con.conname, "
            "array_to_string(ARRAY(SELECT a.attname FROM unnest(con.conkey) WITH ORDINALITY k(n, o) "
            "JOIN pg_attribute a ON a.attrelid = con.conrelid AND a.attnum = k.n ORDER BY k.o), ','), "
            "rc.relname, "
            "array_to_string(ARRAY(SELECT a.attname FROM unnest(con.confkey) WITH ORDINALITY k(n, o) "
            "JOIN pg_attribute a ON a.attrelid = con.confrelid AND a.attnum = k.n ORDER BY k.o), ','), "
            "CASE con.confupdtype WHEN 'c' THEN 'cascade' ELSE 'no action' END, "
            "CASE con.confdeltype WHEN 'c' THEN 'cascade' ELSE 'no action' END "
            "FROM pg_constraint con JOIN pg_class c ON c.oid = con.conrelid JOIN pg_class rc ON rc.oid = "
            "con.confrelid "
            "JOIN pg_namespace n ON n.oid = c.relnamespace AND n.nspname = current_schema() "
            "WHERE con.contype = 'f' ORDER BY con.conname"));
        while (f.next())
            perTabella[f.text(0)] << QStringLiteral("F %1 %2 (%3) -> %4 (%5) %6/%7")
                                         .arg(f.text(0), f.text(1), f.text(2), f.text(3), f.text(4),
                                              f.text(5), f.text(6));
    }
    // Columns in their order, then keys, indexes and relations sorted.
    for (auto it = perTabella.begin(); it != perTabella.end(); ++it) {
        QStringList colonne, resto;
        for (const QString& l : it.value()) (l.startsWith(u'C') ? colonne : resto) << l;
        resto.sort();
        out << colonne << resto;
    }
    return out.join(u'\n') + u'\n';
}

}  // namespace prova
