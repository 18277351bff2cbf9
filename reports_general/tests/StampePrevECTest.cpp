// The economic budget prints: report 33 as a report (its clauses and the print
// of a small budget) and into its template (the AD sign, the net exchange item,
// the unbalanced budget's warning, the missing codes of any year), reports 42
// and 43 with their collected checks and their level and view sections.

#include "body/claEnte.h"
#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/db/Parametri.h"
#include "common/excel/LettoreExcel.h"
#include "common/report/LavoroStampa.h"
#include "common/run/FinestraTesto.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestoStampa.h"
#include "common/values/Amount.h"
#include "reports_general/StampaPrevEC.h"
#include "reports_general/tests/StampeGeneraliProva.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Checks the economic budget in its two forms, a printed report and a filled workbook, and the two
// budgets by centre. The tests build a small chart with piano(), add amounts with preventivo(),
// call a builder and then follow its outcome: a job is prepared and compared with stored text, a
// finished workbook is reopened and read by cell name, a refusal is read from the recorded
// prompts. SetUp replaces the desktop and the text window with recorders that write into this
// object's lists, and TearDown must take them out again before the object goes.
class StampePrevEC : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        if (!Globale::Run().cnAzienda) GTEST_SKIP() << "no server";
        Globale::Ente().RagSoc = u"Ordine degli Ingegneri"_s;
        Globale::Run().FlCoGe = false;
        // The recorder keeps a pointer to aperti_, so files the code opens end up in that list,
        // not in a real program.
        Seams::setDesktop(std::make_unique<testing_file::FileAperti>(&aperti_));
        // Collects the text that would have been shown in a window. The lambda captures this, so
        // it must not outlive the fixture.
        FinestraTesto::imposta([this](const QString& t, bool) { testo_ << t; });
        ASSERT_TRUE(Parametri::ScriviParametro(u"OneriProventiStraordinari"_s, u"0"_s));
        c().exec(u"INSERT INTO TabCdR (Codice, Descrizione) VALUES (1, 'Segreteria')"_s);
        // Centre 1.0.0 is the head office and 1.1.0 the members' office below it; preventivo()
        // chooses between them with cdc2.
        for (const auto& [l1, l2, d] : {std::tuple{1, 0, "Sede"}, std::tuple{1, 1, "Ufficio soci"}})
            c().exec(u"INSERT INTO TabCdC (CdC1, CdC2, CdC3, Descrizione) VALUES (?, ?, 0, ?)"_s,
                     {l1, l2, QString::fromLatin1(d)});
    }
    // Also runs after a skipped SetUp, when the list of files is empty and the recorders may never
    // have been set. The recorders go first because they point into this object.
    void TearDown() override {
        FinestraTesto::imposta({});
        Seams::setDesktop(nullptr);
        // Removes the whole folder of each recorded file with everything in it, not just the
        // workbook.
        for (const QString& f : aperti_) QDir(QFileInfo(f).absolutePath()).removeRecursively();
        ente_.reset();
    }

    db::Connection& c() { return ente_->c(); }
    // The same code goes into both code columns. Passing {} gives a null string, that is, an
    // account without a balance-sheet code, as the headings and the missing-code test need.
    void conto(int m, int co, int p, const char* flag, const QString& codice, const char* descrizione) {
        c().exec(
            u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, BilCod, BilCodBis, "
            u"FlMovFin, "
            u"FlCassa, FlIva, FlMovCdC) VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0)"_s,
            {m, co, p, QString::fromUtf8(descrizione), QString::fromLatin1(flag), codice, codice});
    }
    // The account is one number with two digits a level: 40101 splits into 40101 / 10000 = 4, 401
    // % 100 = 1 and 40101 % 100 = 1. Write it without the leading zero, since C++ reads 040101 as
    // octal. Responsibility centre and first cost-centre level are fixed at 1, the third level at
    // 0.
    void preventivo(int anno, int conto, const char* importo, const char* prec = "0", int cdc2 = 0,
                    const char* descrizione = "") {
        c().exec(
            u"INSERT INTO PrevEC (Anno, CodCdR, CodCdC1, CodCdC2, CodCdC3, Mastro, Conto, Partita, "
            u"Descrizione, "
            u"Importo, ImportoPrec) VALUES (?, 1, 1, ?, 0, ?, ?, ?, ?, ?, ?)"_s,
            {anno, cdc2, conto / 10000, (conto / 100) % 100, conto % 100, QString::fromLatin1(descrizione),
             QVariant::fromValue(euro(importo)), QVariant::fromValue(euro(prec))});
    }
    // A small chart: headings, revenues 040101 (1) and 040102 (AD), costs 050101 (7).
    void piano() {
        conto(4, 0, 0, "R", {}, "Proventi");
        conto(4, 1, 0, "R", {}, "Proventi istituzionali");
        conto(4, 1, 1, "R", u"1"_s, "Quote associative");
        conto(4, 1, 2, "R", u"AD"_s, "Disavanzo economico");
        conto(5, 0, 0, "C", {}, "Costi");
        conto(5, 1, 0, "C", {}, "Servizi");
        conto(5, 1, 1, "C", u"7"_s, "Spese postali");
        conto(5, 1, 2, "C", u"AD"_s, "Avanzo economico");
    }
    OpzioniStampa opzioni(int nome, std::map<QString, bool> spunte) {
        OpzioniStampa o;
        o.Nome = nome;
        o.didascalia = u"Stampa"_s;
        o.Anno = 2025;
        o.spunte = std::move(spunte);
        return o;
    }

    testing_run::RunDiProva run_;
    UseScriptedPrompt prompt_;
    std::unique_ptr<prova::EnteProva> ente_;
    QStringList aperti_, testo_;
};

