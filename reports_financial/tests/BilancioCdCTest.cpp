// The final account by cost centre: the sides that must be chosen, the
// selection of the economic form, the commitments totalled by centre, the
// prints of both forms and a failure while totalling.

#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/db/OsservatoreIstruzioni.h"
#include "common/db/TabelleLavoro.h"
#include "common/report/LavoroStampa.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestoStampa.h"
#include "common/values/Amount.h"
#include "reports_financial/StampaContoDelBilancioCDC.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Turns literal text into the variant the insert statements bind. The parse result is dereferenced
// at once, so the text must be a valid amount.
QVariant importo(const char* t) {
    return QVariant::fromValue(*Amount::parseC(QString::fromLatin1(t)));
}

// Every test starts from the same small set of rows, written by SetUp for the database kind under
// test. The expected selections, totals and prints are tied to these rows, so a changed amount,
// date or centre here must be followed through the tests below.
class BilancioCdC : public ::testing::TestWithParam<DbKind> {
  protected:
    // The application comes first and the kind is checked before the database is built. The
    // connection is taken only after the test on cnAzienda, so without a server the test is
    // skipped before any insert.
    void SetUp() override {
        testing_app::assicuraApplicazione();
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        if (!Globale::Run().cnAzienda) GTEST_SKIP() << "no server";
        db::Connection& c = ente_->c();
        // One account flagged R (Mastro 4) and one flagged C (Mastro 5), with Conto and Partita
        // fixed at 1. The flag is what the costs-only selection filters on.
        for (const auto& [m, d, f] : {std::tuple{4, u"Quote associative", u"R"}, {5, u"Spese postali", u"C"}})
            c.exec(
                u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlMovFin, FlCassa, "
                u"FlIva, "
                u"FlMovCdC) VALUES (?, 1, 1, ?, ?, 0, 0, 0, 1)"_s,
                {m, QString::fromUtf16(d), QString::fromUtf16(f)});
        // Centres have three levels, and 0 stands for a level not used. Only 1.2.0 and 2.0.0
        // receive movements below.
        const struct {
            int l1, l2, l3;
            const char16_t* d;
        } centri[] = {
            {1, 0, 0, u"Sede"}, {1, 2, 0, u"Formazione"}, {1, 2, 3, u"Corsi"}, {2, 0, 0, u"Biblioteca"}};
        for (const auto& k : centri)
            c.exec(u"INSERT INTO TabCdC (CdC1, CdC2, CdC3, Descrizione) VALUES (?, ?, ?, ?)"_s,
                   {k.l1, k.l2, k.l3, QString::fromUtf16(k.d)});
        // Registration numbers start again each year, so a head is identified by Anno together
        // with NumReg. The two heads of 2025 lie on either side of 30/04/2025, the date limit used
        // in the costs-only case.
        const struct {
            int anno, numReg;
            QDate data;
        } teste[] = {{2025, 1, QDate(2025, 3, 1)},
                     {2025, 2, QDate(2025, 6, 1)},
                     {2024, 1, QDate(2024, 5, 1)},
                     {2023, 1, QDate(2023, 5, 1)}};
        for (const auto& t : teste)
            c.exec(
                u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, FlStampa, FlProvvis) VALUES (?, ?, ?, 0, 0)"_s,
                {t.anno, t.numReg, t.data});
        // For 2025 the selected years are 2025 and 2024. The 2023 row carries 999, an amount that
        // would stand out in the print if the lower limit on the year were lost.
        const struct {
            int anno, numReg, riga, m;
            const char16_t* segno;
            int l1, l2, l3;
            const char* importo;
        } cdc[] = {{2025, 1, 1, 5, u"D", 1, 2, 0, "100"},
                   {2025, 1, 2, 4, u"A", 1, 2, 0, "300"},
                   {2025, 2, 1, 5, u"D", 2, 0, 0, "40"},
                   {2024, 1, 1, 5, u"D", 1, 2, 0, "80"},
                   {2023, 1, 1, 5, u"D", 1, 2, 0, "999"}};
        for (const auto& r : cdc)
            c.exec(
                u"INSERT INTO PrimaNotaCdC (Anno, NumReg, Riga, Mastro, Conto, Partita, Segno, CodCdC1, "
                u"CodCdC2, "
                u"CodCdC3, Importo) VALUES (?, ?, ?, ?, 1, 1, ?, ?, ?, ?, ?)"_s,
                {r.anno, r.numReg, r.riga, r.m, QString::fromUtf16(r.segno), r.l1, r.l2, r.l3,
                 importo(r.importo)});
        // Commitment rows of 2025 split on centre 1.2 with an empty third level
        // (twice) and on 2.0.0; one of 2024 is left out.
        for (const auto& [anno, n] : {std::pair{2025, 1}, {2025, 2}, {2024, 1}}) {
            // The day of the month is the registration number, so the commitments of 2025 fall on
            // 1 and 2 January, well before the 30/06/2025 limit of the print test.
            c.exec(
                u"INSERT INTO Impegni (Anno, NumReg, NumRegRes, FlResiduo, DataReg, Stato, FlChiuso) VALUES "
                u"(?, ?, "
                u"0, 0, ?, 'P', 0)"_s,
                {anno, n, QDate(anno, 1, n)});
            // Each commitment has a single row, Progressivo 1, and the splits below attach to it.
            c.exec(
                u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, "
                u"Voce, "
                u"FlChiuso, FlVincolato, FlStornato) VALUES (?, ?, 1, 'U', 1, 1, 3, 0, 0, 0, 0)"_s,
                {anno, n});
        }
        // The second and third levels are variants so that a null can be stored as well as a 0. On
        // centre 1.2 the 2025 rows give 60 + 40 = 100. The 2024 row is on the same centre, so if
        // the year were ignored the total would be 600.
        const struct {
            int anno, n, riga, l1;
            QVariant l2, l3;
            const char* importo;
        } split[] = {{2025, 1, 1, 1, 2, QVariant(), "60"},
                     {2025, 2, 1, 1, 2, QVariant(), "40"},
                     {2025, 1, 2, 2, 0, 0, "25"},
                     {2024, 1, 1, 1, 2, 0, "500"}};
        for (const auto& s : split)
            c.exec(
                u"INSERT INTO ImpegniRigheCdC (Anno, NumReg, Progressivo, Riga, CodCdC1, CodCdC2, CodCdC3, "
                u"Importo) "
                u"VALUES (?, ?, 1, ?, ?, ?, ?, ?)"_s,
                {s.anno, s.n, s.riga, s.l1, s.l2, s.l3, importo(s.importo)});
    }
    // The statement observer and FlCoGe outlive a single test, so both are put back here, which
    // also covers a test left early by a failed ASSERT. The observer goes before the database is
    // released.
    void TearDown() override {
        db::osservaIstruzioni({});
        Globale::Run().FlCoGe = false;
        ente_.reset();
    }

    // Options of report 44 for 2025. A box missing from the map counts as not ticked: the refusal
    // test relies on this by passing neither side.
    static OpzioniStampa opzioni(std::map<QString, bool> spunte, std::map<QString, QString> testi = {},
                                 std::map<QString, QVariant> scelte = {}) {
        OpzioniStampa o;
        o.Nome = 44;
        o.didascalia = u"Stampa Bilancio per Centri di Costo"_s;
        o.Anno = 2025;
        o.spunte = std::move(spunte);
        o.testi = std::move(testi);
        o.scelte = std::move(scelte);
        return o;
    }
    // The checks are EXPECT because an ASSERT cannot be used in a function that returns a value.
    // The result can therefore be null, and callers must test it before dereferencing it.
    std::unique_ptr<report::Report> prepara(const EsitoCostruttore& e) {
        EXPECT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
        QString motivo;
        auto r = Stampe::PreparaLavoro(e.lavoro, motivo);
        EXPECT_TRUE(r) << motivo.toStdString();
        return r;
    }

    // Members are built in this order and destroyed in reverse, so the run and the scripted prompt
    // exist before SetUp creates the database and are still there when it goes.
    testing_run::RunDiProva run_;
    UseScriptedPrompt prompt_;
    std::unique_ptr<prova::EnteProva> ente_;
};

