/*
 * Saves journal entries through claPN::Salva on a test database and checks the result where it
 * shows: the returned EsitoPN, the in/out message, the last prompt and the stored rows. The tests
 * fill a claPN with the fixture's helpers or load one with Carica, save it, then read the tables
 * back over the fixture's connection c(). A refused save must leave no rows behind, which is
 * checked by counting rows across seven PrimaNota tables. The current user, the run and year
 * settings and the clock are process-wide state that the tests set before the save that depends on
 * them.
 */
#include "body/claEsercizio.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "common/testing/ScriptedPrompt.h"
#include "invoices/ServiziRicevuteRegistrati.h"
#include "journal/RitenutePN.h"
#include "journal/claPN.h"
#include "journal/tests/GiornaleProva.h"

#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;
using prova::euro;
using prova::v;

namespace {

// The base fixture supplies c(), testata and scadenza. The last two put rows in place without
// going through Salva, so a test can start from stored numbers or open items that it did not save
// itself.
class Salva : public prova::GiornaleProva {
  protected:
    void SetUp() override {
        GiornaleProva::SetUp();
        // A skip raised in the base SetUp only returns from that function, so without this check
        // the inserts below would still run.
        if (IsSkipped()) return;
        // This name is expected in InsUtente for new entries and in ModUtente for changed ones.
        Globale::Run().UtenteCorrente.Nome = u"mario"_s;
        // Cash, suppliers, a cost split on cost centres, an expense.
        conto(1, 1, 1, u"A"_s, u"FlCassa"_s);
        // The "F" goes to cf, not to flag. It makes 2.1.1 an account that demands a CliFor on its
        // rows, while 5.1.2 below has none and refuses one.
        conto(2, 1, 1, u"P"_s, {}, u"F"_s);
        conto(5, 1, 1, u"C"_s, u"FlMovCdC"_s);
        conto(5, 1, 2, u"C"_s);
    }
    // The flag is compared with two column names, so any other text sets neither column. An empty
    // cf is stored as NULL.
    void conto(int m, int c_, int p, const QString& natura, const QString& flag = {},
               const QString& cf = {}) {
        c().exec(
            u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlagCF, FlMovFin, "
            u"FlCassa, FlIva, FlMovCdC) VALUES (?, ?, ?, 'C', ?, ?, 0, ?, 0, ?)"_s,
            {m, c_, p, natura, cf.isEmpty() ? QVariant() : QVariant(cf), flag == u"FlCassa"_s ? 1 : 0,
             flag == u"FlMovCdC"_s ? 1 : 0});
    }
    static void riga(claPN& pn, int m, int c_, int p, const QString& segno, const Amount& importo,
                     int cliFor = 0) {
        // AddNew returns the index of the row it appended. Count() is read after that, so Riga
        // runs 1, 2, 3 in the order of the calls.
        claPNRiga& r = pn.righe().Item(pn.righe().AddNew());
        r.Riga = pn.righe().Count();
        r.Mastro = m;
        r.Conto = c_;
        r.Partita = p;
        r.Segno = segno;
        r.Importo = importo;
        r.CliFor = cliFor;
    }
    // A new entry: an expense of `importo` owed to supplier 10.
    static void spesa(claPN& pn, const Amount& dare, const Amount& avere) {
        // Leaves NumReg alone, so Salva picks the number unless the test sets one afterwards. The
        // two amounts are separate parameters so that a test can unbalance the entry.
        pn.Testa().flNew = true;
        pn.Testa().DataReg = QDate(2024, 3, 5);
        pn.Testa().Descrizione = u"Spesa"_s;
        riga(pn, 5, 1, 2, u"D"_s, dare);
        riga(pn, 2, 1, 1, u"A"_s, avere, 10);
    }
    // The text is pasted into the SQL as it stands, which is what lets callers add a WHERE clause
    // after the table name. Pass only literals written in the tests.
    int righe(const QString& tabella) { return int(c().scalarInt(u"SELECT COUNT(*) FROM "_s + tabella)); }
    // Adds up the rows of all seven tables. An unchanged sum shows that nothing was added on
    // balance, but it does not notice a row updated in place, so tests about changes to stored
    // entries also read the columns.
    int sette() {
        int n = 0;
        for (const QString& t : {u"PrimaNotaTesta"_s, u"PrimaNotaRighe"_s, u"PrimaNotaRigheRif"_s,
                                 u"PrimaNotaIVA"_s, u"PrimaNotaCdC"_s, u"PrimaNotaScad"_s, u"PrimaNotaFin"_s})
            n += righe(t);
        return n;
    }
    QString log() { return c().scalar(u"SELECT Descrizione FROM Log ORDER BY Id DESC"_s).toString(); }
};

TEST_P(Salva, NumbersAfterTheYearsHighestAndPutsTheNumberFirstInMsg) {
    claPN primo;
    spesa(primo, euro(100), euro(100));
    QString msg;
    ASSERT_EQ(primo.Salva(msg), EsitoPN::Fatto) << msg.toStdString();
    // With no entry stored yet for the year, numbering starts at 1.
    EXPECT_EQ(primo.Testa().NumReg, 1);
    EXPECT_TRUE(primo.Testa().flNew);

    // 2024 now holds 1 and 57 and 2023 holds 80, so the next number is 57 + 1 = 58. Counting over
    // all years would give 81.
    testata(57, QDate(2024, 3, 1));
    testata(80, QDate(2023, 3, 1), 2023);  // another year does not count
    claPN pn;
    spesa(pn, euro(100), euro(100));
    // Text already in msg survives a successful save: the number line goes in front of it,
    // separated by \r\n. The log then repeats the whole message after a tab.
    msg = u"X"_s;
    ASSERT_EQ(pn.Salva(msg), EsitoPN::Fatto) << msg.toStdString();
    EXPECT_EQ(msg, u"Registrazione nr.58\r\nX"_s);
    EXPECT_EQ(pn.Testa().NumReg, 58);
    EXPECT_EQ(righe(u"PrimaNotaRighe WHERE NumReg = 58"_s), 2);
    EXPECT_EQ(log(), u"Aggiornato registrazione PN 2024/58\tRegistrazione nr.58\r\nX"_s);
    db::Query q =
        c().query(u"SELECT InsUtente, FlStampa, Descrizione FROM PrimaNotaTesta WHERE NumReg = 58"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(u"InsUtente"_s), u"mario"_s);
    EXPECT_EQ(q.text(u"Descrizione"_s), u"Spesa"_s);
}

TEST_P(Salva, CallersStoredNumberIsRefusedAndNothingWritten) {
    testata(57, QDate(2024, 3, 1));
    UseScriptedPrompt prompt;
    claPN pn;
    spesa(pn, euro(100), euro(100));
    // A number set by the caller is a request for exactly that number. Salva does not move on to
    // 58 when 57 is taken.
    pn.Testa().NumReg = 57;
    QString msg = u"X"_s;
    EXPECT_EQ(pn.Salva(msg), EsitoPN::Fallito);
    EXPECT_EQ(prompt->last(), u"Attenzione, registrazione nr.57 già presente!"_s);
    // The one row is the header inserted by testata.
    EXPECT_EQ(sette(), 1);
    // The refusal is logged although no entry is stored. The log shows msg still as "X", because
    // the reason went to the prompt instead.
    EXPECT_EQ(log(), u"Errore in salva registrazione PN 2024/57\tX"_s);

    // A free number is taken as it is.
    pn.Testa().NumReg = 120;
    // Saves the same object again, so a refused entry must stay usable once its number is changed.
    ASSERT_EQ(pn.Salva(msg), EsitoPN::Fatto) << msg.toStdString();
    EXPECT_EQ(pn.Testa().NumReg, 120);
}

TEST_P(Salva, TwoSessionsSavingAtOnceGetConsecutiveNumbers) {
    testata(57, QDate(2024, 3, 1));
    // Copied before the thread starts, so that the other session opens a connection of its own and
    // does not share c() between threads.
    const db::ConnectionOptions opzioni = c().options();
    // Set once the other session has taken its number and inserted its row, still uncommitted.
    // Without this wait Salva could run first and take 58 itself.
    std::atomic<bool> preso{false};
    qint64 altro = 0;
    // Another workstation takes its number and holds its transaction a moment.
    std::thread sessione([&] {
        auto cn = db::Connection::open(opzioni);
        db::Transaction t(*cn);
        // The highest stored number is 57, so this session gets 58.
        altro =
            db::NextNumber(*cn, u"PrimaNota/2024"_s,
                           u"SELECT MAX(NumReg) AS MaxNumReg FROM PrimaNotaTesta WHERE Anno = ?"_s, {2024});
        cn->exec(
            u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, FlStampa, FlProvvis) VALUES (2024, ?, ?, 0, 0)"_s,
            {altro, QDate(2024, 3, 2)});
        preso = true;
        // Keeps the transaction open while Salva runs on the main thread. A number taken from the
        // committed rows alone would be 58 a second time, so a result of 59 shows that the two
        // sessions are serialised.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        t.commit();
    });
    while (!preso) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    claPN pn;
    spesa(pn, euro(100), euro(100));
    QString msg;
    const EsitoPN esito = pn.Salva(msg);
    // Join before any ASSERT: a failed one returns from the test, and destroying a thread that is
    // still joinable terminates the process. The join also makes altro ready to be read here.
    sessione.join();
    ASSERT_EQ(esito, EsitoPN::Fatto) << msg.toStdString();
    EXPECT_EQ(altro, 58);
    EXPECT_EQ(pn.Testa().NumReg, 59);
}

