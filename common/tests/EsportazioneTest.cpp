// Exports to CSV and workbooks, the workbook readers and the template filler.

#include "common/excel/Esportazione.h"
#include "common/excel/LettoreExcel.h"
#include "common/excel/ModelloExcel.h"
#include "common/excel/ZipXml.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/testing/Biff8Prova.h"
#include "common/testing/FileDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "common/values/Cp1252.h"

#include <gtest/gtest.h>
#include <xlsxwriter.h>
#include <QAbstractTableModel>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Stands for a band of the grid: what it shows and the values under it.
class ModelloProva : public QAbstractTableModel {
  public:
    // The two members are independent: mostrato answers DisplayRole and valore answers EditRole. A
    // cell can so show "1.234,56" while the value under it is an Amount of 123456 cents.
    struct Cella {
        QString mostrato;
        QVariant valore;
    };
    // The number of columns comes from here, so each row in righe needs at least as many cells as
    // there are headings.
    QStringList intestazioni;
    QVector<QVector<Cella>> righe;

    // A valid parent gives zero, as Qt expects of a table: cells have no children.
    int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : righe.size(); }
    int columnCount(const QModelIndex& p = {}) const override {
        return p.isValid() ? 0 : intestazioni.size();
    }
    // The cell is looked up before the role is examined, so the index must lie inside righe
    // whatever the role. Roles other than display and edit get an empty QVariant.
    QVariant data(const QModelIndex& i, int role) const override {
        const Cella& c = righe[i.row()][i.column()];
        if (role == Qt::DisplayRole) return c.mostrato;
        if (role == Qt::EditRole) return c.valore;
        return {};
    }
    // The section is used as an index only for horizontal display headings; row headings come back
    // empty.
    QVariant headerData(int s, Qt::Orientation o, int role) const override {
        return o == Qt::Horizontal && role == Qt::DisplayRole ? QVariant(intestazioni[s]) : QVariant();
    }
};

// Appends two rows, so the model is expected to be empty. The first has a value of each type; the
// second has a separator and non-ASCII characters inside the text, and a null amount and date.
void modelloStudio(ModelloProva& m) {
    m.intestazioni = {QStringLiteral("Ragione sociale"), QStringLiteral("Importo"), QStringLiteral("Data"),
                      QStringLiteral("Codice")};
    m.righe.push_back({{QStringLiteral("STUDIO ALFA"), QStringLiteral("STUDIO ALFA")},
                       {QStringLiteral("1.234,56"), QVariant(Amount::fromCents(123456))},
                       {QStringLiteral("01/02/2024"), QDate(2024, 2, 1)},
                       {QStringLiteral("00123"), QStringLiteral("00123")}});
    m.righe.push_back({{QStringLiteral("A;B è €"), QStringLiteral("A;B è €")},
                       {QString(), QVariant()},
                       {QString(), QVariant()},
                       {QStringLiteral("7"), QStringLiteral("7")}});
}

// Codice is declared as text, which is what keeps the zeros of "00123" in the workbook. The second
// member stays empty, and the headings then expected in the CSV are those of the model.
QVector<ColonnaExport> colonneStudio() {
    return {{0, {}, TipoColonna::Testo},
            {1, {}, TipoColonna::Importo},
            {2, {}, TipoColonna::Data},
            {3, {}, TipoColonna::Testo}};
}

// A failed open is recorded with EXPECT because ASSERT cannot be used in a function that returns a
// value. The caller then gets an empty array.
QByteArray leggiFile(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

using testing_file::FileScelto;

}  // namespace

// The file is compared byte by byte, so separators, quotes, line ends and encoding are all checked
// at once.
TEST(EsportaCsv, RigaComeLaMostraLaGriglia) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("studio.csv"));
    ModelloProva m;
    modelloStudio(m);
    // The result counts the data rows: two here, the heading line not included.
    EXPECT_EQ(Esportazione::EsportaModello(m, {}, colonneStudio(), false, FormatoExport::Csv, file), 2);
    // Each field is followed by ";", the last one too, and each line ends with CRLF. Texts that
    // read as numbers are quoted, even "00123" from a text column, while the date is not. The ";"
    // inside "A;B è €" becomes a space, so the line still has four fields. The last line goes
    // through Cp1252, where "è" and "€" take one byte each.
    const QByteArray atteso =
        "Ragione sociale;Importo;Data;Codice;\r\n"
        "STUDIO ALFA;\"1.234,56\";01/02/2024;\"00123\";\r\n" +
        Cp1252::encode(QStringLiteral("A B è €;;;\"7\";\r\n"));
    EXPECT_EQ(leggiFile(file), atteso);
}

