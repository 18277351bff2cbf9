// The fixed-width treasury export: the layouts and the field texts, then payment
// and collection orders written to files that are read back field by field
// through the layout tables, on both kinds.

#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/run/Seams.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "treasury/claT2000.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Items are reached by name or by position counted from 1. A new field already holds its blank
// text at full width, five zeros for the numeric one and four blanks for the other, so a record
// keeps its length even when nothing is assigned.
TEST(claT2000Campi, CampiEFormati) {
    claT2000Campi c;
    c.AddNew(u"NUM"_s, 5, claT2000Campo::Numerico);
    c.AddNew(u"TXT"_s, 4, claT2000Campo::Alfanumerico);
    EXPECT_EQ(c.Item(u"NUM"_s).Valore, u"00000"_s);
    EXPECT_EQ(c.Item(2).Valore, u"    "_s);
    c.Item(1).ID(u"ALTRO"_s);  // the name is set once
    EXPECT_EQ(c.Item(u"NUM"_s).ID(), u"NUM"_s);
    c.Item(u"TXT"_s).Valore = u"x"_s;
    // Clearing brings back the blank text of each type at its own width, not an empty string,
    // which would shorten the record.
    c.ClearAll();
    EXPECT_EQ(c.Item(u"TXT"_s).Valore, u"    "_s);
    // Deleting moves the later fields down one position: TXT, second until now, answers to
    // position 1.
    c.Delete(1);
    EXPECT_EQ(c.Count(), 1);
    EXPECT_EQ(c.Item(1).ID(), u"TXT"_s);

    // Builds a field with neither name nor text, since these cases turn on width, type and
    // decimals alone.
    const auto campo = [](int lun, int tipo, int dec = 0) {
        claT2000Campo f;
        f.Lun = lun;
        f.Tipo = tipo;
        f.Dec = dec;
        return f;
    };
    const int N = claT2000Campo::Numerico, A = claT2000Campo::Alfanumerico;
    // Decimals are written without a separator: 1.5 with one decimal in three places gives 015,
    // and 0.005 with two decimals rounds up to one cent. Text is trimmed before it is cut, so "
    // abcdef " in four places gives "abcd".
    const struct {
        claT2000Campo f;
        QVariant v;
        // No value means that Formatta refuses the input. A number too long for its field is
        // refused and not cut, because 1000 written in three places would be read as another
        // number.
        std::optional<QString> atteso;
    } casi[] = {
        {campo(4, N), 2024, u"2024"_s},
        {campo(3, N), 7, u"007"_s},
        {campo(3, N, 1), u"1.5"_s, u"015"_s},
        {campo(15, N, 2), QVariant::fromValue(Amount::parseC(u"1234.50").value()), u"000000000123450"_s},
        {campo(15, N, 2), QVariant::fromValue(Amount::parseC(u"0.005").value()), u"000000000000001"_s},
        {campo(5, N), u"00100"_s, u"00100"_s},  // a postal code keeps its zeros
        {campo(5, N), QString(), u"00000"_s},
        {campo(7, N), u"12|100,00"_s, std::nullopt},  // text in a numeric field
        {campo(9, N, 2), QVariant::fromValue(Amount::fromUnits(-5)), std::nullopt},
        {campo(3, N), 1000, std::nullopt},  // more digits than the field
        {campo(4, A), u"  abcdef "_s, u"abcd"_s},
    };
    for (const auto& k : casi)
        EXPECT_EQ(claT2000::Formatta(k.f, k.v), k.atteso) << k.v.toString().toStdString();
}

// A record read back through the layout tables: field name -> text.
using Letto = QMap<QString, QString>;

