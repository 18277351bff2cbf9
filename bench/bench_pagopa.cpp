// The PagoPA bookkeeping the accounting runs inside its saves, and the bulk
// update of the positions:
// - BM_PagoPaInterattivo: what a journal save or delete asks for one payment
//   (AggiornaPagoPaVersamenti: its collection rows, the payment, its position and
//   its flow) and an assessment's closing asks for one position
//   (ControllaPagoPaRiga), against the same statements written by hand, each
//   round timing both and taking its own ratio (counters pagopa_ms, mano_ms,
//   ratio, medians of the rounds), on years of 10,000 and 1,000,000 payments
//   (reporting flows of 100 payments, one position and one collection-order row
//   per payment): within 2 times at both sizes, and pagopa_ms at 1,000,000
//   within 1.3 times pagopa_ms at 10,000;
// - BM_PagoPaAggiornaPD: AggiornaPD over 10,000 and 100,000 positions against
//   one set-based UPDATE ... FROM (SELECT ... GROUP BY) written by hand
//   (counters pd_ms, mano_ms, ratio): within 3 times, and 10 times the
//   positions within 12 times the time.
// - BM_PagoPaControllaEC: the check of a bank statement of 1,000 and 10,000
//   movements (one settlement flow of two payments each, over 20,000 payments)
//   against the same read of the file, keyed sums and work-table inserts written
//   by hand (counters ec_ms, mano_ms, ratio): within 3 times, and 10 times the
//   rows within 12 times the time;
// - BM_PagoPaContabilizzaVersamenti: the check of a flow of 1,000 and 10,000
//   payments in state "I" (one position and one assessment each; the collections
//   posting answers at once) against its statements by hand: the position by
//   IUV, its assessments, their amounts and the payment's update (counters
//   cv_ms, mano_ms, ratio): within 3 times and linear in the payments;
// - BM_PagoPaRendicontazioneAlbo: the member-register report of every new
//   payment (one register reference each) over 1,000 and 10,000 payments
//   (counter albo_ms): linear in the payments.
// - BM_PagoPaLetturaRendicontazione: a reporting file of 10,000 and 100,000
//   payments, each on its own of 100,000 published positions (found by notice
//   number), read by LeggiFlussoRendicontazione against the same prepared
//   look-ups, inserts and keyed updates of the payment, its position and its
//   flow written by hand in one transaction (counters rend_ms, mano_ms, ratio):
//   within 3 times, and 10 times the records within 12 times the time.
// - BM_PagoPaLetturaRiversamento: a transfer in the national namespace of
//   10,000 and 100,000 single payments over as many payments, read by
//   LeggiFlussoRiversamento (the schema validation included) against the same
//   look-ups by IUV and keyed updates written by hand (counters riv_ms, mano_ms,
//   ratio): within 3 times, and 10 times the payments within 12 times the time.
// Arguments: kind (0 file, 1 server), size. Run with repetitions, e.g.
//   build/bench/sorvane_bench --benchmark_filter=PagoPa --benchmark_repetitions=3
//   --benchmark_report_aggregates_only=true

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "common/testing/ServiziDiProva.h"
#include "common/values/Valori.h"
#include "comms/FileCSV.h"
#include "pagopa/ContabilizzaVersamenti.h"
#include "pagopa/ControlloEstrattoConto.h"
#include "pagopa/EsportazioniAlbo.h"
#include "pagopa/IdentificativiPagoPA.h"
#include "pagopa/LetturaFlussi.h"
#include "pagopa/LogPagoPA.h"
#include "pagopa/claPagoPA.h"
#include "pagopa/claPagoPaCfg.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <random>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Times PagoPA routines on databases built for the purpose and, for all but the member-register
// report, the same work in hand-written SQL on the same connection. A database is filled on first
// use and kept in a static map as an Anno, so later runs of the same kind and size reuse it. Each
// benchmark puts its connection in the global run state, repeats a lambda called giro that
// collects times, then clears the run with AzzeraRun and reports medians. Because databases are
// shared between rounds, whatever a pass changes must be put back, outside the timers, wherever
// the next pass depends on it.
struct Anno {
    // QTemporaryDir deletes its folder when destroyed, so the Anno has to outlive the connections
    // and the input files placed under this path.
    QTemporaryDir dir;
    db::ConnectionOptions o;
    // Highest payment number in the databases made by riempi. BM_PagoPaInterattivo draws its
    // random payments from 1..n, so a value larger than the rows written would pick payments that
    // do not exist.
    int n = 0;
};

// The SQL in riempi repeats this number as the literal i / 100, so the two must change together.
// Otherwise payments and positions would point to flow numbers that were not inserted.
constexpr int kPerFlusso = 100;

