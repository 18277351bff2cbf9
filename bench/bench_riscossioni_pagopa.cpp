// The PagoPA collections, on both kinds of entity:
// - the reading of a flow of 1,000 and of 10,000 payments, each on its debt
//   position with one open assessment row, linear (the larger within 12 times
//   the smaller);
// - the posting of 1,000 and of 10,000 of those payments, one payer each, linear in
//   its rows and set against the same entries', orders' and assessment rows'
//   writes by hand (one transaction, rolled back).
// The median of each round's figures.

#include "bench/BenchServer.h"
#include "bench/ContaIstruzioni.h"
#include "bench/Mediana.h"
#include "collections/ElaboraRiscossioni.h"
#include "collections/RiscossioniPagoPA.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Servizi.h"
#include "common/testing/ScriptedPrompt.h"
#include "orders/ServiziOrdiniRegistrati.h"
#include "pagopa/ServiziPagoPARegistrati.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPagamenti = 10000;

struct EntePagoPA {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// kPagamenti payers, each with an assessment of 10,000.00 recorded by an entry
// and linked to a debt position of its own; the chart and budget the posting needs.
EntePagoPA* ente(DbKind kind) {
    return bench::entePerTipo<EntePagoPA>(kind, u"SorvaneBenchPagoPA"_s, [](db::Connection& c) {
        db::Transaction t(c);
        c.exec(u"INSERT INTO Esercizi (Anno, Stato) VALUES (2024, 'A')"_s);
        c.exec(u"INSERT INTO TabSerie (Codice, Descrizione) VALUES (1, 'Reversali')"_s);
        c.exec(
            u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlagCF, FlCassa) "
            u"VALUES "
            u"(1, 1, 1, 'Cassa', 'C', NULL, 1), (2, 1, 1, 'Crediti', 'P', 'C', 0)"_s);
        c.exec(
            u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura) "
            u"VALUES ('E', 3, 1, 1, 0, 'Quote', 'A')"_s);
        const QVariant molto = QVariant::fromValue(Amount::fromUnits(1000000000));
        c.exec(
            u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, Importo, ImpCassa) "
            u"VALUES (2024, 'E', 3, 1, 1, 0, ?, ?)"_s,
            {molto, molto});
        c.exec(u"INSERT INTO PagoPA (IdPagoPA, Tipo, NomeFile) VALUES (1, 'R', 'REND.xml')"_s);
        const QVariant quota = QVariant::fromValue(Amount::fromUnits(10000));
        const QVariant pagato = QVariant::fromValue(Amount::fromUnits(10));
        for (int i = 1; i <= kPagamenti; ++i) {
            const QString cf = u"CF"_s + QString::number(i);
            c.exec(
                u"INSERT INTO CliFor (Codice, RagSoc, CodFisc, Mastro, Conto, Partita) VALUES (?, ?, ?, 2, 1, 1)"_s,
                {i, u"Iscritto "_s + QString::number(i), cf});
            c.exec(
                u"INSERT INTO Accertamenti (Anno, NumReg, FlResiduo, DataReg, Descrizione, CliFor, "
                u"IdPagoPaRiga) "
                u"VALUES (2024, ?, 0, ?, 'Quota', ?, ?)"_s,
                {i, QDate(2024, 2, 1), i, i});
            c.exec(
                u"INSERT INTO AccertamentiRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, "
                u"Capitolo, "
                u"Voce, Registrato, Accertato, Riscosso) VALUES (2024, ?, 1, 'E', 3, 1, 1, 0, ?, ?, 0)"_s,
                {i, quota, quota});
            c.exec(
                u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Descrizione) VALUES (2024, ?, ?, 'Acc.')"_s,
                {i, QDate(2024, 2, 1)});
            c.exec(
                u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Accertamento, CliFor, AnnoA, ProgressivoA, "
                u"Importo) VALUES (2024, ?, 1, ?, ?, 2024, 1, ?)"_s,
                {i, i, i, quota});
            c.exec(u"INSERT INTO PagoPaRighe (IdPagoPaRiga, IUV) VALUES (?, ?)"_s,
                   {i, u"IUV"_s + QString::number(i)});
            c.exec(
                u"INSERT INTO PagoPaVersamenti (IdPagoPaVersamento, IdPagoPA, IdPagoPaRiga, Stato, "
                u"CodiceFiscale, "
                u"Denominazione, DataPagamento, DataRegolamento, IdentificativoFlusso, ImportoPagato, IUV) "
                u"VALUES (?, 1, ?, 'E', ?, 'Iscritto', ?, ?, ?, ?, ?)"_s,
                {i, i, cf, QDate(2024, 7, 1), QDate(2024, 7, 3),
                 u"FL-"_s + QString::number(i % 100 < 10 ? 0 : 1), pagato, u"IUV"_s + QString::number(i)});
        }
        t.commit();
        c.exec(u"ANALYZE"_s);
    });
}

