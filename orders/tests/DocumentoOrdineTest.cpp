// The order document without a window: the row rules of a request from code,
// the number the key refuses, the ordered totals after its writes, and orders
// and commitments created at once by several sessions, on both kinds of
// database.

#include "charts/tests/EnteProva.h"
#include "commitments/DocumentoImpAcc.h"
#include "common/db/Db.h"
#include "common/db/MappaRecord.h"
#include "common/db/TotaliCapitolo.h"
#include "common/run/RunState.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "journal/tests/GiornaleProva.h"
#include "orders/DocumentoOrdine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;
using prova::euro;

namespace {

// The order headers' mappings (and every other one linked here) fit the catalogue.
TEST(DocumentoOrdine, MappingTablesFitTheCatalogue) {
    // Compared with an empty list, not just tested for emptiness, so that a failure prints what
    // the check returned.
    EXPECT_EQ(Mappa::controlla(Mappa::tutte()), QStringList());
}

// Each test works on a body of its own for the year 2025, with scripted answers in place of
// dialogs. The helpers write the commitment and build the requests that the tests share.
class DocumentoOrdineTest : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
    }
    // The pause is a static setting and would outlast the test that sets it, slowing down the ones
    // after it.
    void TearDown() override { DocumentoOrdine::ImpostaPausaDopoNumero(0); }
    db::Connection& c() { return ente_->c(); }

    // Commitment 7 with row 1 of `importo`, of which `liquidato` liquidated.
    void impegno(qint64 importo, qint64 liquidato) {
        // The commitment is linked to a journal entry that liquidates part of it, and orders are
        // limited by that part. With impegno(100, 60) an order of 60 passes and one of 61 is
        // refused, although 100 was committed.
        c().exec(
            u"INSERT INTO Impegni (Anno, NumReg, DataReg, FlResiduo, FlChiuso) VALUES (2025, 7, ?, 0, 0)"_s,
            {QDate(2025, 1, 10)});
        c().exec(
            u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, "
            u"DataImp, Impegnato, FlChiuso) VALUES (2025, 7, 1, 'U', 1, 1, 1, 1, ?, ?, 0)"_s,
            {QDate(2025, 1, 10), QVariant::fromValue(euro(importo))});
        c().exec(u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg) VALUES (2025, 1, ?)"_s,
                 {QDate(2025, 1, 12)});
        // AnnoI, Impegno and ProgressivoI point at row 1 of commitment 7; this link is what makes
        // the amount count as liquidated.
        c().exec(
            u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Importo, AnnoI, Impegno, ProgressivoI) "
            u"VALUES (2025, 1, 1, ?, 2025, 7, 1)"_s,
            {QVariant::fromValue(euro(liquidato))});
        // Written by hand, as a bulk write: the chapter totals rebuilt.
        TotaliCapitolo::Ricostruisci(c());
    }
    // A request complete but for its rows: cash account 1/1/1, party 10, dated 1 February 2025.
    // The caller adds the rows, or sets the giro-conto flag for rows without a reference.
    static RichiestaDocumento ordine(TipoDocumento tipo, int serie = 1) {
        RichiestaDocumento r;
        r.Tipo = tipo;
        r.Serie = serie;
        r.DataReg = QDate(2025, 2, 1);
        r.Descrizione = u"Pagamento"_s;
        r.Mastro = r.Conto = r.Partita = 1;
        r.CliFor = 10;
        return r;
    }
    // The text is put after FROM as it stands, so it must be a table name known to the test and
    // never a value.
    int conta(const QString& tabella) { return int(c().scalarInt(u"SELECT COUNT(*) FROM "_s + tabella)); }

    UseScriptedPrompt prompt_;
    std::unique_ptr<prova::EnteProva> ente_;
};

