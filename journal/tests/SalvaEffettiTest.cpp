// The save's financial effects: the commitments and assessments its links ask
// for, the link rows and their reconciliation with the account rows, the orders
// it issues, and the member register, web service and PagoPA updates.

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "common/run/RunState.h"
#include "common/run/Servizi.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/ServiziDiProva.h"
#include "common/values/TestoEuro.h"
#include "journal/claPN.h"
#include "journal/tests/GiornaleProva.h"
#include "orders/ServiziOrdiniRegistrati.h"
#include "parties/claVendamo.h"
#include "parties/tests/AlboProva.h"

using namespace Qt::StringLiterals;
using prova::euro;
using prova::v;

namespace {

// Gives the save tests a small chart of accounts, one budget chapter and the order services. The
// static helpers only fill a claPN in memory, while conto and impegno write to the database at
// once. A test therefore stores what must already exist, builds the entry, calls Salva, and checks
// the tables and the message.
class Effetti : public prova::GiornaleProva {
  protected:
    void SetUp() override {
        GiornaleProva::SetUp();
        // A skip in the base SetUp ends only that function, so it has to be asked for again before
        // the database is touched.
        if (IsSkipped()) return;
        Globale::Run().UtenteCorrente.Nome = u"mario"_s;
        // Kept as a member so that the order services stay in use for the whole test and not just
        // for SetUp; TearDown lets them go.
        ordini_ =
            std::make_unique<Servizi::InUso<ServiziOrdini>>(std::make_shared<ServiziOrdiniRegistrati>());
        conto(1, 1, 1, u"A"_s, u"FlCassa"_s);   // bank
        conto(2, 1, 1, u"P"_s, {}, u"F"_s);     // suppliers
        conto(3, 1, 1, u"P"_s, {}, u"C"_s);     // customers
        conto(5, 1, 2, u"C"_s, u"FlMovFin"_s);  // an expense on the financial chart
        conto(6, 1, 2, u"R"_s, u"FlMovFin"_s);  // a revenue on the financial chart
        // The same chapter 1.2.3 exists on the expense and the revenue side, each with 10000 of
        // budget and 10000 of cash. The refusal tests rest on this figure: 12000 and 20000 go
        // beyond it, 8000 does not.
        for (const char* tipo : {"U", "E"}) {
            c().exec(
                u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura) "
                u"VALUES (?, 1, 2, 3, 0, 'Cap', 'A')"_s,
                {QString::fromLatin1(tipo)});
            c().exec(
                u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, Importo, ImpCassa) "
                u"VALUES (2024, ?, 1, 2, 3, 0, ?, ?)"_s,
                {QString::fromLatin1(tipo), v(euro(10000)), v(euro(10000))});
        }
    }
    // The flag is the name of the column to set to 1; an empty one leaves both at 0. An empty cf
    // is stored as NULL, not as empty text.
    void conto(int m, int c_, int p, const QString& natura, const QString& flag = {},
               const QString& cf = {}) {
        c().exec(
            u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlagCF, FlMovFin, "
            u"FlCassa, FlIva, FlMovCdC) VALUES (?, ?, ?, 'C', ?, ?, ?, ?, 0, 0)"_s,
            {m, c_, p, natura, cf.isEmpty() ? QVariant() : QVariant(cf), flag == u"FlMovFin"_s ? 1 : 0,
             flag == u"FlCassa"_s ? 1 : 0});
    }
    // Appends a row numbered by its position, from 1. Accounts 5 and 6 also receive chapter 1.2.3,
    // as U and E, in line with the FlMovFin accounts that SetUp stores; other accounts carry no
    // chapter. The reference points into the entry, so a caller can go on changing the row.
    static claPNRiga& riga(claPN& pn, int m, int c_, int p, const QString& segno, const Amount& importo,
                           int cliFor = 0) {
        claPNRiga& r = pn.righe().Item(pn.righe().AddNew());
        r.Riga = pn.righe().Count();
        r.Mastro = m;
        r.Conto = c_;
        r.Partita = p;
        r.Segno = segno;
        r.Importo = importo;
        r.CliFor = cliFor;
        if (m == 5 || m == 6) {
            r.FlMovFin = true;
            r.Tipo = m == 5 ? u"U"_s : u"E"_s;
            r.Titolo = 1;
            r.Categoria = 2;
            r.Capitolo = 3;
        }
        return r;
    }
    static void testa(claPN& pn, const QDate& data = QDate(2024, 3, 5)) {
        pn.Testa().flNew = true;
        pn.Testa().DataReg = data;
        pn.Testa().Descrizione = u"Registrazione"_s;
    }
    // An expense of `importo` owed to supplier 10 on chapter U 1.2.3.
    static void spesa(claPN& pn, const Amount& importo) {
        // The two rows balance, and only the cost row carries a chapter. The links a test adds
        // must therefore total importo on U 1.2.3, or the save is refused.
        testa(pn);
        riga(pn, 5, 1, 2, u"D"_s, importo);
        riga(pn, 2, 1, 1, u"A"_s, importo, 10);
    }
    // A link on chapter U 1.2.3 (E for an assessment) asking for a commitment.
    static claPNRigaF& link(claPN& pn, const Amount& importo, const QString& tipo = u"U"_s) {
        // Names neither an existing commitment nor a new one. The caller must fill
        // Richiesta.NuovoI to have one made, or Impegno to use a stored row.
        claPNRigaF& l = pn.RigheF().Item(pn.RigheF().AddNew());
        l.Tipo = tipo;
        l.Titolo = 1;
        l.Categoria = 2;
        l.Capitolo = 3;
        l.Importo = importo;
        l.DataReg = QDate(2024, 3, 5);
        l.Descrizione = u"Nuovo documento"_s;
        l.CliFor = 10;
        return l;
    }
    // A payment order link on the bank for supplier 10, series 1.
    static claPNRigaF& ordine(claPN& pn, const Amount& importo, const QString& tag,
                              const QDate& data = QDate(2024, 3, 5)) {
        // Carries the bank account but no chapter. What the order pays is set by the caller,
        // either through Impegno or through the tag in Richiesta.ImpMR.
        claPNRigaF& l = pn.RigheF().Item(pn.RigheF().AddNew());
        l.Richiesta.NuovoM = tag;
        l.Mandato.Serie = 1;
        l.Mastro = 1;
        l.Conto = 1;
        l.Partita = 1;
        l.CliFor = 10;
        l.Importo = importo;
        l.DataReg = data;
        l.Descrizione = u"Pagamento"_s;
        return l;
    }
    // Stores a commitment with rows of 1000 numbered num * 10 + r: commitment 1 has rows 11 and
    // 12, commitment 7 has row 71. Tests refer to the rows by these numbers.
    void impegno(int num, int righe, const QDate& data = QDate(2024, 3, 1)) {
        c().exec(
            u"INSERT INTO Impegni (Anno, NumReg, DataReg, Descrizione, FlChiuso) VALUES (2024, ?, ?, 'I', 0)"_s,
            {num, data});
        for (int r = 1; r <= righe; ++r)
            c().exec(
                u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, "
                u"Voce, "
                u"DataImp, Impegnato, Liquidato, Ordinato, Pagato, FlChiuso) VALUES (2024, ?, ?, 'U', 1, 2, "
                u"3, 0, "
                u"?, ?, 0, 0, 0, 0)"_s,
                {num, num * 10 + r, data, v(euro(1000))});
        // Liquidated in full by an entry of its own.
        testata(900 + num, data);
        // The liquidation exists only as link rows of entry 900 + num, 1000 for each commitment
        // row; the Liquidato column written above stays 0. Order links in the tests draw on these
        // amounts.
        for (int r = 1; r <= righe; ++r)
            c().exec(
                u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Importo, AnnoI, Impegno, ProgressivoI) "
                u"VALUES (2024, "
                u"?, ?, ?, 2024, ?, ?)"_s,
                {900 + num, r, v(euro(1000)), num, num * 10 + r});
    }
    // The text is pasted after FROM, so callers can add a WHERE clause to the table name.
    int conta(const QString& tabella) { return int(c().scalarInt(u"SELECT COUNT(*) FROM "_s + tabella)); }
    void TearDown() override { ordini_.reset(); }
    std::unique_ptr<Servizi::InUso<ServiziOrdini>> ordini_;
};

