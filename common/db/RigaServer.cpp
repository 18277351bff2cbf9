#include "common/db/RigaServer.h"

#include <libpq-fe.h>
#include <QSqlQuery>
#include <QSqlResult>
#include <algorithm>
#include <charconv>
#include <iterator>

namespace db::server {

namespace {

// The server's type numbers of the columns read here.
constexpr Oid kInteri[] = {20, 23, 21};     // int8, int4, int2
constexpr Oid kTesti[] = {1043, 25, 1042};  // varchar, text, bpchar
constexpr Oid kDate[] = {1082, 1114};       // date, timestamp

// The bytes of column i when its type is one of `tipi`; null otherwise.
template <size_t N>
const char* valore(const Riga& r, int i, const Oid (&tipi)[N], int& lunghezza, bool& nullo) {
    const auto* p = static_cast<const PGresult*>(r.risultato);
    if (!p || i < 0 || i >= PQnfields(p)) return nullptr;
    if (std::find(std::begin(tipi), std::end(tipi), PQftype(p, i)) == std::end(tipi)) return nullptr;
    nullo = PQgetisnull(p, r.riga, i);
    lunghezza = nullo ? 0 : PQgetlength(p, r.riga, i);
    return PQgetvalue(p, r.riga, i);
}

}  // namespace

Riga RigaDi(const QSqlQuery& q) {
    const QVariant h = q.result() ? q.result()->handle() : QVariant();
    if (!h.isValid() || (qstrcmp(h.typeName(), "pg_result*") != 0 && qstrcmp(h.typeName(), "PGresult*") != 0))
        return {};
    const auto* p = *static_cast<PGresult* const*>(h.data());
    // A forward-only statement holds one row per result (the driver's row-by-row mode).
    const int riga = q.isForwardOnly() ? 0 : q.at();
    if (!p || riga < 0 || riga >= PQntuples(p)) return {};
    return {p, riga};
}

bool Intero(const Riga& r, int i, qint64& v) {
    int n = 0;
    bool nullo = false;
    const char* t = valore(r, i, kInteri, n, nullo);
    if (!t) return false;
    if (nullo) {
        v = 0;
        return true;
    }
    const auto [fine, errore] = std::from_chars(t, t + n, v);
    return errore == std::errc() && fine == t + n;
}

bool Testo(const Riga& r, int i, QString& v) {
    int n = 0;
    bool nullo = false;
    const char* t = valore(r, i, kTesti, n, nullo);
    if (!t) return false;
    v = nullo ? QString() : QString::fromUtf8(t, n);
    return true;
}

bool Data(const Riga& r, int i, QVariant& v) {
    int n = 0;
    bool nullo = false;
    const char* t = valore(r, i, kDate, n, nullo);
    if (!t) return false;
    v = nullo ? QVariant(QMetaType::fromType<QString>()) : QVariant(QString::fromLatin1(t, n));
    return true;
}

}  // namespace db::server