TEST_P(DocumentoOrdineTest, RowRulesOfARequestFromCode) {
    impegno(100, 60);
    // A case with an empty message must create the order; the others must be refused with exactly
    // that text.
    struct Caso {
        const char* nome;
        qint64 importo;
        bool riferimento;
        QString messaggio;   // empty: created
        qint64 seconda = 0;  // a second row on the same commitment row
    };
    // The last case has rows of 40 and 30, each below the 60 available, but 70 together. The check
    // must therefore add up the rows of the request that use the same commitment row.
    const Caso casi[] = {
        {"within what was liquidated", 60, true, {}},
        {"above the commitment's remainder", 61, true,
         u"L'importo della riga supera l'importo residuo sull'Impegno\r\n"_s},
        {"no commitment nor assessment", 10, false, u"Manca l'impegno o l'accertamento\r\n"_s},
        {"no amount", 0, true, u"Manca l'importo\r\n"_s},
        {"two rows each within the remainder, together above it", 40, true,
         u"L'importo della riga supera l'importo residuo sull'Impegno\r\n"_s, 30},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        // Taken before the call so that a refusal can be shown to leave both tables as they were.
        const int prima = conta(u"Mandati"_s), righePrima = conta(u"MandatiRighe"_s);
        RichiestaDocumento r = ordine(TipoDocumento::Mandato);
        RigaRichiesta l;
        l.Importo = euro(k.importo);
        // The reference is year, series, number and row. Commitments have no series, hence the 0.
        if (k.riferimento) l.Impegno = {2025, 0, 7, 1};
        r.Righe << l;
        if (k.seconda != 0) {
            // The same request row is reused with another amount, so the second row keeps the
            // reference to the commitment.
            l.Importo = euro(k.seconda);
            r.Righe << l;
        }
        DocumentoOrdine d(TipoOrdine::Mandato);
        QString msg;
        const auto fatto = d.Crea(r, msg);
        if (k.messaggio.isEmpty()) {
            ASSERT_TRUE(fatto) << msg.toStdString();
            // The first order of series 1 takes number 1. The row part is 0 because the reference
            // names the whole document.
            EXPECT_EQ(fatto->documento, (RiferimentoDocumento{2025, 1, 1, 0}));
            EXPECT_EQ(c().scalarInt(u"SELECT Impegno FROM MandatiRighe WHERE Progressivo = ?"_s,
                                    {fatto->progressivi.value(0)}),
                      7);
            // The row's amount now counts against the commitment.
            c().exec(u"DELETE FROM MandatiRighe"_s);
            // The accepted order is removed again, so that the next cases find the whole 60 still
            // available.
            c().exec(u"DELETE FROM Mandati"_s);
        } else {
            EXPECT_FALSE(fatto);
            EXPECT_EQ(msg, k.messaggio);
            EXPECT_EQ(conta(u"Mandati"_s), prima);
            EXPECT_EQ(conta(u"MandatiRighe"_s), righePrima);
        }
    }
}

TEST_P(DocumentoOrdineTest, ANumberTheKeyRefusesIsToldAndTheNextAttemptTakesAFreshOne) {
    // Number 5 of series 2 is already in the table; the order below will try to use it.
    c().exec(u"INSERT INTO Reversali (Anno, Serie, NumReg, DataReg) VALUES (2025, 2, 5, ?)"_s,
             {QDate(2025, 1, 5)});
    DocumentoOrdine d(TipoOrdine::Reversale);
    d.Nuovo(2);
    // Clears what Nuovo prepared, so that the header holds just the values set here, including the
    // number already taken.
    d.Testa = {};
    d.Testa.Anno = 2025;
    d.Testa.Serie = 2;
    d.Testa.NumReg = 5;  // proposed earlier, taken meanwhile
    d.Testa.DataReg = QDate(2025, 2, 1);
    d.Testa.Mastro = 1;
    d.Testa.CliFor = 10;
    // A giro-conto order needs no commitment or assessment on its rows, so a row with an amount
    // alone is enough.
    d.Testa.FlGiroConto = true;
    GridRow r = d.AggiungiRiga();
    (void)r.setValue(u"Importo"_s, QVariant::fromValue(euro(3)));
    // Puts the edited row back into the order's buffer, from which Salva takes what it writes.
    ASSERT_TRUE(d.Righe.updateRow(r));
    QString msg;
    EXPECT_FALSE(d.Salva(msg));
    EXPECT_EQ(
        msg,
        u"Attenzione, il numero 5 della serie 2 è già stato assegnato ad un altro documento: riprovare."_s);
    // The header was refused by the key, so no row may have been stored for it either.
    EXPECT_EQ(conta(u"ReversaliRighe"_s), 0);
    // The edits are kept; a fresh number is taken at the next attempt.
    EXPECT_EQ(d.Righe.topRowCount(), 1);
    // Number 0 asks Salva to take a new one: the highest in series 2 is 5, so the order becomes 6.
    d.Testa.NumReg = 0;
    ASSERT_TRUE(d.Salva(msg)) << msg.toStdString();
    EXPECT_EQ(d.Testa.NumReg, 6);
    EXPECT_EQ(conta(u"ReversaliRighe"_s), 1);
}

