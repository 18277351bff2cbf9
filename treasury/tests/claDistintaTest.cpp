// The treasury list record: load, numbering, tying and untying of orders, the
// totals of a list and those carried forward, on both kinds.

#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/db/MappaRecord.h"
#include "common/testing/TestDb.h"
#include "treasury/claDistinta.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

Amount euro(qint64 e) {
    return Amount::fromUnits(e);
}

// The list record's mapping (and every other one linked here) fits the catalogue.
TEST(claDistinta, MappaturaCoerenteColCatalogo) {
    EXPECT_EQ(Mappa::controlla(Mappa::tutte()), QStringList());
}

class claDistintaTest : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
    }
    db::Connection& c() { return ente_->c(); }

    // The number also serves as the day of February 2025, so it must stay between 1 and 28.
    // Without a description the column is stored as Null, not as empty text.
    void distinta(int serie, int tipo, int num, const QString& descrizione = {}) {
        c().exec(
            u"INSERT INTO Distinte (Anno, Serie, Tipo, NumReg, DataReg, Descrizione, Mastro, Conto, Partita) "
            u"VALUES (2025, ?, ?, ?, ?, ?, 1, 2, 3)"_s,
            {serie, tipo, num, QDate(2025, 2, num),
             descrizione.isNull() ? QVariant() : QVariant(descrizione)});
    }
    // The columns of the tie are not set, so a new order belongs to no list.
    void ordine(const QString& tabella, int serie, int num, qint64 totale) {
        c().exec(u"INSERT INTO "_s + tabella +
                     u" (Anno, Serie, NumReg, DataReg, Totale, Mastro, Conto, Partita, FlChiuso) "
                     u"VALUES (2025, ?, ?, ?, ?, 1, 2, 3, 0)"_s,
                 {serie, num, QDate(2025, 1, 10), QVariant::fromValue(euro(totale))});
    }
    // Reads the four columns that tie an order to its list, keeping Null apart from 0. It searches
    // by number alone, so a test must not use the same number twice in a table.
    QVariantList legame(const QString& tabella, int num) {
        db::Query q = c().query(
            u"SELECT AnnoD, SerieD, TipoD, Distinta FROM "_s + tabella + u" WHERE NumReg = ?"_s, {num});
        EXPECT_TRUE(q.next());
        QVariantList l;
        for (int i = 0; i < 4; ++i) l << (q.value(i).isNull() ? QVariant() : QVariant(q.integer(i)));
        return l;
    }

    std::unique_ptr<prova::EnteProva> ente_;
};

TEST_P(claDistintaTest, CercaENumerazione) {
    claDistinta d;
    EXPECT_EQ(d.MaxNumReg(1, 0), 0);  // the first list of a kind is number 1
    distinta(1, 0, 1);
    distinta(1, 0, 4, u"Bonifici d'aprile"_s);
    distinta(1, 1, 2);
    // The highest number counts, not how many lists there are: with 1 and 4 stored the answer is
    // 4. Each series and type has a sequence of its own.
    EXPECT_EQ(d.MaxNumReg(1, 0), 4);
    EXPECT_EQ(d.MaxNumReg(1, 1), 2);
    EXPECT_EQ(d.MaxNumReg(2, 0), 0);

    // An arbitrary count, looked at again at the end to show that neither a successful nor a
    // failed search touches it.
    d.ContaM = 7;
    ASSERT_EQ(d.Cerca(2025, 1, 0, 4), claDistinta::EsitoCerca::Trovata);
    EXPECT_EQ(d.Descrizione, u"Bonifici d'aprile"_s);
    EXPECT_EQ(d.DataReg, QDate(2025, 2, 4));
    EXPECT_EQ(std::tuple(d.Mastro, d.Conto, d.Partita), std::tuple(1, 2, 3));
    // The same object has just loaded a list with a description, so a Null must overwrite that
    // text and not leave it there.
    ASSERT_EQ(d.Cerca(2025, 1, 0, 1), claDistinta::EsitoCerca::Trovata);
    EXPECT_TRUE(d.Descrizione.isEmpty());  // Null read as empty text
    // A search that finds nothing empties the record's fields; one that ends in an error leaves
    // them alone, as a later test checks.
    EXPECT_EQ(d.Cerca(2025, 1, 2, 1), claDistinta::EsitoCerca::NonTrovata);
    EXPECT_EQ(d.NumReg, 0);
    EXPECT_FALSE(d.DataReg.isValid());
    EXPECT_EQ(d.ContaM, 7);  // the counts are not the record's
}

