// Workbooks made to hurt the readers: each ends in an error that names the file
// and the place, within a small memory budget, and the program goes on. Every
// read runs in a child process of the test, whose growth of peak resident size
// is measured there.

#include "common/excel/LettoreExcel.h"
#include "common/excel/ModelloExcel.h"
#include "common/testing/Biff8Prova.h"

#include <gtest/gtest.h>
#include <xlsxwriter.h>
#include <zlib.h>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <thread>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A part of a package made of a head, a filler repeated and a tail, so that a
// large part never sits whole in the test's memory.
struct ParteProva {
    // Written in both the local header and the central directory. A sheet gets an empty name from
    // parte() first and its real one later in cartella().
    QByteArray nome;
    QByteArray testa;
    QByteArray riempitivo;
    // How many times the filler is written between head and tail. With 0, as parte() leaves it,
    // the part is just testa followed by coda.
    qint64 volte = 0;
    QByteArray coda;
    // The size written in the headers; -1 for the true one.
    qint64 dimensioneDichiarata = -1;
};

// Appends the low 16 bits, low byte first; higher bits are dropped. le32 is two of these, low half
// first, so 0x04034b50 comes out as the bytes 50 4b 03 04.
void le16(QByteArray& b, quint32 v) {
    b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
}
void le32(QByteArray& b, quint32 v) {
    le16(b, v & 0xFFFF);
    le16(b, v >> 16);
}

// Writes a zip package with deflated parts, headers written as the test says.
bool scriviPacchetto(const QString& file, const QVector<ParteProva>& parti) {
    // The local header comes before the data yet carries its checksum and sizes, so each part is
    // compressed into memory first and written afterwards. Only the compressed bytes are held
    // whole, which for 300 MB of blanks is little.
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly)) return false;
    QByteArray centrale;
    for (const ParteProva& p : parti) {
        z_stream z{};
        // The negative window size asks zlib for a bare deflate stream without its own header and
        // trailer, which is what a zip entry holds.
        deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
        QByteArray compresso;
        uLong crc = crc32(0, nullptr, 0);
        qint64 vera = 0;
        char out[1 << 16];
        // Feeds one piece into the part's single deflate stream. The stream, the checksum and the
        // true size carry over between calls, so head, filler and tail unpack as one run of bytes.
        auto comprimi = [&](const QByteArray& dati, int flush) {
            crc = crc32(crc, reinterpret_cast<const Bytef*>(dati.constData()), dati.size());
            vera += dati.size();
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dati.constData()));
            z.avail_in = dati.size();
            // An output buffer filled to the end may mean more output is waiting, so deflate is
            // called again. Room left over means that this piece has been taken in whole.
            do {
                z.next_out = reinterpret_cast<Bytef*>(out);
                z.avail_out = sizeof out;
                deflate(&z, flush);
                compresso.append(out, sizeof out - z.avail_out);
            } while (z.avail_out == 0);
        };
        comprimi(p.testa, Z_NO_FLUSH);
        QByteArray blocco;
        // Gathers fillers into a block of about 1 MiB, or less when the whole filling is smaller,
        // and only in whole copies. An empty filler makes the second condition 0 < 0, so the loop
        // ends at once.
        while (blocco.size() < (1 << 20) && blocco.size() < p.riempitivo.size() * p.volte)
            blocco += p.riempitivo;
        // Copies of the filler in one block; the 1 avoids dividing by zero when there is no
        // filler. For the 300 MiB of single blanks it is 1,048,576, and the loop below makes 300
        // passes.
        const qint64 perBlocco = p.riempitivo.isEmpty() ? 1 : blocco.size() / p.riempitivo.size();
        for (qint64 fatti = 0; fatti < p.volte; fatti += perBlocco) {
            const qint64 n = std::min(perBlocco, p.volte - fatti);
            // The last pass may need fewer copies than a block holds, so the block is cut to
            // exactly n fillers.
            comprimi(n == perBlocco ? blocco : blocco.left(n * p.riempitivo.size()), Z_NO_FLUSH);
        }
        // Runs even when the tail is empty, because Z_FINISH is what closes the deflate stream.
        comprimi(p.coda, Z_FINISH);
        deflateEnd(&z);
        // Only the unpacked size can be made to lie. The checksum and the compressed size stay
        // true, so a reader still finds where the part's data ends.
        const quint32 dich = p.dimensioneDichiarata >= 0 ? quint32(p.dimensioneDichiarata) : quint32(vera);
        // Taken before the local header is written, since the central directory entry must point
        // at that header and not at the data.
        const quint32 offset = quint32(f.pos());
        QByteArray locale;
        // Order and width of the fields are fixed by the zip format. Method 8 is deflate, and the
        // 32-bit zero after it covers the two 16-bit fields for time and date.
        le32(locale, 0x04034b50);
        le16(locale, 20);
        le16(locale, 0);
        le16(locale, 8);
        le32(locale, 0);
        le32(locale, quint32(crc));
        le32(locale, quint32(compresso.size()));
        le32(locale, dich);
        le16(locale, p.nome.size());
        le16(locale, 0);
        f.write(locale + p.nome);
        f.write(compresso);
        // The directory entry repeats the checksum and sizes of the local header, with the same
        // declared size, so a false size is told alike in both places.
        le32(centrale, 0x02014b50);
        le16(centrale, 20);
        le16(centrale, 20);
        le16(centrale, 0);
        le16(centrale, 8);
        le32(centrale, 0);
        le32(centrale, quint32(crc));
        le32(centrale, quint32(compresso.size()));
        le32(centrale, dich);
        le16(centrale, p.nome.size());
        le16(centrale, 0);
        le16(centrale, 0);
        le16(centrale, 0);
        le16(centrale, 0);
        le32(centrale, 0);
        le32(centrale, offset);
        centrale += p.nome;
    }
    // The central directory starts where the last part ended; the closing record gives readers
    // this position and the directory's length.
    const quint32 inizio = quint32(f.pos());
    QByteArray fine;
    le32(fine, 0x06054b50);
    le16(fine, 0);
    le16(fine, 0);
    // The count is written twice, for this disk and for the whole archive, which are the same in a
    // package of one piece.
    le16(fine, parti.size());
    le16(fine, parti.size());
    le32(fine, centrale.size());
    le32(fine, inizio);
    le16(fine, 0);
    f.write(centrale + fine);
    return true;
}