// Two sessions load the same order: the second save is refused with nothing
// of it written.
TEST_P(DocumentoOrdineTest, AnOrderSavedByAnotherSessionSinceItsLoadIsNotWrittenOver) {
    RichiestaDocumento r = ordine(TipoDocumento::Reversale);
    r.FlGiroConto = true;
    RigaRichiesta l;
    l.Importo = euro(3);
    r.Righe << l;
    DocumentoOrdine nuovo(TipoOrdine::Reversale);
    QString msg;
    ASSERT_TRUE(nuovo.Crea(r, msg)) << msg.toStdString();
    DocumentoOrdine primo(TipoOrdine::Reversale), secondo(TipoOrdine::Reversale);
    // Both sessions must load before either saves, otherwise the second would already hold the
    // newer stamp and its save would pass.
    ASSERT_TRUE(primo.Carica(2025, 1, 1));
    ASSERT_TRUE(secondo.Carica(2025, 1, 1));
    primo.Testa.Descrizione = u"Primo"_s;
    ASSERT_TRUE(primo.Salva(msg)) << msg.toStdString();
    secondo.Testa.Descrizione = u"Secondo"_s;
    EXPECT_FALSE(secondo.Salva(msg));
    // Just the beginning is compared, since the message goes on with details of the other save.
    EXPECT_TRUE(msg.startsWith(u"Attenzione, la reversale nr.1 è stata modificata da "_s))
        << msg.toStdString();
    EXPECT_EQ(c().scalar(u"SELECT Descrizione FROM Reversali"_s).toString(), u"Primo"_s);
    // Loading again brings in the first session's save and its stamp; the same edit is then
    // accepted.
    ASSERT_TRUE(secondo.Carica(2025, 1, 1));
    secondo.Testa.Descrizione = u"Secondo"_s;
    ASSERT_TRUE(secondo.Salva(msg)) << msg.toStdString();
    EXPECT_EQ(c().scalar(u"SELECT Descrizione FROM Reversali"_s).toString(), u"Secondo"_s);
}

