// The MAV collections, batch runs on both kinds:
// - a bank's CBI file read (records only) with 10,000 and 100,000 payments of
//   nine records each: linear (the larger within 12 times the smaller);
// - the file's payments matched (payer by fiscal code, assessment by the
//   reference of record 51) with 1,000 and 10,000 payments: linear, and its
//   look-ups within 3 times the same bound statements by hand;
// - the member register's MAV payments read and matched with 1,000 and 10,000
//   payments: linear (the payers and the fees' assessment rows read set-based).
// - the memory a reading holds at its peak, for a file of 10,000 and of
//   100,000 payments on disk, against the file's size (the bar: within twice
//   it), and the same of the matching that follows;
// The median of each round's figures.

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "bench/PartitaIva.h"
#include "collections/LettoreMAV.h"
#include "collections/RiscossioniAlbo.h"
#include "collections/RiscossioniMAV.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/testing/ScriptedPrompt.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int kAssessments = 10000;

struct EnteMAV {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// 10,000 members, each with its VAT number as fiscal code, an account and one
// fee assessment of 2024 (number i, row "Albo" + i, 100,00 open).
EnteMAV* ente(DbKind kind) {
    return bench::entePerTipo<EnteMAV>(kind, u"SorvaneBenchRiscossioniMAV"_s, [](db::Connection& c) {
        db::Transaction t(c);
        bench::tabellaNumeri(c, kAssessments);
        c.exec(
            u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlagCF) "
            u"VALUES (2, 1, 1, 'Crediti', 'P', 'C')"_s);
        {
            db::BulkInsert b(c, u"CliFor"_s,
                             {u"Codice"_s, u"RagSoc"_s, u"CodFisc"_s, u"Mastro"_s, u"Conto"_s, u"Partita"_s});
            for (int i = 1; i <= kAssessments; ++i)
                b.integer(i)
                    .text(u"Iscritto %1"_s.arg(i))
                    .text(bench::partitaIva(i))
                    .integer(2)
                    .integer(1)
                    .integer(1)
                    .endRow();
            b.finish();
        }
        c.exec(
            u"INSERT INTO Accertamenti (Anno, NumReg, DataReg, Descrizione, CliFor) "
            u"SELECT 2024, i + 1, '2024-03-01', 'Quota', i + 1 FROM Numeri"_s);
        c.exec(
            u"INSERT INTO AccertamentiRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, "
            u"Voce, Registrato, Riscosso, Travaso) SELECT 2024, i + 1, 1, 'E', 3, 1, 1, 0, 1000000, 0, "
            u"'Albo' || CAST(i + 1 AS VARCHAR(10)) FROM Numeri"_s);
        c.exec(u"DROP TABLE Numeri"_s);
        t.commit();
        // The statistics a database in use has (the server plans its joins by them).
        if (c.kind() == DbKind::Server) c.exec(u"ANALYZE"_s);
    });
}

db::Connection* apri(benchmark::State& state) {
    EnteMAV* e = ente(DbKind(state.range(0)));
    if (!bench::apriEnte(state, e ? &e->opzioni : nullptr, 2024)) return nullptr;
    return Globale::Run().cnAzienda.get();
}

// A record of 120 characters, each field at its column.
QByteArray record(const char* tipo, std::initializer_list<std::pair<int, QString>> campi) {
    QByteArray r(120, ' ');
    r.replace(1, 2, tipo);
    for (const auto& [colonna, testo] : campi) r.replace(colonna - 1, testo.size(), testo.toLatin1());
    return r;
}

// A file of n payments of nine records: member i + 1 pays 100,00 for assessment i + 1.
QByteArray fileCBI(int n) {
    QByteArray f = record("IM", {{20, u"FLUSSO"_s}}) + "\r\n";
    for (int i = 0; i < n; ++i) {
        const int m = i % kAssessments + 1;
        for (const QByteArray& r :
             {record("14", {{11, u"050324"_s}, {34, u"0000000010000"_s}}), record("16", {}), record("20", {}),
              record("30", {{11, u"Iscritto %1"_s.arg(m)}, {71, bench::partitaIva(m)}}), record("40", {}),
              record("50", {{11, u"Quota annuale"_s}}),
              record("51", {{21, u"010324"_s}, {27, QString::number(m).rightJustified(6, u'0')}}),
              record("59", {}), record("70", {{52, u"20240307"_s}})})
            f += r + "\r\n";
    }
    return f + record("EF", {}) + "\r\n";
}

