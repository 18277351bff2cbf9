// The received-invoice list: 10,000 listed invoice bodies of the web service
// laid out in the work table tmpFPApassive (table made again, filters, one
// transaction) against raw inserts of the same rows in one transaction into
// the same table made again. Each round times both sides; "ratio" is the
// median of the rounds' ratios. Target: 1.5x.

#include "bench/BenchServer.h"
#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/run/RunState.h"
#include "einvoice_window/ElencoFatturePassive.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;
namespace efp = ElencoFatturePassive;

namespace {

struct EnteElenco {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// Builds n files with distinct names, the number padded to five digits (i = 1 ends in _00001.xml).
// The day 1 + i % 28 stays between 1 and 28, so the date is valid for any i.
QList<efp::FileServizio> elenco(int n) {
    QList<efp::FileServizio> l;
    for (int i = 1; i <= n; ++i) {
        efp::FileServizio f{u"UFABCD"_s,
                            u"IT01234567890_%1.xml"_s.arg(i, 5, 10, QChar(u'0')),
                            u"Ditta %1 Srl"_s.arg(i),
                            double(100000 + i),
                            i % 5,
                            i % 4,
                            QDate(2024, 3, 1 + i % 28),
                            {}};
        // Exactly one body a file: n files therefore give n rows, which the count check in the
        // benchmark and the first() in righeDirette rely on. The amount for i = 1 is 12,201 cents.
        f.Corpi = {{u"F%1"_s.arg(i), u"2024-03-01"_s, {}, {}, {}, {}, Amount::fromCents(12200 + i), 0}};
        l.push_back(std::move(f));
    }
    return l;
}

// The yardstick: one plain insert for each file, with values already at hand. Every file must have
// at least one body, as first() on an empty list is not allowed.
void righeDirette(db::Connection& c, const QList<efp::FileServizio>& l) {
    db::creaTabellaLavoro(c, u"tmpFPApassive"_s);
    // Without this transaction each insert would commit on its own, and the commits would swamp
    // the cost being compared.
    db::Transaction t(c);
    for (const efp::FileServizio& f : l) {
        const efp::Corpo& b = f.Corpi.first();
        c.exec(
            u"INSERT INTO tmpFPApassive (NomeFile, Lotto, Mittente, Descrizione, NumFat, DataFat, NumProt, "
            u"DataProt, NumReg, DataReg, Importo, IdDoc, IdSdi, DataSdi, CodiceUfficio, StatoEsiti, "
            u"StatoArchiviazione) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
            {f.NomeFile, 0, f.Mittente, QString(), b.NumeroFattura, QDate(2024, 3, 1), QString(),
             QVariant(QMetaType::fromType<QDate>()), QString(), QVariant(QMetaType::fromType<QDate>()),
             QVariant::fromValue(b.Importo), 0.0, f.IdSdi, f.DataSdi, f.CodiceUfficio,
             QString::number(f.StatoEsiti), QString::number(f.StatoArchiviazione)});
    }
    t.commit();
}

// The entity needs no rows beforehand, hence the empty fill function. The list is built before the
// loop, outside both clocks.
void BM_ElencoFatturePassive10000(benchmark::State& state) {
    EnteElenco* e = bench::entePerTipo<EnteElenco>(DbKind(state.range(0)), u"SorvaneBenchElencoFPA"_s,
                                                   [](db::Connection&) {});
    if (!bench::apriEnte(state, e ? &e->opzioni : nullptr, 2024)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    const QList<efp::FileServizio> l = elenco(10000);
    std::vector<double> rapporti;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // SkipWithError doesn't leave the loop body, so the rest of this round still runs after a
        // wrong count.
        if (efp::Riempi(c, l, {}) != 10000) state.SkipWithError("righe mancanti");
        const double nostro = double(t.nsecsElapsed());
        t.restart();
        righeDirette(c, l);
        // Dividing within the round compares two times taken one right after the other: 30 ms
        // against 20 ms gives 1.5.
        rapporti.push_back(nostro / double(t.nsecsElapsed()));
    }
    // With five ratios, index 5 / 2 = 2 picks the third once sorted. If no round ran, the counter
    // is 0 instead of a read past the end.
    std::sort(rapporti.begin(), rapporti.end());
    state.counters["ratio"] = rapporti.empty() ? 0 : rapporti[rapporti.size() / 2];
}
// Each iteration adds one ratio, so this number also sets how many values the median is taken
// from.
BENCHMARK(BM_ElencoFatturePassive10000)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
