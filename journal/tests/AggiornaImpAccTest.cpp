/*
 * Checks how a journal entry has the documents named by its links recomputed, directly through
 * AggiornaImpAcc or as part of Salva. SetUp stores a commitment whose liquidations exceed it, and
 * the tests add links, orders or an assessment that lead to a refusal or to a skipped row. After a
 * refused save they look at the message and at the stored tables, to see that nothing of the
 * attempt remained.
 */
#include "common/run/ServiziSottosistemi.h"
#include "journal/claPN.h"
#include "journal/tests/GiornaleProva.h"
#include "orders/ServiziOrdiniRegistrati.h"

using namespace Qt::StringLiterals;
using prova::euro;
using prova::v;

namespace {

// The orders' totals, as the orders subsystem registers them at start-up.
struct Ordini : ServiziOrdini {
    // A total of zero for whatever order is asked: the orders' own sums cannot cause the refusal,
    // which leaves the assessment as its source.
    std::optional<Amount> TotaleMandato(int, int, int, bool) override { return Amount(); }
    std::optional<Amount> TotaleReversale(int, int, int, bool) override { return Amount(); }
    void ApriMandato(int, int) override {}
    void ApriReversale(int, int) override {}
    void ImpostaTravaso(db::Connection&, bool, int, int, int, qint64, const QString&) override {}
    void ImpostaAnagrafica(db::Connection&, bool, int, int, int, int) override {}
};

class AggiornaImpAcc : public prova::GiornaleProva {
  protected:
    void SetUp() override {
        GiornaleProva::SetUp();
        // A skip raised in the base SetUp ends only that function, so without this return the
        // inserts below would still run.
        if (IsSkipped()) return;
        // Commitment 7, row 1, committed 50 but liquidated 100 by entry 3.
        c().exec(
            u"INSERT INTO Impegni (Anno, NumReg, FlResiduo, DataReg, Descrizione, FlChiuso) "
            u"VALUES (2024, 7, 0, ?, 'T', 0)"_s,
            {QDate(2024, 1, 10)});
        // Liquidato is not given and starts as Null, which lets the tests tell a row never
        // recomputed from one recomputed to some amount.
        c().exec(
            u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, "
            u"DataImp, Impegnato, FlChiuso) VALUES (2024, 7, 1, 'U', 1, 1, 1, 0, ?, ?, 0)"_s,
            {QDate(2024, 1, 10), v(euro(50))});
        testata(3, QDate(2024, 2, 1));
        // This stored link is what makes the row liquidated: 100 against the 50 committed, so a
        // recomputation of the row has to refuse.
        c().exec(
            u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Importo, AnnoI, Impegno, ProgressivoI) "
            u"VALUES (2024, 3, 1, ?, 2024, 7, 1)"_s,
            {v(euro(100))});
    }
    // Adds a link naming only the commitment row of SetUp; its other document numbers stay 0,
    // meaning none.
    static void link(claPN& pn, bool flDelete = false) {
        claPNRigaF& l = pn.RigheF().Item(pn.RigheF().AddNew());
        l.Impegno.Anno = 2024;
        l.Impegno.Numero = 7;
        l.Impegno.Progressivo = 1;
        l.FlDelete = flDelete;
    }
};

TEST_P(AggiornaImpAcc, RefusalOfARecomputationFailsTheSaveWithItsMessage) {
    claPN pn;
    pn.Testa().flNew = true;
    pn.Testa().DataReg = QDate(2024, 3, 5);
    link(pn);
    QString msg;
    EXPECT_EQ(pn.Salva(msg), EsitoPN::Fallito);
    EXPECT_EQ(msg, u"Impegno nr. 7: l'importo impegnato è minore dell'importo liquidato!\r\n"_s);
    // The one header is entry 3 from SetUp; had the new entry stayed, the count would be 2.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM PrimaNotaTesta"_s), 1);
    // Nothing of the refresh stays either.
    EXPECT_TRUE(c().scalar(u"SELECT Liquidato FROM ImpegniRighe"_s).isNull());
}

TEST_P(AggiornaImpAcc, DeletedRowIsNotRecomputedItsHeaderIs) {
    // Only the row is closed here. The header is still open, so the 1 expected below can come only
    // from the call.
    c().exec(u"UPDATE ImpegniRighe SET FlChiuso = 1"_s);
    claPN pn;
    link(pn, true);
    // A marker text, to show that a successful call leaves the caller's message untouched.
    QString msg = u"X"_s;
    EXPECT_EQ(pn.AggiornaImpAcc(msg), EsitoPN::Fatto);
    EXPECT_EQ(msg, u"X"_s);
    // Still Null although entry 3 liquidated 100: FlDelete kept the row out of the recomputation,
    // which would also have met the refusal of the first test.
    EXPECT_TRUE(c().scalar(u"SELECT Liquidato FROM ImpegniRighe"_s).isNull());
    // The header, whose only row is closed, is closed too.
    EXPECT_EQ(c().scalarInt(u"SELECT FlChiuso FROM Impegni"_s), 1);

    // Without links nothing happens.
    claPN vuota;
    EXPECT_EQ(vuota.AggiornaImpAcc(msg), EsitoPN::Fatto);
}

