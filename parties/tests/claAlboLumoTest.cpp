// The translation tables of the register product's exports, on an entity of each kind.

#include "parties/claAlboLumo.h"

#include "charts/tests/EnteProva.h"
#include "common/db/Parametri.h"
#include "common/testing/ScriptedPrompt.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Parameters serve as translation tables: "AlboLumo_P_" and a payment type, with an optional
// document kind such as "_R", and "AlboLumo_I_" for table 2. A payment value is an account and a
// series parted by a bar.
class claAlboLumoKinds : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam());
        // CASSA is there with and without a kind, RID and POS have values without a bar, and
        // "AlboLumoXP_A" only resembles a row of table 1.
        for (const auto& [nome, valore] :
             {std::pair{"AlboLumo_P_BONIFICO", "ACCOUNT|3"}, std::pair{"AlboLumo_P_CASSA_R", "CASSA|1"},
              std::pair{"AlboLumo_P_CASSA", "CASSA2|2"}, std::pair{"AlboLumo_P_RID", "DA PAGARE"},
              std::pair{"AlboLumo_P_POS", "-"}, std::pair{"AlboLumoXP_A", "estraneo"},
              std::pair{"AlboLumo_I_22", "22"}})
            ASSERT_TRUE(Parametri::ScriviParametro(QString::fromLatin1(nome), QString::fromLatin1(valore)));
    }
    std::unique_ptr<prova::EnteProva> ente_;
};

TEST_P(claAlboLumoKinds, PaymentTypesGiveAccountAndSeries) {
    UseScriptedPrompt p;
    struct Caso {
        const char* tipo;
        const char* documento;
        const char* valore;
        const char* conto;
        int serie;
    };
    // The row with the document kind wins: CASSA with R finds CASSA_R, giving account CASSA and
    // series 1. With F there is no such row, so plain CASSA answers with CASSA2 and 2. Spaces
    // around the type are ignored.
    for (const Caso& c :
         {Caso{"BONIFICO", "", "ACCOUNT|3", "ACCOUNT", 3},
          Caso{" BONIFICO ", "F", "ACCOUNT|3", "ACCOUNT", 3},  // no row of the kind
          Caso{"CASSA", "R", "CASSA|1", "CASSA", 1}, Caso{"CASSA", "F", "CASSA2|2", "CASSA2", 2},
          Caso{"RID", "R", "DA PAGARE", "", 0}, Caso{"POS", "", "-", "", 0}}) {
        claAlboLumo l;
        // Starting values that no row contains, to prove that every lookup overwrites them, even
        // with an empty account and series 0 when the value has no bar.
        l.Conto = u"prima"_s;
        l.Serie = 9;
        EXPECT_EQ(l.TrovaPagamento(QString::fromLatin1(c.tipo), false, QString::fromLatin1(c.documento)),
                  QString::fromLatin1(c.valore))
            << c.tipo << c.documento;
        EXPECT_EQ(l.Conto, QString::fromLatin1(c.conto)) << c.tipo;
        EXPECT_EQ(l.Serie, c.serie) << c.tipo;
    }
    EXPECT_TRUE(p->texts().isEmpty());
}

TEST_P(claAlboLumoKinds, UnknownTypeIsMarkedForMapping) {
    claAlboLumo l;
    // With false the lookup leaves no trace; with true it adds a "-" row to be filled in later.
    // The result is empty both times.
    EXPECT_EQ(l.TrovaPagamento(u"MAV"_s, false, u"R"_s), QString());
    EXPECT_FALSE(Parametri::LeggiParametro(u"AlboLumo_P_MAV"_s).Trovato);
    EXPECT_EQ(l.TrovaPagamento(u"MAV"_s, true, u"R"_s), QString());
    EXPECT_TRUE(l.Conto.isEmpty());
    EXPECT_EQ(l.Serie, 0);
    // Only the row without kind is made.
    EXPECT_EQ(Parametri::LeggiParametro(u"AlboLumo_P_MAV"_s).Valore, u"-"_s);
    EXPECT_FALSE(Parametri::LeggiParametro(u"AlboLumo_P_MAV_R"_s).Trovato);
    // Table 2 follows the same rule under its own prefix.
    EXPECT_EQ(l.TrovaTabella(2, u"10"_s, true), QString());
    EXPECT_EQ(Parametri::LeggiParametro(u"AlboLumo_I_10"_s).Valore, u"-"_s);
}

TEST_P(claAlboLumoKinds, TablesAreWrittenAndLoadedByTheirPrefixOnly) {
    claAlboLumo l;
    // Code and value are both trimmed before being stored, so the lookup by "4" finds "04".
    EXPECT_TRUE(l.AggiornaTabella(2, u" 4 "_s, u" 04 "_s));
    EXPECT_EQ(l.TrovaTabella(2, u"4"_s, false), u"04"_s);
    ASSERT_TRUE(l.CaricaTabella(1));
    // The underscores of the prefix are no wildcards: "AlboLumoXP_A" is not a row of table 1.
    EXPECT_EQ(l.Tabella, (QStringList{u"BONIFICO|ACCOUNT|3"_s, u"CASSA|CASSA2|2"_s, u"CASSA_R|CASSA|1"_s,
                                      u"POS|-"_s, u"RID|DA PAGARE"_s}));
    ASSERT_TRUE(l.CaricaTabella(2));
    // Rows come as code, bar, value, without the prefix. The order is that of text and not of
    // numbers: "22" precedes "4".
    EXPECT_EQ(l.Tabella, (QStringList{u"22|22"_s, u"4|04"_s}));
}

// Runs every test on both kinds of database, since the prefix search and the row order depend on
// its queries.
INSTANTIATE_TEST_SUITE_P(Kinds, claAlboLumoKinds, SORVANE_BOTH_KINDS, KindName());

}  // namespace
