// The availability guards, the consistency checks, the residues by year of
// origin and the bulk recomputation, on a 2025 entity of either kind.

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "budget/claGestFin.h"
#include "commitments/ServiziImpegniAccertamenti.h"
#include "commitments/tests/ImpAccProva.h"
#include "common/run/FinestraTesto.h"
#include "common/run/RunState.h"
#include "common/testing/ScriptedPrompt.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using prova::euro;

namespace {

// Lets a test go one cent past a limit: cent(2001) is € 20,01 against an availability of € 20,00.
Amount cent(qint64 c) {
    return Amount::fromCents(c);
}

// The sides of the guards: commitments and assessments.
const QString kLati[] = {u"U"_s, u"E"_s};

// Shared ground for the suites below: the helpers write to title 1, category 1, chapter 1 of 2025,
// so a test varies just the side, the item, the amount and the date. g lives for the whole test,
// and its result fields hold what the latest call left there.
class Bilancio2025 : public prova::ImpAccProva {
  protected:
    static QString righe(const QString& tipo) {
        return tipo == u"U"_s ? u"ImpegniRighe"_s : u"AccertamentiRighe"_s;
    }
    static QString teste(const QString& tipo) { return tipo == u"U"_s ? u"Impegni"_s : u"Accertamenti"_s; }
    // A forecast row of the 2025 budget on chapter 1.1.1 (or its item 1).
    void previsione(const QString& tipo, const Amount& importo, int voce = 0, const Amount& cassa = {}) {
        // Calls accumulate, since each inserts another row: 100 followed by 5 on the same account
        // makes a forecast of 105.
        c().exec(
            u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, Importo, ImpCassa) "
            u"VALUES (2025, ?, 1, 1, 1, ?, ?, ?)"_s,
            {tipo, voce, importo, cassa});
    }
    // Variations are written on the chapter (Voce 0) with no cash amount. Their date decides
    // whether a check limited to a date counts them.
    void variazione(const QString& tipo, const QDate& data, const Amount& importo) {
        c().exec(
            u"INSERT INTO PrevFinGestVar (Anno, DataReg, Tipo, Titolo, Categoria, Capitolo, Voce, Importo, "
            u"ImpCassa) VALUES (2025, ?, ?, 1, 1, 1, 0, ?, 0)"_s,
            {data, tipo, importo});
    }
    // A commitment or assessment of the year with one row on item 1.1.1.1.
    void documento(const QString& tipo, int num, const Amount& importo,
                   const QDate& data = QDate(2025, 1, 15)) {
        // num is both the document's number and its row's Progressivo, so documents of one side
        // need different numbers.
        testa(teste(tipo), 2025, num);
        riga(righe(tipo), 2025, num, num, importo, data);
    }
    // vecchio is the amount the row had before the edit, and only the increase has to be
    // available. The item defaults to 1, where documento puts its rows, even when the check is
    // made on the chapter.
    QString prevImpAcc(const QString& tipo, const Amount& importo, const QString& data = {},
                       const Amount& vecchio = {}, int voce = 1) {
        return g.ControllaPrevImpAcc(importo, tipo, 1, 1, 1, voce, data, 0, 0, vecchio);
    }
    claGestFin g;
};

// --- availability guards ------------------------------------------------------

class ControlliPreventivo : public Bilancio2025 {};

