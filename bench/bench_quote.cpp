// Member fees. The fee work set computed from a registry of 2,000 and of 20,000
// members, against the same registry read by hand (the statement and its
// values, row by row): targets linear in the members (10 times the members
// within 12 times the time) and within 3 times the reads by hand. Then the
// posting of 2,000 and of 20,000 fees from the register database (one entry, one
// assessment and one call of the queue per fee, the marks made after the
// commit), against the inserts of the same rows by hand in one transaction:
// targets linear in the fees and within 3 times the inserts. The median of each
// round's figures, the sides run in turn.

#include "bench/BenchServer.h"
#include "bench/ContaIstruzioni.h"
#include "bench/Mediana.h"
#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "fees/ChiamateQuote.h"
#include "fees/ContabilizzazioneQuote.h"
#include "fees/InsiemeQuote.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The benchmarks are registered with Iterations(1), so repetition comes from this count inside the
// iteration and not from the library. The posting below picks its own number of rounds.
constexpr int kGiri = 5;

// N does not appear in the body. It makes each size a type of its own, so that bench::entePerTipo
// is instantiated separately for 2,000 and for 20,000 members.
template <int N>
struct EnteQuote {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// N members of the register (one in ten an order with its enrolled members),
// and a few subjects that are none of them.
template <int N>
void riempiIscritti(db::Connection& c) {
    db::Transaction t(c);
    // The extra tenth are the subjects that owe no fee: for N = 2,000 the table gives 2,200 rows,
    // and those from i = 2,000 on get every member flag at 0.
    bench::tabellaNumeri(c, N + N / 10);
    // Each member has exactly one flag set: FlOrdine when i is a multiple of 10, FlIscrittoAlbo
    // otherwise. For N = 2,000 that is 200 orders of 25 enrolled members and 1,800 single members,
    // so the total read by hand is 50 x (200 x 25 + 1,800) = 340,000.
    c.exec(
        u"INSERT INTO CliFor (Codice, RagSoc, FlOrdine, Iscritti, FlIscrittoAlbo, FlIscrittoElenco, "
        u"FlIscrittoPraticanti, Categoria) SELECT i + 1, 'Iscritto', CASE WHEN i % 10 = 0 AND i < "_s +
        QString::number(N) +
        u" THEN 1 ELSE 0 END, CASE WHEN i % 10 = 0 THEN 25 ELSE NULL END, CASE WHEN i % 10 <> 0 AND i < "_s +
        QString::number(N) + u" THEN 1 ELSE 0 END, 0, 0, 'ODC' FROM Numeri"_s);
    c.exec(u"DROP TABLE Numeri"_s);
    t.commit();
}

// Each round times the fee computation first and the plain read second, on the same connection and
// the same rows. Both sides check that they saw N members, so a change in the seed or in the
// selection stops the benchmark instead of giving a figure for different work.
template <int N>
void calcola(benchmark::State& state) {
    // The benchmark's argument is the database kind, cast to int at registration and cast back
    // here.
    const DbKind kind = DbKind(state.range(0));
    auto* e = bench::entePerTipo<EnteQuote<N>>(kind, u"SorvaneBenchQuote"_s + QString::number(N),
                                               riempiIscritti<N>);
    // e can be null, and then a null pointer is passed on. e is dereferenced only here, behind
    // that check.
    if (!bench::apriEnte(state, e ? &e->opzioni : nullptr, 2024)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    std::vector<double> calcolo, mano, rapporti;
    for (auto _ : state) {
        for (int giro = 0; giro < kGiri; ++giro) {
            QElapsedTimer t;
            t.start();
            // The object is built inside the timed span, so its construction counts as part of the
            // computation.
            InsiemeQuote q;
            q.CalcolaQuote({{}, u"50,00"_s, true, u"20,00"_s});
            if (q.Conta() != N) return state.SkipWithError("wrong number of fees");
            const double a = double(t.nsecsElapsed()) / 1e6;
            t.restart();
            // By hand: the same statement, each row's values read.
            Amount totale;
            int righe = 0;
            db::Query r = c.query(
                u"SELECT Codice, RagSoc, FlOrdine, Iscritti FROM CliFor WHERE (FlOrdine <> 0 OR "
                u"FlIscrittoAlbo <> 0 OR FlIscrittoElenco <> 0 OR FlIscrittoPraticanti <> 0) ORDER BY Codice"_s);
            while (r.next()) {
                // The values are not used otherwise. DoNotOptimize keeps the compiler from
                // dropping reads that belong to the cost being compared.
                benchmark::DoNotOptimize(r.text(u"RagSoc"_s));
                // An order pays for each enrolled member, here 50 x 25 = 1,250, while any other
                // member counts once, for 50.
                totale += Amount::fromUnits(50) * (r.flag(u"FlOrdine"_s) ? r.integer(u"Iscritti"_s) : 1);
                benchmark::DoNotOptimize(r.integer(u"Codice"_s));
                ++righe;
            }
            benchmark::DoNotOptimize(totale);
            if (righe != N) return state.SkipWithError("wrong number of rows read");
            const double b = double(t.nsecsElapsed()) / 1e6;
            calcolo.push_back(a);
            mano.push_back(b);
            // The ratio is taken within the round, where both sides ran close together, and the
            // median is taken afterwards. It can differ from the ratio of the two medians: times
            // of 2, 4, 9 against 1, 4, 3 give ratios 2, 1, 3 with median 2, while the medians
            // alone give 4 / 3.
            rapporti.push_back(a / b);
        }
    }
    state.counters["calcola_ms"] = bench::mediana(calcolo);
    state.counters["mano_ms"] = bench::mediana(mano);
    state.counters["ratio"] = bench::mediana(rapporti);
    std::fprintf(stderr, "%s CalcolaQuote %d members: %.1f ms against %.1f ms by hand, median ratio %.2fx\n",
                 kind == DbKind::File ? "SQLite" : "PostgreSQL", N, bench::mediana(calcolo),
                 bench::mediana(mano), bench::mediana(rapporti));
    // c refers to the connection held by the run state, so the reset has to stay after its last
    // use.
    Globale::AzzeraRun();
}

void BM_CalcolaQuote2000(benchmark::State& state) {
    calcola<2'000>(state);
}
void BM_CalcolaQuote20000(benchmark::State& state) {
    calcola<20'000>(state);
}

// ---------------------------------------------------------------------------
// The posting.

template <int N>
struct EntePosta {
    // A QTemporaryDir deletes its folder when destroyed, so the register file that posta writes
    // there lives no longer than this object.
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// Inserts one account with Conto and Partita fixed at 1, so m alone tells the accounts apart. An
// empty cf is stored as NULL, not as an empty string; a null pointer is not allowed, since cf is
// dereferenced.
void conto(db::Connection& c, int m, const char* natura, const char* cf, int movFin) {
    c.exec(
        u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlagCF, FlMovFin, FlCassa, "
        u"FlIva, FlMovCdC) VALUES (?, 1, 1, 'C', ?, ?, ?, 0, 0, 0)"_s,
        {m, QString::fromLatin1(natura), *cf ? QVariant(QString::fromLatin1(cf)) : QVariant(), movFin});
}

template <int N>
void riempiPosta(db::Connection& c) {
    db::Transaction t(c);
    // These two accounts, 3/1/1 and 6/1/1, are the ones posta names as ContoCliente and
    // ContoRicavo. Change them in both places, and in aMano too.
    conto(c, 3, "P", "C", 0);
    conto(c, 6, "R", "", 1);
    // The key E/1/2/3/0 must match CapitoloRicavo in posta and the assessment rows written by
    // aMano.
    c.exec(
        u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura) "
        u"VALUES ('E', 1, 2, 3, 0, 'Cap', 'A')"_s);
    // The forecast of 100,000,000 is far above what a run assesses: 20,000 fees of 50 come to
    // 1,000,000.
    c.exec(
        u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, Importo, ImpCassa) "
        u"VALUES (2024, 'E', 1, 2, 3, 0, ?, ?)"_s,
        {QVariant::fromValue(Amount::fromUnits(100'000'000)),
         QVariant::fromValue(Amount::fromUnits(100'000'000))});
    bench::tabellaNumeri(c, 10 * N);
    // Numeri holds 10 x N rows, but only the first N become members, with codes 1 to N. Those are
    // the codes posta puts on its fees.
    c.exec(
        u"INSERT INTO CliFor (Codice, RagSoc, FlIscrittoAlbo) SELECT i + 1, 'Iscritto', 1 FROM Numeri "_s
        u"WHERE i < "_s +
        QString::number(N));
    // The year before: ten times the fees, posted.
    c.exec(
        u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Descrizione, FlStampa, FlProvvis) SELECT 2023, "_s
        u"i + 1, ?, 'Quote 2023', 0, 0 FROM Numeri"_s,
        {QDate(2023, 2, 1)});
    // 1 + i % N spreads the older entries evenly, ten to a member: with N = 2,000, rows i = 0,
    // 2,000, 4,000 and so on all go to member 1. Each entry gets a debit row and a credit row of
    // the same amount.
    c.exec(
        u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, CliFor, Importo, Segno) "_s
        u"SELECT 2023, i + 1, 1, 3, 1, 1, 1 + i % "_s +
        QString::number(N) +
        u", 500000, 'D' FROM Numeri UNION ALL SELECT 2023, i + 1, 2, 6, 1, 1, NULL, 500000, 'A' FROM Numeri"_s);
    c.exec(
        u"INSERT INTO Accertamenti (Anno, NumReg, DataReg, Descrizione, CliFor, FlChiuso) SELECT 2023, i + 1, "_s
        u"?, 'Quote 2023', 1 + i % "_s +
            QString::number(N) + u", 0 FROM Numeri"_s,
        {QDate(2023, 2, 1)});
    c.exec(
        u"INSERT INTO AccertamentiRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, "_s
        u"DataAcc, Accertato, FlChiuso) SELECT 2023, i + 1, i + 1, 'E', 1, 2, 3, 0, ?, 500000, 0 FROM Numeri"_s,
        {QDate(2023, 2, 1)});
    // Each financial row points at the assessment of its own number: for i = 6, entry 7 refers to
    // assessment 7, progressive 7. This holds only while the inserts above derive both numbers
    // from i + 1.
    c.exec(
        u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Importo, CliFor, AnnoA, Accertamento, ProgressivoA) "_s
        u"SELECT 2023, i + 1, 1, 500000, 1 + i % "_s +
        QString::number(N) + u", 2023, i + 1, i + 1 FROM Numeri"_s);
    c.exec(u"DROP TABLE Numeri"_s);
    t.commit();
    // After a bulk load PostgreSQL's planner may still work from old statistics. Without ANALYZE
    // the plans, and so the timings, could depend on when the server refreshes them by itself.
    if (c.kind() == DbKind::Server)
        for (const char* tabella : {"CliFor", "PrimaNotaTesta", "PrimaNotaRighe", "PrimaNotaFin",
                                    "Accertamenti", "AccertamentiRighe"})
            c.exec(u"ANALYZE "_s + QLatin1StringView(tabella));
}

