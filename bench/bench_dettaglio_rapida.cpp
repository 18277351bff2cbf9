// The quick entry's detail rows over 100,000 commitment rows on one chapter, on
// both kinds:
//   - the checks of a new commitment row before it is stored, budget check
//     included (ControllaRigaImpAcc), against the budget check of that row alone
//     (ControllaPrevImpAcc, as the budget benchmark measures it): within 1.5 times;
//   - one picked commitment row filled into the detail (CaricaImpAcc), against its
//     keyed reads by hand (the switch of the determinations, the row's existence):
//     within 2 times.

#include "bench/BenchServer.h"
#include "budget/claGestFin.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "quick_entry/DocumentoPNFatt.h"

#include <benchmark/benchmark.h>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;

// Times two operations of DocumentoPNFatt, the check of a new row and the filling of a picked one,
// each beside a cheaper baseline on the same data. The function ente builds the database, and apri
// opens it for the current benchmark and must succeed before anything else runs. The document
// benchmarks then set a causal, which has to be applied before a row is made, and only after that
// enter the timed loop. The loops store nothing themselves, so the seeded rows are meant to stay
// the same throughout.
constexpr int kRighe = 100'000;

// The temporary directory is removed when this object is destroyed, so it must outlive the
// connections that apri opens from opzioni.
struct EnteDettaglio {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

EnteDettaglio* ente(DbKind kind) {
    return bench::entePerTipo<EnteDettaglio>(kind, u"SorvaneBenchDettaglioRapida"_s, [](db::Connection& c) {
        // A single transaction covers some 110,000 inserts; committing each one separately would
        // make the preparation very slow.
        db::Transaction t(c);
        c.exec(
            u"INSERT INTO TabCausali (Codice, Descrizione, FlMovComp, FlMandato) VALUES ('FAT', 'Fattura', 1, 1)"_s);
        c.exec(
            u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura) "
            u"VALUES ('U', 1, 2, 3, 0, 'Forniture', 'C')"_s);
        c.exec(
            u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlMovFin) "
            u"VALUES (60, 1, 1, 'Costi', 'C', 1)"_s);
        // The forecast must leave room for one more row, or the checks would return a message. The
        // seeded rows take 100,000 x 1,000,000 = 10^11 of this 10^12.
        c.exec(
            u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, Importo) "
            u"VALUES (2024, 'U', 1, 2, 3, 0, 1000000000000)"_s);
        // 10,000 commitments of ten rows each. Dates start on 1 January and move at most 359 days,
        // to 25 December 2024, so all of them stay within the year.
        for (int n = 1; n <= kRighe / 10; ++n) {
            c.exec(u"INSERT INTO Impegni (Anno, NumReg, FlResiduo, CliFor) VALUES (2024, ?, 0, 1)"_s, {n});
            for (int p = 1; p <= 10; ++p)
                c.exec(
                    u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, "
                    u"Capitolo, Voce, "
                    u"DataImp, Impegnato) VALUES (2024, ?, ?, 'U', 1, 2, 3, 0, ?, 1000000)"_s,
                    {n, p, QDate(2024, 1, 1).addDays((n + p) % 360)});
        }
        t.commit();
        // Runs after the commit, so the planner's statistics describe the full tables.
        c.exec(u"ANALYZE"_s);
    });
}

bool apri(benchmark::State& state) {
    // The benchmark argument set by Tipi is the database kind. A null result is passed on as null
    // options, and a false return makes the caller leave before timing.
    EnteDettaglio* e = ente(DbKind(state.range(0)));
    if (!bench::apriEnte(state, e ? &e->opzioni : nullptr, 2024)) return false;
    // Nobody is there to answer a question during a run, so the default button is taken.
    Seams::setPrompt(std::make_unique<UnattendedPrompt>(UnattendedPrompt::Policy::DefaultButton));
    return true;
}

// A new commitment of 100.00 on the chapter and the costs account.
GridRow nuovaRiga(DocumentoPNFatt& d) {
    GridRow r = d.NuovaRigaImpAcc();
    r.setValue(u"Nuovo"_s, true);
    // The first element is spelled out as a std::pair to fix the type of the list; the others
    // convert to it.
    for (const auto& [k, v] : {std::pair(u"Tipo"_s, QVariant(u"U"_s)),
                               {u"Titolo"_s, 1},
                               {u"Categoria"_s, 2},
                               {u"Capitolo"_s, 3},
                               {u"Mastro"_s, 60},
                               {u"Conto"_s, 1},
                               {u"Partita"_s, 1},
                               {u"DataReg"_s, u"2024-10-31"_s}})
        r.setValue(k, v);
    (void)r.write(u"ImpegnatoAccertato"_s, Amount::fromUnits(100), GridWrite::WithEvents);
    return r;
}