// Each test starts from a body for 2025 with its export settings, the payment types and party
// 1504, whose IBAN carries bank code 05428. That code differs from the body's own 03069, and the
// internal transfer check relies on the difference.
class T2000 : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        // The settings go in before a test creates a claT2000, whose constructor already warns
        // when T2000CIST is empty. The value has no leading zero on purpose of the check on CIST,
        // which expects it padded to 03069.
        parametro(u"T2000CIST"_s, u"3069"_s);
        parametro(u"T2000CENT"_s, u"1234567"_s);
        parametro(u"T2000CABI"_s, u"03069"_s);
        // Orders name the payment type by its code and the export depends on the flag: code 1 is
        // the bank transfer, 2 the internal transfer, 3 the cheque and 4 cash.
        for (auto [codice, flag] : {std::pair{1, "B"}, {2, "I"}, {3, "A"}, {4, "C"}, {5, "P"}})
            c().exec(u"INSERT INTO TabTipPag (Codice, Descrizione, Flag) VALUES (?, 'Tipo', ?)"_s,
                     {codice, QString::fromLatin1(flag)});
        anagrafica(1504, u"Rossi Srl"_s, u"IT60X0542811101000000123456"_s, u"RM"_s);
    }
    db::Connection& c() { return ente_->c(); }
    // Deletes before inserting, so a test can call it again to replace a setting made in SetUp. A
    // null text leaves the setting without a value.
    void parametro(const QString& p, const QString& v) {
        c().exec(u"DELETE FROM Abilitazioni WHERE Parametro = ?"_s, {p});
        c().exec(u"INSERT INTO Abilitazioni (Parametro, Valore) VALUES (?, ?)"_s, {p, v});
    }
    // The values are bound in column order, province before IBAN, which is the reverse of the
    // parameters. Address, postal code and town are fixed, so a test makes the address incomplete
    // by changing the province.
    void anagrafica(int codice, const QString& ragSoc, const QString& iban, const QString& provincia) {
        c().exec(
            u"INSERT INTO CliFor (Codice, RagSoc, Indirizzo, Cap, Localita, Provincia, IBAN) "
            u"VALUES (?, ?, 'Via Roma 1', '00100', 'Roma', ?, ?)"_s,
            {codice, ragSoc, provincia, iban});
    }
    // Inserts an open order of series 1 for party 1504; a test that needs another party updates
    // CliFor afterwards. Only Mandati gets TipPag, so tipPag is ignored for Reversali. The extra
    // column and its value both come last, to keep names and values aligned.
    void ordine(const QString& tabella, int num, int tipPag, const QString& totale,
                const QString& descrizione, const QVariant& provvisorio = {}, const QString& bollo = u"1"_s) {
        const bool m = tabella == u"Mandati";
        c().exec(u"INSERT INTO "_s + tabella +
                     u" (Anno, Serie, NumReg, Totale, CliFor, Descrizione, CodBollo, "_s +
                     u"CodSpese, Provvisorio, FlChiuso"_s + (m ? u", TipPag"_s : QString()) +
                     u") VALUES (2025, 1, ?, ?, 1504, ?, ?, '2', ?, 0"_s + (m ? u", ?"_s : QString()) +
                     u")"_s,
                 m ? QVariantList{num, QVariant::fromValue(Amount::parseC(totale).value()), descrizione,
                                  bollo, provvisorio, tipPag}
                   : QVariantList{num, QVariant::fromValue(Amount::parseC(totale).value()), descrizione,
                                  bollo, provvisorio});
    }

    // The file read back record by record through the layouts, each record 400 bytes and CR LF.
    QVector<Letto> leggi(const QString& file) {
        QFile f(file);
        // EXPECT and not ASSERT, which cannot be used in a function that returns a value. If the
        // file does not open, the result is empty and the callers' checks on the number of records
        // stop the test.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray tutto = f.readAll();
        EXPECT_EQ(tutto.size() % 402, 0);
        // This constructor can add its own warning to the prompt, so messages are best checked
        // before the file is read back.
        claT2000 t;  // the layouts
        QVector<Letto> out;
        for (qsizetype p = 0; p + 402 <= tutto.size(); p += 402) {
            const QByteArray r = tutto.mid(p, 402);
            EXPECT_EQ(r.right(2), "\r\n");
            // The last of the 400 characters tells the kind of order: M for a payment order,
            // otherwise a collection order.
            const bool m = r[399] == 'M';
            // The record type is the 38th character and the subtype the 39th. The subtype counts
            // only for type 4, where it picks one of several layouts.
            const char tipo = r[37], inf = r[38];
            // The header layout stands unless the type is 1, 4 or 6.
            claT2000::Tracciato l = m ? claT2000::M0 : claT2000::R0;
            if (tipo == '1') l = m ? claT2000::M1 : claT2000::R1;
            if (tipo == '6') l = m ? claT2000::M6 : claT2000::R6;
            if (tipo == '4')
                l = inf == 'B'   ? claT2000::M4B
                    : inf == 'I' ? claT2000::M4I
                    : inf == 'V' ? claT2000::R4V
                                 : (m ? claT2000::M4D : claT2000::R4D);
            Letto campi;
            // Layouts store widths, not positions: a field starts where the widths before it add
            // up to. Changing one width therefore moves every later field of that record.
            int pos = 0;
            for (const claT2000Campo& c : t.Campi(l)) {
                // Latin-1 gives one character for each byte, so byte offsets and field widths
                // agree even with accented letters.
                campi.insert(c.ID(), QString::fromLatin1(r.mid(pos, c.Lun)));
                pos += c.Lun;
            }
            // The raw record is kept as well, because writing and reading share the same tables:
            // two fields swapped in a layout would still read back correctly by name. Checks at
            // fixed offsets in this text do notice it.
            campi.insert(u"_byte"_s, QString::fromLatin1(r.left(400)));
            out << campi;
        }
        return out;
    }

    // Collects the messages the export shows, so that tests can compare their wording and order.
    UseScriptedPrompt prompt;
    QTemporaryDir dir;
    std::unique_ptr<prova::EnteProva> ente_;
};

