// The PagoPA bookkeeping: identifiers, the uniqueness of what identifies a
// position, the payment's posted amount through the journal's save and delete,
// the withdrawal check of a linked position, the finders and the bulk updates.

#include "body/claEnte.h"
#include "commitments/ServiziCollegati.h"
#include "common/run/TabelleFisse.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/ServiziDiProva.h"
#include "common/testing/SessioniInsieme.h"
#include "journal/claPN.h"
#include "pagopa/IdentificativiPagoPA.h"
#include "pagopa/OpzioniPagoPA.h"
#include "pagopa/RoutinePagoPA.h"
#include "pagopa/claPagoPA.h"
#include "pagopa/tests/PagoPAProva.h"
#include "shell/claAbilitazioni.h"

#include <QSet>

using namespace Qt::StringLiterals;
using prova::euro;
using prova::v;

namespace pagopa_prova {

// Builds the one-cent differences the tests need at a limit: euro(40) + centesimi(1) is 40.01, the
// smallest amount above what is left of a payment.
Amount centesimi(qint64 c) {
    return Amount::fromCents(c);
}

// Bears the same name as the class under test, so inside this namespace the tests must write
// ::claPagoPA to reach the real one. SetUp gives every test the same small ledger: two accounts, a
// revenue chapter with its budget, and one assessment of 1000.00 with nothing collected yet.
class claPagoPA : public prova::PagoPAProva {
  protected:
    void SetUp() override {
        PagoPAProva::SetUp();
        // A skip raised in the base SetUp leaves only that function. Without this check the
        // inserts below would still run for a test that is to be skipped.
        if (IsSkipped()) return;
        c().exec(u"INSERT INTO Abilitazioni (Parametro, Valore) VALUES ('PagoPA', '1')"_s);
        // The bank and the customers' account; revenue chapter E 1.2.3.
        conto(1, u"A"_s, true);
        // The customers' account carries the flag "C"; incasso() posts its credit row here with
        // customer 20.
        conto(3, u"P"_s, false, u"C"_s);
        c().exec(
            u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura) "
            u"VALUES ('E', 1, 2, 3, 0, 'Cap', 'A')"_s);
        c().exec(
            u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, Importo, ImpCassa) "
            u"VALUES (2024, 'E', 1, 2, 3, 0, ?, ?)"_s,
            {v(euro(10000)), v(euro(10000))});
        // Assessment 1, row 11, registered by entry 1.
        c().exec(
            u"INSERT INTO Accertamenti (Anno, NumReg, DataReg, Descrizione, FlChiuso) VALUES (2024, 1, ?, 'Q', 0)"_s,
            {QDate(2024, 1, 10)});
        // Row 11 starts with Registrato, Riscosso and Versato at zero and 1000.00 assessed. That
        // is wide enough for the 60.00 and 40.00 collections, so a refusal in those tests comes
        // from the payment's own limit and not from the assessment.
        c().exec(
            u"INSERT INTO AccertamentiRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, "
            u"Voce, "
            u"DataAcc, Accertato, Registrato, Riscosso, Versato, FlChiuso) VALUES (2024, 1, 11, 'E', 1, 2, "
            u"3, 0, "
            u"?, ?, 0, 0, 0, 0)"_s,
            {QDate(2024, 1, 10), v(euro(1000))});
        testata(1, QDate(2024, 1, 15));
        c().exec(
            u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Importo, AnnoA, Accertamento, ProgressivoA) "
            u"VALUES (2024, 1, 1, ?, 2024, 1, 11)"_s,
            {v(euro(1000))});
    }
    // FlBrenvik is shared by the whole process and some tests end with it still true. Resetting it
    // here, which also happens after a failed ASSERT, keeps it from changing the tests that
    // follow.
    void TearDown() override {
        Condivisa::FlBrenvik() = false;
        PagoPAProva::TearDown();
    }
    // Conto and Partita are fixed at 1, so an account is known by its mastro alone. An empty cf is
    // stored as NULL, not as an empty text.
    void conto(int mastro, const QString& natura, bool cassa, const QString& cf = {}) {
        c().exec(
            u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlagCF, FlMovFin, "
            u"FlCassa, "
            u"FlIva, FlMovCdC) VALUES (?, 1, 1, 'C', ?, ?, 0, ?, 0, 0)"_s,
            {mastro, natura, cf.isEmpty() ? QVariant() : QVariant(cf), cassa ? 1 : 0});
    }
    // An entry collecting `importo` of payment `id` by a new collection order on
    // assessment row 1/11; the entry's number, 0 when the save failed.
    int incasso(const Amount& importo, int id, QString& msg) {
        // Saves through the journal itself, so the payment's update runs inside the save as it
        // does for a user's entry. The reason for a failure comes back in msg.
        claPN pn;
        pn.Testa().flNew = true;
        pn.Testa().DataReg = QDate(2024, 3, 5);
        pn.Testa().Descrizione = u"Incasso PagoPA"_s;
        // The two rows balance: a debit on the bank (mastro 1, no customer) and a credit of the
        // same amount on the customers' account (mastro 3, customer 20).
        for (const auto& [mastro, segno, cliFor] : {std::tuple{1, u"D"_s, 0}, std::tuple{3, u"A"_s, 20}}) {
            claPNRiga& r = pn.righe().Item(pn.righe().AddNew());
            // Count is read after AddNew, so the rows are numbered 1 and 2.
            r.Riga = pn.righe().Count();
            r.Mastro = mastro;
            r.Conto = r.Partita = 1;
            r.Segno = segno;
            r.Importo = importo;
            r.CliFor = cliFor;
        }
        // The financial row ties the pieces together: the request for a new collection order, the
        // assessment row 2024/1/11 it collects, and the PagoPA payment.
        claPNRigaF& l = pn.RigheF().Item(pn.RigheF().AddNew());
        l.Richiesta.NuovoR = u"R1"_s;
        l.Reversale.Serie = 1;
        l.Mastro = l.Conto = l.Partita = 1;
        l.CliFor = 20;
        l.Importo = importo;
        l.DataReg = QDate(2024, 3, 5);
        l.Descrizione = u"Quota"_s;
        l.Accertamento.Anno = 2024;
        l.Accertamento.Numero = 1;
        l.Accertamento.Progressivo = 11;
        // This link is what makes the journal's save and delete recompute the payment; the amount
        // and the assessment alone do not name it.
        l.IdPagoPaVersamento = id;
        // Any outcome but Fatto gives 0, so callers test for a number greater than 0 before they
        // use it.
        if (pn.Salva(msg) != EsitoPN::Fatto) return 0;
        return pn.Testa().NumReg;
    }
    QString stato(int versamento) {
        return testo(u"SELECT Stato FROM PagoPaVersamenti WHERE IdPagoPaVersamento = ?"_s, {versamento});
    }
    Amount registrato(int versamento) {
        return importo(u"SELECT ImportoPN FROM PagoPaVersamenti WHERE IdPagoPaVersamento = ?"_s,
                       {versamento});
    }
    // A collection order of its own with one row collecting payment `id`.
    void reversale(int id, const Amount& a) {
        // The number is the count of stored orders plus 100: the first on an empty table is 100,
        // the next 101. It stays free as long as a test deletes none of them between calls.
        const int num = int(conta(u"SELECT COUNT(*) FROM Reversali"_s)) + 100;
        c().exec(
            u"INSERT INTO Reversali (Anno, Serie, NumReg, DataReg, FlChiuso) VALUES (2024, 1, ?, ?, 0)"_s,
            {num, QDate(2024, 3, 1)});
        // The order is written straight to the tables, past the journal. The payment's posted
        // amount and state therefore stay as they were until a test calls the update itself.
        c().exec(
            u"INSERT INTO ReversaliRighe (Anno, Serie, NumReg, Importo, IdPagoPaVersamento) VALUES (2024, 1, "
            u"?, ?, "
            u"?)"_s,
            {num, v(a), id});
    }
    QString statoFlusso(int id) { return testo(u"SELECT Stato FROM PagoPA WHERE IdPagoPA = ?"_s, {id}); }
};

