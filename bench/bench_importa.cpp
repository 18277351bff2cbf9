// The invoice import's reading phase (Elabora), on both kinds: a sheet of 1,000
// and one of 10,000 rows over 500 registered parties. Targets: 10 times the rows
// within 12 times the time, and within 3 times the workbook's reading plus the
// same party and VAT-code look-ups made by hand. Medians of each round's ratio.

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "bench/PartitaIva.h"
#include "body/claEnte.h"
#include "body/claTabIvaCod.h"
#include "common/db/Db.h"
#include "common/excel/LettoreExcel.h"
#include "common/run/RunState.h"
#include "imports/ImportaFattureExcel.h"

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kParti = 500;
constexpr int kGiri = 5;

struct Archivio {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

using bench::partitaIva;

void riempi(db::Connection& c) {
    db::Transaction t(c);
    c.exec(
        u"INSERT INTO TabIvaCod (Codice, Descrizione, Aliquota, Tipo) VALUES ('22', 'IVA 22', 220000, 'N')"_s);
    for (int i = 0; i < kParti; ++i)
        c.exec(u"INSERT INTO CliFor (Codice, RagSoc, CodFisc) VALUES (?, ?, ?)"_s,
               {i + 1, u"Cliente %1"_s.arg(i), partitaIva(1000 + i)});
    t.commit();
}

QString foglio(const QString& file, int righe) {
    lxw_workbook* wb = workbook_new(QFile::encodeName(file).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Fatture");
    lxw_format* fd = workbook_add_format(wb);
    format_set_num_format(fd, "dd/mm/yyyy");
    const char* h[] = {"Denominazione", "Indirizzo",   "CAP",        "Localita", "CodiceFiscale",
                       "NumeroFattura", "DataFattura", "Imponibile", "CodIVA",   "Imposta"};
    for (int i = 0; i < 10; ++i) worksheet_write_string(ws, 0, lxw_col_t(i), h[i], nullptr);
    lxw_datetime d{2025, 3, 1, 0, 0, 0};
    for (int r = 1; r <= righe; ++r) {
        const int p = r % kParti;
        worksheet_write_string(ws, r, 0, u"Cliente %1"_s.arg(p).toUtf8().constData(), nullptr);
        worksheet_write_string(ws, r, 1, "Via Roma 1", nullptr);
        worksheet_write_string(ws, r, 2, "00187", nullptr);
        worksheet_write_string(ws, r, 3, "Roma", nullptr);
        worksheet_write_string(ws, r, 4, partitaIva(1000 + p).toUtf8().constData(), nullptr);
        worksheet_write_number(ws, r, 5, r, nullptr);
        worksheet_write_datetime(ws, r, 6, &d, fd);
        worksheet_write_number(ws, r, 7, 100, nullptr);
        worksheet_write_string(ws, r, 8, "22", nullptr);
        worksheet_write_number(ws, r, 9, 22, nullptr);
    }
    workbook_close(wb);
    return file;
}

double ms(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

// Arguments: kind.
void BM_ImportaFattureElabora(benchmark::State& state) {
    const DbKind kind = DbKind(state.range(0));
    Archivio* a = bench::entePerTipo<Archivio>(kind, u"SorvaneBenchImporta"_s, [](db::Connection& c) {
        riempi(c);
        c.exec(u"ANALYZE"_s);
    });
    if (!a) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    Globale::Run().cnAzienda = db::Connection::open(a->opzioni);
    Globale::Run().AnnoCorrente = 2025;
    Globale::Ente() = claEnte();
    db::Connection& c = *Globale::Run().cnAzienda;
    QTemporaryDir dir;
    const QString piccolo = foglio(dir.filePath(u"piccolo.xlsx"_s), 1000);
    const QString grande = foglio(dir.filePath(u"grande.xlsx"_s), 10000);
    std::vector<double> p, g, mano, crescita, rapporti;
    for (auto _ : state)
        for (int giro = 0; giro < kGiri; ++giro) {
            QString errore;
            const double tp = ms([&] {
                ImportaFattureExcel i;
                if (!i.Elabora(piccolo, errore)) state.SkipWithError("load failed");
            });
            const double tg = ms([&] {
                ImportaFattureExcel i;
                if (!i.Elabora(grande, errore)) state.SkipWithError("load failed");
            });
            const double th = ms([&] {
                const std::optional<LettoreExcel> l = LettoreExcel::Apri(grande, &errore);
                const FoglioExcel& f = l->fogli().first();
                for (int r = 1; r < f.righe; ++r) {
                    db::Query q = c.query(u"SELECT Codice, RagSoc FROM CliFor WHERE CodFisc = ?"_s,
                                          {f.cella(r, 4).testo.trimmed().toUpper()});
                    while (q.next()) benchmark::DoNotOptimize(q.integer(0));
                    claTabIvaCod iva;
                    benchmark::DoNotOptimize(iva.Cerca(f.cella(r, 8).testo));
                }
            });
            p.push_back(tp);
            g.push_back(tg);
            mano.push_back(th);
            crescita.push_back(tg / tp);
            rapporti.push_back(tg / th);
        }
    using bench::mediana;
    state.counters["piccolo_ms"] = mediana(p);
    state.counters["grande_ms"] = mediana(g);
    state.counters["aMano_ms"] = mediana(mano);
    state.counters["crescita"] = mediana(crescita);
    state.counters["ratio"] = mediana(rapporti);
    std::fprintf(stderr,
                 "%s Elabora: 1,000 rows %.1f ms, 10,000 rows %.1f ms (%.2fx), by hand %.1f ms (%.2fx)\n",
                 kind == DbKind::File ? "SQLite" : "PostgreSQL", mediana(p), mediana(g), mediana(crescita),
                 mediana(mano), mediana(rapporti));
    Globale::Run().cnAzienda.reset();
}

}  // namespace

BENCHMARK(BM_ImportaFattureElabora)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
