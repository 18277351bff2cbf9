/*
 * Checks the figures that claGestFin works out from budget, commitment, assessment, journal and
 * order rows, for one account, for a whole chart of accounts and for determinations. Test data
 * goes in as plain SQL through the helpers of a shared fixture; the computation then runs, and its
 * result is read from the members of the claGestFin object for a single account and from the table
 * TmpBilFin for the other two. Rows refer to one another by year and number, so a test writes a
 * header, then its rows, then the entries and orders that point at them. One long test ties both
 * routes together by recomputing singly the rows written by the bulk run.
 */
#include "body/claEsercizio.h"
#include "budget/claGestFin.h"
#include "charts/tests/EnteProva.h"
#include "common/run/Errors.h"
#include "common/testing/ScriptedPrompt.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Expected amounts are given in cents, so E(7000) is 70.00. RigaLetta holds whole units instead: a
// budget of E(10000) appears there as 100.
Amount E(qint64 cents) {
    return Amount::fromCents(cents);
}
QDate G(int y, int m, int d) {
    return QDate(y, m, d);
}

// An account: side, title, category, chapter, item.
struct Conto {
    QString Tipo;
    int Titolo, Categoria, Capitolo, Voce;
};

// Budget, commitments, assessments, journal rows and orders written the way the
// windows and the journal leave them.
class Bilancio : public ::testing::TestWithParam<DbKind> {
  protected:
    // A new entity is built for each test and kind, so tests can reuse commitment 1 or chapter
    // 1.1.1 and can drop a table without upsetting the next one.
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2024);
    }
    db::Connection& c() { return ente_->c(); }

    // Only the runs over the whole chart need these rows. The single-account and determination
    // tests write no chart at all and still get their figures, since those computations are told
    // the account or find it through the commitments.
    void pdc(const Conto& k, const QString& natura = u"A"_s) {
        c().exec(
            u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Natura) VALUES (?, ?, ?, "
            u"?, ?, ?)"_s,
            {k.Tipo, k.Titolo, k.Categoria, k.Capitolo, k.Voce, natura});
    }
    // An empty cdr or upb is stored as NULL, meaning no centre or unit, while an omitted cassa or
    // residui is stored as a zero amount. Nothing is replaced: calling this twice for one account
    // adds a second row, and both count.
    void previsione(int anno, const Conto& k, QVariant cdr, QVariant upb, Amount importo, Amount cassa = {},
                    Amount residui = {}) {
        c().exec(
            u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, CodCdR, CodUPB, "
            u"Importo, ImpCassa, ImpResidui) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
            {anno, k.Tipo, k.Titolo, k.Categoria, k.Capitolo, k.Voce, cdr, upb, importo, cassa, residui});
    }
    // The budget year comes from the date, so the two cannot disagree. No centre or unit is
    // written.
    void variazione(const QDate& data, const Conto& k, Amount importo, Amount cassa) {
        c().exec(
            u"INSERT INTO PrevFinGestVar (Anno, DataReg, Tipo, Titolo, Categoria, Capitolo, Voce, Importo, "
            u"ImpCassa) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
            {data.year(), data, k.Tipo, k.Titolo, k.Categoria, k.Capitolo, k.Voce, importo, cassa});
    }
    // A commitment ("U") or assessment ("E") header of the year anno_.
    void testa(const QString& tipo, int numero, bool residuo, const QVariant& stato, const QDate& valIni = {},
               const QDate& valFin = {}, const QVariant& determinazione = {}) {
        // The two sides have different columns: validity dates exist only in the commitment
        // insert, so valIni and valFin are ignored for "E". A null stato makes the document booked
        // and "P" makes it perfected. AnnoD is filled only together with a determination number,
        // so the pair is either complete or NULL.
        if (tipo == u"U"_s)
            c().exec(
                u"INSERT INTO Impegni (Anno, NumReg, FlResiduo, Stato, DataIni, DataFin, AnnoD, "
                u"Determinazione) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
                {anno_, numero, residuo, stato, valIni.isValid() ? QVariant(valIni) : QVariant(),
                 valFin.isValid() ? QVariant(valFin) : QVariant(),
                 determinazione.isNull() ? QVariant() : QVariant(2024), determinazione});
        else
            c().exec(
                u"INSERT INTO Accertamenti (Anno, NumReg, FlResiduo, Stato, AnnoD, Determinazione) VALUES "
                u"(?, ?, ?, ?, ?, ?)"_s,
                {anno_, numero, residuo, stato, determinazione.isNull() ? QVariant() : QVariant(2024),
                 determinazione});
    }
    // A row of that header, of the year anno_; the row number is unique in the year.
    void riga(const Conto& k, int numero, int progressivo, const QDate& data, Amount importo,
              const QVariant& cdr = {}, const QVariant& upb = {}) {
        // The side of the account picks both the table and the names of the date and amount
        // columns. These two columns come last in either list, so one set of bound values serves
        // both tables; a column added to one side only would break that.
        const bool u = k.Tipo == u"U"_s;
        c().exec(
            u"INSERT INTO "_s + (u ? u"ImpegniRighe"_s : u"AccertamentiRighe"_s) +
                u" (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, CodCdR, CodUPB, "_s +
                (u ? u"DataImp, Impegnato"_s : u"DataAcc, Accertato"_s) +
                u") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
            {anno_, numero, progressivo, k.Tipo, k.Titolo, k.Categoria, k.Capitolo, k.Voce, cdr, upb, data,
             importo});
    }
    // A journal entry of 2024 with one financial row pointing at a commitment or
    // assessment row (liquidation or registration), or at an order (posting).
    void primaNota(int numero, const QDate& data, Amount importo, const QString& verso, int documento,
                   int progressivo = 0) {
        c().exec(u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg) VALUES (2024, ?, ?)"_s, {numero, data});
        QString colonne;
        // The bound values must follow the order of the placeholders: number, amount, then the
        // three reference values named in colonne. Either branch below adds exactly three.
        QVariantList b{numero, importo};
        if (verso == u"U"_s || verso == u"E"_s) {
            colonne =
                verso == u"U"_s ? u"AnnoI, Impegno, ProgressivoI"_s : u"AnnoA, Accertamento, ProgressivoA"_s;
            b << 2024 << documento << progressivo;
        } else {
            // Anything other than "U", "E" and "M" is taken as a collection order. Series 1 is the
            // one that ordine() writes, and progressivo is not used here because a posting points
            // at the whole order.
            colonne = verso == u"M"_s ? u"AnnoM, SerieM, Mandato"_s : u"AnnoR, SerieR, Reversale"_s;
            b << 2024 << 1 << documento;
        }
        c().exec(u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Importo, "_s + colonne +
                     u") VALUES (2024, ?, 1, ?, ?, ?, ?)"_s,
                 b);
    }
    // A payment ("M") or collection ("R") order of series 1 with one row on a
    // commitment ("U") or assessment ("E") row.
    void ordine(const QString& ordine, int numero, const QDate& data, Amount importo, const QString& verso,
                int documento, int progressivo) {
        // The kind of order and the side it refers to are chosen separately, so a collection order
        // can point at a commitment row. The order counts as issued only; it becomes paid or
        // collected once primaNota() posts it with "M" or "R".
        const bool m = ordine == u"M"_s;
        c().exec(u"INSERT INTO "_s + (m ? u"Mandati"_s : u"Reversali"_s) +
                     u" (Anno, Serie, NumReg, DataReg) VALUES (2024, 1, ?, ?)"_s,
                 {numero, data});
        const QString rif =
            verso == u"U"_s ? u"AnnoI, Impegno, ProgressivoI"_s : u"AnnoA, Accertamento, ProgressivoA"_s;
        c().exec(u"INSERT INTO "_s + (m ? u"MandatiRighe"_s : u"ReversaliRighe"_s) +
                     u" (Anno, Serie, NumReg, Importo, "_s + rif + u") VALUES (2024, 1, ?, ?, 2024, ?, ?)"_s,
                 {numero, importo, documento, progressivo});
    }

    std::unique_ptr<prova::EnteProva> ente_;
    // Read by testa() and riga() alone. Journal entries and orders are written in 2024 whatever it
    // holds, so it must be 2024 when a test links them to a commitment or assessment.
    int anno_ = 2024;
};

