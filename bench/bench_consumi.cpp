// The usage billing, both kinds. The elaboration of a month's FattPA usage rows:
// 5,000 rows within 12 times 500 (linear growth), and within 3 times the same
// per-row look-ups written by hand as prepared SELECTs with the work lines
// inserted by one prepared INSERT. The generation of the invoices: 1,000
// invoices within 12 times 100. The figures are the medians of the rounds.
//
// Measured (shared machine, other builds running), the elaboration reading each
// customer's columns it uses and each service and category once per run:
// SQLite 5,000 rows 486 ms, 8.0x the 500, 2.8x by hand; PostgreSQL 4,178 ms,
// 9.9x, 1.4x by hand.

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "body/claEnte.h"
#include "common/db/TabelleLavoro.h"
#include "common/run/RunState.h"
#include "common/testing/ScriptedPrompt.h"
#include "inhouse/ServiziInternaRegistrati.h"
#include "inhouse/billing/claFendriFatt.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Two benchmarks time the usage billing on a database filled by riempi. The elaboration runs on
// January's 500 usage rows and on February's 5,000, and February is also compared with the same
// look-ups by hand. The generation writes its own work table of 100 and then 1,000 lines and times
// the invoices made from it. Both go through the table TmpFattNamirial on the run's company
// connection, so the entity must be opened first. The timed steps carry their own timers, and the
// ratios are reported as counters.
constexpr int kClienti = 5000;
const QDate kDataReg(2025, 3, 1);

// An 8 followed by the number padded to ten digits, eleven characters in all: customer 42 gives
// 80000000042. Customers, usage rows and work lines all take their code from here, so a look-up by
// fiscal code finds exactly one customer.
QString codiceFiscale(int i) {
    return u"8%1"_s.arg(i, 10, 10, QChar(u'0'));
}

// 5,000 customers, each with a usage contract; January's usage of the first 500,
// February's of all 5,000.
void riempi(db::Connection& c) {
    // One transaction holds the 5,000 customers, 5,000 contracts and 5,500 usage rows; without it
    // each insert would be committed separately and the filling would be far slower.
    db::Transaction t(c);
    c.exec(u"INSERT INTO TabIvaCod (Codice, Descrizione, Tipo, Aliquota) VALUES ('22', 'Iva 22%', 'N', ?)"_s,
           {QVariant::fromValue(Amount::fromUnits(22))});
    c.exec(u"INSERT INTO TabPag (Codice, Descrizione) VALUES ('RD', 'Rimessa diretta')"_s);
    c.exec(
        u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF, CodFat) VALUES (3, 'Vendite PA', 'C', '')"_s);
    c.exec(
        u"INSERT INTO TabPrestazioni (Codice, Descrizione, TipoPrestazione, CodIVA) VALUES ('CFPA', "
        "'Conservazione', 'F', '22')"_s);
    // The writers serve the whole loop. Each pass sets again every column used, so no row depends
    // on values from the row before.
    db::RecordWriter cli(c, u"CliFor"_s), con(c, u"Contratti"_s), uso(c, u"FatturazioneNamirial"_s);
    for (int i = 1; i <= kClienti; ++i) {
        cli.set(u"Codice"_s, i)
            .set(u"RagSoc"_s, u"Ente %1"_s.arg(i))
            .set(u"CodFisc"_s, codiceFiscale(i))
            .set(u"CodPag"_s, u"RD"_s)
            .set(u"CodiceUfficioFPA"_s, u"UFF0001"_s)
            .insert();
        // The period 2024 to 2026 contains kDataReg, 1 March 2025, and the service CFPA is of type
        // F: both are conditions of the contract look-up in aMano.
        con.set(u"CliFor"_s, i)
            .set(u"Progressivo"_s, i)
            .set(u"Contratto"_s, 1)
            .set(u"Prestazione"_s, u"CFPA"_s)
            .set(u"Prezzo"_s, QVariant::fromValue(Amount::fromCents(50)))
            .set(u"DataInizio"_s, QDate(2024, 1, 1))
            .set(u"DataFine"_s, QDate(2026, 12, 31))
            .insert();
        for (int mese : {1, 2}) {
            // January stops at customer 500 (5,000 / 10), so the two months differ by exactly ten
            // times and their time ratio reads directly as growth.
            if (mese == 1 && i > kClienti / 10) continue;
            uso.set(u"Tipo"_s, u"F"_s)
                .set(u"Anno"_s, 2025)
                .set(u"Mese"_s, mese)
                .set(u"CliFor"_s, i)
                .set(u"CodiceFiscale"_s, codiceFiscale(i))
                .set(u"RagSoc"_s, u"Ente %1"_s.arg(i))
                .set(u"Quantita"_s, 100)
                .set(u"ImportoUnitario"_s, QVariant::fromValue(Amount::fromCents(50)))
                .set(u"TipoFatturazione"_s, u"DIRETTA"_s)
                .insert();
        }
    }
    t.commit();
    // Refreshes the planner's statistics now that the tables are full, so that query plans are not
    // chosen as if they were still empty.
    c.exec(u"ANALYZE"_s);
}

