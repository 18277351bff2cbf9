// The customer statistics workbook: 20,000 rows of 24 columns written into the
// shipped template within 12 times 2,000 (linear growth); the medians of three
// rounds.

#include "bench/Mediana.h"
#include "common/report/Report.h"
#include "inhouse/billing/StatisticaClienti.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A list of so many customers: names, places, amounts after the euro sign and flags.
std::unique_ptr<QStandardItemModel> elenco(int righe) {
    constexpr int colonne = 24;
    auto m = std::make_unique<QStandardItemModel>(righe, colonne);
    for (int c = 0; c < colonne; ++c) m->setHeaderData(c, Qt::Horizontal, u"Colonna %1"_s.arg(c));
    for (int r = 0; r < righe; ++r)
        for (int c = 0; c < colonne; ++c) {
            // The item passes to the model with setItem, which deletes it later.
            auto* i = new QStandardItem;
            // The 24 columns split into eight each of names, amounts and flags, by the remainder
            // of c. Row 1234 has € 234,50 in its amount columns, and rows with an odd number are
            // checked.
            if (c % 3 == 0)
                i->setText(u"Cliente %1"_s.arg(r));
            else if (c % 3 == 1)
                i->setText(u"€ %1,50"_s.arg(r % 1000));
            else
                i->setCheckState(r % 2 ? Qt::Checked : Qt::Unchecked);
            m->setItem(r, c, i);
        }
    return m;
}

void BM_StatisticaClienti(benchmark::State& state) {
    const QString modello =
        QString::fromLatin1(Globale::kCartellaFileProgramma) + u"StatisticaAnalitica.xlt"_s;
    QTemporaryDir dir;
    // Both lists are built before the loop, so the time covers the writing and not the making of
    // the data.
    const auto piccolo = elenco(2000), grande = elenco(20000);
    // Writes one list and returns the milliseconds it took. An empty text from
    // ScriviStatisticaClienti means success. Both sizes go to the same file name.
    auto scrivi = [&](const QStandardItemModel& m) {
        QElapsedTimer t;
        t.start();
        const QString errore =
            Interna::ScriviStatisticaClienti(m, 1, 2025, modello, dir.filePath(u"Statistica.xlsx"_s));
        if (!errore.isEmpty()) state.SkipWithError(errore.toStdString().c_str());
        return double(t.nsecsElapsed()) / 1e6;
    };
    std::vector<double> crescita;
    double ms = 0;
    for (auto _ : state) {
        for (int giro = 0; giro < 3; ++giro) {
            const double p = scrivi(*piccolo);
            ms = scrivi(*grande);
            // Ten times the rows: 40 ms and then 420 ms would give 10.5, within the limit of 12.
            crescita.push_back(ms / p);
        }
    }
    state.counters["ratio_10x_median"] = bench::mediana(crescita);
    state.counters["rows_20000_ms"] = ms;
}

}  // namespace

// A single iteration yields three ratios, one for each round.
BENCHMARK(BM_StatisticaClienti)->Unit(benchmark::kMillisecond)->Iterations(1);
