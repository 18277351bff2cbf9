// Connection::insertRows: many rows into one table at once.

#include "common/db/Db.h"
#include "common/run/Errors.h"

#include <libpq-fe.h>
#include <QSqlDriver>
#include <algorithm>

namespace db {

namespace {

// Well under both engines' limit on a statement's parameters.
constexpr int kParametriPerIstruzione = 8000;
// The bulk-load text sent to the server a piece at a time.
constexpr qsizetype kBloccoCopia = 1 << 20;

// A text in the bulk-load form: UTF-8 with backslash, tab, line feed and
// carriage return escaped.
void aggiungiTesto(QByteArray& out, QStringView t) {
    // Looks for anything that needs more than a plain byte copy. A single non-ASCII character or
    // escapable one sends the whole text down the slower path.
    bool semplice = true;
    for (const QChar c : t) {
        const char16_t u = c.unicode();
        if (u >= 0x80 || u == '\\' || u == '\t' || u == '\n' || u == '\r') {
            semplice = false;
            break;
        }
    }
    if (semplice) {
        // ASCII without escapes: one byte per character.
        const qsizetype da = out.size();
        // Grows the buffer once and fills it through a pointer. This holds only because the scan
        // found each unit below 0x80, so the character count equals the byte count.
        out.resize(da + t.size());
        char* d = out.data() + da;
        for (const QChar c : t) *d++ = char(c.unicode());
        return;
    }
    // Matching byte by byte cannot hit inside a character: in UTF-8 the bytes of a multi-byte
    // character are all 0x80 or above, and the four escaped ones are ASCII.
    for (const char ch : t.toUtf8()) {
        switch (ch) {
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
                out += ch;
        }
    }
}

// One value in the bulk-load text form, converted as exec() binds it: \N for
// null (a null text too, as the driver binds it).
void aggiungiValore(QByteArray& out, const QVariant& v) {
    if (!v.isValid() || v.isNull()) {
        out += "\\N";
        return;
    }
    // The frequent types are read in place through constData(), without a conversion. Each cast is
    // valid only under its own type id.
    switch (v.typeId()) {
        case QMetaType::QString: {
            const QString& t = *static_cast<const QString*>(v.constData());
            if (t.isNull())
                out += "\\N";
            else
                aggiungiTesto(out, t);
            return;
        }
        case QMetaType::Int:
            out += QByteArray::number(*static_cast<const int*>(v.constData()));
            return;
        case QMetaType::LongLong:
            out += QByteArray::number(*static_cast<const qlonglong*>(v.constData()));
            return;
        case QMetaType::Bool:
            out += *static_cast<const bool*>(v.constData()) ? '1' : '0';
            return;
        default:
            break;
    }
    // The id of a custom type is known only at run time, so it is tested outside the switch. The
    // number written is raw(), not a formatted amount.
    if (v.typeId() == qMetaTypeId<Amount>()) {
        out += QByteArray::number(static_cast<const Amount*>(v.constData())->raw());
        return;
    }
    // The converted value can be null although v was not, so null is tested again. A QVariant
    // holding a null QString or QByteArray may not itself report null, hence the tests on the
    // content.
    const QVariant b = Connection::bindable(v);
    if (!b.isValid() || b.isNull() || (b.typeId() == QMetaType::QString && b.toString().isNull()) ||
        (b.typeId() == QMetaType::QByteArray && b.toByteArray().isNull())) {
        out += "\\N";
        return;
    }
    switch (b.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            out += QByteArray::number(b.toLongLong());
            return;
        // 17 significant digits let the same double be read back: 0.1 goes out as
        // 0.10000000000000001.
        case QMetaType::Double:
            out += QByteArray::number(b.toDouble(), 'g', 17);
            return;
        // The bytes 0A FF go out as \\x0aff, which the load unescapes to \x0aff, the server's hex
        // form.
        case QMetaType::QByteArray:
            // Bytes in the server's hex form, its backslash escaped for the load.
            out += "\\\\x" + b.toByteArray().toHex();
            return;
        default:
            aggiungiTesto(out, b.toString());
    }
}

// PQerrorMessage gives the connection's latest error, so this must run before another libpq call
// on pg replaces it.
[[noreturn]] void falliti(PGconn* pg, const QString& tabella) {
    throw InfrastructureError(QStringLiteral("Errore del database"),
                              QString::fromUtf8(PQerrorMessage(pg)).trimmed(),
                              QStringLiteral("COPY ") + tabella);
}

}  // namespace

// values is one flat list, row after row: column i of row k is at k * n + i. A file database gets
// INSERT statements of many rows, the server a COPY on the driver's own connection. No transaction
// is opened here, so a caller that needs all the INSERT batches or none must hold one.
void Connection::insertRows(const QString& table, const QStringList& columns, const QVariantList& values) {
    const qsizetype n = columns.size();
    if (n == 0 || values.isEmpty()) return;
    // The list must hold whole rows; the division below would drop an incomplete last one.
    Q_ASSERT(values.size() % n == 0);
    const qsizetype righe = values.size() / n;
    QString elenco;
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0) elenco += QStringLiteral(", ");
        elenco += Dialect::identifier(columns[i]);
    }

    if (kind() == DbKind::File) {
        // With 7 columns this gives 1142 rows, 7994 parameters. Beyond 8000 columns the division
        // gives 0, and the minimum of 1 keeps the loop advancing.
        const qsizetype perIstruzione = std::max<qsizetype>(1, kParametriPerIstruzione / n);
        QString riga = QStringLiteral("(");
        for (qsizetype i = 0; i < n; ++i) riga += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
        riga += u')';
        const auto istruzione = [&](qsizetype quante) {
            QString sql = QStringLiteral("INSERT INTO ") + Dialect::identifier(table) + QStringLiteral(" (") +
                          elenco + QStringLiteral(") VALUES ");
            sql.reserve(sql.size() + quante * (riga.size() + 2));
            for (qsizetype i = 0; i < quante; ++i) {
                if (i > 0) sql += QStringLiteral(", ");
                sql += riga;
            }
            return sql;
        };
        // The text for a full batch is built once and reused. 2500 rows of 7 columns run as 1142,
        // 1142 and 216, and only the last batch needs a text of its own.
        QString piena;
        for (qsizetype da = 0; da < righe; da += perIstruzione) {
            const qsizetype quante = std::min(perIstruzione, righe - da);
            if (quante == perIstruzione && piena.isEmpty()) piena = istruzione(quante);
            exec(quante == perIstruzione ? piena : istruzione(quante), values.mid(da * n, quante * n));
        }
        return;
    }

    const QVariant h = db_.driver()->handle();
    // The handle is an untyped value, so its type name must be checked before the cast; both
    // spellings name the same libpq pointer.
    if (!h.isValid() || (qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0))
        throw InfrastructureError(QStringLiteral("Driver del database non disponibile"), options_.describe());
    PGconn* pg = *static_cast<PGconn* const*>(h.data());
    const QByteArray sql = (QStringLiteral("COPY ") + Dialect::identifier(table) + QStringLiteral(" (") +
                            elenco + QStringLiteral(") FROM STDIN"))
                               .toUtf8();
    // PGRES_COPY_IN means the server now waits for data. From here the connection takes no other
    // statement until the copy is ended and its results are read.
    PGresult* r = PQexec(pg, sql.constData());
    const bool pronto = PQresultStatus(r) == PGRES_COPY_IN;
    PQclear(r);
    if (!pronto) falliti(pg, table);
    QByteArray testo;
    testo.reserve(kBloccoCopia + 4096);
    bool inviato = true;
    for (qsizetype k = 0; k < righe && inviato; ++k) {
        for (qsizetype i = 0; i < n; ++i) {
            if (i > 0) testo += '\t';
            aggiungiValore(testo, values[k * n + i]);
        }
        testo += '\n';
        // Sending happens only at the end of a row, so a block may pass the limit by part of one
        // row. The last row sends whatever remains.
        if (testo.size() >= kBloccoCopia || k + 1 == righe) {
            inviato = PQputCopyData(pg, testo.constData(), int(testo.size())) == 1;
            // Empties the text but keeps its memory for the next block.
            testo.truncate(0);
        }
    }
    // A non-null message makes the server fail the COPY, so an interrupted load stores no rows.
    const bool chiuso = PQputCopyEnd(pg, inviato ? nullptr : "invio interrotto") == 1;
    bool riuscito = inviato && chiuso;
    QString errore;
    // Results must be read until null, or the connection stays busy for the next statement. Errors
    // found by the server, such as a duplicate key, arrive here, and the first text is kept.
    while ((r = PQgetResult(pg)) != nullptr) {
        if (PQresultStatus(r) != PGRES_COMMAND_OK) {
            riuscito = false;
            if (errore.isEmpty()) errore = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
        }
        PQclear(r);
    }
    if (!riuscito) {
        // A lost connection may leave no result with a text; the connection's own message is used
        // then.
        if (errore.isEmpty()) falliti(pg, table);
        throw InfrastructureError(QStringLiteral("Errore del database"), errore,
                                  QStringLiteral("COPY ") + table);
    }
}

}  // namespace db
