// The credit-certification platform as its data grow.
//
// BM_ImportaPCC: the payments sheet read and matched (CertificazioneCrediti::
// Importa) for 2,000 and 20,000 invoices, each registered once on a commitment
// of its own and paid by one order, over suppliers of ten invoices each; against
// the same candidate and order statements run by hand for every record. Targets:
// "lineare" (the time at 10x the records / at 1x) at most 12; "ratio" (at
// 20,000) within 3. Both kinds.
//
// BM_Modello003: the upload file of 2,000 and 20,000 rows. Target: "lineare" at
// most 12.
//
// BM_ControllaRiga: the review window's check of one row (which reads no table)
// with 10,000 and 1,000,000 journal headers, row written to the work table
// after; against the same write by hand. Targets: "anni" (1M / 10k) at most 1.3;
// "ratio" within 2.

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/db/Parametri.h"
#include "common/db/TabelleLavoro.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "reports_general/CertificazioneCrediti.h"
#include "updater/CreazioneDatabase.h"

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Three benchmarks time CertificazioneCrediti on databases that ente() fills with invented
// records, together with an xlsx sheet built from the same index i. Each timing helper first calls
// apri(), which puts a fresh connection and the year 2025 into the global RunState, and then
// measures just the work of interest with millisecondi(). The BM_ functions build a small and a
// large database for each database kind, keep them in static pointers, run the helpers on both and
// publish the medians of the quotients as counters.
struct EntePCC {
    QTemporaryDir dir;
    db::ConnectionOptions o;
    QString foglio;
};

