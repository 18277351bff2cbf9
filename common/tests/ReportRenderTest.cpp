// Reports laid out and painted to PDF, the report folder and the print settings.

#include "common/render/ReportRenderer.h"
#include "common/report/ImpostazioniStampa.h"
#include "common/report/Report.h"
#include "common/run/RunState.h"
#include "common/run/Settings.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/ServerStampa.h"
#include "common/testing/TestDb.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace {

// The test layouts beside this file.
QString fixture(const QString& name) {
    // The directory macro is a string literal joined to the rest at compile time, so the layouts
    // are read from the source tree whatever the working directory is.
    return QStringLiteral(SORVANE_SOURCE_DIR "/common/tests/reports/") + name;
}

// Runs pdftotext over the file and reads its standard output: -layout keeps what is printed on one
// line together, and the final "-" sends the text to the output instead of a file. The tests
// search the result for whole phrases, so words printed side by side must stay side by side.
QString testoPdfLayout(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The result is qpdf's own exit code. With --check it is 0 for a file without errors or warnings
// and 3 for warnings alone, so comparing with 0 refuses both.
int qpdfCheck(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
    p.waitForFinished(60000);
    return p.exitCode();
}

// Takes the place of the PDF painter: run() hands it the laid-out pages and the group marks, and
// it keeps them in memory, so a test can look at texts and page numbers without reading a file
// back.
class CountingSink : public report::PageSink {
  public:
    void page(const report::PageContent& c) override {
        ++pages;
        // Items of successive pages go into one flat list. A text printed on two pages is
        // therefore found twice, which is how the tests count repeated headers.
        for (const auto& it : c.items) texts << it.text;
    }
    void group(const report::GroupMark& m) override { marks.push_back(m); }
    int pages = 0;
    QStringList texts;
    QVector<report::GroupMark> marks;
};

// A test gets its own scratch database and tables from SetUp and a ready report from request().
// The print server alone outlives the single test, shared through a static pointer.
class ReportRender : public ::testing::TestWithParam<DbKind> {
  protected:
    // One print server for the suite, started by the first test that prints.
    static ServerStampa& server() {
        // Built on first use, so tests that never call this do not wait for a server to start.
        if (!server_) server_ = new ServerStampa();
        return *server_;
    }
    static void TearDownTestSuite() {
        delete server_;
        // Back to null, so a repeated run of the suite in the same process starts a new server
        // instead of using the deleted one. When no test printed, the delete above gets a null
        // pointer and does nothing.
        server_ = nullptr;
    }

    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        testing_app::assicuraApplicazione();
        db_ = std::make_unique<testing_db::ScratchDb>(GetParam());
        c_ = db_->connect();
        // The type name for a date and time depends on the database kind, so the dialect supplies
        // it for %1; the rest of the statement is the same for both kinds.
        const QString date = c_->dialect().columnType(FieldType::DateTime);
        c_->exec(
            QStringLiteral("CREATE TABLE Mandati (Anno INTEGER, Serie INTEGER, NumReg INTEGER, DataReg %1, "
                           "Descrizione VARCHAR(80), Importo BIGINT)")
                .arg(date));
        c_->exec(
            QStringLiteral("CREATE TABLE MandatiRighe (Anno INTEGER, NumReg INTEGER, Riga INTEGER, "
                           "Descrizione VARCHAR(80), Importo BIGINT)"));
        struct M {
            int serie, num;
            QDate data;
            const char* descr;
            const char* importo;
        };
        // Inserted out of order, so that sorting and grouping have work to do. In 2024 series 1
        // adds up to 1000.00 + 500.00 = 1500.00 and series 2 to 250.40 + 49.60 = 300.00, in all
        // 1800.00. If the 2025 row got in, the grand total would be 2799.00.
        const M rows[] = {
            {1, 2, {2024, 2, 10}, "Affitto sede", "1000.00"},
            {2, 3, {2024, 3, 5}, "Cancelleria", "250.40"},
            {1, 1, {2024, 1, 15}, "Consulenza legale", "500.00"},
            {2, 4, {2024, 4, 1}, "Manutenzione", "49.60"},
            {1, 5, {2025, 1, 2}, "Fuori anno", "999.00"},
        };
        for (const M& m : rows) {
            // The year is taken from the date, so the two columns cannot disagree. The amount text
            // must be one that parseC accepts, because its result is dereferenced at once.
            c_->exec(QStringLiteral("INSERT INTO Mandati VALUES (?, ?, ?, ?, ?, ?)"),
                     {m.data.year(), m.serie, m.num, m.data, QString::fromUtf8(m.descr),
                      *Amount::parseC(QString::fromUtf8(m.importo))});
        }
        // Amounts written straight into SQL are in ten-thousandths: 3000000 is 300,00 and the next
        // line's 2000000 is 200,00, together the 500.00 of number 1.
        c_->exec(QStringLiteral("INSERT INTO MandatiRighe VALUES (2024, 1, 1, 'Parere contratto', 3000000)"));
        c_->exec(QStringLiteral("INSERT INTO MandatiRighe VALUES (2024, 1, 2, 'Spese vive', 2000000)"));
        // Hangs on number 3, which the main selection lets through, so only the subreport's own
        // selection can keep this line off the page.
        c_->exec(QStringLiteral("INSERT INTO MandatiRighe VALUES (2024, 3, 1, 'Riga a zero', 0)"));
    }

    // Loads the layout, applies the whole request in one call and then lends the report the
    // fixture's connection. c_ goes on owning that connection, so the report must not run once the
    // fixture is gone.
    std::unique_ptr<report::Report> request() {
        auto r = report::Report::open(fixture(QStringLiteral("ElencoMandati.json")));
        report::ReportRequest q;
        q.titolo = QStringLiteral("Mandati emessi nel 2024");
        // The year and the upper date each shut out the 2025 row on their own; the list of series
        // lets every row through, since the table holds only 1 and 2.
        q.selezione = QStringLiteral(
            "{Mandati.Anno} = 2024 AND {Mandati.DataReg} >= datevalue(\"01/01/2024\") AND "
            "{Mandati.DataReg} <= datevalue(\"31/12/2024\") AND {Mandati.Serie} in [1, 2]");
        // Formula values are expressions, not plain text, hence the inner quotes; the title above
        // is given without them.
        q.formule[QStringLiteral("Intestazione")] =
            QStringLiteral("\"Ordine degli Ingegneri - COD.FISCALE 80012345678\"");
        q.formule[QStringLiteral("Firma")] = QStringLiteral("\"Mario Rossi\"");
        q.formule[QStringLiteral("Titolo")] = QStringLiteral("\"Il Tesoriere\"");
        // Evaluated again for each page: 1 + 57 prints 58 on the first page and 2 + 57 prints 59
        // on the second.
        q.formule[QStringLiteral("NPagina")] = QStringLiteral(" PageNumber + 57");
        // This section prints "SEZIONE NASCOSTA", so that text missing or coming back tells
        // whether the switch took effect.
        q.sezioniSoppresse[QStringLiteral("PHb")] = true;
        q.subreport[QStringLiteral("Righe")].selezione = QStringLiteral("{MandatiRighe.Importo} > 0");
        r->apply(q);
        r->setConnection(c_.get());
        return r;
    }

    static ServerStampa* server_;
    // Declared before c_ so that it is destroyed after it: members go in reverse order, and the
    // connection must close before its database disappears.
    std::unique_ptr<testing_db::ScratchDb> db_;
    std::unique_ptr<db::Connection> c_;
};