db::Connection* apri(benchmark::State& state) {
    EntePagoPA* e = ente(DbKind(state.range(0)));
    if (!bench::apriEnte(state, e ? &e->opzioni : nullptr, 2024)) return nullptr;
    Globale::Run().cnAzienda = db::Connection::open(e->opzioni);
    return Globale::Run().cnAzienda.get();
}

const char* tipo(benchmark::State& state) {
    return DbKind(state.range(0)) == DbKind::File ? "SQLite" : "PostgreSQL";
}

// The reading of the first N payments (the flow's, by their IUV range through
// the state of the others).
template <int N>
void BM_CalcolaPagoPA(benchmark::State& state) {
    db::Connection* c = apri(state);
    if (!c) return;
    c->exec(u"UPDATE PagoPaVersamenti SET Stato = CASE WHEN IdPagoPaVersamento <= ? THEN 'E' ELSE 'X' END"_s,
            {N});
    UseScriptedPrompt prompt;
    std::vector<double> tempi;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const std::optional<int> righe = Riscossioni::CalcolaRiscossioniPagoPA(*c, 2024, {1, {}, {}, {}});
        tempi.push_back(double(t.nsecsElapsed()) / 1e6);
        if (righe != N) state.SkipWithError("wrong rows");
    }
    state.counters["calcola_ms"] = bench::mediana(tempi);
    std::fprintf(stderr, "%s PagoPA reading of %d payments: %.1f ms\n", tipo(state), N,
                 bench::mediana(tempi));
}

// The same entries, collection orders and collected amounts written by hand,
// one statement per row, in one transaction rolled back.
double aMano(db::Connection& c, int righe) {
    db::Transaction tr(c);
    QElapsedTimer t;
    t.start();
    const QVariant importo = QVariant::fromValue(Amount::fromUnits(10));
    const int base = 900000;
    for (int i = 1; i <= righe; ++i) {
        const int n = base + i;
        c.exec(
            u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Descrizione, TotDoc) VALUES (2024, ?, ?, 'R', ?)"_s,
            {n, QDate(2024, 7, 3), importo});
        c.exec(
            u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, Segno, Importo, "
            u"CliFor) "
            u"VALUES (2024, ?, 1, 1, 1, 1, 'D', ?, NULL), (2024, ?, 2, 2, 1, 1, 'A', ?, ?)"_s,
            {n, importo, n, importo, i});
        c.exec(
            u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Accertamento, CliFor, AnnoA, ProgressivoA, "
            u"AnnoR, "
            u"SerieR, Reversale, Importo) VALUES (2024, ?, 2, ?, ?, 2024, 1, 2024, 1, ?, ?)"_s,
            {n, i, i, n, importo});
        c.exec(
            u"INSERT INTO Reversali (Anno, Serie, NumReg, DataReg, CliFor, Totale) VALUES (2024, 1, ?, ?, ?, ?)"_s,
            {n, QDate(2024, 7, 3), i, importo});
        c.exec(
            u"INSERT INTO ReversaliRighe (Anno, Serie, NumReg, Progressivo, AnnoA, Accertamento, "
            u"ProgressivoA, "
            u"Importo, IdPagoPaVersamento) VALUES (2024, 1, ?, ?, 2024, ?, 1, ?, ?)"_s,
            {n, n, i, importo, i});
        c.exec(
            u"UPDATE AccertamentiRighe SET Riscosso = Riscosso + ? WHERE Anno = 2024 AND NumReg = ? AND "
            u"Progressivo = 1"_s,
            {importo, i});
    }
    const double ms = double(t.nsecsElapsed()) / 1e6;
    tr.rollback();
    return ms;
}

