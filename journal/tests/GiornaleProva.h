#pragma once
// An entity database of either kind for the journal engine's tests, year 2024,
// with short writers for entry headers, due-date rows, financial rows and
// order rows. A scripted prompt shown while a transaction is open fails the test.

#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/testing/ControlloTransazioni.h"
#include "common/testing/TestDb.h"
#include "parties/ChiamateAnagrafiche.h"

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
        // The member registers' kinds of call, as the program registers them.
        RegistraChiamateAnagrafiche();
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

    // An account row of entry `num` of 2024.
    void rigaConto(int num, int riga, int mastro, const QString& segno, const Amount& importo,
                   int cliFor = 0) {
        c().exec(
            u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, CliFor, Segno, "
            u"Importo) "
            u"VALUES (2024, ?, ?, ?, 1, 1, ?, ?, ?)"_s,
            {num, riga, mastro, cliFor != 0 ? QVariant(cliFor) : QVariant(), segno, v(importo)});
    }
    // A financial row of entry `num` of 2024 naming one document: "I" a
    // commitment row (AnnoI 2024, ProgressivoI = `prog`), "A" an assessment row,
    // "M" a payment order, "R" a collection order (of series 1).
    void rigaFin(int num, int riga, const QString& tipo, int numDoc, const Amount& importo, int cliFor = 0,
                 int prog = 1, const Amount& saldato = {}) {
        const QString cols = tipo == u"I"_s   ? u"Impegno, AnnoI, ProgressivoI"_s
                             : tipo == u"A"_s ? u"Accertamento, AnnoA, ProgressivoA"_s
                             : tipo == u"M"_s ? u"Mandato, AnnoM, SerieM"_s
                                              : u"Reversale, AnnoR, SerieR"_s;
        const int terzo = tipo == u"I"_s || tipo == u"A"_s ? prog : 1;
        c().exec(
            u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Importo, ImportoSaldato, CliFor, "_s + cols +
                u") VALUES (2024, ?, ?, ?, ?, ?, ?, 2024, ?)"_s,
            {num, riga, v(importo), v(saldato), cliFor != 0 ? QVariant(cliFor) : QVariant(), numDoc, terzo});
    }
    qint64 conta(const QString& sql, const QVariantList& binds = {}) { return c().scalarInt(sql, binds); }

    std::unique_ptr<EnteProva> ente_;
    // No scripted prompt of a journal test may be shown inside a transaction.
    UsaControlloTransazioni controlloTransazioni_;
};

}  // namespace prova
