// Invoices read from a workbook: unknown headers and missing columns refuse the
// load, consecutive rows of one number make one invoice, a VAT difference up to
// two cents is written off on the row, a bigger one stops the posting with
// nothing written, a gap in the numbers asks before anything is written, and a
// new party on several rows is created once. Both kinds.

#include "body/claEnte.h"
#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/run/TabelleFisse.h"
#include "common/testing/ControlloTransazioni.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "imports/ImportaFattureExcel.h"
#include "imports/tests/FoglioProva.h"
#include "invoices/claRicevute.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;
using prova::EnteProva;

using prova::Cella;
using prova::foglio;

// riga fills its cells in this order. Imponibile is at index 7, which the test on bad cells relies
// on.
const QStringList kIntestazioniFattura{
    u"Denominazione"_s, u"Indirizzo"_s,   u"CAP"_s,        u"Localita"_s,  u"CodiceFiscale"_s,
    u"NumeroFattura"_s, u"DataFattura"_s, u"Imponibile"_s, u"CodiceIVA"_s, u"Imposta"_s};

// Builds a row in the order of the headers, dated 1 March 2025. The postcode and the VAT code are
// texts here, so 00187 keeps its zeros and "22" matches the Codice in TabIvaCod.
std::vector<Cella> riga(const char* nome, const char* cf, double numero, double imponibile, double imposta) {
    return {nome, "Via Roma 1", "00187", "Roma", cf, numero, QDate(2025, 3, 1), imponibile, "22", imposta};
}

// Each test has its own entity for 2025. The members go in reverse order: the entity, the run, and
// then the folder holding the workbooks.
class ImportaFattureExcelTest : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        run_ = std::make_unique<testing_run::RunDiProva>();
        ente_ = std::make_unique<EnteProva>(GetParam(), 2025);
        Globale::Ente() = claEnte();
        Globale::Run().UtenteCorrente.Nome = u"mario"_s;
        Condivisa::CaricaTabelleFisse();
        c().exec(
            u"INSERT INTO TabIvaCod (Codice, Descrizione, Aliquota, Tipo) VALUES ('22', 'IVA 22', ?, 'N')"_s,
            {QVariant::fromValue(Amount::fromUnits(22))});
        // SRV has no CodIVA here: the VAT code comes from the sheet's CodiceIVA column.
        c().exec(
            u"INSERT INTO TabPrestazioni (Codice, Descrizione, TipoPrestazione) VALUES ('SRV', 'Servizio', 'S')"_s);
    }
    db::Connection& c() { return ente_->c(); }
    QString file(const QString& nome) { return dir_.filePath(nome); }
    // Categoria is left unset; the last test sets it to that of the stored party.
    ImportaFattureExcel::Parametri parametri() {
        ImportaFattureExcel::Parametri p;
        p.IvaReg = 1;
        p.Prestazione = u"SRV"_s;
        return p;
    }
    // The text goes after FROM as it is, so a WHERE clause can follow the table's name; -1 stands
    // for no row at all.
    qint64 conta(const QString& tabella) {
        db::Query q = c().query(u"SELECT COUNT(*) FROM "_s + tabella);
        return q.next() ? q.integer(0) : -1;
    }
    // Reads just the first row, so a query that can match several needs an ORDER BY to say which
    // one is meant.
    Amount importo(const QString& sql) {
        db::Query q = c().query(sql);
        return q.next() ? q.amount(0) : Amount();
    }

    QTemporaryDir dir_;
    std::unique_ptr<testing_run::RunDiProva> run_;
    std::unique_ptr<EnteProva> ente_;
};

TEST_P(ImportaFattureExcelTest, UnknownHeaderAndMissingColumnsRefuseTheLoad) {
    ImportaFattureExcel imp;
    QString errore;
    QStringList conX = kIntestazioniFattura;
    // The nine known columns and the tenth are all there, so the one reason for the refusal is the
    // extra X.
    conX << u"X"_s;
    EXPECT_FALSE(imp.Elabora(foglio(file(u"x.xlsx"_s), conX, {}), errore));
    EXPECT_EQ(errore, u"Attenzione, intestazione di colonna non riconosciuta: X!"_s);

    QStringList senza = kIntestazioniFattura;
    senza.removeAll(u"CAP"_s);
    senza.removeAll(u"Imposta"_s);
    EXPECT_FALSE(imp.Elabora(foglio(file(u"m.xlsx"_s), senza, {}), errore));
    // Both missing columns are named in one message. errore still held the text of the load
    // before, so this also shows that it is replaced and not added to.
    EXPECT_EQ(errore,
              u"Attenzione, campi obbligatori non presenti: \r\nCampo 'CAP' non presente!\r\n"
              u"Campo 'Imposta' non presente!\r\n"_s);
}

