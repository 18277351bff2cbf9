// The summaries of the financial situation: the budget of one responsibility
// centre (report 41), its collected refusals and its print with and without
// the items; the administrative situation (report 30), its question and its
// result line against the engine's figures; the general summary of the
// budget (report 34) and the presumed-result table (report 36), whose typed
// amounts reach the layout as numbers and, for report 36, the year's record;
// the cash funds over a period (report 45) against the engine's cash balance.

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/report/LavoroStampa.h"
#include "common/run/RunState.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestoStampa.h"
#include "common/values/Amount.h"
#include "common/values/Valori.h"
#include "common/widgets/EseguiStampa.h"
#include "ledgers/claGestEP.h"
#include "reports_financial/SituazioniFinanziarie.h"
#include "reports_financial/tests/StampeFinanziarieProva.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Every test gets its own entity for 2025, temporary folder and prompt, so the rows and files of
// one test do not reach the next. SetUp lays down a small chart with a few forecasts; a test then
// fills an OpzioniStampa by the names of the window's boxes, calls a builder, checks the formulas
// of the job it returns and, through pdf(), the text that really reaches the page.
class SituazioniFinanziarie : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        SORVANE_REQUIRE_KIND(GetParam());
        // c() dereferences ente_, so no table can be touched before this line; the test parameter
        // chooses the kind of database.
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        Globale::Run().CartellaReport = dir_.path() + u'/';
        // A zero marks the level where a row stops: (1, 0, 0, 0) is a title, (1, 1, 0, 0) a
        // category, (1, 1, 1, 0) a chapter and (1, 1, 1, 1) an item. The revenue chapter has no
        // items, so its forecasts and assessments carry item 0.
        const struct {
            const char16_t* Tipo;
            int Titolo, Categoria, Capitolo, Voce;
            const char16_t* descrizione;
        } conti[] = {
            {u"E", 1, 0, 0, 0, u"Entrate correnti"},   {u"E", 1, 1, 0, 0, u"Tributi"},
            {u"E", 1, 1, 1, 0, u"Imposta municipale"}, {u"U", 1, 0, 0, 0, u"Spese correnti"},
            {u"U", 1, 1, 0, 0, u"Personale"},          {u"U", 1, 1, 1, 0, u"Stipendi"},
            {u"U", 1, 1, 1, 1, u"Tempo pieno"},        {u"U", 1, 1, 1, 2, u"Tempo parziale"},
        };
        for (const auto& p : conti)
            c().exec(
                u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura) "
                u"VALUES (?, ?, ?, ?, ?, ?, 'A')"_s,
                {QString::fromUtf16(p.Tipo), p.Titolo, p.Categoria, p.Capitolo, p.Voce,
                 QString::fromUtf16(p.descrizione)});
        c().exec(u"INSERT INTO TabCdR (Codice, Descrizione) VALUES (1, 'Segreteria'), (2, 'Tecnico')"_s);
        // E takes cents. Centre 1 has revenue of 1,000.50 and expenses of 300.25 + 120.00 =
        // 420.25. Centre 2 and the year 2024 get figures that stand out, 999.99 and 555.55, so
        // that finding one where it does not belong shows a filter on centre or year letting a row
        // through.
        previsione(2025, u"E"_s, 1, 0, 1, E(100050), E(90000));
        previsione(2025, u"U"_s, 1, 1, 1, E(30025), E(30000));
        previsione(2025, u"U"_s, 1, 2, 1, E(12000), E(11000));
        previsione(2025, u"U"_s, 1, 1, 2, E(99999), E(99999));
        previsione(2024, u"U"_s, 1, 1, 1, E(55555), E(55555));
    }
    // gtest calls TearDown even when SetUp stopped early; reset() on a pointer that is still empty
    // does nothing.
    void TearDown() override { ente_.reset(); }
    db::Connection& c() { return ente_->c(); }

    // Title and category are fixed at 1, so a forecast always falls under the one category of its
    // side. Where importo and cassa differ, a report reading the wrong one of the two columns
    // shows a wrong figure.
    void previsione(int anno, const QString& tipo, int capitolo, int voce, int cdr, Amount importo,
                    Amount cassa) {
        c().exec(
            u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, CodCdR, Importo, "
            u"ImpCassa) VALUES (?, ?, 1, 1, ?, ?, ?, ?, ?)"_s,
            {anno, tipo, capitolo, voce, cdr, importo, cassa});
    }
    // Leaves every box unticked and every text empty: a test states just what it needs, and what
    // it leaves out counts as a box the user did not touch.
    static OpzioniStampa opzioni(int nome) {
        OpzioniStampa o;
        o.Nome = nome;
        o.Anno = 2025;
        o.didascalia = u"Stampa di prova"_s;
        return o;
    }
    // Takes the job by value, so the title set here does not alter the caller's copy. All prints
    // of a test share one file name; the lines come back as a list of their own and stay valid
    // when the next call replaces the file.
    QStringList pdf(LavoroStampa l) {
        const QString file = dir_.filePath(u"stampa.pdf"_s);
        // Without this, a print that failed to write would leave the pages of the previous call to
        // be read as its own.
        QFile::remove(file);
        l.titolo = u"Stampa di prova"_s;
        // EXPECT and not ASSERT: the fatal form returns without a value, which a function
        // returning a list does not allow. The prompt's last text tells why a print was refused.
        EXPECT_TRUE(Stampe::EseguiStampa(l, Stampe::Destinazione::Pdf, file).eseguita)
            << prompt->last().toStdString();
        return prova::RighePdf(file, prova::SostituzioniDelGiorno());
    }

    UseScriptedPrompt prompt;
    QTemporaryDir dir_;
    std::unique_ptr<prova::EnteProva> ente_;
};

