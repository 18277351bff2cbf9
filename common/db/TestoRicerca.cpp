/*
 * Checks a search text against the column sizes of the catalogue; the throwing form calls the one
 * that returns the message, so both apply the same rules.
 */
#include "common/db/TestoRicerca.h"

#include "common/db/Catalogo.h"

using namespace Qt::StringLiterals;

namespace db {

QString ControllaTestoRicerca(const QString& tabella, const QString& colonna, const QString& testo) {
    if (testo.contains(QChar(0)))
        return u"Attenzione, il testo di ricerca contiene un carattere non ammesso!"_s;
    if (colonna.isEmpty()) return {};
    const Catalogo::Colonna* c = Catalogo::column(tabella, colonna);
    // With a size of 30, 30 characters pass and 31 are refused; a size of 0 sets no limit.
    if (c && c->type == FieldType::Text && c->size > 0 && testo.size() > c->size)
        return u"Attenzione, il testo di ricerca supera la lunghezza del campo "_s + colonna + u" ("_s +
               QString::number(c->size) + u" caratteri)!"_s;
    return {};
}

void VerificaTestoRicerca(const QString& tabella, const QString& colonna, const QString& testo) {
    const QString motivo = ControllaTestoRicerca(tabella, colonna, testo);
    if (!motivo.isEmpty()) throw TestoRifiutato(motivo);
}

}  // namespace db
