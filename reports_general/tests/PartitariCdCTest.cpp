// The cost-centre ledgers: the selection the options give, the heading of the
// responsibility centre, and the print with its summary by account.

#include "body/claEsercizio.h"
#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/report/LavoroStampa.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestoStampa.h"
#include "common/values/Amount.h"
#include "reports_general/StampaPartitariCdC.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Checks the cost-centre ledgers at two levels: the filter text and formulas the builder derives
// from the options, then the printed result. SetUp writes accounts, a three-level tree of centres,
// responsibility centres and five allocation rows, some of which are there to be left out. Both
// tests pass options to StampaPartitariCdC and prepare the job it returns. The heading also
// depends on a global setting of the financial year, which the tests switch on and TearDown
// switches off.
class PartitariCdC : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        if (!Globale::Run().cnAzienda) GTEST_SKIP() << "no server";
        db::Connection& c = ente_->c();
        // With Mastro 5 and Partita 1 these accounts have the keys 050101 and 050201, two digits
        // for each level, which the account range in the first test uses.
        for (const auto& [co, d] : {std::pair{1, u"Spese postali"}, {2, u"Cancelleria"}})
            c.exec(
                u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlMovFin, FlCassa, "
                u"FlIva, "
                u"FlMovCdC) VALUES (5, ?, 1, ?, 'C', 0, 0, 0, 1)"_s,
                {co, QString::fromUtf16(d)});
        const struct {
            int l1, l2, l3;
            const char16_t* d;
        } centri[] = {
            {1, 0, 0, u"Sede"}, {1, 2, 0, u"Formazione"}, {1, 2, 5, u"Corsi serali"}, {1, 3, 0, u"Eventi"}};
        for (const auto& k : centri)
            c.exec(u"INSERT INTO TabCdC (CdC1, CdC2, CdC3, Descrizione) VALUES (?, ?, ?, ?)"_s,
                   {k.l1, k.l2, k.l3, QString::fromUtf16(k.d)});
        c.exec(u"INSERT INTO TabCdR (Codice, Descrizione) VALUES (1, 'Segreteria'), (2, 'Tesoreria')"_s);
        const struct {
            int anno, numReg;
            QDate data;
            const char16_t* d;
        } teste[] = {{2025, 1, QDate(2025, 3, 1), u"Spedizioni"},
                     {2025, 2, QDate(2025, 4, 1), u"Rimborso"},
                     {2024, 1, QDate(2024, 5, 1), u"Anno prima"}};
        for (const auto& t : teste)
            c.exec(
                u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Descrizione, FlStampa, FlProvvis) "
                u"VALUES (?, "
                u"?, ?, ?, 0, 0)"_s,
                {t.anno, t.numReg, t.data, QString::fromUtf16(t.d)});
        // The 70 sits on the first-level centre 1.0.0 and the 999 in 2024. The report keeps rows
        // of the working year with a second level, so neither may appear in a print, and each
        // amount is easy to spot if it does.
        const struct {
            int anno, numReg, riga, conto;
            const char16_t* segno;
            int l1, l2, l3, cdr;
            const char* importo;
        } righe[] = {{2025, 1, 1, 1, u"D", 1, 2, 0, 1, "100"},
                     {2025, 1, 2, 2, u"D", 1, 2, 5, 2, "50"},
                     {2025, 2, 1, 1, u"A", 1, 3, 0, 1, "20"},
                     {2025, 2, 2, 1, u"D", 1, 0, 0, 1, "70"},
                     {2024, 1, 1, 1, u"D", 1, 2, 0, 1, "999"}};
        for (const auto& r : righe)
            c.exec(
                u"INSERT INTO PrimaNotaCdC (Anno, NumReg, Riga, Mastro, Conto, Partita, Segno, CodCdC1, "
                u"CodCdC2, "
                u"CodCdC3, CodCdR, Importo) VALUES (?, ?, ?, 5, ?, 1, ?, ?, ?, ?, ?, ?)"_s,
                {r.anno, r.numReg, r.riga, r.conto, QString::fromUtf16(r.segno), r.l1, r.l2, r.l3, r.cdr,
                 QVariant::fromValue(*Amount::parseC(QString::fromLatin1(r.importo)))});
    }
    void TearDown() override {
        // This setting is global and outlasts the fixture. The first test expects it to be off
        // when it starts, so leaving it on would make the result depend on the order of the tests.
        Globale::Esercizio().GestCdR = false;
        ente_.reset();
    }

    // Choices are variants because some lists give a text key, such as 001002000, and others a
    // number, such as 2 for the responsibility centre.
    static OpzioniStampa opzioni(std::map<QString, QVariant> scelte = {},
                                 std::map<QString, QString> testi = {}) {
        OpzioniStampa o;
        o.Nome = 38;
        o.didascalia = u"Stampa Partitari per Centro di Costo/Centro di Responsabilità"_s;
        o.Anno = 2025;
        o.scelte = std::move(scelte);
        o.testi = std::move(testi);
        return o;
    }

    // Declared before the database fixture so that they are destroyed after it.
    testing_run::RunDiProva run_;
    UseScriptedPrompt prompt_;
    std::unique_ptr<prova::EnteProva> ente_;
};