ServerStampa* ReportRender::server_ = nullptr;

TEST_P(ReportRender, PdfHoldsFormulasGroupsTotalsAndSubreport) {
    auto r = request();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("mandati.pdf"));
    const report::RunResult res = report::EsportaPdf(*r, pdf);
    // Counts the records of the main report, the four of 2024; the two lines printed by the
    // subreport are not added.
    EXPECT_EQ(res.rows, 4);
    EXPECT_EQ(res.pages, 1);
    EXPECT_EQ(qpdfCheck(pdf), 0);
    const QString text = testoPdfLayout(pdf);
    for (const char* expected :
         {"Mandati emessi nel 2024", "Ordine degli Ingegneri - COD.FISCALE 80012345678", "Serie 1", "Serie 2",
          "Consulenza legale", "15/01/2024", "1.000,00", "Totale Serie 1", "1.500,00", "Totale Serie 2",
          "300,00", "Totale generale", "1.800,00", "Firma: Mario Rossi", "Il Tesoriere", "Pagina 58",
          "riga 1 Parere contratto", "riga 2 Spese vive"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    }
    // Each missing text stands for a different filter: the suppressed section, then the main
    // selection, then the subreport's selection.
    EXPECT_FALSE(text.contains(QStringLiteral("SEZIONE NASCOSTA")));
    EXPECT_FALSE(text.contains(QStringLiteral("Fuori anno")));
    EXPECT_FALSE(text.contains(QStringLiteral("Riga a zero")));  // the subreport's own selection
    // Rows come sorted by group, then by number.
    EXPECT_LT(text.indexOf(QStringLiteral("Consulenza legale")),
              text.indexOf(QStringLiteral("Affitto sede")));
    // indexOf gives -1 for a missing text, so losing "Affitto sede" or "Cancelleria" fails these
    // comparisons too, not just a wrong order.
    EXPECT_LT(text.indexOf(QStringLiteral("Affitto sede")), text.indexOf(QStringLiteral("Cancelleria")));
}

