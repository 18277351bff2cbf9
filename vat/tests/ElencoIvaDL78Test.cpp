// The communication of VAT-relevant operations: operations summed by key, the
// thresholds, the records of every type field by field, the registry data of
// non-resident parties and the refusals, and the gathering of the year's entries.

#include "common/db/Db.h"
#include "vat/OperazioniDL78.h"
#include "vat/claElencoIvaDL78.h"
#include "vat/tests/ElencoProva.h"
#include "vat/tests/IvaProva.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using prova::campo;
using prova::cent;
using prova::partitaIva;
using prova::righe;

namespace {

// Operations reach a claElencoIvaDL78 either by hand through AddOperazione, which sums those of
// equal key at once, or from ledger entries through Iva::CaricaOperazioniDL78. AggOperazioni then
// settles which of them stay in, after which the list and the work table TmpECF are read. Elabora
// writes the fixed-width file, which righe cuts into records and campo into fields. The tests that
// write a file keep the order add, AggOperazioni, Elabora, and run AggOperazioni again when an
// operation is added later. A false from Elabora does not by itself mean that no file was written,
// so the tests check the two separately.
const QString kSotto = u"Importi inferiori al limite richiesto\r\n"_s;

// gtest builds a new fixture for each test, so the temporary folder and the file path in it are
// never shared between tests, and the folder goes when the fixture does.
class ElencoIvaDL78 : public prova::IvaProva {
  protected:
    void SetUp() override {
        IvaProva::SetUp();
        // A skip raised in the base SetUp ends only that function, so it has to be looked for here
        // before going on.
        if (IsSkipped()) return;
        prova::enteValido();
        file_ = dir_.filePath(u"dl78.ecf"_s);
    }
    int anno() const override { return 2011; }
    // An operation of a party with VAT number (or of the given type) without
    // credit-note data.
    static void operazione(claElencoIvaDL78& e, const QString& tipo, qint32 numReg, qint32 cliFor,
                           const QString& piva, const Amount& importo, const Amount& imposta,
                           const Amount& contratto = {}, const QString& cf = {}, int tipologia = 1) {
        // The entry number doubles as the day of March, so it must stay between 1 and 31: entry 4
        // is dated 04032011 in the file. With no fiscal code given, the VAT number serves as both,
        // which is why one wrong number later gives two errors. A failed ASSERT leaves only this
        // helper, and the test goes on.
        ASSERT_TRUE(e.AddOperazione(tipo, numReg, cliFor, cf.isEmpty() ? piva : cf, piva,
                                    QDate(2011, 3, numReg), u"D"_s + QString::number(numReg), importo,
                                    imposta, tipologia, {}, contratto, 0, std::nullopt, 0, {}, {}, {}));
    }
    static void notaCredito(claElencoIvaDL78& e, const QString& tipo, qint32 numReg, qint32 cliFor,
                            const QString& piva, const QDate& dataFat, qint32 numFat,
                            const Amount& importoFat) {
        // The note itself is the same each time: 100.00 plus 22.00 of tax, dated 2 May 2011. Only
        // the invoice it refers to changes, since that invoice's year and amount decide whether
        // the note stays in.
        ASSERT_TRUE(e.AddOperazione(tipo, numReg, cliFor, piva, piva, QDate(2011, 5, 2), u"7"_s, cent(10000),
                                    cent(2200), 1, {}, {}, 7, dataFat, numFat, importoFat, cent(1000),
                                    u"D"_s));
    }
    void cliFor(qint32 codice, const QString& ragSoc, bool personaFisica, const QString& cognome = {},
                const QDate& nascita = {}) {
        // A birth date left out is stored as NULL, which is what makes Elabora complain about a
        // natural person. The first name and the places are the same for every party, companies
        // included, so a test can see which of them are kept out of a company's record.
        c().exec(
            u"INSERT INTO CliFor (Codice, RagSoc, FlPersonaFisica, Cognome, Nome, DataNascita, "
            u"ComuneNascita, "
            u"ProvinciaNascita, CodStatoNascita, Localita, CodStato, Indirizzo) "
            u"VALUES (?, ?, ?, ?, 'Anna', ?, 'Parigi', 'EE', 'FRA', 'Parigi', 'FRA', 'Rue 1')"_s,
            {codice, ragSoc, personaFisica, cognome, nascita.isValid() ? QVariant(nascita) : QVariant()});
    }
    QTemporaryDir dir_;
    QString file_;
};

TEST_P(ElencoIvaDL78, ThresholdsAndRecordsFieldByField) {
    claElencoIvaDL78 e;
    ASSERT_TRUE(e.creata());
    // The limit is inclusive: 2,999.99 is left out here and the 3,000.00 of the next operation
    // stays in.
    operazione(e, u"2"_s, 1, 1, partitaIva(1), cent(299999), {});
    operazione(e, u"2"_s, 2, 2, partitaIva(2), cent(300000), cent(66000));
    // Below the limit alone, kept by its contract; truncation toward zero.
    operazione(e, u"2"_s, 3, 3, partitaIva(3), cent(123499), cent(-99), cent(500000), {}, 2);
    // Two calls with the same key make one operation.
    operazione(e, u"1"_s, 4, 4, {}, cent(200000), {}, {}, u"RSSMRA85T10A562S"_s);
    // The two parts add up to 3,000.00 of amount and 5.00 of tax, so the total checked below is
    // 3,005.00.
    operazione(e, u"1"_s, 4, 4, {}, cent(100000), cent(500), {}, u"RSSMRA85T10A562S"_s);
    // Credit notes: the invoice of 2010 counts at 25,000, that of 2011 at 3,000.
    notaCredito(e, u"4"_s, 5, 5, partitaIva(5), QDate(2010, 6, 1), 31, cent(2000000));
    // Both invoices are of 20,000.00, so only their year tells the notes apart: under 25,000.00
    // for 2010 the first is out, over 3,000.00 for 2011 this one is in.
    notaCredito(e, u"4"_s, 6, 6, partitaIva(6), QDate(2011, 1, 10), 32, cent(2000000));
    // Same note and same invoice date, but invoice number 0: this is the case of a reference
    // without a number, written differently in the file.
    notaCredito(e, u"4"_s, 6, 6, partitaIva(6), QDate(2011, 1, 10), 0, cent(2000000));
    ASSERT_TRUE(e.AggOperazioni());
    ASSERT_EQ(e.Operazioni().size(), 7);  // the equal keys summed, each credit note its own
    EXPECT_EQ(e.Operazioni()[0].MotivoEsclusione, kSotto);
    EXPECT_TRUE(e.Operazioni()[0].FlEscluso);
    EXPECT_FALSE(e.Operazioni()[1].FlEscluso);
    EXPECT_EQ(e.Operazioni()[3].Totale, cent(300500));
    EXPECT_TRUE(e.Operazioni()[4].FlEscluso);
    EXPECT_FALSE(e.Operazioni()[5].FlEscluso);
    // The work table must carry the same outcome as the list: entry 1 and the note on the invoice
    // of 2010.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TmpECF WHERE FlEscluso = ?"_s, {true}), 2);

    ASSERT_TRUE(e.Elabora(file_, {}, 0, {}, {})) << e.MsgErr.toStdString();
    const QList<QByteArray> l = righe(file_);
    // A header, a trailer and one record for each of the five operations not excluded out of
    // seven.
    ASSERT_EQ(l.size(), 2 + 5);
    EXPECT_EQ(campo(l[0], 1, 9), "0ART21470");
    EXPECT_EQ(campo(l[0], 33, 16), "01234567897     ");
    EXPECT_EQ(campo(l[0], 60, 15), "COMUNE DI PROVA");
    EXPECT_EQ(campo(l[0], 257, 13), "2011000010001");
    // With no intermediary these are a number of five digits, one digit and a date of eight, all
    // filled with zeros: 5 + 1 + 8 = 14. The other test fills the same positions with real values.
    EXPECT_EQ(campo(l[0], 286, 14), "00000000000000");
    // The trailer repeats the header whole, apart from its first character.
    EXPECT_EQ(l.last(), "9ART2147" + l[0].mid(8));

    // Type 1, then type 2 by date, then type 4.
    EXPECT_EQ(campo(l[1], 1, 35), "1RSSMRA85T10A562S040320111000003005");
    const QByteArray b15(15, ' ');
    // Fields are fixed in width: the document number is padded with spaces to 15, the amounts are
    // whole euros padded with zeros to 9. So 3,000.00 and 660.00 give 000003000 and 000000660.
    EXPECT_EQ(campo(l[2], 1, 55), "2" + partitaIva(2).toLatin1() + "02032011" + "D2" + QByteArray(13, ' ') +
                                      "1000003000000000660" + "1");
    // The document number D3 is not written for this operation under a contract: its 15 positions
    // are blank. Cents are cut and not rounded, so 1,234.99 becomes 1234 and a tax of -0.99
    // becomes 0, which is why it is not refused as a negative amount.
    EXPECT_EQ(campo(l[3], 1, 55),
              "2" + partitaIva(3).toLatin1() + "03032011" + b15 + "2000001234000000000" + "2");
    // The VAT number appears twice because the helper passes it as fiscal code too. The note's own
    // date, number and amounts come first, then the date and number of the invoice it corrects.
    EXPECT_EQ(campo(l[4], 1, 94), "4" + partitaIva(6).toLatin1() + partitaIva(6).toLatin1() + "     " +
                                      "02052011" + "7" + QByteArray(14, ' ') + "000000100000000022" +
                                      "10012011" + "32" + QByteArray(13, ' ') + "DD");
    // An invoice number of 0 replaces the reference: the date becomes the last day of the year,
    // not the 10 January passed in, and the number stays blank.
    EXPECT_EQ(campo(l[5], 70, 25), "31122011               DD");
    EXPECT_EQ(campo(l[5], 95, 10), QByteArray(10, ' '));
}

TEST_P(ElencoIvaDL78, NonResidentPartiesAndRefusals) {
    // No birth date is passed for this natural person, while the company that follows has none and
    // needs none: only the first is named in the error.
    cliFor(50, u"Rossi Anna"_s, true, u"Rossi"_s);
    cliFor(51, u"Société Générale"_s, false);
    claElencoIvaDL78 e;
    operazione(e, u"3"_s, 1, 50, {}, cent(500000), {}, {}, u"X"_s);
    operazione(e, u"3"_s, 2, 51, {}, cent(500000), {}, {}, u"X"_s, 2);
    ASSERT_TRUE(e.AggOperazioni());
    // A complete file, but the missing birth date is named.
    EXPECT_FALSE(e.Elabora(file_, u"RSSMRA85T10A562S"_s, 123, u"2"_s, u"10022012"_s));
    EXPECT_EQ(e.MsgErr, u"Data nascita non inserita sull'anagrafica NON RESIDENTE [Rossi Anna]\r\n"_s);
    const QList<QByteArray> l = righe(file_);
    ASSERT_EQ(l.size(), 4);
    // Sixteen characters of fiscal code, then 123 padded to 00123, the digit 2 and the date: 16 +
    // 5 + 1 + 8 = 30.
    EXPECT_EQ(campo(l[0], 270, 30), "RSSMRA85T10A562S00123210022012");
    EXPECT_EQ(campo(l[1], 2, 24).trimmed(), "ROSSI");
    EXPECT_EQ(campo(l[1], 26, 20).trimmed(), "ANNA");
    EXPECT_EQ(campo(l[1], 46, 8), QByteArray(8, ' '));
    EXPECT_EQ(campo(l[1], 54, 6), "PARIGI");
    EXPECT_EQ(campo(l[1], 94, 5), "EEFRA");
    // Natural persons and companies use separate stretches of the same record. Positions 99 to 241
    // belong to the company and stay blank here; for the company it is 2 to 98 that stay blank.
    EXPECT_EQ(campo(l[1], 99, 143).trimmed(), "");
    EXPECT_EQ(campo(l[1], 242, 43),
              "01032011D1" + QByteArray(13, ' ') + "1" + "000005000" + "000000000" + "1");
    EXPECT_EQ(campo(l[2], 2, 97).trimmed(), "");
    // Accented letters are put in capitals and take one byte each, so the 16 characters of the
    // name fill exactly 16 positions. In UTF-8 they would take two and push every later field out
    // of place.
    EXPECT_EQ(campo(l[2], 99, 16), "SOCI\xC9T\xC9 G\xC9N\xC9RALE");
    EXPECT_EQ(campo(l[2], 159, 6), "PARIGI");
    EXPECT_EQ(campo(l[2], 199, 9), "FRARUE 1 ");
    EXPECT_EQ(campo(l[2], 284, 1), "2");

    // A party not found, or an amount below zero that reaches the file: no file.
    QFile::remove(file_);
    // Party 999 has no row in CliFor. The file of the successful layout check has just been
    // removed, so a file found after this call could only come from this refused run.
    claElencoIvaDL78 manca;
    operazione(manca, u"3"_s, 1, 999, {}, cent(500000), {}, {}, u"X"_s);
    ASSERT_TRUE(manca.AggOperazioni());
    EXPECT_FALSE(manca.Elabora(file_, {}, 0, {}, {}));
    EXPECT_EQ(manca.MsgErr, u"Anagrafica non trovata! (999)\r\n"_s);
    EXPECT_FALSE(QFile::exists(file_));
    claElencoIvaDL78 negativo;
    // The contract of 9,000.00 keeps the operation in although its amount is negative; without it
    // the amount would fall under the limit and never reach the check made while writing.
    operazione(negativo, u"2"_s, 8, 1, partitaIva(1), cent(-500000), {}, cent(900000));
    ASSERT_TRUE(negativo.AggOperazioni());
    EXPECT_FALSE(negativo.Elabora(file_, {}, 0, {}, {}));
    EXPECT_EQ(negativo.MsgErr, u"Importo negativo non ammesso - PrimaNota n. 8\r\n"_s);
    EXPECT_FALSE(QFile::exists(file_));
    // A refused run must not leave a partial file under another name either.
    EXPECT_TRUE(QDir(dir_.path()).entryList({u"*.nuovo"_s}, QDir::Files).isEmpty());

    // A wrong VAT number blocks the file only on an operation that is included.
    claElencoIvaDL78 errato;
    // The number has 11 digits but a wrong last one: by the rule in partitaIva the digits
    // 1234567890 sum to 47, so the check digit would be 3 and not 1. At 1.00 the operation is
    // below the limit, hence noted but not blocking.
    operazione(errato, u"2"_s, 1, 1, u"12345678901"_s, cent(100), {});
    operazione(errato, u"2"_s, 2, 2, partitaIva(2), cent(500000), {});
    ASSERT_TRUE(errato.AggOperazioni());
    EXPECT_EQ(errato.Operazioni()[0].Nota, u"Partita IVA ERRATA\r\nCodice Fiscale ERRATO\r\n"_s);
    EXPECT_TRUE(errato.Elabora(file_, {}, 0, {}, {})) << errato.MsgErr.toStdString();
    // The same wrong number on 5,000.00 is included, so now it blocks. The object still takes
    // operations after Elabora, but AggOperazioni has to run again to judge the new one.
    operazione(errato, u"2"_s, 3, 3, u"12345678901"_s, cent(500000), {});
    ASSERT_TRUE(errato.AggOperazioni());
    EXPECT_FALSE(errato.Elabora(file_, {}, 0, {}, {}));
    EXPECT_TRUE(errato.MsgErr.startsWith(
        u"Sono stati trovati errori sulla Partita IVA e/o Codice Fiscale dei Clienti/Fornitori\r\n"_s));
}

TEST_P(ElencoIvaDL78, GatheringOfTheEntries) {
    // Every register gets the flag, so that no entry below differs from another by its register's
    // setting.
    c().exec(u"UPDATE TabIvaReg SET FlElencoCF = ?"_s, {true});
    auto party = [&](qint32 cod, const QString& cf, const QString& piva) {
        c().exec(u"INSERT INTO CliFor (Codice, RagSoc, CodFisc, PIVA) VALUES (?, ?, ?, ?)"_s,
                 {cod, u"Parte "_s + QString::number(cod), cf, piva});
    };
    // The four parties cover the choice of record type: a fiscal code of 16 characters alone gives
    // type 1, one of 15 gives type 3, and a VAT number gives type 2, or type 4 for a note on an
    // earlier year's invoice.
    party(1, u"RSSMRA85T10A562S"_s, {});
    party(2, u"RSSMRA85T10A562"_s, {});
    party(3, partitaIva(3), partitaIva(3));
    party(4, partitaIva(4), partitaIva(4));
    c().exec(u"INSERT INTO ContrattiCIG (IdCIG, CliFor, Importo) VALUES (9, 3, ?)"_s,
             {prova::v(cent(1000000))});
    // The header's tax is deliberately unlike that of the VAT row: for 4,000.00 the header says
    // 4,000.00 of tax and the row 800.00. A test that expects 800.00 thus proves that the rows are
    // read.
    auto testa = [&](int anno, qint32 num, const QDate& data, int reg, const QString& cf, qint32 cliFor,
                     const QString& prot, const QString& numDoc, const Amount& imp, qint32 contratto = 0,
                     const QString& numRif = {}, qint64 dataRif = 0) {
        c().exec(
            u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, DataProt, DataDoc, RegIVA, FlagCF, CliFor, "
            u"TipProt, "
            u"NumDoc, TotDoc, TotIVA, Contratto, NumRif, DataRif, FlStampa, FlProvvis, FlIvaSospesa) "
            u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0)"_s,
            {anno, num, data, data, data, reg, cf, cliFor, prot, numDoc, prova::v(imp + imp), prova::v(imp),
             contratto == 0 ? QVariant() : QVariant(contratto), numRif,
             dataRif == 0 ? QVariant() : QVariant(dataRif)});
        // Raw value over Scale gives whole euros, and times 20 gives cents: 4,000 becomes 80,000
        // cents, which is 20 per cent.
        c().exec(
            u"INSERT INTO PrimaNotaIVA (Anno, NumReg, CodIVA, Imponibile, Imposta) VALUES (?, ?, '22', ?, ?)"_s,
            {anno, num, prova::v(imp), prova::v(cent(imp.raw() / Amount::Scale * 20))});
    };
    // DataRif is held as a count of days from 30 December 1899, not as a date: 1 February 2011 is
    // 40575. A reference written with another origin would not match its invoice.
    auto giorno = [](const QDate& d) { return QDate(1899, 12, 30).daysTo(d); };
    // A credit note read first by the database, netted into its invoice of the year.
    testa(2011, 11, QDate(2011, 6, 1), 1, u"C"_s, 1, u"N"_s, u"NC1"_s, cent(100000), 0, u"F1"_s,
          giorno(QDate(2011, 2, 1)));
    testa(2011, 10, QDate(2011, 2, 1), 1, u"C"_s, 1, u"F"_s, u"F1"_s, cent(500000));
    testa(2011, 12, QDate(2011, 2, 2), 1, u"C"_s, 2, u"F"_s, u"F2"_s, cent(500000));
    // Three invoices of one supplier's contract: one operation on the latest entry.
    testa(2011, 20, QDate(2011, 3, 1), 2, u"F"_s, 3, u"F"_s, u"A1"_s, cent(100000), 9);
    testa(2011, 21, QDate(2011, 4, 1), 2, u"F"_s, 3, u"F"_s, u"A2"_s, cent(100000), 9);
    testa(2011, 22, QDate(2011, 5, 1), 2, u"F"_s, 3, u"F"_s, u"A3"_s, cent(100000), 9);
    // A credit note on an invoice of 2010.
    testa(2010, 5, QDate(2010, 7, 1), 2, u"F"_s, 4, u"F"_s, u"55"_s, cent(3000000));
    testa(2011, 30, QDate(2011, 7, 1), 2, u"F"_s, 4, u"N"_s, u"9"_s, cent(100000), 0, u"55"_s,
          giorno(QDate(2010, 7, 1)));