TEST(EsportaCsv, VirgoletteSecondoIlParametro) {
    // Each parameter is tried on a numeric text and on a plain one. With none, only the numeric
    // text is quoted. The words are recognised in either case, and when both are given
    // ConVirgolette wins, even though it comes second.
    struct Caso {
        const char* parametro;
        const char* numero;
        const char* testo;
    } casi[] = {
        {"", "\"1.234,56\"", "STUDIO ALFA"},
        {"ConVirgolette", "\"1.234,56\"", "\"STUDIO ALFA\""},
        {"SENZAVIRGOLETTE", "1.234,56", "STUDIO ALFA"},
        {"senzavirgolette convirgolette", "\"1.234,56\"", "\"STUDIO ALFA\""},
    };
    for (const Caso& c : casi) {
        const OpzioniCsv o = Esportazione::OpzioniDaParametro(QString::fromLatin1(c.parametro));
        EXPECT_EQ(Esportazione::FormattaCampoCSV(QStringLiteral("1.234,56"), o), QLatin1String(c.numero))
            << c.parametro;
        EXPECT_EQ(Esportazione::FormattaCampoCSV(QStringLiteral("STUDIO ALFA"), o), QLatin1String(c.testo))
            << c.parametro;
    }
    // Thousands points, a decimal comma, a leading minus and blanks around the digits all still
    // count as numeric.
    for (const char* numero : {"1.234,56", "-5", "0,5", " 12 ", "1234"}) {
        EXPECT_TRUE(Esportazione::TestoNumerico(QString::fromLatin1(numero))) << numero;
    }
    // A date, an empty text, a trailing letter, a sign alone, a second comma and a sign at the end
    // are each enough to make the text not numeric.
    for (const char* altro : {"01/02/2024", "", "12a", "-", "1,2,3", "+5-"}) {
        EXPECT_FALSE(Esportazione::TestoNumerico(QString::fromLatin1(altro))) << altro;
    }
}

// The fields of a CSV line as a spreadsheet reads them: ";" separates, a field
// that starts with a quote runs to the closing one, a doubled quote inside is one.
QStringList campiCsv(const QString& riga) {
    QStringList campi;
    QString campo;
    // dentro holds between the opening and the closing quote. quotato lasts until the next ";": it
    // keeps a later quote in the same field from opening it again, and lets an empty quoted field
    // count at the end of the line.
    bool dentro = false, quotato = false;
    for (qsizetype i = 0; i < riga.size(); ++i) {
        const QChar ch = riga[i];
        if (dentro) {
            // The doubled quote must be tested before the closing one, or the first of the pair
            // would end the field. The second is skipped, so "Rossi ""Il Grande"" Srl" is read as
            // one field with single quotes around Il Grande.
            if (ch == u'"' && i + 1 < riga.size() && riga[i + 1] == u'"') {
                campo += u'"';
                ++i;
            } else if (ch == u'"') {
                dentro = false;
            } else {
                campo += ch;
            }
        } else if (ch == u'"' && campo.isEmpty() && !quotato) {
            // A quote opens a field only as its first character; after other text it is kept as an
            // ordinary character.
            dentro = quotato = true;
        } else if (ch == u';') {
            // The separator closes the field even when it is empty: a;;b; gives "a", an empty text
            // and "b".
            campi << campo;
            campo.clear();
            quotato = false;
        } else {
            campo += ch;
        }
    }
    // A line ending in ";" leaves nothing over, so two fields each followed by ";" give two
    // entries and not three. This catches the last field of a line that lacks the final separator.
    if (!campo.isEmpty() || quotato) campi << campo;
    return campi;
}

