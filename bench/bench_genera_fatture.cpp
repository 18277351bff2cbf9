// The yearly invoicing of the contracts (claFendriFatt::GeneraFatture, every
// customer, by days), on both kinds: 100 and 1,000 customers, each with one
// maintenance contract running through the year, billed into one invoice each.
// Targets: linear in the contracts (the time at 10x / at 1x at most 12) and,
// at 1,000, within 3 times the same invoices written by hand (the contracts
// and their customers read in one statement, then a prepared insert of each
// head and of its row in one transaction). The invoices are removed after each
// run; the median of the rounds.
//
// The flow invoicing of the protocol conservation service
// (GeneraFattureProtocolloDaTesto) of a flow of 100 and of 1,000 lines, one per
// customer holding a protocol contract, each billed to the period's end: target
// linear in the lines (the time at 10x / at 1x at most 12).

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "inhouse/ServiziInternaRegistrati.h"
#include "inhouse/billing/claFendriFatt.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Rounds are looped inside the single registered iteration, so each median rests on three samples.
constexpr int kGiri = 3;
// Shared by genera and aMano, so both sides write invoices with the same registration date.
const QDate kDataReg(2025, 3, 1);

// N is not used inside. It makes a separate type for each size, which apri passes to entePerTipo
// together with a database name ending in the same number.
template <int N>
struct Contratti {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// Makes N customers with one contract each, contract i belonging to customer i. The contracts run
// from 2020 to 2030 and so cover all of 2025, which is why N is also the number of invoices
// expected from a run.
template <int N>
void riempi(db::Connection& c) {
    db::Transaction t(c);
    c.exec(u"INSERT INTO TabIvaCod (Codice, Descrizione, Tipo, Aliquota) VALUES ('22', 'Iva 22%', 'N', ?)"_s,
           {QVariant::fromValue(Amount::fromUnits(22))});
    c.exec(u"INSERT INTO TabPag (Codice, Descrizione) VALUES ('RD', 'Rimessa diretta')"_s);
    c.exec(u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF, CodFat) VALUES (4, 'Vendite', 'C', '')"_s);
    c.exec(
        u"INSERT INTO TabPrestazioni (Codice, Descrizione, TipoPrestazione, CodIVA) VALUES ('MAN', "
        "'Manutenzione', 'M', '22')"_s);
    db::RecordWriter cli(c, u"CliFor"_s), con(c, u"Contratti"_s);
    for (int i = 1; i <= N; ++i) {
        cli.set(u"Codice"_s, i).set(u"RagSoc"_s, u"Cliente %1"_s.arg(i)).set(u"CodPag"_s, u"RD"_s).insert();
        con.set(u"CliFor"_s, i)
            .set(u"Progressivo"_s, i)
            .set(u"Contratto"_s, 1)
            .set(u"Prestazione"_s, u"MAN"_s)
            .set(u"Descrizione"_s, u"Manutenzione"_s)
            .set(u"Prezzo"_s, QVariant::fromValue(Amount::fromUnits(120)))
            .set(u"DataContratto"_s, QDate(2020, 1, 1))
            .set(u"DataInizio"_s, QDate(2020, 1, 1))
            .set(u"DataFine"_s, QDate(2030, 12, 31))
            .set(u"FlISTAT"_s, false)
            .insert();
    }
    t.commit();
    // Refreshes the planner's statistics once the rows are committed, so that queries are planned
    // for the filled tables.
    c.exec(u"ANALYZE"_s);
}

// Answers in place of a user, so a run never waits. A request for text gets no value, not even the
// proposed default.
class SempreSi : public Prompt {
  protected:
    Answer ask(const QString&, Buttons b, Icon, const QString&, std::optional<Answer>) override {
        // A box offering just Ok has no Yes to choose, so the answer follows the buttons shown.
        return b == Buttons::Ok ? Answer::Ok : Answer::Yes;
    }
    std::optional<QString> askText(const QString&, const QString&, const QString&, bool) override {
        return std::nullopt;
    }
};

// Empties both invoice tables in one transaction, rows before heads so that no row is ever without
// its head. The runs depend on it: genera and flusso count the whole of Ricevute, and aMano
// numbers its invoices from 1.
void pulisci(db::Connection& c) {
    db::Transaction t(c);
    c.exec(u"DELETE FROM RicevuteRighe"_s);
    c.exec(u"DELETE FROM Ricevute"_s);
    t.commit();
}

// The run's time, or -1 when it did not write one invoice per contract.
double genera(db::Connection& c, int n) {
    claFendriFatt f;
    QElapsedTimer t;
    t.start();
    const QString esito = f.GeneraFatture(0, 0, 4, kDataReg, false, u"Canoni 2025"_s, 0, true, {}, false);
    // The clock is read before the count and the clean-up, so neither is part of the measured
    // time.
    const double ms = double(t.nsecsElapsed()) / 1e6;
    const qint64 fatte = c.scalarInt(u"SELECT COUNT(*) FROM Ricevute"_s);
    pulisci(c);
    // Success needs both an empty result text and exactly n heads. A fast run that billed too
    // little therefore yields -1 instead of a flattering time.
    return esito.isEmpty() && fatte == n ? ms : -1;
}

// The same invoices by hand: one read of the contracts with their customers, a
// prepared insert of each head and of its row, one transaction.
double aMano(db::Connection& c, int n) {
    QElapsedTimer t;
    t.start();
    {
        // The block ends the query and the transaction before the clock is read and before pulisci
        // opens a transaction of its own. The commit is inside the measured time.
        db::Transaction tx(c);
        // The two date conditions select contracts that overlap 2025: ending on or after 1 January
        // and starting on or before 31 December. The columns are read by position below, so the
        // select list and the indexes must change together.
        db::Query q = c.query(
            u"SELECT Contratti.Progressivo, Contratti.CliFor, Contratti.Prezzo, Contratti.Descrizione, "
            u"CliFor.RagSoc, CliFor.CodPag, TabPrestazioni.CodIVA FROM (Contratti INNER JOIN CliFor ON "
            u"CliFor.Codice = Contratti.CliFor) INNER JOIN TabPrestazioni ON TabPrestazioni.Codice = "
            u"Contratti.Prestazione WHERE Contratti.DataFine >= ? AND Contratti.DataInizio <= ? "
            u"ORDER BY CliFor.RagSoc, Contratti.CliFor"_s,
            {QDate(2025, 1, 1), QDate(2025, 12, 31)});
        int numero = 0;
        while (q.next()) {
            const Amount imponibile = q.amount(2);
            // For a price of 120 the tax is 120 * 22 / 100 = 26.40 and the total 146.40. The rate
            // is fixed here and matches the one riempi stores under code 22.
            const Amount iva = imponibile.mulDiv(22, 100, Rounding::HalfAwayFromZero);
            ++numero;
            c.exec(
                u"INSERT INTO Ricevute (Anno, Tipo, IvaReg, NumReg, DataReg, CliFor, CodPag, Descrizione, "
                u"Imponibile, ImportoIVA, Totale) VALUES (2025, 'F', 4, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                {numero, kDataReg, q.integer(1), q.text(5), u"Canoni 2025"_s, QVariant::fromValue(imponibile),
                 QVariant::fromValue(iva), QVariant::fromValue(imponibile + iva)});
            // Each invoice has a single row, so numero can serve both as the row's own Progressivo
            // and as the NumReg that ties it to its head. Column 0, the contract's number, links
            // the row back to the contract.
            c.exec(
                u"INSERT INTO RicevuteRighe (Progressivo, Anno, Tipo, IvaReg, NumReg, Descrizione, Importo, "
                u"CodIVA, ProgressivoContratto) VALUES (?, 2025, 'F', 4, ?, ?, ?, ?, ?)"_s,
                {numero, numero, q.text(3), QVariant::fromValue(imponibile), q.text(6), q.integer(0)});
        }
        tx.commit();
        if (numero != n) return -1;
    }
    const double ms = double(t.nsecsElapsed()) / 1e6;
    pulisci(c);
    return ms;
}