// The order window's grid writes through the order it holds: a new header with
// the number the window took, rows added (their row number given back) and
// changed, the header changed with the other columns as stored, refused once
// another session saved the order, the order deleted.
TEST_P(DocumentoOrdineTest, TheWindowsGridWritesThroughTheHeldOrder) {
    DocumentoOrdine d(TipoOrdine::Reversale);
    GridWriter& w = *d.ScrittoreEditore();
    // The header and its row are written in one transaction of the caller, as the grid does, and
    // committed together.
    db::Transaction t(c());
    (void)w.insert(c(), u"Reversali"_s,
                   {{u"anno"_s, 2025},
                    {u"serie"_s, 1},
                    {u"numreg"_s, 4},
                    {u"DataReg"_s, QDate(2025, 3, 1)},
                    {u"FlGiroConto"_s, true},
                    {u"Descrizione"_s, u"Canone"_s}},
                   {});
    // Naming Progressivo as the key column makes insert return the new row's number. The header
    // was inserted without one, and its result is ignored.
    const qint64 riga = w.insert(
        c(), u"ReversaliRighe"_s,
        {{u"Anno"_s, 2025}, {u"Serie"_s, 1}, {u"NumReg"_s, 4}, {u"Importo"_s, QVariant::fromValue(euro(3))}},
        u"Progressivo"_s);
    t.commit();
    EXPECT_GT(riga, 0);
    EXPECT_EQ(c().scalarInt(u"SELECT Progressivo FROM ReversaliRighe WHERE NumReg = 4"_s), riga);
    w.update(c(), u"ReversaliRighe"_s, {{u"Progressivo"_s, riga}},
             {{u"Importo"_s, QVariant::fromValue(euro(5))}});
    EXPECT_EQ(c().scalarAmount(u"SELECT Importo FROM ReversaliRighe WHERE NumReg = 4"_s), euro(5));
    // Changes a column behind the order's back without moving its stamp. The next header update is
    // therefore accepted, and it must write the description without putting the old Note back.
    c().exec(u"UPDATE Reversali SET Note = 'Scritta altrove' WHERE NumReg = 4"_s);
    const QVariantMap chiave{{u"Anno"_s, 2025}, {u"Serie"_s, 1}, {u"NumReg"_s, 4}};
    w.update(c(), u"Reversali"_s, chiave, {{u"Descrizione"_s, u"Affitto"_s}});
    EXPECT_EQ(c().scalar(u"SELECT Descrizione FROM Reversali"_s).toString(), u"Affitto"_s);
    EXPECT_EQ(c().scalar(u"SELECT Note FROM Reversali"_s).toString(), u"Scritta altrove"_s);

    // Another session's save moves the order's stamp on.
    c().exec(u"UPDATE Reversali SET Revisione = Revisione + 1, ModUtente = 'altro' WHERE NumReg = 4"_s);
    // The order held by the writer still has the old stamp, so the write is refused by an
    // exception and the amount stays at 5.
    EXPECT_THROW(w.update(c(), u"ReversaliRighe"_s, {{u"Progressivo"_s, riga}},
                          {{u"Importo"_s, QVariant::fromValue(euro(9))}}),
                 InfrastructureError);
    EXPECT_EQ(c().scalarAmount(u"SELECT Importo FROM ReversaliRighe WHERE NumReg = 4"_s), euro(5));
    // The reload takes over the new stamp; without it the removal would be made from an outdated
    // order.
    ASSERT_TRUE(d.Carica(2025, 1, 4));
    w.remove(c(), u"Reversali"_s, chiave);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM Reversali"_s), 0);
    // Removing the header through the writer takes the detail rows along.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM ReversaliRighe"_s), 0);
    // The writer belongs to a collection order, and a write to the payment order table ends in an
    // exception.
    EXPECT_THROW(w.update(c(), u"Mandati"_s, chiave, {{u"Descrizione"_s, u"X"_s}}), InfrastructureError);
}

