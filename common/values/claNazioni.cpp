/*
 * Looks up one country with a query built from the arguments that are not empty, and copies the
 * row to the public fields once it is known to be the single match. Database errors, and having no
 * connection, end in a message and false; no match or several give false silently.
 */
#include "common/values/claNazioni.h"

#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"

#include <QStringList>

claNazioni::claNazioni(db::Connection* connessione) : cn_(connessione) {}

bool claNazioni::CercaNazione(const QString& descrizione, const QString& codISOA2, const QString& codISOA3,
                              const QString& myCodISOA3) {
    Descrizione.clear();
    CodISOA2.clear();
    CodISOA3.clear();
    CodISON3.clear();
    try {
        // Chosen at call time, so an object made without a connection follows whichever entity is
        // open now.
        db::Connection* cn = cn_ ? cn_ : Globale::Run().cnAzienda.get();
        if (!cn) throw InfrastructureError(QStringLiteral("Nessun ente aperto"));
        QStringList condizioni;
        QVariantList valori;
        const auto aggiungi = [&](const char* colonna, const QString& valore) {
            if (valore.isEmpty()) return;
            condizioni << QLatin1String(colonna) + QStringLiteral(" = ?");
            valori << valore;
        };
        aggiungi("Descrizione", descrizione);
        aggiungi("CodISOA2", codISOA2);
        aggiungi("CodISOA3", codISOA3);
        aggiungi("CodISON3", myCodISOA3);
        QString sql = QStringLiteral("SELECT Descrizione, CodISOA2, CodISOA3, CodISON3 FROM ") +
                      (Condivisa::FlBrenvik() ? QStringLiteral("Nazioni") : QStringLiteral("TabNazioni"));
        // Without conditions the whole table is read, which succeeds only if it holds one row.
        if (!condizioni.isEmpty())
            sql += QStringLiteral(" WHERE ") + condizioni.join(QStringLiteral(" AND "));
        auto q = cn->query(sql, valori);
        if (!q.next()) return false;
        // Held in locals until the second next() finds nothing, so an ambiguous search leaves the
        // fields empty.
        const QString d = q.text(0), a2 = q.text(1), a3 = q.text(2), n3 = q.text(3);
        if (q.next()) return false;
        Descrizione = d;
        CodISOA2 = a2;
        CodISOA3 = a3;
        CodISON3 = n3;
        return true;
    } catch (const InfrastructureError& e) {
        Seams::prompt().message(QStringLiteral("Errore: ") + e.text(), Buttons::Ok, Icon::Critical);
        return false;
    }
}