const Conto kCap{u"U"_s, 1, 1, 1, 0};
// An item of the chapter kCap, used to tell the chapter's total from its own amounts.
const Conto kVoce{u"U"_s, 1, 1, 1, 1};

// --- figures of one account ---------------------------------------------------------

class ElaboraVoce : public Bilancio {};

TEST_P(ElaboraVoce, ForecastsVariationsAndExpenseStages) {
    previsione(2023, kCap, {}, {}, E(7000));
    previsione(2024, kCap, {}, {}, E(10000), E(15000), E(2000));
    previsione(2024, kVoce, {}, {}, E(5000));
    previsione(2024, {u"U"_s, 0, 1, 1, 0}, {}, {}, E(700));  // title 0
    variazione(G(2024, 3, 1), kCap, E(1000), E(500));
    variazione(G(2024, 9, 1), kCap, E(100), E(200));
    // Commitment 1 is booked because its state is null; it later supplies the whole of
    // ImpegnatoPrenotato.
    testa(u"U"_s, 1, false, {});  // booked
    riga(kCap, 1, 1, G(2024, 2, 1), E(4000));
    testa(u"U"_s, 2, false, u"P"_s);  // perfected, on the item
    riga(kVoce, 2, 2, G(2024, 2, 2), E(3000));
    testa(u"U"_s, 3, true, u"P"_s);  // a residue
    // The date of a residue row decides where it goes: one from before the year is an opening
    // residue (25.00), while the next row, dated within the year, is a variation of the residues
    // (5.00).
    riga(kCap, 3, 3, G(2023, 12, 31), E(2500));
    riga(kCap, 3, 4, G(2024, 5, 1), E(500));
    primaNota(1, G(2024, 4, 1), E(1000), u"U"_s, 2, 2);  // liquidates commitment 2
    ordine(u"M"_s, 1, G(2024, 4, 2), E(1000), u"U"_s, 2, 2);
    primaNota(2, G(2024, 4, 3), E(1000), u"M"_s, 1);         // posts payment order 1
    ordine(u"R"_s, 1, G(2024, 4, 4), E(300), u"U"_s, 1, 1);  // a collection order, not posted
    ordine(u"M"_s, 2, G(2024, 4, 5), E(400), u"U"_s, 3, 3);  // on the residue, not posted

    claGestFin g;
    ASSERT_EQ(g.ElaboraVoce(2024, u"U"_s, 1, 1, 1, 0, 0, 0, {}, {}, false, false),
              claGestFin::Esito::Elaborato);
    EXPECT_EQ(g.PrevisionePrecedente, E(7000));
    EXPECT_EQ(g.PrevisioneResidui, E(2000));
    // 100.00 on the chapter plus 50.00 on its item. The 7.00 under title 0 stays out, and the
    // variations of 10.00 and 1.00 are kept apart in Variazione until PrevisioneTotale.
    EXPECT_EQ(g.Previsione, E(15000));  // no variation in it
    EXPECT_EQ(g.Variazione, E(1100));
    EXPECT_EQ(g.PrevisioneTotale, E(16100));
    // Unlike Previsione, the cash figure already contains its variations: 150.00 + 5.00 + 2.00 =
    // 157.00.
    EXPECT_EQ(g.PrevisioneCassa, E(15700));  // cash variations included
    // 40.00 booked plus 30.00 perfected. The rows of commitment 3 are residues, so they enter
    // neither this sum nor CountImpAcc.
    EXPECT_EQ(g.Impegnato, E(7000));
    EXPECT_EQ(g.ImpegnatoPrenotato, E(4000));
    EXPECT_EQ(g.CountImpAcc, 2);
    EXPECT_EQ(g.Liquidato, E(1000));
    EXPECT_EQ(g.LiquidatoPrenotato, E(0));
    EXPECT_EQ(g.Ordinato, E(1300));  // payment and collection orders alike
    EXPECT_EQ(g.Pagato, E(1000));    // only the posted one
    EXPECT_EQ(g.ResiduiIniziale, E(2500));
    EXPECT_EQ(g.ResiduiVariazione, E(500));
    EXPECT_EQ(g.ResiduiTotale, E(3000));
    EXPECT_EQ(g.ResiduiOrdinatoRiscosso, E(400));
    EXPECT_EQ(g.ResiduiPagatoVersato, E(0));
    // Residues of 30.00 less the 4.00 ordered on them. The next figure is what was ordered and not
    // yet posted, 4.00 - 0.00.
    EXPECT_EQ(g.ResiduiDaOrdinareRiscuotere, E(2600));
    EXPECT_EQ(g.ResiduiDaPagareVersare, E(400));
    // Total forecast less commitments: 161.00 - 70.00 = 91.00. Each following remainder takes one
    // stage from the stage before it, so 70.00 committed less 10.00 liquidated leaves 60.00.
    EXPECT_EQ(g.ResiduoPrevisione, E(9100));
    EXPECT_EQ(g.ResiduoImpegnato, E(6000));
    EXPECT_EQ(g.ResiduoImpegnatoPerfezionato, E(2000));  // the booked commitment left out
    // A remainder may be negative and is not cut at zero: 10.00 was liquidated but 13.00 ordered,
    // because the collection order on commitment 1 has no liquidation behind it.
    EXPECT_EQ(g.ResiduoLiquidato, E(-300));
    EXPECT_EQ(g.ResiduoOrdinato, E(300));
    EXPECT_EQ(g.CassaPagatoVersato, E(1000));
    EXPECT_EQ(g.Accertato + g.Registrato + g.Riscosso + g.Versato, E(0));

    // The chapter's own amounts only.
    ASSERT_EQ(g.ElaboraVoce(2024, u"U"_s, 1, 1, 1, 7, 0, 0, {}, {}, true, false),
              claGestFin::Esito::Elaborato);
    // The call asked for item 7, which has no rows, yet the figures are those of item 0. With the
    // own-amounts flag on, the item argument is not used as a filter, and the 50.00 of item 1 is
    // left out.
    EXPECT_EQ(g.Previsione, E(10000));
    EXPECT_EQ(g.Impegnato, E(4000));
    EXPECT_EQ(g.CountImpAcc, 1);
    EXPECT_EQ(g.Ordinato, E(300));

    // A period: variations, commitments and orders within it; forecasts whole.
    ASSERT_EQ(g.ElaboraVoce(2024, u"U"_s, 1, 1, 1, 0, 0, 0, G(2024, 2, 2), G(2024, 4, 2), false, false),
              claGestFin::Esito::Elaborato);
    EXPECT_EQ(g.Previsione, E(15000));
    EXPECT_EQ(g.Variazione, E(1000));
    EXPECT_EQ(g.PrevisioneCassa, E(15500));
    // Both ends of the period are included: commitment 2 is dated on the first day and counts,
    // while commitment 1, one day earlier, does not. Payment order 1, dated on the last day,
    // counts in the same way below.
    EXPECT_EQ(g.Impegnato, E(3000));
    EXPECT_EQ(g.ResiduiIniziale, E(0));  // dated before the start
    EXPECT_EQ(g.Ordinato, E(1000));
    EXPECT_EQ(g.Pagato, E(0));  // posted after the end

    // Forecasts only; another side; title 0 is a filter.
    ASSERT_EQ(g.ElaboraVoce(2024, u"U"_s, 1, 0, 0, 0, 0, 0, {}, {}, false, true),
              claGestFin::Esito::Elaborato);
    EXPECT_EQ(g.PrevisioneTotale, E(16100));
    EXPECT_EQ(g.ResiduoPrevisione, E(0));
    // The object has just held commitments of 30.00 and orders of 10.00, so these zeros also show
    // that a new call clears the amounts of the last one.
    EXPECT_EQ(g.Impegnato + g.ResiduiIniziale + g.Ordinato, E(0));
    ASSERT_EQ(g.ElaboraVoce(2024, u"E"_s, 1, 1, 1, 0, 0, 0, {}, {}, false, false),
              claGestFin::Esito::Elaborato);
    EXPECT_EQ(g.Previsione + g.Impegnato + g.Accertato + g.ResiduiTotale, E(0));
    ASSERT_EQ(g.ElaboraVoce(2024, u"U"_s, 0, 0, 0, 0, 0, 0, {}, {}, false, false),
              claGestFin::Esito::Elaborato);
    // Title 0 selects rows whose title is 0, but category and chapter 0 leave those levels open:
    // the row found has category 1 and chapter 1. Were title 0 open as well, the answer would be
    // 157.00.
    EXPECT_EQ(g.Previsione, E(700));
}