TEST_P(BilancioCdC, NeitherSideStopsBothForms) {
    for (bool impegni : {false, true}) {
        SCOPED_TRACE(impegni);
        EXPECT_EQ(StampeFinanziarie::StampaContoDelBilancioCDC(opzioni({{u"chkImpegniCdC"_s, impegni}}),
                                                               ModoCostruttore::Anteprima)
                      .tipo,
                  EsitoCostruttore::Tipo::Rifiuto);
        EXPECT_EQ(prompt_->last(), u"Occorre selezionare almeno uno tra Proventi e Costi"_s);
    }
    // Each group of three digits is widened to five: 001, 002, 000 become 00001, 00002, 00000.
    // With a fixed width, comparing keys as text gives the same order as comparing the levels as
    // numbers.
    EXPECT_EQ(StampeFinanziarie::ChiaveCentroCdC(u"001002000"_s), u"000010000200000"_s);
}

TEST_P(BilancioCdC, TheEconomicFormSelectsTwoYearsCentresAndDate) {
    struct Caso {
        const char* nome;
        OpzioniStampa o;
        QString selezione;
    };
    // With both sides ticked no condition on the account flag is added; with one side the flag is
    // compared. The texts are matched in full, so the order of the conditions counts too.
    const Caso casi[] = {
        {"both sides: the year and the one before",
         opzioni({{u"chkProventiCdC"_s, true}, {u"chkCostiCdC"_s, true}}),
         u"{PrimaNotaCdC.Anno} <= 2025 AND {PrimaNotaCdC.Anno} >= 2024"_s},
        {"costs only, open at the bottom, to a date",
         opzioni({{u"chkCostiCdC"_s, true}}, {{u"ucoDataCdCA"_s, u"30/04/2025"_s}},
                 {{u"ucoCdCA"_s, u"001002000"_s}}),
         u"{PrimaNotaCdC.Anno} <= 2025 AND {PrimaNotaCdC.Anno} >= 2024 AND {PianoDeiContiEP.Flag} = \"C\" "
         u"AND "
         u"{@ChiaveCdC} <= \"000010000200000\" AND {PrimaNotaTesta.DataReg} <= DateValue(\"30/04/2025\")"_s},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        EsitoCostruttore e = StampeFinanziarie::StampaContoDelBilancioCDC(k.o, ModoCostruttore::Anteprima);
        ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
        EXPECT_EQ(e.lavoro.layout, u"ContoDelBilancioCDC"_s);
        EXPECT_EQ(e.lavoro.formule.at(u"Anno"_s), u"2025"_s);
        auto r = prepara(e);
        ASSERT_TRUE(r);
        EXPECT_EQ(Stampe::SelezioneFiltri(e.lavoro.layout, e.lavoro.filtri, r.get()), k.selezione);
    }
    // The economic-only edition has no commitments form.
    Globale::Run().FlCoGe = true;
    // The commitments box is ticked here as well, yet the economic layout must come back.
    EXPECT_EQ(StampeFinanziarie::StampaContoDelBilancioCDC(
                  opzioni({{u"chkCostiCdC"_s, true}, {u"chkImpegniCdC"_s, true}}), ModoCostruttore::Anteprima)
                  .lavoro.layout,
              u"ContoDelBilancioCDC"_s);
}

