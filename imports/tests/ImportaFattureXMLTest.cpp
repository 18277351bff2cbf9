// Invoices and credit notes from a folder of electronic-invoice files: one work
// row per VAT summary line, the VAT code by rate, nature and chargeability, the
// duplicate number of another file, the write-off of a cent of VAT rounding,
// a credit note written negative, one customer for the documents of one new
// customer, and a difference beyond two cents rolling the whole run back.
// The fixtures validate against the shipped schema. Both kinds.

#include "body/claEnte.h"
#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/run/TabelleFisse.h"
#include "common/testing/ControlloTransazioni.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "imports/ImportaFattureXML.h"
#include "imports/tests/FattureXmlProva.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;
using prova::EnteProva;
using prova_xml::Fattura;
using prova_xml::Riepilogo;

// Each test starts from its own body database of the tested kind and its own empty folder. The
// fixtures go into the folder, Elabora turns them into work rows, and Importa posts those rows.
// Members are destroyed in reverse order, so the body's database goes before the run it was opened
// under.
class ImportaFattureXMLTest : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        run_ = std::make_unique<testing_run::RunDiProva>();
        ente_ = std::make_unique<EnteProva>(GetParam(), 2025);
        // The body is process-wide state: assigning a new one drops what an earlier test left
        // there. The VAT number has to be set after this assignment, which would otherwise wipe
        // it.
        Globale::Ente() = claEnte();
        Globale::Ente().Piva = u"01234567890"_s;
        Globale::Run().UtenteCorrente.Nome = u"mario"_s;
        Condivisa::CaricaTabelleFisse();
        c().exec(u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF) VALUES (1, 'Vendite', 'C')"_s);
        // Both codes carry the same 22 rate and differ only in Tipo, so the rate alone cannot
        // choose between them: the fixture marked "S" must end on SP and the plain ones on 22. No
        // code with a zero rate is inserted, and the N7 fixture depends on that to end in error.
        for (const char* codice : {"22", "SP"})
            c().exec(
                u"INSERT INTO TabIvaCod (Codice, Descrizione, Aliquota, Tipo, FlReverseCharge, Indetraibile) "
                u"VALUES (?, 'IVA 22', ?, ?, ?, ?)"_s,
                {QString::fromLatin1(codice), QVariant::fromValue(Amount::fromUnits(22)),
                 qstrcmp(codice, "SP") == 0 ? u"P"_s : u"N"_s, false, QVariant::fromValue(Amount())});
        c().exec(
            u"INSERT INTO TabPrestazioni (Codice, Descrizione, TipoPrestazione) VALUES ('SRV', 'Servizio', 'S')"_s);
    }
    db::Connection& c() { return ente_->c(); }
    QDir cartella() { return QDir(dir_.path()); }
    // A fixture that fails the check is reported under its file name and the test goes on, since
    // this is an EXPECT. A file meant to be refused has to be written with prova_xml::scrivi
    // directly, which skips the check.
    void scrivi(const QString& nome, const Fattura& f) {
        const QString p = prova_xml::scrivi(cartella(), nome, f);
        EXPECT_EQ(prova_xml::controlla(p), QString()) << nome.toStdString();
    }
    // Register 1 and service SRV are the rows SetUp inserts; a change there must be repeated here.
    ImportaFattureXML::Parametri parametri() {
        ImportaFattureXML::Parametri p;
        p.IvaReg = 1;
        p.Prestazione = u"SRV"_s;
        return p;
    }
    // The text is put straight after FROM, so it may carry a condition too, as in "Ricevute WHERE
    // Travaso = 'b_fattura.xml'".
    qint64 conta(const QString& tabella) { return c().scalarInt(u"SELECT COUNT(*) FROM "_s + tabella); }
    // Reads the first column of the first row. No row gives a default amount instead of a failure,
    // so the tests compare against amounts other than zero, which a missing row cannot match.
    Amount importo(const QString& sql) {
        db::Query q = c().query(sql);
        return q.next() ? q.amount(0) : Amount();
    }

    QTemporaryDir dir_;
    std::unique_ptr<testing_run::RunDiProva> run_;
    std::unique_ptr<EnteProva> ente_;
};