TEST_P(Salva, UnbalancedEntryLeavesNothingAlsoInTheCallersTransaction) {
    for (const bool preserva : {false, true}) {
        claPN pn;
        // 100,00 against 99,99 leaves the 0,01 named in the message.
        spesa(pn, euro(100), Amount::fromCents(9999));
        QString msg = u"X"_s;
        // Opened before the save so that Salva runs inside it. The failed save must undo its own
        // work only and leave row 900 in place.
        db::Transaction chiamante(c());
        c().exec(
            u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, FlStampa, FlProvvis) VALUES (2024, 900, ?, 0, 0)"_s,
            {QDate(2024, 1, 1)});
        EXPECT_EQ(pn.Salva(msg, preserva), EsitoPN::Fallito);
        // Here the message replaces the caller's "X", unlike on success, where the text is kept
        // after the number line.
        EXPECT_EQ(msg, u"La registrazione presenta uno sbilancio pari a € 0,01!"_s);
        // Only the caller's own row is left in its transaction.
        EXPECT_EQ(sette(), 1) << preserva;
        // Clears row 900, so that the second pass can insert it again and once more expect a count
        // of 1.
        chiamante.rollback();
    }
    EXPECT_EQ(sette(), 0);
}

TEST_P(Salva, AccountRowChecks) {
    struct Caso {
        int m, c, p;
        QString segno;
        int cliFor;
        QString messaggio;
    };
    // Each case breaks one rule about accounts: an unknown account, a missing supplier on 2.1.1, a
    // supplier on 5.1.2, which takes none, and a sign that is neither D nor A.
    const QList<Caso> casi{
        {9, 9, 9, u"D"_s, 0, u"Il conto Economico/Patrimoniale 9.9.9 non esiste!"_s},
        {2, 1, 1, u"D"_s, 0, u"Anagrafica non specificata per il conto Patrimoniale 2.1.1"_s},
        {5, 1, 2, u"D"_s, 10, u"Anagrafica non prevista per il conto 5.1.2"_s},
        {5, 1, 2, u"X"_s, 0, u"Il segno 'X' non è corretto!"_s},
    };
    for (const Caso& caso : casi) {
        claPN pn;
        pn.Testa().flNew = true;
        pn.Testa().DataReg = QDate(2024, 3, 5);
        // A single row of 1 euro is also unbalanced, so the expected messages show that the row
        // checks are reported ahead of the balance check.
        riga(pn, caso.m, caso.c, caso.p, caso.segno, euro(1), caso.cliFor);
        QString msg;
        EXPECT_EQ(pn.Salva(msg), EsitoPN::Fallito);
        EXPECT_EQ(msg, caso.messaggio);
    }
    EXPECT_EQ(sette(), 0);
}