// A part with all its text in the head, no filler and the true size in its headers.
ParteProva parte(const char* nome, const QByteArray& xml) {
    return {nome, xml, {}, 0, {}};
}

// Leaves the worksheet element open. foglio() closes it, and the cases that need other content
// before or inside sheetData close it themselves.
const QByteArray radiceFoglio =
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";

// The parts of a workbook with the given sheets (each its own part unless told)
// and, when not null, shared strings and styles.
QVector<ParteProva> cartella(const QVector<QByteArray>& fogli, const QByteArray& stringhe = {},
                             const QByteArray& stili = {}, const QVector<int>& partiDeiFogli = {}) {
    // The order of the parts is relied on elsewhere: 0 is the package relationships, 1 the
    // workbook, 2 its relationships, and the sheets start at 3. Tests patch or replace parts 1 and
    // 2 by index, so a new part belongs at the end.
    QVector<ParteProva> p;
    p.push_back(parte("_rels/.rels",
                      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                      "2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"));
    QByteArray libro =
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>";
    QByteArray rels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    const QByteArray tipo = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    // The workbook may declare more sheets than there are parts. With partiDeiFogli holding 300
    // ones, sheets F1 to F300 all point at sheet1.xml, and fogli supplies that one part.
    const int quanti = partiDeiFogli.isEmpty() ? fogli.size() : partiDeiFogli.size();
    for (int i = 0; i < quanti; ++i) {
        const int n = partiDeiFogli.isEmpty() ? i + 1 : partiDeiFogli[i];
        libro += "<sheet name=\"F" + QByteArray::number(i + 1) + "\" sheetId=\"" + QByteArray::number(i + 1) +
                 "\" r:id=\"rId" + QByteArray::number(i + 1) + "\"/>";
        rels += "<Relationship Id=\"rId" + QByteArray::number(i + 1) + "\" Type=\"" + tipo +
                "worksheet\" Target=\"worksheets/sheet" + QByteArray::number(n) + ".xml\"/>";
    }
    libro += "</sheets></workbook>";
    // The test is for null, not for empty: an argument left out adds neither relationship nor
    // part, while an empty but non-null text would still be declared and written.
    if (!stringhe.isNull())
        rels += "<Relationship Id=\"rS\" Type=\"" + tipo + "sharedStrings\" Target=\"sharedStrings.xml\"/>";
    if (!stili.isNull())
        rels += "<Relationship Id=\"rT\" Type=\"" + tipo + "styles\" Target=\"styles.xml\"/>";
    rels += "</Relationships>";
    p.push_back(parte("xl/workbook.xml", libro));
    p.push_back(parte("xl/_rels/workbook.xml.rels", rels));
    // Sheets are added without a name and named in the next loop, where 3 + i skips the three
    // fixed parts.
    for (int i = 0; i < fogli.size(); ++i) p.push_back(parte(nullptr, fogli[i]));
    for (int i = 0; i < fogli.size(); ++i)
        p[3 + i].nome = "xl/worksheets/sheet" + QByteArray::number(i + 1) + ".xml";
    if (!stringhe.isNull()) p.push_back(parte("xl/sharedStrings.xml", stringhe));
    if (!stili.isNull()) p.push_back(parte("xl/styles.xml", stili));
    return p;
}

