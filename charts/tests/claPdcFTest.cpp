/*
 * Checks how claPdcF and claPdcEP turn text into account codes and how they load accounts from the
 * two charts. The plain tests need no entity: they parse texts, hand out collection keys and check
 * the mapping tables. The parametrised ones run on both kinds of database after Piani has filled
 * the charts with a few accounts tied to each other. They search several times with the same
 * record object, so values left over from an earlier search would make a later check fail; the
 * order of the searches is therefore part of the test.
 */
#include "charts/claPdcEP.h"
#include "charts/claPdcF.h"
#include "charts/tests/EnteProva.h"
#include "common/db/MappaRecord.h"
#include "common/testing/ScriptedPrompt.h"

#include <gtest/gtest.h>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Expected when a part of the code is too large to be held: 256 and 300 raise it in the cases of
// claPdcF, while 120 passes.
const QString kOverflow = u"Si è verificato un errore: Overflow (6)"_s;

TEST(claPdcF, DecodificaReadsCodesAndDisplayTexts) {
    struct Caso {
        QString testo;
        QString tipo;
        int titolo, categoria, capitolo, voce;
        bool valido;
        bool messaggio;
    };
    const Caso casi[] = {
        {u"U 4.1.120.3 - Spese per il personale"_s, u"U"_s, 4, 1, 120, 3, true, false},
        {u"E 1.2.3.0"_s, u"E"_s, 1, 2, 3, 0, true, false},  // a chapter is a valid code
        {u"E 1.2.3"_s, u"E"_s, 1, 2, 0, 0, false, false},   // the item is read from the side letter
        {u"X 1.2.3.4"_s, u"X"_s, 1, 2, 3, 4, false, false},
        {u"E 1.2.300.1"_s, u"E"_s, 0, 0, 0, 0, false, true},
        {u"U 1.2.3.256"_s, u"U"_s, 1, 2, 3, 0, false, true},
        {u"E 1 0.2.3.4"_s, u"E"_s, 10, 2, 3, 4, true, false},  // blanks inside a number are ignored
        {QString(), QString(), 0, 0, 0, 0, false, false},
    };
    for (const Caso& c : casi) {
        // A new prompt for each case, so the list of texts can be compared as a whole: one
        // overflow message, or none at all.
        UseScriptedPrompt prompt;
        claPdcF p;
        // Filled beforehand so that the check at the end of the loop proves Decodifica empties it,
        // even for a text that carries a description of its own after the code.
        p.Descrizione = u"resto"_s;
        const bool valido = p.Decodifica(c.testo) == claPdcF::EsitoDecodifica::Valido;
        EXPECT_EQ(valido, c.valido) << c.testo.toStdString();
        EXPECT_EQ(prompt->texts(), c.messaggio ? QStringList{kOverflow} : QStringList())
            << c.testo.toStdString();
        // After an overflow only the outcome and the message are checked; the numbers given in
        // those cases are not compared.
        if (c.messaggio) continue;
        EXPECT_EQ(p.Tipo, c.tipo);
        EXPECT_EQ((std::array{p.Titolo, p.Categoria, p.Capitolo, p.Voce}),
                  (std::array{c.titolo, c.categoria, c.capitolo, c.voce}))
            << c.testo.toStdString();
        EXPECT_TRUE(p.Descrizione.isEmpty());
    }
}

TEST(claPdcEP, DecodificaReadsCodesAndDisplayTexts) {
    struct Caso {
        QString testo;
        int mastro, conto, partita;
        bool valido;
        bool messaggio;
    };
    // An oversized part is not treated alike everywhere: 300 as Mastro or Conto raises the
    // overflow message, but in 12.3.300 the third part just reads as 0 and the code is invalid,
    // with no message.
    const Caso casi[] = {
        {u"12.3.7"_s, 12, 3, 7, true, false},    {u"12.3.7 - Banca"_s, 12, 3, 7, true, false},
        {u"12.3"_s, 12, 0, 12, false, false},  // 12.3 read from the start, to the nearest whole
        {u"12.3.300"_s, 12, 3, 0, false, false}, {u"300.1.1"_s, 0, 0, 0, false, true},
        {u"1.300.1"_s, 0, 0, 0, false, true},
    };
    for (const Caso& c : casi) {
        UseScriptedPrompt prompt;
        claPdcEP p;
        const bool valido = p.Decodifica(c.testo) == claPdcEP::EsitoDecodifica::Valido;
        EXPECT_EQ(valido, c.valido) << c.testo.toStdString();
        EXPECT_EQ(prompt->texts(), c.messaggio ? QStringList{kOverflow} : QStringList())
            << c.testo.toStdString();
        if (c.messaggio) continue;
        EXPECT_EQ((std::array{p.Mastro, p.Conto, p.Partita}), (std::array{c.mastro, c.conto, c.partita}))
            << c.testo.toStdString();
    }
}

