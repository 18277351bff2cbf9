// Features of the report layouts for registers and official prints, each
// rendered headless to PDF and read back with the distribution's tools
// (pdftotext, pdfinfo, pdftoppm, zbarimg, dmtxread), and the limits that keep
// a hostile layout or formula from taking the program down.

#include "common/render/ReportRenderer.h"
#include "common/report/LettoreReport.h"
#include "common/report/Report.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/TestDb.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Returns what the program printed on standard output, waiting up to two minutes. A program that
// does not start gives an empty text, so the test fails on the text it looks for.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(120000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Text of one page (1-based) or of the whole file (0).
QString pdfText(const QString& pdf, int page = 0) {
    // The -layout switch keeps words that stand side by side on the page on one line of text,
    // which the test of adjacent subreports depends on.
    QStringList args{QStringLiteral("-layout")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
             << QString::number(page);
    // The final "-" sends the text to standard output, where run collects it, instead of to a
    // file.
    return run(QStringLiteral("pdftotext"), args << pdf << QStringLiteral("-"));
}

// Gives -1 when pdfinfo reports no page count, which no expected number of pages can equal.
int pdfPages(const QString& pdf) {
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// A region of the first page (mm from its top-left corner) at 300 dpi, as a
// reader of barcodes sees it.
QString scan(const QDir& dir, const QString& pdf, const QRectF& mm, const QString& name) {
    // With -singlefile pdftoppm adds just ".png" to this base name and no page number, so the path
    // returned below is known beforehand.
    const QString base = dir.filePath(name);
    // An inch is 25.4 mm, so at 300 dpi 5 mm become 59 pixels and 45 mm become 531.
    auto px = [](double v) { return QString::number(qRound(v / 25.4 * 300)); };
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
         QStringLiteral("-x"), px(mm.x()), QStringLiteral("-y"), px(mm.y()), QStringLiteral("-W"),
         px(mm.width()), QStringLiteral("-H"), px(mm.height()), pdf, base});
    return base + QStringLiteral(".png");
}

struct Riga {
    int gruppo, num;
    QString descrizione;
    qint64 importo;  // whole euros
};

class ReportFeatures : public ::testing::Test {
  protected:
    void SetUp() override {
        // Fonts and painting in Qt need an application object, so it has to exist before a report
        // is rendered.
        testing_app::assicuraApplicazione();
        db_ = std::make_unique<testing_db::ScratchDb>(DbKind::File);
        c_ = db_->connect();
        c_->exec(QStringLiteral(
            "CREATE TABLE Righe (Gruppo INTEGER, Num INTEGER, Descrizione TEXT, Importo BIGINT)"));
        // Dettagli and Note feed the subreports; the other layouts read Righe.
        c_->exec(QStringLiteral("CREATE TABLE Dettagli (Num INTEGER, Voce TEXT)"));
        c_->exec(QStringLiteral("CREATE TABLE Note (Num INTEGER, Nota TEXT)"));
    }
    // Adds to what the table already holds, so a test may call it again for another group or for
    // more rows.
    void righe(const QVector<Riga>& rows) {
        for (const Riga& r : rows) {
            // The column stores amounts as integers with four decimals: 10 euros are written as
            // 100000. A layout that declares the column as "amount" prints them as "10,00".
            c_->exec(QStringLiteral("INSERT INTO Righe VALUES (?, ?, ?, ?)"),
                     {r.gruppo, r.num, r.descrizione, r.importo * 10000});
        }
    }
    // n rows of one group, numbered from `from`.
    static QVector<Riga> serie(int gruppo, int from, int n) {
        // serie(2, 31, 5) gives the rows 31 to 35 of group 2, each of 10 euros.
        QVector<Riga> out;
        for (int i = 0; i < n; ++i)
            out.push_back({gruppo, from + i, QStringLiteral("Voce %1").arg(from + i), 10});
        return out;
    }
    // A layout that the reader refuses throws from here, before a report exists. The report gets a
    // plain pointer to the fixture's connection, which therefore has to outlive it.
    std::unique_ptr<report::Report> open(const char* json) {
        auto r = std::make_unique<report::Report>(
            report::LayoutReader::parse(QByteArray(json), QStringLiteral("Prova")));
        r->setConnection(c_.get());
        return r;
    }
    // Each call writes the same file, so a test must read one result before it prints the next.
    QString pdf(report::Report& r, report::RunResult* res = nullptr) {
        const QString file = dir_.filePath(QStringLiteral("prova.pdf"));
        const report::RunResult out = report::EsportaPdf(r, file);
        if (res) *res = out;
        return file;
    }

    // Members are destroyed in reverse order: the connection closes first, then the scratch
    // database goes, and the folder with the PDF and the images last.
    QTemporaryDir dir_;
    std::unique_ptr<testing_db::ScratchDb> db_;
    std::unique_ptr<db::Connection> c_;
};

// A page of 277 mm: a 10 mm header, 10 mm footer and rows of 10 mm leave 25 rows a page.
#define PAGINE_DA_25 \
    R"j("page": {"size": "A4", "margins": {"top": 10, "bottom": 10, "left": 10, "right": 10}})j"

