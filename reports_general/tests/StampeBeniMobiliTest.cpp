// The movable-asset prints: the window says the inventory and the categories
// table are not available yet, and the jobs select by year, category, location
// pattern, free loan and discharge, with their headings.

#include "charts/tests/EnteProva.h"
#include "common/report/LavoroStampa.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestoStampa.h"
#include "common/values/Amount.h"
#include "reports_general/StampaBeniMobili.h"
#include "reports_general/StampaScadenzario.h"
#include "reports_general/frmStampeZ.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using C = FiltroStampa::Confronto;

class StampeBeniMobili : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        if (!Globale::Run().cnAzienda) GTEST_SKIP() << "no server";
    }
    void TearDown() override { ente_.reset(); }

    static OpzioniStampa opzioni(std::map<QString, bool> spunte, std::map<QString, QString> testi = {},
                                 QString categoria = {}) {
        OpzioniStampa o;
        o.Anno = 2025;
        o.spunte = std::move(spunte);
        o.testi = std::move(testi);
        if (!categoria.isEmpty()) o.scelte[u"cmbBeniMobili"_s] = categoria;
        return o;
    }
    // The filters as "field op value | group".
    static QString filtri(const LavoroStampa& l) {
        QStringList t;
        static const char* op[] = {"=", ">=", "<=", "<>", "Like", "empty", "not empty"};
        for (const FiltroStampa& f : l.filtri)
            t << f.campo + u' ' + QString::fromLatin1(op[int(f.confronto)]) + u' ' +
                     (f.valore.typeId() == QMetaType::QDate ? f.valore.toDate().toString(u"dd/MM/yyyy"_s)
                      : f.valore.metaType() == QMetaType::fromType<Amount>()
                          ? QString::number(f.valore.value<Amount>().raw())
                          : f.valore.toString()) +
                     (f.gruppoO ? u" |"_s + QString::number(f.gruppoO) : QString());
        return t.join(u"; "_s);
    }

    testing_run::RunDiProva run_;
    UseScriptedPrompt prompt_;
    std::unique_ptr<prova::EnteProva> ente_;
};

TEST_P(StampeBeniMobili, TheWindowSaysTheyAreNotAvailableYet) {
    StampeGenerali::RegistraCostruttori();
    for (const auto& [nome, didascalia] : {std::pair{31, u"Stampa Inventario Beni Mobili"_s},
                                           {48, u"Stampa Tabella Categorie Beni Mobili"_s}}) {
        SCOPED_TRACE(nome);
        frmStampeZ f;
        f.setNome(nome);
        f.Toolbar_ButtonClick(u"Anteprima"_s);
        EXPECT_EQ(prompt_->last(), didascalia + u": funzione non disponibile in questa versione."_s);
    }
}

TEST_P(StampeBeniMobili, TheJobsSelectAndHeadByTheOptions) {
    struct Caso {
        const char* nome;
        OpzioniStampa o;
        bool ammortamenti;
        const char *layout, *filtri, *intestazione;
        bool senzaTotale;
    };
    const Caso casi[] = {
        {"no option: bought up to the year, free loans out", opzioni({}), false, "InvBeniMobili",
         "BeniMobili.DataAcq <= 31/12/2025; BeniMobili.FlComodato = false",
         "\"INVENTARIO BENI MOBILI ANNO 2025\"", false},
        {"a location with a quote, kept as typed, and a category: no grand total",
         opzioni({{u"chkComodato"_s, true}}, {{u"txtUbicazione"_s, u"L'Aquila"_s}}, u"ARR"_s), false,
         "InvBeniMobili",
         "BeniMobili.DataAcq <= 31/12/2025; BeniMobili.Categoria = ARR; BeniMobili.Ubicazione Like L'Aquila",
         "\"INVENTARIO BENI MOBILI ANNO 2025 - Ubicazione: L'Aquila\"", true},
        {"the depreciation list: a pattern, the discharged at zero of earlier years out, its total kept",
         opzioni({{u"chkNoBeniScaricati"_s, true}}, {{u"txtUbicazione"_s, u"Sala*"_s}}, u"ARR"_s), true,
         "Ammortamenti",
         "BeniMobili.DataAcq <= 31/12/2025; BeniMobili.Categoria = ARR; BeniMobili.Ubicazione Like Sala*; "
         "BeniMobili.FlComodato = false; TmpAmmortamenti.Valore <> 0 |1; BeniMobili.DataSca empty  |1; "
         "BeniMobili.DataSca >= 01/01/2025 |1",
         "\"ELENCO AMMORTAMENTI ANNO 2025 - Ubicazione: Sala*\"", false},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        const LavoroStampa l = StampeGenerali::LavoroBeniMobili(k.o, k.ammortamenti);
        EXPECT_EQ(l.layout.toStdString(), k.layout);
        EXPECT_EQ(filtri(l).toStdString(), k.filtri);
        EXPECT_EQ(l.formule.at(u"Intestazione"_s).toStdString(), k.intestazione);
        EXPECT_EQ(l.sezioniSoppresse.contains(u"RF"_s), k.senzaTotale);
    }
}

TEST_P(StampeBeniMobili, TheCategoriesTablePrints) {
    ente_->c().exec(
        u"INSERT INTO TabCategorie (Codice, Descrizione) VALUES ('ARR', 'Arredi'), ('INF', "
        u"'Attrezzature informatiche')"_s);
    QString motivo;
    auto r = Stampe::PreparaLavoro(StampeGenerali::LavoroCategorieBeniMobili(), motivo);
    ASSERT_TRUE(r) << motivo.toStdString();
    prova::ConfrontaStampaConAtteso(*r, u"reports_general/tests/attesi/BeniMobili.txt"_s);
}

INSTANTIATE_TEST_SUITE_P(Kinds, StampeBeniMobili, SORVANE_BOTH_KINDS, KindName());

}  // namespace
