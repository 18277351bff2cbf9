// The posting of receipts and passive receipts: the entry of one receipt with
// its new assessment or commitment and its order, the checks before anything is
// written, and a run posted whole or not at all.

#include "common/run/Ricerche.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/ucoData.h"
#include "invoices/ContabilizzaRicevute.h"
#include "invoices_window/frmContRic.h"
#include "invoices_window/tests/ContabilizzazioneProva.h"
#include "lookups/ucoSerie.h"
#include "treasury/claDistinta.h"
#include "treasury/claOI.h"
#include "treasury/claT2000.h"
#include "treasury/tests/FlussoProva.h"
#include "updater/CreazioneDatabase.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

using namespace prova;

namespace {

// Posts receipts, passive receipts and invoices on a prepared database, then checks the journal
// entries, assessments, commitments, orders and treasury files that come out. ricevuta() and
// accertamento() store the input, postaR() runs the posting, and numPNR() and righe() read back
// what it wrote. Prompt answers must be queued before the run that asks for them, and messaggi_
// holds the text of the last run, so it is checked before the next one. Tests of a refusal compare
// conteggi() before and after the run. Two further fixtures add the window with its user rights
// and the readers of order totals and export files.
class RicevuteProvaBase : public ContabilizzazioneProva {
  protected:
    void SetUp() override {
        ContabilizzazioneProva::SetUp();
        // A skip in the base SetUp returns from that function alone, so this override has to stop
        // by itself before it inserts anything.
        if (IsSkipped()) return;
        // A service on an expense account of chapter U 1.2.5 for passive receipts.
        conto(60, 1, 1, "C", "", true);
        // A second account beside 10.1.1. accertamento() registers its entry on 10.1.2, so a test
        // can tell whether the posting took the customer's account from that entry or from the
        // registry.
        conto(10, 1, 2, "A", "C", false);
        c().exec(
            u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura) "
            u"VALUES ('U', 1, 2, 5, 0, 'Cap', 'A')"_s);
        // The budget of 1000000, for both the amount and the cash column, stays far above the
        // 1000.00 that the tests commit on this chapter.
        c().exec(
            u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, Importo, ImpCassa) "
            u"VALUES (2025, 'U', 1, 2, 5, 0, ?, ?)"_s,
            {v(Amount::fromUnits(1000000)), v(Amount::fromUnits(1000000))});
        // The service joins the two sides of a posting: 60.1.1 is the account of the journal row
        // and U 1.2.5 the chapter of the commitment, so a receipt row needs to name just SPE.
        c().exec(
            u"INSERT INTO TabPrestazioni (Codice, Descrizione, TipoPrestazione, Mastro, Conto, Partita, "
            u"Tipo, "
            u"Titolo, Categoria, Capitolo, Voce) VALUES ('SPE', 'Spesa', 'S', 60, 1, 1, 'U', 1, 2, 5, 0)"_s);
    }
    // One row of a receipt: a service, or an assessment row collected.
    struct RigaR {
        const char* importo;
        // A row written with its amount alone, as {"10.00"}, is a row for service SRV.
        const char* codice = "SRV";
        // Number and progressive of the assessment row collected, which go into NumRegA and
        // ProgressivoA. Both stay 0 on a row that is for a service.
        int acc = 0, prog = 0;
    };
    // Receipt num of series serie, collected on the cash account.
    void ricevuta(int num, std::initializer_list<RigaR> righe, int serie = 3, const QString& tipo = u"R"_s,
                  const QString& iuv = {}) {
        claRicevute t;
        t.Anno = 2025;
        t.Tipo = tipo;
        t.IvaReg = serie;
        t.NumReg = num;
        // The date lies inside the range of scelteR(), 1 January to 10 March, and differs from its
        // registration date, so tests can see which of the two dates an entry took.
        t.DataReg = QDate(2025, 3, 1);
        t.CliFor = 1;
        // 15.1.1 is the cash account: the expected entries carry it on side D for a receipt and on
        // side A for a passive one.
        t.Mastro = 15, t.Conto = 1, t.Partita = 1;
        t.IUV = iuv;
        // The heading goes in before its rows, which repeat its year, type, series and number to
        // belong to it.
        t.Inserisci();
        for (const RigaR& x : righe) {
            RigaRicevuta r;
            r.Anno = 2025;
            r.Tipo = tipo;
            r.IvaReg = serie;
            r.NumReg = num;
            r.Importo = imp(x.importo);
            r.Codice = QString::fromLatin1(x.codice);
            r.NumRegA = x.acc;
            r.ProgressivoA = x.prog;
            r.Descrizione = u"Riga"_s;
            claRicevute::InserisciRiga(c(), r);
        }
    }
    // Selections that succeed as they are with the receipts of ricevuta(). Tests change one field
    // of the copy returned to reach a given check.
    static ScelteContabilizzaRicevute scelteR(bool passive = false) {
        ScelteContabilizzaRicevute s;
        s.RicevutePassive = passive;
        s.DallaData = u"01/01/2025"_s;
        s.AllaData = u"10/03/2025"_s;
        s.DataReg = u"10/03/2025"_s;
        // This is the series of the orders to be made, not of the receipts, which ricevuta() puts
        // in series 3 by default. The order queries look for Serie = 1 for this reason.
        s.Serie = 1;
        return s;
    }
    bool postaR(const ScelteContabilizzaRicevute& s) {
        prompt_->answer(Answer::Yes);
        // The name still means the posting class here, because the fixture of the same name is
        // declared further down. If this helper moved below that fixture, the class would have to
        // be written with a leading "::".
        ContabilizzaRicevute run(s);
        const bool ok = run.Esegui();
        // The messages are kept whatever the result, since the tests of a failed run check them as
        // well.
        messaggi_ = run.Messaggi();
        return ok;
    }
    // Reads the entry number written on the receipt; a receipt that has not been posted gives 0.
    // The year is not part of the search, which is enough while ricevuta() stores everything in
    // 2025.
    int numPNR(int num, int serie = 3, const QString& tipo = u"R"_s) {
        return int(conta(u"SELECT NumPN FROM Ricevute WHERE Tipo = ? AND IvaReg = ? AND NumReg = ?"_s,
                         {tipo, serie, num}));
    }
    // An assessment of 2025 with one row of 500.00 on chapter E 1.2.3, registered by
    // entry 90 + num on the customer's second account (not the one of the registry).
    void accertamento(int num) {
        c().exec(
            u"INSERT INTO Accertamenti (Anno, NumReg, DataReg, Descrizione, CliFor, FlChiuso) VALUES (2025, "
            u"?, ?, "
            u"'A', 1, 0)"_s,
            {num, QDate(2025, 2, 1)});
        // Assessed and registered amounts are both 500.00. The registered one is the limit that a
        // collection is held against: 150.00 passes, 600.00 is refused.
        c().exec(
            u"INSERT INTO AccertamentiRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, "
            u"Voce, "
            u"DataAcc, Accertato, Registrato) VALUES (2025, ?, 1, 'E', 1, 2, 3, 0, ?, ?, ?)"_s,
            {num, QDate(2025, 2, 1), v(imp("500")), v(imp("500"))});
        // Assessment 5 is registered by entry 95. The heading, the account row and the financial
        // row below share this number.
        const int pn = 90 + num;
        c().exec(
            u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Descrizione) VALUES (2025, ?, ?, 'Fattura')"_s,
            {pn, QDate(2025, 2, 1)});
        // The row that gives the customer's account: a posting that collects the assessment is
        // expected to credit 10.1.2, as written here.
        c().exec(
            u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, Segno, Importo, "
            u"CliFor) "
            u"VALUES (2025, ?, 1, 10, 1, 2, 'D', ?, 1)"_s,
            {pn, v(imp("500"))});
        // This row ties the entry to row 1 of the assessment. It is the link between the
        // assessment and the account in the journal row above.
        c().exec(
            u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, CliFor, AnnoA, Accertamento, ProgressivoA, "
            u"Importo) "
            u"VALUES (2025, ?, 1, 1, 2025, ?, 1, ?)"_s,
            {pn, num, v(imp("500"))});
    }
};

