/*
 * Finds a tag by plain text search and reads or replaces the text after it, once both spellings of
 * the tag are brought to the bracketed one.
 */
#include "common/values/TestoEtichettato.h"

namespace Condivisa {

namespace {
QString normalizza(const QString& tag) {
    return tag.startsWith(u'<') ? tag : QStringLiteral("<") + tag + u'>';
}
// The name inside the brackets, for the closing tag.
QString nome(const QString& tagNormalizzato) {
    QString n = tagNormalizzato.mid(1);
    if (n.endsWith(u'>')) n.chop(1);
    return n;
}
}  // namespace

bool LeggiTag(const QString& testo, const QString& tag, QString& valore, bool completo) {
    if (completo) valore.clear();
    const QString t = normalizza(tag);
    const qsizetype p = testo.indexOf(t);
    if (p < 0) return false;
    const qsizetype inizio = p + t.size();
    const qsizetype fine =
        completo ? testo.indexOf(QStringLiteral("</") + nome(t) + u'>', inizio) : testo.indexOf(u'<', inizio);
    // Without an end mark the value runs to the end of the text.
    valore = fine < 0 ? testo.mid(inizio) : testo.mid(inizio, fine - inizio);
    return true;
}

bool ScriviTag(QString& testo, const QString& tag, const QString& valore) {
    const QString v = valore.trimmed();
    const QString t = normalizza(tag);
    const qsizetype p = testo.indexOf(t);
    if (p < 0) {
        testo = testo.trimmed() + t + v;
        return true;
    }
    // Only the span up to the next "<" is replaced: writing "bob" for Utente in
    // "<Utente>admin<Porta>21" gives "<Utente>bob<Porta>21".
    const qsizetype seguito = testo.indexOf(u'<', p + t.size());
    testo = testo.left(p) + t + v + (seguito < 0 ? QString() : testo.mid(seguito));
    return true;
}

}  // namespace Condivisa
