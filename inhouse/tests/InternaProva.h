/*
 * Gives each database kind its own fixture run: a new entity database for working year 2025, with
 * the in-house switch on in the global entity. The helpers write their rows through the one
 * connection that ente_ owns. A derived fixture runs this SetUp first, then adds customers and
 * services, then contract lines, and keeps the ids that contratto returns. Those ids are the key
 * for colonna and for the tests' own updates.
 */
#pragma once
// An entity database of either kind for the in-house tests, in in-house mode,
// with helpers that write customers, services and contract lines.

#include "body/claEnte.h"
#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/testing/ControlloTransazioni.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "common/testing/TestoAtteso.h"

#include <gtest/gtest.h>
#include <memory>

class InternaKinds : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        // ente_ is still null here and c() dereferences it, so a derived SetUp checks IsSkipped()
        // before it uses the connection.
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        Globale::Ente().FlGestFendri = true;
    }
    db::Connection& c() { return ente_->c(); }
    void cliente(int codice, const QString& stato = {}) {
        db::RecordWriter w(c(), QStringLiteral("CliFor"));
        w.set(QStringLiteral("Codice"), codice)
            .set(QStringLiteral("RagSoc"), QStringLiteral("Cliente %1").arg(codice));
        if (!stato.isEmpty()) w.set(QStringLiteral("Stato"), stato);
        w.insert();
    }
    void prestazione(const QString& codice, const QString& tipo) {
        db::RecordWriter(c(), QStringLiteral("TabPrestazioni"))
            .set(QStringLiteral("Codice"), codice)
            .set(QStringLiteral("TipoPrestazione"), tipo)
            .insert();
    }
    // A contract line; Progressivo is its identity, as the contract tab sets it.
    qint64 contratto(int cliFor, int numero, const QString& prest, Amount prezzo, const QDate& inizio,
                     const QDate& fine, bool istat = false, int annoIstat = 0) {
        // Insert, reading back the id and setting Progressivo are committed together, so no
        // committed line lacks its identity. MAX(Id) is the new row because nothing else inserts
        // in between.
        db::Transaction t(c());
        db::RecordWriter w(c(), QStringLiteral("Contratti"));
        w.set(QStringLiteral("CliFor"), cliFor)
            .set(QStringLiteral("Contratto"), numero)
            .set(QStringLiteral("Prestazione"), prest)
            .set(QStringLiteral("Descrizione"), prest + QStringLiteral(" %1").arg(numero))
            .set(QStringLiteral("Prezzo"), QVariant::fromValue(prezzo))
            .set(QStringLiteral("DataInizio"), inizio)
            .set(QStringLiteral("DataFine"), fine)
            .set(QStringLiteral("FlISTAT"), istat);
        if (annoIstat) w.set(QStringLiteral("AnnoIstat"), annoIstat);
        w.insert();
        const qint64 id = c().scalarInt(QStringLiteral("SELECT MAX(Id) FROM Contratti"));
        c().exec(QStringLiteral("UPDATE Contratti SET Progressivo = Id WHERE Id = ?"), {id});
        t.commit();
        return id;
    }
    // A column name cannot be a bound parameter, so it is joined into the statement; only the id
    // is bound.
    Amount colonna(qint64 id, const QString& col) {
        return c().scalarAmount(
            QStringLiteral("SELECT ") + col + QStringLiteral(" FROM Contratti WHERE Id = ?"), {id});
    }

    testing_run::RunDiProva run_;
    UseScriptedPrompt prompt_;
    UsaControlloTransazioni controllo_;
    std::unique_ptr<prova::EnteProva> ente_;
};

// For literals known to parse, since the result is dereferenced at once. The point is the decimal
// mark: "0.35" is 35 cents.
inline Amount euro(const char* t) {
    return *Amount::parseC(QString::fromLatin1(t));
}
