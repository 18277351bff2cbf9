// The invoice import from a workbook, on both kinds, over 500 registered parties.
//
// BM_ImportaFattureElabora: the reading phase (Elabora, which also fills the work
// table) of a sheet of 1,000 and one of 10,000 rows. Targets: 10 times the rows
// within 12 times the time, and within 3 times the workbook's reading plus the
// same party and VAT-code look-ups made by hand.
//
// BM_ImportaFattureImporta: the posting phase (Importa) of 500 and 5,000
// invoices of one row each, the confirmation answered Yes; against the same
// header and row inserts by hand in one transaction. Targets: 10 times the
// invoices within 12 times the time; within 3 times the inserts by hand.
//
// Medians of each round's ratio.

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "bench/PartitaIva.h"
#include "body/claEnte.h"
#include "body/claTabIvaCod.h"
#include "common/db/Db.h"
#include "common/excel/LettoreExcel.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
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
    // VAT code 22, register 1 and service SRV are named again by the sheet or by the posting
    // parameters, so they must be there before the import runs.
    c.exec(
        u"INSERT INTO TabIvaCod (Codice, Descrizione, Aliquota, Tipo) VALUES ('22', 'IVA 22', 220000, 'N')"_s);
    c.exec(u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF) VALUES (1, 'Vendite', 'C')"_s);
    c.exec(
        u"INSERT INTO TabPrestazioni (Codice, Descrizione, TipoPrestazione) VALUES ('SRV', 'Servizio', 'S')"_s);
    // Party i gets code i + 1 and the tax number made from 1000 + i. foglio() derives its tax
    // numbers the same way, so each sheet row finds its party; changing one formula alone would
    // leave rows without a match.
    for (int i = 0; i < kParti; ++i)
        c.exec(u"INSERT INTO CliFor (Codice, RagSoc, CodFisc) VALUES (?, ?, ?)"_s,
               {i + 1, u"Cliente %1"_s.arg(i), partitaIva(1000 + i)});
    t.commit();
}