TEST_P(ElaboraVoce, RevenueSideAndCentres) {
    const Conto k{u"E"_s, 2, 1, 3, 0};
    previsione(2024, k, 1, 10, E(20000));
    previsione(2024, k, 2, 20, E(5000));
    testa(u"E"_s, 1, false, {});
    riga(k, 1, 1, G(2024, 1, 10), E(10000), 1, 10);
    testa(u"E"_s, 2, false, u"P"_s);
    riga(k, 2, 2, G(2024, 1, 11), E(5000), 2, 20);
    // Assessment 1 has a null state, so this registration counts as registered and as registered
    // on booked documents.
    primaNota(1, G(2024, 2, 1), E(3000), u"E"_s, 1, 1);  // registers the booked assessment
    ordine(u"R"_s, 1, G(2024, 2, 2), E(3000), u"E"_s, 1, 1);
    primaNota(2, G(2024, 2, 3), E(3000), u"R"_s, 1);

    claGestFin g;
    ASSERT_EQ(g.ElaboraVoce(2024, u"E"_s, 2, 1, 3, 0, 0, 0, {}, {}, false, false),
              claGestFin::Esito::Elaborato);
    EXPECT_EQ(g.Previsione, E(25000));
    EXPECT_EQ(g.Accertato, E(15000));
    EXPECT_EQ(g.AccertatoPrenotato, E(10000));
    EXPECT_EQ(g.Registrato, E(3000));
    EXPECT_EQ(g.RegistratoPrenotato, E(3000));
    EXPECT_EQ(g.Riscosso, E(3000));
    EXPECT_EQ(g.Versato, E(3000));
    EXPECT_EQ(g.ResiduoAccertato, E(12000));
    // Booked amounts are taken out of both stages first: (150.00 - 100.00) assessed less (30.00 -
    // 30.00) registered leaves 50.00.
    EXPECT_EQ(g.ResiduoAccertatoPerfezionato, E(5000));
    EXPECT_EQ(g.ResiduoPrevisione, E(10000));
    EXPECT_EQ(g.CountImpAcc, 2);
    EXPECT_EQ(g.Impegnato + g.Liquidato + g.Ordinato + g.Pagato, E(0));

    ASSERT_EQ(g.ElaboraVoce(2024, u"E"_s, 2, 1, 3, 0, 2, 0, {}, {}, false, false),
              claGestFin::Esito::Elaborato);
    // A centre without a unit takes in all units of that centre. The collection order carries no
    // centre of its own; it is left out because the assessment row it points at belongs to centre
    // 1.
    EXPECT_EQ(g.Previsione, E(5000));
    EXPECT_EQ(g.Accertato, E(5000));
    EXPECT_EQ(g.Riscosso, E(0));
    ASSERT_EQ(g.ElaboraVoce(2024, u"E"_s, 2, 1, 3, 0, 2, 10, {}, {}, false, false),
              claGestFin::Esito::Elaborato);
    // Centre and unit must both match. Centre 2 and unit 10 each have rows, but no row has the two
    // together.
    EXPECT_EQ(g.Previsione + g.Accertato, E(0));
}

