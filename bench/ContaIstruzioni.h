#pragma once
// The statements a run sends, counted by their text while the object lives:
// the total, and on request (SORVANE_BENCH_ISTRUZIONI=1) the most frequent texts
// and the slowest printed (each text's time runs to the next statement), so that a run's statements per row
// and the loop that re-reads can be seen beside its time.

#include "common/db/OsservatoreIstruzioni.h"

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace bench {

class ContaIstruzioni {
  public:
    ContaIstruzioni() {
        orologio_.start();
        db::osservaIstruzioni([this](db::Connection&, const QString& sql, const QVariantList&) {
            ++totale_;
            ++perTesto_[sql];
            // The time to the next statement goes to this one (its run and what the
            // program did with its rows).
            const qint64 ora = orologio_.nsecsElapsed();
            if (!ultimo_.isEmpty()) tempi_[ultimo_] += ora - inizio_;
            ultimo_ = sql;
            inizio_ = ora;
        });
    }
    ~ContaIstruzioni() { db::osservaIstruzioni({}); }
    ContaIstruzioni(const ContaIstruzioni&) = delete;
    ContaIstruzioni& operator=(const ContaIstruzioni&) = delete;

    qint64 totale() const { return totale_; }

    // The most frequent texts, each with its count per row of the run.
    void stampa(const char* titolo, int righe, int quanti = 25) const {
        std::fprintf(stderr, "%s: %lld statements, %.1f a row\n", titolo, static_cast<long long>(totale_),
                     righe > 0 ? double(totale_) / righe : 0.0);
        if (qEnvironmentVariableIntValue("SORVANE_BENCH_ISTRUZIONI") == 0) return;
        std::vector<std::pair<qint64, QString>> v;
        for (auto it = perTesto_.begin(); it != perTesto_.end(); ++it) v.emplace_back(it.value(), it.key());
        std::sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (size_t i = 0; i < v.size() && i < size_t(quanti); ++i)
            std::fprintf(stderr, "  %8lld (%.2f a row, %.1f ms) %s\n", static_cast<long long>(v[i].first),
                         righe > 0 ? double(v[i].first) / righe : 0.0,
                         double(tempi_.value(v[i].second)) / 1e6, qPrintable(v[i].second.left(200)));
        std::vector<std::pair<qint64, QString>> t;
        for (auto it = tempi_.begin(); it != tempi_.end(); ++it) t.emplace_back(it.value(), it.key());
        std::sort(t.begin(), t.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        std::fprintf(stderr, " the slowest (time to the next statement):\n");
        for (size_t i = 0; i < t.size() && i < 12; ++i)
            std::fprintf(stderr, "  %10.1f ms %8lld x %s\n", double(t[i].first) / 1e6,
                         static_cast<long long>(perTesto_.value(t[i].second)),
                         qPrintable(t[i].second.left(200)));
    }

  private:
    qint64 totale_ = 0;
    QHash<QString, qint64> perTesto_;
    QElapsedTimer orologio_;
    QHash<QString, qint64> tempi_;
    QString ultimo_;
    qint64 inizio_ = 0;
};

}  // namespace bench