    claElencoIvaDL78 e;
    QStringList problemi;
    ASSERT_TRUE(Iva::CaricaOperazioniDL78(e, 2011, problemi)) << problemi.join(u'\n').toStdString();
    const auto& op = e.Operazioni();
    // Seven entries of 2011 make four operations: the invoice with its note, the invoice of party
    // 2, the three under one contract, and the note on the invoice of 2010. That invoice is only
    // looked up and makes no operation of its own.
    ASSERT_EQ(op.size(), 4);
    EXPECT_EQ(op[0].TipoRecord, u"1"_s);
    EXPECT_EQ(op[0].NumReg, 10);
    EXPECT_EQ(op[0].NumDoc, u"NC1"_s);  // the credit note comes after its invoice
    // 5,000.00 less the note's 1,000.00.
    EXPECT_EQ(op[0].TotaleImporto, cent(400000));
    EXPECT_EQ(op[1].TipoRecord, u"3"_s);  // a fiscal code of 15 characters
    EXPECT_EQ(op[2].TipoRecord, u"2"_s);
    EXPECT_EQ(op[2].NumReg, 22);
    EXPECT_EQ(op[2].DataOperazione, QDate(2011, 5, 1));
    EXPECT_EQ(op[2].TotaleImporto, cent(300000));
    EXPECT_EQ(op[2].TotaleContratto, cent(1000000));
    EXPECT_EQ(op[2].NumDoc, QString());
    EXPECT_EQ(op[3].TipoRecord, u"4"_s);
    EXPECT_EQ(op[3].NumNV, 9);
    EXPECT_EQ(op[3].NumFat, 55);
    EXPECT_EQ(op[3].DataFat, QDate(2010, 7, 1));
    // The note's amount stays positive; its direction is carried by CreditoDebito.
    EXPECT_EQ(op[3].TotaleImporto, cent(100000));
    EXPECT_EQ(op[3].ImportoFat, cent(3000000));
    EXPECT_EQ(op[3].CreditoDebito, u"C"_s);
    EXPECT_FALSE(op[3].FlEscluso);  // its invoice of 2010 reaches 25,000

