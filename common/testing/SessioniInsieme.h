#pragma once
// Several workstations at once in a test: each session opens its own connection
// with the given options and runs `lavoro` on it in a thread of its own; a
// failure it reports (false) or an exception it raises is added to the test's
// failures. Returns how many sessions' steps failed.

#include "common/db/Db.h"

#include <gtest/gtest.h>
#include <atomic>
#include <exception>
#include <functional>
#include <thread>
#include <vector>

namespace prova {

inline int SessioniInsieme(const db::ConnectionOptions& opzioni, int sessioni,
                           const std::function<int(db::Connection& c, int sessione)>& lavoro) {
    std::atomic<int> errori{0};
    std::vector<std::thread> fili;
    for (int s = 0; s < sessioni; ++s)
        fili.emplace_back([&, s] {
            try {
                auto cn = db::Connection::open(opzioni);
                errori += lavoro(*cn, s);
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
                ++errori;
            }
        });
    for (std::thread& t : fili) t.join();
    return errori.load();
}

}  // namespace prova
