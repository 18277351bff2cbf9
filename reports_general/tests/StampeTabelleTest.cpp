// The master-table prints: the registry of customers and suppliers in its three
// orders (under category headings when by category or when one category is
// chosen) and the payment terms by code or by description, whose layout is
// never the entity's own variant.

#include "body/claEnte.h"
#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/report/LavoroStampa.h"
#include "common/run/RunState.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestoStampa.h"
#include "common/values/Amount.h"
#include "reports_general/StampaTabelle.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Builds print jobs from master-table rows and checks them twice: first the job's formulas,
// suppressed sections, filters and layout path, then the finished print against a stored text.
// SetUp inserts the parties and payment terms that the first two tests share, and the other tests
// add their own tables before calling a builder. Ticks and choices reach the builder through the
// options, while the report folder, the edition flag and the entity's name are global state that
// must be set before the job is built. The rows are chosen so that a wrong order or a missed
// filter changes the printed text.
class StampeTabelle : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        // Without a connection the skip returns here, before ente_->c() is used.
        if (!Globale::Run().cnAzienda) GTEST_SKIP() << "no server";
        db::Connection& c = ente_->c();
        c.exec(
            u"INSERT INTO TabCategorieCF (Codice, Descrizione) VALUES ('ISC', 'Iscritti'), "
            u"('FOR', 'Fornitori')"_s);
        // Code order and name order disagree: by code Zeta Servizi comes first, by name Alfa
        // Forniture. Progressivo is unique only within a category, 1 and 2 in each, and there it
        // follows the names, so the print by category can show it in place of the code.
        const struct {
            int codice, progressivo;
            const char16_t *ragSoc, *categoria;
        } parti[] = {{1, 2, u"Zeta Servizi", u"FOR"},
                     {2, 1, u"Bianchi Anna", u"ISC"},
                     {3, 1, u"Alfa Forniture", u"FOR"},
                     {4, 2, u"Rossi Mario", u"ISC"}};
        for (const auto& p : parti)
            c.exec(
                u"INSERT INTO CliFor (Codice, Progressivo, RagSoc, Categoria, CodFisc, FlPersonaFisica, "
                u"FlProfessionista) VALUES (?, ?, ?, ?, ?, 0, 0)"_s,
                {p.codice, p.progressivo, QString::fromUtf16(p.ragSoc), QString::fromUtf16(p.categoria),
                 u"CF000000000000%1"_s.arg(p.codice)});
        // Three different orders: inserted as RD, BB, CC; by code BB, CC, RD; by description CC,
        // RD, BB. A print that ignores the requested sort therefore cannot match. Flags are stored
        // as -1 for true.
        c.exec(
            u"INSERT INTO TabPag (Codice, Descrizione, FlAvvenuto, MeseNoEmi, MeseEmi) VALUES "
            u"('RD', 'Bonifico a 30 giorni', 0, 8, 9), ('BB', 'Rimessa diretta', -1, 0, 0), "
            u"('CC', 'Assegno', 0, 0, 0)"_s);
        // Only RD has an instalment row, so the stored prints also cover terms without any.
        c.exec(
            u"INSERT INTO TabPagSca (Codice, Riga, TipSca, TipEff, GiornoFisso) VALUES ('RD', 1, 1, 2, 0)"_s);
    }
    void TearDown() override { ente_.reset(); }

    // Takes the ticks by value and moves them in, so callers can pass a braced list. Every Nome
    // other than 15 gets the payment-terms caption; a test that needs another one sets didascalia
    // afterwards.
    static OpzioniStampa opzioni(int nome, std::map<QString, bool> spunte) {
        OpzioniStampa o;
        o.Nome = nome;
        o.didascalia = nome == 15 ? u"Stampa Anagrafica Clienti Fornitori"_s : u"Stampa Tabella Pagamenti"_s;
        o.Anno = 2025;
        o.spunte = std::move(spunte);
        return o;
    }
    // Being void, this helper can use ASSERT, which protects the dereference of r. A fatal failure
    // leaves only the helper, so the calling test goes on to its next check.
    static void confronta(const EsitoCostruttore& e, const QString& atteso) {
        ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
        QString motivo;
        auto r = Stampe::PreparaLavoro(e.lavoro, motivo);
        ASSERT_TRUE(r) << motivo.toStdString();
        prova::ConfrontaStampaConAtteso(*r, u"reports_general/tests/attesi/"_s + atteso);
    }

    testing_run::RunDiProva run_;
    UseScriptedPrompt prompt_;
    std::unique_ptr<prova::EnteProva> ente_;
};

