// The trial-balance prints: the engine's kind from the statement boxes, the
// selection the options give, the layout each choice prints, and a print whose
// grand totals are those of the work table the engine filled.

#include "body/claEnte.h"
#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/report/LavoroStampa.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestoStampa.h"
#include "common/values/Amount.h"
#include "reports_general/StampaBilancio.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Posts four balanced entries on a small chart of accounts and checks what the trial-balance
// builders make of them. A builder call does two things: it fills the work table TmpBilVer and
// returns a job with layout, formulas and filters. The tests therefore look at both sides, reading
// the table through nature() or SUM queries and the job through its fields and SelezioneFiltri.
// Since a later call can replace the table's content, it has to be read right after the call it
// belongs to.
class StampeBilancio : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        // Without a company connection the rest of SetUp, which writes through it, must not run.
        if (!Globale::Run().cnAzienda) GTEST_SKIP() << "no server";
        Globale::Ente().RagSoc = u"Ordine degli Ingegneri"_s;
        db::Connection& c = ente_->c();
        // One account for each nature, A, P, R and C, plus the heading 1.0.0. The heading has both
        // Conto and Partita at 0, which is what the base clause of the selections excludes.
        const struct {
            int m, co, p;
            const char16_t *descrizione, *flag;
        } conti[] = {{1, 0, 0, u"Disponibilità", u"A"},
                     {1, 1, 1, u"Cassa", u"A"},
                     {2, 1, 1, u"Debiti v/fornitori", u"P"},
                     {4, 1, 1, u"Quote associative", u"R"},
                     {5, 1, 1, u"Spese postali", u"C"}};
        for (const auto& k : conti)
            c.exec(
                u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlMovFin, FlCassa, "
                u"FlIva, FlMovCdC) VALUES (?, ?, ?, ?, ?, 0, 0, 0, 0)"_s,
                {k.m, k.co, k.p, QString::fromUtf16(k.descrizione), QString::fromUtf16(k.flag)});
        // Between them the entries touch all four accounts. Debits are 250.50 + 250.50 on cash and
        // 12.34 + 7.05 on postage, 520.39 in all; credits are 501.00 on fees, 12.34 on cash and
        // 7.05 on suppliers, again 520.39. The totals test relies on this sum.
        entry(1, QDate(2025, 1, 10), 1, 4, "250.50");
        entry(2, QDate(2025, 2, 4), 1, 4, "250.50");
        entry(3, QDate(2025, 2, 5), 5, 1, "12.34");
        entry(4, QDate(2025, 3, 6), 5, 2, "7.05");
    }
    void TearDown() override { ente_.reset(); }

    // Writes a heading and two rows of the same amount, so an entry always balances. Only the
    // first level of each account is passed: Conto and Partita are fixed at 1, so m.1.1 must be in
    // the chart. n is the registration number and has to differ from call to call.
    void entry(int n, const QDate& data, int dare, int avere, const char* importo) {
        db::Connection& c = ente_->c();
        c.exec(
            u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, FlStampa, FlProvvis) VALUES (2025, ?, ?, 0, 0)"_s,
            {n, data});
        const QVariant v = QVariant::fromValue(*Amount::parseC(QString::fromLatin1(importo)));
        int riga = 0;
        // Row 1 is the debit and row 2 the credit.
        for (const auto& [m, segno] : {std::pair{dare, u"D"_s}, std::pair{avere, u"A"_s}})
            c.exec(
                u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, Segno, Importo) "
                u"VALUES (2025, ?, ?, ?, 1, 1, ?, ?)"_s,
                {n, ++riga, m, segno, v});
    }
    static OpzioniStampa opzioni(std::map<QString, bool> spunte, std::map<QString, QString> testi = {}) {
        OpzioniStampa o;
        o.Nome = 14;
        o.didascalia = u"Stampa Bilancio Economico/Patrimoniale"_s;
        o.Anno = 2025;
        o.spunte = std::move(spunte);
        o.testi = std::move(testi);
        return o;
    }
    // Tells which natures the engine put into the work table, one letter each in alphabetical
    // order: all four give "ACPR". The inner join needs the full account key to match, so a row
    // without its account in the chart would not be seen.
    QString nature() {
        QStringList n;
        db::Query q = ente_->c().query(
            u"SELECT DISTINCT P.Flag AS Flag FROM TmpBilVer T INNER JOIN PianoDeiContiEP P ON P.Mastro = "
            u"T.Mastro "
            u"AND P.Conto = T.Conto AND P.Partita = T.Partita ORDER BY P.Flag"_s);
        while (q.next()) n << q.text(u"Flag"_s);
        return n.join(u""_s);
    }

    testing_run::RunDiProva run_;
    UseScriptedPrompt prompt_;
    std::unique_ptr<prova::EnteProva> ente_;
};