class ScritturaRicevuta : public RicevuteProvaBase {};
// From here to the end of the namespace the bare name means this fixture, so the tests write
// ::ContabilizzaRicevute when they need the posting class itself.
class ContabilizzaRicevute : public RicevuteProvaBase {};

TEST_P(ScritturaRicevuta, ThreeRowsOnOneServiceMergeIntoOneRowOfEachKind) {
    // 10.00 + 20.00 + 30.00 = 60.00, the one amount expected on the cash row, the revenue row, the
    // assessment and the order row.
    ricevuta(12, {{"10.00"}, {"20.00"}, {"30.00"}});
    ASSERT_TRUE(postaR(scelteR())) << prompt_->texts().join(u'|').toStdString() << messaggi_.toStdString();
    const int n = numPNR(12);
    ASSERT_GT(n, 0);
    // righe() gives each journal row as account, side and amount, in the order of the entry, so
    // this comparison also fixes the order of the rows.
    EXPECT_EQ(righe(n), (QStringList{u"15.1.1 D 60.00"_s, u"70.1.1 A 60.00"_s}));
    EXPECT_EQ(c().scalar(u"SELECT Descrizione FROM PrimaNotaTesta WHERE NumReg = ?"_s, {n}).toString(),
              u"Ricevuta nr. 12 Serie 3"_s);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Accertamenti"_s), 1);
    // The doubled spaces belong to the expected text, which differs in form from the entry's own
    // description above.
    EXPECT_EQ(c().scalar(u"SELECT Descrizione FROM Accertamenti"_s).toString(), u"Ricevuta 12 -  Serie  3"_s);
    EXPECT_EQ(c().scalarAmount(u"SELECT SUM(Accertato) FROM AccertamentiRighe"_s), imp("60"));
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Reversali WHERE Serie = 1"_s), 1);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM ReversaliRighe"_s), 1);
    EXPECT_EQ(c().scalarAmount(u"SELECT Importo FROM ReversaliRighe"_s), imp("60"));
}

TEST_P(ScritturaRicevuta, RowsCollectingAssessmentRowsPostTheCustomerAndNameTheirAssessment) {
    accertamento(5);
    // Both rows collect row 1 of assessment 5. Together they make 150.00, within the 500.00
    // registered.
    ricevuta(12, {{"100.00", "", 5, 1}, {"50.00", "", 5, 1}});
    ASSERT_TRUE(postaR(scelteR())) << prompt_->texts().join(u'|').toStdString() << messaggi_.toStdString();
    const int n = numPNR(12);
    // The customer's account is the one of the entry that registered the assessment.
    EXPECT_EQ(righe(n), (QStringList{u"15.1.1 D 150.00"_s, u"10.1.2 A 150.00"_s}));
    EXPECT_EQ(c().scalar(u"SELECT Descrizione FROM PrimaNotaTesta WHERE NumReg = ?"_s, {n}).toString(),
              u"Rossi Srl - Ricevuta nr. 12 Serie 3"_s);
    // The one assessment is the one stored by accertamento(5): collecting it must not create
    // another.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Accertamenti"_s), 1);
    // One order row for each receipt row, each naming the assessment row.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM ReversaliRighe WHERE Accertamento = 5 AND ProgressivoA = 1"_s), 2);
}