// n payments of 50.00 in reporting flows of 100, each paying its own position
// (published flows of 100 positions) and collected by one collection-order row
// of 30.00 (ten rows to an order).
void riempi(db::Connection& c, int n) {
    // Keys follow from the counter i by integer division. With n = 10,000 there are 100 report
    // flows (1..100) and 100 published ones (101..200). Row i = 250 gives payment 251 in flow 3,
    // position 251 in flow 103 and collection order 26. The sizes should be multiples of 100 for
    // these divisions to come out even.
    db::Transaction t(c);
    bench::tabellaNumeri(c, n);
    // Ends in an open comparison: each insert appends its own limit, n / 100 for flows, n / 10 for
    // orders and n for single rows.
    const QString fino = u" FROM Numeri WHERE i < "_s;
    const QString flussi = QString::number(n / kPerFlusso);
    // The remainder by 360 keeps dates between 1 January and 25 December 2024, inside the year
    // that apri sets as current.
    const QString giorno = c.dialect().addDays(c.dialect().dateLiteral(QDate(2024, 1, 1)), u"i % 360"_s);
    // Flows 1..n/100 are reports, the next ones the published new-positions flows.
    c.exec(u"INSERT INTO PagoPA (IdPagoPA, Tipo, Stato, DataReg, flWS) SELECT i + 1, 'R', 'E', "_s + giorno +
           u", 0"_s + fino + flussi);
    c.exec(u"INSERT INTO PagoPA (IdPagoPA, Tipo, Stato, DataReg, flWS) SELECT i + 1 + "_s + flussi +
           u", 'I', 'P', "_s + giorno + u", 0"_s + fino + flussi);
    // Stored amounts carry four decimals, so 1000000 is 100.00 and 500000 is 50.00. A position is
    // thus half paid by its one payment, and a comparison of amount due with amount collected
    // leaves it open however often it is updated.
    c.exec(
        u"INSERT INTO PagoPaRighe (IdPagoPaRiga, IdPagoPA, Importo, ImportoRiscosso, ImportoPN, IUV, "
        u"NumeroAvviso, "
        u"CodiceRiferimento, flRiscosso, flDaCancellare, flStornato, flPubblicato, flInviato) SELECT i + 1, "
        u"i / 100 + 1 + "_s +
        flussi + u", 1000000, 500000, 0, 'RF' || i, '30' || i, 'R-' || i, 0, 0, 0, 0, 0"_s + fino +
        QString::number(n));
    // ImportoPN is 30.00, the amount of the collection row written below, against 50.00 paid.
    // Since the two differ, recomputing a payment leaves it in state "E", and repeated rounds find
    // the same data they started from.
    c.exec(
        u"INSERT INTO PagoPaVersamenti (IdPagoPaVersamento, IdPagoPA, IdPagoPaRiga, ImportoPagato, "
        u"ImportoPN, IUV, "
        u"NumeroAvviso, DataRegistrazione, Stato, flChiuso) SELECT i + 1, i / 100 + 1, i + 1, 500000, "
        u"300000, "
        u"'RF' || i, '30' || i, "_s +
        giorno + u", 'E', 0"_s + fino + QString::number(n));
    c.exec(u"INSERT INTO Reversali (Anno, Serie, NumReg, DataReg, FlChiuso) SELECT 2024, 1, i + 1, "_s +
           giorno + u", 0"_s + fino + QString::number(n / 10));
    // The server plans the triggers that keep the orders' totals with the
    // statistics of the heads just written (without any it may read every head
    // for each row).
    if (c.kind() == DbKind::Server) c.exec(u"ANALYZE Reversali"_s);
    // Goes in after the heads in Reversali, whose totals are kept by triggers on these rows. Rows
    // i = 0..9 fall in order 1, rows 10..19 in order 2, and the last row reaches order n / 10.
    c.exec(
        u"INSERT INTO ReversaliRighe (Anno, Serie, NumReg, Importo, IdPagoPaVersamento) SELECT 2024, 1, i / "
        u"10 + 1, "
        u"300000, i + 1"_s +
        fino + QString::number(n));
    c.exec(u"DROP TABLE Numeri"_s);
    t.commit();
    // PostgreSQL refuses VACUUM inside a transaction block, so this waits for the commit. It also
    // gives the planner statistics on the full tables, without which the timings could reflect
    // poor plans rather than the statements being compared.
    if (c.kind() == DbKind::Server)
        for (const char* tab : {"PagoPA", "PagoPaRighe", "PagoPaVersamenti", "Reversali", "ReversaliRighe"})
            c.exec(u"VACUUM ANALYZE "_s + QLatin1StringView(tab));
}

// Returns the database for this kind and size, building it at the first request. A null result
// means that no server could be used; the map entry then stays null and the next call tries again.
Anno* anno(DbKind kind, int n) {
    static std::map<std::pair<int, int>, Anno*> fatti;
    // A reference to the map's own entry, so the assignment at the end of the function is what
    // records the finished database. Being made last, it leaves the entry null if creating or
    // filling throws.
    Anno*& a = fatti[{int(kind), n}];
    if (a) return a;
    auto* nuovo = new Anno;
    // The size is part of the name, so databases of different sizes can exist side by side on one
    // server.
    const auto o = bench::nuovoEnte(kind, nuovo->dir.path(), u"SorvaneBenchPagoPa"_s + QString::number(n));
    if (!o) {
        delete nuovo;
        return nullptr;
    }
    nuovo->o = *o;
    nuovo->n = n;
    CreazioneDatabase().Crea(TipoDatabase::Azienda, nuovo->o);
    // The temporary returned by open lives until the end of this full expression, which keeps the
    // connection open for the whole of riempi and releases it straight afterwards.
    riempi(*db::Connection::open(nuovo->o), n);
    a = nuovo;
    return a;
}

// Reads the kind from the first benchmark argument and the size from the second, then prepares the
// global run. On null the skip has already been reported and the caller only has to return;
// otherwise the caller must end with AzzeraRun.
Anno* apri(benchmark::State& state) {
    Anno* a = anno(DbKind(state.range(0)), int(state.range(1)));
    if (!a) {
        state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
        return nullptr;
    }
    // The benchmarks build claPagoPA without handing it a connection, so the run has to be set up
    // before the first call. The hand-written side takes its connection from the same place, which
    // puts both on equal terms.
    RunState& r = Globale::Run();
    r.cnAzienda = db::Connection::open(a->o);
    r.AnnoCorrente = 2024;
    r.UtenteCorrente.Nome = u"bench"_s;
    return a;
}

QVariant v(const Amount& a) {
    return QVariant::fromValue(a);
}

// The update of one payment, and the withdrawal check of its position, by hand.
void aMano(db::Connection& c, int id) {
    // The steps depend on one another: the payment's posted amount is written first, then the
    // position's totals are summed over its payments, then the flow's state is derived from the
    // payments' states. Run in another order, the later steps would read values from before the
    // change. The caller supplies the transaction.
    const Dialect& d = c.dialect();
    const Amount registrato = c.scalarAmount(
        u"SELECT "_s + d.sumExact(u"Importo"_s) + u" FROM ReversaliRighe WHERE IdPagoPaVersamento = ?"_s,
        {id});
    Amount pagato;
    int riga = 0, flusso = 0;
    {
        // The dialect's locking clause is added to the read because the same row is updated just
        // below. The braces end the query before that update runs.
        db::Query q = c.query(
            u"SELECT ImportoPagato, IdPagoPaRiga, IdPagoPA FROM PagoPaVersamenti WHERE IdPagoPaVersamento = ?"_s +
                d.forUpdate(),
            {id});
        q.next();
        pagato = q.amount(0);
        riga = int(q.integer(1));
        flusso = int(q.integer(2));
    }
    // State "R" needs the posted amount to equal the paid one exactly. In riempi's data 30.00 is
    // posted against 50.00 paid, so the payment gets "E".
    c.exec(u"UPDATE PagoPaVersamenti SET ImportoPN = ?, Stato = ? WHERE IdPagoPaVersamento = ?"_s,
           {v(registrato), registrato == pagato ? u"R"_s : u"E"_s, id});
    Amount riscosso, pn;
    {
        // Sums over every payment of the position, not just the one being updated, so that a
        // position paid in several parts gets its full total.
        db::Query q =
            c.query(u"SELECT "_s + d.sumExact(u"ImportoPagato"_s) + u", "_s + d.sumExact(u"ImportoPN"_s) +
                        u" FROM PagoPaVersamenti WHERE IdPagoPaRiga = ?"_s,
                    {riga});
        q.next();
        riscosso = q.amount(0);
        pn = q.amount(1);
    }
    c.exec(
        u"UPDATE PagoPaRighe SET ImportoRiscosso = ?, ImportoPN = ?, flRiscosso = 0 WHERE IdPagoPaRiga = ?"_s,
        {v(riscosso), v(pn), riga});
    // EXISTS can stop at the first payment that is not "R", so the whole flow need not be counted.
    // A result of 0 means that all its payments are posted and the flow becomes "C"; a single one
    // in another state keeps it at "E".
    const qint64 altri = c.scalarInt(
        u"SELECT CASE WHEN EXISTS (SELECT 1 FROM PagoPaVersamenti WHERE Stato <> 'R' "
        u"AND IdPagoPA = ?) THEN 1 ELSE 0 END"_s,
        {flusso});
    c.exec(u"UPDATE PagoPA SET Stato = ? WHERE IdPagoPA = ?"_s, {altri == 0 ? u"C"_s : u"E"_s, flusso});
    // Looks at the flow that published the position, which differs from the payment's flow updated
    // above. Only the presence of a row is used, and DoNotOptimize keeps that result from being
    // discarded.
    db::Query q = c.query(
        u"SELECT PagoPaRighe.flDaCancellare FROM PagoPA INNER JOIN PagoPaRighe ON PagoPA.IdPagoPA = "
        u"PagoPaRighe.IdPagoPA WHERE PagoPA.Stato = 'P' AND PagoPaRighe.IdPagoPaRiga = ?"_s,
        {riga});
    benchmark::DoNotOptimize(q.next());
}

