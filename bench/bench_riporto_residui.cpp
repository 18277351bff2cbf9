// The carry-forward of residues, on both kinds. Batch: CalcolaResidui over 1,000
// and 10,000 commitments and as many assessments of 2024 (linear: the larger
// within 12 times the smaller), against the same grouped listing read by hand
// (within 3 times); ElaboraResidui over 200, 2,000 and 20,000 residues of each
// kind (linear: 20,000 within 12 times 2,000, and within 10 s on the file kind,
// 20 s on the server), against the same headers and rows inserted by hand with
// set-based statements; the statements the run sends per residue are counted
// ("istruzioni"). Interactive: a tick of a row shown in the residue
// grid with 1,000 and 100,000 rows listed (flat: the larger within 1.3 times).

#include "bench/BenchServer.h"
#include "common/db/Db.h"
#include "common/db/Dialect.h"
#include "common/db/OsservatoreIstruzioni.h"
#include "common/run/RunState.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/widgets/Grid.h"
#include "common/widgets/GridModel.h"
#include "elaborations/RiportoResidui.h"
#include "elaborations_window/widgets/PaginaResidui.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;

template <int N>
struct EnteResidui {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// N commitments and N assessments of 2024, each with one row still to pay
// (collect), on two expenditure and two revenue chapters.
template <int N>
EnteResidui<N>* enteResidui(DbKind kind) {
    return bench::entePerTipo<EnteResidui<N>>(kind, u"SorvaneBenchResidui%1"_s.arg(N), [](db::Connection& c) {
        db::Transaction t(c);
        bench::tabellaNumeri(c, N);
        for (const char* tipo : {"U", "E"})
            for (int cap : {1, 2})
                c.exec(
                    u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione) "
                    u"VALUES (?, 1, 1, ?, 0, 'Capitolo')"_s,
                    {QString::fromLatin1(tipo), cap});
        for (const auto& [testa, righe, data, importo, lettera, stato] :
             {std::tuple{u"Impegni"_s, u"ImpegniRighe"_s, u"DataImp"_s, u"Impegnato"_s, u"U"_s, u"'P'"_s},
              std::tuple{u"Accertamenti"_s, u"AccertamentiRighe"_s, u"DataAcc"_s, u"Accertato"_s, u"E"_s,
                         u"'P'"_s}}) {
            c.exec(
                u"INSERT INTO "_s + testa +
                    u" (Anno, NumReg, DataReg, Descrizione, Stato) SELECT 2024, i + 1, ?, 'Documento', "_s +
                    stato + u" FROM Numeri"_s,
                {QDate(2024, 3, 1)});
            c.exec(u"INSERT INTO "_s + righe +
                       u" (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, "_s + u"Voce, "_s +
                       data + u", "_s + importo + u") SELECT 2024, i + 1, i + 1, '"_s + lettera +
                       u"', 1, 1, 1 + i % 2, 0, ?, 10000 * (1 + i % 97) FROM Numeri"_s,
                   {QDate(2024, 3, 1)});
        }
        c.exec(u"INSERT INTO Esercizi (Anno, Stato) VALUES (2024, 'A')"_s);
        c.exec(u"INSERT INTO Esercizi (Anno, Stato) VALUES (2025, 'A')"_s);
        c.exec(u"DROP TABLE Numeri"_s);
        t.commit();
        // The statistics a database in use has (a fresh one would be planned blind).
        if (c.kind() == DbKind::Server) c.exec(u"ANALYZE"_s);
    });
}

template <int N>
db::Connection* apri(benchmark::State& state) {
    EnteResidui<N>* e = enteResidui<N>(DbKind(state.range(0)));
    if (!bench::apriEnte(state, e ? &e->opzioni : nullptr, 2025)) return nullptr;
    Globale::Run().cnAzienda = db::Connection::open(e->opzioni);
    return Globale::Run().cnAzienda.get();
}

void azzera(db::Connection& c) {
    db::Transaction t(c);
    for (const char* tab : {"ImpegniRighe", "Impegni", "AccertamentiRighe", "Accertamenti"})
        c.exec(u"DELETE FROM "_s + QString::fromLatin1(tab) + u" WHERE Anno = 2025"_s);
    t.commit();
}

