/*
 * Writes and searches CR LF lines of key and value by plain prefix match, with no escaping.
 */
#include "common/values/TagOI.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace Globale {

QString RigaTagOI(const QString& Chiave, const QString& Valore) {
    return Chiave.trimmed() + u'=' + Valore.trimmed() + u"\r\n"_s;
}

QString LeggiTagOI(const QString& Lista, QString& Chiave) {
    Chiave = Chiave.trimmed();
    // std::as_const selects the other overload; without it this one would call itself endlessly.
    return LeggiTagOI(Lista, std::as_const(Chiave));
}

QString LeggiTagOI(const QString& Lista, const QString& Chiave) {
    const QString inizio = Chiave.trimmed() + u'=';
    // An empty key would match lines starting with "=".
    if (inizio.size() < 2) return {};
    for (const QString& riga : Lista.split(u"\r\n"_s)) {
        if (riga.startsWith(inizio)) return riga.mid(inizio.size());
    }
    return {};
}

}  // namespace Globale