// The reasons for a refusal come out in one message, the centre first and the sides after it. Each
// case leaves out one requirement or both, and the message must hold exactly the missing ones.
TEST_P(SituazioniFinanziarie, BudgetFinRaccoglieIMotiviDelRifiuto) {
    const QString centro = u"Occore selezionare un Centro di Responsabilità!"_s,
                  lati = u"Occorre selezionare almeno uno tra Entrate e Uscite!"_s;
    const struct {
        bool cdr, entrate;
        QString atteso;
    } casi[] = {
        {false, false, u"Attenzione:\n"_s + centro + u'\n' + lati},
        {true, false, u"Attenzione:\n"_s + lati},
        {false, true, u"Attenzione:\n"_s + centro},
    };
    for (const auto& k : casi) {
        SCOPED_TRACE(k.atteso.toStdString());
        OpzioniStampa o = opzioni(41);
        // With no centre the key is left out of the map altogether, as in options where nothing
        // was chosen.
        if (k.cdr) o.scelte[u"ucoCdR"_s] = 1;
        o.spunte[u"chkEntrateProventi"_s] = k.entrate;
        // The count below is for this case alone; texts kept from the case before would raise it
        // above 1.
        prompt->clear();
        // The leading :: is needed. Inside a test the plain name finds the fixture class, which
        // has the same name as the scope that holds the builders.
        EXPECT_EQ(::SituazioniFinanziarie::StampaBudgetFin(o, ModoCostruttore::Anteprima).tipo,
                  EsitoCostruttore::Tipo::Rifiuto);
        EXPECT_EQ(prompt->texts().size(), 1);
        EXPECT_EQ(prompt->last(), k.atteso);
    }
}