TEST_P(ScritturaRicevuta, APassiveReceiptPaysTheCommitmentAndCollectsTheAssessmentInOneOrder) {
    // The negative row is income held back from the payment, so the cash account gives 1000.00 -
    // 200.00 = 800.00.
    ricevuta(4, {{"1000.00", "SPE"}, {"-200.00", "SRV"}}, 3, u"P"_s);
    ASSERT_TRUE(postaR(scelteR(true)))
        << prompt_->texts().join(u'|').toStdString() << messaggi_.toStdString();
    const int n = numPNR(4, 3, u"P"_s);
    // The row of -200.00 appears as a positive 200.00 on side A: the side carries the sign, not
    // the amount.
    EXPECT_EQ(righe(n), (QStringList{u"15.1.1 A 800.00"_s, u"60.1.1 D 1000.00"_s, u"70.1.1 A 200.00"_s}));
    EXPECT_EQ(c().scalarAmount(u"SELECT SUM(Impegnato) FROM ImpegniRighe"_s), imp("1000"));
    EXPECT_EQ(c().scalarAmount(u"SELECT SUM(Accertato) FROM AccertamentiRighe"_s), imp("200"));
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Mandati"_s), 1);
    EXPECT_EQ(c().scalarAmount(u"SELECT Importo FROM MandatiRighe WHERE Impegno > 0"_s), imp("1000"));
    // Order rows hold positive amounts too. What marks this one as a deduction is its assessment
    // number, the rule that totali() uses further down.
    EXPECT_EQ(c().scalarAmount(u"SELECT Importo FROM MandatiRighe WHERE Accertamento > 0"_s), imp("200"));
}

TEST_P(ScritturaRicevuta, CustomerRowsForServicesAndOpenItemsPerRow) {
    // With this flag the customer's account is credited and debited for the same 30.00, so the
    // service passes through it and leaves its balance unchanged.
    Globale::Ente().FlCliForRic = true;
    Globale::Esercizio().GestEC = true;
    ricevuta(12, {{"10.00"}, {"20.00"}});
    ASSERT_TRUE(postaR(scelteR())) << prompt_->texts().join(u'|').toStdString() << messaggi_.toStdString();
    const int n = numPNR(12);
    EXPECT_EQ(righe(n), (QStringList{u"15.1.1 D 30.00"_s, u"10.1.1 A 30.00"_s, u"10.1.1 D 30.00"_s,
                                     u"70.1.1 A 30.00"_s}));
    // The journal rows are merged into one of 30.00, but the open items are not: 10.00 and 20.00
    // make two.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaScad WHERE NumReg = ? AND Segno = 'A'"_s, {n}), 2);
}

TEST_P(ScritturaRicevuta, TheEconomicOnlyEditionMakesNoFinancialRowsAndAsksNoSeries) {
    Globale::Run().FlCoGe = true;
    ricevuta(12, {{"10.00"}});
    // Order series and registration date are both taken away. The run has to succeed without them,
    // as no order is made in this mode.
    ScelteContabilizzaRicevute s = scelteR();
    s.Serie.reset();
    s.DataReg.clear();
    ASSERT_TRUE(postaR(s)) << prompt_->texts().join(u'|').toStdString() << messaggi_.toStdString();
    EXPECT_EQ(conteggi(),
              u"PrimaNotaTesta=1 PrimaNotaRighe=2 PrimaNotaFin=0 Accertamenti=0 AccertamentiRighe=0 "
              u"Reversali=0 ReversaliRighe=0 NumPN=1"_s);
    // With no registration date given, the entry takes the date of the receipt, 1 March.
    EXPECT_EQ(c().scalar(u"SELECT DataReg FROM PrimaNotaTesta"_s).toDate(), QDate(2025, 3, 1));
}

TEST_P(ContabilizzaRicevute, AFailureAtTheTenthReceiptLeavesTheNineUnposted) {
    // Nine receipts that can be posted, numbered before the failing one so that the run reaches
    // them first.
    for (int i = 1; i <= 9; ++i) ricevuta(i, {{"10.00"}});
    // The payment code makes the run look for this receipt among the pagoPA payments, where the
    // test service has none, so it fails after nine entries have been made.
    ricevuta(10, {{"10.00"}}, 3, u"R"_s, u"IUV-10"_s);
    auto pagopa = std::make_shared<testing_servizi::PagoPA>();
    // The test service replaces the real one while this object lives, so it has to stay in scope
    // until the run is over.
    Servizi::InUso<ServiziPagoPA> uso(pagopa);
    const QString prima = conteggi();
    EXPECT_FALSE(postaR(scelteR()));
    EXPECT_EQ(prompt_->last(), u"Attenzione: IUV IUV-10 non trovato fra i versamenti pagoPA"_s);
    EXPECT_EQ(conteggi(), prima);
    // The nine messages remain although their entries are gone: the text tells how far the run
    // came, not what was kept.
    EXPECT_EQ(messaggi_.count(u"Registrazione nr."_s), 9);
}