// Opens the database of size N for the kind in the benchmark's argument. If entePerTipo returns
// nothing, apriEnte receives a null pointer, and the caller stops when the result is false.
template <int N>
bool apri(benchmark::State& state) {
    auto* e = bench::entePerTipo<Contratti<N>>(
        DbKind(state.range(0)), u"SorvaneBenchGeneraFatture"_s + QString::number(N), riempi<N>);
    return bench::apriEnte(state, e ? &e->opzioni : nullptr, 2025);
}

// Each round measures both sizes, each on its own database, and resets the global state after each
// one. The two sizes thus alternate, and a slow spell of the machine does not fall on one size
// alone.
void BM_GeneraFattureContratti(benchmark::State& state) {
    const DbKind kind = DbKind(state.range(0));
    std::vector<double> piccolo, grande, mano;
    for (auto _ : state) {
        for (int giro = 0; giro < kGiri; ++giro) {
            for (const int n : {100, 1000}) {
                if (!(n == 100 ? apri<100>(state) : apri<1000>(state))) return;
                // This reference points into the global run state and must not be used after
                // AzzeraRun below.
                db::Connection& c = *Globale::Run().cnAzienda;
                // AzzeraRun closes every pass, so the services, the flag, the user name and the
                // prompt are set again after each opening.
                RegistraServiziInterna();
                Globale::Ente().FlGestFendri = true;
                Globale::Run().UtenteCorrente.Nome = u"bench"_s;
                Seams::setPrompt(std::make_unique<SempreSi>());
                pulisci(c);
                const double ms = genera(c, n);
                if (ms < 0) return state.SkipWithError("the run did not write one invoice per contract");
                (n == 100 ? piccolo : grande).push_back(ms);
                // The comparison by hand is made only at the larger size, on the same open
                // database and right after the run it is compared with.
                if (n == 1000) {
                    const double m = aMano(c, n);
                    if (m < 0) return state.SkipWithError("the invoices by hand are not one per contract");
                    mano.push_back(m);
                }
                Seams::setPrompt(nullptr);
                Globale::AzzeraRun();
            }
        }
    }
    // These are quotients of medians, not medians of quotients. With medians of 50 ms and 500 ms,
    // lineare is 10. The targets are only reported against: no value makes the benchmark fail.
    const double p = bench::mediana(piccolo), g = bench::mediana(grande), m = bench::mediana(mano);
    state.counters["lineare"] = g / p;
    state.counters["ratio"] = g / m;
    std::fprintf(stderr,
                 "%s GeneraFatture: 100 contracts %.1f ms, 1,000 %.1f ms (%.2fx); by hand %.1f ms (ratio "
                 "%.2fx)\n",
                 kind == DbKind::File ? "SQLite" : "PostgreSQL", p, g, g / p, m, g / m);
}

