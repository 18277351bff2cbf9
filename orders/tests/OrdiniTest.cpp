// Payment and collection orders: load, totals, numbering, the number and date
// check, the provisional numbers and the log of deleted orders, on both kinds.

#include "charts/tests/EnteProva.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "common/values/NumToWord.h"
#include "journal/tests/GiornaleProva.h"
#include "orders/Cancellazioni.h"
#include "orders/ControllaProvvisorio.h"
#include "orders/claMandati.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using prova::euro;

namespace {

// Every test of this fixture gets a new entity of 2025 and writes its orders with plain SQL, so
// the stored values are known exactly and the order classes are tried only on reading, checking
// and totalling them.
class Ordini : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
    }
    db::Connection& c() { return ente_->c(); }

    // FlChiuso starts at 1, so a test that later finds 0 knows that the code under test wrote it.
    // An empty `provvisorio` is stored as null. The table name is joined into the SQL because a
    // name cannot be bound as a parameter.
    void ordine(const QString& tabella, int serie, int num, const QDate& data = QDate(2025, 1, 10),
                QVariant provvisorio = {}, int anno = 2025) {
        c().exec(u"INSERT INTO "_s + tabella +
                     u" (Anno, Serie, NumReg, DataReg, Provvisorio, FlChiuso) VALUES (?, ?, ?, ?, ?, 1)"_s,
                 {anno, serie, num, data, provvisorio});
    }
    // A row of an order of series 1 on a commitment ("I"), an assessment ("A"),
    // both ("IA") or neither ("").
    void riga(const QString& tabella, int num, const Amount& importo, const QString& rif, int numero = 7,
              int prog = 1) {
        // Both sides share `numero` and `prog`: "IA" with 7 and 1 points to commitment 7 row 1 and
        // to assessment 7 row 1. A side not asked for is stored as null, while a `numero` of 0 is
        // stored as a real 0, a difference the totals test relies on.
        const bool i = rif.contains(u'I'), a = rif.contains(u'A');
        c().exec(u"INSERT INTO "_s + tabella +
                     u" (Anno, Serie, NumReg, Importo, AnnoI, Impegno, ProgressivoI, AnnoA, Accertamento, "
                     u"ProgressivoA) VALUES (2025, 1, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                 {num, QVariant::fromValue(importo), i ? QVariant(2025) : QVariant(),
                  i ? QVariant(numero) : QVariant(), i ? QVariant(prog) : QVariant(),
                  a ? QVariant(2025) : QVariant(), a ? QVariant(numero) : QVariant(),
                  a ? QVariant(prog) : QVariant()});
    }

    // Declared before the entity and so destroyed after it: a message raised while the entity
    // closes still finds the scripted prompt.
    UseScriptedPrompt prompt_;
    std::unique_ptr<prova::EnteProva> ente_;
};

TEST_P(Ordini, CercaDiUnOrdineEDiUnaRiga) {
    claMandato m;
    m.ID(u"A"_s);
    // The first ID given to an object stays; a second one is ignored.
    m.ID(u"B"_s);
    EXPECT_EQ(m.ID(), u"A"_s);
    // The search runs before the order exists, to show that a miss leaves the fields at their
    // empty values.
    EXPECT_EQ(m.Cerca(2025, 1, 4), claOrdine::EsitoCerca::NonTrovato);
    EXPECT_EQ(m.NumReg, 0);
    EXPECT_FALSE(m.DataReg.isValid());
    ordine(u"Mandati"_s, 1, 4);
    riga(u"MandatiRighe"_s, 4, euro(5), u"A"_s);
    ASSERT_EQ(m.Cerca(2025, 1, 4), claOrdine::EsitoCerca::Trovato);
    EXPECT_EQ(m.DataReg, QDate(2025, 1, 10));
    // The column was never filled: a null supplier is read as 0.
    EXPECT_EQ(m.CliFor, 0);

    claMandatoRiga r;
    // The helper gives no Progressivo, so the value the database assigned has to be read back
    // before the row can be searched by its full key.
    const int prog = int(c().scalarInt(u"SELECT Progressivo FROM MandatiRighe"_s));
    ASSERT_EQ(r.Cerca(2025, 1, 4, prog), claOrdineRiga::EsitoCerca::Trovato);
    EXPECT_EQ(r.Impegno, 0);
    EXPECT_EQ(r.Accertamento, 7);
    EXPECT_EQ(r.Importo, euro(5));
    // The same key looked up through the other kind reads the other table and finds nothing.
    EXPECT_EQ(claReversaleRiga().Cerca(2025, 1, 4, prog), claOrdineRiga::EsitoCerca::NonTrovato);
    EXPECT_EQ(claMandati().Count(), 0);
}

