// The ledger cards: the selection and the print environment's filter the
// options give (a start in an earlier year spans years), the omission of
// zero balances through the balance engine, and the cards printed with their
// opening and running balances.

#include "body/claEnte.h"
#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/report/AmbienteStampa.h"
#include "common/report/LavoroStampa.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestoStampa.h"
#include "common/values/Amount.h"
#include "reports_general/StampaSchede.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The data are two members and four entries, chosen so that one member ends with a balance and the
// other at zero.
class SchedeContabili : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        if (!Globale::Run().cnAzienda) GTEST_SKIP() << "no server";
        Globale::Ente().RagSoc = u"Ordine degli Ingegneri"_s;
        db::Connection& c = ente_->c();
        // Cash, member credits and revenue, each with the key m.1.1. Only account 3 is kept by
        // party.
        const struct {
            int m;
            const char16_t *descrizione, *flag;
        } conti[] = {{1, u"Cassa", u"A"}, {3, u"Crediti v/iscritti", u"A"}, {4, u"Quote associative", u"R"}};
        for (const auto& k : conti)
            c.exec(
                u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlMovFin, FlCassa, "
                u"FlIva, FlMovCdC) VALUES (?, 1, 1, ?, ?, 0, 0, 0, 0)"_s,
                {k.m, QString::fromUtf16(k.descrizione), QString::fromUtf16(k.flag)});
        c.exec(
            u"INSERT INTO CliFor (Codice, RagSoc, Categoria) VALUES (1, 'Rossi Mario', '3'), (2, 'Bianchi Anna', '3')"_s);
        // Member fees charged (credit to revenue, debit to the member) and collected.
        entry(2024, 1, QDate(2024, 12, 10), u"Quota 2024 Rossi"_s, 3, 4, 1, "120.00");
        // Brings Rossi's balance on account 3 to 120 + 150 = 270 over the two years. Entry number
        // 1 exists in 2024 as well, so the year is a needed part of the key.
        entry(2025, 1, QDate(2025, 1, 15), u"Quota 2025 Rossi"_s, 3, 4, 1, "150.00");
        entry(2025, 2, QDate(2025, 1, 20), u"Quota 2025 Bianchi"_s, 3, 4, 2, "150.00");
        // Cash is debited and the member credited, which closes Bianchi's card: 150 - 150 = 0.
        entry(2025, 3, QDate(2025, 2, 3), u"Incasso Bianchi"_s, 1, 3, 2, "150.00");
    }
    void TearDown() override { ente_.reset(); }

    // Writes a header and two rows of the same amount, debit first, so an entry always balances.
    // The text in importo must be one that Amount::parseC can read, such as 150.00, as its result
    // is used directly.
    void entry(int anno, int n, const QDate& data, const QString& descrizione, int dare, int avere,
               int cliFor, const char* importo) {
        db::Connection& c = ente_->c();
        c.exec(
            u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Descrizione, FlStampa, FlProvvis) VALUES "
            u"(?, ?, ?, ?, "
            u"0, 0)"_s,
            {anno, n, data, descrizione});
        const QVariant v = QVariant::fromValue(*Amount::parseC(QString::fromLatin1(importo)));
        int riga = 0;
        // The party is written on the rows of account 3 alone; cash and revenue rows get a null.
        for (const auto& [m, segno] : {std::pair{dare, u"D"_s}, std::pair{avere, u"A"_s}})
            c.exec(
                u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, CliFor, Segno, "
                u"Importo) "
                u"VALUES (?, ?, ?, ?, 1, 1, ?, ?, ?)"_s,
                {anno, n, ++riga, m, m == 3 ? QVariant(cliFor) : QVariant(), segno, v});
    }
    // Both maps name the controls of the print form by their keys. What a test leaves out is
    // simply absent from the map, as with the empty options of the first job below.
    static OpzioniStampa opzioni(std::map<QString, bool> spunte, std::map<QString, QString> testi = {}) {
        OpzioniStampa o;
        o.Nome = 19;
        o.didascalia = u"Stampa Schede Contabili"_s;
        o.Anno = 2025;
        o.spunte = std::move(spunte);
        o.testi = std::move(testi);
        return o;
    }

    testing_run::RunDiProva run_;
    UseScriptedPrompt prompt_;
    std::unique_ptr<prova::EnteProva> ente_;
};