TEST_P(ReportRender, DirectPrintSendsTheKindsCopiesToThePrinter) {
    ServerStampa& stampa = server();
    if (!stampa.avviato()) {
        // Without a print server the test is skipped on an ordinary machine but fails under CI,
        // where a skip could hide that printing is no longer covered.
        if (testing_db::underCi()) FAIL() << stampa.errore().toStdString();
        GTEST_SKIP() << stampa.errore().toStdString();
    }
    testing_run::ImpostazioniDiProva impostazioni;
    // StampaDiretta gets no printer argument: it prints to the one saved here, so this must be the
    // queue of the test server.
    ImpostazioniStampa::ScriviStampante({stampa.coda(), {}, {}});
    Impostazioni::scrivi(QStringLiteral("ImpostazioniStampa"), QStringLiteral("NumeroCopieFatture"),
                         QStringLiteral("2"));
    Impostazioni::scrivi(QStringLiteral("ImpostazioniStampa"), QStringLiteral("NumeroCopieMandati"),
                         QStringLiteral("0"));
    // The copies the server was asked for; 0: nothing sent.
    const struct {
        const char* chiave;
        bool ordine;
        int copie;
    } casi[] = {
        {"", false, 1},  // no kind: one copy
        {"NumeroCopieFatture", false, 2},
        {"NumeroCopieMandati", true, 1},   // an order prints one copy for 0
        {"NumeroCopieMandati", false, 0},  // any other kind none
    };
    // The server is shared with the run for the other database kind, so counting starts from the
    // jobs it already holds, not from 0.
    size_t attesi = stampa.lavori().size();
    for (const auto& c : casi) {
        SCOPED_TRACE(std::string(c.chiave) + (c.ordine ? " ordine" : ""));
        auto r = request();
        const report::RunResult res = report::StampaDiretta(*r, QString::fromLatin1(c.chiave), c.ordine);
        // With no copies to print the result reports no pages. The expected count is not advanced,
        // so a job sent all the same would show up in the last check of the test.
        if (c.copie == 0) {
            EXPECT_EQ(res.pages, 0);
            continue;
        }
        EXPECT_EQ(res.pages, 1);
        // The job may arrive after the call returns, so it is waited for. Starting from an empty
        // server, the three printing cases wait for 1, 2 and 3 jobs. The ASSERT below must come
        // before back(), which needs a list that is not empty.
        const auto lavori = stampa.attendiLavori(int(++attesi));
        ASSERT_EQ(lavori.size(), attesi) << stampa.registro().toStdString();
        EXPECT_EQ(lavori.back().copie, c.copie);
        EXPECT_EQ(lavori.back().titolo, QStringLiteral("Mandati emessi nel 2024"));
        EXPECT_TRUE(lavori.back().documento.startsWith("%PDF"));
    }

    // Saves a printer name the server does not have. The print must end in a ReportError that
    // names it, with no job sent.
    ImpostazioniStampa::ScriviStampante({QStringLiteral("Dismessa"), {}, {}});
    auto r = request();
    try {
        report::StampaDiretta(*r);
        ADD_FAILURE() << "printed to a printer the server does not have";
    } catch (const report::ReportError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Stampante non trovata: Dismessa"));
    }
    QThread::msleep(200);  // what the server might still be handed
    // The count still stands at the last job that was printed, so this covers both the zero-copy
    // case and the unknown printer.
    EXPECT_EQ(stampa.lavori().size(), attesi);
}