TEST_P(ElaboraVoce, ValidityProRating) {
    const QDate no;
    struct Caso {
        const char* nome;
        int anno;
        Amount importo;
        QDate dataImp, valIni, valFin, dal, al;
        bool flValidita;
        Amount atteso;
    };
    // The share is the overlap of validity and period over the whole validity, both measured as
    // the difference between two dates, not as a count of days. In the first case 1 July to 31
    // December is 183 and the validity is 364, so 1000.00 x 183 / 364 gives 502.75. In the second
    // 1200.00 x 89 / 364 gives 293.41. Counting both end days would give 504.11 in the first case.
    // Empty dal and al mean the whole year.
    const Caso casi[] = {
        {"half a year of a two-year validity", 2024, E(100000), G(2024, 7, 1), G(2024, 7, 1), G(2025, 6, 30),
         no, no, true, E(50275)},
        {"a quarter of the year", 2025, E(120000), G(2025, 1, 10), G(2025, 1, 1), G(2025, 12, 31),
         G(2025, 1, 1), G(2025, 3, 31), true, E(29341)},
        {"valid only after the period", 2025, E(50000), G(2025, 2, 1), G(2025, 6, 1), G(2025, 12, 31),
         G(2025, 1, 1), G(2025, 3, 31), true, E(0)},
        {"validity inside the period", 2024, E(30000), G(2024, 3, 1), G(2024, 3, 1), G(2024, 5, 1), no, no,
         true, E(30000)},
        {"no validity dates", 2024, E(30000), G(2024, 3, 1), no, no, no, no, true, E(30000)},
        {"switch off", 2024, E(100000), G(2024, 7, 1), G(2024, 7, 1), G(2025, 6, 30), no, no, false,
         E(100000)},
    };
    int n = 0;
    for (const Caso& k : casi) {
        ++n;  // one chapter for each case
        // Must be set before testa() and riga(), which write into this year.
        anno_ = k.anno;
        testa(u"U"_s, n, false, {}, k.valIni, k.valFin);
        riga({u"U"_s, 3, 1, n, 0}, n, n, k.dataImp, k.importo);
        claGestFin g;
        // Pro-rating is a switch on the object, not an argument, so it has to be set before the
        // call.
        g.FlValidita = k.flValidita;
        ASSERT_EQ(g.ElaboraVoce(k.anno, u"U"_s, 3, 1, n, 0, 0, 0, k.dal, k.al, false, false),
                  claGestFin::Esito::Elaborato);
        EXPECT_EQ(g.Impegnato, k.atteso) << k.nome;
        EXPECT_EQ(g.ImpegnatoPrenotato, k.atteso) << k.nome;
        // A commitment is counted even when its share is zero, as in the case whose validity
        // starts after the period.
        EXPECT_EQ(g.CountImpAcc, 1) << k.nome;
        EXPECT_TRUE(g.FlValidita == k.flValidita) << k.nome;  // kept by the computation
    }

    // Pro-rated below what was liquidated: raised to it.
    anno_ = 2024;
    // Number 50 and chapter 9 keep clear of the cases above, which use 1 to 6 for both.
    testa(u"U"_s, 50, false, {}, G(2024, 7, 1), G(2025, 6, 30));
    riga({u"U"_s, 3, 1, 9, 0}, 50, 50, G(2024, 7, 1), E(100000));
    primaNota(1, G(2024, 8, 1), E(80000), u"U"_s, 50, 50);
    claGestFin g;
    g.FlValidita = true;
    ASSERT_EQ(g.ElaboraVoce(2024, u"U"_s, 3, 1, 9, 0, 0, 0, {}, {}, false, false),
              claGestFin::Esito::Elaborato);
    // The share alone would be 502.75, as in the first case above, but 800.00 is already
    // liquidated. Without the raise the remainder to liquidate would be -297.25 and not zero.
    EXPECT_EQ(g.Impegnato, E(80000));
    EXPECT_EQ(g.ImpegnatoPrenotato, E(80000));
    EXPECT_EQ(g.ResiduoImpegnato, E(0));
}