// The register database with the N fees due.
QString registro(const QString& cartella, int n) {
    const QString percorso = cartella + u"/Albo.db"_s;
    // The file of the round before has the same path and already holds the table, so CREATE TABLE
    // would fail on it. On the first round there is nothing to remove and the result is ignored.
    QFile::remove(percorso);
    auto c = db::Connection::open(db::ConnectionOptions::sqlite(percorso, true));
    // fl_travaso is left to its default by the inserts below, so each round starts with no fee
    // marked.
    c->exec(
        u"CREATE TABLE quote_dovute (progressivo INTEGER PRIMARY KEY, cd_matr INTEGER, ip_quotaEuro BIGINT, "
        u"fl_travaso BOOLEAN DEFAULT 0)"_s);
    // One transaction for all the inserts: otherwise SQLite would commit each row separately,
    // which is far slower.
    db::Transaction t(*c);
    for (int i = 1; i <= n; ++i)
        c->exec(u"INSERT INTO quote_dovute (progressivo, cd_matr) VALUES (?, ?)"_s, {i, i});
    t.commit();
    return percorso;
}

// Stands in for the user so that a run never waits at a dialog: Yes to a yes/no question, Ok to
// any other set of buttons, and no value when text is asked for. The message itself is not shown.
class SempreSi : public Prompt {
  protected:
    Answer ask(const QString&, Buttons b, Icon, const QString&, std::optional<Answer>) override {
        return b == Buttons::YesNo ? Answer::Yes : Answer::Ok;
    }
    std::optional<QString> askText(const QString&, const QString&, const QString&, bool) override {
        return std::nullopt;
    }
};