// A payment order adds rows on a commitment and subtracts rows on an assessment; a collection
// order does the reverse. Here 100 - 30 + 5 gives 75 for the first payment order, and 100 - 30
// gives 70 for the collection order.
TEST_P(Ordini, TotaliConIlSegnoDelTipo) {
    ordine(u"Mandati"_s, 1, 1);
    riga(u"MandatiRighe"_s, 1, euro(100), u"I"_s);
    riga(u"MandatiRighe"_s, 1, euro(30), u"A"_s);
    // A reference of 0 is no reference: the row counts as a plain one.
    riga(u"MandatiRighe"_s, 1, euro(5), u"A"_s, 0);
    ordine(u"Reversali"_s, 1, 1);
    riga(u"ReversaliRighe"_s, 1, euro(100), u"A"_s);
    riga(u"ReversaliRighe"_s, 1, euro(30), u"I"_s);
    ordine(u"Mandati"_s, 1, 2);
    riga(u"MandatiRighe"_s, 2, euro(40), u"A"_s);

    EXPECT_EQ(claMandato().Totale(2025, 1, 1, false), euro(75));
    EXPECT_EQ(claReversale().Totale(2025, 1, 1, false), euro(70));
    // Nothing stops a total at zero: a single assessment row of 40 makes the payment order -40.
    EXPECT_EQ(claMandato().Totale(2025, 1, 2, false), euro(-40));
    // An order that does not exist totals 0, which differs from the empty result of a failed read.
    EXPECT_EQ(claMandato().Totale(2025, 1, 3, false), euro(0));
    // Without a header nothing is written, and the total is still given.
    EXPECT_EQ(claMandato().Totale(2025, 1, 9, true), euro(0));
    EXPECT_TRUE(prompt_->shown().empty());
}

TEST_P(Ordini, TotaleMemorizzatoConNettoEChiusura) {
    ordine(u"Mandati"_s, 1, 1);
    riga(u"MandatiRighe"_s, 1, euro(1000), u"I"_s);
    ordine(u"Reversali"_s, 2, 3);
    // The row has neither commitment nor assessment, so it counts as a plain one and the
    // collection order is worth 200.
    c().exec(u"INSERT INTO ReversaliRighe (Anno, Serie, NumReg, Importo) VALUES (2025, 2, 3, ?)"_s,
             {QVariant::fromValue(euro(200))});
    // AnnoR, SerieR and Reversale link the payment order to collection order 3 of series 2.
    // Without a WHERE this touches every payment order, which is fine while there is only one.
    c().exec(u"UPDATE Mandati SET AnnoR = 2025, SerieR = 2, Reversale = 3"_s);

    ASSERT_EQ(claMandato().Totale(2025, 1, 1, true), euro(1000));
    db::Query q = c().query(u"SELECT Totale, TotaleInLettere, TotaleNettoInLettere, FlChiuso FROM Mandati"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.amount(u"Totale"_s), euro(1000));
    EXPECT_EQ(q.text(u"TotaleInLettere"_s), NumToWord::ImportoInLettere(euro(1000)));
    // The net amount is the payment order less the linked collection order: 1000 - 200 = 800.
    EXPECT_EQ(q.text(u"TotaleNettoInLettere"_s), NumToWord::ImportoInLettere(euro(800)));
    // No journal row points to the order: not posted, whatever it held.
    EXPECT_FALSE(q.flag(u"FlChiuso"_s));
    // The old result is let go here, before the second call of Totale writes to the table it was
    // read from.
    q = db::Query();
    // The linked collection order is read, not rewritten.
    EXPECT_TRUE(c().scalar(u"SELECT TotaleInLettere FROM Reversali"_s).isNull());

    c().exec(u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg) VALUES (2025, 1, ?)"_s,
             {QDate(2025, 1, 10)});
    c().exec(
        u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, AnnoM, SerieM, Mandato) VALUES (2025, 1, 1, 2025, 1, 1)"_s);
    // Only the presence of a total is checked here; what matters is the flag that the call
    // recomputes from the new journal row.
    ASSERT_TRUE(claMandato().Totale(2025, 1, 1, true));
    EXPECT_EQ(c().scalarInt(u"SELECT FlChiuso FROM Mandati"_s), 1);
}

