// The commitment prints and the order list of the financial print window, on
// both kinds.
//
// One commitment's PDF as its window asks for it (extended form with its
// liquidations, one item by number) in a year of 10,000 and of 1,000,000
// commitments: flat with the year (the larger within 1.3 times the smaller).
// Its data (the item, its liquidations, the report's query and subreport read
// and laid out to a page-counting sink) against the same statements written by
// hand with a prepared statement: within 2 times.
//
// The PDF mode over 20 and 200 commitments, each with a PDF attachment merged:
// linear in the commitments. The order list (report 22) of 2,000 and 20,000
// payment orders to a PDF file: linear in the orders.

#include "bench/BenchServer.h"
#include "common/db/Db.h"
#include "common/report/LavoroStampa.h"
#include "common/run/DllCalls.h"
#include "common/run/FinestraTesto.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/values/Amount.h"
#include "common/widgets/EseguiStampa.h"
#include "reports_financial/StampeImpAcc.h"
#include "reports_financial/StampeOrdini.h"
#include "reports_financial/widgets/PdfImpAcc.h"

#include <benchmark/benchmark.h>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;

// Answers the folder question with one folder.
class Cartella : public FileChooser {
  public:
    explicit Cartella(QString c) : c_(std::move(c)) {}
    std::optional<QString> openFile(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QStringList> openFiles(const QString&, const QString&, const QString&) override {
        return {};
    }
    std::optional<QString> saveFile(const QString&, const QString&, const QString&) override { return {}; }
    // The folder question is the one that gets an answer, and it is the same folder on each call,
    // so all iterations of a benchmark write to one place. The file questions return an empty
    // optional, as if nothing had been chosen.
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return c_; }

  private:
    QString c_;
};

// N appears in no field. It makes a separate type for each size, and so a separate instantiation
// of bench::entePerTipo, which keeps the 10,000 and the 1,000,000 entity apart.
template <int N>
struct EnteImpegni {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// N commitments of 2025 with one row each; every hundredth liquidated by one
// journal entry of its own.
template <int N>
EnteImpegni<N>* enteImpegni(DbKind kind) {
    // The size is part of the entity's name too (SorvaneBenchStampaImp10000,
    // SorvaneBenchStampaImp1000000), so the two never claim the same database name.
    return bench::entePerTipo<
        EnteImpegni<N>>(kind, u"SorvaneBenchStampaImp%1"_s.arg(N), [](db::Connection& c) {
        c.exec(
            u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura) "
            u"VALUES ('U', 1, 1, 1, 1, 'Cancelleria', 'A')"_s);
        c.exec(u"INSERT INTO CliFor (Codice, RagSoc) VALUES (1, 'Fornitore')"_s);
        // The inserts below take their rows from Numeri and count on i starting at 0: i + 1
        // becomes the commitment number, so the numbers run from 1 to N.
        bench::tabellaNumeri(c, N);
        c.exec(
            u"INSERT INTO Impegni (Anno, NumReg, DataReg, Descrizione, FlResiduo, FlChiuso, CliFor) SELECT "
            u"2025, i + 1, ?, 'Fornitura', ?, ?, 1 FROM Numeri"_s,
            {QDate(2025, 3, 1), false, false});
        // Each row holds 1,000.00 committed and 400.00 liquidated, also for the 99 commitments in
        // 100 that get no journal entry below. The amount therefore does not tell whether there is
        // a liquidation to find.
        c.exec(
            u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, "
            u"DataImp, Impegnato, Liquidato) SELECT 2025, i + 1, 1, 'U', 1, 1, 1, 1, ?, ?, ? FROM Numeri"_s,
            {QDate(2025, 3, 1), Amount::fromCents(100000), Amount::fromCents(40000)});
        // i = 0, 100, 200 give the entries 1, 101, 201. The insert into PrimaNotaFin must keep the
        // same condition and the same i + 1: that is what joins a row to its head and makes entry
        // 101 settle commitment 101.
        c.exec(
            u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Descrizione) SELECT 2025, i + 1, ?, "
            u"'Liquidazione' FROM Numeri WHERE i % 100 = 0"_s,
            {QDate(2025, 4, 1)});
        c.exec(
            u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Importo, CliFor, AnnoI, Impegno) SELECT 2025, "
            u"i + 1, 1, ?, 1, 2025, i + 1 FROM Numeri WHERE i % 100 = 0"_s,
            {Amount::fromCents(40000)});
        // Numeri goes last because the four INSERT ... SELECT statements above all read it.
        c.exec(u"DROP TABLE Numeri"_s);
    });
}