    // Only the VAT rows of the codes the communication counts make the amounts:
    // an entry of two rows keeps one, an entry of an uncounted code alone has none.
    c().exec(
        u"INSERT INTO TabIvaCod (Codice, Descrizione, Tipo, CodEsclusione, FlNoDL78) VALUES ('NS', 'Non "
        u"soggetta', 'E', 0, ?)"_s,
        {true});
    // Party 3 has a contract, but this entry names none, so it must not be added to the contract's
    // operation.
    testa(2011, 40, QDate(2011, 8, 1), 2, u"F"_s, 3, u"F"_s, u"B1"_s, cent(400000));
    testa(2011, 41, QDate(2011, 8, 2), 2, u"F"_s, 4, u"F"_s, u"B2"_s, cent(400000));
    c().exec(u"UPDATE PrimaNotaIVA SET CodIVA = 'NS' WHERE Anno = 2011 AND NumReg = 41"_s);
    c().exec(
        u"INSERT INTO PrimaNotaIVA (Anno, NumReg, CodIVA, Imponibile, Imposta) VALUES (2011, 40, 'NS', ?, 0)"_s,
        {prova::v(cent(900000))});
    {
        claElencoIvaDL78 g;
        problemi.clear();
        ASSERT_TRUE(Iva::CaricaOperazioniDL78(g, 2011, problemi)) << problemi.join(u'\n').toStdString();
        const auto& o = g.Operazioni();
        ASSERT_EQ(o.size(), 6);
        EXPECT_EQ(o[4].NumReg, 40);
        EXPECT_EQ(o[4].TotaleImporto, cent(400000));
        EXPECT_EQ(o[4].TotaleImposta, cent(80000));
        EXPECT_FALSE(o[4].FlEscluso);
        // An entry with no counted row is not dropped: it stays in the list at zero and is
        // excluded by the limit.
        EXPECT_EQ(o[5].NumReg, 41);
        EXPECT_EQ(o[5].TotaleImporto, Amount());
        EXPECT_TRUE(o[5].FlEscluso);
    }