TEST_P(ImportaFattureExcelTest, RowsOfOneNumberMakeOneInvoiceWithTheWriteOffAndOnePartyPerFiscalCode) {
    // Invoice 5 has two rows with an empty one between them, invoice 6 has one, and the three
    // share a fiscal code: two invoices and one party must come out. The empty row has no cells in
    // the file, and it does not split invoice 5.
    UseScriptedPrompt prompt;
    ImportaFattureExcel imp;
    QString errore;
    const QString f = foglio(file(u"f.xlsx"_s), kIntestazioniFattura,
                             {riga("Mario Rossi", "01234567897", 5, 8.20, 1.81),
                              {"", "", "", "", "", "", "", "", "", ""},
                              riga("Mario Rossi", "01234567897", 5, 100, 22),
                              riga("Mario Rossi", "01234567897", 6, 8.21, 1.81)});
    ASSERT_TRUE(imp.Elabora(f, errore)) << errore.toStdString();
    ASSERT_EQ(imp.Righe().size(), 3);  // the blank row skipped
    EXPECT_FALSE(imp.InErrore()) << imp.Righe()[0].Nota.toStdString();
    // No party is stored yet, so the row is marked as one to create.
    EXPECT_TRUE(imp.Righe()[0].FlNew);
    prompt->answer(Answer::Yes);
    QString msg, log;
    ASSERT_TRUE(imp.Importa(parametri(), msg, log)) << msg.toStdString();
    EXPECT_EQ(conta(u"CliFor"_s), 1);
    EXPECT_EQ(conta(u"Ricevute WHERE Tipo = 'F'"_s), 2);
    EXPECT_EQ(conta(u"RicevuteRighe WHERE NumReg = 5"_s), 2);
    EXPECT_EQ(conta(u"RicevuteRighe WHERE NumReg = 6"_s), 1);
    // First row of invoice 5: 22% of 8,20 is 1,804, so 1,80 against the 1,81 of the sheet. The
    // amount is raised to 8,21, whose VAT is 1,8062, that is 1,81, and the added cent is held in
    // StornoImporto. Ordering by Progressivo brings this row before the one of 100.
    EXPECT_EQ(importo(u"SELECT Importo FROM RicevuteRighe WHERE NumReg = 5 ORDER BY Progressivo"_s),
              Amount::fromCents(821));
    EXPECT_EQ(importo(u"SELECT StornoImporto FROM RicevuteRighe WHERE NumReg = 5 ORDER BY Progressivo"_s),
              Amount::fromCents(1));
    // 22% of 8,21 rounds to the 1,81 of the sheet, so invoice 6 has no write-off and its total is
    // 8,21 + 1,81 = 10,02.
    EXPECT_EQ(importo(u"SELECT Imponibile FROM Ricevute WHERE NumReg = 6"_s), Amount::fromCents(821));
    EXPECT_EQ(importo(u"SELECT ImportoIVA FROM Ricevute WHERE NumReg = 6"_s), Amount::fromCents(181));
    EXPECT_EQ(importo(u"SELECT Totale FROM Ricevute WHERE NumReg = 6"_s), Amount::fromCents(1002));
    EXPECT_EQ(importo(u"SELECT StornoImporto FROM RicevuteRighe WHERE NumReg = 6"_s), Amount());
    // The two totals are those of the row: 8,20 + 1,81 = 10,01 in the sheet, 8,21 + 1,81 = 10,02
    // as calculated.
    EXPECT_TRUE(
        log.contains(u"Attenzione, la fattura 5 presenta una differenza fra importo indicato 10,01 e "
                     u"importo calcolato 10,02 dovuto al calcolo dell'IVA"_s))
        << log.toStdString();
    EXPECT_TRUE(log.contains(u"Inserita fattura nr. 6 del 01/03/2025"_s)) << log.toStdString();
}