TEST_P(Salva, CostCentreSharesMustCoverTheirAccount) {
    Globale::Esercizio().GestCdC = true;
    // Builds and saves a fresh entry on each call, so that the two calls differ only in Causale.
    // The entry itself balances at 100; the shares on 5.1.1 come to 60 + 30 = 90, which leaves the
    // 10,00 in the message.
    const auto registrazione = [&](const QString& causale) {
        claPN pn;
        pn.Testa().flNew = true;
        pn.Testa().DataReg = QDate(2024, 3, 5);
        pn.Testa().Causale = causale;
        riga(pn, 5, 1, 1, u"D"_s, euro(100));
        riga(pn, 2, 1, 1, u"A"_s, euro(100), 10);
        for (const int quota : {60, 30}) {
            claPNRigaCdC& r = pn.RigheCdC().Item(pn.RigheCdC().AddNew());
            r.Riga = pn.RigheCdC().Count();
            r.Mastro = 5;
            r.Conto = 1;
            r.Partita = 1;
            r.CodCdC1 = 1;
            r.Segno = u"D"_s;
            r.Importo = euro(quota);
        }
        QString msg;
        const EsitoPN esito = pn.Salva(msg);
        return std::pair{esito, msg};
    };
    const auto [esito, msg] = registrazione({});
    EXPECT_EQ(esito, EsitoPN::Fallito);
    EXPECT_EQ(
        msg,
        u"La registrazione presenta una incongruenza nei centri di costo sul conto economico 5.1.1 di € 10,00"_s);
    // With this Causale the same shortfall is accepted.
    EXPECT_EQ(registrazione(u"SO"_s).first, EsitoPN::Fatto);
    // Two rows in total, both from the second call, so the refused call left none.
    EXPECT_EQ(righe(u"PrimaNotaCdC"_s), 2);
}

