// The invoices list over 100,000 documents of 5,000 customers: time to its first
// screen (the statement built from the filters, its first page read by key; the
// count and the totals come after it), against the plain statement reading the
// same first page. Target: within 1.5 times, on both kinds ("ratio", the median
// of each round's own ratio).
//
// The print of one invoice of 200 rows to PDF on the shipped layout, against a
// plain painting loop that reads the same rows and draws the same texts on the
// same pages. Target: within 2 times ("ratio").
//
// The electronic invoice of a document of 500 rows made up to the writer (the
// test double's writer, which keeps the object and writes nothing), against the
// keyed reads it rests on done by hand with prepared statements: the head, its
// rows, the customer, the payment terms and their instalment rules. Target:
// within 3 times ("ratio"), on both kinds.
//
// The editor filled from a list row (head, rows, customer, VAT summary) in the
// invoices window over the same 100,000 documents, against the keyed reads it
// rests on done by hand with prepared statements. Target: within 3 times
// ("ratio"), on both kinds.
//
// The 200th row of a document stored from the window's rows grid (the row
// written, the totals computed, the head saved), against the same row insert and
// head update as two prepared statements by hand in one transaction. Target:
// within 3 times ("ratio"), on both kinds.

#include "bench/BenchServer.h"
#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "common/db/Db.h"
#include "common/grid/GridBuffer.h"
#include "common/render/ReportRenderer.h"
#include "common/report/LavoroStampa.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "common/testing/ServiziDiProva.h"
#include "common/widgets/Grid.h"
#include "common/widgets/GridModel.h"
#include "einvoice/claFPA.h"
#include "invoices_window/ElencoFatture.h"
#include "invoices_window/frmFatture.h"
#include "updater/CreazioneDatabase.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

// The sizes are shared by the seeding and the measuring: documents are numbered 1 to 100,000,
// document 1 gets kRighe rows and document 2 one less. kPagina is both the LIMIT of the plain
// statement and the number of rows asked of the list's buffer, so both sides of the ratio answer
// for the same 128 rows.
constexpr int kDocumenti = 100'000, kClienti = 5'000, kRighe = 200, kPagina = 128;

// Owns the temporary directory, which is deleted with its contents when this goes away. The
// connection isn't held here but in Globale::Run().cnAzienda, so it has to be reset while the Ente
// is still alive.
struct Ente {
    QTemporaryDir dir;
    db::ConnectionOptions o;
};

