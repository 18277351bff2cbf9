#pragma once
// The kind of call of an issued e-invoice sent to the exchange system through
// the e-invoicing web service, in the queue of calls (common/run/CodaChiamate.h):
// written in a transaction of its own when the user sends it, made once that
// transaction is committed. Its handler uploads the file and writes the
// transmission's identifier and date on the document. A file sent twice is a
// second transmission: a call interrupted while being made waits for the user
// in the list.

#include "common/run/CodaChiamate.h"

#include <QString>

namespace Chiamate {

extern const QString kInvioSdI;

// Writes the send of the document's file as a call in a transaction of its own
// and makes it once that transaction is committed (at the commit of an
// enclosing one, and never if that is rolled back). Gives the outcome of the
// call made now.
std::vector<Esito> InviaFatturaSdI(db::Connection& c, const QString& tipo, int ivaReg, int numReg, int anno,
                                   const QString& file);

// The text cut to the width of the Ricevute column.
QString TagliaColonnaRicevute(const char* colonna, const QString& testo);

}  // namespace Chiamate

// Registers the kind and its handler (idempotent).
void RegistraChiamateInvioSdI();
