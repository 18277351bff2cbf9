#include "common/db/Revisione.h"

#include "common/db/Db.h"

using namespace Qt::StringLiterals;

namespace db {

const QString kColonnaRevisione = u"Revisione"_s;

qint64 LeggiRevisione(const Query& q) {
    const int i = q.indexOf(kColonnaRevisione);
    if (i < 0) return 0;
    const QVariant v = q.value(i);
    return v.isNull() ? 0 : v.toLongLong();
}

std::optional<qint64> ControllaRevisione(Connection& c, const QString& tabella, const QString& condizione,
                                         const QVariantList& chiave, qint64 caricata,
                                         const QString& documento, QString& motivo, Genere genere) {
    const QString dove = u" FROM "_s + tabella + u" WHERE "_s + condizione;
    qint64 memorizzata = 0;
    {
        Query q = c.query(u"SELECT Revisione, ModData, ModUtente"_s + dove + c.dialect().forUpdate(), chiave);
        if (!q.next()) {
            motivo = u"Attenzione, "_s + documento + u" inesistente!"_s;
            return std::nullopt;
        }
        memorizzata = LeggiRevisione(q);
        if (memorizzata != caricata) {
            const bool f = genere == Genere::Femminile;
            const QDateTime quando = q.dateTime(u"ModData"_s);
            motivo = u"Attenzione, "_s + documento +
                     (f ? u" è stata modificata da "_s : u" è stato modificato da "_s) +
                     q.text(u"ModUtente"_s).trimmed() + u" il "_s +
                     (quando.isValid() ? quando.toString(u"dd/MM/yyyy HH:mm:ss"_s) : QString()) +
                     (f ? u" dopo il caricamento: ricaricarla prima di salvare."_s
                        : u" dopo il caricamento: ricaricarlo prima di salvare."_s);
            return std::nullopt;
        }
    }
    const qint64 nuova = memorizzata + 1;
    QVariantList valori{nuova};
    valori += chiave;
    c.exec(u"UPDATE "_s + tabella + u" SET Revisione = ? WHERE "_s + condizione, valori);
    return nuova;
}

}  // namespace db