// QTemporaryDir deletes its directory when destroyed, so a database file placed there lasts only
// as long as this object.
struct Archivio {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

double elabora(int mese) {
    UseScriptedPrompt prompt;
    claFendriFatt f;
    f.DataReg = kDataReg;
    f.TipoFatt = 0;
    f.FlMensile = true;
    f.Anno = 2025;
    f.Mese = mese;
    f.FlExcOPI = true;
    QElapsedTimer t;
    // Started after the fields are set, so only the elaboration is measured. Its result is dropped
    // here; the caller judges the run by the lines left in the work table.
    t.start();
    (void)f.ElaboraFattureNamirial();
    return double(t.nsecsElapsed()) / 1e6;
}

// The same look-ups of every usage row as prepared SELECTs, and its work line
// inserted by a prepared INSERT: the floor the elaboration is measured against.
double aMano(db::Connection& c, int mese) {
    QElapsedTimer t;
    t.start();
    // The hand-written lines live only in this transaction, and the rollback at the end discards
    // them. Creating the table, the inserts and the rollback all fall within the measured time.
    db::Transaction tr(c);
    db::creaTabellaLavoro(c, u"TmpFattNamirial"_s);
    std::vector<std::pair<qint64, QString>> righe;
    {
        // The rows are copied out and the query closed at the end of the block, before the loop
        // runs other statements on the same connection.
        db::Query q = c.query(
            u"SELECT Id, CodiceFiscale FROM FatturazioneNamirial WHERE Tipo = 'F' AND Anno = ? "
            "AND Mese = ? ORDER BY RagSoc, Id"_s,
            {2025, mese});
        while (q.next()) righe.push_back({q.integer(0), q.text(1)});
    }
    // Constant texts with bound values: each statement is prepared once.
    const QString codici = u"SELECT Codice FROM CliFor WHERE CodFisc = ?"_s;
    const QString contratti =
        u"SELECT COUNT(*) FROM Contratti LEFT JOIN TabPrestazioni ON Contratti.Prestazione = "
        u"TabPrestazioni.Codice "
        "WHERE Contratti.CliFor = ? AND TabPrestazioni.TipoPrestazione = 'F'"_s;
    const QString cliente = u"SELECT * FROM CliFor WHERE Codice = ?"_s;
    const QString contratto =
        u"SELECT Contratti.* FROM Contratti LEFT JOIN TabPrestazioni ON Contratti.Prestazione = "
        "TabPrestazioni.Codice WHERE Contratti.CliFor = ? AND TabPrestazioni.TipoPrestazione = 'F' AND ? <= "
        "Contratti.DataFine AND ? >= Contratti.DataInizio"_s;
    const QString servizio = u"SELECT * FROM TabPrestazioni WHERE Codice = ?"_s;
    const QString categoria = u"SELECT * FROM TabCategorieCF WHERE Codice = ?"_s;
    const QString riga =
        u"INSERT INTO TmpFattNamirial (ID, Codice, CodiceFiscale, Quantita, ImportoUnitario, ImportoTotale, "
        "DescrizioneFattura, Note) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s;
    // Gives the first column of the first row, or a null value when nothing matches, which
    // toLongLong turns into 0.
    auto leggi = [&](const QString& sql, const QVariantList& v) {
        db::Query q = c.query(sql, v);
        return q.next() ? q.value(0) : QVariant();
    };
    qint64 id = 0;
    for (const auto& [uso, cf] : righe) {
        const qint64 codice = leggi(codici, {cf}).toLongLong();
        (void)leggi(contratti, {codice});
        (void)leggi(codici, {cf});
        (void)leggi(cliente, {codice});
        (void)leggi(contratto, {codice, kDataReg, kDataReg});
        (void)leggi(servizio, {u"CFPA"_s});
        (void)leggi(categoria, {QString()});
        // The increment comes first, so IDs start at 1. The total agrees with its factors: 100
        // pieces at 0.50 make 50.00.
        c.exec(riga, {++id, codice, cf, 100.0, QVariant::fromValue(Amount::fromCents(50)),
                      QVariant::fromValue(Amount::fromUnits(50)), u"Fatture in conservazione"_s, QString()});
    }
    tr.rollback();
    return double(t.nsecsElapsed()) / 1e6;
}

// A work table of `n` lines, one for each of the first customers, and the
// invoices made from it; the invoices and the stamps removed afterwards.
double genera(db::Connection& c, int n) {
    // The table must start empty, because the check at the end expects exactly n invoices,
    // whatever an earlier call wrote.
    db::creaTabellaLavoro(c, u"TmpFattNamirial"_s);
    {
        db::Transaction t(c);
        db::RecordWriter w(c, u"TmpFattNamirial"_s);
        for (int i = 1; i <= n; ++i)
            w.set(u"ID"_s, i)
                .set(u"flEscludi"_s, false)
                .set(u"Codice"_s, i)
                .set(u"RagSoc"_s, u"Ente %1"_s.arg(i))
                .set(u"CodiceFiscale"_s, codiceFiscale(i))
                .set(u"Quantita"_s, 100.0)
                .set(u"ImportoUnitario"_s, QVariant::fromValue(Amount::fromCents(50)))
                .set(u"ImportoTotale"_s, QVariant::fromValue(Amount::fromUnits(50)))
                .set(u"CodIVA"_s, u"22"_s)
                .set(u"Prestazione"_s, u"CFPA"_s)
                .set(u"DescrizioneFattura"_s, u"Fatture in conservazione"_s)
                .set(u"TipoFatturazione"_s, u"DIRETTA"_s)
                .insert();
        // Committed before the timer starts, so preparing the lines costs the measurement nothing.
        t.commit();
    }
    claFendriFatt f;
    QElapsedTimer t;
    t.start();
    // 3 is the code of the register that riempi inserts.
    const QString esito = f.GeneraFattureNamirial(3, kDataReg, u"F"_s, QString(), 0);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    // Runs after the time is taken, so it is not counted. Clearing both invoice tables and the
    // stamps gives the next call the same starting state.
    db::Transaction pulizia(c);
    c.exec(u"DELETE FROM RicevuteRighe"_s);
    c.exec(u"DELETE FROM Ricevute"_s);
    c.exec(u"UPDATE FatturazioneNamirial SET DataFattura = NULL, NumeroFattura = NULL"_s);
    pulizia.commit();
    // A time counts only if the message is empty and the registration numbers span n: for 100
    // lines, first number 1 and last 100 give 100 - 1 + 1. Otherwise -1 marks the failure, which
    // no real time can equal.
    return esito.isEmpty() && f.MaxNumRegN() - f.MinNumRegN() + 1 == n ? ms : -1;
}

void BM_ElaboraConsumi(benchmark::State& state) {
    // May be null; apriEnte then gets a null pointer instead of options, and the benchmark ends
    // when it returns false.
    Archivio* a = bench::entePerTipo<Archivio>(DbKind(state.range(0)), u"SorvaneBenchConsumi"_s, riempi);
    if (!bench::apriEnte(state, a ? &a->opzioni : nullptr, 2025)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    RegistraServiziInterna();
    Globale::Ente().FlGestFendri = true;
    std::vector<double> crescita, mano;
    double ms = 0;
    for (auto _ : state) {
        for (int giro = 0; giro < 3; ++giro) {
            // January goes first and February second, so the table checked next holds February's
            // lines. The check must also come before aMano, which works on the same table.
            const double piccolo = elabora(1);
            const double grande = elabora(2);
            // Customer 2286 is never elaborated for FattPA.
            if (c.scalarInt(u"SELECT COUNT(*) FROM TmpFattNamirial WHERE flEscludi = ?"_s, {false}) !=
                kClienti - 1)
                return state.SkipWithError((u"the elaboration did not make one line per customer: "_s +
                                            c.scalar(u"SELECT COUNT(*) FROM TmpFattNamirial"_s).toString() +
                                            u" "_s +
                                            c.scalar(u"SELECT MAX(Note) FROM TmpFattNamirial"_s).toString())
                                               .toStdString()
                                               .c_str());
            crescita.push_back(grande / piccolo);
            mano.push_back(grande / aMano(c, 2));
            // Keeps the last round's time, while the two ratios are medians over the three rounds.
            ms = grande;
        }
    }
    state.counters["ratio_10x_median"] = bench::mediana(crescita);
    state.counters["vs_by_hand_median"] = bench::mediana(mano);
    state.counters["ours_5000_ms"] = ms;
}

void BM_GeneraConsumi(benchmark::State& state) {
    Archivio* a = bench::entePerTipo<Archivio>(DbKind(state.range(0)), u"SorvaneBenchConsumi"_s, riempi);
    if (!bench::apriEnte(state, a ? &a->opzioni : nullptr, 2025)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    RegistraServiziInterna();
    Globale::Ente().FlGestFendri = true;
    Globale::Run().UtenteCorrente.Nome = u"bench"_s;
    std::vector<double> crescita;
    double ms = 0;
    for (auto _ : state) {
        for (int giro = 0; giro < 3; ++giro) {
            const double piccolo = genera(c, 100);
            const double grande = genera(c, 1000);
            // Tested before dividing, since a -1 would otherwise enter the median as a
            // plausible-looking ratio.
            if (piccolo < 0 || grande < 0)
                return state.SkipWithError("the generation did not write every invoice");
            crescita.push_back(grande / piccolo);
            ms = grande;
        }
    }
    state.counters["ratio_10x_median"] = bench::mediana(crescita);
    state.counters["ours_1000_ms"] = ms;
}

}  // namespace

// One iteration is enough because the body repeats its measurement three times itself; the
// framework's own time also covers the checks and the runs by hand, so the counters are the
// figures to read.
BENCHMARK(BM_ElaboraConsumi)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_GeneraConsumi)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