TEST_P(StampePrevEC, TheReportFormSelectsByNatureAndPrints) {
    piano();
    preventivo(2025, 40101, "10000", "9000", 0, "Quote ordinarie");
    preventivo(2025, 50101, "9500", "8000", 0, "Francobolli");
    // With neither revenues nor costs ticked there is nothing to select, and the builder must
    // refuse.
    EsitoCostruttore e = StampeGenerali::StampaPrevEC(opzioni(33, {}), ModoCostruttore::Anteprima);
    EXPECT_EQ(e.tipo, EsitoCostruttore::Tipo::Rifiuto);
    EXPECT_EQ(prompt_->last(), u"Selezionare almeno o Proventi o Costi"_s);

    e = StampeGenerali::StampaPrevEC(
        opzioni(
            33,
            {{u"chkProventi"_s, true}, {u"chkCosti"_s, true}, {u"chkDett"_s, true}, {u"chkPartita"_s, true}}),
        ModoCostruttore::Anteprima);
    ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
    EXPECT_EQ(e.lavoro.layout, u"PrevEc"_s);
    EXPECT_EQ(e.lavoro.formule.at(u"Anno-1"_s), u"\"Anno 2024\""_s);
    QString motivo;
    auto r = Stampe::PreparaLavoro(e.lavoro, motivo);
    ASSERT_TRUE(r) << motivo.toStdString();
    // The selection uses the formula {@Tipo}, and the prepared report is passed in with the
    // filters. The IsNull branch lets through accounts that have no budget row, which a plain
    // comparison with 2025 would lose; the next clause then drops those without an amount in
    // either year.
    EXPECT_EQ(Stampe::SelezioneFiltri(e.lavoro.layout, e.lavoro.filtri, r.get()),
              u"(IsNull({PrevEC.Anno}) Or {PrevEC.Anno} = 2025) AND ({PrevEC.Importo} <> 0 Or "
              u"{PrevEC.ImportoPrec} <> 0) AND ({@Tipo} = \"C\" Or {@Tipo} = \"R\")"_s);
    prova::ConfrontaStampaConAtteso(*r, u"reports_general/tests/attesi/PrevEc.txt"_s);

    // Every account: one budgeted only last year prints too, with empty figures.
    preventivo(2024, 50102, "700");
    e = StampeGenerali::StampaPrevEC(opzioni(33, {{u"chkProventi"_s, true}, {u"chkCosti"_s, true}}),
                                     ModoCostruttore::Anteprima);
    ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
    r = Stampe::PreparaLavoro(e.lavoro, motivo);
    ASSERT_TRUE(r) << motivo.toStdString();
    prova::ConfrontaStampaConAtteso(*r, u"reports_general/tests/attesi/PrevEcTutti.txt"_s);

    // Costs only, no details: the revenue clause and the detail section.
    e = StampeGenerali::StampaPrevEC(opzioni(33, {{u"chkCosti"_s, true}}), ModoCostruttore::Anteprima);
    ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
    EXPECT_TRUE(e.lavoro.sezioniSoppresse.at(u"D"_s));
    r = Stampe::PreparaLavoro(e.lavoro, motivo);
    ASSERT_TRUE(r) << motivo.toStdString();
    // Only the revenue exclusion is looked for, because the rest of the selection is not the point
    // of this case.
    EXPECT_TRUE(Stampe::SelezioneFiltri(e.lavoro.layout, e.lavoro.filtri, r.get())
                    .contains(u"{PianoDeiContiEP.Flag} <> \"R\""_s));
}