TEST_P(claDistintaTest, TotaliERiporti) {
    distinta(1, 0, 1);
    distinta(1, 0, 2);
    distinta(1, 0, 3);
    distinta(1, 1, 1);
    ordine(u"Mandati"_s, 1, 1, 100);
    ordine(u"Mandati"_s, 1, 2, 50);
    ordine(u"Reversali"_s, 1, 1, 30);
    claDistinta d;
    // Year, series and number of the order, then type and number of the list.
    ASSERT_EQ(d.AggiornaMandato(2025, 1, 1, 0, 1), claDistinta::EsitoLegame::Eseguito);
    ASSERT_EQ(d.AggiornaMandato(2025, 1, 2, 0, 2), claDistinta::EsitoLegame::Eseguito);
    ASSERT_EQ(d.AggiornaReversale(2025, 1, 1, 0, 2), claDistinta::EsitoLegame::Eseguito);
    EXPECT_EQ(legame(u"Mandati"_s, 2), (QVariantList{2025, 1, 0, 2}));

    // The amount carried forward covers the lists before the given one: 100 + 50 for list 3, and
    // only the 100 of list 1 for list 2.
    EXPECT_EQ(d.TotPrecM(2025, 1, 0, 3), euro(150));
    EXPECT_EQ(d.TotPrecR(2025, 1, 0, 3), euro(30));
    EXPECT_EQ(d.TotPrecM(2025, 1, 0, 2), euro(100));
    EXPECT_EQ(d.TotPrecM(2025, 1, 1, 1), euro(0));  // a "Mandati" list carries nothing from them
    EXPECT_EQ(d.TotPrecM(2025, 1, 1, 2), euro(0));
    // TotM also sets ContaM, and TotR sets ContaR, so each count has to be read before the next
    // call for another list.
    EXPECT_EQ(d.TotM(2025, 1, 0, 2), euro(50));
    EXPECT_EQ(d.ContaM, 1);
    EXPECT_EQ(d.TotR(2025, 1, 0, 2), euro(30));
    EXPECT_EQ(d.ContaR, 1);
    // An empty list: totals and counts 0.
    EXPECT_EQ(d.TotM(2025, 1, 0, 3), euro(0));
    EXPECT_EQ(d.ContaM, 0);
    EXPECT_EQ(d.TotR(2025, 1, 0, 3), euro(0));
    EXPECT_EQ(d.ContaR, 0);

    // The window's four totals at once agree with the single ones, list by list.
    for (const auto& [tipo, num] : {std::pair(0, 1), std::pair(0, 2), std::pair(0, 3), std::pair(1, 1)}) {
        // Type and number in one figure: 2 is list 2 of type 0, 11 is list 1 of type 1.
        SCOPED_TRACE(tipo * 10 + num);
        const claDistinta::Totali t = d.CalcolaTotali(2025, 1, tipo, num);
        // Copied at once, because the single totals called below overwrite both counts.
        const int contaM = d.ContaM, contaR = d.ContaR;
        EXPECT_EQ(t.TotM, d.TotM(2025, 1, tipo, num));
        EXPECT_EQ(contaM, d.ContaM);
        EXPECT_EQ(t.TotR, d.TotR(2025, 1, tipo, num));
        EXPECT_EQ(contaR, d.ContaR);
        EXPECT_EQ(t.TotPrecM, d.TotPrecM(2025, 1, tipo, num));
        EXPECT_EQ(t.TotPrecR, d.TotPrecR(2025, 1, tipo, num));
    }
}

TEST_P(claDistintaTest, SlegareLasciaIlLegameNulloEDiNuovoOfferto) {
    distinta(1, 0, 1);
    ordine(u"Mandati"_s, 1, 1, 100);
    ordine(u"Mandati"_s, 1, 2, 20);
    claDistinta d;
    ASSERT_EQ(d.AggiornaMandato(2025, 1, 1, 0, 1), claDistinta::EsitoLegame::Eseguito);
    // List number 0 unties the order. All four columns go back to Null and not to 0, since untied
    // orders are found with IS NULL.
    ASSERT_EQ(d.AggiornaMandato(2025, 1, 1, 0, 0), claDistinta::EsitoLegame::Eseguito);
    EXPECT_EQ(legame(u"Mandati"_s, 1), (QVariantList{QVariant(), QVariant(), QVariant(), QVariant()}));
    // Both the order just untied and the one never tied are found.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM Mandati WHERE Distinta IS NULL AND Anno = 2025"_s), 2);
    // Tying an order that does not exist writes nothing and is no failure.
    EXPECT_EQ(d.AggiornaReversale(2025, 1, 9, 0, 1), claDistinta::EsitoLegame::Eseguito);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM Reversali"_s), 0);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM Mandati WHERE Distinta IS NOT NULL"_s), 0);
}

