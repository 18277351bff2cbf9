/*
 * Keeps a save from overwriting a row that was saved elsewhere since it was loaded, by comparing
 * the counter read at load with the stored one. The caller keeps the count that LeggiRevisione
 * finds in its load query and hands it to ControllaRevisione inside the save's transaction. That
 * call either raises the stored count and returns it, or fills motivo and writes nothing.
 */
#include "common/db/Revisione.h"

#include "common/db/Catalogo.h"
#include "common/db/Db.h"

using namespace Qt::StringLiterals;

namespace db {

const QString kColonnaRevisione = u"Revisione"_s;

qint64 LeggiRevisione(const Query& q) {
    // A query that did not select the column gives index -1 and reads as 0, the same as a Null.
    const int i = q.indexOf(kColonnaRevisione);
    if (i < 0) return 0;
    const QVariant v = q.value(i);
    return v.isNull() ? 0 : v.toLongLong();
}

std::optional<qint64> ControllaRevisione(Connection& c, const QString& tabella, const QString& condizione,
                                         const QVariantList& chiave, qint64 caricata,
                                         const QString& documento, QString& motivo, Genere genere) {
    const QString dove = u" FROM "_s + tabella + u" WHERE "_s + condizione;
    // A table without the change's user and time (a party, an asset) names neither.
    const bool chiQuando =
        Catalogo::column(tabella, u"ModUtente"_s) && Catalogo::column(tabella, u"ModData"_s);
    qint64 memorizzata = 0;
    {
        Query q = c.query((chiQuando ? u"SELECT Revisione, ModData, ModUtente"_s : u"SELECT Revisione"_s) +
                              dove + c.dialect().forUpdate(),
                          chiave);
        if (!q.next()) {
            motivo = u"Attenzione, "_s + documento + u" inesistente!"_s;
            return std::nullopt;
        }
        memorizzata = LeggiRevisione(q);
        // A lower stored count is refused too: with 4 loaded, both 5 and 3 stop the save.
        if (memorizzata != caricata) {
            const bool f = genere == Genere::Femminile;
            QString chi;
            if (chiQuando) {
                const QDateTime quando = q.dateTime(u"ModData"_s);
                chi = u" da "_s + q.text(u"ModUtente"_s).trimmed() + u" il "_s +
                      (quando.isValid() ? quando.toString(u"dd/MM/yyyy HH:mm:ss"_s) : QString());
            }
            motivo = u"Attenzione, "_s + documento +
                     (f ? u" è stata modificata"_s : u" è stato modificato"_s) + chi +
                     (f ? u" dopo il caricamento: ricaricarla prima di salvare."_s
                        : u" dopo il caricamento: ricaricarlo prima di salvare."_s);
            return std::nullopt;
        }
    }
    const qint64 nuova = memorizzata + 1;
    // The new count goes first because the ? of SET comes before those of condizione: with 4
    // stored and key {7, 12} the values are {5, 7, 12}.
    QVariantList valori{nuova};
    valori += chiave;
    c.exec(u"UPDATE "_s + tabella + u" SET Revisione = ? WHERE "_s + condizione, valori);
    return nuova;
}

}  // namespace db