// One round times 50 payments through claPagoPA and 50 others through aMano, each in a transaction
// of its own, and stores the time per payment. The ratio is taken within the round, so a slowdown
// of the machine that lasts across both passes largely cancels out.
void BM_PagoPaInterattivo(benchmark::State& state) {
    Anno* a = apri(state);
    if (!a) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    constexpr int kChiamate = 50;
    // A fixed seed repeats the same sequence of payments in every run with the same library, which
    // keeps results comparable.
    std::mt19937 caso(7);
    std::uniform_int_distribution<int> quale(1, a->n);
    std::vector<double> pagopa, mano, rapporti;
    // Stays true once set. The short-circuit in giro then skips further updates through claPagoPA,
    // so times taken after a failure mean nothing and the benchmark ends in an error instead of
    // reporting them.
    bool fallita = false;
    const auto giro = [&] {
        // Each pass on payments of its own, drawn at random: neither finds the
        // other's pages in the caches.
        std::vector<int> ids(kChiamate), altri(kChiamate);
        for (int& id : ids) id = quale(caso);
        for (int& id : altri) id = quale(caso);
        QElapsedTimer t;
        t.start();
        for (const int id : ids) {
            // The commit falls inside the timed part on both sides, since a save pays for it too.
            db::Transaction tr(c);
            claPagoPA p;
            fallita = fallita || !p.AggiornaPagoPaVersamenti(id);
            // Takes a position number but is given the payment's: riempi writes payment i + 1 on
            // position i + 1, so the two are equal. Data with another pairing would need a look-up
            // here.
            benchmark::DoNotOptimize(p.ControllaPagoPaRiga(id, false));
            tr.commit();
        }
        // Nanoseconds to milliseconds, then per call: 100,000,000 ns for the pass is 100 ms, or 2
        // ms for each of the 50 payments.
        const double s = double(t.nsecsElapsed()) / 1e6 / kChiamate;
        t.restart();
        for (const int id : altri) {
            db::Transaction tr(c);
            aMano(c, id);
            tr.commit();
        }
        const double m = double(t.nsecsElapsed()) / 1e6 / kChiamate;
        pagopa.push_back(s);
        mano.push_back(m);
        rapporti.push_back(m > 0 ? s / m : 0);
    };
    giro();  // statements prepared and caches warm alike
    // Drops the figures of the warm-up round, so the medians cover measured rounds alone.
    pagopa.clear();
    mano.clear();
    rapporti.clear();
    // Registered with a single iteration, so the medians come from these five rounds, 250 payments
    // on each side.
    for (auto _ : state)
        for (int k = 0; k < 5; ++k) giro();
    // Clears the run that holds the connection, so c must not be used from here on. The counters
    // below need nothing but the vectors.
    Globale::AzzeraRun();
    if (fallita) return state.SkipWithError("a payment update failed");
    state.counters["pagopa_ms"] = bench::mediana(pagopa);
    state.counters["mano_ms"] = bench::mediana(mano);
    state.counters["ratio"] = bench::mediana(rapporti);
}

// Both sides recompute every position from the same payments, so one pass leaves valid input for
// the next and no reset is needed between them. The warm-up round also absorbs the one real
// change, ImportoPN going from 0 to 30.00.
void BM_PagoPaAggiornaPD(benchmark::State& state) {
    Anno* a = apri(state);
    if (!a) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    std::vector<double> pd, mano, rapporti;
    bool fallita = false;
    const auto giro = [&] {
        QElapsedTimer t;
        t.start();
        fallita = fallita || !claPagoPA().AggiornaPD(false);
        const double s = double(t.nsecsElapsed()) / 1e6;
        t.restart();
        // The left join with COALESCE gives a position without payments a total of 0 instead of
        // dropping it or writing null. The flag is set when the amount due is covered: 100.00 due
        // against 50.00 collected gives 0.
        c.exec(
            u"UPDATE PagoPaRighe SET ImportoRiscosso = s.R, ImportoPN = s.P, flRiscosso = CASE WHEN "
            u"PagoPaRighe.Importo <= s.R THEN 1 ELSE 0 END FROM (SELECT r.IdPagoPaRiga AS Id, "
            u"COALESCE(SUM(v.ImportoPagato), 0) AS R, COALESCE(SUM(v.ImportoPN), 0) AS P FROM PagoPaRighe r "
            u"LEFT "
            u"JOIN PagoPaVersamenti v ON v.IdPagoPaRiga = r.IdPagoPaRiga GROUP BY r.IdPagoPaRiga) s WHERE "
            u"PagoPaRighe.IdPagoPaRiga = s.Id"_s);
        const double m = double(t.nsecsElapsed()) / 1e6;
        pd.push_back(s);
        mano.push_back(m);
        rapporti.push_back(m > 0 ? s / m : 0);
    };
    giro();
    pd.clear();
    mano.clear();
    rapporti.clear();
    for (auto _ : state) giro();
    Globale::AzzeraRun();
    if (fallita) return state.SkipWithError("AggiornaPD failed");
    state.counters["pd_ms"] = bench::mediana(pd);
    state.counters["mano_ms"] = bench::mediana(mano);
    state.counters["ratio"] = bench::mediana(rapporti);
}

