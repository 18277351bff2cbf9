// The posting of receipts and passive receipts: the entry of one receipt with
// its new assessment or commitment and its order, the checks before anything is
// written, and a run posted whole or not at all.

#include "common/run/Ricerche.h"
#include "invoices/ContabilizzaRicevute.h"
#include "invoices/tests/ContabilizzazioneProva.h"
#include "updater/CreazioneDatabase.h"

using namespace prova;
namespace {

// Both names stand on the same fixture, and each needs its own instantiation at the end of the
// file. The second hides the posting class of the same name within this namespace, so a test that
// builds that class itself has to write ::ContabilizzaRicevute.
class ScritturaRicevuta : public RicevuteProvaBase {};
class ContabilizzaRicevute : public RicevuteProvaBase {};

TEST_P(ScritturaRicevuta, ThreeRowsOnOneServiceMergeIntoOneRowOfEachKind) {
    // The rows take the default service SRV and so share account 70.1.1 and chapter E 1.2.3: 10 +
    // 20 + 30 becomes a single 60.00 on both sides of the entry.
    ricevuta(12, {{"10.00"}, {"20.00"}, {"30.00"}});
    ASSERT_TRUE(postaR(scelteR())) << prompt_->texts().join(u'|').toStdString() << messaggi_.toStdString();
    const int n = numPNR(12);
    ASSERT_GT(n, 0);
    EXPECT_EQ(righe(n), (QStringList{u"15.1.1 D 60.00"_s, u"70.1.1 A 60.00"_s}));
    EXPECT_EQ(c().scalar(u"SELECT Descrizione FROM PrimaNotaTesta WHERE NumReg = ?"_s, {n}).toString(),
              u"Ricevuta nr. 12 Serie 3"_s);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Accertamenti"_s), 1);
    EXPECT_EQ(c().scalar(u"SELECT Descrizione FROM Accertamenti"_s).toString(), u"Ricevuta 12 -  Serie  3"_s);
    EXPECT_EQ(c().scalarAmount(u"SELECT SUM(Accertato) FROM AccertamentiRighe"_s), imp("60"));
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Reversali WHERE Serie = 1"_s), 1);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM ReversaliRighe"_s), 1);
    EXPECT_EQ(c().scalarAmount(u"SELECT Importo FROM ReversaliRighe"_s), imp("60"));
}

TEST_P(ScritturaRicevuta, RowsCollectingAssessmentRowsPostTheCustomerAndNameTheirAssessment) {
    accertamento(5);
    // An empty service code with assessment 5, row 1 makes these collecting rows. Together they
    // take 150.00 of the 500.00 registered by accertamento. The expected 10.1.2 is the account of
    // entry 95; the registry has this customer on 10.1.1.
    ricevuta(12, {{"100.00", "", 5, 1}, {"50.00", "", 5, 1}});
    ASSERT_TRUE(postaR(scelteR())) << prompt_->texts().join(u'|').toStdString() << messaggi_.toStdString();
    const int n = numPNR(12);
    // The customer's account is the one of the entry that registered the assessment.
    EXPECT_EQ(righe(n), (QStringList{u"15.1.1 D 150.00"_s, u"10.1.2 A 150.00"_s}));
    EXPECT_EQ(c().scalar(u"SELECT Descrizione FROM PrimaNotaTesta WHERE NumReg = ?"_s, {n}).toString(),
              u"Rossi Srl - Ricevuta nr. 12 Serie 3"_s);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Accertamenti"_s), 1);
    // One order row for each receipt row, each naming the assessment row.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM ReversaliRighe WHERE Accertamento = 5 AND ProgressivoA = 1"_s), 2);
}

TEST_P(ScritturaRicevuta, APassiveReceiptPaysTheCommitmentAndCollectsTheAssessmentInOneOrder) {
    // The negative row is income kept back from the payment: cash goes out for 1000 - 200 = 800,
    // and 1000.00 in D balances 800.00 + 200.00 in A.
    ricevuta(4, {{"1000.00", "SPE"}, {"-200.00", "SRV"}}, 3, u"P"_s);
    ASSERT_TRUE(postaR(scelteR(true)))
        << prompt_->texts().join(u'|').toStdString() << messaggi_.toStdString();
    const int n = numPNR(4, 3, u"P"_s);
    EXPECT_EQ(righe(n), (QStringList{u"15.1.1 A 800.00"_s, u"60.1.1 D 1000.00"_s, u"70.1.1 A 200.00"_s}));
    EXPECT_EQ(c().scalarAmount(u"SELECT SUM(Impegnato) FROM ImpegniRighe"_s), imp("1000"));
    EXPECT_EQ(c().scalarAmount(u"SELECT SUM(Accertato) FROM AccertamentiRighe"_s), imp("200"));
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Mandati"_s), 1);
    EXPECT_EQ(c().scalarAmount(u"SELECT Importo FROM MandatiRighe WHERE Impegno > 0"_s), imp("1000"));
    EXPECT_EQ(c().scalarAmount(u"SELECT Importo FROM MandatiRighe WHERE Accertamento > 0"_s), imp("200"));
}

