// The statements by balance codes (report 37): the check print by code, the
// balance sheet and the income statement into their templates (signs, the net
// exchange item, last year, the budget columns), the codes missing, the names a
// template lacks, and what a stop leaves behind.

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
#include "reports_general/StampaBilancioCEE.h"
#include "reports_general/tests/StampeGeneraliProva.h"

#include <gtest/gtest.h>
#include <zip.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// The fixture runs the statement builder against a database it fills itself and catches what the
// builder shows the user. Workbooks handed to the desktop land in aperti_, texts sent to the text
// window in testo_, and questions go to prompt_. A test writes accounts with conto, then entries
// and budgets that refer to them, runs a statement and compares the named cells of the workbook.
// Desktop, text window and FlCoGe are shared by the whole process, so TearDown has to put them
// back.
class BilancioCEE : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        // The skip returns from SetUp only: googletest still calls TearDown, which must therefore
        // cope with a null ente_ and with seams that were not set.
        if (!Globale::Run().cnAzienda) GTEST_SKIP() << "no server";
        Globale::Ente().RagSoc = u"Ordine degli Ingegneri"_s;
        Globale::Run().FlCoGe = false;
        // The fake desktop keeps a pointer to aperti_, and the lambda below captures this. Both
        // must be detached before the fixture is destroyed.
        Seams::setDesktop(std::make_unique<testing_file::FileAperti>(&aperti_));
        FinestraTesto::imposta([this](const QString& t, bool) { testo_ << t; });
        // With "0" the income statement uses the "Bis" template and its exchange item. A test that
        // wants the plain template writes "1" itself.
        ASSERT_TRUE(Parametri::ScriviParametro(u"OneriProventiStraordinari"_s, u"0"_s));
    }
    void TearDown() override {
        Globale::Run().FlCoGe = false;
        FinestraTesto::imposta({});
        Seams::setDesktop(nullptr);
        // The whole folder of each opened workbook is deleted, not just the file, so nothing from
        // a shared folder may ever end up in aperti_.
        for (const QString& f : aperti_) QDir(QFileInfo(f).absolutePath()).removeRecursively();
        ente_.reset();
    }

    db::Connection& c() { return ente_->c(); }
    // Both code columns, BilCod and BilCodBis, receive the same value, so a test does not depend
    // on which one a statement reads. The flag is the nature of the account: A and P for the
    // balance sheet, R and C for revenues and costs.
    void conto(int m, int co, int p, const char* flag, const QString& codice,
               const char* descrizione = "Conto") {
        c().exec(
            u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, BilCod, BilCodBis, "
            u"FlMovFin, "
            u"FlCassa, FlIva, FlMovCdC) VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0)"_s,
            {m, co, p, QString::fromUtf8(descrizione), QString::fromLatin1(flag), codice, codice});
    }
    // An entry of the year: Dare on the first account, Avere on the second.
    void registrazione(int anno, int dare, int avere, const char* importo) {
        // The counter is static and goes on across tests and years. Numbers are distinct within a
        // process, but a test cannot count on a given NumReg.
        static int n = 0;
        ++n;
        c().exec(
            u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, FlStampa, FlProvvis) VALUES (?, ?, ?, 0, 0)"_s,
            {anno, n, QDate(anno, 3, 1)});
        int riga = 0;
        // Accounts are packed as Mastro * 10000 + Conto * 100 + Partita, so 40201 is split into 4,
        // 2 and 1. Conto and Partita must stay below 100. The Dare row becomes Riga 1 and the
        // Avere row Riga 2, both with the same amount, so the entry balances.
        for (const auto& [m, segno] : {std::pair{dare, u"D"_s}, std::pair{avere, u"A"_s}})
            c().exec(
                u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, Segno, Importo) "
                u"VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
                {anno, n, ++riga, m / 10000, (m / 100) % 100, m % 100, segno,
                 QVariant::fromValue(euro(importo))});
    }
    // Takes the packed account number used by registrazione. Last year's budget goes into
    // ImportoPrec of the same 2025 row, not into a row of 2024. Amounts are given without sign for
    // revenues and costs alike.
    void preventivo(int conto, const char* importo, const char* prec = "0") {
        c().exec(
            u"INSERT INTO PrevEC (Anno, CodCdR, Mastro, Conto, Partita, Importo, ImportoPrec) VALUES (2025, "
            u"1, ?, "
            u"?, ?, ?, ?)"_s,
            {conto / 10000, (conto / 100) % 100, conto % 100, QVariant::fromValue(euro(importo)),
             QVariant::fromValue(euro(prec))});
    }
    // One tick per call, so each run asks for one statement only. The key is the name of the tick,
    // such as "chkContoEconomico".
    static OpzioniStampa opzioni(const char* scelta) {
        OpzioniStampa o;
        o.Nome = 37;
        o.didascalia = u"Stampa Stato Patrimoniale e Conto Economico"_s;
        o.Anno = 2025;
        o.spunte[QString::fromLatin1(scelta)] = true;
        return o;
    }
    // Runs the statement; the workbook it opened, read back.
    std::optional<LettoreExcel> prospetto(const char* scelta) {
        // The result is empty when the builder refuses, when it returns a print job, or when
        // nothing was opened. Callers must therefore assert it before reading cells. As aperti_
        // grows through a test, last() is the workbook of the run just made.
        EsitoCostruttore e = StampeGenerali::StampaBilVerDiffUE(opzioni(scelta), ModoCostruttore::Anteprima);
        if (e.tipo != EsitoCostruttore::Tipo::Fatto || aperti_.isEmpty()) return std::nullopt;
        QString errore;
        auto l = LettoreExcel::Apri(aperti_.last(), &errore);
        EXPECT_TRUE(l) << errore.toStdString();
        return l;
    }
    // Returns the cell's text as the reader gives it, so an amount of one thousand is expected as
    // "1000", with no separator or decimals.
    static QString valore(const LettoreExcel& l, const char* nome) {
        return l.valoreNome(QString::fromLatin1(nome)).testo;
    }

    // Members are destroyed in reverse order, so run_ and prompt_ outlive the database and the
    // lists declared after them.
    testing_run::RunDiProva run_;
    UseScriptedPrompt prompt_;
    std::unique_ptr<prova::EnteProva> ente_;
    QStringList aperti_, testo_;
};

