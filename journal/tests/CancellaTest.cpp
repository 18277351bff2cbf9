// Deleting a journal entry: its rows, the documents the user lets go with it,
// the open items it closed, the documents it posted, and the log line.

#include "body/claEnte.h"
#include "common/run/Servizi.h"
#include "common/testing/ControlloTransazioni.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/ServiziDiProva.h"
#include "invoices/ServiziRicevuteRegistrati.h"
#include "journal/claPN.h"
#include "journal/tests/GiornaleProva.h"
#include "orders/ServiziOrdiniRegistrati.h"

using namespace Qt::StringLiterals;
using prova::euro;
using prova::v;

namespace {

// Fixture whose tests delete entry 15 of 2024. A test first adds what hangs on that entry (ledger
// rows, commitments, orders, open items) and queues the answers to the expected questions. It then
// runs the deletion and reads the outcome back from the tables, the prompt's texts and the newest
// log line. The order and invoice services stay installed from SetUp to TearDown, because the
// deletion reaches the documents of those areas too.
class Cancella : public prova::GiornaleProva {
  protected:
    void SetUp() override {
        GiornaleProva::SetUp();
        // A skip in the base SetUp returns from that function alone, so without this check the
        // lines below would still run on a skipped test.
        if (IsSkipped()) return;
        ordini_ =
            std::make_unique<Servizi::InUso<ServiziOrdini>>(std::make_shared<ServiziOrdiniRegistrati>());
        ricevute_ =
            std::make_unique<Servizi::InUso<ServiziRicevute>>(std::make_shared<ServiziRicevuteRegistrati>());
        testata(15, QDate(2024, 3, 1));
    }
    void TearDown() override {
        ordini_.reset();
        ricevute_.reset();
        // The flag sits in a global object that outlives the fixture. One test turns it on, and
        // left on it would change the tests that run after it.
        Globale::Ente().FlAggAlbo = false;
    }
    // Commitment `num` with `righe` rows (progressives num*10+1...), 1000 each.
    void impegno(int num, int righe) {
        // Row progressives carry the commitment's number: impegno(7, 2) makes rows 71 and 72,
        // impegno(8, 1) makes row 81. The tests pass these values to rigaFin to choose the row an
        // entry points at.
        c().exec(
            u"INSERT INTO Impegni (Anno, NumReg, DataReg, Descrizione, FlChiuso) VALUES (2024, ?, ?, 'I', 0)"_s,
            {num, QDate(2024, 1, 10)});
        for (int r = 1; r <= righe; ++r)
            c().exec(
                u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, "
                u"Voce, DataImp, Impegnato, FlChiuso) VALUES (2024, ?, ?, 'U', 1, 2, 3, 0, ?, ?, 0)"_s,
                {num, num * 10 + r, QDate(2024, 1, 10), v(euro(1000))});
    }
    // Order `num` of series 1 ("Mandati" or "Reversali") with one row.
    void ordine(const QString& tabella, int num, const Amount& importo, const QString& rifCol = {},
                int rifNum = 0, int rifProg = 0, const QString& travaso = {}) {
        c().exec(
            u"INSERT INTO "_s + tabella +
                u" (Anno, Serie, NumReg, DataReg, Descrizione, FlChiuso) VALUES (2024, 1, ?, ?, 'O', 0)"_s,
            {num, QDate(2024, 3, 1)});
        // The link columns take their suffix from the first letter of `rifCol`: "Impegno" gives
        // AnnoI, Impegno, ProgressivoI and "Accertamento" gives AnnoA, Accertamento, ProgressivoA.
        // The link's year is fixed at 2024 in the text, so a link adds two placeholders, not
        // three. The column list, the placeholders and the bound values (3 without a link, 5 with
        // one) must change together.
        c().exec(u"INSERT INTO "_s + tabella + u"Righe (Anno, Serie, NumReg, Importo, Travaso"_s +
                     (rifCol.isEmpty() ? QString()
                                       : u", Anno"_s + rifCol.left(1) + u", "_s + rifCol +
                                             u", Progressivo"_s + rifCol.left(1)) +
                     u") VALUES (2024, 1, ?, ?, ?"_s + (rifCol.isEmpty() ? QString() : u", 2024, ?, ?"_s) +
                     u")"_s,
                 rifCol.isEmpty() ? QVariantList{num, v(importo), travaso}
                                  : QVariantList{num, v(importo), travaso, rifNum, rifProg});
    }
    QString ultimoLog() { return c().scalar(u"SELECT Descrizione FROM Log ORDER BY Id DESC"_s).toString(); }
    // Loads and deletes with a new claPN on each call. The load is checked with EXPECT because
    // gtest's ASSERT macros return without a value and cannot be used in a function that returns
    // one. `preserva` is true where the test already holds a transaction of its own.
    EsitoPN cancella(QString& msg, bool preserva = false) {
        claPN pn;
        EXPECT_EQ(pn.Carica(2024, 15), EsitoPN::Fatto);
        return pn.Cancella(2024, 15, msg, preserva);
    }
    std::unique_ptr<Servizi::InUso<ServiziOrdini>> ordini_;
    std::unique_ptr<Servizi::InUso<ServiziRicevute>> ricevute_;
};

// Rows are placed in the entry's side tables but no financial row is, so there is no commitment or
// order to ask about and the prompt must stay silent.
TEST_P(Cancella, EntryWithoutLinksGoesWithoutQuestions) {
    UseScriptedPrompt prompt;
    rigaConto(15, 1, 5, u"D"_s, euro(100));
    rigaConto(15, 2, 2, u"A"_s, euro(100), 10);
    c().exec(
        u"INSERT INTO PrimaNotaIVA (Anno, NumReg, CodIVA, Aliquota, Imponibile, Imposta, Indetraibile) "
        u"VALUES (2024, 15, '22', 0, 0, 0, 0)"_s);
    c().exec(
        u"INSERT INTO PrimaNotaCdC (Anno, NumReg, Riga, Mastro, Conto, Partita, CodCdC1, CodCdC2, CodCdC3, "
        u"Importo, Segno) VALUES (2024, 15, 1, 5, 1, 1, 1, 0, 0, 0, 'D')"_s);
    c().exec(
        u"INSERT INTO PrimaNotaRigheRif (Anno, NumReg, Riga, CliFor, Importo, AnnoPN, NumRegPN) "
        u"VALUES (2024, 15, 1, 10, 0, 2024, 1)"_s);
    // The item the entry closed with entry 16's row, and the invoice it posted.
    scadenza(15, 10, 1, u"A"_s, euro(100), true, 3);
    // Entry 16 holds the other half of the closed pair: same party, same amount on the opposite
    // side, same closing code 3. Deleting entry 15 has to reopen this row, which belongs to an
    // entry that stays.
    testata(16, QDate(2024, 3, 2));
    scadenza(16, 10, 1, u"D"_s, euro(100), true, 3);
    c().exec(u"INSERT INTO Ricevute (Anno, Tipo, IvaReg, NumReg, NumPN) VALUES (2024, 'F', 1, 1, 15)"_s);
    c().exec(u"UPDATE PrimaNotaScad SET DataSca = ?"_s, {QDate(2024, 4, 1)});

    QString msg;
    ASSERT_EQ(cancella(msg), EsitoPN::Fatto) << msg.toStdString();
    EXPECT_TRUE(prompt->shown().empty());
    for (const char* t : {"PrimaNotaTesta", "PrimaNotaRighe", "PrimaNotaIVA", "PrimaNotaCdC",
                          "PrimaNotaRigheRif", "PrimaNotaScad", "PrimaNotaFin"})
        EXPECT_EQ(conta(u"SELECT COUNT(*) FROM "_s + QString::fromLatin1(t) + u" WHERE NumReg = 15"_s), 0)
            << t;
    // The log text ends with a tab followed by the caller's message. The message is empty here, so
    // the tab comes last.
    EXPECT_EQ(ultimoLog(), u"Cancellato registrazione PN 2024/15\t"_s);
    // One sum checks both columns: the row started closed with code 3, and 0 means that the flag
    // and the code were both cleared.
    EXPECT_EQ(conta(u"SELECT FlChiuso + CodChiuso FROM PrimaNotaScad WHERE NumReg = 16"_s), 0);
    EXPECT_EQ(conta(u"SELECT NumPN FROM Ricevute"_s), 0);
}

// These orders point at the entry from their own rows, with no financial row of the entry naming
// them. They are therefore not offered for deletion: they stay and lose the link.
TEST_P(Cancella, OrderRowsPointingAtTheEntryLoseTheLinkAndTheLogNamesTheirOrders) {
    UseScriptedPrompt prompt;
    rigaConto(15, 1, 5, u"D"_s, euro(100));
    rigaConto(15, 2, 2, u"A"_s, euro(100), 10);
    ordine(u"Mandati"_s, 3, euro(60));
    ordine(u"Mandati"_s, 5, euro(40));
    ordine(u"Reversali"_s, 4, euro(10));
    // With no WHERE clause this ties every payment order row present so far, those of orders 3 and
    // 5. Order 6 must be created after it, or it would be tied to entry 15 as well.
    c().exec(u"UPDATE MandatiRighe SET AnnoPN = 2024, NumRegPN = 15"_s);
    c().exec(u"UPDATE ReversaliRighe SET AnnoPN = 2024, NumRegPN = 15"_s);
    testata(16, QDate(2024, 3, 2));
    // The control case: a row tied to entry 16 must keep its link when entry 15 goes.
    ordine(u"Mandati"_s, 6, euro(40));
    c().exec(u"UPDATE MandatiRighe SET AnnoPN = 2024, NumRegPN = 16 WHERE NumReg = 6"_s);

    QString msg;
    ASSERT_EQ(cancella(msg), EsitoPN::Fatto) << msg.toStdString();
    EXPECT_TRUE(prompt->shown().empty());
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM MandatiRighe WHERE AnnoPN IS NULL AND NumRegPN IS NULL"_s), 2);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM ReversaliRighe WHERE AnnoPN IS NULL AND NumRegPN IS NULL"_s), 1);
    EXPECT_EQ(conta(u"SELECT NumRegPN FROM MandatiRighe WHERE NumReg = 6"_s), 16);
    // Two tabs in a row, because the empty message stands between them. Orders are written
    // year/series/number, payment orders before collection orders, and order 6 is absent.
    EXPECT_EQ(ultimoLog(),
              u"Cancellato registrazione PN 2024/15\t\tCollegamento tolto dalle righe di: "
              u"mandato 2024/1/3, mandato 2024/1/5, reversale 2024/1/4"_s);
}