TEST_P(SituazioniFinanziarie, BudgetFinDelCentro) {
    Globale::Ente().RagSoc = u"Ordine di Prova"_s;  // the issuer, above the title
    OpzioniStampa o = opzioni(41);
    o.scelte[u"ucoCdR"_s] = 1;
    o.spunte[u"chkEntrateProventi"_s] = o.spunte[u"chkUsciteCosti"_s] = true;
    o.spunte[u"chkVociCdC"_s] = true;
    EsitoCostruttore e = ::SituazioniFinanziarie::StampaBudgetFin(o, ModoCostruttore::Anteprima);
    // Fatal, because the checks that follow read e.lavoro, which means something only when the
    // builder returned a job.
    ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro) << prompt->last().toStdString();
    // The inner quotes belong to the value: a formula holds an expression of the report's
    // language, and a text in it must be a quoted literal.
    EXPECT_EQ(e.lavoro.formule.at(u"Periodo"_s), u"\"Anno 2025\""_s);
    EXPECT_TRUE(e.lavoro.sezioniSoppresse.at(u"GF6b"_s));
    // Centre 1 of 2025 only: the item of centre 2 and the 2024 row are out.
    const QStringList righe = pdf(e.lavoro);
    prova::ConfrontaConAtteso(righe, u"reports_financial/tests/attesi/BudgetFin.txt"_s);
    // riga gives the index of the line holding the text and a negative number when there is none,
    // so "less than 0" reads as "not printed". Amounts on paper have the Italian decimal comma.
    EXPECT_LT(riga(righe, u"999,99"_s), 0);
    EXPECT_LT(riga(righe, u"555,55"_s), 0);

    // Only the expenses, chapters only.
    o.spunte[u"chkEntrateProventi"_s] = o.spunte[u"chkVociCdC"_s] = false;
    // The options are reused, so centre 1 and the expenses box are still set from the first print.
    e = ::SituazioniFinanziarie::StampaBudgetFin(o, ModoCostruttore::Anteprima);
    ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
    const QStringList capitoli = pdf(e.lavoro);
    EXPECT_LT(riga(capitoli, u"ENTRATE"_s), 0);
    EXPECT_LT(riga(capitoli, u"Tempo pieno"_s), 0);
    EXPECT_GE(riga(capitoli, u"Stipendi"_s), 0);
    // The chapter carries the sum of its items even when they are not listed: 300.25 + 120.00 =
    // 420.25.
    EXPECT_GE(riga(capitoli, u"420,25"_s), 0);
}