QByteArray foglio(const QByteArray& righe) {
    return radiceFoglio + "<sheetData>" + righe + "</sheetData></worksheet>";
}

// Result of a read in a form that can cross a process boundary as plain bytes. A new field must be
// added to both the writing and the reading side of inFiglio, and to its header length.
struct Esito {
    bool letto = false;
    QString errore;
    long crescitaKb = 0;  // growth of the peak resident size during the read
    // Size of the first sheet; both stay 0 when the read fails or the workbook has no sheets.
    int righe = 0, colonne = 0;
};

// Runs a read in a child of the test and measures it there.
Esito inFiglio(const std::function<Esito()>& lettura) {
    int tubo[2];
    if (pipe(tubo) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(tubo[0]);
        // A guard for the machine, far above the budget the test checks.
        const rlimit tetto{4LL << 30, 4LL << 30};
        setrlimit(RLIMIT_DATA, &tetto);
        rusage prima{}, dopo{};
        getrusage(RUSAGE_SELF, &prima);
        Esito e = lettura();
        getrusage(RUSAGE_SELF, &dopo);
        e.crescitaKb = dopo.ru_maxrss - prima.ru_maxrss;
        const QByteArray testo = e.errore.toUtf8();
        // Layout: one byte for letto, then crescitaKb, righe and colonne in native form, then the
        // UTF-8 message up to the end of the pipe. Both ends are the same program, so sizes and
        // byte order agree.
        QByteArray out;
        out.append(char(e.letto));
        out.append(reinterpret_cast<const char*>(&e.crescitaKb), sizeof e.crescitaKb);
        out.append(reinterpret_cast<const char*>(&e.righe), sizeof e.righe);
        out.append(reinterpret_cast<const char*>(&e.colonne), sizeof e.colonne);
        out.append(testo);
        (void)!write(tubo[1], out.constData(), out.size());
        // Leaves at once. Returning would run the rest of the test a second time in the child,
        // whose copy of the QTemporaryDir would then delete the files the parent still uses.
        _exit(0);
    }
    // Without this the parent would hold a write end of the pipe itself, and the read loop would
    // never see its end.
    close(tubo[1]);
    QByteArray in;
    char buf[4096];
    // The pipe is emptied before waitpid: a child blocked on a full pipe could not exit, and the
    // parent would wait for it forever.
    for (ssize_t n; (n = read(tubo[0], buf, sizeof buf)) > 0;) in.append(buf, n);
    close(tubo[0]);
    int stato = 0;
    waitpid(pid, &stato, 0);
    Esito e;
    const qsizetype testa = 1 + sizeof e.crescitaKb + 2 * sizeof(int);
    // A child ended by a signal, or one that sent less than the fixed head, becomes an error with
    // a text of its own. It lacks the "Il file" the tests look for, so a crash can't pass as a
    // clean refusal.
    if (!WIFEXITED(stato) || in.size() < testa) {
        e.errore = QStringLiteral("il processo di prova è terminato male");
        return e;
    }
    e.letto = in[0] != 0;
    // Copied with memcpy because the one-byte flag in front leaves these numbers unaligned.
    memcpy(&e.crescitaKb, in.constData() + 1, sizeof e.crescitaKb);
    memcpy(&e.righe, in.constData() + 1 + sizeof e.crescitaKb, sizeof(int));
    memcpy(&e.colonne, in.constData() + 1 + sizeof e.crescitaKb + sizeof(int), sizeof(int));
    e.errore = QString::fromUtf8(in.mid(testa));
    return e;
}

