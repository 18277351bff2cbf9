// The search window's commitment list ("ImpegniPN") over 100,000 commitment rows
// of 20,000 commitments, a tenth of them carried into the next year: time to the
// first screen of the window with its marks (padlocks, descriptions), against the
// plain statement reading its first page of 128 rows. The list is read by key, one page at
// a time, with no count of the whole statement before the first screen; the marks
// of a page are read with one look-up for the page, not one per row. Target: the
// window within 2 times the statement, on both kinds ("ratio"); "ratio_lista" is
// the part that reads and marks the list, without laying out and drawing the window;
// "ratio_vista" compares the window's drawn first screen with a plain table view of
// the same page read and drawn.

#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/widgets/Grid.h"
#include "lookups/claRicerche.h"
#include "lookups/frmRicerche.h"
#include "updater/CreazioneDatabase.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kTeste = 20'000, kRighePerTesta = 5;

struct Ente {
    QTemporaryDir dir;
    db::ConnectionOptions o;
};

// An entity of 2024 with the commitments; null when the server kind is asked for
// and no server is configured.
std::unique_ptr<Ente> ente(DbKind kind) {
    auto e = std::make_unique<Ente>();
    if (kind == DbKind::File) {
        e->o = db::ConnectionOptions::sqlite(e->dir.filePath(QStringLiteral("Sorvane1.db")), true);
    } else {
        const QString host = qEnvironmentVariable("SORVANE_PG_HOST");
        if (host.isEmpty()) return nullptr;
        e->o = db::ConnectionOptions::postgres(
            host, qEnvironmentVariableIntValue("SORVANE_PG_PORT"),
            qEnvironmentVariable("SORVANE_PG_USER", QStringLiteral("postgres")),
            qEnvironmentVariable("SORVANE_PG_PASSWORD"), QStringLiteral("postgres"));
        db::Connection::open(e->o)->exec(QStringLiteral("DROP DATABASE IF EXISTS \"SorvaneBenchRicerche\""));
        e->o.database = QStringLiteral("SorvaneBenchRicerche");
    }
    CreazioneDatabase().Crea(TipoDatabase::Azienda, e->o);
    auto c = db::Connection::open(e->o);
    const QString serie =
        kind == DbKind::File
            ? QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ")
            : QStringLiteral("%1");
    const QString da = kind == DbKind::File ? QStringLiteral(" FROM n")
                                            : QStringLiteral(" FROM generate_series(1, %1) AS n(i)");
    const QDate data(2024, 3, 1);
    auto riempi = [&](const QString& insert, const QString& select, int righe, const QVariantList& binds) {
        c->exec((kind == DbKind::File ? serie.arg(righe) : QString()) + insert + QStringLiteral(" SELECT ") +
                    select + (kind == DbKind::File ? da : da.arg(righe)),
                binds);
    };
    db::Transaction t(*c);
    c->exec(
        QStringLiteral("INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, "
                       "Natura) VALUES ('U', 1, 1, 1, 1, 'Personale', 'A')"));
    riempi(QStringLiteral("INSERT INTO Impegni (Anno, NumReg, NumRegRes, FlResiduo, DataReg, Descrizione)"),
           QStringLiteral("2024, i, 0, 0, ?, 'Impegno ' || i"), kTeste, {data});
    // A tenth of them carried into 2025.
    riempi(QStringLiteral("INSERT INTO Impegni (Anno, NumReg, NumRegRes, FlResiduo, DataReg, Descrizione)"),
           QStringLiteral("2025, i, i * 10, 1, ?, 'Riporto ' || i"), kTeste / 10, {data});
    riempi(QStringLiteral("INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, "
                          "Capitolo, Voce, Descrizione, DataImp, Impegnato, Liquidato, Ordinato, Pagato, "
                          "FlChiuso)"),
           QStringLiteral("2024, (i - 1) / %1 + 1, (i - 1) %% %1 + 1, 'U', 1, 1, 1, 1, 'Riga ' || i, ?, "
                          "1000000, 0, 0, 0, 0")
               .arg(kRighePerTesta)
               .replace(QStringLiteral("%%"), QStringLiteral("%")),
           kTeste * kRighePerTesta, {data});
    t.commit();
    if (kind == DbKind::Server) c->exec(QStringLiteral("ANALYZE"));
    Globale::Run().cnAzienda = std::move(c);
    Globale::Run().AnnoCorrente = 2024;
    return e;
}

// The plain statement: built, its first page of 128 rows asked for as the program
// asks for it (in the list's order, no more rows than the page) and read.
double statementMs() {
    QElapsedTimer t;
    t.start();
    CampiRicerca campi;
    const IstruzioneRicerca i = claRicerche::Apri(TipoRicerca::ImpegniPN, campi, nullptr);
    {
        db::Query q = Globale::Run().cnAzienda->query(QStringLiteral("SELECT * FROM (") + i.select +
                                                          QStringLiteral(") b ORDER BY ") + i.orderBy +
                                                          QStringLiteral(" LIMIT 128"),
                                                      i.binds);
        int letti = 0;
        while (letti < 128 && q.next()) {
            for (int k = 0; k < q.columnCount(); ++k) benchmark::DoNotOptimize(q.value(k));
            ++letti;
        }
    }
    return double(t.nsecsElapsed()) / 1e6;
}

