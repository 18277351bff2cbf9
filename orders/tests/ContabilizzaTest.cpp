// Posting an order to the journal, and the change of a posted order's series
// and cash account, on both kinds of database.

#include "orders/ModificaSerieConto.h"
#include "orders/tests/OrdiniPrimaNota.h"
#include "orders/widgets/ContabilizzaOrdine.h"

using namespace Qt::StringLiterals;
using prova::euro;
using prova::v;

namespace {

// Posts orders in a year that keeps open items: GestEC is switched on for each test, and the test
// that needs the other setting turns it off itself.
class Contabilizza : public prova::OrdiniPrimaNota {
  protected:
    void SetUp() override {
        OrdiniPrimaNota::SetUp();
        if (IsSkipped()) return;
        Globale::Esercizio().GestEC = true;
    }
    // The supplier account 2/1/1 with type F. That type is what brings the order's party onto the
    // journal row.
    static ContoContabilizzazione fornitori() { return {2, 1, 1, u"F"_s}; }
};

TEST_P(Contabilizza, APaymentOrderPaysTheSupplier) {
    ordine(u"Mandati"_s, 1, 7, euro(250));
    (*prompt_).answer(Answer::Yes);
    ASSERT_TRUE(ContabilizzaMandato(1, 7, u"05/03/2024"_s, fornitori()));
    // The message carries the number given to the entry, 1 because the journal was empty.
    EXPECT_EQ((*prompt_).last(), u"Prima Nota aggiornata correttamente\r\nRegistrazione nr.1\r\n"_s);

    // Ordered by Riga because the checks rely on position: row 1 is the cash account, row 2 the
    // contra account.
    db::Query q = c().query(
        u"SELECT Riga, Mastro, Conto, Partita, CliFor, Segno, Importo FROM PrimaNotaRighe WHERE Anno = 2024 "
        u"AND NumReg = 1 ORDER BY Riga"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.toInt(u"Mastro"_s), 1);
    // The cash row names no party; party 10 appears on the supplier row alone. The cash is
    // credited (A) and the supplier debited (D) by the same 250, so the entry balances.
    EXPECT_EQ(q.toInt(u"CliFor"_s), 0);
    EXPECT_EQ(q.text(u"Segno"_s), u"A"_s);
    EXPECT_EQ(q.amount(u"Importo"_s), euro(250));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.toInt(u"Mastro"_s), 2);
    EXPECT_EQ(q.toInt(u"CliFor"_s), 10);
    EXPECT_EQ(q.text(u"Segno"_s), u"D"_s);
    EXPECT_EQ(q.amount(u"Importo"_s), euro(250));
    EXPECT_FALSE(q.next());

    // One open item is expected, on the supplier's side of the entry: party 10, sign D, the full
    // amount.
    q = c().query(u"SELECT CliFor, Partita, Segno, Importo, DataSca FROM PrimaNotaScad"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.toInt(u"CliFor"_s), 10);
    // In an open item Partita holds the order's number, 7, not the third part of the account,
    // which is 1 here.
    EXPECT_EQ(q.toInt(u"Partita"_s), 7);
    EXPECT_EQ(q.text(u"Segno"_s), u"D"_s);
    EXPECT_EQ(q.amount(u"Importo"_s), euro(250));
    EXPECT_EQ(q.date(u"DataSca"_s), QDate(2024, 3, 5));
    EXPECT_FALSE(q.next());

    // The first count looks for the link by its full key; the second makes sure that no other link
    // was written beside it.
    EXPECT_EQ(conta(u"PrimaNotaFin WHERE AnnoM = 2024 AND SerieM = 1 AND Mandato = 7 AND NumReg = 1"_s), 1);
    EXPECT_EQ(conta(u"PrimaNotaFin"_s), 1);
    // Posting also closes the order: FlChiuso turns to 1 in the same operation.
    EXPECT_EQ(c().scalarInt(u"SELECT FlChiuso FROM Mandati WHERE NumReg = 7"_s), 1);
    EXPECT_EQ(c().scalar(u"SELECT NumDoc FROM PrimaNotaTesta WHERE NumReg = 1"_s).toString(), u"7"_s);
}

