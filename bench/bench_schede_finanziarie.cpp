// The financial ledger cards (report 21) and the cash funds (report 45), on
// both kinds.
//
// Report 21 by item over 2,000 chapters with 100,000 and 1,000,000 commitment
// rows of the year, built (the budget engine's figures included) and written to
// a PDF file: linear in the movements (the larger within 12 times the smaller).
// Its query read and laid out to a page-counting sink, against the same query
// by hand with a prepared statement: within 3 times.
//
// Report 45 over 100,000 and 1,000,000 journal rows on two cash accounts:
// built (the cash accounts' balances into TmpBilVer) and written to a PDF file,
// linear in the rows; its data (the balances computed, the report's query and
// subreport read) against the balances' statement and the orders' read by hand:
// within 3 times.

#include "bench/BenchServer.h"
#include "common/db/Db.h"
#include "common/report/LavoroStampa.h"
#include "common/run/RunState.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/values/Amount.h"
#include "common/widgets/EseguiStampa.h"
#include "reports_financial/DettaglioDelBilancio.h"
#include "reports_financial/SituazioniFinanziarie.h"

#include <benchmark/benchmark.h>
#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;

// N appears in no field. It makes each size a type of its own, so that the archives of 100,000 and
// 1,000,000 rows are distinct types for bench::entePerTipo.
template <int N>
struct EnteSchede {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// The insert into ImpegniRighe repeats this number as a literal in its SQL (i % 2000), so the two
// must change together. A multiple of 100 keeps the categories full, at 100 chapters each.
constexpr int kCapitoli = 2000;

// 2,000 expense chapters of 20 categories, one item each with its budget; N
// commitments of one row spread over the items.
template <int N>
EnteSchede<N>* enteSchede(DbKind kind) {
    return bench::entePerTipo<
        EnteSchede<N>>(kind, u"SorvaneBenchSchedeFin%1"_s.arg(N), [](db::Connection& c) {
        // Numeri feeds both the chapters and the commitments, so it needs the larger of the two
        // counts. The statements below cut it to size with i < ?.
        bench::tabellaNumeri(c, N > kCapitoli ? N : kCapitoli);
        // Integer division spreads the numbers: i = 0 gives category 1, chapter 1, and i = 1999
        // gives category 20, chapter 100. These rows have Voce 0 and stand for the chapter itself;
        // the next insert adds its item with Voce 1.
        c.exec(
            u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura) "
            u"SELECT 'U', 1, i / 100 + 1, i % 100 + 1, 0, 'Capitolo', 'A' FROM Numeri WHERE i < ?"_s,
            {kCapitoli});
        c.exec(
            u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura) "
            u"SELECT 'U', 1, i / 100 + 1, i % 100 + 1, 1, 'Voce', 'A' FROM Numeri WHERE i < ?"_s,
            {kCapitoli});
        // The budget goes on the Voce 1 rows, the same ones the commitments point to. Values bind
        // in the order of the question marks: the two amounts, then the limit.
        c.exec(
            u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, CodCdR, CodUPB, "
            u"Importo, "
            u"ImpCassa) SELECT 2025, 'U', 1, i / 100 + 1, i % 100 + 1, 1, 0, 0, ?, ? FROM Numeri WHERE i < ?"_s,
            {Amount::fromUnits(100000), Amount::fromUnits(100000), kCapitoli});
        c.exec(u"INSERT INTO CliFor (Codice, RagSoc) VALUES (1, 'Fornitore')"_s);
        c.exec(
            u"INSERT INTO Impegni (Anno, NumReg, DataReg, Descrizione, FlResiduo, FlChiuso, CliFor, Stato) "
            u"SELECT 2025, i + 1, ?, 'Fornitura', ?, ?, 1, 'P' FROM Numeri WHERE i < ?"_s,
            {QDate(2025, 3, 1), false, false, N});
        // Commitment i falls on item i % 2000: i = 2150 gives 150, hence category 2, chapter 51.
        // The chapter can use i % 100 directly because 2000 is a multiple of 100. Each item gets
        // 50 rows at N = 100,000 and 500 at 1,000,000, so the number of cards stays the same while
        // their length grows.
        c.exec(
            u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, "
            u"CodCdR, CodUPB, DataImp, AnnoComp, Impegnato, FlChiuso) SELECT 2025, i + 1, 1, 'U', 1, "
            u"(i % 2000) / 100 + 1, i % 100 + 1, 1, 0, 0, ?, 2025, ?, ? FROM Numeri WHERE i < ?"_s,
            {QDate(2025, 3, 1), Amount::fromCents(12345), false, N});
        c.exec(u"DROP TABLE Numeri"_s);
    });
}

