// The sales documents' computations, on both kinds:
// - the VAT summary and taxable total of a 200-row document over 10 VAT codes
//   (CalcolaTotale and CalcolaTotaleIVA), against a plain loop that reads the same
//   rows and sums them by code (target: within 3 times);
// - ControllaFatture over a range of 10,000 invoices, against the one statement
//   it reads, run by hand and read to the end (target: within 2 times).
// - the receipts window's list over 100,000 receipts: its first screen, against
//   the plain statement of that page (target: within 1.5 times);
// - deleting a receipt of 50 rows that collect 50 assessment rows, the
//   assessments recomputed, against the 50 recomputations and the two deletes
//   run by hand in one transaction (target: within 1.3 times).
// All report the median of each round's own ratio, the two sides run in turn.

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "commitments/claAccRiga.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/widgets/Grid.h"
#include "common/widgets/GridModel.h"
#include "invoices/claRicevute.h"
#include "invoices_window/frmRicevute.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Rows of register 2's document. They are drawn from the Numeri helper table, which riempi fills
// with kDocumenti rows, so this must not exceed kDocumenti.
constexpr int kRighe = 200;
// The codes run from '10' to '19'. The row fixture writes its codes with a literal 10 + i % 10, so
// the two must change together: with fewer codes here, some rows would name a code that TabIvaCod
// lacks, and the hand loop would take its rate as a default Amount.
constexpr int kCodici = 10;
constexpr int kDocumenti = 10'000;
// Rounds inside the single benchmark iteration. ControllaFatture runs a third of them, 5.
constexpr int kGiri = 15;

