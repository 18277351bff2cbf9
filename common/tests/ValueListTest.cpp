// Value lists of coded grid columns, and the customer/supplier list kept for the run
// above 1000 rows.

#include "common/run/FontiValueList.h"
#include "common/run/RunState.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/ServiziDiProva.h"
#include "common/testing/TestDb.h"
#include "common/widgets/ValueLists.h"

#include <gtest/gtest.h>

namespace {

// The tests share the process-wide run state in Globale::Run(), so SetUp fills it and TearDown
// empties it around each one. The parameter is the database kind, and every test works on tables
// it has created and filled itself.
class ValueListTest : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        db_ = std::make_unique<testing_db::ScratchDb>(GetParam());
        RunState& run = Globale::Run();
        run.cnAzienda = db_->connect();
        run.FlInterna = false;
        // The cost centre test relies on this year: rows whose validity ended in 2023 must drop
        // out, and rows that start in 2024 must stay.
        run.AnnoCorrente = 2024;
        db::Connection& c = *run.cnAzienda;
        c.exec(QStringLiteral(
            "CREATE TABLE Abilitazioni (Parametro VARCHAR(255), Valore VARCHAR(255), Note TEXT)"));
        c.exec(QStringLiteral("CREATE TABLE CliFor (Codice INTEGER, RagSoc VARCHAR(100))"));
        Globale::SvuotaCacheCliFor();
        Globale::AggiornaCacheCliFor();  // drops the copy a previous test left
    }
    // The run state outlives the fixture. The connection has to be released here because db_, the
    // scratch database it belongs to, is destroyed after TearDown.
    void TearDown() override {
        Globale::SvuotaCacheCliFor();
        Globale::Run().cnAzienda.reset();
        Globale::Run().AnnoCorrente = 0;
    }
    db::Connection& c() { return *Globale::Run().cnAzienda; }

    // Adds customers with codes da to a, both ends included, so clienti(1001, 1001) adds exactly
    // one row. Names are padded to five digits: code 7 becomes "CLIENTE 00007". One transaction
    // covers the whole batch, which spares a commit for each of up to 1001 rows.
    void clienti(int da, int a) {
        db::Transaction t(c());
        for (int i = da; i <= a; ++i)
            c().exec(QStringLiteral("INSERT INTO CliFor (Codice, RagSoc) VALUES (?, ?)"),
                     {i, QStringLiteral("CLIENTE %1").arg(i, 5, 10, QLatin1Char('0'))});
        t.commit();
    }
    // Returns the shown texts in list order, so comparing the result with a literal list checks
    // the order as well as the content.
    static QStringList testi(const GridValueList& l) {
        QStringList t;
        for (const auto& it : l.items()) t << it.text;
        return t;
    }

    UseScriptedPrompt prompt_;
    std::unique_ptr<testing_db::ScratchDb> db_;
};

// Pins the limit from both sides: 1000 rows leave no copy, 1001 rows create one. List counts are
// one above the row counts because a blank entry comes first.
TEST_P(ValueListTest, CustomerCopyOnlyAboveAThousandRows) {
    clienti(1, 1000);
    GridValueList l1;
    Globale::CaricaValueListCliFor(l1);
    EXPECT_EQ(Globale::CacheCliFor(), nullptr);
    ASSERT_EQ(l1.count(), 1001);
    // The blank entry has a null value but a text of one space, not an empty string.
    EXPECT_TRUE(l1.items()[0].value.isNull());
    EXPECT_EQ(l1.items()[0].text, QStringLiteral(" "));
    EXPECT_EQ(l1.items()[1].text, QStringLiteral("1 - CLIENTE 00001"));

    clienti(1001, 1001);
    GridValueList l2;
    Globale::CaricaValueListCliFor(l2);
    // The copy appears as a side effect of loading a list, and it holds the blank entry too: 1001
    // rows + 1 = 1002.
    ASSERT_NE(Globale::CacheCliFor(), nullptr);
    EXPECT_EQ(Globale::CacheCliFor()->count(), 1002);
    EXPECT_EQ(l2.count(), 1002);

    // Later grids copy the list; a grid that has one keeps it.
    GridModel griglia;
    Globale::AggiungiValueListCliFor(griglia);
    Globale::AggiungiValueListCliFor(griglia);
    EXPECT_EQ(griglia.valueList(QStringLiteral("CliFor")).count(), 1002);
}