TEST_P(ReportRender, SectionsOnNewPagesAndPageCounter) {
    auto r = request();
    // Two series give two pages, not three: the first group starts on page 1 instead of leaving an
    // empty page before it.
    r->setSectionNewPage(QStringLiteral("GH1"), true);
    // Setters act on top of the request already applied: request() suppressed this section and the
    // call brings it back.
    r->setSectionSuppressed(QStringLiteral("PHb"), false);
    CountingSink sink;
    const report::RunResult res = r->run(sink);
    EXPECT_EQ(res.pages, 2);
    EXPECT_TRUE(sink.texts.contains(QStringLiteral("Pagina 58")));
    EXPECT_TRUE(sink.texts.contains(QStringLiteral("Pagina 59")));
    EXPECT_EQ(sink.texts.count(QStringLiteral("SEZIONE NASCOSTA")), 2);  // shown again, on each page
    ASSERT_EQ(sink.marks.size(), 2);
    // The mark carries the group's value, here series 1. Its page number is the real one, counted
    // from 1, without the 57 that the formula adds.
    EXPECT_EQ(sink.marks[0].text, "1");
    EXPECT_EQ(sink.marks[0].page, 1);
    EXPECT_EQ(sink.marks[1].page, 2);
}

TEST_P(ReportRender, FaultsOfTheRequestAreClearErrors) {
    auto r = request();
    // An unknown formula, an unknown section and an unfinished expression are refused by the
    // setters themselves, before the report is run.
    EXPECT_THROW(r->setFormula(QStringLiteral("NonEsiste"), QStringLiteral("1")), report::ReportError);
    EXPECT_THROW(r->setSectionSuppressed(QStringLiteral("GH9"), true), report::ReportError);
    EXPECT_THROW(r->setSelection(QStringLiteral("{Mandati.Anno} = ")), report::ReportError);
    // Well formed, so the setter accepts it; the unknown field comes out only when the report
    // runs. The error gives the field and its place in the selection, counted from 1.
    r->setSelection(QStringLiteral("{Mandati.Annata} = 2024"));
    CountingSink sink;
    try {
        r->run(sink);
        ADD_FAILURE() << "a misspelt field ran";
    } catch (const report::ReportError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("{Mandati.Annata}"))) << e.what();
        EXPECT_TRUE(e.text().contains(QStringLiteral("posizione 1"))) << e.what();
    }
    QTemporaryDir dir;
    // The misspelt selection goes first, or its error would satisfy the next check whatever
    // happened to the path. The folders in that path do not exist, and the export has to refuse
    // rather than create them.
    r->setSelection({});
    EXPECT_THROW(report::EsportaPdf(*r, dir.filePath(QStringLiteral("manca/cartella/x.pdf"))),
                 report::ReportError);
}

// A column of a catalogue table that the layout gives no type: an amount column
// prints as an amount.
TEST_P(ReportRender, AmountColumnOfACatalogueTableNeedsNoType) {
    c_->exec(QStringLiteral("CREATE TABLE TabPagSca (Codice VARCHAR(10), Riga SMALLINT, PercRata BIGINT)"));
    // With four implied decimals 12345600 is 1234.56, printed as 1.234,56; treated as a plain
    // integer it would not match the check below.
    c_->exec(QStringLiteral("INSERT INTO TabPagSca VALUES ('30', 1, 12345600)"));
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("Regole.json")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"title": "Regole", "source": {"table": "TabPagSca"},
                "sections": [{"name": "D", "kind": "detail", "height": 5,
                              "items": [{"value": "{TabPagSca.PercRata}"}, {"value": "{TabPagSca.Riga}"}]}]})");
    // Closed before the report is opened, so that the buffered text is on disk when the layout is
    // read.
    f.close();
    auto r = report::Report::open(f.fileName());
    r->setConnection(c_.get());
    CountingSink sink;
    r->run(sink);
    EXPECT_TRUE(sink.texts.contains(QStringLiteral("1.234,56"))) << sink.texts.join(u'|').toStdString();
    // contains on a list compares whole entries, so "1.234,56" cannot pass for "1": the SMALLINT
    // column must have printed as a bare number.
    EXPECT_TRUE(sink.texts.contains(QStringLiteral("1"))) << sink.texts.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReportRender, SORVANE_BOTH_KINDS, KindName());