    // Problems are all collected; a credit note number that is not a number is one.
    c().exec(u"UPDATE PrimaNotaTesta SET NumDoc = 'NC/9' WHERE NumReg = 30"_s);
    // Each of the three entries gets a different fault, and the messages are expected in order of
    // entry number, not in the order of these changes. An absent date gives MANCANTI, a number
    // that cannot be read gives ERRATI.
    c().exec(u"UPDATE PrimaNotaTesta SET CliFor = 77 WHERE NumReg = 12"_s);
    c().exec(u"UPDATE PrimaNotaTesta SET DataRif = NULL WHERE NumReg = 11"_s);
    claElencoIvaDL78 f;
    problemi.clear();
    EXPECT_FALSE(Iva::CaricaOperazioniDL78(f, 2011, problemi));
    EXPECT_EQ(
        problemi,
        QStringList({u"Attenzione, riferimenti alla fattura MANCANTI su nota di credito - PrimaNota n. 11"_s,
                     u"Attenzione, anagrafica mancante sul movimento di PrimaNota n. 12"_s,
                     u"Attenzione, riferimenti alla fattura ERRATI su nota di credito - PrimaNota n. 30"_s}));

    // The invoice of the earlier year found by a number that is not a whole
    // number: the credit note's reference cannot be written, and says so.
    c().exec(u"UPDATE PrimaNotaTesta SET NumDoc = '9' WHERE NumReg = 30"_s);
    // The earlier faults are undone so that the message below can only come from the invoice
    // number. NumRif is changed together with it: the note still finds its invoice, but 55/A does
    // not fit the integer NumFat.
    c().exec(u"UPDATE PrimaNotaTesta SET CliFor = 2 WHERE NumReg = 12"_s);
    c().exec(u"UPDATE PrimaNotaTesta SET DataRif = ? WHERE NumReg = 11"_s, {giorno(QDate(2011, 2, 1))});
    c().exec(u"UPDATE PrimaNotaTesta SET NumDoc = '55/A' WHERE Anno = 2010 AND NumReg = 5"_s);
    c().exec(u"UPDATE PrimaNotaTesta SET NumRif = '55/A' WHERE NumReg = 30"_s);
    claElencoIvaDL78 g;
    problemi.clear();
    EXPECT_FALSE(Iva::CaricaOperazioniDL78(g, 2011, problemi));
    EXPECT_EQ(problemi,
              QStringList{u"Attenzione, riferimenti alla fattura ERRATI su nota di credito - PrimaNota "
                          u"n. 30"_s});
}