TEST_P(Ordini, NumeroEDataInSequenza) {
    // One save to try: the orders already stored, the number and date proposed, whether an
    // existing order is being changed, then the expected verdict and the message lines in their
    // order.
    struct Caso {
        QList<std::pair<int, QDate>> ordini;
        int numero;
        QDate data;
        bool modifica;
        bool valido;
        QStringList righe;
    };
    const QString prec = u"il numero di Mandato non è in sequenza col precedente"_s;
    const QString succ = u"il numero di Mandato non è in sequenza col successivo"_s;
    const QString dataPrec = u"la data del Mandato non è in sequenza con il precedente"_s;
    const QString dataSucc = u"la data del Mandato non è in sequenza con il successivo"_s;
    const QDate d10(2025, 1, 10), d15(2025, 1, 15), d20(2025, 1, 20), d25(2025, 1, 25);
    const QList<std::pair<int, QDate>> unoDue{{1, d10}, {2, d20}}, unoCinque{{1, d10}, {5, d20}};
    // A gap in the numbers is only reported and the order stays valid, while a date out of
    // sequence or a number already taken refuses it. Number 3 between 1 and 5 gets both gap lines:
    // on the 15th it passes, on the 25th it fails because order 5 is dated the 20th.
    const std::vector<Caso> casi{
        {{}, 1, d10, false, true, {}},
        {{}, 3, d10, false, true, {prec}},
        {unoDue, 3, d15, false, false, {dataPrec}},
        {unoDue, 2, d20, true, true, {}},
        {unoDue, 2, d20, false, false, {u"numero di Mandato esistente"_s}},
        {unoCinque, 3, d15, false, true, {prec, succ}},
        {unoCinque, 3, d25, false, false, {prec, succ, dataSucc}},
        {unoCinque, 3, d20, false, true, {prec, succ}},  // the next order's own day
    };
    for (const Caso& k : casi) {
        // Orders left from the case before would become neighbours of the number being tried.
        c().exec(u"DELETE FROM Mandati"_s);
        for (const auto& [n, d] : k.ordini) ordine(u"Mandati"_s, 1, n, d);
        QString msg;
        EXPECT_EQ(claMandato().IsValid(1, k.numero, k.data, msg, k.modifica), k.valido) << k.numero;
        // Every message line ends with a line break, the last one included; with nothing to report
        // the message is empty.
        EXPECT_EQ(msg, k.righe.isEmpty() ? QString() : k.righe.join(u"\r\n"_s) + u"\r\n"_s) << k.numero;
    }
    // Collection orders speak of themselves, and another year or series does not count.
    ordine(u"Reversali"_s, 1, 1, d20);
    // This order and the one of 2024 are dated the 10th, so the 15th would pass if either were
    // taken as the previous order. Only order 1 of series 1, dated the 20th, makes it fail.
    ordine(u"Reversali"_s, 2, 1, d10);
    ordine(u"Reversali"_s, 1, 1, d10, {}, 2024);
    QString msg;
    EXPECT_FALSE(claReversale().IsValid(1, 2, d15, msg, false));
    EXPECT_EQ(msg, u"la data della Reversale non è in sequenza con la precedente\r\n"_s);
}