// A layout is looked for in the installation's report folder (the entity's
// variant, then the general file), then among those the program ships; nothing
// is copied into the folder.
TEST(ReportFolder, EntityVariantThenCustomisedThenShipped) {
    QTemporaryDir dir;
    // Ends with a slash because file names are appended to it directly, here and in the expected
    // paths.
    const QString folder = dir.path() + QStringLiteral("/Reports/");
    QDir().mkpath(folder);
    RunState& run = Globale::Run();
    // The run state is reached by reference and shared by the whole process, so the two values
    // changed here are kept and put back at the end.
    const QString savedFolder = run.CartellaReport;
    const int savedEntity = run.AziendaCorrente;
    run.CartellaReport = folder;
    run.AziendaCorrente = 12;
    UseScriptedPrompt prompt;
    // The flag is an output parameter. Clearing it before each look-up keeps a true left by an
    // earlier one from passing for a new answer.
    auto percorso = [](const QString& nome, bool& personalizzato) {
        personalizzato = false;
        return Globale::PercorsoReport(nome, personalizzato);
    };
    bool personalizzato = false;

    // An empty folder: the shipped layout.
    QString path = percorso(QStringLiteral("Mandati"), personalizzato);
    EXPECT_EQ(path, QStringLiteral(":/reports/Mandati.json"));
    EXPECT_FALSE(personalizzato);
    // The shipped, general and entity layouts have different titles, so the title shows which file
    // was really opened.
    EXPECT_EQ(Globale::ApriReportCorrente(path).title(), "Mandato di pagamento");

    // A general file put there by the user, then the entity's own variant.
    ASSERT_TRUE(
        QFile::copy(fixture(QStringLiteral("Mandati.json")), folder + QStringLiteral("Mandati.json")));
    path = percorso(QStringLiteral("Mandati"), personalizzato);
    EXPECT_EQ(path, folder + QStringLiteral("Mandati.json"));
    // The flag marks the entity's own variant alone; a general file in the folder leaves it false.
    EXPECT_FALSE(personalizzato);
    EXPECT_EQ(Globale::ApriReportCorrente(path).title(), "Mandato generale");
    ASSERT_TRUE(
        QFile::copy(fixture(QStringLiteral("Mandati12.json")), folder + QStringLiteral("Mandati12.json")));
    path = percorso(QStringLiteral("Mandati"), personalizzato);
    EXPECT_EQ(path, folder + QStringLiteral("Mandati12.json"));
    EXPECT_TRUE(personalizzato);
    EXPECT_EQ(Globale::ApriReportCorrente(path).title(), "Mandato personalizzato");
    // Asks the report just opened as the current one; formula names are matched with their case.
    EXPECT_TRUE(Globale::EsisteFormula(QStringLiteral("Firma")));
    EXPECT_FALSE(Globale::EsisteFormula(QStringLiteral("firma")));
    // Entity 3 has no Mandati3.json, so the general file is found. The variant of entity 12 is
    // still in the folder and must not be taken.
    run.AziendaCorrente = 3;
    EXPECT_EQ(percorso(QStringLiteral("Mandati"), personalizzato), folder + QStringLiteral("Mandati.json"));
    EXPECT_FALSE(personalizzato);
    EXPECT_TRUE(prompt->shown().empty());

    // A customised layout that does not parse is the one opened: the print says
    // which file and why, it never falls back to the shipped one in silence.
    {
        QFile rotto(folder + QStringLiteral("Reversali.json"));
        ASSERT_TRUE(rotto.open(QIODevice::WriteOnly));
        rotto.write("{\n  \"title\": \"Reversale\",\n  \"page\": {\n");
    }
    // Finding the path does not parse the file: the broken layout is returned like any other, and
    // the error comes when it is opened.
    path = percorso(QStringLiteral("Reversali"), personalizzato);
    EXPECT_EQ(path, folder + QStringLiteral("Reversali.json"));
    try {
        Globale::ApriReportCorrente(path);
        ADD_FAILURE() << "a broken layout was opened";
    } catch (const report::ReportError& e) {
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("Layout ") + folder +
                                        QStringLiteral("Reversali.json, riga 4:")))
            << e.text().toStdString();
    }

    // Neither there nor shipped: the one message, and no path to open.
    path = percorso(QStringLiteral("Sconosciuto"), personalizzato);
    EXPECT_TRUE(path.isEmpty());
    // Being the only message so far, it also shows that the broken layout above was reported by
    // its exception and not by a prompt.
    ASSERT_EQ(prompt->shown().size(), 1u);
    EXPECT_EQ(prompt->last(), QStringLiteral("Attenzione, report non trovato (") + folder +
                                  QStringLiteral("Sconosciuto.json)"));
    // Nothing was copied there.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("Mandati.json"), QStringLiteral("Mandati12.json"),
                           QStringLiteral("Reversali.json")}));

    Globale::ChiudiReportCorrente();
    run.CartellaReport = savedFolder;
    run.AziendaCorrente = savedEntity;
}

