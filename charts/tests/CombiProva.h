#pragma once
// What the tests of the code combos share: the texts of a combo's list, and a
// fixture over an entity database of either kind (year 2024).

#include "charts/tests/EnteProva.h"
#include "common/testing/AppDiProva.h"
#include "common/widgets/ComboRicerca.h"

#include <gtest/gtest.h>

namespace prova {

inline QStringList testi(const ComboRicerca& c) {
    QStringList t;
    for (int r = 0; r < c.combo()->righe(); ++r) t << c.combo()->itemText(r);
    return t;
}

class CombiKinds : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        if (GetParam() == DbKind::Server && !testing_db::pgServer()) {
            if (testing_db::underCi()) FAIL() << "PostgreSQL test server not configured under CI";
            GTEST_SKIP() << "no PostgreSQL test server";
        }
        ente_ = std::make_unique<EnteProva>(GetParam(), 2024);
    }
    db::Connection& c() { return ente_->c(); }
    std::unique_ptr<EnteProva> ente_;
};

}  // namespace prova
