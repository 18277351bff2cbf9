// The withholding register, both kinds in one run:
// - the search of the working year (20,000 headers with withholding) with its
//   first screen of rows and its totals, in a journal of 10,000 other headers
//   and in one of 1,000,000: the larger within 1.3 times the smaller (flat with
//   the journal), and within 2 times the same statements written by hand (the
//   first rows, and one SELECT SUM with the IRAP of each row rounded in SQL);
// - the 2015 certificate's gathering over 20,000 headers of 2,000 payees within
//   12 times the same over 2,000 headers of 200 payees, and within 3 times its
//   statement alone with its rows read (the save dialog cancelled: no file).
// Each reports the median of each round's own figure.

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "bench/RaccoltaCUBench.h"
#include "body/claEnte.h"
#include "common/run/RunState.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/values/ItaliaComuni.h"
#include "withholding/RaccoltaCU.h"
#include "withholding/RegistroRA.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Times the withholding register and the certificate gathering on a small and a large generated
// database, and publishes the ratios as benchmark counters. riempi loads both databases with the
// same 20,000 headers of 2024 and differs only in the other two counts, so a ratio shows the
// effect of size alone. Each benchmark first makes the large database the run's own through
// bench::apriEnte, then reaches it as Globale::Run().cnAzienda, while the small one gets a
// separate connection. The timing functions return milliseconds, and the ratios are taken between
// timings of the same round. No limit is enforced here: the counters are only reported.
constexpr int kPrimaSchermata = 40;  // rows the grid shows first

// Midnight at the start of the day, so two of these make a half-open range: from 1 January
// included to 1 January of the next year excluded.
QDateTime giorno(int a, int m, int g) {
    return QDateTime(QDate(a, m, g), QTime(0, 0));
}