// One database serves both flow sizes, because the size of a run is set by the number of lines in
// the text, not by the number of customers stored.
struct Protocolli {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// Must be at least the largest n given to flusso, since line i of the flow names customer i.
constexpr int kProtocolli = 1000;

void riempiProtocolli(db::Connection& c) {
    db::Transaction t(c);
    c.exec(u"INSERT INTO TabIvaCod (Codice, Descrizione, Tipo, Aliquota) VALUES ('22', 'Iva 22%', 'N', ?)"_s,
           {QVariant::fromValue(Amount::fromUnits(22))});
    c.exec(u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF, CodFat) VALUES (1, 'Vendite', 'C', '')"_s);
    c.exec(
        u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF, CodFat) VALUES (4, 'Vendite PA', 'C', '')"_s);
    // MPSF is the service code written in the flow's lines, MAN the one held by the contracts;
    // both must exist in the table.
    for (const char* p : {"MPSF", "MAN"})
        c.exec(
            u"INSERT INTO TabPrestazioni (Codice, Descrizione, TipoPrestazione, CodIVA) VALUES (?, ?, 'R', '22')"_s,
            {QString::fromLatin1(p), QString::fromLatin1(p)});
    db::RecordWriter cli(c, u"CliFor"_s), con(c, u"Contratti"_s), contenuto(c, u"ContrattiContenuti"_s);
    for (int i = 1; i <= kProtocolli; ++i) {
        cli.set(u"Codice"_s, i).set(u"RagSoc"_s, u"Cliente %1"_s.arg(i)).insert();
        // The contracts run from 2015 to 2030, so both the date in the flow's lines and the
        // period's end passed by flusso fall inside them.
        con.set(u"CliFor"_s, i)
            .set(u"Progressivo"_s, i)
            .set(u"Contratto"_s, 1)
            .set(u"Prestazione"_s, u"MAN"_s)
            .set(u"Descrizione"_s, u"Protocollo"_s)
            .set(u"Prezzo"_s, QVariant::fromValue(Amount::fromUnits(100)))
            .set(u"DataInizio"_s, QDate(2015, 1, 1))
            .set(u"DataFine"_s, QDate(2030, 12, 31))
            .set(u"FlISTAT"_s, false)
            .insert();
        // Tied to the contract through its Progressivo, which here equals the customer's number.
        contenuto.set(u"ProgressivoContratti"_s, i).set(u"Contenuto"_s, u"222"_s).insert();
    }
    t.commit();
    c.exec(u"ANALYZE"_s);
}

// The flow of the first n customers, one line each; the run's time, or -1 when
// it did not write one invoice per line.
double flusso(db::Connection& c, int n) {
    // The heading names 14 columns, and every line below must keep the same number of separators:
    // the date is the 8th field, the amount the 10th, the service the 11th and the tax rate the
    // 14th. Dates are day first and amounts use a decimal comma.
    QString testo = u"Codice;Nome;C3;C4;Escl;C6;C7;Data;C9;Importo;Servizio;C12;Importo2;Iva\r\n"_s;
    for (int i = 1; i <= n; ++i)
        testo += u"%1;\"Cliente %1\";;;;;;30/06/2016;;120,00;MPSF;;0;22\r\n"_s.arg(i);
    // The text is complete before the clock starts, so building it costs the measurement nothing.
    claFendriFatt f;
    QElapsedTimer t;
    t.start();
    const QString esito = f.GeneraFattureProtocolloDaTesto(testo, 1, 4, QDate(2016, 12, 31));
    const double ms = double(t.nsecsElapsed()) / 1e6;
    const qint64 fatte = c.scalarInt(u"SELECT COUNT(*) FROM Ricevute"_s);
    pulisci(c);
    return esito.isEmpty() && fatte == n ? ms : -1;
}

// Unlike the contract benchmark, this one opens its database once and keeps the connection for all
// rounds and both sizes.
void BM_FatturazioneFlusso(benchmark::State& state) {
    const DbKind kind = DbKind(state.range(0));
    auto* e = bench::entePerTipo<Protocolli>(kind, u"SorvaneBenchFlussoProtocollo"_s, riempiProtocolli);
    if (!bench::apriEnte(state, e ? &e->opzioni : nullptr, 2016)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    RegistraServiziInterna();
    Globale::Ente().FlGestFendri = true;
    Globale::Run().UtenteCorrente.Nome = u"bench"_s;
    Seams::setPrompt(std::make_unique<SempreSi>());
    pulisci(c);
    std::vector<double> piccolo, grande;
    for (auto _ : state) {
        for (int giro = 0; giro < kGiri; ++giro) {
            // The declarations run left to right: the flow of 100 lines is finished and its
            // invoices removed before the flow of 1,000, which bills the same first 100 customers
            // again.
            const double p = flusso(c, 100), g = flusso(c, 1000);
            if (p < 0 || g < 0) return state.SkipWithError("the flow did not make one invoice per line");
            piccolo.push_back(p);
            grande.push_back(g);
        }
    }
    const double p = bench::mediana(piccolo), g = bench::mediana(grande);
    state.counters["lineare"] = g / p;
    std::fprintf(stderr, "%s flow invoicing: 100 lines %.1f ms, 1,000 %.1f ms (%.2fx)\n",
                 kind == DbKind::File ? "SQLite" : "PostgreSQL", p, g, g / p);
    Seams::setPrompt(nullptr);
    Globale::AzzeraRun();
}

}  // namespace

// The argument carries the database kind as an integer, which the function turns back with
// DbKind(state.range(0)). One iteration is enough because the rounds are looped inside.
BENCHMARK(BM_FatturazioneFlusso)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeneraFattureContratti)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