TEST_P(Contabilizza, ACollectionOrderReversesTheSigns) {
    ordine(u"Reversali"_s, 1, 3, euro(80));
    (*prompt_).answer(Answer::Yes);
    // Here the account is 3/1/1 with type C. Cash is now debited and the party credited, and the
    // open item takes the sign of the party's row.
    ASSERT_TRUE(ContabilizzaReversale(1, 3, u"06/03/2024"_s, {3, 1, 1, u"C"_s}));
    EXPECT_EQ(c().scalar(u"SELECT Segno FROM PrimaNotaRighe WHERE Riga = 1"_s).toString(), u"D"_s);
    EXPECT_EQ(c().scalar(u"SELECT Segno FROM PrimaNotaRighe WHERE Riga = 2"_s).toString(), u"A"_s);
    EXPECT_EQ(c().scalar(u"SELECT Segno FROM PrimaNotaScad"_s).toString(), u"A"_s);
    // A collection order is linked through AnnoR, SerieR and Reversale, where a payment order uses
    // AnnoM, SerieM and Mandato.
    EXPECT_EQ(conta(u"PrimaNotaFin WHERE AnnoR = 2024 AND SerieR = 1 AND Reversale = 3"_s), 1);
}

TEST_P(Contabilizza, AResidueAccountOrAYearWithoutOpenItemsAddsNoItem) {
    ordine(u"Mandati"_s, 1, 7, euro(250));
    ordine(u"Mandati"_s, 1, 8, euro(40));
    (*prompt_).answer(Answer::Yes);
    // The account has an empty type, so the second journal row gets party 0 and no open item is
    // made, even though the year keeps them.
    ASSERT_TRUE(ContabilizzaMandato(1, 7, u"05/03/2024"_s, {4, 1, 1, {}}));
    EXPECT_EQ(c().scalarInt(u"SELECT CliFor FROM PrimaNotaRighe WHERE Riga = 2"_s), 0);
    Globale::Esercizio().GestEC = false;
    (*prompt_).answer(Answer::Yes);
    ASSERT_TRUE(ContabilizzaMandato(1, 8, u"05/03/2024"_s, fornitori()));
    // Without open items in the year the party is still written on the supplier row. The entry
    // number is needed in the condition because this is the second posting.
    EXPECT_EQ(c().scalarInt(u"SELECT CliFor FROM PrimaNotaRighe WHERE NumReg = 2 AND Riga = 2"_s), 10);
    // Counted once for both postings: neither the residue account nor the year without open items
    // added one.
    EXPECT_EQ(conta(u"PrimaNotaScad"_s), 0);
}

TEST_P(Contabilizza, RefusalsWriteNothing) {
    ordine(u"Mandati"_s, 1, 7, euro(250));
    const QString intestazione = u"Attenzione, la riga contiene errori:\r\n"_s;
    // Each case gives the date and account passed in and the full message expected. The first date
    // is one day too early, the second case has two errors gathered in one message, and the third
    // has a valid account but a date outside 2024, told without the common heading.
    struct Caso {
        QString data;
        ContoContabilizzazione conto;
        QString messaggio;
    } casi[] = {
        {u"04/03/2024"_s, fornitori(),
         intestazione + u"la data di registrazione non può essere precedente a quella del Mandato\r\n"_s},
        {u""_s,
         {2, 1, 0, u"F"_s},
         intestazione +
             u"data di registrazione non corretta\r\nconto anagrafico/patrimoniale non inserito\r\n"_s},
        {u"05/03/2025"_s, fornitori(), u"La data indicata non appartiene al 2024!"_s},
    };
    for (const Caso& k : casi) {
        EXPECT_FALSE(ContabilizzaMandato(1, 7, k.data, k.conto));
        EXPECT_EQ((*prompt_).last(), k.messaggio);
    }
    // Declined at the question.
    (*prompt_).answer(Answer::No);
    // Date and account are valid here, so the answer No is the one thing that stops the posting.
    EXPECT_FALSE(ContabilizzaMandato(1, 7, u"05/03/2024"_s, fornitori()));
    // Checked once at the end, for the three refusals and the declined question together: no
    // entry, and the order still open.
    EXPECT_EQ(conta(u"PrimaNotaTesta"_s), 0);
    EXPECT_EQ(c().scalarInt(u"SELECT FlChiuso FROM Mandati"_s), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Contabilizza, SORVANE_BOTH_KINDS, KindName());

// The fixture has the same name as the function it tests, so the tests call the function as
// ::ModificaSerieConto; without the colons the name would mean the class.
class ModificaSerieConto : public prova::OrdiniPrimaNota {
  protected:
    // Posted order `num` of series `serie` on the bank: entry `pn` credits the
    // bank by `cassa` and links the order.
    void postato(const QString& tabella, int serie, int num, const Amount& importo, int pn,
                 const Amount& cassa) {
        ordine(tabella, serie, num, importo);
        testata(pn, QDate(2024, 3, 5));
        // The bank row takes `cassa`, while the link below takes `importo`. Passing two different
        // amounts makes an entry whose cash row does not match the order.
        c().exec(
            u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, Segno, Importo) "
            u"VALUES (2024, ?, 1, 1, 1, 1, 'A', ?)"_s,
            {pn, v(cassa)});
        // The kind of order decides which three link columns are filled; the others stay out of
        // the statement.
        const bool m = tabella == u"Mandati"_s;
        c().exec(u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Importo, "_s +
                     (m ? u"AnnoM, SerieM, Mandato"_s : u"AnnoR, SerieR, Reversale"_s) +
                     u") VALUES (2024, ?, 1, ?, 2024, ?, ?)"_s,
                 {pn, v(importo), serie, num});
    }
    // Builds a request on bank account 1/1. Passing the current series as `serieNuova`, or leaving
    // `partita` at 1, asks for no change of that part, so a test can change one, both or neither.
    static ModificaSerieContoDati dati(int serie, int num, int serieNuova, int partita = 1) {
        ModificaSerieContoDati d;
        d.Serie = serie;
        d.NumReg = num;
        d.SerieScelta = true;
        d.SerieNuova = serieNuova;
        d.ContoScelto = true;
        d.Mastro = d.Conto = 1;
        d.Partita = partita;
        return d;
    }
    // Reads the newest log entry of type 3; the descending Id puts it first.
    QString ultimoLog() {
        return c().scalar(u"SELECT Descrizione FROM Log WHERE Tipo = 3 ORDER BY Id DESC"_s).toString();
    }
};