TEST_P(StampeBilancio, TheStatementBoxesChooseTheKindAndTheClauses) {
    // The expected selections are put together from these three parts. base keeps an account if
    // either lower level is set, noSP removes assets and liabilities, noCE removes costs and
    // revenues; each exclusion is attached for the statement that is not wanted.
    const QString base = u"({PianoDeiContiEP.Partita} <> 0 Or {PianoDeiContiEP.Conto} <> 0)"_s;
    const QString noSP = u" AND {PianoDeiContiEP.Flag} <> \"A\" AND {PianoDeiContiEP.Flag} <> \"P\""_s;
    const QString noCE = u" AND {PianoDeiContiEP.Flag} <> \"C\" AND {PianoDeiContiEP.Flag} <> \"R\""_s;
    // The kind says what the engine computes, the selection what gets printed. With neither box
    // ticked they part: kind 3 still fills all four natures, as with both boxes, and the two
    // exclusions together then leave nothing to print.
    const struct {
        const char* nome;
        bool sp, ce;
        int tipo;
        QString nature, selezione;
    } casi[] = {
        {"balance sheet only", true, false, 0, u"AP"_s, base + noCE},
        {"income statement only", false, true, 1, u"CR"_s, base + noSP},
        {"both", true, true, 3, u"ACPR"_s, base},
        {"neither: every account computed, every nature excluded", false, false, 3, u"ACPR"_s,
         base + noSP + noCE},
    };
    for (const auto& k : casi) {
        SCOPED_TRACE(k.nome);
        EXPECT_EQ(StampeGenerali::TipoBilVer(k.sp, k.ce), k.tipo);
        EsitoCostruttore e = StampeGenerali::StampaBilVer(
            opzioni(
                {{u"chkStatoPatrimoniale"_s, k.sp}, {u"chkContoEconomico"_s, k.ce}, {u"chkMovEP"_s, true}}),
            ModoCostruttore::Anteprima);
        ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
        EXPECT_EQ(e.lavoro.layout, u"BilVer"_s);
        // Reads the table just filled by the call above, so it must stay inside the loop.
        EXPECT_EQ(nature(), k.nature);
        EXPECT_EQ(Stampe::SelezioneFiltri(e.lavoro.layout, e.lavoro.filtri).toStdString(),
                  k.selezione.toStdString());
        EXPECT_EQ(e.lavoro.formule.at(u"FlTutti"_s), u"False"_s);
        EXPECT_EQ(e.lavoro.formule.at(u"Periodo"_s), u"\"Anno 2025\""_s);
    }
    // Last year's balances, the separate income statement, a period, a range.
    OpzioniStampa diff = opzioni({{u"chkStatoPatrimoniale"_s, true}, {u"chkDiff"_s, true}},
                                 {{u"txtDataAl_1"_s, u"28/02/2025"_s}});
    diff.scelte[u"ucoPdcEPdal"_s] = u"010101"_s;
    diff.scelte[u"ucoPdcEPAl"_s] = u"020101"_s;
    EsitoCostruttore d = StampeGenerali::StampaBilVer(diff, ModoCostruttore::Anteprima);
    ASSERT_EQ(d.tipo, EsitoCostruttore::Tipo::Lavoro);
    EXPECT_EQ(d.lavoro.layout, u"BilVerDiff"_s);
    EXPECT_EQ(d.lavoro.formule.at(u"Anno"_s), u"2025"_s);
    EXPECT_EQ(d.lavoro.formule.at(u"Periodo"_s), u"\"Anno 2025 - Al 28/02/2025\""_s);
    EXPECT_EQ(d.lavoro.formule.at(u"FlTutti"_s), u"True"_s);
    QString motivo;
    // The selection checked below names the report formula {@ChiaveConto}, and the prepared report
    // is passed along with the filters, so preparation comes first.
    auto r = Stampe::PreparaLavoro(d.lavoro, motivo);
    ASSERT_TRUE(r) << motivo.toStdString();
    EXPECT_EQ(Stampe::SelezioneFiltri(d.lavoro.layout, d.lavoro.filtri, r.get()),
              base + u" AND {@ChiaveConto} >= \"010101\" AND {@ChiaveConto} <= \"020101\""_s + noCE);
    // The balance-sheet box is ticked on purpose: with chkEcSep the table must still hold only
    // costs and revenues and the selection must still exclude the other two. This layout also
    // drops accounts whose debit and credit are both zero.
    EsitoCostruttore s = StampeGenerali::StampaBilVer(
        opzioni({{u"chkContoEconomico"_s, true}, {u"chkEcSep"_s, true}, {u"chkStatoPatrimoniale"_s, true}}),
        ModoCostruttore::Anteprima);
    ASSERT_EQ(s.tipo, EsitoCostruttore::Tipo::Lavoro);
    EXPECT_EQ(s.lavoro.layout, u"BilVerSep"_s);
    EXPECT_EQ(nature(), u"CR"_s);
    EXPECT_EQ(Stampe::SelezioneFiltri(s.lavoro.layout, s.lavoro.filtri),
              base + noSP + u" AND ({TmpBilVer.Dare} <> 0 Or {TmpBilVer.Avere} <> 0)"_s);
    // The budget report never prints assets or liabilities.
    OpzioniStampa budget = opzioni({{u"chkStatoPatrimoniale"_s, true}});
    budget.Nome = 40;
    EsitoCostruttore b = StampeGenerali::StampaBudgetBilVer(budget, ModoCostruttore::Anteprima);
    ASSERT_EQ(b.tipo, EsitoCostruttore::Tipo::Lavoro);
    EXPECT_EQ(b.lavoro.layout, u"BudgetBilVer"_s);
    EXPECT_EQ(Stampe::SelezioneFiltri(b.lavoro.layout, b.lavoro.filtri),
              base + u" AND ({PianoDeiContiEP.Flag} = \"C\" Or {PianoDeiContiEP.Flag} = \"R\")"_s);
}

