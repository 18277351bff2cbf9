// The yearly detail of the commitments and the batch of determination files,
// on both kinds.
//
// Report 69 grouped on three levels (budget unit, responsibility centre, item)
// over 10,000 and 100,000 commitment rows of the year, built and written to a
// PDF file: linear in the rows (the 100,000 run within 12 times the 10,000 one).
// Its statements (the report's query read row by row with every column, the
// formulas of the selection and the groups evaluated) against the same query
// written by hand with the client library's prepared statement ("AMano"):
// within 3 times.
//
// The determinations exported one PDF file each, 50 and 500 of them: linear in
// the determinations.

#include "bench/BenchServer.h"
#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "common/db/Db.h"
#include "common/report/LavoroStampa.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/testing/FileDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/values/Amount.h"
#include "common/widgets/EseguiStampa.h"
#include "reports_financial/DettaglioImpAcc.h"
#include "reports_financial/widgets/StampeFinanziarieVarie.h"

#include <benchmark/benchmark.h>
#include <QDate>
#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;

template <int N>
struct EnteImpegni {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// Five chapters of ten items each, two centres, two units; N commitment rows of
// 2025, two to a commitment, spread over the items, centres and units.
template <int N>
EnteImpegni<N>* enteImpegni(DbKind kind) {
    return bench::entePerTipo<EnteImpegni<N>>(kind, u"SorvaneBenchDettImp%1"_s.arg(N), [](db::Connection& c) {
        for (int cap = 1; cap <= 5; ++cap)
            for (int voce = 0; voce <= 10; ++voce)
                c.exec(
                    u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, "
                    u"Natura) "
                    u"VALUES ('U', 1, 1, ?, ?, ?, 'A')"_s,
                    {cap, voce, u"Voce %1.%2"_s.arg(cap).arg(voce)});
        c.exec(u"INSERT INTO TabCdR (Codice, Descrizione) VALUES (1, 'Direzione'), (2, 'Segreteria')"_s);
        c.exec(u"INSERT INTO TabUPB (Codice, Descrizione) VALUES (1, 'Funzionamento'), (2, 'Servizi')"_s);
        c.exec(u"INSERT INTO CliFor (Codice, RagSoc) VALUES (1, 'Fornitore')"_s);
        bench::tabellaNumeri(c, N);
        c.exec(
            u"INSERT INTO Impegni (Anno, NumReg, DataReg, Descrizione, FlResiduo, FlChiuso, CliFor) SELECT "
            u"2025, "
            u"i + 1, ?, 'Fornitura di servizi', ?, ?, 1 FROM Numeri WHERE i < ?"_s,
            {QDate(2025, 3, 1), false, false, N / 2});
        c.exec(
            u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, CodCdR, CodUPB, Tipo, Titolo, Categoria, "
            u"Capitolo, Voce, DataImp, AnnoComp, Impegnato, FlChiuso) SELECT 2025, i / 2 + 1, i % 2 + 1, "
            u"(i / 3) % 2 + 1, (i / 7) % 2 + 1, 'U', 1, 1, (i / 2) % 5 + 1, i % 10 + 1, ?, 2025, ?, ? FROM "
            u"Numeri"_s,
            {QDate(2025, 3, 1), Amount::fromCents(12345), false});
        c.exec(u"DROP TABLE Numeri"_s);
    });
}

template <int N>
bool apriImpegni(benchmark::State& state) {
    EnteImpegni<N>* e = enteImpegni<N>(DbKind(state.range(0)));
    if (!e) {
        state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
        return false;
    }
    // Each size has its own database: the connection is opened on this one.
    Globale::Run().cnAzienda = db::Connection::open(e->opzioni);
    Globale::Run().AnnoCorrente = 2025;
    Globale::Esercizio().GestCdR = true;
    Globale::Esercizio().GestUPB = true;
    return true;
}

OpzioniStampa opzioniTreLivelli() {
    OpzioniStampa o;
    o.Nome = DettaglioImpAcc::kImpegni;
    o.Anno = 2025;
    o.spunte = {{u"optCompetenza"_s, true}, {u"chkDettIA_5"_s, true}};
    o.scelte = {{u"cmbRaggruppa1"_s, u"Unità Previsionale di Base"_s},
                {u"cmbRaggruppa2"_s, u"Centro di Responsabilità"_s},
                {u"cmbRaggruppa3"_s, u"Articolo"_s}};
    return o;
}

// The report built and written to a PDF file.
template <int N>
void BM_DettaglioImpegniPdf(benchmark::State& state) {
    if (!apriImpegni<N>(state)) return;
    UseScriptedPrompt prompt;
    QTemporaryDir dir;
    const QString file = dir.filePath(u"dettaglio.pdf"_s);
    for (auto _ : state) {
        const EsitoCostruttore e = DettaglioImpAcc::StampaImpegniDettaglio(opzioniTreLivelli(), {});
        if (e.tipo != EsitoCostruttore::Tipo::Lavoro) return state.SkipWithError("not built");
        const Stampe::EsitoStampa s = Stampe::EseguiStampa(e.lavoro, Stampe::Destinazione::Pdf, file);
        if (!s.eseguita) return state.SkipWithError(prompt->texts().join(u" | "_s).toStdString().c_str());
        state.counters["pagine"] = s.pagine.pages;
    }
}

// A sink that only counts the pages.
class Pagine : public report::PageSink {
  public:
    void page(const report::PageContent&) override { ++n; }
    int n = 0;
};

// The report's statements: its query read and its formulas evaluated, with the
// budget position already computed (nothing laid on paper).
template <int N>
void BM_DettaglioImpegniQuery(benchmark::State& state) {
    if (!apriImpegni<N>(state)) return;
    UseScriptedPrompt prompt;
    const EsitoCostruttore e = DettaglioImpAcc::StampaImpegniDettaglio(opzioniTreLivelli(), {});
    if (e.tipo != EsitoCostruttore::Tipo::Lavoro) return state.SkipWithError("not built");
    for (auto _ : state) {
        QString motivo;
        const std::unique_ptr<report::Report> r = Stampe::PreparaLavoro(e.lavoro, motivo);
        if (!r) return state.SkipWithError(motivo.toStdString().c_str());
        Pagine p;
        r->run(p);
        benchmark::DoNotOptimize(p.n);
    }
}

// The same query by hand: prepared, bound, every column of every row read.
template <int N>
void BM_DettaglioImpegniQueryAMano(benchmark::State& state) {
    if (!apriImpegni<N>(state)) return;
    UseScriptedPrompt prompt;
    const EsitoCostruttore e = DettaglioImpAcc::StampaImpegniDettaglio(opzioniTreLivelli(), {});
    if (e.tipo != EsitoCostruttore::Tipo::Lavoro) return state.SkipWithError("not built");
    QString motivo;
    const std::unique_ptr<report::Report> r = Stampe::PreparaLavoro(e.lavoro, motivo);
    if (!r) return state.SkipWithError(motivo.toStdString().c_str());
    const QString sql = r->sourceSql();
    db::Connection& c = *Globale::Run().cnAzienda;
    for (auto _ : state) {
        QSqlQuery q(c.database());
        q.setForwardOnly(true);
        q.prepare(sql);
        q.bindValue(0, 2025);
        if (!q.exec()) return state.SkipWithError("query");
        const int colonne = q.record().count();
        qint64 righe = 0;
        while (q.next()) {
            for (int i = 0; i < colonne; ++i) benchmark::DoNotOptimize(q.value(i));
            ++righe;
        }
        state.counters["righe"] = double(righe);
    }
}

template <int N>
struct EnteDetermine {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// N determinations of 2025, each with one commitment of one row.
template <int N>
EnteDetermine<N>* enteDetermine(DbKind kind) {
    return bench::entePerTipo<
        EnteDetermine<N>>(kind, u"SorvaneBenchDetermine%1"_s.arg(N), [](db::Connection& c) {
        c.exec(
            u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura) "
            u"VALUES "
            u"('U', 1, 1, 1, 0, 'Spese generali', 'A')"_s);
        bench::tabellaNumeri(c, N);
        c.exec(
            u"INSERT INTO Determinazioni (Anno, NumReg, DataReg, Descrizione) SELECT 2025, i + 1, ?, "
            u"'Affidamento del servizio' FROM Numeri"_s,
            {QDate(2025, 2, 1)});
        c.exec(
            u"INSERT INTO Impegni (Anno, NumReg, DataReg, Descrizione, FlResiduo, AnnoD, Determinazione) "
            u"SELECT "
            u"2025, i + 1, ?, 'Impegno del servizio', ?, 2025, i + 1 FROM Numeri"_s,
            {QDate(2025, 2, 1), false});
        c.exec(
            u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, CodCdR, CodUPB, Tipo, Titolo, Categoria, "
            u"Capitolo, Voce, DataImp, Impegnato) SELECT 2025, i + 1, 1, 0, 0, 'U', 1, 1, 1, 0, ?, ? FROM "
            u"Numeri"_s,
            {QDate(2025, 2, 1), Amount::fromCents(50000)});
        c.exec(u"DROP TABLE Numeri"_s);
    });
}

template <int N>
void BM_DetermineInPdf(benchmark::State& state) {
    EnteDetermine<N>* e = enteDetermine<N>(DbKind(state.range(0)));
    if (!e) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    Globale::Run().cnAzienda = db::Connection::open(e->opzioni);
    Globale::Run().AnnoCorrente = 2025;
    const QString cliente = Globale::Ente().CodCliente;
    Globale::Ente().CodCliente = u"ZAPU"_s;
    QTemporaryDir uscita;
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(uscita.filePath(u"Determina"_s)));
    UseScriptedPrompt prompt;
    OpzioniStampa o;
    o.Nome = StampeFinanziarieVarie::kDeterminazioni;
    o.Anno = 2025;
    for (auto _ : state) {
        prompt->answer(Answer::Yes);
        const EsitoCostruttore r = StampeFinanziarieVarie::StampaDeterminazioni(o, {});
        if (r.tipo != EsitoCostruttore::Tipo::Fatto) {
            state.SkipWithError(prompt->texts().join(u" | "_s).toStdString().c_str());
            break;
        }
        state.counters["file"] = double(QDir(uscita.path()).entryList(QDir::Files).size());
    }
    Seams::setFiles(nullptr);
    Globale::Ente().CodCliente = cliente;
}

void Tipi(benchmark::internal::Benchmark* b) {
    b->Arg(int(DbKind::File))
        ->Arg(int(DbKind::Server))
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(3);
}

}  // namespace

BENCHMARK(BM_DettaglioImpegniPdf<10000>)->Apply(Tipi);
BENCHMARK(BM_DettaglioImpegniPdf<100000>)->Apply(Tipi);
BENCHMARK(BM_DettaglioImpegniQuery<10000>)->Apply(Tipi);
BENCHMARK(BM_DettaglioImpegniQuery<100000>)->Apply(Tipi);
BENCHMARK(BM_DettaglioImpegniQueryAMano<10000>)->Apply(Tipi);
BENCHMARK(BM_DettaglioImpegniQueryAMano<100000>)->Apply(Tipi);
BENCHMARK(BM_DetermineInPdf<50>)->Apply(Tipi);
BENCHMARK(BM_DetermineInPdf<500>)->Apply(Tipi);