TEST_P(StampePrevEC, TheExcelFormSignsADAndNetsTheExchangeItems) {
    piano();
    // Two accounts on different sides share one workbook item, whose figure is gains less losses.
    conto(4, 2, 1, "R", u"17bisR"_s, "Utili su cambi");
    conto(5, 2, 1, "C", u"17bisC"_s, "Perdite su cambi");
    preventivo(2025, 40101, "10000", "9000");
    preventivo(2025, 50101, "9500");
    preventivo(2025, 40102, "1000");
    preventivo(2025, 50102, "1500");
    preventivo(2025, 40201, "300");
    preventivo(2025, 50201, "100");
    EsitoCostruttore e =
        StampeGenerali::StampaPrevEC(opzioni(33, {{u"chkExcel"_s, true}}), ModoCostruttore::Anteprima);
    // This form returns no job: the workbook is written and handed to the desktop, where the
    // recorder picks up its path.
    ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Fatto);
    ASSERT_EQ(aperti_.size(), 1);
    EXPECT_TRUE(aperti_[0].endsWith(u"/PreventivoEconomicoBis.xlsx"_s));
    QString errore;
    auto l = LettoreExcel::Apri(aperti_[0], &errore);
    ASSERT_TRUE(l) << errore.toStdString();
    // P1n holds this year's amount for code 1 and P1n1 last year's, both read as text.
    EXPECT_EQ(l->valoreNome(u"P1n"_s).testo, u"10000"_s);
    EXPECT_EQ(l->valoreNome(u"P1n1"_s).testo, u"9000"_s);
    // AD: the cost's 1,500 less the revenue's 1,000.
    EXPECT_EQ(l->valoreNome(u"PADn"_s).testo, u"500"_s);
    // Exchange gains of 300 less losses of 100.
    EXPECT_EQ(l->valoreNome(u"P17bisn"_s).testo, u"200"_s);
    // Revenues 11,300 against costs 11,100: the warning, the workbook still filled.
    EXPECT_TRUE(prompt_->texts().contains(
        u"Attenzione! Non è ancora preventivato l'Utile o la Perdita dell'esercizio!"_s));
    // Every budgeted account has a code, so no list of missing codes may appear.
    EXPECT_TRUE(testo_.isEmpty());
}

TEST_P(StampePrevEC, AMissingCodeOfAnyYearBlocksTheExcelFormOnly) {
    piano();
    conto(4, 1, 3, "R", {}, "Proventi senza codice");
    // The uncoded account has an amount in 2023 only, while the options ask for 2025: the check
    // must not be limited to the print year.
    preventivo(2023, 40103, "10");
    preventivo(2025, 40101, "10");
    // Queued before the call, as the builder asks whether to show the missing codes while it runs.
    // Yes is what makes the list reach testo_.
    prompt_->answer(Answer::Yes);
    EsitoCostruttore e =
        StampeGenerali::StampaPrevEC(opzioni(33, {{u"chkExcel"_s, true}}), ModoCostruttore::Anteprima);
    EXPECT_EQ(e.tipo, EsitoCostruttore::Tipo::Rifiuto);
    EXPECT_EQ(prompt_->last(),
              u"Attenzione, impossibile stampare il Preventivo Economico: Codifica del bilancio mancante!\r\n"
              u"Visualizzare le codifiche mancanti?"_s);
    // value(0) gives an empty string if nothing was recorded, so a missing list fails the
    // comparison and does not stop on a bad index.
    EXPECT_EQ(testo_.value(0), u"Codifica del bilancio mancante:\r\n4.1.3 Proventi senza codice\r\n"_s);
    EXPECT_TRUE(aperti_.isEmpty());
    // The same data without chkExcel must still give a job, since the printed form does not depend
    // on the codes.
    e = StampeGenerali::StampaPrevEC(opzioni(33, {{u"chkProventi"_s, true}}), ModoCostruttore::Anteprima);
    EXPECT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
}

