/*
 * Sets up an entity for 2025 on the database kind given as the test parameter and puts a
 * generation list on the same connection, so what the writers insert is what the list reads. SetUp
 * has to run first, since c() and lista() dereference pointers that are empty until then. Tests
 * insert parties and assessments, let the list fill tmpPD and read it back with righe().
 */
#pragma once
// An entity of either kind, year 2025, today 02/06/2025, with short writers for
// parties, assessments and the country table, and the generation list on it.

#include "charts/tests/EnteProva.h"
#include "common/run/RunState.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "pagopa/ListaGenerazione.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace prova {

// Kept an aggregate so that tests can name just the fields that matter; such initializers must
// follow the declaration order. The defaults leave 100 to collect: 100 registered, nothing
// collected.
struct Accertamento {
    int numReg = 1;
    int cliFor = 1;
    Amount registrato = Amount::fromUnits(100);
    Amount riscosso{};
    QDate dataReg = QDate(2025, 3, 1);
    bool residuo = false;
    QString iuv{};
    QVariant idPagoPaRiga{};
    QString travaso{};
    QDate dataSca = QDate(2025, 12, 31);
    int titolo = 1, categoria = 2, capitolo = 3;
};

class ListaGenerazioneProva : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<EnteProva>(GetParam(), 2025);
        lista_ = std::make_unique<PagoPA::ListaGenerazione>(c());
        lista_->Anno = 2025;
        c().exec(u"INSERT INTO TabNazioni (CodISOA2, Descrizione) VALUES ('FR', 'Francia')"_s);
    }
    db::Connection& c() { return ente_->c(); }
    PagoPA::ListaGenerazione& lista() { return *lista_; }

    void parte(int codice, const QString& ragSoc, const QString& codFisc, const QString& provincia = u"RM"_s,
               const QString& idPaese = {}, const QString& nazione = {}, const QString& categoria = {}) {
        // Empty optional texts are stored as NULL, not as an empty string, so a party can really
        // lack a country or category.
        const auto nulla = [](const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); };
        c().exec(
            u"INSERT INTO CliFor (Codice, RagSoc, CodFisc, Indirizzo, Cap, Localita, Provincia, IdPaese, "
            u"Nazione, "
            u"Categoria, email) VALUES (?, ?, ?, 'Via Roma 1', '00100', 'Roma', ?, ?, ?, ?, 'a@b.it')"_s,
            {codice, ragSoc, codFisc, provincia, nulla(idPaese), nulla(nazione), nulla(categoria)});
    }
    void accertamento(const Accertamento& a) {
        c().exec(
            u"INSERT INTO Accertamenti (Anno, NumReg, FlResiduo, DataReg, Descrizione, CliFor, FlChiuso, "
            u"DataSca, "
            u"IUV, IdPagoPaRiga) VALUES (2025, ?, ?, ?, ?, ?, 0, ?, ?, ?)"_s,
            {a.numReg, a.residuo ? 1 : 0, a.dataReg, u"Quota %1"_s.arg(a.numReg), a.cliFor, a.dataSca,
             a.iuv.isEmpty() ? QVariant() : QVariant(a.iuv), a.idPagoPaRiga});
        c().exec(
            u"INSERT INTO AccertamentiRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, "
            u"Voce, "
            u"Registrato, Riscosso, Travaso) VALUES (2025, ?, 1, 'E', ?, ?, ?, 0, ?, ?, ?)"_s,
            {a.numReg, a.titolo, a.categoria, a.capitolo, qint64(a.registrato.raw()),
             qint64(a.riscosso.raw()), a.travaso.isEmpty() ? QVariant() : QVariant(a.travaso)});
    }
    // The rows of tmpPD as "reference amount" texts, in ID order.
    QStringList righe() {
        QStringList out;
        auto q = c().query(u"SELECT CodiceRiferimento, Importo FROM tmpPD ORDER BY ID"_s);
        while (q.next()) out << q.text(0) + u" "_s + q.amount(1).format();
        return out;
    }

    // Members are destroyed in reverse order: the list goes before the entity that owns its
    // connection.
    testing_run::RunDiProva run_;
    std::unique_ptr<EnteProva> ente_;
    std::unique_ptr<PagoPA::ListaGenerazione> lista_;
};

}  // namespace prova