using T2000Mandati = T2000;
using T2000Reversali = T2000;

TEST_P(T2000Mandati, OgniTracciatoEDi400Caratteri) {
    claT2000 t;
    // The index is cast to the enumeration, so the layouts must be numbered from 0 without gaps.
    // Both the sum of the widths and the text built from blank fields must come to 400.
    for (int i = 0; i < claT2000::NumeroTracciati; ++i) {
        EXPECT_EQ(t.Campi(claT2000::Tracciato(i)).Lunghezza(), 400) << i;
        EXPECT_EQ(claT2000::Record(t.Campi(claT2000::Tracciato(i))).size(), 400) << i;
    }
}

TEST_P(T2000Mandati, BonificoConIbanEProvvisorio) {
    ordine(u"Mandati"_s, 15, 1, u"1234.50"_s, u"Fornitura di carta per uffici"_s);
    const QString file = dir.filePath(u"Mandato_15_1_2025.txt"_s);
    claT2000 t;
    // Series first, then number; the messages show them the other way round, as 15/1.
    ASSERT_TRUE(t.AggiungiMandato(file, 1, 15, false));
    EXPECT_EQ(prompt->last(), u"File '"_s + file + u"' generato correttamente"_s);
    QVector<Letto> r = leggi(file);
    // Header, beneficiary record and a type 4 record with the IBAN.
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0][u"CTIPREC"_s], u"0"_s);
    EXPECT_EQ(r[0][u"NSUB"_s], u"0000000"_s);
    EXPECT_EQ(r[0][u"CIST"_s], u"03069"_s);
    EXPECT_EQ(r[0][u"CENT"_s], u"1234567"_s);
    EXPECT_EQ(r[0][u"CESE"_s], u"2025"_s);
    EXPECT_EQ(r[0][u"NMAN"_s], u"0000015"_s);
    EXPECT_EQ(r[0][u"IMAN"_s], u"000000000123450"_s);
    const Letto& uno = r[1];
    const QString b = uno[u"_byte"_s];
    EXPECT_EQ(b.mid(62, 15), u"000000000123450"_s);  // IBEN at 63-77
    EXPECT_EQ(b.mid(80, 2), u"53"_s);                // CPAGPRE at 81-82
    // Bank, branch, account and control letter are cut out of the IBAN: IT60 X 05428 11101
    // 000000123456. The letter comes before the bank code in the IBAN but after the account in the
    // record.
    EXPECT_EQ(b.mid(251, 5), u"05428"_s);
    EXPECT_EQ(b.mid(256, 5), u"11101"_s);
    EXPECT_EQ(b.mid(261, 12), u"000000123456"_s);
    EXPECT_EQ(b.mid(273, 1), u"X"_s);
    EXPECT_EQ(uno[u"NSUB"_s], u"0000001"_s);
    EXPECT_EQ(uno[u"SMANCOP"_s], u"N"_s);
    EXPECT_EQ(uno[u"CBLL"_s], u"001"_s);
    EXPECT_EQ(uno[u"CCAPBEN"_s], u"00100"_s);
    // The description has 29 characters, so the closing underscore takes the thirtieth and last
    // place of the field.
    EXPECT_EQ(uno[u"ZCAU1"_s], u"Fornitura di carta per uffici_"_s);
    EXPECT_EQ(uno[u"SDOC"_s], u"M"_s);
    EXPECT_EQ(r[2][u"CINF"_s], u"I"_s);
    // The IBAN has 27 characters and is filled with blanks to 34.
    EXPECT_EQ(r[2][u"_byte"_s].mid(39, 34), u"IT60X0542811101000000123456       "_s);

    // With a provisional receipt: no bank record, a record 6; a name with "à" is one byte 0xE0.
    c().exec(u"UPDATE CliFor SET RagSoc = 'Società Rossi' WHERE Codice = 1504"_s);
    c().exec(u"UPDATE Mandati SET Provvisorio = '12'"_s);
    const QString file2 = dir.filePath(u"due.txt"_s);
    // The same object exports again on purpose: its fields still hold the first order's texts
    // unless they are cleared, which the check on CABIBEN shows.
    ASSERT_TRUE(t.AggiungiMandato(file2, 1, 15, false));
    r = leggi(file2);
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[1][u"CPAGPRE"_s], u"01"_s);
    EXPECT_EQ(r[1][u"CBLL"_s], u"000"_s);
    EXPECT_EQ(r[1][u"CSPE"_s], u"000"_s);
    EXPECT_EQ(r[1][u"SMANCOP"_s], u"S"_s);
    EXPECT_EQ(r[1][u"CABIBEN"_s], u"00000"_s);  // nothing of the earlier order's bank
    EXPECT_EQ(r[2][u"CTIPREC"_s], u"6"_s);
    EXPECT_EQ(r[2][u"NPRO"_s], u"0000012"_s);
    EXPECT_EQ(r[2][u"IREG"_s], u"000000000123450"_s);
    QFile f(file2);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // 402 skips the header with its line end, 156 is where the name starts in the next record and
    // 6 is the place of "à" in "Società". The cast matters because char may be signed, and the
    // byte would then compare as a negative number.
    EXPECT_EQ(f.readAll().at(402 + 156 + 6), char(0xE0));
}

