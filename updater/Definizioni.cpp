/*
 * Moves the expected database schema between three forms: text, rows of a SQLite definitions
 * database, and the Schema structure. Carica parses a text and inserts its rows, riempi does so
 * for every text built into the program after CreaTabelle has made the tables, and Leggi turns the
 * rows of one Albo back into a checked Schema. ApriIncorporate and ScriviFile both go through
 * riempi, one into memory and one into a file that Apri can later open. Row order carries meaning:
 * Carica inserts in the order of the parsed text and Leggi reads by rowid, so fields come back in
 * the order they were written.
 */
#include "updater/Definizioni.h"

#include "common/db/Dialect.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace Definizioni {

// ---------------------------------------------------------------------------
// Reading

namespace {

// Dialect::identifier is called only for its check and its result is dropped. Its
// InfrastructureError is turned into an ErroreDefinizioni that names the offending row, so the
// reader of the message can find it.
void nomeValido(const QString& nome, const QString& riga) {
    try {
        Dialect::identifier(nome);
    } catch (const InfrastructureError&) {
        throw ErroreDefinizioni(QStringLiteral("Attenzione, nome non valido nelle definizioni"),
                                QStringLiteral("'%1' (%2)").arg(nome, riga));
    }
}

// Makes lookups ignore case, and joins the two parts with a control character that does not occur
// in a plain name. Without it, table "ab" with index "c" and table "a" with index "bc" would share
// the key "abc".
QString key(const QString& a, const QString& b = {}) {
    return a.toLower() + u'\x1f' + b.toLower();
}

}  // namespace