using SalvaImpegni = Effetti;

TEST_P(SalvaImpegni, LinksOfOneTagAndPartyShareOneCommitment) {
    claPN pn;
    spesa(pn, euro(300));
    // Three links of 100 cover the 300 of the cost row. Tag and party are the same on all of them,
    // so a single commitment is expected.
    for (int i = 0; i < 3; ++i) link(pn, euro(100)).Richiesta.NuovoI = u"N1"_s;
    QString msg;
    ASSERT_EQ(pn.Salva(msg), EsitoPN::Fatto) << msg.toStdString();
    EXPECT_EQ(conta(u"Impegni"_s), 1);
    // The message is written for each link, not for each commitment, hence three times the same
    // number.
    EXPECT_EQ(msg.count(u"Generato Impegno nr.1\r\n"_s), 3);
    db::Query q = c().query(u"SELECT Progressivo FROM ImpegniRighe WHERE NumReg = 1 ORDER BY Progressivo"_s);
    QList<int> prog;
    while (q.next()) prog << q.toInt(u"Progressivo"_s);
    EXPECT_EQ(prog, QList<int>({1, 2, 3}));
    // One link row per commitment row, carrying the liquidation.
    EXPECT_EQ(conta(u"PrimaNotaFin WHERE Impegno = 1"_s), 3);

    // Only the previous tag is compared: N1, N2, N1 are three commitments.
    claPN altra;
    spesa(altra, euro(300));
    for (const char* t : {"N1", "N2", "N1"}) link(altra, euro(100)).Richiesta.NuovoI = QString::fromLatin1(t);
    ASSERT_EQ(altra.Salva(msg), EsitoPN::Fatto) << msg.toStdString();
    // One commitment from the first save and three from the second make four.
    EXPECT_EQ(conta(u"Impegni"_s), 4);
}