// Names from outside that a spreadsheet would run as formulas come back as
// texts (the leading "'" makes them so), quotes inside a name survive, and a
// negative amount stays a number; in a workbook the same names are string cells.
TEST(EsportaCsv, TestiCheSembranoFormuleRestanoTesti) {
    QTemporaryDir dir;
    ModelloProva m;
    m.intestazioni = {QStringLiteral("Ragione sociale"), QStringLiteral("Importo")};
    // The names start with "=", "@", "+" and a tab before "=", and two more hold quotes, one in
    // the middle and one at the very start.
    const QStringList nomi = {QStringLiteral("=cmd|' /C calc'!A0"),
                              QStringLiteral("@SUM(1+1)"),
                              QStringLiteral("Rossi \"Il Grande\" Srl"),
                              QStringLiteral("+39 02 1234"),
                              QStringLiteral("\t=1+1"),
                              QStringLiteral("\"Alfa\" Spa")};
    // The amount is the same in each row and starts with "-", a sign that must not bring in the
    // apostrophe put before texts.
    for (const QString& n : nomi)
        m.righe.push_back({{n, n}, {QStringLiteral("-12,50"), QVariant(Amount::fromCents(-1250))}});
    const QVector<ColonnaExport> colonne = {{0, {}, TipoColonna::Testo}, {1, {}, TipoColonna::Importo}};

    struct Caso {
        const char* parametro;
        const char* importo;  // the amount field as written
    } casi[] = {{"", "\"-12,50\""}, {"ConVirgolette", "\"-12,50\""}, {"SenzaVirgolette", "-12,50"}};
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.parametro);
        // The name is the same for each parameter, so from the second pass on the export writes
        // over an existing file.
        const QString file = dir.filePath(QStringLiteral("nomi.csv"));
        ASSERT_EQ(Esportazione::EsportaModello(m, {}, colonne, false, FormatoExport::Csv, file,
                                               Esportazione::OpzioniDaParametro(QLatin1String(k.parametro))),
                  int(nomi.size()));
        const QStringList righe = Cp1252::decode(leggiFile(file)).split(QStringLiteral("\r\n"));
        // Heading and names make seven lines, and the split adds an empty piece after the last
        // CRLF. Seven are enough for the indexes used below.
        ASSERT_GE(righe.size(), nomi.size() + 1);
        // The apostrophe goes before "=", "@", "+" and the tab, and the tab itself is written as a
        // space. The names with quotes get no apostrophe.
        const QStringList attesi = {QStringLiteral("'=cmd|' /C calc'!A0"),
                                    QStringLiteral("'@SUM(1+1)"),
                                    QStringLiteral("Rossi \"Il Grande\" Srl"),
                                    QStringLiteral("'+39 02 1234"),
                                    QStringLiteral("' =1+1"),
                                    QStringLiteral("\"Alfa\" Spa")};
        for (int i = 0; i < nomi.size(); ++i) {
            const QStringList campi = campiCsv(righe[i + 1]);
            if (QLatin1String(k.parametro) == QLatin1String("SenzaVirgolette") && nomi[i].contains(u'"'))
                continue;  // quotes switched off: the field is written as it is
            ASSERT_EQ(campi.size(), 2) << righe[i + 1].toStdString();
            EXPECT_EQ(campi[0], attesi[i]) << righe[i + 1].toStdString();
            EXPECT_EQ(campi[1], QStringLiteral("-12,50"));
            // The parsed field has lost its quotes, so the amount as written is looked for in the
            // raw line.
            EXPECT_TRUE(righe[i + 1].contains(QLatin1String(k.importo))) << righe[i + 1].toStdString();
        }
    }

    // The same model goes to a workbook, where the names are expected unchanged: no apostrophe,
    // and the tab still a tab.
    const QString libro = dir.filePath(QStringLiteral("nomi.xlsx"));
    ASSERT_EQ(Esportazione::EsportaModello(m, {}, colonne, false, FormatoExport::Excel, libro),
              int(nomi.size()));
    QString errore;
    auto l = LettoreExcel::Apri(libro, &errore);
    ASSERT_TRUE(l) << errore.toStdString();
    const FoglioExcel& f = l->fogli()[0];
    for (int i = 0; i < nomi.size(); ++i) {
        EXPECT_EQ(f.cella(i + 1, 0).tipo, CellaExcel::Tipo::Testo);
        EXPECT_EQ(f.cella(i + 1, 0).testo, nomi[i]);
        EXPECT_DOUBLE_EQ(f.cella(i + 1, 1).numero, -12.5);
    }
    // The reader returns values, so the sheet's XML is read directly to see that no cell carries a
    // formula element.
    auto zip = ZipXml::Archivio::Apri(libro, &errore);
    ASSERT_TRUE(zip) << errore.toStdString();
    const auto foglio = zip->leggi(QStringLiteral("xl/worksheets/sheet1.xml"));
    ASSERT_TRUE(foglio);
    EXPECT_FALSE(foglio->contains("<f>"));
}