// P payments read, chosen and posted (one entry and one collection order each);
// the timing is the posting's alone.
template <int P>
void BM_ElaboraPagoPA(benchmark::State& state) {
    db::Connection* c = apri(state);
    if (!c) return;
    c->exec(u"UPDATE PagoPaVersamenti SET Stato = CASE WHEN IdPagoPaVersamento <= ? THEN 'E' ELSE 'X' END"_s,
            {P});
    Servizi::InUso<ServiziOrdini> ordini(std::make_shared<ServiziOrdiniRegistrati>());
    // The journal brings each payment's posted amount up to date.
    RegistraServiziPagoPA();
    Globale::Run().UtenteCorrente.Nome = u"bench"_s;
    UseScriptedPrompt prompt;
    std::vector<double> tempi, mano;
    for (auto _ : state) {
        state.PauseTiming();
        // The payments posted by the round before are offered again.
        c->exec(u"UPDATE PagoPaVersamenti SET Stato = 'E', ImportoPN = NULL WHERE IdPagoPaVersamento <= ?"_s,
                {P});
        (void)Riscossioni::CalcolaRiscossioniPagoPA(*c, 2024, {1, {}, {}, {}});
        c->exec(
            u"UPDATE TmpAccRiscPagoPA SET FlContabilizza = 1, Riscosso = DaRiscuotere, Mastro = 2, Conto = "
            u"1, "
            u"Partita = 1, DescrizioneR = 'Quota'"_s);
        Riscossioni::DatiContabilizzazione d;
        d.modo = 12;
        d.DataRisc = QDate(2024, 7, 3);
        d.Serie = 1;
        d.Mastro = d.Conto = d.Partita = 1;
        prompt->answer(Answer::Yes);
        state.ResumeTiming();
        // The first round counts the statements it sends.
        std::optional<bench::ContaIstruzioni> conta;
        if (tempi.empty()) conta.emplace();
        QElapsedTimer t;
        t.start();
        if (!Riscossioni::ElaboraRiscossioni(*c, d)) {
            state.SkipWithError("posting failed");
            break;
        }
        tempi.push_back(double(t.nsecsElapsed()) / 1e6);
        if (conta) {
            conta->stampa(DbKind(state.range(0)) == DbKind::File ? "SQLite ElaboraRiscossioni"
                                                                 : "PostgreSQL ElaboraRiscossioni",
                          P);
            conta.reset();
        }
        state.PauseTiming();
        mano.push_back(aMano(*c, P));
        state.ResumeTiming();
    }
    state.counters["elabora_ms"] = bench::mediana(tempi);
    state.counters["mano_ms"] = bench::mediana(mano);
    std::fprintf(stderr, "%s PagoPA posting of %d rows: %.1f ms (the same writes by hand %.1f ms)\n",
                 tipo(state), P, bench::mediana(tempi), bench::mediana(mano));
}

void Tipi(benchmark::internal::Benchmark* b) {
    b->Arg(int(DbKind::File))->Arg(int(DbKind::Server))->Unit(benchmark::kMillisecond)->Iterations(3);
}

}  // namespace

BENCHMARK(BM_CalcolaPagoPA<1000>)->Apply(Tipi)->Name("BM_CalcolaPagoPA/1000");
BENCHMARK(BM_CalcolaPagoPA<10000>)->Apply(Tipi)->Name("BM_CalcolaPagoPA/10000");
// The posting of 10,000 takes long before its fix: one round of each size.
void TipiPosta(benchmark::internal::Benchmark* b) {
    b->Arg(int(DbKind::File))->Arg(int(DbKind::Server))->Unit(benchmark::kMillisecond)->Iterations(1);
}

BENCHMARK(BM_ElaboraPagoPA<1000>)->Apply(TipiPosta)->Name("BM_ElaboraPagoPA/1000");
BENCHMARK(BM_ElaboraPagoPA<10000>)->Apply(TipiPosta)->Name("BM_ElaboraPagoPA/10000");