// The time at each row of the posting (its progress), to compare the first
// tenth of the rows with the last.
class TempiRighe : public Progress {
  public:
    // Negative values are not recorded, as they would add samples that mark no progress.
    void setPercent(int percento) override {
        if (percento >= 0) tempi.push_back(orologio.nsecsElapsed());
    }
    void setStatus(int, const QString&) override {}
    void keepAlive() override {}
    // Clock and samples are static because the instance is handed over to Seams, and posta still
    // has to reach them. They are therefore shared by all runs: clear the samples and start the
    // clock before each posting.
    static inline QElapsedTimer orologio;
    static inline std::vector<qint64> tempi;
    // The ms of the first and of the last tenth of the rows.
    static std::pair<double, double> decimi() {
        // With 2,000 samples n is 200, and the result is tempi[200] - tempi[0] and tempi[1999] -
        // tempi[1799], two spans of equal length. Fewer than 10 samples give {0, 0}.
        const size_t n = tempi.size() / 10;
        if (n == 0) return {0, 0};
        return {double(tempi[n] - tempi[0]) / 1e6,
                double(tempi[tempi.size() - 1] - tempi[tempi.size() - 1 - n]) / 1e6};
    }
};

// Brings the tables back to the seeded state, so both sides of a round start from the same
// contents. The rows of 2023 stay, since they are the existing volume the posting is measured on.
void svuota(db::Connection& c) {
    db::Transaction t(c);
    // CodaChiamate and Log are emptied whole, the others only for 2024. The names are compared as
    // string_view because == on two const char* would compare addresses.
    for (const char* tabella : {"PrimaNotaTesta", "PrimaNotaRighe", "PrimaNotaFin", "PrimaNotaScad",
                                "Accertamenti", "AccertamentiRighe", "CodaChiamate", "Log"})
        c.exec(u"DELETE FROM "_s + QLatin1StringView(tabella) +
               (std::string_view(tabella) == "CodaChiamate" || std::string_view(tabella) == "Log"
                    ? QString()
                    : u" WHERE Anno = 2024"_s));
    t.commit();
}