TEST_P(SalvaImpegni, NumericRequestsResolutionsAndBudgetRefusal) {
    impegno(25, 1);
    claPN pn;
    spesa(pn, euro(100));
    // A number in place of a tag asks for a further row on that stored commitment: 25 keeps its
    // row 251 and gains one, and no new commitment appears.
    link(pn, euro(100)).Richiesta.NuovoI = u"25"_s;
    QString msg;
    ASSERT_EQ(pn.Salva(msg), EsitoPN::Fatto) << msg.toStdString();
    EXPECT_EQ(conta(u"Impegni"_s), 1);
    EXPECT_EQ(conta(u"ImpegniRighe WHERE NumReg = 25"_s), 2);

    // Two resolutions: none on the header, each on its row.
    claPN d;
    spesa(d, euro(200));
    // One tag gives one commitment, numbered 26 after the stored 25, although the two links carry
    // different resolutions.
    for (const char* del : {"12/2024", "13/2024"}) {
        claPNRigaF& l = link(d, euro(100));
        l.Richiesta.NuovoI = u"N1"_s;
        l.Delibera = QString::fromLatin1(del);
    }
    ASSERT_EQ(d.Salva(msg), EsitoPN::Fatto) << msg.toStdString();
    // A NULL and an empty text both read as an empty string here, so either one satisfies the
    // check.
    EXPECT_EQ(c().scalar(u"SELECT Delibera FROM Impegni WHERE NumReg = 26"_s).toString(), QString());
    EXPECT_EQ(conta(u"ImpegniRighe WHERE NumReg = 26 AND DeliberaRiga IN ('12/2024', '13/2024')"_s), 2);

    // Beyond the budget: the tag, ": " and the engine's text; nothing written.
    const int prima = conta(u"ImpegniRighe"_s) + conta(u"PrimaNotaTesta"_s);
    claPN troppo;
    spesa(troppo, euro(20000));
    link(troppo, euro(20000)).Richiesta.NuovoI = u"N1"_s;
    EXPECT_EQ(troppo.Salva(msg), EsitoPN::Fallito);
    // msg still holds the text of the save before, so looking at its beginning also shows that the
    // old text is gone.
    EXPECT_TRUE(msg.startsWith(u"N1: L'importo inserito è superiore al residuo disponibile"_s))
        << msg.toStdString();
    EXPECT_EQ(conta(u"ImpegniRighe"_s) + conta(u"PrimaNotaTesta"_s), prima);
}

// The rows of one new commitment are saved together; two rows each within the
// budget but beyond it together refuse the save with the label and the budget's
// text, as the second row alone would, and leave nothing behind.
TEST_P(SalvaImpegni, RowsOfOneCommitmentBeyondTheBudgetTogether) {
    // The counts of the three tables are added up before the save, so that one comparison
    // afterwards shows whether any rows were left behind.
    const int prima = conta(u"Impegni"_s) + conta(u"ImpegniRighe"_s) + conta(u"PrimaNotaTesta"_s);
    claPN pn;
    spesa(pn, euro(12000));
    // Each row of 6000 fits into the 10000 of the chapter, but the second brings the total to
    // 12000.
    for (int i = 0; i < 2; ++i) link(pn, euro(6000)).Richiesta.NuovoI = u"N1"_s;
    QString msg;
    EXPECT_EQ(pn.Salva(msg), EsitoPN::Fallito);
    EXPECT_TRUE(msg.startsWith(u"N1: L'importo inserito è superiore al residuo disponibile"_s))
        << msg.toStdString();
    EXPECT_EQ(conta(u"Impegni"_s) + conta(u"ImpegniRighe"_s) + conta(u"PrimaNotaTesta"_s), prima);

    // Within it, the next save numbers its commitment as if nothing had been tried.
    claPN giusto;
    spesa(giusto, euro(8000));
    for (int i = 0; i < 2; ++i) link(giusto, euro(4000)).Richiesta.NuovoI = u"N1"_s;
    ASSERT_EQ(giusto.Salva(msg), EsitoPN::Fatto) << msg.toStdString();
    // A single commitment, numbered 1: the refused attempt has used up no number.
    EXPECT_EQ(conta(u"Impegni"_s), 1);
    EXPECT_EQ(conta(u"ImpegniRighe WHERE NumReg = 1"_s), 2);
    EXPECT_EQ(conta(u"PrimaNotaFin WHERE Impegno = 1 AND ProgressivoI IN (1, 2)"_s), 2);
}