TEST_P(StampePrevEC, TheCentreBudgetsCollectTheirChecksAndChooseTheirSections) {
    // The checks, collected under one message.
    const struct {
        int nome;
        std::map<QString, bool> spunte;
        const char16_t* messaggio;
    } rifiuti[] = {
        {42,
         {},
         u"Attenzione:\r\nOccore selezionare un Centro di Responsabilità!\r\nOccorre selezionare almeno "
         u"uno tra Proventi e Costi!"},
        {43, {{u"chkUsciteCosti"_s, true}}, u"Attenzione:\r\nOccore selezionare un Centro di Costo!\r\n"},
    };
    for (const auto& k : rifiuti) {
        SCOPED_TRACE(k.nome);
        OpzioniStampa o = opzioni(k.nome, k.spunte);
        EsitoCostruttore e = k.nome == 42 ? StampeGenerali::StampaBudgetEco(o, ModoCostruttore::Anteprima)
                                          : StampeGenerali::StampaBudgetEcoCdC(o, ModoCostruttore::Anteprima);
        EXPECT_EQ(e.tipo, EsitoCostruttore::Tipo::Rifiuto);
        EXPECT_EQ(prompt_->last(), QString::fromUtf16(k.messaggio));
    }

    // The level and view tables.
    const struct {
        const char16_t *livello, *vista;
        std::vector<QString> soppresse, mostrate;
    } casi[] = {
        {u"",
         u"Mastro",
         {u"GH2"_s, u"GH3"_s, u"GH4"_s, u"GF2"_s, u"GF3"_s, u"GF4"_s, u"GF5a"_s, u"GF7"_s, u"GF8"_s},
         {u"GF5b"_s}},
        {u"Livello 1", u"Conto", {u"GH3"_s, u"GH4"_s, u"GF3"_s, u"GF4"_s, u"GF5a"_s, u"GF8"_s}, {}},
        {u"Livello 2", u"Partita", {u"GH4"_s, u"GF4"_s, u"GF5a"_s, u"GF7"_s}, {}},
        {u"Livello 3", u"Mastro, Conto", {u"GF8"_s}, {}},
        {u"Livello 3", u"Mastro, Conto, Partita", {}, {}},
    };
    for (const auto& k : casi) {
        SCOPED_TRACE(QString::fromUtf16(k.livello).toStdString() + " / " +
                     QString::fromUtf16(k.vista).toStdString());
        OpzioniStampa o = opzioni(42, {{u"chkEntrateProventi"_s, true}, {u"chkUsciteCosti"_s, true}});
        // Report 42 refuses to print without a responsibility centre, as checked above.
        o.scelte[u"ucoCdR"_s] = 1;
        o.scelte[u"cmbCdC"_s] = QString::fromUtf16(k.livello);
        o.scelte[u"cmbVisualizzazione"_s] = QString::fromUtf16(k.vista);
        EsitoCostruttore e = StampeGenerali::StampaBudgetEco(o, ModoCostruttore::Anteprima);
        ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
        std::vector<QString> soppresse, mostrate;
        // Splits the job's map by its flag. The map is walked in key order, so both results come
        // out sorted.
        for (const auto& [s, via] : e.lavoro.sezioniSoppresse) (via ? soppresse : mostrate).push_back(s);
        std::vector<QString> attese = k.soppresse;
        // The table lists sections in reading order; sorting them matches the order of the map.
        std::sort(attese.begin(), attese.end());
        EXPECT_EQ(soppresse, attese);
        EXPECT_EQ(mostrate, k.mostrate);
    }

    // 43: one card per page only from level 2; the centre group without "Stampa Centri di Responsabilità".
    for (const auto& [livello, pagina] :
         {std::pair{u"Livello 1"_s, QString()}, std::pair{u"Livello 2"_s, u"GF3"_s},
          std::pair{u"Livello 3"_s, u"GF4"_s}}) {
        OpzioniStampa o = opzioni(43, {{u"chkEntrateProventi"_s, true}, {u"chkUnaPerPagina"_s, true}});
        o.scelte[u"cmbCdC"_s] = livello;
        EsitoCostruttore e = StampeGenerali::StampaBudgetEcoCdC(o, ModoCostruttore::Anteprima);
        ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
        // Level 1 must have no page break although chkUnaPerPagina is ticked; the deeper levels
        // have exactly one, on the footer that belongs to the level.
        EXPECT_EQ(e.lavoro.nuovaPagina.size(), pagina.isEmpty() ? 0u : 1u);
        if (!pagina.isEmpty()) {
            EXPECT_TRUE(e.lavoro.nuovaPagina.at(pagina));
        }
        // chkBudgetCdR is not ticked here, so the responsibility-centre group stays hidden.
        EXPECT_TRUE(e.lavoro.sezioniSoppresse.at(u"GH5"_s));
        EXPECT_EQ(e.lavoro.formule.at(u"DescrizioneCdC"_s), u"\"Centro di Costo "_s + livello + u'"');
        EXPECT_TRUE(Stampe::SelezioneFiltri(e.lavoro.layout, e.lavoro.filtri)
                        .contains(u"{PianoDeiContiEP.Flag} = \"R\""_s));
    }
}