TEST_P(ImportaFattureXMLTest, AFolderElaboratedAndImported) {
    UseScriptedPrompt prompt;
    UsaControlloTransazioni controllo;
    scrivi(u"a_nota.xml"_s,
           {u"TD04"_s, u"NC/3"_s, u"2025-03-01"_s, u"122.00"_s, {}, {{u"22.00"_s, u"100.00"_s, u"22.00"_s}}});
    // The file's VAT is one cent above the computed one: 22% of 100.02 is 22.0044, so 22.00
    // against the stated 22.01. This is the document that exercises the write-off.
    scrivi(
        u"b_fattura.xml"_s,
        {u"TD01"_s, u"FT/12"_s, u"2025-03-10"_s, u"122.03"_s, {}, {{u"22.00"_s, u"100.02"_s, u"22.01"_s}}});
    // "FT/12" and "12" both reduce to number 12. The file read second gets the error and the first
    // stays good, so the order of the file names matters here.
    scrivi(u"c_doppia.xml"_s,
           {u"TD01"_s, u"12"_s, u"2025-03-10"_s, u"122.00"_s, {}, {{u"22.00"_s, u"100.00"_s, u"22.00"_s}}});
    scrivi(u"d_n7.xml"_s, {u"TD01"_s,
                           u"20"_s,
                           u"2025-03-11"_s,
                           u"100.00"_s,
                           {},
                           {{u"0.00"_s, u"100.00"_s, u"0.00"_s, u"N7"_s}}});
    // The last field is the chargeability: "S" is what moves this line from code 22 to code SP.
    scrivi(u"e_split.xml"_s, {u"TD01"_s,
                              u"21"_s,
                              u"2025-03-12"_s,
                              u"122.00"_s,
                              {},
                              {{u"22.00"_s, u"100.00"_s, u"22.00"_s, {}, u"S"_s}}});
    ImportaFattureXML imp;
    QString errore;
    ASSERT_TRUE(imp.Elabora(cartella().path(), errore)) << errore.toStdString();
    const auto& r = imp.Righe();
    // An ASSERT, because the lines below index the rows up to r[4].
    ASSERT_EQ(r.size(), 5);
    // The total takes in the rows in error, and the credit note with a plus sign: 122.00 + 122.03
    // + 122.00 + 100.00 + 122.00 = 588.03. The note turns negative only when it is posted.
    EXPECT_EQ(imp.Didascalia(), u"N. 5 fatture da importare per un totale di € 588,03"_s);
    // Read back by number: 3, 12, 12, 20, 21.
    EXPECT_EQ(r[0].NumeroFattura, 3);
    EXPECT_EQ(r[0].TipoDocumento, u"TD04"_s);
    EXPECT_TRUE(r[0].FlNew);
    EXPECT_EQ(r[1].NomeFile, u"b_fattura.xml"_s);
    EXPECT_FALSE(r[1].FlErr) << r[1].Nota.toStdString();
    EXPECT_TRUE(r[2].FlErr);
    EXPECT_EQ(r[2].Nota, u"Numero documento presente più volte\r\n"_s);
    EXPECT_TRUE(r[3].FlErr);
    EXPECT_EQ(r[3].Nota, u"Codice IVA non trovato coi parametri della fattura\r\n"_s);
    EXPECT_EQ(r[4].CodIVA, u"SP"_s);
    EXPECT_EQ(r[1].CodIVA, u"22"_s);
    EXPECT_EQ(r[1].Denominazione, u"Rossi Mario Srl"_s);
    EXPECT_EQ(r[1].CodiceSDI, u"ABC1234"_s);
    // The marks are stored in the work table as well as in the rows held in memory: files c and d
    // are the two in error.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TmpFatture WHERE FlErr <> 0"_s), 2);

    // The confirmation, the VAT difference of 12 and the numeric sequence of 12
    // after 3 and of 21 after 12.
    prompt->answer(Answer::Yes).answer(Answer::Ok).answer(Answer::Yes).answer(Answer::Yes);
    QString msg, log;
    // Rows in error do not stop the import. They are left out, and of the five documents three are
    // posted: 3, 12 and 21.
    ASSERT_TRUE(imp.Importa(parametri(), msg, log)) << msg.toStdString();
    EXPECT_EQ(importo(u"SELECT Importo FROM RicevuteRighe WHERE Tipo = 'N' AND NumReg = 3"_s),
              Amount::fromUnits(-100));
    EXPECT_EQ(importo(u"SELECT Imponibile FROM Ricevute WHERE Tipo = 'N' AND NumReg = 3"_s),
              Amount::fromUnits(-100));
    EXPECT_EQ(importo(u"SELECT ImportoIVA FROM Ricevute WHERE Tipo = 'N' AND NumReg = 3"_s),
              Amount::fromUnits(-22));
    // The row is raised by a cent so that its VAT comes out as the file states it: 22% of 100.03
    // is 22.0066, so 22.01. The added cent is taken off again as StornoImporto, which leaves the
    // taxable amount at 100.02.
    EXPECT_EQ(importo(u"SELECT Importo FROM RicevuteRighe WHERE Tipo = 'F' AND NumReg = 12"_s),
              Amount::fromCents(10003));
    EXPECT_EQ(importo(u"SELECT StornoImporto FROM RicevuteRighe WHERE Tipo = 'F' AND NumReg = 12"_s),
              Amount::fromCents(1));
    EXPECT_EQ(importo(u"SELECT Imponibile FROM Ricevute WHERE Tipo = 'F' AND NumReg = 12"_s),
              Amount::fromCents(10002));
    EXPECT_EQ(importo(u"SELECT ImportoIVA FROM Ricevute WHERE Tipo = 'F' AND NumReg = 12"_s),
              Amount::fromCents(2201));
    // The computed total is the one before the write-off: 100.03 + 22.01 = 122.04, against 122.03
    // in the file.
    EXPECT_TRUE(
        log.contains(u"Attenzione, la Fattura 12 presenta una differenza fra importo indicato € 122,03 e "
                     u"importo calcolato € 122,04 dovuto al calcolo dell'IVA"_s))
        << log.toStdString();
    EXPECT_TRUE(log.contains(u"Inserita Nota di credito  nr. 3 del 01/03/2025"_s)) << log.toStdString();
    EXPECT_EQ(conta(u"Ricevute"_s), 3);
    // Travaso keeps the name of the file a document came from.
    EXPECT_EQ(conta(u"Ricevute WHERE Travaso = 'b_fattura.xml'"_s), 1);
    // Three documents of one new customer: one record.
    EXPECT_EQ(conta(u"CliFor"_s), 1);
}