TEST_P(Salva, StoredEntryRenumberedTakesItsReferencesAndKeepsWhatItDoesNotCarry) {
    claPN nuova;
    spesa(nuova, euro(100), euro(100));
    nuova.Testa().NumReg = 15;
    QString msg;
    ASSERT_EQ(nuova.Salva(msg), EsitoPN::Fatto) << msg.toStdString();
    // Written straight to the table after the save, to give the stored header values that differ
    // from what a plain save would write. The checks at the end tell which are kept and which are
    // reset.
    c().exec(
        u"UPDATE PrimaNotaTesta SET FlStampa = 1, TotINPSDovuto = ?, InsUtente = 'anna' WHERE NumReg = 15"_s,
        {v(euro(5))});
    // The payment order row and the receipt below both point at entry 15. Renumbering must move
    // these references along, or they would name an entry that no longer exists.
    c().exec(u"INSERT INTO Mandati (Anno, Serie, NumReg, DataReg) VALUES (2024, 1, 3, ?)"_s,
             {QDate(2024, 4, 1)});
    c().exec(
        u"INSERT INTO MandatiRighe (Anno, Serie, NumReg, Importo, AnnoPN, NumRegPN) VALUES (2024, 1, 3, ?, 2024, 15)"_s,
        {v(euro(100))});
    c().exec(u"INSERT INTO Ricevute (Anno, Tipo, IvaReg, NumReg, NumPN) VALUES (2024, 'R', 1, 1, 15)"_s);
    // Puts an implementation of ServiziRicevute in use for the rest of the test, before the save
    // that has to update Ricevute.
    Servizi::InUso<ServiziRicevute> ricevute(std::make_shared<ServiziRicevuteRegistrati>());

    claPN pn;
    ASSERT_EQ(pn.Carica(2024, 15), EsitoPN::Fatto);
    // NumReg stays 15, the number it was loaded under, and NumRegNew asks for the move. After the
    // save NumReg itself is 41.
    pn.Testa().NumRegNew = 41;
    msg.clear();
    ASSERT_EQ(pn.Salva(msg), EsitoPN::Fatto) << msg.toStdString();
    EXPECT_EQ(pn.Testa().NumReg, 41);
    EXPECT_EQ(righe(u"PrimaNotaTesta WHERE NumReg = 15"_s), 0);
    EXPECT_EQ(righe(u"PrimaNotaRighe WHERE NumReg = 41"_s), 2);
    EXPECT_EQ(c().scalarInt(u"SELECT NumRegPN FROM MandatiRighe"_s), 41);
    EXPECT_EQ(c().scalarInt(u"SELECT NumPN FROM Ricevute"_s), 41);
    db::Query q = c().query(u"SELECT * FROM PrimaNotaTesta WHERE NumReg = 41"_s);
    ASSERT_TRUE(q.next());
    // The user who inserted the entry is kept, and the current user goes to ModUtente. FlStampa is
    // cleared by the save, while TotINPSDovuto passes through unchanged.
    EXPECT_EQ(q.text(u"InsUtente"_s), u"anna"_s);
    EXPECT_EQ(q.text(u"ModUtente"_s), u"mario"_s);
    EXPECT_FALSE(q.isNull(u"ModData"_s));
    EXPECT_FALSE(q.flag(u"FlStampa"_s));
    EXPECT_EQ(q.amount(u"TotINPSDovuto"_s), euro(5));

    // A number that is stored already is refused before anything changes.
    UseScriptedPrompt prompt;
    claPN di;
    ASSERT_EQ(di.Carica(2024, 41), EsitoPN::Fatto);
    // Asking for the number the entry already has counts as a stored number too, so this is
    // refused and not taken as a plain save.
    di.Testa().NumRegNew = 41;
    EXPECT_EQ(di.Salva(msg), EsitoPN::Fallito);
    EXPECT_EQ(prompt->last(), u"Attenzione, registrazione nr.41 già presente!"_s);
    EXPECT_EQ(righe(u"PrimaNotaRighe WHERE NumReg = 41"_s), 2);
}