// Parents are joined to their children in memory: the field rows of indexes and relations are
// gathered in a hash first, then each parent row takes its list from there. The first bad row ends
// the reading with an exception, so the caller never gets a partial Schema.
Schema Leggi(db::Connection& d, const QString& albo) {
    Schema s;
    s.Albo = albo;

    // Tables and their fields, in the order of the rows.
    QHash<QString, int> posTabella;
    {
        db::Query q = d.query(
            QStringLiteral("SELECT Tabella, Campo, Tipo, Dimensione, Attributi, Required, AllowZeroLength, "
                           "DefaultValue, NoNullSqlServer FROM CampiTabella WHERE Albo = ? ORDER BY rowid"),
            {albo});
        while (q.next()) {
            CampoTabella c;
            c.Tabella = q.text(0);
            c.Campo = q.text(1);
            c.Tipo = static_cast<int>(q.integer(2));
            c.Dimensione = static_cast<int>(q.integer(3));
            c.Attributi = static_cast<int>(q.integer(4));
            c.Required = q.integer(5) != 0;
            c.AllowZeroLength = q.integer(6) != 0;
            // A null default means that the field has none, while an empty text is a default in
            // its own right. Reading both through text() would lose the difference.
            c.DefaultValue = q.value(7).isNull() ? QVariant() : QVariant(q.text(7));
            c.NoNullSqlServer = q.integer(8) != 0;
            // Built before the checks because each error message below uses it to say which row is
            // wrong.
            const QString riga = QStringLiteral("CampiTabella %1.%2").arg(c.Tabella, c.Campo);
            nomeValido(c.Tabella, riga);
            nomeValido(c.Campo, riga);
            if (!TipoNoto(c.Tipo))
                throw ErroreDefinizioni(
                    QStringLiteral("Attenzione, tipo di campo sconosciuto nelle definizioni"),
                    QStringLiteral("%1: tipo %2").arg(riga).arg(c.Tipo));
            ValorePredefinito(c);  // refuses a default the engines could not apply
            const QString k = key(c.Tabella);
            // The hash holds positions in s.tabelle, not pointers, because push_back may move the
            // tables. Rows of one table need not be adjacent: a later row finds the position and
            // adds its field there. The spelling of the first row becomes the table's name.
            auto it = posTabella.find(k);
            if (it == posTabella.end()) {
                it = posTabella.insert(k, s.tabelle.size());
                s.tabelle.push_back(Tabella{c.Tabella, {}});
            }
            if (s.tabelle[*it].campo(c.Campo))
                throw ErroreDefinizioni(QStringLiteral("Attenzione, campo ripetuto nelle definizioni"), riga);
            s.tabelle[*it].campi.push_back(c);
        }
    }

    // Indexes and their fields.
    QHash<QString, QVector<CampoIndice>> campiIndice;
    {
        db::Query q = d.query(
            QStringLiteral(
                "SELECT Tabella, Indice, Campo, Attributi FROM CampiIndice WHERE Albo = ? ORDER BY rowid"),
            {albo});
        while (q.next())
            campiIndice[key(q.text(0), q.text(1))].push_back(
                CampoIndice{q.text(2), static_cast<int>(q.integer(3))});
    }
    {
        db::Query q =
            d.query(QStringLiteral("SELECT Tabella, Indice, \"Primary\", \"Unique\", IgnoreNulls FROM Indici "
                                   "WHERE Albo = ? ORDER BY rowid"),
                    {albo});
        while (q.next()) {
            Indice i;
            i.Tabella = q.text(0);
            i.Nome = q.text(1);
            i.Primary = q.integer(2) != 0;
            i.Unique = q.integer(3) != 0;
            i.IgnoreNulls = q.integer(4) != 0;
            // value() gives an empty list when no field row matches, and the isEmpty test below
            // turns that into an error. The CampiIndice rows must therefore be read before this
            // loop.
            i.campi = campiIndice.value(key(i.Tabella, i.Nome));
            const QString riga = QStringLiteral("Indici %1.%2").arg(i.Tabella, i.Nome);
            nomeValido(i.Tabella, riga);
            nomeValido(i.Nome, riga);
            if (i.campi.isEmpty())
                throw ErroreDefinizioni(QStringLiteral("Attenzione, indice senza campi nelle definizioni"),
                                        riga);
            // The field names could not be checked while they were being gathered, since the
            // message needs the index they belong to.
            for (const CampoIndice& c : i.campi) nomeValido(c.Campo, riga);
            s.indici.push_back(i);
        }
    }

    // Relations and their fields.
    QHash<QString, QVector<CampoRelazione>> campiRelazione;
    {
        db::Query q = d.query(
            QStringLiteral(
                "SELECT Relazione, Campo, ForeignName FROM CampiRelazione WHERE Albo = ? ORDER BY rowid"),
            {albo});
        while (q.next()) campiRelazione[key(q.text(0))].push_back(CampoRelazione{q.text(1), q.text(2)});
    }
    {
        db::Query q =
            d.query(QStringLiteral("SELECT Relazione, \"Table\", ForeignTable, Attributi FROM Relazioni "
                                   "WHERE Albo = ? ORDER BY rowid"),
                    {albo});
        while (q.next()) {
            Relazione r;
            r.Nome = q.text(0);
            r.Table = q.text(1);
            r.ForeignTable = q.text(2);
            r.Attributi = static_cast<int>(q.integer(3));
            // Relations are matched by name alone, while indexes use table and name. A relation
            // name must therefore be unique within one Albo, or relations sharing it would each
            // receive the fields of all of them.
            r.campi = campiRelazione.value(key(r.Nome));
            const QString riga = QStringLiteral("Relazioni %1").arg(r.Nome);
            nomeValido(r.Nome, riga);
            nomeValido(r.Table, riga);
            nomeValido(r.ForeignTable, riga);
            if (r.campi.isEmpty())
                throw ErroreDefinizioni(QStringLiteral("Attenzione, relazione senza campi nelle definizioni"),
                                        riga);
            // Both sides of each pair are checked: the field of Table and its counterpart in
            // ForeignTable.
            for (const CampoRelazione& c : r.campi) {
                nomeValido(c.Campo, riga);
                nomeValido(c.ForeignName, riga);
            }
            s.relazioni.push_back(r);
        }
    }

    {
        db::Query q =
            d.query(QStringLiteral("SELECT * FROM CancellaRelazioni WHERE Albo = ? ORDER BY rowid"), {albo});
        while (q.next()) {
            // Rows with an empty relation name are left out, so cancellaRelazioni holds only
            // names.
            const QString r = q.text(QStringLiteral("Relazione"));
            if (!r.isEmpty()) s.cancellaRelazioni << r;
        }
    }
    {
        db::Query q =
            d.query(QStringLiteral("SELECT * FROM CancellaIndici WHERE Albo = ? ORDER BY rowid"), {albo});
        while (q.next())
            s.cancellaIndici.push_back({q.text(QStringLiteral("Tabella")), q.text(QStringLiteral("Indice"))});
    }
    return s;
}