TEST_P(SchedeContabili, TheOptionsMakeTheSelectionAndTheFilter) {
    // A start in the year before: no year clause, the filter from that year.
    EsitoCostruttore e = StampeGenerali::StampaSchedeContabili(
        opzioni({}, {{u"txtDataDal_3"_s, u"01/12/2024"_s}}), ModoCostruttore::Anteprima);
    ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
    EXPECT_EQ(e.lavoro.layout, u"SchedeContabili"_s);
    EXPECT_TRUE(e.lavoro.schede);
    EXPECT_EQ(e.lavoro.tabelle, 19);
    // The selection is empty although a start date was given: that date travels in the filter and
    // in the formula DataDal. Earlier rows therefore stay available for the opening balance.
    EXPECT_EQ(Stampe::SelezioneFiltri(e.lavoro.layout, e.lavoro.filtri), u""_s);
    EXPECT_EQ(Globale::FiltroSchede().AnnoDa, 2024);
    EXPECT_EQ(e.lavoro.formule.at(u"DataDal"_s), u"DateValue(\"01/12/2024\")"_s);
    EXPECT_EQ(e.lavoro.formule.at(u"Periodo"_s), u"\"Anno 2025 - Dal 01/12/2024\""_s);
    EXPECT_EQ(e.lavoro.formule.at(u"FlOmetti0"_s), u"False"_s);
    // Without the omission the work table is there, empty.
    EXPECT_EQ(ente_->c().scalarInt(u"SELECT COUNT(*) FROM TmpBilVer"_s), 0);

    // A start in the year, one party, an account range, an end date, revenues only.
    Globale::Run().UtenteCorrente.FlSoloEntrate = true;
    OpzioniStampa o = opzioni({{u"chkNumReg"_s, true}},
                              {{u"txtDataDal_3"_s, u"01/01/2025"_s}, {u"txtDataAl_3"_s, u"31/01/2025"_s}});
    o.scelte[u"ucoCliFor"_s] = 2;
    // The key holds two digits for each level, so 030101 is account 3.1.1 and gives MastroDa 3 in
    // the filter.
    o.scelte[u"ucoPdcEPdal"_s] = u"030101"_s;
    EsitoCostruttore p = StampeGenerali::StampaSchedeContabili(o, ModoCostruttore::Anteprima);
    // Reset before the first ASSERT, which may leave the test early and would otherwise pass the
    // flag on to the tests that follow.
    Globale::Run().UtenteCorrente.FlSoloEntrate = false;
    ASSERT_EQ(p.tipo, EsitoCostruttore::Tipo::Lavoro);
    QString motivo;
    auto r = Stampe::PreparaLavoro(p.lavoro, motivo);
    ASSERT_TRUE(r) << motivo.toStdString();
    // The clauses are compared as one string, so their order counts. The end date is among them,
    // while the start 01/01/2025 is not; as it falls in the year of the print, the year clause is
    // there.
    EXPECT_EQ(Stampe::SelezioneFiltri(p.lavoro.layout, p.lavoro.filtri, r.get()),
              u"{PrimaNotaRighe.Anno} = 2025 AND {CliFor.Codice} = 2 AND {@ChiaveConto} >= \"030101\" AND "
              u"{PrimaNotaTesta.DataReg} <= DateValue(\"31/01/2025\") AND {CliFor.Categoria} = \"3\""_s);
    const FiltroSchedeDati& f = Globale::FiltroSchede();
    // The first job had left 2024 here, so 0 shows that each build sets the filter anew. One
    // chosen party fills both ends, 2 and 2, and an account range without an end leaves MastroA at
    // 0.
    EXPECT_EQ(f.AnnoDa, 0);
    EXPECT_EQ(f.CliForDa, 2);
    EXPECT_EQ(f.CliForA, 2);
    EXPECT_EQ(f.MastroDa, 3);
    EXPECT_EQ(f.MastroA, 0);
    EXPECT_EQ(p.lavoro.formule.at(u"FlNumReg"_s), u"True"_s);
}