// A link on a stored commitment row takes the commitment's next liquidation
// number: after the highest stored, and after those the same entry gave it,
// a number the link brings counting too; the settled amount is what the orders
// settle of that entry's liquidation (none yet).
TEST_P(SalvaImpegni, LiquidationNumbersFollowTheHighestWithinAndAcrossEntries) {
    // Written directly and not through impegno, which would also store a liquidation. Here the
    // rows are 1 to 3 and nothing is liquidated, so the first free number is 1.
    c().exec(
        u"INSERT INTO Impegni (Anno, NumReg, DataReg, Descrizione, FlChiuso) VALUES (2024, 1, ?, 'I', 0)"_s,
        {QDate(2024, 3, 1)});
    for (int r = 1; r <= 3; ++r)
        c().exec(
            u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, "
            u"DataImp, Impegnato, Liquidato, Ordinato, Pagato, FlChiuso) VALUES (2024, 1, ?, 'U', 1, 2, 3, "
            u"0, "
            u"?, ?, 0, 0, 0, 0)"_s,
            {r, QDate(2024, 3, 1), v(euro(1000))});
    // Returns the liquidation numbers of an entry in link order and checks on the way that nothing
    // is settled on any of them.
    const auto numeri = [&](int numReg) {
        QList<int> out;
        db::Query q = c().query(
            u"SELECT NumDoc, ImportoSaldato FROM PrimaNotaFin WHERE Anno = 2024 AND NumReg = ? ORDER BY Riga"_s,
            {numReg});
        while (q.next()) {
            out << q.toInt(u"NumDoc"_s);
            EXPECT_EQ(q.amount(u"ImportoSaldato"_s), Amount());
        }
        return out;
    };
    QString msg;
    claPN pn;
    spesa(pn, euro(300));
    // A NumDoc of 0 asks for the next number. The first link gets 1, the second keeps the 7 it
    // brings, and the third gets 8 because that 7 already counts.
    for (const auto& [progressivo, numDoc] : {std::pair{1, 0}, {2, 7}, {3, 0}}) {
        claPNRigaF& l = link(pn, euro(100));
        l.Impegno = {2024, 0, 1, progressivo};
        l.NumDoc = numDoc;
    }
    ASSERT_EQ(pn.Salva(msg), EsitoPN::Fatto) << msg.toStdString();
    EXPECT_EQ(numeri(pn.Testa().NumReg), QList<int>({1, 7, 8}));

    claPN altra;
    spesa(altra, euro(100));
    // The link is on row 2, whose own highest number is 7, yet 9 is expected: the 8 given on row 3
    // counts too, as numbers run through the whole commitment and not row by row.
    link(altra, euro(100)).Impegno = {2024, 0, 1, 2};
    ASSERT_EQ(altra.Salva(msg), EsitoPN::Fatto) << msg.toStdString();
    EXPECT_EQ(numeri(altra.Testa().NumReg), QList<int>({9}));
    // Both entries put 100 on row 2, and the stored total follows: 100 + 100.
    EXPECT_EQ(c().scalarAmount(u"SELECT Liquidato FROM ImpegniRighe WHERE NumReg = 1 AND Progressivo = 2"_s),
              euro(200));
}

TEST_P(SalvaImpegni, LinksMustMatchTheAccountRowsAndPrecedeTheEntry) {
    claPN pn;
    spesa(pn, euro(100));
    // The link covers 90 of the 100 on the cost row. The difference refuses the save, and the
    // commitment asked for under N1 must not remain.
    link(pn, euro(90)).Richiesta.NuovoI = u"N1"_s;
    QString msg;
    EXPECT_EQ(pn.Salva(msg), EsitoPN::Fallito);
    EXPECT_EQ(msg, u"Importi non corrispondenti sul conto U 1.2.3"_s);
    EXPECT_EQ(conta(u"Impegni"_s), 0);
    pn.RigheF().Item(1).Importo = euro(100);
    // The same object is corrected and saved again. With number and row at 0 the link names no
    // stored commitment, so its N1 request counts once more.
    pn.RigheF().Item(1).Impegno.Numero = 0;
    pn.RigheF().Item(1).Impegno.Progressivo = 0;
    msg.clear();
    EXPECT_EQ(pn.Salva(msg), EsitoPN::Fatto) << msg.toStdString();

    // An existing commitment dated after the entry.
    impegno(7, 1, QDate(2024, 3, 10));
    claPN dopo;
    spesa(dopo, euro(100));
    // The entry is dated 5 March and commitment 7 is dated 10 March. Amounts and chapter agree, so
    // the date is the only thing left to refuse.
    claPNRigaF& l = link(dopo, euro(100));
    l.Impegno.Anno = 2024;
    l.Impegno.Numero = 7;
    l.Impegno.Progressivo = 71;
    l.DataReg = QDate(2024, 3, 10);
    EXPECT_EQ(dopo.Salva(msg), EsitoPN::Fallito);
    EXPECT_EQ(
        msg,
        u"Attenzione, la data dell'Impegno n.7 (10/03/2024) è successiva alla data di registrazione!\r\n"_s);
}

using SalvaOrdini = Effetti;

// A payment of supplier 10 by the bank, with order links.
void pagamento(claPN& pn, const Amount& importo) {
    // Fills an empty entry: the rows are numbered 1 and 2 outright. The supplier is debited and
    // the bank credited, and neither row carries a chapter, so the financial side comes from the
    // order links alone.
    pn.Testa().flNew = true;
    pn.Testa().DataReg = QDate(2024, 3, 5);
    pn.Testa().Descrizione = u"Pagamento"_s;
    claPNRiga& d = pn.righe().Item(pn.righe().AddNew());
    d.Riga = 1;
    d.Mastro = 2;
    d.Conto = 1;
    d.Partita = 1;
    d.Segno = u"D"_s;
    d.Importo = importo;
    d.CliFor = 10;
    claPNRiga& a = pn.righe().Item(pn.righe().AddNew());
    a.Riga = 2;
    a.Mastro = 1;
    a.Conto = 1;
    a.Partita = 1;
    a.Segno = u"A"_s;
    a.Importo = importo;
}

