// The import of reviewed enrolments: receipts numbered per series with their
// enrolments marked ("Ric.<n>/<serie>-<year>") only after the commit, the VAT
// extracted from invoice fees with its adjustment, stamp duty, an enrolment
// marked meanwhile by another workstation, a stop in the middle and a date of the
// next year leaving both databases as they were, an enrolment already billed
// only marked again, and no question while a transaction is open. Both kinds.

#include "fpc/GrigliaFPC.h"
#include "fpc/LetturaFPC.h"
#include "fpc/tests/ImportaProva.h"
#include "invoices/claRicevute.h"

namespace {

using namespace Qt::StringLiterals;

// Each test fills the continuing-education database through fpc_, calls elabora() to bring it into
// TmpFPC, queues the answers and runs the import. Results are then read from both sides: documents
// and parties through c(), marks through fpc_.
class ImportaFPCTest : public prova::ImportaProva {
  protected:
    // Reads and checks the stand-in, giving every group the series.
    void elabora(int serie = 1) {
        // The order matters: the checks need the rows just read, and the series goes in last, on
        // the group rows only. A failed ASSERT here leaves this helper but not the test that
        // called it.
        LetturaFPC l;
        ASSERT_EQ(l.ElaboraDatiFPC(fpc_.percorso(), {}), LetturaFPC::Esito::Elaborato);
        GrigliaFPC().ControllaTutto(c());
        c().exec(u"UPDATE TmpFPC SET Serie = ? WHERE Flag = 'G'"_s, {serie});
    }
    // Counts every row of the table, including receipts a test has inserted itself.
    qint64 documenti() { return intero(u"SELECT COUNT(*) FROM Ricevute"_s); }
    // Adds service and event enrolments together. Flags are stored as 0 or -1, hence the
    // comparison with zero instead of one.
    qint64 marcati() {
        return fpcIntero(
                   u"SELECT COUNT(*) FROM ServiziIscritti WHERE flgDatoTrasferitoInContabilita <> 0"_s) +
               fpcIntero(
                   u"SELECT COUNT(*) FROM EdizioneIscritti WHERE flgDatoTrasferitoInContabilita <> 0"_s);
    }
};

// Three enrolments of two people, entered out of date order, go into one series. The dates 1, 2
// and 5 March must give numbers 1, 2 and 3, whatever the enrolment ids.
TEST_P(ImportaFPCTest, ReceiptsNumberedPerSeriesAndEnrolmentsMarkedAfterTheCommit) {
    fpc_.persona(1, u"Rossi"_s, u"Mario"_s, u"RSSMRA80A01H501U"_s);
    fpc_.persona(2, u"Bianchi"_s, u"Anna"_s, u"BNCNNA80A41H501X"_s);
    fpc_.servizio(10, 1, 12345, QDate(2025, 3, 2));
    fpc_.servizio(11, 2, 5000, QDate(2025, 3, 1));
    fpc_.edizione(5, u"Etica"_s, u"EVE"_s, {QDate(2025, 4, 3)});
    fpc_.iscrizione(5, 1, 2000, QDate(2025, 3, 5));
    // Has Rossi's fiscal code, so his documents must go to code 7. Only Bianchi needs a new party,
    // which makes two in all.
    c().exec(u"INSERT INTO CliFor (Codice, RagSoc, CodFisc) VALUES (7, 'Rossi Mario', 'RSSMRA80A01H501U')"_s);
    UseScriptedPrompt prompt;
    elabora(1);
    prompt->answer(Answer::Yes);
    ImportaFPC imp;
    ASSERT_TRUE(imp.ImportaDatiFPC(parametri())) << prompt->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(prompt->texts(), (QStringList{u"Confermi l'importazione dei documenti elaborati?"_s,
                                            u"Importazione terminata correttamente"_s}));
    // In date order: Bianchi 01/03 is number 1.
    EXPECT_EQ(intero(u"SELECT COUNT(*) FROM Ricevute WHERE Tipo = 'R' AND IvaReg = 1"_s), 3);
    EXPECT_EQ(intero(u"SELECT NumReg FROM Ricevute WHERE Travaso = 'FPC11'"_s), 1);
    // The query returns the stored integer, so the expected side is the raw value of the Amount
    // and not the cents.
    EXPECT_EQ(intero(u"SELECT Totale FROM Ricevute WHERE Travaso = 'FPC10'"_s),
              Amount::fromCents(12345).raw());
    EXPECT_EQ(intero(u"SELECT CliFor FROM Ricevute WHERE Travaso = 'FPC10'"_s), 7);
    EXPECT_EQ(intero(u"SELECT COUNT(*) FROM CliFor"_s), 2);
    // An event enrolment has no id of its own: its Travaso joins edition and person, here 5 and 1,
    // where a service gives just FPC and the enrolment id.
    EXPECT_EQ(testo(u"SELECT Travaso FROM Ricevute WHERE Travaso LIKE 'FPC5/%'"_s), u"FPC5/1"_s);
    EXPECT_TRUE(imp.Log.contains(u"Inserita Ricevuta nr. 1 Serie 1 del 01/03/2025\r\n"_s))
        << imp.Log.toStdString();
    EXPECT_EQ(marcati(), 3);
    // Enrolment 10 was paid on 2 March, after number 1 of 1 March, so its code carries number 2,
    // series 1, year 2025.
    EXPECT_EQ(fpc_.c()
                  .scalar(u"SELECT CodiceRicevutaContabilita FROM ServiziIscritti WHERE "
                          u"IDIscrizioneServizio = 10"_s)
                  .toString(),
              u"Ric.2/1-2025"_s);
    // Consecutive numbers of one series make a single print range, here from 1 to 3.
    ASSERT_EQ(imp.Stampe.size(), 1);
    EXPECT_EQ(imp.Stampe[0].Dal, 1);
    EXPECT_EQ(imp.Stampe[0].Al, 3);
}

TEST_P(ImportaFPCTest, VatExtractedFromInvoiceFeesWithItsAdjustmentAndStampDuty) {
    // Amounts are in cents, with VAT at 22%. 1500 / 1.22 rounds to 1230 and its VAT to 271, one
    // cent too many: with differenza the taxable amount drops to 1229 and storno is 1, without it
    // the total stays 1501. 1600 gives 1311 + 288 = 1599, so the taxable amount rises to 1312 and
    // storno is -1. Stamp duty appears at 7748 and not at 7747; with "S" it stays out of the
    // total, while in the last case it is a second line and 7748 + 200 = 7948.
    struct Caso {
        qint64 quota;
        const char* servizio;
        bool differenza;
        const char* bollo;
        bool pagato;
        qint64 imponibile, iva, totale, storno, importoBollo;
        int righe;
    } casi[] = {
        {12200, "QUO", true, "", true, 10000, 2200, 12200, 0, 0, 1},
        {10000, "QUO", true, "", true, 8197, 1803, 10000, 0, 0, 1},
        {1500, "QUO", true, "", true, 1229, 271, 1500, 1, 0, 1},
        {1500, "QUO", false, "", true, 1230, 271, 1501, 0, 0, 1},
        {1600, "QUO", true, "", true, 1312, 288, 1600, -1, 0, 1},
        {7747, "EVE", true, "S", true, 7747, 0, 7747, 0, 0, 1},
        {7748, "EVE", true, "S", true, 7748, 0, 7748, 0, 200, 1},
        {7748, "EVE", true, "A|BOL", false, 7948, 0, 7948, 0, 200, 2},
    };
    int n = 0;
    // All cases share the same two databases, so n provides a new person, VAT number and enrolment
    // id each time.
    for (const Caso& k : casi) {
        SCOPED_TRACE(::testing::Message() << "fee " << k.quota << " " << k.bollo << " " << k.differenza);
        ++n;
        parametro(u"DifferenzaScorporoIVA"_s, k.differenza ? u"1"_s : u"0"_s);
        parametro(u"BolloSuFatture"_s, QString::fromLatin1(k.bollo));
        // Marks the enrolments of earlier cases as transferred, so that the reading picks up only
        // the one added below.
        fpc_.c().exec(u"UPDATE ServiziIscritti SET flgDatoTrasferitoInContabilita = -1"_s);
        const QString piva = u"%1"_s.arg(n, 11, 10, QChar(u'0'));
        fpc_.persona(n, u"Ditta"_s + QString::number(n), u"Srl"_s, piva, piva);
        // servizio() ties its row to quota 1. Quota 2 is rewritten with the service of this case
        // and the enrolment is moved to it afterwards.
        fpc_.c().exec(u"INSERT OR REPLACE INTO ServiziQuote VALUES (2, ?)"_s,
                      {QString::fromLatin1(k.servizio)});
        fpc_.servizio(100 + n, n, k.quota, QDate(2025, 3, 1), 2, k.pagato);
        fpc_.c().exec(u"UPDATE ServiziIscritti SET IDQuotaServizio = 2 WHERE IDIscrizioneServizio = ?"_s,
                      {100 + n});
        if (!k.pagato)
            fpc_.c().exec(
                u"UPDATE ServiziIscritti SET DataPagamento = '2025-03-01' WHERE IDIscrizioneServizio = ?"_s,
                {100 + n});
        UseScriptedPrompt prompt;
        elabora();
        prompt->answer(Answer::Yes);
        // The import stops to report a fee that the rounded amounts don't reproduce, so these
        // cases need one more answer after the confirmation.
        if (k.storno != 0 || (k.quota == 1500 && !k.differenza)) prompt->answer(Answer::Ok);
        ParametriImportaFPC p = parametri();
        // VAT is extracted for QUO only; the EVE cases expect the whole fee as taxable amount and
        // zero VAT.
        p.ScorporaIva = QString::fromLatin1(k.servizio) == u"QUO";
        ImportaFPC imp;
        ASSERT_TRUE(imp.ImportaDatiFPC(p)) << prompt->texts().join(u" | "_s).toStdString();
        const QString travaso = u"FPC"_s + QString::number(100 + n);
        db::Query q = c().query(
            u"SELECT Imponibile, ImportoIVA, Totale, ImportoBollo, NumReg, TipoDocumentoFPA "
            u"FROM Ricevute WHERE Tipo = 'F' AND Travaso = ?"_s,
            {travaso});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.amount(0), Amount::fromCents(k.imponibile));
        EXPECT_EQ(q.amount(1), Amount::fromCents(k.iva));
        EXPECT_EQ(q.amount(2), Amount::fromCents(k.totale));
        EXPECT_EQ(q.amount(3), Amount::fromCents(k.importoBollo));
        EXPECT_EQ(q.text(5), u"TD01"_s);
        // Copied out before the query is replaced by an empty one, since the row can't be read
        // after that; the line checks below need the number.
        const qint64 numero = q.integer(4);
        q = db::Query();
        EXPECT_EQ(
            intero(u"SELECT COUNT(*) FROM RicevuteRighe WHERE Tipo = 'F' AND IvaReg = 3 AND NumReg = ?"_s,
                   {numero}),
            k.righe);
        EXPECT_EQ(intero(u"SELECT COALESCE(SUM(StornoImporto), 0) FROM RicevuteRighe WHERE Tipo = 'F' AND "
                         u"IvaReg = 3 AND NumReg = ?"_s,
                         {numero}),
                  Amount::fromCents(k.storno).raw());
        if (k.storno != 0) {
            EXPECT_TRUE(
                prompt->texts().join(u"|"_s).contains(u"presenta una differenza fra importo evento"_s));
        }
    }
}