// The entry liquidates 100 on commitment row 71 and also names payment order 3. At 100 the order
// does not exceed the liquidation and an extra question comes first; at 120 it does, and that
// question is skipped.
TEST_P(Cancella, PaymentOrderOfTheLiquidationIsOfferedWhenItDoesNotExceedIt) {
    for (const qint64 importo : {100, 120}) {
        SCOPED_TRACE(importo);
        // Only the header is deleted here. The round relies on the commitment's rows going with
        // it: the final check expects a single row in ImpegniRighe, although impegno(7, 1) has run
        // in both rounds.
        c().exec(u"DELETE FROM Impegni"_s);
        c().exec(u"DELETE FROM Mandati"_s);
        c().exec(u"DELETE FROM PrimaNotaFin"_s);
        // The first round ends with entry 15 deleted, so the second has to create it again.
        if (conta(u"SELECT COUNT(*) FROM PrimaNotaTesta WHERE NumReg = 15"_s) == 0)
            testata(15, QDate(2024, 3, 1));
        impegno(7, 1);
        ordine(u"Mandati"_s, 3, euro(importo), u"Impegno"_s, 7, 71);
        rigaFin(15, 1, u"I"_s, 7, euro(100), 0, 71);
        rigaFin(15, 2, u"M"_s, 3, euro(importo));
        UseScriptedPrompt prompt;
        // Answers are used up in the order of the questions, so this one is queued only in the
        // round that asks the extra question. Otherwise the later answers would shift by one.
        if (importo == 100) prompt->answer(Answer::Yes);  // the order of the liquidation
        prompt->answer(Answer::No);                       // the commitment
        prompt->answer(Answer::No);                       // the order of the link
        QString msg;
        const EsitoPN esito = cancella(msg);
        // Without the entry, the kept order of 120 exceeds what remains
        // liquidated: the refresh refuses the delete.
        EXPECT_EQ(esito, importo == 100 ? EsitoPN::Fatto : EsitoPN::Fallito) << msg.toStdString();
        QStringList attese;
        if (importo == 100)
            attese
                << u"L'Impegno nr. 7 è liquidato e pagato con la stessa registrazione.\r\nVuoi eliminare il "
                   u"relativo Mandato nr. 3 ?"_s;
        attese << u"Eliminare anche l'Impegno nr. 7?"_s;
        attese << u"Eliminare anche il Mandato nr. 3 serie 1?"_s;
        EXPECT_EQ(prompt->texts(), attese);
        // At 100 the order goes although the last question got a No: the Yes given to the
        // liquidation's question is enough. At 120 no Yes was given and the delete fails, so the
        // order is still there.
        EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Mandati"_s), importo == 100 ? 0 : 1);
        EXPECT_EQ(conta(u"SELECT COUNT(*) FROM ImpegniRighe"_s), 1);
    }
}

