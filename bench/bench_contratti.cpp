// The contracts' checks and runs as their data grows with the years.
//
// BM_ControllaCIG: the CIG check of a journal save (claCIG::ControllaCIG, with
// the liquidated amounts on) for 200 CIGs, each with ten entries, among 10,000
// and among 1,000,000 journal headers (a commitment for every ten of them, on
// other CIGs); against its two SUM statements by CIG written by hand, prepared
// once. Targets: "anni" (the cost at 1M / at 10k) at most 1.3; "ratio" (the check
// against the statements, at 1M) within 2. Both kinds.
//
// BM_AggiornaISTAT: the computing pass of the ISTAT revaluation
// (claFendriFatt::AggiornaISTAT) over 1,000 and 10,000 indexed contracts; against
// one set-based UPDATE by hand computing the same values. Targets: "lineare"
// (the time at 10x the contracts / at 1x) at most 12; "ratio" (at 10,000) within 3.
//
// BM_MostraContratti: the contracts of one customer for the customer window
// (Globale::MostraContratti, 20 contracts) among 10,000 and 1,000,000 invoice
// rows of 25 years (and the other customers' contracts, one per hundred rows); against its
// bare SELECT. Targets: "anni" at most 1.3; "ratio" (at 1M) within 2.
//
// BM_FinestraContratti: the contracts window's first screen over 2,000 contracts
// against its statements by hand. Target: "ratio" within 2. Both kinds.

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "common/db/Db.h"
#include "common/db/Parametri.h"
#include "common/run/RunState.h"
#include "inhouse/billing/claFendriFatt.h"
#include "inhouse/contracts/RoutineInterne.h"
#include "registers/claCIG.h"
#include "registers/frmContrattiCIG.h"
#include "updater/CreazioneDatabase.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

