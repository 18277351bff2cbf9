// The help-desk call ledger as it grows with the years.
//
// BM_CercaChiamate: the ledger's two searches, the day of one operator and one
// customer's calls (the total duration and the first screen of the list, 128 rows
// at most, as the window reads them), among 10,000 and 1,000,000 calls (about 270
// a day, so a month and ten years; a customer for every ten calls); against the
// same two statements written by hand. Targets: "anni" (the cost at 1M / at 10k) at most 1.3;
// "ratio" (the searches against the statements, at 1M) within 2. Both kinds.
//
// BM_SalvaChiamata: 200 calls saved from the detail pane (claChiamata::Salva,
// state and reason changed, the second customer and one content replaced) among
// 1,000,000; against the update, deletes and inserts of the same rows by hand.
// Target: "ratio" within 2. Both kinds.

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "common/db/Db.h"
#include "inhouse/claChiamata.h"
#include "updater/CreazioneDatabase.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <map>
#include <vector>

namespace {

struct Registro {
    QTemporaryDir dir;
    std::unique_ptr<db::Connection> c;
    int chiamate = 0;
};

const QDate kInizio(2016, 1, 1);

// `n` calls from the first day on, one every 320 seconds (270 a day), ten
// operators, a customer for every ten calls and one content per call.
std::unique_ptr<Registro> registro(DbKind kind, int n) {
    auto r = std::make_unique<Registro>();
    const auto o = bench::nuovoEnte(kind, r->dir.path(), QStringLiteral("SorvaneBenchChiamate%1").arg(n));
    if (!o) return nullptr;
    CreazioneDatabase().Crea(TipoDatabase::Azienda, *o);
    r->c = db::Connection::open(*o);
    r->chiamate = n;
    db::Connection& c = *r->c;
    {
        db::BulkInsert b(
            c, QStringLiteral("Chiamate"),
            {QStringLiteral("Chiamata"), QStringLiteral("Progressivo"), QStringLiteral("Direzione"),
             QStringLiteral("DataOraReg"), QStringLiteral("Durata"), QStringLiteral("Operatore"),
             QStringLiteral("LineaInterna"), QStringLiteral("LineaEsterna"), QStringLiteral("Telefono"),
             QStringLiteral("Stato"), QStringLiteral("Motivo")});
        for (int i = 0; i < n; ++i) {
            const QDateTime quando = QDateTime(kInizio, QTime(0, 0)).addSecs(qint64(320) * i);
            b.integer(i + 1)
                .integer(i + 1)
                .text(i % 2 ? QStringLiteral("I") : QStringLiteral("U"))
                .value(quando)
                .integer(60 + i % 600)
                .integer(i % 10)
                .integer(11 + i % 30)
                .integer(1 + i % 4)
                .text(QStringLiteral("0461 %1").arg(i % 100000))
                .text(QStringLiteral("I"))
                .text(QStringLiteral("Richiesta %1").arg(i))
                .endRow();
        }
        b.finish();
    }
    {
        db::BulkInsert l(c, QStringLiteral("ChiamateCliFor"),
                         {QStringLiteral("Chiamata"), QStringLiteral("CliFor"), QStringLiteral("Ordine")});
        for (int i = 0; i < n; ++i) l.integer(i + 1).integer(1 + (i * 7919LL) % (n / 10)).integer(1).endRow();
        l.finish();
        db::BulkInsert k(c, QStringLiteral("ChiamateContenuti"),
                         {QStringLiteral("Chiamata"), QStringLiteral("contenuto")});
        for (int i = 0; i < n; ++i) k.integer(i + 1).text(QStringLiteral("C%1").arg(i % 5)).endRow();
        k.finish();
    }
    c.exec(QStringLiteral("ANALYZE"));
    return r;
}

template <class F>
double millisecondi(F&& f) {
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

// The day search of operator 3 on the twentieth day, and the calls of customer 17.
std::pair<Telefonate::Filtro, Telefonate::Filtro> filtri() {
    Telefonate::Filtro giorno;
    giorno.Dal = giorno.Al = kInizio.addDays(20);
    giorno.Operatore = 3;
    Telefonate::Filtro cliente;
    cliente.CliFor = 17;
    return {giorno, cliente};
}

// The total and the first screen of the list.
qint64 cerca(db::Connection& c, const Telefonate::Filtro& f) {
    qint64 s = Telefonate::TotaleDurata(c, f);
    const db::Istruzione e = Telefonate::Elenco(c, f);
    db::Query q = c.query(e.sql, e.binds);
    for (int i = 0; i < 128 && q.next(); ++i) s += q.integer(0);
    return s;
}

qint64 aMano(db::Connection& c, const Telefonate::Filtro& giorno, const Telefonate::Filtro& cliente) {
    const QString d = c.dialect().sumExact(QStringLiteral("Durata"));
    const QString condGiorno = QStringLiteral(
        " WHERE DataOraReg >= ? AND DataOraReg < ? AND Operatore = ? AND (LineaEsterna <> 0 OR Direzione = "
        "'R') "
        "AND Direzione <> 'R'");
    const QVariantList vg = {QDateTime(giorno.Dal, QTime(0, 0)), QDateTime(giorno.Al.addDays(1), QTime(0, 0)),
                             giorno.Operatore};
    const QString condCliente = QStringLiteral(
        " WHERE Chiamata IN (SELECT Chiamata FROM ChiamateCliFor WHERE CliFor = ?) AND (LineaEsterna <> 0 OR "
        "Direzione = 'R') AND Direzione <> 'R'");
    const QVariantList vc = {cliente.CliFor};
    qint64 s = c.scalarInt(QStringLiteral("SELECT ") + d + QStringLiteral(" FROM Chiamate") + condGiorno, vg);
    s += c.scalarInt(QStringLiteral("SELECT ") + d + QStringLiteral(" FROM Chiamate") + condCliente, vc);
    for (const auto& [sql, v] : {std::pair{QStringLiteral("SELECT * FROM Chiamate") + condGiorno +
                                               QStringLiteral(" ORDER BY DataOraReg, Chiamata"),
                                           vg},
                                 std::pair{QStringLiteral("SELECT * FROM Chiamate") + condCliente +
                                               QStringLiteral(" ORDER BY DataOraReg DESC, Chiamata"),
                                           vc}}) {
        db::Query q = c.query(sql, v);
        for (int i = 0; i < 128 && q.next(); ++i) s += q.integer(0);
    }
    return s;
}

Registro* registroDi(DbKind kind, int n) {
    // Kept for the whole run (and never freed: the drivers go before static objects).
    static std::map<std::pair<int, int>, Registro*> fatti;
    Registro*& r = fatti[{int(kind), n}];
    if (!r) r = registro(kind, n).release();
    return r;
}

void BM_CercaChiamate(benchmark::State& state) {
    const auto kind = DbKind(state.range(0));
    Registro* piccolo = registroDi(kind, 10'000);
    if (!piccolo) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    Registro* grande = registroDi(kind, 1'000'000);
    const auto [giorno, cliente] = filtri();
    const auto ricerche = [giorno, cliente](Registro* r) {
        return
            [r, giorno, cliente] { benchmark::DoNotOptimize(cerca(*r->c, giorno) + cerca(*r->c, cliente)); };
    };
    std::vector<double> anni, ratio;
    for (auto _ : state) {
        auto p = ricerche(piccolo);
        p();
        const double tp = millisecondi(p);
        auto g = ricerche(grande);
        g();
        const double tg = millisecondi(g);
        const auto m = [&] { benchmark::DoNotOptimize(aMano(*grande->c, giorno, cliente)); };
        m();
        const double tm = millisecondi(m);
        anni.push_back(tg / tp);
        ratio.push_back(tg / tm);
        state.SetIterationTime(tg / 1000);
        state.counters["milione_ms"] = tg;
        state.counters["diecimila_ms"] = tp;
        state.counters["a_mano_ms"] = tm;
    }
    state.counters["anni"] = bench::mediana(anni);
    state.counters["ratio"] = bench::mediana(ratio);
}
BENCHMARK(BM_CercaChiamate)->Arg(0)->Arg(1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_SalvaChiamata(benchmark::State& state) {
    const auto kind = DbKind(state.range(0));
    Registro* grande = registroDi(kind, 1'000'000);
    if (!grande) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    db::Connection& c = *grande->c;
    int giro = 0;
    // The entries as the pane holds them, loaded before the clock starts.
    const auto carica = [&c, &giro] {
        ++giro;
        std::vector<claChiamata> v(200);
        for (int i = 0; i < 200; ++i) {
            claChiamata& k = v[i];
            (void)k.Cerca(c, 1000 + i * 37);
            k.Operatore = 3;
            k.Stato = giro % 2 ? QStringLiteral("S") : QStringLiteral("C");
            k.Motivo = QStringLiteral("Motivo %1").arg(giro);
            k.CliFor.resize(1);
            k.CliFor << 90000 + giro;
            k.Contenuti = {QStringLiteral("C%1").arg(giro % 5)};
        }
        return v;
    };
    const auto salva = [&c](std::vector<claChiamata>& v) {
        for (claChiamata& k : v) k.Salva(c);
    };
    const auto aMano = [&c, &giro] {
        ++giro;
        for (int i = 0; i < 200; ++i) {
            const int n = 1000 + i * 37;
            db::Transaction t(c);
            c.exec(QStringLiteral("UPDATE Chiamate SET Operatore = ?, Stato = ?, Motivo = ?, Esito = ? WHERE "
                                  "Chiamata = ?"),
                   {3, giro % 2 ? QStringLiteral("S") : QStringLiteral("C"),
                    QStringLiteral("Motivo %1").arg(giro), QString(), n});
            c.exec(QStringLiteral(
                       "DELETE FROM ChiamateCliFor WHERE Chiamata = ? AND CliFor <> ? AND Ordine <> 1"),
                   {n, 90000 + giro});
            c.exec(QStringLiteral("INSERT INTO ChiamateCliFor (Chiamata, CliFor, Ordine) VALUES (?, ?, 2)"),
                   {n, 90000 + giro});
            c.exec(QStringLiteral("DELETE FROM ChiamateContenuti WHERE Chiamata = ?"), {n});
            c.exec(QStringLiteral("INSERT INTO ChiamateContenuti (Chiamata, contenuto) VALUES (?, ?)"),
                   {n, QStringLiteral("C%1").arg(giro % 5)});
            t.commit();
        }
    };
    {
        auto v = carica();
        salva(v);
    }
    std::vector<double> ratio;
    for (auto _ : state) {
        auto v = carica();
        const double ts = millisecondi([&] { salva(v); });
        const double tm = millisecondi(aMano);
        ratio.push_back(ts / tm);
        state.SetIterationTime(ts / 1000);
        state.counters["salva_ms"] = ts;
        state.counters["a_mano_ms"] = tm;
    }
    state.counters["ratio"] = bench::mediana(ratio);
}
BENCHMARK(BM_SalvaChiamata)->Arg(0)->Arg(1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
