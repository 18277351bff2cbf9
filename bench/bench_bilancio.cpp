// The budget engine over a year of 100,000 commitment rows and 100,000
// assessment rows on 200 chapters of each side, with forecasts, variations,
// liquidations, registrations, orders and their postings:
// - ElaboraVoce of one chapter against the same statements run by hand through
//   the data layer (target: within 1.5 times);
// - ElaboraVoci at level 4 over the 500 chapters and items of the chart.

#include "bench/BenchServer.h"
#include "budget/claGestFin.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "updater/CreazioneDatabase.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRighe = 100'000;
constexpr int kCapitoli = 200;
constexpr int kVoci = 50;  // chapters of each side with one item

struct Anno {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// The account parts of chapter c (0..199) as SQL over an integer expression.
QString titolo(const QString& c) {
    return u"(1 + ("_s + c + u") / 100)"_s;
}
QString categoria(const QString& c) {
    return u"(1 + (("_s + c + u") / 10) % 10)"_s;
}
QString capitolo(const QString& c) {
    return u"(1 + ("_s + c + u") % 10)"_s;
}

// `quante` commitment rows and as many assessment rows (a multiple of kRighe); the
// journal, the orders and their postings grow with them.
void riempi(db::Connection& c, int quante = kRighe) {
    const int f = quante / kRighe;
    const auto n = [f](int quanti) { return QString::number(qint64(quanti) * f); };
    // The server plans the foreign-key checks of the rows that follow a head
    // table's fill on that table's statistics: taken at once, or each check of a
    // million rows reads the whole table it was planned to find empty.
    const auto statistiche = [&c](const QString& tabella) {
        if (c.kind() == DbKind::Server) c.exec(u"ANALYZE "_s + tabella);
    };
    const Dialect& d = c.dialect();
    const QString inizio = d.dateLiteral(QDate(2024, 1, 1));
    db::Transaction t(c);
    bench::tabellaNumeri(c, quante);
    for (const QString& tipo : {u"U"_s, u"E"_s}) {
        const QString conto = titolo(u"i"_s) + u", "_s + categoria(u"i"_s) + u", "_s + capitolo(u"i"_s);
        const QString sel = u" FROM Numeri WHERE i < "_s + QString::number(kCapitoli);
        c.exec(u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Natura) SELECT ?, "_s +
                   conto + u", 0, CASE WHEN i >= 190 THEN 'D' ELSE 'A' END"_s + sel,
               {tipo});
        c.exec(u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Natura) SELECT ?, "_s +
                   conto + u", 1, 'A' FROM Numeri WHERE i < "_s + QString::number(kVoci),
               {tipo});
        for (int anno : {2023, 2024})
            c.exec(
                u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, CodCdR, Importo, "
                u"ImpCassa, ImpResidui) SELECT ?, ?, "_s +
                    conto + u", 0, 1 + i % 3, 100000000 + i, 120000000 + i, 5000000"_s + sel,
                {anno, tipo});
        for (int mese : {3, 9})
            c.exec(
                u"INSERT INTO PrevFinGestVar (Anno, DataReg, Tipo, Titolo, Categoria, Capitolo, Voce, "
                u"CodCdR, "
                u"Importo, ImpCassa) SELECT 2024, ?, ?, "_s +
                    conto + u", 0, 1 + i % 3, 1000000, 500000"_s + sel,
                {QDate(2024, mese, 1), tipo});
    }
    // Ten rows for each header, spread over the chapters; every tenth header a
    // residue, every third booked, every fourth commitment with a validity.
    for (const bool spese : {true, false}) {
        const QString testa = spese ? u"Impegni"_s : u"Accertamenti"_s;
        const QString righe = spese ? u"ImpegniRighe"_s : u"AccertamentiRighe"_s;
        c.exec(u"INSERT INTO "_s + testa + u" (Anno, NumReg, FlResiduo, Stato"_s +
               (spese ? u", DataIni, DataFin"_s : QString()) +
               u") SELECT 2024, i + 1, CASE WHEN i % 10 = 0 THEN 1 ELSE 0 END, CASE WHEN i % 3 = 0 THEN NULL "
               u"ELSE 'P' END"_s +
               (spese
                    ? u", CASE WHEN i % 4 = 1 THEN "_s + d.dateLiteral(QDate(2024, 7, 1)) +
                          u" END, CASE WHEN i % 4 = 1 THEN "_s + d.dateLiteral(QDate(2025, 6, 30)) + u" END"_s
                    : QString()) +
               u" FROM Numeri WHERE i < "_s + QString::number(quante / 10));
        statistiche(testa);
        const QString ch = u"i % "_s + QString::number(kCapitoli);
        c.exec(u"INSERT INTO "_s + righe +
               u" (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, "_s + u"CodCdR, "_s +
               (spese ? u"DataImp, Impegnato"_s : u"DataAcc, Accertato"_s) +
               u") SELECT 2024, i / 10 + 1, i + 1, '"_s + (spese ? u"U"_s : u"E"_s) + u"', "_s + titolo(ch) +
               u", "_s + categoria(ch) + u", "_s + capitolo(ch) + u", CASE WHEN "_s + ch + u" < "_s +
               QString::number(kVoci) + u" AND i % 2 = 0 THEN 1 ELSE 0 END, 1 + i % 3, "_s +
               d.addDays(inizio, u"i % 360"_s) + u", 1000000 + i FROM Numeri"_s);
    }
    // Journal entries: 10,000 liquidations, 10,000 registrations, then the
    // postings of half the orders.
    c.exec(u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg) SELECT 2024, i + 1, "_s +
           d.addDays(inizio, u"i % 365"_s) + u" FROM Numeri WHERE i < "_s + n(30000));
    statistiche(u"PrimaNotaTesta"_s);
    statistiche(u"ImpegniRighe"_s);
    statistiche(u"AccertamentiRighe"_s);
    c.exec(
        u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Importo, AnnoI, Impegno, ProgressivoI) SELECT 2024, "
        u"i + "
        u"1, 1, 500000, 2024, 9 * i / 10 + 1, 9 * i + 1 FROM Numeri WHERE i < "_s +
        n(10000));
    c.exec(
        u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Importo, AnnoA, Accertamento, ProgressivoA) SELECT "
        u"2024, i + "_s +
        n(10000) + u" + 1, 1, 500000, 2024, 9 * i / 10 + 1, 9 * i + 1 FROM Numeri WHERE i < "_s + n(10000));
    for (const bool mandati : {true, false}) {
        const QString rif =
            mandati ? u"AnnoI, Impegno, ProgressivoI"_s : u"AnnoA, Accertamento, ProgressivoA"_s;
        c.exec(u"INSERT INTO "_s + (mandati ? u"Mandati"_s : u"Reversali"_s) +
               u" (Anno, Serie, NumReg, DataReg) SELECT 2024, 1, i + 1, "_s +
               d.addDays(inizio, u"i % 365"_s) + u" FROM Numeri WHERE i < "_s + n(10000));
        statistiche(mandati ? u"Mandati"_s : u"Reversali"_s);
        c.exec(u"INSERT INTO "_s + (mandati ? u"MandatiRighe"_s : u"ReversaliRighe"_s) +
               u" (Anno, Serie, NumReg, Importo, "_s + rif +
               u") SELECT 2024, 1, i + 1, 400000, 2024, 7 * i / 10 + 1, 7 * i + 1 FROM Numeri WHERE i < "_s +
               n(10000));
        c.exec(u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Importo, "_s +
                   (mandati ? u"AnnoM, SerieM, Mandato"_s : u"AnnoR, SerieR, Reversale"_s) +
                   u") SELECT 2024, i + ?, 1, 400000, 2024, 1, i + 1 FROM Numeri WHERE i < "_s + n(5000),
               {mandati ? 20000 * f + 1 : 25000 * f + 1});
    }
    c.exec(u"DROP TABLE Numeri"_s);
    t.commit();
}

