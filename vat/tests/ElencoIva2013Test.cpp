// The communication of VAT-relevant operations in the 2013 layout: the rows by
// party and quadro with their checks, the modules, the cells of the C records,
// the records A, B, E, Z, and the reading of a file back.

#include "common/db/Db.h"
#include "common/run/Seams.h"
#include "parties/widgets/ServiziAnagrafiche.h"
#include "vat/claElencoIva2013.h"
#include "vat/claElencoIvaDL78.h"
#include "vat/tests/ElencoProva.h"
#include "vat/tests/IvaProva.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using prova::campo;
using prova::cent;
using prova::partitaIva;

namespace {

// Drives the list through its public calls and judges it by the bytes of the file it leaves. A
// test adds documents with AddDoc, which gathers them into rows by party and quadro, then calls
// Elabora to write the file and cuts the records into cells by position. Non-resident parties must
// be put in CliFor with estero before AddDoc is called for them. The work table TmpECF and the
// table TmpFileECF filled by ControllaFile are queried for what the file does not show. Ente data
// and pickers are global, so they outlive the lists made here.
class ElencoIva2013 : public prova::IvaProva {
  protected:
    // A skip in the base SetUp returns only from that function, so it is tested again here before
    // anything is prepared. The CodAteco set here comes back in record B, right after the entity's
    // fiscal code.
    void SetUp() override {
        IvaProva::SetUp();
        if (IsSkipped()) return;
        prova::enteValido();
        Globale::Ente().CodAteco = u"841100"_s;
        file_ = dir_.filePath(u"elenco.ecf"_s);
    }
    int anno() const override { return 2013; }
    // Reads the file afresh at each call, so it must follow the Elabora whose output is wanted.
    // 1898 is the record length without its line ending.
    QList<QByteArray> righe() { return prova::righe(file_, 1898); }
    // The cells of the C records: module -> list of (code, value) by record.
    static QList<QList<std::pair<QByteArray, QByteArray>>> celle(const QList<QByteArray>& l,
                                                                 QList<int>* moduli) {
        // Only C records are taken; the module number of each is appended to moduli, so both lists
        // share their indexes. Two records with the same number mean that a module ran over into a
        // second record.
        QList<QList<std::pair<QByteArray, QByteArray>>> out;
        for (const QByteArray& r : l) {
            if (r.at(0) != 'C') continue;
            moduli->append(campo(r, 18, 8).toInt());
            QList<std::pair<QByteArray, QByteArray>> c;
            // Positions count from 1. Cells of 24 characters, 8 of code and 16 of value, run from
            // 90 to 1889: 1800 / 24 = 75 cells, the last one starting at 1866.
            for (int p = 90; p + 23 <= 1889; p += 24) {
                // The whole cell is tested, not just its value: a code with a blank value, such as
                // a missing birth date, is still a cell. The first cell blank throughout ends the
                // record, so a gap would hide what comes after it.
                if (campo(r, p, 24).trimmed().isEmpty()) break;
                c.append({campo(r, p, 8), campo(r, p + 8, 16)});
            }
            out.append(c);
        }
        return out;
    }
    // The first name is fixed to Anna and no birth data is set. An empty cognome on a natural
    // person therefore gives a party with a first name but no surname.
    void estero(qint32 codice, bool personaFisica, const QString& ragSoc, const QString& cognome,
                const QString& codStato = u"FRA"_s) {
        c().exec(
            u"INSERT INTO CliFor (Codice, RagSoc, FlPersonaFisica, Cognome, Nome, Localita, Indirizzo, "
            u"CodStato, Provincia) VALUES (?, ?, ?, ?, 'Anna', 'Parigi', 'Rue 1', ?, 'EE')"_s,
            {codice, ragSoc, personaFisica, cognome, codStato});
    }
    // A new directory for each test, removed with the fixture, so the checks on directory contents
    // see only what that test wrote.
    QTemporaryDir dir_;
    QString file_;
};

// The counts are chosen to land on the edge of a record: 3 x 13 + 10 x 3 = 69 cells, then a
// non-resident whose long name takes three cells. The 75th cell is BL001010 and the next one,
// BL002002, has to open a second record with module number 1 again.
TEST_P(ElencoIva2013, CellsFillTheRecordAndContinueInTheSameModule) {
    claElencoIva2013 e;
    ASSERT_TRUE(e.creata());
    // Three invoice rows of thirteen cells, ten rows without invoice of three.
    for (int i = 1; i <= 3; ++i) {
        const QString p = partitaIva(i);
        // The first argument is the kind of operation. Kinds 0 to 3 of one party go into different
        // columns of the same FA row: one identifier, two counters and 3 + 3 + 2 + 2 amounts make
        // its thirteen cells.
        ASSERT_TRUE(e.AddDoc(0, i, u"PV"_s, p, p, cent(123499), cent(100), cent(100), {}, false));
        ASSERT_TRUE(e.AddDoc(1, i, u"PV"_s, p, p, cent(100), cent(100), cent(100), {}, false));
        ASSERT_TRUE(e.AddDoc(2, i, u"PV"_s, p, p, cent(100), cent(-550), {}, {}, false));
        ASSERT_TRUE(e.AddDoc(3, i, u"PV"_s, p, p, cent(100), cent(100), {}, {}, false));
    }
    for (int i = 11; i <= 20; ++i)
        ASSERT_TRUE(e.AddDoc(4, i, u"PV"_s, partitaIva(i), {}, cent(400000), {}, {}, {}, false));
    // A non-resident company with a name of 40 characters: its cells reach the 76th.
    const QString nome = u"Compagnie Generale des Eaux et du Gaz SAS"_s.left(40);
    // Must come before AddDoc. The party has no fiscal code or VAT number, which for a
    // non-resident leaves a note on the row but does not stop Elabora.
    estero(90, false, nome, {});
    ASSERT_TRUE(e.AddDoc(0, 90, u"EE"_s, {}, {}, cent(500000), cent(100000), {}, {}, false));
    EXPECT_TRUE(e.Righe().last().Nota.startsWith(u"Soggetto non residente in Italia\r\n"_s));
    ASSERT_TRUE(e.Elabora(file_, {}, 0, {}, {})) << e.MsgErr.toStdString();

    const QList<QByteArray> l = righe();
    ASSERT_EQ(l.size(), 6);  // A, B, two C of module 1, E, Z
    // With no intermediary given, the supplier type is 01 and the identifier is the entity's own.
    EXPECT_EQ(campo(l[0], 16, 23),
              "NSP0001"
              "01234567897     ");
    EXPECT_EQ(campo(l[1], 118, 3), "111");
    EXPECT_EQ(campo(l[1], 130, 17), "01234567897841100");
    EXPECT_EQ(campo(l[1], 376, 4), "2013");
    // The intermediary's number, commitment and date are filled with zeros when not given, with
    // one blank between commitment and date.
    EXPECT_EQ(campo(l[1], 587, 15), "000000 00000000");
    QList<int> moduli;
    const auto c = celle(l, &moduli);
    ASSERT_EQ(c.size(), 2);
    EXPECT_EQ(moduli, QList<int>({1, 1}));
    EXPECT_EQ(c[0].size(), 75);
    EXPECT_EQ(c[1].first().first, "BL002002");
    EXPECT_EQ(c[0][0], std::make_pair(QByteArray("FA001001"), partitaIva(1).toLatin1() + "     "));
    // Amounts are cut to whole units, not rounded: 1234.99 is written 1234, and -5.50 below
    // becomes -5, towards zero.
    EXPECT_EQ(c[0][3], std::make_pair(QByteArray("FA001007"), QByteArray(12, ' ') + "1234"));
    EXPECT_EQ(c[0][7], std::make_pair(QByteArray("FA001011"), QByteArray(14, ' ') + "-5"));
    // A value longer than 16 characters continues in cells with the same code, each opening with a
    // plus sign that leaves 15 for text. The 40 characters split as 16 + 15 + 9, and the last cell
    // is padded with 6 blanks.
    EXPECT_EQ(c[0][69], std::make_pair(QByteArray("BL001007"), nome.left(16).toLatin1()));
    EXPECT_EQ(c[0][70], std::make_pair(QByteArray("BL001007"), "+" + nome.mid(16, 15).toLatin1()));
    EXPECT_EQ(c[0][71].second, ("+" + nome.mid(31)).toLatin1() + QByteArray(6, ' '));
    EXPECT_EQ(c[0][74].first, "BL001010");
    EXPECT_EQ(l[4].at(0), 'E');
    // Record E counts rows by quadro, not records or cells: 3 FA, 10 SA and 1 BL.
    EXPECT_EQ(campo(l[4], 90, 72), "TA001001" + QByteArray(15, ' ') + "3" + "TA002001" + QByteArray(14, ' ') +
                                       "10" + "TA003002" + QByteArray(15, ' ') + "1");
    // Four counters of nine digits; the second is the number of C records, 2 here because the
    // continuation counts as well.
    EXPECT_EQ(campo(l[5], 16, 36), "000000001000000002000000000000000001");
}

// A module holds up to three FA rows, ten SA rows and one BL row, and each quadro fills its
// modules on its own. Four FA, eleven SA and two BL rows therefore all spill into module 2,
// although they were added interleaved.
TEST_P(ElencoIva2013, ModulesByKindInInsertionOrder) {
    claElencoIva2013 e;
    estero(91, true, u"Anna Rossi"_s, {});  // no surname: no BL001001
    estero(92, true, u"Mario Bianchi"_s, u"Bianchi"_s);
    for (int i = 1; i <= 11; ++i)
        ASSERT_TRUE(e.AddDoc(4, 100 + i, u"PV"_s, partitaIva(100 + i), {}, cent(400000), {}, {}, {}, false));
    ASSERT_TRUE(e.AddDoc(0, 91, u"EE"_s, {}, {}, cent(10000), {}, {}, {}, false));
    for (int i = 1; i <= 4; ++i)
        ASSERT_TRUE(e.AddDoc(0, i, u"PV"_s, partitaIva(i), partitaIva(i), cent(10000), {}, {}, {}, false));
    ASSERT_TRUE(e.AddDoc(0, 92, u"EE"_s, {}, {}, cent(10000), {}, {}, {}, false));
    ASSERT_TRUE(e.Elabora(file_, u"RSSMRA85T10A562S"_s, 12, u"2"_s, u"01012014"_s)) << e.MsgErr.toStdString();
    const QList<QByteArray> l = righe();
    // With an intermediary the supplier type becomes 10 and its fiscal code takes the place of the
    // entity's.
    EXPECT_EQ(campo(l[0], 21, 18), "10RSSMRA85T10A562S");
    // The number 12 is padded to 00012, followed directly by the commitment 2, a blank and the
    // date.
    EXPECT_EQ(campo(l[1], 571, 31), "RSSMRA85T10A562S000122 01012014");
    QList<int> moduli;
    const auto cc = celle(l, &moduli);
    ASSERT_EQ(moduli, QList<int>({1, 2}));
    QStringList codici1, codici2;
    for (const auto& x : cc[0]) codici1 << QString::fromLatin1(x.first);
    for (const auto& x : cc[1]) codici2 << QString::fromLatin1(x.first);
    EXPECT_TRUE(codici1.contains(u"FA003001"_s));
    EXPECT_FALSE(codici1.contains(u"FA004001"_s));
    EXPECT_TRUE(codici1.contains(u"SA010001"_s));
    EXPECT_FALSE(codici1.contains(u"BL001001"_s));  // the first non-resident has no surname
    EXPECT_TRUE(codici1.contains(u"BL001002"_s));
    const int data = int(codici1.indexOf(u"BL001003"_s));
    // Stops the test if the cell is absent, since indexOf would give -1 and the next access would
    // be out of range.
    ASSERT_GE(data, 0);
    // An unknown birth date still gets its cell, with sixteen blanks as value.
    EXPECT_EQ(cc[0][data].second, QByteArray(16, ' '));
    EXPECT_EQ(codici2.mid(0, 1), QStringList{u"FA001001"_s});
    EXPECT_EQ(cc[1][0].second.trimmed(), partitaIva(4).toLatin1());  // the fourth made, not another
    EXPECT_TRUE(codici2.contains(u"SA001001"_s));
    // Party 111 is the eleventh SA row, the first one past the ten of module 1.
    EXPECT_EQ(cc[1][codici2.indexOf(u"SA001001"_s)].second.trimmed(), partitaIva(111).toLatin1());
    EXPECT_TRUE(codici2.contains(u"BL001001"_s));
    // The sort key is the module in seven digits, a letter for the quadro and, for SA, the place
    // within the module. The first row added is an SA row, so it gets module 1, B, place 1; a BL
    // row needs no place, being alone in its module.
    EXPECT_EQ(e.Righe()[0].Ordinamento, u"0000001B0000001"_s);
    EXPECT_EQ(c().scalar(u"SELECT Ordinamento FROM TmpECF WHERE CliFor = 92"_s).toString(), u"0000002C"_s);

    // Another list made a table of the same name meanwhile: the next file writes the rows again.
    { claElencoIvaDL78 altra; }
    // Rows are kept in the object as well as in TmpECF, so Elabora can fill the table again.
    // Without that, the query below would find the other list's table.
    ASSERT_TRUE(e.Elabora(file_, u"RSSMRA85T10A562S"_s, 12, u"2"_s, u"01012014"_s));
    EXPECT_EQ(c().scalar(u"SELECT Ordinamento FROM TmpECF WHERE CliFor = 92"_s).toString(), u"0000002C"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TmpECF"_s), e.Righe().size());
}

// Three outcomes are kept apart: a row with an exclusion note stays in the list but not in the
// file, a San Marino purchase is refused by AddDoc, and a wrong identifier is accepted by AddDoc
// but makes Elabora fail.
TEST_P(ElencoIva2013, ChecksRefusalsAndExcludedOnly) {
    estero(93, false, u"Sammarinese"_s, {}, u"037"_s);
    claElencoIva2013 e;
    ASSERT_TRUE(
        e.AddDoc(1, 1, u"PV"_s, partitaIva(1), partitaIva(1), cent(100), {}, {}, u"Escluso\r\n"_s, false));
    ASSERT_TRUE(e.AddDoc(0, 93, u"EE"_s, {}, {}, cent(100), {}, {}, u"Escluso\r\n"_s, false));
    // A purchase from San Marino cannot be communicated in this form.
    EXPECT_FALSE(e.AddDoc(1, 93, u"EE"_s, {}, {}, cent(100), {}, {}, {}, false));
    EXPECT_TRUE(
        prompt_->last().startsWith(u"Attenzione: la dichiarazione comprende un'anagrafica di San Marino "
                                   u"(Sammarinese)"_s));
    // The refused purchase left no row behind, so the indexes used further down still hold.
    EXPECT_EQ(e.Righe().size(), 2);
    // The amount of an excluded document is gathered in ImponibileOut, apart from the amounts to
    // be communicated.
    EXPECT_EQ(e.Righe()[0].ImponibileOut, cent(100));
    {
        // Its active invoices are communicated in quadro BL.
        claElencoIva2013 vendite;
        ASSERT_TRUE(vendite.AddDoc(0, 93, u"EE"_s, {}, {}, cent(100), cent(22), {}, {}, false));
        ASSERT_EQ(vendite.Righe().size(), 1);
        EXPECT_EQ(vendite.Righe()[0].Quadro, u"BL"_s);
        EXPECT_EQ(vendite.Righe()[0].BL003001, cent(100));
        EXPECT_EQ(vendite.Righe()[0].BL003002, cent(22));
    }
    ASSERT_TRUE(e.Elabora(file_, {}, 0, {}, {})) << e.MsgErr.toStdString();
    const QList<QByteArray> l = righe();
    ASSERT_EQ(l.size(), 4);
    // With only excluded rows the file is still produced, without C records, and the trailer
    // counts zero of them.
    EXPECT_EQ(QByteArray() + l[0].at(0) + l[1].at(0) + l[2].at(0) + l[3].at(0), "ABEZ");
    EXPECT_EQ(campo(l[3], 25, 9), "000000000");
    QFile f(file_);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray prima = f.readAll();
    f.close();

    // Errors of the identifiers block the file and leave the earlier one as it was.
    ASSERT_TRUE(e.AddDoc(0, 2, u"PV"_s, {}, {}, cent(100), {}, {}, {}, false));
    // Ends in X where the valid code used elsewhere ends in S, so only the check character is
    // wrong. The VAT number of the next party likewise has eleven digits but fails its check
    // digit.
    ASSERT_TRUE(e.AddDoc(0, 3, u"PV"_s, u"RSSMRA85T10A562X"_s, {}, cent(100), {}, {}, {}, false));
    ASSERT_TRUE(e.AddDoc(0, 4, u"PV"_s, {}, u"12345678901"_s, cent(100), {}, {}, {}, false));
    EXPECT_EQ(e.Righe()[2].Nota, u"Partita IVA e/o Codice Fiscale mancante\r\n"_s);
    EXPECT_FALSE(e.Elabora(file_, {}, 0, {}, {}));
    // Each kind of error is reported once, however many rows have it; the instruction to print the
    // list closes the message.
    EXPECT_EQ(e.MsgErr,
              u"Sono stati trovati errori sulla Partita IVA dei Clienti/Fornitori\r\n"
              u"Sono stati trovati errori sul Codice Fiscale dei Clienti/Fornitori\r\n"
              u"Stampare l'elenco e correggere gli errori per procedere\r\n"_s);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), prima);
    EXPECT_TRUE(QDir(dir_.path()).entryList({u"*.nuovo"_s}, QDir::Files).isEmpty());
}

