#pragma once
// What the journal entries of invoices (ScritturaFattura) and of receipts
// (ScritturaRicevuta) build the same way: a new account row, the financial
// chapter of a row, a cost-centre row of a service, the treasury-flow fields and
// the PagoPA payment of an order row.

#include "invoices/ScritturaFattura.h"

#include "common/run/ScritturaContabile.h"

class claTabPrestazione;

namespace ScritturaVendite {

// A new account row of the entry on that account: the working year, this
// entry (NumReg -1), numbered after the last row.
Scrittura::Riga& NuovaRiga(Scrittura::Registrazione& pn, const ContoPdcEP& conto, const QString& segno);

// An account row that moves the financial accounting, on that chapter.
void Capitolo(Scrittura::Riga& r, const QString& tipo, int titolo, int categoria, int capitolo, int voce);
// The same on the service's chapter.
void Capitolo(Scrittura::Riga& r, const claTabPrestazione& s);
// The service's chapter on a financial row.
void Capitolo(Scrittura::RigaF& l, const claTabPrestazione& s);

// A new cost-centre row of the service numbered riga: its account and centres,
// its responsibility centre and budget unit where the year manages them.
Scrittura::RigaCdC& NuovaRigaCdC(Scrittura::Registrazione& pn, int riga, const claTabPrestazione& s,
                                 const QString& segno);

// The treasury payment-order flow's fields of an order row, when the flow is on
// and the cash account takes part in it.
void FlussoTesoreria(Scrittura::RigaF& l, const ContoPdcEP& cassa, int tipPag, const QString& codBollo,
                     const QString& provvisorio);

// The PagoPA payment of that IUV (trimmed, not empty); a stop when there is none.
int VersamentoPagoPA(const QString& iuv);

}  // namespace ScritturaVendite