// n payments of 50.00 in one reporting flow, in state "I", two to a settlement
// flow "FLUSSO-BENCH-k", each on its own position collected by its own
// assessment of 50.00 (registered, nothing collected).
void riempiVersamenti(db::Connection& c, int n) {
    // Everything hangs on the counter i: position i + 1, assessment i + 1 and payment i + 1 belong
    // together, and the IUV "RF" followed by i is the link between payment and position that the
    // check has to find.
    db::Transaction t(c);
    bench::tabellaNumeri(c, n);
    const QString fino = u" FROM Numeri WHERE i < "_s + QString::number(n);
    // The file name is the key by which BM_PagoPaContabilizzaVersamenti asks for this flow, so the
    // two texts must stay equal.
    c.exec(
        u"INSERT INTO PagoPA (IdPagoPA, Tipo, Stato, DataReg, NomeFile, flWS) VALUES (1, 'R', 'I', ?, "
        u"'REND.BENCH', 0)"_s,
        {QDate(2024, 2, 1)});
    c.exec(
        u"INSERT INTO PagoPaRighe (IdPagoPaRiga, IdPagoPA, Importo, ImportoRiscosso, ImportoPN, IUV, "
        u"NumeroAvviso, CodiceRiferimento, flRiscosso, flDaCancellare, flStornato, flPubblicato, flInviato) "
        u"SELECT i + 1, NULL, 500000, 0, 0, 'RF' || i, '30' || i, 'R-' || i, 0, 0, 0, 1, 0"_s +
        fino);
    c.exec(
        u"INSERT INTO Accertamenti (Anno, NumReg, DataReg, Descrizione, FlChiuso, IdPagoPaRiga) SELECT "
        u"2024, i + 1, ?, 'Q', 0, i + 1"_s +
            fino,
        {QDate(2024, 1, 10)});
    // Registered 50.00 with 0 collected leaves 50.00 open, exactly what the payment brings. With
    // nothing left open, the hand-written check would choose state "X" instead of "E".
    c.exec(
        u"INSERT INTO AccertamentiRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, "
        u"DataAcc, Accertato, Registrato, Riscosso, Versato, FlChiuso, Travaso) SELECT 2024, i + 1, 1, 'E', "
        u"1, "
        u"2, 3, 0, ?, 500000, 500000, 0, 0, 0, 'Lumo ' || i"_s +
            fino,
        {QDate(2024, 1, 10)});
    // IdPagoPaRiga is not in the column list, so payments start without a position. Dividing i by
    // 2 puts payments 0 and 1 in settlement flow 0, 2 and 3 in flow 1; with 20,000 payments the
    // flows run from 0 to 9,999, each worth 100.00.
    c.exec(
        u"INSERT INTO PagoPaVersamenti (IdPagoPaVersamento, IdPagoPA, ImportoPagato, ImportoPN, IUV, "
        u"NumeroAvviso, DataPagamento, CodiceFiscale, IdentificativoFlusso, Stato, flChiuso) SELECT i + 1, "
        u"1, "
        u"500000, 0, 'RF' || i, '30' || i, ?, 'CF' || i, 'FLUSSO-BENCH-' || (i / 2), 'I', 0"_s +
            fino,
        {QDate(2024, 2, 10)});
    c.exec(u"DROP TABLE Numeri"_s);
    t.commit();
    if (c.kind() == DbKind::Server)
        for (const char* tab :
             {"PagoPA", "PagoPaRighe", "PagoPaVersamenti", "Accertamenti", "AccertamentiRighe"})
            c.exec(u"VACUUM ANALYZE "_s + QLatin1StringView(tab));
}

// Same caching as anno, but with a map and a database name of its own: the data differs, and an
// equal size must not lead to the other kind of database.
Anno* annoVersamenti(DbKind kind, int n) {
    static std::map<std::pair<int, int>, Anno*> fatti;
    Anno*& a = fatti[{int(kind), n}];
    if (a) return a;
    auto* nuovo = new Anno;
    const auto o = bench::nuovoEnte(kind, nuovo->dir.path(), u"SorvaneBenchPagoPaCV"_s + QString::number(n));
    if (!o) {
        delete nuovo;
        return nullptr;
    }
    nuovo->o = *o;
    nuovo->n = n;
    CreazioneDatabase().Crea(TipoDatabase::Azienda, nuovo->o);
    riempiVersamenti(*db::Connection::open(nuovo->o), n);
    a = nuovo;
    return a;
}

// The size is a parameter and not read from the arguments, because BM_PagoPaControllaEC works on a
// fixed 20,000 payments and uses its second argument for the statement's rows.
Anno* apriVersamenti(benchmark::State& state, int n) {
    Anno* a = annoVersamenti(DbKind(state.range(0)), n);
    if (!a) {
        state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
        return nullptr;
    }
    RunState& r = Globale::Run();
    r.cnAzienda = db::Connection::open(a->o);
    r.AnnoCorrente = 2024;
    r.AziendaCorrente = 1;
    r.CartellaRadice = a->dir.path() + u'/';
    r.FlAutomatici = true;  // the log lines go to the file and the run's report
    r.UtenteCorrente.Nome = u"bench"_s;
    return a;
}

void BM_PagoPaControllaEC(benchmark::State& state) {
    Anno* a = apriVersamenti(state, 20000);
    if (!a) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    const int righe = int(state.range(1));
    QByteArray testo;
    // Movement k names settlement flow k and carries 100,00, the sum of that flow's two payments
    // of 50.00. The rows must not exceed 10,000, the number of flows in the database, or the extra
    // movements would match nothing.
    for (int k = 0; k < righe; ++k)
        testo += "04/03/2024;BONIFICO /URI/FLUSSO-BENCH-" + QByteArray::number(k) + " TRN 0099;100,00\r\n";
    FileCSV csv;
    csv.LoadBytes(testo, u"utf-8"_s);
    PagoPA::ImpostazioniEC imp;
    // These column numbers count from 1, while GetCell below counts from 0: the description is
    // column 2 here and cell 1 there.
    imp.colData = 1;
    imp.colDescrizione = 2;
    imp.colImporto = 3;
    PagoPA::LogPagoPA log;
    std::vector<double> ec, mano, rapporti;
    bool fallita = false;
    const auto giro = [&] {
        QElapsedTimer t;
        t.start();
        PagoPA::ControlloEstrattoConto controllo(c, log);
        fallita = fallita || !controllo.ControllaEstrattoConto(csv, imp, false);
        const double s = double(t.nsecsElapsed()) / 1e6;
        t.restart();
        db::creaTabellaLavoro(c, u"tmpEC"_s);
        for (int r = 0; r < csv.NumRows(); ++r) {
            const QString d = csv.GetCell(r, 1);
            // Adding 5 skips the marker "/URI/" itself. In "BONIFICO /URI/FLUSSO-BENCH-7 TRN 0099"
            // the marker is at 9, so the identifier starts at 14; " TRN" is found at 28, which
            // gives 14 characters, "FLUSSO-BENCH-7". Both markers must be present, as they are in
            // the rows built above.
            const qsizetype p = d.indexOf(u"/URI/"_s) + 5;
            const QString id = d.mid(p, d.indexOf(u" TRN"_s, p) - p);
            const Amount importo = Globale::ImportoDaTesto(csv.GetCell(r, 2));
            // An aggregate without GROUP BY returns one row even when no payment matches, so the
            // result of next needs no test, and COALESCE turns the missing sums into 0.
            db::Query q = c.query(
                u"SELECT COUNT(*), COALESCE(SUM(ImportoPagato), 0), COALESCE(SUM(ImportoPN), 0), "
                u"MAX(IdPagoPA) "
                u"FROM PagoPaVersamenti WHERE IdentificativoFlusso = ?"_s,
                {id});
            q.next();
            c.exec(
                u"INSERT INTO tmpEC (Riga, DataContabile, Importo, ImportoP, ImportoC, IdPagoPA, "
                u"IdentificativoFlusso, flOK, flMulti, flErr) VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, 0)"_s,
                {r + 1, QDate::fromString(csv.GetCell(r, 0), u"dd/MM/yyyy"_s), v(importo), v(q.amount(1)),
                 v(q.amount(2)), q.integer(3), id});
        }
        const double m = double(t.nsecsElapsed()) / 1e6;
        ec.push_back(s);
        mano.push_back(m);
        rapporti.push_back(m > 0 ? s / m : 0);
    };
    giro();
    ec.clear();
    mano.clear();
    rapporti.clear();
    for (auto _ : state) giro();
    Globale::AzzeraRun();
    if (fallita) return state.SkipWithError("the statement check failed");
    state.counters["ec_ms"] = bench::mediana(ec);
    state.counters["mano_ms"] = bench::mediana(mano);
    state.counters["ratio"] = bench::mediana(rapporti);
}