TEST_P(ImportaFattureXMLTest, ADifferenceBeyondTwoCentsRollsTheWholeRunBack) {
    UseScriptedPrompt prompt;
    scrivi(u"a.xml"_s,
           {u"TD01"_s, u"1"_s, u"2025-03-01"_s, u"122.00"_s, {}, {{u"22.00"_s, u"100.00"_s, u"22.00"_s}}});
    // The VAT is three cents off: 22% of 100.00 is 22.00 and the file says 22.03. The total agrees
    // with the file's own figures, so only the VAT check can refuse it.
    scrivi(u"b.xml"_s,
           {u"TD01"_s, u"2"_s, u"2025-03-02"_s, u"122.03"_s, {}, {{u"22.00"_s, u"100.00"_s, u"22.03"_s}}});
    ImportaFattureXML imp;
    QString errore, msg, log;
    ASSERT_TRUE(imp.Elabora(cartella().path(), errore)) << errore.toStdString();
    // One answer is enough: number 2 follows 1, so no question about the sequence comes up, and
    // the failure is returned in msg.
    prompt->answer(Answer::Yes);
    EXPECT_FALSE(imp.Importa(parametri(), msg, log));
    EXPECT_EQ(
        msg,
        u"Fattura 2: impossibile calcolare i totali di fattura in quanto il calcolo dell'IVA non corrisponde "
        u"all'imposta!"_s);
    // Document 1 was good by itself. Finding neither it nor its new customer shows that one
    // failure undoes the documents before it as well.
    EXPECT_EQ(conta(u"Ricevute"_s), 0);
    EXPECT_EQ(conta(u"CliFor"_s), 0);
}

