// The journal's routines for the writes other subsystems make on stored entries:
// the invoice-register marks of a liquidation, the position of an invoice in the
// invoices communication and the writer of the ledgers' grids.

#include "common/grid/GridSource.h"
#include "common/run/Errors.h"
#include "journal/claPN.h"
#include "journal/tests/GiornaleProva.h"

using namespace Qt::StringLiterals;

namespace {

class AggiornamentiPN : public prova::GiornaleProva {
  protected:
    void SetUp() override {
        GiornaleProva::SetUp();
        if (IsSkipped()) return;
        c().exec(u"INSERT INTO CliFor (Codice, RagSoc) VALUES (10, 'Rossi')"_s);
    }
    QString testa(int num) {
        db::Query q = c().query(
            u"SELECT FlRegFat, NumRegFat, FlRegFatIVA, NumDoc, NumProtFat, DataSca FROM PrimaNotaTesta "
            u"WHERE Anno = 2024 AND NumReg = ?"_s,
            {num});
        if (!q.next()) return u"-"_s;
        return u"%1 %2 %3 %4 %5 %6"_s.arg(q.integer(0))
            .arg(q.integer(1))
            .arg(q.integer(2))
            .arg(q.text(3), q.text(4), q.date(5).toString(u"dd/MM/yyyy"_s));
    }
};

TEST_P(AggiornamentiPN, RegisterMarksOfALiquidationAllOrNothingInsideTheCallersTransaction) {
    for (int num : {5, 6}) testata(num, QDate(2024, 3, num));
    rigaFin(5, 1, u"I"_s, 7, prova::euro(100), 10, 2);
    rigaFin(6, 1, u"I"_s, 7, prova::euro(100), 10, 3);
    auto marca = [](int num, int progressivo) {
        MarcaRegFatPN m;
        m.Anno = 2024;
        m.NumReg = num;
        m.CliFor = 10;
        m.ImpAcc = 7;
        m.Progressivo = progressivo;
        m.NumRegFat = 12;
        m.FlRegFatIVA = true;
        m.NumDoc = u"F-9"_s;
        m.NumProtFat = u"P-3"_s;
        m.DataSca = QDate(2024, 4, 30);
        return m;
    };
    {
        db::Transaction t(c());
        EXPECT_TRUE(claPN::MarcaLiquidazioneRegFat(c(), marca(5, 2)));
        // Entry 6's financial row is on another commitment row: nothing of it is written.
        EXPECT_FALSE(claPN::MarcaLiquidazioneRegFat(c(), marca(6, 2)));
        EXPECT_EQ(c().transactionDepth(), 1);
        t.commit();
    }
    EXPECT_EQ(testa(5), u"1 12 1 F-9 P-3 30/04/2024"_s);
    EXPECT_EQ(testa(6), u"0 0 0   "_s);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaFin WHERE FlRegFat <> 0"_s), 1);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaFin WHERE FlRegFat <> 0 AND NumReg = 5"_s), 1);

    // The position in the invoices communication: a vanished entry is told.
    EXPECT_TRUE(claPN::ImpostaInvioCF(c(), 2024, 5, u"INV1"_s, 4));
    EXPECT_FALSE(claPN::ImpostaInvioCF(c(), 2024, 99, u"INV1"_s, 5));
    EXPECT_EQ(
        c().scalar(u"SELECT IdInvioCF FROM PrimaNotaTesta WHERE NumReg = 5 AND PosInvioCF = 4"_s).toString(),
        u"INV1"_s);
}

TEST_P(AggiornamentiPN, TheLedgersGridWriterChangesDueDatesAndCentreRowsOnly) {
    testata(5, QDate(2024, 3, 5));
    scadenza(5, 10, 2024, u"D"_s, prova::euro(50));
    const qint64 riga = conta(u"SELECT MAX(Riga) FROM PrimaNotaScad"_s);
    const std::shared_ptr<GridWriter> w = claPN::ScrittoreGriglia();
    w->update(c(), u"PrimaNotaScad"_s, {{u"Riga"_s, riga}}, {{u"FlChiuso"_s, 1}, {u"Partita"_s, 2023}});
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaScad WHERE FlChiuso = 1 AND Partita = 2023"_s), 1);
    // A row gone meanwhile is told as the grid tells it.
    try {
        w->update(c(), u"PrimaNotaScad"_s, {{u"Riga"_s, riga + 1}}, {{u"FlChiuso"_s, 0}});
        ADD_FAILURE() << "update of a missing row";
    } catch (const InfrastructureError& e) {
        EXPECT_TRUE(e.text().startsWith(GridSource::recordNonPresente())) << e.text().toStdString();
    }
    // The other tables, additions and deletions are refused, nothing written.
    EXPECT_THROW(w->update(c(), u"PrimaNotaTesta"_s, {{u"Anno"_s, 2024}, {u"NumReg"_s, 5}},
                           {{u"Descrizione"_s, u"x"_s}}),
                 InfrastructureError);
    EXPECT_THROW((void)w->insert(c(), u"PrimaNotaScad"_s, {{u"Anno"_s, 2024}}, u"Riga"_s),
                 InfrastructureError);
    EXPECT_THROW(w->remove(c(), u"PrimaNotaCdC"_s, {{u"Anno"_s, 2024}}), InfrastructureError);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaTesta WHERE Descrizione = 'x'"_s), 0);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaScad"_s), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, AggiornamentiPN, SORVANE_BOTH_KINDS, KindName());

}  // namespace