// numero, fornitore and data depend on i alone, and the tables, the sheet and the hand-written
// queries all call them. That is what makes record i match across the three.
QString numero(int i) {
    return QStringLiteral("F/%1").arg(i);
}
// Eleven digits, one number for every ten records: i = 20 to 29 all give 10000000002. The supplier
// code stored beside it is 1 + i / 10, here 3, so the two divisions must stay in step.
QString fornitore(int i) {
    return QStringLiteral("%1").arg(10'000'000'000LL + i / 10, 11, 10, QLatin1Char('0'));
}
// Cycles over 300 days, from 1 January to 27 October 2025. The registration three days later and
// the order twenty days later, 16 November at the latest, still fall in 2025, the year these
// records carry.
QDate data(int i) {
    return QDate(2025, 1, 1).addDays(i % 300);
}

// The journal of n invoices with their commitments, orders and suppliers, and
// the platform's sheet of the same invoices.
std::unique_ptr<EntePCC> ente(DbKind kind, int n, int intestazioni = 0) {
    auto e = std::make_unique<EntePCC>();
    // The name carries both sizes, so databases of different sizes stay apart. When no options
    // come back there is nothing to fill, and the caller receives a null pointer.
    const auto o = bench::nuovoEnte(kind, e->dir.path(),
                                    QStringLiteral("SorvaneBenchPCC%1_%2").arg(n).arg(intestazioni));
    if (!o) return nullptr;
    e->o = *o;
    CreazioneDatabase().Crea(TipoDatabase::Azienda, *o);
    auto cn = db::Connection::open(*o);
    db::Connection& c = *cn;
    {
        db::BulkInsert b(c, QStringLiteral("CliFor"),
                         {QStringLiteral("Codice"), QStringLiteral("RagSoc"), QStringLiteral("PIVA")});
        // Stepping by 10 visits the first record of each group, so 2,000 invoices give 200
        // suppliers with codes 1 to 200.
        for (int i = 0; i < n; i += 10)
            b.integer(1 + i / 10)
                .text(QStringLiteral("Fornitore %1").arg(i / 10))
                .text(fornitore(i))
                .endRow();
        b.finish();
    }
    const Amount cento = Amount::fromUnits(100);
    {
        db::BulkInsert t(c, QStringLiteral("PrimaNotaTesta"),
                         {QStringLiteral("Anno"), QStringLiteral("NumReg"), QStringLiteral("DataReg"),
                          QStringLiteral("DataDoc"), QStringLiteral("NumDoc"), QStringLiteral("CliFor"),
                          QStringLiteral("TotDoc"), QStringLiteral("FlRegFat"), QStringLiteral("FlStampa"),
                          QStringLiteral("FlProvvis")});
        // Headers past n only make the journal longer: they get an X number, supplier 0 and no
        // PrimaNotaFin row, so a join of the two tables leaves them out. With n = 100 and
        // intestazioni = 10,000 there are 9,900 of them; with the default 0 there are none.
        const int tutte = std::max(n, intestazioni);
        for (int i = 0; i < tutte; ++i)
            t.integer(2025)
                .integer(i + 1)
                .value(data(i).addDays(3))
                .value(data(i))
                .text(i < n ? numero(i) : QStringLiteral("X%1").arg(i))
                .integer(i < n ? 1 + i / 10 : 0)
                .amount(cento)
                .flag(i < n)
                .flag(false)
                .flag(false)
                .endRow();
        t.finish();
        // Ties each invoice to a commitment that has the same number as its registration, i + 1.
        // aMano relies on this when it passes the registration number where a commitment number is
        // asked for.
        db::BulkInsert f(c, QStringLiteral("PrimaNotaFin"),
                         {QStringLiteral("Anno"), QStringLiteral("NumReg"), QStringLiteral("Riga"),
                          QStringLiteral("Importo"), QStringLiteral("CliFor"), QStringLiteral("AnnoI"),
                          QStringLiteral("Impegno"), QStringLiteral("ProgressivoI")});
        for (int i = 0; i < n; ++i)
            f.integer(2025)
                .integer(i + 1)
                .integer(1)
                .amount(cento)
                .integer(1 + i / 10)
                .integer(2025)
                .integer(i + 1)
                .integer(1)
                .endRow();
        f.finish();
    }
    {
        db::BulkInsert im(c, QStringLiteral("Impegni"),
                          {QStringLiteral("Anno"), QStringLiteral("NumReg"), QStringLiteral("FlResiduo")});
        for (int i = 0; i < n; ++i) im.integer(2025).integer(i + 1).flag(false).endRow();
        im.finish();
    }
    {
        db::BulkInsert ir(c, QStringLiteral("ImpegniRighe"),
                          {QStringLiteral("Anno"), QStringLiteral("NumReg"), QStringLiteral("Progressivo"),
                           QStringLiteral("Tipo"), QStringLiteral("Titolo"), QStringLiteral("Categoria"),
                           QStringLiteral("Capitolo"), QStringLiteral("Voce"), QStringLiteral("Liquidato")});
        for (int i = 0; i < n; ++i)
            ir.integer(2025)
                .integer(i + 1)
                .integer(1)
                .text(QStringLiteral("U"))
                .integer(1)
                .integer(1)
                .integer(1)
                .integer(0)
                .amount(cento)
                .endRow();
        ir.finish();
    }
    {
        db::BulkInsert m(c, QStringLiteral("Mandati"),
                         {QStringLiteral("Anno"), QStringLiteral("NumReg"), QStringLiteral("Serie"),
                          QStringLiteral("DataReg"), QStringLiteral("Totale")});
        for (int i = 0; i < n; ++i)
            m.integer(2025).integer(i + 1).integer(0).value(data(i).addDays(20)).amount(cento).endRow();
        m.finish();
    }
    {
        // AnnoPN and NumRegPN lead from the payment back to the journal entry. For i = 40 the
        // order, the commitment and the registration are all number 41, so each invoice has
        // exactly one order that pays its full 100.
        db::BulkInsert mr(c, QStringLiteral("MandatiRighe"),
                          {QStringLiteral("Progressivo"), QStringLiteral("Anno"), QStringLiteral("NumReg"),
                           QStringLiteral("Serie"), QStringLiteral("Importo"), QStringLiteral("AnnoI"),
                           QStringLiteral("Impegno"), QStringLiteral("ProgressivoI"),
                           QStringLiteral("AnnoPN"), QStringLiteral("NumRegPN")});
        for (int i = 0; i < n; ++i)
            mr.integer(i + 1)
                .integer(2025)
                .integer(i + 1)
                .integer(0)
                .amount(cento)
                .integer(2025)
                .integer(i + 1)
                .integer(1)
                .integer(2025)
                .integer(i + 1)
                .endRow();
        mr.finish();
    }
    // Collects planner statistics for the freshly loaded tables, before anything is timed;
    // otherwise the query plans would be chosen without knowing the table sizes.
    c.exec(QStringLiteral("ANALYZE"));
    e->foglio = e->dir.filePath(QStringLiteral("pagamenti.xlsx"));
    lxw_workbook* wb = workbook_new(e->foglio.toUtf8().constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Trasmissione Pagamenti");
    lxw_format* fmt = workbook_add_format(wb);
    // xlsx stores a date as a plain number; this cell format is what marks it as a date for
    // whoever reads the sheet.
    format_set_num_format(fmt, "dd/mm/yyyy");
    worksheet_write_string(ws, 0, 0, "Progressivo", nullptr);
    worksheet_write_string(ws, 1, 0, "Modello", nullptr);
    for (int i = 0; i < n; ++i) {
        // Row numbers count from 0, so the first record lands on the eighth row of the sheet. Rows
        // 0 and 1 hold the two labels and the five rows after them stay empty.
        const lxw_row_t r = lxw_row_t(7 + i);
        worksheet_write_string(ws, r, 0, QStringLiteral("P%1").arg(i).toUtf8().constData(), nullptr);
        worksheet_write_string(ws, r, 1, "L", nullptr);
        worksheet_write_string(ws, r, 2, numero(i).toUtf8().constData(), nullptr);
        const QDate d = data(i);
        lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
        worksheet_write_datetime(ws, r, 3, &dt, fmt);
        worksheet_write_string(ws, r, 4, fornitore(i).toUtf8().constData(), nullptr);
        worksheet_write_string(ws, r, 5, "UFE123", nullptr);
    }
    // The file is written to disk only here, and the workbook is freed along with its sheet and
    // format, so wb, ws and fmt must not be used afterwards.
    workbook_close(wb);
    return e;
}

template <class F>
double millisecondi(F&& f) {
    QElapsedTimer t;
    t.start();
    f();
    // Nanoseconds to milliseconds with the fraction kept: 2,500,000 ns gives 2.5.
    return double(t.nsecsElapsed()) / 1e6;
}

void apri(const EntePCC& e) {
    RunState& r = Globale::Run();
    // The old connection is dropped before the next one opens. A plain assignment would open the
    // new one while the old was still alive.
    r.cnAzienda.reset();
    r.cnAzienda = db::Connection::open(e.o);
    r.AnnoCorrente = 2025;
}

double importa(const EntePCC& e) {
    apri(e);
    CertificazioneCrediti::OpzioniCarica o;
    o.tolleranza = QStringLiteral("1");
    // Opening the connection stays outside the clock. A failed import ends the process, so its
    // short time can never enter the medians.
    return millisecondi([&] {
        if (!CertificazioneCrediti::Importa(*Globale::Run().cnAzienda, e.foglio, o)) std::abort();
    });
}

// The statements of the matching, by hand: the candidate, the orders of the
// entry and the chapter's nature, for every record.
double aMano(const EntePCC& e, int n) {
    apri(e);
    db::Connection& c = *Globale::Run().cnAzienda;
    // The statement texts are put together before the clock starts, so the loop pays for running
    // them and not for building them.
    const Dialect& d = c.dialect();
    const QString fornitori = QStringLiteral("SELECT Codice FROM CliFor WHERE PIVA = ?");
    const QString candidati = QStringLiteral(
        "SELECT T.Anno, T.NumReg, T.TotDoc, F.Impegno FROM PrimaNotaTesta T INNER JOIN PrimaNotaFin F ON "
        "T.Anno = F.Anno AND T.NumReg = F.NumReg WHERE T.DataReg >= ? AND F.Impegno <> 0 AND F.CliFor = ? "
        "AND "
        "T.DataDoc = ? AND T.NumDoc = ?");
    // The dialect supplies the sum expression, so this one text serves both database kinds.
    const QString ordini =
        QStringLiteral("SELECT M.NumReg, M.DataReg, ") + d.sumExact(QStringLiteral("R.Importo")) +
        QStringLiteral(
            " FROM Mandati M INNER JOIN MandatiRighe R ON M.Anno = R.Anno AND M.Serie = R.Serie "
            "AND M.NumReg = R.NumReg WHERE R.Impegno <> 0 AND R.AnnoPN = ? AND R.NumRegPN = ? "
            "GROUP BY M.NumReg, M.DataReg");
    // The LEFT JOIN keeps the commitment line even when PianoDeiContiF has no matching chapter;
    // the nature is then null but the row is still read.
    const QString natura = QStringLiteral(
        "SELECT P.Natura FROM ImpegniRighe IR LEFT JOIN PianoDeiContiF P ON IR.Tipo = P.Tipo AND IR.Titolo = "
        "P.Titolo WHERE IR.Anno = ? AND IR.NumReg = ? AND IR.Progressivo = 1");
    return millisecondi([&] {
        qint64 visti = 0;
        for (int i = 0; i < n; ++i) {
            const QString f = fornitore(i);
            // Four statements for each record, each needing the result of an earlier one: the tax
            // number gives the supplier code, the code gives the registration, and the
            // registration gives the orders and the nature. Every result is read to its end, so
            // fetching is part of the measured cost.
            db::Query q = c.query(fornitori, {f});
            qint64 codice = 0;
            while (q.next()) codice = q.integer(0);
            // The document date is bound twice, once as the lower limit for the registration date
            // and once as the exact document date. The registration is three days later, so the
            // first condition holds for the right entry.
            q = c.query(candidati, {data(i), codice, data(i), numero(i)});
            // Stays 0 if no candidate is found; registrations are numbered from 1, so the two
            // queries below would then match nothing.
            qint64 reg = 0;
            while (q.next()) reg = q.integer(1);
            q = c.query(ordini, {2025, reg});
            while (q.next()) ++visti;
            q = c.query(natura, {2025, reg});
            while (q.next()) ++visti;
        }
        // Makes the count observable, so the compiler cannot drop the work that leads to it.
        benchmark::DoNotOptimize(visti);
    });
}

void BM_ImportaPCC(benchmark::State& state) {
    const auto kind = DbKind(state.range(0));
    // Indexed by the benchmark argument, which is also the DbKind value, so only 0 and 1 are
    // valid. The pointers outlive the call: building 20,000 invoices is slow, and a later call for
    // the same kind finds them ready.
    static EntePCC *piccoli[2] = {}, *grandi[2] = {};
    auto& piccolo = piccoli[state.range(0)];
    auto& grande = grandi[state.range(0)];
    if (!piccolo) piccolo = ente(kind, 2'000).release();
    // Without a database the function leaves before the timing loop, and the pointer stays null,
    // so a later call tries again.
    if (!piccolo) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    if (!grande) grande = ente(kind, 20'000).release();
    std::vector<double> lineare, ratio;
    for (auto _ : state) {
        const double tp = importa(*piccolo);
        const double tg = importa(*grande);
        const double tm = aMano(*grande, 20'000);
        // If 2,000 records take 100 ms and 20,000 take 900 ms, the quotient is 9, under the limit
        // of 12. Were the hand-written run to take 450 ms, ratio would be 2, under 3.
        lineare.push_back(tg / tp);
        ratio.push_back(tg / tm);
        // The library expects seconds. Only the large import is reported as the benchmark's time;
        // the other two runs appear just as counters, which show the last iteration and not a
        // median.
        state.SetIterationTime(tg / 1000);
        state.counters["ventimila_ms"] = tg;
        state.counters["duemila_ms"] = tp;
        state.counters["a_mano_ms"] = tm;
    }
    // Closes the shared connection; the databases themselves stay for later calls.
    Globale::Run().cnAzienda.reset();
    state.counters["lineare"] = bench::mediana(lineare);
    state.counters["ratio"] = bench::mediana(ratio);
}
// UseManualTime is needed for SetIterationTime to count; otherwise the reported time would cover
// all three runs of the loop. Three iterations give the median three samples, so one slow run does
// not decide the result.
BENCHMARK(BM_ImportaPCC)->Arg(0)->Arg(1)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// A file chooser that always saves to one path.
class Salva : public FileChooser {
  public:
    explicit Salva(QString p) : p_(std::move(p)) {}
    std::optional<QString> openFile(const QString&, const QString&, const QString&) override { return p_; }
    // An empty optional, meaning that nothing was chosen; chooseFolder answers the same way.
    std::optional<QStringList> openFiles(const QString&, const QString&, const QString&) override {
        return {};
    }
    std::optional<QString> saveFile(const QString&, const QString&, const QString&) override { return p_; }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return {}; }

  private:
    QString p_;
};

double esporta(const EntePCC& e) {
    apri(e);
    db::Connection& c = *Globale::Run().cnAzienda;
    CertificazioneCrediti::OpzioniCarica oc;
    oc.tolleranza = QStringLiteral("1");
    // The import runs first on the same connection and outside the clock, so the time covers the
    // export alone.
    if (!CertificazioneCrediti::Importa(c, e.foglio, oc)) std::abort();
    Globale::Ente().CodFisc = QStringLiteral("80012345678");
    Seams::setPrompt(std::make_unique<UnattendedPrompt>(UnattendedPrompt::Policy::DefaultButton));
    Seams::setFiles(std::make_unique<Salva>(e.dir.filePath(QStringLiteral("modello.csv"))));
    CertificazioneCrediti::OpzioniEsporta o;
    o.CFUtentePCC = QStringLiteral("RSSMRA80A01H501U");
    o.tolleranza = QStringLiteral("1");
    const double t = millisecondi([&] {
        if (!CertificazioneCrediti::EsportaModello003(c, o)) std::abort();
    });
    Seams::setFiles(nullptr);
    Seams::setPrompt(nullptr);
    return t;
}

void BM_Modello003(benchmark::State& state) {
    const auto kind = DbKind(state.range(0));
    // These statics belong to this function, so it builds its own databases and shares none with
    // BM_ImportaPCC.
    static EntePCC *piccoli[2] = {}, *grandi[2] = {};
    auto& piccolo = piccoli[state.range(0)];
    auto& grande = grandi[state.range(0)];
    if (!piccolo) piccolo = ente(kind, 2'000).release();
    if (!piccolo) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    if (!grande) grande = ente(kind, 20'000).release();
    std::vector<double> lineare;
    for (auto _ : state) {
        const double tp = esporta(*piccolo);
        const double tg = esporta(*grande);
        // Only growth is judged here; there is no hand-written counterpart to the export.
        lineare.push_back(tg / tp);
        state.SetIterationTime(tg / 1000);
        state.counters["ventimila_ms"] = tg;
        state.counters["duemila_ms"] = tp;
    }
    Globale::Run().cnAzienda.reset();
    state.counters["lineare"] = bench::mediana(lineare);
}
BENCHMARK(BM_Modello003)->Arg(0)->Arg(1)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// One grid row checked and written, 200 times.
double controlla(const EntePCC& e, bool aManoSoltanto) {
    apri(e);
    db::Connection& c = *Globale::Run().cnAzienda;
    db::creaTabellaLavoro(c, QStringLiteral("TmpFatturePCC"));
    // The single row that every UPDATE below hits through ID = 1.
    c.exec(QStringLiteral("INSERT INTO TmpFatturePCC (ID, ImpAcc, MsgErr) VALUES (1, 5, 'x')"));
    // The cells form a valid row: ControllaRiga must return an empty result for them, or the
    // process aborts.
    const CertificazioneCrediti::CelleRiga r{QStringLiteral("5"),          QStringLiteral("01/04/2025"),
                                             QStringLiteral("100"),        QStringLiteral("100"),
                                             QStringLiteral("100"),        QStringLiteral("02/05/2025"),
                                             QStringLiteral("01/03/2025"), QStringLiteral("7")};
    return millisecondi([&] {
        for (int i = 0; i < 200; ++i) {
            // With aManoSoltanto set, the condition stops at its first half and ControllaRiga is
            // never called, which leaves the bare write. The result is the time for all 200
            // rounds, so 50 ms means 0.25 ms a row.
            if (!aManoSoltanto && !CertificazioneCrediti::ControllaRiga(r).isEmpty()) std::abort();
            // Writing i gives the column a different value in each round. No transaction is opened
            // around the loop, so each update stands on its own.
            c.exec(QStringLiteral("UPDATE TmpFatturePCC SET NumMR = ? WHERE ID = 1"), {i});
        }
    });
}

void BM_ControllaRiga(benchmark::State& state) {
    const auto kind = DbKind(state.range(0));
    static EntePCC *piccoli[2] = {}, *grandi[2] = {};
    auto& piccolo = piccoli[state.range(0)];
    auto& grande = grandi[state.range(0)];
    // Both databases hold the same 100 invoices and differ only in journal headers, 10,000 against
    // 1,000,000, so anni shows the effect of journal length alone.
    if (!piccolo) piccolo = ente(kind, 100, 10'000).release();
    if (!piccolo) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    if (!grande) grande = ente(kind, 100, 1'000'000).release();
    std::vector<double> anni, ratio;
    for (auto _ : state) {
        const double tp = controlla(*piccolo, false);
        const double tg = controlla(*grande, false);
        const double tm = controlla(*grande, true);
        anni.push_back(tg / tp);
        // Both times contain the same 200 writes, so whatever exceeds 1 is the cost of the check:
        // 42 ms against 40 ms gives 1.05.
        ratio.push_back(tg / tm);
        state.SetIterationTime(tg / 1000);
        state.counters["milione_ms"] = tg;
        state.counters["diecimila_ms"] = tp;
        state.counters["a_mano_ms"] = tm;
    }
    Globale::Run().cnAzienda.reset();
    state.counters["anni"] = bench::mediana(anni);
    state.counters["ratio"] = bench::mediana(ratio);
}
BENCHMARK(BM_ControllaRiga)->Arg(0)->Arg(1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