TEST_P(claPagoPA, IdentifiersStartAtOneTakeBlocksAndKeepTheSiblingProductsYearFloor) {
    using PagoPA::Identificativo;
    for (const Identificativo k : {Identificativo::IdPagoPA, Identificativo::IdPagoPaRiga,
                                   Identificativo::IdPagoPaRata, Identificativo::IdPagoPaVersamento}) {
        // Every kind of identifier has its own sequence, so each of the four starts at 1 on empty
        // tables.
        db::Transaction t(c());
        EXPECT_EQ(PagoPA::NuovoId(c(), k), 1);
        t.commit();
    }
    // Seeded by what is stored; a block is taken at once.
    posizione(41, 0, euro(1));
    // The stored 41 wins over the 1 already given out above. The block of ten covers 42 to 51, and
    // the next call gives 52 although none of those ten was ever stored: a number handed out is
    // not offered again.
    EXPECT_EQ(PagoPA::NuovoId(c(), Identificativo::IdPagoPaRiga, 10), 42);
    EXPECT_EQ(PagoPA::NuovoId(c(), Identificativo::IdPagoPaRiga), 52);

    Condivisa::FlBrenvik() = true;
    Globale::Run().AnnoCorrente = 2025;
    // With the flag on, the floor is the year times 1,000,000 plus 1, so 2025 gives 2025000001
    // even though this kind had only reached 1. The second call counts on from there.
    EXPECT_EQ(PagoPA::NuovoId(c(), Identificativo::IdPagoPA), 2025000001);
    EXPECT_EQ(PagoPA::NuovoId(c(), Identificativo::IdPagoPA), 2025000002);
    // The year is put back by hand, since this fixture's own TearDown resets only the flag.
    Globale::Run().AnnoCorrente = 2024;
}