TEST_P(AggiornaImpAcc, RefusalOfTheAssessmentSideOfAPaymentOrderFailsTheSave) {
    // Assessment 4, row 1: nothing registered but 50.00 collected, and a
    // payment order (a refund) with a row on it.
    c().exec(
        u"INSERT INTO Accertamenti (Anno, NumReg, FlResiduo, DataReg, Descrizione, FlChiuso) "
        u"VALUES (2024, 4, 0, ?, 'T', 0)"_s,
        {QDate(2024, 1, 10)});
    c().exec(
        u"INSERT INTO AccertamentiRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, "
        u"DataAcc, Accertato, FlChiuso) VALUES (2024, 4, 1, 'E', 1, 1, 1, 0, ?, ?, 0)"_s,
        {QDate(2024, 1, 10), v(euro(100))});
    // Both orders are number 1 of series 1, in separate tables, and their rows point at the same
    // assessment row: 10 on the payment order, 50 on the collection order.
    for (const QString& tipo : {u"Mandati"_s, u"Reversali"_s}) {
        c().exec(u"INSERT INTO "_s + tipo + u" (Anno, Serie, NumReg, DataReg) VALUES (2024, 1, 1, ?)"_s,
                 {QDate(2024, 2, 1)});
        c().exec(u"INSERT INTO "_s + tipo +
                     u"Righe (Anno, Serie, NumReg, Importo, AnnoA, Accertamento, ProgressivoA) "
                     u"VALUES (2024, 1, 1, ?, 2024, 4, 1)"_s,
                 {v(tipo == u"Mandati"_s ? euro(10) : euro(50))});
    }
    Servizi::InUso<ServiziOrdini> ordini(std::make_shared<Ordini>());
    claPN pn;
    pn.Testa().flNew = true;
    pn.Testa().DataReg = QDate(2024, 3, 5);
    // The link names the payment order alone. Assessment 4 is reached only through that order's
    // row, and the message must still name the assessment.
    claPNRigaF& l = pn.RigheF().Item(pn.RigheF().AddNew());
    l.Mandato.Anno = 2024;
    l.Mandato.Serie = 1;
    l.Mandato.Numero = 1;
    QString msg;
    EXPECT_EQ(pn.Salva(msg), EsitoPN::Fallito);
    EXPECT_TRUE(msg.startsWith(u"Accertamento nr. 4: "_s)) << msg.toStdString();
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM PrimaNotaTesta"_s), 1);
}

// A collection order whose rows cannot be summed (a row on an assessment that is
// not stored any more) refuses the save, naming it; its stored total is left as
// it was, and nothing of the entry is written.
TEST_P(AggiornaImpAcc, ACollectionOrderOnAMissingAssessmentRefusesTheSave) {
    // The stored total of 5 differs on purpose from the row's 50, so that a total rewritten before
    // the refusal would show in the last check.
    c().exec(u"INSERT INTO Reversali (Anno, Serie, NumReg, DataReg, Totale) VALUES (2024, 1, 2, ?, ?)"_s,
             {QDate(2024, 2, 1), v(euro(5))});
    c().exec(
        u"INSERT INTO ReversaliRighe (Anno, Serie, NumReg, Importo, AnnoA, Accertamento, ProgressivoA) "
        u"VALUES (2024, 1, 2, ?, 2024, 99, 1)"_s,
        {v(euro(50))});
    // The registered service is used here in place of the stub, whose fixed zero would hide that
    // the order's rows cannot be summed.
    Servizi::InUso<ServiziOrdini> ordini(std::make_shared<ServiziOrdiniRegistrati>());
    claPN pn;
    pn.Testa().flNew = true;
    pn.Testa().DataReg = QDate(2024, 3, 5);
    claPNRigaF& l = pn.RigheF().Item(pn.RigheF().AddNew());
    l.Reversale.Anno = 2024;
    l.Reversale.Serie = 1;
    l.Reversale.Numero = 2;
    QString msg;
    EXPECT_EQ(pn.Salva(msg), EsitoPN::Fallito);
    EXPECT_TRUE(msg.contains(u"Reversale n. 2 serie 1"_s)) << msg.toStdString();
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM PrimaNotaTesta"_s), 1);
    EXPECT_EQ(c().scalarAmount(u"SELECT Totale FROM Reversali"_s), euro(5));
}

// The TEST_P bodies run only through this instantiation, once for each parameter it lists.
INSTANTIATE_TEST_SUITE_P(Kinds, AggiornaImpAcc, SORVANE_BOTH_KINDS, KindName());

}  // namespace
