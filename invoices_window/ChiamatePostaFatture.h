#pragma once
// The kind of call of an invoice, credit note or payment reminder mailed to its
// customer, in the queue of calls (common/run/CodaChiamate.h): written in a
// transaction of its own when the user sends it, made once that transaction is
// committed. Its handler prints the document, mails it and writes the sending
// on the document (InvioEmail, or SollecitiInviati for a reminder) in a
// transaction of its own. A mail sent twice reaches the customer twice: a call
// interrupted while being made waits for the user in the list.

#include "common/run/CodaChiamate.h"

#include <QDate>
#include <QString>

namespace Chiamate {

extern const QString kPostaFattura;

struct PostaFattura {
    QString tipo;  // "F" invoice, "N" credit note
    int ivaReg = 0;
    int numReg = 0;
    QDate data;
    int cliFor = 0;
    bool pec = false;        // on the certified-mail account
    bool sollecito = false;  // a payment reminder
    QString estremi;         // the reminder's particulars
};

// Writes the mailing as a call in a transaction of its own and makes it once
// that transaction is committed (at the commit of an enclosing one, and never
// if that is rolled back). Gives the outcome of the call made now.
std::vector<Esito> InviaPostaFattura(db::Connection& c, const PostaFattura& posta);

}  // namespace Chiamate

// Registers the kind and its handler (idempotent).
void RegistraChiamatePostaFatture();