struct Archivio {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// Everything is inserted from the number table Numeri, whose i starts at 0, in one transaction
// that also drops it, so the committed database holds only the archive's own tables.
void riempi(db::Connection& c) {
    db::Transaction t(c);
    bench::tabellaNumeri(c, kDocumenti);
    // Amounts and rates are stored as integers with four decimals. Code '10' gets 10000 * 4 =
    // 40000, which is 4%, and code '19' gets 10000 * 22 = 220000, which is 22%. Only code '13' has
    // type 'P'.
    for (int i = 0; i < kCodici; ++i)
        c.exec(u"INSERT INTO TabIvaCod (Codice, Descrizione, Aliquota, Tipo) VALUES (?, ?, ?, ?)"_s,
               {QString::number(10 + i), u"Codice %1"_s.arg(i), qlonglong(10000) * (4 + 2 * i),
                i == 3 ? u"P"_s : u"N"_s});
    c.exec(u"INSERT INTO TabIvaReg (Codice, Descrizione, CodFat) VALUES (1, 'Vendite', 'V')"_s);
    c.exec(
        u"INSERT INTO CliFor (Codice, RagSoc, PIVA, CodFisc) SELECT i + 1, 'Cliente', '01234567897', "
        u"'RSSMRA80A01H501U' FROM Numeri WHERE i < 500"_s);
    // Register 1: 10,000 invoices of one row each (every tenth without rows);
    // register 2: document 1 of 200 rows over the ten codes.
    c.exec(
        u"INSERT INTO Ricevute (Anno, Tipo, IvaReg, NumReg, DataReg, CliFor, NumPN) SELECT 2025, 'F', 1, i + "
        u"1, "_s +
        c.dialect().dateLiteral(QDate(2025, 3, 1)) + u", 1 + i % 500, 0 FROM Numeri"_s);
    // The invoices with i = 0, 10, 20 and so on, numbers 1, 11, 21, get no row. That leaves 9,000
    // rows and 1,000 invoices for which the LEFT JOIN on the totals yields NULL.
    c.exec(
        u"INSERT INTO RicevuteRighe (Anno, Tipo, IvaReg, NumReg, Importo, CodIVA, Descrizione) SELECT 2025, "
        u"'F', 1, i + 1, 1000000 + i, '10', 'Riga' FROM Numeri WHERE i % 10 <> 0"_s);
    c.exec(
        u"INSERT INTO Ricevute (Anno, Tipo, IvaReg, NumReg, DataReg, CliFor, NumPN) VALUES (2025, 'F', 2, 1, "_s +
        c.dialect().dateLiteral(QDate(2025, 3, 1)) + u", 1, 0)"_s);
    // Each of the ten codes gets 20 of the 200 rows. StornoImporto is 100, that is 0.01, on the 29
    // rows where i is a multiple of 7, so the subtraction in the totals has something to do.
    c.exec(
        u"INSERT INTO RicevuteRighe (Anno, Tipo, IvaReg, NumReg, Importo, StornoImporto, CodIVA, "
        u"Descrizione) "
        u"SELECT 2025, 'F', 2, 1, 12345 * (i + 1), CASE WHEN i % 7 = 0 THEN 100 ELSE 0 END, "_s +
        c.dialect().toText(u"10 + i % 10"_s) + u", 'Riga' FROM Numeri WHERE i < "_s +
        QString::number(kRighe));
    c.exec(u"DROP TABLE Numeri"_s);
    t.commit();
}

// Returns false after marking the run as skipped, and the caller must then return at once, since
// no connection was opened for it. ANALYZE runs after riempi has committed, so the planner's
// statistics cover the filled tables.
bool apri(benchmark::State& state) {
    const DbKind kind = DbKind(state.range(0));
    Archivio* a = bench::entePerTipo<Archivio>(kind, u"SorvaneBenchRicevute"_s, [](db::Connection& c) {
        riempi(c);
        c.exec(u"ANALYZE"_s);
    });
    if (!a) {
        state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
        return false;
    }
    // This benchmark's own database, whatever an earlier one left open.
    Globale::Run().cnAzienda = db::Connection::open(a->opzioni);
    // The timed calls pass kind, register and number but no year, while all the fixture's
    // documents are of 2025.
    Globale::Run().AnnoCorrente = 2025;
    return true;
}

using bench::mediana;

// Wall-clock time of one call of f, from nanoseconds to milliseconds.
double ms(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

// The ratio comes from rapporti and not from the two medians, so it can differ from their
// quotient. With a = 2, 6, 3 and b = 1, 4, 3 both medians are 3, yet the rounds' ratios 2, 1.5 and
// 1 give 1.5. The window's list and the deletion also report their own side under claRicevute_ms.
void riporta(benchmark::State& state, const char* nome, const std::vector<double>& a,
             const std::vector<double>& b, const std::vector<double>& rapporti) {
    state.counters["claRicevute_ms"] = mediana(a);
    state.counters["aMano_ms"] = mediana(b);
    state.counters["ratio"] = mediana(rapporti);
    std::fprintf(stderr, "%s %s: %.3f ms against %.3f ms, median ratio %.2fx\n",
                 state.range(0) == 0 ? "SQLite" : "PostgreSQL", nome, mediana(a), mediana(b),
                 mediana(rapporti));
}

// Arguments: kind.
void BM_RiepilogoIVA(benchmark::State& state) {
    if (!apri(state)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    // Each timing covers 50 passes, to lift a short computation well above the timer's noise. The
    // times are divided by 50 when stored; the ratio needs no division, as both sides make the
    // same number of passes.
    constexpr int kVolte = 50;
    std::vector<double> nostro, mano, rapporti;
    Amount controllo;
    for (auto _ : state)
        for (int giro = 0; giro < kGiri; ++giro) {
            const double a = ms([&] {
                for (int i = 0; i < kVolte; ++i) {
                    // A new object for each pass, so nothing an earlier pass kept in its members
                    // can shorten the next one.
                    claRicevute r;
                    controllo = r.CalcolaTotale(u"F"_s, 2, 1) + r.CalcolaTotaleIVA(u"F"_s, 2, 1, false);
                }
            });
            const double b = ms([&] {
                for (int i = 0; i < kVolte; ++i) {
                    // The codes' rates once, then the rows summed by code.
                    QHash<QString, Amount> aliquote;
                    // Read again in every pass, so that the hand side pays for the rates each time
                    // instead of once per round.
                    db::Query k = c.query(u"SELECT Codice, Aliquota FROM TabIvaCod"_s);
                    while (k.next()) aliquote.insert(k.text(0), k.amount(1));
                    db::Query q = c.query(
                        u"SELECT Importo, StornoImporto, CodIVA FROM RicevuteRighe WHERE Anno = ? AND Tipo = "
                        u"? "
                        u"AND IvaReg = ? AND NumReg = ?"_s,
                        {2025, u"F"_s, 2, 1});
                    QHash<QString, Amount> basi;
                    Amount totale;
                    while (q.next()) {
                        totale += q.amount(0) - q.amount(1);
                        basi[q.text(2)] += q.amount(0);
                    }
                    Amount iva;
                    // VAT is rounded once per code, on the summed base, not row by row. For code
                    // '10' the rows i = 0, 10, ... 190 add up to 12345 * 1920 = 23702400, that is
                    // 2370.24; times 40000 and divided by 100 * 10000 this gives 948096, that is
                    // 94.8096. The 100 turns the percentage into a fraction and Scale removes the
                    // rate's own decimals.
                    for (auto it = basi.cbegin(); it != basi.cend(); ++it)
                        iva += it.value().mulDiv(aliquote.value(it.key()).raw(), 100 * Amount::Scale,
                                                 Rounding::HalfAwayFromZero);
                    // The sums are used nowhere else; this keeps the optimizer from dropping the
                    // work that produces them.
                    benchmark::DoNotOptimize(totale + iva);
                }
            });
            nostro.push_back(a / kVolte);
            mano.push_back(b / kVolte);
            // A hand time of zero would make the division meaningless, so such a round counts as
            // ratio 0.
            rapporti.push_back(b > 0 ? a / b : 0);
        }
    benchmark::DoNotOptimize(controllo);
    riporta(state, "VAT summary and total", nostro, mano, rapporti);
}

void BM_ControllaFatture(benchmark::State& state) {
    if (!apri(state)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    const Dialect& d = c.dialect();
    // The statement ControllaFatture reads, as it writes it for a range of both kinds.
    const QString sql =
        u"SELECT H.Tipo, H.NumReg, H.DataReg, H.CodPag, H.Descrizione, H.Piva, H.CodFisc, C.RagSoc, "
        u"C.PIVA AS PivaCliFor, C.CodFisc AS CodFiscCliFor, C.Provincia, T.Totale FROM (Ricevute H LEFT JOIN "
        u"CliFor C ON H.CliFor = C.Codice) LEFT JOIN (SELECT R.Tipo, R.NumReg, "_s +
        d.sumExact(u"COALESCE(R.Importo, 0) - COALESCE(R.StornoImporto, 0)"_s) +
        u" AS Totale FROM RicevuteRighe R WHERE R.Anno = ? AND R.IvaReg = ? GROUP BY R.Tipo, R.NumReg) T ON "
        u"H.Tipo = T.Tipo AND H.NumReg = T.NumReg WHERE H.Anno = ? AND H.IvaReg = ? AND H.NumReg >= ? AND "
        u"H.NumReg <= ? ORDER BY H.Anno, H.IvaReg, H.NumReg"_s;
    std::vector<double> nostro, mano, rapporti;
    qsizetype lunghezza = 0;
    for (auto _ : state)
        for (int giro = 0; giro < kGiri / 3; ++giro) {
            // A fresh object again, so MsgWarnings holds the findings of this round alone and its
            // size can be checked after the loop.
            const double a = ms([&] {
                claRicevute r;
                r.ControllaFatture(1, 1, QString(), kDocumenti, false);
                lunghezza = r.MsgWarnings.size();
            });
            const double b = ms([&] {
                // Six values in the order of the placeholders: year and register for the grouped
                // totals, then year, register, first and last number for the headers.
                db::Query q = c.query(sql, {2025, 1, 2025, 1, 1, kDocumenti});
                qint64 n = 0;
                while (q.next()) {
                    // One slot for each of the 12 selected columns; a column added to the select
                    // needs a larger array. Every value is fetched, as a real reader would do, and
                    // riga[1] is NumReg.
                    QVariant riga[12];
                    q.values(riga);
                    n += riga[1].toLongLong();
                }
                benchmark::DoNotOptimize(n);
            });
            nostro.push_back(a);
            mano.push_back(b);
            rapporti.push_back(b > 0 ? a / b : 0);
        }
    // Without any finding the timed call would have skipped the work of composing messages, and
    // its time would say nothing about the intended case.
    if (lunghezza == 0) return state.SkipWithError("no findings: the data is not what was meant");
    riporta(state, "ControllaFatture over 10,000 invoices", nostro, mano, rapporti);
}

// One iteration is enough because the rounds are looped inside it. The time the library prints
// therefore covers all the rounds of both sides and the counters carry the result. Arg is the
// database kind, 0 for the file and 1 for the server.
BENCHMARK(BM_RiepilogoIVA)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ControllaFatture)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// The receipts window's list and the deletion of a receipt.

constexpr int kRicevute = 100'000;
// Shared by the assessments, their journal entries, the receipt's rows and the recomputation
// loops, which pair them one to one by number.
constexpr int kRigheRicevuta = 50;
constexpr int kPagina = 128;

// Fills one database for two benchmarks: the list reads the 100,000 receipts of register 1, while
// the deletion adds and removes its own receipt in register 9, so their keys never meet.
void riempiRicevute(db::Connection& c) {
    db::Transaction t(c);
    bench::tabellaNumeri(c, kRicevute);
    // 5,000 names for 100,000 receipts, so each name has 20 of them.
    c.exec(u"INSERT INTO CliFor (Codice, RagSoc) SELECT i + 1, 'Socio ' || i FROM Numeri WHERE i < 5000"_s);
    // The account 15/1/1 that every receipt below names in Mastro, Conto and Partita.
    c.exec(
        u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag) VALUES (15, 1, 1, 'Cassa', "
        u"'A')"_s);
    c.exec(
        u"INSERT INTO Ricevute (Anno, Tipo, IvaReg, NumReg, DataReg, CliFor, Descrizione, Totale, NumPN, "
        u"Mastro, Conto, Partita) SELECT 2025, 'R', 1, i + 1, "_s +
        c.dialect().dateLiteral(QDate(2025, 5, 20)) +
        u", 1 + i % 5000, 'Quota associativa', 250000, 0, 15, 1, 1 FROM Numeri"_s);
    // 50 assessments whose row 1 has 100.00 registered by a journal entry each.
    c.exec(
        u"INSERT INTO Accertamenti (Anno, NumReg, DataReg, Descrizione, CliFor, FlChiuso) SELECT 2025, i + 1, "_s +
        c.dialect().dateLiteral(QDate(2025, 2, 1)) + u", 'Quote', 1, 0 FROM Numeri WHERE i < "_s +
        QString::number(kRigheRicevuta));
    c.exec(
        u"INSERT INTO AccertamentiRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, "
        u"DataAcc, Accertato, Registrato) SELECT 2025, i + 1, 1, 'E', 1, 2, 3, 0, "_s +
        c.dialect().dateLiteral(QDate(2025, 2, 1)) + u", 1000000, 1000000 FROM Numeri WHERE i < "_s +
        QString::number(kRigheRicevuta));
    c.exec(u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Descrizione) SELECT 2025, i + 1, "_s +
           c.dialect().dateLiteral(QDate(2025, 2, 1)) + u", 'A' FROM Numeri WHERE i < "_s +
           QString::number(kRigheRicevuta));
    // Entry n points to row 1 of assessment n with the same 1000000 that Registrato holds above,
    // so the stored amount and its movement agree before anything is recomputed.
    c.exec(
        u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, CliFor, AnnoA, Accertamento, ProgressivoA, Importo) "
        u"SELECT 2025, i + 1, 1, 1, 2025, i + 1, 1, 1000000 FROM Numeri WHERE i < "_s +
        QString::number(kRigheRicevuta));
    c.exec(u"DROP TABLE Numeri"_s);
    t.commit();
}

// Beyond the connection, this sets the run's global state that the window and the deletion may
// consult: user, body, financial year, prompt and clock. A caller must stop when it returns false.
bool apriRicevute(benchmark::State& state) {
    const DbKind kind = DbKind(state.range(0));
    Archivio* a = bench::entePerTipo<Archivio>(kind, u"SorvaneBenchElencoRicevute"_s, [](db::Connection& c) {
        riempiRicevute(c);
        c.exec(u"ANALYZE"_s);
    });
    if (!a) {
        state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
        return false;
    }
    RunState& r = Globale::Run();
    r.cnAzienda = db::Connection::open(a->opzioni);
    r.AnnoCorrente = 2025;
    r.UtenteCorrente.Nome = u"anna"_s;
    r.UtenteCorrente.FlAdmin = true;
    // Body and financial year start from new objects, so values left by a benchmark run earlier in
    // the same process do not carry over.
    Globale::Ente() = claEnte();
    Globale::Esercizio() = claEsercizio();
    Globale::Esercizio().Stato = u"A"_s;
    // A question put through this seam gets its default button, so a timed call cannot wait for a
    // user.
    Seams::setPrompt(std::make_unique<UnattendedPrompt>(UnattendedPrompt::Policy::DefaultButton));
    // A fixed day in the current year 2025, after the receipts' date of 20 May, so the result does
    // not depend on when the benchmark runs.
    Seams::setClock(std::make_unique<FixedClock>(QDateTime(QDate(2025, 6, 2), QTime(9, 0))));
    return true;
}

// Arguments: kind.
void BM_ElencoRicevute(benchmark::State& state) {
    if (!apriRicevute(state)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    frmRicevute f;
    // A fixed window size keeps the number of visible rows, and so the work of a first screen, the
    // same from run to run.
    f.resize(1366, 768);
    f.show();
    QCoreApplication::processEvents();
    FiltriElencoRicevute filtri;
    filtri.anno = 2025;
    // The plain statement is built from ComponiElencoRicevute's own select, order and values, so
    // it follows changes made there; only the LIMIT is added here.
    const InterrogazioneElenco q = ComponiElencoRicevute(filtri);
    const QString pagina = q.select() + u" ORDER BY "_s + q.ordine + u" LIMIT "_s + QString::number(kPagina);
    auto piana = [&] {
        db::Query r = c.query(pagina, q.valori);
        while (r.next())
            for (int k = 0; k < r.columnCount(); ++k) benchmark::DoNotOptimize(r.value(k));
    };
    // "Trova": the list read by key, its first screen; then, off the clock, the
    // rows it read are taken and the event loop runs as once the screen is shown
    // (the count, the caption).
    auto trova = [&] { f.Toolbar_ButtonClick(u"Trova"_s); };
    (void)ms(piana);
    (void)ms(trova);
    // Completes what the untimed warm-up search left to the event loop, so that it does not fall
    // into the first timed round.
    QCoreApplication::processEvents();
    int lette = 0;
    std::vector<double> finestra, mano, rapporti;
    // More rounds from the environment (SORVANE_BENCH_GIRI), to profile the search.
    const int giri = std::max(21, qEnvironmentVariableIntValue("SORVANE_BENCH_GIRI"));
    for (auto _ : state)
        for (int giro = 0; giro < giri; ++giro) {
            const double b = ms(piana);
            const double a = ms(trova);
            // Read before the event loop runs, so it counts the rows fetched by the timed search
            // itself and not those that arrive afterwards.
            lette = f.dbgRicerche()->model().buffer().fetchedTopRows();
            QCoreApplication::processEvents();
            finestra.push_back(a);
            mano.push_back(b);
            rapporti.push_back(b > 0 ? a / b : 0);
        }
    if (lette == 0) return state.SkipWithError("the list found nothing");
    // To be read beside the 128 rows of the plain statement: the ratio compares like with like
    // only if the two are close.
    state.counters["righe_lette"] = lette;
    riporta(state, "receipts list, first screen", finestra, mano, rapporti);
    f.close();
}

// The receipt of 50 rows, each collecting row 1 of one assessment, stored and
// the assessments recomputed with it (off the clock).
void preparaRicevuta(db::Connection& c) {
    db::Transaction t(c);
    c.exec(
        u"INSERT INTO Ricevute (Anno, Tipo, IvaReg, NumReg, DataReg, CliFor, Descrizione, Totale, NumPN) "
        u"VALUES (2025, 'R', 9, 1, ?, 1, 'Quote', ?, 0)"_s,
        {QDate(2025, 5, 20), QVariant::fromValue(Amount::fromUnits(kRigheRicevuta))});
    // Row n collects 1.00 from assessment n, so the 50 rows add up to the 50.00 written as the
    // receipt's Totale.
    for (int n = 1; n <= kRigheRicevuta; ++n)
        c.exec(
            u"INSERT INTO RicevuteRighe (Anno, Tipo, IvaReg, NumReg, Descrizione, Importo, NumRegA, "
            u"ProgressivoA) VALUES (2025, 'R', 9, 1, 'Quota', ?, ?, 1)"_s,
            {QVariant::fromValue(Amount::fromUnits(1)), n});
    // Must come after the rows are inserted, since it is they that change the collected amounts.
    // Elabora is given no connection; the c passed in is the run's current one, so inserts and
    // recomputation share the transaction.
    for (int n = 1; n <= kRigheRicevuta; ++n) (void)claAccRiga().Elabora(2025, n, 1, true);
    t.commit();
}

// Arguments: kind.
void BM_CancellaRicevuta(benchmark::State& state) {
    if (!apriRicevute(state)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    // The sum over all assessments of the year: 50.00 while the receipt is stored and zero once it
    // is deleted and the assessments recomputed.
    auto riscosso = [&] {
        return c.scalarAmount(u"SELECT SUM(Riscosso) FROM AccertamentiRighe WHERE Anno = 2025"_s);
    };
    auto aMano = [&] {
        db::Transaction t(c);
        const QVariantList chiave{2025, u"R"_s, 9, 1};
        c.exec(u"DELETE FROM RicevuteRighe WHERE Anno = ? AND Tipo = ? AND IvaReg = ? AND NumReg = ?"_s,
               chiave);
        c.exec(u"DELETE FROM Ricevute WHERE Anno = ? AND Tipo = ? AND IvaReg = ? AND NumReg = ?"_s, chiave);
        // Only after the deletes, or the recomputation would still find the receipt's rows and
        // leave the amounts collected.
        for (int n = 1; n <= kRigheRicevuta; ++n) (void)claAccRiga().Elabora(2025, n, 1, true);
        t.commit();
    };
    bool cancellata = true;
    // One untimed pass before the rounds. It records the collected sum while the receipt exists,
    // then removes the receipt by hand so the first round can insert the same key again.
    preparaRicevuta(c);
    const Amount conRicevuta = riscosso();
    aMano();
    std::vector<double> nostro, mano, rapporti;
    for (auto _ : state)
        for (int giro = 0; giro < kGiri; ++giro) {
            // Each side consumes the receipt, so it is stored again before each timing; otherwise
            // the second side would find nothing to delete.
            preparaRicevuta(c);
            const double b = ms(aMano);
            preparaRicevuta(c);
            // The call stands before && cancellata so that it still runs after an earlier failure;
            // the other way round, one false would skip the remaining deletions and the next
            // insert would meet the old receipt.
            const double a = ms([&] { cancellata = CancellaRicevuta(c, 2025, u"R"_s, 9, 1) && cancellata; });
            nostro.push_back(a);
            mano.push_back(b);
            rapporti.push_back(b > 0 ? a / b : 0);
        }
    // The times count only if every deletion reported success, the receipt had really collected
    // 50.00, and nothing remains collected at the end.
    if (!cancellata || conRicevuta != Amount::fromUnits(kRigheRicevuta) || !riscosso().isZero())
        return state.SkipWithError("the receipt's amounts were not collected and given back");
    riporta(state, "deleting a receipt of 50 rows", nostro, mano, rapporti);
}

BENCHMARK(BM_ElencoRicevute)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CancellaRicevuta)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
