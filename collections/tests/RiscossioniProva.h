/*
 * Builds a new entity database for each test through EnteProva and gives derived suites one
 * connection, c(), on which the helpers insert their rows. SetUp must have created ente_ before a
 * helper runs, since c() dereferences it. The helpers write the tables with plain SQL, so a test
 * decides exactly what is stored. Rows are tied by numbers: an assessment row by NumReg and
 * Progressivo, a journal entry by its own NumReg, and registrazione() joins the two.
 */
#pragma once
// An entity of 2024 with two customers and a few assessments to collect:
//   customer 1 "Rossi Mario" (category "SOC", account 2.1.1 in the registry),
//   customer 2 "Bianchi Srl" (category "ALT", no account);
//   accounts 1.1.1 cash (kind C), 2.1.1 and 2.1.2 customers (FlagCF "C").
// Each test adds its assessments with accertamento().

#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "common/values/Amount.h"

#include <gtest/gtest.h>
#include <QDate>
#include <memory>

namespace prova {

using namespace Qt::StringLiterals;

// Takes whole euros, while Amount is built from cents: eur(30) is 3000 cents, that is 30.00.
inline Amount eur(qint64 e) {
    return Amount::fromCents(e * 100);
}

class RiscossioniProva : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        // The test can be skipped here, before ente_ exists, so a derived SetUp has to check
        // IsSkipped() before it touches c().
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<EnteProva>(GetParam(), 2024);
        c().exec(u"INSERT INTO Esercizi (Anno, Stato) VALUES (2024, 'A')"_s);
        c().exec(
            u"INSERT INTO CliFor (Codice, RagSoc, Categoria, Mastro, Conto, Partita) "
            u"VALUES (1, 'Rossi Mario', 'SOC', 2, 1, 1)"_s);
        c().exec(u"INSERT INTO CliFor (Codice, RagSoc, Categoria) VALUES (2, 'Bianchi Srl', 'ALT')"_s);
        conto(1, 1, u"Cassa"_s, u"C"_s, {});
        conto(2, 1, u"Crediti verso clienti"_s, u"P"_s, u"C"_s);
        conto(2, 2, u"Crediti verso soci"_s, u"P"_s, u"C"_s);
        Globale::Run().AnnoCorrente = 2024;
    }
    void TearDown() override { ente_.reset(); }

    db::Connection& c() { return ente_->c(); }

    // Conto is fixed at 1: the two numbers passed are Mastro and Partita. An empty flagCF is
    // stored as NULL.
    void conto(int mastro, int partita, const QString& descrizione, const QString& flag,
               const QString& flagCF) {
        c().exec(
            u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlagCF) "
            u"VALUES (?, 1, ?, ?, ?, ?)"_s,
            {mastro, partita, descrizione, flag, flagCF.isEmpty() ? QVariant() : QVariant(flagCF)});
    }
    // An assessment of 2024 with one row per (registered, collected) pair.
    void accertamento(int numReg, QVariant cliFor, std::initializer_list<std::pair<qint64, qint64>> righe,
                      QDate data = QDate(2024, 3, 1), QVariant numRegRes = {}, bool residuo = false) {
        c().exec(
            u"INSERT INTO Accertamenti (Anno, NumReg, NumRegRes, FlResiduo, DataReg, Descrizione, CliFor) "
            u"VALUES (2024, ?, ?, ?, ?, ?, ?)"_s,
            {numReg, numRegRes, residuo, data, QStringLiteral("Quota %1").arg(numReg), cliFor});
        // Incremented before use, so rows are numbered from 1 in list order: {{30, 0}, {70, 0}}
        // gives row 1 with 30.00 and row 2 with 70.00. An empty list leaves an assessment without
        // rows.
        int p = 0;
        for (const auto& [registrato, riscosso] : righe)
            c().exec(
                u"INSERT INTO AccertamentiRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, "
                u"Capitolo, Voce, Registrato, Riscosso, Travaso) VALUES (2024, ?, ?, 'E', 3, 1, 1, 0, ?, ?, ?)"_s,
                {numReg, ++p, QVariant::fromValue(eur(registrato)), QVariant::fromValue(eur(riscosso)),
                 QStringLiteral("T%1").arg(numReg)});
    }
    // The journal entry that recorded an assessment row on a payer account.
    void registrazione(int numReg, int accertamento, int progressivo, int cliFor, int partita) {
        // numReg is the number of the entry, not of the assessment. The amount is fixed at 100.00,
        // whatever the assessment row holds.
        c().exec(
            u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Descrizione) VALUES (2024, ?, ?, 'Acc.')"_s,
            {numReg, QDate(2024, 3, 1)});
        c().exec(
            u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, Segno, Importo, "
            u"CliFor) "
            u"VALUES (2024, ?, 1, 2, 1, ?, 'D', ?, ?)"_s,
            {numReg, partita, QVariant::fromValue(eur(100)), cliFor});
        c().exec(
            u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Accertamento, CliFor, AnnoA, ProgressivoA, "
            u"Importo) "
            u"VALUES (2024, ?, 1, ?, ?, 2024, ?, ?)"_s,
            {numReg, accertamento, cliFor, progressivo, QVariant::fromValue(eur(100))});
    }

    std::unique_ptr<EnteProva> ente_;
    UseScriptedPrompt prompt_;
};

}  // namespace prova