TEST_P(Salva, RowAmountBeyondTwelveWholeDigitsIsRefusedNamingTheRow) {
    const Amount massimo = Amount::fromCents(99999999999999);  // 999.999.999.999,99
    const Amount oltre = Amount::fromUnits(1000000000000);
    struct Caso {
        Amount dare, avere;
        QString errore;
    };
    // The third case has a valid first row and a negative second one, so it shows that the limit
    // looks at the magnitude and that the message names the right row. Its two rows do not balance
    // either, yet the amount is what gets reported.
    for (
        const Caso& k :
        {Caso{massimo, massimo, {}},
         Caso{
             oltre, oltre,
             u"Attenzione, l'importo della riga 1 (1.000.000.000.000,00) supera le 12 cifre intere ammesse!"_s},
         Caso{
             euro(1), -oltre,
             u"Attenzione, l'importo della riga 2 (-1.000.000.000.000,00) supera le 12 cifre intere ammesse!"_s}}) {
        SCOPED_TRACE(k.errore.toStdString());
        // Counted anew for each case, because the first one succeeds and leaves its rows in the
        // tables.
        const int prima = sette();
        claPN pn;
        spesa(pn, k.dare, k.avere);
        QString msg;
        const EsitoPN esito = pn.Salva(msg);
        if (k.errore.isEmpty()) {
            EXPECT_EQ(esito, EsitoPN::Fatto) << msg.toStdString();
            continue;
        }
        EXPECT_EQ(esito, EsitoPN::Fallito);
        EXPECT_EQ(msg, k.errore);
        EXPECT_EQ(sette(), prima);
    }
}