// Grouped, the parties of one fiscal code and VAT number share a row, whose
// note names each other party as the look-ups show it; not grouped, each party
// keeps its row. Azzera then starts the list again.
TEST_P(ElencoIva2013, PartiesGroupedByTheirIdentifiers) {
    // Installs the look-ups that supply the party's display name for the note. Together with
    // FlCategorieCF they give "FO.3 - Ditta Srl filiale": category, progressive number, name.
    RegistraAnagrafiche();
    Globale::Ente().FlCategorieCF = true;
    for (const auto& [codice, nome, categoria] :
         {std::tuple{1, "Ditta Srl", ""}, std::tuple{2, "Ditta Srl filiale", "FO"}})
        c().exec(
            u"INSERT INTO CliFor (Codice, RagSoc, CodFisc, PIVA, Provincia, Categoria, Progressivo) VALUES "
            u"(?, ?, ?, ?, 'PV', ?, 3)"_s,
            {codice, QString::fromLatin1(nome), partitaIva(5), partitaIva(5),
             QString::fromLatin1(categoria)});
    for (const bool raggruppa : {true, false}) {
        SCOPED_TRACE(raggruppa ? "grouped" : "by party");
        claElencoIva2013 e;
        ASSERT_TRUE(e.AddDoc(0, 1, u"PV"_s, partitaIva(5), partitaIva(5), cent(100000), cent(22000), {}, {},
                             raggruppa));
        ASSERT_TRUE(e.AddDoc(0, 2, u"PV"_s, partitaIva(5), partitaIva(5), cent(50000), cent(11000), {}, {},
                             raggruppa));
        const auto& r = e.Righe();
        ASSERT_EQ(r.size(), raggruppa ? 1 : 2);
        // The shared row keeps the code of the party that came first; the later one appears only
        // in the note.
        EXPECT_EQ(r[0].CliFor, 1);
        if (raggruppa) {
            EXPECT_EQ(r[0].Nota, u"Anagrafica Raggruppata: FO.3 - Ditta Srl filiale\r\n"_s);
            // 1000.00 + 500.00 are summed in one row, and both documents are counted.
            EXPECT_EQ(r[0].FA007, cent(150000));
            EXPECT_EQ(r[0].FA004 + r[0].FA005, 2);
        } else {
            EXPECT_EQ(r[0].Nota, QString());
            EXPECT_EQ(r[1].CliFor, 2);
            EXPECT_EQ(r[1].FA007, cent(50000));
        }
        // Puts the rows into TmpECF first; otherwise the empty table checked after Azzera would
        // prove nothing.
        ASSERT_TRUE(e.SalvaTabella());
        ASSERT_TRUE(e.Azzera());
        EXPECT_TRUE(e.Righe().isEmpty());
        EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TmpECF"_s), 0);
    }
    // Both settings are global and would carry over into the tests that run next.
    Globale::Ente().FlCategorieCF = false;
    Seams::setPickers(nullptr);
}