// Row 72 is one of two rows of commitment 7, so it goes alone and row 71 stays under its header.
// Row 81 is the whole of commitment 8, so the header goes too.
TEST_P(Cancella, AcceptedCommitmentRowGoesAloneOrWithItsOneRowCommitment) {
    UseScriptedPrompt prompt;
    impegno(7, 2);
    impegno(8, 1);
    rigaFin(15, 1, u"I"_s, 7, euro(100), 0, 72);
    rigaFin(15, 2, u"I"_s, 8, euro(100), 0, 81);
    prompt->answer(Answer::Yes).answer(Answer::Yes);
    QString msg;
    ASSERT_EQ(cancella(msg), EsitoPN::Fatto) << msg.toStdString();
    EXPECT_EQ(prompt->texts(),
              (QStringList{u"Eliminare anche l'Impegno nr. 7?"_s, u"Eliminare anche l'Impegno nr. 8?"_s}));
    // `conta` returns the first value of the query, here a number and a progressive rather than a
    // count.
    EXPECT_EQ(conta(u"SELECT NumReg FROM Impegni"_s), 7);
    EXPECT_EQ(conta(u"SELECT Progressivo FROM ImpegniRighe"_s), 71);
}

// The tie is held on the payment order, in AnnoR, SerieR and Reversale. With one order tied, the
// three columns are cleared; with two, neither is cleared, though the collection order is deleted
// in both rounds.
TEST_P(Cancella, CollectionOrderUntiesTheOnePaymentOrderTiedToIt) {
    for (const int legati : {1, 2}) {
        SCOPED_TRACE(legati);
        c().exec(u"DELETE FROM Mandati"_s);
        c().exec(u"DELETE FROM Reversali"_s);
        c().exec(u"DELETE FROM PrimaNotaFin"_s);
        if (conta(u"SELECT COUNT(*) FROM PrimaNotaTesta WHERE NumReg = 15"_s) == 0)
            testata(15, QDate(2024, 3, 1));
        ordine(u"Reversali"_s, 4, euro(10));
        for (int m = 1; m <= legati; ++m) {
            ordine(u"Mandati"_s, m, euro(10));
            c().exec(u"UPDATE Mandati SET AnnoR = 2024, SerieR = 1, Reversale = 4 WHERE NumReg = ?"_s, {m});
        }
        rigaFin(15, 1, u"R"_s, 4, euro(10));
        UseScriptedPrompt prompt;
        prompt->answer(Answer::Yes);
        QString msg;
        ASSERT_EQ(cancella(msg), EsitoPN::Fatto) << msg.toStdString();
        EXPECT_EQ(prompt->texts(), QStringList{u"Eliminare anche la Reversale nr. 4 serie 1?"_s});
        EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Reversali"_s), 0);
        EXPECT_EQ(
            conta(
                u"SELECT COUNT(*) FROM Mandati WHERE Reversale IS NULL AND AnnoR IS NULL AND SerieR IS NULL"_s),
            legati == 1 ? 1 : 0);
    }
}

