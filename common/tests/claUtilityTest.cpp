/*
 * Covers two sides of claUtility: splitting typed account codes into numeric parts, which needs no
 * database, and reading or creating settings through the connection held in the run state. The
 * second side runs once for each database kind, and the connection must be in place before the
 * first lookup.
 */
#include "common/run/RunState.h"
#include "common/run/claUtility.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"

#include <gtest/gtest.h>

namespace {

TEST(claUtility, SplitsTypedCodes) {
    claUtility u;
    struct Ep {
        const char* testo;
        int m, c, p;
    };
    // Dots and spaces both separate. Fewer than three parts, or parts that are not numbers, give
    // all zeros.
    for (const Ep& e : {Ep{"3.10.5", 3, 10, 5}, Ep{"3 10 5", 3, 10, 5}, Ep{"3.10", 0, 0, 0},
                        Ep{"3.10.5.7.9", 3, 10, 5}, Ep{"a.b.c", 0, 0, 0}}) {
        // The same object serves all cases, so the zeros expected after "3 10 5" also prove that a
        // failed split clears the earlier result.
        u.ScomponiPdcEP(QString::fromLatin1(e.testo));
        EXPECT_EQ(u.Mastro, e.m) << e.testo;
        EXPECT_EQ(u.Conto, e.c) << e.testo;
        EXPECT_EQ(u.Partita, e.p) << e.testo;
    }
    u.ScomponiPdcEP(QStringLiteral("3.10.5.7.9"));
    // Whatever follows the third part stays together as one text.
    EXPECT_EQ(u.Parti().value(3), u"7.9");

    struct F {
        const char* testo;
        const char* tipo;
        int t, c, k, v;
    };
    // The letter is optional and is turned to upper case. An unknown letter voids the whole code,
    // while a missing fourth number just reads as 0.
    for (const F& f : {F{"u.1.2.3.4", "U", 1, 2, 3, 4}, F{"1.2.3", "", 1, 2, 3, 0},
                       F{"X.1.2.3", "", 0, 0, 0, 0}, F{"E 4 5 6", "E", 4, 5, 6, 0}}) {
        u.ScomponiPdcF(QString::fromLatin1(f.testo));
        EXPECT_EQ(u.Tipo, QString::fromLatin1(f.tipo)) << f.testo;
        EXPECT_EQ(u.Titolo, f.t) << f.testo;
        EXPECT_EQ(u.Categoria, f.c) << f.testo;
        EXPECT_EQ(u.Capitolo, f.k) << f.testo;
        EXPECT_EQ(u.Voce, f.v) << f.testo;
    }
    u.ScomponiCdC(QStringLiteral("1.2.3"));
    EXPECT_EQ(u.CdC3, 3);
    u.ScomponiCdC(QStringLiteral("5"));
    // A code with a single part must also clear the 3 left in CdC3 by the call before.
    EXPECT_EQ(u.CdC1 + u.CdC2 + u.CdC3, 0);
    EXPECT_THROW(u.ScomponiPdcEP(QStringLiteral("300.1.1")), claUtility::Overflow);
}

class ConfigurazioneTest : public ::testing::TestWithParam<DbKind> {};

TEST_P(ConfigurazioneTest, MappingsFromTheParameterTable) {
    SORVANE_REQUIRE_KIND(GetParam());
    testing_db::ScratchDb db(GetParam());
    Globale::Run().cnAzienda = db.connect();
    db::Connection& c = *Globale::Run().cnAzienda;
    c.exec(
        QStringLiteral("CREATE TABLE Abilitazioni (Parametro VARCHAR(255), Valore VARCHAR(255), Note TEXT)"));
    c.exec(QStringLiteral(
        "CREATE TABLE TabSerie (Codice INTEGER, Mastro SMALLINT, Conto SMALLINT, Partita SMALLINT, "
        "Descrizione VARCHAR(50))"));
    c.exec(
        QStringLiteral("INSERT INTO Abilitazioni (Parametro, Valore) VALUES ('Map_A', '1'), ('Map_B', NULL), "
                       "('MapXA', '2'), ('Altro', '3')"));
    c.exec(
        QStringLiteral("INSERT INTO TabSerie VALUES (4, 1, 2, 3, 'Banca Uno'), (9, 1, 2, 3, 'Banca Due')"));
    claUtility u;
    ASSERT_TRUE(u.CaricaConfigurazione(QStringLiteral("Map_")));  // "_" is not a wildcard
    // A NULL Valore gives an empty text after the bar and does not drop the row.
    EXPECT_EQ(u.Tabella, (QStringList{QStringLiteral("Map_A|1"), QStringLiteral("Map_B|")}));

    UseScriptedPrompt p;
    // The first lookup finds nothing and returns an empty text, but it leaves a row behind, so the
    // second one returns "-". The key is trimmed: " 12 " and "12" share the one row counted below.
    EXPECT_EQ(u.TrovaConfigurazione(QStringLiteral("P"), QStringLiteral(" 12 "), true), QString());
    EXPECT_EQ(u.TrovaConfigurazione(QStringLiteral("P"), QStringLiteral("12"), true), u"-");
    EXPECT_EQ(u.TrovaConfigurazione(QStringLiteral("P"), QStringLiteral("13"), true, QStringLiteral("T")),
              QString());
    EXPECT_EQ(c.scalarInt(QStringLiteral("SELECT COUNT(*) FROM Abilitazioni WHERE Parametro LIKE 'P1%'")), 1);

    // Both series have the same account 1, 2, 3, so the description decides. "Banca" fits both and
    // gives 4, "Due" fits only 9.
    EXPECT_EQ(u.GetSerieMR(1, 2, 3, QStringLiteral("Banca")), 4);
    EXPECT_EQ(u.GetSerieMR(1, 2, 3, QStringLiteral("Due")), 9);
    EXPECT_EQ(u.GetSerieMR(1, 2, 4), 0);
    EXPECT_EQ(p->last(), u"Attenzione, serie automatica non trovata per il conto cassa/banca indicato");
    // The run state outlives db, so the connection is given back before db is destroyed.
    Globale::Run().cnAzienda.reset();
}

INSTANTIATE_TEST_SUITE_P(Kinds, ConfigurazioneTest, SORVANE_BOTH_KINDS, KindName());

}  // namespace
