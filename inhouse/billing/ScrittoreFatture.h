#pragma once
// The in-house invoice writer: every invoice the in-house runs make (the yearly
// fees, the protocol flow, the usage billing) is written here, through the
// sales-document engine, inside the run's transaction. The number is the
// register's next protocol, taken inside that transaction; the totals and the
// total in words are the engine's, from the rows written.

#include "invoices/claRicevute.h"

#include <QString>
#include <QVector>

namespace db {
class Connection;
}

namespace Interna {

// What an invoice written reports back.
struct FatturaScritta {
    int NumReg = 0;
    QDate DataReg;
    Amount Imponibile, ImportoIVA, ImportoIVASP, Totale;
};

class ScrittoreFatture {
  public:
    explicit ScrittoreFatture(db::Connection& c) : c_(c) {}

    // A head of the working year as the runs fill it: type "F", register,
    // date, customer, payment term, the body's IBAN, the stamp of now.
    static claRicevute Testa(int IvaReg, const QDate& DataReg, qint32 CliFor, const QString& CodPag);

    // Writes the head numbered by the register with its rows (their key is set
    // here). A refusal of the engine raises InfrastructureError with its lines,
    // so that the caller's transaction rolls back.
    FatturaScritta Scrivi(const claRicevute& testa, const QVector<RigaRicevuta>& righe);

  private:
    db::Connection& c_;
};

}  // namespace Interna