TEST_P(ElaboraVoce, BudgetKeysAndErrors) {
    // Two rows of one budget position are both kept and both count.
    previsione(2024, kCap, 1, {}, E(100));
    // The same year, account, centre and missing unit as the row before: the insert must succeed,
    // so no unique key may cover these columns.
    previsione(2024, kCap, 1, {}, E(200));
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM PrevFinGest"_s), 2);
    claGestFin g;
    ASSERT_EQ(g.ElaboraVoce(2024, u"U"_s, 1, 1, 1, 0, 1, 0, {}, {}, false, false),
              claGestFin::Esito::Elaborato);
    EXPECT_EQ(g.Previsione, E(300));

    // A variation header's year, series and number are unique.
    const QString testaVar =
        u"INSERT INTO PrevFinGestVarTesta (Anno, CodTipVar, NumReg, DataReg) VALUES (2024, 1, 5, ?)"_s;
    // The second insert differs only in its date, so the clash can come only from year, series and
    // number.
    c().exec(testaVar, {G(2024, 3, 1)});
    EXPECT_THROW(c().exec(testaVar, {G(2024, 4, 1)}), InfrastructureError);

    // A failure is shown once; the result says so.
    c().exec(u"DROP TABLE PrevFinGestVar"_s);
    // Put in place before the call so that the error message is recorded here and can be read
    // back.
    UseScriptedPrompt prompt;
    // The missing table makes a query fail inside the computation. The caller gets Errore as the
    // result and no exception, so the result has to be checked before the amounts are used.
    EXPECT_EQ(g.ElaboraVoce(2024, u"U"_s, 1, 1, 1, 0, 0, 0, {}, {}, false, false), claGestFin::Esito::Errore);
    ASSERT_EQ(prompt->shown().size(), 1u);
    EXPECT_TRUE(prompt->last().startsWith(u"Si è verificato un errore: "_s));
    EXPECT_EQ(prompt->shown()[0].icon, Icon::Critical);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ElaboraVoce, SORVANE_BOTH_KINDS, KindName());

// --- work tables by level --------------------------------------------------------------

struct RigaLetta {
    int cdr;
    qint64 upb;
    QString conto;
    // Whole units: tmpBilFin() divides the raw amount by Amount::Scale, and the integer division
    // drops any cents. Use round amounts in tests that compare these rows.
    qint64 previsione;
    bool operator==(const RigaLetta&) const = default;
};
void PrintTo(const RigaLetta& r, std::ostream* os) {
    *os << r.cdr << "/" << r.upb << "/" << r.conto.toStdString() << "=" << r.previsione;
}

class ElaboraVoci : public Bilancio {
  protected:
    // Sorted on the complete key, because the expected rows are compared as a sequence and a table
    // gives no order by itself.
    std::vector<RigaLetta> tmpBilFin() {
        std::vector<RigaLetta> v;
        db::Query q = c().query(
            u"SELECT CodCdR, CodUPB, Tipo, Titolo, Categoria, Capitolo, Voce, Previsione FROM TmpBilFin "
            u"ORDER BY "
            u"CodCdR, CodUPB, Tipo, Titolo, Categoria, Capitolo, Voce"_s);
        while (q.next())
            v.push_back({int(q.integer(0)), q.integer(1),
                         u"%1 %2.%3.%4.%5"_s.arg(q.text(2))
                             .arg(q.integer(3))
                             .arg(q.integer(4))
                             .arg(q.integer(5))
                             .arg(q.integer(6)),
                         q.amount(7).raw() / Amount::Scale});
        return v;
    }
    // Runs 2024 over the whole chart, or over an account range when its ends are given. The
    // category is not a parameter: it is 1 when a title is given and 0 otherwise, so a range
    // through this helper can only reach accounts of category 1.
    void elabora(claGestFin& g, int livello, bool cdr, bool upb, bool raggruppa, const QString& tipoIni = {},
                 int titoloIni = 0, int capIni = 0, const QString& tipoFin = {}, int titoloFin = 0,
                 int capFin = 0) {
        g.ElaboraVoci(2024, livello, cdr, upb, 0, 0, {}, {}, tipoIni, titoloIni, titoloIni ? 1 : 0, capIni, 0,
                      tipoFin, titoloFin, titoloFin ? 1 : 0, capFin, 0, raggruppa, false, false);
    }
};