TEST_P(ContabilizzaRicevute, InputRowsAndAccountsAreCheckedBeforeAnythingIsWritten) {
    // Assessment 7 is not stored yet, which is what the second case needs.
    ricevuta(12, {{"10.00", "", 7, 1}});
    const QString prima = conteggi();
    struct Caso {
        const char* nome;
        // Applied to a fresh scelteR(), so that a case changes the one thing it is about.
        std::function<void(ScelteContabilizzaRicevute&)> scelta;
        // messaggio is the last prompt expected and area the whole text of Messaggi(), empty when
        // the refusal is told by the prompt alone.
        QString messaggio, area;
    } casi[] = {
        {"a lower bound without an upper one",
         [](ScelteContabilizzaRicevute& s) { s.DalN = u"5"_s; },
         u"Attenzione, le scelte contengono errori:\r\nil numero iniziale è MAGGIORE del numero finale\r\n"_s,
         {}},
        {"a missing assessment row", [](ScelteContabilizzaRicevute&) {},
         u"Attenzione, impossibile contabilizzare le ricevute a causa di informazioni insufficienti!"_s,
         u"Attenzione, accertamento non trovato sulla ricevuta n. 12\r\n"_s},
        {"nothing in the range",
         [](ScelteContabilizzaRicevute& s) { s.SerieRicevute = u"4"_s; },
         u"Attenzione, non ci sono ricevute da elaborare!"_s,
         {}},
    };
    // The counts are compared after each case with those taken before the first, so a row written
    // by one case would show at once.
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        ScelteContabilizzaRicevute s = scelteR();
        caso.scelta(s);
        EXPECT_FALSE(postaR(s));
        EXPECT_EQ(prompt_->last(), caso.messaggio);
        EXPECT_EQ(messaggi_, caso.area);
        EXPECT_EQ(conteggi(), prima);
    }

    // The customer's account answered No, while nothing is locked.
    c().exec(u"DELETE FROM RicevuteRighe"_s);
    accertamento(7);
    // The update has no condition. It is meant for the single row that accertamento(7) has just
    // written, as no run has posted anything before it.
    c().exec(u"UPDATE PrimaNotaRighe SET Mastro = 11, Partita = 1"_s);  // not a customers' account
    ricevuta(13, {{"10.00", "", 7, 1}});
    // Counted again, because the assessment and its entry have added rows since the first count.
    const QString primaDomanda = conteggi();
    // A second connection to the same database, which can show whether the run has left locks
    // behind.
    auto altra = db::Connection::open(c().options());
    // Yes lets the run start and No refuses the account. The run is built by hand below because
    // postaR() would queue another Yes.
    prompt_->answer(Answer::Yes);
    prompt_->answer(Answer::No);
    {
        ScelteContabilizzaRicevute s = scelteR();
        // The heading of receipt 12 is still there without its rows, so the range is narrowed to
        // 13.
        s.DalN = s.AlN = u"13"_s;
        ::ContabilizzaRicevute run(s);
        EXPECT_FALSE(run.Esegui());
        EXPECT_EQ(run.Messaggi(), u"Contabilizzazione annullata!"_s);
    }
    // One changed row means that the other connection could write to the receipt. A transaction
    // left open by the cancelled run could hold this update back.
    EXPECT_EQ(altra->exec(u"UPDATE Ricevute SET Riferimento = 'x' WHERE NumReg = 13"_s), 1);
    EXPECT_EQ(conteggi(), primaDomanda);
}

TEST_P(ContabilizzaRicevute, TheOrderCheckAndAFailedSaveStopTheRunWithNothingWritten) {
    // The series' last collection order is dated after the registration date.
    Globale::Ente().FlDataRegMR = true;
    // The order is dated 20 March, while scelteR() registers on 10 March: a new order would go
    // back ten days in its series.
    c().exec(
        u"INSERT INTO Reversali (Anno, Serie, NumReg, DataReg, Descrizione) VALUES (2025, 1, 1, ?, 'R')"_s,
        {QDate(2025, 3, 20)});
    ricevuta(12, {{"10.00"}});
    const QString prima = conteggi();
    EXPECT_FALSE(postaR(scelteR()));
    EXPECT_EQ(prompt_->last(), u"la data della Reversale non è in sequenza con la precedente\r\n"_s);
    EXPECT_EQ(conteggi(), prima);
    EXPECT_EQ(numPNR(12), 0);

    // A receipt collecting more than its assessment row registered: the journal refuses it.
    Globale::Ente().FlDataRegMR = false;
    // With the date check off and the old rows gone, the second half meets a different refusal,
    // the one made while the entry is being saved.
    c().exec(u"DELETE FROM RicevuteRighe"_s);
    accertamento(5);
    // 600.00 against the 500.00 registered on assessment 5.
    ricevuta(13, {{"600.00", "", 5, 1}});
    const QString primaSalva = conteggi();
    ScelteContabilizzaRicevute s = scelteR();
    s.DalN = s.AlN = u"13"_s;
    EXPECT_FALSE(postaR(s));
    EXPECT_EQ(prompt_->last(), u"Aggiornamento Prima Nota interrorro!"_s);
    // The prompt says just that the posting stopped. The reason, with the assessment's number, is
    // in the message text.
    EXPECT_TRUE(
        messaggi_.contains(u"Accertamento nr. 5: l'importo registrato è minore dell'importo riscosso!"_s))
        << messaggi_.toStdString();
    EXPECT_EQ(conteggi(), primaSalva);
    EXPECT_EQ(numPNR(13), 0);
}

