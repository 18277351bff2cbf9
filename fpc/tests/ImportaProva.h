/*
 * Builds the entity half of an import test. SetUp creates a run, opens an entity database of the
 * kind given by the test parameter, resets the global entity and user, loads the fixed tables and
 * then inserts the codes, services, registers and accounts that the tests name. The database is
 * created first, since the later steps write to it or read from it through c(). The small helpers
 * then query either this database or the one held by fpc_, and parametri() points an import from
 * the second to the first.
 */
#pragma once
// The entity side of the continuing-education tests: an entity of 2025 with a
// cash account, the services (a fee service with VAT at 22 %, an exempt one, the
// stamp-duty service), the VAT codes, one customer VAT register, the outbox kind
// registered, and a stand-in database beside it.

#include "body/claEnte.h"
#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/TabelleFisse.h"
#include "common/testing/ControlloTransazioni.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "fpc/ImportaFPC.h"
#include "fpc/tests/FpcProva.h"

#include <gtest/gtest.h>

namespace prova {

class ImportaProva : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        // A skip here leaves SetUp before run_ and ente_ exist, so a derived fixture must test
        // IsSkipped() before it calls c().
        SORVANE_REQUIRE_KIND(GetParam());
        run_ = std::make_unique<testing_run::RunDiProva>();
        ente_ = std::make_unique<EnteProva>(GetParam(), 2025);
        // The entity is global state shared by the tests of one process, so it is put back to an
        // empty one each time.
        Globale::Ente() = claEnte();
        Globale::Run().UtenteCorrente.Nome = QStringLiteral("mario");
        Condivisa::CaricaTabelleFisse();
        // Rates are stored times 10000: 22 % is 220000. QUO alone also names a split-payment code,
        // SP.
        for (const char* sql : {
                 "INSERT INTO TabIvaCod (Codice, Descrizione, Tipo, Aliquota) VALUES ('22', 'Aliquota 22', "
                 "'I', "
                 "220000)",
                 "INSERT INTO TabIvaCod (Codice, Descrizione, Tipo, Aliquota) VALUES ('ES', 'Esente', 'E', "
                 "0)",
                 "INSERT INTO TabIvaCod (Codice, Descrizione, Tipo, Aliquota) VALUES ('SP', 'Split', 'P', "
                 "220000)",
                 "INSERT INTO TabPrestazioni (Codice, Descrizione, CodIVA, CodIVASP, TipoPrestazione) VALUES "
                 "('QUO', 'Quota', '22', 'SP', 'S')",
                 "INSERT INTO TabPrestazioni (Codice, Descrizione, CodIVA, TipoPrestazione) VALUES "
                 "('EVE', 'Evento', 'ES', 'S')",
                 "INSERT INTO TabPrestazioni (Codice, Descrizione, CodIVA, TipoPrestazione) VALUES "
                 "('BOL', 'Bollo', 'ES', 'B')",
                 "INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF) VALUES (3, 'Vendite', 'C')",
                 "INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF) VALUES (4, 'Acquisti', 'F')",
                 "INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, FlCassa) VALUES "
                 "(1, 5, 1, 'Cassa', 1)",
                 "INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, FlCassa) VALUES "
                 "(9, 9, 9, 'Ricavi', 0)",
             })
            c().exec(QString::fromUtf8(sql));
        RegistraChiamateFPC();
    }
    db::Connection& c() { return ente_->c(); }
    // Deleting first leaves one row per name, so a second call replaces the value.
    void parametro(const QString& nome, const QString& valore) {
        c().exec(QStringLiteral("DELETE FROM Abilitazioni WHERE Parametro = ?"), {nome});
        c().exec(QStringLiteral("INSERT INTO Abilitazioni (Parametro, Valore) VALUES (?, ?)"),
                 {nome, valore});
    }
    qint64 intero(const QString& sql, const QVariantList& b = {}) { return c().scalarInt(sql, b); }
    // Gives the first column of the first row, or a null string when no row matches.
    QString testo(const QString& sql, const QVariantList& b = {}) {
        db::Query q = c().query(sql, b);
        return q.next() ? q.text(0) : QString();
    }
    qint64 fpcIntero(const QString& sql) { return fpc_.c().scalarInt(sql); }
    ParametriImportaFPC parametri() {
        ParametriImportaFPC p;
        p.Percorso = fpc_.percorso();
        p.Mastro = 2;
        p.Conto = 1;
        p.Partita = 1;
        return p;
    }

    // Members are destroyed in reverse order, so the entity database goes before the run it was
    // opened under.
    std::unique_ptr<testing_run::RunDiProva> run_;
    std::unique_ptr<EnteProva> ente_;
    FpcProva fpc_;
    UsaControlloTransazioni controllo_;
};

}  // namespace prova
