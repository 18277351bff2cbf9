/*
 * Parses option texts strictly: a value with stray characters or out of range gives nullopt, not a
 * partial result.
 */
#include "common/values/ValoriOpzioni.h"

#include <cstdint>

namespace Globale {

std::optional<qint32> LeggiColore(const QString& testo) {
    const QString t = testo.trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    if (t.startsWith(u"&H", Qt::CaseInsensitive)) {
        QString cifre = t.mid(2);
        if (cifre.endsWith(u'&')) cifre.chop(1);
        if (cifre.isEmpty() || cifre.size() > 8) return std::nullopt;
        const quint32 v = cifre.toUInt(&ok, 16);
        if (!ok) return std::nullopt;
        return static_cast<qint32>(v);
    }
    const qint64 v = t.toLongLong(&ok);
    // Signed and unsigned spellings of the same 32 bits are both accepted: 4294967295 and -1 both
    // give -1, as does "&HFFFFFFFF".
    if (!ok || v < INT32_MIN || v > UINT32_MAX) return std::nullopt;
    return static_cast<qint32>(static_cast<quint32>(v));
}

std::optional<int> LeggiStile(const QString& testo) {
    bool ok = false;
    const int v = testo.trimmed().toInt(&ok);
    if (!ok || v < 0 || v > 255) return std::nullopt;
    return v;
}

}  // namespace Globale