// With 100 forecast and 80 committed, 20 is left on the chapter. The request names item 1, but
// with FlQuadraVoce off the chapter's total is what counts.
TEST_P(ControlliPreventivo, CompetenceAvailabilityOfCommitmentsAndAssessments) {
    for (const QString& tipo : kLati) {
        SCOPED_TRACE(tipo.toStdString());
        previsione(tipo, euro(100));
        documento(tipo, 1, euro(80));
        // The amount equal to the availability passes, one cent more fails.
        EXPECT_EQ(prevImpAcc(tipo, euro(20)), u""_s);
        EXPECT_EQ(prevImpAcc(tipo, cent(2001)),
                  u"L'importo inserito è superiore al residuo disponibile sul Capitolo (€ 20,00)\r\n"_s);
        // The check also leaves the availability it found in this field, here 100 - 80.
        EXPECT_EQ(g.ResiduoPrevisione, euro(20));
        // A row raised from 100 to 120 needs 20: with 15 available it fails, with 20 it passes.
        documento(tipo, 2, euro(5));
        EXPECT_NE(prevImpAcc(tipo, euro(120), {}, euro(100)), u""_s);
        // The forecast rises to 105 against 85 committed, so the 20 more that the row needs is now
        // exactly covered.
        previsione(tipo, euro(5));
        EXPECT_EQ(prevImpAcc(tipo, euro(120), {}, euro(100)), u""_s);
        // Kept by item: the item's own forecast and the text names the item.
        Globale::Ente().FlQuadraVoce = true;
        // The item now has its own forecast of 100 less 85 committed, which leaves 15. The
        // chapter's 105 no longer counts, so 15,01 is refused.
        previsione(tipo, euro(100), 1);
        EXPECT_EQ(prevImpAcc(tipo, cent(1501)),
                  u"L'importo inserito è superiore al residuo disponibile sulla Voce (€ 15,00)\r\n"_s);
        // The entity's switches are shared state; left on, the second side would start its chapter
        // checks by item.
        Globale::Ente().FlQuadraVoce = false;
    }
}

TEST_P(ControlliPreventivo, RowsOfResidueHeadsAreLeftOut) {
    for (const QString& tipo : kLati) {
        SCOPED_TRACE(tipo.toStdString());
        previsione(tipo, euro(100));
        documento(tipo, 1, euro(80));
        // Residue heads, whatever non-zero value marks them, commit nothing of the year.
        testa(teste(tipo), 2025, 2, true);
        riga(righe(tipo), 2025, 2, 2, euro(500));
        // Inserted by hand to store -1 as the mark, where the head above is marked with true. A
        // filter on the value 1 alone would let the 700 below into the total.
        c().exec(u"INSERT INTO "_s + teste(tipo) +
                     u" (Anno, NumReg, FlResiduo, DataReg, Descrizione, FlChiuso) VALUES (2025, 3, -1, ?, "
                     u"'T', 0)"_s,
                 {QDate(2025, 1, 10)});
        riga(righe(tipo), 2025, 3, 3, euro(700));
        // If the 500 or the 700 were counted, nothing would be left and this would fail. The
        // refusal that follows names no date, so it comes from the check on the whole year.
        EXPECT_EQ(prevImpAcc(tipo, euro(20), u"31/12/2025"_s), u""_s);
        EXPECT_EQ(prevImpAcc(tipo, cent(2001), u"31/12/2025"_s),
                  u"L'importo inserito è superiore al residuo disponibile sul Capitolo (€ 20,00)\r\n"_s);
    }
}

TEST_P(ControlliPreventivo, SecondPassUpToTheDate) {
    for (const QString& tipo : kLati) {
        SCOPED_TRACE(tipo.toStdString());
        previsione(tipo, euro(100));
        // Over the year 100 + 50 - 80 leaves 70, enough for 30. Up to 31 March the variation is
        // not yet there and 20 is left, so the dated check refuses and names the date. On 30 June
        // itself the variation counts, as the limit is inclusive.
        variazione(tipo, QDate(2025, 6, 30), euro(50));
        documento(tipo, 1, euro(80));
        EXPECT_EQ(prevImpAcc(tipo, euro(30)), u""_s);
        EXPECT_EQ(
            prevImpAcc(tipo, euro(30), u"31/03/2025"_s),
            u"L'importo inserito è superiore al residuo disponibile al 31/03/2025 sul Capitolo (€ 20,00)\r\n"_s);
        EXPECT_EQ(prevImpAcc(tipo, euro(30), u"30/06/2025"_s), u""_s);
        // Not a date: only the year is checked.
        EXPECT_EQ(prevImpAcc(tipo, euro(30), u"31/02/2025"_s), u""_s);
    }
}

