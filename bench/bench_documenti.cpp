// The document engines against the same inserts by hand, both kinds in one run:
// a new commitment of 10 rows saved through its engine (target: within 1.3 times
// the header and row inserts with prepared statements in one transaction), and
// 1,000 payment orders of one row created from code (target: within 1.5 times
// the same inserts by hand).

#include "bench/BenchServer.h"
#include "commitments/DocumentoImpAcc.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "orders/DocumentoOrdine.h"
#include "updater/CreazioneDatabase.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// Times four benchmarks that pair an engine with plain inserts: commitments of kRigheImpegno rows,
// then batches of kOrdini one-row payment orders. Each one starts with apri, which takes the
// database of the requested kind from ente and puts a fresh connection, the year and the user into
// the shared run state. The by-hand sides write through that connection. Nothing is deleted
// between runs, so rows pile up in the same tables and numbers must keep moving on.
constexpr int kRigheImpegno = 10;
constexpr int kOrdini = 1000;

// QTemporaryDir deletes its folder when destroyed, so an Ente has to outlive every connection to
// its database; ente() keeps the finished ones for the whole process.
struct Ente {
    QTemporaryDir dir;
    db::ConnectionOptions o;
};

// The entity of a kind, with a forecast on the commitments' chapter; null without a server.
Ente* ente(DbKind kind) {
    static std::map<int, Ente*> fatti;
    // A reference to the map's slot: assigning e below stores the entity for later calls. Without
    // a server the slot stays null, so the next call tries again.
    Ente*& e = fatti[int(kind)];
    if (e) return e;
    auto* nuovo = new Ente;
    const auto o = bench::nuovoEnte(kind, nuovo->dir.path(), u"SorvaneBenchDocumenti"_s);
    if (!o) return nullptr;
    nuovo->o = *o;
    CreazioneDatabase().Crea(TipoDatabase::Azienda, nuovo->o);
    {
        auto c = db::Connection::open(nuovo->o);
        // The key U/1/1/1/1 is the chapter rigaImpegno uses. One commitment takes 10 x 100 =
        // 1,000, a millionth of this forecast.
        c->exec(
            u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, Importo, ImpCassa) "
            u"VALUES (2024, 'U', 1, 1, 1, 1, ?, 0)"_s,
            {QVariant::fromValue(Amount::fromUnits(1'000'000'000))});
    }
    // Stored only once the tables and the forecast exist, so an exception during setup does not
    // leave a half-built entity to be reused.
    e = nuovo;
    return e;
}

bool apri(benchmark::State& state) {
    Ente* e = ente(DbKind(state.range(0)));
    // On false the caller must return at once, because the by-hand benchmarks dereference
    // cnAzienda before their loop.
    if (!e) {
        state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
        return false;
    }
    RunState& r = Globale::Run();
    r.cnAzienda = db::Connection::open(e->o);
    r.AnnoCorrente = 2024;
    r.UtenteCorrente.Nome = u"bench"_s;
    return true;
}

RigaRichiesta rigaImpegno(int i) {
    RigaRichiesta l;
    l.Tipo = u"U"_s;
    l.Titolo = l.Categoria = l.Capitolo = l.Voce = 1;
    l.Data = QDate(2024, 6, 1);
    l.Descrizione = u"Riga "_s + QString::number(i);
    l.Importo = Amount::fromUnits(100);
    return l;
}

void BM_ImpegnoMotore(benchmark::State& state) {
    if (!apri(state)) return;
    // Built before the loop, so its construction is not timed; filling the request is.
    DocumentoImpAcc d(Lato::Impegni);
    for (auto _ : state) {
        RichiestaDocumento r;
        r.Tipo = TipoDocumento::Impegno;
        r.DataReg = QDate(2024, 6, 1);
        r.Descrizione = u"Fornitura"_s;
        r.CliFor = 7;
        for (int i = 0; i < kRigheImpegno; ++i) r.Righe << rigaImpegno(i);
        QString msg;
        if (!d.Crea(r, msg)) return state.SkipWithError(msg.toStdString().c_str());
    }
    Globale::AzzeraRun();
}

void BM_ImpegnoAMano(benchmark::State& state) {
    if (!apri(state)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    // Static because the library may call this function several times while it settles the
    // iteration count, and the rows of earlier calls are still there. The first commitment is
    // 5,000,001 with rows 5,000,001 to 5,000,010, the second 5,000,002 with rows 5,000,011 to
    // 5,000,020.
    static int numero = 5'000'000, progressivo = 5'000'000;
    db::RecordWriter testa(c, u"Impegni"_s), righe(c, u"ImpegniRighe"_s);
    for (auto _ : state) {
        ++numero;
        db::Transaction t(c);
        testa.set(u"Anno"_s, 2024)
            .set(u"NumReg"_s, numero)
            .set(u"FlResiduo"_s, false)
            .set(u"DataReg"_s, QDate(2024, 6, 1))
            .set(u"Descrizione"_s, u"Fornitura"_s)
            .set(u"CliFor"_s, 7)
            .set(u"FlChiuso"_s, false)
            .set(u"InsData"_s, QDateTime::currentDateTime())
            .set(u"InsUtente"_s, u"bench"_s)
            .insert();
        for (int i = 0; i < kRigheImpegno; ++i)
            righe.set(u"Anno"_s, 2024)
                .set(u"NumReg"_s, numero)
                .set(u"Progressivo"_s, ++progressivo)
                .set(u"DataImp"_s, QDate(2024, 6, 1))
                .set(u"Tipo"_s, u"U"_s)
                .set(u"Titolo"_s, 1)
                .set(u"Categoria"_s, 1)
                .set(u"Capitolo"_s, 1)
                .set(u"Voce"_s, 1)
                .set(u"Impegnato"_s, QVariant::fromValue(Amount::fromUnits(100)))
                .set(u"Descrizione"_s, u"Riga "_s + QString::number(i))
                .insert();
        t.commit();
    }
    Globale::AzzeraRun();
}

void BM_MilleOrdiniMotore(benchmark::State& state) {
    if (!apri(state)) return;
    DocumentoOrdine d(TipoOrdine::Mandato);
    // Each iteration puts its thousand orders in one series: 11 first, then 12, up to 249; at 250
    // the remainder wraps to 0.
    static int serie = 10;
    for (auto _ : state) {
        ++serie;
        for (int i = 0; i < kOrdini; ++i) {
            RichiestaDocumento r;
            r.Tipo = TipoDocumento::Mandato;
            r.Serie = serie % 250;
            r.DataReg = QDate(2024, 6, 1);
            r.Descrizione = u"Pagamento"_s;
            r.Mastro = r.Conto = r.Partita = 1;
            r.CliFor = 7;
            r.FlGiroConto = true;
            RigaRichiesta l;
            l.Importo = Amount::fromUnits(100);
            r.Righe << l;
            QString msg;
            if (!d.Crea(r, msg)) return state.SkipWithError(msg.toStdString().c_str());
        }
    }
    Globale::AzzeraRun();
}

void BM_MilleOrdiniAMano(benchmark::State& state) {
    if (!apri(state)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    static int numero = 5'000'000;
    db::RecordWriter testa(c, u"Mandati"_s), righe(c, u"MandatiRighe"_s);
    for (auto _ : state) {
        for (int i = 0; i < kOrdini; ++i) {
            ++numero;
            // One transaction per order, matching the engine's one Crea call per order. A single
            // transaction around the loop would save 999 commits and spoil the comparison.
            db::Transaction t(c);
            testa.set(u"Anno"_s, 2024)
                .set(u"Serie"_s, 0)
                .set(u"NumReg"_s, numero)
                .set(u"DataReg"_s, QDate(2024, 6, 1))
                .set(u"Descrizione"_s, u"Pagamento"_s)
                .set(u"Mastro"_s, 1)
                .set(u"Conto"_s, 1)
                .set(u"Partita"_s, 1)
                .set(u"CliFor"_s, 7)
                .set(u"FlChiuso"_s, false)
                .set(u"FlGiroConto"_s, true)
                .set(u"InsData"_s, QDateTime::currentDateTime())
                .set(u"InsUtente"_s, u"bench"_s)
                .insert();
            // Progressivo is not set but named to insert, unlike the commitment rows, which count
            // it themselves.
            righe.set(u"Anno"_s, 2024)
                .set(u"Serie"_s, 0)
                .set(u"NumReg"_s, numero)
                .set(u"Importo"_s, QVariant::fromValue(Amount::fromUnits(100)))
                .insert(u"Progressivo"_s);
            t.commit();
        }
    }
    Globale::AzzeraRun();
}

}  // namespace

BENCHMARK(BM_ImpegnoMotore)->Arg(int(DbKind::File))->Arg(int(DbKind::Server))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImpegnoAMano)->Arg(int(DbKind::File))->Arg(int(DbKind::Server))->Unit(benchmark::kMillisecond);
// The time shown covers a whole batch: 500 ms means 0.5 ms per order.
BENCHMARK(BM_MilleOrdiniMotore)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MilleOrdiniAMano)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Unit(benchmark::kMillisecond);