// The ordered totals the cash check reads follow the engine's writes: an order
// created, its date changed and saved, a row deleted, the order deleted; after
// each the rebuild finds nothing to mend.
TEST_P(DocumentoOrdineTest, TheOrderedTotalsFollowTheEnginesWrites) {
    impegno(100, 60);
    // Adds up the ordered side (O) of chapter 1 to the given day, that day included. COALESCE
    // turns the null sum of no rows into zero.
    const auto ordinato = [&](const QDate& al) {
        return c().scalarAmount(
            u"SELECT COALESCE(SUM(Importo), 0) FROM TotaliCapitolo WHERE Lato = 'O' AND Anno = 2025 AND "
            u"Capitolo = 1 AND Data <= ?"_s,
            {al});
    };
    RichiestaDocumento r = ordine(TipoDocumento::Mandato);
    RigaRichiesta l;
    l.Impegno = {2025, 0, 7, 1};
    l.Importo = euro(25);
    r.Righe << l;
    l.Importo = euro(15);
    r.Righe << l;
    DocumentoOrdine d(TipoOrdine::Mandato);
    QString msg;
    const auto fatto = d.Crea(r, msg);
    ASSERT_TRUE(fatto) << msg.toStdString();
    // Rows of 25 and 15 on the same commitment row make 40, within the 60 liquidated.
    EXPECT_EQ(ordinato(QDate(2025, 12, 31)), euro(40));
    // The rebuild returns how many totals it had to mend; 0 means that the engine's own writes had
    // already left them right.
    EXPECT_EQ(TotaliCapitolo::Ricostruisci(c()), 0);

    ASSERT_TRUE(d.Carica(2025, 1, 1));
    d.Testa.DataReg = QDate(2025, 3, 1);
    ASSERT_TRUE(d.Salva(msg)) << msg.toStdString();
    // The date moved from 1 February to 1 March, so the 40 must be gone from the total at the end
    // of February and be back the day after.
    EXPECT_EQ(ordinato(QDate(2025, 2, 28)), Amount());
    EXPECT_EQ(ordinato(QDate(2025, 3, 1)), euro(40));
    EXPECT_EQ(TotaliCapitolo::Ricostruisci(c()), 0);

    ASSERT_TRUE(d.Carica(2025, 1, 1));
    // The row numbers come in the order of the request, so index 1 is the row of 15 and 25
    // remains.
    ASSERT_TRUE(d.EliminaRiga(fatto->progressivi.value(1), msg)) << msg.toStdString();
    EXPECT_EQ(ordinato(QDate(2025, 12, 31)), euro(25));
    EXPECT_EQ(TotaliCapitolo::Ricostruisci(c()), 0);

    ASSERT_TRUE(d.Carica(2025, 1, 1));
    ASSERT_TRUE(d.Elimina(msg)) << msg.toStdString();
    EXPECT_EQ(ordinato(QDate(2025, 12, 31)), Amount());
    EXPECT_EQ(TotaliCapitolo::Ricostruisci(c()), 0);
}