// The table is changed with plain SQL and nothing tells the copy about it, so each load has to
// notice the change by itself. Row counts run 1001, 1002, 1001, 1001, 1000, 1001. The fourth step
// therefore lands on the limit and the fifth goes above it again.
TEST_P(ValueListTest, CustomerCopyFollowsInsertDeleteAndRename) {
    clienti(1, 1001);
    GridValueList prima;
    Globale::CaricaValueListCliFor(prima);
    ASSERT_NE(Globale::CacheCliFor(), nullptr);

    struct Passo {
        const char* sql;
        const char* atteso;   // a text the list must show
        const char* assente;  // a text it must no longer show
    };
    const Passo passi[] = {
        {"INSERT INTO CliFor (Codice, RagSoc) VALUES (2000, 'NUOVO')", "2000 - NUOVO", nullptr},
        {"DELETE FROM CliFor WHERE Codice = 5", nullptr, "5 - CLIENTE 00005"},
        {"UPDATE CliFor SET RagSoc = 'ROSSI SPA' WHERE Codice = 7", "7 - ROSSI SPA", "7 - CLIENTE 00007"},
        // One row out and one in: the count is the same as before.
        {"DELETE FROM CliFor WHERE Codice = 8", nullptr, "8 - CLIENTE 00008"},
        {"INSERT INTO CliFor (Codice, RagSoc) VALUES (2001, 'ALTRO')", "2001 - ALTRO", nullptr},
    };
    for (const Passo& p : passi) {
        c().exec(QString::fromLatin1(p.sql));
        // A new list for every step, so that a text found in it can only come from this load and
        // not from an earlier one.
        GridValueList l;
        Globale::CaricaValueListCliFor(l);
        const QStringList t = testi(l);
        if (p.atteso) {
            EXPECT_TRUE(t.contains(QString::fromLatin1(p.atteso))) << p.sql;
        }
        if (p.assente) {
            EXPECT_FALSE(t.contains(QString::fromLatin1(p.assente))) << p.sql;
        }
        // Compares with the live table plus the blank entry. This catches lost or doubled rows,
        // which the text checks above would miss.
        EXPECT_EQ(l.count(), c().scalarInt(QStringLiteral("SELECT COUNT(*) FROM CliFor")) + 1) << p.sql;
    }

    // Back to 1000 rows: no copy, and the list is read from the table.
    c().exec(QStringLiteral("DELETE FROM CliFor WHERE Codice > 1000 OR Codice = 1"));
    // The delete removes codes 1, 1001, 2000 and 2001 and leaves 997 rows. The load must then let
    // go of the copy that the previous step still held.
    GridValueList dopo;
    Globale::CaricaValueListCliFor(dopo);
    EXPECT_EQ(Globale::CacheCliFor(), nullptr);
    EXPECT_FALSE(testi(dopo).contains(QStringLiteral("2000 - NUOVO")));
}

TEST_P(ValueListTest, PlainNamesWithTheParameter) {
    // Two rows stay far below the limit, so the list comes from the table. With the parameter set
    // to '1' the "code - " prefix disappears, while the blank entry remains.
    clienti(1, 2);
    c().exec(
        QStringLiteral("INSERT INTO Abilitazioni (Parametro, Valore, Note) VALUES ('FendriTlc', '1', '.')"));
    GridValueList l;
    Globale::CaricaValueListCliFor(l);
    EXPECT_EQ(testi(l), (QStringList{" ", "CLIENTE 00001", "CLIENTE 00002"}));
}

