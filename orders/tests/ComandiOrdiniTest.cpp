// The order windows' commands that work on the database: deleting an order or a
// row with its log and its member-register collection; the check of the stored
// order totals of the maintenance menu.

#include "body/claEnte.h"
#include "common/excel/LettoreExcel.h"
#include "common/run/FinestraTesto.h"
#include "common/testing/ServiziDiProva.h"
#include "orders/EsportaOrdini.h"
#include "orders/frmCancManRev.h"
#include "orders/tests/OrdiniPrimaNota.h"
#include "orders/widgets/CancellaOrdine.h"
#include "parties/claVendamo.h"
#include "shell/claAbilitazioni.h"
#include "shell/widgets/RegistroFinestre.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using prova::euro;
using prova::v;

namespace {

// Stands in for the file dialogs: opening one file or saving returns the path given at
// construction, while the requests for several files or a folder return an empty optional, so code
// that asks for those gets no choice.
class FileScelto : public FileChooser {
  public:
    explicit FileScelto(QString p) : p_(std::move(p)) {}
    std::optional<QString> openFile(const QString&, const QString&, const QString&) override { return p_; }
    std::optional<QStringList> openFiles(const QString&, const QString&, const QString&) override {
        return {};
    }
    std::optional<QString> saveFile(const QString&, const QString&, const QString&) override { return p_; }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return {}; }

  private:
    QString p_;
};

class ComandiOrdini : public prova::OrdiniPrimaNota {
  protected:
    void SetUp() override {
        OrdiniPrimaNota::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so it has to be tested
        // here before going on.
        if (IsSkipped()) return;
        clifor_ = std::make_shared<testing_servizi::ClientiFornitori>();
        uso_ = std::make_unique<Servizi::InUso<ServiziCliFor>>(clifor_);
    }
    void TearDown() override {
        uso_.reset();
        OrdiniPrimaNota::TearDown();
    }
    // Gives the lowest row number of the order. The query filters by order number alone, not by
    // year or series, so a test that uses it must not give the same number to two payment orders.
    int progressivo(int num) {
        return int(c().scalarInt(u"SELECT MIN(Progressivo) FROM MandatiRighe WHERE NumReg = ?"_s, {num}));
    }
    std::shared_ptr<testing_servizi::ClientiFornitori> clifor_;
    std::unique_ptr<Servizi::InUso<ServiziCliFor>> uso_;
};

TEST_P(ComandiOrdini, APostedOrderAndItsRowsAreNotDeleted) {
    ordine(u"Mandati"_s, 1, 7, euro(50));
    testata(3, QDate(2024, 3, 5));
    // The three columns AnnoM, SerieM and Mandato tie journal entry 3 to order 7 of series 1. This
    // link is what makes both the order and its row undeletable below.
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
    // Order 8 is a bare header without rows, so its deletion asks the short question, while order
    // 7 gets the longer one that warns about the detail rows.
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
    // The condition travels inside the table name: conta takes the text after FROM. Two deletions
    // leave two entries of type M.
    EXPECT_EQ(conta(u"Cancellazioni WHERE Tipo = 'M'"_s), 2);
}