// The order window's checks of its grid's rows, made by the engine: a header
// row's dates, cash account and party; a row's reference and amount against
// the commitment's remainder, a giro-conto header's row losing its references.
TEST_P(DocumentoOrdineTest, TheEditorsChecksOfItsRows) {
    impegno(100, 60);
    DocumentoOrdine d(TipoOrdine::Mandato);
    // Loads a buffer with one in-memory row and returns that row. The first column serves as the
    // key, so the lists passed in begin with an ID. The null connection is enough because nothing
    // is read from the database.
    const auto riga = [](GridBuffer& b, const QStringList& colonne, const QVariantList& valori) {
        b.setBands({[&] {
            GridBand band = GridBand::inMemory(u"Righe"_s, colonne, {valori});
            band.keyColumns = {colonne.first()};
            return band;
        }()});
        b.load(nullptr);
        return b.topRow(0);
    };
    struct CasoTesta {
        const char* nome;
        QDate data, valuta;
        int conto, cliFor;
        QString messaggio;  // empty: accepted
    };
    // The commitment year is 2025, so 31 December 2024 falls just outside it. The value date of 31
    // January is one day before the order's, and the last case shows that two missing fields are
    // reported together, in this order.
    const CasoTesta teste[] = {
        {"complete", QDate(2025, 2, 1), {}, 1, 10, {}},
        {"outside the year",
         QDate(2024, 12, 31),
         {},
         1,
         10,
         u"La data del Mandato non è compresa nell'anno di competenza\r\n"_s},
        {"value date before the order's", QDate(2025, 2, 1), QDate(2025, 1, 31), 1, 10,
         u"La data Valuta è inferiore al 01/02/2025\r\n"_s},
        {"no cash account nor party",
         QDate(2025, 2, 1),
         {},
         0,
         0,
         u"Manca il Conto Cassa\r\nManca l'Anagrafica\r\n"_s},
    };
    for (const CasoTesta& k : teste) {
        SCOPED_TRACE(k.nome);
        GridBuffer b;
        // Zeros in the case table become null cells, the way an unfilled field looks in the grid.
        // The order number is null as well.
        GridRow t =
            riga(b,
                 {u"ID"_s, u"Anno"_s, u"Serie"_s, u"NumReg"_s, u"DataReg"_s, u"DataVal"_s, u"DesPdcEP"_s,
                  u"CliFor"_s},
                 {1, 2025, 1, QVariant(), k.data, k.valuta.isValid() ? QVariant(k.valuta) : QVariant(),
                  k.conto ? QVariant(u"Cassa"_s) : QVariant(), k.cliFor ? QVariant(k.cliFor) : QVariant()});
        QString msg;
        EXPECT_EQ(d.ControllaTestataEditore(t, true, false, msg), k.messaggio.isEmpty());
        EXPECT_EQ(msg, k.messaggio);
    }
    struct CasoRiga {
        const char* nome;
        qint64 importo;
        bool riferimento, giroConto;
        QString messaggio;
    };
    // The limit is the same as for requests from code: 60 passes and 61 does not. The giro-conto
    // case sets a reference and is accepted, because the check takes it away.
    const CasoRiga righe[] = {
        {"within what was liquidated", 60, true, false, {}},
        {"above the commitment's remainder", 61, true, false,
         u"L'importo della riga supera l'importo residuo sull'Impegno\r\n"_s},
        {"no commitment nor assessment", 10, false, false, u"Manca l'impegno o l'accertamento\r\n"_s},
        {"no amount", 0, true, false, u"Manca l'importo\r\n"_s},
        {"a giro-conto order's row refers to nothing", 10, true, true, {}},
    };
    for (const CasoRiga& k : righe) {
        SCOPED_TRACE(k.nome);
        GridBuffer bt;
        // The row check gets the header row too: the giro-conto flag decides whether a reference
        // is needed at all.
        GridRow t = riga(bt, {u"ID"_s, u"FlGiroConto"_s, u"DataReg"_s}, {1, k.giroConto, QDate(2025, 2, 1)});
        GridRow r = d.AggiungiRiga();
        (void)r.setValue(u"Importo"_s, QVariant::fromValue(euro(k.importo)));
        // Without this step the three reference cells stay empty, which is the case of a row that
        // names neither commitment nor assessment.
        if (k.riferimento)
            for (const auto& [col, v] :
                 {std::pair{u"AnnoI"_s, 2025}, {u"Impegno"_s, 7}, {u"ProgressivoI"_s, 1}})
                (void)r.setValue(col, v);
        QString msg, cassa;
        EXPECT_EQ(d.ControllaRigaEditore(r, t, msg, cassa), k.messaggio.isEmpty());
        EXPECT_EQ(msg, k.messaggio);
        EXPECT_TRUE(cassa.isEmpty());
        if (k.giroConto) {
            // The reference was filled in above, so a null here proves that the check itself
            // cleared it.
            EXPECT_TRUE(r.value(u"Impegno"_s).isNull());
        }
    }
}

