#pragma once
// The items of a keyed collection as references, for range loops over rows.

#include <ranges>

template <class C>
auto voci(C& collezione) {
    return collezione | std::views::transform([](auto& p) -> auto& { return *p; });
}