TEST_P(ModificaSerieConto, ASeriesChangeRenumbersTheOrderAndMovesItsLinks) {
    postato(u"Mandati"_s, 1, 12, euro(100), 5, euro(100));
    // Gives series 2 a highest number of 40, so the moved order must become 41.
    ordine(u"Mandati"_s, 2, 40, euro(1));
    (*prompt_).answer(Answer::Yes).answer(Answer::Yes);
    const ModificaSerieContoEsito e = ::ModificaSerieConto(TipoOrdine::Mandato, dati(1, 12, 2));
    ASSERT_TRUE(e.Fatto);
    const QString log =
        u"Modificato il Mandato nr. 12 serie 1, che diventa Mandato nr. 41 serie 2\r\n"
        u"Aggiornata registrazione in Prima Nota nr. 5 relativa al mandato.\r\n"_s;
    // The log is returned in the result and also stored, and the two texts must be equal.
    EXPECT_EQ(e.Log, log);
    EXPECT_EQ(ultimoLog(), log);
    EXPECT_EQ(e.Serie, 2);
    EXPECT_EQ(e.NumReg, 41);
    // The header, its row and the journal link must all carry the new key, and nothing may remain
    // under number 12.
    EXPECT_EQ(conta(u"Mandati WHERE Serie = 2 AND NumReg = 41"_s), 1);
    EXPECT_EQ(conta(u"MandatiRighe WHERE Serie = 2 AND NumReg = 41"_s), 1);
    EXPECT_EQ(conta(u"PrimaNotaFin WHERE SerieM = 2 AND Mandato = 41"_s), 1);
    EXPECT_EQ(conta(u"Mandati WHERE NumReg = 12"_s), 0);
    EXPECT_EQ((*prompt_).last(), u"Modifiche registrate correttamente"_s);
}

TEST_P(ModificaSerieConto, ACollectionOrderTakesItsPaymentOrdersAlong) {
    postato(u"Reversali"_s, 1, 4, euro(50), 5, euro(50));
    // Two payment orders tied to it: both follow.
    for (int n : {7, 8}) {
        // Both payment orders point to collection order 4 of series 1, by the update that follows.
        ordine(u"Mandati"_s, 1, n, euro(50));
        c().exec(u"UPDATE Mandati SET AnnoR = 2024, SerieR = 1, Reversale = 4 WHERE NumReg = ?"_s, {n});
    }
    (*prompt_).answer(Answer::Yes).answer(Answer::Yes);
    // Series 3 has no orders, so the collection order restarts at number 1; the two payment orders
    // must then point to series 3, number 1.
    const ModificaSerieContoEsito e = ::ModificaSerieConto(TipoOrdine::Reversale, dati(1, 4, 3));
    ASSERT_TRUE(e.Fatto);
    EXPECT_EQ(conta(u"Mandati WHERE AnnoR = 2024 AND SerieR = 3 AND Reversale = 1"_s), 2);
    // The lines about the tied payment orders come first, then the order's own change, then its
    // journal entry.
    EXPECT_EQ(e.Log,
              u"Modificato il numero di Reversale sul Mandato nr. 7 serie 1\r\n"
              u"Modificato il numero di Reversale sul Mandato nr. 8 serie 1\r\n"
              u"Modificato la Reversale nr. 4 serie 1, che diventa Reversale nr. 1 serie 3\r\n"
              u"Aggiornata registrazione in Prima Nota nr. 5 relativa alla reversale.\r\n"_s);
}