TEST_P(ImportaFattureXMLTest, TheRoundingOfTheTotalAndAStoredNumber) {
    c().exec(u"INSERT INTO CliFor (Codice, RagSoc, CodFisc) VALUES (7, 'ROSSI MARIO SRL', '01234567897')"_s);
    UseScriptedPrompt prompt;
    // The fifth field is the rounding. The lines give 100.00 + 22.00 = 122.00, and the cent taken
    // off leaves the stated 121.99. The name differs from the stored one in case and in the dots
    // of "S.r.l.".
    scrivi(u"a.xml"_s, {u"TD01"_s,
                        u"1"_s,
                        u"2025-03-01"_s,
                        u"121.99"_s,
                        u"0.01"_s,
                        {{u"22.00"_s, u"100.00"_s, u"22.00"_s}},
                        u"Rossi Mario S.r.l."_s});
    ImportaFattureXML imp;
    QString errore, msg, log;
    ASSERT_TRUE(imp.Elabora(cartella().path(), errore)) << errore.toStdString();
    // The letters and digits of the names match: the stored customer, not new.
    EXPECT_EQ(imp.Righe()[0].Codice, 7);
    EXPECT_FALSE(imp.Righe()[0].FlNew);
    prompt->answer(Answer::Yes);
    ASSERT_TRUE(imp.Importa(parametri(), msg, log)) << msg.toStdString();
    // The rounding is kept as a write-off on the row, the same column that takes the VAT cent in
    // the first test.
    EXPECT_EQ(importo(u"SELECT StornoImporto FROM RicevuteRighe WHERE NumReg = 1"_s), Amount::fromCents(1));
    EXPECT_EQ(importo(u"SELECT Totale FROM Ricevute WHERE NumReg = 1"_s), Amount::fromCents(12199));
    EXPECT_EQ(c().scalarInt(u"SELECT CliFor FROM Ricevute WHERE NumReg = 1"_s), 7);

    // The same number again: refused with nothing written.
    ImportaFattureXML ancora;
    // Reading the same folder again succeeds: a number already in the archive does not make
    // Elabora fail, and it is Importa that refuses it.
    ASSERT_TRUE(ancora.Elabora(cartella().path(), errore));
    prompt->answer(Answer::Yes);
    EXPECT_FALSE(ancora.Importa(parametri(), msg, log));
    EXPECT_EQ(msg, u"Esiste già la Fattura  nr. 1 in archivio per il registro selezionato!"_s);
    EXPECT_EQ(conta(u"Ricevute"_s), 1);
}

// A file the reader refuses (its name is too long, or it is no invoice): the
// question with the reader's reason; Yes goes on without a row from it, No stops
// the reading.
TEST_P(ImportaFattureXMLTest, AFileTheReaderRefuses) {
    scrivi(u"a.xml"_s,
           {u"TD01"_s, u"1"_s, u"2025-03-01"_s, u"122.00"_s, {}, {{u"22.00"_s, u"100.00"_s, u"22.00"_s}}});
    // Called without the fixture's own helper, which would also run the check. The document itself
    // is an ordinary one; the reader refuses it for the length of its name.
    prova_xml::scrivi(
        cartella(), u"b_un_nome_di_file_troppo_lungo_per_il_lettore.xml"_s,
        {u"TD01"_s, u"2"_s, u"2025-03-02"_s, u"122.00"_s, {}, {{u"22.00"_s, u"100.00"_s, u"22.00"_s}}});
    {
        // The block closes the file before the folder is read, so that its content has reached the
        // disk.
        QFile rotto(cartella().filePath(u"c.xml"_s));
        ASSERT_TRUE(rotto.open(QIODevice::WriteOnly));
        rotto.write("<?xml version=\"1.0\"?><non-una-fattura/>");
    }
    for (const Answer risposta : {Answer::Yes, Answer::No}) {
        SCOPED_TRACE(risposta == Answer::Yes ? "Yes" : "No");
        UseScriptedPrompt prompt;
        // With Yes the question comes twice, for b and for c. With No the reading ends at b and
        // the second answer stays unused.
        prompt->answer(risposta).answer(risposta);
        ImportaFattureXML imp;
        QString errore;
        // The result follows the answer: going on past refused files still counts as success,
        // stopping does not.
        EXPECT_EQ(imp.Elabora(cartella().path(), errore), risposta == Answer::Yes) << errore.toStdString();
        ASSERT_FALSE(prompt->shown().empty());
        EXPECT_TRUE(
            prompt->shown()[0].text.contains(u"La lunghezza del nome del file eccede i 30 caratteri!"_s))
            << prompt->shown()[0].text.toStdString();
        EXPECT_TRUE(prompt->shown()[0].text.endsWith(u"\r\nContinuo?"_s));
        if (risposta == Answer::Yes) {
            EXPECT_EQ(prompt->shown().size(), 2u);
            ASSERT_EQ(imp.Righe().size(), 1);
            EXPECT_EQ(imp.Righe()[0].NomeFile, u"a.xml"_s);
        } else {
            EXPECT_EQ(prompt->shown().size(), 1u);
        }
    }
}

// GoogleTest runs the TEST_P bodies only for the values given here.
INSTANTIATE_TEST_SUITE_P(Kinds, ImportaFattureXMLTest, SORVANE_BOTH_KINDS, KindName());

}  // namespace