void BM_PagoPaContabilizzaVersamenti(benchmark::State& state) {
    Anno* a = apriVersamenti(state, int(state.range(1)));
    if (!a) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    // Puts the test collections service in use for as long as this object lives, that is until the
    // function returns, so it has to be declared before the first round.
    Servizi::InUso<ServiziRiscossioni> riscossioni(std::make_shared<testing_servizi::Riscossioni>());
    PagoPA::LogPagoPA log;
    // Makes all payments new again. Both passes pick up payments in state "I" and move them on, so
    // without this the second would find nothing to do and look far too fast. Clearing
    // IdPagoPaRiga forces the look-up by IUV each time. It runs before the timer starts and again
    // before it restarts.
    const auto azzera = [&] {
        c.exec(u"UPDATE PagoPaVersamenti SET Stato = 'I', IdPagoPaRiga = NULL, DescrizioneStato = NULL"_s);
        c.exec(u"UPDATE PagoPA SET Stato = 'I'"_s);
    };
    std::vector<double> cv, mano, rapporti;
    bool fallita = false;
    const auto giro = [&] {
        azzera();
        QElapsedTimer t;
        t.start();
        PagoPA::ContabilizzazioneVersamenti controllo(c, log);
        fallita = fallita || !controllo.ContabilizzaVersamenti(u"REND.BENCH"_s, {}, {}, {}, 0, false);
        const double s = double(t.nsecsElapsed()) / 1e6;
        azzera();
        t.restart();
        {
            db::Transaction tr(c);
            // The payments are read into memory first, because the loop below changes Stato, the
            // very column this query selects on.
            std::vector<std::pair<int, QString>> versamenti;
            {
                db::Query q = c.query(
                    u"SELECT IdPagoPaVersamento, IUV FROM PagoPaVersamenti WHERE Stato = 'I' AND IdPagoPA = "
                    u"? "
                    u"ORDER BY DataPagamento, CodiceFiscale"_s,
                    {1});
                while (q.next()) versamenti.emplace_back(int(q.integer(0)), q.text(1));
            }
            for (const auto& [id, iuv] : versamenti) {
                const qint64 riga =
                    c.scalarInt(u"SELECT IdPagoPaRiga FROM PagoPaRighe WHERE IUV = ?"_s, {iuv});
                // Adds up what is still open over all the assessments of the position: 50.00
                // registered less 0 collected leaves 50.00, so the payment becomes "E".
                Amount residuo;
                db::Query q = c.query(
                    u"SELECT NumReg FROM Accertamenti WHERE Anno = 2024 AND IdPagoPaRiga = ? "
                    u"ORDER BY DataReg, NumReg"_s,
                    {riga});
                while (q.next())
                    residuo += c.scalarAmount(
                        u"SELECT SUM(Registrato) - SUM(Riscosso) FROM AccertamentiRighe "
                        u"WHERE Anno = 2024 AND NumReg = ?"_s,
                        {q.integer(0)});
                c.exec(
                    u"UPDATE PagoPaVersamenti SET IdPagoPaRiga = ?, Stato = ?, DescrizioneStato = NULL WHERE "
                    u"IdPagoPaVersamento = ?"_s,
                    {riga, residuo.isZero() ? u"X"_s : u"E"_s, id});
            }
            c.exec(u"UPDATE PagoPA SET Stato = 'E' WHERE IdPagoPA = 1"_s);
            tr.commit();
        }
        const double m = double(t.nsecsElapsed()) / 1e6;
        cv.push_back(s);
        mano.push_back(m);
        rapporti.push_back(m > 0 ? s / m : 0);
    };
    giro();
    cv.clear();
    mano.clear();
    rapporti.clear();
    for (auto _ : state) giro();
    Globale::AzzeraRun();
    if (fallita) return state.SkipWithError("the check of the payments failed");
    state.counters["cv_ms"] = bench::mediana(cv);
    state.counters["mano_ms"] = bench::mediana(mano);
    state.counters["ratio"] = bench::mediana(rapporti);
}

// Has no hand-written counterpart: the figure of interest is how the time grows between 1,000 and
// 10,000 payments.
void BM_PagoPaRendicontazioneAlbo(benchmark::State& state) {
    Anno* a = apriVersamenti(state, int(state.range(1)));
    if (!a) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    PagoPA::LogPagoPA log;
    std::vector<double> tempi;
    bool fallita = false;
    QString errore;
    // Becomes the minute of the fixed clock, one more for each round. It has to stay below 60,
    // beyond which QTime is invalid; the warm-up and three iterations use 0 to 3.
    int minuto = 0;
    const auto giro = [&] {
        // Links each payment to the position of the same number, which riempiVersamenti leaves
        // unset, and empties the export date so that the payments count as new in every round.
        c.exec(u"UPDATE PagoPaVersamenti SET IdPagoPaRiga = IdPagoPaVersamento, DataEsportazione = NULL"_s);
        // Each round's file has a name of its own.
        Seams::setClock(std::make_unique<FixedClock>(QDateTime(QDate(2024, 3, 20), QTime(10, minuto++))));
        QString percorso, msg;
        QElapsedTimer t;
        t.start();
        fallita = fallita || !PagoPA::RendicontazioneAlfoLumoPD(c, log, u"80012345678"_s, 0, u"1"_s, percorso,
                                                                false, true, msg);
        tempi.push_back(double(t.nsecsElapsed()) / 1e6);
        fallita = fallita || percorso.isEmpty();
        // Keeps the message of the first failure; later rounds skip the call and would have none
        // to offer.
        if (fallita && errore.isEmpty()) errore = msg;
        QFile::remove(percorso);
    };
    giro();
    tempi.clear();
    for (auto _ : state) giro();
    Seams::setClock(nullptr);
    Globale::AzzeraRun();
    if (fallita) {
        // Static, so the characters passed to SkipWithError remain valid after this function has
        // returned.
        static std::string testo;
        testo = ("the member-register report failed: " + errore).toStdString();
        return state.SkipWithError(testo.c_str());
    }
    state.counters["albo_ms"] = bench::mediana(tempi);
}