TEST_P(Salva, EntryChangedSinceItWasLoadedIsRefusedAndNothingWritten) {
    // Every save below falls in the same second.
    Seams::setClock(std::make_unique<FixedClock>(QDateTime(QDate(2024, 4, 2), QTime(10, 11, 12))));
    // Restores the clock however the test ends, including the early return of a failed ASSERT.
    // Otherwise the frozen time would carry over into later tests.
    struct Orologio {
        ~Orologio() { Seams::setClock(nullptr); }
    } orologio;
    claPN nuova;
    spesa(nuova, euro(100), euro(100));
    nuova.Testa().NumReg = 15;
    QString msg;
    ASSERT_EQ(nuova.Salva(msg), EsitoPN::Fatto) << msg.toStdString();

    // Two workstations load the entry; the first saves a change.
    claPN primo, secondo;
    ASSERT_EQ(primo.Carica(2024, 15), EsitoPN::Fatto);
    ASSERT_EQ(secondo.Carica(2024, 15), EsitoPN::Fatto);
    Globale::Run().UtenteCorrente.Nome = u"anna"_s;
    primo.Testa().Descrizione = u"Prima"_s;
    ASSERT_EQ(primo.Salva(msg), EsitoPN::Fatto) << msg.toStdString();

    // The second is refused and changes nothing.
    Globale::Run().UtenteCorrente.Nome = u"mario"_s;
    secondo.Testa().Descrizione = u"Seconda"_s;
    // Both rows change to 70 so that the entry still balances and staleness is the only ground for
    // refusal.
    secondo.righe().Item(1).Importo = euro(70);
    secondo.righe().Item(2).Importo = euro(70);
    msg.clear();
    EXPECT_EQ(secondo.Salva(msg), EsitoPN::Fallito);
    EXPECT_EQ(msg,
              u"Attenzione, la registrazione nr.15 è stata modificata da anna il 02/04/2024 10:11:12 dopo "
              u"il caricamento: ricaricarla prima di salvare."_s);
    EXPECT_EQ(c().scalar(u"SELECT Descrizione FROM PrimaNotaTesta WHERE NumReg = 15"_s).toString(),
              u"Prima"_s);
    EXPECT_EQ(c().scalar(u"SELECT ModUtente FROM PrimaNotaTesta WHERE NumReg = 15"_s).toString(), u"anna"_s);
    // The sum adds both sides, 100 + 100 = 200. Had the second session's rows been stored, it
    // would be 140.
    EXPECT_EQ(c().scalarAmount(u"SELECT SUM(Importo) FROM PrimaNotaRighe WHERE NumReg = 15"_s), euro(200));
    // The refused entry keeps its edits for another try after a reload.
    EXPECT_EQ(secondo.Testa().Descrizione, u"Seconda"_s);

    // One session saving again in the same second, and a session that reloaded, are not refused.
    primo.Testa().Descrizione = u"Terza"_s;
    ASSERT_EQ(primo.Salva(msg), EsitoPN::Fatto) << msg.toStdString();
    // Saved twice with no reload in between, so a successful save must also bring the object's own
    // copy up to date.
    ASSERT_EQ(primo.Salva(msg), EsitoPN::Fatto) << msg.toStdString();
    // Reloads into the same object, which then counts as fresh and can be saved.
    ASSERT_EQ(secondo.Carica(2024, 15), EsitoPN::Fatto);
    secondo.Testa().Descrizione = u"Quarta"_s;
    ASSERT_EQ(secondo.Salva(msg), EsitoPN::Fatto) << msg.toStdString();
    EXPECT_EQ(c().scalar(u"SELECT Descrizione FROM PrimaNotaTesta WHERE NumReg = 15"_s).toString(),
              u"Quarta"_s);
    // The first session's copy is now the stale one.
    EXPECT_EQ(primo.Salva(msg), EsitoPN::Fallito);
}

TEST_P(Salva, OpenItemsCloseWithTheEntryAndReopenWhenItNoLongerClosesThem) {
    // The invoice: item 7 of supplier 10, in credit.
    testata(1, QDate(2024, 2, 1));
    scadenza(1, 10, 7, u"A"_s, euro(100));
    // Its settlement against another account (a cash account would need its
    // payment order).
    claPN pn;
    pn.Testa().flNew = true;
    pn.Testa().DataReg = QDate(2024, 3, 5);
    riga(pn, 2, 1, 1, u"D"_s, euro(100), 10);
    riga(pn, 5, 1, 2, u"A"_s, euro(100));
    claPNRigaEC& s = pn.RigheEC().AddShort(10, euro(100), u"D"_s, {});
    // Ties the payment row to item 7 of supplier 10. It is a debit of 100 against the invoice's
    // credit of 100, so the item comes to zero and closes.
    s.Partita = 7;
    QString msg;
    ASSERT_EQ(pn.Salva(msg), EsitoPN::Fatto) << msg.toStdString();
    // The invoice's row and the payment's row are both closed and share the code 1.
    EXPECT_EQ(righe(u"PrimaNotaScad WHERE FlChiuso <> 0 AND CodChiuso = 1"_s), 2);

    // Saved again without the payment row: the item reopens.
    claPN di;
    ASSERT_EQ(di.Carica(2024, pn.Testa().NumReg), EsitoPN::Fatto);
    // Only the open-item rows go; the account rows stay, so the entry still balances and can be
    // saved.
    di.RigheEC().RemoveAll();
    ASSERT_EQ(di.Salva(msg), EsitoPN::Fatto) << msg.toStdString();
    EXPECT_EQ(righe(u"PrimaNotaScad WHERE FlChiuso <> 0"_s), 0);
    // The invoice's row is the only one left, open again and with its closing code back to 0.
    EXPECT_EQ(righe(u"PrimaNotaScad WHERE CodChiuso = 0"_s), 1);
}

