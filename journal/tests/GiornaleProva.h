#pragma once
// An entity database of either kind for the journal engine's tests, year 2024,
// with short writers for entry headers, due-date rows, financial rows and
// order rows.

#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/testing/TestDb.h"

#include <gtest/gtest.h>
#include <memory>

namespace prova {

using namespace Qt::StringLiterals;

inline Amount euro(qint64 e) {
    return Amount::fromUnits(e);
}
inline QVariant v(const Amount& a) {
    return QVariant::fromValue(a);
}

class GiornaleProva : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<EnteProva>(GetParam(), 2024);
    }
    db::Connection& c() { return ente_->c(); }

    // An entry header of year `anno`.
    void testata(int num, const QDate& dataReg, int anno = 2024, const QDate& dataDoc = {}) {
        c().exec(
            u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, DataDoc, FlStampa, FlProvvis) "
            u"VALUES (?, ?, ?, ?, 0, 0)"_s,
            {anno, num, dataReg, dataDoc.isValid() ? QVariant(dataDoc) : QVariant()});
    }
    // A due-date row of item `partita` of party `cliFor`.
    void scadenza(int num, int cliFor, int partita, const QString& segno, const Amount& importo,
                  bool chiuso = false, int codice = 0, int anno = 2024) {
        c().exec(
            u"INSERT INTO PrimaNotaScad (Anno, NumReg, CliFor, Partita, Segno, Importo, FlChiuso, CodChiuso) "
            u"VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
            {anno, num, cliFor, partita, segno, v(importo), chiuso ? 1 : 0, codice});
    }

    std::unique_ptr<EnteProva> ente_;
};

}  // namespace prova