// The window driven at the keyboard, by a user who may post receipts.
class frmContRic : public RicevuteProvaBase {
  protected:
    void SetUp() override {
        // QApplication keeps a reference to argc and the argv pointers for its whole life, so they
        // are static and outlast this call.
        static int argc = 1;
        static char nome[] = "sorvane_ricevute";
        static char* argv[] = {nome, nullptr};
        // A process can have one application object, while SetUp runs for every test. The first
        // test creates it and the later ones find it.
        if (!QApplication::instance()) new QApplication(argc, argv);
        RicevuteProvaBase::SetUp();
        if (IsSkipped()) return;
        const QString ditte = dir_.filePath(u"Ditte.db"_s);
        // The companies' database is a SQLite file of its own, created first and then opened,
        // whichever kind of database the documents are in.
        CreazioneDatabase().Crea(TipoDatabase::Ditte, db::ConnectionOptions::sqlite(ditte, true),
                                 u"Prova.2025!"_s);
        RunState& r = Globale::Run();
        r.cnDitte = db::Connection::open(db::ConnectionOptions::sqlite(ditte));
        r.UtenteCorrente.FlAutorizza = true;
        // The condition leaves an existing row alone, so the insert works whether or not the new
        // database already lists this procedure.
        r.cnDitte->exec(
            u"INSERT INTO Procedure (Procedura) SELECT 'mnuRicCont' WHERE NOT EXISTS (SELECT 1 FROM "
            u"Procedure "
            u"WHERE Procedura = 'mnuRicCont')"_s);
        // Inserting is allowed and modifying is not: this is why the test expects Conferma to be
        // shown and Annulla to be hidden.
        r.cnDitte->exec(
            u"INSERT INTO ProcedureUtenti (Procedura, Utente, Azienda, FlVisualizza, FlInserisci, "
            u"FlModifica, "
            u"FlElimina, FlStampa) VALUES ('mnuRicCont', 'mario', 0, 1, 1, 0, 1, 1)"_s);
        // The order series that the window test picks with ucoSerie.
        c().exec(u"INSERT INTO TabSerie (Codice, Descrizione) VALUES (1, 'Ordinaria')"_s);
    }
    static QAction* pulsante(QWidget& w, const QString& chiave) {
        return Globale::Pulsante(w.findChild<QToolBar*>(u"Toolbar"_s), chiave);
    }
    QTemporaryDir dir_;
};

TEST_P(frmContRic, APassiveOneReceiptRangeIsPaidWithTheOrderNumberTyped) {
    ricevuta(4, {{"1000.00", "SPE"}}, 3, u"P"_s);
    ::frmContRic w;
    // The property is set before show(), because the title and the labels checked right after it
    // already depend on it.
    w.setProperty("RicevutePassive", true);
    w.resize(1366, 768);
    // A child widget counts as visible only when its window is shown, so the later checks with
    // isVisible() need this call.
    w.show();
    EXPECT_EQ(w.windowTitle(), u"Contabilizza Ricevute Passive"_s);
    EXPECT_EQ(w.findChild<QLabel*>(u"lblSerie"_s)->text(), u"Serie Mandati"_s);
    EXPECT_EQ(w.findChild<QLabel*>(u"lblNumRev"_s)->text(), u"Mandato N."_s);
    // Rights of the item: may insert, may not modify.
    EXPECT_TRUE(pulsante(w, u"Conferma"_s)->isVisible());
    EXPECT_FALSE(pulsante(w, u"Annulla"_s)->isVisible());

    auto* dal = w.findChild<QLineEdit*>(u"txtDalN"_s);
    auto* al = w.findChild<QLineEdit*>(u"txtAlN"_s);
    auto* ord = w.findChild<QLineEdit*>(u"txtNumRev"_s);
    auto* serie = w.findChild<QLineEdit*>(u"txtSerie"_s);
    // The letter is refused, 3, 4 and 5 are taken, and 6 would be the fourth digit. The two
    // backspaces then leave 3, the series of the receipt.
    QTest::keyClicks(serie, u"3a456"_s);
    EXPECT_EQ(serie->text(), u"345"_s);  // digits only, at most 3
    QTest::keyClick(serie, Qt::Key_Backspace);
    QTest::keyClick(serie, Qt::Key_Backspace);
    QTest::keyClicks(dal, u"4x"_s);
    EXPECT_EQ(dal->text(), u"4"_s);
    EXPECT_TRUE(ord->isHidden());
    // The range is now 4 to 4, a single receipt, so one order number can be typed for it and the
    // box appears.
    QTest::keyClicks(al, u"4"_s);
    EXPECT_TRUE(ord->isVisible());
    QTest::keyClicks(ord, u"31"_s);
    // The upper bound is empty again. The box is hidden and loses its 31, so a number typed
    // earlier cannot stay behind unseen.
    QTest::keyClick(al, Qt::Key_Backspace);
    EXPECT_TRUE(ord->isHidden());
    EXPECT_TRUE(ord->text().isEmpty());
    QTest::keyClicks(al, u"4"_s);
    QTest::keyClicks(ord, u"31"_s);
    w.findChild<ucoSerie*>(u"ucoSerie"_s)->Codice(1);
    w.findChild<ucoData*>(u"ucoAllaData"_s)->Text(u"10/03/2025"_s);
    prompt_->answer(Answer::Yes);
    pulsante(w, u"Conferma"_s)->trigger();
    EXPECT_EQ(prompt_->last(), u"Aggiornamento Prima Nota completato"_s)
        << prompt_->texts().join(u'|').toStdString();
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Mandati WHERE Serie = 1 AND NumReg = 31"_s), 1);
    // The entry carries the receipt's date, not the 10 March typed as the upper bound.
    EXPECT_EQ(c().scalar(u"SELECT DataReg FROM PrimaNotaTesta"_s).toDate(), QDate(2025, 3, 1));
    EXPECT_TRUE(w.findChild<QPlainTextEdit*>(u"txtMsg"_s)->toPlainText().startsWith(u"Registrazione nr."_s));
    EXPECT_GT(numPNR(4, 3, u"P"_s), 0);
}