// Four sessions create commitments and orders of both kinds at once; the
// second round pauses between an order's number and its insert.
TEST_P(DocumentoOrdineTest, SessionsCreatingAtOnceGetDistinctConsecutiveNumbers) {
    // The options are read once here; each thread then opens a connection of its own with them and
    // shares none.
    const db::ConnectionOptions opzioni = c().options();
    constexpr int kSessioni = 4, kDocumenti = 150;
    for (const int pausa : {0, 5}) {
        SCOPED_TRACE(pausa);
        DocumentoOrdine::ImpostaPausaDopoNumero(pausa);
        // The pause makes each order slower, so the second round creates 15 documents of each
        // family per session instead of 150.
        const int documenti = pausa == 0 ? kDocumenti : kDocumenti / 10;
        // Atomic because the sessions count their failures at the same time.
        std::atomic<int> errori{0};
        std::vector<std::thread> sessioni;
        for (int s = 0; s < kSessioni; ++s)
            sessioni.emplace_back([&, s] {
                // An exception that left a thread's function would end the whole process, so it is
                // turned into a test failure here.
                try {
                    auto cn = db::Connection::open(opzioni);
                    DocumentoImpAcc impegni(Lato::Impegni, cn.get()),
                        accertamenti(Lato::Accertamenti, cn.get());
                    DocumentoOrdine mandati(TipoOrdine::Mandato, cn.get()),
                        reversali(TipoOrdine::Reversale, cn.get());
                    for (int i = 0; i < documenti; ++i) {
                        QString msg;
                        // Carried-over documents and giro-conto orders: rows whose checks
                        // read nothing beyond the session's own connection.
                        RichiestaDocumento d;
                        // Even turns create a commitment and then a payment order, odd turns an
                        // assessment and then a collection order. The sessions thus compete for
                        // the numbers of four tables.
                        d.Tipo = i % 2 ? TipoDocumento::Accertamento : TipoDocumento::Impegno;
                        d.FlResiduo = true;
                        // Dated in the year before the body's, as fits a document marked as
                        // carried over.
                        d.DataReg = QDate(2024, 12, 1);
                        RigaRichiesta l;
                        l.Tipo = i % 2 ? u"E"_s : u"U"_s;
                        l.Titolo = l.Categoria = l.Capitolo = 1;
                        l.Importo = euro(1 + s);
                        d.Righe << l;
                        if (!(i % 2 ? accertamenti : impegni).Crea(d, msg)) ++errori;
                        // The helper's default series is 1, so the sessions all draw order numbers
                        // from the same series.
                        RichiestaDocumento o =
                            ordine(i % 2 ? TipoDocumento::Reversale : TipoDocumento::Mandato);
                        o.FlGiroConto = true;
                        RigaRichiesta r;
                        r.Importo = euro(1 + s);
                        o.Righe << r;
                        if (!(i % 2 ? reversali : mandati).Crea(o, msg)) ++errori;
                    }
                } catch (const std::exception& e) {
                    ADD_FAILURE() << e.what();
                    ++errori;
                }
            });
        // The threads use locals of this function by reference, so they must have ended before the
        // results are read and the loop turn closes.
        for (std::thread& t : sessioni) t.join();
        EXPECT_EQ(errori.load(), 0);
        for (const QString& tabella : {u"Impegni"_s, u"Accertamenti"_s, u"Mandati"_s, u"Reversali"_s}) {
            SCOPED_TRACE(tabella.toStdString());
            std::vector<int> numeri;
            db::Query q = c().query(u"SELECT NumReg FROM "_s + tabella + u" ORDER BY NumReg"_s);
            while (q.next()) numeri.push_back(int(q.integer(0)));
            // Sorted numbers must equal their position plus one, which catches gaps and duplicates
            // alike: 1, 2, 4 fails at the third place, and so does 1, 2, 2. In the second round
            // the check covers the documents of both rounds.
            for (size_t i = 0; i < numeri.size(); ++i) ASSERT_EQ(numeri[i], int(i) + 1);
        }
    }
    // Even turns make commitments and payment orders, odd ones the other kinds.
    const auto pari = [](int n) { return (n + 1) / 2; };
    // Turns are counted from 0, so 150 of them hold 75 even ones and 15 hold 8. Four sessions make
    // 4 × (75 + 8) = 332 documents of the first kinds, and 4 × 165 − 332 = 328 of the others.
    const int primi = kSessioni * (pari(kDocumenti) + pari(kDocumenti / 10));
    const int secondi = kSessioni * (kDocumenti + kDocumenti / 10) - primi;
    EXPECT_EQ(conta(u"Impegni"_s), primi);
    EXPECT_EQ(conta(u"Mandati"_s), primi);
    // Each order was created with one row, so rows and headers must be equal in number.
    EXPECT_EQ(conta(u"MandatiRighe"_s), primi);
    EXPECT_EQ(conta(u"Accertamenti"_s), secondi);
    EXPECT_EQ(conta(u"Reversali"_s), secondi);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DocumentoOrdineTest, SORVANE_BOTH_KINDS, KindName());

}  // namespace