TEST(EsportaCsv, ColonneNascosteScelteDalTag) {
    // With the second argument true, the tag decides both which columns go out and in what order.
    // Tags 3, 0 and 1 on columns 0, 1 and 2 give the order 1, 2, 0; the gap at 2 does not matter,
    // and neither does column 2 being hidden.
    QVector<ColonnaExport> colonne(4);
    for (int i = 0; i < 4; ++i) colonne[i].Colonna = i;
    colonne[0].Tag = 3;
    colonne[1].Tag = 0;
    colonne[2].Tag = 1;
    colonne[2].Nascosta = true;
    // colonne[3] has no tag and stays out.
    const auto elenco = Esportazione::ElencoColonne(colonne, true);
    ASSERT_EQ(elenco.size(), 3);
    EXPECT_EQ(elenco[0].Colonna, 1);
    EXPECT_EQ(elenco[1].Colonna, 2);
    EXPECT_EQ(elenco[2].Colonna, 0);
    // Normal mode: the visible columns at their places.
    colonne[0].Posizione = 2;
    // Here Posizione gives the order and the tag no longer counts: places 2, 0 and 1 for columns
    // 0, 1 and 3 give 1, 3, 0. Column 3 comes in without a tag and column 2 stays out because it
    // is hidden.
    colonne[1].Posizione = 0;
    colonne[3].Posizione = 1;
    const auto visibili = Esportazione::ElencoColonne(colonne, false);
    ASSERT_EQ(visibili.size(), 3);
    EXPECT_EQ(visibili[0].Colonna, 1);
    EXPECT_EQ(visibili[1].Colonna, 3);
    EXPECT_EQ(visibili[2].Colonna, 0);
}

TEST(EsportaExcel, DallaGrigliaImportiNumeriDateDateCodiciTesti) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("studio.xlsx"));
    ModelloProva m;
    modelloStudio(m);
    ASSERT_EQ(Esportazione::EsportaModello(m, {}, colonneStudio(), false, FormatoExport::Excel, file), 2);

    QString errore;
    auto libro = LettoreExcel::Apri(file, &errore);
    ASSERT_TRUE(libro) << errore.toStdString();
    ASSERT_EQ(libro->fogli().size(), 1);
    const FoglioExcel& f = libro->fogli()[0];
    // The heading line and the two data rows.
    EXPECT_EQ(f.righe, 3);
    EXPECT_EQ(f.cella(0, 1).testo, QStringLiteral("Importo"));
    EXPECT_EQ(f.cella(1, 0).testo, QStringLiteral("STUDIO ALFA"));
    // The number comes from the typed value and not from the shown text: 123456 cents are read
    // back as 1234.56.
    EXPECT_EQ(f.cella(1, 1).tipo, CellaExcel::Tipo::Numero);
    EXPECT_DOUBLE_EQ(f.cella(1, 1).numero, 1234.56);
    EXPECT_EQ(f.cella(1, 2).tipo, CellaExcel::Tipo::Data);
    // A date without a time comes back as midnight of that day.
    EXPECT_EQ(f.cella(1, 2).data, QDateTime(QDate(2024, 2, 1), QTime(0, 0)));
    EXPECT_EQ(f.cella(1, 3).tipo, CellaExcel::Tipo::Testo);
    EXPECT_EQ(f.cella(1, 3).testo, QStringLiteral("00123"));
    // In a workbook the ";" separates nothing, so it is kept, unlike in the CSV.
    EXPECT_EQ(f.cella(2, 0).testo, QStringLiteral("A;B è €"));
    // A null value leaves the cell empty; a zero here would read as a real amount.
    EXPECT_TRUE(f.cella(2, 1).vuota());
}

