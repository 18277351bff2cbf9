#include "common/values/Dates.h"

#include <QRegularExpression>

namespace Date {

namespace {
// "dd/MM/yyyy" (or with "." or "-"), the form the date boxes show, read digit by
// digit: the boxes are read back on every document opened, and the general reader
// goes through regular expressions. False when the text has another form, which the
// general reader then reads as before.
bool readShown(const QString& t, QDate& date) {
    if (t.size() != 10) return false;
    const QChar* c = t.constData();
    const char16_t sep = c[2].unicode();
    if ((sep != u'/' && sep != u'.' && sep != u'-') || c[5].unicode() != sep) return false;
    int v[8];
    const int at[8] = {0, 1, 3, 4, 6, 7, 8, 9};
    for (int i = 0; i < 8; ++i) {
        const char16_t ch = c[at[i]].unicode();
        if (ch < u'0' || ch > u'9') return false;
        v[i] = ch - u'0';
    }
    date = QDate(v[4] * 1000 + v[5] * 100 + v[6] * 10 + v[7], v[2] * 10 + v[3], v[0] * 10 + v[1]);
    return true;
}

// The day and time of a typed text, without making a date-time of them (which asks
// the time zone for the offset): the date boxes are read on every document opened.
bool readTyped(const QString& input, QDate& date, QTime& time) {
    const QString t = input.trimmed();
    if (t.isEmpty()) return false;
    if (QDate shown; readShown(t, shown)) {
        date = shown;
        time = QTime(0, 0, 0);
        return shown.isValid();
    }
    static const QRegularExpression iso(QStringLiteral(
        "^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2}))?(?:\\.\\d+)?)?$"));
    static const QRegularExpression it(QStringLiteral(
        "^(\\d{1,2})([/.-])(\\d{1,2})\\2(\\d{2}|\\d{4})(?: +(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    int y, m, d, hh = 0, mm = 0, ss = 0;
    if (auto mi = iso.match(t); mi.hasMatch()) {
        y = mi.captured(1).toInt();
        m = mi.captured(2).toInt();
        d = mi.captured(3).toInt();
        if (mi.capturedLength(4)) {
            hh = mi.captured(4).toInt();
            mm = mi.captured(5).toInt();
            ss = mi.capturedLength(6) ? mi.captured(6).toInt() : 0;
        }
    } else if (auto ma = it.match(t); ma.hasMatch()) {
        d = ma.captured(1).toInt();
        m = ma.captured(3).toInt();
        const QString ys = ma.captured(4);
        y = ys.toInt();
        if (ys.size() == 2) y += (y < 30) ? 2000 : 1900;
        if (ma.capturedLength(5)) {
            hh = ma.captured(5).toInt();
            mm = ma.captured(6).toInt();
            ss = ma.capturedLength(7) ? ma.captured(7).toInt() : 0;
        }
    } else {
        return false;
    }
    date = QDate(y, m, d);
    time = QTime(hh, mm, ss);
    return date.isValid() && time.isValid();
}

}  // namespace

std::optional<QDate> parse(const QString& text) {
    QDate d;
    QTime t;
    if (readTyped(text, d, t)) return d;
    return std::nullopt;
}

std::optional<QDateTime> parseDateTime(const QString& text) {
    QDate d;
    QTime t;
    if (readTyped(text, d, t)) return QDateTime(d, t);
    return std::nullopt;
}

QString format(const QDate& d) {
    if (!d.isValid()) return QString();
    int y, m, g;
    d.getDate(&y, &m, &g);
    // Written digit by digit: every date box shown is given its text this way, and
    // the general formatter parses its pattern at each call.
    if (y < 1000 || y > 9999) return d.toString(QStringLiteral("dd/MM/yyyy"));
    const char16_t b[10] = {
        char16_t(u'0' + g / 10),   char16_t(u'0' + g % 10),       u'/',
        char16_t(u'0' + m / 10),   char16_t(u'0' + m % 10),       u'/',
        char16_t(u'0' + y / 1000), char16_t(u'0' + y / 100 % 10), char16_t(u'0' + y / 10 % 10),
        char16_t(u'0' + y % 10)};
    return QString(reinterpret_cast<const QChar*>(b), 10);
}

namespace {
// "yyyy-MM-dd HH:mm:ss" written digit by digit: values are bound on every write,
// and the general date formatter parses its pattern at each call.
QString storedText(int y, int mo, int d, int h, int mi, int s) {
    char16_t b[19];
    auto two = [&](int at, int v) {
        b[at] = char16_t(u'0' + v / 10);
        b[at + 1] = char16_t(u'0' + v % 10);
    };
    two(0, y / 100);
    two(2, y % 100);
    b[4] = b[7] = u'-';
    two(5, mo);
    two(8, d);
    b[10] = u' ';
    two(11, h);
    b[13] = b[16] = u':';
    two(14, mi);
    two(17, s);
    return QString(reinterpret_cast<const QChar*>(b), 19);
}
}  // namespace

QString toStored(const QDate& d) {
    if (!d.isValid()) return QString();
    int y, m, g;
    d.getDate(&y, &m, &g);
    if (y < 1 || y > 9999) return d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
    return storedText(y, m, g, 0, 0, 0);
}

QString toStored(const QDateTime& dt) {
    if (!dt.isValid()) return QString();
    int y, m, g;
    dt.date().getDate(&y, &m, &g);
    if (y < 1 || y > 9999) return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QTime t = dt.time();
    return storedText(y, m, g, t.hour(), t.minute(), t.second());
}

namespace {
// The stored text "yyyy-MM-dd" with an optional " HH:mm:ss", read digit by digit:
// lists read thousands of them, and the general reader goes through regular
// expressions. False when the text has another form.
bool readStored(const QString& s, QDate& date, QTime& time) {
    const qsizetype n = s.size();
    if (n != 10 && n != 19) return false;
    const QChar* c = s.constData();
    auto digits = [&](int at, int count, int& out) {
        out = 0;
        for (int i = at; i < at + count; ++i) {
            const char16_t ch = c[i].unicode();
            if (ch < u'0' || ch > u'9') return false;
            out = out * 10 + (ch - u'0');
        }
        return true;
    };
    int y, m, d, hh = 0, mm = 0, ss = 0;
    if (!digits(0, 4, y) || c[4] != u'-' || !digits(5, 2, m) || c[7] != u'-' || !digits(8, 2, d))
        return false;
    if (n == 19 && (c[10] != u' ' || !digits(11, 2, hh) || c[13] != u':' || !digits(14, 2, mm) ||
                    c[16] != u':' || !digits(17, 2, ss)))
        return false;
    date = QDate(y, m, d);
    time = QTime(hh, mm, ss);
    return date.isValid() && time.isValid();
}
}  // namespace

QDateTime fromStoredDateTime(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return {};
    switch (v.typeId()) {
        case QMetaType::QDateTime:
            return v.toDateTime();
        case QMetaType::QDate:
            return QDateTime(v.toDate(), QTime(0, 0));
        case QMetaType::QString: {
            QDate d;
            QTime t;
            if (readStored(*static_cast<const QString*>(v.constData()), d, t)) return QDateTime(d, t);
            break;
        }
        default:
            break;
    }
    if (auto dt = parseDateTime(v.toString())) return *dt;
    return {};
}

// The day alone: no date-time is made, which would ask the time zone for its offset.
QDate fromStored(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return {};
    switch (v.typeId()) {
        case QMetaType::QDate:
            return v.toDate();
        case QMetaType::QString: {
            QDate d;
            QTime t;
            if (readStored(*static_cast<const QString*>(v.constData()), d, t)) return d;
            break;
        }
        default:
            break;
    }
    return fromStoredDateTime(v).date();
}

}  // namespace Date
