// The contract tab of the customer window as the invoices grow with the years.
//
// BM_SchedaContratti: for a customer with 20 contract lines, among 10,000 and
// 1,000,000 invoice rows of 25 years linked to the lines of 500 customers, 20
// rounds of (a) the tab's first screen (SchedaContratti::CaricaContratti: the
// grid of the lines with what was invoiced on each this year and the caption's
// totals) and (b) a line saved (Interna::SalvaContratto on an existing line:
// its checks, the change log, the line and its contents). Against the same
// statements by hand (the grid's select read whole, the totals, the line read,
// updated, logged and its contents written, in one transaction, with the reads of
// the customer, the contents and the service). Targets:
// "anni" (the cost at 1M / at 10k) at most 1.3; "ratio" (the tab against the
// statements, at 1M) within 2. Both kinds.

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "inhouse/contracts/RegoleContratto.h"
#include "inhouse_window/widgets/SchedaContratti.h"
#include "updater/CreazioneDatabase.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QTemporaryDir>

namespace {

struct Ente {
    QTemporaryDir dir;
    db::ConnectionOptions o;
    std::unique_ptr<db::Connection> c;
};

constexpr int kClienti = 500;
constexpr int kRighePerCliente = 20;
constexpr int kAnno = 2024;

// 500 customers with 20 maintenance lines each; `righe` invoice rows over 25
// years (four per invoice), each on a line of those customers.
std::unique_ptr<Ente> archivio(DbKind kind, int righe) {
    auto e = std::make_unique<Ente>();
    const auto o = bench::nuovoEnte(kind, e->dir.path(), QStringLiteral("SorvaneBenchScheda%1").arg(righe));
    if (!o) return nullptr;
    e->o = *o;
    CreazioneDatabase().Crea(TipoDatabase::Azienda, *o);
    e->c = db::Connection::open(*o);
    db::Connection& c = *e->c;
    c.exec(
        QStringLiteral("INSERT INTO TabPrestazioni (Codice, Descrizione, TipoPrestazione, DatiFPA) VALUES "
                       "('MAN', 'Canone di manutenzione', 'M', '')"));
    {
        db::BulkInsert k(c, QStringLiteral("CliFor"),
                         {QStringLiteral("Codice"), QStringLiteral("RagSoc"), QStringLiteral("Localita")});
        for (int i = 1; i <= kClienti; ++i)
            k.integer(i).text(QStringLiteral("Cliente %1").arg(i)).text(QStringLiteral("Trento")).endRow();
        k.finish();
        db::BulkInsert l(
            c, QStringLiteral("Contratti"),
            {QStringLiteral("CliFor"), QStringLiteral("Contratto"), QStringLiteral("Prestazione"),
             QStringLiteral("Descrizione"), QStringLiteral("Prezzo"), QStringLiteral("DataContratto"),
             QStringLiteral("DataInizio"), QStringLiteral("DataFine")});
        for (int i = 1; i <= kClienti; ++i)
            for (int n = 1; n <= kRighePerCliente; ++n) {
                l.integer(i)
                    .integer(n)
                    .text(QStringLiteral("MAN"))
                    .text(QStringLiteral("Manutenzione %1").arg(n))
                    .amount(Amount::fromUnits(1200))
                    .value(QDate(2020, 1, 1))
                    .value(QDate(2020, 1, 1))
                    .value(QDate(9999, 12, 31))
                    .endRow();
            }
        l.finish();
        c.exec(QStringLiteral("UPDATE Contratti SET Progressivo = Id"));
    }
    {
        db::BulkInsert t(c, QStringLiteral("Ricevute"),
                         {QStringLiteral("Anno"), QStringLiteral("Tipo"), QStringLiteral("IvaReg"),
                          QStringLiteral("NumReg"), QStringLiteral("CliFor"), QStringLiteral("DataReg")});
        for (int h = 0; h < righe / 4; ++h)
            t.integer(2000 + h % 25)
                .text(QStringLiteral("F"))
                .integer(1)
                .integer(h + 1)
                .integer(1 + (h / 25) % kClienti)
                .value(QDate(2000 + h % 25, 3, 1))
                .endRow();
        t.finish();
        db::BulkInsert b(
            c, QStringLiteral("RicevuteRighe"),
            {QStringLiteral("Anno"), QStringLiteral("Tipo"), QStringLiteral("IvaReg"),
             QStringLiteral("NumReg"), QStringLiteral("Importo"), QStringLiteral("ProgressivoContratto")});
        for (int i = 0; i < righe; ++i) {
            const int h = i / 4;
            const int cliente = 1 + (h / 25) % kClienti;
            b.integer(2000 + h % 25)
                .text(QStringLiteral("F"))
                .integer(1)
                .integer(h + 1)
                .amount(Amount::fromUnits(300))
                .integer((cliente - 1) * kRighePerCliente + 1 + i % kRighePerCliente)
                .endRow();
        }
        b.finish();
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

Interna::DettaglioContratto dettaglio(int giro) {
    Interna::DettaglioContratto d;
    d.CliFor = 1;
    d.TestoPrestazione = QStringLiteral("Canone di manutenzione");
    d.Prestazione = QStringLiteral("MAN");
    d.Numero = QStringLiteral("1");
    d.DataContratto = d.DataInizio = QDate(2020, 1, 1);
    d.DataFine = QDate(9999, 12, 31);
    d.Descrizione = QStringLiteral("Manutenzione %1").arg(giro);
    d.Prezzo = Amount::fromUnits(1200 + giro % 2);
    return d;
}

// The tab's statements written by hand: the first screen, then the save of
// line 1 (read, updated, read again for the log, logged, contents replaced).
double aMano(Ente& e) {
    db::Connection& c = *e.c;
    const QString select = Interna::SelectContrattiCliente(c, QDate(kAnno, 6, 1));
    return millisecondi([&] {
        for (int giro = 0; giro < 20; ++giro) {
            db::Query q =
                c.query(select + QStringLiteral(" ORDER BY CliFor, Contratto, Progressivo"), {kAnno, 1, 1});
            int n = 0;
            while (q.next())
                for (int i = 0; i < q.columnCount(); ++i) n += q.value(i).isNull() ? 0 : 1;
            benchmark::DoNotOptimize(n);
            benchmark::DoNotOptimize(c.scalarAmount(
                QStringLiteral("SELECT SUM(Contratti.Prezzo) FROM Contratti LEFT JOIN TabPrestazioni ON "
                               "Contratti.Prestazione = TabPrestazioni.Codice WHERE "
                               "TabPrestazioni.TipoPrestazione IN ('M', '2', 'E', 'R') AND "
                               "Contratti.CliFor = ? AND Contratti.DataFine >= ?"),
                {1, QDate(kAnno, 6, 1)}));
            benchmark::DoNotOptimize(
                c.scalar(QStringLiteral("SELECT RagSoc FROM CliFor WHERE Codice = ?"), {1})
                    .toString()
                    .size());
            for (int volta = 0; volta < 2; ++volta) {
                db::Query k = c.query(
                    QStringLiteral(
                        "SELECT TabCoContenuti.Contenuto, TabCoContenuti.Descrizione FROM TabCoContenuti "
                        "LEFT JOIN (SELECT Contenuto FROM ContrattiContenuti WHERE ProgressivoContratti = ?) "
                        "AS ContrattiCo ON TabCoContenuti.Contenuto = ContrattiCo.Contenuto"),
                    {1});
                benchmark::DoNotOptimize(k.next());
            }
            db::Query servizio = c.query(QStringLiteral("SELECT * FROM TabPrestazioni WHERE Codice = ?"),
                                         {QStringLiteral("MAN")});
            benchmark::DoNotOptimize(servizio.next());
            for (int volta = 0; volta < 2; ++volta) {
                db::Query prima = c.query(
                    QStringLiteral("SELECT * FROM Contratti WHERE CliFor = ? AND Progressivo = ?"), {1, 1});
                benchmark::DoNotOptimize(prima.next());
            }
            db::Transaction t(c);
            c.exec(
                QStringLiteral(
                    "UPDATE Contratti SET Descrizione = ?, Prezzo = ? WHERE CliFor = ? AND Progressivo = ?"),
                {QStringLiteral("Manutenzione %1").arg(giro),
                 QVariant::fromValue(Amount::fromUnits(1200 + giro % 2)), 1, 1});
            db::Query dopo = c.query(
                QStringLiteral("SELECT * FROM Contratti WHERE CliFor = ? AND Progressivo = ?"), {1, 1});
            benchmark::DoNotOptimize(dopo.next());
            c.exec(QStringLiteral("INSERT INTO LogModifiche (Procedura, Operazione, Variazioni) VALUES "
                                  "('Contratti', 'M', ?)"),
                   {QStringLiteral("<Descrizione>x</Descrizione>")});
            c.exec(QStringLiteral("DELETE FROM ContrattiContenuti WHERE ProgressivoContratti = ?"), {1});
            t.commit();
        }
    });
}

// The tab's 20 rounds; the part of the loading in carica.
double scheda(Ente& e, double* carica = nullptr) {
    Globale::Run().cnAzienda = db::Connection::open(e.o);
    Globale::Run().AnnoCorrente = kAnno;
    SchedaContratti s(claAutorizzazione{});
    double caricamento = 0;
    const double t = millisecondi([&] {
        for (int giro = 0; giro < 20; ++giro) {
            caricamento += millisecondi([&] { s.CaricaContratti(1); });
            const auto r = Interna::SalvaContratto(*Globale::Run().cnAzienda, dettaglio(giro), 1, kAnno,
                                                   QDate(kAnno, 6, 1));
            benchmark::DoNotOptimize(r.Salvato);
        }
    });
    Globale::Run().cnAzienda.reset();
    if (carica) *carica = caricamento;
    return t;
}

void BM_SchedaContratti(benchmark::State& state) {
    const auto kind = DbKind(state.range(0));
    // Kept for the whole run (and never freed: the drivers go before static objects).
    static Ente *piccoli[2] = {}, *grandi[2] = {};
    auto& piccolo = piccoli[state.range(0)];
    auto& grande = grandi[state.range(0)];
    if (!piccolo) piccolo = archivio(kind, 10'000).release();
    if (!piccolo) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    if (!grande) grande = archivio(kind, 1'000'000).release();
    Seams::setClock(std::make_unique<FixedClock>(QDateTime(QDate(kAnno, 6, 1), QTime(9, 0))));
    std::vector<double> anni, ratio;
    for (auto _ : state) {
        scheda(*piccolo);
        const double tp = scheda(*piccolo);
        scheda(*grande);
        double carica = 0;
        const double tg = scheda(*grande, &carica);
        aMano(*grande);
        const double tm = aMano(*grande);
        anni.push_back(tg / tp);
        ratio.push_back(tg / tm);
        state.SetIterationTime(tg / 1000);
        state.counters["milione_ms"] = tg;
        state.counters["diecimila_ms"] = tp;
        state.counters["a_mano_ms"] = tm;
        state.counters["carica_ms"] = carica;
    }
    Seams::setClock(nullptr);
    state.counters["anni"] = bench::mediana(anni);
    state.counters["ratio"] = bench::mediana(ratio);
}
BENCHMARK(BM_SchedaContratti)->Arg(0)->Arg(1)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
