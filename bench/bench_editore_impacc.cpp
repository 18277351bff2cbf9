// The commitment editor's two saves against the year's size, both kinds in one
// run: a row left in the editor's grid (written through the document the editor
// holds: the document read again, the stale-copy check, the row's update) and a
// header save (DocumentoImpAcc::Salva of the held document), each in a year of
// 10,000 and of 1,000,000 commitment rows. Targets: the cost at 1M rows within
// 1.3 times the cost at 10k rows, and within 2 times the same statements by hand
// (the stamp read and moved on, the row's or the header's update).

#include "bench/BenchServer.h"
#include "commitments/DocumentoImpAcc.h"
#include "common/db/Db.h"
#include "common/db/Revisione.h"
#include "common/run/RunState.h"
#include "updater/CreazioneDatabase.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>
#include <map>

using namespace Qt::StringLiterals;

namespace {

struct Ente {
    QTemporaryDir dir;
    db::ConnectionOptions o;
};

// An entity whose year holds `righe` commitment rows besides commitment 2024/1
// (10 rows), the one the editor shows; null without a server.
Ente* ente(DbKind kind, int righe) {
    static std::map<std::pair<int, int>, Ente*> fatti;
    Ente*& e = fatti[{int(kind), righe}];
    if (e) return e;
    auto* nuovo = new Ente;
    const auto o =
        bench::nuovoEnte(kind, nuovo->dir.path(), u"SorvaneBenchEditore"_s + QString::number(righe));
    if (!o) return nullptr;
    nuovo->o = *o;
    CreazioneDatabase().Crea(TipoDatabase::Azienda, nuovo->o);
    auto c = db::Connection::open(nuovo->o);
    const QString serie = u"WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < ?) "_s;
    c->exec(u"INSERT INTO Impegni (Anno, NumReg, FlResiduo, DataReg, Descrizione, FlChiuso) "_s + serie +
                u"SELECT 2024, n, 1, ?, 'Impegno', 0 FROM s"_s,
            {righe / 10 + 1, QDate(2024, 1, 10)});
    c->exec(
        u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, "
        u"DataImp, Descrizione, FlChiuso) "_s +
            serie + u"SELECT 2024, 2 + (n - 1) / 10, n, 'U', 1, 1, 1, 1, ?, 'Riga', 0 FROM s"_s,
        {righe, QDate(2024, 1, 10)});
    c->exec(
        u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, "
        u"DataImp, Descrizione, FlChiuso) "_s +
            serie + u"SELECT 2024, 1, ? + n, 'U', 1, 1, 1, 1, ?, 'Riga', 0 FROM s"_s,
        {10, righe, QDate(2024, 1, 10)});
    if (kind == DbKind::Server) c->exec(u"ANALYZE"_s);
    e = nuovo;
    return e;
}

bool apri(benchmark::State& state) {
    Ente* e = ente(DbKind(state.range(0)), int(state.range(1)));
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

// The stamp read and moved on, as every save from a window does.
void revisione(db::Connection& c) {
    QString motivo;
    const qint64 letta = c.scalarInt(u"SELECT Revisione FROM Impegni WHERE Anno = 2024 AND NumReg = 1"_s);
    if (!db::ControllaRevisione(c, u"Impegni"_s, u"Anno = ? AND NumReg = ?"_s, {2024, 1}, letta, u"x"_s,
                                motivo))
        throw InfrastructureError(motivo);
}

// The row of commitment 2024/1 the editor leaves: numbered after the year's other rows.
QVariantMap chiaveRiga(benchmark::State& state) {
    return {{u"Anno"_s, 2024}, {u"NumReg"_s, 1}, {u"Progressivo"_s, int(state.range(1)) + 1}};
}

void BM_RigaEditoreMotore(benchmark::State& state) {
    if (!apri(state)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    DocumentoImpAcc d(Lato::Impegni);
    if (!d.Carica(2024, 1)) state.SkipWithError("no commitment");
    GridWriter& w = *d.ScrittoreEditore();
    const QVariantMap chiave = chiaveRiga(state);
    int i = 0;
    for (auto _ : state) {
        db::Transaction t(c);
        w.update(c, u"ImpegniRighe"_s, chiave, {{u"Descrizione"_s, u"Riga "_s + QString::number(++i)}});
        t.commit();
    }
    Globale::AzzeraRun();
}

void BM_RigaEditoreAMano(benchmark::State& state) {
    if (!apri(state)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    const int progressivo = int(state.range(1)) + 1;
    int i = 0;
    for (auto _ : state) {
        db::Transaction t(c);
        revisione(c);
        c.exec(u"UPDATE ImpegniRighe SET Descrizione = ? WHERE Anno = ? AND NumReg = ? AND Progressivo = ?"_s,
               {u"Riga "_s + QString::number(++i), 2024, 1, progressivo});
        t.commit();
    }
    Globale::AzzeraRun();
}

void BM_TestaEditoreMotore(benchmark::State& state) {
    if (!apri(state)) return;
    DocumentoImpAcc d(Lato::Impegni);
    if (!d.Carica(2024, 1)) state.SkipWithError("no commitment");
    d.RegistraModifiche = false;
    int i = 0;
    for (auto _ : state) {
        d.Testa.Descrizione = u"Impegno "_s + QString::number(++i);
        QString msg;
        if (!d.Salva(msg)) state.SkipWithError(msg.toStdString().c_str());
    }
    Globale::AzzeraRun();
}

void BM_TestaEditoreAMano(benchmark::State& state) {
    if (!apri(state)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    int i = 0;
    for (auto _ : state) {
        db::Transaction t(c);
        revisione(c);
        db::RecordWriter w(c, u"Impegni"_s);
        w.set(u"Descrizione"_s, u"Impegno "_s + QString::number(++i))
            .set(u"DataReg"_s, QDate(2024, 1, 10))
            .set(u"FlResiduo"_s, true)
            .set(u"FlChiuso"_s, false)
            .set(u"ModData"_s, QDateTime::currentDateTime())
            .set(u"ModUtente"_s, u"bench"_s)
            .update(u"Anno = ? AND NumReg = ?"_s, {2024, 1});
        t.commit();
    }
    Globale::AzzeraRun();
}

void argomenti(benchmark::internal::Benchmark* b) {
    for (const DbKind k : {DbKind::File, DbKind::Server})
        for (const int righe : {10'000, 1'000'000}) b->Args({int(k), righe});
    b->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_RigaEditoreMotore)->Apply(argomenti);
BENCHMARK(BM_RigaEditoreAMano)->Apply(argomenti);
BENCHMARK(BM_TestaEditoreMotore)->Apply(argomenti);
BENCHMARK(BM_TestaEditoreAMano)->Apply(argomenti);