TEST(claPdcF, CollectionKeysAndFirstAssignedId) {
    claPdcFs l;
    EXPECT_EQ(l.AddNew(), u"N00001"_s);
    EXPECT_EQ(l.AddNew(), u"N00002"_s);
    l.RemoveAll();
    EXPECT_EQ(l.AddNew(), u"N00003"_s);  // the counter goes on
    claPdcF& p = l.Item(u"N00003"_s);
    // An ID already assigned by the collection cannot be replaced: the call is ignored and N00003
    // stays.
    p.ID(u"N00009"_s);
    EXPECT_EQ(p.ID(), u"N00003"_s);
    // Positions count from 1, and key and position lead to the same object, not to a copy; hence
    // the comparison of addresses.
    EXPECT_EQ(&l.Item(1), &p);
}

TEST(claPdcF, MappingTablesOfTheChartsFitTheCatalogue) {
    // The findings come back as texts, so a failing comparison prints what does not fit.
    EXPECT_EQ(Mappa::controlla(Mappa::tutte()), QStringList());
}

// Both charts with linked rows for the searches. The entity is created anew for each test, so one
// test's changes cannot reach another.
class Piani : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        if (GetParam() == DbKind::Server && !testing_db::pgServer()) {
            // Under CI the lack of a server is a failure, since a skip would let the server half
            // of the suite go unrun unnoticed. Either macro leaves SetUp before the entity is
            // created, and the test body is then not run.
            if (testing_db::underCi()) FAIL() << "PostgreSQL test server not configured under CI";
            GTEST_SKIP() << "no PostgreSQL test server";
        }
        ente_ = std::make_unique<prova::EnteProva>(GetParam());
        db::Connection& c = ente_->c();
        const QString f =
            u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura, "
            u"Mastro, "
            "Conto, Partita, PdGTipo, PdGTitolo, PdGCategoria, PdGCapitolo, PdGVoce, FlNoPdGAuto) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;
        // An invalid QVariant is bound as NULL, which gives the searches empty links to read.
        const QVariant nulla;
        c.exec(f, {u"E"_s, 1, 2, 3, 0, u"Capitolo"_s, u"D"_s, nulla, nulla, nulla, nulla, nulla, nulla, nulla,
                   nulla, false});
        c.exec(f, {u"E"_s, 1, 2, 3, 1, u"Voce"_s, u"D"_s, 12, 3, 7, u"U"_s, 4, 1, 2, 1, true});
        c.exec(f, {u"E"_s, 1, 2, 3, 2, u"Altra voce"_s, u"D"_s, 12, 3, 8, nulla, nulla, nulla, nulla, nulla,
                   false});
        c.exec(f, {u"U"_s, 9, 9, 9, 0, u"Solo uscite"_s, u"A"_s, nulla, nulla, nulla, nulla, nulla, nulla,
                   nulla, nulla, false});
        const QString ep =
            u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Flag, Descrizione, FlMovFin, FlMovRes, "
            "FlCassa, FlagCF, Tipo, Titolo, Categoria, Capitolo, Voce) "
            "VALUES (?, ?, ?, 'A', ?, ?, 0, ?, ?, ?, ?, ?, ?, ?)"_s;
        c.exec(ep, {12, 3, 7, u"Banca"_s, true, true, u"C"_s, u"E"_s, 1, 2, 3, 1});
        c.exec(ep, {12, 3, 8, u"Posta"_s, true, false, nulla, u"E"_s, 1, 2, 3, 1});
        c.exec(ep, {12, 3, 9, u"Cassa"_s, false, false, nulla, u"E"_s, 1, 2, 3, 2});
    }
    std::unique_ptr<prova::EnteProva> ente_;
};

class claPdcFCerca : public Piani {};
class claPdcEPCerca : public Piani {};

TEST_P(claPdcFCerca, LoadsExactlyTheCodeAskedFor) {
    claPdcF p;
    ASSERT_EQ(p.Cerca(u"E"_s, 1, 2, 3, 0), claPdcF::EsitoCerca::Trovato);
    EXPECT_EQ(p.Descrizione, u"Capitolo"_s);
    EXPECT_EQ(p.Voce, 0);
    // Empty links read as 0 and empty texts.
    EXPECT_EQ((std::array{p.Mastro, p.Conto, p.Partita, p.PdGTitolo, p.PdGVoce}),
              (std::array{0, 0, 0, 0, 0}));
    EXPECT_TRUE(p.PdGTipo.isEmpty());
    EXPECT_EQ(p.DescrizioneExt, u"E 1.2.3.0 - Capitolo"_s);
    EXPECT_EQ(p.DescrizioneExtCapitolo, u"E 1.2.3 - Capitolo"_s);

    ASSERT_EQ(p.Cerca(u"E"_s, 1, 2, 3, 1), claPdcF::EsitoCerca::Trovato);
    // The same object now takes a row with all its links set, after one whose links were NULL.
    EXPECT_EQ((std::array{p.Mastro, p.Conto, p.Partita}), (std::array{12, 3, 7}));
    EXPECT_EQ(p.PdGTipo, u"U"_s);
    EXPECT_TRUE(p.FlNoPdGAuto);
    EXPECT_EQ(p.CodiceExt, u"E 1.2.3.1"_s);

    // Present only under the other side: not found, every field empty.
    EXPECT_EQ(p.Cerca(u"E"_s, 9, 9, 9, 0), claPdcF::EsitoCerca::NonTrovato);
    EXPECT_TRUE(p.Tipo.isEmpty() && p.Descrizione.isEmpty() && p.DescrizioneExt.isEmpty() &&
                p.Natura.isEmpty());
    EXPECT_EQ((std::array{p.Titolo, p.Mastro, p.PdGTitolo}), (std::array{0, 0, 0}));
    EXPECT_FALSE(p.FlNoPdGAuto);
    // A quote in the side is a bound value, not part of the statement.
    EXPECT_EQ(p.Cerca(u"E' OR 'a'='a"_s, 1, 2, 3, 0), claPdcF::EsitoCerca::NonTrovato);

    // On another entity's connection.
    std::unique_ptr<db::Connection> altra = std::move(Globale::Run().cnAzienda);
    // The move above left the run state without a connection. Cerca then reports Errore, distinct
    // from NonTrovato, unless the caller passes a connection.
    EXPECT_EQ(p.Cerca(u"U"_s, 9, 9, 9, 0), claPdcF::EsitoCerca::Errore);  // no entity open
    EXPECT_EQ(p.Cerca(u"U"_s, 9, 9, 9, 0, altra.get()), claPdcF::EsitoCerca::Trovato);
    EXPECT_EQ(p.Natura, u"A"_s);
    // Handed back before the test ends; otherwise altra would destroy the connection on leaving
    // the body, ahead of the fixture's own clean-up.
    Globale::Run().cnAzienda = std::move(altra);
}