// The work table is written many rows a statement: a list longer than a few
// statements keeps every row, in order, with its amounts and empty dates.
TEST_P(ElencoIvaDL78, LongListKeepsEveryRowInTheWorkTable) {
    claElencoIvaDL78 e;
    ASSERT_TRUE(e.creata());
    constexpr int kOperazioni = 700;
    for (qint32 n = 1; n <= kOperazioni; ++n) {
        const QString piva = partitaIva(n);
        // Entries 365 apart share a date, as 1 and 366 do, but differ in number and party, so none
        // are summed. The remainder of 365 keeps every date inside 2011.
        ASSERT_TRUE(e.AddOperazione(u"2"_s, n, n, piva, piva, QDate(2011, 1, 1).addDays(n % 365),
                                    u"D"_s + QString::number(n), cent(400000 + n), cent(88000), 1, {}, {}, 0,
                                    std::nullopt, 0, {}, {}, {}));
    }
    ASSERT_TRUE(e.AggOperazioni());
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TmpECF"_s), kOperazioni);
    // Together with the highest value of 700 checked below, this shows that no number was given
    // twice or skipped past the end when a new statement began.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(DISTINCT Progressivo) FROM TmpECF"_s), kOperazioni);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TmpECF WHERE DataFat IS NULL"_s), kOperazioni);
    qint64 somma = 0;
    // The amounts run from 4,000.01 to 4,007.00 and all differ, so a row lost or written twice
    // changes the total of 2,802,453.50.
    for (qint32 n = 1; n <= kOperazioni; ++n) somma += cent(400000 + n).raw();
    EXPECT_EQ(c().scalarAmount(u"SELECT SUM(TotaleImporto) FROM TmpECF"_s), Amount::fromRaw(somma));
    EXPECT_EQ(c().scalarInt(u"SELECT MAX(Progressivo) FROM TmpECF"_s), kOperazioni);
    // The last row is the one most exposed to a wrong split into statements; its columns must
    // still match its own entry.
    db::Query q =
        c().query(u"SELECT NumReg, PartitaIVA, NumDoc FROM TmpECF WHERE NumReg = ?"_s, {kOperazioni});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(0), kOperazioni);
    EXPECT_EQ(q.text(1), partitaIva(kOperazioni));
    EXPECT_EQ(q.text(2), u"D700"_s);
}