TEST_P(ModificaSerieConto, TheCashAccountFollowsOnlyACashRowOfTheOrdersTotal) {
    // The cash row of order 12 is 90 against a total of 100, so it cannot be taken as this order's
    // cash. Order 13 has 30 on both sides.
    postato(u"Mandati"_s, 1, 12, euro(100), 5, euro(90));
    postato(u"Mandati"_s, 1, 13, euro(30), 6, euro(30));
    // Series and account changed; the cash row differs: all undone.
    (*prompt_).answer(Answer::Yes).answer(Answer::Yes);
    EXPECT_FALSE(::ModificaSerieConto(TipoOrdine::Mandato, dati(1, 12, 2, 2)).Fatto);
    EXPECT_EQ((*prompt_).last(),
              u"Non è possibile modificare il mandato!\r\nAggiornamneto in Prima Nota interrotto!"_s);
    // The series change had been asked for together with the account. Order, link and log must all
    // be as before, so a partial change would show here.
    EXPECT_EQ(conta(u"Mandati WHERE Serie = 1 AND NumReg = 12 AND Partita = 1"_s), 1);
    EXPECT_EQ(conta(u"PrimaNotaFin WHERE SerieM = 1 AND Mandato = 12"_s), 1);
    EXPECT_EQ(conta(u"Log"_s), 0);

    (*prompt_).answer(Answer::Yes);
    // The series stays 1 and just the account changes, from 1/1/1 to 1/1/2. One answer is enough,
    // and the log holds the journal line alone.
    const ModificaSerieContoEsito e = ::ModificaSerieConto(TipoOrdine::Mandato, dati(1, 13, 1, 2));
    ASSERT_TRUE(e.Fatto);
    EXPECT_EQ(e.Log, u"Aggiornata registrazione in Prima Nota nr. 6 relativa al mandato.\r\n"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT Partita FROM PrimaNotaRighe WHERE NumReg = 6"_s), 2);
    EXPECT_EQ(c().scalarInt(u"SELECT Partita FROM Mandati WHERE NumReg = 13"_s), 2);
    EXPECT_EQ(e.Serie, 1);
    EXPECT_EQ(e.NumReg, 13);
}

TEST_P(ModificaSerieConto, UnchangedMissingOrNotPosted) {
    ordine(u"Mandati"_s, 1, 12, euro(100));
    // The account numbers are filled in, but the flag says that none was chosen; the flag is what
    // counts.
    ModificaSerieContoDati senza = dati(1, 12, 1);
    senza.ContoScelto = false;
    EXPECT_FALSE(::ModificaSerieConto(TipoOrdine::Mandato, senza).Fatto);
    EXPECT_EQ((*prompt_).last(), u"Inserire il Conto Cassa!"_s);
    // Starts again from a complete request, so that the series is the one thing missing.
    senza = dati(1, 12, 1);
    senza.SerieScelta = false;
    // No series made yet: where they are made is named; with one made, only the request.
    EXPECT_FALSE(::ModificaSerieConto(TipoOrdine::Mandato, senza).Fatto);
    EXPECT_EQ((*prompt_).last(),
              u"Inserire la Serie!\r\n(le serie si inseriscono in Tabelle ▸ Numerazioni "
              u"Mandati/Reversali, colonna \"Codice\")"_s);
    c().exec(u"INSERT INTO TabSerie (Codice, Descrizione) VALUES (1, 'Ordinaria')"_s);
    EXPECT_FALSE(::ModificaSerieConto(TipoOrdine::Mandato, senza).Fatto);
    EXPECT_EQ((*prompt_).last(), u"Inserire la Serie!"_s);

    (*prompt_).answer(Answer::Yes);
    // Series and account are those the order already has. The call succeeds but does nothing,
    // which shows as series 0, number 0 and an empty log.
    ModificaSerieContoEsito e = ::ModificaSerieConto(TipoOrdine::Mandato, dati(1, 12, 1));
    EXPECT_TRUE(e.Fatto);
    EXPECT_EQ(e.NumReg, 0);
    EXPECT_EQ(e.Serie, 0);
    EXPECT_TRUE(e.Log.isEmpty());

    // An order that is not posted moves to a series without orders: number 1,
    // only the first line.
    (*prompt_).answer(Answer::Yes).answer(Answer::Yes);
    // No journal entry is linked to this order, so the log has no line about one.
    e = ::ModificaSerieConto(TipoOrdine::Mandato, dati(1, 12, 3));
    ASSERT_TRUE(e.Fatto);
    EXPECT_EQ(e.Log, u"Modificato il Mandato nr. 12 serie 1, che diventa Mandato nr. 1 serie 3\r\n"_s);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ModificaSerieConto, SORVANE_BOTH_KINDS, KindName());

}  // namespace