TEST_P(ElaboraVoci, ChaptersAndItemsByCentreWithPartiteDiGiroGathered) {
    for (const Conto& k : {Conto{u"U"_s, 1, 0, 0, 0}, Conto{u"U"_s, 1, 1, 0, 0}, kCap, kVoce}) pdc(k);
    for (const Conto& k : {Conto{u"U"_s, 9, 0, 0, 0}, Conto{u"U"_s, 9, 1, 0, 0}, Conto{u"U"_s, 9, 1, 1, 0},
                           Conto{u"U"_s, 9, 1, 2, 0}})
        pdc(k, u"D"_s);
    // It matters only for the runs by title below, where it shows up unsplit with zero and
    // disappears when split by centre.
    pdc({u"U"_s, 5, 0, 0, 0});  // a title without budget
    previsione(2024, kCap, 1, 10, E(10000));
    previsione(2024, kVoce, 1, 10, E(5000));
    previsione(2024, {u"U"_s, 9, 1, 1, 0}, 1, 10, E(1000));
    previsione(2024, {u"U"_s, 9, 1, 1, 0}, 2, 20, E(2000));
    previsione(2024, {u"U"_s, 9, 1, 2, 0}, 2, 20, E(500));
    testa(u"U"_s, 1, false, u"P"_s);
    // Centre 3 and unit 30 have this commitment but no forecast, so a run split by centre must
    // find its rows from the commitments as well as from the budget.
    riga({u"U"_s, 9, 1, 2, 0}, 1, 1, G(2024, 3, 1), E(100), 3, 30);
    // Grouping took place with this setting and the raggruppa argument both present. The setting
    // stays in the table for the rest of the test, yet the next run passes false and keeps its
    // rows apart.
    c().exec(u"INSERT INTO Abilitazioni (Parametro, Valore) VALUES ('BilFinRaggruppaPdG', 'CdR UPB')"_s);

    claGestFin g;
    int prima = 0, dopo = 0;
    std::vector<float> percentuali;
    QObject::connect(&g, &claGestFin::BeforeProgress, [&] { ++prima; });
    QObject::connect(&g, &claGestFin::InProgress, [&](float p) { percentuali.push_back(p); });
    QObject::connect(&g, &claGestFin::AfterProgress, [&] { ++dopo; });
    elabora(g, 4, true, true, true);
    // The accounts of nature "D" lose their centre and unit and gather under 255 and 999999999:
    // chapter 9.1.1 has 10.00 from centre 1 and 20.00 from centre 2, hence 30. The accounts of
    // title 1 keep centre 1 and unit 10. At level 4 the chapter row holds its own 100 and the item
    // has a row with its 50.
    const std::vector<RigaLetta> attese{
        {1, 10, u"U 1.1.1.0"_s, 100},
        {1, 10, u"U 1.1.1.1"_s, 50},
        {255, 999999999, u"U 9.1.1.0"_s, 30},
        {255, 999999999, u"U 9.1.2.0"_s, 5},
    };
    EXPECT_EQ(tmpBilFin(), attese);
    // The commitment was on centre 3 and the forecast on centre 2; after gathering both sit on one
    // row. Only title 9 has a chapter 2, so the condition finds a single row.
    EXPECT_EQ(c().scalarInt(u"SELECT AccertatoImpegnato FROM TmpBilFin WHERE Capitolo = 2"_s), E(100).raw());
    EXPECT_EQ(c().scalarInt(u"SELECT CountImpAcc FROM TmpBilFin WHERE Capitolo = 2"_s), 1);
    EXPECT_EQ(c().scalar(u"SELECT Natura FROM TmpBilFin WHERE Titolo = 9 AND Capitolo = 1"_s).toString(),
              u"D"_s);
    EXPECT_EQ(prima, 1);
    EXPECT_EQ(dopo, 1);
    ASSERT_FALSE(percentuali.empty());
    // Progress comes in steps of five per cent, and the last one must be exactly 100.
    for (float p : percentuali) EXPECT_EQ(qRound(p) % 5, 0) << p;
    EXPECT_EQ(percentuali.back(), 100.0f);

    // Without grouping each centre and unit keeps its own row.
    elabora(g, 4, true, true, false);
    // Two rows for title 1, two for chapter 9.1.1 (centres 1 and 2) and two for 9.1.2, one with
    // the forecast of centre 2 and one with the commitment of centre 3.
    EXPECT_EQ(tmpBilFin().size(), 6u);

    // Titles: unsplit every title of the chart, by centre only those moved in the year.
    elabora(g, 0, false, false, false);
    EXPECT_EQ(tmpBilFin(),
              (std::vector<RigaLetta>{
                  {0, 0, u"U 1.0.0.0"_s, 150}, {0, 0, u"U 5.0.0.0"_s, 0}, {0, 0, u"U 9.0.0.0"_s, 35}}));
    elabora(g, 0, true, false, false);
    // Title 5 has no movement and so no centre to appear under. Centre 3 appears with a forecast
    // of 0 because its commitment alone is enough to bring it in.
    EXPECT_EQ(tmpBilFin(), (std::vector<RigaLetta>{{1, 0, u"U 1.0.0.0"_s, 150},
                                                   {1, 0, u"U 9.0.0.0"_s, 10},
                                                   {2, 0, u"U 9.0.0.0"_s, 25},
                                                   {3, 0, u"U 9.0.0.0"_s, 0}}));

    // An account range: Tipo alone with title 0, else the chapters in between.
    elabora(g, 2, false, false, false, u"U"_s, 0, 0, u"U"_s, 0, 0);
    EXPECT_EQ(tmpBilFin().size(), 3u);
    elabora(g, 2, false, false, false, u"U"_s, 9, 2, u"U"_s, 9, 2);
    // Both ends of a range are included, so equal ends give that one chapter.
    EXPECT_EQ(tmpBilFin(), (std::vector<RigaLetta>{{0, 0, u"U 9.1.2.0"_s, 5}}));
    elabora(g, 2, false, false, false, u"E"_s, 0, 0, u"E"_s, 0, 0);
    // The chart has no "E" accounts, so nothing is written, and the row of the run before is gone:
    // each run starts by emptying the table.
    EXPECT_TRUE(tmpBilFin().empty());
    // Seven runs so far, one signal for each, the empty run included.
    EXPECT_EQ(dopo, 7);

    // A failure names its step; AfterProgress ends the run all the same.
    c().exec(u"DROP TABLE PrevFinGestVar"_s);
    UseScriptedPrompt prompt;
    elabora(g, 2, true, false, false);
    ASSERT_EQ(prompt->shown().size(), 1u);
    EXPECT_TRUE(prompt->last().startsWith(u"Si è verificato un errore (ElaboraVoci:40) : "_s))
        << prompt->last().toStdString();
    EXPECT_EQ(dopo, 8);
}

