#pragma once
// The comparisons both update engines make: lists of column names told apart
// regardless of case, and versions compared part by part (major, minor, build).

#include <QStringList>
#include <tuple>

namespace aggiornamento {

inline bool ugualiSenzaCase(const QStringList& a, const QStringList& b) {
    if (a.size() != b.size()) return false;
    for (int i = 0; i < a.size(); ++i)
        if (a[i].compare(b[i], Qt::CaseInsensitive) != 0) return false;
    return true;
}

using PartiVersione = std::tuple<int, int, int>;

}  // namespace aggiornamento
