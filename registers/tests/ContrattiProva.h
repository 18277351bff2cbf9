/*
 * Runs each derived test against an entity database of the kind passed as test parameter. SetUp
 * builds the entity and c() reaches its connection, so the writers can be used only once SetUp has
 * completed. They insert minimal rows, which the derived fixtures complete with parties and
 * updates.
 */
#pragma once
// An entity database of either kind for the contracts register's tests, year
// 2024, with writers of contracts, participants and commitments.

#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/db/Parametri.h"
#include "common/testing/ControlloTransazioni.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"

#include <gtest/gtest.h>
#include <memory>

namespace prova {

// The parsed value is dereferenced unchecked, so the text must be a valid amount with a decimal
// point, such as "1506.09".
inline Amount euro(const char* t) {
    return *Amount::parseC(QString::fromLatin1(t));
}

class ContrattiProva : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<EnteProva>(GetParam(), 2024);
    }
    db::Connection& c() { return ente_->c(); }
    // A cliFor of 0 is stored as NULL, giving a contract without a supplier. The returned IdCIG is
    // the key the tests use for later updates and child rows.
    int contratto(const QString& cig, int cliFor, const Amount& importo, const QString& cup = {},
                  bool chiuso = false) {
        db::RecordWriter w(c(), QStringLiteral("ContrattiCIG"));
        w.set(QStringLiteral("CIG"), cig)
            .set(QStringLiteral("CliFor"), cliFor != 0 ? QVariant(cliFor) : QVariant())
            .set(QStringLiteral("Importo"), QVariant::fromValue(importo))
            .set(QStringLiteral("FlChiuso"), chiuso);
        if (!cup.isEmpty()) w.set(QStringLiteral("CUP"), cup);
        return int(w.insert(QStringLiteral("IdCIG")));
    }
    // A commitment of 2024 carrying the CIG, with one row of the amount.
    void impegno(int numReg, const QString& cig, const Amount& importo, bool residuo = false,
                 const QDate& data = QDate(2024, 2, 1), int anno = 2024) {
        c().exec(QStringLiteral("INSERT INTO Impegni (Anno, NumReg, CIG, FlResiduo) VALUES (?, ?, ?, ?)"),
                 {anno, numReg, cig, residuo ? 1 : 0});
        c().exec(QStringLiteral("INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, DataImp, Impegnato) "
                                "VALUES (?, ?, 1, ?, ?)"),
                 {anno, numReg, data, QVariant::fromValue(importo)});
    }
    void parametro(const QString& nome, const QString& valore) {
        // A failed ASSERT leaves this helper alone; the calling test records the failure and
        // continues.
        ASSERT_TRUE(Parametri::ScriviParametro(nome, valore));
    }

    // Declared before controlloTransazioni_, hence destroyed after it.
    std::unique_ptr<EnteProva> ente_;
    UsaControlloTransazioni controlloTransazioni_;
};

}  // namespace prova