// Balances are Dare minus Avere. Code 1 has −1000 and is shown as 1000, its sign turned, while
// code 7 has 400 and is shown as it is. Cash is the other side of each entry, but its code belongs
// to the balance sheet and plays no part here.
TEST_P(BilancioCEE, TheIncomeStatementNetsTheExchangeItemsAndSignsByNature) {
    conto(4, 1, 1, "R", u"1"_s, "Quote associative");
    conto(5, 1, 1, "C", u"7"_s, "Servizi");
    conto(4, 2, 1, "R", u"17bisR"_s, "Utili su cambi");
    conto(5, 2, 1, "C", u"17bisC"_s, "Perdite su cambi");
    conto(1, 1, 1, "A", u"ACIV3"_s, "Cassa");
    registrazione(2025, 10101, 40101, "1000");
    registrazione(2025, 50101, 10101, "400");
    registrazione(2025, 10101, 40201, "100");
    registrazione(2025, 50201, 10101, "30");
    // The only entry of 2024. It must reach the last-year cell T1n1 and leave T1n at 1000.
    registrazione(2024, 10101, 40101, "800");
    preventivo(40101, "1000", "900");
    preventivo(50101, "500");
    preventivo(40201, "300");
    preventivo(50201, "100");

    // Setting off, 2025: the "Bis" template, 17bisR −100 and 17bisC 30 net to 70.
    auto l = prospetto("chkContoEconomico");
    ASSERT_TRUE(l);
    EXPECT_TRUE(aperti_.last().endsWith(u"/ContoEconomicoBis.xlsx"_s)) << aperti_.last().toStdString();
    EXPECT_EQ(valore(*l, "Anno"), u"2025"_s);
    EXPECT_EQ(valore(*l, "RagSoc"), u"Ordine degli Ingegneri"_s);
    EXPECT_EQ(valore(*l, "T1n"), u"1000"_s);
    EXPECT_EQ(valore(*l, "T7n"), u"400"_s);
    EXPECT_EQ(valore(*l, "T17bisn"), u"70"_s);
    EXPECT_EQ(valore(*l, "T1n1"), u"800"_s);
    EXPECT_EQ(valore(*l, "P1n"), u"1000"_s);
    EXPECT_EQ(valore(*l, "P1n1"), u"900"_s);
    // The budget has no Dare and Avere, so here the net is revenue less cost: 300 − 100 = 200. The
    // actual figures give −100 + 30 = −70, shown as 70.
    EXPECT_EQ(valore(*l, "P17bisn"), u"200"_s);
    // Revenues and costs do not cancel: the warning, and the workbook still made.
    EXPECT_TRUE(prompt_->texts().contains(
        u"Attenzione! Non è ancora stato rilevato l'Utile o la Perdita dell'esercizio!"_s));
    // An empty list means that no name was reported as lacking in the template.
    EXPECT_TRUE(testo_.isEmpty()) << testo_.join(u"|"_s).toStdString();

    // Setting on: the plain template, no exchange item anywhere.
    ASSERT_TRUE(Parametri::ScriviParametro(u"OneriProventiStraordinari"_s, u"1"_s));
    l = prospetto("chkContoEconomico");
    ASSERT_TRUE(l);
    EXPECT_TRUE(aperti_.last().endsWith(u"/ContoEconomico.xlsx"_s));
    // Both spellings are tried, so that the check does not hinge on the case in which the reader
    // returns names.
    EXPECT_FALSE(l->nomi().contains(u"t17bisn"_s) || l->nomi().contains(u"T17bisn"_s));
    EXPECT_EQ(valore(*l, "T1n"), u"1000"_s);
    // The exchange accounts still have balances in this second run. No message about them shows
    // that their codes are left out on purpose, not looked for in the plain template and missed.
    EXPECT_TRUE(testo_.isEmpty()) << testo_.join(u"|"_s).toStdString();
}