TEST_P(ComandiOrdini, TheWebServiceIsCalledAfterTheDeletionAndARefusalIsKeptAndTold) {
    Globale::Ente().FlCancMR = true;
    Globale::Ente().CodFisc = u"80000000000"_s;
    ASSERT_TRUE(Globale::Abilitazioni().Vendamo(u"1"_s));
    ordine(u"Mandati"_s, 1, 7, euro(50));
    Amount chiesto;
    // Starts at -1 so that a callback that was never called cannot be mistaken for one called at
    // transaction depth 0.
    int aperte = -1;
    // Captures the test's locals by reference, so it may run only while this test body does. It
    // records the amount and the transaction depth at the moment of the call.
    clifor_->eliminaPagamento = [&](const QString& cf, const QString& t, Amount importo) {
        EXPECT_EQ(cf, u"80000000000"_s);
        EXPECT_EQ(t, u"VendmP12"_s);
        chiesto = importo;
        aperte = c().transactionDepth();
        // Leaves the service's answer where the command finds it after the false result; the same
        // text is expected below in the queue and in the message shown.
        claVendamo::ImpostaUltimaRisposta(u"pagamento inesistente"_s);
        return false;
    };
    (*prompt_).answer(Answer::Yes).answer(Answer::Yes);
    // The deletion is committed; the service is then asked for the payment of
    // the order's total, outside any transaction.
    EXPECT_TRUE(CancellaOrdine(TipoOrdine::Mandato, 1, 7, u"VendmP12"_s));
    EXPECT_EQ(chiesto, euro(50));
    EXPECT_EQ(aperte, 0);
    EXPECT_EQ(conta(u"Mandati"_s), 0);
    EXPECT_EQ(conta(u"Cancellazioni"_s), 1);
    // The refusal does not undo the deletion. It stays in CodaChiamate with state 3, as a fixed
    // introduction followed by the service's own answer.
    EXPECT_EQ(
        c().scalar(u"SELECT UltimoErrore FROM CodaChiamate WHERE Stato = 3 AND TipoDoc = 'M'"_s).toString(),
        u"pagamento non eliminato sul servizio Vendamo: pagamento inesistente"_s);
    EXPECT_TRUE((*prompt_).last().contains(u"pagamento inesistente"_s)) << (*prompt_).last().toStdString();

    // A row on the web service is deleted only with its whole order.
    ordine(u"Mandati"_s, 1, 8, euro(50));
    // No condition is needed: order 7 and its rows are gone, so the update reaches just the row of
    // order 8.
    c().exec(u"UPDATE MandatiRighe SET Travaso = 'VendmP12'"_s);
    EXPECT_FALSE(CancellaRigaOrdine(TipoOrdine::Mandato, 1, 8, progressivo(8)));
    EXPECT_EQ((*prompt_).last(),
              u"Attenzione, il Mandato contiene riferimenti ad un pagamento su Vendamo: occorre "
              u"procedere con l'eliminazione dell'intero documento!"_s);
}

TEST_P(ComandiOrdini, ARowGoesAndTheOrdersTotalFollows) {
    ordine(u"Mandati"_s, 1, 7, euro(50));
    // The second row is written straight to the table. The rows then add up to 50 + 20 = 70, and
    // removing the 20 must leave the header at 50.
    c().exec(
        u"INSERT INTO MandatiRighe (Anno, Serie, NumReg, Importo, Travaso) VALUES (2024, 1, 7, ?, 'Albo5')"_s,
        {v(euro(20))});
    // Without the register's write-back a register row asks nothing about it.
    (*prompt_).answer(Answer::Yes);
    // The row is looked up by its Travaso value, because progressivo(7) would return the lowest
    // row number, which belongs to the row of 50.
    ASSERT_TRUE(CancellaRigaOrdine(
        TipoOrdine::Mandato, 1, 7,
        int(c().scalarInt(u"SELECT Progressivo FROM MandatiRighe WHERE Travaso = 'Albo5'"_s))));
    // Comparing the whole list of texts proves that one question was asked and no other followed
    // it.
    EXPECT_EQ((*prompt_).texts(), QStringList{u"Confermi l'eliminazione della riga?"_s});
    EXPECT_EQ(c().scalarAmount(u"SELECT Totale FROM Mandati"_s), euro(50));
    // The user name on the header shows that deleting a row also writes the order itself.
    EXPECT_EQ(c().scalar(u"SELECT ModUtente FROM Mandati"_s).toString(), u"mario"_s);
    (*prompt_).answer(Answer::No);
    EXPECT_FALSE(CancellaRigaOrdine(TipoOrdine::Mandato, 1, 7, progressivo(7)));
    EXPECT_EQ(conta(u"MandatiRighe"_s), 1);
}