namespace {

struct Ente {
    QTemporaryDir dir;
    db::ConnectionOptions o;
    std::unique_ptr<db::Connection> c;
};

std::unique_ptr<Ente> nuovoEnte(DbKind kind, const QString& nome) {
    auto e = std::make_unique<Ente>();
    const auto o = bench::nuovoEnte(kind, e->dir.path(), nome);
    if (!o) return nullptr;
    e->o = *o;
    CreazioneDatabase().Crea(TipoDatabase::Azienda, *o);
    e->c = db::Connection::open(*o);
    return e;
}

QString cig(int i) {
    return QStringLiteral("C%1").arg(i, 9, 10, QLatin1Char('0'));
}

// The journal of `righe` headers over the years, ten per CIG, and a commitment
// with one row for every ten headers on CIGs of their own; the register's
// contracts of the first 200 CIGs.
std::unique_ptr<Ente> giornale(DbKind kind, int righe) {
    auto e = nuovoEnte(kind, QStringLiteral("SorvaneBenchCIG%1").arg(righe));
    if (!e) return nullptr;
    db::Connection& c = *e->c;
    {
        db::BulkInsert b(c, QStringLiteral("PrimaNotaTesta"),
                         {QStringLiteral("Anno"), QStringLiteral("NumReg"), QStringLiteral("CIG"),
                          QStringLiteral("TotDoc"), QStringLiteral("FlStampa"), QStringLiteral("FlProvvis")});
        for (int i = 0; i < righe; ++i)
            b.integer(2000 + i % 25)
                .integer(i + 1)
                .text(cig(i / 10))
                .amount(Amount::fromUnits(100))
                .flag(false)
                .flag(false)
                .endRow();
        b.finish();
    }
    {
        db::BulkInsert t(c, QStringLiteral("Impegni"),
                         {QStringLiteral("Anno"), QStringLiteral("NumReg"), QStringLiteral("CIG"),
                          QStringLiteral("FlResiduo")});
        for (int i = 0; i < righe / 10; ++i)
            t.integer(2000 + i % 25)
                .integer(i + 1)
                .text(QStringLiteral("I%1").arg(i, 9, 10, QLatin1Char('0')))
                .flag(false)
                .endRow();
        t.finish();
        db::BulkInsert r(c, QStringLiteral("ImpegniRighe"),
                         {QStringLiteral("Anno"), QStringLiteral("NumReg"), QStringLiteral("Progressivo"),
                          QStringLiteral("Impegnato")});
        for (int i = 0; i < righe / 10; ++i)
            r.integer(2000 + i % 25).integer(i + 1).integer(1).amount(Amount::fromUnits(50)).endRow();
        r.finish();
    }
    {
        db::Transaction t(c);
        for (int i = 0; i < 200; ++i)
            c.exec(QStringLiteral(
                       "INSERT INTO ContrattiCIG (CIG, CliFor, Importo, FlChiuso) VALUES (?, 1, ?, 0)"),
                   {cig(i), QVariant::fromValue(Amount::fromUnits(1000))});
        t.commit();
    }
    c.exec(QStringLiteral("ANALYZE"));
    return e;
}

template <class F>
double millisecondi(F&& f) {
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

void BM_ControllaCIG(benchmark::State& state) {
    const auto kind = DbKind(state.range(0));
    // Kept for the whole run (and never freed: the drivers go before static objects).
    static Ente *piccoli[2] = {}, *grandi[2] = {};
    auto& piccolo = piccoli[state.range(0)];
    auto& grande = grandi[state.range(0)];
    if (!piccolo) piccolo = giornale(kind, 10'000).release();
    if (!piccolo) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    if (!grande) grande = giornale(kind, 1'000'000).release();
    const auto controlla = [](Ente& e) {
        Globale::Run().cnAzienda.reset();
        Globale::Run().cnAzienda = db::Connection::open(e.o);
        (void)Parametri::ScriviParametro(QStringLiteral("CigSuLiquidazione"), QStringLiteral("1"));
        return [&e] {
            int avvisi = 0;
            for (int i = 0; i < 200; ++i) avvisi += !claCIG().ControllaCIG(cig(i), 1).isEmpty();
            benchmark::DoNotOptimize(avvisi);
        };
    };
    const auto aMano = [](Ente& e) {
        db::Connection& c = *Globale::Run().cnAzienda;
        const Dialect& d = c.dialect();
        const QString impegnato =
            QStringLiteral("SELECT ") + d.sumExact(QStringLiteral("ImpegniRighe.Impegnato")) +
            QStringLiteral(
                " FROM Impegni INNER JOIN ImpegniRighe ON Impegni.Anno = ImpegniRighe.Anno AND "
                "Impegni.NumReg = ImpegniRighe.NumReg WHERE Impegni.CIG = ?");
        const QString liquidato = QStringLiteral("SELECT ") + d.sumExact(QStringLiteral("TotDoc")) +
                                  QStringLiteral(" FROM PrimaNotaTesta WHERE CIG = ?");
        (void)e;
        return [&c, impegnato, liquidato] {
            Amount t;
            for (int i = 0; i < 200; ++i) {
                t += c.scalarAmount(impegnato, {cig(i)});
                t += c.scalarAmount(liquidato, {cig(i)});
            }
            benchmark::DoNotOptimize(t);
        };
    };
    std::vector<double> anni, ratio;
    for (auto _ : state) {
        auto p = controlla(*piccolo);
        p();
        const double tp = millisecondi(p);
        auto g = controlla(*grande);
        g();
        const double tg = millisecondi(g);
        auto m = aMano(*grande);
        m();
        const double tm = millisecondi(m);
        anni.push_back(tg / tp);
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
BENCHMARK(BM_ControllaCIG)->Arg(0)->Arg(1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// --- in-house --------------------------------------------------------------------------

// `n` ISTAT contracts of index year 2024 over n/10 customers.
std::unique_ptr<Ente> contrattiIstat(DbKind kind, int n) {
    auto e = nuovoEnte(kind, QStringLiteral("SorvaneBenchIstat%1").arg(n));
    if (!e) return nullptr;
    db::Connection& c = *e->c;
    db::BulkInsert b(c, QStringLiteral("Contratti"),
                     {QStringLiteral("CliFor"), QStringLiteral("Descrizione"), QStringLiteral("Prezzo"),
                      QStringLiteral("FlISTAT"), QStringLiteral("AnnoIstat"), QStringLiteral("DataFine")});
    for (int i = 0; i < n; ++i)
        b.integer(1 + i / 10)
            .text(QStringLiteral("Canone %1").arg(i))
            .amount(Amount::fromUnits(800 + i % 400))
            .flag(true)
            .integer(2024)
            .null()
            .endRow();
    b.finish();
    c.exec(QStringLiteral("ANALYZE"));
    return e;
}

void BM_AggiornaISTAT(benchmark::State& state) {
    const auto kind = DbKind(state.range(0));
    // Kept for the whole run (and never freed: the drivers go before static objects).
    static Ente *piccoli[2] = {}, *grandi[2] = {};
    auto& piccolo = piccoli[state.range(0)];
    auto& grande = grandi[state.range(0)];
    if (!piccolo) piccolo = contrattiIstat(kind, 1'000).release();
    if (!piccolo) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    if (!grande) grande = contrattiIstat(kind, 10'000).release();
    const Amount perc = *Amount::parseC(u"1.5");
    const auto istat = [perc](Ente& e) {
        return millisecondi([&] {
            claFendriFatt f(e.c.get());
            if (!f.AggiornaISTAT(2024, perc, false).isEmpty()) std::abort();
            benchmark::DoNotOptimize(f.NrContratti());
        });
    };
    // The same values in one statement: the price raised by the percentage, rounded
    // up to ten, less the price (amounts in ten-thousandths: ten is 100,000).
    const auto aMano = [perc](Ente& e) {
        db::Connection& c = *e.c;
        const QString sql =
            QStringLiteral(
                "UPDATE Contratti SET Rivalutazione = ((Prezzo + Prezzo * ? / 1000000 + 99999) / 100000) "
                "* 100000 - Prezzo WHERE COALESCE(FlISTAT, 0) <> 0 AND AnnoIstat = ? AND (DataFine IS "
                "NULL OR ") +
            c.dialect().year(QStringLiteral("DataFine")) +
            QStringLiteral(
                " > ?) AND COALESCE((SELECT Stato FROM CliFor WHERE CliFor.Codice = Contratti.CliFor), "
                "'') <> 'C'");
        return millisecondi([&] {
            db::Transaction t(c);
            c.exec(sql, {qlonglong(perc.raw()), 2024, 2024});
            t.commit();
        });
    };
    std::vector<double> lineare, ratio;
    for (auto _ : state) {
        istat(*piccolo);
        const double tp = istat(*piccolo);
        istat(*grande);
        const double tg = istat(*grande);
        aMano(*grande);
        const double tm = aMano(*grande);
        lineare.push_back(tg / tp);
        ratio.push_back(tg / tm);
        state.SetIterationTime(tg / 1000);
        state.counters["diecimila_ms"] = tg;
        state.counters["mille_ms"] = tp;
        state.counters["a_mano_ms"] = tm;
    }
    state.counters["lineare"] = bench::mediana(lineare);
    state.counters["ratio"] = bench::mediana(ratio);
}
BENCHMARK(BM_AggiornaISTAT)->Arg(0)->Arg(1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// Customer 1 with 20 contracts; `righe` invoice rows and one contract of another
// customer per hundred of them.
std::unique_ptr<Ente> fatture(DbKind kind, int righe) {
    auto e = nuovoEnte(kind, QStringLiteral("SorvaneBenchMostra%1").arg(righe));
    if (!e) return nullptr;
    db::Connection& c = *e->c;
    {
        db::BulkInsert t(c, QStringLiteral("Ricevute"),
                         {QStringLiteral("Anno"), QStringLiteral("Tipo"), QStringLiteral("IvaReg"),
                          QStringLiteral("NumReg"), QStringLiteral("CliFor")});
        for (int h = 0; h < righe / 4; ++h)
            t.integer(2000 + h % 25)
                .text(QStringLiteral("F"))
                .integer(1)
                .integer(h + 1)
                .integer(1 + h % 500)
                .endRow();
        t.finish();
        db::BulkInsert b(
            c, QStringLiteral("RicevuteRighe"),
            {QStringLiteral("Anno"), QStringLiteral("Tipo"), QStringLiteral("IvaReg"),
             QStringLiteral("NumReg"), QStringLiteral("Importo"), QStringLiteral("Descrizione")});
        for (int i = 0; i < righe; ++i)
            b.integer(2000 + (i / 4) % 25)
                .text(QStringLiteral("F"))
                .integer(1)
                .integer(i / 4 + 1)
                .amount(Amount::fromUnits(100))
                .text(QStringLiteral("Canone"))
                .endRow();
        b.finish();
    }
    db::BulkInsert k(c, QStringLiteral("Contratti"),
                     {QStringLiteral("CliFor"), QStringLiteral("Descrizione"), QStringLiteral("DataFine")});
    for (int i = 0; i < 20; ++i)
        k.integer(1).text(QStringLiteral("Contratto %1").arg(i)).value(QDate(2015 + i, 12, 31)).endRow();
    for (int i = 0; i < righe / 100; ++i)
        k.integer(2 + i).text(QStringLiteral("Altro %1").arg(i)).value(QDate(2020, 12, 31)).endRow();
    k.finish();
    c.exec(QStringLiteral("ANALYZE"));
    return e;
}

void BM_MostraContratti(benchmark::State& state) {
    const auto kind = DbKind(state.range(0));
    // Kept for the whole run (and never freed: the drivers go before static objects).
    static Ente *piccoli[2] = {}, *grandi[2] = {};
    auto& piccolo = piccoli[state.range(0)];
    auto& grande = grandi[state.range(0)];
    if (!piccolo) piccolo = fatture(kind, 10'000).release();
    if (!piccolo) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    if (!grande) grande = fatture(kind, 1'000'000).release();
    const auto mostra = [](Ente& e) {
        return millisecondi([&] {
            for (int i = 0; i < 200; ++i)
                benchmark::DoNotOptimize(
                    Globale::MostraContratti(*e.c, 1, QStringLiteral("T")).Attivi.size());
        });
    };
    const auto aMano = [](Ente& e) {
        return millisecondi([&] {
            for (int i = 0; i < 200; ++i) {
                db::Query q = e.c->query(QStringLiteral("SELECT Descrizione, DataFine FROM Contratti WHERE "
                                                        "CliFor = ? ORDER BY DataFine DESC"),
                                         {1});
                // Read as the routine reads them: the text and the date of each row.
                int n = 0;
                while (q.next()) n += int(q.text(0).size()) + q.date(1).day();
                benchmark::DoNotOptimize(n);
            }
        });
    };
    std::vector<double> anni, ratio;
    for (auto _ : state) {
        mostra(*piccolo);
        const double tp = mostra(*piccolo);
        mostra(*grande);
        const double tg = mostra(*grande);
        aMano(*grande);
        const double tm = aMano(*grande);
        anni.push_back(tg / tp);
        ratio.push_back(tg / tm);
        state.SetIterationTime(tg / 1000);
        state.counters["milione_ms"] = tg;
        state.counters["diecimila_ms"] = tp;
        state.counters["a_mano_ms"] = tm;
    }
    state.counters["anni"] = bench::mediana(anni);
    state.counters["ratio"] = bench::mediana(ratio);
}
BENCHMARK(BM_MostraContratti)->Arg(0)->Arg(1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

// --- the contracts window ------------------------------------------------------------------

namespace {

// 2,000 contracts of 300 suppliers, each with a participant; the catalogue of the run.
struct Registro : Ente {
    QTemporaryDir catalogo;
};

Registro* registro(DbKind kind) {
    static Registro* r[2] = {nullptr, nullptr};
    Registro*& e = r[int(kind == DbKind::Server)];
    if (e) return e;
    auto* n = new Registro;
    const auto o = bench::nuovoEnte(kind, n->dir.path(), QStringLiteral("SorvaneBenchRegistroCIG"));
    if (!o) {
        delete n;
        return nullptr;
    }
    n->o = *o;
    CreazioneDatabase().Crea(TipoDatabase::Azienda, *o);
    n->c = db::Connection::open(*o);
    const auto ditte = db::ConnectionOptions::sqlite(n->catalogo.filePath(QStringLiteral("Ditte.db")), true);
    CreazioneDatabase().Crea(TipoDatabase::Ditte, ditte, QStringLiteral("Bench.2025!"));
    db::Connection& c = *n->c;
    {
        db::BulkInsert s(c, QStringLiteral("CliFor"), {QStringLiteral("Codice"), QStringLiteral("RagSoc")});
        for (int i = 1; i <= 300; ++i) s.integer(i).text(QStringLiteral("Fornitore %1").arg(i)).endRow();
        s.finish();
        db::BulkInsert k(c, QStringLiteral("ContrattiCIG"),
                         {QStringLiteral("CIG"), QStringLiteral("CliFor"), QStringLiteral("Importo"),
                          QStringLiteral("ImportoNetto"), QStringLiteral("DataCon"),
                          QStringLiteral("DataInizio"), QStringLiteral("FlChiuso")});
        for (int i = 0; i < 2000; ++i)
            k.text(cig(i % 1500))
                .integer(1 + i % 300)
                .amount(Amount::fromUnits(1220))
                .amount(Amount::fromUnits(1000))
                .value(QDate(2015, 1, 1).addDays(i))
                .value(QDate(2015, 1, 1).addDays(i))
                .flag(false)
                .endRow();
        k.finish();
        db::BulkInsert p(c, QStringLiteral("ContrattiCigCliFor"),
                         {QStringLiteral("IdCIG"), QStringLiteral("CliFor"), QStringLiteral("FlPartecipante"),
                          QStringLiteral("FlAggiudicatario")});
        for (int i = 1; i <= 2000; ++i)
            p.integer(i).integer(1 + (i + 7) % 300).flag(true).flag(false).endRow();
        p.finish();
    }
    c.exec(QStringLiteral("ANALYZE"));
    e = n;
    return e;
}

}  // namespace

// The window's first screen (its contracts read again, the first page's rows
// shown with their checks) against its statements by hand: the first page of
// contracts, their suppliers in one statement and each row's count of its CIG.
// Target: "ratio" within 2, both kinds.
void BM_FinestraContratti(benchmark::State& state) {
    const auto kind = DbKind(state.range(0));
    Registro* r = registro(kind);
    if (!r) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    RunState& run = Globale::Run();
    run.cnAzienda = db::Connection::open(r->o);
    run.cnDitte =
        db::Connection::open(db::ConnectionOptions::sqlite(r->catalogo.filePath(QStringLiteral("Ditte.db"))));
    run.UtenteCorrente.Nome = QStringLiteral("BENCH");
    run.AnnoCorrente = 2023;
    auto f = std::make_unique<frmContrattiCIG>();
    f->resize(1200, 700);
    f->show();
    QCoreApplication::processEvents();
    auto propria = db::Connection::open(r->o);
    const auto aMano = [&] {
        return millisecondi([&] {
            db::Query q = propria->query(
                QStringLiteral("SELECT * FROM ContrattiCIG WHERE CIG IS NOT NULL AND CIG <> '' "
                               "ORDER BY DataCon DESC, IdCIG DESC LIMIT 128"));
            QVariantList codici;
            QStringList segni, cig;
            while (q.next()) {
                codici << q.value(QStringLiteral("CliFor"));
                segni << QStringLiteral("?");
                cig << q.text(QStringLiteral("CIG"));
            }
            q = db::Query();
            db::Query s =
                propria->query(QStringLiteral("SELECT Codice, Categoria, Progressivo, RagSoc, CodFisc, PIVA, "
                                              "IBAN FROM CliFor WHERE Codice IN (") +
                                   segni.join(QStringLiteral(", ")) + QStringLiteral(")"),
                               codici);
            while (s.next()) benchmark::DoNotOptimize(s.text(3));
            s = db::Query();
            for (const QString& k : cig) {
                db::Query n =
                    propria->query(QStringLiteral("SELECT CliFor FROM ContrattiCIG WHERE CIG = ?"), {k});
                while (n.next()) benchmark::DoNotOptimize(n.integer(0));
            }
        });
    };
    const auto finestra = [&] {
        const double ms = millisecondi([&] { f->CaricaContratti(); });
        QCoreApplication::processEvents();
        return ms;
    };
    (void)aMano();
    (void)finestra();
    std::vector<double> ratio, tf, tm;
    for (auto _ : state)
        for (int giro = 0; giro < 11; ++giro) {
            tm.push_back(aMano());
            tf.push_back(finestra());
            ratio.push_back(tf.back() / tm.back());
            state.SetIterationTime(tf.back() / 1000);
        }
    state.counters["finestra_ms"] = bench::mediana(tf);
    state.counters["a_mano_ms"] = bench::mediana(tm);
    state.counters["ratio"] = bench::mediana(ratio);
    f.reset();
    run.cnAzienda.reset();
    run.cnDitte.reset();
}
BENCHMARK(BM_FinestraContratti)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
