// The CU certificate, both kinds in one run:
// - the yearly file of 2,000 and of 20,000 payees (records, cells, CSV, both
//   files written beside their names and put in place): the larger one within
//   12 times the smaller (linear growth);
// - the reading back of those files into TmpCU: the larger within 12 times the
//   smaller, and its inserts of the 20,000 rows read (the table made anew and
//   filled) within 3 times a hand-written prepared insert of the same rows run
//   row after row.
// - the yearly gathering of the 2025 layout (checks included, the save dialog
//   cancelled so no file is written) over 200,000 withholding headers of 20,000
//   payees within 12 times the same over 20,000 headers of 2,000 payees, and
//   within 3 times the aggregate statement alone with its rows read.
// Each reports the median of each round's own figure.

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "bench/RaccoltaCUBench.h"
#include "body/claEnte.h"
#include "common/db/TabelleLavoro.h"
#include "common/run/RunState.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/values/ItaliaComuni.h"
#include "withholding/RaccoltaCU.h"
#include "withholding/TabellaCU.h"
#include "withholding/claCU.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct Archivio {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// BM_ControllaCU needs no seeded rows: its input comes from the files it generates first.
void riempi(db::Connection&) {}

// Builds a certificate wholly in memory, with a fixed declarant and the given number of payees, so
// no database is needed to generate the file.
void certificato(claCU& cu, int percipienti) {
    cu.CodiceFiscale = u"80012345678"_s;
    cu.Denominazione = u"COMUNE DI PROVA"_s;
    cu.Comune = u"PROVA"_s;
    cu.Provincia = u"PV"_s;
    cu.Indirizzo = u"VIA ROMA 1"_s;
    cu.Cap = u"27100"_s;
    cu.RappCodiceFiscale = u"RSSMRA70A01F205X"_s;
    cu.RappCognome = u"ROSSI"_s;
    cu.RappNome = u"MARIO"_s;
    cu.CodiceAttivita = u"841100"_s;
    cu.DataFirma = QDate(2025, 3, 10);
    // This check looks at nothing, which keeps its cost out of the timed generation.
    cu.Verifica = [](claCU&, int) { return QString(); };
    for (int i = 0; i < percipienti; ++i) {
        claCUDettaglio& d = cu.Dettagli.Item(cu.Dettagli.AddNew());
        // The three padded digits keep the code at 16 characters: i = 1007 gives BNCLRA80B41L007K.
        // Codes repeat every 1,000 payees, so in the large certificate each one occurs 20 times.
        d.CodiceFiscale = u"BNCLRA80B41L%1K"_s.arg(i % 1000, 3, 10, QChar(u'0'));
        d.Cognome = u"BIANCHI"_s;
        d.Nome = u"LAURA"_s;
        d.Sesso = u"F"_s;
        d.DataNascita = QDate(1980, 2, 1);
        d.ComuneNascita = u"SAN GIOVANNI IN PERSICETO"_s;
        d.ProvinciaNascita = u"BO"_s;
        d.Comune = u"MILANO"_s;
        d.Provincia = u"MI"_s;
        d.CodiceComune = u"F205"_s;
        d.Causale = u"A"_s;
        // One cent more for each payee, from 1234.50 up to 1434.49 at i = 19,999, so that records
        // sharing a code still differ. The withheld amount stays at 246.90 for all.
        d.ImportoLordo = Amount::fromCents(123450 + i);
        d.ImponibileRA = d.ImportoLordo;
        d.ImportoRA = Amount::fromCents(24690);
        d.DenominazioneEP = u"CASSA NAZIONALE DI PREVIDENZA"_s;
        d.ImportoINPS = Amount::fromCents(1000);
    }
}

// Returns the elapsed milliseconds, or -1 when the generation is refused; callers must test for a
// negative value before using it in a ratio.
double genera(claCU& cu, const QString& file) {
    QElapsedTimer t;
    t.start();
    if (!cu.GeneraCU2025(file, false)) return -1;
    return double(t.nsecsElapsed()) / 1e6;
}