TEST_P(ControlliPreventivo, PartiteDiGiroExemptUnlessChecked) {
    // Nature 'D' on both the item and its chapter is what exempts the account: 50 passes against a
    // forecast of 10 until VerDispPdG is switched on.
    c().exec(
        u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Natura) VALUES ('U', 1, 1, 1, "
        u"1, 'D'), ('U', 1, 1, 1, 0, 'D')"_s);
    previsione(u"U"_s, euro(10));
    EXPECT_EQ(prevImpAcc(u"U"_s, euro(50)), u""_s);
    EXPECT_EQ(g.ControllaPreventivo(0, euro(-5), u"U"_s, 1, 1, 1, 0, 0, {}), u""_s);
    Globale::Esercizio().VerDispPdG = true;
    EXPECT_EQ(prevImpAcc(u"U"_s, euro(50)),
              u"L'importo inserito è superiore al residuo disponibile sul Capitolo (€ 10,00)\r\n"_s);
}

TEST_P(ControlliPreventivo, ForecastRowsAgainstCommittedAndAssessed) {
    previsione(u"U"_s, euro(100));
    variazione(u"U"_s, QDate(2025, 6, 30), euro(50));
    documento(u"U"_s, 1, euro(80));
    // A forecast row ignores the variations; a variation row counts them.
    EXPECT_EQ(g.ControllaPreventivo(0, euro(70), u"U"_s, 1, 1, 1, 0, 0, euro(100)),
              u"L'importo previsionale è inferiore al totale impegnato sul Capitolo (€ 80,00)\r\n"_s);
    // The new amount replaces the old one in the total: 100 + 50 - 50 + 20 = 120, above the 80
    // committed. With -200 the total becomes -100, and the text about a negative forecast is
    // returned instead.
    EXPECT_EQ(g.ControllaPreventivo(1, euro(20), u"U"_s, 1, 1, 1, 0, 0, euro(50)), u""_s);
    EXPECT_EQ(g.ControllaPreventivo(1, euro(-200), u"U"_s, 1, 1, 1, 0, 0, euro(50)),
              u"L'importo complessivo preventivato sul Captiolo è inferiore a zero!\r\n"_s);

    // Revenue: the check asks itself; Yes accepts, No keeps the text.
    previsione(u"E"_s, euro(100));
    documento(u"E"_s, 2, euro(80));
    UseScriptedPrompt prompt;
    // Answers are used in the order queued: the first revenue check gets Yes and returns an empty
    // text, the second gets No and returns the warning.
    prompt->answer(Answer::Yes).answer(Answer::No);
    const QString testo =
        u"L'importo previsionale è inferiore al totale accertato sul Capitolo (€ 80,00)\r\n"_s;
    EXPECT_EQ(g.ControllaPreventivo(0, euro(70), u"E"_s, 1, 1, 1, 0, 0, euro(100)), u""_s);
    EXPECT_EQ(g.ControllaPreventivo(0, euro(70), u"E"_s, 1, 1, 1, 0, 0, euro(100)), testo);
    // Fatal on failure, because the lines below index into the list. One question is expected for
    // each of the two revenue checks.
    ASSERT_EQ(prompt->shown().size(), 2u);
    EXPECT_EQ(prompt->shown()[0].text, testo + u"Confermi?"_s);
    EXPECT_EQ(prompt->shown()[0].icon, Icon::Information);
    EXPECT_EQ(prompt->shown()[0].buttons, Buttons::YesNo);
    EXPECT_EQ(prompt->shown()[0].title, Globale::TitoloApplicazione());
}