// Runs three refused imports on the same data, each putting back what the previous one changed.
// The checks count documents, parties or marks, to show that nothing of a partial run remains.
TEST_P(ImportaFPCTest, StopsLeaveBothDatabasesAsTheyWere) {
    fpc_.persona(1, u"Rossi"_s, u"Mario"_s, u"RSSMRA80A01H501U"_s);
    fpc_.persona(2, u"Bianchi"_s, u"Anna"_s, u"BNCNNA80A41H501X"_s);
    fpc_.servizio(10, 1, 5000, QDate(2025, 3, 1));
    fpc_.servizio(11, 2, 5000, QDate(2025, 3, 2));
    // Another start date puts enrolment 11 in a group of its own, so that the second stop can give
    // it a different series.
    fpc_.c().exec(
        u"UPDATE ServiziIscritti SET DataInizioServizio = '2025-06-01' WHERE IDIscrizioneServizio = 11"_s);
    UseScriptedPrompt prompt;

    // Marked meanwhile by another workstation.
    elabora();
    // Done after elabora(), so TmpFPC still holds the enrolment as free and the import itself has
    // to notice the mark.
    fpc_.c().exec(
        u"UPDATE ServiziIscritti SET flgDatoTrasferitoInContabilita = -1 WHERE IDIscrizioneServizio = 11"_s);
    prompt->answer(Answer::Yes);
    EXPECT_FALSE(ImportaFPC().ImportaDatiFPC(parametri()));
    EXPECT_TRUE(prompt->texts().contains(
        u"Attenzione, il servizio [Abbonamento] per l'anagrafica [Bianchi Anna] è già stato contabilizzato!"_s));
    EXPECT_EQ(documenti(), 0);
    // The one mark is that set above: enrolment 10, though importable, must not be marked either.
    EXPECT_EQ(marcati(), 1);
    fpc_.c().exec(u"UPDATE ServiziIscritti SET flgDatoTrasferitoInContabilita = 0"_s);

    // A stop in the middle: the second group's series has a later receipt.
    c().exec(
        u"INSERT INTO Ricevute (Anno, Tipo, IvaReg, NumReg, DataReg, CliFor, NumPN) "
        u"VALUES (2025, 'R', 2, 1, ?, 0, 0)"_s,
        {QDate(2025, 12, 31)});
    elabora(1);
    // The group starting in June moves to series 2, where a receipt dated 31/12/2025 already
    // exists. Its own date, 02/03/2025, would break the date order of that series.
    c().exec(u"UPDATE TmpFPC SET Serie = 2 WHERE Flag = 'G' AND DataIni = ?"_s, {QDate(2025, 6, 1)});
    prompt->clear();
    prompt->answer(Answer::Yes);
    EXPECT_FALSE(ImportaFPC().ImportaDatiFPC(parametri()));
    EXPECT_TRUE(prompt->texts().join(u"|"_s).contains(u"è superiore al 02/03/2025"_s))
        << prompt->texts().join(u"|"_s).toStdString();
    EXPECT_EQ(prompt->last(), u"Importazione interrotta!"_s);
    // The only document is the one inserted by the test. The empty CliFor shows that parties
    // created on the way are undone together with the receipts.
    EXPECT_EQ(documenti(), 1);
    EXPECT_EQ(intero(u"SELECT COUNT(*) FROM CliFor"_s), 0);
    EXPECT_EQ(marcati(), 0);
    c().exec(u"DELETE FROM Ricevute"_s);

    // A date of the next year.
    fpc_.c().exec(
        u"UPDATE ServiziIscritti SET DataPagamento = '2026-01-10' WHERE IDIscrizioneServizio = 11"_s);
    // Reading again also puts both groups back in series 1, so the date is the only obstacle left.
    elabora(1);
    prompt->clear();
    prompt->answer(Answer::Yes);
    EXPECT_FALSE(ImportaFPC().ImportaDatiFPC(parametri()));
    EXPECT_TRUE(prompt->texts().contains(
        u"Attenzione, la data di registrazione (10/01/2026) non è coerente con l'anno di competenza!"_s));
    EXPECT_EQ(documenti(), 0);
    EXPECT_EQ(marcati(), 0);
}

