/*
 * Tests how a commitment row (claImpRiga) and an assessment row (claAccRiga) derive their stage
 * amounts from journal entries, payment orders and receipts, and when they write them back.
 * Documents are inserted first, then Elabora, ElaboraMandato or ElaboraPN is called, and both the
 * object's fields and the stored columns are compared. The fourth argument of Elabora asks for
 * amounts and closed flag to be stored; a limit date prevents it.
 */
#include "commitments/claAccRiga.h"
#include "commitments/claImpRiga.h"
#include "commitments/tests/ImpAccProva.h"
#include "common/run/Servizi.h"
#include "common/testing/ScriptedPrompt.h"
#include "journal/ServiziGiornale.h"

using namespace Qt::StringLiterals;
using prova::euro;

namespace {

class claImpRigaDb : public prova::ImpAccProva {
  protected:
    // Commitment 7, row 1 committed at `impegnato` on 10/01.
    void impegno(const Amount& impegnato) {
        testa(u"Impegni"_s, 2025, 7);
        riga(u"ImpegniRighe"_s, 2025, 7, 1, impegnato);
    }
    // Selecting by Progressivo alone is enough because the tests that call this never use the same
    // number for two commitment rows.
    bool chiuso(int prog = 1) {
        return c().scalarInt(u"SELECT FlChiuso FROM ImpegniRighe WHERE Progressivo = ?"_s, {prog}) != 0;
    }
};

TEST_P(claImpRigaDb, LiquidatedOrderedAndPaidFromJournalAndOrders) {
    impegno(euro(1000));
    primaNota(1, QDate(2025, 2, 1), u"I"_s, 2025, 7, 1, {euro(400)});
    primaNota(2, QDate(2025, 5, 1), u"I"_s, 2025, 7, 1, {euro(600)});
    mandato(1, QDate(2025, 5, 2), {{2025, 7, 1, euro(1000)}});  // not yet settled in the journal

    claImpRiga r;
    ASSERT_EQ(r.Elabora(2025, 7, 1, true), claImpRiga::EsitoElabora::Elaborato);
    // 400 + 600 liquidated and 1000 ordered use up the first two residues. The order is not
    // settled, so paid is 0 and the last residue is 1000 - 0.
    EXPECT_EQ((std::array{r.Liquidato, r.Ordinato, r.Pagato}),
              (std::array{euro(1000), euro(1000), Amount()}));
    EXPECT_EQ((std::array{r.ResiduoImpegnato, r.ResiduoLiquidato, r.ResiduoOrdinato}),
              (std::array{Amount(), Amount(), euro(1000)}));
    // The row closes although nothing is paid: liquidating and ordering the whole amount is
    // enough.
    EXPECT_TRUE(chiuso());
    EXPECT_EQ(r.MsgErr, QString());

    // As at 31/03: the later journal entry and order are left out, and nothing is stored.
    c().exec(u"UPDATE ImpegniRighe SET Liquidato = 1, FlChiuso = 1"_s);
    ASSERT_EQ(r.Elabora(2025, 7, 1, false, QDate(2025, 3, 31)), claImpRiga::EsitoElabora::Elaborato);
    EXPECT_EQ((std::array{r.Liquidato, r.Ordinato}), (std::array{euro(400), Amount()}));
    EXPECT_EQ(r.ResiduoImpegnato, euro(600));
    EXPECT_EQ(c().scalarInt(u"SELECT Liquidato FROM ImpegniRighe"_s), 1);
    // Asking to store amounts as at a date: the message, and still nothing stored.
    UseScriptedPrompt prompt;
    ASSERT_EQ(r.Elabora(2025, 7, 1, true, QDate(2025, 3, 31)), claImpRiga::EsitoElabora::Elaborato);
    EXPECT_EQ(prompt->last(), u"Attenzione: funzione elabora in aggiornamento con data fine non corretta!"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT Liquidato FROM ImpegniRighe"_s), 1);
    // Dated before the row: not found.
    EXPECT_EQ(r.Elabora(2025, 7, 1, false, QDate(2025, 1, 9)), claImpRiga::EsitoElabora::NonTrovato);
    // A row that is not found also clears the amounts, so the 1000 read by the previous call does
    // not remain.
    EXPECT_EQ(r.Impegnato, Amount());

    // Settled by two journal rows: the order row counts once for each.
    primaNota(3, QDate(2025, 6, 1), u"X"_s, 0, 0, 0, {euro(500), euro(500)}, 1);
    ASSERT_EQ(r.Elabora(2025, 7, 1, false), claImpRiga::EsitoElabora::Elaborato);
    // Each match adds the 1000 of the order row, not the 500 of the journal row: 2 x 1000 = 2000.
    EXPECT_EQ(r.Pagato, euro(2000));
    EXPECT_EQ(r.ContaM, 2);
}

TEST_P(claImpRigaDb, ChecksReportButTheAmountsAreStored) {
    impegno(euro(800));
    primaNota(1, QDate(2025, 2, 1), u"I"_s, 2025, 7, 1, {euro(1000)});
    claImpRiga r;
    EXPECT_EQ(r.Elabora(2025, 7, 1, true), claImpRiga::EsitoElabora::Incoerente);
    EXPECT_EQ(r.MsgErr, u"Impegno nr. 7: l'importo impegnato è minore dell'importo liquidato!\r\n"_s);
    // Incoerente is a verdict on the amounts, not a refusal to save: 1000 is stored although only
    // 800 is committed.
    EXPECT_EQ(c().scalarAmount(u"SELECT Liquidato FROM ImpegniRighe"_s), euro(1000));
}

TEST_P(claImpRigaDb, BoundRowIsStoredClosedAndWrongSideIsReported) {
    impegno(euro(100));
    // The bound flag alone closes the row, with nothing liquidated or ordered. The wrong side only
    // adds a message: the outcome stays Elaborato, unlike a failed comparison of amounts.
    c().exec(u"UPDATE ImpegniRighe SET FlVincolato = 1, Tipo = 'E'"_s);
    claImpRiga r;
    EXPECT_EQ(r.Elabora(2025, 7, 1, true), claImpRiga::EsitoElabora::Elaborato);
    EXPECT_TRUE(chiuso());
    EXPECT_EQ(r.MsgErr, u"Impegno nr. 7: il conto utilizzato è una ENTRATA!\r\n"_s);
}

TEST_P(claImpRigaDb, UnpostedReceiptCountsAsCollected) {
    testa(u"Accertamenti"_s, 2025, 4);
    riga(u"AccertamentiRighe"_s, 2025, 4, 1, euro(100));
    c().exec(
        u"INSERT INTO Ricevute (Anno, Tipo, IvaReg, NumReg, DataReg, NumPN) VALUES (2025, 'R', 1, 1, ?, 0)"_s,
        {QDate(2025, 2, 1)});
    c().exec(
        u"INSERT INTO Ricevute (Anno, Tipo, IvaReg, NumReg, DataReg, NumPN) VALUES (2025, 'R', 1, 2, ?, 9)"_s,
        {QDate(2025, 2, 1)});  // posted: counted through the journal instead
    // Both receipts carry 50 for the same assessment row, so NumPN alone tells them apart: 0 on
    // the first, 9 on the second.
    for (int n : {1, 2})
        c().exec(
            u"INSERT INTO RicevuteRighe (Anno, Tipo, IvaReg, NumReg, Importo, NumRegA, ProgressivoA) "
            "VALUES (2025, 'R', 1, ?, ?, 4, 1)"_s,
            {n, QVariant::fromValue(euro(50))});
    claAccRiga r;
    EXPECT_EQ(r.Elabora(2025, 4, 1, true), claAccRiga::EsitoElabora::Incoerente);
    // Only the unposted receipt counts, hence 50 and not 100. No journal entry registers anything,
    // so the residue is 0 - 50 = -50 and the check fails.
    EXPECT_EQ((std::array{r.Riscosso, r.RiscossoRic, r.ResiduoRegistrato}),
              (std::array{euro(50), euro(50), euro(-50)}));
    EXPECT_EQ(r.MsgErr, u"Accertamento nr. 4: l'importo registrato è minore dell'importo riscosso!\r\n"_s);
}

TEST_P(claImpRigaDb, OrderRecomputesEveryRowAndHeaderEvenAfterAFailingRow) {
    testa(u"Impegni"_s, 2025, 7);
    testa(u"Impegni"_s, 2025, 8);
    riga(u"ImpegniRighe"_s, 2025, 7, 1, euro(100));  // ordered without liquidation: its check fails
    riga(u"ImpegniRighe"_s, 2025, 8, 2, euro(100));
    primaNota(1, QDate(2025, 2, 1), u"I"_s, 2025, 8, 2, {euro(100)});
    mandato(1, QDate(2025, 3, 1), {{2025, 7, 1, euro(100)}, {2025, 8, 2, euro(100)}});
    // Both headers start closed, so the 0 expected for commitment 7 can only come from the
    // recomputation.
    c().exec(u"UPDATE Impegni SET FlChiuso = 1"_s);

    claImpRiga r;
    // Row 1 fails with 0 liquidated against 100 ordered. Row 2 must still be computed, and the
    // outcome reports the failure for the order as a whole.
    EXPECT_EQ(r.ElaboraMandato(2025, 1, 1), claImpRiga::EsitoOrdine::RigheIncoerenti);
    EXPECT_EQ(r.MsgErr, u"Impegno nr. 7: l'importo liquidato è minore dell'importo ordinato!\r\n"_s);
    EXPECT_EQ(c().scalarAmount(u"SELECT Ordinato FROM ImpegniRighe WHERE Progressivo = 1"_s), euro(100));
    EXPECT_EQ(c().scalarAmount(u"SELECT Ordinato FROM ImpegniRighe WHERE Progressivo = 2"_s), euro(100));
    EXPECT_TRUE(chiuso(2));
    EXPECT_EQ(c().scalarInt(u"SELECT FlChiuso FROM Impegni WHERE NumReg = 7"_s), 0);
    EXPECT_EQ(c().scalarInt(u"SELECT FlChiuso FROM Impegni WHERE NumReg = 8"_s), 1);
}

TEST_P(claImpRigaDb, WithholdingPaymentDateGoesOnTheLiquidatingDocument) {
    impegno(euro(100));
    primaNota(1, QDate(2025, 2, 1), u"I"_s, 2025, 7, 1, {euro(100)});
    primaNota(2, QDate(2025, 2, 1), u"I"_s, 2025, 7, 1, {euro(100)});
    // Both documents total 120 while the amount passed below is 100, so a match by total finds
    // neither.
    c().exec(u"UPDATE PrimaNotaTesta SET FlRitenuta = 1, TotDoc = ?"_s, {QVariant::fromValue(euro(120))});
    // The date is written by the journal.
    Servizi::InUso<ServiziPrimaNota> giornale(std::make_shared<ServiziGiornale>());
    claImpRiga r;
    // By the document total: only a document of that total.
    ASSERT_EQ(r.ElaboraPN(2025, 7, 1, QDate(2025, 4, 1), euro(100), 0, 0), claImpRiga::EsitoPN::Fatto);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM PrimaNotaTesta WHERE DataPagRA IS NOT NULL"_s), 0);
    // By key: whatever the total.
    ASSERT_EQ(r.ElaboraPN(2025, 7, 1, QDate(2025, 4, 1), euro(100), 2025, 2), claImpRiga::EsitoPN::Fatto);
    EXPECT_EQ(c().scalarInt(u"SELECT NumReg FROM PrimaNotaTesta WHERE DataPagRA IS NOT NULL"_s), 2);
}

TEST_P(claImpRigaDb, CercaTravasoTakesTheTextAsAValue) {
    testa(u"Accertamenti"_s, 2025, 4);
    riga(u"AccertamentiRighe"_s, 2025, 4, 3, euro(10));
    c().exec(u"UPDATE AccertamentiRighe SET Travaso = 'D''Angelo 12'"_s);
    claAccRiga r;
    // The apostrophe is part of the text and the trailing blank is not in the stored value;
    // neither prevents the match.
    EXPECT_EQ(r.CercaTravaso(2025, u"D'Angelo 12 "_s), claAccRiga::EsitoCerca::Trovato);
    EXPECT_EQ(r.Progressivo, 3);
    // Compared as plain data, the quotes cannot turn the condition into one that holds for every
    // row. The failed search also puts Progressivo back to 0.
    EXPECT_EQ(r.CercaTravaso(2025, u"x' OR '1'='1"_s), claAccRiga::EsitoCerca::NonTrovato);
    EXPECT_EQ(r.Progressivo, 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, claImpRigaDb, SORVANE_BOTH_KINDS, KindName());

}  // namespace