// An entity of 2025 with the documents (document 1 of register 3 has kRighe
// rows); null when the server kind is asked for and no server is configured.
std::unique_ptr<Ente> ente(DbKind kind) {
    auto e = std::make_unique<Ente>();
    const std::optional<db::ConnectionOptions> o =
        bench::nuovoEnte(kind, e->dir.path(), QStringLiteral("SorvaneBenchFatture"));
    if (!o) return nullptr;
    e->o = *o;
    // The schema has to exist before the connection below is opened and filled.
    CreazioneDatabase().Crea(TipoDatabase::Azienda, e->o);
    auto c = db::Connection::open(e->o);
    const bool file = kind == DbKind::File;
    // Fills a table with one INSERT ... SELECT in place of a statement per row. The select text
    // can use i, which runs from 1 to righe: through a recursive query on SQLite, through
    // generate_series on PostgreSQL. The insert text must end with its column list, because the
    // SELECT is appended to it. Keep righe at 1 or more: with 0 the recursive form still yields
    // its starting row, while generate_series yields none.
    auto riempi = [&](const QString& insert, const QString& select, int righe, const QVariantList& binds) {
        const QString n = QString::number(righe);
        c->exec(file ? QStringLiteral(
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ") +
                           n + QStringLiteral(") ") + insert + QStringLiteral(" SELECT ") + select +
                           QStringLiteral(" FROM n")
                     : insert + QStringLiteral(" SELECT ") + select +
                           QStringLiteral(" FROM generate_series(1, ") + n + QStringLiteral(") AS n(i)"),
                binds);
    };
    // One transaction around the whole load, so the inserts share a single commit.
    db::Transaction t(*c);
    c->exec(QStringLiteral("INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF) VALUES (3, 'Vendite', 'C')"));
    c->exec(QStringLiteral("INSERT INTO TabPrestazioni (Codice, Descrizione) VALUES ('P1', 'Consulenza')"));
    riempi(QStringLiteral("INSERT INTO CliFor (Codice, RagSoc, Localita, Provincia, email)"),
           QStringLiteral("i, 'Cliente ' || i, 'Comune', 'PR', 'cliente@ente.it'"), kClienti, {});
    // Customers are dealt out in turn by (i % 5000) + 1: document 1 goes to customer 2, document
    // 4999 to customer 5000, document 5000 back to customer 1, which makes 20 documents each.
    // QString::arg doesn't reduce a doubled percent sign, so the replace turns it into the single
    // SQL operator after %1 has been filled in.
    riempi(QStringLiteral(
               "INSERT INTO Ricevute (Anno, Tipo, IvaReg, NumReg, DataReg, CliFor, NumPN, Descrizione, "
               "Imponibile, ImportoIVA, ImportoIVASP, Totale, ImportoBollo)"),
           QStringLiteral(
               "2025, 'F', 3, i, ?, (i %% %1) + 1, 0, 'Servizi del periodo ' || i, 1000000, 220000, 0, "
               "1220000, 0")
               .arg(kClienti)
               .replace(QStringLiteral("%%"), QStringLiteral("%")),
           kDocumenti, {QDate(2025, 3, 1)});
    // Progressivo isn't in the column list, so its value is left to the database; the readers
    // below order the rows by it.
    riempi(
        QStringLiteral("INSERT INTO RicevuteRighe (Anno, Tipo, IvaReg, NumReg, Codice, Descrizione, CodIVA, "
                       "Importo)"),
        QStringLiteral("2025, 'F', 3, 1, 'P1', 'Prestazione di assistenza numero ' || i, '22', 50000"),
        kRighe, {});
    // Document 2 holds one row less: the window's rows benchmark stores its last one.
    riempi(
        QStringLiteral("INSERT INTO RicevuteRighe (Anno, Tipo, IvaReg, NumReg, Codice, Descrizione, CodIVA, "
                       "Importo)"),
        QStringLiteral("2025, 'F', 3, 2, 'P1', 'Prestazione di assistenza numero ' || i, '22', 50000"),
        kRighe - 1, {});
    c->exec(QStringLiteral(
        "INSERT INTO TabIvaCod (Codice, Descrizione, Tipo, Aliquota, FlEditoria) VALUES ('22', 'Iva 22%', "
        "'N', 220000, 0)"));
    t.commit();
    // After a bulk load PostgreSQL's planner has no fresh statistics until they are gathered.
    // Doing it here keeps the plans from depending on when the server would do it by itself.
    if (!file) c->exec(QStringLiteral("ANALYZE"));
    // The measuring functions take the connection from the run state, so it's handed over there
    // only once the data is committed. Each benchmark builds its own entity and replaces what was
    // there.
    RunState& r = Globale::Run();
    r.cnAzienda = std::move(c);
    r.AnnoCorrente = 2025;
    return e;
}

// Only the year is set, and each seeded document is of 2025, so the filter lets all 100,000
// through and the first page is cut from the full list.
FiltriElencoFatture filtri() {
    FiltriElencoFatture f;
    f.anno = 2025;
    return f;
}

// The plain statement of the list, its first page read.
double statementMs() {
    // The clock starts before the statement is composed, as in listMs, so the cost of building the
    // SQL falls on both sides.
    QElapsedTimer t;
    t.start();
    db::Connection& c = *Globale::Run().cnAzienda;
    const InterrogazioneElenco q = ComponiElencoFatture(filtri(), c.dialect());
    {
        // The inner block destroys the query before the clock is read, so closing the statement is
        // part of the time. Each column value is passed to DoNotOptimize, otherwise the compiler
        // could drop reads whose result is unused.
        db::Query r =
            c.query(q.select() + QStringLiteral(" ORDER BY Ricevute.IvaReg, Ricevute.NumReg LIMIT ") +
                        QString::number(kPagina),
                    q.valori);
        while (r.next())
            for (int k = 0; k < r.columnCount(); ++k) benchmark::DoNotOptimize(r.value(k));
    }
    return double(t.nsecsElapsed()) / 1e6;
}

// The list as the window reads it: the statement built from the filters and its
// first page read by key into the list's buffer.
double listMs(int* lette = nullptr) {
    QElapsedTimer t;
    t.start();
    db::Connection& c = *Globale::Run().cnAzienda;
    const InterrogazioneElenco q = ComponiElencoFatture(filtri(), c.dialect());
    // The band gives the buffer the same select and values as the plain statement, plus the order
    // and the key columns it needs to read by key. Adding, deleting and updating are turned off,
    // as the list is only read.
    GridBand b;
    b.key = QStringLiteral("Ricevute");
    b.select = q.select();
    b.binds = q.valori;
    b.orderBy = q.ordine;
    b.keyColumns = ChiaveElencoFatture();
    b.allowAdd = b.allowDelete = b.allowUpdate = false;
    b.hideUnlisted = false;
    GridBuffer buffer;
    buffer.setBands({b});
    buffer.load(&c);
    // Asking for a value of each of the first 128 rows makes sure they have really been read
    // before the clock stops, whatever load alone brings in.
    for (int i = 0; i < kPagina; ++i)
        benchmark::DoNotOptimize(buffer.topRow(i).value(QStringLiteral("NumReg")));
    // Read before the buffer is destroyed and before the row count is asked for, so neither is
    // timed.
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (lette) *lette = buffer.fetchedTopRows();
    return ms;
}

// Takes a copy because sorting would break the pairing of the caller's vectors by round. With 21
// values it returns index 10, the true middle; with an even count, the upper of the two middle
// values; with none, 0.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Runs the two readings in turn on one entity, after one untimed run of each so that the first
// round doesn't pay for cold caches.
void primaSchermata(benchmark::State& state, DbKind kind) {
    std::unique_ptr<Ente> e = ente(kind);
    if (!e) {
        // Without a server the benchmark is reported as skipped. ente returned before touching the
        // run state, so there is nothing to release.
        state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
        return;
    }
    (void)statementMs();
    // The number of rows fetched is taken from the untimed run; the timed ones pass no pointer.
    int lette = 0;
    (void)listMs(&lette);
    std::vector<double> piana, lista, rapporti;
    // Iterations(1) makes this loop run once, so the repetitions are the inner rounds.
    for (auto _ : state) {
        for (int round = 0; round < 21; ++round) {
            piana.push_back(statementMs());
            lista.push_back(listMs());
            // The ratio is taken within the round, so a slow moment of the machine tends to weigh
            // on both sides of it. It can differ from the ratio of the medians: statements of 2, 4
            // and 6 ms with lists of 3, 4 and 12 ms give ratios 1.5, 1 and 2, so a median of 1.5,
            // while the medians are 4 and 4.
            rapporti.push_back(lista.back() / piana.back());
        }
    }
    state.counters["istruzione_ms"] = median(piana);
    state.counters["lista_ms"] = median(lista);
    state.counters["ratio"] = median(rapporti);
    state.counters["righe_lette"] = lette;
    std::fprintf(stderr, "%s: list %.2f ms, statement %.2f ms: %.2fx (%d rows read for the first screen)\n",
                 kind == DbKind::File ? "SQLite" : "PostgreSQL", median(lista), median(piana),
                 median(rapporti), lette);
    // Closes the connection while the entity's directory still exists; e is destroyed only on
    // return.
    Globale::Run().cnAzienda.reset();
}

void BM_ElencoFattureSqlite(benchmark::State& s) {
    primaSchermata(s, DbKind::File);
}
void BM_ElencoFatturePostgres(benchmark::State& s) {
    primaSchermata(s, DbKind::Server);
}
// The fixed iteration count keeps the library from calling the function again with growing counts,
// which would rebuild the 100,000 documents each time. The time it prints covers both sides
// together, so the counters are the figures to read.
BENCHMARK(BM_ElencoFattureSqlite)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ElencoFatturePostgres)->Unit(benchmark::kMillisecond)->Iterations(1);