// Must be at least the largest record count registered for the two reading benchmarks, since
// record i is paid on position i + 1.
constexpr int kPosizioniRend = 100000;

// 100,000 published positions of 50.00, notice numbers "30" || i.
Anno* annoPosizioni(DbKind kind) {
    // Keyed by kind alone: both reading benchmarks share this database at all their sizes. They
    // may add payments and flows but must remove them again, and flow 1, which publishes the
    // positions, has to stay.
    static std::map<int, Anno*> fatti;
    Anno*& a = fatti[int(kind)];
    if (a) return a;
    auto* nuovo = new Anno;
    const auto o = bench::nuovoEnte(kind, nuovo->dir.path(), u"SorvaneBenchPagoPaRend"_s);
    if (!o) {
        delete nuovo;
        return nullptr;
    }
    nuovo->o = *o;
    nuovo->n = kPosizioniRend;
    CreazioneDatabase().Crea(TipoDatabase::Azienda, nuovo->o);
    {
        // The named pointer keeps the connection open for the block. Locals are destroyed in
        // reverse order, so the transaction ends before the connection does.
        auto cn = db::Connection::open(nuovo->o);
        db::Connection& c = *cn;
        db::Transaction t(c);
        bench::tabellaNumeri(c, kPosizioniRend);
        c.exec(u"INSERT INTO PagoPA (IdPagoPA, Tipo, Stato, DataReg, flWS) VALUES (1, 'I', 'P', ?, 0)"_s,
               {QDate(2024, 1, 1)});
        // The base number has 16 digits, which gives an IUV of 17 characters and a notice number
        // of 18. recordRend and documentoRiversamento build the same numbers from i, and a change
        // in one place must be made in all three.
        c.exec(
            u"INSERT INTO PagoPaRighe (IdPagoPaRiga, IdPagoPA, Importo, ImportoRiscosso, ImportoPN, IUV, "
            u"NumeroAvviso, CodiceRiferimento, flRiscosso, flDaCancellare, flStornato, flPubblicato, "
            u"flInviato) "
            u"SELECT i + 1, 1, 500000, 0, 0, '0' || (1000000000000000 + i), '30' || (1000000000000000 + i), "
            u"'R-' || i, 0, 0, 0, 1, 1 FROM Numeri"_s);
        c.exec(u"DROP TABLE Numeri"_s);
        t.commit();
        if (c.kind() == DbKind::Server)
            for (const char* tab : {"PagoPA", "PagoPaRighe", "PagoPaVersamenti"})
                c.exec(u"VACUUM ANALYZE "_s + QLatin1StringView(tab));
    }
    a = nuovo;
    return a;
}

// The 1000-character record of payment i (of position i + 1).
QByteArray recordRend(int i) {
    QByteArray r(PagoPA::kLunghezzaRecord, ' ');
    // Start columns count from 1, hence the - 1. It replaces as many characters as it writes, so
    // the record keeps its length provided that the value ends within it.
    auto metti = [&](int inizio, const QByteArray& v) { r.replace(inizio - 1, v.size(), v); };
    const QByteArray n = QByteArray::number(1000000000000000LL + i);
    metti(1, QByteArray::number(i + 1).rightJustified(10, '0'));
    metti(81, "30" + n);
    metti(116, "0" + n);
    metti(361, "20240304");
    metti(369, "20240304");
    // Twelve digits in cents: 5000 is the 50.00 of the position. The commission further down, 50,
    // is 0.50. The hand-written insert stores the same two values.
    metti(377, "000000005000");
    metti(389, "Quota");
    metti(529, "CF");
    metti(531, "RSSMRA80A01H501U");
    metti(566, "Mario Rossi");
    metti(616, "000000000050");
    return r;
}