// The workbook lives and dies in the child; only the message and the first sheet's size come back.
// Tests that look at cells call Apri directly.
Esito leggiExcel(const QString& file, const LimitiExcel& limiti = LimitiExcel()) {
    return inFiglio([&] {
        Esito e;
        auto libro = LettoreExcel::Apri(file, &e.errore, limiti);
        e.letto = libro.has_value();
        if (libro && !libro->fogli().isEmpty()) {
            e.righe = libro->fogli()[0].righe;
            e.colonne = libro->fogli()[0].colonne;
        }
        return e;
    });
}

// 64 MiB, in the KB that ru_maxrss counts on Linux. Holding the 300 MiB part unpacked would go far
// beyond it.
constexpr long BudgetKb = 64 * 1024;

}  // namespace

TEST(LettoriOstili, CartelleXlsxRifiutateConErroreChiaro) {
    QTemporaryDir dir;
    // Each entity repeats the one before it 16 times, so f stands for 16^5 = 1,048,576 copies of
    // a, and the text for four times that. The error expected is about the declaration itself, not
    // about the expansion.
    const QByteArray risate =
        "<!DOCTYPE sst [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
        "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
        "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
        "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">]>"
        "<sst><si><t>&f;&f;&f;&f;</t></si></sst>";
    // A valid sheet, so that in the cases built on it the error comes from another part or from a
    // limit.
    const QByteArray unaCella = foglio("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");

    // A sheet whose one part unpacks to 300 MB of blanks from a few MB.
    ParteProva bomba{"", radiceFoglio + "<sheetData>", " ", 300LL * 1024 * 1024, "</sheetData></worksheet>"};
    // Takes the workbook and relationships of a one-sheet book and puts the large part in place of
    // its sheet. push_back copies bomba, so a later call with another declared size leaves earlier
    // packages as they were.
    auto conBomba = [&](qint64 dichiarata) {
        auto p = cartella({});
        bomba.nome = "xl/worksheets/sheet1.xml";
        bomba.dimensioneDichiarata = dichiarata;
        p.push_back(bomba);
        auto libro = cartella({unaCella});
        p[1] = libro[1];
        p[2] = libro[2];
        return p;
    };
    QVector<int> stessaParte(300, 1);
    // Set so that only the package limit is reached: each mezzoMega sheet is about 600,000 bytes,
    // under the 1,048,576 of a part, while six make about 3,600,000, over the 3,145,728 of the
    // package.
    LimitiExcel piccoli;
    piccoli.parte = 1 << 20;
    piccoli.pacchetto = 3 << 20;
    LimitiExcel dueFogli;
    dueFogli.fogli = 2;
    // Two sheets of two cells each stay within 3 on their own and reach 4 together, so the case
    // passes only if cells are counted across the workbook.
    LimitiExcel treCelle;
    treCelle.celle = 3;
    const QByteArray dueCelle = foglio("<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><v>2</v></c></row>");
    const QByteArray mezzoMega =
        foglio("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>" + QByteArray(600000, ' '));

    // Several cases sit just past an edge: XFE is column 16385, one after the last, XFD; row
    // 1048577 is one past the last; 2147483648 is one more than a signed 32-bit integer holds. The
    // shared string index 7 points into a table of one string.
    struct Caso {
        const char* nome;
        QVector<ParteProva> parti;
        // A piece of the message, not the whole; the path in front of it is checked separately for
        // every case.
        const char* atteso;
        LimitiExcel limiti = LimitiExcel();
    } casi[] = {
        {"entita.xlsx", cartella({unaCella}, risate),
         "xl/sharedStrings.xml: riga 1: dichiarazione del tipo di documento non ammessa"},
        {"dtd-libro.xlsx",
         [&] {
             auto p = cartella({unaCella});
             p[1].testa.prepend("<!DOCTYPE workbook>");
             return p;
         }(),
         "xl/workbook.xml: riga 1: dichiarazione del tipo di documento non ammessa"},
        {"fogli-stessa-parte.xlsx", cartella({unaCella}, {}, {}, stessaParte),
         "il foglio F2 usa la parte del foglio F1"},
        {"bomba.xlsx", conBomba(-1), "parte più grande del limite"},
        {"bomba-mentita.xlsx", conBomba(1000), "xl/worksheets/sheet1.xml"},
        {"pacchetto.xlsx", cartella({mezzoMega, mezzoMega, mezzoMega, mezzoMega, mezzoMega, mezzoMega}),
         "la cartella supera il limite", piccoli},
        {"fogli.xlsx", cartella({unaCella, unaCella, unaCella}), "xl/workbook.xml: riga 1: più di 2 fogli",
         dueFogli},
        {"celle.xlsx", cartella({dueCelle, dueCelle}), "la cartella ha troppe celle", treCelle},
        {"stringhe-rotte.xlsx", cartella({unaCella}, "<sst><si><t>rotto</si></sst>"),
         "xl/sharedStrings.xml: XML non valido alla riga 1"},
        {"stili-rotti.xlsx", cartella({unaCella}, {}, "<styleSheet><cellXfs>"),
         "xl/styles.xml: XML non valido"},
        {"indice-stringa.xlsx",
         cartella({foglio("<row r=\"1\"><c r=\"B1\" t=\"s\"><v>7</v></c></row>")},
                  "<sst><si><t>x</t></si></sst>"),
         "foglio F1, xl/worksheets/sheet1.xml: riga 1: cella B1: stringa condivisa \"7\" inesistente"},
        {"colonna-fuori.xlsx", cartella({foglio("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>")}),
         "cella \"XFE1\" fuori dal foglio"},
        {"riga-zero.xlsx", cartella({foglio("<row r=\"1\"><c r=\"A0\"><v>1</v></c></row>")}),
         "cella \"A0\" fuori dal foglio"},
        {"riga-enorme.xlsx", cartella({foglio("<row r=\"2147483648\"><c><v>1</v></c></row>")}),
         "riga \"2147483648\" fuori dal foglio"},
        {"riga-oltre.xlsx", cartella({foglio("<row r=\"1048577\"><c><v>1</v></c></row>")}),
         "riga \"1048577\" fuori dal foglio"},
        {"numero.xlsx", cartella({foglio("<row r=\"1\"><c r=\"C1\"><v>1,5x</v></c></row>")}),
         "cella C1: numero \"1,5x\" non valido"},
    };
    for (const Caso& c : casi) {
        const QString file = dir.filePath(QString::fromLatin1(c.nome));
        ASSERT_TRUE(scriviPacchetto(file, c.parti)) << c.nome;
        const Esito e = leggiExcel(file, c.limiti);
        EXPECT_FALSE(e.letto) << c.nome;
        EXPECT_TRUE(e.errore.startsWith(QStringLiteral("Il file ") + file)) << e.errore.toStdString();
        EXPECT_TRUE(e.errore.contains(QString::fromUtf8(c.atteso)))
            << c.nome << ": " << e.errore.toStdString();
        EXPECT_LT(e.crescitaKb, BudgetKb) << c.nome;
        // Keeps one package on disk at a time.
        QFile::remove(file);
    }
}