TEST_P(Ordini, MassimiDellaSerie) {
    claMandato m;
    EXPECT_EQ(m.MaxNumReg(1), 0);
    // An empty series gives a null date inside a filled result. A failed read gives no result at
    // all, and callers must tell the two apart.
    EXPECT_EQ(m.MaxDataReg(1), QDate());
    ordine(u"Mandati"_s, 1, 4, QDate(2025, 3, 1));
    ordine(u"Mandati"_s, 1, 6, QDate(2025, 2, 1));
    ordine(u"Mandati"_s, 2, 9, QDate(2025, 4, 1));
    EXPECT_EQ(m.MaxNumReg(1), 6);
    // The two maxima are independent: the latest date belongs to order 4, not to order 6, which
    // has the highest number.
    EXPECT_EQ(m.MaxDataReg(1), QDate(2025, 3, 1));

    // The commitments' and assessments' dates behind an order's rows.
    c().exec(
        u"INSERT INTO Accertamenti (Anno, NumReg, DataReg, FlResiduo, FlChiuso) VALUES (2025, 7, ?, 0, 0)"_s,
        {QDate(2025, 2, 5)});
    c().exec(u"INSERT INTO Impegni (Anno, NumReg, DataReg, FlResiduo, FlChiuso) VALUES (2025, 8, ?, 0, 0)"_s,
             {QDate(2025, 2, 1)});
    riga(u"MandatiRighe"_s, 4, euro(1), u"A"_s, 7);
    EXPECT_EQ(m.MaxDataImp(1, 4), QDate(2025, 2, 5));
    riga(u"MandatiRighe"_s, 4, euro(1), u"I"_s, 8);
    // Adding a commitment of 1 February changes nothing, as the later date of the two tables is
    // kept.
    EXPECT_EQ(m.MaxDataImp(1, 4), QDate(2025, 2, 5));
    riga(u"MandatiRighe"_s, 6, euro(1), u""_s);
    EXPECT_EQ(m.MaxDataImp(1, 6), QDate());
    EXPECT_TRUE(prompt_->shown().empty());
}

TEST_P(Ordini, UnaLetturaFallitaNonEUnaRisposta) {
    ordine(u"Mandati"_s, 1, 1);
    // The tables are gone: every read fails, with its message and without a value.
    c().exec(u"DROP TABLE MandatiRighe"_s);
    c().exec(u"DROP TABLE Mandati"_s);
    claMandato m;
    EXPECT_EQ(m.MaxNumReg(1), std::nullopt);
    EXPECT_EQ(m.MaxDataReg(1), std::nullopt);
    EXPECT_EQ(m.MaxDataImp(1, 1), std::nullopt);
    EXPECT_EQ(m.Totale(2025, 1, 1, false), std::nullopt);
    EXPECT_EQ(m.Cerca(2025, 1, 1), claOrdine::EsitoCerca::Errore);
    QString msg;
    EXPECT_FALSE(m.IsValid(1, 1, QDate(2025, 1, 1), msg, false));
    EXPECT_EQ(Condivisa::ControllaProvvisorio(u"M"_s, 1, 0, 0, msg), Condivisa::EsitoProvvisorio::Errore);
    // Seven failing calls leave seven messages, so a failure is neither silent nor told twice. The
    // last comes from the provisional number check, which has its own opening words.
    ASSERT_EQ(prompt_->texts().size(), 7);
    EXPECT_TRUE(prompt_->texts()[0].startsWith(u"Errore: "_s));
    EXPECT_TRUE(prompt_->texts()[6].startsWith(u"Si è verificato un errore: "_s));
}