// The Yes accepts the deletion of the collection order and the No refuses the register's question
// that follows. The refusal must stop the whole deletion, including the part already accepted.
TEST_P(Cancella, NoToTheRegisterLeavesEverythingAndTheMessage) {
    Globale::Ente().FlAggAlbo = true;
    c().exec(
        u"INSERT INTO Accertamenti (Anno, NumReg, DataReg, Descrizione, FlChiuso) VALUES (2024, 2, ?, 'A', 0)"_s,
        {QDate(2024, 1, 10)});
    c().exec(
        u"INSERT INTO AccertamentiRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, "
        u"DataAcc, Accertato, FlChiuso) VALUES (2024, 2, 21, 'E', 1, 2, 3, 0, ?, ?, 0)"_s,
        {QDate(2024, 1, 10), v(euro(10))});
    ordine(u"Reversali"_s, 4, euro(10), u"Accertamento"_s, 2, 21, u"Albo5"_s);
    rigaFin(15, 1, u"R"_s, 4, euro(10));
    UseScriptedPrompt prompt;
    prompt->answer(Answer::Yes).answer(Answer::No);
    // A starting text shows that the refusal leaves the caller's message as it was; an empty one
    // could not tell untouched from cleared.
    QString msg = u"prima"_s;
    EXPECT_EQ(cancella(msg), EsitoPN::Fallito);
    EXPECT_EQ(prompt->last(),
              u"La riga è collegata ad una riscossione su Albo: sarà cancellata anche la relativa "
              u"riscossione su Albo. Confermi?"_s);
    EXPECT_EQ(msg, u"prima"_s);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaTesta WHERE NumReg = 15"_s), 1);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaFin WHERE NumReg = 15"_s), 1);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Reversali"_s), 1);
    // A refused deletion is logged as well, with the caller's message after the tab.
    EXPECT_EQ(ultimoLog(), u"Errore su cancella registrazione PN 2024/15\tprima"_s);
}

