// The contracts register's runs as the register grows, on both kinds.
//
// BM_CalcolaImportiPagati: "Calcola" (CalcolaImportiPagati::Calcola) over 1,000
// and 10,000 contracts, each with its commitment of one row and two payment
// orders on it; against the same reads written by hand as set-based GROUP BY
// statements (the contracts, the commitments' sums, the orders' sums) and the
// same update of each contract in one transaction. Targets: "lineare" (the time
// at 10x the contracts / at 1x) at most 12; "ratio" (at 10,000) within 3.
//
// BM_ImportaCIG: the CSV import (ImportaCIGdaCSV::Importa, every question
// answered Yes) of 1,000 and 10,000 new contracts over 500 suppliers; against
// Condivisa::CaricaCSV of the same file and the same inserts by hand in one
// transaction. Targets: "lineare" at most 12; "ratio" (at 10,000) within 3.
//
// BM_DataSetAppalti: the yearly dataset of 1,000 and 10,000 contracts (each with
// its awardee and one other participant): the document built, validated against
// the shipped schema and written as text. Target: "lineare" at most 12.

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "bench/PartitaIva.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "comms/Condivisa.h"
#include "registers/DataSetAppalti.h"
#include "registers/ImportaCIG.h"
#include "registers/ImportiPagati.h"
#include "updater/CreazioneDatabase.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Rounds per benchmark. The figures published are medians over them, so one slow round doesn't
// decide the result.
constexpr int kGiri = 5;
// Shared by the supplier table, the registers and the CSV files: all take the supplier of row i as
// i % 500, so the codes match only while they use the same number.
constexpr int kFornitori = 500;

// Keeps the temporary directory together with the connection options, so that a database placed in
// the directory lasts as long as the options that point to it.
struct Ente {
    QTemporaryDir dir;
    db::ConnectionOptions o;
};

// A new entity database of the kind (kept for the whole run: the drivers go
// before static objects).
Ente* nuovoEnte(DbKind kind, const QString& nome) {
    auto* e = new Ente;
    const auto o = bench::nuovoEnte(kind, e->dir.path(), nome);
    // No options means the kind's server isn't available; the null result travels up to the
    // benchmark, which then skips.
    if (!o) {
        delete e;
        return nullptr;
    }
    e->o = *o;
    CreazioneDatabase().Crea(TipoDatabase::Azienda, *o);
    return e;
}

// The run on the entity, year 2024.
db::Connection& apri(const Ente& e) {
    // Closes the previous connection before the next one opens, so two are not open together here.
    // A reference obtained from an earlier call is dead after this line.
    Globale::Run().cnAzienda.reset();
    Globale::Run().cnAzienda = db::Connection::open(e.o);
    Globale::Run().AnnoCorrente = 2024;
    return *Globale::Run().cnAzienda;
}

// Ten characters, unique for each i: 0 gives "B000000000" and 42 gives "B000000042". The CSV files
// use the prefix C instead.
QString cig(int i) {
    return u"B%1"_s.arg(i, 9, 10, QLatin1Char('0'));
}