TEST_P(Salva, HeaderChecksOfVatRegistrationAndCodeLengths) {
    struct Caso {
        QString flagCF;
        int cliFor;
        QString messaggio;
    };
    for (const Caso& caso :
         {Caso{u""_s, 10,
               u"Flag Cliente/Fornitore non valorizzato correttamente per la registrazione IVA!"_s},
          Caso{u"F"_s, 0,
               u"Codice Cliente/Fornitore non valorizzato correttamente per la registrazione IVA!"_s}}) {
        claPN pn;
        spesa(pn, euro(100), euro(100));
        // A RegIVA on the header brings in the customer/supplier checks. Each case leaves out one
        // of the two fields and fills the other, so each message has a single cause.
        pn.Testa().RegIVA = 1;
        pn.Testa().FlagCF = caso.flagCF;
        pn.Testa().CliFor = caso.cliFor;
        QString msg;
        EXPECT_EQ(pn.Salva(msg), EsitoPN::Fallito);
        EXPECT_EQ(msg, caso.messaggio);
    }
    EXPECT_EQ(sette(), 0);

    // A code longer than its column is told and left out; the entry is saved.
    UseScriptedPrompt prompt;
    claPN pn;
    spesa(pn, euro(100), euro(100));
    pn.Testa().CIG = u"1234567890ABCDEFG"_s;
    QString msg;
    ASSERT_EQ(pn.Salva(msg), EsitoPN::Fatto) << msg.toStdString();
    EXPECT_EQ(prompt->last(),
              u"Attenzione, impossibile aggiornare il codice CIG in quanto la lunghezza del codice è errata! "
              u"1234567890ABCDEFG"_s);
    // No WHERE is needed: the two refused entries stored nothing, so this header is the only one.
    EXPECT_EQ(c().scalar(u"SELECT CIG FROM PrimaNotaTesta"_s).toString(), QString());
}

TEST_P(Salva, AVatHeadIsWrittenOnItsRegistersSide) {
    // Register 1 is the purchases'; register 7 has no side; register 9 does not exist.
    c().exec(u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF) VALUES (1, 'Acquisti', 'F')"_s);
    c().exec(u"INSERT INTO TabIvaReg (Codice, Descrizione) VALUES (7, 'Senza tipo')"_s);
    struct Caso {
        int registro;
        QString lato;
        QString scritto;
    };
    int protocollo = 0;
    // The register's own side wins where it has one: C on register 1 is written as F. Registers 7
    // and 9 give no side, so the entry's own value is kept.
    for (const Caso& caso : {Caso{1, u"C"_s, u"F"_s}, Caso{1, u"F"_s, u"F"_s}, Caso{7, u"C"_s, u"C"_s},
                             Caso{9, u"F"_s, u"F"_s}}) {
        claPN pn;
        spesa(pn, euro(100), euro(100));
        pn.Testa().RegIVA = caso.registro;
        pn.Testa().FlagCF = caso.lato;
        pn.Testa().CliFor = 10;
        pn.Testa().TipProt = u"F"_s;
        // Gives each entry its own protocol number, so that the two on register 1 do not share
        // one.
        pn.Testa().NumProt = ++protocollo;
        pn.Testa().DataProt = QDate(2024, 3, 5);
        QString msg;
        ASSERT_EQ(pn.Salva(msg), EsitoPN::Fatto) << caso.registro << ' ' << msg.toStdString();
        EXPECT_EQ(c().scalar(u"SELECT FlagCF FROM PrimaNotaTesta WHERE NumReg = ?"_s, {pn.Testa().NumReg})
                      .toString(),
                  caso.scritto)
            << caso.registro << ' ' << caso.lato.toStdString();
        // The correction is also made in memory, so the caller's object agrees with the stored
        // header.
        EXPECT_EQ(pn.Testa().FlagCF, caso.scritto);
    }
}