TEST_P(SituazioniFinanziarie, SitAmmChiedeEPoiStampaIlRisultato) {
    // An assessment of 950.00 and a commitment of 120.00 of the year, none collected or paid.
    c().exec(u"INSERT INTO Accertamenti (Anno, NumReg, FlResiduo) VALUES (2025, 1, ?)"_s, {false});
    // No collected amount is given, so the whole 950.00 is still to be collected; the commitment
    // below is likewise wholly unpaid.
    c().exec(
        u"INSERT INTO AccertamentiRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, "
        u"DataAcc, Accertato) VALUES (2025, 1, 1, 'E', 1, 1, 1, 0, ?, ?)"_s,
        {QDate(2025, 5, 5), E(95000)});
    c().exec(u"INSERT INTO Impegni (Anno, NumReg, FlResiduo) VALUES (2025, 1, ?)"_s, {false});
    c().exec(
        u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, "
        u"DataImp, Impegnato) VALUES (2025, 1, 1, 'U', 1, 1, 1, 1, ?, ?)"_s,
        {QDate(2025, 4, 10), E(12000)});
    OpzioniStampa o = opzioni(30);
    o.testi[u"txtDataAl_6"_s] = u"31/12/2025"_s;
    // Answering No must stop the builder before there is a job, and exactly one question may have
    // been shown.
    prompt->answer(Answer::No);
    EXPECT_EQ(::SituazioniFinanziarie::StampaSitAmm(o, ModoCostruttore::Anteprima).tipo,
              EsitoCostruttore::Tipo::Rifiuto);
    ASSERT_EQ(prompt->shown().size(), 1u);
    EXPECT_EQ(prompt->last(),
              u"Confermi l'elaborazione di tutti gli impegni e accertamenti, compresi quelli non liquidati e "
              u"registrati?"_s);
    // No is also the default button, so confirming the box without reading it does not start the
    // wider run.
    EXPECT_EQ(prompt->shown().back().predefinita, Answer::No);

    prompt->answer(Answer::Yes);
    const EsitoCostruttore e = ::SituazioniFinanziarie::StampaSitAmm(o, ModoCostruttore::Anteprima);
    ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro) << prompt->last().toStdString();
    // The answer Yes travels to the layout as this flag; when the question is not asked the
    // formula is absent, as the last lines of the test check.
    EXPECT_EQ(e.lavoro.formule.at(u"flImpAccNoLiq"_s), u"True"_s);
    EXPECT_EQ(e.lavoro.formule.at(u"Periodo"_s), u"\"Anno 2025 - Fino al 31/12/2025\""_s);
    // Opening fund + collections - payments + residues, as the engine's titles give them.
    const auto somma = [&](const QString& espressione, const QString& tipo) {
        return c().scalarAmount(u"SELECT COALESCE(SUM("_s + espressione +
                                u"), 0) FROM TmpBilFin WHERE Categoria = 0 AND Capitolo = 0 AND Tipo = '"_s +
                                tipo + u"'"_s);
    };
    // cassa is what was collected or paid on the year and on the residues; residui is what is
    // still open on both. The same two expressions serve revenue and expenses, since the columns
    // are shared and Tipo tells the sides apart.
    const QString cassa = u"RiscossoOrdinato + ResiduiRiscossoOrdinato"_s,
                  residui = u"AccertatoImpegnato - RiscossoOrdinato + ResiduiDaRiscuotereOrdinare"_s;
    // The formula writes its amount with a point, while the text parser is given the Italian
    // comma, hence the replacement, made on a copy because e is const. With nothing collected or
    // paid the sum is 0.00 + 0.00 - 0.00 + 950.00 - 120.00 = 830.00.
    const Amount risultato =
        Globale::ImportoDaTesto(QString(e.lavoro.formule.at(u"CassaIniz"_s)).replace(u'.', u',')) +
        somma(cassa, u"E"_s) - somma(cassa, u"U"_s) + somma(residui, u"E"_s) - somma(residui, u"U"_s);
    EXPECT_EQ(risultato, E(83000));
    const QStringList righe = pdf(e.lavoro);
    const qsizetype r = riga(righe, u"Avanzo di amministrazione"_s);
    ASSERT_GE(r, 0);
    // The figure is compared at the end of its own line, not just anywhere on the page, where the
    // same amount could belong to another row.
    EXPECT_TRUE(righe[r].trimmed().endsWith(risultato.format(2, true))) << righe[r].toStdString();
    prova::ConfrontaConAtteso(righe, u"reports_financial/tests/attesi/SitAmm.txt"_s);

    // The statement of the management on the same figures.
    const EsitoCostruttore g = ::SituazioniFinanziarie::StampaProspGestFin(o, ModoCostruttore::Anteprima);
    ASSERT_EQ(g.tipo, EsitoCostruttore::Tipo::Lavoro);
    EXPECT_EQ(g.lavoro.formule.at(u"Cassa"_s), u"0.00"_s);
    prova::ConfrontaConAtteso(pdf(g.lavoro), u"reports_financial/tests/attesi/ProspGestFin.txt"_s);

    // The perfected ones: no question.
    o.spunte[u"chkLiquidatiPrec"_s] = true;
    // Empties the record of the earlier questions; otherwise the check that nothing was shown
    // would fail on those.
    prompt->clear();
    const EsitoCostruttore p = ::SituazioniFinanziarie::StampaSitAmm(o, ModoCostruttore::Anteprima);
    ASSERT_EQ(p.tipo, EsitoCostruttore::Tipo::Lavoro);
    EXPECT_TRUE(prompt->shown().empty());
    EXPECT_FALSE(p.lavoro.formule.contains(u"flImpAccNoLiq"_s));
}