// A true "suppress" removes a single item or a whole section. The four rows should print "riga 1",
// then "riga 3" with its note, then "riga 4" with PARI. Row 2 disappears: the first section is
// suppressed for it, and the second one prints for row 3 alone.
TEST_F(ReportFeatures, SectionsAndItemsSuppressedByFormula) {
    righe(serie(1, 1, 4));
    auto r = open(R"j({
      "source": {"sql": "SELECT Gruppo, Num, Descrizione FROM Righe ORDER BY Num", "presorted": true},
      "sections": [
        {"name": "D", "kind": "detail", "height": 6, "suppress": "{Righe.Num} = 2", "items": [
          {"value": "\"riga \" & ToText({Righe.Num}, 0)", "x": 0, "w": 40},
          {"text": "PARI", "x": 50, "w": 20, "suppress": "{Righe.Num} mod 2 = 1"}]},
        {"name": "Db", "kind": "detail", "height": 6, "suppress": "{Righe.Num} <> 3", "items": [
          {"text": "NOTA DELLA TERZA", "x": 0, "w": 60}]}
      ]})j");
    const QString text = pdfText(pdf(*r));
    EXPECT_TRUE(text.contains(QStringLiteral("riga 1")));
    EXPECT_FALSE(text.contains(QStringLiteral("riga 2")));
    EXPECT_TRUE(text.contains(QStringLiteral("riga 3")));
    EXPECT_TRUE(text.contains(QStringLiteral("riga 4")));
    EXPECT_EQ(text.count(QStringLiteral("NOTA DELLA TERZA")), 1);
    EXPECT_EQ(text.count(QStringLiteral("PARI")), 1);  // row 4 only: row 2's section is gone
    // The two detail sections of a row print in layout order, before the next row begins.
    EXPECT_LT(text.indexOf(QStringLiteral("riga 3")), text.indexOf(QStringLiteral("NOTA DELLA TERZA")));
    EXPECT_LT(text.indexOf(QStringLiteral("NOTA DELLA TERZA")), text.indexOf(QStringLiteral("riga 4")));
}

TEST_F(ReportFeatures, PageOfTotalPages) {
    // At 25 rows a page, 150 rows fill six pages and the other five go on a seventh. The footer of
    // page 3 must already know that total.
    righe(serie(1, 1, 155));  // 6 full pages and 5 rows
    auto r = open(R"j({ )j" PAGINE_DA_25 R"j(,
      "source": {"sql": "SELECT Num FROM Righe ORDER BY Num", "presorted": true},
      "sections": [
        {"name": "PH", "kind": "pageHeader", "height": 10, "items": [{"text": "Registro", "x": 0, "w": 50}]},
        {"name": "D", "kind": "detail", "height": 10, "items": [{"value": "{Righe.Num}", "x": 0, "w": 30}]},
        {"name": "PF", "kind": "pageFooter", "height": 10, "items": [
          {"value": "\"Pagina \" & ToText(PageNumber, 0) & \" di \" & ToText(TotalPageCount, 0)", "x": 0, "w": 80}]}
      ]})j");
    report::RunResult res;
    const QString file = pdf(*r, &res);
    // The count that the run reports and the count in the finished file are checked separately.
    EXPECT_EQ(res.pages, 7);
    EXPECT_EQ(pdfPages(file), 7);
    EXPECT_TRUE(pdfText(file, 3).contains(QStringLiteral("Pagina 3 di 7"))) << pdfText(file, 3).toStdString();
    EXPECT_TRUE(pdfText(file, 7).contains(QStringLiteral("Pagina 7 di 7")));
}

TEST_F(ReportFeatures, FirstPageNumberFromParameterAndRestartPerGroup) {
    // The page has 257 mm between header and footer. The group header takes 5 and 25 rows take
    // 250, so five rows go on to a second page, under the repeated header.
    righe(serie(1, 1, 30));  // two pages
    righe(serie(2, 31, 5));  // one page, numbered again
    auto r = open(R"j({ )j" PAGINE_DA_25 R"j(,
      "source": {"sql": "SELECT Gruppo, Num FROM Righe"},
      "groups": [{"key": "{Righe.Gruppo}"}],
      "sort": ["{Righe.Num}"],
      "pageNumbering": {"first": "{?PrimaPagina}", "restartGroup": 1},
      "sections": [
        {"name": "PH", "kind": "pageHeader", "height": 10, "items": [
          {"value": "\"Registro \" & ToText({Righe.Gruppo}, 0)", "x": 0, "w": 50}]},
        {"name": "GH", "kind": "groupHeader", "group": 1, "height": 5, "repeat": true, "items": [
          {"value": "\"segue gruppo \" & ToText({Righe.Gruppo}, 0)", "x": 60, "w": 50}]},
        {"name": "D", "kind": "detail", "height": 10, "items": [{"value": "{Righe.Num}", "x": 0, "w": 30}]},
        {"name": "PF", "kind": "pageFooter", "height": 10, "items": [
          {"value": "\"Pagina \" & ToText(PageNumber, 0) & \" di \" & ToText(TotalPageCount, 0)", "x": 0, "w": 80}]}
      ]})j");
    // The layout takes its first page number from this parameter, so it has to be set before the
    // report is printed.
    r->setParameter(QStringLiteral("PrimaPagina"), 101);
    const QString file = pdf(*r);
    ASSERT_EQ(pdfPages(file), 3);
    // The total counts the pages of the group and is not the last page number, hence "101 di 2".
    EXPECT_TRUE(pdfText(file, 1).contains(QStringLiteral("Pagina 101 di 2")));
    EXPECT_TRUE(pdfText(file, 2).contains(QStringLiteral("Pagina 102 di 2")));
    // The group's header again at the top of its second page.
    EXPECT_TRUE(pdfText(file, 2).contains(QStringLiteral("segue gruppo 1")));
    // The page header shows the group of the rows on its own page, here the second one.
    EXPECT_TRUE(pdfText(file, 3).contains(QStringLiteral("Registro 2")));
    // The second group starts again at 1, not at 101: the parameter sets the start of the first
    // numbering alone.
    EXPECT_TRUE(pdfText(file, 3).contains(QStringLiteral("Pagina 1 di 1"))) << pdfText(file, 3).toStdString();
}

