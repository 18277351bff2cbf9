// The readings of the registers outside the body, on both kinds (batch runs):
// - mode 14: the payments of the member-register web service served by the
//   loopback peer, 100 and 1,000 payments of one share each, matched with their
//   fee's assessment row; linear (the larger within 12 times the smaller) and
//   within 3 times the client's same calls plus the same inserts by hand
//   (counter "ratio");
// - mode 13: the receipts of an external register (a file database), 1,000 and
//   10,000 of as many members, each payer and assessment found by bound,
//   indexed statements; linear, and
//   against reading the receipts and inserting one row each by hand.
// The median of each round's figure.

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "body/claEnte.h"
#include "collections/RicevuteKUVAS.h"
#include "collections/RiscossioniVendamo.h"
#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/run/RunState.h"
#include "common/testing/ScriptedPrompt.h"
#include "parties/claVendamo.h"
#include "parties/tests/PeerVendamo.h"
#include "shell/claAbilitazioni.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Tipi fixes the library at one iteration, so the repetition is done inside each benchmark: three
// rounds, each giving one time and one ratio to the median.
constexpr int kGiri = 3;

// N appears in no member. It makes the entity of each size a type of its own, so entePerTipo is
// instantiated separately for 100 and for 1,000.
template <int N>
struct EnteRegistri {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// Payer 1 with N assessments of 2024, one open row of 50.00 each, written by the
// fee import for fee i (its reference) and matching receipt i by amount.
template <int N>
EnteRegistri<N>* ente(DbKind kind) {
    return bench::entePerTipo<
        EnteRegistri<N>>(kind, u"SorvaneBenchRegistri%1"_s.arg(N), [](db::Connection& c) {
        db::Transaction t(c);
        bench::tabellaNumeri(c, N);
        // The fiscal code is also in the answer for registry 101 in Servizio; the two must stay
        // equal for the payer to be recognised by it.
        c.exec(
            u"INSERT INTO CliFor (Codice, RagSoc, CodFisc, CodiceIscrizione) "
            u"VALUES (1, 'Rossi Mario', 'RSSMRA80A01H501U', 'A100')"_s);
        c.exec(
            u"INSERT INTO Accertamenti (Anno, NumReg, DataReg, Descrizione, CliFor, FlResiduo) "
            u"SELECT 2024, i + 1, '2024-03-01', 'Quota', 1, 0 FROM Numeri"_s);
        // The reference ends in the fee's number, which is also the assessment's: i = 6 gives
        // NumReg 7 and VendmQ<ID>7<Tipo>1, for the share that pagamenti numbers 7.
        c.exec(
            u"INSERT INTO AccertamentiRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, "
            u"Voce, Registrato, Riscosso, Travaso) SELECT 2024, i + 1, 1, 'E', 3, 1, 1, 0, 500000 + i * 100, "
            u"0, "
            u"'VendmQ<ID>' || CAST(i + 1 AS VARCHAR(10)) || '<Tipo>1' FROM Numeri"_s);
        c.exec(u"DROP TABLE Numeri"_s);
        t.commit();
    });
}

// N members A1..AN, each with one assessment of 2024 open for 50.00 + i cents,
// which receipt i of the member collects by amount.
template <int N>
struct EnteRicevute {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};
template <int N>
EnteRicevute<N>* enteRicevute(DbKind kind) {
    return bench::entePerTipo<
        EnteRicevute<N>>(kind, u"SorvaneBenchRicevute%1"_s.arg(N), [](db::Connection& c) {
        db::Transaction t(c);
        bench::tabellaNumeri(c, N);
        // Member number and enrolment code run together, i = 6 giving member 7 with code A7.
        // Registro writes the same code on receipt 7.
        c.exec(
            u"INSERT INTO CliFor (Codice, RagSoc, CodiceIscrizione) "
            u"SELECT i + 1, 'Iscritto', 'A' || CAST(i + 1 AS VARCHAR(10)) FROM Numeri"_s);
        c.exec(
            u"INSERT INTO Accertamenti (Anno, NumReg, DataReg, Descrizione, CliFor, FlResiduo) "
            u"SELECT 2024, i + 1, '2024-03-01', 'Quota', i + 1, 0 FROM Numeri"_s);
        // Amounts are stored in ten-thousandths: i = 0 gives 500000, or 50.00, and i = 6 gives
        // 500600, or 50.06. Registro uses the same formula, so a change here must be made there
        // too.
        c.exec(
            u"INSERT INTO AccertamentiRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, "
            u"Voce, Registrato, Riscosso) SELECT 2024, i + 1, 1, 'E', 3, 1, 1, 0, 500000 + i * 100, 0 "
            u"FROM Numeri"_s);
        c.exec(u"DROP TABLE Numeri"_s);
        t.commit();
    });
}

// Builds the whole list as a single page. One number serves as payment id and share id, and
// Servizio registers a fee under it as well, so payment 7 leads to share 7 and GET /quotes/7. With
// n = 0 the array is empty and the text is still valid JSON.
std::string pagamenti(int n) {
    std::string s = R"({"Data":{"Pages":1,"Items":{"Payments":[)";
    for (int i = 1; i <= n; ++i) {
        const std::string id = std::to_string(i);
        // The explicit std::string is needed: the conditional yields a plain character pointer,
        // and two pointers cannot be joined with +. The comma goes before every item but the
        // first, so none trails.
        s += (i > 1 ? "," : "") + std::string(R"({"Id":)") + id +
             R"(,"PaymentDate":"2024-04-02","AccountingDate":"2024-04-03","PaymentMethod":"MAV",)"
             R"("Description":"Quota","TotalAmount":50,"SharedItems":[{"Id":)" +
             id + R"(,"PaymentContribution":"Contributo annuale","Amount":50}]})";
    }
    return s + "]}}}";
}

// The service on loopback with n payments, their fees and their member.
struct Servizio {
    // Declared before the installation, which is built on it: members are destroyed in reverse
    // order, so the peer outlives its user.
    prova::PeerVendamo peer;
    std::optional<prova::InstallazioneVendamo> installazione;
    explicit Servizio(int n) {
        installazione.emplace(peer);
        installazione->indirizzi(1);
        peer.imposta("GET /payments", 200, pagamenti(n));
        // One answer per fee, all naming registry 101, so a single registry answer below serves
        // every payer look-up.
        for (int i = 1; i <= n; ++i)
            peer.imposta("GET /quotes/" + std::to_string(i), 200,
                         R"({"Data":{"QuoteInstalment":{"Id":)" + std::to_string(i) +
                             R"(,"PaymentContribution":"Contributo annuale","RegistryId":101}}})");
        peer.imposta("GET /registries/101", 200,
                     R"({"Data":{"RegistryId":101,"RegistryCategory":"Professionisti","PersonalData":)"
                     R"({"PhysicalPerson":{"GeneralData":{"LastName":"Rossi","Name":"Mario",)"
                     R"("FiscalCode":"RSSMRA80A01H501U"}}}}})");
        Globale::Ente().CodFisc = u"80012345678"_s;
        (void)claAbilitazioni().ScriviParametro(u"Vendamo"_s, u"1"_s, u"<IdEnte>E42<EndPoint>1"_s);
        // This object only stores the credentials and ends with the constructor. The benchmark
        // reads through new claVendamo objects that are given no user or password, so they depend
        // on what is stored here. Entity E42 and end point 1 repeat the parameter written just
        // above.
        claVendamo v;
        v.IdEnte = u"E42"_s;
        v.WsEndPoint = 1;
        v.WsUser = u"utente"_s;
        v.WsPassword = u"segreta"_s;
        (void)v.AggiornaCredenziali();
    }
};

// The client's calls of the reading and one insert per share, by hand.
bool aMano(db::Connection& c, claVendamo& v) {
    db::creaTabellaLavoro(c, u"TmpAccRiscVD"_s);
    if (!v.CaricaPagamentiAbbuoniWS(1, -1, 0, false, {}, {}, {}, 1, {}, 0)) return false;
    for (int i = 1; i <= v.CountP; ++i) {
        if (!v.CaricaPagamentoJson(false, i)) return false;
        // Restarts for each payment, so details are numbered from 1 within their payment; with one
        // share each, every row here has IdDettaglio 1.
        int d = 0;
        for (const auto& q : v.Pagamento.Dettagli) {
            // The order matters: the registry id is read from v.Quota, which the two fee calls
            // fill first. The chain stops at the first call that fails.
            if (!v.CaricaQuotaWS(q->IdQuota, q->TipoContributo) || !v.CaricaQuotaJson(false, -1) ||
                !v.CaricaAnagraficaWS(v.Quota.IdAnagrafica) || !v.CaricaAnagraficaJson(1))
                return false;
            // The client is the literal 1, the fixture's only payer, and no assessment is looked
            // up; the cost of that matching therefore shows in the ratio.
            c.exec(u"INSERT INTO TmpAccRiscVD (ID, IdDettaglio, Incassato, CliFor) VALUES (?, ?, ?, 1)"_s,
                   {v.Pagamento.ID.toLongLong(), ++d, QVariant::fromValue(q->Importo)});
        }
    }
    return true;
}

template <int N>
void BM_Vendamo(benchmark::State& state) {
    const DbKind kind = DbKind(state.range(0));
    EnteRegistri<N>* e = ente<N>(kind);
    // The entity may be null, so its options are taken only when it exists. Nothing below may run
    // after a false result, because cnAzienda is dereferenced.
    if (!bench::apriEnte(state, e ? &e->opzioni : nullptr, 2024)) return;
    UseScriptedPrompt prompt;
    Servizio s(N);
    db::Connection& c = *Globale::Run().cnAzienda;
    std::vector<double> lettura, rapporti;
    bool ok = true;
    for (auto _ : state) {
        for (int g = 0; g < kGiri; ++g) {
            claVendamo v;
            QElapsedTimer t;
            t.start();
            // The call stands to the left of ok so that it still runs after an earlier failure;
            // the other way round, && would skip it and the round would time nothing. An empty
            // result counts as 0 and so fails the comparison with N.
            ok = Riscossioni::CalcolaRiscossioniVendamo(c, v, 2024, {}).value_or(0) == N && ok;
            const double a = double(t.nsecsElapsed());
            // A new object, so that the calls by hand cannot reuse anything the timed run loaded
            // into v.
            claVendamo m;
            m.CFEnte = Globale::Ente().CodFisc;
            t.restart();
            ok = aMano(c, m) && ok;
            const double b = double(t.nsecsElapsed());
            lettura.push_back(a / 1e6);
            // Both times come from the same round, so a slow spell of the machine weighs on both:
            // 30 ms against 15 ms gives 2.0.
            rapporti.push_back(a / b);
        }
    }
    // The library's own time covers both sides and all rounds; the counters are the figures to
    // compare with the targets.
    state.counters["ms"] = bench::mediana(lettura);
    state.counters["ratio"] = bench::mediana(rapporti);
    if (!ok) state.SkipWithError("the reading failed");
}

// An external register of n receipts of 50.00 (+ i cents), receipt i of member Ai.
struct Registro {
    // Declared before the connection so that it is destroyed after it: the database file is closed
    // before its directory is removed.
    QTemporaryDir dir;
    std::unique_ptr<db::Connection> c;
    explicit Registro(int n) {
        c = db::Connection::open(db::ConnectionOptions::sqlite(dir.filePath(u"Albo.db"_s), true));
        const Dialect& d = c->dialect();
        c->exec(u"CREATE TABLE MoviCassa (ID INTEGER PRIMARY KEY, Ricevuta VARCHAR(20), Data "_s +
                d.columnType(FieldType::DateTime) + u", Importo "_s + d.columnType(FieldType::Currency) +
                u", Contropartita VARCHAR(20), TipoPagamento VARCHAR(20), Conto VARCHAR(20), "
                u"Descrizione VARCHAR(100), AnnoRiferimento INTEGER, CompetenzaResiduo VARCHAR(1))"_s);
        c->exec(u"CREATE INDEX MoviCassaData ON MoviCassa (Data)"_s);
        c->exec(
            u"CREATE TABLE AngIscritti (ID INTEGER, Codice VARCHAR(20), CodiceIscrizione VARCHAR(20), "
            u"CodiceIscrizionePrecedente VARCHAR(20), DataOraUltimoAgg "_s +
            d.columnType(FieldType::DateTime) + u')');
        // The values below are positional and follow the column order of CREATE TABLE. For i = 6
        // the row is ID 7, receipt R7, 50.06, account A7. All receipts bear the same moment, 2 May
        // 2024 at 10:00, so a range over 2024 takes all n.
        db::Transaction t(*c);
        for (int i = 0; i < n; ++i)
            c->exec(u"INSERT INTO MoviCassa VALUES (?, ?, ?, ?, 'QA', 'CON', ?, 'Quota', NULL, 'C')"_s,
                    {i + 1, u"R"_s + QString::number(i + 1), QDateTime(QDate(2024, 5, 2), QTime(10, 0)),
                     QVariant::fromValue(Amount::fromRaw(500000 + qint64(i) * 100)),
                     u"A"_s + QString::number(i + 1)});
        t.commit();
    }
};

template <int N>
void BM_RicevuteKUVAS(benchmark::State& state) {
    const DbKind kind = DbKind(state.range(0));
    EnteRicevute<N>* e = enteRicevute<N>(kind);
    if (!bench::apriEnte(state, e ? &e->opzioni : nullptr, 2024)) return;
    UseScriptedPrompt prompt;
    // The register is a SQLite file for both kinds; only the entity's database changes with the
    // argument.
    Registro r(N);
    db::Connection& c = *Globale::Run().cnAzienda;
    for (const auto& [p, v] :
         {std::pair{u"ContropartitaQA"_s, u"E 3.1.1.0"_s}, std::pair{u"ContoAnagraficoQA"_s, u"2.1.1"_s},
          std::pair{u"PagamentoCON"_s, u"1.1.1"_s}})
        (void)claAbilitazioni().ScriviParametro(p, v);
    std::vector<double> lettura, rapporti;
    bool ok = true;
    for (auto _ : state) {
        for (int g = 0; g < kGiri; ++g) {
            QElapsedTimer t;
            t.start();
            ok = Riscossioni::CalcolaRicevuteAlbo(c, *r.c, 2024, QDate(2024, 1, 1), QDate(2024, 12, 31))
                         .value_or(0) == N &&
                 ok;
            const double a = double(t.nsecsElapsed());
            t.restart();
            db::creaTabellaLavoro(c, u"TmpAccRiscKUVAS"_s);
            // Data holds a time as well, so the upper bound is the last minute of the year;
            // midnight of 31 December would leave out that day's receipts.
            db::Query q = r.c->query(
                u"SELECT * FROM MoviCassa WHERE Data >= ? AND Data <= ? ORDER BY Data"_s,
                {QDateTime(QDate(2024, 1, 1), QTime(0, 0)), QDateTime(QDate(2024, 12, 31), QTime(23, 59))});
            while (q.next())
                c.exec(
                    u"INSERT INTO TmpAccRiscKUVAS (ID, Ricevuta, Incassato, Riscosso) VALUES (?, ?, ?, ?)"_s,
                    {q.value(u"ID"_s), q.value(u"Ricevuta"_s), QVariant::fromValue(q.amount(u"Importo"_s)),
                     QVariant::fromValue(q.amount(u"Importo"_s))});
            const double b = double(t.nsecsElapsed());
            lettura.push_back(a / 1e6);
            rapporti.push_back(a / b);
        }
    }
    // The side by hand fills the table last, so this counts its rows, while the run is checked by
    // its returned number. It holds only if creaTabellaLavoro leaves the table empty in each
    // round.
    ok = ok && c.scalarInt(u"SELECT COUNT(*) FROM TmpAccRiscKUVAS"_s) == N;
    state.counters["ms"] = bench::mediana(lettura);
    state.counters["ratio"] = bench::mediana(rapporti);
    if (!ok) state.SkipWithError("the reading failed");
}

void Tipi(benchmark::internal::Benchmark* b) {
    b->Arg(int(DbKind::File))->Arg(int(DbKind::Server))->Unit(benchmark::kMillisecond)->Iterations(1);
}

}  // namespace

// The code does not check linearity: compare the ms counters of the two sizes. For instance, 20 ms
// for 100 and 200 ms for 1,000 is 10 times, within the 12 allowed.
BENCHMARK(BM_Vendamo<100>)->Apply(Tipi)->Name("BM_RiscossioniVendamo/100");
BENCHMARK(BM_Vendamo<1000>)->Apply(Tipi)->Name("BM_RiscossioniVendamo/1000");
BENCHMARK(BM_RicevuteKUVAS<1000>)->Apply(Tipi)->Name("BM_RicevuteKUVAS/1000");
BENCHMARK(BM_RicevuteKUVAS<10000>)->Apply(Tipi)->Name("BM_RicevuteKUVAS/10000");
