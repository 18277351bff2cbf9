#include "common/db/Db.h"
#include "common/db/Catalogo.h"
#include "common/db/OsservatoreIstruzioni.h"
#include "common/db/RigaServer.h"
#include "common/db/Statistiche.h"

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
#include <QStringEncoder>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <utility>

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
    // Server kind: the driver's row the reader stands on, found once per row.
    server::Riga riga;
    bool rigaCercata = false;
    const server::Riga& rigaServer() {
        if (!rigaCercata) {
            rigaCercata = true;
            riga = q ? server::RigaDi(*q) : server::Riga{};
        }
        return riga;
    }
    ~Statement() { finalise(); }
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

PGconn* pgDi(const QSqlDatabase& db);

// Server kind, before a statement outside a transaction: whether the server
// ended the link while it sat idle (a restart, a shutdown, a session ended by
// the administrator). What arrived meanwhile is read without waiting: the
// server's termination notice, then the end of the link. Nothing has been sent
// yet, so the statement has surely not reached the server. The reason, when the
// link is gone.
std::optional<QString> chiusoMentreInattivo(const QSqlDatabase& db) {
    PGconn* pg = pgDi(db);
    if (!pg) return std::nullopt;
    // The notice and the end of the link come in two reads.
    for (int i = 0; i < 2 && PQstatus(pg) == CONNECTION_OK; ++i)
        if (PQconsumeInput(pg) == 0) break;
    if (PQstatus(pg) == CONNECTION_OK) return std::nullopt;
    QString motivo = QString::fromUtf8(PQerrorMessage(pg)).trimmed();
    if (motivo.isEmpty()) motivo = QStringLiteral("il server ha chiuso la connessione");
    return motivo;
}

// Server kind: whether a failed statement met the server's notice that it ended
// the session (shutdown, restart, session ended by the administrator, server
// starting).
bool terminataDalServer(const QSqlError& err) {
    const QString codice = err.nativeErrorCode();
    return codice == u"57P01" || codice == u"57P02" || codice == u"57P03";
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
        // The statistics taken by this connection sample at most so many rows of
        // each index: enough for the planner, cheap on a large file.
        c->query(QStringLiteral("PRAGMA analysis_limit = 2000")).next();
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
        // The whole result is fetched when the statement runs: a statement read
        // row by row from the server would lose its remaining rows, without a word,
        // as soon as another statement runs on the connection (a look-up inside
        // a loop, a subreport inside its report's read).
        s->q->setForwardOnly(false);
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

std::shared_ptr<Statement> Connection::run(const QString& sql, const QVariantList& binds, bool keep) {
    if (osservatore) osservatore(*this, sql, binds);
    // A bound text is prepared and kept; on the server kind a text without bound
    // values goes as it stands (one round trip), after the check for two statements,
    // unless the caller asks to keep it.
    // A text found in the cache is known not to change the schema.
    // A server that went away and came back: the next statement outside a
    // transaction opens the link again. The new session starts with no temporary
    // tables: the work tables of the old one are gone with it (a window that
    // reads one filled before the fall gets the database's error, never rows of
    // another session).
    const auto riapri = [&] {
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
            ++riaperture_;
            impostaSessione(*this);
            if (allaRiapertura_) allaRiapertura_(*this);
        }
    };
    // A link the server ended while it was idle is found before the statement is
    // sent, and opened again: the statement then runs on the new link, silently.
    if (depth_ == 0 && options_.kind == DbKind::Server && !caduta(this))
        if (const auto motivo = chiusoMentreInattivo(db_))
            (void)segnaCaduta(this, *motivo, options_.describe());
    riapri();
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
            // The server's notice that it ended the session, met by a read outside a
            // transaction (the notice came just after the check above): the read runs
            // once more on a new link. A write is never sent twice: it may have
            // reached the server.
            const bool terminata = s->q && attempt == 0 && depth_ == 0 && caduta(this) &&
                                   terminataDalServer(s->q->lastError()) && firstWord(sql) == u"SELECT";
            s->release();
            if (s->q) cache_.remove(sql);
            if (stale && attempt == 0 && depth_ == 0) continue;
            if (terminata) {
                riapri();
                hit.reset();
                continue;
            }
            throw;
        }
        return s;
    }
}