// The two cells sit in opposite corners of a grid of 1,048,576 by 16,384, over 17 thousand million
// positions. Even one bit for each would take 2 GiB, so the 8 MiB allowed here can't be met by
// storing the grid.
TEST(LettoriOstili, MemoriaSecondoLeCellePresentiNonLeDimensioniDichiarate) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("angoli.xlsx"));
    // Built from radiceFoglio because the dimension element must come before sheetData, which
    // foglio() opens right away.
    ASSERT_TRUE(scriviPacchetto(
        file,
        cartella({radiceFoglio +
                  "<dimension ref=\"A1:XFD1048576\"/><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
                  "<row r=\"1048576\"><c r=\"XFD1048576\" t=\"inlineStr\"><is><t>fine</t></is></c></row>"
                  "</sheetData></worksheet>"})));
    const Esito e = leggiExcel(file);
    ASSERT_TRUE(e.letto) << e.errore.toStdString();
    EXPECT_EQ(e.righe, 1048576);
    EXPECT_EQ(e.colonne, 16384);
    EXPECT_LT(e.crescitaKb, 8 * 1024);
}

TEST(LettoriOstili, CelleDiOgniTipoLetteDalFlusso) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tipi.xlsx"));
    // String 1 is split into two runs that must be joined, with the phonetic text left out. The
    // blank after "Ordine" must survive although its run doesn't ask for it with xml:space.
    const QByteArray stringhe =
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>zero</t></si>"
        "<si><r><t>Ordine </t></r><r><t xml:space=\"preserve\">&amp; Albo</t></r>"
        "<rPh><t>FONETICA</t></rPh></si></sst>";
    // A cell's s counts within cellXfs alone. If the entry of cellStyleXfs were counted too, s="0"
    // would land on the date format and -0.5 would no longer be read as a number.
    const QByteArray stili =
        "<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\"/></numFmts>"
        "<cellStyleXfs><xf numFmtId=\"164\"/></cellStyleXfs>"
        "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/></cellXfs></styleSheet>";
    // Cells and rows without a reference take the place after the previous one: the first row
    // fills A2 to D2, the second becomes row 3 and fills B3 to D3. Hence 3 rows, counting the
    // empty first one, and 4 columns.
    ASSERT_TRUE(scriviPacchetto(
        file,
        cartella({foglio("<row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c><c t=\"b\"><v>1</v></c>"
                         "<c s=\"1\"><v>45323.5</v></c><c s=\"0\"><v>-0.5</v></c></row>"
                         "<row><c r=\"B3\" t=\"inlineStr\"><is><t>in &lt;riga&gt;</t></is></c>"
                         "<c t=\"d\"><v>2024-02-01T00:00:00</v></c><c t=\"e\"><v>#DIV/0!</v></c></row>")},
                 stringhe, stili)));
    QString errore;
    auto libro = LettoreExcel::Apri(file, &errore);
    ASSERT_TRUE(libro) << errore.toStdString();
    const FoglioExcel& f = libro->fogli()[0];
    EXPECT_EQ(f.righe, 3);
    EXPECT_EQ(f.colonne, 4);
    // Indices start from zero with the row first, so this is A2.
    EXPECT_EQ(f.cella(1, 0).testo, QStringLiteral("Ordine & Albo"));
    EXPECT_EQ(f.cella(1, 1).tipo, CellaExcel::Tipo::Booleano);
    EXPECT_EQ(f.cella(1, 2).tipo, CellaExcel::Tipo::Data);
    // 45323 is the day number of 1 February 2024, and the half is noon.
    EXPECT_EQ(f.cella(1, 2).data, QDateTime(QDate(2024, 2, 1), QTime(12, 0)));
    EXPECT_EQ(f.cella(1, 3).tipo, CellaExcel::Tipo::Numero);
    EXPECT_DOUBLE_EQ(f.cella(1, 3).numero, -0.5);
    EXPECT_EQ(f.cella(2, 1).testo, QStringLiteral("in <riga>"));
    EXPECT_EQ(f.cella(2, 2).data.date(), QDate(2024, 2, 1));
    EXPECT_EQ(f.cella(2, 3).tipo, CellaExcel::Tipo::Errore);
}

