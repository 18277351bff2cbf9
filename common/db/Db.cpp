#include "common/db/Db.h"
#include "common/db/OsservatoreIstruzioni.h"

#include "common/db/BloccoProvvisorio.h"
#include "common/db/DopoTransazione.h"
#include "common/run/FilePrivati.h"

#include "common/run/Errors.h"
#include "common/run/Log.h"
#include "common/values/Dates.h"

#include <libpq-fe.h>
#include <sqlite3.h>
#include <QAtomicInt>
#include <QDebug>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QStringEncoder>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>

namespace db {

namespace {

QString nextConnectionName() {
    static QAtomicInt counter;
    return QStringLiteral("sorvane_%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

// The time a file-kind connection waits for a lock while it is being opened (ms).
constexpr int kAttesaApertura = 2000;

// The file was locked by another connection.
bool occupato(const InfrastructureError& e) {
    return e.detail().contains(QStringLiteral("locked"), Qt::CaseInsensitive) ||
           e.detail().contains(QStringLiteral("busy"), Qt::CaseInsensitive);
}

[[noreturn]] void fail(const QString& what, const QSqlError& err, const QString& sql = {}) {
    QString detail = err.databaseText().trimmed();
    if (detail.isEmpty()) detail = err.text().trimmed();
    throw InfrastructureError(what, detail, sql);
}

// Parses the decimal text of a high-precision NUMERIC into an integer, rounding
// a fraction half away from zero.
// A numeric value outside the 64-bit range (the reader says which statement).
struct FuoriIntervallo {};

// A whole part of digits too long for 64 bits throws FuoriIntervallo.
std::optional<qint64> integerFromDecimalText(const QString& s) {
    const QString t = s.trimmed();
    const qsizetype dot = t.indexOf(u'.');
    bool ok = false;
    const QString intera = dot < 0 ? t : t.left(dot);
    qint64 v = intera.toLongLong(&ok);
    if (!ok) {
        if (dot == 0 || (dot == 1 && (t[0] == u'-' || t[0] == u'+'))) {
            v = 0;
            ok = true;
        } else {
            static const QRegularExpression cifre(QStringLiteral("^[-+]?[0-9]+$"));
            if (cifre.match(intera).hasMatch()) throw FuoriIntervallo{};
            return std::nullopt;
        }
    }
    if (dot >= 0 && dot + 1 < t.size() && t[dot + 1].isDigit() && t[dot + 1].digitValue() >= 5)
        v += t.startsWith(u'-') ? -1 : 1;
    return v;
}

bool isIdentChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c.unicode() >= 0x80;
}

// Position just past the comment, string or quoted name that starts at i, or i
// when none starts there; follows the server's lexical rules (standard strings,
// E'' strings with backslash escapes, "names", $tag$ quoting, -- and nested /* */).
qsizetype skipQuoted(const QString& t, qsizetype i) {
    const qsizetype n = t.size();
    const QChar c = t[i];
    auto closeQuote = [&](qsizetype from, QChar q, bool backslash) {
        for (qsizetype j = from; j < n; ++j) {
            if (backslash && t[j] == u'\\') {
                ++j;
            } else if (t[j] == q) {
                if (j + 1 < n && t[j + 1] == q) {
                    ++j;
                } else {
                    return j + 1;
                }
            }
        }
        return n;
    };
    const bool wordStart = i == 0 || !isIdentChar(t[i - 1]);
    if (c == u'\'') return closeQuote(i + 1, u'\'', false);
    if (c == u'"') return closeQuote(i + 1, u'"', false);
    if ((c == u'E' || c == u'e') && wordStart && i + 1 < n && t[i + 1] == u'\'')
        return closeQuote(i + 2, u'\'', true);
    if (c == u'-' && i + 1 < n && t[i + 1] == u'-') {
        const qsizetype e = t.indexOf(u'\n', i);
        return e < 0 ? n : e + 1;
    }
    if (c == u'/' && i + 1 < n && t[i + 1] == u'*') {
        int depth = 0;
        for (qsizetype j = i; j + 1 < n; ++j) {
            if (t[j] == u'/' && t[j + 1] == u'*') {
                ++depth;
                ++j;
            } else if (t[j] == u'*' && t[j + 1] == u'/') {
                ++j;
                if (--depth == 0) return j + 1;
            }
        }
        return n;
    }
    if (c == u'$' && wordStart) {
        qsizetype j = i + 1;
        if (j < n && (t[j].isLetter() || t[j] == u'_')) {
            while (j < n && (t[j].isLetterOrNumber() || t[j] == u'_')) ++j;
        }
        if (j < n && t[j] == u'$') {
            const QString tag = t.mid(i, j - i + 1);
            const qsizetype e = t.indexOf(tag, j + 1);
            return e < 0 ? n : e + tag.size();
        }
    }
    return i;
}

// Whether the text holds more than one statement: anything but blanks, comments
// and semicolons after a semicolon outside strings, names and comments.
bool holdsSeveralStatements(const QString& t) {
    bool ended = false;
    for (qsizetype i = 0; i < t.size();) {
        const qsizetype past = skipQuoted(t, i);
        const bool comment = past != i && (t[i] == u'-' || t[i] == u'/');
        if (past != i) {
            if (ended && !comment) return true;
            i = past;
            continue;
        }
        const QChar c = t[i];
        if (c == u';') {
            ended = true;
        } else if (ended && !c.isSpace()) {
            return true;
        }
        ++i;
    }
    return false;
}

// The first word of a statement, in capitals (comments and blanks skipped).
QString firstWord(const QString& t) {
    qsizetype i = 0;
    while (i < t.size()) {
        const qsizetype past = skipQuoted(t, i);
        if (past != i && (t[i] == u'-' || t[i] == u'/')) {
            i = past;
        } else if (t[i].isSpace() || t[i] == u'(') {
            ++i;
        } else {
            break;
        }
    }
    qsizetype e = i;
    while (e < t.size() && t[e].isLetter()) ++e;
    return t.mid(i, e - i).toUpper();
}

// Statements after which prepared statements may describe another schema.
bool changesSchema(const QString& word) {
    return word == u"CREATE" || word == u"ALTER" || word == u"DROP" || word == u"ATTACH" || word == u"DETACH";
}

[[noreturn]] void refuseSeveral(const QString& sql) {
    throw InfrastructureError(
        QStringLiteral("Istruzione SQL non valida"),
        QStringLiteral("il testo contiene più di un'istruzione; ogni istruzione va eseguita da sola"), sql);
}

sqlite3* liteOf(void* h) {
    return static_cast<sqlite3*>(h);
}

// A busy or locked file-kind database may be held by another program in
// provisional mode: the error then says by whom.
std::optional<InfrastructureError> erroreProvvisorio(int codice, const QString& file, const QString& detail,
                                                     const QString& sql) {
    codice &= 0xff;
    if ((codice != SQLITE_BUSY && codice != SQLITE_LOCKED) || file.isEmpty()) return std::nullopt;
    const auto t = BloccoProvvisorio::Leggi(QFileInfo(file).absoluteFilePath());
    if (!t) return std::nullopt;
    return InfrastructureError(BloccoProvvisorio::Messaggio(*t), detail, sql);
}

// The table a statement reads: the first name after FROM ("" when none).
QString tabellaLetta(const QString& sql) {
    static const QRegularExpression from(QStringLiteral("\\bFROM\\s+([A-Za-z_][A-Za-z0-9_]*)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = from.match(sql);
    return m.hasMatch() ? m.captured(1) : QString();
}

// A total beyond what an amount holds (a 64-bit count of ten-thousandths): the
// file kind stops the sum, the server kind gives a number no amount can hold.
// Either way the user reads which table's total it was, not the engine's words.
InfrastructureError totaleFuoriIntervallo(const QString& sql) {
    const QString tabella = tabellaLetta(sql);
    return InfrastructureError(
        tabella.isEmpty()
            ? QStringLiteral("Il totale letto supera il massimo valore ammesso per un importo")
            : QStringLiteral("Il totale letto dalla tabella %1 supera il massimo valore ammesso "
                             "per un importo")
                  .arg(tabella),
        {}, sql);
}

InfrastructureError liteError(sqlite3* h, const QString& what, const QString& sql) {
    const QString detail = QString::fromUtf8(sqlite3_errmsg(h));
    if (detail == u"integer overflow") return totaleFuoriIntervallo(sql);
    const char* f = sqlite3_db_filename(h, "main");
    if (auto e = erroreProvvisorio(sqlite3_errcode(h), f ? QString::fromUtf8(f) : QString(), detail, sql))
        return *e;
    return InfrastructureError(what, detail, sql);
}

[[noreturn]] void failLite(sqlite3* h, const QString& what, const QString& sql) {
    throw liteError(h, what, sql);
}

// MAIUSCOLO(x): the text in capitals, every letter folded (Null stays Null).
void maiuscolo(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int n = sqlite3_value_bytes(argv[0]);
    const QByteArray u = QString::fromUtf8(t, n).toUpper().toUtf8();
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

// integerFrom, with a value beyond 64 bits thrown as FuoriIntervallo.
qint64 interoDa(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return 0;
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Bool:
            return v.toLongLong();
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = v.toDouble();
            if (!(std::fabs(d) < 9.2e18)) {
                if (std::isnan(d)) return 0;
                throw FuoriIntervallo{};
            }
            return std::llround(d);
        }
        default:
            break;
    }
    if (auto i = integerFromDecimalText(v.toString())) return *i;
    return 0;
}

// The same for the value a statement read: beyond 64 bits, the error names its table.
qint64 interoLetto(const QVariant& v, const QString& sql) {
    try {
        return interoDa(v);
    } catch (const FuoriIntervallo&) {
        throw totaleFuoriIntervallo(sql);
    }
}

// --- Texts holding U+0000 -------------------------------------------------------
// The server kind would store such a text cut at that character and the file
// kind whole, both saying nothing: neither takes one. The refusal names the
// column the value goes to when the statement's text says it (an INSERT's
// column list, "column = ?"), else the parameter's position (from 1).

bool testoConNul(const QVariant& v) {
    return v.typeId() == QMetaType::QString && static_cast<const QString*>(v.constData())->contains(QChar(0));
}

// The name that ends just before `fine` in the text (a plain or quoted identifier).
QString nomePrima(const QString& sql, qsizetype fine) {
    qsizetype i = fine;
    while (i > 0 && sql[i - 1].isSpace()) --i;
    if (i > 0 && sql[i - 1] == u'"') {
        const qsizetype chiusa = i - 1;
        const qsizetype aperta = sql.lastIndexOf(u'"', chiusa - 1);
        return aperta < 0 ? QString() : sql.mid(aperta + 1, chiusa - aperta - 1);
    }
    qsizetype j = i;
    while (j > 0 && (sql[j - 1].isLetterOrNumber() || sql[j - 1] == u'_' || sql[j - 1] == u'.')) --j;
    QString nome = sql.mid(j, i - j);
    if (const qsizetype punto = nome.lastIndexOf(u'.'); punto >= 0) nome = nome.mid(punto + 1);
    return nome;
}

QString colonnaDelParametro(const QString& sql, int posizione) {
    // Where the parameter's "?" is, outside quoted texts and names.
    qsizetype at = -1;
    int n = 0;
    QChar quota;
    for (qsizetype i = 0; i < sql.size() && at < 0; ++i) {
        const QChar ch = sql[i];
        if (!quota.isNull()) {
            if (ch == quota) quota = QChar();
        } else if (ch == u'\'' || ch == u'"') {
            quota = ch;
        } else if (ch == u'?' && ++n == posizione) {
            at = i;
        }
    }
    const QString numero = QString::number(posizione);
    if (at < 0) return numero;
    // "column = ?"
    qsizetype i = at;
    while (i > 0 && sql[i - 1].isSpace()) --i;
    if (i > 0 && sql[i - 1] == u'=' &&
        (i < 2 || (sql[i - 2] != u'<' && sql[i - 2] != u'>' && sql[i - 2] != u'!'))) {
        const QString nome = nomePrima(sql, i - 1);
        return nome.isEmpty() ? numero : nome;
    }
    // INSERT INTO t (a, b, ...) VALUES (?, ?, ...): the column at the value's place in its row.
    static const QRegularExpression insert(
        QStringLiteral("^\\s*INSERT\\s+INTO\\s+[^\\s(]+\\s*\\(([^)]*)\\)\\s*VALUES\\s*"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = insert.match(sql);
    if (!m.hasMatch() || at < m.capturedEnd(0)) return numero;
    const QStringList colonne = m.captured(1).split(u',');
    int profondita = 0, indice = 0;
    quota = QChar();
    for (qsizetype k = m.capturedEnd(0); k < at; ++k) {
        const QChar ch = sql[k];
        if (!quota.isNull()) {
            if (ch == quota) quota = QChar();
        } else if (ch == u'\'' || ch == u'"') {
            quota = ch;
        } else if (ch == u'(') {
            if (++profondita == 1) indice = 0;
        } else if (ch == u')') {
            --profondita;
        } else if (ch == u',' && profondita == 1) {
            ++indice;
        }
    }
    if (profondita < 1 || indice >= colonne.size()) return numero;
    QString nome = colonne[indice].trimmed();
    if (nome.size() > 1 && nome.startsWith(u'"') && nome.endsWith(u'"')) nome = nome.mid(1, nome.size() - 2);
    return nome.isEmpty() ? numero : nome;
}

[[noreturn]] void rifiutaNul(const QString& colonna, const QString& sql) {
    throw InfrastructureError(QStringLiteral("Il testo contiene un carattere non ammesso (") + colonna + u')',
                              {}, sql);
}

// Refuses the statement before anything of it runs when a bound text holds U+0000.
void controllaTesti(const QString& sql, const QVariantList& binds) {
    for (int i = 0; i < binds.size(); ++i)
        if (testoConNul(binds[i])) rifiutaNul(colonnaDelParametro(sql, i + 1), sql);
}

// The name of column `indice` (from 0) of a bulk write's statement ("... (a, b) ...").
QString colonnaScrittura(const QString& sql, int indice) {
    const qsizetype a = sql.indexOf(u'('), b = sql.indexOf(u')', a + 1);
    const QString nome =
        a < 0 || b < 0 ? QString() : sql.mid(a + 1, b - a - 1).split(u',').value(indice).trimmed();
    return nome.isEmpty() ? QString::number(indice + 1) : nome;
}

// Short texts (most of them) are encoded on the stack; the engine copies them.
int bindText(sqlite3_stmt* st, int i, const QString& t) {
    if (t.size() <= 80) {
        char buf[3 * 80];
        QStringEncoder enc(QStringEncoder::Utf8);
        const char* end = enc.appendToBuffer(buf, t);
        return sqlite3_bind_text64(st, i, buf, sqlite3_uint64(end - buf), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    const QByteArray u = t.toUtf8();
    return sqlite3_bind_text64(st, i, u.constData(), sqlite3_uint64(u.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// The value types both kinds store as integers (a flag as 0 or 1).
bool valoreIntero(int tipo) {
    switch (tipo) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            return true;
        default:
            return false;
    }
}

// Binds as the file kind's driver does: integers, reals, bytes, text.
int bindConverted(sqlite3_stmt* st, int i, const QVariant& v) {
    if (!v.isValid() || v.isNull()) return sqlite3_bind_null(st, i);
    if (valoreIntero(v.typeId())) return sqlite3_bind_int64(st, i, v.toLongLong());
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            return sqlite3_bind_double(st, i, v.toDouble());
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            return sqlite3_bind_blob64(st, i, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
        }
        default:
            return bindText(st, i, v.toString());
    }
}

// Binds the caller's value as it is (no converted copy) for the common types,
// the rest after Connection::bindable().
int bindLite(sqlite3_stmt* st, int i, const QVariant& v) {
    const int type = v.typeId();
    if (type == QMetaType::QString) {
        const QString& t = *static_cast<const QString*>(v.constData());
        return t.isNull() ? sqlite3_bind_null(st, i) : bindText(st, i, t);
    }
    if ((type == QMetaType::LongLong || type == QMetaType::Int) && !v.isNull())
        return sqlite3_bind_int64(st, i,
                                  type == QMetaType::Int ? *static_cast<const int*>(v.constData())
                                                         : *static_cast<const qlonglong*>(v.constData()));
    if (type == qMetaTypeId<Amount>())
        return sqlite3_bind_int64(st, i, static_cast<const Amount*>(v.constData())->raw());
    return bindConverted(st, i, db::Connection::bindable(v));
}

}  // namespace

namespace detail {

// A statement of a connection: on the file kind the engine's own, on the server
// kind the driver's. Leased to one reader at a time.
struct Statement {
    QString sql;
    sqlite3_stmt* lite = nullptr;
    sqlite3* liteDb = nullptr;
    std::optional<QSqlQuery> q;
    quint64 generation = 0;
    quint64 lastUse = 0;
    bool busy = false;
    bool prepared = false;        // server kind: prepared by the driver (else run as text)
    int firstStep = SQLITE_DONE;  // file kind: the outcome of the first step of a query
    QVector<QString> names;       // the column names, read once per prepared statement
    int namesAt = -1;             // file kind: the engine's count of re-preparations when they were read
    // Case-folded name -> first position among `names`, made on the first look-up by
    // name of a wide row (a record read field by field); emptied with `names`.
    QHash<QString, int> positions;
    // The same positions by the names as the engine gives them, for the names that are
    // the first of their case-folded form: a name asked as it is spelled (as records
    // ask) is found without folding it.
    QHash<QString, int> spelled;
    // Server kind: the results of a statement sent ahead (Connection::anticipa),
    // read here row by row instead of through the driver: one, or one a row and
    // an empty last one when the link was left in the driver's row-by-row mode.
    std::vector<PGresult*> pg;
    size_t pgParte = 0;  // the result and row the reader stands on
    int pgRiga = -1;
    ~Statement() {
        finalise();
        for (PGresult* r : pg) PQclear(r);
    }
    void finalise() {
        if (lite) sqlite3_finalize(lite);
        lite = nullptr;
        q.reset();
    }
    // Ends a run: the engine's statement is reset (its read closed), the lease ends.
    void release() {
        if (lite) sqlite3_reset(lite);
        if (q) q->finish();
        busy = false;
    }
};

}  // namespace detail

using detail::Statement;

ConnectionOptions ConnectionOptions::sqlite(const QString& path, bool create) {
    ConnectionOptions o;
    o.kind = DbKind::File;
    o.path = path;
    o.create = create;
    return o;
}

ConnectionOptions ConnectionOptions::postgres(const QString& host, int port, const QString& user,
                                              const QString& password, const QString& database) {
    ConnectionOptions o;
    o.kind = DbKind::Server;
    o.host = host;
    o.port = port;
    o.user = user;
    o.password = password;
    o.database = database;
    return o;
}

QString ConnectionOptions::describe() const {
    if (kind == DbKind::File) return path;
    return QStringLiteral("%1@%2:%3/%4").arg(user, host).arg(port).arg(database);
}

// ---------------------------------------------------------------------------
// Connection

namespace {

// The message of a statement that failed because the link to the server fell
// (the server's own words follow it).
const QString kConnessioneInterrotta = QStringLiteral("Connessione al server interrotta");

// Server connections whose link fell, with the server's reason: each is opened
// again before its next statement.
QMutex& mutexCadute() {
    static QMutex m;
    return m;
}
QHash<const Connection*, QString>& cadute() {
    static QHash<const Connection*, QString> h;
    return h;
}
std::optional<QString> caduta(const Connection* c) {
    QMutexLocker l(&mutexCadute());
    const auto it = cadute().constFind(c);
    if (it == cadute().cend()) return std::nullopt;
    return *it;
}
// Records a fall (written once to the error log); the reason recorded first.
QString segnaCaduta(const Connection* c, const QString& motivo, const QString& dove) {
    {
        QMutexLocker l(&mutexCadute());
        const auto it = cadute().constFind(c);
        if (it != cadute().cend()) return *it;
        cadute().insert(c, motivo);
    }
    Globale::ScriviErrorLog(kConnessioneInterrotta + QStringLiteral(" (") + dove + QStringLiteral("): ") +
                            motivo);
    return motivo;
}
void dimenticaCaduta(const Connection* c) {
    QMutexLocker l(&mutexCadute());
    cadute().remove(c);
}

// Server kind: whether a statement failed because the link to the server fell:
// a connection exception, the server shutting down or restarting, or, without
// a state from the server, a link on which a new statement fails too.
bool linkCaduto(const QSqlError& err, const QSqlDatabase& db) {
    const QString codice = err.nativeErrorCode();
    if (codice.startsWith(QStringLiteral("08")) || codice.startsWith(QStringLiteral("57P0"))) return true;
    if (!codice.isEmpty()) return false;
    QSqlQuery prova(db);
    return !prova.exec(QStringLiteral("SELECT 1"));
}

// The fall recorded, and the error the statement fails with.
[[noreturn]] void lanciaCaduta(const Connection* c, const QSqlError& err, const QString& dove,
                               const QString& sql) {
    QString motivo = err.databaseText().trimmed();
    if (motivo.isEmpty()) motivo = err.text().trimmed();
    throw InfrastructureError(kConnessioneInterrotta, segnaCaduta(c, motivo, dove), sql);
}

// The session's settings on the server, at opening and after a reconnection.
void impostaSessione(Connection& c) {
    c.exec(QStringLiteral("SET client_min_messages = warning"));
    c.exec(QStringLiteral("SET datestyle = 'ISO, DMY'"));
    // The check that refuses two statements in one text reads strings this way.
    c.exec(QStringLiteral("SET standard_conforming_strings = on"));
    if (c.options().readOnly) c.exec(QStringLiteral("SET default_transaction_read_only = on"));
}

}  // namespace

Connection::Connection(const ConnectionOptions& o, const QString& name)
    : options_(o), dialect_(&Dialect::of(o.kind)), name_(name) {}

std::unique_ptr<Connection> Connection::open(const ConnectionOptions& o) {
    const QString name = nextConnectionName();
    std::unique_ptr<Connection> c(new Connection(o, name));
    QSqlDatabase d = QSqlDatabase::addDatabase(c->dialect_->driverName(), name);
    if (!d.isValid())
        throw InfrastructureError(QStringLiteral("Driver del database non disponibile"),
                                  c->dialect_->driverName());
    if (o.kind == DbKind::File) {
        if (!o.create && !QFileInfo::exists(o.path))
            throw InfrastructureError(QStringLiteral("Database non trovato"), o.path);
        // A new database file is made owner-only before the engine writes into it;
        // its journal and write-ahead log take the same rights.
        if (o.create && !o.readOnly && !o.path.isEmpty() && !o.path.startsWith(u':') &&
            !o.path.startsWith(QStringLiteral("file:")) && !QFileInfo::exists(o.path)) {
            try {
                FilePrivati::CreaFileVuoto(o.path);
            } catch (const InfrastructureError&) {
                // Made meanwhile by another session, or a folder that is missing:
                // the engine's own opening below reports what is wrong.
            }
        }
        d.setDatabaseName(o.path);
        QStringList opts;
        // A short wait while opening: see the check of an exclusive holder below.
        opts << QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kAttesaApertura);
        if (o.readOnly) opts << QStringLiteral("QSQLITE_OPEN_READONLY");
        d.setConnectOptions(opts.join(u';'));
    } else {
        d.setHostName(o.host);
        d.setPort(o.port);
        d.setUserName(o.user);
        d.setPassword(o.password);
        d.setDatabaseName(o.database);
        d.setConnectOptions(QStringLiteral("connect_timeout=15"));
    }
    if (!d.open()) {
        const QSqlError err = d.lastError();
        d = QSqlDatabase();
        c.reset();
        QSqlDatabase::removeDatabase(name);
        fail(QStringLiteral("Si è verificato un errore sulla connessione al Database: ") + o.describe(), err);
    }
    c->db_ = d;
    if (o.kind == DbKind::File) {
        const QVariant h = d.driver()->handle();
        if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
            c->lite_ = *static_cast<sqlite3* const*>(h.data());
        if (!c->lite_)
            throw InfrastructureError(QStringLiteral("Driver del database non disponibile"), o.path);
        // The case folding of searches without case (Dialect::likeNoCase): the
        // engine's own UPPER folds only ASCII letters, this one every letter, so
        // "CITTÀ" finds "Città" as on the server.
        if (sqlite3_create_function_v2(liteOf(c->lite_), "MAIUSCOLO", 1,
                                       SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                       &maiuscolo, nullptr, nullptr, nullptr) != SQLITE_OK)
            failLite(liteOf(c->lite_), QStringLiteral("Driver del database non disponibile"), {});
        // The locking mode must be set before the first access to the file.
        if (o.exclusive) c->query(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE")).next();
        // A database that another connection holds for itself alone answers "busy"
        // to every read, for as long as that connection lives: found out with the
        // short wait set above, instead of waiting out the whole time-out. (Ordinary
        // writers never hold a reader that long.)
        try {
            c->query(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")).next();
            if (!o.readOnly) c->query(QStringLiteral("PRAGMA journal_mode = WAL")).next();
            if (o.exclusive) {
                // Takes the lock now, and keeps it until the connection closes.
                c->exec(QStringLiteral("BEGIN EXCLUSIVE"));
                c->exec(QStringLiteral("COMMIT"));
            }
        } catch (const InfrastructureError& e) {
            if (!occupato(e)) throw;
            throw InfrastructureError(o.exclusive
                                          ? QStringLiteral("Il database è in uso da un altro programma: "
                                                           "impossibile aprirlo in modo esclusivo")
                                          : QStringLiteral("Il database è aperto in modo esclusivo da "
                                                           "un altro programma"),
                                      o.path);
        }
        c->query(QStringLiteral("PRAGMA busy_timeout = %1").arg(qMax(0, o.timeoutSeconds) * 1000)).next();
        // A database held in provisional mode by another program is reported at
        // once instead of after the whole busy time-out.
        if (o.timeoutSeconds > 0)
            c->attesa_ = BloccoProvvisorio::InstallaAttesa(c->lite_, QFileInfo(o.path).absoluteFilePath(),
                                                           o.timeoutSeconds * 1000);
        c->exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    } else {
        impostaSessione(*c);
    }
    return c;
}

// ---------------------------------------------------------------------------
// Work waiting for the end of a transaction (DopoTransazione.h)

namespace {

struct Attesa {
    int livello;
    bool soloCommit;
    std::function<void()> azione;
};

// By connection: only the thread that owns a connection uses it.
std::map<const Connection*, std::vector<Attesa>>& attese() {
    static thread_local std::map<const Connection*, std::vector<Attesa>> m;
    return m;
}

void esegui(const std::function<void()>& azione) {
    try {
        azione();
    } catch (const std::exception& e) {
        Errori::Registra(e, QStringLiteral("Dopo la transazione"));
    }
}

void eseguiAttese(const Connection* c, bool committed) {
    auto it = attese().find(c);
    if (it == attese().end()) return;
    std::vector<Attesa> pronte;
    pronte.swap(it->second);
    attese().erase(it);
    for (const Attesa& a : pronte)
        if (committed || !a.soloCommit) esegui(a.azione);
}

void attendi(Connection& c, bool soloCommit, std::function<void()> azione) {
    if (c.transactionDepth() == 0) {
        esegui(azione);
        return;
    }
    attese()[&c].push_back({c.transactionDepth(), soloCommit, std::move(azione)});
}

}  // namespace

void DopoCommit(Connection& c, std::function<void()> azione) {
    attendi(c, true, std::move(azione));
}

void DopoTransazione(Connection& c, std::function<void()> azione) {
    attendi(c, false, std::move(azione));
}

Connection::~Connection() {
    attese().erase(this);
    scritture_.clear();
    anticipate_.clear();
    dimenticaCaduta(this);
    // The engine closes only once no statement of ours is left on its handle.
    dropStatements();
    for (const auto& w : live_)
        if (auto s = w.lock()) s->finalise();
    live_.clear();
    if (db_.isOpen()) {
        if (depth_ > 0) db_.exec(QStringLiteral("ROLLBACK"));
        db_.close();
    }
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
}

int Connection::cachedStatements() const {
    return int(cache_.size());
}

void Connection::dropStatements() {
    for (auto& s : cache_)
        if (!s->busy) s->finalise();
    cache_.clear();
    rowIdColumns_.clear();
}

void Connection::schemaChanged() {
    ++generation_;
    dropStatements();
    if (depth_ > 0) ddlInTransaction_ = true;
}

QVariant Connection::bindable(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QVariant();
    switch (v.typeId()) {
        case QMetaType::Bool:
            return QVariant(v.toBool() ? 1 : 0);
        // The zero date is Null on both kinds (an empty text on the file kind
        // would read back as no date but fail every IS NULL test).
        case QMetaType::QDate:
            return v.toDate().isValid() ? QVariant(Date::toStored(v.toDate())) : QVariant();
        case QMetaType::QDateTime:
            return v.toDateTime().isValid() ? QVariant(Date::toStored(v.toDateTime())) : QVariant();
        default:
            break;
    }
    if (v.typeId() == qMetaTypeId<Amount>()) return QVariant(static_cast<qlonglong>(v.value<Amount>().raw()));
    return v;
}

// A statement for the text: the cached one when it is free and of the current
// schema, otherwise a new one (kept in the cache when it can be).
std::shared_ptr<Statement> Connection::lease(const QString& sql, bool prepared) {
    if (prepared) {
        auto it = cache_.find(sql);
        if (it != cache_.end()) {
            Statement& s = **it;
            if (!s.busy && s.generation == generation_) {
                s.busy = true;
                s.lastUse = ++tick_;
                return *it;
            }
            if (!s.busy) cache_.erase(it);
        }
    }
    auto s = std::make_shared<Statement>();
    s->sql = sql;
    s->generation = generation_;
    s->busy = true;
    s->lastUse = ++tick_;
    if (lite_) {
        sqlite3* h = liteOf(lite_);
        const QByteArray text = sql.toUtf8();
        const char* tail = nullptr;
        if (sqlite3_prepare_v3(h, text.constData(), int(text.size()),
                               prepared ? SQLITE_PREPARE_PERSISTENT : 0, &s->lite, &tail) != SQLITE_OK)
            failLite(h, QStringLiteral("Istruzione SQL non valida"), sql);
        // What follows the first statement may only be blanks, comments and semicolons.
        while (tail && *tail) {
            sqlite3_stmt* more = nullptr;
            const char* next = nullptr;
            const int rc = sqlite3_prepare_v2(h, tail, -1, &more, &next);
            if (more || rc != SQLITE_OK) {
                sqlite3_finalize(more);
                refuseSeveral(sql);
            }
            if (next == tail) break;
            tail = next;
        }
        if (!s->lite) throw InfrastructureError(QStringLiteral("Istruzione SQL vuota"), {}, sql);
        s->liteDb = h;
    } else {
        if (holdsSeveralStatements(sql)) refuseSeveral(sql);
        s->q.emplace(db_);
        s->q->setForwardOnly(true);
        s->q->setNumericalPrecisionPolicy(QSql::HighPrecision);
        s->prepared = prepared;
        // Preparing is a round trip: a text met for the first time on a link that
        // fell finds the fall here.
        if (prepared && !s->q->prepare(sql)) {
            if (linkCaduto(s->q->lastError(), db_))
                lanciaCaduta(this, s->q->lastError(), options_.describe(), sql);
            fail(QStringLiteral("Istruzione SQL non valida"), s->q->lastError(), sql);
        }
    }
    live_.push_back(s);
    if (live_.size() > size_t(4 * kStatementCacheSize))
        live_.erase(std::remove_if(live_.begin(), live_.end(), [](const auto& w) { return w.expired(); }),
                    live_.end());
    if (prepared) {
        if (cache_.size() >= kStatementCacheSize) {
            auto victim = cache_.end();
            for (auto it = cache_.begin(); it != cache_.end(); ++it)
                if (!(*it)->busy && (victim == cache_.end() || (*it)->lastUse < (*victim)->lastUse))
                    victim = it;
            if (victim != cache_.end()) cache_.erase(victim);
        }
        if (cache_.size() < kStatementCacheSize) cache_.insert(sql, s);
    }
    return s;
}

// Binds and runs a leased statement; on the file kind the first row (if any) is
// stepped to, so that a failure shows here rather than at the first read.
void Connection::execute(Statement& s, const QVariantList& binds) {
    controllaTesti(s.sql, binds);
    if (s.lite) {
        sqlite3* h = s.liteDb;
        if (sqlite3_bind_parameter_count(s.lite) != binds.size())
            throw InfrastructureError(QStringLiteral("Errore del database"),
                                      QStringLiteral("%1 valori per %2 parametri")
                                          .arg(binds.size())
                                          .arg(sqlite3_bind_parameter_count(s.lite)),
                                      s.sql);
        for (int i = 0; i < binds.size(); ++i)
            if (bindLite(s.lite, i + 1, binds[i]) != SQLITE_OK)
                failLite(h, QStringLiteral("Errore del database"), s.sql);
        s.firstStep = sqlite3_step(s.lite);
        if (s.firstStep != SQLITE_ROW && s.firstStep != SQLITE_DONE)
            failLite(h, QStringLiteral("Errore del database"), s.sql);
        return;
    }
    QSqlQuery& q = *s.q;
    bool ok;
    if (!s.prepared) {
        ok = q.exec(s.sql);
    } else {
        for (int i = 0; i < binds.size(); ++i) q.bindValue(i, bindable(binds[i]));
        ok = q.exec();
    }
    if (!ok) {
        if (options_.kind == DbKind::File)
            if (auto e = erroreProvvisorio(q.lastError().nativeErrorCode().toInt(), options_.path,
                                           q.lastError().databaseText(), s.sql))
                throw *e;
        // The server's "out of range" of a sum cast back to 64 bits.
        if (options_.kind == DbKind::Server && q.lastError().nativeErrorCode() == u"22003" &&
            s.sql.contains(u"SUM(", Qt::CaseInsensitive))
            throw totaleFuoriIntervallo(s.sql);
        if (options_.kind == DbKind::Server && linkCaduto(q.lastError(), db_))
            lanciaCaduta(this, q.lastError(), options_.describe(), s.sql);
        fail(QStringLiteral("Errore del database"), q.lastError(), s.sql);
    }
}

namespace {
thread_local OsservatoreIstruzioni osservatore;
}  // namespace

void osservaIstruzioni(OsservatoreIstruzioni o) {
    osservatore = std::move(o);
}

void Connection::leggiCopia() {
    if (copiaInVolo_) copiaInVolo_->leggiCopia(false);
}

void Connection::leggiInVolo() {
    leggiCopia();
    if (inVolo_) inVolo_->raccogli();
}

std::shared_ptr<Statement> Connection::run(const QString& sql, const QVariantList& binds, bool keep) {
    // The copy and the writes sent without waiting are done first, their outcomes kept.
    leggiInVolo();
    // A statement sent ahead is answered by its outcome; any other drops them.
    if (!anticipate_.empty())
        if (std::shared_ptr<Statement> s = anticipata(sql, binds)) return s;
    // Held inserts go first: every statement sees them, in their order.
    if (!scritture_.empty()) inviaScritture(false);
    if (osservatore) osservatore(*this, sql, binds);
    // A bound text is prepared and kept; on the server kind a text without bound
    // values goes as it stands (one round trip), after the check for two statements,
    // unless the caller asks to keep it.
    // A text found in the cache is known not to change the schema.
    // A server that went away and came back: the next statement outside a
    // transaction opens the link again.
    if (const auto motivo = caduta(this)) {
        // The transaction open when the link fell is gone with it: its statements
        // fail until its guards have unwound.
        if (depth_ > 0) throw InfrastructureError(kConnessioneInterrotta, *motivo, sql);
        dropStatements();
        for (const auto& w : live_)
            if (auto st = w.lock()) st->finalise();
        live_.clear();
        db_.close();
        if (!db_.open()) {
            QString ora = db_.lastError().databaseText().trimmed();
            if (ora.isEmpty()) ora = db_.lastError().text().trimmed();
            throw InfrastructureError(kConnessioneInterrotta, ora, sql);
        }
        dimenticaCaduta(this);
        ddlInTransaction_ = false;
        ++generation_;
        impostaSessione(*this);
    }
    std::shared_ptr<Statement> hit;
    auto it = cache_.constFind(sql);
    if (it != cache_.cend() && !(*it)->busy && (*it)->generation == generation_) {
        hit = *it;
        hit->busy = true;
        hit->lastUse = ++tick_;
    }
    const bool ddl = !hit && changesSchema(firstWord(sql));
    const bool prepared = !ddl && (lite_ || keep || !binds.isEmpty());
    if (ddl) schemaChanged();
    for (int attempt = 0;; ++attempt) {
        std::shared_ptr<Statement> s = hit && attempt == 0 ? hit : lease(sql, prepared);
        try {
            execute(*s, binds);
        } catch (const InfrastructureError&) {
            // On the server kind a statement prepared before another session changed
            // its table's columns fails once; outside a transaction it is prepared again.
            const bool stale =
                s->q && s->prepared && s->q->lastError().nativeErrorCode() == QLatin1String("0A000");
            s->release();
            if (s->q) cache_.remove(sql);
            if (stale && attempt == 0 && depth_ == 0) continue;
            throw;
        }
        return s;
    }
}

int Connection::exec(const QString& sql, const QVariantList& binds) {
    std::shared_ptr<Statement> s = run(sql, binds);
    const int n = s->lite          ? sqlite3_changes(s->liteDb)
                  : !s->pg.empty() ? QString::fromLatin1(PQcmdTuples(s->pg.back())).toInt()
                                   : s->q->numRowsAffected();
    s->release();
    return n;
}

namespace {

// A pragma's value, read on the engine's handle (outside the statement cache and
// the observer: it is the connection's own housekeeping).
QByteArray pragmaLite(sqlite3* h, const char* pragma) {
    sqlite3_stmt* st = nullptr;
    QByteArray v;
    if (sqlite3_prepare_v2(h, pragma, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        v = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return v;
}

}  // namespace

void Connection::senzaAttesaDisco(const std::function<void()>& lavoro) {
    sqlite3* h = lite_ ? liteOf(lite_) : nullptr;
    // Write-ahead mode keeps the database whole whatever the flush setting; the
    // flush of the next full commit covers the earlier frames of the log file.
    const bool differito = h && depth_ == 0 && pragmaLite(h, "PRAGMA journal_mode").toLower() == "wal";
    const QByteArray prima = differito ? pragmaLite(h, "PRAGMA synchronous") : QByteArray();
    if (!differito || prima.toInt() <= 1) {
        lavoro();
        return;
    }
    sqlite3_exec(h, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    struct Ripristino {
        sqlite3* h;
        QByteArray sql;
        ~Ripristino() { sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr); }
    } ripristino{h, "PRAGMA synchronous = " + prima};
    lavoro();
}

Query Connection::query(const QString& sql, const QVariantList& binds) {
    return Query(run(sql, binds));
}

Query Connection::queryPrepared(const QString& sql) {
    return Query(run(sql, {}, true));
}

qint64 Connection::lastRowId() const {
    return lite_ ? sqlite3_last_insert_rowid(liteOf(lite_)) : 0;
}

bool Connection::isRowIdColumn(const QString& table, const QString& column) {
    if (!lite_) return false;
    auto it = rowIdColumns_.find(table.toLower());
    if (it == rowIdColumns_.end()) {
        // The row id's alias: the one INTEGER PRIMARY KEY of a table with row ids.
        QString alias;
        int keys = 0;
        {
            Query q = query(QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?)"), {table});
            while (q.next()) {
                if (q.integer(2) == 0) continue;
                ++keys;
                if (q.text(1).compare(u"INTEGER", Qt::CaseInsensitive) == 0) alias = q.text(0);
            }
        }
        const QString ddl =
            scalar(QStringLiteral(
                       "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                   {table})
                .toString();
        if (keys != 1 || ddl.contains(u"WITHOUT ROWID", Qt::CaseInsensitive)) alias.clear();
        it = rowIdColumns_.insert(table.toLower(), alias);
    }
    return !it->isEmpty() && it->compare(column, Qt::CaseInsensitive) == 0;
}

QVariant Connection::scalar(const QString& sql, const QVariantList& binds) {
    Query q = query(sql, binds);
    if (!q.next()) return QVariant();
    return q.value(0);
}

qint64 Connection::scalarInt(const QString& sql, const QVariantList& binds) {
    return interoLetto(scalar(sql, binds), sql);
}

Amount Connection::scalarAmount(const QString& sql, const QVariantList& binds) {
    const QVariant v = scalar(sql, binds);
    if (v.metaType() == QMetaType::fromType<Amount>()) return v.value<Amount>();
    return Amount::fromRaw(interoLetto(v, sql));
}

QStringList Connection::tables() const {
    return database().tables(QSql::Tables);
}

bool Connection::tableExists(const QString& table) const {
    const QStringList all = tables();
    for (const QString& t : all)
        if (t.compare(table, Qt::CaseInsensitive) == 0) return true;
    return false;
}

void Connection::begin() {
    if (depth_ == 0 && !lite_ && code_ > 0 && scritture_.empty() && !caduta(this)) {
        // Held while a queue opened before the transaction lives: it goes with the
        // first statement.
        if (osservatore) osservatore(*this, dialect_->beginTransaction(), {});
        scritture_.push_back({dialect_->beginTransaction(), {}, true});
    } else if (depth_ == 0)
        exec(dialect_->beginTransaction());
    else
        exec(QStringLiteral("SAVEPOINT sv_%1").arg(depth_));
    ++depth_;
}

void Connection::commitLevel() {
    --depth_;
    // The work of a transaction whose link fell is lost: never a commit of nothing.
    if (const auto motivo = caduta(this)) {
        if (depth_ == 0) eseguiAttese(this, false);
        throw InfrastructureError(kConnessioneInterrotta, *motivo);
    }
    if (depth_ == 0) {
        try {
            // A BEGIN still held: nothing of the transaction reached the server.
            if (scritture_.size() == 1 && scritture_.front().apertura)
                scritture_.clear();
            else if (!scritture_.empty())
                inviaScritture(true);
            else
                exec(QStringLiteral("COMMIT"));
        } catch (...) {
            eseguiAttese(this, false);
            throw;
        }
        ddlInTransaction_ = false;
        eseguiAttese(this, true);
    } else {
        exec(QStringLiteral("RELEASE SAVEPOINT sv_%1").arg(depth_));
        // What the released level waited for now waits with the enclosing one.
        for (Attesa& a : attese()[this])
            if (a.livello > depth_) a.livello = depth_;
    }
}

void Connection::rollbackLevel() {
    --depth_;
    // The held inserts belong to the level undone; with the BEGIN still held,
    // nothing of the transaction reached the server.
    const bool nonAperta = depth_ == 0 && !scritture_.empty() && scritture_.front().apertura;
    scritture_.clear();
    anticipate_.clear();
    // Work that waited for the commit of the undone level goes with it.
    if (auto it = attese().find(this); it != attese().end())
        std::erase_if(it->second, [&](const Attesa& a) { return a.soloCommit && a.livello > depth_; });
    // Nothing to undo on a link that fell: the server dropped the transaction.
    if (caduta(this)) {
        if (depth_ == 0) eseguiAttese(this, false);
        return;
    }
    if (depth_ == 0) {
        try {
            if (!nonAperta) exec(QStringLiteral("ROLLBACK"));
        } catch (...) {
            eseguiAttese(this, false);
            throw;
        }
        eseguiAttese(this, false);
    } else {
        exec(QStringLiteral("ROLLBACK TO SAVEPOINT sv_%1").arg(depth_));
        exec(QStringLiteral("RELEASE SAVEPOINT sv_%1").arg(depth_));
    }
    // A table made or changed inside the undone work is gone again.
    if (ddlInTransaction_) {
        const bool inner = depth_ > 0;
        schemaChanged();
        ddlInTransaction_ = inner;
    }
}

// ---------------------------------------------------------------------------
// Query

Query::Query() = default;

Query::Query(QSqlQuery&& q) : s_(std::make_shared<Statement>()) {
    s_->q.emplace(std::move(q));
    s_->busy = true;
}

Query::Query(std::shared_ptr<Statement> s) : s_(std::move(s)) {}

Query::Query(Query&& o) noexcept
    : s_(std::move(o.s_)),
      firstStepped_(o.firstStepped_),
      onRow_(o.onRow_),
      names_(std::move(o.names_)),
      namesLoaded_(o.namesLoaded_) {
    o.s_.reset();
}

Query& Query::operator=(Query&& o) noexcept {
    if (this != &o) {
        release();
        s_ = std::move(o.s_);
        o.s_.reset();
        firstStepped_ = o.firstStepped_;
        onRow_ = o.onRow_;
        names_ = std::move(o.names_);
        namesLoaded_ = o.namesLoaded_;
        rigaCercata_ = false;
    }
    return *this;
}

Query::~Query() {
    release();
}

void Query::release() {
    if (s_) s_->release();
    s_.reset();
    onRow_ = false;
}

bool Query::next() {
    if (!s_) return false;
    if (s_->lite) {
        if (!firstStepped_) {
            firstStepped_ = true;
            onRow_ = s_->firstStep == SQLITE_ROW;
        } else if (onRow_) {
            const int rc = sqlite3_step(s_->lite);
            onRow_ = rc == SQLITE_ROW;
            if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
                InfrastructureError e = liteError(s_->liteDb, QStringLiteral("Errore del database"), s_->sql);
                release();
                throw e;
            }
        }
        return onRow_;
    }
    if (!s_->pg.empty()) {
        if (s_->pgParte < s_->pg.size()) ++s_->pgRiga;
        while (s_->pgParte < s_->pg.size() && s_->pgRiga >= PQntuples(s_->pg[s_->pgParte])) {
            ++s_->pgParte;
            s_->pgRiga = 0;
        }
        onRow_ = s_->pgParte < s_->pg.size();
        return onRow_;
    }
    if (!s_->q) return false;
    rigaCercata_ = false;
    onRow_ = s_->q->next();
    return onRow_;
}

void Query::loadNames() const {
    if (namesLoaded_) return;
    if (s_ && s_->lite) {
        // Kept with the statement until the engine prepares it again (its schema changed).
        const int at = sqlite3_stmt_status(s_->lite, SQLITE_STMTSTATUS_REPREPARE, 0);
        if (s_->namesAt != at) {
            const int n = sqlite3_column_count(s_->lite);
            s_->names.resize(n);
            for (int i = 0; i < n; ++i) s_->names[i] = QString::fromUtf8(sqlite3_column_name(s_->lite, i));
            s_->namesAt = at;
            s_->positions.clear();
            s_->spelled.clear();
        }
        names_ = s_->names;
    } else if (s_ && !s_->pg.empty()) {
        const int n = PQnfields(s_->pg.front());
        s_->names.resize(n);
        for (int i = 0; i < n; ++i) s_->names[i] = QString::fromUtf8(PQfname(s_->pg.front(), i));
        s_->positions.clear();
        s_->spelled.clear();
        names_ = s_->names;
    } else if (s_ && s_->q) {
        if (s_->names.isEmpty() || !s_->prepared) {
            const QSqlRecord r = s_->q->record();
            s_->names.resize(r.count());
            for (int i = 0; i < r.count(); ++i) s_->names[i] = r.fieldName(i);
            s_->positions.clear();
            s_->spelled.clear();
        }
        names_ = s_->names;
    }
    namesLoaded_ = true;
}

int Query::columnCount() const {
    loadNames();
    return names_.size();
}

QString Query::columnName(int i) const {
    loadNames();
    return names_.value(i);
}

QStringList Query::columnNames() const {
    loadNames();
    return names_;
}

int Query::indexOf(const QString& column) const {
    loadNames();
    // A wide row read by name, field after field, looks each up in a table of its
    // names kept with the statement; a narrow one is searched in turn.
    constexpr int kLarga = 12;
    if (s_ && names_.size() > kLarga && s_->names.size() == names_.size()) {
        if (s_->positions.isEmpty()) {
            s_->positions.reserve(names_.size());
            // From the last: the first of a name repeated is the one kept.
            for (int i = int(names_.size()) - 1; i >= 0; --i)
                s_->positions.insert(names_[i].toCaseFolded(), i);
            s_->spelled.reserve(names_.size());
            for (int i = 0; i < names_.size(); ++i)
                if (s_->positions.value(names_[i].toCaseFolded()) == i) s_->spelled.insert(names_[i], i);
        }
        if (const auto e = s_->spelled.constFind(column); e != s_->spelled.cend()) return e.value();
        return s_->positions.value(column.toCaseFolded(), -1);
    }
    for (int i = 0; i < names_.size(); ++i)
        if (names_[i].compare(column, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int Query::requireIndex(const QString& column) const {
    const int i = indexOf(column);
    if (i < 0) throw InfrastructureError(QStringLiteral("Campo inesistente"), column);
    return i;
}

namespace {

// Values come as the file kind's driver gives them: integers as qlonglong, reals
// as double, text as QString, bytes as QByteArray, null as a null QString. `type`
// is the column's storage class on the current row.
QVariant liteValue(sqlite3_stmt* st, int i, int type) {
    switch (type) {
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_column_int64(st, i)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(st, i));
        case SQLITE_NULL:
            return QVariant(QMetaType::fromType<QString>());
        case SQLITE_BLOB: {
            const void* b = sqlite3_column_blob(st, i);
            return QVariant(QByteArray(static_cast<const char*>(b), sqlite3_column_bytes(st, i)));
        }
        default: {
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            return QVariant(QString::fromUtf8(t, sqlite3_column_bytes(st, i)));
        }
    }
}

// Server kind: the driver turns every timestamp it reads into a date-time, which
// asks the time-zone database for the offset of each value. Dates and timestamps
// are read instead from the server's own result as the text it sent (the
// "yyyy-MM-dd" or "yyyy-MM-dd hh:mm:ss" form the file kind gives too), and
// Date::fromStored reads the day from it without making a date-time.
constexpr Oid kOidDate = 1082;
constexpr Oid kOidTimestamp = 1114;

// The server's result behind the driver's statement, and the row of it the
// statement stands on; null when the driver gives none.
struct RisultatoServer {
    const PGresult* r = nullptr;
    int riga = 0;
};
RisultatoServer risultatoServer(const QSqlQuery& q) {
    const QVariant h = q.result()->handle();
    if (!h.isValid() || (qstrcmp(h.typeName(), "pg_result*") != 0 && qstrcmp(h.typeName(), "PGresult*") != 0))
        return {};
    const PGresult* r = *static_cast<PGresult* const*>(h.data());
    // A forward-only statement holds one row per result (the driver's row-by-row mode).
    const int riga = q.isForwardOnly() ? 0 : q.at();
    if (!r || riga < 0 || riga >= PQntuples(r)) return {};
    return {r, riga};
}

// The value of column i as the text the server sent when it is a date or a
// timestamp; nullopt for the other columns.
std::optional<QVariant> dataServer(const RisultatoServer& rs, int i) {
    if (!rs.r || i < 0 || i >= PQnfields(rs.r)) return std::nullopt;
    const Oid tipo = PQftype(rs.r, i);
    if (tipo != kOidDate && tipo != kOidTimestamp) return std::nullopt;
    if (PQgetisnull(rs.r, rs.riga, i)) return QVariant(QMetaType::fromType<QString>());
    return QVariant(QString::fromLatin1(PQgetvalue(rs.r, rs.riga, i), PQgetlength(rs.r, rs.riga, i)));
}

// Server kind: the types whose text the server sends is read here as the driver
// reads it (whole numbers in decimal digits, texts in UTF-8).
constexpr Oid kOidInt8 = 20, kOidInt2 = 21, kOidInt4 = 23, kOidText = 25, kOidBpchar = 1042,
              kOidVarchar = 1043;

// "yyyy-MM-dd" with an optional " HH:mm:ss", as Date::fromStored reads it from a
// text; false for any other form (read then by the general reader).
bool giornoDa(const char* c, qsizetype n, QDate& out) {
    if (n != 10 && n != 19) return false;
    auto digits = [c](int at, int count, int& v) {
        v = 0;
        for (int i = at; i < at + count; ++i) {
            if (c[i] < '0' || c[i] > '9') return false;
            v = v * 10 + (c[i] - '0');
        }
        return true;
    };
    int y, m, d, hh = 0, mm = 0, ss = 0;
    if (!digits(0, 4, y) || c[4] != '-' || !digits(5, 2, m) || c[7] != '-' || !digits(8, 2, d)) return false;
    if (n == 19 && (c[10] != ' ' || !digits(11, 2, hh) || c[13] != ':' || !digits(14, 2, mm) ||
                    c[16] != ':' || !digits(17, 2, ss)))
        return false;
    const QDate g(y, m, d);
    if (!g.isValid() || !QTime(hh, mm, ss).isValid()) return false;
    out = g;
    return true;
}

}  // namespace

const void* Query::rigaServer(int& riga) const {
    if (!rigaCercata_) {
        rigaCercata_ = true;
        risultato_ = nullptr;
        if (s_ && s_->q && onRow_) {
            const RisultatoServer rs = risultatoServer(*s_->q);
            risultato_ = rs.r;
            riga_ = rs.riga;
        }
    }
    riga = riga_;
    return risultato_;
}

namespace {
// The server's value of column i when its type is one of `tipi` (the row held by
// `r`); null pointer otherwise. `nullo` says whether the value is Null.
template <size_t N>
const char* valoreServer(const PGresult* r, int riga, int i, const Oid (&tipi)[N], int& lunghezza,
                         bool& nullo) {
    if (!r || i < 0 || i >= PQnfields(r)) return nullptr;
    const Oid t = PQftype(r, i);
    if (std::find(std::begin(tipi), std::end(tipi), t) == std::end(tipi)) return nullptr;
    nullo = PQgetisnull(r, riga, i);
    lunghezza = nullo ? 0 : PQgetlength(r, riga, i);
    return PQgetvalue(r, riga, i);
}
constexpr Oid kTipiInteri[] = {kOidInt8, kOidInt4, kOidInt2};
constexpr Oid kTipiTesto[] = {kOidVarchar, kOidText, kOidBpchar};
constexpr Oid kTipiData[] = {kOidTimestamp, kOidDate};
// The value of column i of a result read without the driver, as the driver
// gives it: flags as bool, small integers as int, large ones as the driver's
// 64-bit type, decimals as their text (the statements' high precision),
// fractions as double, dates and timestamps as their text (as dataServer), the
// rest as text; a null as a null of the same type.
QVariant valoreAnticipato(const PGresult* r, int riga, int i, const QString& sql) {
    const Oid tipo = PQftype(r, i);
    QMetaType m;
    switch (tipo) {
        case 16:  // bool
            m = QMetaType::fromType<bool>();
            break;
        case kOidInt8:
            m = QMetaType::fromType<qlonglong>();
            break;
        case kOidInt2:
        case kOidInt4:
        case 24:  // regproc
        case 26:  // oid
        case 28:  // xid
        case 29:  // cid
            m = QMetaType::fromType<int>();
            break;
        case 700:   // float4
        case 701:   // float8
        case 1700:  // numeric
            m = QMetaType::fromType<double>();
            break;
        case kOidDate:
        case kOidTimestamp:
            m = QMetaType::fromType<QString>();
            break;
        case 17:    // bytea
        case 702:   // abstime
        case 703:   // reltime
        case 1083:  // time
        case 1184:  // timestamptz
        case 1266:  // timetz
            throw InfrastructureError(QStringLiteral("Errore del database"),
                                      QStringLiteral("colonna %1 di un tipo non letto in anticipo")
                                          .arg(QString::fromUtf8(PQfname(r, i))),
                                      sql);
        default:
            m = QMetaType::fromType<QString>();
    }
    if (PQgetisnull(r, riga, i)) return QVariant(m, nullptr);
    const char* v = PQgetvalue(r, riga, i);
    const int n = PQgetlength(r, riga, i);
    switch (m.id()) {
        case QMetaType::Bool:
            return QVariant(v[0] == 't');
        case QMetaType::Int:
            return QVariant(atoi(v));
        case QMetaType::LongLong:
            if (v[0] == '-') return QVariant(QByteArray::fromRawData(v, n).toLongLong());
            return QVariant(QByteArray::fromRawData(v, n).toULongLong());
        case QMetaType::Double: {
            if (tipo == 1700) return QVariant(QString::fromLatin1(v, n));
            bool ok = false;
            const double d = QByteArray::fromRawData(v, n).toDouble(&ok);
            if (ok) return QVariant(d);
            if (qstricmp(v, "NaN") == 0) return QVariant(qQNaN());
            if (qstricmp(v, "Infinity") == 0) return QVariant(qInf());
            if (qstricmp(v, "-Infinity") == 0) return QVariant(-qInf());
            return QVariant();
        }
        default:
            if (tipo == kOidDate || tipo == kOidTimestamp) return QVariant(QString::fromLatin1(v, n));
            return QVariant(QString::fromUtf8(v, n));
    }
}

}  // namespace

QVariant Query::value(int i) const {
    if (!s_ || !onRow_) return QVariant();
    if (!s_->pg.empty()) {
        const PGresult* r = s_->pg[s_->pgParte];
        if (i < 0 || i >= PQnfields(r)) return QVariant();
        return valoreAnticipato(r, s_->pgRiga, i, s_->sql);
    }
    if (sqlite3_stmt* st = s_->lite) {
        if (i < 0 || i >= sqlite3_column_count(st)) return QVariant();
        return liteValue(st, i, sqlite3_column_type(st, i));
    }
    if (!s_->q) return QVariant();
    if (std::optional<QVariant> d = dataServer(risultatoServer(*s_->q), i)) return *std::move(d);
    return s_->q->value(i);
}

namespace {

// Whether `p` holds the text of the `n` bytes at `t`, all of them ASCII.
bool stessoTesto(const QVariant& p, const char* t, int n) {
    if (n <= 0 || p.typeId() != QMetaType::QString) return false;
    const QString& s = *static_cast<const QString*>(p.constData());
    if (s.size() != n) return false;
    const QChar* c = s.constData();
    for (int k = 0; k < n; ++k) {
        const auto b = static_cast<unsigned char>(t[k]);
        if (b >= 0x80 || c[k].unicode() != b) return false;
    }
    return true;
}

}  // namespace

void Query::values(QVariant* out, const QVariant* previous) const {
    if (!s_ || !onRow_) return;
    const int n = columnCount();
    if (sqlite3_stmt* st = s_->lite) {
        // Each column's value is taken once and read through it: the connection is
        // used by one thread at a time, so the value needs no lock of its own.
        for (int i = 0; i < n; ++i) {
            sqlite3_value* v = sqlite3_column_value(st, i);
            switch (sqlite3_value_type(v)) {
                case SQLITE_NULL:
                    break;
                case SQLITE_INTEGER:
                    out[i] = QVariant(qlonglong(sqlite3_value_int64(v)));
                    break;
                case SQLITE_FLOAT:
                    out[i] = QVariant(sqlite3_value_double(v));
                    break;
                case SQLITE_BLOB: {
                    const void* b = sqlite3_value_blob(v);
                    out[i] = QVariant(QByteArray(static_cast<const char*>(b), sqlite3_value_bytes(v)));
                    break;
                }
                default: {
                    const char* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
                    const int n = sqlite3_value_bytes(v);
                    if (previous && stessoTesto(previous[i], t, n))
                        out[i] = previous[i];
                    else
                        out[i] = QVariant(QString::fromUtf8(t, n));
                    break;
                }
            }
        }
        return;
    }
    if (!s_->pg.empty()) {
        for (int i = 0; i < n; ++i)
            if (QVariant v = valoreAnticipato(s_->pg[s_->pgParte], s_->pgRiga, i, s_->sql); !v.isNull())
                out[i] = std::move(v);
        return;
    }
    if (!s_->q) return;
    const RisultatoServer rs = risultatoServer(*s_->q);
    for (int i = 0; i < n; ++i) {
        if (std::optional<QVariant> d = dataServer(rs, i)) {
            if (!d->isNull()) out[i] = *std::move(d);
        } else if (QVariant v = s_->q->value(i); !v.isNull()) {
            out[i] = std::move(v);
        }
    }
}
QVariant Query::value(const QString& column) const {
    return value(requireIndex(column));
}
bool Query::isNull(const QString& column) const {
    return value(requireIndex(column)).isNull();
}

QString Query::text(int i) const {
    if (s_ && s_->lite && onRow_) {
        const int tipo = sqlite3_column_type(s_->lite, i);
        if (tipo == SQLITE_TEXT)
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s_->lite, i)),
                                     sqlite3_column_bytes(s_->lite, i));
        if (tipo == SQLITE_NULL && i >= 0 && i < sqlite3_column_count(s_->lite)) return QString();
    }
    if (s_ && s_->q && onRow_) {
        int riga = 0, n = 0;
        bool nullo = false;
        // The row first: its place is an argument of the look-up.
        const auto* r = static_cast<const PGresult*>(rigaServer(riga));
        if (const char* t = valoreServer(r, riga, i, kTipiTesto, n, nullo))
            return nullo ? QString() : QString::fromUtf8(t, n);
    }
    const QVariant v = value(i);
    return v.isNull() ? QString() : v.toString();
}
QString Query::text(const QString& column) const {
    return text(requireIndex(column));
}

qint64 Query::integerFrom(const QVariant& v) {
    return interoLetto(v, {});
}

Amount Query::amountFrom(const QVariant& v) {
    // A value already held as an amount (a typed grid cell, a bound value) is itself.
    if (v.metaType() == QMetaType::fromType<Amount>()) return v.value<Amount>();
    return Amount::fromRaw(integerFrom(v));
}

qint64 Query::integer(int i) const {
    if (s_ && s_->lite && onRow_) {
        const int tipo = sqlite3_column_type(s_->lite, i);
        if (tipo == SQLITE_INTEGER) return sqlite3_column_int64(s_->lite, i);
        if (tipo == SQLITE_NULL && i >= 0 && i < sqlite3_column_count(s_->lite)) return 0;
    }
    if (s_ && s_->q && onRow_) {
        int riga = 0, n = 0;
        bool nullo = false;
        // The row first: its place is an argument of the look-up.
        const auto* r = static_cast<const PGresult*>(rigaServer(riga));
        if (const char* t = valoreServer(r, riga, i, kTipiInteri, n, nullo)) {
            if (nullo) return 0;
            qint64 v = 0;
            const auto [fine, errore] = std::from_chars(t, t + n, v);
            if (errore == std::errc() && fine == t + n) return v;
        }
    }
    return interoLetto(value(i), s_ ? s_->sql : QString());
}
QDate Query::date(int i) const {
    if (s_ && s_->lite && onRow_) {
        sqlite3_stmt* st = s_->lite;
        const int tipo = sqlite3_column_type(st, i);
        if (tipo == SQLITE_NULL) return {};
        QDate d;
        if (tipo == SQLITE_TEXT && giornoDa(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                            sqlite3_column_bytes(st, i), d))
            return d;
    } else if (s_ && s_->q && onRow_) {
        int riga = 0, n = 0;
        bool nullo = false;
        // The row first: its place is an argument of the look-up.
        const auto* r = static_cast<const PGresult*>(rigaServer(riga));
        if (const char* t = valoreServer(r, riga, i, kTipiData, n, nullo)) {
            QDate d;
            if (nullo) return {};
            if (giornoDa(t, n, d)) return d;
        }
    }
    return Date::fromStored(value(i));
}
qint64 Query::integer(const QString& column) const {
    return integer(requireIndex(column));
}
Amount Query::amount(int i) const {
    return Amount::fromRaw(integer(i));
}
Amount Query::amount(const QString& column) const {
    return amount(requireIndex(column));
}

std::optional<Amount> Query::amountOrNull(const QString& column) const {
    const QVariant v = value(requireIndex(column));
    if (v.isNull()) return std::nullopt;
    return amountFrom(v);
}

QDate Query::date(const QString& column) const {
    return Date::fromStored(value(column));
}
QDateTime Query::dateTime(const QString& column) const {
    return Date::fromStoredDateTime(value(column));
}
double Query::real(const QString& column) const {
    return value(column).toDouble();
}

// ---------------------------------------------------------------------------
// Transaction

Transaction::Transaction(Connection& c) : c_(c), level_(c.depth_ + 1) {
    c_.begin();
}

Transaction::~Transaction() {
    if (!active_) return;
    try {
        rollback();
    } catch (const std::exception& e) {
        qWarning("Annullamento della transazione non riuscito: %s", e.what());
    }
}

void Transaction::commit() {
    if (!active_) throw InfrastructureError(QStringLiteral("Transazione già chiusa"));
    if (c_.depth_ != level_) throw InfrastructureError(QStringLiteral("Transazione interna ancora aperta"));
    // A failure sent ahead and never read: the level is undone when the guard goes.
    c_.lasciaAnticipate();
    active_ = false;
    c_.commitLevel();
}

void Transaction::rollback() {
    if (!active_) return;
    active_ = false;
    // Inner guards left open are undone with this one.
    while (c_.depth_ > level_) c_.rollbackLevel();
    if (c_.depth_ == level_) c_.rollbackLevel();
}

// ---------------------------------------------------------------------------
// RecordWriter

RecordWriter::RecordWriter(Connection& c, const QString& table) : c_(c), table_(Dialect::identifier(table)) {}

RecordWriter& RecordWriter::set(const QString& field, const QVariant& value) {
    // A writer reused row after row sets the same names again: try them as written first.
    for (qsizetype i = 0; i < fields_.size(); ++i) {
        if (fields_[i] == field) {
            values_[i] = value;
            return *this;
        }
    }
    for (qsizetype i = 0; i < fields_.size(); ++i) {
        if (fields_[i].compare(field, Qt::CaseInsensitive) == 0) {
            values_[i] = value;
            return *this;
        }
    }
    fields_ << Dialect::identifier(field);
    values_ << value;
    return *this;
}

const QVariant* RecordWriter::get(const QString& field) const {
    for (qsizetype i = 0; i < fields_.size(); ++i)
        if (fields_[i].compare(field, Qt::CaseInsensitive) == 0) return &values_[i];
    return nullptr;
}

qint64 RecordWriter::insert(const QString& identityColumn) {
    // The text is built once per set of fields; the connection keeps it prepared.
    if (insertSql_.isEmpty() || insertFields_ != fields_ || insertIdentity_ != identityColumn) {
        QString sql = QStringLiteral("INSERT INTO ") + table_;
        if (fields_.isEmpty()) {
            sql += QStringLiteral(" DEFAULT VALUES");
        } else {
            QStringList marks;
            marks.fill(QStringLiteral("?"), fields_.size());
            sql += QStringLiteral(" (") + fields_.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                   marks.join(QStringLiteral(", ")) + u')';
        }
        // The identity comes from the insert itself: the row id on the file kind
        // (when the column is the row id), RETURNING otherwise.
        insertReturns_ = !identityColumn.isEmpty() && !c_.isRowIdColumn(table_, identityColumn);
        if (insertReturns_) sql += QStringLiteral(" RETURNING ") + Dialect::identifier(identityColumn);
        insertSql_ = sql;
        insertFields_ = fields_;
        insertIdentity_ = identityColumn;
    }
    if (identityColumn.isEmpty()) {
        if (!c_.accoda(insertSql_, values_)) c_.exec(insertSql_, values_);
        return 0;
    }
    if (!insertReturns_) {
        c_.exec(insertSql_, values_);
        return c_.lastRowId();
    }
    Query q = c_.query(insertSql_, values_);
    return q.next() ? q.integer(0) : 0;
}

int RecordWriter::update(const QString& where, const QVariantList& whereBinds) {
    if (fields_.isEmpty()) return 0;
    QStringList sets;
    for (const QString& f : fields_) sets << f + QStringLiteral(" = ?");
    QString sql =
        QStringLiteral("UPDATE ") + table_ + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "));
    if (!where.trimmed().isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    return c_.exec(sql, values_ + whereBinds);
}

// ---------------------------------------------------------------------------
// Numbers

void ensureCounterTable(Connection& c) {
    c.exec(
        QStringLiteral("CREATE TABLE IF NOT EXISTS Numeratori ("
                       "Chiave VARCHAR(255) NOT NULL PRIMARY KEY, Ultimo BIGINT NOT NULL DEFAULT 0)"));
}

qint64 NextNumber(Connection& c, const QString& key, const QString& seedSql, const QVariantList& seedBinds,
                  Counter mode, qint64 count) {
    if (count < 1)
        throw InfrastructureError(
            QStringLiteral("Numerazione di %1: richiesti %2 numeri").arg(key).arg(count));
    const QString seed = QStringLiteral("COALESCE((") + seedSql + QStringLiteral("), 0)");
    if (mode == Counter::SeedDecides) {
        if (c.kind() == DbKind::File) {
            // The file kind's transaction holds the database's write lock from its
            // start: the seed read by the statement that moves the counter cannot
            // change under it.
            if (seedSql.isEmpty()) {
                c.exec(QStringLiteral("INSERT INTO Numeratori (Chiave, Ultimo) VALUES (?, ?) "
                                      "ON CONFLICT (Chiave) DO UPDATE SET Ultimo = excluded.Ultimo"),
                       {key, count});
                return 1;
            }
            QVariantList b{key};
            b += seedBinds;
            b << count;
            return c.scalarInt(QStringLiteral("INSERT INTO Numeratori (Chiave, Ultimo) VALUES (?, ") + seed +
                                   QStringLiteral(" + CAST(? AS BIGINT)) ON CONFLICT (Chiave) DO UPDATE SET "
                                                  "Ultimo = excluded.Ultimo RETURNING Ultimo"),
                               b) -
                   count + 1;
        }
        // The counter row is made or locked before the seed is read, so a second
        // session waits here and then reads a seed that holds the first one's document.
        c.exec(QStringLiteral("INSERT INTO Numeratori (Chiave, Ultimo) VALUES (?, 0) "
                              "ON CONFLICT (Chiave) DO UPDATE SET Ultimo = Numeratori.Ultimo"),
               {key});
        // The seed is read and the counter moved on by one statement.
        if (seedSql.isEmpty()) {
            c.exec(QStringLiteral("UPDATE Numeratori SET Ultimo = ? WHERE Chiave = ?"), {count, key});
            return 1;
        }
        QVariantList b = seedBinds;
        b << count << key;
        return c.scalarInt(QStringLiteral("UPDATE Numeratori SET Ultimo = ") + seed +
                               QStringLiteral(" + CAST(? AS BIGINT) WHERE Chiave = ? RETURNING Ultimo"),
                           b) -
               count + 1;
    }
    const Istruzione i = NextNumberStatement(key, seedSql, seedBinds, count);
    return c.scalarInt(i.sql, i.binds) - count + 1;
}

// One statement reads the seed, makes or locks the counter row and moves it on
// past the greater of the two: the row stays locked until the caller's
// transaction ends, so two sessions never share a number. (The seed is read as
// the statement starts, as a separate read before it would be: a number above
// the seed comes from the counter, which the lock keeps right.)
Istruzione NextNumberStatement(const QString& key, const QString& seedSql, const QVariantList& seedBinds,
                               qint64 count) {
    QVariantList b{key};
    if (!seedSql.isEmpty()) b += seedBinds;
    b << count << count << count;
    return {
        QStringLiteral("INSERT INTO Numeratori (Chiave, Ultimo) VALUES (?, ") +
            (seedSql.isEmpty() ? QStringLiteral("0")
                               : QStringLiteral("COALESCE((") + seedSql + QStringLiteral("), 0)")) +
            QStringLiteral(" + CAST(? AS BIGINT)) ON CONFLICT (Chiave) DO UPDATE SET Ultimo = CASE WHEN "
                           "Numeratori.Ultimo + CAST(? AS BIGINT) > excluded.Ultimo THEN Numeratori.Ultimo + "
                           "CAST(? AS BIGINT) ELSE excluded.Ultimo END RETURNING Ultimo"),
        b};
}

// ---------------------------------------------------------------------------
// BulkInsert

namespace {

// The copy's text form of a text: UTF-8 with backslash, tab, line feed and
// carriage return escaped.
// One byte of a text in the copy's text form at p (a backslash, tab, line feed
// or carriage return escaped); gives the place after it.
inline char* byteCopia(char* p, char b) {
    switch (b) {
        case '\\':
            *p++ = '\\';
            *p++ = '\\';
            break;
        case '\t':
            *p++ = '\\';
            *p++ = 't';
            break;
        case '\n':
            *p++ = '\\';
            *p++ = 'n';
            break;
        case '\r':
            *p++ = '\\';
            *p++ = 'r';
            break;
        default:
            *p++ = b;
    }
    return p;
}

PGconn* pgDi(const QSqlDatabase& db) {
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || (qstrcmp(h.typeName(), "pg_conn*") != 0 && qstrcmp(h.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(h.data());
}

}  // namespace

// ---------------------------------------------------------------------------
// Held inserts (CodaScritture)

namespace {

// The most inserts held before they are sent anyway.
constexpr size_t kScrittureMassime = 64;

// Whether a bound value goes as text the way the driver sends it: Null, whole
// numbers and texts (dates, amounts and flags have become one of them).
bool valoreAccodabile(const QVariant& b) {
    return !b.isValid() || b.isNull() || valoreIntero(b.typeId()) || b.typeId() == QMetaType::QString;
}

// "?" marks as the server's numbered parameters, outside quoted texts and names.
QByteArray parametriNumerati(const QString& sql) {
    QString out;
    out.reserve(sql.size() + 16);
    int n = 0;
    QChar quota;
    for (const QChar ch : sql) {
        if (!quota.isNull()) {
            if (ch == quota) quota = QChar();
            out += ch;
        } else if (ch == u'\'' || ch == u'"') {
            quota = ch;
            out += ch;
        } else if (ch == u'?') {
            out += u'$' + QString::number(++n);
        } else {
            out += ch;
        }
    }
    return out.toUtf8();
}

}  // namespace

CodaScritture::CodaScritture(Connection& c) : c_(c) {
    ++c_.code_;
}

CodaScritture::~CodaScritture() {
    --c_.code_;
}

bool Connection::accoda(const QString& sql, const QVariantList& binds) {
    if (lite_ || code_ == 0 || depth_ == 0 || caduta(this)) return false;
    controllaTesti(sql, binds);
    // A write: what was sent ahead and not read is dropped.
    lasciaAnticipate();
    QVariantList valori;
    valori.reserve(binds.size());
    for (const QVariant& v : binds) {
        QVariant b = bindable(v);
        if (!valoreAccodabile(b)) return false;
        valori << std::move(b);
    }
    if (osservatore) osservatore(*this, sql, binds);
    scritture_.push_back({sql, std::move(valori)});
    if (scritture_.size() >= kScrittureMassime) inviaScritture(false);
    return true;
}

void Connection::inviaScritture() {
    leggiInVolo();
    if (scritture_.empty()) return;
    lasciaAnticipate();
    inviaScritture(false);
}

namespace {

// A value held for the round trip as the text the server reads (Null: none).
QByteArray testoValore(const QVariant& b, bool& nullo) {
    nullo = !b.isValid() || b.isNull() ||
            (b.typeId() == QMetaType::QString && static_cast<const QString*>(b.constData())->isNull());
    if (nullo) return {};
    return valoreIntero(b.typeId()) ? QByteArray::number(b.toLongLong()) : b.toString().toUtf8();
}

// Two values held for the round trip that the server receives alike.
bool stessoValore(const QVariant& a, const QVariant& b) {
    bool nullaA = false, nullaB = false;
    const QByteArray ta = testoValore(a, nullaA);
    const QByteArray tb = testoValore(b, nullaB);
    return nullaA == nullaB && ta == tb && valoreIntero(a.typeId()) == valoreIntero(b.typeId());
}

}  // namespace

void Connection::inviaScritture(bool conCommit, std::vector<Anticipata>* anticipate) {
    leggiInVolo();
    std::vector<Scrittura> lavoro;
    lavoro.swap(scritture_);
    const int letture = anticipate ? int(anticipate->size()) : 0;
    if (lavoro.empty() && !conCommit && letture == 0) return;
    // The statement an error of the round trip itself names.
    QString primo;
    for (const Scrittura& w : lavoro)
        if (!w.apertura) {
            primo = w.sql;
            break;
        }
    if (primo.isEmpty() && letture > 0) primo = anticipate->front().sql;
    if (primo.isEmpty()) primo = lavoro.empty() ? QStringLiteral("COMMIT") : lavoro.front().sql;
    PGconn* pg = pgDi(db_);
    if (!pg) throw InfrastructureError(QStringLiteral("Driver del database non disponibile"), {}, primo);
    // The rest of a statement the driver read row by row (sent by the server, or
    // still coming) is read and dropped here, as the driver does before a
    // statement of its own.
    while (PGresult* r = PQgetResult(pg)) PQclear(r);
    if (PQenterPipelineMode(pg) != 1)
        throw InfrastructureError(QStringLiteral("Errore del database"),
                                  QString::fromUtf8(PQerrorMessage(pg)).trimmed(), primo);
    // The texts prepared on the server by this connection's queue (not undone
    // with a transaction), until the link is opened again.
    if (generazioneCoda_ != generation_) {
        preparateCoda_.clear();
        generazioneCoda_ = generation_;
    }
    // What each result read below answers, in the order sent: the preparation of
    // a text, a held statement, a statement sent ahead, the COMMIT.
    enum class Tipo { Prepara, Scrivi, Leggi, Commit };
    struct Comando {
        Tipo tipo;
        int indice;  // the held statement (Prepara, Scrivi) or the one sent ahead (Leggi)
    };
    std::vector<Comando> comandi;
    std::vector<std::pair<QString, QByteArray>> nuove;  // prepared in this round trip
    // Each statement with its values as text (Null as no value), the server taking
    // their types from the statement as it does for the driver's prepared ones; a
    // text met for the first time is prepared in the same round trip.
    const auto manda = [&](const QString& sql, const QVariantList& binds, Tipo tipo, int indice) {
        std::vector<QByteArray> valori(size_t(binds.size()));
        std::vector<const char*> puntatori(size_t(binds.size()), nullptr);
        for (qsizetype i = 0; i < binds.size(); ++i) {
            bool nullo = false;
            valori[size_t(i)] = testoValore(binds[i], nullo);
            if (!nullo) puntatori[size_t(i)] = valori[size_t(i)].constData();
        }
        QByteArray nome = preparateCoda_.value(sql);
        if (nome.isEmpty())
            for (const auto& [testo, n] : nuove)
                if (testo == sql) nome = n;
        // (A statement sent ahead comes prepared: see preparaAnticipate.)
        if (nome.isEmpty() && tipo == Tipo::Scrivi &&
            preparateCoda_.size() + nuove.size() < kScrittureMassime * 4) {
            nome = "sorvane_coda_" + QByteArray::number(++numeroCoda_);
            if (PQsendPrepare(pg, nome.constData(), parametriNumerati(sql).constData(), int(binds.size()),
                              nullptr) != 1)
                return false;
            comandi.push_back({Tipo::Prepara, indice});
            nuove.emplace_back(sql, nome);
        }
        const bool ok =
            (nome.isEmpty() ? PQsendQueryParams(pg, parametriNumerati(sql).constData(), int(binds.size()),
                                                nullptr, puntatori.data(), nullptr, nullptr, 0)
                            : PQsendQueryPrepared(pg, nome.constData(), int(binds.size()), puntatori.data(),
                                                  nullptr, nullptr, 0)) == 1;
        if (ok) comandi.push_back({tipo, indice});
        return ok;
    };
    bool inviato = true;
    for (int k = 0; k < int(lavoro.size()) && inviato; ++k) {
        const Scrittura& w = lavoro[size_t(k)];
        if (w.apertura) {
            // The BEGIN as the driver sends a text without values.
            inviato = PQsendQueryParams(pg, w.sql.toUtf8().constData(), 0, nullptr, nullptr, nullptr, nullptr,
                                        0) == 1;
            if (inviato) comandi.push_back({Tipo::Scrivi, k});
        } else {
            inviato = manda(w.sql, w.binds, Tipo::Scrivi, k);
        }
    }
    for (int j = 0; j < letture && inviato; ++j)
        inviato = manda((*anticipate)[size_t(j)].sql, (*anticipate)[size_t(j)].binds, Tipo::Leggi, j);
    if (inviato && conCommit) {
        if (osservatore) osservatore(*this, QStringLiteral("COMMIT"), {});
        inviato = PQsendQueryParams(pg, "COMMIT", 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
        if (inviato) comandi.push_back({Tipo::Commit, 0});
    }
    if (inviato) inviato = PQpipelineSync(pg) == 1;
    // The outcome of each statement in turn, up to the synchronisation point.
    size_t letti = 0;
    int fallita = -1;  // the held statement that failed
    QString errore;
    QString codice;
    bool commitFatto = false;
    std::vector<bool> preparata(nuove.size(), false);
    size_t preparazioni = 0;
    std::vector<PGresult*> righe;  // rows of a statement sent ahead, one a result
    for (int vuoti = 0; inviato && vuoti < 2;) {
        PGresult* r = PQgetResult(pg);
        if (!r) {
            if (PQstatus(pg) == CONNECTION_BAD) break;
            ++vuoti;  // the end of one statement's results; two in a row: nothing more
            continue;
        }
        vuoti = 0;
        const ExecStatusType st = PQresultStatus(r);
        if (st == PGRES_PIPELINE_SYNC) {
            PQclear(r);
            break;
        }
        const Comando di = letti < comandi.size() ? comandi[letti] : Comando{Tipo::Commit, 0};
        // The link left in the driver's row-by-row mode gives the first statement's
        // rows one a result, then an empty last one: kept together.
        if (st == PGRES_SINGLE_TUPLE) {
            if (di.tipo == Tipo::Leggi)
                righe.push_back(r);
            else
                PQclear(r);
            continue;
        }
        ++letti;
        // In the driver's words: the server's message, then its state code.
        const auto parole = [&](QString& cod) {
            cod = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
            QString e = QString::fromUtf8(PQresultErrorMessage(r));
            if (!cod.isEmpty()) e += u'(' + cod + u')';
            return e.trimmed();
        };
        if (di.tipo == Tipo::Prepara) {
            if (st == PGRES_COMMAND_OK && preparazioni < preparata.size()) preparata[preparazioni] = true;
            ++preparazioni;
        }
        if (st == PGRES_FATAL_ERROR && di.tipo == Tipo::Leggi) {
            // A statement sent ahead keeps its failure, as running it would have
            // thrown it; the link's fall is told at once below.
            for (PGresult* parte : righe) PQclear(parte);
            righe.clear();
            QString cod;
            const QString e = parole(cod);
            Anticipata& a = (*anticipate)[size_t(di.indice)];
            if (cod.startsWith(QStringLiteral("08")) || cod.startsWith(QStringLiteral("57P0"))) {
                if (codice.isEmpty()) {
                    codice = cod;
                    errore = e;
                }
            } else if (!a.errore && fallita < 0) {
                // Prepared anew next time (a table changed by another session can
                // leave the prepared text unusable).
                preparateCoda_.remove(a.sql);
                if (cod == u"22003" && a.sql.contains(u"SUM(", Qt::CaseInsensitive))
                    a.errore.emplace(totaleFuoriIntervallo(a.sql));
                else
                    a.errore.emplace(QStringLiteral("Errore del database"), e, a.sql);
            }
        } else if (st == PGRES_FATAL_ERROR && fallita < 0 && di.tipo != Tipo::Commit) {
            fallita = di.indice;
            errore = parole(codice);
        } else if (st == PGRES_FATAL_ERROR && di.tipo == Tipo::Commit && errore.isEmpty()) {
            errore = parole(codice);
        } else if (di.tipo == Tipo::Leggi && (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK)) {
            Anticipata& a = (*anticipate)[size_t(di.indice)];
            a.esito = std::make_shared<Statement>();
            a.esito->sql = a.sql;
            a.esito->pg.swap(righe);
            a.esito->pg.push_back(r);
            continue;  // the result is kept by the statement
        } else if (st == PGRES_COMMAND_OK && di.tipo == Tipo::Commit) {
            commitFatto = true;
        }
        PQclear(r);
    }
    for (PGresult* r : righe) PQclear(r);
    // The texts the server prepared stay prepared (a prepared statement outlives
    // the transaction); the others are prepared again next time.
    for (size_t i = 0; i < nuove.size(); ++i)
        if (preparata[i]) preparateCoda_.insert(nuove[i].first, nuove[i].second);
    if (!inviato && errore.isEmpty()) errore = QString::fromUtf8(PQerrorMessage(pg)).trimmed();
    PQexitPipelineMode(pg);
    const bool linkCaduto = PQstatus(pg) == CONNECTION_BAD || codice.startsWith(QStringLiteral("08")) ||
                            codice.startsWith(QStringLiteral("57P0"));
    if (anticipate) {
        // Kept: each one up to the first failure (those after it the server refused).
        size_t tenute = 0;
        while (tenute < anticipate->size() && (*anticipate)[tenute].esito) ++tenute;
        if (tenute < anticipate->size() && (*anticipate)[tenute].errore) ++tenute;
        anticipate->resize(tenute);
        if (fallita >= 0 || linkCaduto || !inviato) anticipate->clear();
    }
    if (inviato && fallita < 0 && !linkCaduto && (!conCommit || commitFatto)) return;
    const QString istruzione = fallita >= 0 ? lavoro[size_t(fallita)].sql
                               : conCommit  ? QStringLiteral("COMMIT")
                                            : primo;
    if (linkCaduto) {
        const QString registrato = segnaCaduta(this, errore, options_.describe());
        throw InfrastructureError(kConnessioneInterrotta, registrato, istruzione);
    }
    // A statement failed before the COMMIT: the transaction is still open (and
    // refused by the server), ended here as a failed COMMIT would have ended it.
    if (conCommit && fallita >= 0) {
        PGresult* r = PQexec(pg, "ROLLBACK");
        PQclear(r);
    }
    throw InfrastructureError(QStringLiteral("Errore del database"), errore, istruzione);
}

void Connection::anticipa(const std::vector<Istruzione>& istruzioni) {
    if (lite_ || depth_ == 0 || istruzioni.empty() || caduta(this)) return;
    leggiInVolo();
    lasciaAnticipate();
    std::vector<Anticipata> nuove;
    for (const Istruzione& i : istruzioni) {
        // A text refused when run is left to be refused there.
        if (holdsSeveralStatements(i.sql)) break;
        if (std::any_of(i.binds.begin(), i.binds.end(), testoConNul)) break;
        Anticipata a{i.sql, {}, nullptr, std::nullopt};
        a.binds.reserve(i.binds.size());
        bool inviabile = true;
        for (const QVariant& v : i.binds) {
            QVariant b = bindable(v);
            if (!valoreAccodabile(b)) {
                inviabile = false;
                break;
            }
            a.binds << std::move(b);
        }
        if (!inviabile) break;
        nuove.push_back(std::move(a));
    }
    // Each text prepared on the server before it goes ahead: a text the server
    // refuses (a table or column missing) and those after it run at their turn,
    // refused there in the driver's words.
    nuove.resize(preparaAnticipate(nuove));
    if (nuove.empty()) return;
    if (osservatore)
        for (size_t k = 0; k < nuove.size(); ++k) osservatore(*this, istruzioni[k].sql, istruzioni[k].binds);
    inviaScritture(false, &nuove);
    anticipate_ = std::move(nuove);
}

size_t Connection::preparaAnticipate(const std::vector<Anticipata>& nuove) {
    if (generazioneCoda_ != generation_) {
        preparateCoda_.clear();
        generazioneCoda_ = generation_;
    }
    std::vector<std::pair<QString, QByteArray>> daPreparare;
    size_t pronte = 0;
    for (; pronte < nuove.size(); ++pronte) {
        const QString& sql = nuove[pronte].sql;
        if (preparateCoda_.contains(sql)) continue;
        bool giaTra = false;
        for (const auto& [testo, nome] : daPreparare) giaTra = giaTra || testo == sql;
        if (giaTra) continue;
        if (preparateCoda_.size() + daPreparare.size() >= kScrittureMassime * 4) break;
        daPreparare.emplace_back(sql, "sorvane_coda_" + QByteArray::number(++numeroCoda_));
    }
    if (daPreparare.empty()) return pronte;
    PGconn* pg = pgDi(db_);
    if (!pg) return 0;
    while (PGresult* r = PQgetResult(pg)) PQclear(r);
    // Inside a transaction already open on the server, within a savepoint of its
    // own, undone when a text is refused; with the BEGIN still held, outside.
    const bool inTransazione = PQtransactionStatus(pg) != PQTRANS_IDLE;
    if (PQenterPipelineMode(pg) != 1) return 0;
    bool inviato = !inTransazione || PQsendQueryParams(pg, "SAVEPOINT sorvane_prepara", 0, nullptr, nullptr,
                                                       nullptr, nullptr, 0) == 1;
    for (const auto& [sql, nome] : daPreparare) {
        if (!inviato) break;
        QVariantList valori;
        for (const Anticipata& a : nuove)
            if (a.sql == sql) {
                valori = a.binds;
                break;
            }
        inviato = PQsendPrepare(pg, nome.constData(), parametriNumerati(sql).constData(), int(valori.size()),
                                nullptr) == 1;
    }
    if (inviato && inTransazione)
        inviato = PQsendQueryParams(pg, "RELEASE SAVEPOINT sorvane_prepara", 0, nullptr, nullptr, nullptr,
                                    nullptr, 0) == 1;
    if (inviato) inviato = PQpipelineSync(pg) == 1;
    // The outcome of each in turn: the savepoint, each text, the release. A text
    // prepared stays so (a rollback does not undo a preparation).
    size_t letti = 0;
    const size_t primoTesto = inTransazione ? 1 : 0;
    bool salvato = !inTransazione;
    bool rifiutata = false;
    for (int vuoti = 0; inviato && vuoti < 2;) {
        PGresult* r = PQgetResult(pg);
        if (!r) {
            if (PQstatus(pg) == CONNECTION_BAD) break;
            ++vuoti;
            continue;
        }
        vuoti = 0;
        const ExecStatusType st = PQresultStatus(r);
        PQclear(r);
        if (st == PGRES_PIPELINE_SYNC) break;
        const size_t k = letti++;
        if (k < primoTesto) {
            salvato = st == PGRES_COMMAND_OK;
            rifiutata = !salvato;
        } else if (k - primoTesto < daPreparare.size()) {
            if (st == PGRES_COMMAND_OK && !rifiutata)
                preparateCoda_.insert(daPreparare[k - primoTesto].first, daPreparare[k - primoTesto].second);
            else
                rifiutata = true;
        }
    }
    PQexitPipelineMode(pg);
    // A refusal inside the savepoint: undone, the transaction goes on as before.
    if (rifiutata && inTransazione && salvato && PQstatus(pg) == CONNECTION_OK) {
        PQclear(PQexec(pg, "ROLLBACK TO SAVEPOINT sorvane_prepara"));
        PQclear(PQexec(pg, "RELEASE SAVEPOINT sorvane_prepara"));
    }
    size_t n = 0;
    while (n < pronte && preparateCoda_.contains(nuove[n].sql)) ++n;
    return n;
}

std::shared_ptr<Statement> Connection::anticipata(const QString& sql, const QVariantList& binds) {
    for (auto it = anticipate_.begin(); it != anticipate_.end(); ++it) {
        if (it->sql != sql || it->binds.size() != binds.size()) continue;
        bool uguali = true;
        for (qsizetype i = 0; i < binds.size() && uguali; ++i)
            uguali = stessoValore(it->binds[i], bindable(binds[i]));
        if (!uguali) continue;
        Anticipata a = std::move(*it);
        anticipate_.erase(it);
        if (a.errore) {
            // Those after it were refused by the server.
            anticipate_.clear();
            throw *a.errore;
        }
        a.esito->busy = true;
        return a.esito;
    }
    lasciaAnticipate();
    return nullptr;
}

void Connection::lasciaAnticipate() {
    if (anticipate_.empty()) return;
    std::vector<Anticipata> lasciate;
    lasciate.swap(anticipate_);
    for (const Anticipata& a : lasciate)
        if (a.errore) throw *a.errore;
}

// ---------------------------------------------------------------------------
// Writes sent without waiting (ScrittureInVolo)

ScrittureInVolo::ScrittureInVolo(Connection& c) : c_(c) {
    if (c_.inVolo_) throw InfrastructureError(QStringLiteral("Scritture senza attesa già aperte"));
    c_.inVolo_ = this;
}

ScrittureInVolo::~ScrittureInVolo() {
    try {
        raccogli();
    } catch (const std::exception& e) {
        qWarning("Esito delle scritture non letto: %s", e.what());
    }
    c_.inVolo_ = nullptr;
}

void ScrittureInVolo::fallisce(std::size_t k, std::exception_ptr e) {
    if (!fallita_) esiti_[k].errore = std::move(e);
    fallita_ = true;
}

void ScrittureInVolo::invia(const QString& sql, const QVariantList& binds) {
    if (c_.depth_ == 0) throw InfrastructureError(QStringLiteral("Scritture senza transazione"), {}, sql);
    controllaTesti(sql, binds);
    sql_.push_back(sql);
    esiti_.emplace_back();
    inviata_.push_back(false);
    const std::size_t k = esiti_.size() - 1;
    if (fallita_) return;
    if (c_.lite_) {
        try {
            Query q = c_.query(sql, binds);
            while (q.next()) esiti_[k].prima.push_back(q.integer(0));
            q = Query();
            esiti_[k].righe = sqlite3_changes(liteOf(c_.lite_));
            esiti_[k].eseguita = true;
        } catch (...) {
            fallisce(k, std::current_exception());
        }
        return;
    }
    // Server kind. A copy sent and held inserts go first, as before any
    // statement; what was sent ahead and not read is dropped.
    try {
        c_.leggiCopia();
        c_.lasciaAnticipate();
        if (!c_.scritture_.empty()) c_.inviaScritture(false);
        if (const auto motivo = caduta(&c_)) throw InfrastructureError(kConnessioneInterrotta, *motivo, sql);
        if (holdsSeveralStatements(sql)) refuseSeveral(sql);
    } catch (...) {
        fallisce(k, std::current_exception());
        return;
    }
    PGconn* pg = pgDi(c_.db_);
    std::vector<QByteArray> valori(size_t(binds.size()));
    std::vector<const char*> puntatori(size_t(binds.size()), nullptr);
    QString errore;
    for (qsizetype i = 0; i < binds.size() && errore.isEmpty(); ++i) {
        const QVariant b = Connection::bindable(binds[i]);
        if (!valoreAccodabile(b)) errore = QStringLiteral("valore non inviabile senza attesa");
        if (!b.isValid() || b.isNull() ||
            (b.typeId() == QMetaType::QString && static_cast<const QString*>(b.constData())->isNull()))
            continue;
        valori[size_t(i)] =
            valoreIntero(b.typeId()) ? QByteArray::number(b.toLongLong()) : b.toString().toUtf8();
        puntatori[size_t(i)] = valori[size_t(i)].constData();
    }
    if (!pg) errore = QStringLiteral("Driver del database non disponibile");
    if (errore.isEmpty() && !pipeline_) {
        // The rest of a statement the driver read row by row is read and dropped
        // first, as the driver does before a statement of its own.
        if (PQtransactionStatus(pg) == PQTRANS_ACTIVE)
            while (PGresult* r = PQgetResult(pg)) PQclear(r);
        if (PQenterPipelineMode(pg) == 1)
            pipeline_ = true;
        else
            errore = QString::fromUtf8(PQerrorMessage(pg)).trimmed();
    }
    if (errore.isEmpty()) {
        if (osservatore) osservatore(c_, sql, binds);
        // Each statement followed by its synchronisation point, which has the
        // server run it now (the transaction opened before stays open).
        if (PQsendQueryParams(pg, parametriNumerati(sql).constData(), int(binds.size()), nullptr,
                              puntatori.data(), nullptr, nullptr, 0) == 1 &&
            PQpipelineSync(pg) == 1) {
            inviata_[k] = true;
            return;
        }
        errore = QString::fromUtf8(PQerrorMessage(pg)).trimmed();
    }
    // Not sent: the outcomes of those sent before it are read first.
    raccogli();
    if (pg && PQstatus(pg) == CONNECTION_BAD) {
        const QString registrato = segnaCaduta(&c_, errore, c_.options_.describe());
        fallisce(k, std::make_exception_ptr(InfrastructureError(kConnessioneInterrotta, registrato, sql)));
    } else {
        fallisce(k, std::make_exception_ptr(
                        InfrastructureError(QStringLiteral("Errore del database"), errore, sql)));
    }
}

void ScrittureInVolo::raccogli() {
    if (!pipeline_) return;
    pipeline_ = false;
    PGconn* pg = pgDi(c_.db_);
    const std::size_t n = esiti_.size();
    std::size_t k = letti_;
    const auto avanza = [&] {
        while (k < n && !inviata_[k]) ++k;
    };
    avanza();
    // Each statement's results, then its synchronisation point.
    for (int vuoti = 0; pg && k < n;) {
        PGresult* r = PQgetResult(pg);
        if (!r) {
            if (PQstatus(pg) == CONNECTION_BAD || ++vuoti > 2) break;
            continue;
        }
        vuoti = 0;
        Esito& e = esiti_[k];
        const ExecStatusType st = PQresultStatus(r);
        if (st == PGRES_PIPELINE_SYNC) {
            ++k;
            avanza();
        } else if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK || st == PGRES_SINGLE_TUPLE) {
            // Rows may come one a result when the driver left the link reading
            // row by row; the last result closes the statement.
            if (!fallita_) {
                if (st != PGRES_COMMAND_OK && PQnfields(r) > 0)
                    for (int i = 0; i < PQntuples(r); ++i)
                        e.prima.push_back(QByteArray(PQgetvalue(r, i, 0)).toLongLong());
                if (st != PGRES_SINGLE_TUPLE) {
                    e.eseguita = true;
                    e.righe = QByteArray(PQcmdTuples(r)).toInt();
                }
            }
        } else if (st != PGRES_PIPELINE_ABORTED) {
            // In the driver's words: the server's message, then its state code.
            const QString codice = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
            QString errore = QString::fromUtf8(PQresultErrorMessage(r));
            if (!codice.isEmpty()) errore += u'(' + codice + u')';
            errore = errore.trimmed();
            if (codice.startsWith(QStringLiteral("08")) || codice.startsWith(QStringLiteral("57P0"))) {
                const QString registrato = segnaCaduta(&c_, errore, c_.options_.describe());
                fallisce(k, std::make_exception_ptr(
                                InfrastructureError(kConnessioneInterrotta, registrato, sql_[k])));
            } else {
                fallisce(k, std::make_exception_ptr(
                                InfrastructureError(QStringLiteral("Errore del database"), errore, sql_[k])));
            }
        }
        PQclear(r);
    }
    // The link failed before the last outcomes came.
    if (k < n) {
        const QString errore = pg ? QString::fromUtf8(PQerrorMessage(pg)).trimmed() : QString();
        const QString registrato = segnaCaduta(&c_, errore, c_.options_.describe());
        fallisce(k,
                 std::make_exception_ptr(InfrastructureError(kConnessioneInterrotta, registrato, sql_[k])));
    }
    letti_ = n;
    if (pg) PQexitPipelineMode(pg);
}

const std::vector<ScrittureInVolo::Esito>& ScrittureInVolo::esiti() {
    raccogli();
    return esiti_;
}

BulkInsert::BulkInsert(Connection& c, const QString& table, const QStringList& columns)
    : c_(c), server_(!c.lite_), columns_(int(columns.size())) {
    if (columns.isEmpty())
        throw InfrastructureError(QStringLiteral("Scrittura di righe senza colonne"), table);
    t_ = std::make_unique<Transaction>(c_);
    if (c_.lite_) {
        const QString head = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                             columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES ");
        const QString row = QStringLiteral("(?") + QStringLiteral(", ?").repeated(columns_ - 1) + u')';
        sql_ = head + row;
        if (osservatore) osservatore(c_, sql_, {});
        // As many rows a statement as the engine's parameters allow, up to 64.
        const int parameters = sqlite3_limit(liteOf(c_.lite_), SQLITE_LIMIT_VARIABLE_NUMBER, -1);
        blockRows_ = std::clamp(parameters / columns_, 1, 64);
        QString block = head + row;
        for (int r = 1; r < blockRows_; ++r) block += QStringLiteral(", ") + row;
        s_ = c_.lease(block, true);
        sqlite3_clear_bindings(s_->lite);
        values_.resize(size_t(blockRows_) * size_t(columns_));
        others_.resize(values_.size());
        bound_.resize(values_.size());
    } else {
        sql_ = QStringLiteral("COPY ") + table + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) +
               QStringLiteral(") FROM STDIN");
        buffer_.resize(kBlocco + (1 << 16));
    }
}

BulkInsert::~BulkInsert() {
    // A copy sent is answered before the rows are rolled back.
    if (inAttesa_) leggiCopia(false);
    // The statements go back to the connection without the bindings into this
    // object's texts.
    for (auto* s : {&s_, &one_})
        if (*s) {
            sqlite3_clear_bindings((*s)->lite);
            (*s)->release();
        }
    // t_, when still open, rolls the rows back.
}

void BulkInsert::tooMany() const {
    throw InfrastructureError(QStringLiteral("Errore del database"),
                              QStringLiteral("più valori che colonne (%1)").arg(columns_), sql_);
}

BulkInsert& BulkInsert::integer(qint64 v) {
    const int i = nextColumn();
    if (s_) {
        Value& x = values_[size_t(row_) * size_t(columns_) + size_t(i - 1)];
        x.kind = Value::Kind::Integer;
        x.integer = v;
    } else {
        char cifre[24];
        char* fine = cifre + sizeof cifre;
        char* p = fine;
        quint64 u = v < 0 ? 0 - quint64(v) : quint64(v);
        do {
            *--p = char('0' + u % 10);
            u /= 10;
        } while (u);
        if (v < 0) *--p = '-';
        aggiungi(p, fine - p);
    }
    return *this;
}

BulkInsert& BulkInsert::text(const QString& v) {
    if (v.isNull()) return null();
    if (v.contains(QChar(0))) rifiutaNul(colonnaScrittura(sql_, column_ < columns_ ? column_ : 0), sql_);
    const int i = nextColumn();
    if (s_) {
        Value& x = values_[size_t(row_) * size_t(columns_) + size_t(i - 1)];
        x.kind = Value::Kind::Text;
        x.integer = texts_.size();
        // UTF-8 as bindText() makes it: ASCII byte for byte.
        const QChar* d = v.constData();
        const qsizetype n = v.size();
        qsizetype k = 0;
        while (k < n && d[k].unicode() < 0x80) ++k;
        if (k == n) {
            texts_.resize(x.integer + n);
            char* o = texts_.data() + x.integer;
            for (qsizetype j = 0; j < n; ++j) o[j] = char(d[j].unicode());
        } else if (n <= 80) {
            // As bindText() makes it.
            texts_.resize(x.integer + 3 * n);
            QStringEncoder enc(QStringEncoder::Utf8);
            char* o = texts_.data() + x.integer;
            texts_.resize(enc.appendToBuffer(o, v) - texts_.constData());
        } else {
            texts_ += v.toUtf8();
        }
        x.length = texts_.size() - x.integer;
    } else {
        // As the driver sends it (UTF-8), with the copy's four escaped bytes.
        const QChar* d = v.constData();
        const qsizetype n = v.size();
        char* o = spazio(2 * n);
        char* p = o;
        qsizetype k = 0;
        for (; k < n && d[k].unicode() < 0x80; ++k) p = byteCopia(p, char(d[k].unicode()));
        usati_ += p - o;
        if (k < n) {
            const QByteArray u = QStringView(v).mid(k).toUtf8();
            o = spazio(2 * u.size());
            p = o;
            for (char b : u) p = byteCopia(p, b);
            usati_ += p - o;
        }
    }
    return *this;
}

BulkInsert& BulkInsert::null() {
    const int i = nextColumn();
    if (s_) {
        values_[size_t(row_) * size_t(columns_) + size_t(i - 1)].kind = Value::Kind::Null;
    } else {
        aggiungi("\\N", 2);
    }
    return *this;
}

BulkInsert& BulkInsert::value(const QVariant& v) {
    if (testoConNul(v)) rifiutaNul(colonnaScrittura(sql_, column_ < columns_ ? column_ : 0), sql_);
    if (s_) {
        const int i = nextColumn();
        const size_t at = size_t(row_) * size_t(columns_) + size_t(i - 1);
        values_[at].kind = Value::Kind::Other;
        others_[at] = v;
        return *this;
    }
    const QVariant b = Connection::bindable(v);
    if (!b.isValid() || b.isNull()) return null();
    if (valoreIntero(b.typeId())) return integer(b.toLongLong());
    switch (b.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            nextColumn();
            aggiungi(QByteArray::number(b.toDouble(), 'g', 17));
            return *this;
        case QMetaType::QByteArray:
            nextColumn();
            aggiungi("\\\\x" + b.toByteArray().toHex());
            return *this;
        default:
            return text(b.toString());
    }
}

void BulkInsert::runLite(detail::Statement& s, int from, int rows, bool remember) {
    sqlite3_stmt* st = s.lite;
    const size_t first = size_t(from) * size_t(columns_), n = size_t(rows) * size_t(columns_);
    for (size_t p = 0; p < n; ++p) {
        const Value& x = values_[first + p];
        const int i = int(p) + 1;
        int rc = SQLITE_OK;
        if (remember) {
            Value& b = bound_[p];
            if (x.kind == b.kind &&
                (x.kind == Value::Kind::Null || (x.kind == Value::Kind::Integer && x.integer == b.integer)))
                continue;
            b = x;
        }
        switch (x.kind) {
            case Value::Kind::Null:
                rc = sqlite3_bind_null(st, i);
                break;
            case Value::Kind::Integer:
                rc = sqlite3_bind_int64(st, i, x.integer);
                break;
            case Value::Kind::Text:
                rc = sqlite3_bind_text64(st, i, texts_.constData() + x.integer, sqlite3_uint64(x.length),
                                         SQLITE_STATIC, SQLITE_UTF8);
                break;
            case Value::Kind::Other:
                rc = bindLite(st, i, others_[first + p]);
                break;
        }
        if (rc != SQLITE_OK) failLite(s.liteDb, QStringLiteral("Errore del database"), sql_);
    }
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) failLite(s.liteDb, QStringLiteral("Errore del database"), sql_);
}

void BulkInsert::cresci(qsizetype n) {
    buffer_.resize(std::max(2 * buffer_.size(), usati_ + n));
}

void BulkInsert::endRow() {
    if (column_ != columns_)
        throw InfrastructureError(QStringLiteral("Errore del database"),
                                  QStringLiteral("%1 valori per %2 colonne").arg(column_).arg(columns_),
                                  sql_);
    column_ = 0;
    ++rows_;
    if (s_) {
        if (++row_ < blockRows_) return;
        row_ = 0;
        runLite(*s_, 0, blockRows_, true);
        texts_.clear();
        for (size_t p = 0; p < others_.size(); ++p)
            if (values_[p].kind == Value::Kind::Other) others_[p] = QVariant();
        return;
    }
    *spazio(1) = '\n';
    if (++usati_ >= kBlocco) flush();
}

void BulkInsert::leggiCopia(bool lancia) {
    if (inAttesa_) {
        inAttesa_ = false;
        if (c_.copiaInVolo_ == this) c_.copiaInVolo_ = nullptr;
        PGconn* pg = pgDi(c_.db_);
        while (PGresult* r = pg ? PQgetResult(pg) : nullptr) {
            if (PQresultStatus(r) != PGRES_COMMAND_OK && errore_.isEmpty())
                errore_ = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
            PQclear(r);
        }
        if (!errore_.isEmpty() && pg && PQstatus(pg) == CONNECTION_BAD && !caduta_) {
            caduta_ = true;
            errore_ = segnaCaduta(&c_, errore_, c_.options_.describe());
        }
    }
    if (lancia && !errore_.isEmpty()) lanciaErrore(errore_, caduta_);
}

void BulkInsert::lanciaErrore(const QString& errore, bool caduta) const {
    if (caduta) throw InfrastructureError(kConnessioneInterrotta, errore, sql_);
    throw InfrastructureError(QStringLiteral("Errore del database"), errore, sql_);
}

void BulkInsert::flush() {
    // The copy sent before is answered first; its failure stops here.
    leggiCopia(true);
    if (usati_ == 0) return;
    c_.inviaScritture();
    if (osservatore) osservatore(c_, sql_, {});
    PGconn* pg = pgDi(c_.db_);
    if (!pg) throw InfrastructureError(QStringLiteral("Driver del database non disponibile"), {}, sql_);
    // A statement of the driver still giving its rows: the driver settles the link
    // first, as it does before any statement of its own.
    if (PQtransactionStatus(pg) == PQTRANS_ACTIVE) QSqlQuery(c_.db_).exec(QStringLiteral("SELECT 1"));
    QString errore;
    PGresult* r = PQexec(pg, sql_.toUtf8().constData());
    const bool aperta = r && PQresultStatus(r) == PGRES_COPY_IN;
    if (!aperta) errore = QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(pg));
    PQclear(r);
    if (aperta) {
        // The rows go; the server's answer is read later (leggiCopia).
        if (PQputCopyData(pg, buffer_.constData(), int(usati_)) != 1 || PQputCopyEnd(pg, nullptr) != 1)
            errore = QString::fromUtf8(PQerrorMessage(pg));
        inAttesa_ = true;
        c_.copiaInVolo_ = this;
    } else {
        while ((r = PQgetResult(pg))) PQclear(r);
    }
    usati_ = 0;
    if (errore.isEmpty()) return;
    errore_ = errore.trimmed();
    leggiCopia(false);
    if (PQstatus(pg) == CONNECTION_BAD && !caduta_) {
        caduta_ = true;
        errore_ = segnaCaduta(&c_, errore_, c_.options_.describe());
    }
    lanciaErrore(errore_, caduta_);
}

void BulkInsert::finish() {
    if (!t_) throw InfrastructureError(QStringLiteral("Scrittura di righe già chiusa"), {}, sql_);
    if (column_ != 0)
        throw InfrastructureError(QStringLiteral("Errore del database"), QStringLiteral("riga incompleta"),
                                  sql_);
    if (s_) {
        if (row_ > 0) {
            if (!one_) {
                one_ = c_.lease(sql_, true);
                sqlite3_clear_bindings(one_->lite);
            }
            for (int r = 0; r < row_; ++r) runLite(*one_, r, 1, false);
            row_ = 0;
        }
        for (auto* st : {&s_, &one_})
            if (*st) {
                sqlite3_clear_bindings((*st)->lite);
                (*st)->release();
                st->reset();
            }
        texts_.clear();
    } else {
        flush();
        leggiCopia(true);
    }
    t_->commit();
    t_.reset();
}

}  // namespace db