// Cash has Dare 500 and stays 500. The supplier has Avere 500, a balance of −500, and is negated
// to 500. The memorandum item CDOA has Dare 250 and keeps its sign.
TEST_P(BilancioCEE, TheBalanceSheetKeepsAssetAndMemorandumSignsAndNegatesTheRest) {
    // The economic-only edition, whose chart offers the memorandum items.
    Globale::Run().FlCoGe = true;
    conto(1, 1, 1, "A", u"ACIV3"_s, "Cassa");
    conto(2, 1, 1, "P", u"PD7"_s, "Debiti v/fornitori");
    conto(3, 1, 1, "A", u"CDOA"_s, "Beni di terzi");
    // The other side of the memorandum entries. Its balance is −250, and yet the run must report
    // no missing name for it, as the last check of the test requires.
    conto(3, 1, 2, "P", u"X"_s, "Contropartita conti d'ordine");
    // No entry moves this account, so its code is known to the chart but has no balance in either
    // year.
    conto(2, 2, 1, "P", u"PD4"_s, "Debiti verso banche");
    registrazione(2025, 10101, 20101, "500");
    registrazione(2025, 30101, 30102, "250");
    registrazione(2024, 30101, 30102, "40");
    auto l = prospetto("chkStatoPatrimoniale");
    ASSERT_TRUE(l);
    // The file name depends on the edition: with FlCoGe set, the "CoGe" template is the one
    // filled.
    EXPECT_TRUE(aperti_.last().endsWith(u"/StatoPatrimonialeCoGe.xlsx"_s));
    EXPECT_EQ(valore(*l, "ACIV3n"), u"500"_s);
    // A liability with Avere 500 shows 500; the memorandum item with Dare shows positive.
    EXPECT_EQ(valore(*l, "PD7n"), u"500"_s);
    EXPECT_EQ(valore(*l, "CDOAn"), u"250"_s);
    EXPECT_EQ(valore(*l, "CDOAn1"), u"40"_s);
    // A code without balances leaves its cell empty.
    EXPECT_TRUE(l->valoreNome(u"PD4n"_s).vuota());
    EXPECT_TRUE(testo_.isEmpty()) << testo_.join(u"|"_s).toStdString();
}