TEST_P(StampeTabelle, TheRegistryPrintsInItsOrderUnderCategoryHeadingsWhenAsked) {
    // By category: every party under its category's heading, the progressive
    // number in place of the code, by name within the category.
    EsitoCostruttore cat =
        StampeGenerali::StampaCliFor(opzioni(15, {{u"optCategoria"_s, true}}), ModoCostruttore::Anteprima);
    EXPECT_EQ(cat.lavoro.layout, u"CliFor"_s);
    // HeadCodice is a quoted literal, the column's heading, while Codice is a field reference
    // evaluated for each row. The two must change together, or the heading would name the wrong
    // number.
    EXPECT_EQ(cat.lavoro.formule.at(u"HeadCodice"_s), u"\"Progressivo\""_s);
    EXPECT_EQ(cat.lavoro.formule.at(u"Codice"_s), u"{CliFor.Progressivo}"_s);
    EXPECT_EQ(cat.lavoro.sezioniSoppresse.at(u"Db"_s), true);
    confronta(cat, u"CliForCategoria.txt"_s);

    // By code: no category headings, the whole registry by code, details on.
    EsitoCostruttore cod = StampeGenerali::StampaCliFor(
        opzioni(15, {{u"optCod"_s, true}, {u"chkInfComm"_s, true}, {u"chkStatus"_s, true}}),
        ModoCostruttore::Anteprima);
    // In this map true means suppressed. Codes have no relation to categories, so a heading by
    // category would break up the sequence.
    EXPECT_EQ(cod.lavoro.sezioniSoppresse.at(u"GH1"_s), true);
    EXPECT_EQ(cod.lavoro.formule.at(u"Chiave"_s), u"{CliFor.Codice}"_s);
    EXPECT_EQ(cod.lavoro.nuovaPagina.at(u"Dc"_s), false);
    confronta(cod, u"CliForCodice.txt"_s);

    // By name with one category chosen: only that category, under its heading.
    OpzioniStampa una = opzioni(15, {{u"optRagSoc"_s, true}, {u"chkUnCliXPag"_s, true}});
    // The choice alone brings the heading back: the order is by name, yet GH1 is shown because one
    // category is selected.
    una.scelte[u"ucoCatCF"_s] = u"ISC"_s;
    EsitoCostruttore r = StampeGenerali::StampaCliFor(una, ModoCostruttore::Anteprima);
    EXPECT_EQ(Stampe::SelezioneFiltri(r.lavoro.layout, r.lavoro.filtri), u"{CliFor.Categoria} = \"ISC\""_s);
    // at() throws on a missing key, so the builder has to store GH1 even when the section is
    // shown.
    EXPECT_EQ(r.lavoro.sezioniSoppresse.at(u"GH1"_s), false);
    // The page break after each party follows chkUnCliXPag, which the print by code left unticked.
    EXPECT_EQ(r.lavoro.nuovaPagina.at(u"Dc"_s), true);
    confronta(r, u"CliForUnaCategoria.txt"_s);
}