TEST_P(SituazioniFinanziarie, QGRDGFRiassumeIlBilancioDellAnno) {
    Globale::Ente().RagSoc = u"Ordine di Prova"_s;
    // These two come from the current year held in memory and not from the forecasts. The surplus
    // of 500.00 returns below as a formula and inside the total of the revenues.
    Globale::Esercizio().AvanzoPresunto = E(50000);
    Globale::Esercizio().FondoCassaPresunto = E(20000);
    OpzioniStampa o = opzioni(34);
    o.spunte[u"chkCassa"_s] = true;
    // Typed the Italian way, with a point for thousands and a comma for decimals. The formula must
    // read 1234.56, since a comma or a thousands mark would not be a number there.
    o.testi[u"txtComp"_s] = u"1.234,56"_s;
    EsitoCostruttore e = ::SituazioniFinanziarie::StampaQGRDGF(o, ModoCostruttore::Anteprima);
    ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro) << prompt->last().toStdString();
    const auto& f = e.lavoro.formule;
    // The typed amount as a number, the empty boxes left to the layout.
    EXPECT_EQ(f.at(u"QuoteComp"_s), u"1234.56"_s);
    EXPECT_FALSE(f.contains(u"QuoteCassa"_s));
    EXPECT_EQ(f.at(u"Intestazione"_s), u"\"Ordine di Prova\""_s);
    EXPECT_EQ(f.at(u"Anno-1"_s), u"\"Anno 2024\""_s);
    EXPECT_EQ(f.at(u"AvanzoPresunto"_s), u"500.00"_s);
    // The flag is sent only to switch the cash columns off: absent with the cash box ticked,
    // "False" without it.
    EXPECT_FALSE(f.contains(u"FlCassa"_s));
    // 2025 rows only (the 2024 row of 555.55 is out): revenues 1,000.50,
    // expenses 300.25 + 120.00 + 999.99.
    const QStringList righe = pdf(e.lavoro);
    prova::ConfrontaConAtteso(righe, u"reports_financial/tests/attesi/QGRDGF.txt"_s);
    EXPECT_LT(riga(righe, u"555,55"_s), 0);
    const qsizetype entrate = riga(righe, u"Totale generale entrate"_s);
    ASSERT_GE(entrate, 0);
    // The total of the revenues includes the presumed surplus: 1,000.50 + 500.00 = 1,500.50.
    EXPECT_TRUE(righe[entrate].contains(u"1.500,50"_s)) << righe[entrate].toStdString();
    // This report has no filter by centre, so the 999.99 of centre 2 counts here: 300.25 + 120.00
    // + 999.99 = 1,420.24.
    EXPECT_TRUE(righe[riga(righe, u"Totale uscite"_s)].contains(u"1.420,24"_s));
    EXPECT_TRUE(righe[riga(righe, u"Quote in c/capitale"_s)].contains(u"1.234,56"_s));

    // Without the cash forecast the cash columns are left out.
    o.spunte[u"chkCassa"_s] = false;
    o.spunte[u"chkVociMov"_s] = true;
    e = ::SituazioniFinanziarie::StampaQGRDGF(o, ModoCostruttore::Anteprima);
    ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
    EXPECT_EQ(e.lavoro.formule.at(u"FlCassa"_s), u"False"_s);
    const QStringList competenza = pdf(e.lavoro);
    // 900.00 is the cash forecast of the revenue chapter and 1,000.50 its accrual one: the first
    // must vanish with its column while the second stays.
    EXPECT_LT(riga(competenza, u"900,00"_s), 0);
    EXPECT_GE(riga(competenza, u"1.000,50"_s), 0);
}