// Operations are summed only when every part of their key is equal, whatever
// the entry number (small, out of order, negative or very large).
TEST_P(ElencoIvaDL78, OperationsAreSummedOnTheWholeKey) {
    claElencoIvaDL78 e;
    const QString piva = partitaIva(1);
    struct Caso {
        QString tipo;
        qint32 numReg, cliFor;
        QDate data;
        int tipologia;
    };
    const QDate d(2011, 3, 1);
    // Next to the base case (type 2, entry 5, party 1, d, 1) the others change one part of the key
    // or repeat an earlier case, often with different ones in between. An empty date is a value
    // like another: two of them are equal to each other but not to d.
    const std::vector<Caso> casi = {
        {u"2"_s, 5, 1, d, 1},         {u"2"_s, 3, 1, d, 1},         {u"2"_s, 5, 1, d, 1},
        {u"1"_s, 5, 1, d, 1},         {u"2"_s, 5, 2, d, 1},         {u"2"_s, 5, 1, d.addDays(1), 1},
        {u"2"_s, 5, 1, d, 2},         {u"2"_s, 5, 1, d, 3},         {u"2"_s, 5, 1, {}, 1},
        {u"2"_s, 5, 1, {}, 1},        {u"2"_s, -4, 1, d, 1},        {u"2"_s, 9'000'000, 1, d, 1},
        {u"2"_s, -4, 1, d, 1},        {u"2"_s, 9'000'000, 1, d, 1}, {u"2"_s, 3, 1, d, 1},
        {u"2"_s, 9'000'000, 2, d, 1},
    };
    for (const Caso& k : casi)
        ASSERT_TRUE(e.AddOperazione(k.tipo, k.numReg, k.cliFor, piva, piva, k.data, u"D"_s, cent(100),
                                    cent(10), k.tipologia, {}, {}, 0, std::nullopt, 0, {}, {}, {}));
    // A credit note on an earlier year's invoice never joins a row.
    ASSERT_TRUE(e.AddOperazione(u"4"_s, 5, 1, piva, piva, d, u"N"_s, cent(100), cent(10), 1, {}, {}, 8,
                                QDate(2010, 1, 1), 2, {}, {}, u"D"_s));
    // Identical to the call before in every argument, and still a row of its own.
    ASSERT_TRUE(e.AddOperazione(u"4"_s, 5, 1, piva, piva, d, u"N"_s, cent(100), cent(10), 1, {}, {}, 8,
                                QDate(2010, 1, 1), 2, {}, {}, u"D"_s));
    // Each row with the number of operations it sums, in the order first seen.
    const std::vector<std::pair<qint32, qint64>> attese = {
        {5, 2}, {3, 2},  {5, 1},         {5, 1},         {5, 1}, {5, 1}, {5, 1},
        {5, 2}, {-4, 2}, {9'000'000, 2}, {9'000'000, 1}, {5, 1}, {5, 1}};
    const QVector<claElencoIvaDL78::Operazione>& righe = e.Operazioni();
    // Eighteen calls end in thirteen rows. The sizes must agree before the loop, which indexes
    // both lists.
    ASSERT_EQ(size_t(righe.size()), attese.size());
    for (size_t i = 0; i < attese.size(); ++i) {
        EXPECT_EQ(righe[qsizetype(i)].NumReg, attese[i].first) << i;
        EXPECT_EQ(righe[qsizetype(i)].TotaleImporto, cent(100 * attese[i].second)) << i;
    }
}

// Tests written with TEST_P run only through an instantiation like this one, once for each kind.
INSTANTIATE_TEST_SUITE_P(Kinds, ElencoIvaDL78, SORVANE_BOTH_KINDS, KindName());

}  // namespace