TEST_P(ImportaFattureExcelTest, OnlyTheWriteOffOfOneInvoice) {
    UseScriptedPrompt prompt;
    ImportaFattureExcel imp;
    QString errore, msg, log;
    ASSERT_TRUE(imp.Elabora(
        foglio(file(u"w.xlsx"_s), kIntestazioniFattura, {riga("Mario Rossi", "01234567897", 1, 8.20, 1.81)}),
        errore));
    prompt->answer(Answer::Yes);
    ASSERT_TRUE(imp.Importa(parametri(), msg, log)) << msg.toStdString();
    // The invoice gives the sheet's own figures although its row was raised by a cent: 8,21 - 0,01
    // = 8,20, and 8,20 + 1,81 = 10,01.
    EXPECT_EQ(importo(u"SELECT Imponibile FROM Ricevute WHERE NumReg = 1"_s), Amount::fromCents(820));
    EXPECT_EQ(importo(u"SELECT ImportoIVA FROM Ricevute WHERE NumReg = 1"_s), Amount::fromCents(181));
    EXPECT_EQ(importo(u"SELECT Totale FROM Ricevute WHERE NumReg = 1"_s), Amount::fromCents(1001));
}

TEST_P(ImportaFattureExcelTest, AVatDifferenceAboveTwoCentsStopsWithNothingWritten) {
    UseScriptedPrompt prompt;
    ImportaFattureExcel imp;
    QString errore, msg, log;
    // 22% of 10 is exactly 2,20, so invoice 1 is good. For invoice 2 the VAT is 22,00 against
    // 22,03: three cents, one more than can be written off.
    ASSERT_TRUE(imp.Elabora(foglio(file(u"v.xlsx"_s), kIntestazioniFattura,
                                   {riga("Mario Rossi", "01234567897", 1, 10, 2.2),
                                    riga("Anna Bianchi", "12345678903", 2, 100, 22.03)}),
                            errore));
    prompt->answer(Answer::Yes);
    EXPECT_FALSE(imp.Importa(parametri(), msg, log));
    // Riga 3 is the row of the sheet, with the header as row 1.
    EXPECT_EQ(
        msg,
        u"Riga 3: Fattura 2: impossibile calcolare i totali di fattura in quanto il calcolo dell'IVA non "
        u"corrisponde all'imposta!"_s);
    // Invoice 1 and its party are good and come first, but they are not kept either.
    EXPECT_EQ(conta(u"CliFor"_s), 0);
    EXPECT_EQ(conta(u"Ricevute"_s), 0);
    EXPECT_EQ(conta(u"RicevuteRighe"_s), 0);
}

TEST_P(ImportaFattureExcelTest, AGapInTheNumbersAsksBeforeTheTransaction) {
    // A question asked while the entity's transaction is open fails the test.
    UsaControlloTransazioni controllo;
    // The register's last invoice is number 3, dated 1 February. The rows below are of 1 March, so
    // the date raises no objection and the number alone is in question.
    claRicevute t;
    t.Anno = 2025;
    t.Tipo = u"F"_s;
    t.IvaReg = 1;
    t.NumReg = 3;
    t.DataReg = QDate(2025, 2, 1);
    t.Inserisci();
    ImportaFattureExcel imp;
    QString errore, msg, log;
    ASSERT_TRUE(imp.Elabora(
        foglio(file(u"s.xlsx"_s), kIntestazioniFattura, {riga("Mario Rossi", "01234567897", 5, 10, 2.2)}),
        errore));
    {
        UseScriptedPrompt prompt;
        // The Yes goes to the question that Importa asks even when the numbers follow on, the No
        // to the one on the gap between 3 and 5.
        prompt->answer(Answer::Yes).answer(Answer::No);
        EXPECT_FALSE(imp.Importa(parametri(), msg, log));
        EXPECT_EQ(prompt->last(), u"La fattura nr. 5 non è in sequenza numerica! Continuo?"_s);
        // The one invoice is number 3, inserted above.
        EXPECT_EQ(conta(u"Ricevute"_s), 1);
        EXPECT_EQ(conta(u"CliFor"_s), 0);
    }
    {
        // One above the last: no question.
        UseScriptedPrompt prompt;
        // The same object is loaded again. The row with number 5 from the first load must be gone,
        // otherwise there would be a second question and a third invoice.
        ASSERT_TRUE(imp.Elabora(foglio(file(u"s4.xlsx"_s), kIntestazioniFattura,
                                       {riga("Mario Rossi", "01234567897", 4, 10, 2.2)}),
                                errore));
        prompt->answer(Answer::Yes);
        EXPECT_TRUE(imp.Importa(parametri(), msg, log)) << msg.toStdString();
        EXPECT_EQ(prompt->shown().size(), 1u);
        EXPECT_EQ(conta(u"Ricevute"_s), 2);
    }
}