void BM_ControllaRigaImpAcc(benchmark::State& state) {
    if (!apri(state)) return;
    DocumentoPNFatt d;
    d.CodCausale = u"FAT"_s;
    // The same day as the row's 2024-10-31, written in the document's own format.
    d.DataReg = u"31/10/2024"_s;
    if (d.ImpostaCausale() != DocumentoPNFatt::EsitoCausale::Applicata) return state.SkipWithError("causal");
    // The row is made once, outside the loop, so only the check is timed.
    GridRow r = nuovaRiga(d);
    for (auto _ : state) {
        bool annulla = false;
        const QString e = d.ControllaRigaImpAcc(r, annulla);
        // A row passes only with an empty message and annulla still false; anything else stops the
        // benchmark, since a refused row may have skipped part of the work.
        if (!e.isEmpty() || annulla) return state.SkipWithError(e.toStdString().c_str());
    }
}

void BM_ControllaPrevImpAccRiga(benchmark::State& state) {
    if (!apri(state)) return;
    claGestFin g;
    for (auto _ : state) {
        // Amount, chapter and date repeat those of nuovaRiga, so the two timings differ by what
        // the row check adds.
        const QString t =
            g.ControllaPrevImpAcc(Amount::fromUnits(100), u"U"_s, 1, 2, 3, 0, u"31/10/2024"_s, 0, 0, {});
        if (!t.isEmpty()) return state.SkipWithError(t.toStdString().c_str());
    }
}

// Describes a row that ente really stored: 1 + n % 10 stays within the ten rows of a commitment,
// e.g. row 1 for n = 7920.
QVariantMap scelta(int n) {
    return {{u"NumReg"_s, n},
            {u"Progressivo"_s, 1 + n % 10},
            {u"Tipo"_s, u"U"_s},
            {u"Titolo"_s, 1},
            {u"Categoria"_s, 2},
            {u"Capitolo"_s, 3},
            {u"CliFor"_s, 1},
            {u"Descrizione"_s, u"Fornitura"_s},
            {u"ImpegnatoAccertato"_s, QVariant::fromValue(Amount::fromUnits(100))}};
}

void BM_CaricaImpAcc(benchmark::State& state) {
    if (!apri(state)) return;
    DocumentoPNFatt d;
    d.CodCausale = u"FAT"_s;
    d.DataReg = u"31/10/2024"_s;
    if (d.ImpostaCausale() != DocumentoPNFatt::EsitoCausale::Applicata) return state.SkipWithError("causal");
    d.CliFor = 1;
    d.Descrizione = u"Documento"_s;
    GridRow r = d.NuovaRigaImpAcc();
    int k = 0;
    // Jumps about the table instead of reading neighbouring rows: the numbers go 1, 7920, 5839. As
    // 7919 and 10,000 share no factor, the first 10,000 passes pick each commitment once.
    for (auto _ : state)
        if (!d.CaricaImpAcc(r, scelta(1 + (k++ * 7919) % (kRighe / 10))))
            return state.SkipWithError("not filled");
}

void BM_CaricaImpAccAMano(benchmark::State& state) {
    if (!apri(state)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    int k = 0;
    for (auto _ : state) {
        QSqlQuery p(c.database());
        p.setForwardOnly(true);
        p.prepare(u"SELECT Valore FROM Abilitazioni WHERE Parametro = ?"_s);
        p.bindValue(0, u"BloccoDetermine"_s);
        p.exec();
        // The value is not used; fetching it only reproduces the cost of the read, and a missing
        // row does no harm.
        p.next();
        // Same sequence as in BM_CaricaImpAcc, so both look up the same rows in the same order.
        const int n = 1 + (k++ * 7919) % (kRighe / 10);
        QSqlQuery q(c.database());
        q.setForwardOnly(true);
        q.prepare(u"SELECT 1 FROM ImpegniRighe WHERE Anno = ? AND NumReg = ? AND Progressivo = ?"_s);
        q.bindValue(0, 2024);
        q.bindValue(1, n);
        q.bindValue(2, 1 + n % 10);
        q.exec();
        if (!q.next()) return state.SkipWithError("not found");
    }
}

void Tipi(benchmark::internal::Benchmark* b) {
    b->Arg(int(DbKind::File))->Arg(int(DbKind::Server));
}

}  // namespace

BENCHMARK(BM_ControllaRigaImpAcc)->Apply(Tipi);
BENCHMARK(BM_ControllaPrevImpAccRiga)->Apply(Tipi);
BENCHMARK(BM_CaricaImpAcc)->Apply(Tipi);
BENCHMARK(BM_CaricaImpAccAMano)->Apply(Tipi);