// Order 4 has a fee row of 30 for share 44 and a write-off row of 5 that names its share in
// IdQuota, together the 35 of the financial row. The write-off has to find its share among the
// order's fee rows: 45 finds none, 44 matches.
TEST_P(Cancella, WebServiceWriteOffCountsUnderItsFeeAndGoesLast) {
    auto servizi = std::make_shared<testing_servizi::ClientiFornitori>();
    QStringList chiamate;
    servizi->eliminaQuotaContabilizzata = [&](const QString&, const QString& t, qint32) {
        chiamate << u"quota "_s + t;
        return true;
    };
    // Recorded although no call is expected here: a stray payment deletion would then show up in
    // `chiamate` and break the comparison below.
    servizi->eliminaPagamento = [&](const QString&, const QString& t, Amount a) {
        chiamate << u"pagamento "_s + t + u' ' + a.toString();
        return true;
    };
    Servizi::InUso<ServiziCliFor> uso(servizi);
    c().exec(u"INSERT INTO Abilitazioni (Parametro, Valore) VALUES ('Vendamo', 'https://registro')"_s);
    c().exec(
        u"INSERT INTO Accertamenti (Anno, NumReg, DataReg, Descrizione, FlChiuso) VALUES (2024, 2, ?, 'A', 0)"_s,
        {QDate(2024, 1, 10)});
    c().exec(
        u"INSERT INTO AccertamentiRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, "
        u"DataAcc, Accertato, FlChiuso) VALUES (2024, 2, 21, 'E', 1, 2, 3, 0, ?, ?, 0)"_s,
        {QDate(2024, 1, 10), v(euro(100))});
    const QString quota = u"VendmQ<Tipo>1</Tipo><ID>44</ID>"_s;
    rigaFin(15, 1, u"R"_s, 4, euro(35));
    // The refused share goes first because it leaves the entry and its financial row in place for
    // the second round. In the opposite order the entry would already be gone. It also leaves
    // `chiamate` empty, so the list needs no clearing between rounds.
    for (const QString& idQuota : {u"45"_s, u"44"_s}) {
        SCOPED_TRACE(idQuota.toStdString());
        c().exec(u"DELETE FROM Reversali"_s);
        ordine(u"Reversali"_s, 4, euro(30), u"Accertamento"_s, 2, 21, quota);
        // Written by hand because `ordine` inserts a header on each call, and this second row
        // belongs under the header just made.
        c().exec(
            u"INSERT INTO ReversaliRighe (Anno, Serie, NumReg, Importo, AnnoA, Accertamento, ProgressivoA, "
            u"Travaso) VALUES (2024, 1, 4, ?, 2024, 2, 21, ?)"_s,
            {v(euro(5)), u"VendmA<IdQuota>"_s + idQuota + u"</IdQuota>"_s});
        UseScriptedPrompt prompt;
        prompt->answer(Answer::Yes).answer(Answer::Ok).answer(Answer::Ok);
        QString msg;
        const EsitoPN esito = cancella(msg);
        if (idQuota == u"45"_s) {
            // No gathered fee for the write-off: refused before anything reached the service.
            EXPECT_EQ(esito, EsitoPN::Fallito);
            EXPECT_EQ(prompt->last(),
                      u"Attenzione: riferimento quota di Vendamo non trovato per l'abbuono!"_s);
            EXPECT_TRUE(chiamate.isEmpty());
            EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Reversali"_s), 1);
        } else {
            ASSERT_EQ(esito, EsitoPN::Fatto) << msg.toStdString();
            // A single call, for the fee row: the write-off makes none of its own.
            EXPECT_EQ(chiamate, QStringList{u"quota "_s + quota});
            EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Reversali"_s), 0);
        }
    }
}