// The invoice print job as the window builds it for document 1.
LavoroStampa lavoro() {
    LavoroStampa l;
    l.layout = QStringLiteral("Fatture");
    // The inner quotes are part of the value: the formula is a text literal, not the bare words.
    l.formuleFacoltative[QStringLiteral("IntestazioneFattura")] = QStringLiteral("\"Fattura n. \"");
    // These four values are the full key of document 1. They are given twice, here under
    // table-qualified names as filters and below under bare names as parameters, and the two sets
    // must stay equal.
    l.filtri = {{QStringLiteral("Ricevute.Anno"), 2025},
                {QStringLiteral("Ricevute.IvaReg"), 3},
                {QStringLiteral("Ricevute.NumReg"), qint64(1)},
                {QStringLiteral("Ricevute.Tipo"), QStringLiteral("F")}};
    l.parametri = {{QStringLiteral("Anno"), 2025},
                   {QStringLiteral("IvaReg"), 3},
                   {QStringLiteral("NumReg"), qint64(1)},
                   {QStringLiteral("Tipo"), QStringLiteral("F")}};
    return l;
}

// The same invoice drawn by hand: its rows read, the heading, the customer, the
// rows and the totals on A4 pages with the layout's font and positions.
int cicloPiano(db::Connection& c, const QString& file) {
    QPdfWriter pdf(file);
    pdf.setResolution(600);
    // With zero margins the origin is the corner of the paper; the 15 mm border is added in the
    // text helper instead.
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    // Dots per millimetre at 600 dots per inch, about 23.62. It must change together with the
    // resolution set above.
    const double k = 600 / 25.4;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(9);
    QFont bold = font;
    bold.setBold(true);
    QPainter p(&pdf);
    // Positions are in millimetres inside a 15 mm border and each text gets a box 5 mm high,
    // centred vertically. A text at x 20, y 52 starts 35 mm and 67 mm from the corner of the page,
    // about dot 827 and 1583.
    auto text = [&](double x, double y, double w, const QString& s, int align = Qt::AlignLeft) {
        p.drawText(QRectF((15 + x) * k, (15 + y) * k, w * k, 5 * k),
                   align | Qt::AlignVCenter | Qt::TextSingleLine, s);
    };
    // One statement brings head, customer and rows, with the head's columns repeated on each row.
    // The left joins keep an invoice without rows or customer in the result, and Progressivo gives
    // the rows the order in which they were numbered.
    db::Query q = c.query(QStringLiteral(
        "SELECT Ricevute.NumReg, Ricevute.DataReg, CliFor.RagSoc, Ricevute.Descrizione, "
        "RicevuteRighe.Codice, RicevuteRighe.Descrizione, RicevuteRighe.CodIVA, RicevuteRighe.Importo, "
        "Ricevute.Totale FROM (Ricevute LEFT JOIN RicevuteRighe ON RicevuteRighe.Anno = Ricevute.Anno "
        "AND RicevuteRighe.Tipo = Ricevute.Tipo AND RicevuteRighe.IvaReg = Ricevute.IvaReg AND "
        "RicevuteRighe.NumReg = Ricevute.NumReg) LEFT JOIN CliFor ON CliFor.Codice = Ricevute.CliFor "
        "WHERE Ricevute.Anno = 2025 AND Ricevute.IvaReg = 3 AND Ricevute.NumReg = 1 AND Ricevute.Tipo "
        "= 'F' ORDER BY RicevuteRighe.Progressivo"));
    int pagina = 0;
    double y = 0;
    QString totale;
    // Draws the heading of a page, counts the page and leaves y at 52, where the first row goes.
    // It also puts the normal font back, which the rows drawn next rely on.
    auto testata = [&](const QString& numero, const QString& cliente) {
        ++pagina;
        p.setFont(bold);
        // The date is fixed text that matches the DataReg given to the seeded documents.
        text(0, 0, 180, QStringLiteral("Fattura n. ") + numero + QStringLiteral(" del 01/03/2025"));
        p.setFont(font);
        text(100, 12, 80, QStringLiteral("Spett.le"));
        text(100, 17, 80, cliente);
        text(0, 45, 20, QStringLiteral("Codice"));
        text(20, 45, 115, QStringLiteral("Descrizione"));
        text(150, 45, 30, QStringLiteral("Importo"), Qt::AlignRight);
        y = 52;
    };
    bool prima = true;
    while (q.next()) {
        // The writer starts with a page already open, so the first heading needs no newPage. The
        // total is kept aside because it is printed after the loop, when the query no longer
        // stands on a row.
        if (prima) {
            testata(QString::number(q.integer(0)), q.text(2));
            totale = q.amount(8).format(2);
            prima = false;
        }
        // 267 is the A4 height of 297 less the two 15 mm borders, and the last 6 mm hold the page
        // number, so a row must end by 261. From 52 in steps of 5, the row at 252 ends at 257 and
        // fits, the next would end at 262 and moves on: 41 rows a page.
        if (y + 5 > 267 - 6) {
            pdf.newPage();
            testata(QString::number(q.integer(0)), q.text(2));
        }
        text(0, y, 20, q.text(4));
        text(20, y, 115, q.text(5));
        text(135, y, 15, q.text(6));
        text(150, y, 30, q.amount(7).format(2), Qt::AlignRight);
        y += 5;
        text(150, 267 - 6, 30, QStringLiteral("Pagina ") + QString::number(pagina), Qt::AlignRight);
    }
    // The totals need 48 mm free above the page number. With 200 rows the fifth page holds 36 of
    // them and leaves y at 232; 232 + 48 = 280 is over 261, so they go on a new page.
    if (y + 48 > 267 - 6) {
        pdf.newPage();
        y = 0;
    }
    text(100, y + 24, 50, QStringLiteral("Totale documento"));
    text(150, y + 24, 30, totale, Qt::AlignRight);
    p.end();
    return pagina;
}

