#pragma once
// An entity database of either kind for the commitment records' tests, with
// short writers for headers, rows, journal entries, orders and receipts (rows
// and orders written by hand get their chapter totals rebuilt, as after a bulk
// write).

#include "body/claEnte.h"
#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/db/TotaliCapitolo.h"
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

class ImpAccProva : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<EnteProva>(GetParam(), 2025);
    }
    db::Connection& c() { return ente_->c(); }

    // A header of Impegni or Accertamenti.
    void testa(const QString& tabella, int anno, int num, bool residuo = false,
               const QDate& data = QDate(2025, 1, 10), QVariant numRegRes = {}) {
        c().exec(
            u"INSERT INTO "_s + tabella +
                u" (Anno, NumReg, NumRegRes, FlResiduo, DataReg, Descrizione, FlChiuso) VALUES (?, ?, ?, ?, ?, 'T', 0)"_s,
            {anno, num, numRegRes, residuo, data});
    }
    // A row of ImpegniRighe (amounts: committed, liquidated, ordered, paid).
    void riga(const QString& tabella, int anno, int num, int prog, const Amount& importo,
              const QDate& data = QDate(2025, 1, 10), const Amount& secondo = {}, const Amount& terzo = {},
              const Amount& quarto = {}, bool chiuso = false) {
        const bool imp = tabella == u"ImpegniRighe"_s;
        c().exec(
            u"INSERT INTO "_s + tabella +
                u" (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, "_s +
                (imp ? u"DataImp, Impegnato, Liquidato, Ordinato, Pagato"_s
                     : u"DataAcc, Accertato, Registrato, Riscosso, Versato"_s) +
                u", FlChiuso) VALUES (?, ?, ?, ?, 1, 1, 1, 1, ?, ?, ?, ?, ?, ?)"_s,
            {anno, num, prog, imp ? u"U"_s : u"E"_s, data, QVariant::fromValue(importo),
             QVariant::fromValue(secondo), QVariant::fromValue(terzo), QVariant::fromValue(quarto), chiuso});
        // Written by hand, as a bulk write: the chapter totals rebuilt.
        TotaliCapitolo::Ricostruisci(c());
    }
    // A journal entry with one financial row per amount on a commitment (I) or
    // assessment (A) row, optionally settling a payment order.
    void primaNota(int num, const QDate& data, const QString& lato, int anno, int numero, int prog,
                   const QList<Amount>& importi, QVariant mandato = {}) {
        c().exec(u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg) VALUES (2025, ?, ?)"_s, {num, data});
        int r = 0;
        for (const Amount& a : importi) {
            const bool imp = lato == u"I"_s;
            c().exec(
                u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Importo, AnnoI, Impegno, ProgressivoI, "
                u"AnnoA, "
                "Accertamento, ProgressivoA, AnnoM, SerieM, Mandato) VALUES (2025, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                {num, ++r, QVariant::fromValue(a), imp ? QVariant(anno) : QVariant(),
                 imp ? QVariant(numero) : QVariant(), imp ? QVariant(prog) : QVariant(),
                 imp ? QVariant() : QVariant(anno), imp ? QVariant() : QVariant(numero),
                 imp ? QVariant() : QVariant(prog), mandato.isNull() ? QVariant() : QVariant(2025),
                 mandato.isNull() ? QVariant() : QVariant(1), mandato});
        }
    }
    // A payment order of series 1 with rows on commitment rows (anno, numero, prog, importo).
    struct RigaMandato {
        int anno, numero, prog;
        Amount importo;
    };
    void mandato(int num, const QDate& data, const QList<RigaMandato>& righe) {
        c().exec(u"INSERT INTO Mandati (Anno, Serie, NumReg, DataReg) VALUES (2025, 1, ?, ?)"_s, {num, data});
        for (const RigaMandato& m : righe)
            c().exec(
                u"INSERT INTO MandatiRighe (Anno, Serie, NumReg, Importo, AnnoI, Impegno, "
                u"ProgressivoI) "
                "VALUES (2025, 1, ?, ?, ?, ?, ?)"_s,
                {num, QVariant::fromValue(m.importo), m.anno, m.numero, m.prog});
        TotaliCapitolo::Ricostruisci(c());
    }

    std::unique_ptr<EnteProva> ente_;
};

}  // namespace prova
