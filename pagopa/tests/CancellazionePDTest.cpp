// The withdrawal of positions: the marking commands, the expiry and the
// calendar gates, a cancellation flow sent after its commit and answered by the
// tests' node, a failed upload reported as a failure, and the web-service way
// position by position (an already revoked one counts as cancelled, a never
// published one is deleted).
#include "common/run/CodaChiamate.h"
#include "common/testing/StampaValori.h"
#include "pagopa/CancellazionePD.h"
#include "pagopa/PubblicazioneWS.h"
#include "pagopa/RicevutePeP.h"
#include "pagopa/tests/NodoDiProva.h"
#include "pagopa/tests/PosizioniProva.h"
#include "shell/PasswordServizio.h"

namespace {

using prova::kCfA;
using prova::kCfB;

class CancellazionePD : public prova::PosizioniProva {
  protected:
    // The option lives in the settings and not in the fixture, so it is switched off here, where
    // it happens even after a fatal assertion.
    void TearDown() override {
        Impostazioni::scrivi(u"Options"_s, u"DebugDelScadute"_s, false);
        PosizioniProva::TearDown();
    }
    std::unique_ptr<PagoPA::CancellazionePD> cancellazione(int anno = 2025) {
        auto k = std::make_unique<PagoPA::CancellazionePD>(c(), log_);
        k->Anno = anno;
        return k;
    }
    bool ricevute() {
        PagoPA::RicevutePeP r(c(), log_);
        r.Anno = 2025;
        return r.ControllaRicevute_PeP();
    }
    // Fixes the program's clock at nine on the given day, so the expiry and calendar gates do not
    // depend on the real date.
    static void oggi(const QDate& d) {
        Seams::setClock(std::make_unique<FixedClock>(QDateTime(d, QTime(9, 0))));
    }
};

TEST_P(CancellazionePD, ExpiryMarksPositionsPastTheirGraceAndTheCalendarGatesHold) {
    UsaControlloTransazioni controllo;
    flusso(1, u"I"_s, u"P"_s, u"F1.INS.N001"_s);
    // On 20 March with 10 days of grace the limit is 10 March: position 1, due on the 9th, is past
    // it; position 2, due on the 10th itself, is not yet; position 3, due on the 1st, is left out
    // because it is already collected (flRiscosso).
    posizione(1, 1, 1, -1, 0, QDate(2025, 3, 9));
    posizione(1, 2, 1, -1, 0, QDate(2025, 3, 10));
    posizione(1, 3, 1, -1, 0, QDate(2025, 3, 1));
    c().exec(u"UPDATE PagoPaRighe SET flRiscosso = 1 WHERE IdPagoPaRiga = 3"_s);
    // With this option the command marks the expired positions and logs that none was deleted, so
    // the marks can still be read afterwards.
    Impostazioni::scrivi(u"Options"_s, u"DebugDelScadute"_s, true);
    oggi(QDate(2025, 3, 20));
    auto k = cancellazione();
    k->DelScadute = 10;
    prompt_->answer(Answer::Yes);
    EXPECT_TRUE(k->EliminaPdScadute(false));
    EXPECT_EQ(prompt_->texts().value(0),
              u"Confermi l'eliminazione delle posizioni debitorie scadute da 10 giorni "
              u"dal nodo PagoPA?"_s);
    EXPECT_EQ(prompt_->last(), u"Nr. 1 posizioni debitorie contrassegnate per la cancellazione."_s);
    // The query returns an id and not a count: the 1 expected is position 1 itself.
    EXPECT_EQ(conta(u"SELECT IdPagoPaRiga FROM PagoPaRighe WHERE flDaCancellare = 1"_s), 1);
    EXPECT_TRUE(logPagoPA().contains(u"DebugDelScadute: nessuna posizione debitoria eliminata"_s));

    struct Caso {
        QDate oggi;
        int anno;
        QString messaggio;
    };
    const Caso casi[] = {
        {QDate(2025, 12, 31), 2025,
         u"Attenzione, per inviare cancellazioni dopo il 30 dicembre occorre procedere nell'esercizio successivo!"_s},
        {QDate(2025, 12, 20), 2026,
         u"Attenzione, è possibile inviare richieste di cancellazione solo dopo il 1 gennaio 2026!"_s},
    };
    for (const Caso& caso : casi) {
        // The two rows stand on either side of the change of year: in the first the list's year
        // 2025 is closing, in the second the list's year 2026 has not begun.
        oggi(caso.oggi);
        prompt_->clear();
        EXPECT_FALSE(cancellazione(caso.anno)->GeneraFlussoCancellazione());
        EXPECT_EQ(prompt_->last(), caso.messaggio);
    }
    // Two services in the list's box: by file one must be chosen, and only the
    // positions whose IUV carries its management code ("01") are sent.
    oggi(QDate(2025, 6, 2));
    auto s = cancellazione();
    s->ServiziLista = {u"7654321"_s, u"1111111"_s};
    prompt_->clear();
    EXPECT_FALSE(s->GeneraFlussoCancellazione());
    EXPECT_EQ(prompt_->last(), u"Occorre indicare il servizio sul quale effettuare la cancellazione!"_s);
    EXPECT_EQ(s->Focus, u"cboServizio"_s);
    s->ServizioScelto = u"7654321"_s;
    // Position 1 is still marked from the expiry above, but its IUV does not begin with 01 until
    // the update below, so the chosen service has nothing to send.
    EXPECT_FALSE(s->GeneraFlussoCancellazione());
    EXPECT_EQ(prompt_->last(), u"Attenzione, non esistono posizioni debitorie valide per l'eliminazione!"_s);
    c().exec(u"UPDATE PagoPaRighe SET IUV = '01012500000000001' WHERE IdPagoPaRiga = 1"_s);
    prompt_->answer(Answer::No);
    EXPECT_FALSE(s->GeneraFlussoCancellazione());
    EXPECT_EQ(prompt_->last(),
              u"Confermi l'eliminazione delle posizioni debitorie contrassegnate per la "
              u"cancellazione dal nodo PagoPA?"_s);
    // With the other gates passed, a No at the last question must leave no cancellation flow in
    // the database.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPA WHERE Tipo = 'C'"_s), 0);
}

// Takes two positions through the whole file cycle: publishing flow, node, receipt, then marking,
// cancellation flow, node and receipt again. The database is checked between the sending and the
// answer, because the reversal belongs to the receipt.
TEST_P(CancellazionePD, ACancellationFlowGoesAfterItsCommitAndItsReceiptReversesThePositions) {
    UsaControlloTransazioni controllo;
    prova::NodoDiProva nodo;
    nodo.AreaScambio(area_->radice());
    for (int n : {1, 2}) accertamento({.numReg = n});
    riga(kCfA, Amount::fromUnits(10), u"Quota"_s, 1);
    riga(kCfB, Amount::fromUnits(20), u"Quota"_s, 2);
    auto g = generatore();
    ASSERT_TRUE(genera(*g));
    // This pass runs before the node has processed the flow and must succeed all the same; the
    // state P is checked after the second one.
    EXPECT_TRUE(ricevute());
    nodo.ElaboraFlussi();
    EXPECT_TRUE(ricevute());
    ASSERT_EQ(testo(u"SELECT Stato FROM PagoPA"_s), u"P"_s);

    // The flow marked by the command of the list, then sent.
    auto k = cancellazione();
    prompt_->clear();
    prompt_->answer(Answer::Yes);
    EXPECT_TRUE(k->ContrassegnaFineValidita());
    // A command that marks nothing still returns true; the marks are then set directly in the
    // table.
    EXPECT_EQ(prompt_->last(), u"Nr. 0 posizioni debitorie contrassegnate per la cancellazione."_s);
    c().exec(u"UPDATE PagoPaRighe SET flDaCancellare = 1"_s);
    prompt_->clear();
    prompt_->answer(Answer::Yes);
    ASSERT_TRUE(k->GeneraFlussoCancellazione()) << prompt_->texts().join(u'|').toStdString();
    const QString nome = testo(u"SELECT NomeFile FROM PagoPA WHERE Tipo = 'C'"_s);
    EXPECT_EQ(nome, u"1234567.7654321.2.20250602.01.CANC.N001"_s);
    // No call left waiting means that the upload, made after the commit, has gone through.
    EXPECT_TRUE(Chiamate::InSospeso(c()).empty());
    EXPECT_TRUE(QFile::exists(area_->radice() + u"/Forniture/Cancellazione/"_s + nome));
    // Sent and not yet answered: the positions are tied to the flow and dated, the mark is gone,
    // and the code stays empty until the receipt sets it to C.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaRighe WHERE IdPagoPaCancellazione IS NOT NULL AND "
                    u"DataCancellazione IS NOT NULL AND flDaCancellare = 0 AND CodCancellazione = ''"_s),
              2);
    EXPECT_TRUE(k->Modificato);

    nodo.ElaboraFlussi();
    prompt_->clear();
    EXPECT_TRUE(ricevute());
    EXPECT_EQ(testo(u"SELECT Stato FROM PagoPA WHERE Tipo = 'C'"_s), u"P"_s);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaRighe WHERE CodCancellazione = 'C' AND flStornato = 1"_s),
              2);
    EXPECT_EQ(collegati(), 0);
    EXPECT_TRUE(
        prompt_->texts().join(u'|').contains(u"' contiene delle posizioni debitorie cancellate!\r\nGli "
                                             u"accertamenti relativi sono stati riportati allo stato "
                                             u"precedente."_s));

    // A flow that cannot be uploaded: the expiry command reports the failure.
    flusso(9, u"I"_s, u"P"_s, u"F9.INS.N001"_s);
    posizione(9, 9, 1, -1, 0, QDate(2025, 5, 1));
    // Without its folder the area refuses the upload. The command must then return false, while
    // its call stays queued.
    QDir(area_->radice() + u"/Forniture/Cancellazione"_s).removeRecursively();
    prompt_->clear();
    prompt_->answer(Answer::Yes).answer(Answer::Ok).answer(Answer::Yes);
    EXPECT_FALSE(k->EliminaPdScadute(false));
    EXPECT_EQ(Chiamate::InSospeso(c()).size(), 1u) << prompt_->texts().join(u'|').toStdString();
}