void stampaFattura(benchmark::State& state, DbKind kind) {
    std::unique_ptr<Ente> e = ente(kind);
    if (!e) {
        state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
        return;
    }
    db::Connection& c = *Globale::Run().cnAzienda;
    // Both outputs go into the entity's temporary directory, are written over in each round and
    // disappear with it.
    const QString pdf = e->dir.filePath(QStringLiteral("fattura.pdf"));
    const QString piano = e->dir.filePath(QStringLiteral("ciclo.pdf"));
    std::vector<double> stampa, ciclo, rapporti;
    int pagine = 0, paginePiane = 0;
    for (auto _ : state) {
        // There is no warm-up here, so the first round may carry one-off costs such as loading
        // fonts; taking the median of 11 keeps that round from deciding the result.
        for (int round = 0; round < 11; ++round) {
            QElapsedTimer t;
            t.start();
            QString motivo;
            // The clock is already running: building the job, preparing the report and reading its
            // data all count, as the plain loop's own query does. A null report comes with its
            // reason in motivo.
            std::unique_ptr<report::Report> r = Stampe::PreparaLavoro(lavoro(), motivo);
            if (!r) {
                // Returning at once is needed after SkipWithError, since the library doesn't leave
                // the loop by itself.
                state.SkipWithError(motivo.toStdString().c_str());
                return;
            }
            pagine = report::EsportaPdf(*r, pdf).pages;
            stampa.push_back(double(t.nsecsElapsed()) / 1e6);
            t.restart();
            paginePiane = cicloPiano(c, piano);
            ciclo.push_back(double(t.nsecsElapsed()) / 1e6);
            rapporti.push_back(stampa.back() / ciclo.back());
        }
    }
    state.counters["stampa_ms"] = median(stampa);
    state.counters["ciclo_ms"] = median(ciclo);
    state.counters["ratio"] = median(rapporti);
    state.counters["pagine"] = pagine;
    state.counters["pagine_ciclo"] = paginePiane;
    std::fprintf(stderr, "%s: invoice print %.2f ms (%d pages), plain loop %.2f ms (%d pages): %.2fx\n",
                 kind == DbKind::File ? "SQLite" : "PostgreSQL", median(stampa), pagine, median(ciclo),
                 paginePiane, median(rapporti));
    Globale::Run().cnAzienda.reset();
}

void BM_StampaFatturaSqlite(benchmark::State& s) {
    stampaFattura(s, DbKind::File);
}
void BM_StampaFatturaPostgres(benchmark::State& s) {
    stampaFattura(s, DbKind::Server);
}
BENCHMARK(BM_StampaFatturaSqlite)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StampaFatturaPostgres)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