TEST_P(SituazioniFinanziarie, TDRAPTEConservaLePresunteEStampaIlRisultato) {
    // The typed amounts are stored in the record of 2025, which has to exist for Load below to
    // answer Caricato.
    c().exec(u"INSERT INTO Esercizi (Anno) VALUES (2024), (2025)"_s);
    OpzioniStampa o = opzioni(36);
    o.testi[u"txtDataAl_6"_s] = u"31/12/2024"_s;
    o.testi[u"txtEntrate"_s] = u"1.000,00"_s;
    o.testi[u"txtUscite"_s] = u"250,50"_s;
    // A negative change in the liabilities raises the result: less is owed, so 10.00 is added to
    // it.
    o.testi[u"txtVarPass"_s] = u"-10"_s;
    o.testi[u"txtFCassa"_s] = u"2.000,00"_s;
    o.testi[u"txtResAttIniz"_s] = u"300,00"_s;
    o.testi[u"txtResPassIniz"_s] = u"100,00"_s;
    // Text that is not a number prints as 0.00, unlike a box left untouched, whose formula is not
    // sent at all, as VarAttPresunte shows.
    o.testi[u"txtEntrateAcc"_s] = u"abc"_s;
    const EsitoCostruttore e = ::SituazioniFinanziarie::StampaTDRAPTE(o, ModoCostruttore::Anteprima);
    ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro) << prompt->last().toStdString();
    // Stored when built, whether or not the print is shown afterwards.
    claEsercizio es;
    ASSERT_EQ(es.Load(2025), claEsercizio::EsitoLoad::Caricato);
    EXPECT_EQ(es.EntratePresunte, E(100000));
    EXPECT_EQ(es.UscitePresunte, E(25050));
    // The box of this change was left empty: it is stored as zero although the layout receives no
    // formula for it.
    EXPECT_EQ(es.VarResAttPresunte, E(0));
    EXPECT_EQ(es.VarResPasPresunte, E(-1000));
    EXPECT_EQ(c().scalarAmount(u"SELECT EntratePresunte FROM Esercizi WHERE Anno = 2025"_s), E(100000));
    EXPECT_EQ(Globale::Esercizio().EntratePresunte, E(100000));
    const auto& f = e.lavoro.formule;
    EXPECT_EQ(f.at(u"EntratePresunte"_s), u"1000.00"_s);
    EXPECT_FALSE(f.contains(u"VarAttPresunte"_s));
    EXPECT_EQ(f.at(u"CassaIniz"_s), u"2000.00"_s);
    EXPECT_EQ(f.at(u"EntrateAccertateImporto"_s), u"0.00"_s);
    // The options say 2025 but the table is about the year that closes, 2024; the heading below
    // names both.
    EXPECT_EQ(f.at(u"Anno"_s), u"2024"_s);
    EXPECT_EQ(f.at(u"FlLiquidati"_s), u"False"_s);
    EXPECT_EQ(
        f.at(u"Intestazione"_s),
        u"\"TABELLA DIMOSTRATIVA DEL RISULTATO DI AMMINISTRAZIONE PRESUNTO AL TERMINE DELL'ESERCIZIO 2024 "
        u"(ALL'INIZIO DELL'ESERCIZIO 2025)\""_s);
    // 2,000 + 300 - 100 = 2,200 at the start; + 1,000 - 250.50 + 10 at the end.
    const QStringList righe = pdf(e.lavoro);
    prova::ConfrontaConAtteso(righe, u"reports_financial/tests/attesi/TDRAPTE.txt"_s);
    const qsizetype r = riga(righe, u"presunto alla fine"_s);
    ASSERT_GE(r, 0);
    EXPECT_TRUE(righe[r].trimmed().endsWith(u"2.959,50"_s)) << righe[r].toStdString();

    // From the year before's books: its opening cash (none here) and its titles.
    c().exec(u"INSERT INTO Accertamenti (Anno, NumReg, FlResiduo) VALUES (2024, 1, ?)"_s, {false});
    c().exec(
        u"INSERT INTO AccertamentiRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, "
        u"DataAcc, Accertato) VALUES (2024, 1, 1, 'E', 1, 1, 1, 0, ?, ?)"_s,
        {QDate(2024, 5, 5), E(70000)});
    // From here the opening figures come from the books of 2024. The texts typed above are still
    // in the options, so they must be passed over and not merely be missing.
    o.spunte[u"chkAnnoPrec"_s] = true;
    const EsitoCostruttore p = ::SituazioniFinanziarie::StampaTDRAPTE(o, ModoCostruttore::Anteprima);
    ASSERT_EQ(p.tipo, EsitoCostruttore::Tipo::Lavoro);
    // The typed 2,000.00 is ignored in favour of the opening cash in the books.
    EXPECT_EQ(p.lavoro.formule.at(u"CassaIniz"_s), u"0.00"_s);
    EXPECT_FALSE(p.lavoro.formule.contains(u"FlInseriti"_s));
    const QStringList anno = pdf(p.lavoro);
    const qsizetype a = riga(anno, u"già accertate"_s);
    ASSERT_GE(a, 0);
    EXPECT_TRUE(anno[a].trimmed().endsWith(u"700,00"_s)) << anno[a].toStdString();
    // 0.00 of cash + 700.00 assessed and not collected = 700.00; then + 1,000.00 - 250.50 + 10.00
    // = 1,459.50. The typed residues of 300.00 and 100.00 no longer take part.
    EXPECT_TRUE(anno[riga(anno, u"presunto alla fine"_s)].trimmed().endsWith(u"1.459,50"_s));
}