TEST_P(claPagoPA, TwoConnectionsCreatingPositionsAtOnceGetTheirOwnIdentifiers) {
    const db::ConnectionOptions o = c().options();
    constexpr int perSessione = 10;
    std::vector<int> ids[2];
    // Both sessions run the same body on connections of their own. Each appends to the vector of
    // its own index, so the lists need no lock.
    const int errori = prova::SessioniInsieme(o, 2, [&](db::Connection& cn, int n) {
        for (int i = 0; i < perSessione; ++i) {
            // Taking the number and inserting the row that uses it form one transaction, so the
            // two sessions compete exactly where a number could be given out twice.
            db::Transaction t(cn);
            const int id = PagoPA::NuovoId(cn, PagoPA::Identificativo::IdPagoPaRiga);
            cn.exec(
                u"INSERT INTO PagoPaRighe (IdPagoPaRiga, Importo, flRiscosso, flDaCancellare, "
                u"flStornato, flPubblicato, flInviato) VALUES (?, 100, 0, 0, 0, 0, 0)"_s,
                {id});
            t.commit();
            // Recorded after the commit, so the list holds only numbers whose row was really
            // stored.
            ids[n].push_back(id);
        }
        return 0;
    });
    ASSERT_EQ(errori, 0);
    QSet<int> tutti;
    for (auto& l : ids)
        for (int id : l) tutti.insert(id);
    // A set drops repeats: two sessions of ten give 20 entries only if no number was handed out
    // twice. The row count below says the same of the table.
    EXPECT_EQ(tutti.size(), 2 * perSessione);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaRighe"_s), 2 * perSessione);
}

TEST_P(claPagoPA, WhatIdentifiesAPositionOrAReceiptIsNeverStoredTwice) {
    posizione(1, 0, euro(1), u"RF01"_s, u"301000000000000001"_s, u"1-2024-A1"_s);
    posizione(2, 0, euro(1));  // empty values may repeat
    posizione(3, 0, euro(1));
    struct Caso {
        const char* iuv;
        const char* avviso;
        const char* rif;
    };
    // Each case repeats one of the three values stored with position 1 and leaves the others null.
    // Position 9 does not exist, so the refusal can only come from the repeated value and not from
    // the key.
    for (const Caso& k : {Caso{"RF01", nullptr, nullptr}, Caso{nullptr, "301000000000000001", nullptr},
                          Caso{nullptr, nullptr, "1-2024-A1"}}) {
        SCOPED_TRACE(k.iuv ? k.iuv : k.avviso ? k.avviso : k.rif);
        EXPECT_THROW(posizione(9, 0, euro(1), QString::fromLatin1(k.iuv), QString::fromLatin1(k.avviso),
                               QString::fromLatin1(k.rif)),
                     InfrastructureError);
    }
    c().exec(u"INSERT INTO PagoPaRicevute (NomeFile, IdPagoPA) VALUES ('A.INS.N001.ACK', 1)"_s);
    // The file name alone must be unique: it is refused even for another flow, 2 instead of 1.
    EXPECT_THROW(c().exec(u"INSERT INTO PagoPaRicevute (NomeFile, IdPagoPA) VALUES ('A.INS.N001.ACK', 2)"_s),
                 InfrastructureError);
    // Three positions remain, so none of the three refused inserts left a row behind.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaRighe"_s), 3);
}

TEST_P(claPagoPA, AReferenceLongerThanItsColumnIsRefusedNotCut) {
    UseScriptedPrompt prompt;
    // The prefix has 8 characters and 27 sevens follow, which makes exactly the 35 the column
    // holds. The ASSERT guards that sum, since the test means nothing at another length.
    const QString trentacinque = u"1-2024-A"_s + QString(27, u'7');
    ASSERT_EQ(trentacinque.size(), 35);
    ::claPagoPA p;
    // Accepted at full length while nothing is stored. The same text is refused further down, once
    // position 1 holds it.
    EXPECT_TRUE(p.ControllaCodiceRiferimento(trentacinque));
    posizione(1, 0, euro(1), {}, {}, trentacinque);
    // The finder ignores blanks around the reference; compared as typed, this text would match no
    // stored value.
    EXPECT_TRUE(p.TrovaCodiceRiferimento(u" "_s + trentacinque + u" "_s));
    // Equal in the first 35 characters: refused for its length, not taken for the one stored.
    EXPECT_FALSE(p.ControllaCodiceRiferimento(trentacinque + u"8"_s));
    EXPECT_EQ(p.MsgErr,
              u"Attenzione, il codice riferimento "_s + trentacinque + u"8 supera i 35 caratteri!"_s);
    EXPECT_FALSE(p.ControllaCodiceRiferimento(trentacinque));
    EXPECT_EQ(p.MsgErr, u"Attenzione, il codice riferimento non è univoco "_s + trentacinque + u"!"_s);
    // One message for each of the two refusals; the accepted check and the finder showed nothing.
    EXPECT_EQ(prompt->texts().size(), 2);
}

