// The register import of members with their fees. A register database of 300
// and of 3,000 members, one fee each, imported into an empty registry (every
// member created, its fee read into the fee work set), against the same
// register rows read by hand (the members, then their fees in one statement)
// and the same CliFor rows written by hand with a prepared statement, one
// transaction per member as the import commits: targets linear in the members
// (10 times the members within 12 times the time) and within 3 times the work
// by hand. The fees are read once per run, in one statement. The median of each
// round's figures, the sides run in turn; the registry is emptied between them.

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "fees/ImportaAlbo.h"
#include "fees/InsiemeQuote.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Each benchmark is registered with a single iteration, so these rounds supply the samples: three
// figures in each vector, from which the medians are taken.
constexpr int kGiri = 3;

// The member count is part of the type, so the 300 and 3,000 runs instantiate bench::entePerTipo
// separately. The temporary folder also holds the register file written by registro.
template <int N>
struct EnteAlbo {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// No rows are needed beforehand: each round deletes CliFor and fills it again.
void nulla(db::Connection&) {}

// The register file with N members and one fee of 2024 each.
std::unique_ptr<db::Connection> registro(const QString& cartella, int n) {
    const QString percorso = cartella + u"/Albo.mdb"_s;
    // The CREATE TABLE statements have no IF NOT EXISTS, so a file left by an earlier call would
    // make the first of them fail.
    QFile::remove(percorso);
    auto c = db::Connection::open(db::ConnectionOptions::sqlite(percorso, true));
    for (const char* sql : {
             "CREATE TABLE titolo (cd_titolo INTEGER, titolo VARCHAR(30))",
             "CREATE TABLE ragioniere (cd_matr INTEGER, ds_cognome VARCHAR(50), ds_nome VARCHAR(50), "
             "cd_classe VARCHAR(1), fl_iscritto_elenco BOOLEAN, nr_albo INTEGER, nr_collegio INTEGER, "
             "nr_elenco INTEGER, Settori VARCHAR(50), fl_recapito VARCHAR(1), ds_ind_studio VARCHAR(50), "
             "cd_cap_studio VARCHAR(10), ds_comune_studio VARCHAR(50), cd_sg_prov_studio VARCHAR(5), "
             "nr_tl_studio VARCHAR(40), nr_fax_studio VARCHAR(40), ds_ind_res VARCHAR(50), "
             "cd_cap_res VARCHAR(10), ds_comune_res VARCHAR(50), cd_sg_prov_res VARCHAR(5), "
             "nr_tl_res VARCHAR(40), nr_fax_res VARCHAR(40), cd_fiscale VARCHAR(16), "
             "cd_partita_iva VARCHAR(11), ds_internet VARCHAR(100), ds_legalmail VARCHAR(100), "
             "dt_iscrizione DATETIME, cd_titolo INTEGER, cd_stato_attuale VARCHAR(2), "
             "cd_stato_elenco VARCHAR(2))",
             "CREATE TABLE quote_dovute (Progressivo INTEGER PRIMARY KEY, cd_matr INTEGER, "
             "cd_tip_collegio VARCHAR(1), cd_ann_comp VARCHAR(4), tipo INTEGER, dt_scadenza DATETIME, "
             "ip_quotaEuro BIGINT, quota_pagataEuro BIGINT DEFAULT 0, fl_travaso BOOLEAN DEFAULT 0, "
             "Causale VARCHAR(100))",
             "CREATE TABLE quote_param (cd_anno INTEGER, tipo INTEGER, fl_elenco BOOLEAN DEFAULT 0, "
             "fl_praticante BOOLEAN DEFAULT 0, fl_stp BOOLEAN DEFAULT 0, nr_albo INTEGER DEFAULT 0, "
             "fl_mora BOOLEAN DEFAULT 0, quota_nazionaleEuro BIGINT, qa_quotaEuro BIGINT, max_rata INTEGER)",
         })
        c->exec(QString::fromUtf8(sql));
    // One transaction covers the whole fill; on SQLite a commit for each of the 6,000 inserts of
    // the larger register would be very slow.
    db::Transaction t(*c);
    // One parameter row for 2024 and type 1, the pair carried by the fees. A second row with that
    // pair would double each fee in the LEFT JOIN read by hand.
    c->exec(
        u"INSERT INTO quote_param (cd_anno, tipo, quota_nazionaleEuro, max_rata) VALUES (2024, 1, ?, 1)"_s,
        {QVariant::fromValue(Amount::fromUnits(30))});
    // i serves as cd_matr, nr_collegio and Progressivo. The fiscal code is padded to 16
    // characters, CF00000000000007 for 7, so no two members share one. The enrolment date moves on
    // a day per member, so ORDER BY dt_iscrizione returns them in the order of i.
    for (int i = 1; i <= n; ++i) {
        c->exec(
            u"INSERT INTO ragioniere (cd_matr, ds_cognome, ds_nome, fl_iscritto_elenco, nr_albo, "
            u"nr_collegio, "
            u"ds_ind_studio, cd_cap_studio, ds_comune_studio, cd_sg_prov_studio, cd_fiscale, dt_iscrizione, "
            u"cd_stato_attuale) VALUES (?, ?, 'Mario', 0, 0, ?, 'Via Roma 1', '00100', 'Roma', 'RM', ?, ?, "
            u"'IS')"_s,
            {i, u"Iscritto "_s + QString::number(i), i, u"CF"_s + QString::number(i).rightJustified(14, u'0'),
             QDate(2000, 1, 1).addDays(i)});
        c->exec(
            u"INSERT INTO quote_dovute (Progressivo, cd_matr, cd_tip_collegio, cd_ann_comp, tipo, "
            u"dt_scadenza, "
            u"ip_quotaEuro) VALUES (?, ?, 'C', '2024', 1, ?, ?)"_s,
            {i, i, QDate(2024, 3, 31), QVariant::fromValue(Amount::fromUnits(100))});
    }
    t.commit();
    return c;
}

// Answers in place of a user, so that a question does not hold up a round: Yes where the buttons
// are Yes and No, Ok otherwise, and no text where text is asked for.
class SempreSi : public Prompt {
  protected:
    Answer ask(const QString&, Buttons b, Icon, const QString&, std::optional<Answer>) override {
        return b == Buttons::YesNo ? Answer::Yes : Answer::Ok;
    }
    std::optional<QString> askText(const QString&, const QString&, const QString&, bool) override {
        return std::nullopt;
    }
};

template <int N>
void importa(benchmark::State& state) {
    const DbKind kind = DbKind(state.range(0));
    auto* e = bench::entePerTipo<EnteAlbo<N>>(kind, u"SorvaneBenchAlbo"_s + QString::number(N), nulla);
    // e may be null and is then passed on as null options; a false result ends the run before
    // anything is timed.
    if (!bench::apriEnte(state, e ? &e->opzioni : nullptr, 2024)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    auto albo = registro(e->dir.path(), N);
    Seams::setPrompt(std::make_unique<SempreSi>());
    OpzioniImportaAlbo o;
    o.Quote = o.QuotaCN = o.Albo = true;
    // The year has to match the seeded fees and their parameter row, both of 2024, or the count
    // check below would not find N fees.
    o.Anno = 2024;
    std::vector<double> run, mano, rapporti;
    // The library's own time for the iteration also takes in the deletes and both sides, so the
    // figures to compare are the counters set after the loop.
    for (auto _ : state) {
        for (int giro = 0; giro < kGiri; ++giro) {
            c.exec(u"DELETE FROM CliFor"_s);
            QElapsedTimer t;
            t.start();
            // A new fee set per round, so that Conta counts the fees of this import alone.
            InsiemeQuote q;
            ImportazioneAlbo i(q, *albo, {}, o);
            // The count keeps a partial import from being recorded as a fast one. SkipWithError
            // does not leave the function by itself, hence the return.
            if (!i.ImportaIscrittiAlbo() || q.Conta() != N) return state.SkipWithError("wrong import");
            const double a = double(t.nsecsElapsed()) / 1e6;
            // Emptied again so that the look-ups by hand miss, as on an empty registry. The timer
            // restarts after the delete, whose cost then falls on neither side.
            c.exec(u"DELETE FROM CliFor"_s);
            t.restart();
            // By hand: the members, their fees in one statement, a prepared insert per member.
            Amount totale;
            {
                // cd_ann_comp is text and cd_anno a number, hence the CAST. Each fee adds 100 - 30
                // = 70, so 300 members total 21,000.
                db::Query f = albo->query(
                    u"SELECT qd.cd_matr, qd.ip_quotaEuro, qp.quota_nazionaleEuro FROM quote_dovute qd "
                    u"LEFT JOIN quote_param qp ON qp.cd_anno = CAST(qd.cd_ann_comp AS INTEGER) AND "
                    u"qp.tipo = qd.tipo WHERE qd.cd_tip_collegio = 'C' AND qd.cd_ann_comp = ? "
                    u"ORDER BY qd.cd_matr"_s,
                    {u"2024"_s});
                while (f.next()) totale += f.amount(u"ip_quotaEuro"_s) - f.amount(u"quota_nazionaleEuro"_s);
            }
            // The members are read from the register's connection while the inserts go to c, so
            // the commits inside the loop do not touch this open query.
            db::Query m = albo->query(
                u"SELECT cd_matr, ds_cognome, ds_nome, nr_collegio, ds_ind_studio, cd_cap_studio, "
                u"ds_comune_studio, cd_sg_prov_studio, cd_fiscale FROM ragioniere ORDER BY dt_iscrizione"_s);
            // Codes can simply count up from 1 because CliFor has just been emptied.
            int codice = 0, righe = 0;
            while (m.next()) {
                const QString cf = m.text(u"cd_fiscale"_s);
                benchmark::DoNotOptimize(
                    c.scalar(u"SELECT Codice FROM CliFor WHERE CodFisc = ? AND DataFine IS NULL"_s, {cf}));
                db::Transaction tx(c);
                // RagSoc joins surname and name with a space, giving "Iscritto 7 Mario" for member
                // 7.
                c.exec(
                    u"INSERT INTO CliFor (Codice, RagSoc, Indirizzo, Cap, Localita, Provincia, CodFisc, "
                    u"FlPersonaFisica, FlIscrittoAlbo, NumIscrizione) VALUES (?, ?, ?, ?, ?, ?, ?, 1, 1, ?)"_s,
                    {++codice, m.text(u"ds_cognome"_s) + u' ' + m.text(u"ds_nome"_s),
                     m.text(u"ds_ind_studio"_s), m.text(u"cd_cap_studio"_s), m.text(u"ds_comune_studio"_s),
                     m.text(u"cd_sg_prov_studio"_s), cf, m.integer(u"nr_collegio"_s)});
                tx.commit();
                ++righe;
            }
            // The total is not used otherwise; without this the compiler could drop the sum.
            benchmark::DoNotOptimize(totale);
            if (righe != N) return state.SkipWithError("wrong number of members by hand");
            const double b = double(t.nsecsElapsed()) / 1e6;
            run.push_back(a);
            mano.push_back(b);
            // The ratio is taken within a round, so a slow spell of the machine weighs on both
            // sides. Rounds of 10/5, 12/4 and 9/3 ms give a median ratio of 3, while the ratio of
            // the medians would be 10/4 = 2.5.
            rapporti.push_back(a / b);
        }
    }
    state.counters["importa_ms"] = bench::mediana(run);
    state.counters["mano_ms"] = bench::mediana(mano);
    state.counters["ratio"] = bench::mediana(rapporti);
    std::fprintf(stderr,
                 "%s ImportaIscrittiAlbo %d members: %.1f ms against %.1f ms by hand, median ratio %.2fx\n",
                 kind == DbKind::File ? "SQLite" : "PostgreSQL", N, bench::mediana(run), bench::mediana(mano),
                 bench::mediana(rapporti));
    Seams::setPrompt(nullptr);
    // c refers to the connection held by Globale::Run(), so this last use comes before AzzeraRun.
    c.exec(u"DELETE FROM CliFor"_s);
    Globale::AzzeraRun();
}

void BM_ImportaIscrittiAlbo300(benchmark::State& state) {
    importa<300>(state);
}
void BM_ImportaIscrittiAlbo3000(benchmark::State& state) {
    importa<3'000>(state);
}

}  // namespace

BENCHMARK(BM_ImportaIscrittiAlbo300)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// Growth is not computed in the code: it is this run's importa_ms divided by that of the
// 300-member run on the same database kind.
BENCHMARK(BM_ImportaIscrittiAlbo3000)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