namespace {

constexpr int kRigheFPA = 500;

// An entity of 2025 with one invoice of kRigheFPA rows, its customer and its
// payment terms of two instalments; null without a server for the server kind.
std::unique_ptr<Ente> enteFPA(DbKind kind) {
    auto e = std::make_unique<Ente>();
    const std::optional<db::ConnectionOptions> o =
        bench::nuovoEnte(kind, e->dir.path(), QStringLiteral("SorvaneBenchFPA"));
    if (!o) return nullptr;
    e->o = *o;
    CreazioneDatabase().Crea(TipoDatabase::Azienda, e->o);
    auto c = db::Connection::open(e->o);
    // The price of each row. The head's figures further down follow from it: 500 rows of 5 make
    // 2500, VAT at 22% is 550, the total 3050. A change to kRigheFPA or to this price calls for
    // new VAT and total, which are written as constants.
    const Amount cinque = *Amount::parseC(u"5");
    {
        db::Transaction t(*c);
        // Adds the Ente row only when the newly created database has none, so an existing one
        // isn't doubled.
        if (c->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Ente")) == 0)
            c->exec(QStringLiteral("INSERT INTO Ente (VersioneDB) VALUES (1)"));
        c->exec(
            QStringLiteral("INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF) VALUES (3, 'Vendite', 'C')"));
        c->exec(
            QStringLiteral(
                "INSERT INTO TabIvaCod (Codice, Descrizione, Tipo, Aliquota) VALUES ('22', 'Iva', 'N', ?)"),
            {*Amount::parseC(u"22")});
        c->exec(QStringLiteral(
            "INSERT INTO CliFor (Codice, RagSoc, CodFisc, Piva, Provincia, Indirizzo, Cap, Localita, "
            "CodiceSDI) VALUES (1, 'Ditta Srl', '12345678903', '12345678903', 'RM', 'Via Roma 1', "
            "'00100', 'Roma', 'ABC1234')"));
        c->exec(QStringLiteral(
            "INSERT INTO TabPag (Codice, Descrizione, FlAvvenuto) VALUES ('R2', 'Due rate', 0)"));
        // Two rules, at 30 and 60 days, each with 50 for the amount and 50 for the VAT, so that
        // together they cover the whole invoice.
        for (int r = 1; r <= 2; ++r)
            c->exec(QStringLiteral(
                        "INSERT INTO TabPagSca (Codice, Riga, TipSca, TipEff, Giorni, PercRata, PercIVA) "
                        "VALUES ('R2', ?, 0, 1, ?, ?, ?)"),
                    {r, 30 * r, Amount::fromUnits(50), Amount::fromUnits(50)});
        c->exec(QStringLiteral(
                    "INSERT INTO Ricevute (Anno, Tipo, IvaReg, NumReg, DataReg, CliFor, NumPN, Descrizione, "
                    "Imponibile, ImportoIVA, ImportoIVASP, Totale, ImportoBollo, CodPag, IBAN) VALUES (2025, "
                    "'F', 3, 1, ?, 1, 0, 'Servizi', ?, ?, 0, ?, 0, 'R2', 'IT60X0542811101000000123456')"),
                {QDate(2025, 3, 1), cinque * kRigheFPA, *Amount::parseC(u"550"), *Amount::parseC(u"3050")});
        for (int i = 1; i <= kRigheFPA; ++i)
            c->exec(
                QStringLiteral("INSERT INTO RicevuteRighe (Anno, Tipo, IvaReg, NumReg, Descrizione, CodIVA, "
                               "Importo) VALUES (2025, 'F', 3, 1, ?, '22', ?)"),
                {QStringLiteral("Prestazione di assistenza numero %1").arg(i), cinque});
        t.commit();
    }
    if (kind != DbKind::File) c->exec(QStringLiteral("ANALYZE"));
    RunState& r = Globale::Run();
    r.cnAzienda = std::move(c);
    r.AnnoCorrente = 2025;
    // The entity's own identity is set in the global object in memory, not in the Ente table. It
    // outlives this benchmark; the window benchmarks start by putting a new claEnte in its place.
    claEnte& ente = Globale::Ente();
    ente.CodFisc = ente.Piva = QStringLiteral("01234567897");
    ente.RagSoc = QStringLiteral("Comune");
    return e;
}

// The keyed reads by hand: every column of the head, rows, customer, terms and rules.
double lettureMs() {
    QElapsedTimer t;
    t.start();
    db::Connection& c = *Globale::Run().cnAzienda;
    // Runs a statement and reads each column of each row, so the hand-made side pays for fetching
    // the values and not just for executing. The query is closed when the helper returns, inside
    // the timed part.
    auto leggi = [&](const QString& sql, const QVariantList& binds) {
        db::Query q = c.query(sql, binds);
        while (q.next())
            for (int k = 0; k < q.columnCount(); ++k) benchmark::DoNotOptimize(q.value(k));
    };
    // The values stand in the order of the question marks in the two statements that use them:
    // year, type, register, number.
    const QVariantList chiave{2025, QStringLiteral("F"), 3, 1};
    leggi(QStringLiteral("SELECT * FROM Ricevute WHERE Anno = ? AND Tipo = ? AND IvaReg = ? AND NumReg = ?"),
          chiave);
    leggi(QStringLiteral(
              "SELECT * FROM RicevuteRighe WHERE Anno = ? AND Tipo = ? AND IvaReg = ? AND NumReg = ?"),
          chiave);
    leggi(QStringLiteral("SELECT * FROM CliFor WHERE Codice = ?"), {1});
    leggi(QStringLiteral("SELECT * FROM TabPag WHERE Codice = ?"), {QStringLiteral("R2")});
    leggi(QStringLiteral("SELECT * FROM TabPagSca WHERE Codice = ? ORDER BY Riga"), {QStringLiteral("R2")});
    return double(t.nsecsElapsed()) / 1e6;
}

// One generation up to the writer; -1 when it failed.
double generaMs() {
    QElapsedTimer t;
    t.start();
    // A failure gives -1, which no measured time can be, so the caller can test for a negative
    // value.
    if (!frmFatture::GeneraFatturaPA(3, QStringLiteral("F"), 1, true)) return -1;
    return double(t.nsecsElapsed()) / 1e6;
}

void generaFatturaPA(benchmark::State& state, DbKind kind) {
    std::unique_ptr<Ente> e = enteFPA(kind);
    if (!e) {
        state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
        return;
    }
    auto fe = std::make_shared<testing_servizi::FatturaElettronica>();
    int linee = 0;
    // Takes the place of the writer: it notes how many lines the finished object holds and reports
    // success. It keeps a reference to linee, so linee has to live as long as generations are run.
    fe->genera = [&linee](claFPA& f, bool, bool, int) {
        linee = f.Documenti.Item(1).Dettagli.Count();
        return true;
    };
    // Declared at function level so that the double stays in use for the first generation and for
    // all the rounds.
    Servizi::InUso<ServiziFatturaElettronica> uso(fe);
    // The first generation takes the progressive; the rounds generate again.
    if (generaMs() < 0 || linee != kRigheFPA) {
        // Reached when the generation fails or when the writer got a number of lines other than
        // 500. The second test guards the measure itself: a shorter document, or a generation that
        // never came to the writer, would give a flattering time.
        state.SkipWithError("the generation failed");
        Globale::Run().cnAzienda.reset();
        return;
    }
    (void)lettureMs();
    std::vector<double> letture, genera, rapporti;
    for (auto _ : state) {
        for (int round = 0; round < 21; ++round) {
            letture.push_back(lettureMs());
            genera.push_back(generaMs());
            rapporti.push_back(genera.back() / letture.back());
        }
    }
    state.counters["letture_ms"] = median(letture);
    state.counters["genera_ms"] = median(genera);
    state.counters["ratio"] = median(rapporti);
    std::fprintf(stderr, "%s: GeneraFatturaPA %.2f ms, keyed reads %.2f ms: %.2fx (%d lines)\n",
                 kind == DbKind::File ? "SQLite" : "PostgreSQL", median(genera), median(letture),
                 median(rapporti), linee);
    Globale::Run().cnAzienda.reset();
}

void BM_GeneraFatturaPASqlite(benchmark::State& s) {
    generaFatturaPA(s, DbKind::File);
}
void BM_GeneraFatturaPAPostgres(benchmark::State& s) {
    generaFatturaPA(s, DbKind::Server);
}
BENCHMARK(BM_GeneraFatturaPASqlite)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GeneraFatturaPAPostgres)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

namespace {

// Every question answered Yes, every message kept (the last one shown on a skip).
class SempreSiFatture : public Prompt {
  protected:
    // Keeps the text and answers without showing a dialog, so the run can't stop waiting for a
    // user. Questions with Yes and No get Yes, all other button sets get Ok.
    Answer ask(const QString& testo, Buttons b, Icon, const QString&, std::optional<Answer>) override {
        ultimo = testo;
        return b == Buttons::YesNo ? Answer::Yes : Answer::Ok;
    }
    std::optional<QString> askText(const QString&, const QString&, const QString&, bool) override {
        return std::nullopt;
    }