// Wall-clock milliseconds of one call, so time spent waiting for a database server counts too.
// Preparation that must not count belongs outside f.
double ms(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

// Supplier codes run from 1 to 500 and their tax numbers come from seeds 2000 to 2499. fileCSV()
// builds its tax numbers from the same seeds, which is how its rows name suppliers that exist.
void fornitori(db::Connection& c) {
    db::BulkInsert b(c, u"CliFor"_s, {u"Codice"_s, u"RagSoc"_s, u"CodFisc"_s, u"Piva"_s, u"Provincia"_s});
    for (int i = 0; i < kFornitori; ++i)
        b.integer(i + 1)
            .text(u"Fornitore %1 S.r.l."_s.arg(i))
            .text(bench::partitaIva(2000 + i))
            .text(bench::partitaIva(2000 + i))
            .text(u"RM"_s)
            .endRow();
    b.finish();
}

// `n` contracts of 12,200.00 / 10,000.00 at 22 %, one supplier each in turn,
// each with a commitment of 20,000.00 and two payment orders of 3,050.00 on it;
// every contract also has one other participant.
Ente* registro(DbKind kind, int n) {
    // The size is part of the name, so the small and the large register of a kind are separate
    // databases.
    Ente* e = nuovoEnte(kind, u"SorvaneBenchRegistro%1"_s.arg(n));
    if (!e) return nullptr;
    // A connection for filling only; it closes on return, and the benchmarks open their own
    // through apri().
    auto cn = db::Connection::open(e->o);
    db::Connection& c = *cn;
    c.exec(u"INSERT INTO TabIvaCod (Codice, Descrizione, Aliquota, Tipo) VALUES ('22', 'IVA 22', ?, 'N')"_s,
           {QVariant::fromValue(Amount::fromUnits(22))});
    fornitori(c);
    {
        db::BulkInsert b(
            c, u"ContrattiCIG"_s,
            {u"CIG"_s, u"CliFor"_s, u"Descrizione"_s, u"Importo"_s, u"ImportoNetto"_s, u"CodIVA"_s,
             u"FlChiuso"_s, u"flImpLiqManuale"_s, u"DataCon"_s, u"SceltaContraente"_s});
        // Suppliers repeat every 500 contracts: contract 0 belongs to supplier 1, contract 499 to
        // 500, contract 500 to 1 again.
        for (int i = 0; i < n; ++i)
            b.text(cig(i))
                .integer(1 + i % kFornitori)
                .text(u"Fornitura %1"_s.arg(i))
                .amount(Amount::fromUnits(12200))
                .amount(Amount::fromUnits(10000))
                .text(u"22"_s)
                .flag(false)
                .flag(false)
                .value(QDate(2024, 1, 15))
                .text(u"01"_s)
                .endRow();
        b.finish();
    }
    {
        db::BulkInsert p(c, u"ContrattiCigCliFor"_s,
                         {u"IdCIG"_s, u"CliFor"_s, u"FlPartecipante"_s, u"FlAggiudicatario"_s});
        // Reads the contracts back because their IdCIG is given by the database. The other
        // participant is the next supplier in the circle, 7 giving 8 and 500 giving 1, so it
        // differs from the contract's own.
        db::Query q = c.query(u"SELECT IdCIG, CliFor FROM ContrattiCIG"_s);
        while (q.next())
            p.integer(q.integer(0)).integer(1 + q.integer(1) % kFornitori).flag(true).flag(false).endRow();
        // Lets go of the finished read before the insert is completed, so no open result set is
        // held on the same connection.
        q = db::Query();
        p.finish();
    }
    {
        // Commitment i + 1 carries the code of contract i, the link through which payments are
        // traced back to a contract.
        db::BulkInsert t(c, u"Impegni"_s, {u"Anno"_s, u"NumReg"_s, u"CIG"_s, u"CliFor"_s, u"FlResiduo"_s});
        for (int i = 0; i < n; ++i)
            t.integer(2024).integer(i + 1).text(cig(i)).integer(1 + i % kFornitori).flag(false).endRow();
        t.finish();
        db::BulkInsert r(c, u"ImpegniRighe"_s,
                         {u"Anno"_s, u"NumReg"_s, u"Progressivo"_s, u"DataImp"_s, u"Impegnato"_s});
        for (int i = 0; i < n; ++i)
            r.integer(2024)
                .integer(i + 1)
                .integer(1)
                .value(QDate(2024, 2, 1))
                .amount(Amount::fromUnits(20000))
                .endRow();
        r.finish();
    }
    {
        db::BulkInsert t(c, u"Mandati"_s, {u"Anno"_s, u"NumReg"_s, u"Serie"_s, u"DataReg"_s, u"CliFor"_s});
        // Orders come in pairs through i / 2: orders 1 and 2 go to commitment 1, orders 3 and 4 to
        // commitment 2. The supplier uses the same halving, so it equals the commitment's; the
        // rows below must keep the same rule.
        for (int i = 0; i < 2 * n; ++i)
            t.integer(2024)
                .integer(i + 1)
                .integer(1)
                .value(QDate(2024, 3, 1))
                .integer(1 + (i / 2) % kFornitori)
                .endRow();
        t.finish();
        db::BulkInsert r(c, u"MandatiRighe"_s,
                         {u"Anno"_s, u"NumReg"_s, u"Serie"_s, u"Importo"_s, u"AnnoI"_s, u"Impegno"_s});
        for (int i = 0; i < 2 * n; ++i)
            r.integer(2024)
                .integer(i + 1)
                .integer(1)
                .amount(Amount::fromUnits(3050))
                .integer(2024)
                .integer(i / 2 + 1)
                .endRow();
        r.finish();
    }
    // Refreshes the planner's statistics after the bulk load, so that the timed queries are
    // planned for the real table sizes.
    c.exec(u"ANALYZE"_s);
    return e;
}

// Both sides of a comparison take their contracts from here, read before the timer starts.
QVector<int> contratti(db::Connection& c) {
    QVector<int> ids;
    db::Query q = c.query(u"SELECT IdCIG FROM ContrattiCIG ORDER BY IdCIG"_s);
    while (q.next()) ids << int(q.integer(0));
    return ids;
}

// The registers made once per kind and size.
Ente* registroPer(DbKind kind, bool grande) {
    // Indexed by kind and size, and shared by the Calcola and dataset benchmarks so that the slow
    // filling is done once. A null slot, left when the server is missing, is tried again at the
    // next call.
    static Ente* registri[2][2] = {};
    // A reference to the slot, so the assignment below stores the new register for later calls.
    Ente*& e = registri[int(kind)][grande ? 1 : 0];
    if (!e) e = registro(kind, grande ? 10'000 : 1'000);
    return e;
}

void BM_CalcolaImportiPagati(benchmark::State& state) {
    const auto kind = DbKind(state.range(0));
    Ente* piccolo = registroPer(kind, false);
    if (!piccolo) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    Ente* grande = registroPer(kind, true);
    OpzioniImportiPagati o;
    o.Anno = o.AnnoCorrente = 2024;
    // Opening the connection and listing the contracts happen before the timer; every run
    // therefore starts on a fresh connection, and the manual version below does the same.
    const auto calcola = [&](const Ente& e) {
        db::Connection& c = apri(e);
        const QVector<int> ids = contratti(c);
        return ms([&] {
            const EsitoImportiPagati r = CalcolaImportiPagati::Calcola(c, ids, o);
            benchmark::DoNotOptimize(r.Contratti.size());
        });
    };
    // The same reads as grouped statements, and the same writes, by hand.
    const auto aMano = [&](const Ente& e) {
        db::Connection& c = apri(e);
        const QVector<int> ids = contratti(c);
        const Dialect& d = c.dialect();
        return ms([&] {
            // Net amount per contract, kept from the first read to give the updates a value to
            // write.
            QHash<int, Amount> netto;
            db::Query q = c.query(
                u"SELECT IdCIG, CIG, CliFor, Importo, ImportoNetto, CodIVA, flImpLiqManuale, "
                u"DataCon, DataInizio, DataUltimazione FROM ContrattiCIG"_s);
            while (q.next()) netto.insert(int(q.integer(0)), q.amount(4));
            q = c.query(
                u"SELECT I.CIG, I.Anno, I.NumReg, I.CliFor, "_s + d.sumExact(u"R.Impegnato"_s) +
                    u" FROM Impegni I INNER JOIN ImpegniRighe R ON R.Anno = I.Anno AND R.NumReg = "
                    u"I.NumReg WHERE I.CIG IS NOT NULL AND I.CIG <> '' AND I.Anno <= ? GROUP BY I.CIG, "
                    u"I.Anno, I.NumReg, I.CliFor"_s,
                {2024});
            // Adds up the sums of all grouped reads, so that each row is really fetched and
            // converted; the total itself is not published.
            Amount t;
            while (q.next()) t += q.amount(4);
            // The two tables have the same shape, so one statement serves both with the name put
            // in. registro() writes no rows to Reversali, so its turn measures a query that finds
            // nothing.
            for (const char* testa : {"Mandati", "Reversali"}) {
                const QString h = QString::fromLatin1(testa);
                q = c.query(u"SELECT X.CIG, X.CliFor, T.Anno, T.Serie, T.NumReg, T.DataReg, "_s +
                                d.sumExact(u"R.Importo"_s) + u" FROM "_s + h + u"Righe R INNER JOIN "_s + h +
                                u" T ON T.Anno = R.Anno AND T.Serie = R.Serie AND T.NumReg = R.NumReg INNER "
                                u"JOIN Impegni X ON X.Anno = R.AnnoI AND X.NumReg = R.Impegno WHERE X.CIG IS "
                                u"NOT NULL AND X.CIG <> '' AND R.Anno <= ? GROUP BY X.CIG, X.CliFor, T.Anno, "
                                u"T.Serie, T.NumReg, T.DataReg"_s,
                            {2024});
                while (q.next()) t += q.amount(6);
            }
            // Releases the last result set before the transaction begins on the same connection.
            q = db::Query();
            db::Transaction tr(c);
            // One UPDATE per contract, not a set-based one, so the writes grow with the register.
            // The two empty QVariants store NULL in the dates.
            for (int id : ids)
                c.exec(
                    u"UPDATE ContrattiCIG SET ImportoLiquidato = ?, DataInizio = ?, DataUltimazione = ? "
                    u"WHERE IdCIG = ?"_s,
                    {QVariant::fromValue(netto.value(id)), QVariant(), QVariant(), id});
            tr.commit();
            benchmark::DoNotOptimize(t);
        });
    };
    // The statements by hand at both sizes too: how much of the growth is the database's own.
    std::vector<double> p, g, mp, m, lineare, lineareAMano, ratio;
    for (auto _ : state)
        for (int giro = 0; giro < kGiri; ++giro) {
            // The four runs take turns within a round, so a change in the machine's load touches
            // all of them instead of favouring one.
            p.push_back(calcola(*piccolo));
            g.push_back(calcola(*grande));
            mp.push_back(aMano(*piccolo));
            m.push_back(aMano(*grande));
            // Ratios are formed from neighbouring runs and their median is taken later, so
            // "lineare" can differ slightly from diecimila_ms / mille_ms. A value of 10 would be
            // growth exactly in step with the contracts.
            lineare.push_back(g.back() / p.back());
            lineareAMano.push_back(m.back() / mp.back());
            // Compares the two large runs only; the manual run on the small register serves the
            // growth figure.
            ratio.push_back(g.back() / m.back());
        }
    // The connection lives in global state, so it is closed here and not left open for the next
    // benchmark or the program's end.
    Globale::Run().cnAzienda.reset();
    using bench::mediana;
    state.counters["mille_ms"] = mediana(p);
    state.counters["diecimila_ms"] = mediana(g);
    state.counters["a_mano_ms"] = mediana(m);
    state.counters["lineare"] = mediana(lineare);
    state.counters["lineare_a_mano"] = mediana(lineareAMano);
    state.counters["ratio"] = mediana(ratio);
    std::fprintf(
        stderr,
        "%s Calcola: 1,000 contracts %.1f ms, 10,000 %.1f ms (%.2fx); by hand %.1f / %.1f ms (%.2fx); "
        "ratio %.2fx\n",
        kind == DbKind::File ? "SQLite" : "PostgreSQL", mediana(p), mediana(g), mediana(lineare), mediana(mp),
        mediana(m), mediana(lineareAMano), mediana(ratio));
}
// The argument becomes the DbKind. A single iteration suffices, since the rounds are repeated
// inside.
BENCHMARK(BM_CalcolaImportiPagati)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// Answers Yes to every question and says nothing else.
class SempreSi : public Prompt {
  protected:
    Answer ask(const QString&, Buttons, Icon, const QString&, std::optional<Answer>) override {
        return Answer::Yes;
    }
    // Gives back the proposed default unchanged, so a request for text neither blocks the run nor
    // counts as cancelled.
    std::optional<QString> askText(const QString&, const QString&, const QString& d, bool) override {
        return d;
    }
};

// Returns the path for use in the caller's expression, or an empty string if the file can't be
// opened. Amounts and dates are in Italian notation, "1.000,00" and "15/01/2024", which the manual
// inserts write as 1000 and QDate(2024, 1, 15).
QString fileCSV(const QString& percorso, int righe) {
    QFile f(percorso);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write("CIG;CodiceFiscale;ImportoNetto;Oggetto;DataContratto\n");
    for (int r = 0; r < righe; ++r)
        f.write((u"%1;%2;1.000,00;Fornitura %3;15/01/2024\n"_s
                     .arg(u"C%1"_s.arg(r, 9, 10, QLatin1Char('0')), bench::partitaIva(2000 + r % kFornitori))
                     .arg(r))
                    .toUtf8());
    return percorso;
}

void BM_ImportaCIG(benchmark::State& state) {
    const auto kind = DbKind(state.range(0));
    // One database per kind, kept between calls and holding only the suppliers; the contracts are
    // removed before every run.
    static Ente* enti[2] = {};
    Ente*& e = enti[state.range(0)];
    if (!e) {
        e = nuovoEnte(kind, u"SorvaneBenchImportaCIG"_s);
        if (e) fornitori(*db::Connection::open(e->o));
    }
    if (!e) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    db::Connection& c = apri(*e);
    c.exec(u"ANALYZE"_s);
    // Must be in place before the first import, which would otherwise put its questions to
    // whatever prompt is set; it is taken away again after the rounds.
    Seams::setPrompt(std::make_unique<SempreSi>());
    QTemporaryDir dir;
    const QString piccolo = fileCSV(dir.filePath(u"piccolo.csv"_s), 1000);
    const QString grande = fileCSV(dir.filePath(u"grande.csv"_s), 10000);
    const auto importa = [&](const QString& file) {
        // Empties the table outside the timer, so that all codes in the file are new in every
        // round and no run meets the rows of the one before.
        c.exec(u"DELETE FROM ContrattiCIG"_s);
        return ms([&] {
            const auto r = ImportaCIGdaCSV::Importa(c, file);
            // Marks the benchmark as failed, so a refused import can't pass for a fast one.
            if (r.esito != ImportaCIGdaCSV::Esito::Importato) state.SkipWithError("import refused");
        });
    };
    // Reads the file with the same CSV loader, then inserts directly. The supplier is computed
    // from the row number and amount and date are constants, so the ratio shows what the importer
    // spends beyond reading and writing.
    const auto aMano = [&](const QString& file) {
        c.exec(u"DELETE FROM ContrattiCIG"_s);
        return ms([&] {
            FileCSV csv;
            QString errore;
            if (!Condivisa::CaricaCSV(file, true, csv, errore)) state.SkipWithError("CSV refused");
            db::Transaction t(c);
            db::RecordWriter w(c, u"ContrattiCIG"_s);
            for (int r = 0; r < csv.NumRows(); ++r) {
                // One writer serves all rows; clearing it first keeps values of the previous row
                // out of the next.
                w.clear();
                w.set(u"CIG"_s, csv.GetCell(r, 0))
                    .set(u"CliFor"_s, 1 + r % kFornitori)
                    .set(u"ImportoNetto"_s, QVariant::fromValue(Amount::fromUnits(1000)))
                    .set(u"Descrizione"_s, csv.GetCell(r, 3))
                    .set(u"DataCon"_s, QDate(2024, 1, 15))
                    .set(u"FlChiuso"_s, false)
                    .insert(u"IdCIG"_s);
            }
            t.commit();
        });
    };
    std::vector<double> p, g, m, lineare, ratio;
    for (auto _ : state)
        for (int giro = 0; giro < kGiri; ++giro) {
            p.push_back(importa(piccolo));
            g.push_back(importa(grande));
            // Runs on the large file alone: there is no manual growth figure in this benchmark,
            // just the ratio at 10,000.
            m.push_back(aMano(grande));
            lineare.push_back(g.back() / p.back());
            ratio.push_back(g.back() / m.back());
        }
    // Withdraws the automatic Yes, so it can't answer for code that runs later in the process.
    Seams::setPrompt(nullptr);
    Globale::Run().cnAzienda.reset();
    using bench::mediana;
    state.counters["mille_ms"] = mediana(p);
    state.counters["diecimila_ms"] = mediana(g);
    state.counters["a_mano_ms"] = mediana(m);
    state.counters["lineare"] = mediana(lineare);
    state.counters["ratio"] = mediana(ratio);
    std::fprintf(stderr,
                 "%s CSV import: 1,000 rows %.1f ms, 10,000 %.1f ms (%.2fx), by hand %.1f ms (%.2fx)\n",
                 kind == DbKind::File ? "SQLite" : "PostgreSQL", mediana(p), mediana(g), mediana(lineare),
                 mediana(m), mediana(ratio));
}
BENCHMARK(BM_ImportaCIG)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// Times building, validating and writing the document together. The registers come from
// registroPer(), possibly already used by the Calcola benchmark, which updates contracts but
// doesn't change how many there are.
void BM_DataSetAppalti(benchmark::State& state) {
    const auto kind = DbKind(state.range(0));
    Ente* piccolo = registroPer(kind, false);
    if (!piccolo) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    Ente* grande = registroPer(kind, true);
    DatiDataSetAppalti d;
    d.Anno = 2024;
    d.DenominazioneEnte = u"Comune di Prova"_s;
    d.CodiceFiscaleEnte = u"80012345678"_s;
    d.Titolo = u"Pubblicazione legge 190"_s;
    d.Abstract = u"Elenco CIG 2024"_s;
    d.Url = u"https://ente.example/DatasetAppalti2024.xml"_s;
    d.DataIns = QDate(2025, 1, 20);
    d.DataAgg = QDate(2025, 1, 21);
    // Overwritten by every run. The large register comes last in a round, so the size printed at
    // the end is that of the 10,000-contract document.
    qsizetype byte = 0;
    const auto scrivi = [&](const Ente& e) {
        db::Connection& c = apri(e);
        const QVector<int> ids = contratti(c);
        return ms([&] {
            QString errori, esito;
            auto doc = DataSetAppalti::Costruisci(c, ids, d, errori);
            // Messages from the building step are printed, cut to 300 characters, and don't stop
            // the run; validation decides whether the result counts.
            if (!errori.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(errori.left(300)));
            if (!DataSetAppalti::Valida(doc.get(), esito)) {
                std::fprintf(stderr, "%s\n", qPrintable(esito.left(300)));
                state.SkipWithError("the dataset does not validate");
            }
            // Turning the document into text is part of the timed work, and keeping its size makes
            // use of the result.
            byte = DataSetAppalti::Testo(doc.get()).size();
        });
    };
    std::vector<double> p, g, lineare;
    for (auto _ : state)
        for (int giro = 0; giro < kGiri; ++giro) {
            p.push_back(scrivi(*piccolo));
            g.push_back(scrivi(*grande));
            // Large over small within the same round, as in the other benchmarks; there is no
            // manual version to compare with here.
            lineare.push_back(g.back() / p.back());
        }
    Globale::Run().cnAzienda.reset();
    using bench::mediana;
    state.counters["mille_ms"] = mediana(p);
    state.counters["diecimila_ms"] = mediana(g);
    state.counters["lineare"] = mediana(lineare);
    std::fprintf(stderr, "%s dataset: 1,000 contracts %.1f ms, 10,000 %.1f ms (%.2fx), %lld bytes\n",
                 kind == DbKind::File ? "SQLite" : "PostgreSQL", mediana(p), mediana(g), mediana(lineare),
                 static_cast<long long>(byte));
}
BENCHMARK(BM_DataSetAppalti)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
