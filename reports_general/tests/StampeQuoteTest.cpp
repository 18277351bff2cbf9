// The members' fee prints: the fees of the year by member (report 26) on the
// main account, the secondary one or both, to a date, with or without the
// details, the same selection in the layout's subreport; the fees carried over
// (report 27) by year of origin or not. A trainee is a member too; a party
// without any member flag is never listed.

#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/report/LavoroStampa.h"
#include "common/run/RunState.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestoStampa.h"
#include "common/values/Amount.h"
#include "reports_general/StampaQuote.h"
#include "reports_general/tests/StampeGeneraliProva.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Members 1 (order), 2 (register) and 3 (trainee only); party 4 with no member
// flag. Fees of 2025 on the account E 1.1.1.1 (members 1, 2, 4) and E 1.1.1.2
// (member 3); residual fees of 2025 formed in 2023 and 2024.
class StampeQuote : public ::testing::TestWithParam<DbKind> {
  protected:
    // Setup stops before the first insert when the requested database kind has no connection: the
    // skip returns from SetUp and the test body does not run. The order matters, because c() goes
    // through ente_, which must exist before any statement.
    void SetUp() override {
        testing_app::assicuraApplicazione();
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        if (!Globale::Run().cnAzienda) GTEST_SKIP() << "no server";
        c().exec(
            u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura) "
            u"VALUES "
            u"('E', 1, 1, 1, 1, 'Quote albo', 'A'), ('E', 1, 1, 1, 2, 'Quote praticanti', 'A')"_s);
        // Each party isolates one case of the member condition. FlIscrittoElenco is false for all
        // four, so that flag is covered only through the selection text, not by a printed row.
        for (const auto& [codice, nome, ordine, albo, praticante] :
             {std::tuple{1, "Ordine Provinciale", true, false, false},
              std::tuple{2, "Rossi Mario", false, true, false},
              std::tuple{3, "Verdi Luca", false, false, true},
              std::tuple{4, "Fornitore Srl", false, false, false}})
            c().exec(
                u"INSERT INTO CliFor (Codice, RagSoc, FlOrdine, FlIscrittoAlbo, FlIscrittoElenco, "
                u"FlIscrittoPraticanti) VALUES (?, ?, ?, ?, ?, ?)"_s,
                {codice, QString::fromLatin1(nome), ordine, albo, false, praticante});
        int n = 0;
        // Amounts are whole cents: 23000 is the 230,00 that the first test looks for. Party 4 has
        // a fee too, so its absence from the print can come only from its missing flags and not
        // from a lack of rows. The fee of September exists for the to-date case.
        for (const auto& [clifor, voce, data, residuo, quota, riscosso] :
             {std::tuple{1, 1, QDate(2025, 1, 31), false, 50000, 50000},
              std::tuple{2, 1, QDate(2025, 1, 31), false, 20000, 0},
              std::tuple{2, 1, QDate(2025, 9, 30), false, 5000, 0},
              std::tuple{3, 2, QDate(2025, 1, 31), false, 10000, 10000},
              std::tuple{4, 1, QDate(2025, 1, 31), false, 99900, 0},
              std::tuple{2, 1, QDate(2023, 1, 31), true, 23000, 5000},
              std::tuple{3, 2, QDate(2024, 1, 31), true, 10000, 0}}) {
            // One counter numbers both inserts, so header and line share NumReg 1 to 7. Anno is
            // 2025 even for the residual fees: they differ by FlResiduo, and their year of origin
            // lies only in the dates.
            ++n;
            c().exec(
                u"INSERT INTO Accertamenti (Anno, NumReg, DataReg, CliFor, FlResiduo) VALUES (2025, ?, ?, ?, ?)"_s,
                {n, data, clifor, residuo});
            c().exec(
                u"INSERT INTO AccertamentiRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, "
                u"Capitolo, "
                u"Voce, DataAcc, Accertato, Riscosso) VALUES (2025, ?, 1, 'E', 1, 1, 1, ?, ?, ?, ?)"_s,
                {n, voce, data, E(quota), E(riscosso)});
        }
    }
    // This also runs after a skip in SetUp, when ente_ may still be null; reset() on a null
    // pointer does nothing.
    void TearDown() override { ente_.reset(); }
    db::Connection& c() { return ente_->c(); }

    static OpzioniStampa opzioni(int nome) {
        OpzioniStampa o;
        o.Nome = nome;
        o.Anno = 2025;
        o.didascalia = nome == 26 ? u"Stampa Quote"_s : u"Stampa Quote Residue"_s;
        return o;
    }
    // Turns a built job into text: prepare, export to PDF, read the lines back and join them. With
    // atteso the lines are also compared with the stored print; without it the caller checks
    // fragments itself. The checks are EXPECT because a function that returns a value cannot use
    // ASSERT, hence the explicit return of an empty string when preparation fails.
    QString testo(const EsitoCostruttore& e, const QString& atteso = {}) {
        EXPECT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
        QString motivo;
        auto r = Stampe::PreparaLavoro(e.lavoro, motivo);
        EXPECT_TRUE(r) << motivo.toStdString();
        if (!r) return {};
        const QString file = dir_.filePath(u"stampa.pdf"_s);
        // Each call in a test writes to the same path. Removing the old file first keeps an export
        // that wrote nothing from being read as the previous print, since the export's result is
        // discarded.
        QFile::remove(file);
        (void)report::EsportaPdf(*r, file);
        const QStringList righe = prova::RighePdf(file, prova::SostituzioniDelGiorno());
        if (!atteso.isEmpty()) prova::ConfrontaConAtteso(righe, u"reports_general/tests/attesi/"_s + atteso);
        return righe.join(u'\n');
    }

    QTemporaryDir dir_;
    testing_run::RunDiProva run_;
    UseScriptedPrompt prompt_;
    std::unique_ptr<prova::EnteProva> ente_;
};