// Two cash accounts and a supplier's account: the opening entry, movements in
// and after the period, and orders on the two cash accounts.
TEST_P(SituazioniFinanziarie, SitCassaSaldiDeiContiDiCassaNelPeriodo) {
    // FlCassa alone separates the cash accounts from the others; the supplier's account is there
    // to balance the entries and must not appear in the result.
    c().exec(
        u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, FlCassa) VALUES "
        u"(1, 1, 1, 'Cassa economale', 1), (1, 1, 2, 'Banca tesoriere', 1), (3, 1, 1, 'Fornitori', 0)"_s);
    // Writes an entry with its rows, numbered from 1. Partita 9 is a shorthand for the supplier's
    // account 3.1.1; any other number is a partita under 1.1. "D" adds to a cash account and "A"
    // takes from it.
    const auto movimento = [&](int numero, const QDate& data, const QString& causale,
                               std::initializer_list<std::tuple<int, const char*, qint64>> righe) {
        c().exec(u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Causale) VALUES (2025, ?, ?, ?)"_s,
                 {numero, data, causale});
        int n = 0;
        for (const auto& [partita, segno, centesimi] : righe)
            c().exec(
                u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, Segno, Importo) "
                u"VALUES (2025, ?, ?, ?, 1, ?, ?, ?)"_s,
                {numero, ++n, partita == 9 ? 3 : 1, partita == 9 ? 1 : partita, QString::fromLatin1(segno),
                 E(centesimi)});
    };
    // Up to 30/11 the cash is 100.00 + 1,000.00 at the opening, - 250.00 in March, + 40.00 in June
    // = 890.00. The 500.00 of December lies outside the period.
    movimento(1, QDate(2025, 1, 1), u"BA"_s, {{1, "D", 10000}, {2, "D", 100000}, {9, "A", 110000}});
    movimento(2, QDate(2025, 3, 10), u"PG"_s, {{2, "A", 25000}, {9, "D", 25000}});
    movimento(3, QDate(2025, 6, 20), u"IN"_s, {{1, "D", 4000}, {9, "A", 4000}});
    movimento(4, QDate(2025, 12, 10), u"IN"_s, {{2, "D", 50000}, {9, "A", 50000}});
    // The orders feed the financial side and do not enter the ledger balance: the 300.00 of April
    // has no entry, and the balance stays 890.00. The table name is joined into the text because a
    // statement can bind values but not names.
    for (const auto& [tabella, numero, data, partita, centesimi] :
         {std::tuple{"Reversali", 1, QDate(2025, 4, 5), 2, 30000},
          std::tuple{"Mandati", 1, QDate(2025, 3, 10), 2, 25000},
          std::tuple{"Mandati", 2, QDate(2025, 12, 15), 1, 1000}})
        c().exec(u"INSERT INTO "_s + QString::fromLatin1(tabella) +
                     u" (Anno, Serie, NumReg, DataReg, Totale, Mastro, Conto, Partita) VALUES (2025, 1, ?, "
                     u"?, ?, 1, "
                     u"1, ?)"_s,
                 {numero, data, E(centesimi), partita});

    // The refusals: a date missing, no situation chosen.
    OpzioniStampa o = opzioni(45);
    o.testi[u"txtDataDal_1"_s] = u"01/01/2025"_s;
    // Here the end date and the choice of a situation are both missing, and the message is about
    // the dates: they are checked first.
    EXPECT_EQ(::SituazioniFinanziarie::StampaSitCassa(o, ModoCostruttore::Anteprima).tipo,
              EsitoCostruttore::Tipo::Rifiuto);
    EXPECT_EQ(prompt->last(), u"E' necessario selezionare entrambe le date!"_s);
    o.testi[u"txtDataAl_1"_s] = u"30/11/2025"_s;
    EXPECT_EQ(::SituazioniFinanziarie::StampaSitCassa(o, ModoCostruttore::Anteprima).tipo,
              EsitoCostruttore::Tipo::Rifiuto);
    EXPECT_EQ(prompt->last(), u"Selezionare almeno una Situazione!"_s);

    o.spunte[u"chkSitFin"_s] = o.spunte[u"chkSitPatr"_s] = true;
    const EsitoCostruttore e = ::SituazioniFinanziarie::StampaSitCassa(o, ModoCostruttore::Anteprima);
    ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro) << prompt->last().toStdString();
    EXPECT_EQ(e.lavoro.formule.at(u"Periodo"_s), u"\"Dalla data 01/01/2025 alla data  30/11/2025\""_s);
    // The subreport has formulas of its own, and the end date must reach it as a date expression
    // and not as plain text.
    EXPECT_EQ(e.lavoro.sottoreport.at(u"SubreportSitCassa"_s).formule.at(u"DataAl"_s),
              u"DateValue(\"30/11/2025\")"_s);
    // The two cash accounts only, and their balance is the engine's cash
    // balance to the end date (every causal; with "BA" alone, the opening).
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TmpBilVer"_s), 2);
    claGestEP ep;
    // With the causal "BA" only the opening entry counts: 100.00 + 1,000.00 = 1,100.00. The next
    // call, without a causal, leaves in ep.Saldo the 890.00 that the table and the print are
    // compared with.
    ep.ElaboraCassa(2025, {}, u"30/11/2025"_s, u"BA"_s);
    EXPECT_EQ(ep.Saldo, E(110000));
    ep.ElaboraCassa(2025, {}, u"30/11/2025"_s, {});
    EXPECT_EQ(ep.Saldo, E(89000));
    EXPECT_EQ(c().scalarAmount(u"SELECT SUM(Saldo) FROM TmpBilVer"_s), ep.Saldo);
    const QStringList righe = pdf(e.lavoro);
    const qsizetype r = riga(righe, u"Saldo di cassa alla fine del periodo"_s);
    ASSERT_GE(r, 0);
    EXPECT_TRUE(righe[r].trimmed().endsWith(ep.Saldo.format(2, true))) << righe[r].toStdString();
    prova::ConfrontaConAtteso(righe, u"reports_financial/tests/attesi/SitCassa.txt"_s);

    // One account of the range and the financial situation alone.
    o.spunte[u"chkSitPatr"_s] = false;
    // The code is mastro, conto and partita in two digits each, so 010102 is account 1.1.2; the
    // same code at both ends narrows the range to that account.
    o.scelte[u"ucoPdcEPdal"_s] = o.scelte[u"ucoPdcEPAl"_s] = u"010102"_s;
    const QString testo =
        pdf(::SituazioniFinanziarie::StampaSitCassa(o, ModoCostruttore::Anteprima).lavoro).join(u'\n');
    // The line of the closing balance belongs to the part that was just switched off.
    EXPECT_FALSE(testo.contains(u"Saldo di cassa alla fine del periodo"_s));
    EXPECT_TRUE(testo.contains(u"Banca tesoriere"_s));
    EXPECT_FALSE(testo.contains(u"Cassa economale"_s));
}

// Runs each test once for each kind of database, the kind being part of the test's name.
INSTANTIATE_TEST_SUITE_P(Kinds, SituazioniFinanziarie, SORVANE_BOTH_KINDS, KindName());

}  // namespace
