#pragma once
// The member-register web service as the journal, the orders and the
// assessments reach it: each call goes to this subsystem's services
// (ServiziCliFor), which make a claVendamo for the body and call it. Where no
// services are registered, the call says that the function is not available in
// this version and gives False. Tests register a fake of the services for the
// length of a test (testing_servizi::ClientiFornitori).

#include "common/values/Amount.h"

#include <QString>

struct claVendamoPagamento;

namespace ServizioVendamo {

// Posts the payment with its fee shares for the member named by the payer's
// reference; IdPagamento receives the new payment's identifier.
bool InserisciPagamento(const QString& CFEnte, const claVendamoPagamento& Pagamento, const QString& Travaso,
                        QString& IdPagamento);
// Marks a payment ("VendmP...") or, with FlAbbuono, a write-off as accounted.
bool AggiornaPagamentoContabilizzato(const QString& CFEnte, const QString& Travaso, bool FlAbbuono);
// Deletes a payment ("VendmP...") or write-off ("VendmA...") whose total is the amount.
bool EliminaPagamento(const QString& CFEnte, const QString& Travaso, Amount Importo);
// Removes the accounted mark of a fee ("VendmQ...") of the subject's member.
bool EliminaQuotaContabilizzata(const QString& CFEnte, const QString& Travaso, qint32 CliFor);

// Says that the call is not available in this version; gives False.
bool NonDisponibile(const char* operazione);

}  // namespace ServizioVendamo