TEST_P(claPagoPA, APaymentFollowsTheJournalsCollectionsAndItsFlowWithIt) {
    // Payment 70 lies in flow 5 and pays position 7, which lies in flow 6. The state followed
    // below is that of the payment's flow, not of the position's.
    flusso(5, u"R"_s, u"I"_s);
    flusso(6, u"I"_s, u"P"_s);
    posizione(7, 6, euro(100), u"RF07"_s);
    versamento(70, 5, 7, euro(100), u"RF07"_s);
    UseScriptedPrompt prompt;
    QString msg;
    // 60.00 of the 100.00 paid is posted, so payment and flow both stand at "E", partly posted.
    const int primo = incasso(euro(60), 70, msg);
    ASSERT_GT(primo, 0) << msg.toStdString();
    EXPECT_EQ(stato(70), u"E"_s);
    EXPECT_EQ(statoFlusso(5), u"E"_s);
    // 60.00 + 40.00 reaches the 100.00 paid: the payment turns to "R", its flow to "C", and
    // position 7 takes over the posted total and the collected flag.
    const int secondo = incasso(euro(40), 70, msg);
    ASSERT_GT(secondo, 0) << msg.toStdString();
    EXPECT_EQ(stato(70), u"R"_s);
    EXPECT_EQ(registrato(70), euro(100));
    EXPECT_EQ(statoFlusso(5), u"C"_s);
    EXPECT_EQ(importo(u"SELECT ImportoPN FROM PagoPaRighe WHERE IdPagoPaRiga = 7"_s), euro(100));
    EXPECT_EQ(conta(u"SELECT flRiscosso FROM PagoPaRighe WHERE IdPagoPaRiga = 7"_s), 1);

    // Deleting the 40.00 entry with its collection order.
    prompt->answer(Answer::Yes);
    claPN pn;
    ASSERT_EQ(pn.Carica(2024, secondo), EsitoPN::Fatto);
    ASSERT_EQ(pn.Cancella(2024, secondo, msg), EsitoPN::Fatto) << msg.toStdString();
    // Everything steps back by the deleted 40.00: the posted amount returns to 60.00 on payment
    // and position, and payment and flow go from complete to "E" again.
    EXPECT_EQ(stato(70), u"E"_s);
    EXPECT_EQ(registrato(70), euro(60));
    EXPECT_EQ(statoFlusso(5), u"E"_s);
    EXPECT_EQ(importo(u"SELECT ImportoPN FROM PagoPaRighe WHERE IdPagoPaRiga = 7"_s), euro(60));

    // 40.01 more than what is left: the save leaves nothing.
    const qint64 reversali = conta(u"SELECT COUNT(*) FROM Reversali"_s);
    const qint64 registrazioni = conta(u"SELECT COUNT(*) FROM PrimaNotaTesta"_s);
    // Drops the delete's question, so that the list compared below holds only what the failing
    // save shows.
    prompt->clear();
    msg.clear();
    // 60.00 already posted plus 40.01 makes 100.01 against 100.00 paid, one cent too much.
    EXPECT_EQ(incasso(euro(40) + centesimi(1), 70, msg), 0);
    EXPECT_EQ(msg, u"Attenzione, errore durante l'aggiornamento del versamento PagoPA\r\n"_s);
    // The refusal is told twice: the detail with the payment's ID goes to the prompt, while the
    // caller's msg gets only the general line.
    EXPECT_EQ(prompt->texts(),
              QStringList{u"Attenzione, registrazione annullata: l'importo riscosso (reversali) è maggiore "
                          u"dell'importo effettivamente incassato da PagoPA con ID 70!"_s});
    // The new order and the journal header are stored before the payment can refuse, or not at
    // all; either way the counts show that nothing of the entry survives.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Reversali"_s), reversali);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaTesta"_s), registrazioni);
    EXPECT_EQ(registrato(70), euro(60));
    EXPECT_EQ(stato(70), u"E"_s);
}