int Connection::exec(const QString& sql, const QVariantList& binds) {
    std::shared_ptr<Statement> s = run(sql, binds);
    const int n = s->lite ? sqlite3_changes(s->liteDb) : s->q->numRowsAffected();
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

void Connection::begin(bool join) {
    if (depth_ == 0) {
        exec(dialect_->beginTransaction());
    } else {
        // Inside a joining guard a level opens no savepoint of its own.
        if (joinedFrom_ == 0) exec(QStringLiteral("SAVEPOINT sv_%1").arg(depth_));
        countersAtSavepoint_.push_back(counters_);
    }
    ++depth_;
    if (join && joinedFrom_ == 0) joinedFrom_ = depth_;
}

void Connection::writeCounters() {
    for (auto it = counters_.cbegin(); it != counters_.cend(); ++it)
        if (!it->written)
            exec(QStringLiteral("UPDATE Numeratori SET Ultimo = ? WHERE Chiave = ?"), {it->last, it.key()});
}

void Connection::commitLevel() {
    if (joinedFrom_ != 0 && depth_ > joinedFrom_) {
        // A level joined to its guard's: its work goes on with the enclosing level.
        --depth_;
        countersAtSavepoint_.pop_back();
        for (Attesa& a : attese()[this])
            if (a.livello > depth_) a.livello = depth_;
        return;
    }
    if (joinedFrom_ != 0 && depth_ == joinedFrom_) {
        const bool undone = joinedUndone_;
        joinedFrom_ = 0;
        joinedUndone_ = false;
        if (undone) {
            rollbackLevel();
            throw InfrastructureError(
                QStringLiteral("Transazione annullata: una sua parte non è riuscita ed è stata annullata"));
        }
    }
    // The counters moved in the transaction are written with it; a failure undoes it all.
    if (depth_ == 1 && !caduta(this)) {
        try {
            writeCounters();
        } catch (...) {
            rollbackLevel();
            throw;
        }
    }
    --depth_;
    if (depth_ == 0) {
        counters_.clear();
        countersAtSavepoint_.clear();
    } else if (!countersAtSavepoint_.empty()) {
        // What the released savepoint took stays taken by the enclosing level.
        countersAtSavepoint_.pop_back();
    }
    // The work of a transaction whose link fell is lost: never a commit of nothing.
    if (const auto motivo = caduta(this)) {
        if (depth_ == 0) eseguiAttese(this, false);
        throw InfrastructureError(kConnessioneInterrotta, *motivo);
    }
    if (depth_ == 0) {
        try {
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
    if (joinedFrom_ != 0 && depth_ > joinedFrom_) {
        // A joined level has no savepoint to go back to: its writes stay until the
        // joining guard ends, which then undoes everything.
        --depth_;
        joinedUndone_ = true;
        counters_ = std::move(countersAtSavepoint_.back());
        countersAtSavepoint_.pop_back();
        if (auto it = attese().find(this); it != attese().end())
            std::erase_if(it->second, [&](const Attesa& a) { return a.soloCommit && a.livello > depth_; });
        return;
    }
    if (joinedFrom_ != 0 && depth_ == joinedFrom_) {
        joinedFrom_ = 0;
        joinedUndone_ = false;
    }
    --depth_;
    // The numbers taken in the undone level are given back.
    if (depth_ == 0) {
        counters_.clear();
        countersAtSavepoint_.clear();
    } else if (!countersAtSavepoint_.empty()) {
        counters_ = std::move(countersAtSavepoint_.back());
        countersAtSavepoint_.pop_back();
    }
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
            exec(QStringLiteral("ROLLBACK"));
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
    if (!s_->q) return false;
    s_->rigaCercata = false;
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

// Server kind: dates and timestamps are given in the stored text form the file
// kind gives too ("yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss" with the fraction of a
// second the server writes), a null as a null text. The driver reads a timestamp
// as UTC and gives it in local time: its UTC digits are the stored ones.
QVariant valoreServer(QVariant v) {
    switch (v.typeId()) {
        case QMetaType::QDate:
            if (v.isNull()) return QVariant(QMetaType::fromType<QString>());
            return QVariant(v.toDate().toString(QStringLiteral("yyyy-MM-dd")));
        case QMetaType::QDateTime: {
            if (v.isNull()) return QVariant(QMetaType::fromType<QString>());
            const QDateTime t = v.toDateTime().toUTC();
            QString testo = t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (const int ms = t.time().msec()) {
                QString frazione = QStringLiteral("%1").arg(ms, 3, 10, QLatin1Char('0'));
                while (frazione.endsWith(u'0')) frazione.chop(1);
                testo += u'.' + frazione;
            }
            return QVariant(testo);
        }
        default:
            return v;
    }
}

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

QVariant Query::value(int i) const {
    if (!s_ || !onRow_) return QVariant();
    if (sqlite3_stmt* st = s_->lite) {
        if (i < 0 || i >= sqlite3_column_count(st)) return QVariant();
        return liteValue(st, i, sqlite3_column_type(st, i));
    }
    if (!s_->q) return QVariant();
    if (QVariant d; server::Data(s_->rigaServer(), i, d)) return d;
    return valoreServer(s_->q->value(i));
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
    if (!s_->q) return;
    for (int i = 0; i < n; ++i)
        if (QVariant v = value(i); !v.isNull()) out[i] = std::move(v);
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
    if (QString t; s_ && s_->q && onRow_ && server::Testo(s_->rigaServer(), i, t)) return t;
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
    if (qint64 v = 0; s_ && s_->q && onRow_ && server::Intero(s_->rigaServer(), i, v)) return v;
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

Transaction::Transaction(Connection& c, Nesting nesting) : c_(c), level_(c.depth_ + 1) {
    c_.begin(nesting == Nesting::Joined);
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

namespace {

// The insert of `rows` rows of the columns (of the table's defaults when none).
QString insertDiRighe(const QString& table, const QStringList& columns, qsizetype rows) {
    if (columns.isEmpty()) return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" DEFAULT VALUES");
    const QString row = QStringLiteral("(?") + QStringLiteral(", ?").repeated(columns.size() - 1) + u')';
    QString sql = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                  columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES ") + row;
    for (qsizetype r = 1; r < rows; ++r) sql += QStringLiteral(", ") + row;
    return sql;
}

// The rows of `columns` values one insert writes: as many as the engine's
// parameters allow, up to 500 (one for a row of the defaults alone).
int righePerInsert(void* lite, qsizetype columns) {
    constexpr int kRigheInsert = 500;
    if (columns == 0) return 1;
    const int parametri = lite ? sqlite3_limit(liteOf(lite), SQLITE_LIMIT_VARIABLE_NUMBER, -1) : 32767;
    return std::clamp(parametri / int(columns), 1, kRigheInsert);
}

}  // namespace

RecordWriter::RecordWriter(Connection& c, const QString& table, Rows rows)
    : c_(c), table_(Dialect::identifier(table)), rows_(rows) {}

RecordWriter::~RecordWriter() {
    // Rows kept and never written are lost rows: only a failure on its way out
    // (which undoes the caller's transaction) may leave them.
    Q_ASSERT_X(kept_ == 0 || std::uncaught_exceptions() > 0, "RecordWriter",
               "rows kept together and never flushed");
}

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
    if (rows_ == Rows::Together) {
        if (kept_ > 0 && identityColumn.compare(keptIdentity_, Qt::CaseInsensitive) != 0)
            throw InfrastructureError(QStringLiteral("Errore del database"),
                                      QStringLiteral("righe scritte insieme con identità diverse"), table_);
        keptIdentity_ = identityColumn;
        // Rows of the same fields go together, unless the database numbers the
        // table's rows, which then keep their order (and the identities with it).
        const Catalogo::Tabella* t = Catalogo::table(table_);
        const bool numerate = !identityColumn.isEmpty() ||
                              (t && std::any_of(t->columns.cbegin(), t->columns.cend(),
                                                [](const Catalogo::Colonna& k) { return k.autoIncrement; }));
        auto uguali = pending_.end();
        if (numerate) {
            if (!pending_.empty() && pending_.back().fields == fields_) uguali = pending_.end() - 1;
        } else {
            uguali = std::find_if(pending_.begin(), pending_.end(),
                                  [&](const RigheUguali& r) { return r.fields == fields_; });
        }
        if (uguali == pending_.end()) {
            pending_.push_back({fields_, values_, 1});
        } else {
            uguali->values += values_;
            ++uguali->rows;
        }
        ++kept_;
        return 0;
    }
    // The text is built once per set of fields; the connection keeps it prepared.
    if (insertSql_.isEmpty() || insertFields_ != fields_ || insertIdentity_ != identityColumn) {
        QString sql = insertDiRighe(table_, fields_, 1);
        // The identity comes from the insert itself: the row id on the file kind
        // (when the column is the row id), RETURNING otherwise.
        insertReturns_ = !identityColumn.isEmpty() && !c_.isRowIdColumn(table_, identityColumn);
        if (insertReturns_) sql += QStringLiteral(" RETURNING ") + Dialect::identifier(identityColumn);
        insertSql_ = sql;
        insertFields_ = fields_;
        insertIdentity_ = identityColumn;
    }
    if (identityColumn.isEmpty()) {
        c_.exec(insertSql_, values_);
        return 0;
    }
    if (!insertReturns_) {
        c_.exec(insertSql_, values_);
        return c_.lastRowId();
    }
    Query q = c_.query(insertSql_, values_);
    return q.next() ? q.integer(0) : 0;
}

std::vector<qint64> RecordWriter::flush() {
    std::vector<RigheUguali> righe;
    righe.swap(pending_);
    kept_ = 0;
    const QString identita = std::exchange(keptIdentity_, QString());
    std::vector<qint64> nuovi;
    for (const RigheUguali& r : righe) {
        const qsizetype colonne = r.fields.size();
        const qsizetype tutte = r.rows;
        const qsizetype perIstruzione = righePerInsert(c_.lite_, colonne);
        for (qsizetype da = 0; da < tutte; da += perIstruzione) {
            const qsizetype quante = std::min(perIstruzione, tutte - da);
            const QString sql = insertDiRighe(table_, r.fields, quante);
            const QVariantList valori = r.values.mid(da * colonne, quante * colonne);
            if (identita.isEmpty()) {
                c_.exec(sql, valori);
                continue;
            }
            // The database numbers the rows upwards as the statement inserts them,
            // in the order they are listed; the order in which it gives the numbers
            // back is not promised, so they are put in order here.
            std::vector<qint64> dati;
            {
                Query q =
                    c_.query(sql + QStringLiteral(" RETURNING ") + Dialect::identifier(identita), valori);
                while (q.next()) dati.push_back(q.integer(0));
            }
            if (qsizetype(dati.size()) != quante)
                throw InfrastructureError(
                    QStringLiteral("Errore del database"),
                    QStringLiteral("%1 identità per %2 righe").arg(dati.size()).arg(quante), sql);
            std::sort(dati.begin(), dati.end());
            nuovi.insert(nuovi.end(), dati.begin(), dati.end());
        }
    }
    return nuovi;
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

namespace {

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

// The first of `count` numbers by the statements that move the counter's row.
qint64 NumeroDalContatore(Connection& c, const QString& key, const QString& seedSql,
                          const QVariantList& seedBinds, Counter mode, qint64 count) {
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

}  // namespace

qint64 NextNumber(Connection& c, const QString& key, const QString& seedSql, const QVariantList& seedBinds,
                  Counter mode, qint64 count) {
    if (count < 1)
        throw InfrastructureError(
            QStringLiteral("Numerazione di %1: richiesti %2 numeri").arg(key).arg(count));
    if (c.depth_ == 0) return NumeroDalContatore(c, key, seedSql, seedBinds, mode, count);
    const auto it = c.counters_.find(key);
    if (it == c.counters_.end()) {
        // The first number of the transaction makes or locks the row.
        const qint64 primo = NumeroDalContatore(c, key, seedSql, seedBinds, mode, count);
        c.counters_.insert(key, {primo + count - 1, true});
        return primo;
    }
    // The row is this transaction's until it ends: only the seed is read, and the
    // number is what the counter's statement would have given.
    const qint64 seme =
        seedSql.isEmpty()
            ? 0
            : c.scalarInt(QStringLiteral("SELECT COALESCE((") + seedSql + QStringLiteral("), 0)"), seedBinds);
    const qint64 base = mode == Counter::SeedDecides ? seme : std::max(it->last, seme);
    it->last = base + count;
    it->written = false;
    return base + 1;
}

// ---------------------------------------------------------------------------
// BulkInsert

namespace {

// Rows of a bulk write from which the table's statistics are taken at once.
constexpr qint64 kRigheAnalisi = 5000;
// The bytes of the copy handed to the client library at a time.
constexpr qsizetype kParteCopia = qsizetype(1) << 20;

// A text in the copy's text form: UTF-8 with backslash, tab, line feed and
// carriage return escaped.
void testoCopia(QByteArray& out, const QString& t) {
    for (const char b : t.toUtf8()) {
        switch (b) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += b;
        }
    }
}

PGconn* pgDi(const QSqlDatabase& db) {
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || (qstrcmp(h.typeName(), "pg_conn*") != 0 && qstrcmp(h.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(h.data());
}

}  // namespace

BulkInsert::BulkInsert(Connection& c, const QString& table, const QStringList& columns)
    : c_(c), table_(table), columns_(columns) {
    if (columns.isEmpty())
        throw InfrastructureError(QStringLiteral("Scrittura di righe senza colonne"), table);
    t_ = std::make_unique<Transaction>(c_);
    if (c_.lite_) {
        sql_ = insertDiRighe(table_, columns_, 1);
        blockRows_ = righePerInsert(c_.lite_, columns_.size());
        blockSql_ = insertDiRighe(table_, columns_, blockRows_);
    } else {
        sql_ = QStringLiteral("COPY ") + table + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) +
               QStringLiteral(") FROM STDIN");
    }
}

// t_, when still open, rolls the rows back.
BulkInsert::~BulkInsert() = default;

BulkInsert& BulkInsert::value(const QVariant& v) {
    if (column_ >= columns_.size())
        throw InfrastructureError(QStringLiteral("Errore del database"),
                                  QStringLiteral("più valori che colonne (%1)").arg(columns_.size()), sql_);
    if (testoConNul(v)) rifiutaNul(colonnaScrittura(sql_, column_), sql_);
    if (c_.lite_) {
        pending_.append(v);
    } else {
        if (column_ > 0) copy_ += '\t';
        const QVariant b = Connection::bindable(v);
        if (!b.isValid() || b.isNull())
            copy_ += "\\N";
        else if (valoreIntero(b.typeId()))
            copy_ += QByteArray::number(b.toLongLong());
        else if (b.typeId() == QMetaType::Double || b.typeId() == QMetaType::Float)
            copy_ += QByteArray::number(b.toDouble(), 'g', 17);
        else if (b.typeId() == QMetaType::QByteArray)
            copy_ += "\\\\x" + b.toByteArray().toHex();
        else if (const QString t = b.toString(); t.isNull())
            copy_ += "\\N";  // a null text, as an insert binds it
        else
            testoCopia(copy_, t);
    }
    ++column_;
    return *this;
}

void BulkInsert::endRow() {
    if (column_ != columns_.size())
        throw InfrastructureError(
            QStringLiteral("Errore del database"),
            QStringLiteral("%1 valori per %2 colonne").arg(column_).arg(columns_.size()), sql_);
    column_ = 0;
    ++rows_;
    if (!c_.lite_) {
        copy_ += '\n';
        return;
    }
    if (pending_.size() < qsizetype(blockRows_) * columns_.size()) return;
    c_.exec(blockSql_, pending_);
    pending_.clear();
}

void BulkInsert::finish() {
    if (!t_) throw InfrastructureError(QStringLiteral("Scrittura di righe già chiusa"), {}, sql_);
    if (column_ != 0)
        throw InfrastructureError(QStringLiteral("Errore del database"), QStringLiteral("riga incompleta"),
                                  sql_);
    if (c_.lite_) {
        if (!pending_.isEmpty())
            c_.exec(insertDiRighe(table_, columns_, pending_.size() / columns_.size()), pending_);
        pending_.clear();
    } else if (!copy_.isEmpty()) {
        if (osservatore) osservatore(c_, sql_, {});
        PGconn* pg = pgDi(c_.db_);
        if (!pg) throw InfrastructureError(QStringLiteral("Driver del database non disponibile"), {}, sql_);
        // A statement of the driver still giving its rows: the driver settles the
        // link first, as it does before any statement of its own.
        if (PQtransactionStatus(pg) == PQTRANS_ACTIVE) QSqlQuery(c_.db_).exec(QStringLiteral("SELECT 1"));
        QString errore;
        PGresult* r = PQexec(pg, sql_.toUtf8().constData());
        if (r && PQresultStatus(r) == PGRES_COPY_IN) {
            bool inviata = true;
            for (qsizetype da = 0; inviata && da < copy_.size(); da += kParteCopia)
                inviata = PQputCopyData(pg, copy_.constData() + da,
                                        int(std::min<qsizetype>(kParteCopia, copy_.size() - da))) == 1;
            if (!inviata || PQputCopyEnd(pg, nullptr) != 1) errore = QString::fromUtf8(PQerrorMessage(pg));
        } else {
            errore = QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(pg));
        }
        PQclear(r);
        // The copy's outcome, waited for here.
        while ((r = PQgetResult(pg))) {
            if (PQresultStatus(r) != PGRES_COMMAND_OK && errore.isEmpty())
                errore = QString::fromUtf8(PQresultErrorMessage(r));
            PQclear(r);
        }
        copy_.clear();
        errore = errore.trimmed();
        if (!errore.isEmpty()) {
            if (PQstatus(pg) == CONNECTION_BAD)
                throw InfrastructureError(kConnessioneInterrotta,
                                          segnaCaduta(&c_, errore, c_.options_.describe()), sql_);
            throw InfrastructureError(QStringLiteral("Errore del database"), errore, sql_);
        }
    }
    // The server plans later reads of a table just filled in bulk from what it
    // knew before: a work table (a temporary table, never visited by the
    // server's own analysis) would be planned as empty. From 5,000 rows on, its
    // statistics are taken at once; a few rows are not worth it.
    if (rows_ >= kRigheAnalisi) Statistiche::Prendi(c_, table_);
    t_->commit();
    t_.reset();
}

}  // namespace db

namespace db::Statistiche {

void Prendi(Connection& c, const QString& tabella) {
    c.exec(QStringLiteral("ANALYZE ") + tabella);
}

void PrendiSeMancano(Connection& c) {
    if (c.kind() != DbKind::File || c.options().readOnly) return;
    const bool presenti =
        c.scalarInt(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'sqlite_stat1'")) > 0 &&
        c.scalarInt(QStringLiteral("SELECT COUNT(*) FROM sqlite_stat1")) > 0;
    if (!presenti) c.exec(QStringLiteral("ANALYZE"));
}

}  // namespace db::Statistiche