// Each statement checks only the accounts of its own kind. The liability 2.1.1 blocks the balance
// sheet and the revenue 4.1.1 the income statement, and neither appears in the other's list.
TEST_P(BilancioCEE, MissingCodesStopWithNothingLeftBehind) {
    conto(1, 1, 1, "A", u"ACIV3"_s, "Cassa");
    conto(2, 1, 1, "P", u""_s, "Debiti senza codice");
    conto(4, 1, 1, "R", QString(), "Ricavi senza codice");
    registrazione(2025, 10101, 20101, "500");
    registrazione(2025, 10101, 40101, "10");
    // The reply is queued before the run because the builder asks its question while it is
    // working. Yes opens the list of accounts, No ends the run without it.
    prompt_->answer(Answer::Yes);
    EsitoCostruttore e =
        StampeGenerali::StampaBilVerDiffUE(opzioni("chkStatoPatrimoniale"), ModoCostruttore::Anteprima);
    EXPECT_EQ(e.tipo, EsitoCostruttore::Tipo::Rifiuto);
    // value(0) gives an empty string when nothing was asked, so a missing question fails the
    // comparison instead of reading out of range.
    EXPECT_EQ(prompt_->texts().value(0),
              u"Attenzione, impossibile stampare lo Stato Patrimoniale: Codifica del bilancio mancante!\r\n"
              u"Visualizzare le codifiche mancanti?"_s);
    ASSERT_EQ(testo_.size(), 1);
    EXPECT_EQ(testo_[0], u"Codifica del bilancio mancante:\r\n2.1.1 Debiti senza codice\r\n"_s);
    prompt_->answer(Answer::No);
    e = StampeGenerali::StampaBilVerDiffUE(opzioni("chkContoEconomico"), ModoCostruttore::Anteprima);
    EXPECT_EQ(e.tipo, EsitoCostruttore::Tipo::Rifiuto);
    EXPECT_EQ(prompt_->last(),
              u"Attenzione, impossibile stampare il Conto Economico: Codifica del bilancio mancante!\r\n"
              u"Visualizzare le codifiche mancanti?"_s);
    // The count is still the 1 of the first run: after No, no second list was shown.
    EXPECT_EQ(testo_.size(), 1);
    // Nothing opened; none of the three ticked produces nothing either.
    e = StampeGenerali::StampaBilVerDiffUE(opzioni("chkMovEP"), ModoCostruttore::Anteprima);
    EXPECT_EQ(e.tipo, EsitoCostruttore::Tipo::Rifiuto);
    EXPECT_TRUE(aperti_.isEmpty());
}

TEST_P(BilancioCEE, NamesTheTemplateLacksAreListedTogetherAndTheRestIsWritten) {
    conto(1, 1, 1, "A", u"ACIV3"_s, "Cassa");
    conto(2, 1, 1, "P", u"PZZ9"_s, "Voce non prevista");
    conto(2, 1, 2, "P", u"PZZ8"_s, "Altra voce non prevista");
    registrazione(2025, 10101, 20101, "500");
    registrazione(2025, 10101, 20102, "20");
    auto l = prospetto("chkStatoPatrimoniale");
    ASSERT_TRUE(l);
    // Cash is the sum of both entries, 500 + 20 = 520, written although the codes on the other
    // side have no cell.
    EXPECT_EQ(valore(*l, "ACIV3n"), u"520"_s);
    // Last year the two codes have no balances: their cells are left alone.
    ASSERT_EQ(testo_.size(), 1);
    // One window holds both lines, ordered by code: PZZ8 comes before PZZ9 although PZZ9 sits on
    // the earlier account, 2.1.1.
    EXPECT_EQ(testo_[0], u"Voce non trovata (PZZ8n)\r\nVoce non trovata (PZZ9n)"_s);
}

