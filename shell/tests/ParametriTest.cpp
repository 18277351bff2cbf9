/*
 * Checks how claAbilitazioni reads and writes the named rows of the Abilitazioni table, on both
 * database kinds. Test rows go in by plain SQL through the connection held in Globale::Run(), and
 * are read back through an object that is handed no connection of its own. Several of its names
 * are overloaded: with a value to store they write, without one they read. A read also sets public
 * fields such as Note, so a check on such a field must come straight after the read it belongs to.
 */
#include "common/db/Parametri.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "shell/claAbilitazioni.h"
#include "shell/tests/Fixture.h"

#include <gtest/gtest.h>

namespace {

class Parametri : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        db_ = std::make_unique<testing_db::ScratchDb>(GetParam());
        // The reset comes before cnAzienda is assigned, so the test's connection goes into a fresh
        // run state.
        Globale::AzzeraRun();
        Globale::Run().cnAzienda = db_->connect();
        fixture::creaTabelleEnte(cn());
    }
    // Runs before the fixture's members are destroyed, so the run state is reset while db_ still
    // exists.
    void TearDown() override { Globale::AzzeraRun(); }
    db::Connection& cn() { return *Globale::Run().cnAzienda; }
    // Inserts without looking for a row of the same name, which lets a test create duplicates on
    // purpose. Left out, the note is stored as NULL.
    void riga(const QString& p, const QVariant& v, const QVariant& n = {}) {
        cn().exec(QStringLiteral("INSERT INTO Abilitazioni (Parametro, Valore, Note) VALUES (?, ?, ?)"),
                  {p, v, n});
    }
    // Reads the column by SQL instead of through the object, so a.Note keeps what the last read
    // left there.
    QString nota(const QString& p) {
        return cn()
            .scalar(QStringLiteral("SELECT Note FROM Abilitazioni WHERE Parametro = ?"), {p})
            .toString();
    }
    std::unique_ptr<testing_db::ScratchDb> db_;
    claAbilitazioni a;
};

TEST_P(Parametri, ReadingRulesOnOddValues) {
    struct Caso {
        const char* valore;
        bool interruttore;
        int intero;
    };
    // Text is read by its leading number: " 30" gives 30, "7abc" gives 7, "parola" gives 0. Halves
    // round to the even neighbour, so "2.5" gives 2 and "3.5" gives 4. The switch looks at the
    // value before rounding: "0.4" is on although its integer is 0.
    const Caso casi[] = {{"1", true, 1},   {"-1", true, -1},     {"2", true, 2},    {"0", false, 0},
                         {"", false, 0},   {"parola", false, 0}, {" 30", true, 30}, {"2.5", true, 2},
                         {"3.5", true, 4}, {"7abc", true, 7},    {"0.4", true, 0}};
    for (const Caso& c : casi) {
        // Without this the second case would add a second row of the same name, and such a name
        // reads as missing.
        cn().exec(QStringLiteral("DELETE FROM Abilitazioni"));
        riga(QStringLiteral("PagoPA"), QString::fromLatin1(c.valore));
        riga(QStringLiteral("AlertGGContratti"), QString::fromLatin1(c.valore));
        EXPECT_EQ(a.PagoPA(), c.interruttore) << c.valore;
        EXPECT_EQ(a.AlertGGContratti(), c.intero) << c.valore;
    }
    cn().exec(QStringLiteral("DELETE FROM Abilitazioni"));
    EXPECT_FALSE(a.PagoPA());  // missing row
    EXPECT_EQ(a.AlertGGContratti(), 0);

    // A value of blanks only falls back to "N".
    riga(QStringLiteral("NumerazioneFatture"), QStringLiteral("   "));
    EXPECT_EQ(a.NumerazioneFatture(), u"N");
    riga(QStringLiteral("ImportaFatture"), QStringLiteral("  G "));
    EXPECT_EQ(a.ImportaFatture(), u"G");  // trimmed
    riga(QStringLiteral("OI_Ente"), QStringLiteral("  Ordine "));
    EXPECT_EQ(a.OI_Ente(), u"  Ordine ");  // raw
    // The argument is part of the row's name: "1.2.3" looks for T2000PdcEP_1.2.3, so "1.2.4" finds
    // no row.
    riga(QStringLiteral("T2000PdcEP_1.2.3"), QStringLiteral("1"));
    EXPECT_TRUE(a.T2000PdcEP(QStringLiteral("1.2.3")));
    EXPECT_FALSE(a.T2000PdcEP(QStringLiteral("1.2.4")));
    riga(QStringLiteral("CigSuLiquidazione"), QStringLiteral("1"));
    EXPECT_TRUE(a.CIGLiquidazione());
    EXPECT_EQ(a.CIGLiquidazione(), a.CigSuLiquidazione());
    // This getter returns the note; the value "x" plays no part in the result.
    riga(QStringLiteral("PagoPaWS"), QStringLiteral("x"), QStringLiteral("<Url>https://nodo"));
    EXPECT_EQ(a.PagoPaWS(), u"<Url>https://nodo");
    riga(QStringLiteral("CertificazioneCredito"), QStringLiteral(" CSP "));
    EXPECT_EQ(a.CertificazioneCredito(), 1);
}