TEST_P(claPagoPA, RefusalsNameThePaymentOrPositionAndChangeNothing) {
    UseScriptedPrompt prompt;
    ::claPagoPA p;
    // No payment is stored yet, so any number is unknown. The refusal is read from MsgErr, which
    // names the number asked for.
    EXPECT_FALSE(p.AggiornaPagoPaVersamenti(99));
    EXPECT_EQ(
        p.MsgErr,
        u"Attenzione, registrazione annullata: non è stata trovata nessuna riscossione PagoPA con ID 99!"_s);
    EXPECT_FALSE(p.AggiornaPagoPaRiscosso(98));
    EXPECT_EQ(
        p.MsgErr,
        u"Attenzione, registrazione annullata: non è stata trovata nessuna posizione debitoria PagoPA con ID 98!"_s);
    // Unattended nothing is shown.
    p.flAggiornamentiAutomatici = true;
    prompt->clear();
    // The call still returns false, so an unattended caller has to look at the result: nothing on
    // the screen tells of the refusal.
    EXPECT_FALSE(p.AggiornaPagoPaVersamenti(99));
    EXPECT_TRUE(prompt->texts().isEmpty());

    // The PagoPA-only edition posts nothing: the payment stays "E" with nothing posted.
    flusso(5, u"R"_s, u"I"_s);
    versamento(70, 5, 0, euro(100));
    // The order for the full 100.00 is there on purpose: in the ordinary edition it would be
    // counted as posted, so a zero below shows that this edition leaves it out.
    reversale(70, euro(100));
    Globale::Run().FlSoloPagoPA = true;
    EXPECT_TRUE(p.AggiornaPagoPaVersamenti(70));
    // Switched back before the checks and before the next call, which is about another flag.
    Globale::Run().FlSoloPagoPA = false;
    EXPECT_EQ(stato(70), u"E"_s);
    EXPECT_EQ(registrato(70), Amount());

    // The sibling product keeps its postings in tables of its own.
    Condivisa::FlBrenvik() = true;
    // Payment 70 exists, so the refusal comes from the flag and not from a missing row. The flag
    // stays on here and TearDown clears it.
    EXPECT_FALSE(p.AggiornaPagoPaVersamenti(70));
    EXPECT_EQ(p.MsgErr, u"PagoPA: funzione non disponibile in questa versione."_s);
}

TEST_P(claPagoPA, OnlyAPublishedPositionNotMarkedMayBeMarkedAndALinkedEntryIsKeptOtherwise) {
    // The flow's state decides: "A" is accepted only, "P" is published. Position 10 lies in the
    // first, 20 and 30 in the second.
    flusso(1, u"I"_s, u"A"_s);
    flusso(2, u"I"_s, u"P"_s);
    posizione(10, 1, euro(50), u"RF10"_s);
    posizione(20, 2, euro(50), u"RF20"_s);
    posizione(30, 2, euro(50), u"RF30"_s);
    // The collected amount alone rules position 30 out, although its flow is published.
    c().exec(u"UPDATE PagoPaRighe SET ImportoRiscosso = ? WHERE IdPagoPaRiga = 30"_s, {v(euro(50))});
    ::claPagoPA p;
    EXPECT_FALSE(p.ControllaPagoPaRiga(10, true));  // flow only accepted
    EXPECT_FALSE(p.ControllaPagoPaRiga(30, true));  // collected
    EXPECT_FALSE(p.ControllaPagoPaRiga(99, false));
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaRighe WHERE flDaCancellare <> 0"_s), 0);
    // With false the call only asks. The marking call after it still succeeds, which it would not
    // do if asking had already set the mark.
    EXPECT_TRUE(p.ControllaPagoPaRiga(20, false));
    EXPECT_TRUE(p.ControllaPagoPaRiga(20, true));
    EXPECT_EQ(conta(u"SELECT flDaCancellare FROM PagoPaRighe WHERE IdPagoPaRiga = 20"_s), 1);
    EXPECT_FALSE(p.ControllaPagoPaRiga(20, true));  // the question is not asked twice

    // The journal's delete of an entry on an assessment linked to position 10 is
    // refused, on a body that keeps no member register too.
    c().exec(u"UPDATE Accertamenti SET IUV = 'RF10', IdPagoPaRiga = 10 WHERE NumReg = 1"_s);
    UseScriptedPrompt prompt;
    prompt->answer(Answer::Yes);  // the assessment goes with the entry
    claPN pn;
    ASSERT_EQ(pn.Carica(2024, 1), EsitoPN::Fatto);
    QString msg;
    // Position 10 lies in a flow that is only accepted and cannot be withdrawn, so the delete
    // fails even though the user agreed to drop the assessment, and the entry's header stays.
    EXPECT_EQ(pn.Cancella(2024, 1, msg), EsitoPN::Fallito);
    EXPECT_EQ(prompt->last(),
              u"Attenzione, l'Accertamento è collegato ad una posizione debitoria PagoPA che non può essere "
              u"eliminata!"_s);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaTesta WHERE NumReg = 1"_s), 1);
}

