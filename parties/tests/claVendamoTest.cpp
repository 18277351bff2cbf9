// The calls of the member-register web service before and after its client is registered.

#include "parties/claVendamo.h"

#include "common/run/Servizi.h"
#include "common/testing/ScriptedPrompt.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct VendamoFinto : ServiziVendamo {
    QStringList chiamate;
    bool InserisciPagamento(const QString& cf, const claVendamoPagamento& p, const QString& t,
                            QString& id) override {
        chiamate << cf + u' ' + t + u' ' + QString::number(p.Dettagli.Count());
        id = u"P1"_s;
        return true;
    }
    bool AggiornaPagamentoContabilizzato(const QString& cf, const QString& t, bool abbuono) override {
        chiamate << cf + u' ' + t + (abbuono ? u" A"_s : u" P"_s);
        return true;
    }
    bool EliminaPagamento(const QString& cf, const QString& t, Amount importo) override {
        chiamate << cf + u' ' + t + u' ' + QString::number(importo.raw());
        return false;
    }
    bool EliminaQuotaContabilizzata(const QString& cf, const QString& t, qint32 clifor) override {
        chiamate << cf + u' ' + t + u' ' + QString::number(clifor);
        return true;
    }
};

TEST(claVendamo, UnregisteredCallsFailWithTheirLine) {
    UseScriptedPrompt p;
    claVendamo v;
    v.CFEnte = u"80012345678"_s;
    claVendamoPagamento pagamento;
    QString id = u"prima"_s;
    EXPECT_FALSE(v.InserisciPagamento(pagamento, u"Vendm<ID>12"_s, id));
    EXPECT_FALSE(v.AggiornaPagamentoContabilizzato(u"VendmP<ID>3"_s, false));
    EXPECT_FALSE(v.EliminaPagamento(u"VendmA<ID>4<IdQuota>5"_s, Amount::fromUnits(10)));
    EXPECT_FALSE(v.EliminaQuotaContabilizzata(u"VendmQ<ID>5<Tipo>1"_s, 12));
    EXPECT_EQ(id, u"prima"_s);
    EXPECT_EQ(p->texts(),
              (QStringList{
                  u"Servizio web Vendamo, InserisciPagamento: funzione non disponibile in questa versione."_s,
                  u"Servizio web Vendamo, AggiornaPagamentoContabilizzato: funzione non disponibile in "
                  u"questa versione."_s,
                  u"Servizio web Vendamo, EliminaPagamento: funzione non disponibile in questa versione."_s,
                  u"Servizio web Vendamo, EliminaQuotaContabilizzata: funzione non disponibile in questa "
                  u"versione."_s}));
}

TEST(claVendamo, RegisteredClientGetsTheCallsAndTheirResults) {
    UseScriptedPrompt p;
    auto finto = std::make_shared<VendamoFinto>();
    Servizi::InUso<ServiziVendamo> uso(finto);
    claVendamo v;
    v.CFEnte = u"80012345678"_s;
    claVendamoPagamento pagamento;
    const QString k = pagamento.Dettagli.AddNew();
    EXPECT_EQ(k, u"R00001"_s);
    pagamento.Dettagli.Item(k).IdQuota = u"Q9"_s;
    pagamento.Dettagli.AddNew();
    EXPECT_EQ(pagamento.Dettagli.Item(2).ID, u"R00002"_s);
    QString id;
    EXPECT_TRUE(v.InserisciPagamento(pagamento, u"Vendm<ID>12"_s, id));
    EXPECT_EQ(id, u"P1"_s);
    EXPECT_TRUE(v.AggiornaPagamentoContabilizzato(u"VendmA<ID>4"_s, true));
    EXPECT_FALSE(v.EliminaPagamento(u"VendmP<ID>3"_s, Amount::fromUnits(10)));
    EXPECT_TRUE(v.EliminaQuotaContabilizzata(u"VendmQ<ID>5<Tipo>1"_s, 12));
    EXPECT_EQ(finto->chiamate,
              (QStringList{u"80012345678 Vendm<ID>12 2"_s, u"80012345678 VendmA<ID>4 A"_s,
                           u"80012345678 VendmP<ID>3 100000"_s, u"80012345678 VendmQ<ID>5<Tipo>1 12"_s}));
    EXPECT_TRUE(p->texts().isEmpty());
}

}  // namespace