TEST_P(T2000Mandati, ControlliCheFannoFallireOAvvisano) {
    const QString file = dir.filePath(u"export.txt"_s);
    {
        // The file starts with content that is not an export, so that a failed order can be seen
        // to leave earlier bytes untouched.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("gia' presente\r\n");
    }
    // Internal transfer to a bank other than the body's: fails, the file as before.
    ordine(u"Mandati"_s, 15, 2, u"10"_s, u"Rimborso"_s);
    claT2000 t;
    EXPECT_FALSE(t.AggiungiMandato(file, 1, 15, false));
    EXPECT_EQ(prompt->last(),
              u"Bonifico Interno: il codice ABI dell'anagrafica 'Rossi Srl' deve corrispondere a "
              u"quello della Banca Ente - Mandato 15/1"_s);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("gia' presente\r\n"));
    f.close();

    // A cheque without province fails; by cash the same party is exported.
    c().exec(u"UPDATE CliFor SET Provincia = NULL"_s);
    c().exec(u"UPDATE Mandati SET TipPag = 3"_s);
    const QString nuovo = dir.filePath(u"nuovo.txt"_s);
    EXPECT_FALSE(t.AggiungiMandato(nuovo, 1, 15, false));
    EXPECT_EQ(prompt->last(), u"Indirizzo non completo sull'anagrafica 'Rossi Srl' - Mandato 15/1"_s);
    EXPECT_FALSE(QFile::exists(nuovo));  // the file it created goes
    // A missing stamp code is only a warning: the order is still exported, and the warning comes
    // before the message of success.
    c().exec(u"UPDATE Mandati SET TipPag = 4, CodBollo = '0'"_s);
    prompt->clear();
    EXPECT_TRUE(t.AggiungiMandato(nuovo, 1, 15, false));
    EXPECT_EQ(prompt->texts().first(), u"Codice Bollo non presente sul Mandato 15/1"_s);
    EXPECT_EQ(leggi(nuovo).at(1)[u"CPAGPRE"_s], u"09"_s);

    // A provisional number that is not a number fails naming the field; a missing order writes nothing.
    c().exec(u"UPDATE Mandati SET Provvisorio = '12|100,00'"_s);
    const QString terzo = dir.filePath(u"terzo.txt"_s);
    EXPECT_FALSE(t.AggiungiMandato(terzo, 1, 15, false));
    EXPECT_TRUE(prompt->last().contains(u"NPRO"_s) && prompt->last().contains(u"Mandato 15/1"_s))
        << prompt->last().toStdString();
    EXPECT_FALSE(QFile::exists(terzo));
    prompt->clear();
    // A missing order has its own result, while AggiungiMandato just returns false. Neither shows
    // a message, as the empty prompt confirms below.
    EXPECT_EQ(t.EsportaMandato(terzo, 1, 99, false), claT2000::Esito::NonTrovato);
    EXPECT_FALSE(t.AggiungiMandato(terzo, 1, 99, false));
    EXPECT_FALSE(QFile::exists(terzo));
    EXPECT_TRUE(prompt->shown().empty());
}