TEST_F(ReportFeatures, LongDescriptionWrapsAndPushesTheNextRowDown) {
    QStringList parole;
    // The numbers are padded to three digits so that no word is contained in another, which would
    // mislead the search by line.
    for (int i = 1; i <= 30; ++i) parole << QStringLiteral("parola%1").arg(i, 3, 10, QChar(u'0'));
    const QString lunga = parole.join(u' ') + QStringLiteral(" fine");  // 304 characters
    ASSERT_GE(lunga.size(), 300);
    // The second row follows the long one, so its position shows whether the first section grew
    // beyond its 5 mm.
    righe({{1, 1, lunga, 10}, {1, 2, QStringLiteral("SECONDA"), 20}});
    auto r = open(R"j({
      "source": {"sql": "SELECT Num, Descrizione FROM Righe ORDER BY Num", "presorted": true},
      "columns": {"Num": {"x": 0, "w": 15}, "Descrizione": {"x": 20, "w": 60}},
      "sections": [
        {"name": "D", "kind": "detail", "height": 5, "items": [
          {"value": "{Righe.Num}", "column": "Num"},
          {"value": "{Righe.Descrizione}", "column": "Descrizione", "wrap": true},
          {"line": true, "x": 0, "y": 0, "w": 100, "h": 0}]}
      ]})j");
    const QStringList lines = pdfText(pdf(*r)).split(u'\n');
    // Index of the first line that contains the word, or -1 when it is not in the text.
    auto lineOf = [&](const QString& word) {
        for (int i = 0; i < lines.size(); ++i) {
            if (lines[i].contains(word)) return i;
        }
        return -1;
    };
    const int first = lineOf(QStringLiteral("parola001")), last = lineOf(QStringLiteral("parola030"));
    const int next = lineOf(QStringLiteral("SECONDA"));
    ASSERT_GE(first, 0);
    // A difference of three means at least four lines: the 60 mm column cannot hold the text on
    // fewer.
    EXPECT_GE(last - first, 3) << lines.join(u'\n').toStdString();  // several lines
    EXPECT_GT(next, last);                                          // the next row below the last line
    for (const QString& p : parole) EXPECT_GE(lineOf(p), 0) << p.toStdString();  // nothing cut off
}

TEST_F(ReportFeatures, GroupKeptTogetherAcrossAPageBreak) {
    // Group 1 takes 5 mm for its header and 220 for its rows, which leaves 32 of the 257 mm. The
    // header and two rows of group 2 fit there, but its full 55 mm do not, so the switch decides
    // where it starts.
    righe(serie(1, 1, 22));
    righe(serie(2, 101, 5));
    const char* layout = R"j({ )j" PAGINE_DA_25 R"j(,
      "source": {"sql": "SELECT Gruppo, Num FROM Righe"},
      "groups": [{"key": "{Righe.Gruppo}", "keepTogether": %1}],
      "sort": ["{Righe.Num}"],
      "sections": [
        {"name": "PH", "kind": "pageHeader", "height": 10},
        {"name": "GH1", "kind": "groupHeader", "group": 1, "height": 5, "items": [
          {"value": "\"Gruppo \" & ToText({Righe.Gruppo}, 0)", "x": 0, "w": 50}]},
        {"name": "D", "kind": "detail", "height": 10, "items": [{"value": "{Righe.Num}", "x": 0, "w": 30}]},
        {"name": "PF", "kind": "pageFooter", "height": 10}
      ]})j";
    // Fills in the switch, prints, and reads both pages straight away, since the next call
    // overwrites the PDF. The converted layout text lives until the call to open returns, which is
    // as long as the parser needs it.
    auto pages = [&](bool keep) {
        auto r = open(QString::fromLatin1(layout).arg(keep ? "true" : "false").toLatin1().constData());
        const QString file = pdf(*r);
        return std::make_pair(pdfText(file, 1), pdfText(file, 2));
    };
    // Without the switch the second group starts at the foot of page 1.
    const auto loose = pages(false);
    EXPECT_TRUE(loose.first.contains(QStringLiteral("Gruppo 2")));
    // Kept together, all of it moves to page 2.
    const auto kept = pages(true);
    EXPECT_FALSE(kept.first.contains(QStringLiteral("Gruppo 2")));
    // Not even the first row of the group may stay behind on page 1.
    EXPECT_FALSE(kept.first.contains(QStringLiteral("101")));
    for (int n = 101; n <= 105; ++n) EXPECT_TRUE(kept.second.contains(QString::number(n))) << n;
    // Moving the second group must not take the end of the first with it.
    EXPECT_TRUE(kept.first.contains(QStringLiteral("22")));
}