TEST(LettoriOstili, XlsCheDichiaraTroppeCelleRifiutato) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("quaranta.xls"));
    {
        // The inner block closes the file at its end, so the bytes are on disk before the size is
        // taken and the read begins.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Biff8::cartella(QStringLiteral("Quote"), {QStringLiteral("A")}, 1, 45323, 40, 65536, 256));
    }
    // The refusal expected below weighs the declared cells against the size of the file, so the
    // case has a meaning only while the file stays small.
    ASSERT_LT(QFileInfo(file).size(), 16 * 1024);
    const Esito e = leggiExcel(file);
    EXPECT_FALSE(e.letto);
    EXPECT_TRUE(e.errore.contains(QStringLiteral("Il file ") + file)) << e.errore.toStdString();
    EXPECT_TRUE(e.errore.contains(QStringLiteral("troppe per la dimensione del file")))
        << e.errore.toStdString();
    EXPECT_LT(e.crescitaKb, BudgetKb);
}

namespace {
// SIGSEGV is the signal 11 named in the expected message. It ends whichever process runs this
// function.
void schianto() {
    std::raise(SIGSEGV);
}
// Never returns, so only a time limit enforced from outside can end the read.
void attesa() {
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(10));
}
void voracita() {
    // Touches what it takes, until the child's memory limit stops it.
    for (;;) {
        // Nothing is freed. With the 256 MiB set by the test, fewer than 17 blocks of 16 MiB can
        // fit. Writing to them matters, since pages never touched may take no real memory.
        char* p = static_cast<char*>(malloc(16 << 20));
        if (!p) throw std::bad_alloc();
        memset(p, 1, 16 << 20);
    }
}
}  // namespace