TEST_P(T2000Mandati, DescrizioniENomiLunghiEImpostazioniMancanti) {
    parametro(u"T2000CIST"_s, QString());
    // The thirtieth character ends "Ro" and the next one is a blank, so the cut leaves " Integrati
    // Roma" for the second record, where the leading blank must go.
    const QString nome45 = u"Cooperativa Sociale Servizi Ro Integrati Roma"_s;
    ASSERT_EQ(nome45.size(), 45);
    anagrafica(1505, nome45, QString(), u"RM"_s);
    // Descriptions of 29, 30 and 0 characters: the first has room for the closing underscore, the
    // second fills the field without it, and the third leaves the underscore alone.
    ordine(u"Mandati"_s, 1, 4, u"1"_s, QString(29, u'a'));
    ordine(u"Mandati"_s, 2, 4, u"1"_s, QString(30, u'b'));
    ordine(u"Mandati"_s, 3, 4, u"1"_s, QString());
    c().exec(u"UPDATE Mandati SET CliFor = 1505 WHERE NumReg = 3"_s);
    // Cleared here so that the first message is the one shown by the constructor.
    prompt->clear();
    claT2000 t;
    EXPECT_EQ(prompt->texts().first(),
              u"Attenzione, Codice Istituto non valorizzato nella tabella delle Abilitazioni! (T2000)"_s);
    const QString file = dir.filePath(u"lungo.txt"_s);
    // Each call appends to the file. Cash orders give two records, and the long name adds a third
    // to the last order: 2 + 2 + 3 = 7, with the beneficiary records at 1, 3 and 5.
    ASSERT_TRUE(t.AggiungiMandato(file, 1, 1, false));
    ASSERT_TRUE(t.AggiungiMandato(file, 1, 2, false));
    ASSERT_TRUE(t.AggiungiMandato(file, 1, 3, false));
    const QVector<Letto> r = leggi(file);
    ASSERT_EQ(r.size(), 7);
    // A missing institute code does not stop the export; the field is written as zeros.
    EXPECT_EQ(r[0][u"CIST"_s], u"00000"_s);
    EXPECT_EQ(r[1][u"ZCAU1"_s], QString(29, u'a') + u'_');
    EXPECT_EQ(r[3][u"ZCAU1"_s], QString(30, u'b'));
    EXPECT_EQ(r[5][u"ZCAU1"_s], u"_"_s + QString(29, u' '));
    EXPECT_EQ(r[5][u"ZANABEN"_s], nome45.left(30));
    EXPECT_EQ(r[6][u"CINF"_s], u"B"_s);
    EXPECT_EQ(r[6][u"ZINF01"_s].trimmed(), u"Integrati Roma"_s);  // no leading blank
    EXPECT_TRUE(r[6][u"ZINF01"_s].startsWith(u"Integrati"_s));
}

