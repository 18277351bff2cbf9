// The quick entry's reactions that run at every change of the header, on both
// kinds:
//   - the causal applied (ImpostaCausale) with a template of 10 rows, the question
//     answered Yes, against its statements run by hand (the causal, the template,
//     one financial account per row);
//   - a party chosen (ImpostaAnagrafica) among 100,000 subjects, its account taken,
//     against the party's and the account's keyed reads by hand.
// The target: each within 2 times its statements ("ratio").
//
// The amount calculator (CalcolaImporti) over a detail of 100 rows on 10 VAT codes,
// with VAT registration: under 1 ms on the file kind; on the server kind under 1 ms
// beyond its reads of the VAT codes, one per code (BM_LettureCodiciIVA alone).

#include "bench/BenchServer.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "quick_entry/DocumentoPNFatt.h"

#include <benchmark/benchmark.h>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;

// Subject codes run from 1 to this number without gaps, so a code computed as 1 + x % kSoggetti
// names an existing row.
constexpr int kSoggetti = 100'000;
// This is the number of template rows, and also of the financial accounts they name. Both causal
// benchmarks fail unless they meet exactly this many.
constexpr int kRighe = 10;

struct EnteRapida {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// Fills the entity in one transaction and gathers the planner's statistics only after the commit,
// when all the rows are in. A null result is passed on by apri(), which then makes the benchmark
// return.
EnteRapida* ente(DbKind kind) {
    return bench::entePerTipo<EnteRapida>(kind, u"SorvaneBenchRapida"_s, [](db::Connection& c) {
        db::Transaction t(c);
        c.exec(
            u"INSERT INTO TabCausali (Codice, Descrizione, FlMovComp, FlMandato) VALUES ('FAT', 'Fattura', 1, 1)"_s);
        for (int i = 1; i <= kRighe; ++i) {
            // Template row i names the account U/1/1/i/0, and the next statement creates that same
            // account. Each row therefore finds its account: row 3 reads chapter 3.
            c.exec(
                u"INSERT INTO TabCausaliRighe (Codice, Riga, TipoIA, flNuovo, Descrizione, Importo, Tipo, "
                u"Titolo, "
                u"Categoria, Capitolo, Voce) VALUES ('FAT', ?, 'I', 1, ?, 10000, 'U', 1, 1, ?, 0)"_s,
                {i, u"Riga %1"_s.arg(i), i});
            c.exec(
                u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura) "
                u"VALUES ('U', 1, 1, ?, 0, ?, 'C')"_s,
                {i, u"Capitolo %1"_s.arg(i)});
        }
        // Codes C0 to C9, with Aliquota rising from 40000 for C0 to 130000 for C9. The odd codes
        // carry 500000 in Indetraibile and the even ones 0, so the calculator meets both cases.
        for (int i = 0; i < 10; ++i)
            c.exec(
                u"INSERT INTO TabIvaCod (Codice, Descrizione, Tipo, Aliquota, Indetraibile) VALUES (?, ?, 'N', ?, ?)"_s,
                {u"C%1"_s.arg(i), u"Codice %1"_s.arg(i), qint64(40000 + 10000 * i),
                 qint64(i % 2 ? 500000 : 0)});
        // This one account serves all the subjects below. Its FlagCF 'F' is the value
        // BM_ImpostaAnagrafica expects to find in the document.
        c.exec(
            u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlagCF) "
            u"VALUES (20, 1, 1, 'Fornitori', 'P', 'F')"_s);
        for (int i = 1; i <= kSoggetti; ++i)
            c.exec(u"INSERT INTO CliFor (Codice, RagSoc, Mastro, Conto, Partita) VALUES (?, ?, 20, 1, 1)"_s,
                   {i, u"Soggetto %1"_s.arg(i)});
        t.commit();
        c.exec(u"ANALYZE"_s);
    });
}

