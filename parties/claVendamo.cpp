#include "parties/claVendamo.h"

#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "common/run/ServiziSottosistemi.h"

using namespace Qt::StringLiterals;

bool claVendamo::NonDisponibile(const char* operazione) {
    Seams::prompt().warning(u"Servizio web Vendamo, "_s + QString::fromLatin1(operazione) +
                            u": funzione non disponibile in questa versione."_s);
    return false;
}

bool claVendamo::InserisciPagamento(const claVendamoPagamento& Pagamento, const QString& Travaso,
                                    QString& IdPagamento) {
    ServiziCliFor* s = Servizi::di<ServiziCliFor>();
    return s ? s->InserisciPagamento(CFEnte, Pagamento, Travaso, IdPagamento)
             : NonDisponibile("InserisciPagamento");
}

bool claVendamo::AggiornaPagamentoContabilizzato(const QString& Travaso, bool FlAbbuono) {
    ServiziCliFor* s = Servizi::di<ServiziCliFor>();
    return s ? s->AggiornaPagamentoContabilizzato(CFEnte, Travaso, FlAbbuono)
             : NonDisponibile("AggiornaPagamentoContabilizzato");
}

bool claVendamo::EliminaPagamento(const QString& Travaso, Amount Importo) {
    ServiziCliFor* s = Servizi::di<ServiziCliFor>();
    return s ? s->EliminaPagamento(CFEnte, Travaso, Importo) : NonDisponibile("EliminaPagamento");
}

bool claVendamo::EliminaQuotaContabilizzata(const QString& Travaso, qint32 CliFor) {
    ServiziCliFor* s = Servizi::di<ServiziCliFor>();
    return s ? s->EliminaQuotaContabilizzata(CFEnte, Travaso, CliFor)
             : NonDisponibile("EliminaQuotaContabilizzata");
}

namespace {
QString& ultimaRisposta() {
    static QString r;
    return r;
}
}  // namespace

QString claVendamo::UltimaRisposta() {
    return ultimaRisposta();
}

void claVendamo::ImpostaUltimaRisposta(const QString& risposta) {
    ultimaRisposta() = risposta;
}