// Line ends, tabs and NULs of a name or a description are written as blanks:
// every record stays one line of 400 characters and no field moves. A NUL can
// only come from data stored on the file kind, so it is put there by SQL.
TEST_P(T2000Mandati, CaratteriDiControlloDiventanoSpazi) {
    // Each control character becomes one blank, so CR LF leaves two and the text keeps its length.
    // The cut at 30 then falls right after "nome".
    const QString nome = u"Rossi\r\nServizi\tSrl con un nome che supera i trenta\ncaratteri"_s;
    anagrafica(1506, nome, u"IT60X0542811101000000123456"_s, u"RM"_s);
    ordine(u"Mandati"_s, 4, 1, u"10"_s, u"Prima riga\r\nseconda\triga"_s);
    c().exec(u"UPDATE Mandati SET CliFor = 1506 WHERE NumReg = 4"_s);
    ordine(u"Reversali"_s, 4, 0, u"10"_s, u"Canone\n\rmarzo"_s);
    c().exec(u"UPDATE Reversali SET CliFor = 1506 WHERE NumReg = 4"_s);
    if (GetParam() == DbKind::File)
        c().exec(u"UPDATE Reversali SET Descrizione = 'Canone' || char(0) || 'aprile' WHERE NumReg = 4"_s);
    const QString file = dir.filePath(u"controllo.txt"_s);
    claT2000 t;
    ASSERT_TRUE(t.AggiungiMandato(file, 1, 4, false)) << prompt->texts().join(u'|').toStdString();
    ASSERT_TRUE(t.AggiungiReversale(file, 1, 4, false, true));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray tutto = f.readAll();
    // Payment order: 0, 1, 4 "B", 4 "I"; collection order: 0, 1, 4 "V".
    EXPECT_EQ(tutto.size(), 7 * 402);
    // The two counts together show that no line feed stands apart from a record's own CR LF.
    EXPECT_EQ(tutto.count("\r\n"), 7);
    EXPECT_EQ(tutto.count('\n'), 7);
    EXPECT_FALSE(tutto.contains('\t'));
    EXPECT_FALSE(tutto.contains('\0'));
    const QVector<Letto> r = leggi(file);
    ASSERT_EQ(r.size(), 7);
    EXPECT_EQ(r[1][u"ZANABEN"_s], u"Rossi  Servizi Srl con un nome "_s.left(30));
    EXPECT_EQ(r[1][u"ZCAU1"_s], u"Prima riga  seconda riga_     "_s);
    EXPECT_EQ(r[1][u"ZINDBEN"_s].trimmed(), u"Via Roma 1"_s);
    EXPECT_TRUE(r[2][u"ZINF01"_s].startsWith(u"che supera i trenta caratteri"_s));
    EXPECT_EQ(r[5][u"ZCAU1"_s].trimmed(),
              GetParam() == DbKind::File ? u"Canone aprile_"_s : u"Canone  marzo_"_s);
    EXPECT_EQ(r[5][u"ZANAVER"_s], r[1][u"ZANABEN"_s]);
}