TEST_P(ControlliPreventivo, CashOfOrdersAndCashForecastRows) {
    previsione(u"U"_s, euro(100), 0, euro(100));
    // Committed 90 but ordered 80, to tell the two apart: cash availability is 100 - 80 = 20,
    // whereas counting commitments would leave 10 and refuse the first request.
    documento(u"U"_s, 1, euro(90));
    mandato(1, QDate(2025, 2, 1), {{2025, 1, 1, euro(80)}});
    EXPECT_EQ(g.ControllaPrevManRev(u"U"_s, 1, 1, 1, 1, 0, 0, euro(20), {}, {}), u""_s);
    EXPECT_EQ(
        g.ControllaPrevManRev(u"U"_s, 1, 1, 1, 1, 0, 0, cent(2001), {}, u"28/02/2025"_s),
        u"L'importo preventivato sulla cassa è inferiore al totale disponibile sul Capitolo (€ 20,00)\r\n"_s);
    EXPECT_EQ(
        g.ControllaPreventivoCassa(0, euro(70), u"U"_s, 1, 1, 1, 0, 0, euro(100), {}),
        u"L'importo preventivato per cassa è inferiore al totale ordinato sul Capitolo (€ 80,00)\r\n"_s);
    // A cash forecast equal to the 80 already ordered is accepted; the 70 above is not.
    EXPECT_EQ(g.ControllaPreventivoCassa(0, euro(80), u"U"_s, 1, 1, 1, 0, 0, euro(100), u"01/03/2025"_s),
              u""_s);
}

// --- consistency checks -----------------------------------------------------------

TEST_P(ControlliPreventivo, OrdersNotPostedAndOpeningSurplus) {
    // Order 6 is posted by the journal entry below, whose last argument names it, so order 5 alone
    // is reported. The texts give number then series: NumReg 3 of Serie 2 reads 3/2.
    c().exec(u"INSERT INTO Mandati (Anno, Serie, NumReg, Totale) VALUES (2025, 1, 5, ?), (2025, 1, 6, ?)"_s,
             {euro(100), euro(7)});
    c().exec(u"INSERT INTO Reversali (Anno, Serie, NumReg, Totale) VALUES (2025, 2, 3, ?)"_s,
             {cent(1234567)});
    primaNota(1, QDate(2025, 3, 1), u"I"_s, 2025, 9, 1, {euro(7)}, 6);
    EXPECT_EQ(g.ControllaManRev(),
              u"Mandato nr. 5/1 non contabilizzato per € 100,00\r\n"
              u"Reversale nr. 3/2 non contabilizzata per € 12.345,67\r\n"_s);

    // With no cash fund and no residues yet the computed result is 0, which differs from the
    // declared 50.
    Globale::Esercizio().Avanzo = euro(50);
    EXPECT_EQ(
        g.ControllaAvanzoDisavanzoIniziale(),
        u"L'importo del Disavanzo calcolato (€ 0,00) non corrisponde a quello dichiarato in Anagrafica Ente!"_s);
    // Cash fund plus residues receivable dated before the year, less those payable.
    Globale::Esercizio().FondoCassa = euro(30);
    testa(u"Accertamenti"_s, 2025, 1, true, QDate(2023, 5, 1));
    riga(u"AccertamentiRighe"_s, 2025, 1, 1, euro(40), QDate(2024, 12, 31));
    // Dated inside the year, so not an opening residue: the sum is 30 + 40 - 20 = 50, the declared
    // figure, and this 99 would break it.
    riga(u"AccertamentiRighe"_s, 2025, 1, 2, euro(99), QDate(2025, 1, 31));
    testa(u"Impegni"_s, 2025, 1, true, QDate(2023, 5, 1));
    riga(u"ImpegniRighe"_s, 2025, 1, 1, euro(20), QDate(2024, 12, 31));
    EXPECT_EQ(g.ControllaAvanzoDisavanzoIniziale(), u""_s);
    EXPECT_EQ(g.ResiduiAttiviIniziali, euro(40));
    EXPECT_EQ(g.ResiduiPassiviIniziali, euro(20));
}