TEST_P(ImportaFattureExcelTest, BadFilesAndBadCellsAreRefusedNamingTheFileOrTheRow) {
    ImportaFattureExcel imp;
    QString errore;
    {
        // The block closes the file, so its bytes are on disk before Elabora opens it. They begin
        // like a zip archive, which is what an xlsx file is, but no archive follows.
        QFile rotto(file(u"rotto.xlsx"_s));
        ASSERT_TRUE(rotto.open(QIODevice::WriteOnly));
        rotto.write("PK\x03\x04 non un file");
    }
    EXPECT_FALSE(imp.Elabora(file(u"rotto.xlsx"_s), errore));
    EXPECT_TRUE(errore.contains(u"rotto.xlsx"_s)) << errore.toStdString();

    std::vector<Cella> testo = riga("Mario Rossi", "01234567897", 1, 10, 2.2);
    // Index 7 is Imponibile; the assignment turns the numeric cell into a text one.
    testo[7] = "dieci";
    ASSERT_TRUE(imp.Elabora(foglio(file(u"c.xlsx"_s), kIntestazioniFattura,
                                   {riga("Mario Rossi", "01234567897", 1, 10, 2.2), testo}),
                            errore));
    // A bad cell does not make Elabora fail: the load returns true and the error stays on its row,
    // so the good row can be told from the bad one.
    EXPECT_TRUE(imp.InErrore());
    EXPECT_FALSE(imp.Righe()[0].FlErr);
    // RigaFoglio is the row as the sheet shows it: index 1 is the second data row, and the header
    // is row 1.
    EXPECT_EQ(imp.Righe()[1].RigaFoglio, 3);
    // A text where a number is expected is reported in the same words as a missing value.
    EXPECT_TRUE(imp.Righe()[1].Nota.contains(u"Campo Imponibile non valorizzato"_s))
        << imp.Righe()[1].Nota.toStdString();
    QString msg, log;
    // With a row in error Importa returns false, and the good row is not written either.
    EXPECT_FALSE(imp.Importa(parametri(), msg, log));
    EXPECT_EQ(conta(u"Ricevute"_s), 0);
}

TEST_P(ImportaFattureExcelTest, AnExistingPartyKeepsItsProgressiveWhenItsCategoryStays) {
    // Party 5 is in the same category with the higher Progressivo 9, so if party 4 were numbered
    // again after the highest it would no longer have 3.
    c().exec(
        u"INSERT INTO CliFor (Codice, RagSoc, CodFisc, Categoria, Progressivo) VALUES "
        u"(4, 'Mario Rossi', '01234567897', 'SOC', 3), (5, 'Altro', NULL, 'SOC', 9)"_s);
    UseScriptedPrompt prompt;
    ImportaFattureExcel imp;
    QString errore, msg, log;
    ASSERT_TRUE(imp.Elabora(foglio(file(u"k.xlsx"_s), kIntestazioniFattura,
                                   {riga("Mario Rossi", "01234567897", 1, 10, 2.2),
                                    riga("Mario Rossi", "01234567897", 2, 10, 2.2)}),
                            errore));
    // The party is found by its fiscal code while loading, before Importa runs.
    EXPECT_EQ(imp.Righe()[0].Codice, 4);
    prompt->answer(Answer::Yes);
    ImportaFattureExcel::Parametri p = parametri();
    // The same category that party 4 has in the table: this is the condition for keeping its
    // Progressivo.
    p.Categoria = u"SOC"_s;
    ASSERT_TRUE(imp.Importa(p, msg, log)) << msg.toStdString();
    db::Query q = c().query(u"SELECT Progressivo FROM CliFor WHERE Codice = 4"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(0), 3);
    // Two invoices for party 4 and no new party: the count is still that of the two stored.
    EXPECT_EQ(conta(u"CliFor"_s), 2);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ImportaFattureExcelTest, SORVANE_BOTH_KINDS, KindName());

}  // namespace
