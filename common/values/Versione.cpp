/*
 * Splits a version into major, minor and build, from text with two dots or from a single whole
 * number, and gives the program's own version as text. Text pieces go through parte first, and the
 * caller's variables are written only after all three are accepted.
 */
#include "common/values/Versione.h"

#include "common/run/Seams.h"

#include <cmath>
#include <optional>

namespace Versione {

namespace {

// The value of one piece of a version text, as a 16-bit number.
std::optional<int> parte(QStringView t) {
    t = t.trimmed();
    bool ok = false;
    double v = t.toDouble(&ok);
    if (ok && std::isfinite(v)) {
        v = std::nearbyint(v);  // the default rounding: halves to the even number
    } else {
        // Text that is not a plain number counts by its leading digits: "12b" gives 12, "b" gives
        // 0. The loop stops once v passes 32767, which the range test below then refuses.
        v = 0;
        for (QChar c : t) {
            if (!c.isDigit() || v > 32767) break;
            v = v * 10 + (c.unicode() - u'0');
        }
    }
    if (v < -32768 || v > 32767) return std::nullopt;
    return static_cast<int>(v);
}

}  // namespace

int ScomponiVersione(const QVariant& versione, int& major, int& minor, int& build) {
    if (versione.typeId() == QMetaType::QString) {
        const QString t = versione.toString();
        const qsizetype p1 = t.indexOf(u'.');
        const qsizetype p2 = p1 < 0 ? -1 : t.indexOf(u'.', p1 + 1);
        std::optional<int> a, b, c;
        if (p1 >= 0 && p2 >= 0) {
            a = parte(QStringView(t).left(p1));
            b = parte(QStringView(t).mid(p1 + 1, p2 - p1 - 1));
            c = parte(QStringView(t).mid(p2 + 1));
        }
        if (!a || !b || !c) {
            Seams::prompt().message(
                QStringLiteral("Attenzione, versione dell'aggiornamento non trovata o non corretta!"),
                Buttons::Ok, Icon::Critical);
            return -1;
        }
        major = *a;
        minor = *b;
        build = *c;
        return Numero(major, minor, build);
    }
    switch (versione.typeId()) {
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            break;
        // Other types, a double included, give 0 with no message and leave the variables
        // unchanged.
        default:
            return 0;
    }
    // Example: 2150037 splits into 2, 15 and 37. The LL factors keep the products in 64 bits.
    const qlonglong v = versione.toLongLong();
    major = static_cast<int>(v / 1000000);
    minor = static_cast<int>((v - major * 1000000LL) / 10000);
    build = static_cast<int>(v - major * 1000000LL - minor * 10000LL);
    return static_cast<int>(v);
}

QString Programma() {
    return QStringLiteral("%1.%2.%3")
        .arg(SORVANE_VERSION_MAJOR)
        .arg(SORVANE_VERSION_MINOR)
        .arg(SORVANE_VERSION_PATCH);
}

}  // namespace Versione
