// The VAT settlement over 1,000,000 VAT rows of 200,000 journal heads (and, for
// the growth, 10,000 VAT rows of 2,000 heads), on both kinds:
// - CalcolaLiquidazione of one month, the refresh of the heads' side included,
//   against the plain side UPDATE of the month's heads and the grouped sums of
//   the same rows and conditions run by hand (target: within 1.5 times);
// - CalcolaRiepilogoAnnuale against its sums run by hand (target: within 1.5 times).
// Both report the median of each round's own ratio, the two sides run in turn.
// Flat with the year: with March holding the same heads at both sizes (those of
// the first 2,000, the others on the other months), the month's settlement at
// 200,000 heads within 1.3 times that at 2,000. Arguments: kind, heads, March
// fixed (0: every head on its day of the year, 1: as said).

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
#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRighePerTesta = 5;
constexpr int kGiri = 7;

struct Archivio {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

void riempi(db::Connection& c, int teste, bool marzoFisso) {
    db::Transaction t(c);
    const Dialect& d = c.dialect();
    bench::tabellaNumeri(c, teste);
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
    // March is days 59 to 89; with March fixed, heads past the first 2,000 fall
    // on the 306 other days.
    const QString giorno = marzoFisso
                               ? u"CASE WHEN i < 2000 THEN i % 365 WHEN i % 306 < 59 THEN i % 306 ELSE "
                                 u"i % 306 + 31 END"_s
                               : u"i % 365"_s;
    const QString data = d.addDays(d.dateLiteral(QDate(2025, 1, 1)), giorno);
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

Archivio* archivio(DbKind kind, int teste, bool marzoFisso) {
    static std::map<std::pair<int, int>, Archivio*> fatti;
    Archivio*& a = fatti[{int(kind), teste * 2 + int(marzoFisso)}];
    if (a) return a;
    auto* nuovo = new Archivio;
    const auto o = bench::nuovoEnte(
        kind, nuovo->dir.path(),
        u"SorvaneBenchLiquidazione"_s + QString::number(teste) + (marzoFisso ? u"M"_s : QString()));
    if (!o) {
        delete nuovo;
        return nullptr;
    }
    nuovo->opzioni = *o;
    CreazioneDatabase().Crea(TipoDatabase::Azienda, nuovo->opzioni);
    auto c = db::Connection::open(nuovo->opzioni);
    riempi(*c, teste, marzoFisso);
    c->exec(u"ANALYZE"_s);
    a = nuovo;
    return a;
}

bool apri(benchmark::State& state) {
    Archivio* a = archivio(DbKind(state.range(0)), int(state.range(1)), state.range(2) != 0);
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
    std::fprintf(stderr, "%s %s, %lld heads%s: %.1f ms against %.1f ms, median ratio %.2fx\n",
                 state.range(0) == 0 ? "SQLite" : "PostgreSQL", nome, static_cast<long long>(state.range(1)),
                 state.range(2) != 0 ? " (March fixed)" : "", mediana(a), mediana(b), mediana(rapporti));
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

BENCHMARK(BM_CalcolaLiquidazione)
    ->Args({0, 200'000, 0})
    ->Args({1, 200'000, 0})
    ->ArgsProduct({{0, 1}, {2'000, 200'000}, {1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalcolaRiepilogoAnnuale)
    ->Args({0, 200'000, 0})
    ->Args({1, 200'000, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
