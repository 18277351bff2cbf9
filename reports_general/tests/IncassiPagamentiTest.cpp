// Collections and payments by chapter: the order rows the sides and dates
// take, the chapter each one goes under, the print, a failure while filling,
// and the paid commitments with the date of their first payment.

#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/db/OsservatoreIstruzioni.h"
#include "common/db/TabelleLavoro.h"
#include "common/report/LavoroStampa.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestoStampa.h"
#include "common/values/Amount.h"
#include "reports_general/StampaIncassiPagamenti.h"
#include "reports_general/tests/StampeGeneraliProva.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Builds a small set of books for 2025 and checks the collections-and-payments report against it.
// SetUp writes four chapters, one commitment, one assessment and three orders whose rows cross
// over, so that payment orders also touch the assessment and collection orders the commitment. The
// tests then fill the work table directly or through StampaIncPag, and read it back as text or
// compare the finished print with an expected file. Each test starts from this same data; the last
// one adds its own commitments and ledger rows before running the other calculation.
class IncassiPagamenti : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        // Without a connection nothing below can run. The skip leaves SetUp at once and the test
        // body is not run, but TearDown still is, so it must cope with a half-prepared fixture.
        if (!Globale::Run().cnAzienda) GTEST_SKIP() << "no server";
        db::Connection& c = ente_->c();
        const struct {
            const char16_t* tipo;
            int capitolo;
            const char16_t* descrizione;
        } capitoli[] = {{u"E", 0, u"Entrate contributive"},
                        {u"E", 1, u"Quote degli iscritti"},
                        {u"E", 2, u"Diritti di segreteria"},
                        {u"U", 3, u"Spese di funzionamento"}};
        // Chapter 0 is the category heading above chapters 1 and 2, while U 3 has no heading row
        // of its own.
        for (const auto& k : capitoli)
            c.exec(
                u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, "
                u"FlNoPdGAuto) "
                u"VALUES (?, 1, 1, ?, 0, ?, 0)"_s,
                {QString::fromUtf16(k.tipo), k.capitolo, QString::fromUtf16(k.descrizione)});
        // Commitment 2025/1 on U 1.1.3 and assessment 2025/1 on E 1.1.1.
        c.exec(
            u"INSERT INTO Impegni (Anno, NumReg, NumRegRes, FlResiduo, DataReg, Stato, FlChiuso) VALUES "
            u"(2025, 1, "
            u"0, 0, ?, 'P', 0)"_s,
            {QDate(2025, 1, 5)});
        // The commitment has a single line with Progressivo 1, and that is the line the order rows
        // point to through ProgressivoI.
        riga(u"ImpegniRighe"_s, 2025, 1, u"U"_s, 3);
        c.exec(
            u"INSERT INTO Accertamenti (Anno, NumReg, NumRegRes, FlResiduo, DataReg, Stato, FlChiuso) VALUES "
            u"(2025, 1, 0, 0, ?, 'P', 0)"_s,
            {QDate(2025, 1, 5)});
        riga(u"AccertamentiRighe"_s, 2025, 1, u"E"_s, 1);
        // Payment order 1 (10/02) pays the commitment and, on its second row,
        // the assessment; order 2 (01/03) the commitment again. Collection
        // order 1 (15/02) collects on the assessment and on the commitment.
        ordine(u"Mandati"_s, 1, QDate(2025, 2, 10));
        ordine(u"Mandati"_s, 2, QDate(2025, 3, 1));
        ordine(u"Reversali"_s, 1, QDate(2025, 2, 15));
        // Numbers 11 to 13 and 21 to 22 are the keys of the order rows; the next argument is the
        // order they belong to. Row 12 is a payment on the assessment and row 22 a collection on
        // the commitment, which shows that the chapter comes from the linked document and not from
        // the kind of order.
        rigaOrdine(u"MandatiRighe"_s, 11, 1, true, "100");
        rigaOrdine(u"MandatiRighe"_s, 12, 1, false, "5");
        rigaOrdine(u"MandatiRighe"_s, 13, 2, true, "50");
        rigaOrdine(u"ReversaliRighe"_s, 21, 1, false, "300");
        rigaOrdine(u"ReversaliRighe"_s, 22, 1, true, "7");
    }
    void TearDown() override {
        // The observer is global and would outlive the test. It is cleared here too because an
        // exception or a fatal assertion can leave a test before its own clearing line.
        db::osservaIstruzioni({});
        ente_.reset();
    }

    // Title and category are fixed at 1 and Voce at 0, so type U with chapter 3 becomes U 1.1.3.
    // Progressivo is fixed at 1 as well, so call it once for each document number.
    void riga(const QString& tabella, int anno, int numReg, const QString& tipo, int capitolo) {
        ente_->c().exec(
            u"INSERT INTO "_s + tabella +
                u" (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, FlChiuso, "
                u"FlVincolato, FlStornato) VALUES (?, ?, 1, ?, 1, 1, ?, 0, 0, 0, 0)"_s,
            {anno, numReg, tipo, capitolo});
    }
    void ordine(const QString& tabella, int n, const QDate& data) {
        ente_->c().exec(
            u"INSERT INTO "_s + tabella +
                u" (Anno, Serie, NumReg, DataReg, FlChiuso, FlGiroConto) VALUES (2025, 1, ?, ?, 0, 0)"_s,
            {n, data});
    }
    void rigaOrdine(const QString& tabella, int progressivo, int n, bool impegno, const char* euro) {
        ente_->c().exec(
            u"INSERT INTO "_s + tabella +
                u" (Progressivo, Anno, Serie, NumReg, Importo, Impegno, AnnoI, ProgressivoI, "
                u"Accertamento, AnnoA, ProgressivoA) VALUES (?, 2025, 1, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
            {progressivo, n, importo(euro), impegno ? 1 : 0, impegno ? QVariant(2025) : QVariant(),
             impegno ? QVariant(1) : QVariant(), impegno ? 0 : 1, impegno ? QVariant() : QVariant(2025),
             impegno ? QVariant() : QVariant(1)});
    }
    // The work table's rows: order, chapter, amount.
    QString righe() {
        // Sorting by Progressivo makes the text follow the order in which the rows were numbered,
        // so the expected strings also check that payment orders come before collection orders.
        QStringList t;
        db::Query q = ente_->c().query(u"SELECT * FROM TmpIncassiPagamenti ORDER BY Progressivo"_s);
        while (q.next())
            t << u"%1 %2 %3.%4.%5 %6"_s
                     .arg(q.isNull(u"Mandato"_s) ? u"R"_s + q.text(u"Reversale"_s)
                                                 : u"M"_s + q.text(u"Mandato"_s))
                     .arg(q.text(u"Tipo"_s))
                     .arg(q.integer(u"Titolo"_s))
                     .arg(q.integer(u"Categoria"_s))
                     .arg(q.integer(u"Capitolo"_s))
                     .arg(q.integer(u"Importo"_s) / 10000);
        return t.join(u", "_s);
    }
    static OpzioniStampa opzioni(std::map<QString, bool> spunte, std::map<QString, QString> testi = {}) {
        OpzioniStampa o;
        o.Nome = 78;
        o.didascalia = u"Stampa Incassi e Pagamenti"_s;
        o.Anno = 2025;
        o.spunte = std::move(spunte);
        o.testi = std::move(testi);
        return o;
    }

    // Members are destroyed in reverse order, so the run and the prompt outlive the database
    // fixture declared after them.
    testing_run::RunDiProva run_;
    UseScriptedPrompt prompt_;
    std::unique_ptr<prova::EnteProva> ente_;
};