template <int N>
void BM_LetturaCBI(benchmark::State& state) {
    const QByteArray dati = fileCBI(N);
    for (auto _ : state)
        benchmark::DoNotOptimize(Riscossioni::LeggiDatiCBI(dati, u"mav.txt"_s).pagamenti.size());
}

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM").
double memoria(const char* campo) {
    QFile f(u"/proc/self/status"_s);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray chiave = QByteArray(campo) + ':';
    for (const QByteArray& riga : f.readAll().split('\n'))
        if (riga.startsWith(chiave))
            return riga.mid(chiave.size()).trimmed().split(' ').first().toDouble() * 1024;
    return 0;
}

// The peak memory of `lavoro` over what the process held before it: the
// kernel's high-water mark is reset first.
template <typename F>
double piccoDi(F&& lavoro) {
    {
        QFile azzera(u"/proc/self/clear_refs"_s);
        if (azzera.open(QIODevice::WriteOnly)) azzera.write("5");
    }
    const double prima = memoria("VmRSS");
    lavoro();
    return memoria("VmHWM") - prima;
}

// A file of n payments written to disk, the bytes given back.
struct FileSuDisco {
    QTemporaryDir dir;
    QString percorso;
    double dimensione = 0;
    explicit FileSuDisco(int n) {
        percorso = dir.filePath(u"mav.txt"_s);
        QFile f(percorso);
        if (f.open(QIODevice::WriteOnly)) {
            const QByteArray dati = fileCBI(n);
            f.write(dati);
            dimensione = double(dati.size());
        }
    }
};

template <int N>
void BM_MemoriaLetturaCBI(benchmark::State& state) {
    FileSuDisco file(N);
    double picco = 0;
    for (auto _ : state)
        picco = piccoDi([&] {
            const Riscossioni::LetturaCBI l = Riscossioni::LeggiFileCBI(file.percorso);
            benchmark::DoNotOptimize(l.pagamenti.size());
        });
    state.counters["file_MB"] = file.dimensione / 1e6;
    state.counters["picco_MB"] = picco / 1e6;
    state.counters["rapporto"] = picco / file.dimensione;
}

// The reading and the matching of a file on disk, as the collections page runs them.
template <int N>
void BM_MemoriaCalcolaMAV(benchmark::State& state) {
    db::Connection* c = apri(state);
    if (!c) return;
    FileSuDisco file(N);
    UseScriptedPrompt prompt;
    double picco = 0;
    for (auto _ : state)
        picco = piccoDi([&] {
            const Riscossioni::LetturaCBI l = Riscossioni::LeggiFileCBI(file.percorso);
            benchmark::DoNotOptimize(Riscossioni::CalcolaRiscossioniMAV(*c, 2024, l, {{}, {}, false}).righe);
        });
    state.counters["file_MB"] = file.dimensione / 1e6;
    state.counters["picco_MB"] = picco / 1e6;
    state.counters["rapporto"] = picco / file.dimensione;
}

template <int N>
void BM_CalcolaMAV(benchmark::State& state) {
    db::Connection* c = apri(state);
    if (!c) return;
    const Riscossioni::LetturaCBI l = Riscossioni::LeggiDatiCBI(fileCBI(N), u"mav.txt"_s);
    UseScriptedPrompt prompt;
    for (auto _ : state)
        benchmark::DoNotOptimize(Riscossioni::CalcolaRiscossioniMAV(*c, 2024, l, {{}, {}, false}).righe);
}

// The same look-ups by hand: the payer by fiscal code and the assessment rows
// by date and number, one bound statement each per payment.
template <int N>
void BM_CercaMAVAMano(benchmark::State& state) {
    db::Connection* c = apri(state);
    if (!c) return;
    const Riscossioni::LetturaCBI l = Riscossioni::LeggiDatiCBI(fileCBI(N), u"mav.txt"_s);
    for (auto _ : state)
        for (const Riscossioni::PagamentoCBI& p : l.pagamenti) {
            benchmark::DoNotOptimize(
                c->scalarInt(u"SELECT Codice FROM CliFor WHERE CodFisc = ?"_s, {p.CodiceFiscale}));
            db::Query q = c->query(
                u"SELECT a.NumReg, r.Progressivo, r.Registrato - r.Riscosso FROM Accertamenti a INNER JOIN "
                u"AccertamentiRighe r ON r.Anno = a.Anno AND r.NumReg = a.NumReg WHERE a.Anno = ? AND "
                u"a.DataReg >= ? AND a.DataReg < ? AND a.NumReg = ?"_s,
                {2024, p.DataAccertamento, p.DataAccertamento.addDays(1), p.NumeroAccertamento});
            while (q.next()) benchmark::DoNotOptimize(q.value(0));
        }
}

