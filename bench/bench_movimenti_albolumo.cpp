// The movements file of the member register. The load of a receipts file of
// 5,000 and of 50,000 lines (each paying a fee already posted, one in ten
// already collected), against CaricaCSV of the same file plus the same key
// look-ups by hand (the journal's keys read in one statement, each line's
// keys then looked up): target linear in the lines (10 times the lines within
// 12 times the time). Then the posting of 200 and of 2,000 receipts (one
// payment each, settling its fee entry), against the same collection entries
// inserted by hand (header, cash row, credit row, payment reference and the fee
// entry's paid total), one transaction per receipt: targets linear in the
// payments and within 3 times the inserts. The median of each round's figures.

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "body/claEsercizio.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "comms/Condivisa.h"
#include "fees/MovimentiAlboLumo.h"
#include "parties/claAlboLumo.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Four benchmarks share one entity per database kind: apri opens it, riempi fills it with one
// posted fee entry per fee, and file() writes receipts that pay those fees. carica times the load
// against aMano, and posta times the posting against inserisci, with svuota putting the journal
// back before either side posts. Every side is checked or built to handle exactly N receipts, so a
// run that did less work ends as an error and not as a fast figure. Each benchmark does kGiri
// rounds inside its single iteration and reports medians as counters.
constexpr int kGiri = 3;
// Fee entries posted: one per fee id 1..kQuote.
constexpr int kQuote = 50'000;

// The directory outlives a single benchmark's rounds because it also holds the receipts files;
// QTemporaryDir deletes it with its contents on destruction, so opzioni is of use only as long as
// dir lives.
struct EnteMovimenti {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// Sets up the accounts, the service, the payment mapping and the fee entries that the lines
// written by file() refer to; a code changed here has to change there too, and in inserisci where
// the account numbers are repeated.
void riempi(db::Connection& c) {
    db::Transaction t(c);
    // Three accounts: 3.1.1 for the member's credit (FlagCF 'C'), 6.2.1 for the fee and 5.1.1 for
    // cash. An empty FlagCF is stored as NULL, not as an empty string.
    for (const auto& [m, co, cf, cassa] :
         {std::tuple{3, 1, "C", 0}, std::tuple{6, 2, "", 0}, std::tuple{5, 1, "", 1}})
        c.exec(
            u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlagCF, FlMovFin, "
            u"FlCassa, FlIva, FlMovCdC) VALUES (?, ?, 1, 'C', 'P', ?, 0, ?, 0, 0)"_s,
            {m, co, *cf ? QVariant(QString::fromLatin1(cf)) : QVariant(), cassa});
    // Service QA is the dett_codPrest of each receipt line; it ties the fee account 6.2.1 to the
    // member account 3.1.1.
    c.exec(
        u"INSERT INTO TabPrestazioni (Codice, Descrizione, Mastro, Conto, Partita, MastroCF, ContoCF, "
        u"PartitaCF) VALUES ('QA', 'Quota', 6, 2, 1, 3, 1, 1)"_s);
    c.exec(u"INSERT INTO CliFor (Codice, RagSoc, CodFisc) VALUES (1, 'Socio', 'RSSMRA80A01H501U')"_s);
    // The key endings are the values found in the receipts file: CONTANTI in tipiPagamento, mapped
    // to cash account 5.1.1, and ES in dett_codiceIVA.
    c.exec(
        u"INSERT INTO Abilitazioni (Parametro, Valore) VALUES ('AlboLumo_P_CONTANTI', '5.1.1|0'), "
        u"('AlboLumo_I_ES', '-')"_s);
    // Number i gives entry i + 1 with key LumoQ(i + 1), so fee id and entry number are the same: i
    // = 0 is entry 1 with key LumoQ1. inserisci relies on this when it settles fee i through
    // NumReg i.
    bench::tabellaNumeri(c, kQuote);
    // The fee entries of fees 1..kQuote, each with its member's row.
    c.exec(
        u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Descrizione, FlStampa, FlProvvis, CliFor, "
        u"TotDoc, "
        u"Travaso) SELECT 2024, i + 1, ?, 'Quota', 0, 0, 1, 1000000, 'LumoQ' || CAST(i + 1 AS VARCHAR(12)) "
        u"FROM Numeri"_s,
        {QDate(2024, 1, 10)});
    // The stored 1000000 is 100.00 with four implied decimals, equal to the 100,00 of each receipt
    // and to Amount::fromUnits(100) in inserisci, so one receipt pays one fee in full.
    c.exec(
        u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, CliFor, Importo, Segno) "
        u"SELECT 2024, i + 1, 1, 3, 1, 1, 1, 1000000, 'D' FROM Numeri"_s);
    c.exec(u"DROP TABLE Numeri"_s);
    t.commit();
    // Gives the server's planner the real sizes of the two tables just filled in bulk, before the
    // first statement is timed on them.
    if (c.kind() == DbKind::Server)
        for (const char* tabella : {"PrimaNotaTesta", "PrimaNotaRighe"})
            c.exec(u"ANALYZE "_s + QLatin1StringView(tabella));
}

