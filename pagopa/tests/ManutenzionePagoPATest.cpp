// The hand removal of duplicate payments, of one payment and of a reporting
// flow: what counts as the same payment, what posted or collected rows protect,
// and the positions' collected amounts afterwards.

#include "pagopa/ManutenzioneVersamenti.h"
#include "pagopa/tests/PagoPAProva.h"

using namespace Qt::StringLiterals;
using prova::euro;

namespace {

// Flow 1 and position 10 are the common ground: the tests hang their payments on them. The helpers
// are public because the cases' lambdas call them through a reference to this class, where
// protected access from the derived test class would not compile.
class ManutenzionePagoPA : public prova::PagoPAProva {
  protected:
    void SetUp() override {
        PagoPAProva::SetUp();
        // A skip in the base SetUp returns from that function alone. Without this check the
        // inserts below would still run on a fixture that was not set up.
        if (IsSkipped()) return;
        flusso(1, u"R"_s, u"E"_s);
        posizione(10, 0, euro(50), u"IUV10"_s);
    }

  public:
    // Payment id on position 10 in state stato, paid on data, posted pn.
    void pagato(int id, const Amount& importo, const QString& riscossione, const Amount& pn = Amount(),
                const QString& stato = u"E"_s, const QDate& data = QDate(2024, 2, 5)) {
        // Flow, position and IUV are the same for all payments made here, so two of them differ
        // just by what the caller passes. An empty riscossione is stored as NULL, and the default
        // pn of zero means not posted.
        versamento(id, 1, 10, importo, u"IUV10"_s, u"AV"_s + QString::number(id));
        c().exec(
            u"UPDATE PagoPaVersamenti SET DataPagamento = ?, IdRiscossione = ?, ImportoPN = ?, Stato = ? "
            u"WHERE IdPagoPaVersamento = ?"_s,
            {QDateTime(data, QTime(0, 0)), riscossione.isEmpty() ? QVariant() : QVariant(riscossione),
             prova::v(pn), stato, id});
    }
    // Marks a payment as collected through a collection row, leaving its ImportoPN alone. The
    // payment id doubles as the registration number, so one call per payment keeps the numbers
    // distinct. The row's amount is 1 whatever the payment's, so the link is what counts.
    void reversale(int idVersamento) {
        c().exec(
            u"INSERT INTO Reversali (Anno, Serie, NumReg, DataReg, FlChiuso) VALUES (2024, 1, ?, ?, 0)"_s,
            {idVersamento, QDate(2024, 3, 1)});
        c().exec(
            u"INSERT INTO ReversaliRighe (Anno, Serie, NumReg, Importo, IdPagoPaVersamento) VALUES (2024, 1, "
            u"?, 1, ?)"_s,
            {idVersamento, idVersamento});
    }
    // The ids come back in ascending order as one text, such as "1,3,4", and as an empty text when
    // no payment is left.
    QString rimasti() {
        QStringList ids;
        db::Query q = c().query(u"SELECT IdPagoPaVersamento FROM PagoPaVersamenti ORDER BY 1"_s);
        while (q.next()) ids << q.value(0).toString();
        return ids.join(u',');
    }
};

TEST_P(ManutenzionePagoPA, DuplicatesAreTheSamePaymentAndThePostedOneStays) {
    // dati inserts the rows of the case, eliminati is the count the removal must return and
    // rimasti the ids that must survive it, in the form the method of that name gives.
    struct Caso {
        const char* nome;
        std::function<void(ManutenzionePagoPA&)> dati;
        int eliminati;
        const char* rimasti;
    };
    const Caso casi[] = {
        {"one posted, one not: the unposted goes",
         [](auto& t) {
             t.pagato(1, euro(50), u"RIS1"_s, euro(50));
             t.pagato(2, euro(50), u"RIS1"_s);
         },
         1, "1"},
        {"the posted one by a collection row only",
         [](auto& t) {
             t.pagato(1, euro(50), {});
             t.pagato(2, euro(50), {});
             t.reversale(2);
         },
         1, "2"},
        {"two unposted, same collection id: the second goes",
         [](auto& t) {
             t.pagato(1, euro(50), u"RIS1"_s);
             t.pagato(2, euro(50), u"RIS1"_s);
         },
         1, "1"},
        {"three unposted, one without a collection id: one stays",
         [](auto& t) {
             // A missing collection id does not set a payment apart: 2 matches 1 and 3, so two of
             // the three go and the lowest id stays. Two ids that are both present and differ, as
             // in the next case, do keep payments apart.
             t.pagato(1, euro(50), u"RIS1"_s);
             t.pagato(2, euro(50), {});
             t.pagato(3, euro(50), u"RIS1"_s);
         },
         2, "1"},
        {"different collection ids: a genuine second payment",
         [](auto& t) {
             t.pagato(1, euro(50), u"RIS1"_s);
             t.pagato(2, euro(50), u"RIS2"_s);
         },
         0, "1,2"},
        {"different amounts",
         [](auto& t) {
             t.pagato(1, euro(50), {});
             t.pagato(2, euro(20), {});
         },
         0, "1,2"},
        {"different payment dates",
         [](auto& t) {
             t.pagato(1, euro(50), {});
             t.pagato(2, euro(50), {}, Amount(), u"E"_s, QDate(2024, 2, 6));
         },
         0, "1,2"},
        {"paid in another year than the working one",
         [](auto& t) {
             // Equal in every respect, but paid in 2023 while the removal runs for 2024 with no
             // starting date, so they are not looked at.
             t.pagato(1, euro(50), {}, Amount(), u"E"_s, QDate(2023, 12, 5));
             t.pagato(2, euro(50), {}, Amount(), u"E"_s, QDate(2023, 12, 5));
         },
         0, "1,2"},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        // The cases share one database, so the payments of the previous case are cleared first,
        // with the collection rows going before the headers and payments they refer to.
        c().exec(u"DELETE FROM ReversaliRighe"_s);
        c().exec(u"DELETE FROM Reversali"_s);
        c().exec(u"DELETE FROM PagoPaVersamenti"_s);
        caso.dati(*this);
        PagoPA::ManutenzioneVersamenti m(c());
        EXPECT_EQ(m.EliminaDoppiVersamenti(2024, QDate()), caso.eliminati) << m.MsgErr.toStdString();
        EXPECT_EQ(rimasti(), QString::fromLatin1(caso.rimasti));
    }
}

TEST_P(ManutenzionePagoPA, DuplicatesFromTheDateAndTheCollectedAmountFollows) {
    pagato(1, euro(50), {}, Amount(), u"E"_s, QDate(2023, 12, 5));
    pagato(2, euro(50), {}, Amount(), u"E"_s, QDate(2023, 12, 5));
    pagato(3, euro(50), {}, euro(50));
    pagato(4, euro(50), {}, euro(50));
    PagoPA::ManutenzioneVersamenti m(c());
    // The starting date of 1 December 2023 brings in the payments of 5 December, and 2 goes as the
    // double of 1. Payments 3 and 4 have the same amount and IUV but were paid on 5 February 2024,
    // so they form a pair of their own.
    EXPECT_EQ(m.EliminaDoppiVersamenti(2024, QDate(2023, 12, 1)), 1);
    EXPECT_EQ(rimasti(), u"1,3,4"_s);
    // Two posted duplicates are left and named.
    EXPECT_EQ(m.IUVDoppiIncassati, QStringList{u"IUV10"_s});
    // The position's collected amount is worked out again from what is left: 1, 3 and 4 at 50 each
    // make 150.
    EXPECT_EQ(importo(u"SELECT ImportoRiscosso FROM PagoPaRighe WHERE IdPagoPaRiga = 10"_s), euro(150));
}

TEST_P(ManutenzionePagoPA, OnePaymentOnlyWhenProcessedAndUnposted) {
    pagato(1, euro(50), {}, Amount(), u"R"_s);
    pagato(2, euro(50), {}, euro(10));
    pagato(3, euro(50), {});
    reversale(3);
    pagato(4, euro(30), {});
    pagato(5, euro(20), {}, Amount(), u"I"_s);
    PagoPA::ManutenzioneVersamenti m(c());
    // Each refusal has its own ground: 1 is in state R, 2 has 10 posted, 3 has a collection row, 5
    // is in state I. Payment 4 is in state E with nothing posted.
    for (int refused : {1, 2, 3, 5}) {
        EXPECT_FALSE(m.EliminaVersamento(refused)) << refused;
        EXPECT_FALSE(m.MsgErr.isEmpty());
    }
    ASSERT_TRUE(m.EliminaVersamento(4)) << m.MsgErr.toStdString();
    EXPECT_EQ(rimasti(), u"1,2,3,5"_s);
    EXPECT_EQ(importo(u"SELECT ImportoRiscosso FROM PagoPaRighe WHERE IdPagoPaRiga = 10"_s), euro(170));
}

TEST_P(ManutenzionePagoPA, AFlowOnlyWhenNoneOfItsPaymentsIsPosted) {
    pagato(1, euro(50), {});
    pagato(2, euro(50), {}, euro(5));
    PagoPA::ManutenzioneVersamenti m(c());
    // Five euro posted on payment 2 are enough to hold back the whole flow, and payment 1, which
    // is free, stays too: it is all or nothing.
    EXPECT_FALSE(m.EliminaFlusso(1));
    EXPECT_EQ(m.MsgErr,
              u"Attenzione, il flusso presenta versamenti già riscossi: cancellazione non permessa!"_s);
    EXPECT_EQ(rimasti(), u"1,2"_s);

    // With the posted amount back to zero, the collection row alone must still block the removal.
    c().exec(u"UPDATE PagoPaVersamenti SET ImportoPN = 0 WHERE IdPagoPaVersamento = 2"_s);
    reversale(2);
    EXPECT_FALSE(m.EliminaFlusso(1));

    c().exec(u"DELETE FROM ReversaliRighe"_s);
    c().exec(u"DELETE FROM Reversali"_s);
    ASSERT_TRUE(m.EliminaFlusso(1)) << m.MsgErr.toStdString();
    EXPECT_EQ(rimasti(), QString());
    // The flow's own row goes together with its payments, and the position falls back to nothing
    // collected.
    EXPECT_EQ(testo(u"SELECT COUNT(*) FROM PagoPA WHERE IdPagoPA = 1"_s), u"0"_s);
    EXPECT_EQ(importo(u"SELECT ImportoRiscosso FROM PagoPaRighe WHERE IdPagoPaRiga = 10"_s), Amount());
}

INSTANTIATE_TEST_SUITE_P(Tipi, ManutenzionePagoPA, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace
