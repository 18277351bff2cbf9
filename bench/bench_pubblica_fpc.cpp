// The search of the documents to publish on the continuing-education portal
// ("Cerca"), on both kinds: the working year's 10,000 documents found in an
// entity holding only them, and in one holding 1,000,000 documents of other years
// besides. Targets: the large entity within 1.3 times the small one (flat with
// the years), and within 2 times the same selection run by hand into a plain
// temporary table.
//
// Measured (shared machine, other builds running), with the work table's key
// built once after its rows: SQLite 43.6 ms for the 10k, 42.5 ms with the 1M
// (0.98x), 1.70x by hand; PostgreSQL 61.8 ms, 64.3 ms (1.04x), 3.7x by hand. On
// PostgreSQL the margin over the bare selection is the work table's primary key
// (by hand on the server: the rows in 15 ms, the key built after them 20-27 ms,
// the bare CREATE TABLE AS 11 ms; the key made with the table and kept up while
// the rows go in costs more, 39-61 ms); the selection itself reads only the
// year's rows.
//
// The PDF of one receipt (BM_PdfPubblicaFPC), measured: SQLite 15.3 ms in both
// entities (1.00x), 1.01x the print alone; PostgreSQL 21.6 ms / 21.2 ms (1.01x),
// 1.44x the print alone (its first print on a freshly opened connection).
//
// Medians of each round's ratio.

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/report/NomiLayout.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/widgets/EseguiStampa.h"
#include "fpc/PubblicaFPC.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kAnno = 2025;
constexpr int kDelAnno = 10000;
constexpr int kAltriAnni = 1000000;

struct Piccolo {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};
struct Grande {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// n documents of the year (receipts and invoices), each of one of 100 customers.
void documenti(db::Connection& c, int anno, int n) {
    db::BulkInsert b(c, u"Ricevute"_s,
                     {u"Anno"_s, u"Tipo"_s, u"IvaReg"_s, u"NumReg"_s, u"DataReg"_s, u"CliFor"_s,
                      u"Descrizione"_s, u"FlWeb"_s});
    for (int i = 1; i <= n; ++i)
        b.integer(anno)
            .text(i % 3 == 0 ? u"F"_s : u"R"_s)
            .integer(1)
            .integer(i)
            .value(QDate(anno, 1 + i % 12, 1 + i % 28))
            .integer(1 + i % 100)
            .text(u"Quota"_s)
            .flag(false)
            .endRow();
    b.finish();
}

void riempi(db::Connection& c, bool altriAnni) {
    db::Transaction t(c);
    {
        db::BulkInsert b(c, u"CliFor"_s, {u"Codice"_s, u"RagSoc"_s, u"CodFisc"_s});
        for (int i = 1; i <= 100; ++i)
            b.integer(i)
                .text(u"Cliente %1"_s.arg(i))
                .text(u"RSSMRA80A01H%1"_s.arg(i, 4, 10, QChar(u'0')))
                .endRow();
        b.finish();
    }
    documenti(c, kAnno, kDelAnno);
    if (altriAnni)
        for (int anno = kAnno - 100; anno < kAnno; ++anno) documenti(c, anno, kAltriAnni / 100);
    t.commit();
}

double ms(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

class SoloOk : public Prompt {
  protected:
    Answer ask(const QString&, Buttons, Icon, const QString&, std::optional<Answer>) override {
        return Answer::Ok;
    }
    std::optional<QString> askText(const QString&, const QString&, const QString& d, bool) override {
        return d;
    }
};

// Arguments: kind.
void BM_CercaPubblicaFPC(benchmark::State& state) {
    const DbKind kind = DbKind(state.range(0));
    Piccolo* p = bench::entePerTipo<Piccolo>(kind, u"SorvaneBenchPubblicaP"_s,
                                             [](db::Connection& c) { riempi(c, false); });
    Grande* g = bench::entePerTipo<Grande>(kind, u"SorvaneBenchPubblicaG"_s,
                                           [](db::Connection& c) { riempi(c, true); });
    if (!p || !g) {
        state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
        return;
    }
    Globale::Run().AnnoCorrente = kAnno;
    Seams::setPrompt(std::make_unique<SoloOk>());
    auto cp = db::Connection::open(p->opzioni);
    auto cg = db::Connection::open(g->opzioni);
    // The statistics a database server keeps up by itself, brought up to date
    // after the bulk load.
    if (kind == DbKind::Server)
        for (db::Connection* c : {cp.get(), cg.get()}) c->exec(u"ANALYZE"_s);
    PubblicaFPC::Filtro f;
    f.fatture = f.ricevute = true;
    std::vector<double> tp, tg, crescita, rapporti;
    for (auto _ : state)
        for (int giro = 0; giro < 5; ++giro) {
            const double a = ms([&] { (void)PubblicaFPC::Cerca(*cp, f); });
            const double b = ms([&] { (void)PubblicaFPC::Cerca(*cg, f); });
            if (cg->scalarInt(u"SELECT COUNT(*) FROM tmpFatRic"_s) != kDelAnno)
                state.SkipWithError("wrong count");
            // By hand: the same selection into a plain temporary table.
            const double h = ms([&] {
                cg->exec(u"DROP TABLE IF EXISTS TmpManoFatRic"_s);
                cg->exec(
                    u"CREATE TEMPORARY TABLE TmpManoFatRic AS SELECT r.Anno, r.Tipo, r.IvaReg, r.NumReg, "
                    u"r.CliFor, f.RagSoc, f.CodFisc, r.CodFiscPartecipante, r.DataReg, r.Descrizione "
                    u"FROM Ricevute r INNER JOIN CliFor f ON r.CliFor = f.Codice WHERE r.Anno = 2025 AND "
                    u"r.FlWeb = 0 AND r.Tipo IN ('R', 'F', 'N')"_s);
            });
            tp.push_back(a);
            tg.push_back(b);
            crescita.push_back(b / a);
            rapporti.push_back(b / h);
        }
    using bench::mediana;
    state.counters["piccolo_ms"] = mediana(tp);
    state.counters["grande_ms"] = mediana(tg);
    state.counters["crescita"] = mediana(crescita);
    state.counters["ratio"] = mediana(rapporti);
    std::fprintf(stderr,
                 "%s Cerca (publication): 10k documents %.1f ms, with 1M of other years %.1f ms (%.2fx), "
                 "%.2fx by hand\n",
                 kind == DbKind::File ? "SQLite" : "PostgreSQL", mediana(tp), mediana(tg), mediana(crescita),
                 mediana(rapporti));
}

// The PDF file of one receipt as the publication writes it (its print job,
// PubblicaFPC::Lavoro, to a file, and the file's size read), in the entity of
// the year alone and in the one with 1,000,000 documents of other years besides;
// against the same layout printed by hand with only the document's selection.
// Targets: flat with the years (within 1.3) and within 2 times the print alone.
// Arguments: kind.
void BM_PdfPubblicaFPC(benchmark::State& state) {
    const DbKind kind = DbKind(state.range(0));
    Piccolo* p = bench::entePerTipo<Piccolo>(kind, u"SorvaneBenchPubblicaP"_s,
                                             [](db::Connection& c) { riempi(c, false); });
    Grande* g = bench::entePerTipo<Grande>(kind, u"SorvaneBenchPubblicaG"_s,
                                           [](db::Connection& c) { riempi(c, true); });
    if (!p || !g) {
        state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
        return;
    }
    Seams::setPrompt(std::make_unique<SoloOk>());
    QTemporaryDir dir;
    const QString file = dir.filePath(u"documento.pdf"_s);
    PubblicaFPC::Documento d;
    d.Anno = kAnno;
    d.Tipo = u"R"_s;
    d.IvaReg = 1;
    d.NumReg = 1;
    d.DataReg = QDate(kAnno, 2, 2);
    bool fallita = false;
    auto pubblicazione = [&] {
        fallita = fallita ||
                  !Stampe::EseguiStampa(PubblicaFPC::Lavoro(d), Stampe::Destinazione::Pdf, file).eseguita ||
                  QFileInfo(file).size() <= 0;
    };
    auto aMano = [&] {
        LavoroStampa l;
        l.layout = NomiLayout::Ricevute;
        l.filtri = {{u"Ricevute.Anno"_s, kAnno},
                    {u"Ricevute.Tipo"_s, u"R"_s},
                    {u"Ricevute.IvaReg"_s, 1},
                    {u"Ricevute.NumReg"_s, 1}};
        l.parametri = {{u"Anno"_s, kAnno}, {u"IvaReg"_s, 1}, {u"NumReg"_s, 1}, {u"Tipo"_s, u"R"_s}};
        fallita = fallita || !Stampe::EseguiStampa(l, Stampe::Destinazione::Pdf, file).eseguita;
    };
    std::vector<double> tp, tg, crescita, rapporti;
    for (auto _ : state)
        for (int giro = 0; giro < 5; ++giro) {
            Globale::Run().cnAzienda = db::Connection::open(p->opzioni);
            Globale::Run().AnnoCorrente = kAnno;
            const double a = ms(pubblicazione);
            Globale::Run().cnAzienda = db::Connection::open(g->opzioni);
            const double b = ms(pubblicazione);
            const double h = ms(aMano);
            if (fallita) return state.SkipWithError("the print failed");
            tp.push_back(a);
            tg.push_back(b);
            crescita.push_back(b / a);
            rapporti.push_back(b / h);
        }
    using bench::mediana;
    state.counters["piccolo_ms"] = mediana(tp);
    state.counters["grande_ms"] = mediana(tg);
    state.counters["crescita"] = mediana(crescita);
    state.counters["ratio"] = mediana(rapporti);
    std::fprintf(stderr,
                 "%s PDF of one receipt (publication): year alone %.1f ms, with 1M of other years %.1f ms "
                 "(%.2fx), %.2fx the print alone\n",
                 kind == DbKind::File ? "SQLite" : "PostgreSQL", mediana(tp), mediana(tg), mediana(crescita),
                 mediana(rapporti));
}

}  // namespace

BENCHMARK(BM_CercaPubblicaFPC)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfPubblicaFPC)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