// Prepares the global run state that the print code and the benchmarks read: connection, year and
// root folder. On false the run is already marked as skipped, and the caller must return before
// its state loop.
template <int N>
bool apriImpegni(benchmark::State& state) {
    // The benchmark argument is the DbKind that Tipi and TipiBrevi stored as an int.
    EnteImpegni<N>* e = enteImpegni<N>(DbKind(state.range(0)));
    if (!e) {
        state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
        return false;
    }
    Globale::Run().cnAzienda = db::Connection::open(e->opzioni);
    Globale::Run().AnnoCorrente = 2025;
    // QTemporaryDir::path() has no slash at its end, so one is added here.
    Globale::Run().CartellaRadice = e->dir.path() + u'/';
    return true;
}

// Options for one commitment by number. The batch benchmark passes 0 and gives a range of numbers
// in the text fields instead.
OpzioniStampa estese(int NumReg) {
    OpzioniStampa o;
    o.Nome = StampeImpAcc::kImpegni;
    o.Anno = 2025;
    o.spunte = {{u"chkIAEsteso"_s, true}, {u"chkDettLiqRes"_s, true}};
    o.NumReg = NumReg;
    return o;
}

// The commitment in the middle of the year, liquidated once.
template <int N>
constexpr int kImpegno = (N / 200) * 100 + 1;

// One commitment's PDF, as its window asks for it.
template <int N>
void BM_ImpegnoInPdf(benchmark::State& state) {
    if (!apriImpegni<N>(state)) return;
    // The texts collected by the prompt are the error message when a print does not end as Fatto.
    UseScriptedPrompt prompt;
    QTemporaryDir uscita;
    // This hook and the next one are global and stay set after the function ends unless they are
    // cleared, so every way out from here on has to pass the two resets after the loop.
    Seams::setFiles(std::make_unique<Cartella>(uscita.path()));
    FinestraTesto::imposta([](const QString&, bool) {});
    for (auto _ : state) {
        // kImpegno is (10000 / 200) * 100 + 1 = 5001 for 10,000 commitments and 500001 for
        // 1,000,000. Both are a multiple of 100 plus 1, which makes them commitments that have a
        // journal entry; another number could leave the liquidation part with nothing to read.
        const EsitoCostruttore e = PdfImpAcc::StampaImpegni(estese(kImpegno<N>), ModoCostruttore::Pdf);
        if (e.tipo != EsitoCostruttore::Tipo::Fatto) {
            state.SkipWithError(prompt->texts().join(u" | "_s).toStdString().c_str());
            // Leaves the loop and not the function, so that the hooks are still reset.
            break;
        }
    }
    // Counts what is in the folder after all iterations together. It has to be read here, since
    // uscita deletes the folder when it goes out of scope.
    state.counters["file"] = double(QDir(uscita.path()).entryList(QDir::Files).size());
    FinestraTesto::imposta({});
    // Without this the next benchmark would still hold a chooser that points to a deleted folder.
    Seams::setFiles(nullptr);
}

class Pagine : public report::PageSink {
  public:
    void page(const report::PageContent&) override { ++n; }
    int n = 0;
};

// Its data: the item and its liquidations found, the report's query and its
// subreport read and laid out (nothing drawn).
template <int N>
void BM_ImpegnoDati(benchmark::State& state) {
    if (!apriImpegni<N>(state)) return;
    UseScriptedPrompt prompt;
    using namespace StampeImpAcc;
    const LatoImpAcc& lato = LatoImpAcc::Impegni();
    for (auto _ : state) {
        // The selection is worked out anew in each iteration, so its cost is part of the measured
        // time, as are the lookups that follow.
        const SceltaImpAcc s = Scelta(estese(kImpegno<N>));
        const std::vector<ElementoImpAcc> elementi = Elementi(lato, s);
        // Exactly one commitment has to match. With none, elementi[0] below would read past the
        // end of the vector; with more, the run would measure a different job. No global hook is
        // set in this function, so a plain return is enough.
        if (elementi.size() != 1) return state.SkipWithError("item not found");
        const std::vector<EntrataPN> pn = Liquidazioni(lato, s, elementi[0].NumReg, 0);
        SceltaImpAcc sl = s;
        // The number of the first liquidation goes into a copy of the selection, and 0 stands for
        // none. In this data an entry has the number of its commitment, so with 10,000 commitments
        // entry 5001 settles commitment 5001.
        sl.NumLiq = pn.empty() ? 0 : pn[0].NumReg;
        const LavoroStampa l = Lavoro(lato, sl, u"Stampa Impegni"_s, {elementi[0].NumReg});
        QString motivo;
        // A null report means that the job could not be prepared; motivo then supplies the text of
        // the error.
        const std::unique_ptr<report::Report> r = Stampe::PreparaLavoro(l, motivo);
        if (!r) return state.SkipWithError(motivo.toStdString().c_str());
        Pagine p;
        r->run(p);
        benchmark::DoNotOptimize(p.n);
    }
}

// The same statements by hand: prepared, bound, every column read.
template <int N>
void BM_ImpegnoDatiAMano(benchmark::State& state) {
    if (!apriImpegni<N>(state)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    // Steps through a result and asks for each cell, not just each row, so that the cost of
    // turning the columns into values is counted on this side as well. The number of columns is
    // taken once, before the first row.
    const auto leggi = [](QSqlQuery& q) {
        const int colonne = q.record().count();
        while (q.next())
            for (int i = 0; i < colonne; ++i) benchmark::DoNotOptimize(q.value(i));
    };
    const int n = kImpegno<N>;
    for (auto _ : state) {
        QSqlQuery q(c.database());
        // Must be set before the query runs. It lets the driver drop rows already passed instead
        // of keeping them, and it holds for the four statements that reuse q.
        q.setForwardOnly(true);
        q.prepare(
            u"SELECT NumReg, DataReg, FlResiduo, NumRegRes FROM Impegni WHERE Anno = ? AND NumReg >= ? "
            u"AND NumReg <= ? ORDER BY NumReg"_s);
        // The same number is bound to both ends of the range, which narrows it to one commitment.
        // addBindValue fills the question marks in order, so the list must follow the order of the
        // statement.
        for (const QVariant& v : {QVariant(2025), QVariant(n), QVariant(n)}) q.addBindValue(v);
        q.exec();
        leggi(q);
        // The RIGHT JOIN keeps a PrimaNotaFin row even if its head is missing, and DISTINCT folds
        // several rows of one entry into a single result.
        q.prepare(
            u"SELECT DISTINCT PrimaNotaFin.NumReg, PrimaNotaTesta.DataReg FROM PrimaNotaTesta RIGHT JOIN "
            u"PrimaNotaFin ON (PrimaNotaTesta.NumReg = PrimaNotaFin.NumReg AND PrimaNotaTesta.Anno = "
            u"PrimaNotaFin.Anno) WHERE PrimaNotaFin.Anno = ? AND PrimaNotaFin.AnnoI = ? AND "
            u"PrimaNotaFin.Impegno = ?"_s);
        // The first 2025 is the year of the entry, the second the year of the commitment it
        // settles.
        for (const QVariant& v : {QVariant(2025), QVariant(2025), QVariant(n)}) q.addBindValue(v);
        q.exec();
        leggi(q);
        // The LEFT JOINs keep the commitment in the result even when it has no rows or no matching
        // CliFor.
        q.prepare(
            u"SELECT Impegni.*, ImpegniRighe.*, CliFor.RagSoc FROM Impegni LEFT JOIN ImpegniRighe ON "
            u"(Impegni.Anno = ImpegniRighe.Anno AND Impegni.NumReg = ImpegniRighe.NumReg) LEFT JOIN CliFor "
            u"ON CliFor.Codice = Impegni.CliFor WHERE Impegni.Anno = ? AND Impegni.NumReg = ?"_s);
        for (const QVariant& v : {QVariant(2025), QVariant(n)}) q.addBindValue(v);
        q.exec();
        leggi(q);
        // Here only the year and number of the commitment are filtered, not the year of the entry,
        // so liquidations booked in other years are read as well, in date order.
        q.prepare(
            u"SELECT PrimaNotaFin.*, PrimaNotaTesta.DataReg, PrimaNotaTesta.Descrizione FROM PrimaNotaFin "
            u"LEFT JOIN PrimaNotaTesta ON (PrimaNotaTesta.Anno = PrimaNotaFin.Anno AND "
            u"PrimaNotaTesta.NumReg = PrimaNotaFin.NumReg) WHERE PrimaNotaFin.AnnoI = ? AND "
            u"PrimaNotaFin.Impegno = ? ORDER BY PrimaNotaTesta.DataReg"_s);
        for (const QVariant& v : {QVariant(2025), QVariant(n)}) q.addBindValue(v);
        q.exec();
        leggi(q);
    }
}

// A one-page PDF to attach.
void scriviPdf(const QString& file) {
    QPdfWriter w(file);
    // Declared after the writer, so it is destroyed first: painting ends while the writer still
    // exists.
    QPainter p(&w);
    p.drawText(QRect(0, 0, w.width(), 600), Qt::AlignLeft, u"Allegato"_s);
}

// The PDF mode over the first N commitments of the 10,000 year, each with one
// PDF attachment.
template <int N>
void BM_ImpegniInPdfLotto(benchmark::State& state) {
    // N is the size of the batch here, not of the entity: both batch sizes print from the entity
    // with 10,000 commitments.
    if (!apriImpegni<10000>(state)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    // A run with another batch size may have left its rows in the same entity. Without this the
    // ids from 1 on would be inserted again, and a batch of 20 could find 200 attachments.
    c.exec(u"DELETE FROM Documenti"_s);
    const QString modello = Globale::CartellaDocumenti(0) + u"modello"_s;
    // The sample PDF is drawn once and then copied, so the setup does not draw N files.
    if (!QFile::exists(modello)) scriviPdf(modello);
    for (int i = 1; i <= N; ++i) {
        // Codice ties the document to its commitment: year, the letter I, number. For i = 7 it is
        // 2025I7.
        c.exec(u"INSERT INTO Documenti (IdDocumento, NomeFile, Codice) VALUES (?, ?, ?)"_s,
               {i, u"allegato.pdf"_s, u"2025I%1"_s.arg(i)});
        const QString archiviato = Globale::CartellaDocumenti(0) + QString::number(i);
        // QFile::copy does not overwrite an existing file, so a copy from an earlier run has to go
        // first.
        QFile::remove(archiviato);
        QFile::copy(modello, archiviato);
    }
    UseScriptedPrompt prompt;
    QTemporaryDir uscita;
    Seams::setFiles(std::make_unique<Cartella>(uscita.path()));
    FinestraTesto::imposta([](const QString&, bool) {});
    OpzioniStampa o = estese(0);
    // The batch leaves out the liquidation detail that estese switches on.
    o.spunte[u"chkDettLiqRes"_s] = false;
    // With N = 20 the range covers the commitments 1 to 20, exactly those that were given an
    // attachment above.
    o.testi = {{u"txtDalNumero"_s, u"1"_s}, {u"txtAlNumero"_s, QString::number(N)}};
    for (auto _ : state) {
        const EsitoCostruttore e = PdfImpAcc::StampaImpegni(o, ModoCostruttore::Pdf);
        if (e.tipo != EsitoCostruttore::Tipo::Fatto) {
            state.SkipWithError(prompt->texts().join(u" | "_s).toStdString().c_str());
            break;
        }
    }
    state.counters["file"] = double(QDir(uscita.path()).entryList(QDir::Files).size());
    FinestraTesto::imposta({});
    Seams::setFiles(nullptr);
}

template <int N>
struct EnteMandati {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// N payment orders of series 1 in 2025, one row each.
template <int N>
EnteMandati<N>* enteMandati(DbKind kind) {
    return bench::entePerTipo<EnteMandati<N>>(kind, u"SorvaneBenchMandati%1"_s.arg(N), [](db::Connection& c) {
        c.exec(u"INSERT INTO CliFor (Codice, RagSoc) VALUES (1, 'Fornitore')"_s);
        c.exec(u"INSERT INTO TabSerie (Codice, Descrizione) VALUES (1, 'Ordinaria')"_s);
        bench::tabellaNumeri(c, N);
        c.exec(
            u"INSERT INTO Mandati (Anno, Serie, NumReg, DataReg, Totale, CliFor, Descrizione, FlGiroConto, "
            u"FlChiuso) SELECT 2025, 1, i + 1, ?, ?, 1, 'Pagamento', ?, ? FROM Numeri"_s,
            {QDate(2025, 3, 1), Amount::fromCents(12345), false, false});
        // The single row carries the same 123.45 as the Totale of its order, so head and rows
        // agree.
        c.exec(
            u"INSERT INTO MandatiRighe (Anno, Serie, NumReg, Importo) SELECT 2025, 1, i + 1, ? FROM Numeri"_s,
            {Amount::fromCents(12345)});
        c.exec(u"DROP TABLE Numeri"_s);
    });
}

template <int N>
void BM_ElencoMandatiPdf(benchmark::State& state) {
    EnteMandati<N>* e = enteMandati<N>(DbKind(state.range(0)));
    // A null pointer stands for an entity that could not be made. The next line dereferences e, so
    // this return has to come first.
    if (!bench::apriEnte(state, e ? &e->opzioni : nullptr, 2025)) return;
    Globale::Run().cnAzienda = db::Connection::open(e->opzioni);
    UseScriptedPrompt prompt;
    QTemporaryDir dir;
    OpzioniStampa o;
    o.Nome = StampeOrdini::kMandati;
    o.Anno = 2025;
    o.scelte[u"cmbSerie"_s] = 1;
    for (auto _ : state) {
        // The job is built inside the loop, so the time covers its preparation as well as the
        // export. Each iteration writes to the same file name.
        const EsitoCostruttore r = StampeOrdini::StampaMandati(o, {});
        const Stampe::EsitoStampa s =
            Stampe::EseguiStampa(r.lavoro, Stampe::Destinazione::Pdf, dir.filePath(u"mandati.pdf"_s));
        if (!s.eseguita) return state.SkipWithError(prompt->texts().join(u" | "_s).toStdString().c_str());
        state.counters["pagine"] = s.pagine.pages;
    }
}

// For the slow runs: a single iteration, repeated three times, so that the library can report
// mean, median and spread without stretching the run.
void Tipi(benchmark::internal::Benchmark* b) {
    b->Arg(int(DbKind::File))
        ->Arg(int(DbKind::Server))
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(3);
}

// Sets no number of iterations, so the library chooses enough of them to get a stable time for
// these short runs.
void TipiBrevi(benchmark::internal::Benchmark* b) {
    b->Arg(int(DbKind::File))->Arg(int(DbKind::Server))->Unit(benchmark::kMillisecond)->Repetitions(3);
}

}  // namespace

BENCHMARK(BM_ImpegnoInPdf<10000>)->Apply(TipiBrevi);
BENCHMARK(BM_ImpegnoInPdf<1000000>)->Apply(TipiBrevi);
BENCHMARK(BM_ImpegnoDati<10000>)->Apply(TipiBrevi);
BENCHMARK(BM_ImpegnoDati<1000000>)->Apply(TipiBrevi);
BENCHMARK(BM_ImpegnoDatiAMano<10000>)->Apply(TipiBrevi);
BENCHMARK(BM_ImpegnoDatiAMano<1000000>)->Apply(TipiBrevi);
// The second size is ten times the first, here and for the order list, so linear growth shows as
// roughly ten times the time.
BENCHMARK(BM_ImpegniInPdfLotto<20>)->Apply(Tipi);
BENCHMARK(BM_ImpegniInPdfLotto<200>)->Apply(Tipi);
BENCHMARK(BM_ElencoMandatiPdf<2000>)->Apply(Tipi);
BENCHMARK(BM_ElencoMandatiPdf<20000>)->Apply(Tipi);