TEST_P(CancellazionePD, ByWebServiceEachPositionIsCancelledAndReversedInATransactionOfItsOwn) {
    UsaControlloTransazioni controllo;
    prova::NodoDiProva nodo;
    nodo.Usa();
    claPagoPaCfg cfg;
    (void)cfg.Load(true, &c());
    cfg.PagoPaFlagWS = u"1"_s;
    // The test goes on only when Save returns false, so its result must not be read as a success
    // flag.
    ASSERT_FALSE(cfg.Save(&c()));
    for (int n : {1, 2}) accertamento({.numReg = n});
    riga(kCfA, Amount::fromUnits(10), u"Quota"_s, 1);
    riga(kCfB, Amount::fromUnits(20), u"Quota"_s, 2);
    auto g = generatore();
    g->P.UsaWS = true;
    prompt_->answer(Answer::Yes).answer(Answer::Ok);
    ASSERT_TRUE(g->GeneraPosizioniDebitorie()) << prompt_->texts().join(u'|').toStdString();
    ASSERT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaRighe WHERE CodWS = 'P'"_s), 2);
    const QString iuvA = testo(u"SELECT IUV FROM PagoPaRighe WHERE CodiceFiscale = ?"_s, {kCfA});
    // Revoked on the node already (a run stopped after its call): it answers "risulta già revocata".
    {
        // Position A is revoked through a separate client, so the database still has it as
        // published while the node does not.
        auto cl = ClienteNodo::Nuovo();
        cl->setCodiceEnte(u"1234567"_s);
        ASSERT_TRUE(cl->AnnullaPosizione(iuvA)) << cl->UltimoErrore().toStdString();
    }
    // A position of the flow never published.
    posizione(g->IdPagoPA, 50);
    // Code I, unlike the P of the two published ones, makes row 50 a position that the node has
    // never received.
    c().exec(u"UPDATE PagoPaRighe SET CodWS = 'I' WHERE IdPagoPaRiga = 50"_s);
    c().exec(u"UPDATE PagoPaRighe SET flDaCancellare = 1"_s);

    auto k = cancellazione();
    prompt_->clear();
    prompt_->answer(Answer::Yes).answer(Answer::Yes);
    ASSERT_TRUE(k->GeneraFlussoCancellazione()) << prompt_->texts().join(u'|').toStdString();
    // Two rows for three marked: A, which the node reports as already revoked, and B, cancelled
    // now. Row 50 has nothing to revoke and is deleted, as the next check shows.
    EXPECT_EQ(
        conta(u"SELECT COUNT(*) FROM PagoPaRighe WHERE CodCancellazione = 'C' AND EsitoCancellazione = 'WS' "
              u"AND flStornato = 1 AND flDaCancellare = 0 AND DataCancellazione IS NOT NULL"_s),
        2);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaRighe WHERE IdPagoPaRiga = 50"_s), 0);
    EXPECT_EQ(collegati(), 0);
    EXPECT_EQ(testo(u"SELECT Stato FROM PagoPA"_s), u"P"_s);
    // Asks the node itself about B, since the database alone would not show that the call was
    // made.
    EXPECT_TRUE(nodo.Annullata(testo(u"SELECT IUV FROM PagoPaRighe WHERE CodiceFiscale = ?"_s, {kCfB})));
    EXPECT_TRUE(logPagoPA().contains(u"Procedo ugualmente con lo storno della posizione debitoria!"_s));
}