TEST_P(StampePrevEC, TheCentreBudgetsPrint) {
    piano();
    // Revenues belong to the members' office and costs to both offices, so the level 2 print has
    // more than one centre to group. Costs of 9,500 + 500 equal the revenues of 10,000.
    preventivo(2025, 40101, "10000", "9000", 1);
    preventivo(2025, 50101, "9500", "8000", 0);
    preventivo(2025, 50102, "500", "0", 1);
    OpzioniStampa o = opzioni(42, {{u"chkEntrateProventi"_s, true}, {u"chkUsciteCosti"_s, true}});
    o.scelte[u"ucoCdR"_s] = 1;
    o.scelte[u"cmbCdC"_s] = u"Livello 2"_s;
    o.scelte[u"cmbVisualizzazione"_s] = u"Mastro, Conto, Partita"_s;
    EsitoCostruttore e = StampeGenerali::StampaBudgetEco(o, ModoCostruttore::Anteprima);
    ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
    QString motivo;
    auto r = Stampe::PreparaLavoro(e.lavoro, motivo);
    ASSERT_TRUE(r) << motivo.toStdString();
    prova::ConfrontaStampaConAtteso(*r, u"reports_general/tests/attesi/BudgetEco.txt"_s);

    // The same options are reused: the ticks and ucoCdR carry over, and only the number, the
    // responsibility-centre box, the level and the view change. Both prints therefore come from
    // the same rows.
    o.Nome = 43;
    o.spunte[u"chkBudgetCdR"_s] = true;
    o.scelte[u"cmbCdC"_s] = u"Livello 1"_s;
    o.scelte[u"cmbVisualizzazione"_s] = u"Mastro"_s;
    e = StampeGenerali::StampaBudgetEcoCdC(o, ModoCostruttore::Anteprima);
    ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
    r = Stampe::PreparaLavoro(e.lavoro, motivo);
    ASSERT_TRUE(r) << motivo.toStdString();
    prova::ConfrontaStampaConAtteso(*r, u"reports_general/tests/attesi/BudgetEcoCdC.txt"_s);
}

// Runs the whole fixture once for each database kind.
INSTANTIATE_TEST_SUITE_P(Kinds, StampePrevEC, SORVANE_BOTH_KINDS, KindName());

}  // namespace