TEST_P(IncassiPagamenti, TheSidesAndDatesChooseTheOrderRows) {
    struct Caso {
        const char* nome;
        bool entrate, uscite;
        QDate dal, al;
        const char* righe;
    };
    // An empty date leaves that end of the period open. In the last case, from 15/02 to 28/02,
    // order M1 of 10/02 falls before the period and M2 of 01/03 after it, so only the rows of R1
    // dated 15/02 remain.
    const Caso casi[] = {
        {"both sides: every row under its commitment's or assessment's chapter",
         true,
         true,
         {},
         {},
         "M1 U 1.1.3 100, M1 E 1.1.1 5, M2 U 1.1.3 50, R1 E 1.1.1 300, R1 U 1.1.3 7"},
        {"only expenses: the rows on a commitment",
         false,
         true,
         {},
         {},
         "M1 U 1.1.3 100, M2 U 1.1.3 50, R1 U 1.1.3 7"},
        {"only revenues: the rows on an assessment", true, false, {}, {}, "M1 E 1.1.1 5, R1 E 1.1.1 300"},
        {"an order on the first date is in, one the day after the last is not", true, true,
         QDate(2025, 2, 15), QDate(2025, 2, 28), "R1 E 1.1.1 300, R1 U 1.1.3 7"},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        // The table is filled again for each case without cleaning up in between, so the expected
        // lists also show that no rows of the previous case survive.
        ASSERT_TRUE(StampeGenerali::ElaboraIncassiPagamenti(2025, k.entrate, k.uscite, k.dal, k.al))
            << prompt_->last().toStdString();
        EXPECT_EQ(righe().toStdString(), k.righe);
    }
    // Neither side: the message and nothing else.
    EXPECT_EQ(StampeGenerali::StampaIncPag(opzioni({}), ModoCostruttore::Anteprima).tipo,
              EsitoCostruttore::Tipo::Rifiuto);
    EXPECT_EQ(prompt_->last(), u"Occorre selezionare almeno uno tra Entrate e Uscite"_s);
}

