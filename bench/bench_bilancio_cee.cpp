// The income statement by balance codes (report 37 into its template) over a
// year's journal of 100,000 and 1,000,000 rows on 800 cost and revenue accounts,
// on both kinds. Targets: linear in the rows (the 1,000,000 run within 12 times
// the 100,000 one), and within 3 times the two balance runs it is made of
// (ElaboraSaldi of the year and of the year before) called by hand.

#include "bench/BenchServer.h"
#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "ledgers/claGestEP.h"
#include "reports_general/StampaBilancioCEE.h"
#include "shell/claAbilitazioni.h"

#include <benchmark/benchmark.h>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

constexpr int kConti = 800;
constexpr int kRighePerRegistrazione = 100;

struct Anno {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// N journal rows of 2025, entries of 100 rows, on 800 accounts (even ones costs
// coded "6" to "14", odd ones revenues coded "1" to "5"), Dare and Avere in turn.
template <int N>
Anno* anno(DbKind kind) {
    return bench::entePerTipo<Anno>(kind, u"SorvaneBenchBilancioCEE%1"_s.arg(N), [kind](db::Connection& c) {
        db::Transaction t(c);
        bench::tabellaNumeri(c, N);
        c.exec(
            u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, BilCod, BilCodBis, "
            u"FlMovFin, "
            u"FlCassa, FlIva, FlMovCdC) SELECT 1 + i / 100, 1 + (i / 10) % 10, 1 + i % 10, 'Conto', CASE i % "
            u"2 "
            u"WHEN 0 THEN 'C' ELSE 'R' END, '', CASE i % 2 WHEN 0 THEN CAST(6 + i % 9 AS VARCHAR(5)) ELSE "
            u"CAST(1 + i % 5 AS VARCHAR(5)) END, 0, 0, 0, 0 FROM Numeri WHERE i < "_s +
            QString::number(kConti));
        const QString data = c.dialect().dateLiteral(QDate(2025, 3, 1));
        c.exec(
            u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, FlStampa, FlProvvis) SELECT 2025, i + 1, "_s +
            data + u", 0, 0 FROM Numeri WHERE i < "_s + QString::number(N / kRighePerRegistrazione));
        const QString conto = u"(i * 7) % "_s + QString::number(kConti);
        c.exec(
            u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, Segno, Importo) SELECT "
            u"2025, i / "_s +
            QString::number(kRighePerRegistrazione) + u" + 1, i % "_s +
            QString::number(kRighePerRegistrazione) + u" + 1, 1 + ("_s + conto + u") / 100, 1 + (("_s +
            conto + u") / 10) % 10, 1 + ("_s + conto +
            u") % 10, CASE WHEN i % 2 = 0 THEN 'D' ELSE 'A' END, 10000 + i FROM Numeri"_s);
        c.exec(u"DROP TABLE Numeri"_s);
        t.commit();
        if (kind == DbKind::Server)
            for (const char* tabella : {"PrimaNotaTesta", "PrimaNotaRighe", "PianoDeiContiEP"})
                c.exec(u"VACUUM ANALYZE "_s + QLatin1StringView(tabella));
        else
            c.exec(u"ANALYZE"_s);
    });
}

// The workbooks handed to the desktop, removed after each run.
class Aperti : public DesktopOpener {
  public:
    bool open(const QString& p) override {
        file << p;
        return true;
    }
    QStringList file;
};

// Arguments: kind, rows.
bool apri(benchmark::State& state) {
    const DbKind kind = DbKind(state.range(0));
    Anno* a = state.range(1) == 100'000 ? anno<100'000>(kind) : anno<1'000'000>(kind);
    if (!a) {
        state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
        return false;
    }
    static const Anno* aperto = nullptr;
    RunState& r = Globale::Run();
    if (aperto != a || !r.cnAzienda) {
        r.cnAzienda = db::Connection::open(a->opzioni);
        aperto = a;
    }
    r.AnnoCorrente = 2025;
    r.FlCoGe = false;
    Globale::Ente().RagSoc = u"Ente"_s;
    return true;
}

void BM_ContoEconomicoPerCodici(benchmark::State& state) {
    if (!apri(state)) return;
    auto* aperti = new Aperti;
    Seams::setDesktop(std::unique_ptr<DesktopOpener>(aperti));
    OpzioniStampa o;
    o.Nome = StampeGenerali::kBilVerDiffUE;
    o.Anno = 2025;
    o.spunte[u"chkContoEconomico"_s] = true;
    for (auto _ : state) {
        const EsitoCostruttore e = StampeGenerali::StampaBilVerDiffUE(o, ModoCostruttore::Anteprima);
        if (e.tipo != EsitoCostruttore::Tipo::Fatto) return state.SkipWithError("statement not made");
        state.PauseTiming();
        for (const QString& f : aperti->file) QDir(QFileInfo(f).absolutePath()).removeRecursively();
        aperti->file.clear();
        state.ResumeTiming();
    }
    Seams::setDesktop(nullptr);
}

// The two balance runs of the statement, called by hand.
void BM_ContoEconomicoSaldiAMano(benchmark::State& state) {
    if (!apri(state)) return;
    for (auto _ : state) {
        claGestEP ep;
        if (!ep.ElaboraSaldi(1, false, 2025, {}, {}, false, false, false))
            return state.SkipWithError("failed");
        ep.FlCtrlBilCod = true;
        if (!ep.ElaboraSaldi(1, false, 2024, {}, {}, false, false, false))
            return state.SkipWithError("failed");
    }
}

void righe(benchmark::internal::Benchmark* b) {
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (int n : {100'000, 1'000'000}) b->Args({int(k), n});
    b->Unit(benchmark::kMillisecond)->Iterations(3);
}

BENCHMARK(BM_ContoEconomicoPerCodici)->Apply(righe);
BENCHMARK(BM_ContoEconomicoSaldiAMano)->Apply(righe);

}  // namespace