TEST_P(Parametri, NameHeldByTwoRowsReadsAsMissing) {
    riga(QStringLiteral("FatturaPA"), QStringLiteral("1"), QStringLiteral("n1"));
    EXPECT_TRUE(a.FatturaPA());
    EXPECT_EQ(a.Note, u"n1");
    riga(QStringLiteral("FatturaPA"), QStringLiteral("1"), QStringLiteral("n2"));
    // The second row hides the first as well, though both hold "1", and the failed read empties
    // the Note that held "n1".
    EXPECT_FALSE(a.FatturaPA());
    EXPECT_EQ(a.LeggiParametro(QStringLiteral("FatturaPA")), QString());
    EXPECT_EQ(a.Note, QString());
}

TEST_P(Parametri, NameWithApostropheIsBoundNotPasted) {
    // Pasted into the SQL text, this name would close its own quotes and the OR part would match
    // the Altro row. Bound as a parameter, it finds nothing until a row of exactly that name is
    // written.
    const QString nome = QStringLiteral("Firma d'Ordine' OR '1'='1");
    riga(QStringLiteral("Altro"), QStringLiteral("non questo"));
    EXPECT_EQ(a.LeggiParametro(nome), QString());
    ASSERT_TRUE(a.ScriviParametro(nome, QStringLiteral("Rossi")));
    EXPECT_EQ(a.LeggiParametro(nome), u"Rossi");
    EXPECT_EQ(a.LeggiParametro(QStringLiteral("Altro")), u"non questo");
    EXPECT_EQ(a.ControlloUtente(QStringLiteral("D'ANGELO")), QString());
    riga(QStringLiteral("D'ANGELO"), QStringLiteral("SoloEntrate"));
    EXPECT_EQ(a.ControlloUtente(QStringLiteral("D'ANGELO")), u"SoloEntrate");
}