TEST_P(ControlliPreventivo, PartiteDiGiroBalanceInTheWorkTable) {
    // The work table must be created first on the temporary connection, as the rows below are
    // inserted straight into it.
    g.CreaTmpBilFin();
    db::Connection& t = *Globale::Run().cnTmp();
    // The same amount goes into both pairs of columns, so the two modes find the same gap of 100
    // against 90 and differ only in wording.
    for (const auto& [tipo, importo] : {std::pair{u"E"_s, 100}, std::pair{u"U"_s, 90}})
        t.exec(
            u"INSERT INTO TmpBilFin (CodCdR, CodUPB, Tipo, Titolo, Categoria, Capitolo, Voce, Natura, "
            u"AccertatoImpegnato, RegistratoLiquidato) VALUES (0, 0, ?, 1, 1, 1, 0, 'D', ?, ?)"_s,
            {tipo, euro(importo), euro(importo)});
    EXPECT_EQ(g.ControllaPdG(),
              u"Attenzione: il totale registrato (€ 100,00) non corrisponde al totale "
              u"liquidato (€ 90,00) sulle partite di giro!"_s);
    // Switches the comparison from registered and liquidated amounts to assessed and committed
    // ones.
    Globale::Ente().FlQuadraPdG = true;
    EXPECT_EQ(g.ControllaPdG(),
              u"Attenzione: il totale accertato (€ 100,00) non corrisponde al totale Impegnato "
              u"(€ 90,00) sulle partite di giro!"_s);
}

// Runs the tests above once for each kind of entity; without it they would have no parameter to
// run with.
INSTANTIATE_TEST_SUITE_P(Kinds, ControlliPreventivo, SORVANE_BOTH_KINDS, KindName());

// --- residues by year of origin ----------------------------------------------------

class ElaboraResiduo : public Bilancio2025 {};

// The head's date gives the year of origin, while the row's date splits the amount: rows dated
// before 2025 are the opening residue, later ones a variation. For 2022 that is 100 + 30 = 130,
// less 10 ordered, so 120 is still to order.
TEST_P(ElaboraResiduo, YearsOfOriginOrdersAndPayments) {
    // A commitment of 2022 carried into 2025, and one of 2023 ordered and partly paid.
    testa(u"Impegni"_s, 2025, 1, true, QDate(2022, 4, 1));
    riga(u"ImpegniRighe"_s, 2025, 1, 1, euro(100), QDate(2024, 12, 31));
    riga(u"ImpegniRighe"_s, 2025, 1, 2, euro(30), QDate(2025, 2, 1));
    testa(u"Impegni"_s, 2025, 2, true, QDate(2023, 4, 1));
    riga(u"ImpegniRighe"_s, 2025, 2, 3, euro(50), QDate(2024, 12, 31));
    documento(u"U"_s, 3, euro(500));  // competence: not a residue
    mandato(1, QDate(2025, 3, 1), {{2025, 2, 3, euro(40)}});
    mandato(2, QDate(2025, 3, 2), {{2025, 1, 1, euro(10)}});
    primaNota(1, QDate(2025, 3, 5), u"I"_s, 2025, 2, 3, {euro(25)}, 1);

    ASSERT_EQ(g.ElaboraResiduo(2025, u"U"_s, 1, 1, 1, 0, 0, 0, false), claGestFin::Esito::Elaborato);
    // Checked fatally before the rows are indexed. The expected order is by year, 2022 before
    // 2023, and competence commitment 3 adds no row of its own.
    ASSERT_EQ(g.rstResidui.size(), 2u);
    const RigaResidui& a = g.rstResidui[0];
    EXPECT_EQ(a.Anno, 2022);
    EXPECT_EQ(a.ResiduiIniziale, euro(100));
    EXPECT_EQ(a.ResiduiVariazione, euro(30));
    EXPECT_EQ(a.ResiduiTotale, euro(130));
    EXPECT_EQ(a.ResiduiOrdinatoRiscosso, euro(10));
    EXPECT_EQ(a.ResiduiDaOrdinareRiscuotere, euro(120));
    EXPECT_EQ(a.ResiduiDaPagareVersare, euro(120));  // no payment: what is still to order
    const RigaResidui& b = g.rstResidui[1];
    EXPECT_EQ(b.Anno, 2023);
    EXPECT_EQ(b.ResiduiTotale, euro(50));
    // The paid figure is the 40 of the posted order, not the 25 of the journal entry, so 50 - 40 =
    // 10 remains to pay.
    EXPECT_EQ(b.ResiduiPagatoVersato, euro(40));
    EXPECT_EQ(b.ResiduiDaPagareVersare, euro(10));
    EXPECT_EQ(g.ResiduiTotale, Amount());  // the single-account figures stay cleared

    // No residues on the revenue side.
    ASSERT_EQ(g.ElaboraResiduo(2025, u"E"_s, 1, 1, 1, 0, 0, 0, false), claGestFin::Esito::Elaborato);
    // The rows of the previous call are gone: finding nothing still counts as Elaborato, with an
    // empty list.
    EXPECT_TRUE(g.rstResidui.empty());
}