// A stored provisional field may hold a bare number, a number and an amount split by a bar, or
// several such lines. The check compares whole numbers: 123 is found in orders 1, 2 and 3, but not
// in the 1234 of orders 4 and 6.
TEST_P(Ordini, ProvvisoriGiaPresenti) {
    ordine(u"Mandati"_s, 1, 1, {}, u"123"_s);
    ordine(u"Mandati"_s, 1, 2, {}, u"123|10.00"_s);
    ordine(u"Mandati"_s, 1, 3, {}, u"5|1.00\r\n123|2.00\r\n"_s);
    ordine(u"Mandati"_s, 1, 4, {}, u"1234|1.00"_s);
    ordine(u"Mandati"_s, 1, 6, {}, u"1234"_s);
    ordine(u"Reversali"_s, 1, 8, {}, u"123"_s);
    QString msg = u"prima"_s;
    // The two zeros leave no order out of the search. The text already in `msg` is replaced, not
    // extended.
    EXPECT_EQ(Condivisa::ControllaProvvisorio(u"M"_s, 123, 0, 0, msg), Condivisa::EsitoProvvisorio::Presente);
    EXPECT_EQ(
        msg,
        u"Attenzione, il provvisorio 123 è già presente nel mandato: 1 Serie 1  2 Serie 1  3 Serie 1  "_s);
    EXPECT_EQ(Condivisa::ControllaProvvisorio(u"R"_s, 123, 0, 0, msg), Condivisa::EsitoProvvisorio::Presente);
    EXPECT_EQ(msg, u"Attenzione, il provvisorio 123 è già presente nelle reversali: 8 Serie 1  "_s);
    msg = u"resta"_s;
    // Order 8 of series 1 is the one being saved, so its own number does not count as taken, and
    // `msg` is left untouched.
    EXPECT_EQ(Condivisa::ControllaProvvisorio(u"R"_s, 123, 8, 1, msg), Condivisa::EsitoProvvisorio::Libero);
    EXPECT_EQ(msg, u"resta"_s);

    // The order being saved is left out by its series too.
    c().exec(u"DELETE FROM Mandati"_s);
    ordine(u"Mandati"_s, 1, 5, {}, u"123"_s);
    ordine(u"Mandati"_s, 2, 5, {}, u"123"_s);
    EXPECT_EQ(Condivisa::ControllaProvvisorio(u"M"_s, 123, 5, 2, msg), Condivisa::EsitoProvvisorio::Presente);
    EXPECT_EQ(msg, u"Attenzione, il provvisorio 123 è già presente nel mandato: 5 Serie 1  "_s);
}

