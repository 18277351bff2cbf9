// The order windows' commands that work on the database: deleting an order or a
// row with its log and its member-register collection.

#include "body/claEnte.h"
#include "common/testing/ServiziDiProva.h"
#include "orders/tests/OrdiniPrimaNota.h"
#include "orders/widgets/CancellaOrdine.h"
#include "shell/claAbilitazioni.h"

using namespace Qt::StringLiterals;
using prova::euro;
using prova::v;

namespace {

class ComandiOrdini : public prova::OrdiniPrimaNota {
  protected:
    void SetUp() override {
        OrdiniPrimaNota::SetUp();
        if (IsSkipped()) return;
        clifor_ = std::make_shared<testing_servizi::ClientiFornitori>();
        uso_ = std::make_unique<Servizi::InUso<ServiziCliFor>>(clifor_);
    }
    void TearDown() override {
        uso_.reset();
        OrdiniPrimaNota::TearDown();
    }
    int progressivo(int num) {
        return int(c().scalarInt(u"SELECT MIN(Progressivo) FROM MandatiRighe WHERE NumReg = ?"_s, {num}));
    }
    std::shared_ptr<testing_servizi::ClientiFornitori> clifor_;
    std::unique_ptr<Servizi::InUso<ServiziCliFor>> uso_;
};

TEST_P(ComandiOrdini, APostedOrderAndItsRowsAreNotDeleted) {
    ordine(u"Mandati"_s, 1, 7, euro(50));
    testata(3, QDate(2024, 3, 5));
    c().exec(
        u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Importo, AnnoM, SerieM, Mandato) "
        u"VALUES (2024, 3, 1, ?, 2024, 1, 7)"_s,
        {v(euro(50))});
    EXPECT_FALSE(CancellaOrdine(TipoOrdine::Mandato, 1, 7, {}));
    EXPECT_EQ((*prompt_).last(),
              u"Il Mandato contiene riferimenti ad altri documenti, impossibile cancellarlo!"_s);
    EXPECT_FALSE(CancellaRigaOrdine(TipoOrdine::Mandato, 1, 7, progressivo(7)));
    EXPECT_EQ(conta(u"MandatiRighe"_s), 1);
}

TEST_P(ComandiOrdini, AnOrderGoesWithItsRowsAndItsLogEntry) {
    Globale::Ente().FlCancMR = true;
    ordine(u"Mandati"_s, 1, 7, euro(50));
    c().exec(u"INSERT INTO Mandati (Anno, Serie, NumReg, FlChiuso) VALUES (2024, 1, 8, 0)"_s);
    (*prompt_).answer(Answer::Yes).answer(Answer::Yes);
    ASSERT_TRUE(CancellaOrdine(TipoOrdine::Mandato, 1, 7, {}));
    EXPECT_EQ((*prompt_).texts().front(),
              u"L'eliminazione del Mandato cancellerà anche tutte le righe di dettaglio associate.\r\n"
              u"Confermi l'eliminazione del Mandato?"_s);
    ASSERT_TRUE(CancellaOrdine(TipoOrdine::Mandato, 1, 8, {}));
    EXPECT_EQ((*prompt_).last(), u"Confermi l'eliminazione del Mandato?"_s);
    EXPECT_EQ(conta(u"Mandati"_s), 0);
    EXPECT_EQ(conta(u"MandatiRighe"_s), 0);
    EXPECT_EQ(conta(u"Cancellazioni WHERE Tipo = 'M'"_s), 2);
}

TEST_P(ComandiOrdini, ARefusalOfTheWebServiceUndoesTheLogAndTheDeletion) {
    Globale::Ente().FlCancMR = true;
    Globale::Ente().CodFisc = u"80000000000"_s;
    ASSERT_TRUE(Globale::Abilitazioni().Vendamo(u"1"_s));
    ordine(u"Mandati"_s, 1, 7, euro(50));
    Amount chiesto;
    clifor_->eliminaPagamento = [&](const QString& cf, const QString& t, Amount importo) {
        EXPECT_EQ(cf, u"80000000000"_s);
        EXPECT_EQ(t, u"VendmP12"_s);
        chiesto = importo;
        return false;
    };
    (*prompt_).answer(Answer::Yes).answer(Answer::Yes);
    EXPECT_FALSE(CancellaOrdine(TipoOrdine::Mandato, 1, 7, u"VendmP12"_s));
    // The service is asked for the payment of the order's total.
    EXPECT_EQ(chiesto, euro(50));
    EXPECT_EQ(conta(u"Mandati"_s), 1);
    EXPECT_EQ(conta(u"MandatiRighe"_s), 1);
    EXPECT_EQ(conta(u"Cancellazioni"_s), 0);

    // A row on the web service is deleted only with its whole order.
    c().exec(u"UPDATE MandatiRighe SET Travaso = 'VendmP12'"_s);
    EXPECT_FALSE(CancellaRigaOrdine(TipoOrdine::Mandato, 1, 7, progressivo(7)));
    EXPECT_EQ((*prompt_).last(),
              u"Attenzione, il Mandato contiene riferimenti ad un pagamento su Vendamo: occorre "
              u"procedere con l'eliminazione dell'intero documento!"_s);

    clifor_->eliminaPagamento = [](const QString&, const QString&, Amount) { return true; };
    (*prompt_).answer(Answer::Yes).answer(Answer::Yes);
    EXPECT_TRUE(CancellaOrdine(TipoOrdine::Mandato, 1, 7, u"VendmP12"_s));
    EXPECT_EQ(conta(u"Mandati"_s), 0);
    EXPECT_EQ(conta(u"Cancellazioni"_s), 1);
}

TEST_P(ComandiOrdini, ARowGoesAndTheOrdersTotalFollows) {
    ordine(u"Mandati"_s, 1, 7, euro(50));
    c().exec(
        u"INSERT INTO MandatiRighe (Anno, Serie, NumReg, Importo, Travaso) VALUES (2024, 1, 7, ?, 'Albo5')"_s,
        {v(euro(20))});
    // Without the register's write-back a register row asks nothing about it.
    (*prompt_).answer(Answer::Yes);
    ASSERT_TRUE(CancellaRigaOrdine(
        TipoOrdine::Mandato, 1, 7,
        int(c().scalarInt(u"SELECT Progressivo FROM MandatiRighe WHERE Travaso = 'Albo5'"_s))));
    EXPECT_EQ((*prompt_).texts(), QStringList{u"Confermi l'eliminazione della riga?"_s});
    EXPECT_EQ(c().scalarAmount(u"SELECT Totale FROM Mandati"_s), euro(50));
    EXPECT_EQ(c().scalar(u"SELECT ModUtente FROM Mandati"_s).toString(), u"mario"_s);
    (*prompt_).answer(Answer::No);
    EXPECT_FALSE(CancellaRigaOrdine(TipoOrdine::Mandato, 1, 7, progressivo(7)));
    EXPECT_EQ(conta(u"MandatiRighe"_s), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ComandiOrdini, SORVANE_BOTH_KINDS, KindName());

}  // namespace
