// Contract-expiry warnings, the CUP of a CIG and the fixed code tables.

#include "common/run/AvvisoContratti.h"
#include "common/run/FinestraTesto.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/TabelleFisse.h"
#include "common/testing/TestDb.h"

#include <gtest/gtest.h>

// Runs against a scratch database of the kind given as parameter, with the clock stopped at
// 15/12/2026, so that the day counts do not depend on the day of the run.
class Contratti : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        scratch = std::make_unique<testing_db::ScratchDb>(GetParam());
        ASSERT_TRUE(scratch->available());
        auto c = scratch->connect();
        // Column types come from the dialect, so the same statements build the tables on both
        // kinds of database.
        const Dialect& d = c->dialect();
        const QString testo = d.columnType(FieldType::Text, 100);
        const QString data = d.columnType(FieldType::DateTime);
        c->exec(QStringLiteral("CREATE TABLE Abilitazioni (Parametro %1, Valore %1, Note %2)")
                    .arg(testo, d.columnType(FieldType::Memo)));
        c->exec(QStringLiteral("CREATE TABLE CliFor (Codice %1, RagSoc %2)")
                    .arg(d.columnType(FieldType::Long), testo));
        c->exec(QStringLiteral(
                    "CREATE TABLE ContrattiCIG (Progressivo %1, CIG %2, CUP %2, CliFor %1, Descrizione %2, "
                    "DataSca %3, DataDis %3, FlChiuso %4)")
                    .arg(d.columnType(FieldType::Long), testo, data, d.columnType(FieldType::Boolean)));
        c->exec(QStringLiteral("INSERT INTO CliFor VALUES (12, 'STUDIO ALFA')"));
        const QVariant nessuna;
        // With today at 15/12/2026 and a 30-day warning the window ends on 14/01/2027. Row 1 falls
        // inside it, row 2 has already expired, row 3 is closed, row 4 has a DataDis but no
        // DataSca, row 5 has a CliFor of 0 and so no name to show, and row 6 lies beyond the
        // window.
        struct Riga {
            int prog;
            const char* cig;
            const char* cup;
            int clifor;
            const char* descrizione;
            QVariant sca, dis;
            bool chiuso;
        } righe[] = {
            {1, "Z001", "", 12, "Pulizie", QDate(2026, 12, 25), nessuna, false},
            {2, "Z001", "J12B34000", 12, "Vigilanza", QDate(2026, 12, 1), nessuna, false},
            {3, "Z002", "", 0, "Mensa", QDate(2026, 12, 20), nessuna, true},
            {4, "Z003", "", 12, "Manutenzione", nessuna, QDate(2026, 12, 20), false},
            {5, "Z004", "", 0, "Fotocopie", QDate(2026, 12, 31), nessuna, false},
            {6, "Z005", "", 12, "Assicurazione", QDate(2027, 3, 1), nessuna, false},
        };
        for (const Riga& r : righe) {
            c->exec(QStringLiteral("INSERT INTO ContrattiCIG VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                    {r.prog, QString::fromLatin1(r.cig), QString::fromLatin1(r.cup), r.clifor,
                     QString::fromLatin1(r.descrizione), r.sca, r.dis, r.chiuso});
        }
        // The code under test reaches the database through this global connection. scratch stays
        // with the fixture, because the database must outlive the connection.
        Globale::Run().cnAzienda = std::move(c);
        Seams::setClock(std::make_unique<FixedClock>(QDateTime(QDate(2026, 12, 15), QTime(8, 0))));
    }
    // Undoes the global state for the next test. The connection goes before scratch, which is
    // destroyed with the fixture, and the text handler goes because it refers to locals of a test
    // that has ended.
    void TearDown() override {
        Globale::Run().cnAzienda.reset();
        Seams::setClock(nullptr);
        FinestraTesto::imposta({});
    }
    // The old row is deleted first, so a second call in the same test replaces the value instead
    // of adding a duplicate parameter.
    void giorni(const char* valore) {
        Globale::Run().cnAzienda->exec(QStringLiteral("DELETE FROM Abilitazioni"));
        Globale::Run().cnAzienda->exec(
            QStringLiteral("INSERT INTO Abilitazioni VALUES ('AlertGGContratti', ?, '.')"),
            {QString::fromLatin1(valore)});
    }
    std::unique_ptr<testing_db::ScratchDb> scratch;
};

