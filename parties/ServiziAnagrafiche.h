#pragma once
// The services this subsystem offers the others (ServiziCliFor): the customers
// and suppliers for the value lists, the member import of the body coded KUVAS
// that the main menu starts, and the calls of the member-register web service
// (not available until its client is built).

#include "common/run/ServiziSottosistemi.h"

class ServiziAnagrafiche : public ServiziCliFor {
  public:
    QVector<VoceCliFor> CliFor(db::Connection& c) override;
    QByteArray FirmaCliFor(db::Connection& c) override;
    void SvuotaCacheCliFor() override {}
    void AggiornaCacheCliFor() override {}
    bool AggiornaIscrittiKUVAS() override;
    bool InserisciPagamento(const QString& CFEnte, const claVendamoPagamento& Pagamento,
                            const QString& Travaso, QString& IdPagamento) override;
    bool AggiornaPagamentoContabilizzato(const QString& CFEnte, const QString& Travaso,
                                         bool FlAbbuono) override;
    bool EliminaPagamento(const QString& CFEnte, const QString& Travaso, Amount Importo) override;
    bool EliminaQuotaContabilizzata(const QString& CFEnte, const QString& Travaso, qint32 CliFor) override;
};