TEST_P(Parametri, WritersKeepOrSetTheNote) {
    // Writing without a note keeps the note the row has.
    riga(QStringLiteral("SplitPayment"), QStringLiteral("U.1.2.3"), QStringLiteral("<Opz>1"));
    ASSERT_TRUE(a.ScriviParametro(QStringLiteral("SplitPayment"), QStringLiteral("U.1.2.4")));
    EXPECT_EQ(nota(QStringLiteral("SplitPayment")), u"<Opz>1");
    EXPECT_EQ(a.SplitPayment(), u"U.1.2.4");
    ASSERT_TRUE(a.SplitPayment(QStringLiteral("U.1.2.5")));
    EXPECT_EQ(nota(QStringLiteral("SplitPayment")), u"<Opz>1");
    ASSERT_TRUE(a.AlertGGContratti(30));
    EXPECT_EQ(a.AlertGGContratti(), 30);
    EXPECT_EQ(nota(QStringLiteral("AlertGGContratti")), u".");
    // A writer on a missing row creates it with the note ".".
    ASSERT_TRUE(a.AlboLumo(QStringLiteral("M")));
    EXPECT_EQ(a.AlboLumo(), u"M");
    EXPECT_EQ(a.Note, u".");
    // Note writers create a missing row with Valore "-" and keep Valore afterwards.
    ASSERT_TRUE(a.FatturaPA_Cfg(QStringLiteral("<Cfg>A")));
    EXPECT_EQ(a.FatturaPA_Cfg(), u"-");
    EXPECT_EQ(a.Note, u"<Cfg>A");
    // Updates the row that is there. Had it inserted another, the name would be held twice and the
    // next read would come back empty.
    ASSERT_TRUE(a.InserisciParametro(QStringLiteral("FatturaPA_Cfg"), QStringLiteral("XY")));
    EXPECT_EQ(a.FatturaPA_Cfg(), u"XY");
    EXPECT_EQ(a.Note, u"<Cfg>A");
}

TEST_P(Parametri, ProRataPerYearAndStampDuty) {
    Globale::Run().AnnoCorrente = 2024;
    ASSERT_TRUE(a.ProRataSep(3, Amount::fromUnits(12) + Amount::fromCents(50)));
    // The row's name joins the argument and the current year. The amount 12.50 is stored with a
    // decimal comma and no trailing zero, as "12,5", and reads back as 1250 cents.
    EXPECT_EQ(a.LeggiParametro(QStringLiteral("ProRata_3_2024")), u"12,5");
    EXPECT_EQ(a.ProRataSep(3), Amount::fromCents(1250));
    Globale::Run().AnnoCorrente = 2025;
    // With the year at 2025 the name sought is ProRata_3_2025, which has no row, so the amount is
    // zero.
    EXPECT_EQ(a.ProRataSep(3), Amount());

    UseScriptedPrompt p;
    struct Caso {
        const char* valore;
        const char* esito;
        const char* prestazione;
    };
    const Caso casi[] = {
        {"", "", ""}, {"S", "S", ""}, {"A|", "A", ""}, {"A|BOLLO2", "A", "BOLLO2"}, {"X", "X", ""}};
    for (const Caso& c : casi) {
        cn().exec(QStringLiteral("DELETE FROM Abilitazioni WHERE Parametro = 'BolloSuFatture'"));
        riga(QStringLiteral("BolloSuFatture"), QString::fromLatin1(c.valore));
        // A stale value is put in first, to show that a read without a second part clears the
        // field.
        a.BolloSuFatturePrestazione = QStringLiteral("vecchio");
        EXPECT_EQ(a.BolloSuFatture(), QString::fromLatin1(c.esito)) << c.valore;
        EXPECT_EQ(a.BolloSuFatturePrestazione, QString::fromLatin1(c.prestazione)) << c.valore;
    }
    // The five reads together raise a single message.
    ASSERT_EQ(p->texts().size(), 1);
    EXPECT_EQ(p->last(), u"Attenzione, attivazione bollo su fatture errata!");
}

TEST_P(Parametri, FailureIsShownAndReadsEmpty) {
    cn().exec(QStringLiteral("DROP TABLE Abilitazioni"));
    UseScriptedPrompt p;
    EXPECT_FALSE(a.PagoPA());
    EXPECT_FALSE(a.ScriviParametro(QStringLiteral("PagoPA"), 1));
    // Neither call throws: each returns false and shows one message. The first is headed
    // LeggiParametro because PagoPA() reads through that method.
    ASSERT_EQ(p->texts().size(), 2);
    EXPECT_TRUE(p->texts()[0].startsWith(u"LeggiParametro: Errore "));
    EXPECT_TRUE(p->texts()[1].startsWith(u"ScriviParametro: Errore "));
}

// Runs each TEST_P above once per database kind; without it their bodies would not run.
INSTANTIATE_TEST_SUITE_P(Kinds, Parametri, SORVANE_BOTH_KINDS, KindName());

}  // namespace