TEST_P(ScritturaRicevuta, CustomerRowsForServicesAndOpenItemsPerRow) {
    // With FlCliForRic the entry passes through the customer's account even for services: 10.1.1
    // gets 30.00 in A and again in D, so its balance does not move. The open items of GestEC
    // follow the receipt rows, two here, although the account rows are merged.
    Globale::Ente().FlCliForRic = true;
    Globale::Esercizio().GestEC = true;
    ricevuta(12, {{"10.00"}, {"20.00"}});
    ASSERT_TRUE(postaR(scelteR())) << prompt_->texts().join(u'|').toStdString() << messaggi_.toStdString();
    const int n = numPNR(12);
    EXPECT_EQ(righe(n), (QStringList{u"15.1.1 D 30.00"_s, u"10.1.1 A 30.00"_s, u"10.1.1 D 30.00"_s,
                                     u"70.1.1 A 30.00"_s}));
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaScad WHERE NumReg = ? AND Segno = 'A'"_s, {n}), 2);
}

TEST_P(ScritturaRicevuta, TheEconomicOnlyEditionMakesNoFinancialRowsAndAsksNoSeries) {
    Globale::Run().FlCoGe = true;
    ricevuta(12, {{"10.00"}});
    ScelteContabilizzaRicevute s = scelteR();
    // With neither a series nor a registration date the entry takes the receipt's own date, 1
    // March, not the 10 March that ends the range.
    s.Serie.reset();
    s.DataReg.clear();
    ASSERT_TRUE(postaR(s)) << prompt_->texts().join(u'|').toStdString() << messaggi_.toStdString();
    EXPECT_EQ(conteggi(),
              u"PrimaNotaTesta=1 PrimaNotaRighe=2 PrimaNotaFin=0 Accertamenti=0 AccertamentiRighe=0 "
              u"Reversali=0 ReversaliRighe=0 NumPN=1"_s);
    EXPECT_EQ(c().scalar(u"SELECT DataReg FROM PrimaNotaTesta"_s).toDate(), QDate(2025, 3, 1));
}

TEST_P(ContabilizzaRicevute, AFailureAtTheTenthReceiptLeavesTheNineUnposted) {
    for (int i = 1; i <= 9; ++i) ricevuta(i, {{"10.00"}});
    // Of the ten receipts this one alone has an IUV, which the test service does not know, so the
    // run fails after nine have gone through.
    ricevuta(10, {{"10.00"}}, 3, u"R"_s, u"IUV-10"_s);
    auto pagopa = std::make_shared<testing_servizi::PagoPA>();
    Servizi::InUso<ServiziPagoPA> uso(pagopa);
    const QString prima = conteggi();
    EXPECT_FALSE(postaR(scelteR()));
    EXPECT_EQ(prompt_->last(), u"Attenzione: IUV IUV-10 non trovato fra i versamenti pagoPA"_s);
    EXPECT_EQ(conteggi(), prima);
    // Nine messages next to unchanged counts show that the entries were made and then taken back,
    // not that the run stopped before the first.
    EXPECT_EQ(messaggi_.count(u"Registrazione nr."_s), 9);
}

