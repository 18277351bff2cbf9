// The calls of the member-register web service before and after its client is registered.

#include "parties/claVendamo.h"

#include "common/run/Servizi.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/ServiziDiProva.h"
#include "parties/widgets/ServiziAnagrafiche.h"

#include <gtest/gtest.h>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Without services, and with this build's services (the web-service client is not in it).
class claVendamoNonDisponibile : public ::testing::TestWithParam<bool> {};

TEST_P(claVendamoNonDisponibile, CallsFailWithTheirLine) {
    std::optional<Servizi::InUso<ServiziCliFor>> uso;
    if (GetParam()) uso.emplace(std::make_shared<ServiziAnagrafiche>());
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
INSTANTIATE_TEST_SUITE_P(Servizi, claVendamoNonDisponibile, ::testing::Bool());

TEST(claVendamo, CallsGoToTheRegisteredServices) {
    UseScriptedPrompt p;
    auto finto = std::make_shared<testing_servizi::ClientiFornitori>();
    QStringList chiamate;
    finto->inserisciPagamento = [&](const QString& cf, const claVendamoPagamento& pg, const QString& t,
                                    QString& id) {
        chiamate << cf + u' ' + t + u' ' + QString::number(pg.Dettagli.Count());
        id = u"P1"_s;
        return true;
    };
    finto->aggiornaPagamentoContabilizzato = [&](const QString& cf, const QString& t, bool abbuono) {
        chiamate << cf + u' ' + t + (abbuono ? u" A"_s : u" P"_s);
        return true;
    };
    finto->eliminaPagamento = [&](const QString& cf, const QString& t, Amount importo) {
        chiamate << cf + u' ' + t + u' ' + QString::number(importo.raw());
        return false;
    };
    finto->eliminaQuotaContabilizzata = [&](const QString& cf, const QString& t, qint32 clifor) {
        chiamate << cf + u' ' + t + u' ' + QString::number(clifor);
        return true;
    };
    Servizi::InUso<ServiziCliFor> uso(finto);
    claVendamo v;
    v.CFEnte = u"80012345678"_s;
    claVendamoPagamento pagamento;
    const QString k = pagamento.Dettagli.AddNew();
    EXPECT_EQ(k, u"N00001"_s);
    pagamento.Dettagli.Item(k).IdQuota = u"Q9"_s;
    pagamento.Dettagli.AddNew();
    EXPECT_EQ(pagamento.Dettagli.Item(2).ID(), u"N00002"_s);
    QString id;
    EXPECT_TRUE(v.InserisciPagamento(pagamento, u"Vendm<ID>12"_s, id));
    EXPECT_EQ(id, u"P1"_s);
    EXPECT_TRUE(v.AggiornaPagamentoContabilizzato(u"VendmA<ID>4"_s, true));
    EXPECT_FALSE(v.EliminaPagamento(u"VendmP<ID>3"_s, Amount::fromUnits(10)));
    EXPECT_TRUE(v.EliminaQuotaContabilizzata(u"VendmQ<ID>5<Tipo>1"_s, 12));
    EXPECT_EQ(chiamate,
              (QStringList{u"80012345678 Vendm<ID>12 2"_s, u"80012345678 VendmA<ID>4 A"_s,
                           u"80012345678 VendmP<ID>3 100000"_s, u"80012345678 VendmQ<ID>5<Tipo>1 12"_s}));
    EXPECT_TRUE(p->texts().isEmpty());
}

}  // namespace