// The orders a posting makes, and what the treasury reads of them.
class OrdiniContabilizzati : public RicevuteProvaBase {
  protected:
    // The stored total of an order of series 1 and the signed sum of its rows, as "stored/rows".
    QString totali(const QString& testa, int numero) {
        // The column that marks a row as a deduction: an assessment on a payment order, a
        // commitment on a collection order.
        const QString meno = testa == u"Mandati"_s ? u"Accertamento"_s : u"Impegno"_s;
        const QString chiave = u" WHERE Anno = 2025 AND Serie = 1 AND NumReg = ?"_s;
        const Amount stored = c().scalarAmount(u"SELECT Totale FROM "_s + testa + chiave, {numero});
        // Marked rows are subtracted, and both NULL and 0 count as unmarked. A payment order with
        // 1000.00 on a commitment and 200.00 on an assessment gives 800.00, to be compared with
        // its stored total.
        const Amount righe = c().scalarAmount(u"SELECT SUM(CASE WHEN "_s + meno + u" IS NULL OR "_s + meno +
                                                  u" = 0 THEN Importo ELSE -Importo END) FROM "_s + testa +
                                                  u"Righe"_s + chiave,
                                              {numero});
        return stored.toPlain() + u'/' + righe.toPlain();
    }
    // Returns the highest number in the series, which is the order just made if this is called
    // right after its posting. A later posting in the same series changes the answer.
    int numero(const QString& testa, int serie) {
        return int(
            conta(u"SELECT MAX(NumReg) FROM "_s + testa + u" WHERE Anno = 2025 AND Serie = ?"_s, {serie}));
    }
    // The old row is deleted first, so the parameter has one value whether or not it was there
    // before. A note that is not given is stored as NULL.
    void parametro(const QString& p, const QString& valore, const QString& nota = {}) {
        c().exec(u"DELETE FROM Abilitazioni WHERE Parametro = ?"_s, {p});
        c().exec(u"INSERT INTO Abilitazioni (Parametro, Valore, Note) VALUES (?, ?, ?)"_s,
                 {p, valore, nota.isEmpty() ? QVariant() : QVariant(nota)});
    }
    // The amount field of the first record of a T2000 file, by the layout's field table.
    static QString campoT2000(const QString& file, claT2000::Tracciato t, const QString& nome) {
        QFile f(file);
        // The markers in angle brackets cannot be taken for an amount, so a comparison that fails
        // shows whether the file or the field was not found.
        if (!f.open(QIODevice::ReadOnly)) return u"<nessun file>"_s;
        const QByteArray r = f.readAll().left(400);
        claT2000 x;
        int inizio = 0;
        for (const claT2000Campo& k : x.Campi(t)) {
            if (k.ID() == nome) return QString::fromLatin1(r.mid(inizio, k.Lun));
            // A field starts where the lengths of those before it end. The text is handled as
            // bytes, so the positions agree with the table.
            inizio += k.Lun;
        }
        return u"<nessun campo>"_s;
    }
};