// The first job is prepared and compared before the second is built, because every build rewrites
// the same global filter.
TEST_P(SchedeContabili, TheCardsSpanYearsAndLeaveOutZeroBalances) {
    // From 15 December 2024: the rows of both years, Rossi's card opening with
    // 2024's fee of 10 December as its balance at the start date.
    EsitoCostruttore e = StampeGenerali::StampaSchedeContabili(
        opzioni({{u"chkNumReg"_s, true}}, {{u"txtDataDal_3"_s, u"15/12/2024"_s}}),
        ModoCostruttore::Anteprima);
    ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
    QString motivo;
    auto r = Stampe::PreparaLavoro(e.lavoro, motivo);
    ASSERT_TRUE(r) << motivo.toStdString();
    prova::ConfrontaStampaConAtteso(*r, u"reports_general/tests/attesi/SchedeContabili.txt"_s);

    // By party, zero balances left out: Bianchi has paid.
    EsitoCostruttore z = StampeGenerali::StampaSchedeContabili(
        opzioni({{u"chkSoloCliFor"_s, true}, {u"chkOmetti0"_s, true}}), ModoCostruttore::Anteprima);
    ASSERT_EQ(z.tipo, EsitoCostruttore::Tipo::Lavoro);
    EXPECT_EQ(z.lavoro.formule.at(u"FlSoloCliFor"_s), u"True"_s);
    auto rz = Stampe::PreparaLavoro(z.lavoro, motivo);
    ASSERT_TRUE(rz) << motivo.toStdString();
    prova::ConfrontaStampaConAtteso(*rz, u"reports_general/tests/attesi/SchedeContabiliSenzaZero.txt"_s);
}

TEST_P(SchedeContabili, TheFinancialCardsHoldOnlyRowsWithAFinancialAccount) {
    db::Connection& c = ente_->c();
    c.exec(
        u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione) VALUES ('E', 1, "
        u"2, 3, 0, "
        u"'Quote di iscrizione')"_s);
    // Gives a chapter to one row only, the cash debit of entry 3. The condition on Mastro keeps
    // the credit row of the same entry without one, so the print must hold a single movement of
    // 150.
    c.exec(
        u"UPDATE PrimaNotaRighe SET Tipo = 'E', Titolo = 1, Categoria = 2, Capitolo = 3, Voce = 0 WHERE Anno "
        u"= 2025 "
        u"AND NumReg = 3 AND Mastro = 1"_s);
    OpzioniStampa o = opzioni({{u"chkStampaDettagli"_s, true}}, {{u"txtDataDal_3"_s, u"01/01/2025"_s}});
    // Replaces the 19 set by opzioni(), as these cards are another print.
    o.Nome = 20;
    o.testi[u"ucoDalConto"_s] = u"E 1.2.3.0"_s;
    o.scelte[u"ucoDalConto"_s] = u"E001002003000"_s;
    EsitoCostruttore e = StampeGenerali::StampaSchedeContabiliMovFin(o, ModoCostruttore::Anteprima);
    ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
    // The detail option is on, so the section must be present in the map and not suppressed.
    EXPECT_FALSE(e.lavoro.sezioniSoppresse.at(u"GH1c"_s));
    QString motivo;
    auto r = Stampe::PreparaLavoro(e.lavoro, motivo);
    ASSERT_TRUE(r) << motivo.toStdString();
    // The test on the type covers null and the empty string, since a row without a chapter may
    // hold either. Unlike in the ledger cards, the start date is a clause of the selection here.
    EXPECT_EQ(Stampe::SelezioneFiltri(e.lavoro.layout, e.lavoro.filtri, r.get()).toStdString(),
              u"(Not IsNull({PrimaNotaRighe.Tipo}) And {PrimaNotaRighe.Tipo} <> \"\") AND "
              u"{PrimaNotaTesta.Anno} = 2025 AND {@ChiaveContoF} >= "
              u"\"E001002003000\" AND {PrimaNotaTesta.DataReg} >= DateValue(\"01/01/2025\")"_s.toStdString());
    prova::ConfrontaStampaConAtteso(*r, u"reports_general/tests/attesi/SchedeContabiliMovFin.txt"_s);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SchedeContabili, SORVANE_BOTH_KINDS, KindName());

}  // namespace
