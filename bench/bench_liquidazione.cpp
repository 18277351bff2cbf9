// The VAT settlement over 1,000,000 VAT rows of 200,000 journal heads, on both
// kinds:
// - CalcolaLiquidazione of one month, the refresh of the heads' side included,
//   against the plain side UPDATE of the month's heads and the grouped sums of
//   the same rows and conditions run by hand (target: within 1.5 times);
// - CalcolaRiepilogoAnnuale against its sums run by hand (target: within 1.5 times).
// Both report the median of each round's own ratio, the two sides run in turn.

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/run/FinestraTesto.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "vat/LiquidazioneIva.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kTeste = 200'000;
constexpr int kRighePerTesta = 5;
constexpr int kGiri = 7;

struct Archivio {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

void riempi(db::Connection& c) {
    db::Transaction t(c);
    const Dialect& d = c.dialect();
    bench::tabellaNumeri(c, kTeste);
    for (int i = 0; i < kRighePerTesta; ++i)
        c.exec(
            u"INSERT INTO TabIvaCod (Codice, Descrizione, Tipo, CodEsclusione, FlNoProRata) VALUES (?, ?, ?, 0, 0)"_s,
            {QString::number(10 + i), u"Codice %1"_s.arg(i), i == 4 ? u"E"_s : u"N"_s});
    c.exec(u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF, CodSep) VALUES (1, 'Vendite', 'C', 0)"_s);
    c.exec(u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF, CodSep) VALUES (2, 'Acquisti', 'F', 0)"_s);
    c.exec(
        u"INSERT INTO CliFor (Codice, RagSoc, PIVA) SELECT i + 1, 'Parte', CASE WHEN i % 2 = 0 THEN "
        u"'01234567897' ELSE '' END FROM Numeri WHERE i < 500"_s);
    c.exec(
        u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Flag, BilCodBis) VALUES (1, 1, 1, 'E', 'E1')"_s);
    c.exec(
        u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Flag, BilCodBis) VALUES (2, 1, 1, 'A', 'AB1')"_s);
    // Heads spread over the twelve months, one in four on the purchases register;
    // one in a hundred on the wrong side, which the settlement corrects.
    const QString data = d.addDays(d.dateLiteral(QDate(2025, 1, 1)), u"i % 365"_s);
    c.exec(
        u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, DataProt, RegIVA, FlagCF, CliFor, FlStampa, "
        u"FlProvvis, FlIvaSospesa) SELECT 2025, i + 1, "_s +
        data + u", "_s + data +
        u", CASE WHEN i % 4 = 0 THEN 2 ELSE 1 END, CASE WHEN i % 100 = 0 THEN 'X' WHEN i % 4 = 0 THEN 'F' "
        u"ELSE 'C' END, 1 + i % 500, 0, 0, CASE WHEN i % 50 = 0 THEN 1 ELSE 0 END FROM Numeri"_s);
    for (int k = 0; k < kRighePerTesta; ++k)
        c.exec(
            u"INSERT INTO PrimaNotaIVA (Anno, NumReg, CodIVA, Imponibile, Imposta, Indetraibile) SELECT "
            u"2025, "
            u"i + 1, ?, 1000000 + i, 220000 + i, 0 FROM Numeri"_s,
            {QString::number(10 + k)});
    c.exec(
        u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, CodIVA, Segno, Importo) "
        u"SELECT 2025, i + 1, 1, CASE WHEN i % 10 = 0 THEN 2 ELSE 1 END, 1, 1, "_s +
        d.toText(u"10 + i % 5"_s) + u", 'A', 1000000 + i FROM Numeri"_s);
    for (int p = 1; p <= 12; ++p)
        c.exec(u"INSERT INTO TotaleIVA (Anno, Tipo, Periodo, CodSep, FlStampa) VALUES (2025, 'M', ?, 0, 1)"_s,
               {p});
    c.exec(u"DROP TABLE Numeri"_s);
    t.commit();
}

