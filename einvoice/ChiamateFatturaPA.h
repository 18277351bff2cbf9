#pragma once
// The kinds of call to the e-invoicing service in the queue of calls
// (common/run/CodaChiamate.h): the accounting references of a received invoice
// once its entry is posted, and the buyer's outcome of a received invoice.
// Their handlers speak to the registered ServizioWebFPA on the entity's
// account, read when the call is made: no password is ever written in a row.

#include "common/run/CodaChiamate.h"

#include <QDate>
#include <QJsonObject>
#include <QString>

class claFPAPAssiva;

namespace Chiamate {

extern const QString kFpaProtocollo;        // the references of the posting (harmless to repeat)
extern const QString kFpaEsitoCommittente;  // the buyer's outcome (not harmless to repeat)

// What the references' call sends: the invoice as listed, with the entry's
// number ("PN" and its number), date, and the protocol.
QJsonObject DatiProtocolloFPA(const claFPAPAssiva& fattura, const QString& numReg, const QDate& dataReg,
                              const QString& numProt, const QDate& dataProt);
// What the outcome's call sends: "EC01" accepts, "EC02" refuses with its reason.
QJsonObject DatiEsitoCommittente(const claFPAPAssiva& fattura, const QString& esito, const QString& motivo);

// Writes the buyer's outcome as a call in a transaction of its own and makes it
// once that transaction is committed (at the commit of an enclosing one, and
// never if that is rolled back). Gives the outcome of the call made now (none
// when it waits for an enclosing commit).
std::vector<Esito> InviaEsitoCommittente(db::Connection& c, const claFPAPAssiva& fattura,
                                         const QString& esito, const QString& motivo);

}  // namespace Chiamate

// Registers the kinds above and their handlers (idempotent).
void RegistraChiamateFatturaPA();