TEST_P(Salva, EconomicEditionPaymentOfItselfStoresItsOwnNumberAndPaidTotal) {
    Globale::Run().FlCoGe = true;
    claPN pn;
    spesa(pn, euro(100), euro(100));
    claPNRigaRif& r = pn.RigheRif().Item(pn.RigheRif().AddNew());
    r.Riga = 1;
    r.CliFor = 10;
    r.Importo = euro(40);
    r.AnnoPN = 2024;
    // Stands for the entry being saved, whose number is not known yet. Salva stores the assigned
    // number in its place.
    r.NumRegPN = -1;
    QString msg;
    ASSERT_EQ(pn.Salva(msg), EsitoPN::Fatto) << msg.toStdString();
    EXPECT_EQ(c().scalarInt(u"SELECT NumRegPN FROM PrimaNotaRigheRif"_s), pn.Testa().NumReg);
    // The 40 comes from the reference row, not from the entry's total of 100.
    EXPECT_EQ(c().scalarAmount(u"SELECT TotPag FROM PrimaNotaTesta"_s), euro(40));
}

// The withholding register changes a header the journal window holds: the
// window's save is refused; reloaded and saved, the register's data stay.
TEST_P(Salva, AWithholdingEditMakesTheJournalCopyStale) {
    claPN nuova;
    spesa(nuova, euro(100), euro(100));
    nuova.Testa().NumReg = 16;
    QString msg;
    ASSERT_EQ(nuova.Salva(msg), EsitoPN::Fatto) << msg.toStdString();
    claPN finestra;
    ASSERT_EQ(finestra.Carica(2024, 16), EsitoPN::Fatto);
    // SalvaRitenuta gets the stored revision as it is now, so its own change is accepted. That
    // change goes around the claPN already loaded in finestra, which makes that copy stale.
    qint64 rev = c().scalarInt(u"SELECT Revisione FROM PrimaNotaTesta WHERE NumReg = 16"_s);
    ASSERT_TRUE(RitenutePN::SalvaRitenuta(
        c(), 2024, 16, rev, {{u"TotEsenti"_s, QVariant::fromValue(euro(5))}, {u"CodiceRA"_s, u"12"_s}}, msg))
        << msg.toStdString();
    finestra.Testa().Descrizione = u"Dopo"_s;
    EXPECT_EQ(finestra.Salva(msg), EsitoPN::Fallito);
    // Only the fixed part of the message is compared, since the clock is not frozen here and the
    // time in the text varies.
    EXPECT_TRUE(msg.contains(u"dopo il caricamento"_s)) << msg.toStdString();
    claPN ricaricata;
    ASSERT_EQ(ricaricata.Carica(2024, 16), EsitoPN::Fatto);
    ricaricata.Testa().Descrizione = u"Dopo"_s;
    ASSERT_EQ(ricaricata.Salva(msg), EsitoPN::Fatto) << msg.toStdString();
    // The journal save after the reload must not overwrite the two columns written by
    // SalvaRitenuta.
    EXPECT_EQ(c().scalarAmount(u"SELECT TotEsenti FROM PrimaNotaTesta WHERE NumReg = 16"_s), euro(5));
    EXPECT_EQ(c().scalar(u"SELECT CodiceRA FROM PrimaNotaTesta WHERE NumReg = 16"_s).toString(), u"12"_s);
}

// Runs every test above once for each database kind in SORVANE_BOTH_KINDS, with KindName()
// supplying the suffix of the test names.
INSTANTIATE_TEST_SUITE_P(Kinds, Salva, SORVANE_BOTH_KINDS, KindName());

}  // namespace