// The same rows by hand: the entry's header, two account rows and one
// financial row, the assessment's header and row, the call of the queue.
void aMano(db::Connection& c, int n) {
    // The whole batch is one transaction, so the commit is paid once and not per fee. Numbers 1 to
    // n of 2024 must be free, which is why posta calls svuota first.
    db::Transaction t(c);
    db::RecordWriter testa(c, u"PrimaNotaTesta"_s), righe(c, u"PrimaNotaRighe"_s), fin(c, u"PrimaNotaFin"_s),
        acc(c, u"Accertamenti"_s), accRighe(c, u"AccertamentiRighe"_s);
    const QVariant importo = QVariant::fromValue(Amount::fromUnits(50));
    for (int i = 1; i <= n; ++i) {
        testa.set(u"Anno"_s, 2024)
            .set(u"NumReg"_s, i)
            .set(u"DataReg"_s, QDate(2024, 2, 1))
            .set(u"Descrizione"_s, u"Quote 2024"_s)
            .set(u"FlStampa"_s, 0)
            .set(u"FlProvvis"_s, 0)
            .insert();
        // Row 1 debits account 3/1/1 and carries the member; row 2 credits 6/1/1 with a NULL
        // member. Both have the same amount, so the entry balances.
        for (int r = 1; r <= 2; ++r)
            righe.set(u"Anno"_s, 2024)
                .set(u"NumReg"_s, i)
                .set(u"Riga"_s, r)
                .set(u"Mastro"_s, r == 1 ? 3 : 6)
                .set(u"Conto"_s, 1)
                .set(u"Partita"_s, 1)
                .set(u"CliFor"_s, r == 1 ? QVariant(i) : QVariant())
                .set(u"Importo"_s, importo)
                .set(u"Segno"_s, r == 1 ? u"D"_s : u"A"_s)
                .insert();
        acc.set(u"Anno"_s, 2024)
            .set(u"NumReg"_s, i)
            .set(u"DataReg"_s, QDate(2024, 2, 1))
            .set(u"Descrizione"_s, u"Quote 2024"_s)
            .set(u"CliFor"_s, i)
            .set(u"FlChiuso"_s, 0)
            .insert();
        accRighe.set(u"Anno"_s, 2024)
            .set(u"NumReg"_s, i)
            .set(u"Progressivo"_s, i)
            .set(u"Tipo"_s, u"E"_s)
            .set(u"Titolo"_s, 1)
            .set(u"Categoria"_s, 2)
            .set(u"Capitolo"_s, 3)
            .set(u"Voce"_s, 0)
            .set(u"DataAcc"_s, QDate(2024, 2, 1))
            .set(u"Accertato"_s, importo)
            .set(u"Travaso"_s, u"Albo"_s + QString::number(i))
            .insert();
        // Links the entry to the assessment just written, through year, number and progressive,
        // all derived from the same i.
        fin.set(u"Anno"_s, 2024)
            .set(u"NumReg"_s, i)
            .set(u"Riga"_s, 1)
            .set(u"Importo"_s, importo)
            .set(u"CliFor"_s, i)
            .set(u"AnnoA"_s, 2024)
            .set(u"Accertamento"_s, i)
            .set(u"ProgressivoA"_s, i)
            .insert();
        (void)Chiamate::Accoda(c, Chiamate::kAlboQuotaTravasata,
                               Chiamate::DatiQuota(u"Albo"_s + QString::number(i), u"Iscritto"_s),
                               {u"PN"_s, 2024, 0, i});
    }
    t.commit();
}