TEST_P(ComandiOrdini, TheTreasuryFileNeedsTheServiceAndTheStampAndChargeCodes) {
    ordine(u"Mandati"_s, 2, 15, euro(50));
    // No treasury service is installed yet, so the export stops at once with the message that the
    // function is not available.
    EsportaT2000(TipoOrdine::Mandato, 2, 15);
    EXPECT_EQ((*prompt_).last(), u"T2000: funzione non disponibile in questa versione."_s);

    auto tesoreria = std::make_shared<testing_servizi::Tesoreria>();
    Servizi::InUso<ServiziTesoreria> uso(tesoreria);
    tesoreria->file = u"/tmp/t2000.txt"_s;
    EsportaT2000(TipoOrdine::Mandato, 2, 15);
    EXPECT_EQ((*prompt_).last(), u"Bollo non specificato!"_s);
    // The codes are checked one after the other. With the stamp code filled in, the next call gets
    // as far as the missing charge code.
    c().exec(u"UPDATE Mandati SET CodBollo = '025'"_s);
    EsportaT2000(TipoOrdine::Mandato, 2, 15);
    EXPECT_EQ((*prompt_).last(), u"Spese non specificate!"_s);
    EXPECT_TRUE(tesoreria->aggiunti.isEmpty());

    c().exec(u"UPDATE Mandati SET CodSpese = '070'"_s);
    EsportaT2000(TipoOrdine::Mandato, 2, 15);
    // The proposed file name is built from kind, number, series and year, so number 15 comes
    // before series 2. The line added to the file has them the other way round, series first.
    EXPECT_EQ(tesoreria->proposti, QStringList{u"Mandato_15_2_2024"_s});
    EXPECT_EQ(tesoreria->aggiunti, QStringList{u"M /tmp/t2000.txt 2 15"_s});
}

TEST_P(ComandiOrdini, TheExcelListReadsTheSearchOverTheJoinWithTheParties) {
    // The party has a cash-account column of its own: the search's condition
    // must name the order's.
    c().exec(u"UPDATE CliFor SET Mastro = 9"_s);
    ordine(u"Mandati"_s, 1, 7, euro(50));
    ordine(u"Mandati"_s, 1, 8, euro(20));
    // The stored description is "Dell'ente" and the filter is "L'ENTE". The match therefore has to
    // ignore case, accept a part of the text and cope with the apostrophe.
    c().exec(u"UPDATE Mandati SET Partita = 2, Descrizione = 'Dell''ente' WHERE NumReg = 8"_s);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"mandati.xlsx"_s);
    // Hands the fake dialog over to Seams, which owns it until it is replaced. It is taken out
    // again right after the export so that later tests do not meet it.
    Seams::setFiles(std::make_unique<FileScelto>(file));
    FiltriOrdini f;
    f.Mastro = f.Conto = 1;
    f.Partita = 2;
    f.Descrizione = u"L'ENTE"_s;
    EsportaElenco(TipoOrdine::Mandato, f, true);
    Seams::setFiles(nullptr);
    EXPECT_EQ((*prompt_).last(), u"Esportazione terminata correttamente (1 righe inserite)"_s);
    QString errore;
    auto libro = LettoreExcel::Apri(file, &errore);
    // Stops the test if the workbook cannot be opened, since the pointer is dereferenced next.
    ASSERT_TRUE(libro) << errore.toStdString();
    const FoglioExcel* foglio = libro->foglio(u"Mandati"_s);
    ASSERT_TRUE(foglio);
    EXPECT_EQ(foglio->cella(0, 2).testo, u"Mandato"_s);
    EXPECT_EQ(foglio->cella(0, 5).testo, u"Beneficiario"_s);
    // Every heading as the program names it, on either kind.
    EXPECT_EQ(foglio->cella(0, 0).testo, u"Anno"_s);
    EXPECT_EQ(foglio->cella(0, 4).testo, u"Totale"_s);
    EXPECT_EQ(foglio->cella(0, 9).testo, u"Descrizione"_s);
    EXPECT_DOUBLE_EQ(foglio->cella(1, 2).numero, 8);
    EXPECT_EQ(foglio->cella(1, 5).testo, u"Fornitore"_s);

    // This test stores no collection orders, so even empty filters select nothing. The message
    // takes the feminine form for this kind.
    EsportaElenco(TipoOrdine::Reversale, {}, false);
    EXPECT_EQ((*prompt_).last(), u"Nessuna Reversale selezionata!"_s);
}