TEST_P(ValueListTest, TableListsOfTheEntity) {
    c().exec(QStringLiteral(
        "CREATE TABLE TabIvaCod (Codice VARCHAR(5), Descrizione VARCHAR(50), Tipo VARCHAR(1))"));
    c().exec(QStringLiteral(
        "CREATE TABLE TabIvaReg (Codice SMALLINT, Descrizione VARCHAR(50), FlagCF VARCHAR(1))"));
    c().exec(
        QStringLiteral("CREATE TABLE TabCdC (CdC1 SMALLINT, CdC2 SMALLINT, CdC3 SMALLINT, "
                       "Descrizione VARCHAR(50), AnnoIni INTEGER, AnnoFin INTEGER)"));
    c().exec(QStringLiteral("CREATE TABLE TabUPB (Codice INTEGER, CodCdR SMALLINT)"));

    GridValueList iva;
    Globale::CaricaValueListIvaCod(iva, true);
    // The fixed entry is there even when the table is empty. Once there are rows, it follows them.
    EXPECT_EQ(testi(iva), QStringList{QStringLiteral("Importo IVA Indetraibile")});
    c().exec(
        QStringLiteral("INSERT INTO TabIvaCod VALUES ('22', 'Aliquota 22%', 'I'), ('P1', 'Pro rata', 'P')"));
    GridValueList iva2, iva3;
    // With true the row of type 'P' is left out. With false both rows are kept, and the fixed
    // entry brings the count to 3.
    Globale::CaricaValueListIvaCod(iva2, true);
    Globale::CaricaValueListIvaCod(iva3, false);
    EXPECT_EQ(testi(iva2), (QStringList{"22 - Aliquota 22%", "Importo IVA Indetraibile"}));
    EXPECT_EQ(iva3.count(), 3);
    EXPECT_EQ(iva3.items().last().value.toString(), QStringLiteral("  "));

    c().exec(QStringLiteral("INSERT INTO TabIvaReg VALUES (1, 'Vendite', 'C'), (2, 'Acquisti', 'F')"));
    GridValueList reg;
    Globale::CaricaValueListRegistriIva(reg, QStringLiteral("F"));
    // Only the register whose FlagCF equals the argument is listed, and here the text carries no
    // code prefix and no blank entry is added.
    EXPECT_EQ(testi(reg), QStringList{QStringLiteral("Acquisti")});
    GridValueList nessuno;
    Globale::CaricaValueListRegistriIva(nessuno, QStringLiteral("F' OR '1'='1"));  // a value, never SQL
    EXPECT_EQ(nessuno.count(), 0);

    // Two of the four rows must drop out: 'Livello 2', whose third part is 0, and 'Chiuso', which
    // ended in 2023. A NULL year leaves that side of the validity open.
    c().exec(
        QStringLiteral("INSERT INTO TabCdC VALUES (1, 1, 0, 'Livello 2', NULL, NULL), "
                       "(1, 1, 2, 'Segreteria', NULL, NULL), (1, 1, 3, 'Chiuso', 2020, 2023), "
                       "(1, 2, 1, 'Formazione', 2024, NULL)"));
    GridValueList cdc;
    Globale::CaricaValueListCdC(cdc);
    // Loading into the same list a second time must not double its entries.
    Globale::CaricaValueListCdC(cdc);
    EXPECT_EQ(testi(cdc), (QStringList{"1.1.2 - Segreteria", "1.2.1 - Formazione"}));
    EXPECT_EQ(cdc.items()[0].value.toString(), QStringLiteral("1.1.2"));

    c().exec(QStringLiteral("INSERT INTO TabUPB VALUES (10, 3), (11, NULL)"));
    EXPECT_EQ(Globale::CdRDaUPB(10), 3);
    // A row with a NULL CodCdR and a code that has no row both give 0, so a caller cannot tell the
    // two cases apart.
    EXPECT_EQ(Globale::CdRDaUPB(11), 0);
    EXPECT_EQ(Globale::CdRDaUPB(99), 0);
    EXPECT_TRUE(prompt_->shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, ValueListTest, SORVANE_BOTH_KINDS, KindName());

// Needs no database: one list is fixed, and the other comes from a service replaced by a lambda.
TEST(ValueListFisse, SourcesOfOtherSubsystems) {
    GridValueList dec;
    Globale::CaricaValueListDecorrenza(dec);
    ASSERT_EQ(dec.count(), 2);
    EXPECT_EQ(dec.textOf(1).value_or(QString()), QStringLiteral("Fine Mese"));

    auto tabelle = std::make_shared<testing_servizi::Tabelle>();
    // The expectation inside the lambda checks which table the caller asks for, at the moment it
    // asks.
    tabelle->tabelleCodici = [](const QString& tabella, bool) {
        EXPECT_EQ(tabella, QStringLiteral("TabSep"));
        return QVector<VoceCodice>{{1, QStringLiteral("Istituzionale"), false},
                                   {2, QStringLiteral("Commerciale"), true}};
    };
    Servizi::InUso<ServiziTabelle> uso(tabelle);
    GridValueList sep;
    // The result is the code of the entry whose last field is true, here 2, and not the first code
    // in the list.
    EXPECT_EQ(Globale::AttivitaDefault(sep), 2);
    EXPECT_EQ(Globale::AttivitaDefault(sep), 2);
    EXPECT_EQ(sep.count(), 2);  // filled once
}

}  // namespace