TEST_P(IncassiPagamenti, ThePrintListsTheMovementsByChapter) {
    const struct {
        OpzioniStampa o;
        QString atteso;
    } casi[] = {
        {opzioni({{u"chkIncPagE"_s, true}, {u"chkIncPagU"_s, true}, {u"chkIncPagDett"_s, true}},
                 {{u"ucoDataDaIP"_s, u"01/01/2025"_s}}),
         u"reports_general/tests/attesi/IncPag.txt"_s},
        // Only the expenses, only the chapters moved, no detail: the revenue
        // chapters are filtered out.
        {opzioni({{u"chkIncPagU"_s, true}, {u"chkIncPagMov"_s, true}}),
         u"reports_general/tests/attesi/IncPagU.txt"_s},
    };
    // The builder only describes the job; PreparaLavoro turns it into a report that can be
    // compared, and gives the reason in motivo when it cannot.
    for (const auto& k : casi) {
        EsitoCostruttore e = StampeGenerali::StampaIncPag(k.o, ModoCostruttore::Anteprima);
        ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
        QString motivo;
        auto r = Stampe::PreparaLavoro(e.lavoro, motivo);
        ASSERT_TRUE(r) << motivo.toStdString();
        prova::ConfrontaStampaConAtteso(*r, k.atteso);
    }
}

TEST_P(IncassiPagamenti, AFailureOnTheSecondPassLeavesNoHalfTable) {
    // Only the insert that reads from Reversali fails. Whatever was inserted before it is already
    // in the work table, which is the state the test needs.
    db::osservaIstruzioni([](db::Connection&, const QString& sql, const QVariantList&) {
        if (sql.startsWith(u"INSERT INTO TmpIncassiPagamenti"_s) && sql.contains(u"FROM Reversali"_s))
            throw std::runtime_error("connessione interrotta");
    });
    EsitoCostruttore e = StampeGenerali::StampaIncPag(
        opzioni({{u"chkIncPagE"_s, true}, {u"chkIncPagU"_s, true}}), ModoCostruttore::Anteprima);
    // Cleared before the checks, so that the statements they run are not observed.
    db::osservaIstruzioni({});
    EXPECT_EQ(e.tipo, EsitoCostruttore::Tipo::Rifiuto);
    EXPECT_EQ(prompt_->last(), u"Si è verificato un errore: connessione interrotta"_s);
    // A table left behind could be taken for a complete one, so the failure must remove it and not
    // just report it.
    EXPECT_FALSE(db::tabelleTemporanee(ente_->c()).contains(u"TmpIncassiPagamenti"_s, Qt::CaseInsensitive));
}

