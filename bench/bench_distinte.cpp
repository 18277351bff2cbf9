// The treasury lists of a year of 100,000 payment orders and 10,000 collection
// orders in 2,000 lists; list 1000 holds 5,000 payment orders and 500 collection
// orders, the others about 47 and 5 each:
// - the detail of list 1000: the list row and its order bands as the window
//   describes them, its payment orders' first screen (128 rows) read through the
//   grid's row buffer, against the band's statement reading its first 128 rows of
//   the list by the `Distinta` index (target: within 2 times, on both kinds);
// - the list's totals (claDistinta CalcolaTotali, the window's totals of a list
//   row) against the same sums by hand, one statement per order
//   table (target: within 1.5 times, on both kinds).

#include "bench/BenchServer.h"
#include "common/db/Db.h"
#include "common/grid/GridBuffer.h"
#include "common/run/RunState.h"
#include "treasury/claDistinta.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

constexpr int kMandati = 100'000;
constexpr int kReversali = 10'000;
constexpr int kDistinte = 2'000;
constexpr int kLista = 1000;
constexpr int kMandatiLista = 5'000;
constexpr int kPrimaSchermata = 128;

struct Tesoreria {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// The orders 0 .. kMandatiLista - 1 in list kLista; the others spread over the
// remaining lists (list 1 + i % 1999, skipping kLista).
QString distinta(const QString& i, int primi) {
    return u"CASE WHEN "_s + i + u" < "_s + QString::number(primi) + u" THEN "_s + QString::number(kLista) +
           u" WHEN "_s + i + u" % 1999 + 1 >= "_s + QString::number(kLista) + u" THEN "_s + i +
           u" % 1999 + 2 ELSE "_s + i + u" % 1999 + 1 END"_s;
}

void riempi(db::Connection& c) {
    const Dialect& d = c.dialect();
    db::Transaction t(c);
    bench::tabellaNumeri(c, kMandati);
    c.exec(
        u"INSERT INTO Distinte (Anno, Serie, Tipo, NumReg, DataReg, Descrizione) SELECT 2025, 1, 1, i + 1, "_s +
        d.addDays(d.dateLiteral(QDate(2025, 1, 1)), u"i % 365"_s) + u", 'Distinta' FROM Numeri WHERE i < "_s +
        QString::number(kDistinte));
    for (const auto& [tabella, n, primi] : {std::tuple(u"Mandati"_s, kMandati, kMandatiLista),
                                            std::tuple(u"Reversali"_s, kReversali, kMandatiLista / 10)})
        c.exec(u"INSERT INTO "_s + tabella +
               u" (Anno, Serie, NumReg, DataReg, Descrizione, Totale, AnnoD, SerieD, TipoD, Distinta) SELECT "
               u"2025, 1, i + 1, "_s +
               d.addDays(d.dateLiteral(QDate(2025, 1, 1)), u"i % 365"_s) +
               u", 'Ordine ' || i, 10000 * (1 + i % "
               u"997), 2025, 1, 1, "_s +
               distinta(u"i"_s, primi) + u" FROM Numeri WHERE i < "_s + QString::number(n));
    c.exec(u"DROP TABLE Numeri"_s);
    t.commit();
}

Tesoreria* tesoreria(DbKind kind) {
    return bench::entePerTipo<Tesoreria>(kind, u"SorvaneBenchDistinte"_s, [kind](db::Connection& c) {
        riempi(c);
        if (kind == DbKind::Server)
            for (const char* t : {"Distinte", "Mandati", "Reversali"})
                c.exec(u"VACUUM ANALYZE "_s + QLatin1StringView(t));
        else
            c.exec(u"ANALYZE"_s);
    });
}

bool apri(benchmark::State& state) {
    Tesoreria* t = tesoreria(DbKind(state.range(0)));
    return bench::apriEnte(state, t ? &t->opzioni : nullptr, 2025);
}

const QString kOrdini =
    u"SELECT Anno, Serie, NumReg, DataReg, Descrizione, Totale, Provvisorio, TagOI, AnnoD, "
    u"SerieD, TipoD, Distinta FROM "_s;

// The detail's bands: the list row, its payment and collection orders, read only.
QVector<GridBand> bande() {
    GridBand l;
    l.key = u"Distinte"_s;
    l.select = u"SELECT * FROM Distinte WHERE Anno = ? AND Serie = ? AND NumReg = ? AND Tipo = ?"_s;
    l.binds = {2025, 1, kLista, 1};
    l.orderBy = u"Anno, Serie, Tipo, NumReg"_s;
    l.table = u"Distinte"_s;
    l.keyColumns = {u"Anno"_s, u"Serie"_s, u"Tipo"_s, u"NumReg"_s};
    QVector<GridBand> b{l};
    for (const QString& t : {u"Mandati"_s, u"Reversali"_s}) {
        GridBand o;
        o.key = t;
        o.select = kOrdini + t;
        o.orderBy = u"Serie, NumReg"_s;
        o.parent = 0;
        o.parentKeys = {u"Anno"_s, u"Serie"_s, u"Tipo"_s, u"NumReg"_s};
        o.childKeys = {u"AnnoD"_s, u"SerieD"_s, u"TipoD"_s, u"Distinta"_s};
        o.allowAdd = o.allowDelete = o.allowUpdate = false;
        o.pagedRows = true;
        b << o;
    }
    return b;
}

void BM_DistintaPrimaSchermata(benchmark::State& state) {
    if (!apri(state)) return;
    db::Connection* cn = Globale::Run().cnAzienda.get();
    // One buffer for the run, as the window keeps its grid: each list chosen is
    // read into it again.
    GridBuffer b;
    b.setBands(bande());
    for (auto _ : state) {
        b.load(cn);
        // The rows as the grid shows them: the list's, then the payment orders'
        // header and the first screen under it.
        GridRowData* lista = b.childAt(b.root(), 0);
        b.ensureChildren(lista);
        if (int(lista->children.size()) < kPrimaSchermata + 1)
            return state.SkipWithError("first screen short");
        for (int i = 1; i <= kPrimaSchermata; ++i) {
            const GridRowData* r = b.childAt(lista, i);
            if (r->band != 1 || r->header) return state.SkipWithError("not a payment order");
            benchmark::DoNotOptimize(r->cur);
        }
    }
}

void BM_DistintaStatementGrezzo(benchmark::State& state) {
    if (!apri(state)) return;
    db::Connection& cn = *Globale::Run().cnAzienda;
    const QString sql =
        kOrdini +
        u"Mandati WHERE AnnoD = ? AND SerieD = ? AND TipoD = ? AND Distinta = ? ORDER BY Serie, "
        u"NumReg LIMIT 128"_s;
    for (auto _ : state) {
        db::Query q = cn.query(sql, {2025, 1, 1, kLista});
        int righe = 0;
        for (; q.next(); ++righe)
            for (int k = 0; k < q.columnCount(); ++k) benchmark::DoNotOptimize(q.value(k));
        if (righe != kPrimaSchermata) return state.SkipWithError("rows missing");
    }
}

void BM_CalcolaTotali(benchmark::State& state) {
    if (!apri(state)) return;
    claDistinta d;
    for (auto _ : state) {
        benchmark::DoNotOptimize(d.CalcolaTotali(2025, 1, 1, kLista));
        if (d.ContaM != kMandatiLista) return state.SkipWithError("totals wrong");
    }
}

// The list's total and count and the total of the lists before it, one statement
// per order table.
void BM_CalcolaTotaliAMano(benchmark::State& state) {
    if (!apri(state)) return;
    db::Connection& cn = *Globale::Run().cnAzienda;
    const Dialect& d = cn.dialect();
    for (auto _ : state)
        for (const QString& t : {u"Mandati"_s, u"Reversali"_s}) {
            db::Query q =
                cn.query(u"SELECT "_s + d.sumExact(u"CASE WHEN Distinta = ? THEN Totale ELSE 0 END"_s) +
                             u", SUM(CASE WHEN Distinta = ? THEN 1 ELSE 0 END), "_s +
                             d.sumExact(u"CASE WHEN Distinta < ? THEN Totale ELSE 0 END"_s) + u" FROM "_s +
                             t + u" WHERE AnnoD = ? AND SerieD = ? AND TipoD = ? AND Distinta <= ?"_s,
                         {kLista, kLista, kLista, 2025, 1, 1, kLista});
            if (!q.next()) return state.SkipWithError("no row");
            benchmark::DoNotOptimize(q.amount(0));
            benchmark::DoNotOptimize(q.amount(2));
        }
}

}  // namespace

BENCHMARK(BM_DistintaPrimaSchermata)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DistintaStatementGrezzo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalcolaTotali)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalcolaTotaliAMano)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