template <int N>
void BM_CalcolaResidui(benchmark::State& state) {
    db::Connection* c = apri<N>(state);
    if (!c) return;
    azzera(*c);
    UseScriptedPrompt prompt;
    for (auto _ : state) {
        RiportoResidui r;
        if (!r.CalcolaResidui() || int(r.Elenco.Righe.size()) != 2 * N)
            state.SkipWithError("lista incompleta");
    }
}

// The listing by hand: the headers with their row totals, per side, read through.
template <int N>
void BM_ListaAMano(benchmark::State& state) {
    db::Connection* c = apri<N>(state);
    if (!c) return;
    const Dialect& d = c->dialect();
    for (auto _ : state) {
        int righe = 0;
        for (const auto& [testa, tab, i, l, p] :
             {std::tuple{u"Impegni"_s, u"ImpegniRighe"_s, u"Impegnato"_s, u"Liquidato"_s, u"Pagato"_s},
              std::tuple{u"Accertamenti"_s, u"AccertamentiRighe"_s, u"Accertato"_s, u"Registrato"_s,
                         u"Versato"_s}}) {
            db::Query q =
                c->query(u"SELECT h.NumReg, h.NumRegRes, h.DataReg, h.CliFor, h.Descrizione, h.Stato, "_s +
                             d.sumExact(u"r."_s + i) + u", "_s + d.sumExact(u"r."_s + l) + u", "_s +
                             d.sumExact(u"r."_s + p) + u" FROM "_s + testa + u" h LEFT JOIN "_s + tab +
                             u" r ON r.Anno = h.Anno AND r.NumReg = h.NumReg WHERE h.Anno = ? GROUP BY "
                             u"h.NumReg, h.NumRegRes, h.DataReg, h.CliFor, h.Descrizione, h.Stato ORDER BY "
                             u"h.NumReg"_s,
                         {2024});
            while (q.next()) {
                benchmark::DoNotOptimize(q.amount(6));
                ++righe;
            }
        }
        benchmark::DoNotOptimize(righe);
    }
}

template <int N>
void BM_ElaboraResidui(benchmark::State& state) {
    db::Connection* c = apri<N>(state);
    if (!c) return;
    UseScriptedPrompt prompt;
    for (auto _ : state) {
        state.PauseTiming();
        azzera(*c);
        RiportoResidui r;
        (void)r.CalcolaResidui();
        prompt->answer(Answer::Yes);
        qint64 istruzioni = 0;
        db::osservaIstruzioni([&](db::Connection&, const QString&, const QVariantList&) { ++istruzioni; });
        state.ResumeTiming();
        const bool fatto = r.ElaboraResidui(false);
        state.PauseTiming();
        db::osservaIstruzioni({});
        state.counters["istruzioni"] = double(istruzioni) / (2.0 * N);
        state.ResumeTiming();
        if (!fatto) {
            static std::string motivo;
            motivo = prompt->last().toStdString();
            state.SkipWithError(motivo.c_str());
        }
    }
}

// The same residues by hand: headers numbered on from the year's highest, one row
// each, two statements per side.
template <int N>
void BM_InserimentiAMano(benchmark::State& state) {
    db::Connection* c = apri<N>(state);
    if (!c) return;
    for (auto _ : state) {
        state.PauseTiming();
        azzera(*c);
        state.ResumeTiming();
        db::Transaction t(*c);
        for (const auto& [testa, righe, data, cols] :
             {std::tuple{u"Impegni"_s, u"ImpegniRighe"_s, u"DataImp"_s,
                         u"Impegnato, LiquidatoPrec, Liquidato, Ordinato, Pagato"_s},
              std::tuple{u"Accertamenti"_s, u"AccertamentiRighe"_s, u"DataAcc"_s,
                         u"Accertato, RegistratoPrec, Registrato, Riscosso, Versato"_s}}) {
            const QString imp = cols.section(u", "_s, 0, 0);
            c->exec(u"INSERT INTO "_s + testa +
                    u" (Anno, NumReg, NumRegRes, FlResiduo, DataReg, Descrizione, Stato) SELECT 2025, "
                    u"NumReg, NumReg, "
                    u"1, DataReg, Descrizione, 'P' FROM "_s +
                    testa + u" WHERE Anno = 2024"_s);
            c->exec(u"INSERT INTO "_s + righe +
                    u" (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, "_s + data +
                    u", "_s + cols +
                    u", Elabora) SELECT 2025, NumReg, Progressivo, Tipo, Titolo, Categoria, "
                    u"Capitolo, Voce, "_s +
                    data + u", "_s + imp + u", 0, 0, 0, 0, '' FROM "_s + righe + u" WHERE Anno = 2024"_s);
        }
        t.commit();
    }
}