TEST_P(BilancioCdC, ThePrintsOfBothForms) {
    // The economic form: this year beside the year before, the 2023 row out.
    auto r = prepara(StampeFinanziarie::StampaContoDelBilancioCDC(
        opzioni({{u"chkProventiCdC"_s, true}, {u"chkCostiCdC"_s, true}}), ModoCostruttore::Anteprima));
    ASSERT_TRUE(r);
    prova::ConfrontaStampaConAtteso(*r, u"reports_financial/tests/attesi/ContoDelBilancioCDC.txt"_s);

    // The commitments form: the two rows on 1.2 with an empty third level are
    // one row (1, 2, 0) with their sum.
    EsitoCostruttore e = StampeFinanziarie::StampaContoDelBilancioCDC(
        opzioni({{u"chkProventiCdC"_s, true}, {u"chkCostiCdC"_s, true}, {u"chkImpegniCdC"_s, true}},
                {{u"ucoDataCdCA"_s, u"30/06/2025"_s}}),
        ModoCostruttore::Anteprima);
    // An ASSERT, since the work table read next belongs to the commitments form.
    ASSERT_EQ(e.lavoro.layout, u"ContoDelBilancioCDCFin"_s);
    QStringList righe;
    db::Query q = ente_->c().query(u"SELECT * FROM TmpImpegniCdC ORDER BY CodCdC1, CodCdC2, CodCdC3"_s);
    // The amount is read as a scaled integer: 1000000 divided by 10000 gives the 100 expected
    // below.
    while (q.next())
        righe << u"%1.%2.%3 %4"_s.arg(q.integer(u"CodCdC1"_s))
                     .arg(q.integer(u"CodCdC2"_s))
                     .arg(q.integer(u"CodCdC3"_s))
                     .arg(q.integer(u"Importo"_s) / 10000);
    EXPECT_EQ(righe.join(u", "_s).toStdString(), "1.2.0 100, 2.0.0 25");
    auto f = prepara(e);
    ASSERT_TRUE(f);
    prova::ConfrontaStampaConAtteso(*f, u"reports_financial/tests/attesi/ContoDelBilancioCDCFin.txt"_s);
}

TEST_P(BilancioCdC, AFailedTotalOpensNoViewer) {
    // The failure is triggered by the exact start of the statement, so the builder's insert must
    // keep this wording and case for the test to reach it.
    db::osservaIstruzioni([](db::Connection&, const QString& sql, const QVariantList&) {
        if (sql.startsWith(u"INSERT INTO TmpImpegniCdC"_s)) throw std::runtime_error("tabella bloccata");
    });
    // The costs side is ticked so that the refusal can only come from the failed insert, not from
    // the check on the two sides.
    EsitoCostruttore e = StampeFinanziarie::StampaContoDelBilancioCDC(
        opzioni({{u"chkCostiCdC"_s, true}, {u"chkImpegniCdC"_s, true}}), ModoCostruttore::Anteprima);
    db::osservaIstruzioni({});
    EXPECT_EQ(e.tipo, EsitoCostruttore::Tipo::Rifiuto);
    EXPECT_EQ(prompt_->last(), u"Si è verificato un errore: tabella bloccata"_s);
    // After the failure the temporary table must be gone as well, whatever case the server reports
    // its name in.
    EXPECT_FALSE(db::tabelleTemporanee(ente_->c()).contains(u"TmpImpegniCdC"_s, Qt::CaseInsensitive));
}

INSTANTIATE_TEST_SUITE_P(Kinds, BilancioCdC, SORVANE_BOTH_KINDS, KindName());

}  // namespace