// The year's entity database, made once per kind (and size); null when the
// server kind is asked for and no server is configured.
template <class T>
T* annoDi(DbKind kind, const QString& nome, int righe) {
    return bench::entePerTipo<T>(kind, nome, [kind, righe](db::Connection& c) {
        riempi(c, righe);
        // Vacuumed as well as analysed: until the server's background vacuum passes,
        // a read from an index alone also reads the table for each fresh row, and
        // the benchmarks run first would pay for it.
        if (kind == DbKind::Server)
            for (const char* t : {"PrevFinGest", "PrevFinGestVar", "ImpegniRighe", "AccertamentiRighe",
                                  "Impegni", "Accertamenti", "PrimaNotaFin", "PrimaNotaTesta", "MandatiRighe",
                                  "Mandati", "ReversaliRighe", "Reversali", "PianoDeiContiF"})
                c.exec(u"VACUUM ANALYZE "_s + QLatin1StringView(t));
    });
}
Anno* anno(DbKind kind) {
    return annoDi<Anno>(kind, u"SorvaneBenchBilancio"_s, kRighe);
}
// Ten times the rows: a million commitment rows and a million assessment rows.
struct AnnoGrande : Anno {};
AnnoGrande* annoGrande(DbKind kind) {
    return annoDi<AnnoGrande>(kind, u"SorvaneBenchBilancioGrande"_s, 10 * kRighe);
}