void BM_GeneraCU(benchmark::State& state) {
    claCU piccolo, grande;
    certificato(piccolo, 2'000);
    certificato(grande, 20'000);
    QTemporaryDir dir;
    std::vector<double> rapporti;
    double ms = 0;
    for (auto _ : state) {
        // Small and large are timed one right after the other and compared within the round, so a
        // slow spell of the machine tends to weigh on both. The median of three ratios then
        // discards a single odd round.
        for (int giro = 0; giro < 3; ++giro) {
            const double a = genera(piccolo, dir.filePath(u"piccolo"_s));
            const double b = genera(grande, dir.filePath(u"grande"_s));
            if (a < 0 || b < 0) return state.SkipWithError("file refused");
            rapporti.push_back(b / a);
            // Overwritten at each round: the counter shows the last large run, while the ratio is
            // a median.
            ms = b;
        }
    }
    state.counters["ratio_10x_median"] = bench::mediana(rapporti);
    state.counters["ours_20000_ms"] = ms;
}

void BM_ControllaCU(benchmark::State& state) {
    Archivio* a = bench::entePerTipo<Archivio>(DbKind(state.range(0)), u"SorvaneBenchCU"_s, riempi);
    if (!bench::apriEnte(state, a ? &a->opzioni : nullptr, 2024)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    QTemporaryDir dir;
    {
        // The inner block frees both certificates before any reading is timed; only the files on
        // disk are needed from here on.
        claCU piccolo, grande;
        certificato(piccolo, 2'000);
        certificato(grande, 20'000);
        if (genera(piccolo, dir.filePath(u"piccolo"_s)) < 0 || genera(grande, dir.filePath(u"grande"_s)) < 0)
            return state.SkipWithError("file refused");
    }
    claCU cu;
    // The outcome of the reading is not looked at here; the row count in the loop tells whether
    // the rows arrived.
    auto leggi = [&](const QString& nome) {
        QElapsedTimer t;
        t.start();
        cu.ControllaCU2016(dir.filePath(nome), c);
        return double(t.nsecsElapsed()) / 1e6;
    };
    // The same 20,000 rows by one prepared insert run row after row.
    const QString sql =
        u"INSERT INTO TmpCU (PCodiceFiscale, Causale, ImportoLordo, ImponibileRA, ImportoRA, "
        u"DenominazioneEP, "
        u"ImportoINPS) VALUES (?, ?, ?, ?, ?, ?, ?)"_s;
    // The table is made anew inside the timed part because the inserts it is compared with do that
    // too. One transaction covers all the rows, so there is no commit per row.
    auto aMano = [&]() {
        QElapsedTimer t;
        t.start();
        db::creaTabellaLavoro(c, u"TmpCU"_s);
        db::Transaction tr(c);
        // The same values as certificato, with amounts as integers of four implied decimals: cents
        // times 100, so 1234.50 is 123450 * 100 = 12345000 and 246.90 is 2469000.
        for (int i = 0; i < 20'000; ++i)
            c.exec(sql, {u"BNCLRA80B41L%1K"_s.arg(i % 1000, 3, 10, QChar(u'0')), u"A"_s,
                         qint64(123450 + i) * 100, qint64(123450 + i) * 100, qint64(2469000),
                         u"CASSA NAZIONALE DI PREVIDENZA"_s, qint64(100000)});
        tr.commit();
        return double(t.nsecsElapsed()) / 1e6;
    };
    QString errore;
    // The file is parsed once, outside the loop, so that inserisci times the writing alone. The
    // size check below also guards the dereference of righe in that lambda.
    const std::optional<TabellaCU::Righe> righe = TabellaCU::LeggiFile(dir.filePath(u"grande.txt"_s), errore);
    if (!righe || righe->size() != 20'000) return state.SkipWithError("file not read");
    auto inserisci = [&]() {
        QElapsedTimer t;
        t.start();
        TabellaCU::ScriviRighe(c, *righe);
        return double(t.nsecsElapsed()) / 1e6;
    };
    std::vector<double> crescita, inserimenti;
    double ms = 0;
    for (auto _ : state) {
        for (int giro = 0; giro < 3; ++giro) {
            const double p = leggi(u"piccolo.txt"_s);
            // The large file must be read last, since the count that follows expects its 20,000
            // rows. It also proves that a reading replaces the rows of the one before: added to
            // the small file's they would be 22,000.
            const double g = leggi(u"grande.txt"_s);
            if (c.scalarInt(u"SELECT COUNT(*) FROM TmpCU"_s) != 20'000)
                return state.SkipWithError("rows lost");
            const double nostri = inserisci();
            const double m = aMano();
            crescita.push_back(g / p);
            inserimenti.push_back(nostri / m);
            ms = g;
        }
    }
    state.counters["ratio_10x_median"] = bench::mediana(crescita);
    state.counters["ratio_vs_prepared_insert_median"] = bench::mediana(inserimenti);
    state.counters["ours_20000_ms"] = ms;
}

// Payees (half natural persons with their registry complete, half companies) and
// their withholding headers: 2,000 payees paid 20,000 times in 2023, 20,000
// paid 200,000 times in 2024.
void riempiRaccolta(db::Connection& c) {
    // Sized for the larger year; the payees and the smaller year take only the first numbers
    // through their WHERE.
    bench::tabellaNumeri(c, 200'000);
    db::Transaction tr(c);
    c.exec(
        u"INSERT INTO TabCollProf (Codice, Descrizione, Causale, CodNS) VALUES (1, 'Prestazione', 'A', '1')"_s);
    // Even values of i give natural persons and odd ones companies. Codes run from 1 to 20,000,
    // and the 2023 headers use just the first 2,000.
    c.exec(
        u"INSERT INTO CliFor (Codice, RagSoc, CodFisc, FlPersonaFisica, Cognome, Nome, Sesso, DataNascita, "
        u"ComuneNascita, ProvinciaNascita, Localita, Provincia) SELECT i + 1, 'Percipiente ' || i, "
        u"CASE WHEN i % 2 = 0 THEN 'RSSMRA80A01H501U' ELSE '01234567897' END, "
        u"CASE WHEN i % 2 = 0 THEN 1 ELSE 0 END, 'Rossi', 'Mario', 'M', ?, 'Roma', 'RM', 'Pavia', 'PV' "
        u"FROM Numeri WHERE i < 20000"_s,
        {QDateTime(QDate(1980, 1, 1), QTime(0, 0))});
    // The modulo deals the headers out in turn, ten to a payee in both years (20,000 / 2,000 and
    // 200,000 / 20,000): in 2023, i = 0 and i = 2,000 both fall on payee 1. Only the volume grows
    // between the two years, not the work per payee.
    for (const auto& [anno, righe, percipienti] : {std::tuple{2023, 20'000, 2'000}, {2024, 200'000, 20'000}})
        c.exec(
            u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, CliFor, FlRitenuta, CollProf, DataPagRA, "
            u"TotImpRA, TotNS, TotIva, TotRA, TotEsenti, TotINPS, TotINPSEnte, TotSpese) "
            u"SELECT ?, i + 1, ?, i % ? + 1, 1, 1, ?, 1000000, 0, 0, 200000, 0, 0, 0, 0 "
            u"FROM Numeri WHERE i < ?"_s,
            {anno, QDateTime(QDate(anno, 3, 1), QTime(0, 0)), percipienti,
             QDateTime(QDate(anno, 4, 1), QTime(0, 0)), righe});
    tr.commit();
    c.exec(u"DROP TABLE Numeri"_s);
    // Run after the bulk load is committed, so that the query planner has statistics on the rows
    // just written.
    c.exec(u"ANALYZE"_s);
    bench::enteCU(c);
}

// Same members as Archivio, but a separate type, so entePerTipo is instantiated apart for this
// database and its own fill function.
struct ArchivioRaccolta {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

void BM_RaccoltaCU(benchmark::State& state) {
    ArchivioRaccolta* a = bench::entePerTipo<ArchivioRaccolta>(DbKind(state.range(0)),
                                                               u"SorvaneBenchRaccoltaCU"_s, riempiRaccolta);
    if (!bench::apriEnte(state, a ? &a->opzioni : nullptr, 2024)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    QTemporaryDir comuni;
    // The municipalities database is created once in a temporary directory, before any timing;
    // ElaboraCU receives that directory's path.
    ItaliaComuni::CreaDatabase(comuni.filePath(QString::fromLatin1(ItaliaComuni::kNomeFile)));
    UseScriptedPrompt prompt;
    const RaccoltaCU::DatiScheda scheda = bench::schedaCU(QDate(2025, 2, 20));
    RaccoltaCU::Dialoghi dialoghi;
    int dettagli = 0;
    auto raccolta = [&](int anno) {
        claCU cu;
        claEnte en;
        // Stands in for the save dialog: it notes how many payees were gathered, then cancels by
        // returning no name. It captures cu, which dies with this call, so it has to be assigned
        // again on every call.
        dialoghi.nomeFile = [&](const QString&) -> std::optional<QString> {
            dettagli = cu.Dettagli.Count();
            return std::nullopt;
        };
        prompt->answer(Answer::Yes);
        QElapsedTimer t;
        t.start();
        (void)RaccoltaCU::ElaboraCU(2025, false, c, c, anno, en, scheda, comuni.path(), dialoghi, cu);
        return double(t.nsecsElapsed()) / 1e6;
    };
    // The baseline runs just the payee statement over 2024, the same year as the larger gathering,
    // and reads its rows.
    auto aMano = [&]() {
        return bench::leggiTutto(
            c, RaccoltaCU::SelectPercipienti(2025),
            {QDateTime(QDate(2024, 1, 1), QTime(0, 0)), QDateTime(QDate(2025, 1, 1), QTime(0, 0))});
    };
    std::vector<double> crescita, mano;
    double ms = 0;
    for (auto _ : state) {
        for (int giro = 0; giro < 3; ++giro) {
            const double p = raccolta(2023);
            const double g = raccolta(2024);
            // The 2023 gathering has just set dettagli to its own count, so a 20,000 left from an
            // earlier round cannot hide a 2024 gathering that never reached the dialog.
            if (dettagli != 20'000)
                return state.SkipWithError(("payees gathered: " + std::to_string(dettagli)).c_str());
            const double m = aMano();
            crescita.push_back(g / p);
            mano.push_back(g / m);
            ms = g;
        }
    }
    state.counters["ratio_10x_median"] = bench::mediana(crescita);
    state.counters["ratio_vs_statement_median"] = bench::mediana(mano);
    state.counters["ours_200000_ms"] = ms;
}

}  // namespace

// One iteration is enough because the rounds are repeated inside it. The time the library prints
// covers all the rounds together, so the counters are the figures to compare.
BENCHMARK(BM_RaccoltaCU)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// No kind argument here: the generation works from memory to files, and the function never reads
// state.range.
BENCHMARK(BM_GeneraCU)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ControllaCU)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