TEST_F(ReportFeatures, ImagesAndBarcodesAtTheirSize) {
    righe(serie(1, 1, 1));
    // A logo from a file beside the layout, a signature from a column.
    QImage logo(120, 60, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    ASSERT_TRUE(logo.save(dir_.filePath(QStringLiteral("logo.png"))));
    QImage firma(90, 30, QImage::Format_RGB32);
    firma.fill(Qt::darkRed);
    QByteArray png;
    // The picture is encoded as PNG in memory, and those bytes are what the BLOB column stores.
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    firma.save(&buf, "PNG");
    c_->exec(QStringLiteral("CREATE TABLE Ente (Firma BLOB)"));
    c_->exec(QStringLiteral("INSERT INTO Ente VALUES (?)"), {png});
    // Righe and Ente hold one row each, so joining them without a condition still gives one
    // detail. One image value is a file name, the other is the column itself.
    auto r = open(R"j({
      "source": {"sql": "SELECT Num, Firma FROM Righe, Ente"},
      "sections": [
        {"name": "D", "kind": "detail", "height": 150, "items": [
          {"barcode": "\"SORVANE-QR-2024/15\"", "symbology": "qr", "x": 0, "y": 0, "w": 35, "h": 35},
          {"barcode": "\"[01]08012345678907[10]LOTTO1\"", "symbology": "gs1-128", "x": 0, "y": 45, "w": 110, "h": 20},
          {"barcode": "\"DM-12345\"", "symbology": "datamatrix", "x": 0, "y": 80, "w": 25, "h": 25},
          {"image": "\"logo.png\"", "x": 100, "y": 110, "w": 40, "h": 40},
          {"image": "{Ente.Firma}", "x": 0, "y": 120, "w": 60, "h": 20}]}
      ]})j");
    // A relative image name is looked up beside the layout file. This layout was parsed from
    // memory under a bare name, so it needs a path before the print.
    r->layout().path = dir_.filePath(QStringLiteral("Prova.json"));  // the logo's folder
    const QString file = pdf(*r);
    const QDir d(dir_.path());
    // Each symbol with a margin of white around it (the page margins are 10 mm).
    const QString qr = scan(d, file, QRectF(5, 5, 45, 45), QStringLiteral("qr"));
    // The item starts 45 mm down and is 20 high, so with the 10 mm margin it lies between 55 and
    // 75 mm. The region runs from 50 to 80, which leaves 5 mm of white above and below.
    const QString gs1 = scan(d, file, QRectF(5, 50, 120, 30), QStringLiteral("gs1"));
    const QString dm = scan(d, file, QRectF(5, 85, 35, 35), QStringLiteral("dm"));
    // Both pictures go to one call, and the output has a line for each symbol, headed by its type.
    const QString zbar = run(QStringLiteral("zbarimg"), {QStringLiteral("-q"), qr, gs1});
    EXPECT_TRUE(zbar.contains(QStringLiteral("QR-Code:SORVANE-QR-2024/15"))) << zbar.toStdString();
    // GS1-128: the application identifiers 01 and 10 with their data.
    EXPECT_TRUE(zbar.contains(QStringLiteral("CODE-128:")) &&
                zbar.contains(QStringLiteral("0108012345678907")) &&
                zbar.contains(QStringLiteral("10LOTTO1")))
        << zbar.toStdString();
    // -N1 stops after the first symbol found, and -n ends the output with a line break, which
    // trimmed removes.
    EXPECT_EQ(run(QStringLiteral("dmtxread"), {QStringLiteral("-n"), QStringLiteral("-N1"), dm}).trimmed(),
              "DM-12345");
    // Both pictures are in the PDF, with their own pixels.
    const QString images = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file});
    // Looks for the width and height columns of the list. They give the pixels of the embedded
    // picture, not its size on paper, so they prove it was not resampled.
    EXPECT_TRUE(images.contains(QRegularExpression(QStringLiteral("\\s120\\s+60\\s"))))
        << images.toStdString();
    EXPECT_TRUE(images.contains(QRegularExpression(QStringLiteral("\\s90\\s+30\\s"))))
        << images.toStdString();

    // Data a symbology cannot hold stops the print with the reason.
    auto bad = open(R"j({
      "source": {"sql": "SELECT Num FROM Righe"},
      "sections": [{"name": "D", "kind": "detail", "height": 30, "items": [
          {"barcode": "\"senza identificatori\"", "symbology": "gs1-128", "x": 0, "w": 80, "h": 20}]}]})j");
    // The data comes from a formula, so the missing identifiers are found when the item is printed
    // and not when the layout is read.
    EXPECT_THROW(pdf(*bad), report::ReportError);
}

TEST_F(ReportFeatures, QrCodeAtAFixedVersionAndCorrectionLevel) {
    righe(serie(1, 1, 1));
    // Lets a test fill placeholders in a layout before it is opened. The UTF-8 bytes are a
    // temporary that lasts until open returns.
    auto apri = [&](const QString& json) { return open(json.toUtf8().constData()); };
    // 47 characters long, so it fits the 62 bytes of the version and level the layout asks for.
    const QString testo = QStringLiteral("PAGOPA|002|301000000000000042|00000000000|15000");
    auto r = apri(QStringLiteral(R"j({
      "source": {"sql": "SELECT Num FROM Righe"},
      "sections": [{"name": "D", "kind": "detail", "height": 60, "items": [
          {"barcode": "\"%1\"", "symbology": "qr", "qrVersion": 4, "ecc": "M", "x": 0, "y": 0, "w": 35, "h": 35}]}]})j")
                      .arg(testo));
    const QString file = pdf(*r);
    const QString qr = scan(QDir(dir_.path()), file, QRectF(5, 5, 45, 45), QStringLiteral("qr4"));
    // With --raw zbarimg prints the data without the name of the symbology, so the whole output
    // can be compared.
    EXPECT_EQ(run(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), qr}).trimmed(),
              testo);

    // Version 4 at level M holds 62 bytes: longer data stops the print rather than
    // growing the symbol.
    auto lungo = apri(QStringLiteral(R"j({
      "source": {"sql": "SELECT Num FROM Righe"},
      "sections": [{"name": "D", "kind": "detail", "height": 60, "items": [
          {"barcode": "\"%1\"", "symbology": "qr", "qrVersion": 4, "ecc": "M", "x": 0, "w": 35, "h": 35}]}]})j")
                          .arg(QString(120, QLatin1Char('x'))));
    // 120 bytes are nearly twice the capacity. The layout itself is valid, so the error comes from
    // the print.
    EXPECT_THROW(pdf(*lungo), report::ReportError);

    // The options belong to a qr item and take only their values.
    for (const char* voce :
         {R"("symbology": "qr", "qrVersion": 41)", R"("symbology": "qr", "ecc": "X")",
          R"("symbology": "datamatrix", "qrVersion": 4)", R"("symbology": "gs1-128", "ecc": "M")"}) {
        SCOPED_TRACE(voce);
        // These mistakes are in the layout and do not depend on data, so they are refused while it
        // is read. QR versions end at 40, "X" is no correction level, and the last two cases put a
        // QR option on another symbology.
        EXPECT_THROW(apri(QStringLiteral(R"j({"source": {"sql": "SELECT Num FROM Righe"},
          "sections": [{"name": "D", "kind": "detail", "items": [{"barcode": "\"A\"", %1, "w": 30, "h": 30}]}]})j")
                              .arg(QLatin1String(voce))),
                     report::LayoutError);
    }
}