TEST_P(claPagoPA, FindersAnswerOnlyForExactlyOneRow) {
    posizione(1, 0, euro(10), u"RF01"_s, u"3001"_s);
    c().exec(u"UPDATE PagoPaRighe SET flRiscosso = 1 WHERE IdPagoPaRiga = 1"_s);
    versamento(11, 5, 1, euro(10), u"RF01"_s, u"3001"_s);
    versamento(12, 5, 0, euro(10), u"RF02"_s, u"3002"_s);
    versamento(13, 5, 0, euro(10), u"RF02"_s, u"3003"_s);  // paid twice
    ::claPagoPA p;
    bool riscosso = false;
    // The second argument is an output: it brings back the position's collected flag, set by the
    // update above.
    EXPECT_EQ(p.TrovaIdPagoPaRiga(u"3001"_s, riscosso), 1);
    EXPECT_TRUE(riscosso);
    // The text is compared as a value and equals no notice number, so the answer is 0. The flag
    // goes back to false although the call before left it true: a miss does not keep an old
    // answer.
    EXPECT_EQ(p.TrovaIdPagoPaRiga(u"' OR 1=1 --"_s, riscosso), 0);
    EXPECT_FALSE(riscosso);
    EXPECT_EQ(p.TrovaIdPagoPaVersamento({}, u"RF01"_s), 11);
    // Payments 12 and 13 share this IUV. With two candidates the finder gives 0, the same answer
    // as for none, rather than picking one.
    EXPECT_EQ(p.TrovaIdPagoPaVersamento({}, u"RF02"_s), 0);
    // The two values point to different payments, 13 by notice number and 11 by IUV; the notice
    // number decides.
    EXPECT_EQ(p.TrovaIdPagoPaVersamento(u"3003"_s, u"RF01"_s), 13);  // the notice number first
    EXPECT_EQ(p.TrovaIdPagoPaVersamento({}, u"RF09"_s), 0);
    // Through the service the invoices and receipts postings ask.
    EXPECT_EQ(Servizi::di<ServiziPagoPA>()->TrovaIdPagoPaVersamento({}, u"RF01"_s), 11);
}

TEST_P(claPagoPA, RegistrationDateOfAServiceComesFromItsTagOrFromTheYearsPayments) {
    // Service "05": the first two characters of a 15-character IUV, the third and
    // fourth of a 17-character one.
    versamento(1, 5, 0, euro(1), u"050000000000001"_s, {}, QDate(2025, 3, 1));
    versamento(2, 5, 0, euro(1), u"RF050000000000002"_s, {}, QDate(2025, 9, 30));
    versamento(3, 5, 0, euro(1), u"060000000000003"_s, {}, QDate(2025, 11, 2));
    versamento(4, 5, 0, euro(1), u"050000000000004"_s, {}, QDate(2026, 1, 5));
    c().exec(
        u"INSERT INTO Abilitazioni (Parametro, Valore, Note) VALUES ('PagoPaWS', '', '<05DataReg>15/01/2026')"_s);
    ::claPagoPA p;
    // The tag's date lies in 2026 and does not count for 2025, so the payments decide: of 1 March
    // and 30 September the later wins. The one of 2 November belongs to service "06".
    EXPECT_EQ(p.GetDataRegistrazione(2025, u"05"_s), QDate(2025, 9, 30));
    // Here the tag's year matches, and its 15 January is taken over the payment of 5 January.
    EXPECT_EQ(p.GetDataRegistrazione(2026, u"05"_s), QDate(2026, 1, 15));
    // Neither the tag nor a payment falls in 2024, which gives a null date.
    EXPECT_EQ(p.GetDataRegistrazione(2024, u"05"_s), QDate());
    EXPECT_TRUE(p.SetDataRegistrazione(QDate(2025, 10, 1), u"05"_s));
    // The tag now lies in 2025 and takes over from the payments, which gave 30 September before.
    EXPECT_EQ(p.GetDataRegistrazione(2025, u"05"_s), QDate(2025, 10, 1));
    // The service's old tag is replaced, not joined by a second one, and the date is written as
    // day/month/year.
    EXPECT_EQ(claAbilitazioni().PagoPaWS(), u"<05DataReg>01/10/2025"_s);
}

TEST_P(claPagoPA, WebServiceFlowStatesAndAnEmptiedFlowGoes) {
    flusso(1, u"I"_s, u"E"_s, true);
    flusso(2, u"I"_s, u"E"_s, true);
    posizione(10, 2, euro(1), u"RF10"_s);
    posizione(11, 2, euro(1), u"RF11"_s);
    c().exec(u"UPDATE PagoPaRighe SET CodWS = 'P' WHERE IdPagoPaRiga = 10"_s);
    c().exec(u"UPDATE PagoPaRighe SET CodWS = 'I' WHERE IdPagoPaRiga = 11"_s);
    ::claPagoPA p;
    // Flow 1 has no positions left: the call answers false and deletes the flow itself, so a
    // caller must not go on using its number.
    EXPECT_FALSE(p.AggiornaStatoPagoPaRighe(1));
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPA WHERE IdPagoPA = 1"_s), 0);
    // One position at "P" and one at "I" are not enough: the flow stays at "E" until every one of
    // its positions is at "P".
    EXPECT_TRUE(p.AggiornaStatoPagoPaRighe(2));
    EXPECT_EQ(statoFlusso(2), u"E"_s);
    c().exec(u"UPDATE PagoPaRighe SET CodWS = 'P'"_s);
    EXPECT_TRUE(p.AggiornaStatoPagoPaRighe(2));
    EXPECT_EQ(statoFlusso(2), u"P"_s);
}

