#pragma once
// The reading of mode 14: the payments (or, on request, the write-offs) that
// the member-register web service holds for the body, split into their fee
// shares, each share matched with the assessment rows that the fee import wrote
// under the fee's reference, into the work table TmpAccRiscVD.
//
// A payment already posted (a collection-order row of the year carries its
// reference) gives one row noting its order and is not matched again; so a
// payment is never posted twice, also when the service's mark of a posting was
// refused. The posting marks each posted payment in the service through the
// outbox, after its commit (RegistraMarcheVendamo).

#include "common/values/Amount.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

class claVendamo;
namespace db {
class Connection;
}

namespace Riscossioni {

// The filters of the page.
struct FiltriVendamo {
    QDate Dal, Al;                       // the period (invalid: open)
    bool Abbuoni = false;                // write-offs instead of payments
    bool IncludiContabilizzati = false;  // also the payments the service marks as accounted
    int Metodo = 0;                      // the payment method (0: any)
};

// The payment methods of the filter in the order of its list, after its empty
// first entry: codes 8, 4, 2, 7, 5, 1, 3.
const std::vector<int>& MetodiPagamentoVendamo();

// The reference a posting carries for a payment of the service.
QString RiferimentoVendamo(const QString& id);

// The payer of a payment from another register, by the fiscal code the register
// gives: its code (0: unknown) and the note that tells why it is unknown or
// differs from the name the register gives.
struct PagatoreAlbo {
    int CliFor = 0;
    QString nota;
};
PagatoreAlbo ControllaPagatore(db::Connection& c, const QString& codiceFiscale, const QString& denominazione);

// Reads the service into TmpAccRiscVD (dropped and made again) on the body's
// connection `c`. The rows written, or nullopt when the service is not active or
// a call failed (its message shown); the rows written until then stay.
std::optional<int> CalcolaRiscossioniVendamo(db::Connection& c, claVendamo& v, int anno,
                                             const FiltriVendamo& f);

// The kind of the outbox's calls that mark a posted payment or write-off as
// accounted in the service, and the source mark of mode 14's posting that
// queues them (one per payment). Idempotent.
extern const QString kVendamoIncassoContabilizzato;
void RegistraMarcheVendamo();

}  // namespace Riscossioni
