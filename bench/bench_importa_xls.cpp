// The members' sheet import: a sheet of 300 and of 3,000 members, one fee each,
// checked (rows into TmpXLS, each matched to the registry) and imported into an
// empty registry (every member created in one transaction, its fee into the
// fee work set), against the same sheet read by LettoreExcel and the same work
// rows, look-ups (one at the check, one at the import) and CliFor rows written
// by hand with prepared statements: targets linear in the rows (10 times the
// rows within 12 times the time) and within 3 times the work by hand. The
// median of each round's figures, the sides run in turn; the registry is
// emptied between them.

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/excel/LettoreExcel.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "fees/ImportaXLS.h"
#include "fees/InsiemeQuote.h"
#include "imports/tests/FoglioProva.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kGiri = 3;

template <int N>
struct EnteFoglio {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

void nulla(db::Connection&) {}

// An 11-digit VAT number with its check digit.
QString partitaIva(int n) {
    const QString base = QString::number(n).rightJustified(10, u'0');
    int somma = 0;
    for (int i = 0; i < 10; ++i) {
        int d = base[i].digitValue();
        if (i % 2 == 1) {
            d *= 2;
            if (d > 9) d -= 9;
        }
        somma += d;
    }
    return base + QString::number((10 - somma % 10) % 10);
}

class SempreSi : public Prompt {
  protected:
    Answer ask(const QString&, Buttons b, Icon, const QString&, std::optional<Answer>) override {
        return b == Buttons::YesNo ? Answer::Yes : Answer::Ok;
    }
    std::optional<QString> askText(const QString&, const QString&, const QString&, bool) override {
        return std::nullopt;
    }
};

template <int N>
void importa(benchmark::State& state) {
    const DbKind kind = DbKind(state.range(0));
    auto* e = bench::entePerTipo<EnteFoglio<N>>(kind, u"SorvaneBenchXLS"_s + QString::number(N), nulla);
    if (!bench::apriEnte(state, e ? &e->opzioni : nullptr, 2024)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    std::vector<std::vector<prova::Cella>> righe;
    for (int i = 1; i <= N; ++i) {
        const QByteArray cf = partitaIva(1000 + i).toUtf8(), nome = ("Socio " + QString::number(i)).toUtf8();
        righe.push_back({cf.constData(), nome.constData(), "Via Roma 1", "00100", "Roma", 100.0});
    }
    const QString file =
        prova::foglio(e->dir.filePath(u"soci.xlsx"_s),
                      {u"CF"_s, u"Nome"_s, u"Indirizzo"_s, u"CAP"_s, u"Località"_s, u"Quota"_s}, righe);
    Seams::setPrompt(std::make_unique<SempreSi>());
    std::vector<double> run, mano, rapporti;
    for (auto _ : state) {
        for (int giro = 0; giro < kGiri; ++giro) {
            c.exec(u"DELETE FROM CliFor"_s);
            QElapsedTimer t;
            t.start();
            InsiemeQuote q;
            ImportazioneXLS x(q);
            x.Campi = {0, 1, 3, 4, 5, 16};
            if (!x.Controlla(file) || !x.Importa() || q.Conta() != N)
                return state.SkipWithError("wrong import");
            const double a = double(t.nsecsElapsed()) / 1e6;
            c.exec(u"DELETE FROM CliFor"_s);
            t.restart();
            // By hand: the sheet read, the work rows inserted, a look-up each, then the
            // records inserted in one transaction after a second look-up each.
            const auto libro = LettoreExcel::Apri(file);
            if (!libro) return state.SkipWithError("sheet not read");
            const FoglioExcel& f = libro->fogli().front();
            db::creaTabellaLavoro(c, u"TmpXLS"_s);
            for (int r = 1; r < f.righe; ++r)
                c.exec(
                    u"INSERT INTO TmpXLS (ID, CodiceFiscale, Denominazione, Indirizzo, CAP, Localita, Quota) "
                    u"VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                    {r, f.cella(r, 0).testo, f.cella(r, 1).testo, f.cella(r, 2).testo, f.cella(r, 3).testo,
                     f.cella(r, 4).testo,
                     QVariant::fromValue(Amount::fromUnits(qint64(f.cella(r, 5).numero)))});
            for (int r = 1; r < f.righe; ++r)
                benchmark::DoNotOptimize(
                    c.scalar(u"SELECT Codice FROM CliFor WHERE CodFisc = ?"_s, {f.cella(r, 0).testo}));
            {
                db::Transaction tx(c);
                for (int r = 1; r < f.righe; ++r) {
                    benchmark::DoNotOptimize(
                        c.scalar(u"SELECT Codice FROM CliFor WHERE CodFisc = ?"_s, {f.cella(r, 0).testo}));
                    c.exec(
                        u"INSERT INTO CliFor (Codice, RagSoc, Indirizzo, Cap, Localita, CodFisc, "
                        u"FlPersonaFisica) VALUES (?, ?, ?, ?, ?, ?, 0)"_s,
                        {r, f.cella(r, 1).testo, f.cella(r, 2).testo, f.cella(r, 3).testo,
                         f.cella(r, 4).testo, f.cella(r, 0).testo});
                }
                tx.commit();
            }
            const double b = double(t.nsecsElapsed()) / 1e6;
            run.push_back(a);
            mano.push_back(b);
            rapporti.push_back(a / b);
        }
    }
    state.counters["importa_ms"] = bench::mediana(run);
    state.counters["mano_ms"] = bench::mediana(mano);
    state.counters["ratio"] = bench::mediana(rapporti);
    std::fprintf(stderr, "ImportaXLS %s %d rows: import %.1f ms, by hand %.1f ms, ratio %.2f\n",
                 kind == DbKind::File ? "SQLite" : "PostgreSQL", N, bench::mediana(run), bench::mediana(mano),
                 bench::mediana(rapporti));
    Seams::setPrompt(nullptr);
    c.exec(u"DELETE FROM CliFor"_s);
    Globale::AzzeraRun();
}

void BM_ImportaXLS300(benchmark::State& state) {
    importa<300>(state);
}
void BM_ImportaXLS3000(benchmark::State& state) {
    importa<3'000>(state);
}

}  // namespace

BENCHMARK(BM_ImportaXLS300)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportaXLS3000)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