TEST_P(Ordini, RegistroDelleCancellazioni) {
    Globale::Run().UtenteCorrente.Nome = u"MARIO"_s;
    c().exec(
        u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione) VALUES "
        u"('U', 1, 2, 3, 4, 'Spese postali'), ('E', 1, 1, 1, 1, 'Diritti')"_s);
    c().exec(u"INSERT INTO Impegni (Anno, NumReg, DataReg, FlResiduo, FlChiuso) VALUES (2025, 7, ?, 0, 0)"_s,
             {QDate(2025, 1, 2)});
    // Row 2 points to an account missing from the chart, to tell a missing description from a
    // missing commitment row.
    c().exec(
        u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, "
        u"FlChiuso) VALUES (2025, 7, 1, 'U', 1, 2, 3, 4, 0), (2025, 7, 2, 'U', 9, 9, 9, 9, 0)"_s);
    c().exec(
        u"INSERT INTO Accertamenti (Anno, NumReg, DataReg, FlResiduo, FlChiuso) VALUES (2025, 7, ?, 0, 0)"_s,
        {QDate(2025, 1, 2)});
    c().exec(
        u"INSERT INTO AccertamentiRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, "
        u"Voce, FlChiuso) VALUES (2025, 7, 1, 'E', 1, 1, 1, 1, 0)"_s);
    for (int n : {11, 12}) ordine(u"Mandati"_s, 1, n);
    // The four amounts differ so that the log rows can be read back in a known order by Importo.
    riga(u"MandatiRighe"_s, 12, euro(10), u"I"_s, 7, 1);   // an existing account
    riga(u"MandatiRighe"_s, 12, euro(20), u"IA"_s, 7, 1);  // the assessment's account wins
    riga(u"MandatiRighe"_s, 12, euro(30), u"I"_s, 7, 2);   // an account not in the chart
    riga(u"MandatiRighe"_s, 12, euro(40), u"I"_s, 8, 1);   // a commitment row no longer there
    ordine(u"Reversali"_s, 1, 12);

    claMandato m;
    {
        db::Transaction t(c());
        EXPECT_EQ(m.NuovoNumero(1), 13);
    }
    // Deleting the last order logs it, and its number is the next one again.
    {
        db::Transaction t(c());
        // The log is written before the deletion because it copies the order and its rows, and in
        // the same transaction so that both are kept or neither.
        ASSERT_EQ(Globale::SalvaCancellazione(2025, 1, 12, u"M"_s), Globale::EsitoLog::Fatto);
        // Collection order 12 is logged but not deleted; it gives an entry with the same year,
        // series and number that differs only in its type.
        ASSERT_EQ(Globale::SalvaCancellazione(2025, 1, 12, u"R"_s), Globale::EsitoLog::Fatto);
        c().exec(u"DELETE FROM Mandati WHERE NumReg = 12"_s);
        t.commit();
    }
    // The rows went with their header; no statement here deletes them.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM MandatiRighe"_s), 0);
    EXPECT_EQ(Globale::MaxIdCancellazioni(), 2);
    EXPECT_EQ(c().scalar(u"SELECT ModUtente FROM Cancellazioni WHERE ID = 1"_s).toString(), u"MARIO"_s);
    QStringList conti;
    {
        db::Query q = c().query(
            u"SELECT DescrizionePdCF FROM CancellazioniRighe WHERE ID = 1 AND Tipo = 'M' ORDER BY Importo"_s);
        while (q.next()) conti << (q.value(0).isNull() ? u"<null>"_s : q.text(0));
    }
    // An account missing from the chart gives an empty description, while a commitment row that is
    // gone gives a null one.
    EXPECT_EQ(conti, (QStringList{u"U 1.2.3.4 - Spese postali"_s, u"E 1.1.1.1 - Diritti"_s, QString(),
                                  u"<null>"_s}));
    {
        db::Transaction t(c());
        EXPECT_EQ(m.NuovoNumero(1), 12);
    }

    // A new payment order 12 removes its own entry (and rows), not the collection order's.
    ASSERT_EQ(Globale::EliminaCancellazione(2025, 1, 12, u"M"_s), Globale::EsitoLog::Fatto);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM Cancellazioni WHERE Tipo = 'R'"_s), 1);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM Cancellazioni WHERE Tipo = 'M'"_s), 0);
    // Collection order 12 had no rows, so its surviving entry leaves none here.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM CancellazioniRighe"_s), 0);
    // A missing order logs nothing.
    ASSERT_EQ(Globale::SalvaCancellazione(2025, 1, 99, u"M"_s), Globale::EsitoLog::Fatto);
    // The highest ID is still that of the collection order's entry, so the missing order used up
    // no number.
    EXPECT_EQ(Globale::MaxIdCancellazioni(), 2);
    EXPECT_TRUE(prompt_->shown().empty());
}

TEST_P(Ordini, UnRegistroFallitoFermaLaCancellazione) {
    ordine(u"Mandati"_s, 1, 3);
    c().exec(u"DROP TABLE CancellazioniRighe"_s);
    c().exec(u"DROP TABLE Cancellazioni"_s);
    {
        // The caller's deletion, rolled back: the error is told after it.
        db::Transaction t(c());
        // The failure comes back as a result, which lets the caller stop before deleting. The
        // message is held while the transaction is open, and leaving the block without a commit
        // rolls back and then shows it.
        EXPECT_EQ(Globale::SalvaCancellazione(2025, 1, 3, u"M"_s), Globale::EsitoLog::Fallito);
        EXPECT_TRUE(prompt_->texts().isEmpty());
    }
    ASSERT_EQ(prompt_->texts().size(), 1);
    EXPECT_TRUE(prompt_->texts()[0].startsWith(u"Si è verificato un errore: "_s));
}

INSTANTIATE_TEST_SUITE_P(Kinds, Ordini, SORVANE_BOTH_KINDS, KindName());

// A plain test, run once, because the description is built from its arguments alone.
TEST(DescrizionePdCF, TagliataA100Caratteri) {
    EXPECT_EQ(Globale::DescrizionePdCF(u"U"_s, 1, 2, 3, 4, u"Spese postali"_s),
              u"U 1.2.3.4 - Spese postali"_s);
    EXPECT_EQ(Globale::DescrizionePdCF(u"U"_s, 1, 2, 3, 4, QString(120, u'x')).size(), 100);
}

}  // namespace