// ControllaFile turns the cells back into one row per party and quadro. What comes back is what
// the file holds, so amounts are whole units: 1234.99 went in and 1234 is read.
TEST_P(ElencoIva2013, FileReadBack) {
    estero(94, false, u"Compagnie Generale des Eaux et du Gaz"_s, {});
    claElencoIva2013 e;
    ASSERT_TRUE(
        e.AddDoc(0, 1, u"PV"_s, partitaIva(1), partitaIva(1), cent(123499), cent(27170), {}, {}, false));
    ASSERT_TRUE(
        e.AddDoc(3, 1, u"PV"_s, partitaIva(1), partitaIva(1), cent(100000), cent(22000), {}, {}, false));
    ASSERT_TRUE(e.AddDoc(4, 2, u"PV"_s, u"RSSMRA85T10A562S"_s, {}, cent(400000), {}, {}, {}, false));
    ASSERT_TRUE(e.AddDoc(0, 94, u"EE"_s, {}, {}, cent(500000), cent(100000), {}, {}, false));
    ASSERT_TRUE(e.Elabora(file_, {}, 0, {}, {}));
    ASSERT_TRUE(e.ControllaFile(file_));
    EXPECT_EQ(prompt_->last(), u"Elaborazione terminata!"_s);
    db::Query q = c().query(
        u"SELECT Quadro, PartitaIVA, CodiceFiscale, FA004, FA005, FA007, FA008, FA015, FA016, SA002, SA003, "
        u"Nota, "
        u"BL003001, BL003002 FROM TmpFileECF ORDER BY Progressivo"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(u"Quadro"_s), u"FA"_s);
    EXPECT_EQ(q.text(u"PartitaIVA"_s), partitaIva(1));
    // One document of kind 0 and one of kind 3 share the row but are counted apart, in FA004 and
    // FA005.
    EXPECT_EQ(q.integer(u"FA004"_s), 1);
    EXPECT_EQ(q.integer(u"FA005"_s), 1);
    EXPECT_EQ(q.amount(u"FA007"_s), Amount::fromUnits(1234));
    EXPECT_EQ(q.amount(u"FA016"_s), Amount::fromUnits(220));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(u"CodiceFiscale"_s), u"RSSMRA85T10A562S"_s);
    EXPECT_EQ(q.amount(u"SA003"_s), Amount::fromUnits(4000));
    ASSERT_TRUE(q.next());
    // The name of 37 characters was written in three chained cells; reading joins them again and
    // drops the plus signs.
    EXPECT_EQ(q.text(u"Nota"_s), u"Compagnie Generale des Eaux et du Gaz"_s);
    EXPECT_EQ(q.amount(u"BL003001"_s), Amount::fromUnits(5000));
    EXPECT_FALSE(q.next());
    // Releases the result set before ControllaFile works on the same table again.
    q = db::Query();

    // A missing file, and a malformed line after rows already read.
    EXPECT_FALSE(e.ControllaFile(dir_.filePath(u"manca.ecf"_s)));
    EXPECT_EQ(prompt_->last(), u"Il file non esiste!"_s);
    QFile f(file_);
    ASSERT_TRUE(f.open(QIODevice::Append));
    // Starts like a C record but is far shorter than 1898 characters, and it comes after the
    // trailer, when the good records have been read.
    f.write("C corta\r\n");
    f.close();
    EXPECT_FALSE(e.ControllaFile(file_));
    EXPECT_TRUE(prompt_->last().startsWith(u"Errore sul file "_s + file_ + u"\r\n"_s))
        << prompt_->last().toStdString();
    // Three, not six and not zero: reading the file a second time does not add to the rows of the
    // first, and the error does not leave the table empty.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TmpFileECF"_s), 3);
}