// The parameter is the kind of database, so the same export runs against each kind in the suite
// below.
class EsportaExcelQuery : public ::testing::TestWithParam<DbKind> {};

TEST_P(EsportaExcelQuery, ImportiDaQueryLettiComeNumeri) {
    SORVANE_REQUIRE_KIND(GetParam());
    testing_db::ScratchDb scratch(GetParam());
    ASSERT_TRUE(scratch.available());
    auto c = scratch.connect();
    const Dialect& d = c->dialect();
    // The column types come from the dialect, which lets one statement serve both kinds.
    c->exec(QStringLiteral("CREATE TABLE Mandati (NumReg %1, Codice %2, Importo %3, DataReg %4)")
                .arg(d.columnType(FieldType::Long), d.columnType(FieldType::Text, 20),
                     d.columnType(FieldType::Currency), d.columnType(FieldType::DateTime)));
    c->exec(QStringLiteral("INSERT INTO Mandati VALUES (?, ?, ?, ?)"),
            {1, QStringLiteral("00123"), Amount::fromCents(123456), QDate(2024, 2, 1)});
    // The second row carries the edge cases: a negative amount below one unit, and a null date.
    c->exec(QStringLiteral("INSERT INTO Mandati VALUES (?, ?, ?, ?)"),
            {2, QStringLiteral("X"), Amount::fromCents(-50), QVariant()});
    // EsportaExcel is given no connection, so the test's own is moved to where the run state keeps
    // it, and c must not be used from here on.
    Globale::Run().cnAzienda = std::move(c);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("mandati.xlsx"));
    {
        // A workbook already there is replaced.
        QFile vecchio(file);
        ASSERT_TRUE(vecchio.open(QIODevice::WriteOnly));
        vecchio.write("vecchio");
    }
    // The name as the dialog proposes it, without extension: accepted, the
    // workbook's extension added.
    Seams::setFiles(std::make_unique<FileScelto>(dir.filePath(QStringLiteral("mandati"))));
    UseScriptedPrompt prompt;
    // The query arrives in pieces, with the table name between carets. The amount column is named
    // in lower case though the SELECT writes Importo. The last list binds the "?" to 1, so both
    // rows pass the WHERE.
    Globale::EsportaExcel(QStringLiteral("SELECT NumReg, Codice, Importo, DataReg"),
                          QStringLiteral("FROM ^Mandati^"), QStringLiteral("WHERE NumReg >= ?"),
                          QStringLiteral("ORDER BY NumReg"), QStringLiteral("Mandati"),
                          {{QStringLiteral("importo"), TipoColonna::Importo}}, {1});
    // The run state outlives the test, so the connection is dropped here, before scratch goes out
    // of scope, and later tests find no body open.
    Globale::Run().cnAzienda.reset();
    Seams::setFiles(nullptr);
    EXPECT_EQ(prompt->last(), QStringLiteral("Esportazione terminata correttamente (2 righe inserite)"));

    QString errore;
    auto libro = LettoreExcel::Apri(file, &errore);
    ASSERT_TRUE(libro) << errore.toStdString();
    const FoglioExcel* f = libro->foglio(QStringLiteral("Mandati"));
    ASSERT_TRUE(f);
    // Compared in lower case, so the case in which the column name comes back does not matter.
    EXPECT_EQ(f->cella(0, 2).testo.toLower(), QStringLiteral("importo"));
    EXPECT_EQ(f->cella(1, 1).tipo, CellaExcel::Tipo::Testo);
    EXPECT_EQ(f->cella(1, 1).testo, QStringLiteral("00123"));
    EXPECT_EQ(f->cella(1, 2).tipo, CellaExcel::Tipo::Numero);
    EXPECT_DOUBLE_EQ(f->cella(1, 2).numero, 1234.56);
    // Minus 50 cents, read back as -0.5.
    EXPECT_DOUBLE_EQ(f->cella(2, 2).numero, -0.5);
    EXPECT_EQ(f->cella(1, 3).tipo, CellaExcel::Tipo::Data);
    EXPECT_EQ(f->cella(1, 3).data.date(), QDate(2024, 2, 1));
    EXPECT_TRUE(f->cella(2, 3).vuota());
}