// A layout whose record would not be exactly 400 characters fails the order's
// export before anything of it stays in the file.
TEST_P(T2000Mandati, RecordDiAltraLunghezzaFaFallire) {
    ordine(u"Mandati"_s, 5, 1, u"10"_s, u"Canone"_s);
    // A second order is needed because the first one, exported while the layout is still right,
    // gives the size to compare with.
    ordine(u"Mandati"_s, 6, 1, u"10"_s, u"Canone"_s);
    const QString file = dir.filePath(u"lunghezza.txt"_s);
    claT2000 t;
    ASSERT_TRUE(t.AggiungiMandato(file, 1, 5, false));
    const qint64 prima = QFileInfo(file).size();
    // Changes the table held by this object, so its next exports build a record of 401 characters.
    // It is the last record of a bank transfer, hence the header and the beneficiary record before
    // it must not stay in the file either.
    t.Campi(claT2000::M4I).AddNew(u"OLTRE"_s, 1, claT2000Campo::Alfanumerico);
    prompt->clear();
    EXPECT_FALSE(t.AggiungiMandato(file, 1, 6, false));
    EXPECT_FALSE(prompt->texts().join(u'|').contains(u"generato correttamente"_s));
    EXPECT_EQ(QFileInfo(file).size(), prima);
    const QString nuovo = dir.filePath(u"nuovo.txt"_s);
    EXPECT_FALSE(t.AggiungiMandato(nuovo, 1, 6, false));
    EXPECT_FALSE(QFile::exists(nuovo));
}

TEST_P(T2000Reversali, IntervalloInUnaCartellaSenzaRaddoppiare) {
    ordine(u"Reversali"_s, 10, 0, u"100"_s, u"Canone"_s, {}, u"1"_s);
    // Number 11 is left out, so the range 10 to 12 has a gap that must neither fail nor produce a
    // file. The provisional number 7 gives this order a third record.
    ordine(u"Reversali"_s, 12, 0, u"20.5"_s, u"Diritti"_s, u"7"_s, u"1"_s);
    // Stands in for the file dialogs. Only the folder is answered; the other requests return
    // nothing, as if cancelled.
    struct Cartella : FileChooser {
        QString d;
        std::optional<QString> openFile(const QString&, const QString&, const QString&) override {
            return {};
        }
        std::optional<QStringList> openFiles(const QString&, const QString&, const QString&) override {
            return {};
        }
        std::optional<QString> saveFile(const QString&, const QString&, const QString&) override {
            return {};
        }
        std::optional<QString> chooseFolder(const QString&, const QString&) override { return d; }
    };
    auto scelta = std::make_unique<Cartella>();
    scelta->d = dir.path();
    Seams::setFiles(std::move(scelta));
    // The second round finds the files of the first. The export of a range must replace them,
    // unlike AggiungiMandato, which appends to the file it is given.
    for (int giro = 0; giro < 2; ++giro) {
        prompt->clear();
        claT2000 t;
        ASSERT_TRUE(t.AggiungiReversali(1, 10, 12));
        EXPECT_EQ(prompt->last(), u"Files T2000 elaborati correttamente"_s);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
                  (QStringList{u"Reversale_10_1_2025.txt"_s, u"Reversale_12_1_2025.txt"_s}));
        const QVector<Letto> a = leggi(dir.filePath(u"Reversale_10_1_2025.txt"_s));
        ASSERT_EQ(a.size(), 2);  // not doubled by the second run
        EXPECT_EQ(a[0][u"NREV"_s], u"0000010"_s);
        EXPECT_EQ(a[1][u"CRIS"_s], u"01"_s);
        EXPECT_EQ(a[1][u"SREVCOP"_s], u"N"_s);
        EXPECT_EQ(a[1][u"SDOC"_s], u"R"_s);
        const QVector<Letto> b = leggi(dir.filePath(u"Reversale_12_1_2025.txt"_s));
        ASSERT_EQ(b.size(), 3);
        EXPECT_EQ(b[1][u"IVER"_s], u"000000000002050"_s);
        EXPECT_EQ(b[1][u"SREVCOP"_s], u"S"_s);
        EXPECT_EQ(b[2][u"NPRO"_s], u"0000007"_s);
    }
    // The chooser is set for the whole program, so it is removed before other tests run.
    Seams::setFiles(nullptr);
}

// Each alias names a suite of its own and needs its own instantiation, or the tests under that
// name would not run.
INSTANTIATE_TEST_SUITE_P(Kinds, T2000Mandati, SORVANE_BOTH_KINDS, KindName());
INSTANTIATE_TEST_SUITE_P(Kinds, T2000Reversali, SORVANE_BOTH_KINDS, KindName());

}  // namespace