TEST_P(IncassiPagamenti, EachPaidCommitmentGivesItsFirstPaymentDate) {
    db::Connection& c = ente_->c();
    // A residue commitment: number 12 of 2024 carried into 2025 as number 5,
    // paid on 01/04; commitment 9 is never paid.
    c.exec(
        u"INSERT INTO Impegni (Anno, NumReg, NumRegRes, FlResiduo, DataReg, Stato, FlChiuso) VALUES (2025, "
        u"5, 12, "
        u"1, ?, 'P', 0), (2025, 9, 0, 0, ?, 'P', 0)"_s,
        {QDate(2024, 6, 1), QDate(2025, 1, 9)});
    riga(u"ImpegniRighe"_s, 2025, 5, u"U"_s, 3);
    riga(u"ImpegniRighe"_s, 2025, 9, u"U"_s, 3);
    // Order 3 pays the residue under its 2025 number, 5, while the ledger row below refers to it
    // as 12 of 2024. The match has to go through NumRegRes.
    ordine(u"Mandati"_s, 3, QDate(2025, 4, 1));
    c.exec(
        u"INSERT INTO MandatiRighe (Progressivo, Anno, Serie, NumReg, Importo, Impegno, AnnoI, ProgressivoI) "
        u"VALUES (14, 2025, 1, 3, ?, 5, 2025, 1)"_s,
        {importo("20")});
    // Supplier codes 1 and 2 belong to the unpaid and the unlinked row. With the result sorted by
    // CliFor, either one would appear first if it were wrongly included.
    const struct {
        int anno, numReg, impegno, annoI, cliFor;
    } fin[] = {{2025, 1, 1, 2025, 7}, {2024, 2, 12, 2024, 3}, {2025, 3, 9, 2025, 1}, {2025, 4, 0, 0, 2}};
    for (const auto& f : fin)
        c.exec(
            u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Impegno, AnnoI, ProgressivoI, CliFor, Importo, "
            u"FlRegFat) VALUES (?, ?, 1, ?, ?, 1, ?, 0, 0)"_s,
            {f.anno, f.numReg, f.impegno, f.annoI, f.cliFor});
    // Commitment 1 is paid by order 1 on 10/02 and by order 2 on 01/03, so one row dated
    // 10/02/2025 is expected, not two.
    ASSERT_TRUE(StampeGenerali::ElaboraImpegniPagati());
    QStringList t;
    db::Query q = c.query(u"SELECT * FROM TmpImpegniPagati ORDER BY CliFor"_s);
    while (q.next())
        t << u"%1/%2 -> %3/%4 %5"_s.arg(q.integer(u"PrimaNotaFin_Anno"_s))
                 .arg(q.integer(u"PrimaNotaFin_NumReg"_s))
                 .arg(q.integer(u"ImpegniPagati_NumReg"_s))
                 .arg(q.integer(u"ImpegniPagati_Anno"_s))
                 .arg(q.date(u"DataPag"_s).toString(u"dd/MM/yyyy"_s));
    // The commitment paid twice takes the first date; the residue is found by
    // its number and year of origin; the unpaid and the unlinked rows are out.
    EXPECT_EQ(t.join(u", "_s).toStdString(), "2024/2 -> 12/2024 01/04/2025, 2025/1 -> 1/2025 10/02/2025");
}

// GetParam() takes its value from here: every test above runs once for each database kind.
INSTANTIATE_TEST_SUITE_P(Kinds, IncassiPagamenti, SORVANE_BOTH_KINDS, KindName());

}  // namespace