// The deletion in two steps, for a caller with its own transaction: PreparaCancella asks the
// questions before the transaction opens, then Cancella acts on the answers inside it.
TEST_P(Cancella, PreparedQuestionsAreNotAskedAgainInsideTheCallersTransaction) {
    UsaControlloTransazioni controllo;
    UseScriptedPrompt prompt;
    impegno(7, 2);
    impegno(8, 1);
    rigaFin(15, 1, u"I"_s, 7, euro(100), 0, 72);
    rigaFin(15, 2, u"I"_s, 8, euro(100), 0, 81);
    prompt->answer(Answer::Yes).answer(Answer::Yes);
    // One object serves the load, the preparation and the deletion. The fixture's `cancella` does
    // not fit here, as it makes a new claPN and has no preparation step.
    claPN pn;
    ASSERT_EQ(pn.Carica(2024, 15), EsitoPN::Fatto);
    QString msg;
    ASSERT_EQ(pn.PreparaCancella(2024, 15, msg), EsitoPN::Fatto) << msg.toStdString();
    EXPECT_EQ(prompt->texts(),
              (QStringList{u"Eliminare anche l'Impegno nr. 7?"_s, u"Eliminare anche l'Impegno nr. 8?"_s}));
    // Preparing asks but does not delete: the entry is still stored after both answers.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaTesta WHERE NumReg = 15"_s), 1);
    {
        db::Transaction tr(c());
        ASSERT_EQ(pn.Cancella(2024, 15, msg, true), EsitoPN::Fatto) << msg.toStdString();
        tr.commit();
    }
    // Still the two questions of the preparation, so the deletion asked nothing more.
    EXPECT_EQ(prompt->texts().size(), 2);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaTesta WHERE NumReg = 15"_s), 0);
    EXPECT_EQ(conta(u"SELECT NumReg FROM Impegni"_s), 7);
    EXPECT_EQ(conta(u"SELECT Progressivo FROM ImpegniRighe"_s), 71);
}

// The transaction ends its scope without a commit, which rolls it back. The deletion must
// therefore not have committed anything by itself.
TEST_P(Cancella, InsideTheCallersTransactionItsRollbackBringsAllBack) {
    UseScriptedPrompt prompt;
    rigaConto(15, 1, 5, u"D"_s, euro(100));
    {
        db::Transaction tr(c());
        QString msg;
        ASSERT_EQ(cancella(msg, true), EsitoPN::Fatto) << msg.toStdString();
        // Read while the transaction is still open: this shows that the deletion did take place,
        // so the row found afterwards was brought back by the rollback.
        EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaTesta WHERE NumReg = 15"_s), 0);
    }
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaRighe WHERE NumReg = 15"_s), 1);
}

// TEST_P bodies run only through an instantiation such as this one, once for each parameter it
// supplies.
INSTANTIATE_TEST_SUITE_P(Kinds, Cancella, SORVANE_BOTH_KINDS, KindName());

}  // namespace