TEST_P(SalvaOrdini, LinksOfOneTagShareOneOrderAndSinglesDoNot) {
    impegno(1, 2);
    // With order 11 already in series 1, the next number of the series is 12.
    c().exec(u"INSERT INTO Mandati (Anno, Serie, NumReg, DataReg) VALUES (2024, 1, 11, ?)"_s,
             {QDate(2024, 3, 1)});
    claPN pn;
    pagamento(pn, euro(200));
    // 11 and 12 are the rows of commitment 1, not order numbers; the order numbers 11 and 12 in
    // this test are unrelated to them.
    for (int r : {11, 12}) {
        claPNRigaF& l = ordine(pn, euro(100), u"M1"_s);
        l.Impegno.Anno = 2024;
        l.Impegno.Numero = 1;
        l.Impegno.Progressivo = r;
    }
    QString msg;
    ASSERT_EQ(pn.Salva(msg), EsitoPN::Fatto) << msg.toStdString();
    EXPECT_TRUE(msg.contains(u"Generato Mandato nr.12 serie1\r\n"_s)) << msg.toStdString();
    EXPECT_EQ(conta(u"MandatiRighe WHERE NumReg = 12"_s), 2);
    // One link row for the order, carrying its total.
    EXPECT_EQ(conta(u"PrimaNotaFin WHERE Mandato = 12"_s), 1);
    // The two links of 100 become a single link row of 200, while the order itself keeps two rows.
    EXPECT_EQ(c().scalarAmount(u"SELECT Importo FROM PrimaNotaFin WHERE Mandato = 12"_s), euro(200));
    // Written once, with its rows: a new order, not a changed one.
    EXPECT_TRUE(c().scalar(u"SELECT ModData FROM Mandati WHERE NumReg = 12"_s).isNull());

    claPN singoli;
    pagamento(singoli, euro(200));
    for (int r : {11, 12}) {
        // The word Singolo does not group: two links with it give two orders, 13 and 14, where M1
        // gave one.
        claPNRigaF& l = ordine(singoli, euro(100), u"Singolo"_s);
        l.Impegno.Anno = 2024;
        l.Impegno.Numero = 1;
        l.Impegno.Progressivo = r;
    }
    ASSERT_EQ(singoli.Salva(msg), EsitoPN::Fatto) << msg.toStdString();
    EXPECT_EQ(conta(u"Mandati WHERE NumReg IN (13, 14)"_s), 2);
}

// The rows of one order are saved together and checked as if one after the
// other: a row that goes beyond the chapter's cash forecast with the rows before
// it refuses the save with its own figure, and nothing is written.
TEST_P(SalvaOrdini, RowsOfOneOrderBeyondTheCashForecastTogether) {
    Globale::Ente().FlPrevCassa = true;
    // Lowers only the cash figure of the expense chapter. The 1000 liquidated on each commitment
    // row stays, so cash is what the second row runs out of.
    c().exec(u"UPDATE PrevFinGest SET ImpCassa = ? WHERE Tipo = 'U'"_s, {v(euro(1000))});
    impegno(1, 2);
    const int prima = conta(u"Mandati"_s) + conta(u"MandatiRighe"_s) + conta(u"PrimaNotaTesta"_s);
    claPN pn;
    pagamento(pn, euro(1200));
    for (int r : {11, 12}) {
        claPNRigaF& l = ordine(pn, euro(600), u"M1"_s);
        l.Impegno.Anno = 2024;
        l.Impegno.Numero = 1;
        l.Impegno.Progressivo = r;
    }
    QString msg;
    EXPECT_EQ(pn.Salva(msg), EsitoPN::Fallito);
    // The first row takes 600 of the 1000, so the text names the 400 left for the second. Checking
    // both rows against the untouched forecast would let each of them pass.
    EXPECT_EQ(msg,
              u"Attenzione: L'importo preventivato sulla cassa è inferiore al totale disponibile sul "
              u"Capitolo ("_s +
                  Globale::TestoEuro(euro(400)) + u")\r\n"_s)
        << msg.toStdString();
    // The first row fitted, but it is part of the same order and must not stay behind either.
    EXPECT_EQ(conta(u"Mandati"_s) + conta(u"MandatiRighe"_s) + conta(u"PrimaNotaTesta"_s), prima);
    // The setting is shared by the whole program, so it is put back for the tests that follow. The
    // checks above are EXPECTs, which carry on after a failure, so this line is still reached.
    Globale::Ente().FlPrevCassa = false;
}