// Covers a run whose documents were saved while the marks were lost. A second import must restore
// mark and code from the existing receipt, without issuing another.
TEST_P(ImportaFPCTest, AnEnrolmentAlreadyBilledIsOnlyMarkedAgain) {
    fpc_.persona(1, u"Rossi"_s, u"Mario"_s, u"RSSMRA80A01H501U"_s);
    fpc_.servizio(10, 1, 5000, QDate(2025, 3, 1));
    UseScriptedPrompt prompt;
    elabora();
    prompt->answer(Answer::Yes);
    ASSERT_TRUE(ImportaFPC().ImportaDatiFPC(parametri()));
    // The mark lost after the commit: the enrolment is read again.
    fpc_.c().exec(
        u"UPDATE ServiziIscritti SET flgDatoTrasferitoInContabilita = 0, CodiceRicevutaContabilita = NULL"_s);
    elabora();
    prompt->answer(Answer::Yes);
    ImportaFPC imp;
    ASSERT_TRUE(imp.ImportaDatiFPC(parametri()));
    EXPECT_EQ(documenti(), 1);
    EXPECT_EQ(marcati(), 1);
    // The same number as in the first run: the code names the receipt already there.
    EXPECT_EQ(fpc_.c().scalar(u"SELECT CodiceRicevutaContabilita FROM ServiziIscritti"_s).toString(),
              u"Ric.1/1-2025"_s);
}

