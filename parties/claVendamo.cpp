#include "parties/claVendamo.h"

#include "common/run/Seams.h"
#include "common/run/Servizi.h"

using namespace Qt::StringLiterals;

namespace {

// The registered client, or null after saying that the call is not available.
ServiziVendamo* servizio(const char* operazione) {
    if (ServiziVendamo* s = Servizi::di<ServiziVendamo>()) return s;
    Seams::prompt().warning(u"Servizio web Vendamo, "_s + QString::fromLatin1(operazione) +
                            u": funzione non disponibile in questa versione."_s);
    return nullptr;
}

}  // namespace

bool claVendamo::InserisciPagamento(const claVendamoPagamento& Pagamento, const QString& Travaso,
                                    QString& IdPagamento) {
    ServiziVendamo* s = servizio("InserisciPagamento");
    return s && s->InserisciPagamento(CFEnte, Pagamento, Travaso, IdPagamento);
}

bool claVendamo::AggiornaPagamentoContabilizzato(const QString& Travaso, bool FlAbbuono) {
    ServiziVendamo* s = servizio("AggiornaPagamentoContabilizzato");
    return s && s->AggiornaPagamentoContabilizzato(CFEnte, Travaso, FlAbbuono);
}

bool claVendamo::EliminaPagamento(const QString& Travaso, Amount Importo) {
    ServiziVendamo* s = servizio("EliminaPagamento");
    return s && s->EliminaPagamento(CFEnte, Travaso, Importo);
}

bool claVendamo::EliminaQuotaContabilizzata(const QString& Travaso, qint32 CliFor) {
    ServiziVendamo* s = servizio("EliminaQuotaContabilizzata");
    return s && s->EliminaQuotaContabilizzata(CFEnte, Travaso, CliFor);
}