TEST_F(ReportFeatures, SubreportsSideBySideAndInsideASubreport) {
    // The first document has two details and a note. The second has one detail and no note, so its
    // right-hand subreport has no rows.
    righe({{1, 1, QStringLiteral("Primo documento"), 10}, {1, 2, QStringLiteral("Secondo documento"), 20}});
    c_->exec(
        QStringLiteral("INSERT INTO Dettagli VALUES (1, 'dettaglio uno A'), (1, 'dettaglio uno B'), "
                       "(2, 'dettaglio due A')"));
    c_->exec(QStringLiteral("INSERT INTO Note VALUES (1, 'nota del primo')"));
    // A "Pm-" parameter carries the value of a field of the enclosing report's current row. "Voci"
    // sits inside "Sinistra", whose own source is Righe as well, so its parameter comes from the
    // row of "Sinistra" and not from the outermost report.
    auto r = open(R"j({
      "source": {"sql": "SELECT Num, Descrizione FROM Righe ORDER BY Num", "presorted": true},
      "sections": [
        {"name": "D", "kind": "detail", "height": 6, "items": [
          {"value": "{Righe.Descrizione}", "x": 0, "w": 80},
          {"subreport": "Sinistra", "x": 0, "w": 90},
          {"subreport": "Destra", "x": 100, "w": 90}]}
      ],
      "subreports": {
        "Sinistra": {
          "source": {"sql": "SELECT Num FROM Righe WHERE Num = ?", "binds": ["{?Pm-Righe.Num}"]},
          "sections": [
            {"name": "D", "kind": "detail", "height": 5, "items": [
              {"value": "\"voci del \" & ToText({Righe.Num}, 0)", "x": 0, "w": 60},
              {"subreport": "Voci", "x": 5, "w": 80}]}],
          "subreports": {
            "Voci": {
              "source": {"sql": "SELECT Voce FROM Dettagli WHERE Num = ? ORDER BY Voce", "binds": ["{?Pm-Righe.Num}"]},
              "sections": [{"name": "D", "kind": "detail", "height": 5, "items": [
                {"value": "{Dettagli.Voce}", "x": 0, "w": 70}]}]}}},
        "Destra": {
          "source": {"sql": "SELECT Nota FROM Note WHERE Num = ?", "binds": ["{?Pm-Righe.Num}"]},
          "sections": [{"name": "D", "kind": "detail", "height": 5, "items": [
            {"value": "{Note.Nota}", "x": 0, "w": 80}]}]}
      }})j");
    const QString text = pdfText(pdf(*r));
    for (const char* s : {"voci del 1", "dettaglio uno A", "dettaglio uno B", "voci del 2", "dettaglio due A",
                          "nota del primo"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    }
    // Side by side: the first line of each subreport on the same line of the page.
    bool together = false;
    // Works because the PDF text keeps the page layout: two texts at the same height come out on
    // one line, however far apart they are.
    for (const QString& line : text.split(u'\n')) {
        together = together || (line.contains(QStringLiteral("voci del 1")) &&
                                line.contains(QStringLiteral("nota del primo")));
    }
    EXPECT_TRUE(together) << text.toStdString();
    // Nested rows follow their own parent: the second document's item after it.
    EXPECT_LT(text.indexOf(QStringLiteral("dettaglio uno B")),
              text.indexOf(QStringLiteral("Secondo documento")));
    EXPECT_LT(text.indexOf(QStringLiteral("Secondo documento")),
              text.indexOf(QStringLiteral("dettaglio due A")));
}

// The page items as laid out, for checks that need no PDF.
class Texts : public report::PageSink {
  public:
    // Pages are appended one after the other, so texts holds the items of the whole run in print
    // order.
    void page(const report::PageContent& c) override {
        for (const auto& it : c.items) texts << it.text;
    }
    QStringList texts;
};

TEST_F(ReportFeatures, PreviousOnTheFirstAndSecondRows) {
    righe({{1, 7, QStringLiteral("a"), 1}, {1, 9, QStringLiteral("b"), 2}});
    auto r = open(R"j({
      "source": {"sql": "SELECT Num FROM Righe ORDER BY Num", "presorted": true},
      "sections": [{"name": "D", "kind": "detail", "height": 6, "items": [
        {"value": "\"riga \" & ToText({Righe.Num}, 0) & \": \" & (if IsNull(Previous({Righe.Num})) then \"nessuna precedente\" else \"dopo \" & ToText(Previous({Righe.Num}), 0))", "x": 0, "w": 150}]}]})j");
    // The first row has no predecessor, so Previous is null there and the formula has to test it.
    // The second row, 9, sees 7.
    const QString text = pdfText(pdf(*r));
    EXPECT_TRUE(text.contains(QStringLiteral("riga 7: nessuna precedente"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("riga 9: dopo 7"))) << text.toStdString();

    // Streamed rows (presorted): a group footer reads the rows around its group's last one.
    righe({{2, 11, QStringLiteral("c"), 3}, {2, 12, QStringLiteral("d"), 4}});
    auto g = open(R"j({
      "source": {"sql": "SELECT Gruppo, Num FROM Righe ORDER BY Gruppo, Num", "presorted": true},
      "groups": [{"key": "{Righe.Gruppo}"}],
      "sections": [{"name": "GF", "kind": "groupFooter", "group": 1, "height": 6, "items": [
        {"value": "\"ultima \" & ToText({Righe.Num}, 0) & \" prima \" & ToText(Previous({Righe.Num}), 0) & \" dopo \" & ToText(Next({Righe.Num}), 0)", "x": 0}]}]})j");
    Texts sink;
    g->run(sink);
    // Next crosses the group boundary: the footer of the first group, whose last row is 9, sees 11
    // from the second. After the last row of the report Next is null and ToText turns it into an
    // empty text. For this the run has to read one row ahead before it prints a footer.
    EXPECT_EQ(sink.texts, (QStringList{"ultima 9 prima 7 dopo 11", "ultima 12 prima 11 dopo "}));
}