// An invoice with VAT and a receipt make collection orders, a passive receipt a
// payment order: each stores the total its rows make, and the treasury list that
// holds them, its XML flow and the T2000 export carry it.
TEST_P(OrdiniContabilizzati, EveryOrderStoresItsTotalForTheTreasury) {
    // Payment type 1 is what the three postings below name in TipPagOI.
    c().exec(u"INSERT INTO TabTipPag (Codice, Descrizione, FlagOI) VALUES (1, 'Cassa', 'CA')"_s);
    parametro(u"OI"_s, u"1"_s, u"<NumerazioneIntesa><Destinazione>LIBERA"_s);
    parametro(u"ABI_PdcEP_15.1.1"_s, u"03069"_s);
    parametro(u"OI_PdcEP_15.1.1"_s, u"0012345"_s);
    parametro(u"OI_Ente"_s, u"Comune di Prova"_s);
    parametro(u"T2000CIST"_s, u"3069"_s);
    parametro(u"T2000CENT"_s, u"1234567"_s);
    parametro(u"T2000CABI"_s, u"03069"_s);
    c().exec(
        u"UPDATE CliFor SET Indirizzo = 'Via Roma 1', Cap = '00100', Localita = 'Roma', Provincia = 'RM', "
        u"CodFisc = 'RSSMRA80A01H501U' WHERE Codice = 1"_s);

    // Net amounts 1000.00 + 18.00 = 1018.00, with VAT at 22% 223.96: the order has to come to
    // 1241.96.
    documento(1, {{"1000.00"}, {"18.00", "22", "AL"}}, incassata);
    ScelteContabilizzaFatture sf = scelte();
    sf.TipPagOI = 1;
    ASSERT_TRUE(posta(sf)) << prompt_->texts().join(u'|').toStdString() << messaggi_.toStdString();
    // Read before the receipt is posted, since that makes a higher number in the same series.
    const int fattura = numero(u"Reversali"_s, 1);
    EXPECT_EQ(conta(u"SELECT TipPag FROM Reversali WHERE NumReg = ?"_s, {fattura}), 1);
    // 60.00 + 20.00 = 80.00, on two different services.
    ricevuta(12, {{"60.00"}, {"20.00", "AL"}});
    ScelteContabilizzaRicevute sr = scelteR();
    sr.TipPagOI = 1;
    sr.CodBollo = u"1"_s;
    ASSERT_TRUE(postaR(sr)) << prompt_->texts().join(u'|').toStdString() << messaggi_.toStdString();
    const int ricevuta12 = numero(u"Reversali"_s, 1);
    ricevuta(4, {{"1000.00", "SPE"}, {"-200.00", "SRV"}}, 3, u"P"_s);
    ScelteContabilizzaRicevute sp = scelteR(true);
    sp.TipPagOI = 1;
    sp.CodBollo = u"1"_s;
    ASSERT_TRUE(postaR(sp)) << prompt_->texts().join(u'|').toStdString() << messaggi_.toStdString();
    const int mandato = numero(u"Mandati"_s, 1);

    // The totals expected are written out here and not read from the database, so that a stored
    // total and a row sum that are wrong in the same way still fail.
    const struct {
        QString testa;
        int serie, numero;
        Amount totale;
    } ordini[] = {{u"Reversali"_s, 1, fattura, imp("1241.96")},
                  {u"Reversali"_s, 1, ricevuta12, imp("80")},
                  {u"Mandati"_s, 1, mandato, imp("800")}};
    claDistinta lista;
    c().exec(u"UPDATE Ente SET RagSoc = 'Comune di Prova', CodFisc = '80012345678'"_s);
    // List 12 has to exist before the loop below links the three orders to it.
    c().exec(
        u"INSERT INTO Distinte (Anno, Serie, Tipo, NumReg, DataReg, Mastro, Conto, Partita) "
        u"VALUES (2025, 1, 0, 12, ?, 15, 1, 1)"_s,
        {QDate(2025, 3, 10)});
    for (const auto& o : ordini) {
        SCOPED_TRACE(o.testa.toStdString() + ' ' + std::to_string(o.numero));
        EXPECT_EQ(totali(o.testa, o.numero).toStdString(),
                  (o.totale.toPlain() + u'/' + o.totale.toPlain()).toStdString());
        ASSERT_EQ(o.testa == u"Mandati"_s ? lista.AggiornaMandato(2025, o.serie, o.numero, 0, 12)
                                          : lista.AggiornaReversale(2025, o.serie, o.numero, 0, 12),
                  claDistinta::EsitoLegame::Eseguito);
        // The T2000 record of the order carries the amount.
        const QString file = run_->dir.filePath(u"T2000_%1_%2.txt"_s.arg(o.testa).arg(o.numero));
        claT2000 t;
        const bool m = o.testa == u"Mandati"_s;
        ASSERT_EQ(m ? t.EsportaMandato(file, o.serie, o.numero, false, true)
                    : t.EsportaReversale(file, o.serie, o.numero, false, true),
                  claT2000::Esito::Scritto)
            << prompt_->texts().join(u'|').toStdString();
        // The field is 15 digits, filled with zeros on the left and without a decimal separator.
        EXPECT_EQ(campoT2000(file, m ? claT2000::M0 : claT2000::R0, m ? u"IMAN"_s : u"IREV"_s).toStdString(),
                  u"%1"_s.arg(o.totale.raw() / 100, 15, 10, QChar(u'0')).toStdString());
    }
    // 1241.96 + 80.00, the two collection orders of the list. The payment order is counted apart.
    EXPECT_EQ(lista.TotR(2025, 1, 0, 12).toPlain(), u"1321.96"_s);
    EXPECT_EQ(lista.ContaR, 2);
    EXPECT_EQ(lista.TotM(2025, 1, 0, 12).toPlain(), u"800.00"_s);

    // The list's XML flow (the stamp-duty exemption of the orders named, as the user does).
    for (const char* t : {"Reversali", "Mandati"})
        c().exec(u"UPDATE "_s + QString::fromLatin1(t) + u" SET Note = 'Esente per legge'"_s);
    // Older prompts are dropped, so that the text shown on a failure is about the flow alone.
    prompt_->clear();
    claOI oi;
    ASSERT_TRUE(oi.GeneraFlusso(claOI::Distinta, 1, 0, 12, claOI::Inserimento))
        << prompt_->texts().join(u'|').toStdString();
    // The file name comes from the identifier that oi holds after generating the flow, so it can
    // be built just after that call.
    const prova::FlussoLetto f(oi.PathFlussi() + oi.identificativo_flusso + u".xml"_s);
    ASSERT_TRUE(f) << f.errore.toStdString();
    EXPECT_EQ(f.verifica(), QString());
    EXPECT_EQ(f.uno(u"//reversale[numero_reversale=%1]/importo_reversale"_s.arg(fattura)), u"1241.96"_s);
    EXPECT_EQ(f.uno(u"//reversale[numero_reversale=%1]/importo_reversale"_s.arg(ricevuta12)), u"80.00"_s);
    EXPECT_EQ(f.uno(u"//mandato[numero_mandato=%1]/importo_mandato"_s.arg(mandato)), u"800.00"_s);
}