TEST_P(ElaboraResiduo, WorkTableByAccountRebuiltEachRun) {
    c().exec(
        u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Natura) VALUES ('U', 1, 1, 1, "
        u"0, 'A'), ('U', 1, 1, 1, 1, 'A'), ('U', 1, 1, 2, 0, 'A')"_s);
    testa(u"Impegni"_s, 2025, 1, true, QDate(2022, 4, 1));
    riga(u"ImpegniRighe"_s, 2025, 1, 1, euro(100), QDate(2024, 12, 31));
    riga(u"ImpegniRighe"_s, 2025, 1, 2, euro(30), QDate(2025, 2, 1));
    // The second pass proves the rebuild: rows kept from the first would make the final q.next()
    // succeed.
    for (int run = 0; run < 2; ++run) {
        g.ElaboraResidui(2025, 4);
        db::Query q = Globale::Run().cnTmp()->query(
            u"SELECT Anno, Capitolo, Voce, ResiduiIniziale, ResiduiVariazione, ResiduiTotale, "
            u"ResiduiDaPagareVersare FROM TmpBilFinRes"_s);
        // Only the item has rows: the chapter's own residues (Voce 0) are none.
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.integer(0), 2022);
        EXPECT_EQ(q.integer(2), 1);
        EXPECT_EQ(q.amount(3), euro(100));
        EXPECT_EQ(q.amount(4), euro(30));
        EXPECT_EQ(q.amount(5), euro(130));
        // Nothing was ordered or paid, so the whole 130 is still to pay.
        EXPECT_EQ(q.amount(6), euro(130));
        EXPECT_FALSE(q.next());
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ElaboraResiduo, SORVANE_BOTH_KINDS, KindName());

// --- bulk recomputation ------------------------------------------------------------

// The commitments' service, recording each call before running it.
class ServiziRegistrati : public ServiziImpegniAccertamenti {
  public:
    QStringList chiamate;
    QString ElaboraRiga(bool Accertamento, int Anno, int NumReg, int Progressivo) override {
        chiamate << u"%1 riga %2/%3"_s.arg(Accertamento ? u"A"_s : u"I"_s).arg(NumReg).arg(Progressivo);
        return ServiziImpegniAccertamenti::ElaboraRiga(Accertamento, Anno, NumReg, Progressivo);
    }
    void ElaboraTesta(bool Accertamento, int Anno, int NumReg) override {
        chiamate << u"%1 testa %2"_s.arg(Accertamento ? u"A"_s : u"I"_s).arg(NumReg);
        ServiziImpegniAccertamenti::ElaboraTesta(Accertamento, Anno, NumReg);
    }
};

class ElaboraImpegniAccertamenti : public Bilancio2025 {
  protected:
    void SetUp() override {
        Bilancio2025::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be tested again
        // here.
        if (IsSkipped()) return;
        FinestraTesto::imposta([this](const QString& t, bool modale) {
            testo = t;
            modaleTesto = modale;
        });
    }
    // The handler captures this fixture and has to be removed before the fixture is destroyed.
    void TearDown() override { FinestraTesto::imposta({}); }
    std::shared_ptr<ServiziRegistrati> servizi = std::make_shared<ServiziRegistrati>();
    // Declared after servizi because members are initialised in declaration order and this one is
    // built from it.
    Servizi::InUso<ServiziImpegni> registrati{servizi};
    QString testo;
    // Starts true so that the later check for false proves the text window was really opened as
    // modeless.
    bool modaleTesto = true;
};