// 20,000 withholding headers paid in 2024, `altre` headers without withholding
// over earlier years, and the 2014 certificate's headers: `cu` headers of
// `cu / 10` payees.
void riempi(db::Connection& c, int altre, int cu) {
    // The number table must reach the largest count used below; cu stays within it as long as it
    // is at most 20,000.
    bench::tabellaNumeri(c, std::max(altre, 20'000));
    db::Transaction tr(c);
    // The IRAP rate is in millionths: aMano divides by 1,000,000, so 85000 takes 0.085 of the
    // taxable amount.
    c.exec(
        u"INSERT INTO TabCollProf (Codice, Descrizione, Causale, CodNS, IRAP) "
        u"VALUES (1, 'Prestazione', 'A', '1', 85000)"_s);
    c.exec(
        u"INSERT INTO CliFor (Codice, RagSoc, CodFisc) SELECT i + 1, 'Percipiente ' || i, '01234567897' "
        u"FROM Numeri WHERE i < 2000"_s);
    // Payees repeat every 2,000 headers, so each of them gets ten. DataPagRA is what puts these
    // rows in the 2024 search, not DataReg.
    c.exec(
        u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, CliFor, FlRitenuta, CollProf, DataPagRA, "
        u"TotDoc, TotImpRA, TotNS, TotRA) SELECT 2024, i + 1, ?, i % 2000 + 1, 1, 1, ?, 1000000 + i, "
        u"1000000 + i, 0, 200000 FROM Numeri WHERE i < 20000"_s,
        {giorno(2024, 3, 1), giorno(2024, 4, 1)});
    // These rows only add bulk: years 2000 to 2023, FlRitenuta 0 and no payment date given, so the
    // hand-written statement's filter leaves them out.
    c.exec(
        u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, CliFor, FlRitenuta, TotDoc) "
        u"SELECT 2000 + i % 24, 100000 + i, ?, i % 2000 + 1, 0, 1000000 FROM Numeri WHERE i < ?"_s,
        {giorno(2010, 3, 1), altre});
    // With cu = 2,000 the payee is i % 200 + 1, so 200 payees have ten headers each. cu / 10 must
    // not pass the 2,000 payees inserted above. NumReg starts at 2,000,000 to stay clear of the
    // other headers of 2014, which reach 1,099,999 in the large database.
    c.exec(
        u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, CliFor, FlRitenuta, CollProf, DataPagRA, "
        u"TotImpRA, TotNS, TotRA, TotINPS, TotINPSEnte, TotSpese) "
        u"SELECT 2014, 2000000 + i, ?, i % ? + 1, 1, 1, ?, 1000000, 0, 200000, 0, 0, 0 "
        u"FROM Numeri WHERE i < ?"_s,
        {giorno(2014, 3, 1), cu / 10, giorno(2014, 4, 1), cu});
    tr.commit();
    c.exec(u"DROP TABLE Numeri"_s);
    // Run after the load, so that the planner's statistics describe the full tables and not empty
    // ones.
    c.exec(u"ANALYZE"_s);
    bench::enteCU(c);
}

struct Piccolo {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};
// Same members as Piccolo but a type of its own, which makes entePerTipo<Grande> a separate
// instantiation from entePerTipo<Piccolo>.
struct Grande {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// Null options give a null connection, so callers test the options before using the result.
std::unique_ptr<db::Connection> apri(const db::ConnectionOptions* o) {
    return o ? db::Connection::open(*o) : nullptr;
}

// The search as the window makes it: the register's rows, the first screen read,
// then every row's totals.
double ricerca(db::Connection& c) {
    QElapsedTimer t;
    t.start();
    RegistroRA::Filtro f;
    f.Anno = 2024;
    QVariantList v;
    db::Query q = c.query(RegistroRA::Select(f, v), v);
    QVector<RegistroRA::RigaTotali> righe;
    // Column positions are looked up once, before the loop, and not by name on each of the 20,000
    // rows.
    const int ra = q.indexOf(u"TotRA"_s), reg = q.indexOf(u"TotAddReg"_s), com = q.indexOf(u"TotAddCom"_s),
              imp = q.indexOf(u"TotImpRA"_s), irap = q.indexOf(u"IRAP"_s);
    // A null column stays nullopt and is not turned into zero; CalcolaTotali receives the
    // difference.
    auto importo = [&](int i) -> std::optional<Amount> {
        const QVariant x = q.value(i);
        if (x.isNull()) return std::nullopt;
        return db::Query::amountFrom(x);
    };
    while (q.next()) righe.push_back({importo(ra), importo(reg), importo(com), importo(imp), importo(irap)});
    const RegistroRA::Totali tot = RegistroRA::CalcolaTotali(righe);
    benchmark::DoNotOptimize(tot);
    return double(t.nsecsElapsed()) / 1e6;
}

double aMano(db::Connection& c) {
    QElapsedTimer t;
    t.start();
    const QVariantList anno{giorno(2024, 1, 1), giorno(2025, 1, 1)};
    db::Query q = c.query(
        u"SELECT PrimaNotaTesta.*, TabCollProf.IRAP FROM PrimaNotaTesta LEFT JOIN TabCollProf "
        u"ON PrimaNotaTesta.CollProf = TabCollProf.Codice WHERE PrimaNotaTesta.FlRitenuta <> 0 "
        u"AND PrimaNotaTesta.DataPagRA >= ? AND PrimaNotaTesta.DataPagRA < ? "
        u"ORDER BY PrimaNotaTesta.Anno, PrimaNotaTesta.NumReg"_s,
        anno);
    // The count is tested before q.next(), so the loop stops after 40 rows without asking for a
    // 41st.
    for (int i = 0; i < kPrimaSchermata && q.next(); ++i) benchmark::DoNotOptimize(q.value(0));
    // Lets go of the partly read result before the next statement runs on the same connection.
    q = db::Query();
    // COALESCE keeps one null addend from making the row's whole sum null, which SUM would then
    // skip. IRAP is rounded row by row before summing: 1,000,007 * 85000 / 1,000,000 = 85,000.595
    // counts as 85,001.
    const QVariant s = c.scalar(
        u"SELECT SUM(COALESCE(TotRA, 0) + COALESCE(TotAddReg, 0) + COALESCE(TotAddCom, 0)) + "
        u"SUM(ROUND(TotImpRA * TabCollProf.IRAP / 1000000.0, 0)) FROM PrimaNotaTesta LEFT JOIN TabCollProf "
        u"ON PrimaNotaTesta.CollProf = TabCollProf.Codice WHERE PrimaNotaTesta.FlRitenuta <> 0 "
        u"AND PrimaNotaTesta.DataPagRA >= ? AND PrimaNotaTesta.DataPagRA < ?"_s,
        anno);
    benchmark::DoNotOptimize(s);
    return double(t.nsecsElapsed()) / 1e6;
}

void BM_RegistroRA(benchmark::State& state) {
    const DbKind kind = DbKind(state.range(0));
    Piccolo* p = bench::entePerTipo<Piccolo>(kind, u"SorvaneBenchRAPiccolo"_s,
                                             [](db::Connection& c) { riempi(c, 10'000, 2'000); });
    Grande* g = bench::entePerTipo<Grande>(kind, u"SorvaneBenchRAGrande"_s,
                                           [](db::Connection& c) { riempi(c, 1'000'000, 20'000); });
    if (!bench::apriEnte(state, g ? &g->opzioni : nullptr, 2024)) return;
    if (!p) return state.SkipWithError("no database");
    auto piccolo = apri(&p->opzioni);
    db::Connection& grande = *Globale::Run().cnAzienda;
    std::vector<double> piatto, mano;
    double ms = 0;
    for (auto _ : state) {
        // The rounds are inside the single iteration, so the time printed by the benchmark covers
        // all five; the counters hold the figures to read.
        for (int giro = 0; giro < 5; ++giro) {
            const double a = ricerca(*piccolo);
            const double b = ricerca(grande);
            const double m = aMano(grande);
            // Growth against the small journal: 40 ms and then 44 ms would give 1.1.
            piatto.push_back(b / a);
            mano.push_back(b / m);
            ms = b;
        }
    }
    state.counters["ratio_1M_vs_10k_median"] = bench::mediana(piatto);
    state.counters["ratio_vs_hand_median"] = bench::mediana(mano);
    state.counters["ours_1M_ms"] = ms;
}

void BM_ElaboraCU2015(benchmark::State& state) {
    const DbKind kind = DbKind(state.range(0));
    Piccolo* p = bench::entePerTipo<Piccolo>(kind, u"SorvaneBenchRAPiccolo"_s,
                                             [](db::Connection& c) { riempi(c, 10'000, 2'000); });
    Grande* g = bench::entePerTipo<Grande>(kind, u"SorvaneBenchRAGrande"_s,
                                           [](db::Connection& c) { riempi(c, 1'000'000, 20'000); });
    // The working year is 2014 here, the year of the headers that riempi counts with cu.
    if (!bench::apriEnte(state, g ? &g->opzioni : nullptr, 2014)) return;
    if (!p) return state.SkipWithError("no database");
    auto piccolo = apri(&p->opzioni);
    db::Connection& grande = *Globale::Run().cnAzienda;
    QTemporaryDir comuni;
    ItaliaComuni::CreaDatabase(comuni.filePath(QString::fromLatin1(ItaliaComuni::kNomeFile)));
    UseScriptedPrompt prompt;
    const RaccoltaCU::DatiScheda scheda = bench::schedaCU(QDate(2015, 2, 20));
    RaccoltaCU::Dialoghi dialoghi;
    // Written by the file name callback. The small database leaves 200 here, so if the large run
    // never reached the callback the check for 2,000 would still fail.
    int dettagli = 0;
    auto raccolta = [&](db::Connection& c) {
        claCU cu;
        claEnte en;
        // Set again at every call because it refers to this call's cu; it must not be invoked
        // after raccolta returns. The payees are counted before the empty answer cancels the save.
        dialoghi.nomeFile = [&](const QString&) -> std::optional<QString> {
            dettagli = cu.Dettagli.Count();
            return std::nullopt;
        };
        QElapsedTimer t;
        t.start();
        (void)RaccoltaCU::ElaboraCU2015(false, c, c, 2014, en, scheda, comuni.path(), dialoghi, cu);
        return double(t.nsecsElapsed()) / 1e6;
    };
    auto statement = [&](db::Connection& c) {
        return bench::leggiTutto(c, RaccoltaCU::SelectPercipienti(),
                                 {giorno(2014, 1, 1), giorno(2015, 1, 1)});
    };
    std::vector<double> crescita, mano;
    double ms = 0;
    for (auto _ : state) {
        for (int giro = 0; giro < 3; ++giro) {
            const double a = raccolta(*piccolo);
            const double b = raccolta(grande);
            // 20,000 headers over 2,000 payees: any other count means the gathering did different
            // work, and its times are not reported as a result.
            if (dettagli != 2'000)
                return state.SkipWithError(("payees: " + std::to_string(dettagli)).c_str());
            const double m = statement(grande);
            // Ten times the headers and payees, so work that grows in proportion gives about 10.
            crescita.push_back(b / a);
            mano.push_back(b / m);
            ms = b;
        }
    }
    state.counters["ratio_10x_median"] = bench::mediana(crescita);
    state.counters["ratio_vs_statement_median"] = bench::mediana(mano);
    state.counters["ours_20000_ms"] = ms;
}

}  // namespace

BENCHMARK(BM_RegistroRA)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_ElaboraCU2015)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