TEST_P(ImportaFPCTest, PartiesFoundCreatedAndTheirExchangeCodes) {
    // 1: found by fiscal code under a name contained in the participant's: reused.
    // 2: found under another name: asked, Yes makes a second party.
    // 3: two parties with the fiscal code: a new one. 4: the invoicing address's
    // code of 7 characters goes to CodiceSDI, one of 6 to CodiceUfficioFPA.
    c().exec(u"INSERT INTO CliFor (Codice, RagSoc, CodFisc) VALUES (1, 'Rossi', 'RSSMRA80A01H501U')"_s);
    c().exec(u"INSERT INTO CliFor (Codice, RagSoc, CodFisc) VALUES (2, 'Altro Nome', 'BNCNNA80A41H501X')"_s);
    c().exec(u"INSERT INTO CliFor (Codice, RagSoc, CodFisc) VALUES (3, 'Verdi A', 'VRDDAA80A41H501X')"_s);
    c().exec(u"INSERT INTO CliFor (Codice, RagSoc, CodFisc) VALUES (4, 'Verdi B', 'VRDDAA80A41H501X')"_s);
    fpc_.persona(1, u"Rossi"_s, u"Mario"_s, u"RSSMRA80A01H501U"_s);
    fpc_.persona(2, u"Bianchi"_s, u"Anna"_s, u"BNCNNA80A41H501X"_s);
    fpc_.persona(3, u"Verdi"_s, u"Ada"_s, u"VRDDAA80A41H501X"_s);
    fpc_.persona(4, u"Neri"_s, u"Ugo"_s, u"NREUGO80A01H501U"_s);
    fpc_.persona(5, u"Gialli"_s, u"Eva"_s, u"GLLEVA80A41H501X"_s);
    fpc_.indirizzoFatturazione(4, u"Studio Neri"_s, u"01234567890"_s);
    fpc_.indirizzoFatturazione(5, u"Comune di Prova"_s, u"09876543210"_s);
    // The flag in the condition keeps the residence row of the same person untouched. The code is
    // written in lower case on purpose, as the party must end up with it in capitals.
    fpc_.c().exec(
        u"UPDATE Indirizzi SET FatturaElettronicaCodiceDestinatario = 'abc1234' WHERE ID = 4 AND "
        u"flgFatturazionePredefinito = -1"_s);
    fpc_.c().exec(
        u"UPDATE Indirizzi SET FatturaElettronicaCodiceDestinatario = 'uf0001' WHERE ID = 5 AND "
        u"flgFatturazionePredefinito = -1"_s);
    // Person i gets enrolment 10 + i, paid on i March. The first three are receipts, the last two
    // invoices, which use the invoicing address.
    for (int i = 1; i <= 5; ++i) fpc_.servizio(10 + i, i, 5000, QDate(2025, 3, i), i >= 4 ? 2 : 1);
    UseScriptedPrompt prompt;
    elabora();
    // The first Yes confirms the import, the second answers the question about Bianchi. Verdi,
    // with two matching parties, gets a new one without a question.
    prompt->answer(Answer::Yes).answer(Answer::Yes);
    ASSERT_TRUE(ImportaFPC().ImportaDatiFPC(parametri())) << prompt->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(prompt->texts().at(1),
              u"Altro Nome\r\nBianchi Anna\r\nLe anagrafiche trovate hanno lo stesso CF o P.IVA ma la "
              u"denominazione diversa: creo una nuova anagrafica?"_s);
    EXPECT_EQ(intero(u"SELECT CliFor FROM Ricevute WHERE Travaso = 'FPC11'"_s), 1);
    // The reused party also takes the participant's full name.
    EXPECT_EQ(testo(u"SELECT RagSoc FROM CliFor WHERE Codice = 1"_s), u"Rossi Mario"_s);
    // The test inserted codes 1 to 4, so a greater one proves that the party was created by the
    // import.
    EXPECT_GT(intero(u"SELECT CliFor FROM Ricevute WHERE Travaso = 'FPC12'"_s), 4);
    EXPECT_GT(intero(u"SELECT CliFor FROM Ricevute WHERE Travaso = 'FPC13'"_s), 4);
    EXPECT_EQ(intero(u"SELECT COUNT(*) FROM CliFor WHERE CodFisc = 'BNCNNA80A41H501X'"_s), 2);
    EXPECT_EQ(testo(u"SELECT CodiceSDI FROM CliFor WHERE Piva = '01234567890'"_s), u"ABC1234"_s);
    EXPECT_EQ(testo(u"SELECT CodiceUfficioFPA FROM CliFor WHERE Piva = '09876543210'"_s), u"UF0001"_s);
    // The six-character code must not end up in the other field as well.
    EXPECT_EQ(testo(u"SELECT CodiceSDI FROM CliFor WHERE Piva = '09876543210'"_s), QString());
}

// TEST_P only defines the tests; this line makes them run, once for each database kind.
INSTANTIATE_TEST_SUITE_P(Kinds, ImportaFPCTest, SORVANE_BOTH_KINDS, KindName());

}  // namespace