TEST_P(CancellazionePD, TheMarkingCommandsAskThenTellTheCount) {
    UsaControlloTransazioni controllo;
    flusso(1, u"I"_s, u"P"_s, u"F1.INS.N001"_s);
    for (int i = 1; i <= 3; ++i) posizione(1, i);
    c().exec(u"UPDATE PagoPaRighe SET flRiscosso = 1 WHERE IdPagoPaRiga = 3"_s);
    auto k = cancellazione();

    EXPECT_FALSE(k->ContrassegnaPubblicazione({}));
    EXPECT_EQ(prompt_->last(), u"Nessun flusso selezionato!"_s);
    prompt_->answer(Answer::Yes).answer(Answer::Yes);
    // A pair names the flow and the position: {1, 0} takes the whole of flow 1 and {1, 2} its
    // position 2 alone. Of the three positions the collected one is left out, hence 2 here and 1
    // below.
    EXPECT_TRUE(k->ContrassegnaPubblicazione({1, 0}));
    EXPECT_TRUE(prompt_->texts().contains(
        u"Vuoi contrassegnare le posizioni debitorie nel flusso per la pubblicazione?"_s));
    EXPECT_EQ(prompt_->last(), u"Nr. 2 posizioni debitorie aggiornate"_s);
    prompt_->answer(Answer::Yes);
    EXPECT_TRUE(k->ContrassegnaInvio({1, 2}));
    EXPECT_TRUE(prompt_->texts().contains(
        u"Vuoi contrassegnare la singola posizione debitoria per l'invio dell'avviso di pagamento?"_s));
    EXPECT_EQ(prompt_->last(), u"Nr. 1 posizioni debitorie aggiornate"_s);
    // Marking puts the flag back to 0: two positions are to be published and, in the next check,
    // one notice is to be sent.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaRighe WHERE flPubblicato = 0"_s), 2);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaRighe WHERE flInviato = 0"_s), 1);

    // The service password guards the marking of a flow for cancellation.
    PasswordServizio::AzzeraTentativi();
    PasswordServizio::Imposta(u"Servizio1"_s);
    // A wrong password must stop the command before it marks anything; with the right one the
    // confirmation follows.
    prompt_->type(u"sbagliata"_s);
    EXPECT_FALSE(k->ContrassegnaCancellazione({1, 0}));
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaRighe WHERE flDaCancellare = 1"_s), 0);
    prompt_->type(u"Servizio1"_s).answer(Answer::Yes);
    EXPECT_TRUE(k->ContrassegnaCancellazione({1, 0}));
    EXPECT_EQ(prompt_->last(), u"Nr. 2 posizioni debitorie contrassegnate per la cancellazione."_s);
    // The password is not part of the fixture and would outlive it, so it is emptied for the tests
    // that come after.
    PasswordServizio::Imposta({});
}

INSTANTIATE_TEST_SUITE_P(Tipi, CancellazionePD, ::testing::Values(DbKind::File, DbKind::Server),
                         ::testing::PrintToStringParamName());

}  // namespace