// Makes the archive of this size and kind the current one for the run. On false the state is
// already marked as skipped, so the caller must return at once without entering its loop.
template <int N>
bool apriSchede(benchmark::State& state) {
    EnteSchede<N>* e = enteSchede<N>(DbKind(state.range(0)));
    if (!e) {
        state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
        return false;
    }
    Globale::Run().cnAzienda = db::Connection::open(e->opzioni);
    // Must match the year written by enteSchede and the one in opzioniSchede.
    Globale::Run().AnnoCorrente = 2025;
    return true;
}

OpzioniStampa opzioniSchede() {
    OpzioniStampa o;
    o.Nome = DettaglioDelBilancio::kSchedeFinanziarie;
    o.Anno = 2025;
    o.spunte = {{u"chkVoci"_s, true}, {u"chkUscite"_s, true}, {u"chkDettagliMov"_s, true}};
    return o;
}

template <int N>
void BM_SchedeFinanziariePdf(benchmark::State& state) {
    if (!apriSchede<N>(state)) return;
    // Stands in for the user while the report runs, and keeps the texts shown to it, which become
    // the error message if printing fails.
    UseScriptedPrompt prompt;
    QTemporaryDir dir;
    for (auto _ : state) {
        // Built inside the loop so that the budget engine's figures are part of the measured time.
        // BM_SchedeFinanziarieQuery builds before its loop to leave them out. Check the type
        // first: e.lavoro is used only when the outcome is Lavoro.
        const EsitoCostruttore e = DettaglioDelBilancio::StampaDettaglioDelBilancio(opzioniSchede(), {});
        if (e.tipo != EsitoCostruttore::Tipo::Lavoro) return state.SkipWithError("not built");
        const Stampe::EsitoStampa s =
            Stampe::EseguiStampa(e.lavoro, Stampe::Destinazione::Pdf, dir.filePath(u"schede.pdf"_s));
        if (!s.eseguita) return state.SkipWithError(prompt->texts().join(u" | "_s).toStdString().c_str());
        state.counters["pagine"] = s.pagine.pages;
    }
}

// Receives the laid out pages and drops their content, so a run pays for reading and layout but
// not for writing a PDF.
class Pagine : public report::PageSink {
  public:
    void page(const report::PageContent&) override { ++n; }
    int n = 0;
};

// The report's query read and its formulas evaluated, the budget figures
// already computed.
template <int N>
void BM_SchedeFinanziarieQuery(benchmark::State& state) {
    if (!apriSchede<N>(state)) return;
    UseScriptedPrompt prompt;
    const EsitoCostruttore e = DettaglioDelBilancio::StampaDettaglioDelBilancio(opzioniSchede(), {});
    if (e.tipo != EsitoCostruttore::Tipo::Lavoro) return state.SkipWithError("not built");
    for (auto _ : state) {
        QString motivo;
        // Prepared again at each pass, so every run starts from a new report. A null result comes
        // with its reason in motivo.
        const std::unique_ptr<report::Report> r = Stampe::PreparaLavoro(e.lavoro, motivo);
        if (!r) return state.SkipWithError(motivo.toStdString().c_str());
        Pagine p;
        r->run(p);
        benchmark::DoNotOptimize(p.n);
    }
}

// Reads every column of every row of a prepared statement.
qint64 leggiTutto(QSqlQuery& q) {
    // The query must already have been executed, since the column count is taken from its result.
    // The count is read once, outside the row loop.
    const int colonne = q.record().count();
    qint64 righe = 0;
    while (q.next()) {
        // Fetching each value makes the driver convert it; moving through the rows alone would
        // leave that cost out.
        for (int i = 0; i < colonne; ++i) benchmark::DoNotOptimize(q.value(i));
        ++righe;
    }
    return righe;
}

template <int N>
void BM_SchedeFinanziarieQueryAMano(benchmark::State& state) {
    if (!apriSchede<N>(state)) return;
    UseScriptedPrompt prompt;
    const EsitoCostruttore e = DettaglioDelBilancio::StampaDettaglioDelBilancio(opzioniSchede(), {});
    if (e.tipo != EsitoCostruttore::Tipo::Lavoro) return state.SkipWithError("not built");
    QString motivo;
    const std::unique_ptr<report::Report> r = Stampe::PreparaLavoro(e.lavoro, motivo);
    if (!r) return state.SkipWithError(motivo.toStdString().c_str());
    // The SQL comes from the prepared report, so both sides of the comparison run the same text.
    // The report itself is never run here, and its preparation stays outside the loop.
    const QString sql = r->sourceSql();
    db::Connection& c = *Globale::Run().cnAzienda;
    for (auto _ : state) {
        QSqlQuery q(c.database());
        // Has to come before prepare and exec to take effect. It spares the driver from keeping
        // rows already passed.
        q.setForwardOnly(true);
        q.prepare(sql);
        if (!q.exec()) return state.SkipWithError("query");
        state.counters["righe"] = double(leggiTutto(q));
    }
}