// ---------------------------------------------------------------------------
// Writing

void CreaTabelle(db::Connection& d) {
    // "Table", "Primary" and "Unique" are SQL keywords and need their quotes here and in each
    // statement that names them. DefaultValue has to accept null, which Leggi reads as no default.
    // The tables are made without IF NOT EXISTS, so running this on a database that already has
    // them fails.
    const char* ddl[] = {
        "CREATE TABLE CancellaRelazioni (Albo TEXT NOT NULL, Relazione TEXT NOT NULL)",
        "CREATE TABLE Relazioni (Albo TEXT NOT NULL, Relazione TEXT NOT NULL, \"Table\" TEXT NOT NULL, "
        "ForeignTable TEXT NOT NULL, Attributi INTEGER NOT NULL DEFAULT 0)",
        "CREATE TABLE CampiRelazione (Albo TEXT NOT NULL, Relazione TEXT NOT NULL, Campo TEXT NOT NULL, "
        "ForeignName TEXT NOT NULL)",
        "CREATE TABLE CampiTabella (Albo TEXT NOT NULL, Tabella TEXT NOT NULL, Campo TEXT NOT NULL, "
        "Tipo INTEGER NOT NULL, Dimensione INTEGER NOT NULL DEFAULT 0, Attributi INTEGER NOT NULL DEFAULT 0, "
        "Required INTEGER NOT NULL DEFAULT 0, AllowZeroLength INTEGER NOT NULL DEFAULT 0, DefaultValue TEXT, "
        "NoNullSqlServer INTEGER)",
        "CREATE TABLE CancellaIndici (Albo TEXT NOT NULL, Tabella TEXT NOT NULL, Indice TEXT NOT NULL)",
        "CREATE TABLE Indici (Albo TEXT NOT NULL, Tabella TEXT NOT NULL, Indice TEXT NOT NULL, "
        "\"Primary\" INTEGER NOT NULL DEFAULT 0, \"Unique\" INTEGER NOT NULL DEFAULT 0, "
        "IgnoreNulls INTEGER NOT NULL DEFAULT 0)",
        "CREATE TABLE CampiIndice (Albo TEXT NOT NULL, Tabella TEXT NOT NULL, Indice TEXT NOT NULL, "
        "Campo TEXT NOT NULL, Attributi INTEGER NOT NULL DEFAULT 0)",
        "CREATE INDEX CampiTabella_Albo ON CampiTabella (Albo, Tabella)",
        "CREATE INDEX CampiIndice_Albo ON CampiIndice (Albo, Tabella, Indice)",
        "CREATE INDEX CampiRelazione_Albo ON CampiRelazione (Albo, Relazione)",
    };
    for (const char* s : ddl) d.exec(QString::fromLatin1(s));
}