TEST_P(StampeTabelle, PaymentTermsSortByDescriptionAndIgnoreTheEntitysVariant) {
    // An entity variant in the report folder that would break the print if read.
    QTemporaryDir cartella;
    // From here on the builders look for layouts in this folder, which is why it is set before the
    // first job is built.
    Globale::Run().CartellaReport = cartella.path();
    {
        // The inner block closes the file, and so flushes its text, before a builder can look at
        // the folder.
        QFile f(cartella.filePath(u"TabPag%1.json"_s.arg(Globale::Run().AziendaCorrente)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{ not a layout");
    }
    EsitoCostruttore cod =
        StampeGenerali::StampaTabPag(opzioni(16, {{u"chkInfPag"_s, true}}), ModoCostruttore::Anteprima);
    // The folder holds only the entity's variant at this point, so the path must fall back to the
    // built-in resource.
    EXPECT_EQ(cod.lavoro.percorso, u":/reports/TabPag.json"_s);
    EXPECT_EQ(cod.lavoro.formule.at(u"CodOrd"_s), u"'C'"_s);
    confronta(cod, u"TabPag.txt"_s);

    EsitoCostruttore des =
        StampeGenerali::StampaTabPag(opzioni(16, {{u"optDesPag"_s, true}}), ModoCostruttore::Anteprima);
    EXPECT_EQ(des.lavoro.formule.at(u"CodOrd"_s), u"'D'"_s);
    // These sections are suppressed because chkInfPag is not ticked here, not because of the order
    // by description.
    for (const QString& s : {u"GH2"_s, u"D"_s, u"PHb"_s}) EXPECT_TRUE(des.lavoro.sezioniSoppresse.at(s));
    confronta(des, u"TabPagDescrizione.txt"_s);

    // The general file of the report folder is the user's and is used.
    QFile::copy(u":/reports/TabPag.json"_s, cartella.filePath(u"TabPag.json"_s));
    EsitoCostruttore gen = StampeGenerali::StampaTabPag(opzioni(16, {}), ModoCostruttore::Anteprima);
    EXPECT_EQ(gen.lavoro.percorso, cartella.filePath(u"TabPag.json"_s));
}

TEST_P(StampeTabelle, TheVatCodesAndTheCausalsPrintWhole) {
    db::Connection& c = ente_->c();
    // The rate is bound as an Amount inside a QVariant instead of being written in the statement
    // like the zero of the other row.
    c.exec(
        u"INSERT INTO TabIvaCod (Codice, Descrizione, Tipo, Aliquota, Indetraibile, Natura) VALUES "
        u"('22', 'Aliquota ordinaria', 'I', ?, 0, ''), ('N2', 'Non soggetta', 'N', 0, 0, 'N2.2')"_s,
        {QVariant::fromValue(*Amount::parseC(u"22"_s))});
    c.exec(
        u"INSERT INTO TabCausali (Codice, Descrizione, FlMandato, FlReversale) VALUES "
        u"('QA', 'Quote associative', 0, -1), ('AF', 'Acquisto di forniture', -1, 0)"_s);
    // The VAT table, like the payment terms, never opens the entity's variant.
    QTemporaryDir cartella;
    Globale::Run().CartellaReport = cartella.path();
    {
        // The content is broken on purpose: if the builder opened this file, the comparison below
        // could not succeed.
        QFile f(cartella.filePath(u"TabIvaCod%1.json"_s.arg(Globale::Run().AziendaCorrente)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{ not a layout");
    }
    confronta(StampeGenerali::StampaTabIvaCod(opzioni(17, {}), ModoCostruttore::Anteprima),
              u"TabIvaCod.txt"_s);
    confronta(StampeGenerali::StampaCausaliContabili(opzioni(49, {}), ModoCostruttore::Anteprima),
              u"CausaliContabili.txt"_s);
}

TEST_P(StampeTabelle, TheChartAndTheCostCentresPrintTheirRange) {
    Globale::Ente().RagSoc = u"Ordine degli Ingegneri"_s;
    db::Connection& c = ente_->c();
    // Partita 0 marks the heading row of an account. The key has two digits a level, so the four
    // rows become 010100, 010101, 020101 and 050101.
    const struct {
        int m, co, p;
        const char16_t *descrizione, *flag;
    } conti[] = {{1, 1, 0, u"Disponibilità liquide", u"A"},
                 {1, 1, 1, u"Cassa", u"A"},
                 {2, 1, 1, u"Debiti v/fornitori", u"P"},
                 {5, 1, 1, u"Spese postali", u"C"}};
    for (const auto& k : conti)
        c.exec(
            u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlMovFin, FlCassa, "
            u"FlIva, FlMovCdC) VALUES (?, ?, ?, ?, ?, 0, 0, 0, 0)"_s,
            {k.m, k.co, k.p, QString::fromUtf16(k.descrizione), QString::fromUtf16(k.flag)});
    // Inserted out of order, with centre 12 before centre 2, so the print has to sort them itself.
    c.exec(
        u"INSERT INTO TabCdC (CdC1, CdC2, CdC3, Descrizione, AnnoIni) VALUES (1, 0, 0, 'Segreteria', 2020), "
        u"(1, 2, 0, 'Formazione', 2020), (12, 0, 0, 'Commissioni', 2024), (2, 0, 0, 'Biblioteca', 2021)"_s);

    OpzioniStampa ep = opzioni(1, {{u"chkDettagli"_s, true}});
    // Only an upper bound is given: 010100, 010101 and 020101 pass, 050101 does not.
    ep.scelte[u"ucoPdcEPAl"_s] = u"020101"_s;
    EsitoCostruttore e = StampeGenerali::StampaPdcEP(ep, ModoCostruttore::Anteprima);
    QString motivo;
    auto r = Stampe::PreparaLavoro(e.lavoro, motivo);
    ASSERT_TRUE(r) << motivo.toStdString();
    // The filter is on a formula of the layout, {@ChiaveConto}, not on a table column, and here
    // the prepared report is passed along with the layout name.
    EXPECT_EQ(Stampe::SelezioneFiltri(e.lavoro.layout, e.lavoro.filtri, r.get()),
              u"{@ChiaveConto} <= \"020101\""_s);
    EXPECT_EQ(e.lavoro.formule.at(u"FlDettagli"_s), u"True"_s);
    confronta(e, u"PdcEP.txt"_s);

    // Keys of three digits a level: centre 12 comes after centre 2.
    OpzioniStampa cdc = opzioni(35, {});
    // The keys are 001000000, 001002000, 002000000 and 012000000. The range drops the first and
    // keeps the others, both bounds included. Without padding, 12 would sort before 2 as text.
    cdc.scelte[u"ucoCdCTabDa"_s] = u"001002000"_s;
    cdc.scelte[u"ucoCdCTabA"_s] = u"012000000"_s;
    confronta(StampeGenerali::StampaCdc(cdc, ModoCostruttore::Anteprima), u"Cdc.txt"_s);
}

TEST_P(StampeTabelle, TheFinancialChartComparesByTypeLetterFirst) {
    Globale::Ente().RagSoc = u"Ordine degli Ingegneri"_s;
    db::Connection& c = ente_->c();
    c.exec(
        u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Mastro, Conto, "
        u"Partita) VALUES ('E', 1, 1, 1, 0, 'Quote associative', 4, 1, 1), "
        u"('U', 1, 1, 1, 0, 'Spese postali', 5, 1, 1), ('U', 1, 1, 2, 0, 'Spese legali', 0, 0, 0)"_s);
    // Only a to-bound of an expense account: every revenue account comes before it.
    OpzioniStampa o = opzioni(0, {{u"chkDettagliFin"_s, true}});
    // The key starts with the type letter, and E sorts before U. So E001001001000 passes although
    // no lower bound is set, U001001001000 passes as the bound itself, and U001001002000 is left
    // out.
    o.scelte[u"ucoPdcFAl"_s] = u"U001001001000"_s;
    confronta(StampeGenerali::StampaPdcF(o, ModoCostruttore::Anteprima), u"PdcF.txt"_s);
    EsitoCostruttore senza = StampeGenerali::StampaPdcF(opzioni(0, {}), ModoCostruttore::Anteprima);
    // Without chkDettagliFin both sections are suppressed. Only the job is checked here; nothing
    // is prepared or printed.
    EXPECT_TRUE(senza.lavoro.sezioniSoppresse.at(u"GH1b"_s));
    EXPECT_TRUE(senza.lavoro.sezioniSoppresse.at(u"Db"_s));
}

// The billable services with their accounts on request, the financial headings
// left out in the economic-only edition; the articles of the regulation.
TEST_P(StampeTabelle, ServicesWithTheirAccountsAndTheArticlesOfTheRegulation) {
    db::Connection& c = ente_->c();
    c.exec(
        u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura) VALUES "
        u"('E', 3, 1, 2, 0, 'Diritti di segreteria', 'A')"_s);
    c.exec(
        u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione) VALUES (70, 1, 5, 'Ricavi diritti')"_s);
    c.exec(u"INSERT INTO TabCdR (Codice, Descrizione) VALUES (2, 'Segreteria')"_s);
    // CERT points to a financial account, an economic account and a centre. TIM has an empty type
    // and zeros for the financial account and the centre, so it must still be listed when those
    // links find no row. The prices are in cents: 1550 is 15.50.
    c.exec(
        u"INSERT INTO TabPrestazioni (Codice, Descrizione, Importo, CodIVA, Tipo, Titolo, Categoria, "
        u"Capitolo, "
        u"Voce, Mastro, Conto, Partita, CodCdR) VALUES ('CERT', 'Certificato di iscrizione', ?, '22', 'E', "
        u"3, 1, 2, "
        u"0, 70, 1, 5, 2), ('TIM', 'Timbro', ?, '22', '', 0, 0, 0, 0, 70, 1, 5, 0)"_s,
        {Amount::fromCents(1550), Amount::fromCents(800)});
    OpzioniStampa o = opzioni(47, {{u"chkDettagliTabelle"_s, true}});
    o.didascalia = u"Stampa Tabella Prestazioni per Ricevute"_s;
    EsitoCostruttore e = StampeGenerali::StampaPrestazioni(o, ModoCostruttore::Anteprima);
    // With the details ticked the builder must leave the map wholly empty, not filled with false
    // entries.
    EXPECT_TRUE(e.lavoro.sezioniSoppresse.empty());
    confronta(e, u"Prestazioni.txt"_s);
    // Without the details: the services alone.
    e = StampeGenerali::StampaPrestazioni(opzioni(47, {}), ModoCostruttore::Anteprima);
    EXPECT_TRUE(e.lavoro.sezioniSoppresse.at(u"Db"_s));
    EXPECT_TRUE(e.lavoro.sezioniSoppresse.at(u"Dc"_s));
    EXPECT_EQ(e.lavoro.formule.at(u"FlDettagli"_s), u"False"_s);
    // The economic-only edition.
    Globale::Run().FlCoGe = true;
    e = StampeGenerali::StampaPrestazioni(o, ModoCostruttore::Anteprima);
    Globale::Run().FlCoGe = false;
    EXPECT_EQ(e.lavoro.formule.at(u"HeadPdCF"_s), u"\"\""_s);
    EXPECT_EQ(e.lavoro.formule.at(u"HeadCdR"_s), u"\"\""_s);
    confronta(e, u"PrestazioniCoGe.txt"_s);

    c.exec(
        u"INSERT INTO TabArticoliRegolamentoDelibere (Descrizione) VALUES ('Art. 3 - Quote annuali'), "
        u"('Delibera 12/2024 - Diritti di segreteria')"_s);
    OpzioniStampa d = opzioni(50, {});
    d.didascalia = u"Stampa Articoli del Regolamento e Delibere"_s;
    confronta(StampeGenerali::StampaDelibere(d, ModoCostruttore::Anteprima), u"Delibere.txt"_s);
}

// Each database kind runs the whole suite, and both are compared with the same stored texts, so
// the order of rows may not depend on the database.
INSTANTIATE_TEST_SUITE_P(Kinds, StampeTabelle, SORVANE_BOTH_KINDS, KindName());

}  // namespace
