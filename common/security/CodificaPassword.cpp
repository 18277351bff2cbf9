/*
 * Doubles or halves the Windows-1252 code of each character, so "A" (65) is stored as code 130 and
 * read back as 65.
 */
#include "common/security/CodificaPassword.h"

#include "common/values/Cp1252.h"

namespace Condivisa {

namespace {
QChar carattere(int codice) {
    return Cp1252::decode(QByteArray(1, static_cast<char>(codice))).at(0);
}
}  // namespace

QString CodificaPassword(const QString& chiaro) {
    QString out;
    out.reserve(chiaro.size());
    for (QChar c : chiaro) {
        const int codice = Cp1252::code(c);
        // Twice 128 or more would not fit in one byte.
        if (codice < 0 || codice >= 128) continue;
        out += carattere(codice * 2);
    }
    return out;
}

QString DecodificaPassword(const QString& codificato) {
    QString out;
    out.reserve(codificato.size());
    for (QChar c : codificato) {
        const int codice = Cp1252::code(c);
        if (codice < 0) continue;
        int meta = codice / 2;
        // Code 131 halves to 65.5 and gives 66, while 133 halves to 66.5 and stays at 66.
        if (codice % 2 == 1 && meta % 2 == 1) ++meta;  // x.5 goes to the even neighbour
        out += carattere(meta);
    }
    return out;
}

}  // namespace Condivisa
