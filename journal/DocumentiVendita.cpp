/*
 * Both operations get the invoices' service from one helper and forward to it on the caller's
 * connection, or end quietly when it is absent and nothing is linked.
 */
#include "journal/DocumentiVendita.h"

#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/Servizi.h"
#include "common/run/ServiziSottosistemi.h"

using namespace Qt::StringLiterals;

namespace documenti_vendita {

namespace {

ServiziRicevute* servizi(db::Connection& c, int Anno, int NumPN) {
    ServiziRicevute* s = Servizi::di<ServiziRicevute>();
    // Ricevute is queried only when the service is absent, so a null return also means no row
    // names this entry.
    if (!s && c.scalar(u"SELECT 1 FROM Ricevute WHERE Anno = ? AND NumPN = ?"_s, {Anno, NumPN}).isValid())
        throw InfrastructureError(u"Documenti di vendita collegati alla registrazione nr."_s +
                                  QString::number(NumPN) +
                                  u": funzione non disponibile in questa versione"_s);
    return s;
}

}  // namespace

void Rinumera(db::Connection& c, int Anno, int Vecchio, int Nuovo) {
    // The lookup uses Vecchio, the number the documents still carry; Nuovo would miss them.
    if (ServiziRicevute* s = servizi(c, Anno, Vecchio)) s->RinumeraRegistrazione(c, Anno, Vecchio, Nuovo);
}

void Scollega(db::Connection& c, int Anno, int NumPN) {
    if (ServiziRicevute* s = servizi(c, Anno, NumPN)) s->ScollegaRegistrazione(c, Anno, NumPN);
}

}  // namespace documenti_vendita