// A receipts file of n lines, one receipt per line, paying fees primo, primo + 1, ...
QString file(const QString& cartella, int n, int primo, const QString& nome) {
    // An empty path is returned when the file cannot be opened; the load and aMano then get that
    // empty path.
    const QString percorso = cartella + u'/' + nome;
    QFile f(percorso);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
    // Declared after f, so it is destroyed first and flushes its buffer while the file is still
    // open; the file is complete once the function returns.
    QTextStream s(&f);
    s << u"tipoDocumento;anno;numero;data;idAnagrafiche;ragioneSociale;codFisc;partitaIva;tipiPagamento;"_s
         u"dett_codPrest;dett_desPrest;imponibile;ivaImporto;totale;dett_quantita;dett_importoUnit;"_s
         u"dett_ivaAliquota;dett_codiceIVA;dett_ivaImporto;dett_totale;dett_annoPrest;dett_id;dett_idScarico;"_s
         u"dett_codiceEst\n"_s;
    for (int i = 0; i < n; ++i) {
        // The payment id is 800,000 above the fee id, which keeps the two ranges apart. With primo
        // = 1 the third line (i = 2) is receipt 3, with dett_id 800003 and dett_idScarico 3.
        const int quota = primo + i;
        s << u"RICEVUTA;2024;"_s << (i + 1) << u";10/02/2024;1;Socio;RSSMRA80A01H501U;;CONTANTI;QA;Quota;"_s
          << u"100,00;0;100,00;1;100,00;0;ES;0;100,00;2024;"_s << (800'000 + quota) << u';' << quota
          << u";1\n"_s;
    }
    return percorso;
}

// Stands in for the user so that no question stops a timed run: a plain notice gets Ok, a question
// gets Yes whatever default was proposed, and a request for text gets no value. Critical messages
// go to stderr, where they help explain a benchmark that ends with an error.
class SempreSi : public Prompt {
  protected:
    Answer ask(const QString& testo, Buttons b, Icon i, const QString&, std::optional<Answer>) override {
        if (i == Icon::Critical) std::fprintf(stderr, "%s\n", testo.toUtf8().constData());
        return b == Buttons::Ok ? Answer::Ok : Answer::Yes;
    }
    std::optional<QString> askText(const QString&, const QString&, const QString&, bool) override {
        return std::nullopt;
    }
};

// The load's work by hand: the file read, the keys read at once, each line's
// fee and payment keys looked up.
int aMano(db::Connection& c, const QString& percorso) {
    // Returns the number of lines whose fee is in the journal, or -1 if the file cannot be read.
    // Callers compare it with N, so both cases are caught by one test.
    FileCSV csv;
    QString errore;
    if (!Condivisa::CaricaCSV(percorso, true, csv, errore)) return -1;
    QHash<QString, int> testa, righe;
    {
        // One pass over the journal instead of a query per line: its cost depends on the 50,000
        // entries and not on the file, so it weighs more in the ratio of the small file.
        db::Query q = c.query(
            u"SELECT T.NumReg, T.Travaso, R.Travaso FROM PrimaNotaTesta T LEFT JOIN PrimaNotaRighe R ON "
            u"T.NumReg = R.NumReg AND T.Anno = R.Anno WHERE T.Travaso LIKE 'Lumo%' OR R.Travaso LIKE '%Lumo%'"_s);
        // The keys are read by position because two columns are called Travaso. A head with
        // several rows comes back several times and just overwrites its own key with the same
        // number; rows without a key are left out.
        while (q.next()) {
            testa.insert(q.text(1).trimmed(), q.toInt(u"NumReg"_s));
            if (!q.text(2).isEmpty()) righe.insert(q.text(2).trimmed(), q.toInt(u"NumReg"_s));
        }
    }
    const int scarico = csv.GetIndex(u"dett_idScarico"_s), id = csv.GetIndex(u"dett_id"_s);
    int trovate = 0;
    for (int j = 0; j < csv.NumRows(); ++j) {
        // The fee key decides the count; the payment key is looked up only for its cost, and
        // DoNotOptimize keeps the compiler from dropping that unused result.
        trovate += testa.contains(u"LumoQ"_s + csv.GetCell(j, scarico).trimmed());
        benchmark::DoNotOptimize(righe.constFind(u"LumoV"_s + csv.GetCell(j, id).trimmed()));
    }
    return trovate;
}

// On false the caller must return at once without using e, which is null when no entity could be
// made for this kind. On true the run state, the fiscal year and the prompt are set for the calls
// that follow; the benchmarks clear the run state with AzzeraRun at their end.
bool apri(benchmark::State& state, EnteMovimenti*& e) {
    const DbKind kind = DbKind(state.range(0));
    e = bench::entePerTipo<EnteMovimenti>(kind, u"SorvaneBenchMovimentiLumo"_s, riempi);
    if (!bench::apriEnte(state, e ? &e->opzioni : nullptr, 2024)) return false;
    Globale::Run().UtenteCorrente.Nome = u"bench"_s;
    Globale::Run().FlCoGe = true;
    // A new object first, so that no setting left by an earlier benchmark in the same process
    // survives beside GestPag.
    Globale::Esercizio() = claEsercizio();
    Globale::Esercizio().GestPag = true;
    Seams::setPrompt(std::make_unique<SempreSi>());
    return true;
}

template <int N>
void carica(benchmark::State& state) {
    EnteMovimenti* e = nullptr;
    if (!apri(state, e)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    // Written once, before the rounds, so creating the file is in neither time.
    const QString percorso = file(e->dir.path(), N, 1, u"ricevute"_s + QString::number(N) + u".csv"_s);
    std::vector<double> carico, mano, rapporti;
    for (auto _ : state) {
        for (int giro = 0; giro < kGiri; ++giro) {
            QElapsedTimer t;
            t.start();
            // Built inside the timed part and anew each round, so no round starts from lines
            // already loaded. The callback takes the place of the file choice: it sets the path
            // and accepts.
            MovimentiAlboLumo m(MovimentiAlboLumo::Pagina::Versamenti);
            if (m.CaricaFileMovimenti({}, 0,
                                      [&](QString& f) {
                                          f = percorso;
                                          return true;
                                      }) != MovimentiAlboLumo::EsitoCarica::Caricato ||
                m.Valide != N)
                return state.SkipWithError("load failed");
            const double a = double(t.nsecsElapsed()) / 1e6;
            t.restart();
            if (aMano(c, percorso) != N) return state.SkipWithError("file not read");
            const double b = double(t.nsecsElapsed()) / 1e6;
            carico.push_back(a);
            mano.push_back(b);
            // The ratio is taken within the round, where both sides ran under like conditions, and
            // can differ from the ratio of the medians. Rounds of 10/10, 20/5 and 30/20 ms give
            // ratios 1, 4 and 1.5, so a median of 1.5, while the medians 20 and 10 would give 2.
            rapporti.push_back(a / b);
        }
    }
    state.counters["carica_ms"] = bench::mediana(carico);
    state.counters["mano_ms"] = bench::mediana(mano);
    state.counters["ratio"] = bench::mediana(rapporti);
    std::fprintf(stderr,
                 "%s CaricaFileMovimenti %d lines: %.1f ms against %.1f ms by hand, median ratio %.2fx\n",
                 DbKind(state.range(0)) == DbKind::File ? "SQLite" : "PostgreSQL", N, bench::mediana(carico),
                 bench::mediana(mano), bench::mediana(rapporti));
    Globale::AzzeraRun();
}

void BM_CaricaFileMovimenti5000(benchmark::State& state) {
    carica<5'000>(state);
}
void BM_CaricaFileMovimenti50000(benchmark::State& state) {
    carica<50'000>(state);
}

// ---------------------------------------------------------------------------
// The posting.

// The collection entries of a run gone, the fee entries unpaid again.
void svuota(db::Connection& c) {
    // The references can go without a condition because riempi writes none. Heads and rows go by
    // entry number above kQuote, after the references that depend on them. The filter on TotPag
    // limits the update to the fees that were paid, 200 after a run of 200, and not all 50,000.
    db::Transaction t(c);
    c.exec(u"DELETE FROM PrimaNotaRigheRif"_s);
    c.exec(u"DELETE FROM PrimaNotaRighe WHERE NumReg > ?"_s, {kQuote});
    c.exec(u"DELETE FROM PrimaNotaTesta WHERE NumReg > ?"_s, {kQuote});
    c.exec(u"UPDATE PrimaNotaTesta SET TotPag = NULL WHERE TotPag IS NOT NULL"_s);
    t.commit();
}

// The same writes by hand, one transaction per receipt.
void inserisci(db::Connection& c, int n) {
    // The writers are made once and reused for all receipts. Each turn sets every column again,
    // NULLs included, so no value of the previous row is relied upon.
    db::RecordWriter testa(c, u"PrimaNotaTesta"_s), righe(c, u"PrimaNotaRighe"_s),
        rif(c, u"PrimaNotaRigheRif"_s);
    const Amount cento = Amount::fromUnits(100);
    for (int i = 1; i <= n; ++i) {
        db::Transaction t(c);
        // Needs svuota first, so that the numbers after kQuote are free. Receipt 1 becomes entry
        // 50,001 and settles fee entry 1.
        const int numero = kQuote + i;
        testa.set(u"Anno"_s, 2024)
            .set(u"NumReg"_s, numero)
            .set(u"DataReg"_s, QDate(2024, 2, 10))
            .set(u"Descrizione"_s, u"Contabilizzazione Ricevuta"_s)
            .set(u"FlStampa"_s, 0)
            .set(u"FlProvvis"_s, 0)
            .set(u"CliFor"_s, 1)
            .set(u"Causale"_s, u"GP"_s)
            .set(u"TotDoc"_s, QVariant::fromValue(cento))
            .set(u"Travaso"_s, u"Lumo"_s)
            .insert();
        // Row 1 is the cash debit on 5.1.1, without party or key; row 2 is the credit on the
        // member account 3.1.1 and carries the payment key, LumoV800001 for receipt 1, the same id
        // file() writes on that line.
        for (int r = 0; r < 2; ++r)
            righe.set(u"Anno"_s, 2024)
                .set(u"NumReg"_s, numero)
                .set(u"Riga"_s, r + 1)
                .set(u"Mastro"_s, r == 0 ? 5 : 3)
                .set(u"Conto"_s, 1)
                .set(u"Partita"_s, 1)
                .set(u"CliFor"_s, r == 0 ? QVariant() : QVariant(1))
                .set(u"Importo"_s, QVariant::fromValue(cento))
                .set(u"Segno"_s, r == 0 ? u"D"_s : u"A"_s)
                .set(u"Travaso"_s, r == 0 ? QVariant() : QVariant(u"LumoV"_s + QString::number(800'000 + i)))
                .insert();
        // Links the new entry to the fee entry it pays (AnnoPN, NumRegPN); the paid total on that
        // fee's head is then set in the same transaction, so the two never disagree after a
        // failure.
        rif.set(u"Anno"_s, 2024)
            .set(u"NumReg"_s, numero)
            .set(u"Riga"_s, 1)
            .set(u"CliFor"_s, 1)
            .set(u"Importo"_s, QVariant::fromValue(cento))
            .set(u"AnnoPN"_s, 2024)
            .set(u"NumRegPN"_s, i)
            .insert();
        c.exec(u"UPDATE PrimaNotaTesta SET TotPag = ? WHERE Anno = 2024 AND NumReg = ?"_s,
               {QVariant::fromValue(cento), i});
        t.commit();
    }
}

template <int N>
void posta(benchmark::State& state) {
    EnteMovimenti* e = nullptr;
    if (!apri(state, e)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    const QString percorso = file(e->dir.path(), N, 1, u"posta"_s + QString::number(N) + u".csv"_s);
    std::vector<double> run, mano, rapporti;
    for (auto _ : state) {
        for (int giro = 0; giro < kGiri; ++giro) {
            // Has to come before the load: the fees must be unpaid and the payments of the
            // previous round gone when the file is matched against the journal.
            svuota(c);
            MovimentiAlboLumo m(MovimentiAlboLumo::Pagina::Versamenti);
            if (m.CaricaFileMovimenti({}, 0, [&](QString& f) {
                    f = percorso;
                    return true;
                }) != MovimentiAlboLumo::EsitoCarica::Caricato)
                return state.SkipWithError("load failed");
            QElapsedTimer t;
            t.start();
            // ControllaRighe is evaluated as an argument, so the check of the lines is part of the
            // timed posting, while the load above is not. Documenti must equal N, one document per
            // receipt.
            if (m.CreaVersamenti({}, m.ControllaRighe()) != MovimentiAlboLumo::EsitoCrea::Completata ||
                m.Documenti != N)
                return state.SkipWithError("posting failed");
            const double a = double(t.nsecsElapsed()) / 1e6;
            // Untimed: clears what CreaVersamenti just wrote, so that inserisci starts from the
            // same journal and finds its entry numbers free.
            svuota(c);
            t.restart();
            inserisci(c, N);
            const double b = double(t.nsecsElapsed()) / 1e6;
            run.push_back(a);
            mano.push_back(b);
            rapporti.push_back(a / b);
        }
    }
    // The last round ends with the entries of inserisci still in place; the other benchmarks ask
    // for the entity by the same name and expect only the fee entries.
    svuota(c);
    state.counters["posta_ms"] = bench::mediana(run);
    state.counters["mano_ms"] = bench::mediana(mano);
    state.counters["ratio"] = bench::mediana(rapporti);
    std::fprintf(stderr,
                 "%s CreaVersamenti %d payments: %.1f ms against %.1f ms by hand, median ratio %.2fx\n",
                 DbKind(state.range(0)) == DbKind::File ? "SQLite" : "PostgreSQL", N, bench::mediana(run),
                 bench::mediana(mano), bench::mediana(rapporti));
    Globale::AzzeraRun();
}

void BM_CreaVersamenti200(benchmark::State& state) {
    posta<200>(state);
}
void BM_CreaVersamenti2000(benchmark::State& state) {
    posta<2'000>(state);
}

}  // namespace

// The time the library prints for the iteration adds up both sides of all rounds and, for the
// posting, the loads and clean-ups too; the figures to compare are the counters.
BENCHMARK(BM_CaricaFileMovimenti5000)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaricaFileMovimenti50000)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreaVersamenti200)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreaVersamenti2000)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