TEST_P(StampeBilancio, ThePrintsTotalsAreThoseOfTheWorkTable) {
    const struct {
        const char* nome;
        OpzioniStampa o;
        const char16_t* atteso;
    } stampe[] = {
        {"both statements", opzioni({{u"chkStatoPatrimoniale"_s, true}, {u"chkContoEconomico"_s, true}}),
         u"reports_general/tests/attesi/BilVer.txt"},
        {"last year's balances",
         opzioni({{u"chkStatoPatrimoniale"_s, true}, {u"chkContoEconomico"_s, true}, {u"chkDiff"_s, true}}),
         u"reports_general/tests/attesi/BilVerDiff.txt"},
        {"separate activities", opzioni({{u"chkContoEconomico"_s, true}, {u"chkEcSep"_s, true}}),
         u"reports_general/tests/attesi/BilVerSep.txt"},
    };
    // Each print is prepared before the next builder call, while the work table still holds its
    // own figures.
    for (const auto& k : stampe) {
        SCOPED_TRACE(k.nome);
        EsitoCostruttore e = StampeGenerali::StampaBilVer(k.o, ModoCostruttore::Anteprima);
        ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
        QString motivo;
        auto r = Stampe::PreparaLavoro(e.lavoro, motivo);
        ASSERT_TRUE(r) << motivo.toStdString();
        prova::ConfrontaStampaConAtteso(*r, QString::fromUtf16(k.atteso));
    }
    // The grand totals of the first print are the work table's sums.
    (void)StampeGenerali::StampaBilVer(stampe[0].o, ModoCostruttore::Anteprima);
    const Amount dare = ente_->c().scalarAmount(u"SELECT SUM(Dare) FROM TmpBilVer"_s);
    const Amount avere = ente_->c().scalarAmount(u"SELECT SUM(Avere) FROM TmpBilVer"_s);
    // Both sides come to the total of the four entries made in SetUp. Equal sums also show that no
    // half of an entry was lost on the way.
    EXPECT_EQ(dare.format(), u"520,39"_s);
    EXPECT_EQ(avere.format(), u"520,39"_s);

    OpzioniStampa budget = opzioni({});
    // Replaces the trial balance's number 14 with the budget's own; the remaining options are
    // shared.
    budget.Nome = 40;
    EsitoCostruttore b = StampeGenerali::StampaBudgetBilVer(budget, ModoCostruttore::Anteprima);
    ASSERT_EQ(b.tipo, EsitoCostruttore::Tipo::Lavoro);
    QString motivo;
    auto r = Stampe::PreparaLavoro(b.lavoro, motivo);
    ASSERT_TRUE(r) << motivo.toStdString();
    prova::ConfrontaStampaConAtteso(*r, u"reports_general/tests/attesi/BudgetBilVer.txt"_s);
}

// Runs each test above once for every database kind in the list.
INSTANTIATE_TEST_SUITE_P(Kinds, StampeBilancio, SORVANE_BOTH_KINDS, KindName());

}  // namespace