TEST(PrintSettings, CopiesAndPageMargins) {
    QTemporaryDir dir;
    Impostazioni::setFile(dir.filePath(QStringLiteral("s.ini")));
    using namespace ImpostazioniStampa;
    // A key never saved means one copy, while a saved 0 stays 0 below unless the second argument
    // raises it to 1.
    EXPECT_EQ(NumeroCopie(QStringLiteral("NumeroCopieFatture"), false), 1);  // missing key
    Impostazioni::scrivi(QStringLiteral("ImpostazioniStampa"), QStringLiteral("NumeroCopieFatture"),
                         QStringLiteral("0"));
    Impostazioni::scrivi(QStringLiteral("ImpostazioniStampa"), QStringLiteral("NumeroCopieMandati"),
                         QStringLiteral("0"));
    EXPECT_EQ(NumeroCopie(QStringLiteral("NumeroCopieFatture"), false), 0);
    EXPECT_EQ(NumeroCopie(QStringLiteral("NumeroCopieMandati"), true), 1);

    // A centimetre counts as 567 twips and the comma is the decimal mark. Rounding halves upwards
    // would give 851 here, so the two cases together pin down the rounding rule.
    EXPECT_EQ(CentimetriInTwips(QStringLiteral("1,5")), 850);   // 850.5, half to even
    EXPECT_EQ(CentimetriInTwips(QStringLiteral("2,5")), 1418);  // 1417.5, half to even
    // An empty setting is no value at all, not a margin of zero.
    EXPECT_EQ(CentimetriInTwips(QString()), std::nullopt);

    auto portrait = report::Report::open(fixture(QStringLiteral("ElencoMandati.json")));
    Impostazioni::scrivi(QStringLiteral("PageSection"), QStringLiteral("TopMargin"), QStringLiteral("1,5"));
    ApplicaMargini(*portrait);  // "Predefinito" missing: the layout keeps its margins
    EXPECT_DOUBLE_EQ(portrait->layout().page.top, 15);

    Impostazioni::scrivi(QStringLiteral("PageSection"), QStringLiteral("Predefinito"),
                         QStringLiteral("False"));
    ApplicaMargini(*portrait);
    // The margin passes through whole twips: 1,5 cm becomes 850, and 850 / 567 x 10 is about
    // 14.991 mm. That small distance from the layout's own 15 proves the saved margin was applied.
    EXPECT_DOUBLE_EQ(portrait->layout().page.top, 8500.0 / 567.0);
    // No left margin was saved, so the layout keeps its own.
    EXPECT_DOUBLE_EQ(portrait->layout().page.left, 15);

    auto landscape = report::Report::open(fixture(QStringLiteral("ElencoMandati.json")));
    // On a landscape page the saved top margin lands on the left side, and the top keeps the
    // layout's value.
    landscape->layout().page.landscape = true;
    ApplicaMargini(*landscape);
    EXPECT_DOUBLE_EQ(landscape->layout().page.left, 8500.0 / 567.0);
    EXPECT_DOUBLE_EQ(landscape->layout().page.top, 15);
    Impostazioni::setFile({});
}

}  // namespace