TEST_P(claPagoPA, BulkUpdatesRecomputeEveryPositionAndReportTheFirstFailedPayment) {
    flusso(5, u"R"_s, u"I"_s);
    posizione(1, 0, euro(100), u"RF01"_s);  // paid exactly: collected, mark dropped
    posizione(2, 0, euro(100), u"RF02"_s);  // one cent short
    posizione(3, 0, euro(100), u"RF03"_s);  // no payment
    // Gives all three positions a stale collected amount and a mark, so that the right values can
    // only come from a fresh computation.
    c().exec(u"UPDATE PagoPaRighe SET flDaCancellare = 1, ImportoRiscosso = 7"_s);
    versamento(11, 5, 1, euro(60), u"RF01"_s);
    versamento(12, 5, 1, euro(40), u"RF01"_s);
    versamento(21, 5, 0, euro(100) - centesimi(1), u"RF02"_s);  // not linked yet
    versamento(31, 5, 0, euro(5), u"RF09"_s);                   // no position
    versamento(41, 5, 0, euro(5), u"RF08"_s);
    // Payment 41 has more posted than paid: refused, the others go on.
    reversale(41, euro(6));
    UseScriptedPrompt prompt;
    ::claPagoPA p;
    // False because of payment 41 alone, with 6.00 posted against 5.00 paid. The result does not
    // mean that nothing was done, as the checks below show.
    EXPECT_FALSE(p.AggiornaVersamenti());
    EXPECT_EQ(p.MsgErr,
              u"Attenzione, registrazione annullata: l'importo riscosso (reversali) è maggiore dell'importo "
              u"effettivamente incassato da PagoPA con ID 41!"_s);
    // Payment 21 was stored without a position; the bulk update found position 2 through the IUV
    // they share.
    EXPECT_EQ(conta(u"SELECT IdPagoPaRiga FROM PagoPaVersamenti WHERE IdPagoPaVersamento = 21"_s), 2);
    // Four of the five payments moved to "E", those after no posting included; the refused 41
    // keeps its "I".
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaVersamenti WHERE Stato = 'E'"_s), 4);
    EXPECT_EQ(stato(41), u"I"_s);

    // Made stale again, this time with the collected flag too, so that AggiornaPD has to clear the
    // flag on positions 2 and 3 and not just set it on 1.
    c().exec(u"UPDATE PagoPaRighe SET flDaCancellare = 1, ImportoRiscosso = 7, flRiscosso = 1"_s);
    EXPECT_TRUE(p.AggiornaPD(true));
    struct Atteso {
        int riga;
        Amount riscosso;
        int flRiscosso, flDaCancellare;
    };
    // Position 1 gets 60.00 + 40.00 = 100.00, is collected and loses its mark. Position 2 stops at
    // 99.99 and keeps the mark. Position 3 has no payment, so its stale 7 falls to zero.
    for (const Atteso& a :
         {Atteso{1, euro(100), 1, 0}, Atteso{2, euro(100) - centesimi(1), 0, 1}, Atteso{3, Amount(), 0, 1}}) {
        SCOPED_TRACE(a.riga);
        EXPECT_EQ(importo(u"SELECT ImportoRiscosso FROM PagoPaRighe WHERE IdPagoPaRiga = ?"_s, {a.riga}),
                  a.riscosso);
        EXPECT_EQ(conta(u"SELECT flRiscosso FROM PagoPaRighe WHERE IdPagoPaRiga = ?"_s, {a.riga}),
                  a.flRiscosso);
        EXPECT_EQ(conta(u"SELECT flDaCancellare FROM PagoPaRighe WHERE IdPagoPaRiga = ?"_s, {a.riga}),
                  a.flDaCancellare);
    }
}

TEST_P(claPagoPA, AWithdrawnPositionIsReportedForTheCarryForward) {
    posizione(1, 0, euro(1), u"RF01"_s);
    posizione(2, 0, euro(1), u"RF02"_s);
    posizione(3, 0, euro(1), u"RF03"_s);
    posizione(4, 0, euro(1), u"RF04"_s);
    posizione(5, 0, euro(1), u"RF05"_s);
    // Two separate signs of withdrawal are tried, the flag on position 1 and the cancellation code
    // on position 2; either one is enough.
    c().exec(u"UPDATE PagoPaRighe SET flStornato = 1 WHERE IdPagoPaRiga = 1"_s);
    c().exec(u"UPDATE PagoPaRighe SET CodCancellazione = 'C' WHERE IdPagoPaRiga = 2"_s);
    c().exec(u"UPDATE PagoPaRighe SET IdPagoPaRata = 40, flStornato = 1 WHERE IdPagoPaRiga IN (4, 5)"_s);
    ServiziPagoPA* s = Servizi::di<ServiziPagoPA>();
    EXPECT_TRUE(s->PosizioneCancellata(1, 0));
    EXPECT_TRUE(s->PosizioneCancellata(2, 0));
    EXPECT_FALSE(s->PosizioneCancellata(3, 0));
    // An unknown position counts as not withdrawn.
    EXPECT_FALSE(s->PosizioneCancellata(9, 0));
    // Positions 4 and 5 share instalment 40 and are both withdrawn, yet the answer is false while
    // the instalment leads to more than one row.
    EXPECT_FALSE(s->PosizioneCancellata(4, 40));  // two instalments
    c().exec(u"DELETE FROM PagoPaRighe WHERE IdPagoPaRiga = 5"_s);
    // With position 0 the instalment alone is searched, and now that it leads to a single
    // withdrawn row the answer is true.
    EXPECT_TRUE(s->PosizioneCancellata(0, 40));
}