// The same fields as EnteSchede, but a separate type, so that the two archives stay apart even at
// the same N.
template <int N>
struct EnteCassa {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// Two cash accounts and a counterpart; N / 2 journal entries of two rows each
// through the year, and N / 100 payment orders on the cash accounts.
template <int N>
EnteCassa<N>* enteCassa(DbKind kind) {
    return bench::entePerTipo<EnteCassa<N>>(kind, u"SorvaneBenchSitCassa%1"_s.arg(N), [](db::Connection& c) {
        // FlCassa is 1 on the two cash accounts and 0 on the counterpart, which is how the query
        // by hand leaves out the counterpart's rows.
        c.exec(
            u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, FlCassa) VALUES "
            u"(1, 1, 1, 'Cassa', 1), (1, 1, 2, 'Banca', 1), (3, 1, 1, 'Fornitori', 0)"_s);
        // Half of N, because each number produces two journal rows: N = 100,000 gives 50,000
        // entries and 100,000 rows.
        bench::tabellaNumeri(c, N / 2);
        c.exec(
            u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Causale) SELECT 2025, i + 1, ?, 'PG' FROM "
            u"Numeri"_s,
            {QDate(2025, 6, 1)});
        // The debit side alternates between the cash accounts: an even i goes to Partita 1, an odd
        // one to Partita 2. At N = 100,000 each receives 25,000 rows of 10.00.
        c.exec(
            u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, Segno, Importo) SELECT "
            u"2025, i + 1, 1, 1, 1, i % 2 + 1, 'D', ? FROM Numeri"_s,
            {Amount::fromCents(1000)});
        c.exec(
            u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, Segno, Importo) SELECT "
            u"2025, i + 1, 2, 3, 1, 1, 'A', ? FROM Numeri"_s,
            {Amount::fromCents(1000)});
        // One number in fifty out of N / 2 gives N / 100 orders: 1,000 at N = 100,000, numbered 1,
        // 51, 101 and so on.
        c.exec(
            u"INSERT INTO Mandati (Anno, Serie, NumReg, DataReg, Totale, Mastro, Conto, Partita) SELECT "
            u"2025, 1, "
            u"i + 1, ?, ?, 1, 1, i % 2 + 1 FROM Numeri WHERE i % 50 = 0"_s,
            {QDate(2025, 6, 1), Amount::fromCents(500)});
        c.exec(u"DROP TABLE Numeri"_s);
    });
}

template <int N>
bool apriCassa(benchmark::State& state) {
    EnteCassa<N>* e = enteCassa<N>(DbKind(state.range(0)));
    if (!e) {
        state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
        return false;
    }
    Globale::Run().cnAzienda = db::Connection::open(e->opzioni);
    Globale::Run().AnnoCorrente = 2025;
    return true;
}

OpzioniStampa opzioniCassa() {
    OpzioniStampa o;
    o.Nome = 45;
    o.Anno = 2025;
    o.spunte = {{u"chkSitFin"_s, true}, {u"chkSitPatr"_s, true}};
    // The period has to contain 1 June 2025, the date enteCassa gives to entries and orders.
    // BM_SitCassaDatiAMano binds the same two limits as dates.
    o.testi = {{u"txtDataDal_1"_s, u"01/01/2025"_s}, {u"txtDataAl_1"_s, u"31/12/2025"_s}};
    return o;
}

template <int N>
void BM_SitCassaPdf(benchmark::State& state) {
    if (!apriCassa<N>(state)) return;
    UseScriptedPrompt prompt;
    QTemporaryDir dir;
    for (auto _ : state) {
        const EsitoCostruttore e = SituazioniFinanziarie::StampaSitCassa(opzioniCassa(), {});
        if (e.tipo != EsitoCostruttore::Tipo::Lavoro) return state.SkipWithError("not built");
        if (!Stampe::EseguiStampa(e.lavoro, Stampe::Destinazione::Pdf, dir.filePath(u"cassa.pdf"_s)).eseguita)
            return state.SkipWithError(prompt->texts().join(u" | "_s).toStdString().c_str());
    }
}