TEST_P(SalvaOrdini, DatesAndReferencesOfNewOrders) {
    // Turns on the check that orders of a series follow one another by date. Order 3 is dated 12
    // March and the new one 10 March, so the save must be refused.
    Globale::Ente().FlDataRegMR = true;
    c().exec(u"INSERT INTO Mandati (Anno, Serie, NumReg, DataReg) VALUES (2024, 1, 3, ?)"_s,
             {QDate(2024, 3, 12)});
    impegno(1, 1);
    claPN pn;
    pagamento(pn, euro(100));
    claPNRigaF& l = ordine(pn, euro(100), u"M1"_s, QDate(2024, 3, 10));
    l.Impegno.Anno = 2024;
    l.Impegno.Numero = 1;
    l.Impegno.Progressivo = 11;
    QString msg;
    EXPECT_EQ(pn.Salva(msg), EsitoPN::Fallito);
    EXPECT_EQ(msg, u"La data del Mandato è precedente ai Mandati già emessi\r\n"_s);
    // Switched off again before the second half, which is about references and not about dates.
    Globale::Ente().FlDataRegMR = false;

    // Two new commitment rows tagged N1 and three order links naming them.
    claPN tre;
    testa(tre);
    riga(tre, 5, 1, 2, u"D"_s, euro(300));
    riga(tre, 1, 1, 1, u"A"_s, euro(300));
    for (int i = 0; i < 2; ++i) link(tre, euro(150)).Richiesta.NuovoI = u"N1"_s;
    // The amounts agree, 2 x 150 against 3 x 100, so only the reference can fail: N1 stands for
    // two commitment rows, and the third order has none left.
    for (int i = 0; i < 3; ++i) ordine(tre, euro(100), u"Singolo"_s).Richiesta.ImpMR = u"N1"_s;
    msg.clear();
    EXPECT_EQ(tre.Salva(msg), EsitoPN::Fallito);
    EXPECT_EQ(msg, u"Attenzione, riferimento ad Impegno inesistente sul nuovo Mandato\r\n"_s);
    // The one order counted is number 3, stored at the start of the test.
    EXPECT_EQ(conta(u"Mandati"_s), 1);
}

TEST_P(SalvaOrdini, APaymentOrderCarriesTheCollectionOrderItNames) {
    // A transfer: the bank pays the customers' account back, through a collection
    // order and a payment order of the same save.
    claPN pn;
    testa(pn);
    // Debit and credit fall on the same bank account, so the entry moves 50 out and back in
    // without any party or chapter.
    riga(pn, 1, 1, 1, u"D"_s, euro(50));
    riga(pn, 1, 1, 1, u"A"_s, euro(50));
    claPNRigaF& r = pn.RigheF().Item(pn.RigheF().AddNew());
    r.Richiesta.NuovoR = u"R1"_s;
    r.Reversale.Serie = 1;
    r.Mastro = r.Conto = r.Partita = 1;
    r.Importo = euro(50);
    r.DataReg = QDate(2024, 3, 5);
    r.FlGiroConto = true;
    claPNRigaF& m = ordine(pn, euro(50), u"M1"_s);
    m.FlGiroConto = true;
    // Refers to the collection order by its tag, because its number is not known until the save
    // gives it one. The stored payment order must then carry year, series and number in place of
    // the tag.
    m.Richiesta.RevMR = u"R1"_s;
    QString msg;
    ASSERT_EQ(pn.Salva(msg), EsitoPN::Fatto) << msg.toStdString();
    db::Query q = c().query(u"SELECT AnnoR, SerieR, Reversale FROM Mandati"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.toInt(u"AnnoR"_s), 2024);
    EXPECT_EQ(q.toInt(u"SerieR"_s), 1);
    EXPECT_EQ(q.toInt(u"Reversale"_s), 1);
}

// Adds a member register in a database of its own and an assessment already registered for 1000,
// so that a test only has to build the collection. Here the text in Travaso decides which outside
// register a collection is reported to.
class SalvaRegistri : public Effetti {
  protected:
    void SetUp() override {
        Effetti::SetUp();
        if (IsSkipped()) return;
        Globale::Ente().FlAggAlbo = true;
        // The register is created before its path is handed to the entity's settings, where the
        // save looks for it.
        albo_.crea();
        Globale::Ente().DbAlboPath = albo_.percorso();
        // An assessment of fees: row 1/11 on chapter E 1.2.3.
        c().exec(
            u"INSERT INTO Accertamenti (Anno, NumReg, DataReg, Descrizione, FlChiuso) VALUES (2024, 1, ?, 'Q', 0)"_s,
            {QDate(2024, 1, 10)});
        c().exec(
            u"INSERT INTO AccertamentiRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, "
            u"Voce, "
            u"DataAcc, Accertato, Registrato, Riscosso, Versato, FlChiuso) VALUES (2024, 1, 11, 'E', 1, 2, "
            u"3, 0, "
            u"?, ?, 0, 0, 0, 0)"_s,
            {QDate(2024, 1, 10), v(euro(1000))});
        // Registered by entry 1.
        testata(1, QDate(2024, 1, 15));
        // Link row of 1000 on assessment row 11: the registered amount that later collections draw
        // on.
        c().exec(
            u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Importo, AnnoA, Accertamento, ProgressivoA) "
            u"VALUES (2024, "
            u"1, 1, ?, 2024, 1, 11)"_s,
            {v(euro(1000))});
    }
    // A collection from member 20 by the bank, by a collection order on row 1/11.
    static claPNRigaF& incasso(claPN& pn, const Amount& importo, const QString& travaso) {
        // The first call creates the bank row and the customers row; later calls add their amount
        // to both, so the entry stays balanced. Each call appends a link tagged R1, which puts all
        // collections of the entry into one order. Rows 1 and 2 are found by position, so no other
        // row may be added before them.
        pn.Testa().flNew = true;
        pn.Testa().DataReg = QDate(2024, 3, 5);
        if (pn.righe().Count() == 0) {
            riga(pn, 1, 1, 1, u"D"_s, importo);
            riga(pn, 3, 1, 1, u"A"_s, importo, 20);
        } else {
            pn.righe().Item(1).Importo += importo;
            pn.righe().Item(2).Importo += importo;
        }
        claPNRigaF& l = pn.RigheF().Item(pn.RigheF().AddNew());
        l.Richiesta.NuovoR = u"R1"_s;
        l.Reversale.Serie = 1;
        l.Mastro = l.Conto = l.Partita = 1;
        l.CliFor = 20;
        l.Importo = importo;
        l.DataReg = QDate(2024, 3, 5);
        l.Descrizione = u"Quota"_s;
        l.Accertamento.Anno = 2024;
        l.Accertamento.Numero = 1;
        l.Accertamento.Progressivo = 11;
        l.Travaso = travaso;
        return l;
    }
    prova::AlboProva albo_;
};