TEST_P(ContabilizzaRicevute, InputRowsAndAccountsAreCheckedBeforeAnythingIsWritten) {
    // Assessment 7 does not exist yet, which the second case needs. The cases can share this
    // receipt because a refused run leaves it unposted.
    ricevuta(12, {{"10.00", "", 7, 1}});
    const QString prima = conteggi();
    struct Caso {
        const char* nome;
        std::function<void(ScelteContabilizzaRicevute&)> scelta;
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
    // Now the assessment exists, registered by entry 97. The update that follows moves this entry
    // from 10.1.2 to 11.1.1, an account stored without the customers' flag, and so the run asks
    // before using it.
    accertamento(7);
    c().exec(u"UPDATE PrimaNotaRighe SET Mastro = 11, Partita = 1"_s);  // not a customers' account
    ricevuta(13, {{"10.00", "", 7, 1}});
    const QString primaDomanda = conteggi();
    auto altra = db::Connection::open(c().options());
    // The first answer is for the confirmation, the second for the account. postaR queues a single
    // Yes of its own, so this run is built by hand.
    prompt_->answer(Answer::Yes);
    prompt_->answer(Answer::No);
    {
        ScelteContabilizzaRicevute s = scelteR();
        s.DalN = s.AlN = u"13"_s;
        ::ContabilizzaRicevute run(s);
        EXPECT_FALSE(run.Esegui());
        EXPECT_EQ(run.Messaggi(), u"Contabilizzazione annullata!"_s);
    }
    // One row changed through the second connection shows that the refused run left no lock on the
    // receipt's head.
    EXPECT_EQ(altra->exec(u"UPDATE Ricevute SET Riferimento = 'x' WHERE NumReg = 13"_s), 1);
    EXPECT_EQ(conteggi(), primaDomanda);
}

TEST_P(ContabilizzaRicevute, TheOrderCheckAndAFailedSaveStopTheRunWithNothingWritten) {
    // The series' last collection order is dated after the registration date.
    Globale::Ente().FlDataRegMR = true;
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
    // Receipt 12 stays behind without rows; the range 13 to 13 keeps it out of the second run.
    c().exec(u"DELETE FROM RicevuteRighe"_s);
    accertamento(5);
    // This asks 600.00 of the 500.00 registered. The prompt shows a general line and the reason
    // goes to the run's messages, so both are checked.
    ricevuta(13, {{"600.00", "", 5, 1}});
    const QString primaSalva = conteggi();
    ScelteContabilizzaRicevute s = scelteR();
    s.DalN = s.AlN = u"13"_s;
    EXPECT_FALSE(postaR(s));
    EXPECT_EQ(prompt_->last(), u"Aggiornamento Prima Nota interrorro!"_s);
    EXPECT_TRUE(
        messaggi_.contains(u"Accertamento nr. 5: l'importo registrato è minore dell'importo riscosso!"_s))
        << messaggi_.toStdString();
    EXPECT_EQ(conteggi(), primaSalva);
    EXPECT_EQ(numPNR(13), 0);
}

// Needs no database, so it is a plain TEST and is not repeated for each kind. Shares are rounded
// to the cent, and the difference goes to the largest row, the first among equals. For 0.03 over 1
// and 1 each share is 0.015, rounded to 0.02; the sum is a cent too high, so the first drops to
// 0.01.
TEST(RipartisciAcconto, SharesInProportionWithTheRemainderOnTheLargestRow) {
    const auto quote = [](const char* acconto, std::initializer_list<const char*> importi) {
        std::vector<Amount> v;
        for (const char* i : importi) v.push_back(imp(i));
        QStringList out;
        for (const Amount& a : ScritturaFattura::RipartisciAcconto(imp(acconto), v)) out << a.toPlain();
        return out.join(u' ');
    };
    // 470 x 1000 / 1220 = 385.2459 and 470 x 220 / 1220 = 84.7541; once rounded they already add
    // up to 470.00.
    EXPECT_EQ(quote("470", {"1000", "220"}), u"385.25 84.75"_s);
    // 100 over three equal rows: 33.33 each, the cent left over on the first.
    EXPECT_EQ(quote("100", {"10", "10", "10"}), u"33.34 33.33 33.33"_s);
    // Halves away from zero, and a remainder taken back from the largest row.
    EXPECT_EQ(quote("0.03", {"1", "1"}), u"0.01 0.02"_s);
    // The rows sum to 100, so the negative one takes a negative share: 10 x -20 / 100 = -2.00.
    EXPECT_EQ(quote("10", {"70", "-20", "50"}), u"7.00 -2.00 5.00"_s);
    // A split-payment VAT and its mirror cancel in the shares too.
    EXPECT_EQ(quote("61", {"100", "22", "-22"}), u"61.00 13.42 -13.42"_s);
    // A zero sum gives no proportion to divide by, so the shares are zero and the 5 stays
    // unassigned.
    EXPECT_EQ(quote("5", {"0", "0"}), u"0.00 0.00"_s);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ScritturaRicevuta, SORVANE_BOTH_KINDS, KindName());
INSTANTIATE_TEST_SUITE_P(Kinds, ContabilizzaRicevute, SORVANE_BOTH_KINDS, KindName());

}  // namespace