TEST_P(claPagoPA, AssessmentAmountsAndTheHandOffToTheCollectionsPosting) {
    // No WHERE is needed, as the fixture stores a single assessment row.
    c().exec(u"UPDATE AccertamentiRighe SET Registrato = ?, Riscosso = ?"_s, {v(euro(1000)), v(euro(250))});
    Amount registrato, riscosso;
    EXPECT_TRUE(PagoPA::LeggiImportiAccertamento(1, registrato, riscosso));
    EXPECT_EQ(registrato, euro(1000));
    EXPECT_EQ(riscosso, euro(250));
    EXPECT_FALSE(PagoPA::LeggiImportiAccertamento(2, registrato, riscosso));

    UseScriptedPrompt prompt;
    // No collections service is registered yet, so the hand-off answers false and says so in the
    // prompt.
    EXPECT_FALSE(PagoPA::AvviaRiscossionePagoPA(5, u"1.1.1"_s, 1, {}, QDate(2024, 3, 5), {}, 0));
    EXPECT_EQ(prompt->last(),
              u"Contabilizzazione dei versamenti PagoPA: funzione non disponibile in questa versione."_s);
    auto riscossioni = std::make_shared<testing_servizi::Riscossioni>();
    Servizi::InUso<ServiziRiscossioni> uso(riscossioni);
    EXPECT_TRUE(PagoPA::AvviaRiscossionePagoPA(5, u"1.1.1"_s, 1, u"FL1"_s, QDate(2024, 3, 5), u"RF01"_s, 7));
    // The seven arguments as the service received them, joined in order. All differ in value or
    // place, so a swapped pair would show.
    EXPECT_EQ(riscossioni->richieste, QStringList{u"5|1.1.1|1|FL1|2024-03-05|RF01|7"_s});
    riscossioni->esito = false;
    // The service's own refusal is passed on to the caller.
    EXPECT_FALSE(PagoPA::AvviaRiscossionePagoPA(5, u"1.1.1"_s, 1, {}, {}, {}, 0));

    prompt->clear();
    EXPECT_FALSE(PagoPA::PubblicaAvvisoOPI({}, {}, {}, {}, {}, {}));
    EXPECT_FALSE(PagoPA::AggiornaQuotaOPI(1, 1, Amount(), QDate(), 2));
    EXPECT_FALSE(PagoPA::ImportaDatiEsercizioPrecedente(false, false, false));
    EXPECT_FALSE(PagoPA::ImportaVersamentiEsercizioSuccessivo().isValid());
    // One message for each of the four calls above, so none of them refuses silently.
    EXPECT_EQ(prompt->texts().size(), 4);
}

TEST_P(claPagoPA, OptionWordsOfTheNote) {
    EXPECT_FALSE(PagoPA::OpzioniPagoPA::Leggi().NoTastoInvia);
    c().exec(
        u"UPDATE Abilitazioni SET Note = 'ImportaPDsftp DelAvvisi noversamenti' WHERE Parametro = 'PagoPA'"_s);
    const PagoPA::OpzioniPagoPA o = PagoPA::OpzioniPagoPA::Leggi();
    // Upper and lower case do not matter: "noversamenti" sets NoVersamenti.
    EXPECT_TRUE(o.ImportaPDsftp && o.DelAvvisi && o.NoVersamenti);
    // Words are matched whole: the sftp word does not set the ftp option as well.
    EXPECT_FALSE(o.ImportaPDftp || o.AlboEsterno || o.EsportaPI || o.NoTastoInvia || o.RettificaPD);
    // A note that cannot be read asks for nothing.
    c().exec(u"DROP TABLE Abilitazioni"_s);
    UseScriptedPrompt prompt;
    const PagoPA::OpzioniPagoPA nessuna = PagoPA::OpzioniPagoPA::Leggi();
    EXPECT_FALSE(nessuna.AlboEsterno || nessuna.EsportaPI || nessuna.DelAvvisi || nessuna.NoTastoInvia);
}

// Runs every test above once on a file database and once on a server; the kind's name ends the
// test's name, so a failure tells which one it was.
INSTANTIATE_TEST_SUITE_P(Tipi, claPagoPA, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace pagopa_prova