TEST_F(ReportFeatures, NextRecordNumberConditionalTotalsAndGroupTotals) {
    // Amounts of 10 and 30 in the first group and of 5 and 7 in the second give group totals of 40
    // and 12 and a report total of 52. The group header prints them before its details, so they
    // must be known in advance.
    righe({{1, 1, QStringLiteral("a"), 10},
           {1, 2, QStringLiteral("b"), 30},
           {2, 3, QStringLiteral("c"), 5},
           {2, 4, QStringLiteral("d"), 7}});
    auto r = open(R"j({
      "source": {"sql": "SELECT Gruppo, Num, Importo FROM Righe", "columns": {"Importo": "amount"}},
      "groups": [{"key": "{Righe.Gruppo}"}],
      "sort": ["{Righe.Num}"],
      "totals": {"Pari": {"sum": "{Righe.Importo}", "when": "{Righe.Num} mod 2 = 0"},
                 "PariGruppo": {"count": "{Righe.Num}", "when": "{Righe.Num} mod 2 = 0", "reset": "group1"}},
      "sections": [
        {"name": "GH", "kind": "groupHeader", "group": 1, "height": 5, "items": [
          {"value": "\"gruppo \" & ToText({Righe.Gruppo}, 0) & \" totale \" & ToText(Sum({Righe.Importo}, {Righe.Gruppo}), 2) & \" su \" & ToText(Sum({Righe.Importo}), 2) & \" righe \" & ToText(Count({Righe.Num}, {Righe.Gruppo}), 0)", "x": 0}]},
        {"name": "D", "kind": "detail", "height": 5, "items": [
          {"value": "\"n\" & ToText(RecordNumber, 0) & \" poi \" & ToText(Next({Righe.Num}), 0) & \" pari \" & ToText({#Pari}, 2)", "x": 0}]},
        {"name": "GF", "kind": "groupFooter", "group": 1, "height": 5, "items": [
          {"value": "\"pari nel gruppo \" & ToText({#PariGruppo}, 0)", "x": 0},
          {"sum": "{Righe.Importo}", "when": "{Righe.Importo} > 8", "x": 100, "w": 30, "format": "amount"}]}
      ]})j");
    Texts sink;
    r->run(sink);
    // "Pari" adds the even rows as they pass: 0 after the first, 30 after the second, 37 after the
    // fourth. "PariGruppo" starts again in each group and counts 1. In the footers just amounts
    // above 8 are summed, which gives 40,00 and then 0,00.
    for (const char* s : {"gruppo 1 totale 40,00 su 52,00 righe 2", "gruppo 2 totale 12,00 su 52,00 righe 2",
                          "n1 poi 2 pari 0,00", "n2 poi 3 pari 30,00", "n4 poi  pari 37,00",
                          "pari nel gruppo 1", "40,00", "0,00"}) {
        // The list is searched for whole items, so "0,00" is not satisfied by the end of "40,00".
        EXPECT_TRUE(sink.texts.contains(QString::fromUtf8(s))) << s << "\n"
                                                               << sink.texts.join(u'|').toStdString();
    }
}

TEST_F(ReportFeatures, HostileFormulasAndLayoutsAreRefusedWithAMessage) {
    // A formula and a part of the message it must give. The first two are too deep or too long to
    // be parsed, the next two would build huge texts, and the last has a year one beyond the range
    // of a 32-bit integer.
    struct Bad {
        QString formula;
        const char* message;
    };
    const Bad bad[] = {
        {QString(3000, u'(') + u'1' + QString(3000, u')'), "troppo complessa"},
        {QStringLiteral("1") + QStringLiteral(" + 1").repeated(5999), "troppo complessa"},
        {QStringLiteral("Space(1000000000)"), "troppo lungo"},
        {QStringLiteral("ReplicateString(\"ab\", 2147483647)"), "troppo lungo"},
        {QStringLiteral("DateValue(2147483648, 1, 1)"), "fuori dai limiti"},
    };
    // The formulas under test refer to no field, formula or parameter, so a scope that knows none
    // is enough.
    class Empty : public report::Scope {
        report::Value field(const report::Node&) override { return {}; }
        report::Value formula(const report::Node&) override { return {}; }
        report::Value parameter(const report::Node&) override { return {}; }
        int pageNumber() const override { return 1; }
    } scope;
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.message);
        try {
            (void)report::Formula::parse(b.formula).evaluate(scope);
            // Reached when the formula gives a value instead of throwing.
            ADD_FAILURE() << "accepted";
        } catch (const report::FormulaError& e) {
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(b.message))) << e.what();
        }
    }
    // Counts beyond any text take the whole text, never wrap around.
    EXPECT_EQ(report::Formula::parse(QStringLiteral("Left(\"abc\", 2147483648)")).evaluate(scope).toString(),
              "abc");
    EXPECT_EQ(
        report::Formula::parse(QStringLiteral("Right(\"abc\", 99999999999)")).evaluate(scope).toString(),
        "abc");
    EXPECT_EQ(
        report::Formula::parse(QStringLiteral("Mid(\"abc\", 2, 2147483648)")).evaluate(scope).toString(),
        "bc");
    // The same deep formula in a layout file is refused when the file is read.
    const QByteArray deep = "{\"source\": {\"table\": \"Righe\"}, \"formulas\": {\"F\": \"" +
                            QByteArray(3000, '(') + "1" + QByteArray(3000, ')') + "\"}, \"sections\": []}";
    // The formulas of a layout are parsed while it is read, so the error appears before a report
    // is made and comes as a LayoutError instead of a FormulaError.
    EXPECT_THROW(report::LayoutReader::parse(deep, QStringLiteral("Profondo.json")), report::LayoutError);
    // A 400 mm page header cannot fit on A4: refused, naming the section.
    try {
        report::LayoutReader::parse(R"j({"source": {"table": "Righe"}, "sections": [
            {"name": "Testata", "kind": "pageHeader", "height": 400},
            {"name": "D", "kind": "detail", "height": 5}]})j",
                                    QStringLiteral("Alto.json"));
        ADD_FAILURE() << "accepted";
    } catch (const report::LayoutError& e) {
        // The message has to name both the file and the section, since a user may have many
        // layouts and each has many sections.
        EXPECT_TRUE(e.text().contains(QStringLiteral("Alto.json"))) << e.what();
        EXPECT_TRUE(e.text().contains(QStringLiteral("sezione Testata"))) << e.what();
    }
    // Margins that leave no room on the paper, or are negative, are refused naming
    // the file and the margin; a narrow but sound page is read.
    struct Margini {
        // Margins that are not given count as 10 mm, as the first message shows. On the 210 mm
        // width of A4, 100 and 101 leave 9 mm and are refused, while 100 and 100 leave 10 mm and
        // are accepted. In landscape the width is 297 mm, less than 150 plus 150.
        const char* page;
        const char* messaggio;  // nullptr: read
    } margini[] = {
        {R"({"margins": {"top": 1000}})",
         "Layout Margini.json, page.margins: margine \"top\" di 1000 mm: con \"bottom\" di 10 mm non lascia "
         "spazio sulla pagina alta 297 mm"},
        {R"({"margins": {"left": 100, "right": 101}})", "margine \"right\" di 101 mm"},
        {R"({"orientation": "landscape", "margins": {"left": 150, "right": 150}})", "pagina larga 297 mm"},
        {R"({"margins": {"bottom": -5}})", "\"bottom\" deve essere un numero non negativo"},
        {R"({"margins": {"left": 100, "right": 100}})", nullptr},
    };
    for (const Margini& m : margini) {
        SCOPED_TRACE(m.page);
        // The JSON is put together around the page object, so the cases differ in that part alone.
        const QByteArray json =
            QByteArray(R"j({"page": )j") + m.page +
            R"j(, "source": {"table": "Righe"}, "sections": [{"name": "D", "kind": "detail", "height": 5}]})j";
        try {
            (void)report::LayoutReader::parse(json, QStringLiteral("Margini.json"));
            // Getting here means the layout was read, which is right just for the case without a
            // message.
            EXPECT_EQ(m.messaggio, nullptr) << "accepted";
        } catch (const report::LayoutError& e) {
            // Stops before the message is used, because an accepted case that fails would
            // otherwise pass a null pointer on.
            ASSERT_NE(m.messaggio, nullptr) << e.what();
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(m.messaggio))) << e.what();
            EXPECT_TRUE(e.text().contains(QStringLiteral("Margini.json"))) << e.what();
        }
    }
}