void Carica(db::Connection& d, const QString& testo, const QString& nomeFile) {
    // Parsing comes before the transaction, so a text with an error writes no row at all.
    const QVector<Schema> schemi = Analizza(testo, nomeFile);
    db::Transaction t(d);
    for (const Schema& s : schemi) {
        const QString& albo = s.Albo;
        // A table has no row of its own: it exists only through its fields, and Leggi rebuilds it
        // from them. Loading the same text twice would repeat the fields, which Leggi refuses.
        for (const Tabella& tab : s.tabelle)
            for (const CampoTabella& c : tab.campi)
                d.exec(QStringLiteral(
                           "INSERT INTO CampiTabella (Albo, Tabella, Campo, Tipo, Dimensione, Attributi, "
                           "Required, AllowZeroLength, DefaultValue, NoNullSqlServer) VALUES (?, ?, ?, "
                           "?, ?, ?, ?, ?, ?, ?)"),
                       {albo, c.Tabella, c.Campo, c.Tipo, c.Dimensione, c.Attributi, c.Required,
                        c.AllowZeroLength, c.DefaultValue, c.NoNullSqlServer});
        for (const Indice& i : s.indici) {
            for (const CampoIndice& c : i.campi)
                d.exec(
                    QStringLiteral("INSERT INTO CampiIndice (Albo, Tabella, Indice, Campo, Attributi) VALUES "
                                   "(?, ?, ?, ?, ?)"),
                    {albo, i.Tabella, i.Nome, c.Campo, c.Attributi});
            // The index row carries no field list. Table and index name tie it to the CampiIndice
            // rows just written, so both must be stored with the same names.
            d.exec(QStringLiteral("INSERT INTO Indici (Albo, Tabella, Indice, \"Primary\", \"Unique\", "
                                  "IgnoreNulls) VALUES (?, ?, ?, ?, ?, ?)"),
                   {albo, i.Tabella, i.Nome, i.Primary, i.Unique, i.IgnoreNulls});
        }
        for (const Relazione& r : s.relazioni) {
            for (const CampoRelazione& c : r.campi)
                d.exec(QStringLiteral("INSERT INTO CampiRelazione (Albo, Relazione, Campo, ForeignName) "
                                      "VALUES (?, ?, ?, ?)"),
                       {albo, r.Nome, c.Campo, c.ForeignName});
            d.exec(
                QStringLiteral("INSERT INTO Relazioni (Albo, Relazione, \"Table\", ForeignTable, Attributi) "
                               "VALUES (?, ?, ?, ?, ?)"),
                {albo, r.Nome, r.Table, r.ForeignTable, r.Attributi});
        }
        for (const QString& r : s.cancellaRelazioni)
            d.exec(QStringLiteral("INSERT INTO CancellaRelazioni (Albo, Relazione) VALUES (?, ?)"),
                   {albo, r});
        for (const IndiceDaCancellare& x : s.cancellaIndici)
            d.exec(QStringLiteral("INSERT INTO CancellaIndici (Albo, Tabella, Indice) VALUES (?, ?, ?)"),
                   {albo, x.Tabella, x.Indice});
    }
    t.commit();
}

namespace {
void riempi(db::Connection& d) {
    CreaTabelle(d);
    // Each text is loaded in its own transaction. Texts may add to the same Albo, and even to the
    // same table, because Leggi groups the rows by kind and table and not by the text they came
    // from.
    for (const auto& [nome, testo] : TestiIncorporati()) Carica(d, testo, nome);
}
}  // namespace

std::unique_ptr<db::Connection> ApriIncorporate() {
    // An in-memory SQLite database lives only as long as its connection. The caller owns the
    // pointer, and dropping it discards the definitions.
    auto d = db::Connection::open(db::ConnectionOptions::sqlite(QStringLiteral(":memory:"), true));
    riempi(*d);
    return d;
}

void ScriviFile(const QString& percorso) {
    // Any earlier file goes first, because CreaTabelle needs a database without these tables.
    QFile::remove(percorso);
    {
        auto d = db::Connection::open(db::ConnectionOptions::sqlite(percorso, true));
        riempi(*d);
        // Leaving WAL mode brings the logged pages into the main file, so the result is one file
        // that can be copied or opened read-only on its own. The block then closes the connection
        // before the side files are removed.
        d->exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
    }
    QFile::remove(percorso + QStringLiteral("-wal"));
    QFile::remove(percorso + QStringLiteral("-shm"));
}

std::unique_ptr<db::Connection> Apri(const QString& percorso) {
    // Tested before opening so that a missing file gets its own message. isFile() also turns away
    // a folder of that name.
    if (!QFileInfo(percorso).isFile())
        throw InfrastructureError(QStringLiteral("Database mancante"), percorso);
    auto o = db::ConnectionOptions::sqlite(percorso, false);
    o.readOnly = true;
    return db::Connection::open(o);
}

}  // namespace Definizioni