TEST_P(claDistintaTest, ErroreDelDatabaseDettoDalRisultato) {
    distinta(1, 0, 1);
    ordine(u"Mandati"_s, 1, 1, 100);
    claDistinta d;
    ASSERT_EQ(d.Cerca(2025, 1, 0, 1), claDistinta::EsitoCerca::Trovata);
    // Removing the table makes the next queries on it fail while the object still holds a loaded
    // list.
    c().exec(u"DROP TABLE Distinte"_s);
    // No value is kept distinct from 0, which means that the sequence is empty and the next list
    // is number 1.
    EXPECT_EQ(d.MaxNumReg(1, 0), std::nullopt);  // never list number 0
    EXPECT_FALSE(d.Errore.isEmpty());
    EXPECT_EQ(d.Cerca(2025, 1, 0, 1), claDistinta::EsitoCerca::Errore);
    EXPECT_EQ(d.NumReg, 1);  // the fields as they were
    // A count left from an earlier call must not remain beside a total of zero.
    d.ContaM = 5;
    EXPECT_EQ(d.TotM(2025, 1, 0, 1), euro(0));
    EXPECT_EQ(d.ContaM, 0);
}

// Sessions creating lists at once, each through the window's writer inside its
// own transaction as the grid writes a row: every list gets a number of its
// own, consecutive in its sequence, and none fails. A number given is kept and
// the next one follows the highest stored.
TEST_P(claDistintaTest, ListeCreateInsiemeHannoNumeriDistinti) {
    // Each thread opens its own connection from these options. They and the error counter are
    // captured by reference, which holds because the threads are joined before this function ends.
    const db::ConnectionOptions opzioni = c().options();
    constexpr int kSessioni = 4, kListe = 30;
    std::atomic<int> errori{0};
    std::vector<std::thread> sessioni;
    for (int s = 0; s < kSessioni; ++s)
        sessioni.emplace_back([&, s] {
            try {
                auto cn = db::Connection::open(opzioni);
                // One writer for each session, because NumeroDato keeps the number given by its
                // last insert.
                ScrittoreDistinte w;
                for (int i = 0; i < kListe; ++i) {
                    // One transaction for each list, so the sessions compete for the next number
                    // at every row and not once for the whole run.
                    db::Transaction t(*cn);
                    (void)w.insert(*cn, u"Distinte"_s,
                                   {{u"anno"_s, 2025},
                                    {u"serie"_s, 1},
                                    {u"tipo"_s, i % 2},
                                    {u"DataReg"_s, QDate(2025, 3, 1)},
                                    {u"Descrizione"_s, u"Sessione %1"_s.arg(s)}},
                                   {});
                    // The row has no NumReg, so the writer must report the number it chose.
                    if (w.NumeroDato <= 0) ++errori;
                    t.commit();
                }
            } catch (const std::exception& e) {
                // An exception leaving a thread's function would end the whole program, so it is
                // turned into a test failure here.
                ADD_FAILURE() << e.what();
                ++errori;
            }
        });
    for (std::thread& t : sessioni) t.join();
    EXPECT_EQ(errori.load(), 0);
    for (int tipo : {0, 1}) {
        std::vector<int> numeri;
        db::Query q = c().query(u"SELECT NumReg FROM Distinte WHERE Tipo = ? ORDER BY NumReg"_s, {tipo});
        while (q.next()) numeri.push_back(int(q.integer(0)));
        // Each session alternates the two types, 15 lists each, so four sessions give 60 for each
        // type.
        ASSERT_EQ(numeri.size(), size_t(kSessioni * kListe / 2));
        // Numbers from 1 to 60 in order rule out both duplicates and gaps.
        for (size_t i = 0; i < numeri.size(); ++i) ASSERT_EQ(numeri[i], int(i) + 1);
    }

    ScrittoreDistinte w;
    (void)w.insert(c(), u"Distinte"_s,
                   {{u"Anno"_s, 2025}, {u"Serie"_s, 1}, {u"Tipo"_s, 0}, {u"NumReg"_s, 100}}, {});
    // 0 here means that the writer assigned nothing: the row kept its own number 100.
    EXPECT_EQ(w.NumeroDato, 0);
    (void)w.insert(c(), u"Distinte"_s, {{u"Anno"_s, 2025}, {u"Serie"_s, 1}, {u"Tipo"_s, 0}, {u"NumReg"_s, 0}},
                   {});
    // A NumReg of 0 counts as not given. The new number follows the highest stored, 100, and does
    // not fill the gap after 60.
    EXPECT_EQ(w.NumeroDato, 101);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM Distinte WHERE Tipo = 0 AND NumReg = 101"_s), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, claDistintaTest, SORVANE_BOTH_KINDS, KindName());

}  // namespace