// The balances computed and the report with its subreport read and laid out.
template <int N>
void BM_SitCassaDati(benchmark::State& state) {
    if (!apriCassa<N>(state)) return;
    UseScriptedPrompt prompt;
    for (auto _ : state) {
        // Inside the loop, unlike in BM_SchedeFinanziarieQuery, because computing the balances is
        // part of what is compared with the statements by hand.
        const EsitoCostruttore e = SituazioniFinanziarie::StampaSitCassa(opzioniCassa(), {});
        if (e.tipo != EsitoCostruttore::Tipo::Lavoro) return state.SkipWithError("not built");
        QString motivo;
        const std::unique_ptr<report::Report> r = Stampe::PreparaLavoro(e.lavoro, motivo);
        if (!r) return state.SkipWithError(motivo.toStdString().c_str());
        Pagine p;
        r->run(p);
        benchmark::DoNotOptimize(p.n);
    }
}

// The cash accounts' sums of the period and the orders on them, by hand.
template <int N>
void BM_SitCassaDatiAMano(benchmark::State& state) {
    if (!apriCassa<N>(state)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    for (auto _ : state) {
        QSqlQuery q(c.database());
        q.setForwardOnly(true);
        // The first sum takes 'BA' entries with their sign and is 0 here, since the archive holds
        // only 'PG'. The other two add debits and credits: at N = 100,000 each cash account gives
        // 250,000.00 and 0.
        q.prepare(
            u"SELECT R.Mastro, R.Conto, R.Partita, SUM(CASE WHEN T.Causale = 'BA' THEN CASE WHEN R.Segno = "
            u"'D' THEN R.Importo ELSE -R.Importo END ELSE 0 END), SUM(CASE WHEN R.Segno = 'D' THEN R.Importo "
            u"ELSE 0 END), SUM(CASE WHEN R.Segno = 'A' THEN R.Importo ELSE 0 END) FROM PrimaNotaRighe R JOIN "
            u"PrimaNotaTesta T ON T.Anno = R.Anno AND T.NumReg = R.NumReg JOIN PianoDeiContiEP P ON "
            u"P.Mastro = R.Mastro AND P.Conto = R.Conto AND P.Partita = R.Partita WHERE R.Anno = ? AND "
            u"T.DataReg >= ? AND T.DataReg <= ? AND P.FlCassa <> 0 GROUP BY R.Mastro, R.Conto, R.Partita"_s);
        // Bound by position, so the order must follow the question marks: year, first day, last
        // day.
        for (const QVariant& v : {QVariant(2025), QVariant(QDate(2025, 1, 1)), QVariant(QDate(2025, 12, 31))})
            q.addBindValue(v);
        if (!q.exec()) return state.SkipWithError("query");
        leggiTutto(q);
        // The same query object is used again, so the sums must be read to the end first:
        // preparing a new statement discards the current result.
        q.prepare(
            u"SELECT Mandati.DataReg, Mandati.Totale, P.Descrizione FROM Mandati JOIN PianoDeiContiEP P ON "
            u"P.Mastro = Mandati.Mastro AND P.Conto = Mandati.Conto AND P.Partita = Mandati.Partita WHERE "
            u"Mandati.Anno = ?"_s);
        q.addBindValue(2025);
        if (!q.exec()) return state.SkipWithError("query");
        leggiTutto(q);
    }
}

// One iteration per repetition keeps the library from repeating a long report to fill its minimum
// time. Three repetitions still show the spread, and each one calls the benchmark function again,
// including its setup before the loop.
void Tipi(benchmark::internal::Benchmark* b) {
    b->Arg(int(DbKind::File))
        ->Arg(int(DbKind::Server))
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(3);
}

}  // namespace

// The size is a template argument because the archive type depends on it, while the database kind
// arrives at run time through Tipi. Each pair of lines gives the two times whose ratio shows the
// growth with the rows.
BENCHMARK(BM_SchedeFinanziariePdf<100000>)->Apply(Tipi);
BENCHMARK(BM_SchedeFinanziariePdf<1000000>)->Apply(Tipi);
BENCHMARK(BM_SchedeFinanziarieQuery<100000>)->Apply(Tipi);
BENCHMARK(BM_SchedeFinanziarieQuery<1000000>)->Apply(Tipi);
BENCHMARK(BM_SchedeFinanziarieQueryAMano<100000>)->Apply(Tipi);
BENCHMARK(BM_SchedeFinanziarieQueryAMano<1000000>)->Apply(Tipi);
BENCHMARK(BM_SitCassaPdf<100000>)->Apply(Tipi);
BENCHMARK(BM_SitCassaPdf<1000000>)->Apply(Tipi);
BENCHMARK(BM_SitCassaDati<100000>)->Apply(Tipi);
BENCHMARK(BM_SitCassaDati<1000000>)->Apply(Tipi);
BENCHMARK(BM_SitCassaDatiAMano<100000>)->Apply(Tipi);
BENCHMARK(BM_SitCassaDatiAMano<1000000>)->Apply(Tipi);
