// A quick-entry detail row of an existing commitment completed from its open
// journal rows (CompletaRigaImpAcc), on the 1,000,000-row journal, both kinds:
// a commitment liquidated by 20 entries still open, a causal without orders (each
// open row sets the header and the row; no question). Against its search
// statement run by hand, every row and column read (target: within 2 times).

#include "bench/GiornalePN.h"
#include "common/run/Seams.h"
#include "quick_entry/DocumentoPNFatt.h"

#include <benchmark/benchmark.h>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

using namespace Qt::StringLiterals;

constexpr int kImpegno = 5000;
constexpr int kAperte = 20;
constexpr int kCliFor = 7;

// The causal and the 20 open liquidations of commitment 5000/1 (a second
// financial row of entries 1 to 20); added once.
void prepara(db::Connection& c) {
    if (c.scalarInt(u"SELECT COUNT(*) FROM TabCausali WHERE Codice = 'QLQ'"_s) > 0) return;
    db::Transaction t(c);
    c.exec(u"INSERT INTO TabCausali (Codice, Descrizione, FlMovComp) VALUES ('QLQ', 'Liquidazione', 1)"_s);
    c.exec(
        u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Importo, CliFor, Mastro, Conto, Partita, AnnoI, "
        u"Impegno, ProgressivoI, ImportoSaldato) SELECT 2024, NumReg, 2, 100000, ?, 120, 1, 1, 2024, ?, 1, 0 "
        u"FROM PrimaNotaTesta WHERE Anno = 2024 AND NumReg <= ?"_s,
        {kCliFor, kImpegno, kAperte});
    t.commit();
}

bool apri(benchmark::State& state, std::unique_ptr<bench::EnteAperto>& ente) {
    bench::Giornale* g = bench::giornale(DbKind(state.range(0)));
    if (!g) {
        state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
        return false;
    }
    ente = std::make_unique<bench::EnteAperto>(g->opzioni);
    prepara(*Globale::Run().cnAzienda);
    Seams::setPrompt(std::make_unique<UnattendedPrompt>(UnattendedPrompt::Policy::DefaultButton));
    return true;
}

void BM_CompletaRigaImpAcc(benchmark::State& state) {
    std::unique_ptr<bench::EnteAperto> ente;
    if (!apri(state, ente)) return;
    for (auto _ : state) {
        state.PauseTiming();
        DocumentoPNFatt d;
        d.CodCausale = u"QLQ"_s;
        d.DataReg = u"10/03/2024"_s;
        d.CliFor = kCliFor;
        (void)d.ImpostaCausale();
        GridRow r = d.NuovaRigaImpAcc();
        r.setValue(u"TipoImpAcc"_s, u"I"_s);
        r.setValue(u"Nuovo"_s, false);
        r.setValue(u"ImpAcc"_s, kImpegno);
        r.setValue(u"Progressivo"_s, 1);
        state.ResumeTiming();
        d.CompletaRigaImpAcc(r, false);
        if (r.value(u"CFMastro"_s).toInt() != 120) return state.SkipWithError("the row was not completed");
    }
}

// The search of the open rows, as CompletaRigaImpAcc runs it, by hand.
void BM_RicercaRigheAperteAMano(benchmark::State& state) {
    std::unique_ptr<bench::EnteAperto> ente;
    if (!apri(state, ente)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    const QString sql =
        u"SELECT PrimaNotaTesta.*, TabCollProf.Tipo AS TipoRA, TabCollProf.Titolo AS TitoloRA, "
        u"TabCollProf.Categoria AS CategoriaRA, TabCollProf.Capitolo AS CapitoloRA, TabCollProf.Voce AS "
        u"VoceRA, "
        u"PrimaNotaTesta.Descrizione AS PrimaNotaTestaDescrizione, PrimaNotaFin.CliFor AS CliForFin, "
        u"PrimaNotaFin.Mastro AS MastroFin, PrimaNotaFin.Conto AS ContoFin, PrimaNotaFin.Partita AS "
        u"PartitaFin, "
        u"PrimaNotaFin.Riga AS RigaFin FROM TabCollProf RIGHT JOIN (PrimaNotaTesta RIGHT JOIN PrimaNotaFin "
        u"ON "
        u"(PrimaNotaTesta.NumReg = PrimaNotaFin.NumReg) AND (PrimaNotaTesta.Anno = PrimaNotaFin.Anno)) ON "
        u"TabCollProf.Codice = PrimaNotaTesta.CollProf WHERE 1 = 1 AND PrimaNotaFin.AnnoI = ? AND "
        u"PrimaNotaFin.Impegno = ? AND PrimaNotaFin.ProgressivoI = ? AND (PrimaNotaFin.Importo <> "
        u"PrimaNotaFin.ImportoSaldato OR PrimaNotaFin.Importo = 0) AND PrimaNotaFin.CliFor = ?"_s;
    for (auto _ : state) {
        QSqlQuery q(c.database());
        q.setForwardOnly(true);
        q.prepare(sql);
        const QVariantList v{2024, kImpegno, 1, kCliFor};
        for (int i = 0; i < v.size(); ++i) q.bindValue(i, v[i]);
        q.exec();
        int n = 0;
        const int colonne = q.record().count();
        while (q.next()) {
            for (int i = 0; i < colonne; ++i) benchmark::DoNotOptimize(q.value(i));
            ++n;
        }
        if (n != kAperte) return state.SkipWithError("the open rows were not found");
    }
}

void Tipi(benchmark::internal::Benchmark* b) {
    b->Arg(int(DbKind::File))->Arg(int(DbKind::Server))->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_CompletaRigaImpAcc)->Apply(Tipi);
BENCHMARK(BM_RicercaRigheAperteAMano)->Apply(Tipi);