// The run reads the year's rows once for all its accounts: every row it writes
// holds what the one-account computation gives for that account, at every level,
// split or not, over a period, with validities pro-rated (shares rounded on the
// account's whole group), residues, liquidations, orders and payments.
TEST_P(ElaboraVoci, EveryAccountOfTheRunAsItsOwnComputation) {
    const Conto u11{u"U"_s, 1, 1, 1, 0}, u111{u"U"_s, 1, 1, 1, 1}, u112{u"U"_s, 1, 1, 1, 2},
        u12{u"U"_s, 1, 1, 2, 0}, u21{u"U"_s, 2, 1, 1, 0}, e11{u"E"_s, 1, 1, 1, 0}, e12{u"E"_s, 1, 2, 1, 0};
    for (const Conto& k : {Conto{u"U"_s, 1, 0, 0, 0}, Conto{u"U"_s, 1, 1, 0, 0}, Conto{u"U"_s, 2, 0, 0, 0},
                           Conto{u"U"_s, 2, 1, 0, 0}, Conto{u"E"_s, 1, 0, 0, 0}, Conto{u"E"_s, 1, 1, 0, 0},
                           Conto{u"E"_s, 1, 2, 0, 0}, u11, u111, u112, u12, u21, e11, e12})
        pdc(k);
    previsione(2023, u11, 1, 10, E(7000));
    previsione(2024, u11, 1, 10, E(10000), E(15000), E(2000));
    previsione(2024, u111, 2, 10, E(5000));
    previsione(2024, u12, 1, 20, E(3333));
    previsione(2024, e11, 1, 10, E(20000), E(20000));
    variazione(G(2024, 3, 1), u11, E(1000), E(500));
    variazione(G(2024, 11, 1), u12, E(100), E(200));
    // Two commitments of one chapter with the same validity: their shares are
    // taken of their sum (33.33 + 33.33 of a third each would round apart).
    testa(u"U"_s, 1, false, {}, G(2024, 1, 1), G(2024, 12, 31));
    // Rows 1 and 2 belong to one commitment but lie on the chapter and on an item under it, with
    // different centres, so they are summed or kept apart depending on level and split.
    riga(u11, 1, 1, G(2024, 2, 1), E(3333), 1, 10);
    riga(u111, 1, 2, G(2024, 2, 1), E(3333), 2, 10);
    testa(u"U"_s, 2, false, u"P"_s, G(2024, 1, 1), G(2024, 12, 31));
    riga(u11, 2, 3, G(2024, 5, 1), E(3334), 1, 10);
    riga(u112, 2, 4, G(2024, 5, 2), E(1001), 1, 20);
    testa(u"U"_s, 3, true, u"P"_s);  // residues, of a year before and of this one
    riga(u11, 3, 5, G(2023, 6, 1), E(900), 1, 10);
    riga(u12, 3, 6, G(2024, 6, 1), E(450), 2, 20);
    testa(u"U"_s, 4, false, u"P"_s);
    riga(u21, 4, 7, G(2024, 4, 1), E(800), 1, 10);
    riga(u12, 4, 8, G(2024, 9, 1), E(120));  // no centre nor unit
    testa(u"E"_s, 5, false, u"P"_s);
    riga(e11, 5, 9, G(2024, 3, 1), E(5000), 1, 10);
    riga(e12, 5, 10, G(2024, 3, 2), E(700), 2, 20);
    primaNota(1, G(2024, 3, 1), E(1000), u"U"_s, 1, 1);
    primaNota(2, G(2024, 6, 1), E(2000), u"U"_s, 2, 3);
    primaNota(3, G(2024, 4, 1), E(5000), u"E"_s, 5, 9);
    ordine(u"M"_s, 1, G(2024, 3, 5), E(1000), u"U"_s, 1, 1);
    ordine(u"M"_s, 2, G(2024, 7, 5), E(300), u"U"_s, 3, 6);
    ordine(u"R"_s, 1, G(2024, 4, 5), E(4000), u"E"_s, 5, 9);
    primaNota(4, G(2024, 3, 10), E(1000), u"M"_s, 1);
    primaNota(5, G(2024, 7, 10), E(300), u"M"_s, 2);
    primaNota(6, G(2024, 4, 10), E(4000), u"R"_s, 1);

    // The order is shared by three places: these names, the select list built from them, where
    // they start at position 7, and the array attese below. A new column has to be added at the
    // same position in all of them, and the count of 15 raised.
    const char* const colonne[] = {"PrevisionePrecedente",
                                   "Previsione",
                                   "PrevisioneCassa",
                                   "Variazione",
                                   "AccertatoImpegnato",
                                   "AccertatoImpegnatoPrenotato",
                                   "RegistratoLiquidato",
                                   "RiscossoOrdinato",
                                   "VersatoPagato",
                                   "ResiduoAccertatoImpegnato",
                                   "ResiduiIniziale",
                                   "ResiduiVariazione",
                                   "ResiduiRiscossoOrdinato",
                                   "ResiduiVersatoPagato",
                                   "CountImpAcc"};
    // Two objects, so that the single computation cannot disturb the state of the bulk run. Both
    // need the same FlValidita or the shares would differ.
    claGestFin run, uno;
    run.FlValidita = uno.FlValidita = true;
    int confrontate = 0;
    // Two periods, five levels and three ways of splitting make 30 runs. The pair of empty dates
    // stands for the whole year.
    for (const auto& [inizio, fine] : {std::pair{QDate(), QDate()}, std::pair{G(2024, 2, 1), G(2024, 8, 31)}})
        for (int livello = 0; livello <= 4; ++livello)
            for (const auto& [cdr, upb] :
                 {std::pair{false, false}, std::pair{true, false}, std::pair{true, true}}) {
                // Grouping is off: a gathered row bears a centre that no source row has, so
                // ElaboraVoce could not be asked for it.
                run.ElaboraVoci(2024, livello, cdr, upb, 0, 0, inizio, fine, {}, 0, 0, 0, 0, {}, 0, 0, 0, 0,
                                false, false, false);
                QString lista;
                for (const char* n : colonne) lista += u", "_s + QLatin1StringView(n);
                db::Query q = c().query(u"SELECT CodCdR, CodUPB, Tipo, Titolo, Categoria, Capitolo, Voce"_s +
                                        lista + u" FROM TmpBilFin"_s);
                while (q.next()) {
                    const int voce = int(q.integer(6));
                    // The key of the row becomes the filter of the single computation, where 0
                    // leaves centre, unit or a lower level open. Level 4 is the exception: items
                    // have rows of their own there, so a row with item 0 must be compared with the
                    // chapter's own amounts and not its total.
                    ASSERT_EQ(
                        uno.ElaboraVoce(2024, q.text(2), int(q.integer(3)), int(q.integer(4)),
                                        int(q.integer(5)), voce, int(q.integer(0)), qint32(q.integer(1)),
                                        inizio, fine, livello == 4 && voce == 0, false),
                        claGestFin::Esito::Elaborato);
                    // The table has one column for both sides where the object has two members. An
                    // account lies on one side only, so the other member is zero and the sum gives
                    // the right one.
                    const std::array<qint64, 15> attese{
                        uno.PrevisionePrecedente.raw(),
                        uno.Previsione.raw(),
                        uno.PrevisioneCassa.raw(),
                        uno.Variazione.raw(),
                        (uno.Impegnato + uno.Accertato).raw(),
                        (uno.ImpegnatoPrenotato + uno.AccertatoPrenotato).raw(),
                        (uno.Liquidato + uno.Registrato).raw(),
                        (uno.Ordinato + uno.Riscosso).raw(),
                        (uno.Pagato + uno.Versato).raw(),
                        (uno.ResiduoImpegnato + uno.ResiduoAccertato).raw(),
                        uno.ResiduiIniziale.raw(),
                        uno.ResiduiVariazione.raw(),
                        uno.ResiduiOrdinatoRiscosso.raw(),
                        uno.ResiduiPagatoVersato.raw(),
                        uno.CountImpAcc};
                    // Raw integers are compared, so even a difference in rounding below what is
                    // displayed would fail.
                    for (int i = 0; i < 15; ++i)
                        EXPECT_EQ(q.integer(7 + i), attese[size_t(i)])
                            << colonne[i] << " of " << q.text(2).toStdString() << " " << q.integer(3) << "."
                            << q.integer(4) << "." << q.integer(5) << "." << voce << " centre "
                            << q.integer(0) << " unit " << q.integer(1) << " level " << livello;
                    ++confrontate;
                }
            }
    // Guards against a test that passes because the runs wrote few rows or none to compare.
    EXPECT_GT(confrontate, 60);
    // The pro-rated shares are there: a third of 66.67 of the booked and perfected commitments.
    ASSERT_EQ(uno.ElaboraVoce(2024, u"U"_s, 1, 1, 1, 0, 0, 0, G(2024, 2, 1), G(2024, 8, 31), false, false),
              claGestFin::Esito::Elaborato);
    // All four commitment rows are dated within the period, so without pro-rating the figure would
    // be exactly their sum, 110.01. A smaller one shows that the validity was applied.
    EXPECT_LT(uno.Impegnato, E(3333 + 3333 + 3334 + 1001));
    EXPECT_GT(uno.Impegnato, Amount());
}