  public:
    // Static because the object is handed over to Seams and the benchmark keeps no pointer to it;
    // the text can still be read when a skip is reported.
    static inline QString ultimo;
};

// The invoices window on the benchmark's entity, its list found; null without a server.
struct Finestra {
    // The entity comes before the window because members are destroyed in reverse order: the
    // window goes first and the directory under its database last.
    std::unique_ptr<Ente> e;
    std::unique_ptr<frmFatture> f;
};
std::unique_ptr<Finestra> finestra(benchmark::State& state, DbKind kind) {
    auto w = std::make_unique<Finestra>();
    w->e = ente(kind);
    if (!w->e) {
        state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
        return nullptr;
    }
    // The user, the entity, the fiscal year, the prompt and the clock are all set before the
    // window is built, so its constructor and the search already find them.
    RunState& r = Globale::Run();
    r.UtenteCorrente.Nome = QStringLiteral("anna");
    r.UtenteCorrente.FlAdmin = true;
    // A new object first, so that nothing set by an earlier benchmark carries over.
    Globale::Ente() = claEnte();
    Globale::Ente().GestIVA = QStringLiteral("S");
    Globale::Esercizio() = claEsercizio();
    Globale::Esercizio().Stato = QStringLiteral("A");
    Seams::setPrompt(std::make_unique<SempreSiFatture>());
    // A fixed date in the year of the documents, nine days after theirs, makes the window behave
    // the same whenever the benchmark is run.
    Seams::setClock(std::make_unique<FixedClock>(QDateTime(QDate(2025, 3, 10), QTime(9, 0))));
    w->f = std::make_unique<frmFatture>();
    w->f->resize(1366, 768);
    w->f->show();
    // Lets the events raised by showing the window be handled before the search is started; the
    // same is done after the search, so no work is left over for the timed part.
    QCoreApplication::processEvents();
    w->f->Toolbar_ButtonClick(QStringLiteral("Trova"));
    QCoreApplication::processEvents();
    return w;
}

// The list's row of a document of register 3; an empty row when not listed.
GridRow rigaElenco(frmFatture& f, int numero) {
    // Walks the list from the top and compares NumReg alone, which is enough because the entity
    // has one year, one type and one register. Documents 1 and 2 are found among the first rows; a
    // number not in the list costs a walk through all of it.
    GridBuffer& b = f.dbgRicerche()->model().buffer();
    for (int i = 0; i < b.topRowCount(); ++i) {
        GridRow r = b.topRow(i);
        if (r.value(QStringLiteral("NumReg")).toInt() == numero) return r;
    }
    return {};
}

// The order matters: the window is closed and destroyed while its connection is still open, then
// the connection goes, then the globals return to empty objects. The temporary directory stays
// until the caller's w is destroyed.
void chiudiFinestra(std::unique_ptr<Finestra>& w) {
    w->f->close();
    w->f.reset();
    Globale::Run().cnAzienda.reset();
    Globale::Ente() = claEnte();
    Globale::Esercizio() = claEsercizio();
}

// The keyed reads of the editor by hand: head, rows, customer and the VAT summary.
double lettureEditorMs() {
    QElapsedTimer t;
    t.start();
    db::Connection& c = *Globale::Run().cnAzienda;
    auto leggi = [&](const QString& sql, const QVariantList& binds) {
        db::Query q = c.query(sql, binds);
        while (q.next())
            for (int k = 0; k < q.columnCount(); ++k) benchmark::DoNotOptimize(q.value(k));
    };
    const QVariantList chiave{2025, QStringLiteral("F"), 3, 1};
    leggi(QStringLiteral("SELECT * FROM Ricevute WHERE Anno = ? AND Tipo = ? AND IvaReg = ? AND NumReg = ?"),
          chiave);
    leggi(
        QStringLiteral("SELECT * FROM RicevuteRighe WHERE Anno = ? AND Tipo = ? AND IvaReg = ? AND NumReg = "
                       "? ORDER BY Progressivo"),
        chiave);
    // Document 1 belongs to customer 2, by the (i % 5000) + 1 of the seeding.
    leggi(QStringLiteral("SELECT * FROM CliFor WHERE Codice = ?"), {2});
    // The summary groups by VAT code; all rows of document 1 carry code 22, so it returns a single
    // line with their sum.
    leggi(QStringLiteral(
              "SELECT RicevuteRighe.CodIVA, TabIvaCod.Descrizione, TabIvaCod.Aliquota, "
              "SUM(RicevuteRighe.Importo) FROM RicevuteRighe LEFT JOIN TabIvaCod ON TabIvaCod.Codice = "
              "RicevuteRighe.CodIVA WHERE RicevuteRighe.Anno = ? AND RicevuteRighe.Tipo = ? AND "
              "RicevuteRighe.IvaReg = ? AND RicevuteRighe.NumReg = ? GROUP BY RicevuteRighe.CodIVA, "
              "TabIvaCod.Descrizione, TabIvaCod.Aliquota"),
          chiave);
    return double(t.nsecsElapsed()) / 1e6;
}

void apriDocumento(benchmark::State& state, DbKind kind) {
    std::unique_ptr<Finestra> w = finestra(state, kind);
    if (!w) return;
    frmFatture& f = *w->f;
    // Opens document 1 from its list row and goes back to the list, so that each call starts from
    // the same state. The row is looked up before the clock starts; -1 means that it isn't there.
    auto apri = [&]() -> double {
        const GridRow r = rigaElenco(f, 1);
        if (!r.isValid()) return -1;
        QElapsedTimer t;
        t.start();
        f.ApriDocumento(r);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        // Back to the list, off the clock.
        f.Toolbar_ButtonClick(QStringLiteral("Annulla"));
        // Works off the events left by the return to the list, so they don't fall into the next
        // timed reading.
        QCoreApplication::processEvents();
        return ms;
    };
    // This first opening is both the check that the document is listed and the warm-up of the
    // window's side.
    if (apri() < 0) {
        state.SkipWithError("document 1 is not listed");
        return chiudiFinestra(w);
    }
    (void)lettureEditorMs();
    std::vector<double> letture, editor, rapporti;
    // More rounds from the environment (SORVANE_BENCH_GIRI), to profile the opening.
    const int giri = std::max(21, qEnvironmentVariableIntValue("SORVANE_BENCH_GIRI"));
    for (auto _ : state) {
        for (int round = 0; round < giri; ++round) {
            letture.push_back(lettureEditorMs());
            editor.push_back(apri());
            rapporti.push_back(editor.back() / letture.back());
        }
    }
    state.counters["letture_ms"] = median(letture);
    state.counters["editor_ms"] = median(editor);
    state.counters["ratio"] = median(rapporti);
    std::fprintf(stderr, "%s: editor filled from the list %.2f ms, keyed reads %.2f ms: %.2fx\n",
                 kind == DbKind::File ? "SQLite" : "PostgreSQL", median(editor), median(letture),
                 median(rapporti));
    chiudiFinestra(w);
}

void BM_ApriDocumentoSqlite(benchmark::State& s) {
    apriDocumento(s, DbKind::File);
}
void BM_ApriDocumentoPostgres(benchmark::State& s) {
    apriDocumento(s, DbKind::Server);
}
BENCHMARK(BM_ApriDocumentoSqlite)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ApriDocumentoPostgres)->Unit(benchmark::kMillisecond)->Iterations(1);

// The row insert and head update by hand, in one transaction; the row removed
// and the head put back after, off the clock.
double rigaAManoMs() {
    db::Connection& c = *Globale::Run().cnAzienda;
    QElapsedTimer t;
    t.start();
    {
        // The block ends the transaction object before the clock is read, so the commit and its
        // release are both counted.
        db::Transaction tr(c);
        c.exec(QStringLiteral("INSERT INTO RicevuteRighe (Anno, Tipo, IvaReg, NumReg, Codice, Descrizione, "
                              "CodIVA, Importo) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
               {2025, QStringLiteral("F"), 3, 2, QStringLiteral("P1"), QStringLiteral("Servizio P1"),
                QStringLiteral("22"), QVariant::fromValue(Amount::fromUnits(5))});
        // The figures are those of the document with its 200th row: 199 rows of 5 plus this one
        // make 1000, VAT at 22% is 220, the total 1220.
        c.exec(QStringLiteral(
                   "UPDATE Ricevute SET Imponibile = ?, ImportoIVA = ?, ImportoIVASP = ?, Totale = "
                   "?, TotaleInLettere = ?, ImportoBollo = ? WHERE Anno = ? AND Tipo = ? AND IvaReg = "
                   "? AND NumReg = ?"),
               {QVariant::fromValue(Amount::fromUnits(1000)), QVariant::fromValue(Amount::fromUnits(220)),
                QVariant::fromValue(Amount()), QVariant::fromValue(Amount::fromUnits(1220)),
                QStringLiteral("milleduecentoventi/00"), QVariant::fromValue(Amount()), 2025,
                QStringLiteral("F"), 3, 2});
        tr.commit();
    }
    const double ms = double(t.nsecsElapsed()) / 1e6;
    // The row just inserted is found as the one with the highest Progressivo. Taking it out brings
    // the document back to 199 rows, so the next store, by hand or from the grid, is again that of
    // the 200th.
    c.exec(QStringLiteral(
        "DELETE FROM RicevuteRighe WHERE Anno = 2025 AND Tipo = 'F' AND IvaReg = 3 AND "
        "NumReg = 2 AND Progressivo = (SELECT MAX(Progressivo) FROM RicevuteRighe WHERE Anno = "
        "2025 AND Tipo = 'F' AND IvaReg = 3 AND NumReg = 2)"));
    return ms;
}

void rigaDuecento(benchmark::State& state, DbKind kind) {
    std::unique_ptr<Finestra> w = finestra(state, kind);
    if (!w) return;
    frmFatture& f = *w->f;
    const GridRow elenco = rigaElenco(f, 2);
    if (!elenco.isValid()) {
        state.SkipWithError("document 2 is not listed");
        return chiudiFinestra(w);
    }
    // The editor stays open on document 2 for the whole benchmark; only its last row comes and
    // goes.
    f.ApriDocumento(elenco);
    QCoreApplication::processEvents();
    Grid* g = f.dbgElencoPrestazioni();
    GridBuffer& b = g->model().buffer();
    // The 200th row typed, then stored: the clock runs over the store; the row is
    // deleted through the grid after, off the clock, so each round stores the 200th.
    auto riga = [&]() -> double {
        // The values are written with events, as typing would do, so the window's handlers run for
        // each field; that work is done before the clock starts.
        GridRow r = g->addRow();
        (void)r.write(QStringLiteral("Codice"), QStringLiteral("P1"), GridWrite::WithEvents);
        (void)r.write(QStringLiteral("Descrizione"), QStringLiteral("Servizio P1"), GridWrite::WithEvents);
        (void)r.write(QStringLiteral("Importo"), QVariant::fromValue(Amount::fromUnits(5)),
                      GridWrite::WithEvents);
        (void)r.write(QStringLiteral("CodIVA"), QStringLiteral("22"), GridWrite::WithEvents);
        g->setActiveCell(r);
        QElapsedTimer t;
        t.start();
        // The one timed call. What the window does in answer to the store, the totals and the
        // saving of the head, is inside it.
        const bool scritta = b.updateRow(r);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (!scritta) return -1;
        if (!b.deleteRows({r})) return -2;
        QCoreApplication::processEvents();
        return ms;
    };
    const double prima = riga();
    // Counted in the database and not in the grid, to prove that the trial row was really deleted
    // there: 199 rows must be left. If one stayed behind, the later rounds would store the 201st
    // row and beyond.
    const qint64 righe = Globale::Run().cnAzienda->scalarInt(QStringLiteral(
        "SELECT COUNT(*) FROM RicevuteRighe WHERE Anno = 2025 AND Tipo = 'F' AND IvaReg = 3 AND "
        "NumReg = 2"));
    if (prima < 0 || righe != kRighe - 1) {
        // Static so that the text outlives the call that receives its pointer. It is assigned on
        // its own line because a static initialiser runs only once, and both database kinds may
        // come through here.
        static std::string errore;
        errore = (QStringLiteral("the row was not stored and removed (%1, %2 rows): ").arg(prima).arg(righe) +
                  SempreSiFatture::ultimo)
                     .toStdString();
        state.SkipWithError(errore.c_str());
        return chiudiFinestra(w);
    }
    (void)rigaAManoMs();
    std::vector<double> mano, finestraMs, rapporti;
    for (auto _ : state) {
        for (int round = 0; round < 21; ++round) {
            // Each side leaves the document at 199 rows, so the one that runs second starts from
            // the same number of rows as the first.
            mano.push_back(rigaAManoMs());
            finestraMs.push_back(riga());
            rapporti.push_back(finestraMs.back() / mano.back());
        }
    }
    state.counters["mano_ms"] = median(mano);
    state.counters["finestra_ms"] = median(finestraMs);
    state.counters["ratio"] = median(rapporti);
    std::fprintf(stderr, "%s: 200th row stored from the grid %.2f ms, by hand %.2f ms: %.2fx\n",
                 kind == DbKind::File ? "SQLite" : "PostgreSQL", median(finestraMs), median(mano),
                 median(rapporti));
    // Takes down the window and the connection and empties the globals, so the benchmark that
    // follows starts clean.
    chiudiFinestra(w);
}

void BM_RigaDuecentoSqlite(benchmark::State& s) {
    rigaDuecento(s, DbKind::File);
}
void BM_RigaDuecentoPostgres(benchmark::State& s) {
    rigaDuecento(s, DbKind::Server);
}
BENCHMARK(BM_RigaDuecentoSqlite)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RigaDuecentoPostgres)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