// Common start of the benchmarks, which return at once when it gives false. The year opened, 2024,
// is the one of the registration date used in BM_ImpostaCausale.
bool apri(benchmark::State& state) {
    EnteRapida* e = ente(DbKind(state.range(0)));
    if (!bench::apriEnte(state, e ? &e->opzioni : nullptr, 2024)) return false;
    // The default button stands in for the user, so a question asked in the timed loop does not
    // wait for anyone.
    Seams::setPrompt(std::make_unique<UnattendedPrompt>(UnattendedPrompt::Policy::DefaultButton));
    return true;
}

void BM_ImpostaCausale(benchmark::State& state) {
    if (!apri(state)) return;
    for (auto _ : state) {
        // A new document at each round: its construction is part of the measured time, and the row
        // count checked below comes from this application alone.
        DocumentoPNFatt d;
        d.CodCausale = u"FAT"_s;
        d.DataReg = u"10/03/2024"_s;
        if (d.ImpostaCausale() != DocumentoPNFatt::EsitoCausale::Applicata ||
            d.ImpAcc.topRowCount() != kRighe)
            return state.SkipWithError("the template was not applied");
    }
}

void BM_ImpostaCausaleAMano(benchmark::State& state) {
    if (!apri(state)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    for (auto _ : state) {
        // The statements are prepared inside the loop, so the floor includes their preparation:
        // one for the causal, one for the template and ten for the accounts, 12 a round.
        QSqlQuery q(c.database());
        q.setForwardOnly(true);
        q.prepare(u"SELECT * FROM TabCausali WHERE Codice = ?"_s);
        q.bindValue(0, u"FAT"_s);
        q.exec();
        q.next();
        QSqlQuery r(c.database());
        r.setForwardOnly(true);
        r.prepare(
            u"SELECT Tipo, Titolo, Categoria, Capitolo, Voce, TipoIA, flNuovo, Importo, Descrizione "
            u"FROM TabCausaliRighe WHERE Codice = ? ORDER BY Riga"_s);
        r.bindValue(0, u"FAT"_s);
        r.exec();
        // The five key columns are copied in the order of the SELECT, which is also the order of
        // the placeholders in the account's WHERE. Changing one order without the other would bind
        // the wrong values.
        QVector<QVariantList> conti;
        while (r.next()) conti.push_back({r.value(0), r.value(1), r.value(2), r.value(3), r.value(4)});
        int n = 0;
        for (const QVariantList& v : conti) {
            QSqlQuery f(c.database());
            f.setForwardOnly(true);
            f.prepare(
                u"SELECT * FROM PianoDeiContiF WHERE Tipo = ? AND Titolo = ? AND Categoria = ? AND "
                u"Capitolo = ? AND Voce = ?"_s);
            for (int i = 0; i < 5; ++i) f.bindValue(i, v[i]);
            f.exec();
            n += f.next() ? 1 : 0;
        }
        // A floor that read fewer accounts would look faster than it is, so a count other than ten
        // stops the run.
        if (n != kRighe)
            return state.SkipWithError(
                (u"the template was not read: "_s + QString::number(n) + u" "_s + r.lastError().text())
                    .toStdString()
                    .c_str());
    }
}

void BM_ImpostaAnagrafica(benchmark::State& state) {
    if (!apri(state)) return;
    int k = 0;
    for (auto _ : state) {
        DocumentoPNFatt d;
        // 7919 has no factor in common with 100,000, so the first 100,000 rounds ask for different
        // parties spread over the table: k = 0 gives 1, k = 1 gives 7920, k = 13 gives 2948.
        d.CliFor = 1 + (k++ * 7919) % kSoggetti;
        if (!d.ImpostaAnagrafica().trovato || d.FlagCFConto != u"F") return state.SkipWithError("not found");
    }
}

void BM_ImpostaAnagraficaAMano(benchmark::State& state) {
    if (!apri(state)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    int k = 0;
    for (auto _ : state) {
        QSqlQuery q(c.database());
        q.setForwardOnly(true);
        q.prepare(u"SELECT * FROM CliFor WHERE Codice = ?"_s);
        // The same sequence of codes as BM_ImpostaAnagrafica, so both sides read the same parties
        // in the same order.
        q.bindValue(0, 1 + (k++ * 7919) % kSoggetti);
        q.exec();
        if (!q.next()) return state.SkipWithError("not found");
        QSqlQuery p(c.database());
        p.setForwardOnly(true);
        p.prepare(u"SELECT * FROM PianoDeiContiEP WHERE Mastro = ? AND Conto = ? AND Partita = ?"_s);
        // The account's key is written as constants because ente() gives every subject the account
        // 20/1/1.
        p.bindValue(0, 20);
        p.bindValue(1, 1);
        p.bindValue(2, 1);
        p.exec();
        if (!p.next()) return state.SkipWithError("account not found");
    }
}

// The document is built once, before the loop, so only the calculation is timed.
void BM_CalcolaImporti(benchmark::State& state) {
    if (!apri(state)) return;
    DocumentoPNFatt d;
    d.CodCausale = u"FAT"_s;
    if (d.ImpostaCausale() != DocumentoPNFatt::EsitoCausale::Applicata) return state.SkipWithError("causal");
    // Both row handlers are removed before the rows go in, so updateRow calls neither of them
    // while the detail is being filled.
    d.ImpAcc.events().beforeRowUpdate = nullptr;
    d.ImpAcc.events().afterRowUpdate = nullptr;
    // Each code falls on ten rows (C0 on rows 0, 10, up to 90). The amounts differ from row to
    // row, from 100.00 on row 0 to 136.63 on row 99.
    for (int i = 0; i < 100; ++i) {
        GridRow r = d.NuovaRigaImpAcc();
        r.setValue(u"TipoImpAcc"_s, u"I"_s);
        r.setValue(u"Nuovo"_s, true);
        r.setValue(u"CodIVA"_s, u"C%1"_s.arg(i % 10));
        (void)r.write(u"ImpegnatoAccertato"_s, Amount::fromCents(10000 + 37 * i), GridWrite::WithEvents);
        (void)d.ImpAcc.updateRow(r);
    }
    d.Tot.FlIVA = true;
    d.Tot.PercCassaPrevidenza = Amount::fromUnits(4);
    // The same document is calculated again at each round. Requiring exactly ten codes shows that
    // each was met and that the list does not grow from one round to the next.
    for (auto _ : state)
        if (!d.CalcolaImporti(false) || d.CodiciIVA.size() != 10) return state.SkipWithError("not computed");
}

void BM_LettureCodiciIVA(benchmark::State& state) {
    if (!apri(state)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    for (auto _ : state)
        for (int i = 0; i < 10; ++i) {
            // One keyed read for each of the codes used by the rows of BM_CalcolaImporti. The time
            // of a whole round is what to subtract from that benchmark on the server kind.
            db::Query q = c.query(u"SELECT Tipo, Aliquota, Indetraibile FROM TabIvaCod WHERE Codice = ?"_s,
                                  {u"C%1"_s.arg(i)});
            if (!q.next()) return state.SkipWithError("code not found");
        }
}

// The kind travels as an integer argument, and apri() turns it back into a DbKind from
// state.range(0).
void Tipi(benchmark::internal::Benchmark* b) {
    b->Arg(int(DbKind::File))->Arg(int(DbKind::Server));
}

}  // namespace

// No iteration count is fixed, so the library may call each function several times while it looks
// for one. The code before the loop, apri() included, runs again at each call but stays out of the
// timing.
BENCHMARK(BM_ImpostaCausale)->Apply(Tipi);
BENCHMARK(BM_ImpostaCausaleAMano)->Apply(Tipi);
BENCHMARK(BM_ImpostaAnagrafica)->Apply(Tipi);
BENCHMARK(BM_ImpostaAnagraficaAMano)->Apply(Tipi);
BENCHMARK(BM_CalcolaImporti)->Apply(Tipi);
BENCHMARK(BM_LettureCodiciIVA)->Apply(Tipi);