INSTANTIATE_TEST_SUITE_P(Kinds, EsportaExcelQuery, SORVANE_BOTH_KINDS, KindName());

TEST(EsportaExcel, NomeSenzaXlsRifiutatoEAnnulloMuto) {
    QTemporaryDir dir;
    UseScriptedPrompt prompt;
    // The extension .txt is what gets this name refused; a name with no extension at all is
    // accepted, as the query test shows.
    Seams::setFiles(std::make_unique<FileScelto>(dir.filePath(QStringLiteral("mandati.txt"))));
    Globale::EsportaTabellaExcel(QStringLiteral("TmpX"), QStringLiteral("Foglio"), QStringLiteral("*"));
    // No body is open in this test, yet the message is about the name: the name is judged before
    // any data is needed.
    EXPECT_EQ(prompt->last(), QStringLiteral("Il nome indicato non è corretto!"));
    prompt->clear();
    // An empty optional plays the user who cancels the dialog. The prompt was cleared just before,
    // so anything shown now would come from this second call.
    Seams::setFiles(std::make_unique<FileScelto>(std::nullopt));
    Globale::EsportaTabellaExcel(QStringLiteral("TmpX"), QStringLiteral("Foglio"), QStringLiteral("*"));
    EXPECT_TRUE(prompt->shown().empty());
    Seams::setFiles(nullptr);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("mandati.txt"))));
}

// An export that fails over an existing workbook leaves that workbook whole.
TEST(EsportaExcel, UnErroreLasciaIlFileCheCera) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("impegni.xlsx"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // This is not a workbook, only a marker that can be compared byte by byte after the failed
        // export.
        f.write("vecchio");
    }
    UseScriptedPrompt prompt;
    Seams::setFiles(std::make_unique<FileScelto>(file));
    // No body open: the export stops with its error.
    Globale::EsportaTabellaExcel(QStringLiteral("TmpX"), QStringLiteral("Foglio"), QStringLiteral("*"));
    Seams::setFiles(nullptr);
    // Only the fixed beginning is compared, since the rest is the text of the error.
    EXPECT_TRUE(prompt->last().startsWith(QStringLiteral("Si è verificato un errore: ")))
        << prompt->last().toStdString();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("vecchio"));
    // The old file must also be the only one: no partly written workbook may stay beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("impegni.xlsx")});
}