TEST_P(claPdcEPCerca, ByCodeAndByFinancialAccount) {
    claPdcEP p;
    ASSERT_EQ(p.Cerca(12, 3, 7), claPdcEP::EsitoCerca::Trovato);
    EXPECT_EQ(p.DescrizioneExt, u"12.3.7 - Banca"_s);
    EXPECT_TRUE(p.FlCassa);
    EXPECT_EQ(p.FlagCF, u"C"_s);
    EXPECT_EQ(p.PdGMastro, 0);

    EXPECT_EQ(p.CercaPdcF(u"E"_s, 1, 2, 3, 1), claPdcEP::EsitoCercaPdcF::Diversi);
    EXPECT_EQ(p.Mastro, 12);
    // With several accounts tied to the code one of them is loaded, and which one is left open.
    EXPECT_TRUE(p.Partita == 7 || p.Partita == 8);
    EXPECT_EQ(p.CercaPdcF(u"E"_s, 1, 2, 3, 2), claPdcEP::EsitoCercaPdcF::Uno);
    EXPECT_EQ(p.Descrizione, u"Cassa"_s);
    EXPECT_EQ(p.CercaPdcF(u"U"_s, 1, 2, 3, 1), claPdcEP::EsitoCercaPdcF::Nessuno);
    EXPECT_TRUE(p.Descrizione.isEmpty() && p.DescrizioneExt.isEmpty() && p.Tipo.isEmpty());
    EXPECT_EQ((std::array{p.Mastro, p.Conto, p.Partita, p.Titolo}), (std::array{0, 0, 0, 0}));

    EXPECT_EQ(p.Cerca(12, 3, 10), claPdcEP::EsitoCerca::NonTrovato);
    EXPECT_TRUE(p.Descrizione.isEmpty());
}

// Several codes in one read: each found account once with what Cerca loads, the
// missing ones left out; more codes than one statement holds.
TEST_P(claPdcEPCerca, SeveralCodesAtOnce) {
    // 65 codes in all: 12.3.7 is asked for twice, 12.3.10 and the sixty under 99.1 do not exist,
    // and 12.3.8 comes last so that the end of the list is proved to be read too.
    std::vector<std::array<int, 3>> codici{{12, 3, 9}, {12, 3, 7}, {12, 3, 10}, {12, 3, 7}};
    for (int i = 0; i < 60; ++i) codici.push_back({99, 1, i + 1});
    codici.push_back({12, 3, 8});
    std::vector<claPdcEP> trovati = claPdcEP::CercaConti(codici);
    // The test does not rely on the order of the result; sorting by Partita puts 7, 8 and 9 at
    // indexes 0, 1 and 2.
    std::sort(trovati.begin(), trovati.end(),
              [](const claPdcEP& a, const claPdcEP& b) { return a.Partita < b.Partita; });
    ASSERT_EQ(trovati.size(), 3u);
    for (const claPdcEP& t : trovati) {
        claPdcEP uno;
        ASSERT_EQ(uno.Cerca(t.Mastro, t.Conto, t.Partita), claPdcEP::EsitoCerca::Trovato);
        EXPECT_EQ(t.Valori(), uno.Valori());
    }
    EXPECT_EQ(trovati[0].Descrizione, u"Banca"_s);
    EXPECT_EQ(trovati[2].Descrizione, u"Cassa"_s);
    EXPECT_TRUE(claPdcEP::CercaConti({}).empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, claPdcFCerca, SORVANE_BOTH_KINDS, KindName());
INSTANTIATE_TEST_SUITE_P(Kinds, claPdcEPCerca, SORVANE_BOTH_KINDS, KindName());

}  // namespace