// Every kind of cell in one file, compared byte for byte with the file kept in
// the tests: identifiers, counters, amounts of every sign, the chains of long
// names with characters outside the code page, blank dates, two modules and the
// intermediary's data.
TEST_P(ElencoIva2013, WholeFileAsKept) {
    Globale::Ente().RagSoc = u"Comune di Santa Maria à Prova"_s;
    estero(95, true, u"Persona"_s, u"Łukasiewicz-Øresund Müller"_s);
    // Sets what estero has no parameter for, the place of birth, and replaces the default state
    // code. It must precede the AddDoc calls for party 95.
    c().exec(
        u"UPDATE CliFor SET ComuneNascita = 'Kraków', Provincia = 'EE', CodStato = '076' WHERE Codice = 95"_s);
    estero(96, false, u"Société Générale des Eaux et du Gaz de France"_s, {});
    claElencoIva2013 e;
    for (int i = 1; i <= 5; ++i) {
        const QString p = partitaIva(i);
        // Cents that are not zero test the cutting at each size. The amounts of 0.99 and -0.01
        // below are less than one unit, on either side of zero.
        ASSERT_TRUE(e.AddDoc(0, i, u"PV"_s, p, p, cent(123499 * i), cent(27170), cent(1001), {}, false));
        if (i % 2 == 1) {
            ASSERT_TRUE(e.AddDoc(1, i, u"PV"_s, p, p, cent(99), cent(-1), cent(50099), {}, false));
        }
        if (i == 2) {
            ASSERT_TRUE(e.AddDoc(2, i, u"PV"_s, p, p, cent(-100000), cent(-22000), {}, {}, false));
        }
        if (i == 3) {
            ASSERT_TRUE(e.AddDoc(3, i, u"PV"_s, p, p, cent(-550), cent(-121), {}, {}, false));
        }
    }
    // The fiscal code is given in lower case on purpose, and this party has no VAT number.
    ASSERT_TRUE(e.AddDoc(1, 6, u"MI"_s, u"rssmra85t10a562s"_s, {}, cent(10000), cent(2200), {}, {}, false));
    for (int i = 1; i <= 12; ++i)
        ASSERT_TRUE(
            e.AddDoc(4, 20 + i, u"PV"_s, partitaIva(20 + i), {}, cent(360000 + i), {}, {}, {}, false));
    ASSERT_TRUE(e.AddDoc(0, 95, u"EE"_s, {}, {}, cent(500000), cent(110000), {}, {}, false));
    ASSERT_TRUE(e.AddDoc(1, 95, u"EE"_s, {}, {}, cent(70000), cent(15400), {}, {}, false));
    ASSERT_TRUE(e.AddDoc(0, 96, u"EE"_s, {}, {}, cent(1), {}, {}, {}, false));
    ASSERT_TRUE(
        e.AddDoc(0, 7, u"PV"_s, partitaIva(7), partitaIva(7), cent(100), {}, {}, u"Escluso\r\n"_s, false));
    // 123456 has six digits for a field of five, so the kept file also fixes how a number that is
    // too wide is cut.
    ASSERT_TRUE(e.Elabora(file_, u"RSSMRA85T10A562S"_s, 123456, u"1"_s, u"31122013"_s))
        << e.MsgErr.toStdString();
    // The expected file is read from the source tree. A deliberate change to the layout or to the
    // rows above needs that file changed too.
    QFile scritto(file_), atteso(QStringLiteral(SORVANE_SOURCE_DIR "/vat/tests/attesi/ElencoIva2013.ecf"));
    ASSERT_TRUE(scritto.open(QIODevice::ReadOnly));
    ASSERT_TRUE(atteso.open(QIODevice::ReadOnly)) << atteso.fileName().toStdString();
    const QByteArray a = scritto.readAll(), b = atteso.readAll();
    // Equal sizes are required first, so that the slices compared below cover both files to the
    // end.
    ASSERT_EQ(a.size(), b.size());
    // 1898 characters plus the line ending make 1900 bytes. Comparing record by record names the
    // one that differs instead of printing the whole file.
    for (qsizetype i = 0; i < a.size(); i += 1900)
        EXPECT_EQ(a.mid(i, 1900), b.mid(i, 1900)) << "riga " << i / 1900 + 1;
}

// Runs every TEST_P of this fixture once for each value in SORVANE_BOTH_KINDS; without it none of
// them would run.
INSTANTIATE_TEST_SUITE_P(Kinds, ElencoIva2013, SORVANE_BOTH_KINDS, KindName());

}  // namespace
