/*
 * Forwards the web-service calls of other subsystems to whichever ServiziCliFor is registered, and
 * otherwise warns the user and gives false. The service is looked up at each call and not kept, so
 * one registered or replaced later is used from the next call on.
 */
#include "parties/ServizioVendamo.h"

#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "common/run/ServiziSottosistemi.h"
#include "parties/claVendamo.h"

using namespace Qt::StringLiterals;

namespace ServizioVendamo {

bool NonDisponibile(const char* operazione) {
    // The operation name is shown to the user and read as Latin-1, so it should be a plain ASCII
    // literal.
    Seams::prompt().warning(u"Servizio web Vendamo, "_s + QString::fromLatin1(operazione) +
                            u": funzione non disponibile in questa versione."_s);
    return false;
}

bool InserisciPagamento(const QString& CFEnte, const claVendamoPagamento& Pagamento, const QString& Travaso,
                        QString& IdPagamento) {
    // A null pointer means that nothing is registered; IdPagamento then stays untouched.
    ServiziCliFor* s = Servizi::di<ServiziCliFor>();
    return s ? s->InserisciPagamento(CFEnte, Pagamento, Travaso, IdPagamento)
             : NonDisponibile("InserisciPagamento");
}

bool AggiornaPagamentoContabilizzato(const QString& CFEnte, const QString& Travaso, bool FlAbbuono) {
    ServiziCliFor* s = Servizi::di<ServiziCliFor>();
    return s ? s->AggiornaPagamentoContabilizzato(CFEnte, Travaso, FlAbbuono)
             : NonDisponibile("AggiornaPagamentoContabilizzato");
}

bool EliminaPagamento(const QString& CFEnte, const QString& Travaso, Amount Importo) {
    ServiziCliFor* s = Servizi::di<ServiziCliFor>();
    return s ? s->EliminaPagamento(CFEnte, Travaso, Importo) : NonDisponibile("EliminaPagamento");
}

bool EliminaQuotaContabilizzata(const QString& CFEnte, const QString& Travaso, qint32 CliFor) {
    ServiziCliFor* s = Servizi::di<ServiziCliFor>();
    return s ? s->EliminaQuotaContabilizzata(CFEnte, Travaso, CliFor)
             : NonDisponibile("EliminaQuotaContabilizzata");
}

}  // namespace ServizioVendamo