void BM_PagoPaLetturaRendicontazione(benchmark::State& state) {
    Anno* a = annoPosizioni(DbKind(state.range(0)));
    if (!a) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    RunState& r = Globale::Run();
    r.cnAzienda = db::Connection::open(a->o);
    r.AnnoCorrente = 2024;
    r.AziendaCorrente = 1;
    r.CartellaRadice = a->dir.path() + u'/';
    r.FlAutomatici = true;
    r.UtenteCorrente.Nome = u"bench"_s;
    db::Connection& c = *r.cnAzienda;
    const int n = int(state.range(1));
    // The first number in the name is the entity code given to the configuration below; the two
    // are kept equal.
    const QString file = a->dir.filePath(u"REND.1234567.7654321.20240305.1.N001"_s);
    {
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        for (int i = 0; i < n; ++i) f.write(recordRend(i) + "\r\n");
    }
    claPagoPaCfg cfg;
    cfg.PagoPaCodEnte = u"1234567"_s;
    PagoPA::LogPagoPA log;
    // Each pass must meet the positions unpaid and the payments absent, because the reading looks
    // for a payment with the same notice number or IUV before inserting one. Flow 1 is spared, and
    // the condition on the positions avoids rewriting those that no record touched.
    const auto azzera = [&] {
        c.exec(u"DELETE FROM PagoPaVersamenti"_s);
        c.exec(u"DELETE FROM PagoPA WHERE IdPagoPA > 1"_s);
        c.exec(u"UPDATE PagoPaRighe SET ImportoRiscosso = 0, ImportoPN = 0 WHERE ImportoRiscosso <> 0"_s);
    };
    std::vector<double> rend, mano, rapporti;
    bool fallita = false;
    const auto giro = [&] {
        azzera();
        QElapsedTimer t;
        t.start();
        PagoPA::LetturaFlussi l(c, log, cfg);
        int nuovi = 0;
        // The operands are evaluated left to right, so nuovi is compared after the reading has
        // run. A file read only in part therefore counts as a failure.
        fallita = fallita || !l.LeggiFlussoRendicontazione(file, false, {}, {}, nuovi) || nuovi != n;
        const double s = double(t.nsecsElapsed()) / 1e6;
        azzera();
        t.restart();
        {
            db::Transaction tr(c);
            const int flusso = PagoPA::NuovoId(c, PagoPA::Identificativo::IdPagoPA);
            c.exec(
                u"INSERT INTO PagoPA (IdPagoPA, Tipo, Stato, DataReg, Descrizione, NomeFile, flWS) "
                u"VALUES (?, 'R', 'I', ?, 'RENDICONTAZIONE', 'MANO', 0)"_s,
                {flusso, QDate(2024, 3, 5)});
            QFile f(file);
            f.open(QIODevice::ReadOnly);
            int i = 0;
            while (!f.atEnd()) {
                // trimmed removes the line ending and the trailing blanks. The offsets below still
                // hold because the record begins with a digit, so nothing is cut from its start.
                const QString riga = QString::fromLatin1(f.readLine()).trimmed();
                if (riga.isEmpty()) continue;
                // mid counts from 0: offset 80 is column 81 of recordRend, and offset 115 is
                // column 116.
                const QString avviso = riga.mid(80, 35).trimmed(), iuv = riga.mid(115, 35).trimmed();
                {
                    // Finds no payment after azzera, but the search for an earlier one is part of
                    // the work being compared, so its cost is kept in.
                    db::Query q = c.query(
                        u"SELECT IdPagoPaVersamento, ImportoPagato, DataPagamento, IdRiscossione, "
                        u"DataRegolamento FROM PagoPaVersamenti WHERE NumeroAvviso = ? OR IUV = ?"_s,
                        {avviso, iuv});
                    benchmark::DoNotOptimize(q.next());
                }
                const qint64 pos =
                    c.scalarInt(u"SELECT IdPagoPaRiga FROM PagoPaRighe WHERE NumeroAvviso = ?"_s, {avviso});
                const int id = PagoPA::NuovoId(c, PagoPA::Identificativo::IdPagoPaVersamento);
                c.exec(
                    u"INSERT INTO PagoPaVersamenti (IdPagoPaVersamento, IdPagoPA, IdPagoPaRiga, Progressivo, "
                    u"NumeroAvviso, IUV, DataPagamento, DataRegistrazione, ImportoPagato, Causale, "
                    u"TipoDebitore, "
                    u"CodiceFiscale, Denominazione, ImportoCommissione, ImportoPN, Stato, flChiuso) "
                    u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'CF', ?, ?, ?, 0, 'I', 0)"_s,
                    {id, flusso, pos, ++i, avviso, iuv, QDate(2024, 3, 4), QDate(2024, 3, 4),
                     v(Amount::fromUnits(50)), riga.mid(388, 140).trimmed(), riga.mid(530, 35).trimmed(),
                     riga.mid(565, 50).trimmed(), v(Amount::fromCents(50))});
                // Recomputes the payment, its position and its flow after every record, inside the
                // one transaction that covers the file.
                aMano(c, id);
            }
            tr.commit();
        }
        const double m = double(t.nsecsElapsed()) / 1e6;
        rend.push_back(s);
        mano.push_back(m);
        rapporti.push_back(m > 0 ? s / m : 0);
    };
    // There is no warm-up round here and the registration asks for one iteration, so each counter
    // comes from a single round unless the benchmark is repeated.
    for (auto _ : state) giro();
    // Empties the shared database for the next benchmark and must come before AzzeraRun, as it
    // still uses the connection.
    azzera();
    Globale::AzzeraRun();
    if (fallita) return state.SkipWithError("the reporting file was not read");
    state.counters["rend_ms"] = bench::mediana(rend);
    state.counters["mano_ms"] = bench::mediana(mano);
    state.counters["ratio"] = bench::mediana(rapporti);
}

// A transfer of payments 0 .. n - 1 of the positions' base.
QByteArray documentoRiversamento(int n) {
    // The totals in the header are worked out from n so that they agree with the payments that
    // follow: 100,000 payments of 50.00 give 5000000.00. The product is computed in 64 bits.
    QByteArray x =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<pay_i:FlussoRiversamento xmlns:pay_i=\"http://www.digitpa.gov.it/schemas/2011/Pagamenti/\">"
        "<pay_i:versioneOggetto>1.0</pay_i:versioneOggetto>"
        "<pay_i:identificativoFlusso>2024-03-05PSP-BENCH</pay_i:identificativoFlusso>"
        "<pay_i:dataOraFlusso>2024-03-05T08:00:00</pay_i:dataOraFlusso>"
        "<pay_i:identificativoUnivocoRegolamento>REG-BENCH</pay_i:identificativoUnivocoRegolamento>"
        "<pay_i:dataRegolamento>2024-03-05</pay_i:dataRegolamento>"
        "<pay_i:istitutoMittente><pay_i:identificativoUnivocoMittente>"
        "<pay_i:tipoIdentificativoUnivoco>B</pay_i:tipoIdentificativoUnivoco>"
        "<pay_i:codiceIdentificativoUnivoco>PSPPROVA01</pay_i:codiceIdentificativoUnivoco>"
        "</pay_i:identificativoUnivocoMittente>"
        "<pay_i:denominazioneMittente>Banca</pay_i:denominazioneMittente></pay_i:istitutoMittente>"
        "<pay_i:istitutoRicevente><pay_i:identificativoUnivocoRicevente>"
        "<pay_i:tipoIdentificativoUnivoco>G</pay_i:tipoIdentificativoUnivoco>"
        "<pay_i:codiceIdentificativoUnivoco>80012345678</pay_i:codiceIdentificativoUnivoco>"
        "</pay_i:identificativoUnivocoRicevente>"
        "<pay_i:denominazioneRicevente>Ente</pay_i:denominazioneRicevente></pay_i:istitutoRicevente>"
        "<pay_i:numeroTotalePagamenti>" +
        QByteArray::number(n) +
        "</pay_i:numeroTotalePagamenti>"
        "<pay_i:importoTotalePagamenti>" +
        QByteArray::number(qint64(n) * 50) + ".00</pay_i:importoTotalePagamenti>\n";
    for (int i = 0; i < n; ++i) {
        // The same number that annoPosizioni gives to position i + 1, and so the IUV by which the
        // payment is found.
        const QByteArray iuv = "0" + QByteArray::number(1000000000000000LL + i);
        x += "<pay_i:datiSingoliPagamenti><pay_i:identificativoUnivocoVersamento>" + iuv +
             "</pay_i:identificativoUnivocoVersamento><pay_i:identificativoUnivocoRiscossione>" + iuv +
             "</pay_i:identificativoUnivocoRiscossione><pay_i:indiceDatiSingoloPagamento>1"
             "</pay_i:indiceDatiSingoloPagamento><pay_i:singoloImportoPagato>50.00</"
             "pay_i:singoloImportoPagato>"
             "<pay_i:codiceEsitoSingoloPagamento>0</pay_i:codiceEsitoSingoloPagamento>"
             "<pay_i:dataEsitoSingoloPagamento>2024-03-04</pay_i:dataEsitoSingoloPagamento>"
             "</pay_i:datiSingoliPagamenti>\n";
    }
    return x + "</pay_i:FlussoRiversamento>\n";
}