TEST_P(StampeQuote, TheFeesOfTheYearByMember) {
    OpzioniStampa o = opzioni(26);
    o.spunte[u"chkDettagliFin"_s] = true;
    EsitoCostruttore e = StampeGenerali::StampaQuote(o, ModoCostruttore::Anteprima);
    // The four flags must stay in parentheses: AND binds tighter than Or, so without them the
    // residual and year conditions would apply to the last flag alone.
    EXPECT_EQ(
        Stampe::SelezioneFiltri(e.lavoro.layout, e.lavoro.filtri),
        u"({CliFor.FlOrdine} = True Or {CliFor.FlIscrittoAlbo} = True Or {CliFor.FlIscrittoElenco} = True Or "
        u"{CliFor.FlIscrittoPraticanti} = True) AND {Accertamenti.FlResiduo} = False AND "
        u"{Accertamenti.Anno} = 2025"_s);
    EXPECT_EQ(e.lavoro.sottoreportFiltrati, std::vector<QString>{u"RiepilogoConti"_s});
    // With details GF2a is suppressed; without them D and GF2b are, as checked below.
    EXPECT_TRUE(e.lavoro.sezioniSoppresse.at(u"GF2a"_s));
    const QString tutte = testo(e, u"Quote.txt"_s);
    EXPECT_TRUE(tutte.contains(u"Verdi Luca"_s));  // a trainee only
    EXPECT_FALSE(tutte.contains(u"Fornitore Srl"_s));
    // 230,00 is Rossi's fee of 2023, entered under Anno 2025, so only the FlResiduo condition
    // keeps it out.
    EXPECT_FALSE(tutte.contains(u"230,00"_s));  // no residual fee

    // To a date, without details: one line a member.
    o.spunte[u"chkDettagliFin"_s] = false;
    // The limit drops Rossi's 50,00 of 30/09/2025 and leaves his 200,00. The search for 50,00
    // would also catch a total that wrongly included it, such as 250,00, while the 500,00 of party
    // 1 does not contain that text.
    o.testi[u"txtDataAl_0"_s] = u"30/06/2025"_s;
    e = StampeGenerali::StampaQuote(o, ModoCostruttore::Anteprima);
    EXPECT_TRUE(e.lavoro.sezioniSoppresse.at(u"D"_s));
    EXPECT_TRUE(e.lavoro.sezioniSoppresse.at(u"GF2b"_s));
    EXPECT_FALSE(testo(e).contains(u"50,00"_s));

    // The accounts: the secondary alone, then both.
    struct Caso {
        const char* nome;
        QString principale, secondario;
        bool verdi, rossi, iscrittiZero;
    };
    // Verdi's fee is on the secondary account and Rossi's on the main one, so each name shows
    // whether its account was selected.
    for (const Caso& k : {Caso{"secondary only", {}, u"E001001001002"_s, true, false, false},
                          Caso{"main only", u"E001001001001"_s, {}, false, true, false},
                          Caso{"both", u"E001001001001"_s, u"E001001001002"_s, true, true, true}}) {
        SCOPED_TRACE(k.nome);
        // Fresh options for each case, so the date limit set above does not carry over.
        OpzioniStampa a = opzioni(26);
        // An account not chosen gets no entry at all, rather than an empty one.
        if (!k.principale.isEmpty()) a.scelte[u"ucoPdcFdal"_s] = k.principale;
        if (!k.secondario.isEmpty()) a.scelte[u"ucoPdcFAl"_s] = k.secondario;
        e = StampeGenerali::StampaQuote(a, ModoCostruttore::Anteprima);
        // The formula IscrittiTotale is present only when both accounts are given; with one
        // account the builder must not set it.
        EXPECT_EQ(e.lavoro.formule.count(u"IscrittiTotale"_s) == 1, k.iscrittiZero);
        const QString t = testo(e);
        EXPECT_EQ(t.contains(u"Verdi Luca"_s), k.verdi);
        EXPECT_EQ(t.contains(u"Rossi Mario"_s), k.rossi);
    }
}