TEST_P(PartitariCdC, TheOptionsMakeTheSelection) {
    // Centre keys use three digits for each level, so text comparison follows the order of the
    // tree: 001002005 (1.2.5) lies within the range and 001003000 (1.3.0) outside it. The
    // responsibility centre 2 is padded in the same way to 002.
    EsitoCostruttore e = StampeGenerali::StampaPartitariCdC(
        opzioni({{u"ucoCdCDa"_s, u"001002000"_s},
                 {u"ucoCdCA"_s, u"001002009"_s},
                 {u"ucoCdRParti"_s, 2},
                 {u"ucoPdcEPdal"_s, u"050101"_s},
                 {u"ucoPdcEPAl"_s, u"050201"_s}},
                {{u"ucoDataCdCDa"_s, u"01/03/2025"_s}, {u"ucoDataCdCA"_s, u"31/03/2025"_s}}),
        ModoCostruttore::Anteprima);
    ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
    QString motivo;
    auto r = Stampe::PreparaLavoro(e.lavoro, motivo);
    ASSERT_TRUE(r) << motivo.toStdString();
    // The whole string is compared, so the order of the conditions counts as well as their
    // content. The first two, on the year and on the second level, do not come from any choice
    // made above.
    EXPECT_EQ(
        Stampe::SelezioneFiltri(e.lavoro.layout, e.lavoro.filtri, r.get()),
        u"{PrimaNotaCdC.Anno} = 2025 AND {PrimaNotaCdC.CodCdC2} <> 0 AND {@ChiaveCdC} >= \"001002000\" AND "
        u"{@ChiaveCdC} <= \"001002009\" AND {@CdR} = \"002\" AND {@ChiaveConto} >= \"050101\" AND "
        u"{@ChiaveConto} <= \"050201\" AND {PrimaNotaTesta.DataReg} >= DateValue(\"01/03/2025\") AND "
        u"{PrimaNotaTesta.DataReg} <= DateValue(\"31/03/2025\")"_s);
    // The summary by account is a subreport and must be listed here, otherwise its totals could
    // cover rows the ledger leaves out.
    EXPECT_EQ(e.lavoro.sottoreportFiltrati, std::vector<QString>{u"RiepilogoPdcEP"_s});
    // Without responsibility centres in the year the heading is empty.
    EXPECT_EQ(e.lavoro.formule.at(u"HeadCdR"_s), u"\"\""_s);
    Globale::Esercizio().GestCdR = true;
    // With the setting on, the builder passes no heading formula at all, so the key must be absent
    // and not merely different.
    EXPECT_FALSE(StampeGenerali::StampaPartitariCdC(opzioni(), ModoCostruttore::Anteprima)
                     .lavoro.formule.contains(u"HeadCdR"_s));
}

TEST_P(PartitariCdC, ThePrintShowsEachCentreAndTheSummary) {
    // Needed before the builder runs, since that is when the choice about the heading is made.
    Globale::Esercizio().GestCdR = true;
    const struct {
        OpzioniStampa o;
        QString atteso;
    } casi[] = {
        // No option: every row of the year allocated to a second level.
        {opzioni(), u"reports_general/tests/attesi/PartitariCdC.txt"_s},
        // 1.2.0 to 1.2.9: the centres 1.2.x only, the summary alike.
        {opzioni({{u"ucoCdCDa"_s, u"001002000"_s}, {u"ucoCdCA"_s, u"001002009"_s}}),
         u"reports_general/tests/attesi/PartitariCdCIntervallo.txt"_s},
    };
    // Without options the rows of 100, 50 and 20 qualify. The range 1.2.0 to 1.2.9 drops the 20 on
    // centre 1.3.0, leaving 100 on account 1 and 50 on account 2, in the ledger and in the
    // summary.
    for (const auto& k : casi) {
        EsitoCostruttore e = StampeGenerali::StampaPartitariCdC(k.o, ModoCostruttore::Anteprima);
        QString motivo;
        auto r = Stampe::PreparaLavoro(e.lavoro, motivo);
        ASSERT_TRUE(r) << motivo.toStdString();
        prova::ConfrontaStampaConAtteso(*r, k.atteso);
    }
}

// Runs both tests on each database kind; SetUp reads the kind through GetParam().
INSTANTIATE_TEST_SUITE_P(Kinds, PartitariCdC, SORVANE_BOTH_KINDS, KindName());

}  // namespace