QString foglio(const QString& file, int righe) {
    lxw_workbook* wb = workbook_new(QFile::encodeName(file).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Fatture");
    // A workbook stores a date as a number, and the number format is what tells a reader that it
    // is a date.
    lxw_format* fd = workbook_add_format(wb);
    format_set_num_format(fd, "dd/mm/yyyy");
    // The loop by hand in BM_ImportaFattureElabora reads columns 4 and 8 by position,
    // CodiceFiscale and CodIVA, so the order here cannot change alone.
    const char* h[] = {"Denominazione", "Indirizzo",   "CAP",        "Localita", "CodiceFiscale",
                       "NumeroFattura", "DataFattura", "Imponibile", "CodIVA",   "Imposta"};
    for (int i = 0; i < 10; ++i) worksheet_write_string(ws, 0, lxw_col_t(i), h[i], nullptr);
    lxw_datetime d{2025, 3, 1, 0, 0, 0};
    for (int r = 1; r <= righe; ++r) {
        // Parties come round every 500 rows: row 1 names Cliente 1, row 500 Cliente 0 and row 501
        // Cliente 1 again. A sheet of 10,000 rows thus names the same party 20 times.
        const int p = r % kParti;
        worksheet_write_string(ws, r, 0, u"Cliente %1"_s.arg(p).toUtf8().constData(), nullptr);
        worksheet_write_string(ws, r, 1, "Via Roma 1", nullptr);
        // Written as text, as a number would lose the leading zeros.
        worksheet_write_string(ws, r, 2, "00187", nullptr);
        worksheet_write_string(ws, r, 3, "Roma", nullptr);
        worksheet_write_string(ws, r, 4, partitaIva(1000 + p).toUtf8().constData(), nullptr);
        // The row number is the invoice number, so no two rows share one and each row stands for
        // an invoice of its own.
        worksheet_write_number(ws, r, 5, r, nullptr);
        worksheet_write_datetime(ws, r, 6, &d, fd);
        worksheet_write_number(ws, r, 7, 100, nullptr);
        worksheet_write_string(ws, r, 8, "22", nullptr);
        worksheet_write_number(ws, r, 9, 22, nullptr);
    }
    // Closing writes the file and frees the workbook with its sheet and format; without it there
    // would be nothing on disk to read.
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
    // The statistics are gathered after riempi() has committed, so that the planner knows of the
    // 500 parties.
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
            // The same large workbook is opened and read again here, then both look-ups are made
            // once per row, without remembering the parties already found. Row 0 is skipped
            // because it holds the headings.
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
            // Growth and ratio are taken within the round, so the two times in a quotient were
            // measured close together: 50 ms and 600 ms give a growth of 12, just at the limit.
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
    // c refers to this connection and must not be used after the reset.
    Globale::Run().cnAzienda.reset();
}

// Answers Yes to every question.
class SempreSi : public Prompt {
  protected:
    // The offered default is ignored, as an unattended run has nobody to confirm the posting.
    Answer ask(const QString&, Buttons, Icon, const QString&, std::optional<Answer>) override {
        return Answer::Yes;
    }
    std::optional<QString> askText(const QString&, const QString&, const QString& d, bool) override {
        return d;
    }
};

// Arguments: kind.
void BM_ImportaFattureImporta(benchmark::State& state) {
    const DbKind kind = DbKind(state.range(0));
    // Posting works under an entity name of its own, since it fills and empties the invoice
    // tables.
    Archivio* a = bench::entePerTipo<Archivio>(kind, u"SorvaneBenchImportaPosta"_s, [](db::Connection& c) {
        riempi(c);
        c.exec(u"ANALYZE"_s);
    });
    if (!a) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    Globale::Run().cnAzienda = db::Connection::open(a->opzioni);
    Globale::Run().AnnoCorrente = 2025;
    Globale::Ente() = claEnte();
    db::Connection& c = *Globale::Run().cnAzienda;
    Seams::setPrompt(std::make_unique<SempreSi>());
    QTemporaryDir dir;
    const QString piccolo = foglio(dir.filePath(u"piccolo.xlsx"_s), 500);
    const QString grande = foglio(dir.filePath(u"grande.xlsx"_s), 5000);
    // Both importa and aMano empty the tables before their timing, so invoice numbers from 1 are
    // free and each run starts from the same state. Rows go before the headers they belong to.
    const auto svuota = [&] {
        c.exec(u"DELETE FROM RicevuteRighe"_s);
        c.exec(u"DELETE FROM Ricevute"_s);
    };
    ImportaFattureExcel::Parametri p;
    p.IvaReg = 1;
    p.Prestazione = u"SRV"_s;
    // Elabora() runs outside the timing but on the same object, because Importa() posts what that
    // reading prepared. The tables are emptied between the two, still off the clock, so the
    // milliseconds returned cover the posting alone.
    const auto importa = [&](const QString& file) {
        ImportaFattureExcel i;
        QString errore, msg, log;
        if (!i.Elabora(file, errore)) state.SkipWithError("load failed");
        svuota();
        return ms([&] {
            if (!i.Importa(p, msg, log)) state.SkipWithError("posting failed");
        });
    };
    const auto aMano = [&](int fatture) {
        svuota();
        return ms([&] {
            // The transaction opens and commits within the timing, so the cost of the commit
            // counts.
            db::Transaction t(c);
            db::RecordWriter testa(c, u"Ricevute"_s), riga(c, u"RicevuteRighe"_s);
            for (int n = 1; n <= fatture; ++n) {
                // The writers are reused for all invoices; clearing first keeps a value of the
                // invoice before from slipping into this one.
                testa.clear();
                // The values mirror the sheet: invoice 1 belongs to party code 2, as row 1 of
                // foglio() does, and 100 plus 22 of tax makes 122.
                testa.set(u"Anno"_s, 2025)
                    .set(u"Tipo"_s, u"F"_s)
                    .set(u"IvaReg"_s, 1)
                    .set(u"NumReg"_s, n)
                    .set(u"DataReg"_s, QDate(2025, 3, 1))
                    .set(u"CliFor"_s, 1 + n % kParti)
                    .set(u"Imponibile"_s, QVariant::fromValue(Amount::fromUnits(100)))
                    .set(u"ImportoIVA"_s, QVariant::fromValue(Amount::fromUnits(22)))
                    .set(u"Totale"_s, QVariant::fromValue(Amount::fromUnits(122)))
                    .insert();
                riga.clear();
                riga.set(u"Anno"_s, 2025)
                    .set(u"Tipo"_s, u"F"_s)
                    .set(u"IvaReg"_s, 1)
                    .set(u"NumReg"_s, n)
                    .set(u"Codice"_s, u"SRV"_s)
                    .set(u"Importo"_s, QVariant::fromValue(Amount::fromUnits(100)))
                    .set(u"CodIVA"_s, u"22"_s)
                    .insert();
            }
            t.commit();
        });
    };
    std::vector<double> pp, g, mano, crescita, rapporti;
    for (auto _ : state)
        for (int giro = 0; giro < 3; ++giro) {
            pp.push_back(importa(piccolo));
            g.push_back(importa(grande));
            mano.push_back(aMano(5000));
            crescita.push_back(g.back() / pp.back());
            rapporti.push_back(g.back() / mano.back());
        }
    svuota();
    // The prompt is process-wide; left in place, it would go on answering Yes in later benchmarks.
    Seams::setPrompt(nullptr);
    using bench::mediana;
    state.counters["piccolo_ms"] = mediana(pp);
    state.counters["grande_ms"] = mediana(g);
    state.counters["aMano_ms"] = mediana(mano);
    state.counters["crescita"] = mediana(crescita);
    state.counters["ratio"] = mediana(rapporti);
    std::fprintf(
        stderr, "%s Importa: 500 invoices %.1f ms, 5,000 invoices %.1f ms (%.2fx), by hand %.1f ms (%.2fx)\n",
        kind == DbKind::File ? "SQLite" : "PostgreSQL", mediana(pp), mediana(g), mediana(crescita),
        mediana(mano), mediana(rapporti));
    Globale::Run().cnAzienda.reset();
}

}  // namespace

// One iteration is enough, as each function loops over its rounds itself and reports their
// medians.
BENCHMARK(BM_ImportaFattureElabora)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportaFattureImporta)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