// All accounts have codes, so the run gets past that check and the refusal can only come from the
// template.
TEST_P(BilancioCEE, ATemplateThatIsNoWorkbookStopsNamingItsPath) {
    conto(4, 1, 1, "R", u"1"_s, "Quote associative");
    conto(1, 1, 1, "A", u"ACIV3"_s, "Cassa");
    registrazione(2025, 10101, 40101, "1000");
    // The user's own template of that name, in the installation's report folder.
    QTemporaryDir cartella;
    Globale::Run().CartellaReport = cartella.path() + u'/';
    // The builder looks for an .xlt file in this folder, though the workbooks it produces end in
    // .xlsx. The message must name this very path.
    QFile f(cartella.filePath(u"ContoEconomicoBis.xlt"_s));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("non un libro");
    // Closing flushes the text to disk, so the builder finds the file complete.
    f.close();
    EsitoCostruttore e =
        StampeGenerali::StampaBilVerDiffUE(opzioni("chkContoEconomico"), ModoCostruttore::Anteprima);
    // The folder is a process-wide setting and the directory goes away with this test, so it is
    // reset at once, ahead of the checks.
    Globale::Run().CartellaReport.clear();
    EXPECT_EQ(e.tipo, EsitoCostruttore::Tipo::Rifiuto);
    EXPECT_TRUE(prompt_->last().contains(f.fileName())) << prompt_->last().toStdString();
    EXPECT_TRUE(prompt_->last().contains(u"non è leggibile"_s)) << prompt_->last().toStdString();
    EXPECT_TRUE(aperti_.isEmpty());
}

TEST_P(BilancioCEE, TheCheckPrintTotalsEachCodeAsTheWorkTable) {
    conto(1, 1, 1, "A", u"ACIV3"_s, "Cassa");
    conto(1, 1, 2, "A", u"ACIV1"_s, "Banca");
    conto(2, 1, 1, "P", u"PD7"_s, "Debiti v/fornitori");
    conto(4, 1, 1, "R", u"1"_s, "Quote associative");
    conto(4, 1, 2, "R", u"1"_s, "Contributi");
    conto(5, 1, 1, "C", u"7"_s, "Servizi");
    registrazione(2025, 10101, 40101, "250.50");
    registrazione(2025, 10102, 40102, "100");
    registrazione(2025, 50101, 20101, "12.34");
    EsitoCostruttore e =
        StampeGenerali::StampaBilVerDiffUE(opzioni("chkControllo"), ModoCostruttore::Anteprima);
    // Unlike the two statements, the check print comes back as a job still to be prepared and
    // printed, hence Lavoro and not Fatto.
    ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
    EXPECT_EQ(e.lavoro.layout, u"BilVerDiffUE"_s);
    // The work table's sums of the code "1", as the print's footer of that code shows them.
    const Amount uno = c().scalarAmount(
        u"SELECT SUM(X.Saldo) FROM TmpBilVer X INNER JOIN PianoDeiContiEP P ON P.Mastro = X.Mastro AND "
        u"P.Conto = X.Conto AND P.Partita = X.Partita WHERE P.BilCodBis = '1'"_s);
    // Two revenue accounts share the code 1: −250.50 − 100 = −350.50. The work table keeps the raw
    // sign, which the income statement would turn.
    EXPECT_EQ(uno.format(), u"-350,50"_s);
    QString motivo;
    auto r = Stampe::PreparaLavoro(e.lavoro, motivo);
    ASSERT_TRUE(r) << motivo.toStdString();
    // The prepared print is compared with the stored text as a whole, so a change of layout or
    // wording also fails here.
    prova::ConfrontaStampaConAtteso(*r, u"reports_general/tests/attesi/BilVerDiffUE.txt"_s);
}

