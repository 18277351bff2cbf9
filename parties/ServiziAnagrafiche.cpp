/*
 * Answers the shared service interface by passing the value lists to Globale and the member import
 * to a claCliFor made for the call. The four web-service operations ignore their arguments and
 * hand their own name to claVendamo::NonDisponibile, whose result they return.
 */
#include "parties/ServiziAnagrafiche.h"

#include "common/run/FontiValueList.h"
#include "parties/claCliFor.h"
#include "parties/claVendamo.h"

QVector<VoceCliFor> ServiziAnagrafiche::CliFor(db::Connection& c) {
    return Globale::CliForDaTabella(c);
}

QByteArray ServiziAnagrafiche::FirmaCliFor(db::Connection& c) {
    return Globale::FirmaCliForDaTabella(c);
}

bool ServiziAnagrafiche::AggiornaIscrittiKUVAS() {
    return claCliFor().AggiornaIscrittiKUVAS();
}

// IdPagamento is left as the caller set it, so the result must be tested before it is used.
bool ServiziAnagrafiche::InserisciPagamento(const QString&, const claVendamoPagamento&, const QString&,
                                            QString&) {
    return claVendamo::NonDisponibile("InserisciPagamento");
}

bool ServiziAnagrafiche::AggiornaPagamentoContabilizzato(const QString&, const QString&, bool) {
    return claVendamo::NonDisponibile("AggiornaPagamentoContabilizzato");
}

bool ServiziAnagrafiche::EliminaPagamento(const QString&, const QString&, Amount) {
    return claVendamo::NonDisponibile("EliminaPagamento");
}

bool ServiziAnagrafiche::EliminaQuotaContabilizzata(const QString&, const QString&, qint32) {
    return claVendamo::NonDisponibile("EliminaQuotaContabilizzata");
}