TEST_P(ElaboraImpegniAccertamenti, EveryRowThenItsHeaderOnceAndTheMessagesListed) {
    testa(u"Impegni"_s, 2025, 1);
    for (int p = 1; p <= 3; ++p) riga(u"ImpegniRighe"_s, 2025, 1, p, euro(100));
    testa(u"Impegni"_s, 2025, 2);
    riga(u"ImpegniRighe"_s, 2025, 2, 4, euro(10));
    testa(u"Accertamenti"_s, 2025, 1);
    riga(u"AccertamentiRighe"_s, 2025, 1, 1, euro(10));
    // Row 4 of commitment 2 has 50 liquidated on 10 committed and gives the one message; the 60 on
    // row 3 of commitment 1 stays within its 100.
    primaNota(1, QDate(2025, 3, 1), u"I"_s, 2025, 2, 4, {euro(50)});  // liquidated above committed
    primaNota(2, QDate(2025, 3, 1), u"I"_s, 2025, 1, 3, {euro(60)});

    UseScriptedPrompt prompt;
    prompt->answer(Answer::Yes);
    g.ElaboraImpegniAccertamenti();
    // Commitments come before assessments, and a header follows the last of its rows: three rows
    // of commitment 1, one header call.
    EXPECT_EQ(servizi->chiamate,
              (QStringList{u"I riga 1/1"_s, u"I riga 1/2"_s, u"I riga 1/3"_s, u"I testa 1"_s, u"I riga 2/4"_s,
                           u"I testa 2"_s, u"A riga 1/1"_s, u"A testa 1"_s}));
    EXPECT_EQ(testo, u"Impegno nr. 2: l'importo impegnato è minore dell'importo liquidato!\r\n"_s);
    EXPECT_FALSE(modaleTesto);
    // The other documents were refreshed all the same.
    EXPECT_EQ(c().scalarAmount(u"SELECT Liquidato FROM ImpegniRighe WHERE NumReg = 1 AND Progressivo = 3"_s),
              euro(60));
    // The opening question is the only prompt: when there are messages to list, the text window
    // takes the place of the completion notice.
    EXPECT_EQ(prompt->shown().size(), 1u);
}

TEST_P(ElaboraImpegniAccertamenti, NoChangesNothingAndAnEmptyYearCompletes) {
    testa(u"Impegni"_s, 2025, 1);
    riga(u"ImpegniRighe"_s, 2025, 1, 1, euro(100));
    primaNota(1, QDate(2025, 3, 1), u"I"_s, 2025, 1, 1, {euro(60)});
    UseScriptedPrompt prompt;
    prompt->answer(Answer::No);
    g.ElaboraImpegniAccertamenti();
    EXPECT_TRUE(servizi->chiamate.isEmpty());
    // Still zero although 60 is posted: the entry alone does not update the row, so a
    // recomputation after No would show here.
    EXPECT_EQ(c().scalarAmount(u"SELECT Liquidato FROM ImpegniRighe"_s), Amount());

    c().exec(u"DELETE FROM ImpegniRighe"_s);
    // The SQL delete bypasses the upkeep of the chapter totals, so they are rebuilt before the
    // next run.
    TotaliCapitolo::Ricostruisci(c());  // deleted by hand, as a bulk write
    prompt->answer(Answer::Yes);
    g.ElaboraImpegniAccertamenti();
    EXPECT_EQ(prompt->last(), u"Aggiornamento completato"_s);
    // With no messages the text window stays closed and the completion notice is shown instead.
    EXPECT_TRUE(testo.isEmpty());
}

TEST_P(ElaboraImpegniAccertamenti, OrdersWaitForTheirSubsystem) {
    UseScriptedPrompt prompt;
    // No answer is queued, because the call shows a notice and asks nothing.
    g.ElaboraMandatiReversali();
    EXPECT_EQ(prompt->texts(),
              QStringList{u"Aggiorna Mandati/Reversali: funzione non disponibile in questa versione."_s});
}

INSTANTIATE_TEST_SUITE_P(Kinds, ElaboraImpegniAccertamenti, SORVANE_BOTH_KINDS, KindName());

}  // namespace