// "Controlla totali Mandati/Reversali" stores again the totals that differ from
// the rows, of either kind and any year, lists them, and writes nothing on No.
TEST_P(ComandiOrdini, TheTotalsCheckMendsTheOrdersWhoseStoredTotalDiffers) {
    // The menu command can be looked up only after the order windows have been registered.
    RegistraFinestreOrdini();
    const ComandoMenu* comando = RegistroFinestre::comando(u"mnuCtrlTotManRev"_s);
    ASSERT_NE(comando, nullptr);
    ordine(u"Reversali"_s, 1, 4, euro(100));
    ordine(u"Mandati"_s, 2, 9, euro(30));
    ordine(u"Mandati"_s, 1, 5, euro(70));
    c().exec(u"UPDATE Reversali SET Totale = 0 WHERE NumReg = 4"_s);
    // Two stored totals are now wrong, 0 against rows of 100 and 10 against rows of 30, while
    // order 5 still agrees with its row of 70.
    c().exec(u"UPDATE Mandati SET Totale = ? WHERE NumReg = 9"_s, {v(euro(10))});
    QStringList finestra;
    // Collects the report instead of opening a text window. The callback holds a reference to a
    // local, so it is cleared at the end of the test.
    FinestraTesto::imposta([&finestra](const QString& t, bool) { finestra << t; });

    prompt_->answer(Answer::No);
    (*comando)(VoceMenu{});
    EXPECT_EQ(prompt_->last(), u"Vuoi eseguire il controllo dei totali dei Mandati e delle Reversali?"_s);
    EXPECT_EQ(c().scalarAmount(u"SELECT Totale FROM Reversali WHERE NumReg = 4"_s), Amount());

    prompt_->answer(Answer::Yes);
    (*comando)(VoceMenu{});
    // Joining with a bar would reveal a second report, as the text would contain a separator.
    // Payment orders are listed before collection orders, although the collection order was stored
    // first.
    EXPECT_EQ(finestra.join(u'|').toStdString(),
              "Controllo completato: corretti 2 totali\r\n"
              "Mandato n. 9 serie 2 anno 2024: totale corretto da 10,00 a 30,00\r\n"
              "Reversale n. 4 serie 1 anno 2024: totale corretto da 0,00 a 100,00");
    EXPECT_EQ(c().scalarAmount(u"SELECT Totale FROM Reversali WHERE NumReg = 4"_s), euro(100));
    EXPECT_EQ(c().scalarAmount(u"SELECT Totale FROM Mandati WHERE NumReg = 9"_s), euro(30));
    // The order that agreed was not written.
    EXPECT_TRUE(c().scalar(u"SELECT TotaleInLettere FROM Mandati WHERE NumReg = 5"_s).isNull());

    finestra.clear();
    prompt_->answer(Answer::Yes);
    (*comando)(VoceMenu{});
    // On the third run the totals agree, so the result comes as a plain message and no report is
    // produced.
    EXPECT_TRUE(finestra.isEmpty());
    EXPECT_EQ(prompt_->last(),
              u"Controllo completato: i totali dei Mandati e delle Reversali sono corretti"_s);
    FinestraTesto::imposta({});
}

INSTANTIATE_TEST_SUITE_P(Kinds, ComandiOrdini, SORVANE_BOTH_KINDS, KindName());

}  // namespace
