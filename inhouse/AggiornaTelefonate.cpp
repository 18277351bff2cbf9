/*
 * Copies a customer's contacts to another record and, on request, links its calls there too, in
 * one transaction whose failure becomes an unsuccessful result.
 */
#include "inhouse/AggiornaTelefonate.h"

#include "common/run/Errors.h"
#include "parties/claCliFor.h"

using namespace Qt::StringLiterals;

namespace Interna {

int ChiamateCliFor(db::Connection& c, qint32 CliFor) {
    return int(c.scalarInt(u"SELECT COUNT(*) FROM ChiamateCliFor WHERE CliFor = ?"_s, {CliFor}));
}

EsitoAggiornaTelefonate AggiornaTelefonate(db::Connection& c, qint32 vecchio, qint32 nuovo,
                                           bool conChiamate) {
    EsitoAggiornaTelefonate r;
    try {
        db::Transaction t(c);
        r.Contatti = claCliFor::CopiaContatti(c, vecchio, nuovo);
        if (conChiamate) {
            QVector<qint32> chiamate;
            {
                // The call numbers go into a list and the query ends with its block before the
                // inserts, which write to the very table it reads.
                db::Query q = c.query(
                    u"SELECT Chiamata FROM ChiamateCliFor WHERE CliFor = ? ORDER BY Chiamata"_s, {vecchio});
                while (q.next()) chiamate << qint32(q.integer(0));
            }
            for (qint32 n : std::as_const(chiamate))
                c.exec(u"INSERT INTO ChiamateCliFor (Chiamata, CliFor) VALUES (?, ?)"_s, {n, nuovo});
            r.Chiamate = int(chiamate.size());
        }
        t.commit();
        r.Riuscito = true;
    } catch (const std::exception& e) {
        Errori::Registra(e, u"AggiornaTelefonate"_s);
        // The counts may already be filled when a later step fails: 3 contacts copied and then
        // rolled back must be reported as 0.
        r = EsitoAggiornaTelefonate();
    }
    return r;
}

}  // namespace Interna