// A plain view drawn: the same first page read into a plain item model, shown in a
// plain table view of the window's size and drawn. The drawn first screen of the
// window is compared with it ("ratio_vista"): both read and draw one screen.
double plainViewMs() {
    QElapsedTimer t;
    t.start();
    CampiRicerca campi;
    const IstruzioneRicerca i = claRicerche::Apri(TipoRicerca::ImpegniPN, campi, nullptr);
    QStandardItemModel modello;
    {
        db::Query q = Globale::Run().cnAzienda->query(QStringLiteral("SELECT * FROM (") + i.select +
                                                          QStringLiteral(") b ORDER BY ") + i.orderBy +
                                                          QStringLiteral(" LIMIT 128"),
                                                      i.binds);
        modello.setColumnCount(q.columnCount());
        modello.setHorizontalHeaderLabels(q.columnNames());
        while (q.next()) {
            QList<QStandardItem*> riga;
            for (int k = 0; k < q.columnCount(); ++k) riga << new QStandardItem(q.text(k));
            modello.appendRow(riga);
        }
    }
    QTableView vista;
    vista.setModel(&modello);
    vista.resize(1000, 700);
    vista.show();
    QImage img = vista.grab().toImage();
    benchmark::DoNotOptimize(img);
    return double(t.nsecsElapsed()) / 1e6;
}

// The shared grid alone over the same statement, without the window's layout and
// marks: what reading the first page costs the grid itself.
double gridMs() {
    QElapsedTimer t;
    t.start();
    CampiRicerca campi;
    const IstruzioneRicerca i = claRicerche::Apri(TipoRicerca::ImpegniPN, campi, nullptr);
    GridBand b;
    b.key = QStringLiteral("Righe");
    b.select = i.select;
    b.binds = i.binds;
    b.orderBy = i.orderBy;
    b.keyColumns = i.chiavi;
    b.hideUnlisted = false;
    Grid grid;
    grid.resize(1000, 700);
    grid.setBands({b});
    grid.load(*i.cn);
    grid.show();
    QImage img = grid.grab().toImage();
    benchmark::DoNotOptimize(img);
    return double(t.nsecsElapsed()) / 1e6;
}

// The window: laid out, its first page read and marked, shown and drawn. datiMs
// gets the part that reads the list: the statement built, the first page read by
// key and marked (padlocks, descriptions), the columns laid out.
double windowMs(int* lucchetti = nullptr, double* datiMs = nullptr) {
    QElapsedTimer t;
    t.start();
    frmRicerche f;
    f.resize(1000, 700);
    const qint64 prima = t.nsecsElapsed();
    f.HelpTipo(QStringLiteral("ImpegniPN"));
    if (datiMs) *datiMs = double(t.nsecsElapsed() - prima) / 1e6;
    f.show();
    QImage img = f.grab().toImage();
    benchmark::DoNotOptimize(img);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (lucchetti) {
        *lucchetti = 0;
        for (int r = 0; r < f.dbgRicerche->model().fetchedTopRows(); ++r)
            if (f.dbgRicerche->model().topRow(r).value(QStringLiteral("FlLock")).toBool()) ++*lucchetti;
    }
    f.hide();
    return ms;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void firstScreen(benchmark::State& state, DbKind kind) {
    std::unique_ptr<Ente> e = ente(kind);
    if (!e) {
        state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
        return;
    }
    (void)statementMs();
    int lucchetti = 0;
    (void)windowMs(&lucchetti);
    std::vector<double> piana, griglia, finestra, dati, vista, rapporti, rapportiLista, rapportiVista;
    // More rounds from the environment (SORVANE_BENCH_GIRI), to profile the window.
    const int giri = std::max(31, qEnvironmentVariableIntValue("SORVANE_BENCH_GIRI"));
    for (auto _ : state) {
        for (int round = 0; round < giri; ++round) {
            piana.push_back(statementMs());
            griglia.push_back(gridMs());
            double d = 0;
            finestra.push_back(windowMs(nullptr, &d));
            dati.push_back(d);
            rapporti.push_back(finestra.back() / piana.back());
            rapportiLista.push_back(d / piana.back());
            vista.push_back(plainViewMs());
            rapportiVista.push_back(finestra.back() / vista.back());
        }
    }
    // The ratios are the medians of each round's own: on a shared machine the pace
    // drifts from round to round, and within a round the two run side by side.
    const double p = median(piana), g = median(griglia), w = median(finestra), d = median(dati);
    const double r = median(rapporti), rl = median(rapportiLista), v = median(vista),
                 rv = median(rapportiVista);
    state.counters["istruzione_ms"] = p;
    state.counters["griglia_ms"] = g;
    state.counters["finestra_ms"] = w;
    state.counters["lista_ms"] = d;
    state.counters["ratio"] = r;
    state.counters["ratio_lista"] = rl;
    state.counters["vista_ms"] = v;
    state.counters["ratio_vista"] = rv;
    state.counters["lucchetti"] = lucchetti;
    std::fprintf(stderr,
                 "%s: window %.2f ms (its list %.2f ms), grid alone %.2f ms, statement %.2f ms: window "
                 "%.2fx, list %.2fx (%d padlocks on the first rows read); plain view drawn %.2f ms: window "
                 "%.2fx\n",
                 kind == DbKind::File ? "SQLite" : "PostgreSQL", w, d, g, p, r, rl, lucchetti, v, rv);
    Globale::Run().cnAzienda.reset();
}

void BM_RicercheImpegniSqlite(benchmark::State& s) {
    firstScreen(s, DbKind::File);
}
void BM_RicercheImpegniPostgres(benchmark::State& s) {
    firstScreen(s, DbKind::Server);
}
BENCHMARK(BM_RicercheImpegniSqlite)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RicercheImpegniPostgres)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