void BM_PagoPaLetturaRiversamento(benchmark::State& state) {
    Anno* a = annoPosizioni(DbKind(state.range(0)));
    if (!a) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    RunState& r = Globale::Run();
    r.cnAzienda = db::Connection::open(a->o);
    r.AnnoCorrente = 2024;
    r.AziendaCorrente = 1;
    r.CartellaRadice = a->dir.path() + u'/';
    r.FlAutomatici = true;
    r.UtenteCorrente.Nome = u"bench"_s;
    // Fixes the present at 6 March 2024, the day after the transfer's own date, and the
    // hand-written flow is registered on that same day.
    Seams::setClock(std::make_unique<FixedClock>(QDateTime(QDate(2024, 3, 6), QTime(9, 0))));
    db::Connection& c = *r.cnAzienda;
    const int n = int(state.range(1));
    c.exec(u"DELETE FROM PagoPaVersamenti"_s);
    // Writes one payment for each of the 100,000 positions whatever n is, so the tables searched
    // are equally large at both sizes and only the length of the transfer varies. Payment and
    // position share their number.
    c.exec(
        u"INSERT INTO PagoPaVersamenti (IdPagoPaVersamento, IdPagoPA, IdPagoPaRiga, IUV, NumeroAvviso, "
        u"DataPagamento, ImportoPagato, ImportoPN, Stato, flChiuso) SELECT IdPagoPaRiga, 1, IdPagoPaRiga, "
        u"IUV, "
        u"NumeroAvviso, ?, 500000, 0, 'E', 0 FROM PagoPaRighe"_s,
        {QDate(2024, 3, 4)});
    if (c.kind() == DbKind::Server) c.exec(u"VACUUM ANALYZE PagoPaVersamenti"_s);
    const QByteArray documento = documentoRiversamento(n);
    const QString file = a->dir.filePath(u"2024-03-05_BENCH.xml"_s);
    claPagoPaCfg cfg;
    PagoPA::LogPagoPA log;
    // Unlinks the payments of the previous pass, removes its flow and writes the document afresh,
    // so no pass depends on what the reading left of the file. The QFile is closed when the lambda
    // returns, before any timer starts.
    const auto azzera = [&] {
        c.exec(
            u"UPDATE PagoPaVersamenti SET IdPagoPaRiversamento = NULL, IdentificativoFlusso = NULL "
            u"WHERE IdPagoPaRiversamento IS NOT NULL"_s);
        c.exec(u"DELETE FROM PagoPA WHERE IdPagoPA > 1"_s);
        QFile f(file);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(documento);
    };
    std::vector<double> riv, mano, rapporti;
    bool fallita = false;
    const auto giro = [&] {
        azzera();
        QElapsedTimer t;
        t.start();
        PagoPA::LetturaFlussi l(c, log, cfg);
        fallita = fallita || !l.LeggiFlussoRiversamento(file, false);
        const double s = double(t.nsecsElapsed()) / 1e6;
        // Counted after the time has been taken: all n payments must now be linked to a transfer,
        // so one that was partly applied is reported as a failure.
        fallita = fallita ||
                  c.scalarInt(u"SELECT COUNT(*) FROM PagoPaVersamenti WHERE IdPagoPaRiversamento > 0"_s) != n;
        azzera();
        t.restart();
        {
            db::Transaction tr(c);
            const int id = PagoPA::NuovoId(c, PagoPA::Identificativo::IdPagoPA);
            c.exec(
                u"INSERT INTO PagoPA (IdPagoPA, Tipo, Stato, DataReg, Descrizione, NomeFile, flWS) "
                u"VALUES (?, 'R', 'I', ?, 'RIVERSAMENTO', 'R-MANO', 0)"_s,
                {id, QDate(2024, 3, 6)});
            // The IUVs are generated here and not read from the document, so parsing and schema
            // validation weigh on the library's side of the ratio alone.
            for (int i = 0; i < n; ++i) {
                const QString iuv = u"0"_s + QString::number(1000000000000000LL + i);
                // Left at 0 when no payment has this IUV; the update then changes no row, since
                // payment numbers start at 1.
                int trovato = 0;
                {
                    db::Query q = c.query(
                        u"SELECT IdPagoPaVersamento, ImportoPagato, DataEsitoVersamento, "
                        u"DataPagamento FROM PagoPaVersamenti WHERE IUV = ?"_s,
                        {iuv});
                    while (q.next()) trovato = int(q.integer(0));
                }
                c.exec(
                    u"UPDATE PagoPaVersamenti SET IdentificativoFlusso = ?, DataEsitoVersamento = ?, "
                    u"DataRegolamento = ?, IdPagoPaRiversamento = ? WHERE IdPagoPaVersamento = ?"_s,
                    {u"2024-03-05PSP-BENCH"_s, QDate(2024, 3, 4), QDate(2024, 3, 5), id, trovato});
            }
            tr.commit();
        }
        const double m = double(t.nsecsElapsed()) / 1e6;
        riv.push_back(s);
        mano.push_back(m);
        rapporti.push_back(m > 0 ? s / m : 0);
    };
    for (auto _ : state) giro();
    // The other reading benchmark uses the same database, so the 100,000 payments and the flows
    // above 1 are taken out before the run is cleared.
    c.exec(u"DELETE FROM PagoPaVersamenti"_s);
    c.exec(u"DELETE FROM PagoPA WHERE IdPagoPA > 1"_s);
    Seams::setClock(nullptr);
    Globale::AzzeraRun();
    if (fallita) return state.SkipWithError("the transfer was not read");
    state.counters["riv_ms"] = bench::mediana(riv);
    state.counters["mano_ms"] = bench::mediana(mano);
    state.counters["ratio"] = bench::mediana(rapporti);
}

}  // namespace

BENCHMARK(BM_PagoPaLetturaRendicontazione)
    ->ArgsProduct({{0, 1}, {10000, 100000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_PagoPaLetturaRiversamento)
    ->ArgsProduct({{0, 1}, {10000, 100000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_PagoPaRendicontazioneAlbo)
    ->ArgsProduct({{0, 1}, {1000, 10000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
// The second argument is the number of statement rows; the database holds 20,000 payments at
// either size.
BENCHMARK(BM_PagoPaControllaEC)
    ->ArgsProduct({{0, 1}, {1000, 10000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_PagoPaContabilizzaVersamenti)
    ->ArgsProduct({{0, 1}, {1000, 10000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
// One iteration is enough because the benchmark repeats five rounds inside its own loop. The
// second argument is the size of the database, not the number of payments handled.
BENCHMARK(BM_PagoPaInterattivo)
    ->ArgsProduct({{0, 1}, {10000, 1000000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_PagoPaAggiornaPD)
    ->ArgsProduct({{0, 1}, {10000, 100000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
