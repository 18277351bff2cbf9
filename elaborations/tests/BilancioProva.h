/*
 * Gives the year-end tests a filled database, short helpers to post into it and readers that
 * return the journal as plain strings to compare. SetUp opens an entity of the kind named by the
 * test parameter, then adds the years, the suppliers, the chart and four entries. The helpers
 * write with direct SQL, so the starting data does not depend on the classes under test. They all
 * go through the connection owned by ente_ and can be used only between SetUp and TearDown. A
 * derived SetUp calls this one first and stops if the test was skipped.
 */
#pragma once
// An entity of 2024 and 2025 with a small chart and the year 2024 posted: costs
// and revenues whose result (100.00) is already carried to equity, a cash
// account, and a supplier account moved for suppliers 12 and 13. The balances
// of 2024 before closing:
//   1.1.1 cash (A)          debit  500.00
//   2.1.1 suppliers (P)     credit 250.00 supplier 12, credit 150.00 supplier 13
//   6.1.1 equity (P)        credit 100.00
//   3.1.1 costs (C)         debit  300.00
//   4.1.1 revenues (R)      credit 400.00
//   5.1.1 result (C)        debit  100.00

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

// Takes whole euros: eur(600) is 60000 cents.
inline Amount eur(qint64 e) {
    return Amount::fromCents(e * 100);
}

class BilancioProva : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<EnteProva>(GetParam(), 2024);
        for (int anno : {2024, 2025})
            c().exec(u"INSERT INTO Esercizi (Anno, Stato) VALUES (?, 'A')"_s, {anno});
        for (int cf : {12, 13})
            c().exec(u"INSERT INTO CliFor (Codice, RagSoc) VALUES (?, ?)"_s,
                     {cf, QStringLiteral("Fornitore %1").arg(cf)});
        conto(1, u"A"_s, u"Cassa"_s);
        conto(2, u"P"_s, u"Fornitori"_s, u"F"_s);
        conto(3, u"C"_s, u"Costi"_s);
        conto(4, u"R"_s, u"Ricavi"_s);
        conto(5, u"C"_s, u"Risultato d'esercizio"_s);
        conto(6, u"P"_s, u"Patrimonio netto"_s);
        // Cash ends at 500 debit: 300 out here, then 400 in with entry 2 and 400 with entry 4. The
        // four entries take numbers 1 to 4, so the first one a test adds through the program gets
        // 5.
        scrittura(2024, 1, {{3, u"D"_s, 300, 0}, {1, u"A"_s, 300, 0}});
        scrittura(2024, 2, {{1, u"D"_s, 400, 0}, {4, u"A"_s, 400, 0}});
        // Carries the result to equity: revenues 400 less costs 300 leave 100. Without this entry
        // the closing is refused.
        scrittura(2024, 3, {{5, u"D"_s, 100, 0}, {6, u"A"_s, 100, 0}});
        scrittura(2024, 4, {{1, u"D"_s, 400, 0}, {2, u"A"_s, 250, 12}, {2, u"A"_s, 150, 13}});
        // The year is global state; a derived fixture that works on the opening moves it to 2025
        // afterwards.
        Globale::Run().AnnoCorrente = 2024;
    }
    void TearDown() override { ente_.reset(); }

    db::Connection& c() { return ente_->c(); }

    // Conto and Partita are fixed at 1, so the Mastro alone identifies an account in these tests.
    // An empty flagCF is stored as NULL, for an account that takes no party.
    void conto(int mastro, const QString& flag, const QString& descrizione, const QString& flagCF = {}) {
        c().exec(
            u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlagCF) "
            u"VALUES (?, 1, 1, ?, ?, ?)"_s,
            {mastro, descrizione, flag, flagCF.isEmpty() ? QVariant() : QVariant(flagCF)});
    }
    struct Riga {
        int mastro;
        QString segno;
        qint64 euro;
        int cliFor;
    };
    // Dates the entry 1 June and numbers its rows from 1. The caller must pass a free number and
    // rows that balance, as nothing is checked here. Without a causal the column is NULL, and the
    // readers below, which filter by causal, do not see the entry.
    void scrittura(int anno, int numReg, std::initializer_list<Riga> righe, const QString& causale = {}) {
        c().exec(
            u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Causale, Descrizione) "
            u"VALUES (?, ?, ?, ?, 'Movimento')"_s,
            {anno, numReg, QDate(anno, 6, 1), causale.isEmpty() ? QVariant() : QVariant(causale)});
        int n = 0;
        for (const Riga& r : righe)
            c().exec(
                u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, Segno, Importo, "
                u"CliFor) VALUES (?, ?, ?, ?, 1, 1, ?, ?, ?)"_s,
                {anno, numReg, ++n, r.mastro, r.segno, QVariant::fromValue(eur(r.euro)),
                 r.cliFor ? QVariant(r.cliFor) : QVariant()});
    }
    // Counts entries, not rows: a posting of two rows gives 1.
    qint64 conta(const QString& causale, int anno) {
        return c().scalarInt(u"SELECT COUNT(*) FROM PrimaNotaTesta WHERE Causale = ? AND Anno = ?"_s,
                             {causale, anno});
    }
    QString stato(int anno) {
        return c().scalar(u"SELECT Stato FROM Esercizi WHERE Anno = ?"_s, {anno}).toString();
    }
    // The rows of the entries of a causal in a year: "numreg riga mastro segno importo clifor".
    QStringList righe(const QString& causale, int anno) {
        // Ordering by entry and then row makes the list comparable as it stands. A missing party
        // is NULL in the table and shows as 0.
        db::Query q = c().query(
            u"SELECT R.NumReg, R.Riga, R.Mastro, R.Segno, R.Importo, R.CliFor FROM PrimaNotaRighe R "
            u"INNER JOIN PrimaNotaTesta T ON T.Anno = R.Anno AND T.NumReg = R.NumReg "
            u"WHERE T.Causale = ? AND T.Anno = ? ORDER BY R.NumReg, R.Riga"_s,
            {causale, anno});
        QStringList l;
        while (q.next())
            l << QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(q.value(u"NumReg"_s).toInt())
                     .arg(q.value(u"Riga"_s).toInt())
                     .arg(q.value(u"Mastro"_s).toInt())
                     .arg(q.value(u"Segno"_s).toString())
                     .arg(q.amount(u"Importo"_s).toString())
                     .arg(q.value(u"CliFor"_s).toInt());
        return l;
    }
    // One text per entry in number order, so the list also shows how many entries there are and
    // which came first.
    QStringList descrizioni(const QString& causale, int anno) {
        db::Query q = c().query(
            u"SELECT Descrizione FROM PrimaNotaTesta WHERE Causale = ? AND Anno = ? ORDER BY NumReg"_s,
            {causale, anno});
        QStringList l;
        while (q.next()) l << q.value(u"Descrizione"_s).toString();
        return l;
    }

    UseScriptedPrompt prompt_;
    std::unique_ptr<EnteProva> ente_;
};

}  // namespace prova