// Apri is called here in the test's own process, so a fault that got out of the reader's child
// would bring down or hang the whole test program.
TEST(LettoriOstili, GuastoDellaLibreriaXlsRestaNelFiglio) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("buono.xls"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Biff8::cartella(QStringLiteral("Quote"), {QStringLiteral("STUDIO ALFA")}, 1234.56, 45323));
    }
    LimitiExcel limiti;
    // Serves the voracita case, but stays in force for the good read at the end, as do the 20
    // seconds left by the last case.
    limiti.memoriaXls = 256LL << 20;
    struct Caso {
        void (*lettura)();
        // One second for attesa, which uses up its whole time; the other two should fail long
        // before their 20.
        int secondi;
        const char* atteso;
    } casi[] = {
        {&schianto, 20, "la lettura si è interrotta (segnale 11)"},
        {&attesa, 1, "tempo massimo di 1 secondi"},
        {&voracita, 20, "memoria insufficiente"},
    };
    for (const Caso& c : casi) {
        LettoreExcel::SostituisciLetturaXls(c.lettura);
        limiti.secondiXls = c.secondi;
        QString errore;
        // The checks in this loop are EXPECT and not ASSERT: an ASSERT would leave the test before
        // the replaced read function is put back, and later tests in this process could meet it.
        EXPECT_FALSE(LettoreExcel::Apri(file, &errore, limiti));
        EXPECT_TRUE(errore.startsWith(QStringLiteral("Il file ") + file)) << errore.toStdString();
        EXPECT_TRUE(errore.contains(QString::fromUtf8(c.atteso))) << c.atteso << ": " << errore.toStdString();
    }
    // This process goes on, and reads the same file once the library behaves.
    LettoreExcel::SostituisciLetturaXls(nullptr);
    QString errore;
    auto libro = LettoreExcel::Apri(file, &errore, limiti);
    ASSERT_TRUE(libro) << errore.toStdString();
    EXPECT_EQ(libro->fogli()[0].cella(0, 0).testo, QStringLiteral("STUDIO ALFA"));
}

// --- the template filler ----------------------------------------------------------------