INSTANTIATE_TEST_SUITE_P(Kinds, ElaboraVoci, SORVANE_BOTH_KINDS, KindName());

// --- determinations ----------------------------------------------------------------------

class ElaboraDeterminazione : public Bilancio {};

TEST_P(ElaboraDeterminazione, OneRowPerAccountToTheFirstGroupsDate) {
    const Conto entrata{u"E"_s, 1, 1, 1, 0};
    for (int n : {1, 2})
        c().exec(u"INSERT INTO Determinazioni (Anno, NumReg, DataReg) VALUES (2024, ?, ?)"_s,
                 {n, G(2024, 1, n)});
    previsione(2024, kCap, {}, {}, E(100000));
    testa(u"U"_s, 10, false, u"P"_s, {}, {}, 1);
    riga(kCap, 10, 1, G(2024, 3, 1), E(10000));
    testa(u"U"_s, 11, false, u"P"_s, {}, {}, 2);
    riga(kCap, 11, 2, G(2024, 6, 1), E(20000));
    // It shares determination 2 with commitment 11, so it must neither add a row to the result nor
    // change the figures.
    testa(u"U"_s, 12, false, u"P"_s, {}, {}, 2);  // no rows: no row of its own
    testa(u"E"_s, 5, false, u"P"_s, {}, {}, 1);
    riga(entrata, 5, 1, G(2024, 2, 1), E(7000));
    riga(entrata, 5, 2, G(2024, 12, 1), E(3000));

    claGestFin g;
    // Number 0 takes all determinations of the year.
    ASSERT_EQ(g.ElaboraDeterminazione(2024, 0, G(2024, 6, 30)), claGestFin::Esito::Elaborato);
    db::Query q = c().query(
        u"SELECT Tipo, Voce, CodCdR, CodUPB, Previsione, AccertatoImpegnato, Natura, CountImpAcc FROM "
        u"TmpBilFin "
        u"ORDER BY Tipo"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(0), u"E"_s);
    EXPECT_EQ(q.amount(5), E(7000));  // to the caller's date
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(0), u"U"_s);
    // Item, centre and unit are 0 here, although centre and unit are NULL in the commitment rows.
    EXPECT_EQ((std::array{q.integer(1), q.integer(2), q.integer(3)}), (std::array<qint64, 3>{0, 0, 0}));
    EXPECT_EQ(q.amount(4), E(100000));
    // Commitment 11 of 1 June falls before the caller's 30 June and is still left out, so the date
    // passed in does not decide here; otherwise the amount would be 300.00.
    EXPECT_EQ(q.amount(5), E(10000));  // to the date of the first determination's group
    EXPECT_TRUE(q.value(6).isNull());
    // Null and not zero: this route does not fill the count, unlike ElaboraVoci, so code reading
    // TmpBilFin has to accept a null in it.
    EXPECT_TRUE(q.value(7).isNull());
    EXPECT_FALSE(q.next());

    // One determination, and by centre where the year manages them.
    Globale::Esercizio().GestCdR = true;
    ASSERT_EQ(g.ElaboraDeterminazione(2024, 2, G(2024, 6, 30)), claGestFin::Esito::Elaborato);
    // The flag lives in global state and not in g, so it is put back after the one run that needs
    // it.
    Globale::Esercizio().GestCdR = false;
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TmpBilFin"_s), 1);  // the chapter, CdR 0 twice
    // More than determination 2 itself: its commitment of 200.00 sets how far the account is read,
    // and the 100.00 of determination 1, dated earlier, is included.
    EXPECT_EQ(c().scalarInt(u"SELECT AccertatoImpegnato FROM TmpBilFin"_s), E(30000).raw());
}

INSTANTIATE_TEST_SUITE_P(Kinds, ElaboraDeterminazione, SORVANE_BOTH_KINDS, KindName());

}  // namespace