// The run with this year's entity open.
bool apri(benchmark::State& state) {
    Anno* a = anno(DbKind(state.range(0)));
    return bench::apriEnte(state, a ? &a->opzioni : nullptr, 2024);
}

// One chapter of each side per iteration.
void BM_ElaboraVoce(benchmark::State& state) {
    if (!apri(state)) return;
    claGestFin g;
    for (auto _ : state) {
        for (const QString& tipo : {u"U"_s, u"E"_s}) {
            if (g.ElaboraVoce(2024, tipo, 1, 3, 7, 0, 0, 0, {}, QDate(2024, 10, 31), false, false) !=
                claGestFin::Esito::Elaborato)
                return state.SkipWithError("ElaboraVoce failed");
            benchmark::DoNotOptimize(g.ResiduoPrevisione);
        }
    }
}

// The same sums written by hand: forecasts, variations, rows, journal, orders, postings.
void BM_ElaboraVoceAMano(benchmark::State& state) {
    if (!apri(state)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    const Dialect& d = c.dialect();
    const QDate fine(2024, 10, 31);
    for (auto _ : state) {
        for (const auto& [tipo, righe, testa, data, importo, anno, numero, prog] :
             {std::tuple{u"U"_s, u"ImpegniRighe"_s, u"Impegni"_s, u"DataImp"_s, u"Impegnato"_s, u"AnnoI"_s,
                         u"Impegno"_s, u"ProgressivoI"_s},
              std::tuple{u"E"_s, u"AccertamentiRighe"_s, u"Accertamenti"_s, u"DataAcc"_s, u"Accertato"_s,
                         u"AnnoA"_s, u"Accertamento"_s, u"ProgressivoA"_s}}) {
            const QVariantList conto{tipo, 1, 3, 7};
            const QString filtro =
                u" AND R.Tipo = ? AND R.Titolo = ? AND R.Categoria = ? AND R.Capitolo = ?"_s;
            const QString rigaDi = u" INNER JOIN "_s + righe + u" R ON R.Anno = X."_s + anno +
                                   u" AND R.NumReg = X."_s + numero + u" AND R.Progressivo = X."_s + prog;
            const QString testaDi = u" "_s + testa + u" H ON H.Anno = R.Anno AND H.NumReg = R.NumReg"_s;
            Amount somma;
            // Reads the sums, from column `da` on.
            auto leggi = [&](db::Query q, int da) {
                while (q.next())
                    for (int i = da; i < q.columnCount(); ++i) somma += q.amount(i);
            };
            leggi(
                c.query(u"SELECT "_s + d.sumExact(u"CASE WHEN P.Anno = ? THEN P.Importo ELSE 0 END"_s) +
                            u", "_s + d.sumExact(u"CASE WHEN P.Anno = ? THEN P.ImpResidui ELSE 0 END"_s) +
                            u", "_s + d.sumExact(u"CASE WHEN P.Anno = ? THEN P.Importo ELSE 0 END"_s) +
                            u", "_s + d.sumExact(u"CASE WHEN P.Anno = ? THEN P.ImpCassa ELSE 0 END"_s) +
                            u" FROM PrevFinGest P WHERE P.Anno IN (?, ?) AND P.Tipo = ? AND P.Titolo = ? AND "
                            u"P.Categoria = ? AND P.Capitolo = ?"_s,
                        QVariantList{2023, 2024, 2024, 2024, 2023, 2024} + conto),
                0);
            leggi(c.query(u"SELECT "_s + d.sumExact(u"V.Importo"_s) + u", "_s + d.sumExact(u"V.ImpCassa"_s) +
                              u" FROM PrevFinGestVar V WHERE V.Anno = ? AND V.Tipo = ? AND V.Titolo = ? AND "
                              u"V.Categoria = ? AND V.Capitolo = ? AND V.DataReg <= ?"_s,
                          QVariantList{2024} + conto + QVariantList{fine}),
                  0);
            const bool spese = tipo == u"U"_s;
            leggi(c.query(
                      u"SELECT "_s + d.year(u"R."_s + data) +
                          u" AS AnnoData, COALESCE(H.FlResiduo, 0), COALESCE(H.Stato, ''), "_s +
                          (spese ? u"H.DataIni, H.DataFin"_s : u"NULL, NULL"_s) + u", COUNT(*), "_s +
                          d.sumExact(u"R."_s + importo) + u" FROM "_s + righe + u" R LEFT JOIN"_s + testaDi +
                          u" WHERE R.Anno = ?"_s + filtro +
                          (spese ? u" AND (R.DataImp <= ? OR H.DataFin <= ?)"_s : u" AND R.DataAcc <= ?"_s) +
                          u" GROUP BY 1, 2, 3, 4, 5"_s,
                      QVariantList{2024} + conto + (spese ? QVariantList{fine, fine} : QVariantList{fine})),
                  5);
            leggi(
                c.query(
                    u"SELECT COALESCE(H.Stato, ''), "_s + d.sumExact(u"X.Importo"_s) +
                        u" FROM PrimaNotaFin X INNER JOIN PrimaNotaTesta T ON T.Anno = X.Anno AND T.NumReg = "
                        u"X.NumReg"_s +
                        rigaDi + u" INNER JOIN"_s + testaDi + u" WHERE R.Anno = ? AND H.FlResiduo = 0"_s +
                        filtro + u" AND T.DataReg <= ? GROUP BY 1"_s,
                    QVariantList{2024} + conto + QVariantList{fine}),
                1);
            const QString ordinati =
                u"SELECT COALESCE(H.FlResiduo, 0) AS FlResiduo, X.Importo FROM %1 X INNER JOIN %2 O ON "
                u"O.Anno = "
                u"X.Anno AND O.Serie = X.Serie AND O.NumReg = X.NumReg"_s +
                rigaDi + u" LEFT JOIN"_s + testaDi + u" WHERE "_s + d.withoutIndex(u"X.Anno"_s) +
                u" = ? AND O.DataReg <= ?"_s + filtro;
            leggi(c.query(u"SELECT FlResiduo, "_s + d.sumExact(u"Importo"_s) + u" FROM ("_s +
                              ordinati.arg(u"MandatiRighe"_s, u"Mandati"_s) + u" UNION ALL "_s +
                              ordinati.arg(u"ReversaliRighe"_s, u"Reversali"_s) +
                              u") Righe GROUP BY FlResiduo"_s,
                          QVariantList{2024, fine} + conto + QVariantList{2024, fine} + conto),
                  1);
            const QString pagati = u"SELECT COALESCE(H.FlResiduo, 0) AS FlResiduo, X.Importo FROM %1 X"_s +
                                   rigaDi + u" LEFT JOIN"_s + testaDi +
                                   u" WHERE EXISTS (SELECT 1 FROM PrimaNotaFin F INNER JOIN PrimaNotaTesta T "
                                   u"ON T.Anno = F.Anno AND "
                                   u"T.NumReg = F.NumReg WHERE F.%2 = X.Anno AND F.%3 = X.Serie AND F.%4 = "
                                   u"X.NumReg AND F.Anno = ? AND "
                                   u"T.DataReg <= ?)"_s +
                                   filtro;
            leggi(c.query(u"SELECT FlResiduo, "_s + d.sumExact(u"Importo"_s) + u" FROM ("_s +
                              pagati.arg(u"MandatiRighe"_s, u"AnnoM"_s, u"SerieM"_s, u"Mandato"_s) +
                              u" UNION ALL "_s +
                              pagati.arg(u"ReversaliRighe"_s, u"AnnoR"_s, u"SerieR"_s, u"Reversale"_s) +
                              u") Righe GROUP BY FlResiduo"_s,
                          QVariantList{2024, fine} + conto + QVariantList{2024, fine} + conto),
                  1);
            benchmark::DoNotOptimize(somma);
        }
    }
}

// Argument 1: 0 the year of 100,000 rows a side, 1 the year of 1,000,000.
void BM_ElaboraVociLivello4(benchmark::State& state) {
    Anno* a = state.range(1) ? annoGrande(DbKind(state.range(0))) : anno(DbKind(state.range(0)));
    if (!bench::apriEnte(state, a ? &a->opzioni : nullptr, 2024)) return;
    claGestFin g;
    for (auto _ : state) {
        g.ElaboraVoci(2024, 4, false, false, 0, 0, {}, {}, {}, 0, 0, 0, 0, {}, 0, 0, 0, 0, false, false,
                      false);
        benchmark::DoNotOptimize(g.CountImpAcc);
    }
    state.counters["conti"] =
        double(Globale::Run().cnAzienda->scalarInt(u"SELECT COUNT(*) FROM TmpBilFin"_s));
}

// 0 = file kind, 1 = server kind.
BENCHMARK(BM_ElaboraVoce)->Arg(int(DbKind::File))->Arg(int(DbKind::Server))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ElaboraVoceAMano)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ElaboraVociLivello4)
    ->Args({int(DbKind::File), 0})
    ->Args({int(DbKind::File), 1})
    ->Args({int(DbKind::Server), 0})
    ->Args({int(DbKind::Server), 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

// --- availability guard ---------------------------------------------------------
// ControllaPrevImpAcc with a date (both passes) on one chapter of each side,
// against the same statement run by hand (the guard reads everything it needs in
// one statement, and the hand-written one is that statement); then on a chapter
// of its own that holds 10,000 more rows of each side (added once, outside the
// chart, so the figures above stay those of the 100,000 rows).
namespace {

constexpr int kRigheCapitoloGrande = 10'000;

bool apriConCapitoloGrande(benchmark::State& state) {
    if (!apri(state)) return false;
    db::Connection& c = *Globale::Run().cnAzienda;
    if (c.scalarInt(u"SELECT COUNT(*) FROM ImpegniRighe WHERE Titolo = 3"_s) > 0) return true;
    db::Transaction t(c);
    for (const bool spese : {true, false}) {
        const QString testa = spese ? u"Impegni"_s : u"Accertamenti"_s;
        const QString righe = spese ? u"ImpegniRighe"_s : u"AccertamentiRighe"_s;
        c.exec(u"INSERT INTO "_s + testa + u" (Anno, NumReg, FlResiduo) VALUES (2024, 900001, 0)"_s);
        for (int i = 0; i < kRigheCapitoloGrande; ++i)
            c.exec(
                u"INSERT INTO "_s + righe +
                    u" (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, "
                    u"Voce, DataImp, Impegnato) VALUES (2024, 900001, ?, ?, 3, 1, 1, 0, ?, 100)"_s.replace(
                        u"DataImp, Impegnato"_s, spese ? u"DataImp, Impegnato"_s : u"DataAcc, Accertato"_s),
                {900001 + i, spese ? u"U"_s : u"E"_s, QDate(2024, 1, 1).addDays(i % 360)});
    }
    t.commit();
    if (c.kind() == DbKind::Server) {
        c.exec(u"VACUUM ANALYZE ImpegniRighe"_s);
        c.exec(u"VACUUM ANALYZE AccertamentiRighe"_s);
    }
    return true;
}

// Titolo 1 .. 3: chapter 1.3.7 of the database, or the large chapter 3.1.1.
void BM_ControllaPrevImpAcc(benchmark::State& state) {
    if (!apriConCapitoloGrande(state)) return;
    const bool grande = state.range(1) != 0;
    const QString tipo = state.range(2) == 0 ? u"U"_s : u"E"_s;
    claGestFin g;
    for (auto _ : state) {
        {
            const QString t =
                grande ? g.ControllaPrevImpAcc(Amount(), tipo, 3, 1, 1, 0, u"31/10/2024"_s, 0, 0, {})
                       : g.ControllaPrevImpAcc(Amount(), tipo, 1, 3, 7, 0, u"31/10/2024"_s, 0, 0, {});
            benchmark::DoNotOptimize(t);
        }
    }
}

// The guard's one statement written by hand: the chart's nature and the sums of
// both passes.
void BM_ControllaPrevImpAccAMano(benchmark::State& state) {
    if (!apriConCapitoloGrande(state)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    const Dialect& d = c.dialect();
    const QVariantList conto = state.range(1) != 0 ? QVariantList{3, 1, 1} : QVariantList{1, 3, 7};
    const QDate fine(2024, 10, 31);
    const auto lato =
        state.range(2) == 0
            ? std::tuple{u"U"_s, u"ImpegniRighe"_s, u"Impegni"_s, u"X.DataImp"_s, u"X.Impegnato"_s}
            : std::tuple{u"E"_s, u"AccertamentiRighe"_s, u"Accertamenti"_s, u"X.DataAcc"_s, u"X.Accertato"_s};
    for (auto _ : state) {
        {
            const auto& [tipo, righe, testa, data, importo] = lato;
            const QVariantList k = QVariantList{tipo} + conto;
            Amount somma;
            const QString filtro =
                u" AND X.Tipo = ? AND X.Titolo = ? AND X.Categoria = ? AND X.Capitolo = ?"_s;
            // Rows of residue heads left out: by a join on the file kind, by looking
            // the residue heads up on the server kind.
            const QString competenza =
                c.kind() == DbKind::Server
                    ? u" X WHERE X.Anno = ?"_s + filtro + u" AND NOT EXISTS (SELECT 1 FROM "_s + testa +
                          u" H WHERE H.Anno = X.Anno AND H.NumReg = X.NumReg AND H.FlResiduo > 0) AND NOT "
                          u"EXISTS (SELECT 1 FROM "_s +
                          testa + u" H WHERE H.Anno = X.Anno AND H.NumReg = X.NumReg AND H.FlResiduo < 0)"_s
                    : u" X INNER JOIN "_s + testa +
                          u" H ON H.Anno = X.Anno AND H.NumReg = X.NumReg WHERE X.Anno = ? AND H.FlResiduo = "
                          u"0"_s +
                          filtro;
            db::Query q = c.query(
                u"SELECT P.a, V.b, V.c, R.d, R.e, (SELECT N.Natura FROM PianoDeiContiF N WHERE N.Tipo = ? "
                u"AND "
                u"N.Titolo = ? AND N.Categoria = ? AND N.Capitolo = ? AND N.Voce = 0) FROM (SELECT "_s +
                    d.sumExact(u"X.Importo"_s) + u" AS a FROM PrevFinGest X WHERE X.Anno = ?"_s + filtro +
                    u") P, (SELECT "_s + d.sumExact(u"X.Importo"_s) + u" AS b, "_s +
                    d.sumExact(u"CASE WHEN X.DataReg <= ? THEN X.Importo ELSE 0 END"_s) +
                    u" AS c FROM PrevFinGestVar X WHERE X.Anno = ?"_s + filtro + u") V, (SELECT "_s +
                    d.sumExact(importo) + u" AS d, "_s +
                    d.sumExact(u"CASE WHEN "_s + data + u" <= ? THEN "_s + importo + u" ELSE 0 END"_s) +
                    u" AS e FROM "_s + righe + competenza + u") R"_s,
                k + QVariantList{2024} + k + QVariantList{fine, 2024} + k + QVariantList{fine, 2024} + k);
            if (q.next()) {
                benchmark::DoNotOptimize(q.value(5));
                for (int i = 0; i < 5; ++i) somma += q.amount(i);
            }
            benchmark::DoNotOptimize(somma);
        }
    }
}

// Arguments: kind (0 file, 1 server), large chapter (0 no, 1 yes), side (0 "U", 1 "E").
BENCHMARK(BM_ControllaPrevImpAcc)
    ->ArgsProduct({{int(DbKind::File), int(DbKind::Server)}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ControllaPrevImpAccAMano)
    ->ArgsProduct({{int(DbKind::File), int(DbKind::Server)}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