// An invoice collected in instalments puts its down payment on the cash account
// and in its collection order, spread over the revenue and VAT in proportion;
// the rest stays open on the customer. Without a down payment there is no order.
TEST_P(OrdiniContabilizzati, AnInvoiceCollectedInInstalmentsCollectsItsDownPayment) {
    // The returned function first makes the document a collected one with incassata() and then
    // adds the instalments, so the order of the two parts matters.
    const auto rate = [](const char* acconto) {
        return [acconto](claRicevute& t) {
            incassata(t);
            t.FlPagamenti = true;
            t.Acconto = imp(acconto);
            // 1220 is the whole document, 1000.00 plus 22% VAT. A down payment of 470 leaves 750,
            // one of 0 leaves it all.
            const Amount resto = imp("1220") - t.Acconto;
            t.ImportoR1 = resto.mulDiv(1, 2, Rounding::HalfAwayFromZero);
            // The second instalment is what the first leaves, so the two add up to the rest even
            // when the half has been rounded.
            t.ImportoR2 = resto - t.ImportoR1;
            t.ScadenzaR1 = QDate(2025, 4, 30);
            t.ScadenzaR2 = QDate(2025, 5, 31);
        };
    };
    documento(1, {{"1000.00"}}, rate("470"));
    documento(2, {{"1000.00"}}, rate("0"));
    ASSERT_TRUE(posta(scelte())) << prompt_->texts().join(u'|').toStdString() << messaggi_.toStdString();

    const int prima = numPN(1);
    // The customer owes 1220.00 and is credited the 470.00 that goes to cash. Revenue and VAT are
    // posted whole, not in proportion to the down payment.
    EXPECT_EQ(righe(prima), (QStringList{u"10.1.1 D 1220.00"_s, u"10.1.1 A 470.00"_s, u"15.1.1 D 470.00"_s,
                                         u"70.1.1 A 1000.00"_s, u"30.1.2 A 220.00"_s}));
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Reversali"_s), 1);
    const int rev = numero(u"Reversali"_s, 1);
    EXPECT_EQ(totali(u"Reversali"_s, rev), u"470.00/470.00"_s);
    QStringList importi;
    db::Query q =
        c().query(u"SELECT Importo FROM ReversaliRighe WHERE NumReg = ? ORDER BY Progressivo"_s, {rev});
    while (q.next()) importi << q.amount(0).toPlain();
    // 470 x 1000 / 1220 = 385.245... and 470 x 220 / 1220 = 84.754..., rounded to 385.25 and
    // 84.75, which add up to 470.00 again.
    EXPECT_EQ(importi, (QStringList{u"385.25"_s, u"84.75"_s}));
    // The whole document is assessed; the instalments stay open on the customer.
    EXPECT_EQ(c().scalarAmount(u"SELECT SUM(Accertato) FROM AccertamentiRighe"_s).toPlain(), u"2440.00"_s);
    // 1220.00 - 470.00 = 750.00 for the first invoice.
    EXPECT_EQ(c().scalarAmount(u"SELECT SUM(Importo) FROM PrimaNotaScad WHERE NumReg = ? AND Segno = 'D'"_s,
                               {prima})
                  .toPlain(),
              u"750.00"_s);

    // No down payment: no collection rows and no order.
    const int seconda = numPN(2);
    EXPECT_EQ(righe(seconda),
              (QStringList{u"10.1.1 D 1220.00"_s, u"70.1.1 A 1000.00"_s, u"30.1.2 A 220.00"_s}));
    EXPECT_EQ(
        conta(u"SELECT COUNT(*) FROM PrimaNotaFin WHERE NumReg = ? AND Reversale IS NOT NULL"_s, {seconda}),
        0);
}

// Each share is rounded to the cent by itself, and the difference from the down payment then goes
// to the largest row, the first one among equals. With 0.03 over two rows of 1 each share is
// 0.015, rounded to 0.02. Their sum is 0.04, so the first row gives back 0.01 and the result is
// 0.01 and 0.02.
TEST(RipartisciAcconto, SharesInProportionWithTheRemainderOnTheLargestRow) {
    const auto quote = [](const char* acconto, std::initializer_list<const char*> importi) {
        std::vector<Amount> v;
        for (const char* i : importi) v.push_back(imp(i));
        QStringList out;
        for (const Amount& a : ScritturaFattura::RipartisciAcconto(imp(acconto), v)) out << a.toPlain();
        return out.join(u' ');
    };
    EXPECT_EQ(quote("470", {"1000", "220"}), u"385.25 84.75"_s);
    // 100 over three equal rows: 33.33 each, the cent left over on the first.
    EXPECT_EQ(quote("100", {"10", "10", "10"}), u"33.34 33.33 33.33"_s);
    // Halves away from zero, and a remainder taken back from the largest row.
    EXPECT_EQ(quote("0.03", {"1", "1"}), u"0.01 0.02"_s);
    // The rows add up to 100, so each share is a tenth of its row and the negative row keeps its
    // sign.
    EXPECT_EQ(quote("10", {"70", "-20", "50"}), u"7.00 -2.00 5.00"_s);
    // A split-payment VAT and its mirror cancel in the shares too.
    EXPECT_EQ(quote("61", {"100", "22", "-22"}), u"61.00 13.42 -13.42"_s);
    // Rows that add up to zero give no proportion to divide by: the shares are zero and the 5 is
    // not placed on any row.
    EXPECT_EQ(quote("5", {"0", "0"}), u"0.00 0.00"_s);
}

// A suite written with TEST_P runs through its instantiation, so a new fixture of that sort needs
// a line here. RipartisciAcconto is a plain TEST and needs none.
INSTANTIATE_TEST_SUITE_P(Kinds, frmContRic, SORVANE_BOTH_KINDS, KindName());
INSTANTIATE_TEST_SUITE_P(Kinds, OrdiniContabilizzati, SORVANE_BOTH_KINDS, KindName());
INSTANTIATE_TEST_SUITE_P(Kinds, ScritturaRicevuta, SORVANE_BOTH_KINDS, KindName());
INSTANTIATE_TEST_SUITE_P(Kinds, ContabilizzaRicevute, SORVANE_BOTH_KINDS, KindName());

}  // namespace