TEST(ModelloExcel, ValoriNeiNomiDefiniti) {
    QTemporaryDir dir;
    const QString modello = dir.filePath(QStringLiteral("modello.xlsx"));
    {
        lxw_workbook* wb = workbook_new(QFile::encodeName(modello).constData());
        lxw_worksheet* ws = workbook_add_worksheet(wb, "Prospetto 1");
        lxw_format* importo = workbook_add_format(wb);
        format_set_num_format(importo, "#,##0.00");
        worksheet_write_string(ws, 0, 0, "Totale", nullptr);
        // Rows and columns count from zero, so 1, 1 is B2, the cell that the name Totale points
        // to.
        worksheet_write_number(ws, 1, 1, 0, importo);
        worksheet_write_formula(ws, 2, 1, "=B2*2", nullptr);
        workbook_define_name(wb, "Totale", "='Prospetto 1'!$B$2");
        // Nothing is written at D7, nor anywhere in row 7, so filling Ente means creating both the
        // row and the cell.
        workbook_define_name(wb, "Ente", "='Prospetto 1'!$D$7");
        // Closing is what writes the file, and it also frees the workbook: wb, ws and importo are
        // not valid afterwards.
        ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    }
    ModelloExcel m;
    QString errore;
    ASSERT_TRUE(m.Apri(modello, &errore)) << errore.toStdString();
    EXPECT_TRUE(m.Imposta(QStringLiteral("Totale"), QVariant(Amount::fromCents(123456))));
    // The name is found although the template spells it "Ente". The characters "<", ">" and "&"
    // have to be escaped in the XML and come back the same.
    EXPECT_TRUE(m.Imposta(QStringLiteral("ente"), QStringLiteral("Ordine <degli> & Ingegneri")));
    // An unknown name returns false and does not spoil the rest: the save below still has to
    // succeed.
    EXPECT_FALSE(m.Imposta(QStringLiteral("Sconosciuto"), 1));
    const QString uscita = dir.filePath(QStringLiteral("compilato.xlsx"));
    ASSERT_TRUE(m.Salva(uscita, &errore)) << errore.toStdString();

    auto libro = LettoreExcel::Apri(uscita, &errore);
    ASSERT_TRUE(libro) << errore.toStdString();
    EXPECT_EQ(libro->valoreNome(QStringLiteral("Totale")).tipo, CellaExcel::Tipo::Numero);
    EXPECT_DOUBLE_EQ(libro->valoreNome(QStringLiteral("Totale")).numero, 1234.56);
    EXPECT_EQ(libro->valoreNome(QStringLiteral("Ente")).testo, QStringLiteral("Ordine <degli> & Ingegneri"));
    // The rest of the template is kept.
    const FoglioExcel* f = libro->foglio(QStringLiteral("Prospetto 1"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->cella(0, 0).testo, QStringLiteral("Totale"));
    // The template itself is untouched.
    auto originale = LettoreExcel::Apri(modello, &errore);
    ASSERT_TRUE(originale);
    // The value written when the template was built, not the 1234.56 of the filled copy.
    EXPECT_DOUBLE_EQ(originale->valoreNome(QStringLiteral("Totale")).numero, 0.0);
}

// Cells by row and column among the template's own: written in row and column
// order between the rows and cells already there, an existing cell replaced, a
// defined name's cell written with them, a sheet the template lacks refused.
TEST(ModelloExcel, CelleTraQuelleDelModello) {
    QTemporaryDir dir;
    const QString modello = dir.filePath(QStringLiteral("modello.xlsx"));
    {
        lxw_workbook* wb = workbook_new(QFile::encodeName(modello).constData());
        lxw_worksheet* ws = workbook_add_worksheet(wb, "Foglio1");
        // The template holds B1, D1 and B3, leaving gaps before, between and after them for the
        // new cells; the name Titolo points to F1, which does not exist yet.
        worksheet_write_string(ws, 0, 1, "B1", nullptr);
        worksheet_write_string(ws, 0, 3, "D1", nullptr);
        worksheet_write_string(ws, 2, 1, "B3", nullptr);
        workbook_define_name(wb, "Titolo", "=Foglio1!$F$1");
        ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    }
    ModelloExcel m;
    QString errore;
    ASSERT_TRUE(m.Apri(modello, &errore)) << errore.toStdString();
    EXPECT_FALSE(m.ImpostaCella(QStringLiteral("Altro"), 0, 0, 1));
    // Given out of order: the workbook holds them in order all the same.
    for (const auto& [riga, colonna, valore] :
         {std::tuple{9, 0, QVariant(10)}, std::tuple{0, 4, QVariant(QStringLiteral("E1"))},
          std::tuple{0, 0, QVariant(QStringLiteral("A1"))}, std::tuple{1, 2, QVariant(2.5)},
          std::tuple{2, 1, QVariant(QStringLiteral("nuovo"))}, std::tuple{0, 2, QVariant(3)}})
        EXPECT_TRUE(m.ImpostaCella(QStringLiteral("foglio1"), riga, colonna, valore));
    // F1 is set by name and E1 by row and column, and both must end up in the same first row.
    EXPECT_TRUE(m.Imposta(QStringLiteral("Titolo"), QStringLiteral("F1")));
    const QString uscita = dir.filePath(QStringLiteral("compilato.xlsx"));
    ASSERT_TRUE(m.Salva(uscita, &errore)) << errore.toStdString();

    auto libro = LettoreExcel::Apri(uscita, &errore);
    ASSERT_TRUE(libro) << errore.toStdString();
    const FoglioExcel* f = libro->foglio(QStringLiteral("Foglio1"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->cella(0, 0).testo, QStringLiteral("A1"));
    EXPECT_EQ(f->cella(0, 1).testo, QStringLiteral("B1"));
    EXPECT_DOUBLE_EQ(f->cella(0, 2).numero, 3);
    EXPECT_EQ(f->cella(0, 3).testo, QStringLiteral("D1"));
    EXPECT_EQ(f->cella(0, 4).testo, QStringLiteral("E1"));
    EXPECT_EQ(f->cella(0, 5).testo, QStringLiteral("F1"));
    EXPECT_DOUBLE_EQ(f->cella(1, 2).numero, 2.5);
    // B3 held a text in the template, and the new one has taken its place.
    EXPECT_EQ(f->cella(2, 1).testo, QStringLiteral("nuovo"));
    EXPECT_DOUBLE_EQ(f->cella(9, 0).numero, 10);

    // The order of the rows and cells in the sheet's part.
    QString motivo;
    // Looking cells up by row and column would not reveal a wrong order, so the XML is read as it
    // stands.
    auto zip = ZipXml::Archivio::Apri(uscita, &motivo);
    ASSERT_TRUE(zip) << motivo.toStdString();
    const auto foglio = zip->leggi(QStringLiteral("xl/worksheets/sheet1.xml"), &motivo);
    ASSERT_TRUE(foglio) << motivo.toStdString();
    QStringList riferimenti;
    // Captures the reference of each cell element, with or without a namespace prefix, in the
    // order of the document.
    static const QRegularExpression rif(QStringLiteral("<(?:\\w+:)?c r=\"([A-Z]+[0-9]+)\""));
    for (auto it = rif.globalMatch(QString::fromUtf8(*foglio)); it.hasNext();)
        riferimenti << it.next().captured(1);
    // Rows are ordered as numbers, so A10 comes after B3 and not after A1. B3 appears once: it was
    // replaced, not added a second time.
    EXPECT_EQ(riferimenti.join(u' '), QStringLiteral("A1 B1 C1 D1 E1 F1 C2 B3 A10"));
}

// --- the older .xls -------------------------------------------------------------------

TEST(LettoreExcel, CartellaXls) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("vecchio.xls"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The text is read back from A1, the number from A2 and the date from B2. The serial 45323
        // is 1 February 2024, 31 days after 45292, the first of January.
        f.write(Biff8::cartella(QStringLiteral("Quote"), {QStringLiteral("STUDIO ALFA")}, 1234.56, 45323));
    }
    QString errore;
    auto libro = LettoreExcel::Apri(file, &errore);
    ASSERT_TRUE(libro) << errore.toStdString();
    ASSERT_EQ(libro->fogli().size(), 1);
    const FoglioExcel& f = libro->fogli()[0];
    EXPECT_EQ(f.nome, QStringLiteral("Quote"));
    EXPECT_EQ(f.cella(0, 0).testo, QStringLiteral("STUDIO ALFA"));
    EXPECT_EQ(f.cella(1, 0).tipo, CellaExcel::Tipo::Numero);
    EXPECT_DOUBLE_EQ(f.cella(1, 0).numero, 1234.56);
    EXPECT_EQ(f.cella(1, 1).tipo, CellaExcel::Tipo::Data);
    EXPECT_EQ(f.cella(1, 1).data.date(), QDate(2024, 2, 1));
}

TEST(LettoreExcel, FileNonLeggibili) {
    QTemporaryDir dir;
    struct Caso {
        const char* nome;
        QByteArray contenuto;
    } casi[] = {
        {"rotto.xls", QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(100, '\0')},
        {"rotto.xlsx", QByteArray("PK\x03\x04 non un archivio")},
        {"testo.xlsx", QByteArray("Codice;Importo\r\n")},
    };
    for (const Caso& c : casi) {
        const QString file = dir.filePath(QString::fromLatin1(c.nome));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.contenuto);
        // Closed before reading, so that the bytes are on disk when Apri opens the file by its
        // path.
        f.close();
        QString errore;
        EXPECT_FALSE(LettoreExcel::Apri(file, &errore)) << c.nome;
        // The message must name the file, so the user can tell which one could not be read.
        EXPECT_TRUE(errore.contains(file)) << errore.toStdString();
    }
    QString errore;
    // A missing file follows the same rule as an unreadable one: no workbook, and a reason in
    // errore.
    EXPECT_FALSE(LettoreExcel::Apri(dir.filePath(QStringLiteral("manca.xlsx")), &errore));
    EXPECT_FALSE(errore.isEmpty());
}