TEST_P(SalvaRegistri, ACollectionOnAFeeIsRecordedInTheRegister) {
    UseScriptedPrompt prompt;
    claPN pn;
    incasso(pn, euro(10), u"Albo5"_s);
    QString msg;
    ASSERT_EQ(pn.Salva(msg), EsitoPN::Fatto) << msg.toStdString();
    EXPECT_TRUE(msg.endsWith(u"Aggiornamento delle riscossioni su Albo effettuato\r\n"_s))
        << msg.toStdString();
    // The save replaces the text given by the link. The result must still start with Albo, but not
    // be Albo0, which the next test shows to be the value for a collection tied to no payment.
    const QString travaso = c().scalar(u"SELECT Travaso FROM ReversaliRighe"_s).toString();
    EXPECT_TRUE(travaso.startsWith(u"Albo"_s) && travaso != u"Albo0"_s) << travaso.toStdString();
    // One more than the 2 that the next test finds when no payment is recorded.
    EXPECT_EQ(albo_.pagamenti(), 3);

    // A save refused after its collection leaves the register as it was.
    claPN rifiutata;
    incasso(rifiutata, euro(10), u"Albo5"_s);
    rifiutata.righe().Item(1).Importo = euro(11);  // unbalanced
    rifiutata.righe().Item(2).Importo = euro(11);
    claPNRigaF& estraneo = rifiutata.RigheF().Item(rifiutata.RigheF().AddNew());
    estraneo.Tipo = u"U"_s;  // a link on a chapter the rows do not move
    estraneo.Titolo = 9;
    estraneo.Importo = euro(1);
    msg.clear();
    EXPECT_EQ(rifiutata.Salva(msg), EsitoPN::Fallito);
    // The register is a separate database, so it needs its own check: undoing the entry alone
    // would not bring this count back to 3.
    EXPECT_EQ(albo_.pagamenti(), 3);
}

TEST_P(SalvaRegistri, AFeeMissingIsAskedBeforeTheTransactionAndYesStoresAlbo0) {
    UseScriptedPrompt prompt;
    const QString domanda =
        u"Attenzione, la riscossione è collegata ad una quota non trovata su Albo! Confermi ugualmente la "
        u"registrazione?\nConfermando la registrazione la riscossione non sarà collegata a nussun pagamento "
        u"in Albo!"_s;
    // The answer is queued before the save, since the question comes up while Salva runs.
    prompt->answer(Answer::No);
    claPN no;
    incasso(no, euro(10), u"Albo99"_s);
    QString msg;
    EXPECT_EQ(no.Salva(msg), EsitoPN::Fallito);
    // The whole list is compared, so a question asked twice would fail as well.
    EXPECT_EQ(prompt->texts(), QStringList{domanda});
    EXPECT_EQ(conta(u"Reversali"_s), 0);

    // Forgets the first question, so that the list read after the second save holds only its own.
    prompt->clear();
    prompt->answer(Answer::Yes);
    claPN si;
    incasso(si, euro(10), u"Albo99"_s);
    msg.clear();
    ASSERT_EQ(si.Salva(msg), EsitoPN::Fatto) << msg.toStdString();
    EXPECT_EQ(prompt->texts(), QStringList{domanda});
    EXPECT_TRUE(msg.endsWith(u"Aggiornamento delle riscossioni su Albo effettuato\r\n"_s))
        << msg.toStdString();
    // After a Yes the collection is stored with Albo0 in place of Albo99, and the register still
    // has its 2 payments.
    EXPECT_EQ(c().scalar(u"SELECT Travaso FROM ReversaliRighe"_s).toString(), u"Albo0"_s);
    EXPECT_EQ(albo_.pagamenti(), 2);
    EXPECT_EQ(conta(u"CodaChiamate"_s), 0);
}