TEST_P(Contratti, AvvisoDiScadenza) {
    giorni("30");
    QString mostrato;
    bool modale = true;
    FinestraTesto::imposta([&](const QString& t, bool m) {
        mostrato = t;
        modale = m;
    });
    Condivisa::AvvisoScadenzaContratti();
    ASSERT_TRUE(mostrato.startsWith(QStringLiteral("ATTENZIONE!\r\n")));
    EXPECT_FALSE(modale);
    // The heading is 13 characters: 11 for ATTENZIONE! and 2 for the line break. The lines are
    // sorted next because the order in which the warning lists the contracts is not part of the
    // check.
    QStringList righe = mostrato.mid(13).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    righe.sort();
    EXPECT_EQ(righe,
              (QStringList{
                  QStringLiteral("Contratto [Fotocopie] in scadenza (31/12/2026) per l'anagrafica "),
                  QStringLiteral("Contratto [Manutenzione] da controllare per l'anagrafica STUDIO ALFA"),
                  QStringLiteral("Contratto [Pulizie] in scadenza (25/12/2026) per l'anagrafica STUDIO ALFA"),
                  QStringLiteral("Contratto [Vigilanza] scaduto (01/12/2026) per l'anagrafica STUDIO ALFA"),
              }));

    // The parameter at 0 (or a word) switches the warning off.
    for (const char* spento : {"0", "mai"}) {
        giorni(spento);
        mostrato.clear();
        Condivisa::AvvisoScadenzaContratti();
        EXPECT_TRUE(mostrato.isEmpty()) << spento;
    }
}

TEST_P(Contratti, CupDelCig) {
    QString cup = QStringLiteral("prima");
    EXPECT_TRUE(Condivisa::LeggiCUP(QStringLiteral("Z001"), cup));
    EXPECT_EQ(cup, QStringLiteral("J12B34000"));
    cup = QStringLiteral("prima");
    // An empty CUP still returns true and leaves the caller's text as it was; so does a CliFor,
    // 99, that matches no row. The return value therefore does not say whether a CUP was found.
    EXPECT_TRUE(Condivisa::LeggiCUP(QStringLiteral("Z003"), cup, 12));
    EXPECT_EQ(cup, QStringLiteral("prima"));
    EXPECT_TRUE(Condivisa::LeggiCUP(QStringLiteral("Z001"), cup, 99));
    EXPECT_EQ(cup, QStringLiteral("prima"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, Contratti, SORVANE_BOTH_KINDS, KindName());

TEST(TabelleFisse, CaricateUnaVoltaNellOrdine) {
    // Loading twice must not double the entries, so the counts below are those of one load.
    Condivisa::CaricaTabelleFisse();
    Condivisa::CaricaTabelleFisse();
    EXPECT_EQ(Condivisa::DizProcedure().Count(), 29);
    EXPECT_EQ(Condivisa::DizRuoli().Count(), 5);
    EXPECT_EQ(Condivisa::DizStatiPagoPA().Count(), 6);
    EXPECT_EQ(Condivisa::DizPaesiUE().Count(), 26);
    EXPECT_EQ(Condivisa::DizNotificheSdI().Count(), 11);
    // The entries keep a fixed order, and an entry is a pair: first is the code, second the
    // description.
    EXPECT_EQ(Condivisa::DizPaesiUE().voci().front().second, QStringLiteral("Austria"));
    EXPECT_EQ(Condivisa::DizPaesiUE().voci().back().first, QStringLiteral("HU"));
    EXPECT_EQ(Condivisa::DizProcedure().Item(QStringLiteral("35")),
              QStringLiteral("35-PARTERNARIATO PER L’INNOVAZIONE"));
    EXPECT_EQ(Condivisa::DizStatiPagoPA().Item(QStringLiteral("C")), QStringLiteral("Contabilizzato"));
    EXPECT_FALSE(Condivisa::FlBrenvik());
}
