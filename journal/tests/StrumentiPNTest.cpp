// The main menu's check of the financial movements and the repair tools of the
// financial rows.

#include "body/claEsercizio.h"
#include "common/run/FinestraTesto.h"
#include "common/testing/ScriptedPrompt.h"
#include "journal/claPN.h"
#include "journal/tests/GiornaleProva.h"

using namespace Qt::StringLiterals;
using prova::euro;
using prova::v;

namespace {

// Runs the check of the financial movements and the three repair tools of claPN on a small set of
// rows, and compares the messages and stored values they leave. SetUp builds one chart of accounts
// and one commitment, 2024/7 row 71, on top of what GiornaleProva prepares; each test then adds
// its entries with spesa, testata, rigaConto and rigaFin. Questions and closing messages go
// through the scripted prompt, so an answer has to be queued before a tool that asks, while report
// lines are gathered in report_. The two aliases give this one fixture two suite names.
class Strumenti : public prova::GiornaleProva {
  protected:
    void SetUp() override {
        GiornaleProva::SetUp();
        // A skip in the base's SetUp returns from that method only, so without this line the
        // inserts below would still run for a database kind that is being skipped.
        if (IsSkipped()) return;
        FinestraTesto::imposta([this](const QString& t, bool) { report_ += t; });
        conto(1, u"FlCassa"_s);   // bank
        conto(2, {});             // suppliers
        conto(5, u"FlMovFin"_s);  // an expense on chapter U 1.2.3
        c().exec(
            u"INSERT INTO Impegni (Anno, NumReg, DataReg, Descrizione, FlChiuso, CliFor) "
            u"VALUES (2024, 7, ?, 'I', 0, 57)"_s,
            {QDate(2024, 1, 10)});
        // The progressive 71 is the one the financial rows of the tests name together with
        // commitment 7. Its residue is not what the tests compare; chapter, party and existence
        // are.
        c().exec(
            u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, "
            u"DataImp, Impegnato, Liquidato, Ordinato, FlChiuso) VALUES (2024, 7, 71, 'U', 1, 2, 3, 0, ?, ?, "
            u"?, "
            u"?, 0)"_s,
            {QDate(2024, 1, 10), v(euro(1000)), v(euro(100)), v(euro(40))});
    }
    void TearDown() override {
        // The handler set in SetUp captures this fixture, so it is replaced before the object goes
        // away. Stato is global as well: a test that stops halfway with the year closed would
        // otherwise pass that state on to the next.
        FinestraTesto::imposta({});
        Globale::Esercizio().Stato.clear();
    }
    void conto(int mastro, const QString& flag) {
        // At most one of FlMovFin and FlCassa is set, by the text of flag; an empty flag, as for
        // the suppliers, gives an account with neither.
        c().exec(
            u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlMovFin, FlCassa, "
            u"FlMovRes, FlIva, FlMovCdC) VALUES (?, 1, 1, 'C', 'P', ?, ?, 0, 0, 0)"_s,
            {mastro, flag == u"FlMovFin"_s ? 1 : 0, flag == u"FlCassa"_s ? 1 : 0});
    }
    // Entry `num`: an expense of `spesa` on chapter U 1.2.3 owed to supplier 57.
    void spesa(int num, const Amount& spesa, const QString& causale = {}) {
        testata(num, QDate(2024, 3, 1));
        if (!causale.isEmpty())
            c().exec(u"UPDATE PrimaNotaTesta SET Causale = ? WHERE NumReg = ?"_s, {causale, num});
        rigaConto(num, 1, 5, u"D"_s, spesa);
        rigaConto(num, 2, 2, u"A"_s, spesa, 57);
        // The update goes by Mastro alone, so it also rewrites account 5 rows of entries made
        // earlier in the test. They get the same values again, which holds as long as every
        // expense sits on this one chapter.
        c().exec(
            u"UPDATE PrimaNotaRighe SET FlMovFin = 1, Tipo = 'U', Titolo = 1, Categoria = 2, Capitolo = 3, "
            u"Voce = 0 WHERE Mastro = 5"_s);
    }
    QString report_;
};

using ControllaMovFin = Strumenti;

TEST_P(ControllaMovFin, LiquidationsAndOrdersAgainstTheAccountRows) {
    UseScriptedPrompt prompt;
    claPN pn;
    // A liquidation of 100 on a debit of 100, and a payment of 100 by an order of 100.
    spesa(20, euro(100));
    rigaFin(20, 1, u"I"_s, 7, euro(100), 57, 71);
    testata(21, QDate(2024, 3, 2));
    rigaConto(21, 1, 2, u"D"_s, euro(100), 57);
    rigaConto(21, 2, 1, u"A"_s, euro(100));
    c().exec(
        u"INSERT INTO Mandati (Anno, Serie, NumReg, DataReg, Mastro, Conto, Partita, Totale, FlChiuso) "
        u"VALUES (2024, 1, 3, ?, 1, 1, 1, ?, 1)"_s,
        {QDate(2024, 3, 2), v(euro(100))});
    rigaFin(21, 1, u"M"_s, 3, euro(100), 57);
    // Unbalanced, but an opening entry.
    spesa(22, euro(50), u"BA"_s);
    prompt->answer(Answer::Yes);
    pn.ControllaMovFin();
    EXPECT_EQ(prompt->last(), u"Controllo eseguito correttamente!"_s);
    EXPECT_TRUE(report_.isEmpty());

    // A liquidation of 80 instead, and a payment order that does not exist.
    c().exec(u"UPDATE PrimaNotaFin SET Importo = ? WHERE NumReg = 20"_s, {v(euro(80))});
    c().exec(u"UPDATE PrimaNotaFin SET Mandato = 4 WHERE NumReg = 21"_s);
    prompt->answer(Answer::Yes);
    pn.ControllaMovFin();
    // The first run left report_ empty, so it holds the second run's lines alone. On entry 20 the
    // same gap shows with both signs: 80 - 100 = -20 for the whole entry, 100 - 80 = 20 for the
    // chapter. Entry 21 credits the bank with 100 and finds no order to match, hence -100. Entry
    // 22 stays unreported because its causal is BA.
    EXPECT_EQ(
        report_,
        u"La registrazione nr. 20 ha uno sbilancio fra movimenti economici e movimenti finanziari di € "
        u"-20,00\r\n"
        u"La registrazione nr. 20 presenta una differenza sul conto finanziario U 1.2.3.0. fra i movimenti "
        u"gestionali e movimenti finanziari di € 20,00\r\n"
        u"La registrazione nr. 21 prevede un Mandato inesistente (4)\r\n"
        u"La registrazione nr. 21 presenta una differenza sul conto 1.1.1. fra i movimenti cassa e movimenti "
        u"finanziari di € -100,00\r\n"_s);
}

using AggiornaPnFin = Strumenti;

TEST_P(AggiornaPnFin, OrderRowTiedToItsLiquidationAndSettled) {
    UseScriptedPrompt prompt;
    spesa(30, euro(100));
    rigaFin(30, 1, u"I"_s, 7, euro(100), 57, 71);
    c().exec(
        u"INSERT INTO Mandati (Anno, Serie, NumReg, DataReg, CliFor, FlChiuso) VALUES (2024, 1, 1, ?, 57, 0)"_s,
        {QDate(2024, 3, 5)});
    c().exec(
        u"INSERT INTO MandatiRighe (Anno, Serie, NumReg, Importo, AnnoI, Impegno, ProgressivoI) "
        u"VALUES (2024, 1, 1, ?, 2024, 7, 71)"_s,
        {v(euro(40))});
    prompt->answer(Answer::Yes);
    claPN().AggiornaPnFinRif();
    EXPECT_EQ(prompt->last(),
              u"Aggiornamento eseguito correttamente (nr. 1 liquidazioni/registrazioni aggiornate)"_s);
    // The order row names commitment 2024/7/71, as the financial row of entry 30 does, and that
    // shared link is what ties them. The settled amount becomes the 40 ordered, not the 100
    // liquidated.
    EXPECT_EQ(conta(u"SELECT NumRegPN FROM MandatiRighe WHERE AnnoPN = 2024"_s), 30);
    EXPECT_EQ(c().scalarAmount(u"SELECT ImportoSaldato FROM PrimaNotaFin"_s), euro(40));

    // Settled amounts recomputed from the order rows, with the progress told.
    c().exec(u"UPDATE PrimaNotaFin SET ImportoSaldato = 0"_s);
    QStringList eventi;
    claPN pn;
    pn.BeforeProgress = [&] { eventi << u"Before"_s; };
    pn.InProgress = [&](float p) { eventi << QString::number(p); };
    pn.AfterProgress = [&] { eventi << u"After"_s; };
    Globale::Esercizio().Stato = u"C"_s;
    pn.AggiornaPnFinImportoSaldato();
    EXPECT_EQ(prompt->last(), u"Questa procedura non può essere eseguita su un esercizio chiuso!"_s);
    // A closed year is refused before any work: AfterProgress is called without BeforeProgress,
    // and the zero written above stays. No answer is queued, since only the refusal is shown.
    EXPECT_EQ(eventi, QStringList{u"After"_s});
    EXPECT_EQ(c().scalarAmount(u"SELECT ImportoSaldato FROM PrimaNotaFin"_s), euro(0));
    Globale::Esercizio().Stato.clear();
    eventi.clear();
    prompt->answer(Answer::Yes);
    pn.AggiornaPnFinImportoSaldato();
    EXPECT_EQ(prompt->last(), u"Aggiornamento eseguito correttamente"_s);
    // With a single financial row to work through, the first step already reaches 100.
    EXPECT_EQ(eventi, (QStringList{u"Before"_s, u"100"_s, u"After"_s}));
    EXPECT_EQ(c().scalarAmount(u"SELECT ImportoSaldato FROM PrimaNotaFin"_s), euro(40));
}

TEST_P(AggiornaPnFin, LinksTakeThePartyOfTheirDocumentAndItsOneAccount) {
    UseScriptedPrompt prompt;
    spesa(30, euro(100));
    rigaFin(30, 1, u"I"_s, 7, euro(100), 0, 71);
    rigaFin(30, 2, u"I"_s, 8, euro(10), 0, 81);  // a commitment that does not exist
    prompt->answer(Answer::Yes);
    claPN().AggiornaPnFinCliFor();
    EXPECT_EQ(report_, u"Errore sulla Registrazione nr. 30: Impegno 8 inesistente\r\n"_s);
    db::Query q = c().query(u"SELECT CliFor, Mastro, Conto, Partita FROM PrimaNotaFin WHERE Riga = 1"_s);
    ASSERT_TRUE(q.next());
    // Party 57 comes from the header of commitment 7, as the row was stored with 0. Account 2
    // follows from it, being the only account of entry 30 with a row for that party.
    EXPECT_EQ(q.toInt(u"CliFor"_s), 57);
    EXPECT_EQ(q.toInt(u"Mastro"_s), 2);

    // The party on two accounts of the entry: the party only.
    q = db::Query();
    report_.clear();
    c().exec(u"DELETE FROM PrimaNotaFin WHERE Riga = 2"_s);
    c().exec(u"UPDATE PrimaNotaFin SET CliFor = NULL, Mastro = NULL, Conto = NULL, Partita = NULL"_s);
    // Party 57 now stands on account 2 and on account 1 of the same entry, so no single account
    // can be chosen.
    rigaConto(30, 3, 1, u"A"_s, euro(1), 57);
    prompt->answer(Answer::Yes);
    claPN().AggiornaPnFinCliFor();
    EXPECT_EQ(report_, u"Registrazione nr. 30: Piano dei Conti non trovato per l'anagrafica 57\r\n"_s);
    EXPECT_EQ(conta(u"SELECT CliFor FROM PrimaNotaFin WHERE Mastro IS NULL"_s), 57);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ControllaMovFin, SORVANE_BOTH_KINDS, KindName());
INSTANTIATE_TEST_SUITE_P(Kinds, AggiornaPnFin, SORVANE_BOTH_KINDS, KindName());

}  // namespace