// A workbook of one sheet "Foglio" whose defined names are given (name, target).
QString libroDiProva(const QTemporaryDir& d, const std::vector<std::pair<const char*, const char*>>& nomi) {
    const QString file = d.filePath(u"prova.xlsx"_s);
    QByteArray definiti;
    // Names and targets go into the XML unescaped, so they must not contain characters such as &
    // or <. The apostrophes around a sheet name do no harm.
    for (const auto& [n, r] : nomi)
        definiti += QByteArray("<definedName name=\"") + n + "\">" + r + "</definedName>";
    // The parts of the package are chained by relationships: the root one leads to the workbook,
    // and rId1 in the workbook's own file must match the r:id of the sheet.
    const std::vector<std::pair<const char*, QByteArray>> parti = {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\"?><Types "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" "
         "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"},
        {"_rels/.rels",
         "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
         "relationships\"><Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
         "relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml",
         "<?xml version=\"1.0\"?><workbook "
         "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets><sheet "
         "name=\"Foglio\" sheetId=\"1\" r:id=\"rId1\"/></sheets><definedNames>" +
             definiti + "</definedNames></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
         "relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
         "2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml",
         "<?xml version=\"1.0\"?><worksheet "
         "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
         "<sheetData/></worksheet>"},
    };
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(file).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    EXPECT_NE(z, nullptr);
    // The last argument of zip_source_buffer is 0, so libzip neither copies nor frees the bytes
    // and reads them only at zip_close. This vector keeps them alive until then.
    std::vector<QByteArray> dati;
    dati.reserve(parti.size());
    for (const auto& [nome, testo] : parti) {
        dati.push_back(testo);
        zip_source_t* src =
            zip_source_buffer(z, dati.back().constData(), zip_uint64_t(dati.back().size()), 0);
        EXPECT_GE(zip_file_add(z, nome, src, ZIP_FL_OVERWRITE), 0);
    }
    // The archive is written here, not by the calls that add the parts, so a failure to write
    // shows up as a result other than 0.
    EXPECT_EQ(zip_close(z), 0);
    return file;
}

// Writing a named cell: the amount times the multiplier; a name missing and a
// name whose sheet does not exist are both reported, neither stops the rest.
TEST(ImpostaVoceExcel, WritesTheAmountAndReportsWhatItCannotWrite) {
    QTemporaryDir d;
    const QString file = libroDiProva(d, {{"Buona", "Foglio!$B$2"}, {"SenzaFoglio", "'Altro foglio'!$B$3"}});
    ModelloExcel libro;
    QString errore;
    ASSERT_TRUE(libro.Apri(file, &errore)) << errore.toStdString();
    QStringList righe;
    EXPECT_FALSE(StampeGenerali::ImpostaVoceExcel(libro, u"Assente"_s, euro("5"), 1, &righe));
    EXPECT_FALSE(StampeGenerali::ImpostaVoceExcel(libro, u"SenzaFoglio"_s, euro("5"), 1, &righe));
    // The good name is written last, after two failures on the same workbook, to show that they do
    // not prevent it. The multiplier turns 12.5 into −12.5.
    EXPECT_TRUE(StampeGenerali::ImpostaVoceExcel(libro, u"Buona"_s, euro("12.5"), -1, &righe));
    EXPECT_EQ(righe, (QStringList{u"Voce non trovata (Assente)"_s,
                                  u"Voce non scritta (SenzaFoglio): il foglio del nome non esiste"_s}));
    // Saved under another name and read back by the other class, so the check covers what reached
    // the file and not what the model holds in memory.
    const QString esito = d.filePath(u"esito.xlsx"_s);
    ASSERT_TRUE(libro.Salva(esito, &errore)) << errore.toStdString();
    auto l = LettoreExcel::Apri(esito, &errore);
    ASSERT_TRUE(l) << errore.toStdString();
    EXPECT_DOUBLE_EQ(l->valoreNome(u"Buona"_s).numero, -12.5);
}

// Each TEST_P above runs once for each kind of database. The ImpostaVoceExcel test needs no
// database and runs once.
INSTANTIATE_TEST_SUITE_P(Kinds, BilancioCEE, SORVANE_BOTH_KINDS, KindName());

}  // namespace