// Each round empties the year, posts N fees through ContabilizzazioneQuote, empties the year again
// and writes the matching rows with aMano. Only the posting and the hand inserts are timed; the
// register file, the fee set and the clean-up are prepared outside the clock.
template <int N>
void posta(benchmark::State& state) {
    const DbKind kind = DbKind(state.range(0));
    auto* e = bench::entePerTipo<EntePosta<N>>(kind, u"SorvaneBenchPostaQuote"_s + QString::number(N),
                                               riempiPosta<N>);
    if (!bench::apriEnte(state, e ? &e->opzioni : nullptr, 2024)) return;
    Globale::Run().UtenteCorrente.Nome = u"bench"_s;
    // Fresh objects replace whatever an earlier benchmark left in these globals. This has to come
    // before the rounds, which set DbAlboPath on the new claEnte.
    Globale::Ente() = claEnte();
    Globale::Esercizio() = claEsercizio();
    RegistraChiamateQuote();
    Seams::setPrompt(std::make_unique<SempreSi>());
    Seams::setProgress(std::make_unique<TempiRighe>());
    db::Connection& c = *Globale::Run().cnAzienda;
    ParametriContabilizzazioneQuote p;
    p.ContoCliente = {3, 1, 1};
    p.ContoRicavo = {6, 1, 1};
    p.CapitoloRicavo = {u"E"_s, 1, 2, 3, 0};
    p.Descrizione = u"Quote 2024"_s;
    p.DataReg = QDate(2024, 2, 1);
    std::vector<double> run, mano, rapporti, primi, ultimi;
    // The large run takes long: one round of it.
    const int giri = N >= 20'000 ? 1 : 3;
    for (auto _ : state) {
        // At 20,000 fees there is a single round, so the medians are simply that round's figures.
        for (int giro = 0; giro < giri; ++giro) {
            svuota(c);
            TempiRighe::tempi.clear();
            // This clock also runs through the preparation below. That does no harm, because
            // decimi uses only differences between samples.
            TempiRighe::orologio.start();
            // The register is rebuilt for each round because the posting marks the fees in it.
            Globale::Ente().DbAlboPath = registro(e->dir.path(), N);
            InsiemeQuote q;
            for (int i = 1; i <= N; ++i) {
                RigaQuota r;
                r.CliFor = i;
                r.DesCliFor = u"Iscritto"_s;
                r.Importo = Amount::fromUnits(50);
                // Must equal a progressivo written by registro, which numbers its rows 1 to n in
                // the same way.
                r.Progressivo = i;
                q.AggiungiRiga(r);
            }
            // The first round counts the statements it sends.
            std::optional<bench::ContaIstruzioni> conta;
            if (giro == 0) conta.emplace();
            QElapsedTimer t;
            t.start();
            ContabilizzazioneQuote crea(q, p, SorgenteQuote::Albo);
            const ContabilizzazioneQuote::Esito esito = crea.CreaAccertamentiPN();
            if (conta) {
                conta->stampa(
                    kind == DbKind::File ? "SQLite CreaAccertamentiPN" : "PostgreSQL CreaAccertamentiPN", N);
                // The counter ends here so that the deletes and the hand inserts that follow are
                // not counted.
                conta.reset();
            }
            // A completed outcome is not enough: a queue call that failed also voids the round,
            // since less work would have been timed.
            if (esito != ContabilizzazioneQuote::Esito::Completata || !crea.ChiamateFallite.empty()) {
                // Static, so that the pointer passed to the library stays valid after this
                // function returns.
                static std::string errore;
                errore = ("posting failed: " + crea.Messaggio.left(300)).toStdString();
                return state.SkipWithError(errore.c_str());
            }
            const double a = double(t.nsecsElapsed()) / 1e6;
            // Similar figures for the first and last tenth show that the cost of a row does not
            // grow with the rows already posted in the run.
            primi.push_back(TempiRighe::decimi().first);
            ultimi.push_back(TempiRighe::decimi().second);
            svuota(c);
            // Restarted only after svuota, to keep the deletes out of the time by hand.
            t.restart();
            aMano(c, N);
            const double b = double(t.nsecsElapsed()) / 1e6;
            run.push_back(a);
            mano.push_back(b);
            rapporti.push_back(a / b);
        }
    }
    state.counters["posta_ms"] = bench::mediana(run);
    state.counters["mano_ms"] = bench::mediana(mano);
    state.counters["ratio"] = bench::mediana(rapporti);
    std::fprintf(stderr,
                 "%s CreaAccertamentiPN %d fees: %.1f ms against %.1f ms by hand, median ratio %.2fx; "
                 "first tenth of the rows %.1f ms, last tenth %.1f ms\n",
                 kind == DbKind::File ? "SQLite" : "PostgreSQL", N, bench::mediana(run), bench::mediana(mano),
                 bench::mediana(rapporti), bench::mediana(primi), bench::mediana(ultimi));
    svuota(c);
    // Without this the recording progress would stay installed and go on adding samples to the
    // static vector in later benchmarks.
    Seams::setProgress(std::make_unique<NullProgress>());
    Globale::AzzeraRun();
}

void BM_CreaAccertamentiPN2000(benchmark::State& state) {
    posta<2'000>(state);
}
void BM_CreaAccertamentiPN20000(benchmark::State& state) {
    posta<20'000>(state);
}

}  // namespace

// Each Arg gives a separate run, read back through state.range(0): one on SQLite, one on
// PostgreSQL. One iteration is enough because the function repeats its rounds itself.
BENCHMARK(BM_CalcolaQuote2000)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalcolaQuote20000)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreaAccertamentiPN2000)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// With one iteration and one round inside it, this size posts its 20,000 fees just once per
// database kind.
BENCHMARK(BM_CreaAccertamentiPN20000)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