// A register file of n MAV payments: company i + 1 pays fee i + 1.
template <int N>
struct RegistroMAV {
    QTemporaryDir dir;
    QString percorso;
    RegistroMAV() {
        percorso = dir.filePath(u"Albo.db"_s);
        auto c = db::Connection::open(db::ConnectionOptions::sqlite(percorso, true));
        c->exec(
            u"CREATE TABLE quote_pagate (progressivo INTEGER PRIMARY KEY, cd_tip_collegio VARCHAR(1), "
            u"cd_matr INTEGER, ds_supporto_mav VARCHAR(50), dt_versamento DATETIME, dt_accredito DATETIME, "
            u"ip_incassatoEuro BIGINT, fl_travaso BOOLEAN DEFAULT 0, link_dovuto INTEGER)"_s);
        for (const char* t : {"ragioniere", "praticante"})
            c->exec(u"CREATE TABLE "_s + QString::fromLatin1(t) +
                    u" (cd_matr INTEGER PRIMARY KEY, cd_fiscale VARCHAR(16), ds_cognome VARCHAR(50), "
                    u"ds_nome VARCHAR(50))"_s);
        c->exec(
            u"CREATE TABLE associati (cd_gruppo INTEGER PRIMARY KEY, cd_fiscale VARCHAR(16), "
            u"ds_descrizione VARCHAR(80))"_s);
        db::Transaction t(*c);
        for (int i = 1; i <= N; ++i) {
            const int m = (i - 1) % kAssessments + 1;
            if (i <= kAssessments)
                c->exec(u"INSERT INTO associati (cd_gruppo, cd_fiscale, ds_descrizione) VALUES (?, ?, ?)"_s,
                        {m, bench::partitaIva(m), u"Iscritto %1"_s.arg(m)});
            c->exec(
                u"INSERT INTO quote_pagate (progressivo, cd_tip_collegio, cd_matr, ds_supporto_mav, "
                u"dt_versamento, ip_incassatoEuro, fl_travaso, link_dovuto) VALUES (?, 'A', ?, 'MAV', ?, ?, 0, ?)"_s,
                {i, m, QDate(2024, 3, 5), QVariant::fromValue(Amount::fromUnits(100)), m});
        }
        t.commit();
    }
};

template <int N>
void BM_CalcolaAlbo(benchmark::State& state) {
    db::Connection* c = apri(state);
    if (!c) return;
    static RegistroMAV<N> registro;
    UseScriptedPrompt prompt;
    for (auto _ : state) {
        claAlbo a(registro.percorso);
        const auto p = a.LeggiPagamentiMAV({}, {});
        if (!p) {
            state.SkipWithError(a.MsgErr.toStdString().c_str());
            return;
        }
        benchmark::DoNotOptimize(Riscossioni::CalcolaRiscossioniAlbo(*c, 2024, *p));
    }
}

void Tipi(benchmark::internal::Benchmark* b) {
    b->Arg(int(DbKind::File))
        ->Arg(int(DbKind::Server))
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(3);
}

}  // namespace

BENCHMARK(BM_LetturaCBI<10000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->Name("BM_LetturaCBI/10000");
BENCHMARK(BM_LetturaCBI<100000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->Name("BM_LetturaCBI/100000");
BENCHMARK(BM_CalcolaMAV<1000>)->Apply(Tipi)->Name("BM_CalcolaRiscossioniMAV/1000");
BENCHMARK(BM_CalcolaMAV<10000>)->Apply(Tipi)->Name("BM_CalcolaRiscossioniMAV/10000");
BENCHMARK(BM_CercaMAVAMano<1000>)->Apply(Tipi)->Name("BM_CercaRiscossioniMAVAMano/1000");
BENCHMARK(BM_CercaMAVAMano<10000>)->Apply(Tipi)->Name("BM_CercaRiscossioniMAVAMano/10000");
BENCHMARK(BM_CalcolaAlbo<1000>)->Apply(Tipi)->Name("BM_CalcolaRiscossioniAlbo/1000");
BENCHMARK(BM_CalcolaAlbo<10000>)->Apply(Tipi)->Name("BM_CalcolaRiscossioniAlbo/10000");
BENCHMARK(BM_MemoriaLetturaCBI<10000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Name("BM_MemoriaLetturaCBI/10000");
BENCHMARK(BM_MemoriaLetturaCBI<100000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Name("BM_MemoriaLetturaCBI/100000");
BENCHMARK(BM_MemoriaCalcolaMAV<10000>)->Apply(Tipi)->Repetitions(1)->Name("BM_MemoriaCalcolaMAV/10000");
BENCHMARK(BM_MemoriaCalcolaMAV<100000>)->Apply(Tipi)->Repetitions(1)->Name("BM_MemoriaCalcolaMAV/100000");