TEST_F(ReportFeatures, RunningOutOfMemoryIsAnError) {
    righe(serie(1, 1, 2));
    auto r = open(
        R"j({"source": {"table": "Righe"}, "sections": [{"name": "D", "kind": "detail", "height": 5}]})j");
    // Throws in place of a real shortage when the first page is delivered. The run must turn the
    // bad_alloc into a ReportError, the type that callers of a print catch.
    class Exhausted : public report::PageSink {
        void page(const report::PageContent&) override { throw std::bad_alloc(); }
    } sink;
    try {
        r->run(sink);
        ADD_FAILURE() << "no error";
    } catch (const report::ReportError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("memoria insufficiente"))) << e.what();
    }
}

// A layout's query may read and never write, on both kinds.
class ReportReadOnly : public ::testing::TestWithParam<DbKind> {};

// DELETE with RETURNING gives back rows as a SELECT does, so a check that the query returns rows
// would let it through. The row count afterwards shows that nothing was deleted.
TEST_P(ReportReadOnly, AQueryThatWritesFails) {
    SORVANE_REQUIRE_KIND(GetParam());
    testing_app::assicuraApplicazione();
    testing_db::ScratchDb db(GetParam());
    ASSERT_TRUE(db.available());
    auto c = db.connect();
    c->exec(QStringLiteral("CREATE TABLE Righe (Num INTEGER)"));
    c->exec(QStringLiteral("INSERT INTO Righe VALUES (1), (2)"));
    report::Report r(report::LayoutReader::parse(R"j({
        "source": {"sql": "DELETE FROM Righe RETURNING Num"},
        "sections": [{"name": "D", "kind": "detail", "height": 5, "items": [{"value": "{Righe.Num}", "x": 0}]}]})j",
                                                 QStringLiteral("Scrive.json")));
    r.setConnection(c.get());
    Texts sink;
    EXPECT_THROW(r.run(sink), report::ReportError);
    EXPECT_EQ(c->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Righe")), 2);
    // The connection writes again once the print is over.
    c->exec(QStringLiteral("INSERT INTO Righe VALUES (3)"));
    EXPECT_EQ(c->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Righe")), 3);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReportReadOnly, SORVANE_BOTH_KINDS, KindName());

// On the server every workstation signs in as the same login, which may signal
// its own sessions: a layout's query runs on a session of its own signed in as
// the reader login, which may not, cannot become the login, and still reads the
// tables and copies of the run's work tables.
TEST(ReportLettore, ALayoutQueryRunsAsTheReaderAndCannotEndAnotherSessionOfTheLogin) {
    SORVANE_REQUIRE_KIND(DbKind::Server);
    testing_app::assicuraApplicazione();
    testing_db::ScratchDb db(DbKind::Server);
    ASSERT_TRUE(db.available());
    // Roles belong to the whole server and not to one database, so the process id keeps those of
    // simultaneous runs apart.
    const QString login = QStringLiteral("rep_login_%1").arg(QCoreApplication::applicationPid());
    const QString lettore = login + QStringLiteral("_lettura");
    const QString password = QStringLiteral("Programma-%1").arg(QCoreApplication::applicationPid());
    const QString passwordLettore = QStringLiteral("Lettura-%1").arg(QCoreApplication::applicationPid());
    // This session sets the scene and cleans up, so its user must be allowed to create and drop
    // roles.
    auto su = db.connect();
    const QString nomeDb = su->scalar(QStringLiteral("SELECT current_database()")).toString();
    // PostgreSQL does not drop a role that still owns objects or holds privileges, so DROP OWNED
    // has to come first. It runs at the start for roles left by an interrupted run, and again at
    // the end; a role that does not exist is passed over.
    auto pulisci = [&] {
        for (const QString& r : {lettore, login})
            if (su->scalarInt(QStringLiteral("SELECT COUNT(*) FROM pg_roles WHERE rolname = ?"), {r}) > 0) {
                su->exec(QStringLiteral("DROP OWNED BY \"%1\"").arg(r));
                su->exec(QStringLiteral("DROP ROLE \"%1\"").arg(r));
            }
    };
    pulisci();
    su->exec(QStringLiteral("CREATE ROLE \"%1\" LOGIN PASSWORD '%2'").arg(login, password));
    su->exec(
        QStringLiteral("CREATE ROLE \"%1\" LOGIN NOINHERIT PASSWORD '%2'").arg(lettore, passwordLettore));
    su->exec(QStringLiteral("CREATE TABLE Righe (Num INTEGER)"));
    su->exec(QStringLiteral("INSERT INTO Righe VALUES (1), (2)"));
    // The TEMPORARY privilege is what allows a session to create temporary tables in this
    // database.
    su->exec(QStringLiteral("GRANT CONNECT, TEMPORARY ON DATABASE \"%1\" TO \"%2\", \"%3\"")
                 .arg(nomeDb, login, lettore));
    // Both roles may read the table but not change it.
    su->exec(QStringLiteral("GRANT SELECT ON Righe TO \"%1\", \"%2\"").arg(login, lettore));

    db::ConnectionOptions o = db.options();
    o.user = login;
    o.password = password;
    auto programma = db::Connection::open(o);
    // A second session of the same login. It is the target of the queries that try to signal, by
    // the process id taken below.
    auto altra = db::Connection::open(o);
    const qint64 pid = altra->scalarInt(QStringLiteral("SELECT pg_backend_pid()"));
    // Temporary objects are seen by the session that made them and by no other. The table holds 10
    // and 20 and the view gives 101 and 102; a query on the reader's session can find them only as
    // copies.
    programma->exec(QStringLiteral("CREATE TEMP TABLE TmpRighe AS SELECT Num * 10 AS Num FROM Righe"));
    programma->exec(QStringLiteral("CREATE TEMP VIEW VistaRighe AS SELECT Num + 100 AS Num FROM Righe"));

    int aperte = 0;
    // Receives the program's connection, keeps its server and database and changes the user. It
    // refers to variables of this test, so it has to be unset before they go out of scope.
    report::setApriLettore([&](db::Connection& c) {
        db::ConnectionOptions l = c.options();
        l.user = lettore;
        l.password = passwordLettore;
        ++aperte;
        return db::Connection::open(l);
    });
    struct Caso {
        const char* sql;
        bool riesce;
        int righe;
    };
    // The first query reads two rows from each of three sources, six in all. The second returns
    // its two rows only if the current user is the reader. The others try to end the other
    // session, to cancel its query and to take on the login's role, and each must fail.
    for (const Caso& k :
         {Caso{
              "SELECT Num FROM Righe UNION ALL SELECT Num FROM TmpRighe UNION ALL SELECT Num FROM VistaRighe",
              true, 6},
          Caso{"SELECT CAST(length(current_user) AS INTEGER) AS Num FROM Righe WHERE current_user = '%L'",
               true, 2},
          Caso{"SELECT CAST(pg_terminate_backend(%1) AS INTEGER) AS Num", false, 0},
          Caso{"SELECT CAST(pg_cancel_backend(%1) AS INTEGER) AS Num", false, 0},
          Caso{"SELECT CAST(length(set_config('role', '%U', true)) AS INTEGER) AS Num", false, 0}}) {
        // %1 is the process id of the other session, %L the reader and %U the login. They are
        // replaced before the query goes into the layout, whose own %1 is a separate step.
        const QString sql = QString::fromLatin1(k.sql)
                                .replace(QStringLiteral("%1"), QString::number(pid))
                                .replace(QStringLiteral("%L"), lettore)
                                .replace(QStringLiteral("%U"), login);
        report::Report r(report::LayoutReader::parse(QStringLiteral(R"j({"source": {"sql": "%1"},
            "sections": [{"name": "D", "kind": "detail", "height": 5, "items": [{"value": "{Righe.Num}", "x": 0}]}]})j")
                                                         .arg(sql)
                                                         .toUtf8(),
                                                     QStringLiteral("Sessioni.json")));
        r.setConnection(programma.get());
        Texts sink;
        if (k.riesce) {
            report::RunResult esito;
            // The row count is what tells the cases apart: for the second query zero rows, without
            // an exception, would mean the wrong user.
            EXPECT_NO_THROW(esito = r.run(sink)) << k.sql;
            EXPECT_EQ(esito.rows, k.righe) << k.sql;
        } else {
            EXPECT_THROW(r.run(sink), report::ReportError) << k.sql;
        }
        // The other session lives, and the report is on the program's connection again.
        EXPECT_EQ(altra->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Righe")), 2) << k.sql;
        // The report changes connection for the length of the run and must return to the one it
        // was given, even after an error.
        EXPECT_EQ(r.connection(), programma.get());
        // Shows that the attempt to change role did not carry over to the program's session.
        EXPECT_EQ(programma->scalar(QStringLiteral("SELECT current_user")).toString(), login);
    }
    // One reader session for each of the five reports, failed ones included.
    EXPECT_EQ(aperte, 5);
    {
        // Inside the program's transaction the print sees its rows not yet
        // committed: it runs on the program's session.
        db::Transaction t(*programma);
        // Not committed, and in a temporary table, so a separate session could not see this row.
        programma->exec(QStringLiteral("INSERT INTO TmpRighe VALUES (7)"));
        report::Report r(report::LayoutReader::parse(R"j({"source": {"sql": "SELECT Num FROM TmpRighe"},
            "sections": [{"name": "D", "kind": "detail", "height": 5, "items": [{"value": "{TmpRighe.Num}", "x": 0}]}]})j",
                                                     QStringLiteral("InTransazione.json")));
        r.setConnection(programma.get());
        Texts sink;
        // The two rows made from Righe and the new one.
        EXPECT_EQ(r.run(sink).rows, 3);
        // Unchanged from before, so no reader session was opened for this print.
        EXPECT_EQ(aperte, 5);
        t.rollback();
    }
    // Later tests in this process must not reach the function, which refers to variables that end
    // with this one.
    report::setApriLettore({});
    programma->exec(QStringLiteral("DROP VIEW VistaRighe"));  // its session's end is not waited for
    // Both sessions of the login are closed before its privileges and its role are removed.
    programma.reset();
    altra.reset();
    su->exec(QStringLiteral("DROP TABLE Righe"));
    su->exec(QStringLiteral("REVOKE ALL ON DATABASE \"%1\" FROM \"%2\", \"%3\"").arg(nomeDb, login, lettore));
    pulisci();
}

}  // namespace

#undef PAGINE_DA_25