bool apri(benchmark::State& state) {
    const DbKind kind = DbKind(state.range(0));
    Archivio* a = bench::entePerTipo<Archivio>(kind, u"SorvaneBenchLiquidazione"_s, [](db::Connection& c) {
        riempi(c);
        c.exec(u"ANALYZE"_s);
    });
    if (!a) {
        state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
        return false;
    }
    Globale::Run().cnAzienda = db::Connection::open(a->opzioni);
    Globale::Run().AnnoCorrente = 2025;
    Globale::Ente().GestIVA = u"M"_s;
    // The warnings of the computations are not waited for.
    Seams::setPrompt(std::make_unique<UnattendedPrompt>());
    FinestraTesto::imposta([](const QString&, bool) {});
    return true;
}

using bench::mediana;

double ms(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

void riporta(benchmark::State& state, const char* nome, const std::vector<double>& a,
             const std::vector<double>& b, const std::vector<double>& rapporti) {
    state.counters["nostro_ms"] = mediana(a);
    state.counters["aMano_ms"] = mediana(b);
    state.counters["ratio"] = mediana(rapporti);
    std::fprintf(stderr, "%s %s: %.1f ms against %.1f ms, median ratio %.2fx\n",
                 state.range(0) == 0 ? "SQLite" : "PostgreSQL", nome, mediana(a), mediana(b),
                 mediana(rapporti));
}

// Reads every row of a statement to the end.
qint64 leggi(db::Connection& c, const QString& sql, const QVariantList& binds) {
    db::Query q = c.query(sql, binds);
    qint64 n = 0;
    while (q.next()) n += q.amount(q.columnCount() - 1).raw();
    return n;
}

void BM_CalcolaLiquidazione(benchmark::State& state) {
    if (!apri(state)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    const Dialect& d = c.dialect();
    c.exec(u"UPDATE TotaleIVA SET FlStampa = 0 WHERE Periodo = 3"_s);
    // By hand, as the settlement now does: the side of the month's heads only,
    // the month as a range of protocol dates.
    const QString lati =
        u"UPDATE PrimaNotaTesta SET FlagCF = (SELECT g.FlagCF FROM TabIvaReg g WHERE g.Codice = "
        u"PrimaNotaTesta.RegIVA) WHERE Anno = ? AND DataProt >= ? AND DataProt < ? AND RegIVA > 0 AND EXISTS "
        u"(SELECT 1 FROM TabIvaReg g WHERE g.Codice = PrimaNotaTesta.RegIVA AND COALESCE(g.FlagCF, '') <> "
        u"COALESCE(PrimaNotaTesta.FlagCF, ''))"_s;
    const QString somme =
        u"SELECT t.FlagCF, i.CodIVA, "_s + d.sumExact(u"i.Imponibile"_s) + u", "_s +
        d.sumExact(u"i.Imposta"_s) +
        u" FROM PrimaNotaTesta t INNER JOIN PrimaNotaIVA i ON i.Anno = t.Anno AND i.NumReg = "
        u"t.NumReg WHERE t.Anno = ? AND t.RegIVA > 0 AND t.DataProt >= ? AND t.DataProt < ? GROUP BY "
        u"t.FlagCF, "
        u"i.CodIVA"_s;
    const QString sospese =
        u"SELECT t.FlagCF, "_s + d.sumExact(u"i.Imposta"_s) +
        u" FROM PrimaNotaTesta t INNER JOIN PrimaNotaIVA i ON i.Anno = t.Anno AND i.NumReg = "
        u"t.NumReg WHERE t.RegIVA > 0 AND t.FlIvaSospesa <> 0 AND t.Anno = ? AND t.DataProt >= ? AND "
        u"t.DataProt < ? GROUP BY t.FlagCF"_s;
    const QVariantList marzo{2025, QDate(2025, 3, 1), QDate(2025, 4, 1)};
    std::vector<double> nostro, mano, rapporti;
    bool ok = true;
    for (auto _ : state)
        for (int giro = 0; giro < kGiri; ++giro) {
            // Each round finds one head in a hundred on the wrong side again.
            c.exec(u"UPDATE PrimaNotaTesta SET FlagCF = 'X' WHERE Anno = 2025 AND NumReg % 100 = 1"_s);
            const double a = ms([&] {
                LiquidazioneIva l;
                ok = l.CalcolaLiquidazione(0, 3, false) && ok;
            });
            c.exec(u"UPDATE PrimaNotaTesta SET FlagCF = 'X' WHERE Anno = 2025 AND NumReg % 100 = 1"_s);
            const double b = ms([&] {
                db::Transaction t(c);
                c.exec(lati, marzo);
                benchmark::DoNotOptimize(leggi(c, somme, marzo) + leggi(c, sospese, marzo));
                t.commit();
            });
            nostro.push_back(a);
            mano.push_back(b);
            rapporti.push_back(b > 0 ? a / b : 0);
        }
    if (!ok) return state.SkipWithError("the settlement was refused: the data is not what was meant");
    riporta(state, "CalcolaLiquidazione of one month", nostro, mano, rapporti);
}

void BM_CalcolaRiepilogoAnnuale(benchmark::State& state) {
    if (!apri(state)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    const Dialect& d = c.dialect();
    c.exec(u"UPDATE TotaleIVA SET FlStampa = 1"_s);
    const QString righe =
        u"SELECT t.FlagCF, c.Tipo, c.FlNoProRata, c.CodEsclusione, CASE WHEN p.BilCodBis LIKE 'AB%' THEN 1 "
        u"ELSE 0 "
        u"END, "_s +
        d.sumExact(u"r.Importo"_s) +
        u" FROM PrimaNotaRighe r INNER JOIN PrimaNotaTesta t ON t.Anno = r.Anno AND t.NumReg = r.NumReg LEFT "
        u"JOIN PianoDeiContiEP p ON p.Mastro = r.Mastro AND p.Conto = r.Conto AND p.Partita = r.Partita LEFT "
        u"JOIN TabIvaCod c ON c.Codice = r.CodIVA WHERE r.Anno = ? AND r.CodIVA IS NOT NULL GROUP BY 1, 2, 3, 4, 5"_s;
    const QString totali = u"SELECT COUNT(*), "_s + d.sumExact(u"Vendite"_s) + u", "_s +
                           d.sumExact(u"Acquisti"_s) + u" FROM TotaleIVA WHERE Anno = ? AND Tipo = 'M'"_s;
    const QString parti =
        u"SELECT t.FlagCF, i.CodIVA, CASE WHEN TRIM(COALESCE(f.PIVA, '')) <> '' THEN 1 ELSE 0 END, "_s +
        d.sumExact(u"i.Imponibile"_s) + u", "_s + d.sumExact(u"i.Imposta"_s) +
        u" FROM PrimaNotaIVA i INNER JOIN PrimaNotaTesta t ON t.Anno = i.Anno AND t.NumReg = i.NumReg LEFT "
        u"JOIN "
        u"CliFor f ON f.Codice = t.CliFor WHERE i.Anno = ? GROUP BY 1, 2, 3"_s;
    const QString lati =
        u"UPDATE PrimaNotaTesta SET FlagCF = (SELECT g.FlagCF FROM TabIvaReg g WHERE g.Codice = "
        u"PrimaNotaTesta.RegIVA) WHERE Anno = ? AND RegIVA > 0 AND EXISTS (SELECT 1 FROM TabIvaReg g WHERE "
        u"g.Codice = PrimaNotaTesta.RegIVA)"_s;
    std::vector<double> nostro, mano, rapporti;
    bool ok = true;
    for (auto _ : state)
        for (int giro = 0; giro < kGiri; ++giro) {
            const double a = ms([&] {
                LiquidazioneIva l;
                ok = l.CalcolaRiepilogoAnnuale(0, true) && ok;
            });
            const double b = ms([&] {
                db::Transaction t(c);
                c.exec(lati, {2025});
                benchmark::DoNotOptimize(leggi(c, righe, {2025}) + leggi(c, totali, {2025}) +
                                         leggi(c, parti, {2025}));
                t.commit();
            });
            nostro.push_back(a);
            mano.push_back(b);
            rapporti.push_back(b > 0 ? a / b : 0);
        }
    if (!ok) return state.SkipWithError("the summary was refused: the data is not what was meant");
    riporta(state, "CalcolaRiepilogoAnnuale", nostro, mano, rapporti);
}

BENCHMARK(BM_CalcolaLiquidazione)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalcolaRiepilogoAnnuale)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