TEST(ModelloExcel, SalvataggioFallitoLasciaModelloEDestinazione) {
    QTemporaryDir dir;
    const QString modello = dir.filePath(QStringLiteral("modello.xlsx"));
    {
        lxw_workbook* wb = workbook_new(QFile::encodeName(modello).constData());
        lxw_worksheet* ws = workbook_add_worksheet(wb, "Prospetto");
        // Row and column start from zero, so 1, 1 is B2, the cell that the name Totale points to.
        worksheet_write_number(ws, 1, 1, 0, nullptr);
        workbook_define_name(wb, "Totale", "=Prospetto!$B$2");
        ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    }
    // Gives empty bytes when the file can't be opened, so a template that had vanished would also
    // fail the comparisons below.
    auto contenuto = [](const QString& f) {
        QFile x(f);
        return x.open(QIODevice::ReadOnly) ? x.readAll() : QByteArray();
    };
    const QByteArray originale = contenuto(modello);
    ModelloExcel m;
    QString errore;
    ASSERT_TRUE(m.Apri(modello, &errore)) << errore.toStdString();
    // This value is set once and must outlive the refused save: the good save at the end writes
    // the same m, with no second call to Imposta.
    ASSERT_TRUE(m.Imposta(QStringLiteral("Totale"), 5));

    // Onto the template itself: refused, the template kept.
    EXPECT_FALSE(m.Salva(modello, &errore));
    EXPECT_TRUE(errore.contains(QStringLiteral("il modello stesso"))) << errore.toStdString();
    EXPECT_EQ(contenuto(modello), originale);

    // A save that fails half-way leaves the earlier destination as it was and no
    // file beside it.
    const QString destinazione = dir.filePath(QStringLiteral("prospetto.xlsx"));
    {
        QFile d(destinazione);
        ASSERT_TRUE(d.open(QIODevice::WriteOnly));
        d.write("versione precedente");
    }
    ModelloExcel rotto;
    const QString modelloRotto = dir.filePath(QStringLiteral("rotto.xlsx"));
    // The declaration sits in the sheet, not in the workbook. Apri and Imposta are expected to
    // succeed, and the error to appear only in Salva, when the save is already under way.
    auto parti = cartella({"<!DOCTYPE worksheet>" + foglio({})});
    // Part 1 is the workbook. F1 here is the name cartella() gives the first sheet, not a cell, so
    // Totale points to B2 of that sheet.
    parti[1].testa.replace("</workbook>",
                           "<definedNames><definedName name=\"Totale\">F1!$B$2</definedName>"
                           "</definedNames></workbook>");
    ASSERT_TRUE(scriviPacchetto(modelloRotto, parti));
    const QByteArray originaleRotto = contenuto(modelloRotto);
    ASSERT_TRUE(rotto.Apri(modelloRotto, &errore)) << errore.toStdString();
    ASSERT_TRUE(rotto.Imposta(QStringLiteral("Totale"), 5));
    EXPECT_FALSE(rotto.Salva(destinazione, &errore));
    EXPECT_TRUE(errore.contains(QStringLiteral("dichiarazione del tipo di documento")))
        << errore.toStdString();
    EXPECT_EQ(contenuto(destinazione), QByteArray("versione precedente"));
    EXPECT_EQ(contenuto(modelloRotto), originaleRotto);
    // The three are modello.xlsx, prospetto.xlsx and rotto.xlsx. Hidden files are listed too, so a
    // temporary file with a leading dot would be counted.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);

    // A good save replaces the earlier destination whole.
    ASSERT_TRUE(m.Salva(destinazione, &errore)) << errore.toStdString();
    // Reads the result back through the other class, so the value is checked as stored in the file
    // and not as remembered by m.
    auto libro = LettoreExcel::Apri(destinazione, &errore);
    ASSERT_TRUE(libro) << errore.toStdString();
    EXPECT_DOUBLE_EQ(libro->valoreNome(QStringLiteral("Totale")).numero, 5.0);
    EXPECT_EQ(contenuto(modello), originale);
}
