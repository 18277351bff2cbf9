/*
 * Converts text to and from single bytes, one UTF-16 unit at a time. One table serves both
 * directions: code searches it by character, decode indexes it by byte. Whatever canEncode accepts
 * therefore comes back unchanged from encode followed by decode.
 */
#include "common/values/Cp1252.h"

#include <array>

namespace Cp1252 {

namespace {
// 0x80..0x9F: the codes where Windows-1252 differs from Latin-1 (0 = unassigned).
constexpr std::array<char16_t, 32> kHigh = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
}  // namespace

int code(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
    for (int i = 0; i < 32; ++i) {
        // The euro sign U+20AC sits at index 0 and gives 0x80. The control character U+0080 finds
        // that place taken and ends at -1, while U+0081 passes through as 0x81.
        if (kHigh[i] != 0 && kHigh[i] == u) return 0x80 + i;
        if (kHigh[i] == 0 && u == 0x80 + i) return u;  // the five unassigned codes pass through
    }
    return -1;
}

QByteArray encode(const QString& text) {
    QByteArray out(text.size(), Qt::Uninitialized);
    char* d = out.data();
    const QChar* s = text.constData();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = s[i].unicode();
        if (u < 0x80) {
            d[i] = static_cast<char>(u);
        } else {
            const int b = code(s[i]);
            d[i] = b < 0 ? '?' : static_cast<char>(b);
        }
    }
    return out;
}

QString decode(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        // Where char is signed, 0xE8 would be negative and miss both the range test and the right
        // character.
        const unsigned char b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b <= 0x9F) {
            const char16_t u = kHigh[b - 0x80];
            out += QChar(u ? u : char16_t(b));  // unassigned codes map to the C1 control as Windows does
        } else {
            out += QChar(char16_t(b));
        }
    }
    return out;
}

bool canEncode(const QString& text) {
    for (QChar c : text)
        if (code(c) < 0) return false;
    return true;
}

}  // namespace Cp1252