TEST_P(SalvaRegistri, WebServiceSharesAndWriteOffs) {
    auto servizi = std::make_shared<testing_servizi::ClientiFornitori>();
    QList<QList<Amount>> quote;  // the fee shares of each payment posted
    // Stands in for the web service: it notes the fee shares of each payment and hands out P1, P2
    // and so on. The list is extended before the id is formed, so numbering starts at 1.
    servizi->inserisciPagamento = [&](const QString&, const claVendamoPagamento& p, const QString&,
                                      QString& id) {
        QList<Amount> q;
        for (const auto& d : p.Dettagli) q << d->Importo;
        quote << q;
        id = u"P"_s + QString::number(quote.size());
        return true;
    };
    servizi->aggiornaPagamentoContabilizzato = [](const QString&, const QString&, bool) { return true; };
    Servizi::InUso<ServiziCliFor> uso(servizi);
    // The save finds the web service enabled through this row.
    c().exec(u"INSERT INTO Abilitazioni (Parametro, Valore) VALUES ('Vendamo', 'https://registro')"_s);
    claPN pn;
    // Both links name fee 44. Their 30 and 20 must reach the service as one payment with a single
    // share of 50, not as two payments or two shares.
    incasso(pn, euro(30), u"VendmQ<Tipo>1</Tipo><ID>44</ID>"_s);
    incasso(pn, euro(20), u"VendmQ<Tipo>1</Tipo><ID>44</ID>"_s);
    QString msg;
    ASSERT_EQ(pn.Salva(msg), EsitoPN::Fatto) << msg.toStdString();
    EXPECT_EQ(quote, QList<QList<Amount>>({{euro(50)}}));
    // Two order rows are stored and MIN picks one text from them. The fee's id has given way to
    // P1, the id returned by the service.
    EXPECT_EQ(c().scalar(u"SELECT MIN(Travaso) FROM ReversaliRighe"_s).toString(), u"VendmP<ID>P1"_s);

    claPN abbuono;
    // The write-off is added before the fee it refers to. The links are taken in order, so the fee
    // is not there yet and the save is refused.
    incasso(abbuono, euro(5), u"VendmA<IdQuota>44</IdQuota>"_s);
    incasso(abbuono, euro(30), u"VendmQ<Tipo>1</Tipo><ID>44</ID>"_s);
    msg.clear();
    EXPECT_EQ(abbuono.Salva(msg), EsitoPN::Fallito);
    EXPECT_TRUE(msg.endsWith(u"N.B. La quota di riferimento deve precedere l'abbuono nella registrazione."_s))
        << msg.toStdString();
}

TEST_P(SalvaRegistri, APagoPAPaymentMustCoverItsRows) {
    // Only AggiornaPagoPaVersamenti decides anything here; the other answers are fixed so that
    // they do not get in the way.
    struct PagoPA : ServiziPagoPA {
        void AggiornamentiAutomatici(const QStringList&) override {}
        void ImpostaPagoPA() override {}
        bool ControllaPagoPaRiga(int, bool) override { return true; }
        // Payment 9 of 100.00 against the rows stored so far.
        bool AggiornaPagoPaVersamenti(int id) override {
            // The sum is read while the save is still under way. One row of 60 stays within 100,
            // but two make 120, and the false returned then must stop the save.
            const Amount righe = Globale::ConnessioneEnte().scalarAmount(
                u"SELECT SUM(Importo) FROM ReversaliRighe WHERE IdPagoPaVersamento = ?"_s, {id});
            return righe <= Amount::fromUnits(100);
        }
        int TrovaIdPagoPaVersamento(const QString&, const QString&) override { return 0; }
        bool PosizioneCancellata(int, int) override { return false; }
    };
    Servizi::InUso<ServiziPagoPA> uso(std::make_shared<PagoPA>());
    c().exec(u"INSERT INTO Abilitazioni (Parametro, Valore) VALUES ('PagoPA', '1')"_s);
    claPN pn;
    // The empty Travaso keeps both registers out of this test. The reference returned by incasso
    // is used to tie each link to payment 9.
    incasso(pn, euro(60), {}).IdPagoPaVersamento = 9;
    incasso(pn, euro(60), {}).IdPagoPaVersamento = 9;
    QString msg;
    EXPECT_EQ(pn.Salva(msg), EsitoPN::Fallito);
    EXPECT_EQ(msg, u"Attenzione, errore durante l'aggiornamento del versamento PagoPA\r\n"_s);
    // The order rows had to be stored for the sum to see them, so an empty table shows that they
    // were taken back.
    EXPECT_EQ(conta(u"Reversali"_s), 0);
}

// Suites go by the name used in TEST_P. SalvaImpegni and SalvaOrdini are the same class under two
// names, yet each needs its own instantiation for its tests to run.
INSTANTIATE_TEST_SUITE_P(Tipi, SalvaImpegni, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });
INSTANTIATE_TEST_SUITE_P(Tipi, SalvaOrdini, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });
INSTANTIATE_TEST_SUITE_P(Tipi, SalvaRegistri, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace
