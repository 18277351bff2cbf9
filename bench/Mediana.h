#pragma once
// The median of a benchmark's per-round figures (each round's own ratio or time),
// the figure the benchmarks report; 0 when no round ran.

#include <algorithm>
#include <vector>

namespace bench {

inline double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace bench