// One set of options is changed step by step, so each part inherits the ticks and choices left by
// the one before.
TEST_P(StampeQuote, TheFeesCarriedOverByYearOfOriginOrNot) {
    OpzioniStampa o = opzioni(27);
    o.spunte[u"chkAnno"_s] = o.spunte[u"chkDettagliFin"_s] = true;
    EsitoCostruttore e = StampeGenerali::StampaQuoteResidue(o, ModoCostruttore::Anteprima);
    // The filter is found by position: a builder that adds or moves a filter before the fifth one
    // needs this index changed too.
    EXPECT_TRUE(e.lavoro.filtri[4].valore.toBool());  // the residual fees
    const QString perAnno = testo(e, u"QuoteResidue.txt"_s);
    EXPECT_TRUE(perAnno.contains(u"Anno di formazione 2023"_s));
    EXPECT_TRUE(perAnno.contains(u"Anno di formazione 2024"_s));
    // Party 1 has a current fee and no residual one, so its name would appear only if current fees
    // leaked in.
    EXPECT_FALSE(perAnno.contains(u"Ordine Provinciale"_s));

    // Without the years: no breakdown, the details ignored.
    o.spunte[u"chkAnno"_s] = false;
    e = StampeGenerali::StampaQuoteResidue(o, ModoCostruttore::Anteprima);
    // The value is a formula, not plain text: two quotation marks stand for an empty string
    // literal.
    EXPECT_EQ(e.lavoro.formule.at(u"AnnoDiFormazione"_s), u"\"\""_s);
    // chkDettagliFin is still true here, so the suppressed D shows that details depend on chkAnno
    // as well.
    for (const char* s : {"GF2b", "GF2a", "D", "PHa"})
        EXPECT_TRUE(e.lavoro.sezioniSoppresse.at(QString::fromLatin1(s)));
    const QString piano = testo(e);
    EXPECT_FALSE(piano.contains(u"Anno di formazione"_s));
    EXPECT_TRUE(piano.contains(u"Verdi Luca"_s));

    // One account.
    o.scelte[u"ucoPdcFdal"_s] = u"E001001001001"_s;
    const QString conto = testo(StampeGenerali::StampaQuoteResidue(o, ModoCostruttore::Anteprima));
    EXPECT_TRUE(conto.contains(u"Rossi Mario"_s));
    EXPECT_FALSE(conto.contains(u"Verdi Luca"_s));
}

// Every test above is instantiated for the database kinds in the list, each with its own fixture
// and freshly inserted rows.
INSTANTIATE_TEST_SUITE_P(Kinds, StampeQuote, SORVANE_BOTH_KINDS, KindName());

}  // namespace