// One tick of dbgImpAcc with N rows listed: the cell's check box and the totals.
template <int N>
void BM_SpuntaRiga(benchmark::State& state) {
    db::Connection* c = apri<1000>(state);
    if (!c) return;
    PaginaResidui p(2);
    for (int i = 0; i < N; ++i) {
        RigaResiduo r;
        r.TipoImpAcc = i % 2 ? u"A"_s : u"I"_s;
        r.NumReg = r.NumRegRes = i + 1;
        r.DataReg = QDate(2024, 3, 1);
        r.DaPagareRiscuotere = Amount::fromCents(100 * (1 + i % 97));
        (r.TipoImpAcc == u"I" ? p.Motore().Elenco.RP : p.Motore().Elenco.RA) += r.DaPagareRiscuotere;
        p.Motore().Elenco.Righe.push_back(r);
    }
    p.MostraElenco();
    GridModel& m = p.dbgImpAcc->model();
    // The rows ticked are among the first thousand, already shown (read) once:
    // the tick itself is measured, not the first reading of a page of the grid.
    constexpr int kMostrate = 1000;
    for (int j = 0; j < kMostrate; ++j) (void)m.buffer().topRow(j);
    // The cell as a click gives it: by its row and column.
    const int colonna = m.buffer().topRow(0).index(u"FlImporta"_s).column();
    int i = 0;
    bool spunta = false;
    for (auto _ : state) {
        const QModelIndex x = m.index((i++ * 7919) % kMostrate, colonna);
        benchmark::DoNotOptimize(m.setData(x, spunta ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole));
        if (i % kMostrate == 0) spunta = !spunta;
    }
}

void Tipi(benchmark::internal::Benchmark* b) {
    b->Arg(int(DbKind::File))
        ->Arg(int(DbKind::Server))
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(3);
}

}  // namespace

BENCHMARK(BM_CalcolaResidui<1000>)->Apply(Tipi)->Name("BM_CalcolaResidui/1000");
BENCHMARK(BM_CalcolaResidui<10000>)->Apply(Tipi)->Name("BM_CalcolaResidui/10000");
BENCHMARK(BM_ListaAMano<1000>)->Apply(Tipi)->Name("BM_ListaResiduiAMano/1000");
BENCHMARK(BM_ListaAMano<10000>)->Apply(Tipi)->Name("BM_ListaResiduiAMano/10000");
BENCHMARK(BM_ElaboraResidui<200>)->Apply(Tipi)->Name("BM_ElaboraResidui/200");
BENCHMARK(BM_ElaboraResidui<2000>)->Apply(Tipi)->Name("BM_ElaboraResidui/2000");
BENCHMARK(BM_InserimentiAMano<200>)->Apply(Tipi)->Name("BM_ResiduiAMano/200");
BENCHMARK(BM_InserimentiAMano<2000>)->Apply(Tipi)->Name("BM_ResiduiAMano/2000");
BENCHMARK(BM_ElaboraResidui<20000>)->Apply(Tipi)->Name("BM_ElaboraResidui/20000");
BENCHMARK(BM_InserimentiAMano<20000>)->Apply(Tipi)->Name("BM_ResiduiAMano/20000");
BENCHMARK(BM_SpuntaRiga<1000>)
    ->Arg(int(DbKind::File))
    ->Unit(benchmark::kMicrosecond)
    ->Name("BM_SpuntaResiduo/1000");
BENCHMARK(BM_SpuntaRiga<100000>)
    ->Arg(int(DbKind::File))
    ->Unit(benchmark::kMicrosecond)
    ->Name("BM_SpuntaResiduo/100000");
