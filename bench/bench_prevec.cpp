// The generation of the economic budget on 800 cost and revenue accounts, each
// named by one current item of the financial chart:
// - from the financial budget of the year (5,000 rows, about 4,800 groups of
//   item, centre and unit), full edition;
// - from last year's economic budget of 5,000 lines, economic-only edition;
// each against the same grouping and writing done by hand in statements (the
// grouped rows read with the charts joined, one insert per line in one
// transaction). Target: within 2 times.

#include "bench/BenchServer.h"
#include "body/claEsercizio.h"
#include "budget/GeneraPreventivo.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

constexpr int kConti = 800;
constexpr int kRighe = 5'000;

struct Anno {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

void riempi(db::Connection& c) {
    db::Transaction t(c);
    bench::tabellaNumeri(c, kRighe);
    c.exec(
        u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag) SELECT 1 + i / 100, 1 + (i "
        u"/ "
        u"10) % 10, 1 + i % 10, 'Conto', CASE i % 2 WHEN 0 THEN 'C' ELSE 'R' END FROM Numeri WHERE i < "_s +
        QString::number(kConti));
    c.exec(
        u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura, Mastro, "
        u"Conto, Partita) SELECT CASE i % 2 WHEN 0 THEN 'U' ELSE 'E' END, 1 + i / 100, 1 + (i / 10) % 10, 1 "
        u"+ i "
        u"% 10, 0, 'Voce', 'A', 1 + i / 100, 1 + (i / 10) % 10, 1 + i % 10 FROM Numeri WHERE i < "_s +
        QString::number(kConti));
    // Row i on item i % 800, centre 1 + (i / 800) % 6: about six groups an item.
    c.exec(
        u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, CodCdR, Descrizione, "
        u"Importo, "
        u"ImportoPrec) SELECT 2025, CASE (i % 800) % 2 WHEN 0 THEN 'U' ELSE 'E' END, 1 + (i % 800) / 100, 1 "
        u"+ "
        u"((i % 800) / 10) % 10, 1 + (i % 800) % 10, 0, 1 + (i / 800) % 6, 'Riga', 100 * (1 + i % 97), 90 * "
        u"(1 "
        u"+ i % 89) FROM Numeri"_s);
    c.exec(
        u"INSERT INTO PrevEC (Anno, Mastro, Conto, Partita, Descrizione, CodCdR, Importo, ImportoPrec) "
        u"SELECT "
        u"2024, 1 + (i % 800) / 100, 1 + ((i % 800) / 10) % 10, 1 + (i % 800) % 10, 'Riga', 1 + (i / 800) % "
        u"6, "
        u"100 * (1 + i % 97), 0 FROM Numeri"_s);
    c.exec(u"DROP TABLE Numeri"_s);
    t.commit();
}

Anno* anno(DbKind kind) {
    return bench::entePerTipo<Anno>(kind, u"SorvaneBenchPrevEC"_s, [kind](db::Connection& c) {
        riempi(c);
        if (kind == DbKind::Server)
            for (const char* t : {"PrevFinGest", "PrevEC", "PianoDeiContiEP", "PianoDeiContiF"})
                c.exec(u"VACUUM ANALYZE "_s + QLatin1StringView(t));
        else
            c.exec(u"ANALYZE"_s);
    });
}

// Every question answered Yes: clear, confirm, previous amounts from the source.
class SempreSi : public Prompt {
  protected:
    Answer ask(const QString&, Buttons b, Icon, const QString&, std::optional<Answer>) override {
        return b == Buttons::YesNo ? Answer::Yes : Answer::Ok;
    }
    std::optional<QString> askText(const QString&, const QString&, const QString&, bool) override {
        return std::nullopt;
    }
};

// Arguments: kind, source (0 financial budget, 1 last year's budget).
bool apri(benchmark::State& state) {
    Anno* a = anno(DbKind(state.range(0)));
    if (!bench::apriEnte(state, a ? &a->opzioni : nullptr, 2025)) return false;
    Globale::Run().FlCoGe = state.range(1) == 1;
    Globale::Esercizio().GestCdC = false;
    Seams::setPrompt(std::make_unique<SempreSi>());
    return true;
}

void svuota() {
    Globale::Run().cnAzienda->exec(u"DELETE FROM PrevEC WHERE Anno = 2025"_s);
}

void BM_GeneraPreventivo(benchmark::State& state) {
    if (!apri(state)) return;
    for (auto _ : state) {
        state.PauseTiming();
        svuota();
        state.ResumeTiming();
        if (!PreventivoEconomico::GeneraPreventivo({})) return state.SkipWithError("generation failed");
    }
    svuota();
    Seams::setPrompt(nullptr);
    Globale::Run().FlCoGe = false;
}

// The same lines by hand: the grouped rows (charts joined) read, one insert each.
void BM_GeneraPreventivoAMano(benchmark::State& state) {
    if (!apri(state)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    const bool precedente = state.range(1) == 1;
    const QString sql =
        precedente
            ? u"SELECT Mastro, Conto, Partita, Descrizione, CodCdR, CodUPB, Importo, Importo FROM PrevEC "
              u"WHERE "
              u"Anno = 2024"_s
            : u"SELECT E.Mastro, E.Conto, E.Partita, MIN(G.Descrizione), G.CodCdR, G.CodUPB, SUM(G.Importo), "
              u"SUM(G.ImportoPrec) FROM PrevFinGest G INNER JOIN PianoDeiContiF F ON F.Tipo = G.Tipo AND "
              u"F.Titolo = G.Titolo AND F.Categoria = G.Categoria AND F.Capitolo = G.Capitolo AND F.Voce = "
              u"G.Voce INNER JOIN PianoDeiContiEP E ON E.Mastro = F.Mastro AND E.Conto = F.Conto AND "
              u"E.Partita "
              u"= F.Partita WHERE G.Anno = 2025 AND F.Natura = 'A' AND E.Flag IN ('C', 'R') GROUP BY G.Tipo, "
              u"G.Titolo, G.Categoria, G.Capitolo, G.Voce, G.CodCdR, G.CodUPB, E.Mastro, E.Conto, E.Partita"_s;
    for (auto _ : state) {
        state.PauseTiming();
        svuota();
        state.ResumeTiming();
        db::Transaction t(c);
        QVector<QVariantList> righe;
        for (auto q = c.query(sql); q.next();) {
            QVariantList r;
            for (int i = 0; i < 8; ++i) r << q.value(i);
            righe << r;
        }
        const QDateTime ora = QDateTime::currentDateTime();
        for (const QVariantList& r : righe)
            c.exec(
                u"INSERT INTO PrevEC (Anno, Mastro, Conto, Partita, Descrizione, CodCdR, CodUPB, Importo, "
                u"ImportoPrec, InsData, InsUtente, InsComputer) VALUES (2025, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                u"'bench', "
                u"'bench')"_s,
                r + QVariantList{ora});
        t.commit();
    }
    svuota();
    Seams::setPrompt(nullptr);
    Globale::Run().FlCoGe = false;
}

BENCHMARK(BM_GeneraPreventivo)
    ->ArgsProduct({{int(DbKind::File), int(DbKind::Server)}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeneraPreventivoAMano)
    ->ArgsProduct({{int(DbKind::File), int(DbKind::Server)}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
