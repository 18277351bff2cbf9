/*
 * Gives a test its own database of the requested kind, filled with fixed code tables, and helpers
 * that add customers and documents to it. A head takes two steps: documento() builds it in memory
 * and returns it for changes, then salva() inserts it. Rows go in separately through riga(), which
 * repeats the head's key, so the head is saved first. The database, the run state and the current
 * head belong to the fixture, while Globale::Ente() is global and is reset in SetUp.
 */
#pragma once
// An entity database of either kind for the sales documents' tests: VAT codes,
// services, customers, and short writers of document heads and rows that go
// through the record class.

#include "body/claEnte.h"
#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/db/Parametri.h"
#include "common/run/TabelleFisse.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/TestDb.h"
#include "invoices/claRicevute.h"

#include <gtest/gtest.h>
#include <memory>

namespace prova {

using namespace Qt::StringLiterals;

// The text must be one that parseC accepts, because its result is dereferenced at once.
inline Amount importo(const char* testo) {
    return *Amount::parseC(QString::fromLatin1(testo));
}

class RicevuteProva : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        run_ = std::make_unique<testing_run::RunDiProva>();
        ente_ = std::make_unique<EnteProva>(GetParam(), 2025);
        // A default record replaces whatever an earlier test left in the global one, such as a
        // changed FlGestFendri.
        Globale::Ente() = claEnte();
        Condivisa::CaricaTabelleFisse();
        // VAT codes: taxable 10% and 22%, split payment 22%, rate 0, exempt, excluded.
        for (const auto& [codice, aliquota, tipo] : {std::tuple{"10", 10, "N"},
                                                     {"22", 22, "N"},
                                                     {"SP", 22, "P"},
                                                     {"Z0", 0, "N"},
                                                     {"ES", 0, "E"},
                                                     {"X1", 0, "X"}})
            c().exec(u"INSERT INTO TabIvaCod (Codice, Descrizione, Aliquota, Tipo) VALUES (?, ?, ?, ?)"_s,
                     {QString::fromLatin1(codice), u"IVA "_s + QString::fromLatin1(codice) + u"  "_s,
                      QVariant::fromValue(Amount::fromUnits(aliquota)), QString::fromLatin1(tipo)});
        // Services: the stamp duty billed as a service ("B"), and a plain one.
        c().exec(
            u"INSERT INTO TabPrestazioni (Codice, Descrizione, TipoPrestazione) VALUES ('BOL', 'Bollo', "
            u"'B')"_s);
        c().exec(
            u"INSERT INTO TabPrestazioni (Codice, Descrizione, TipoPrestazione) VALUES ('SRV', 'Servizio', "
            u"'S')"_s);
    }
    db::Connection& c() { return ente_->c(); }

    // A customer; empty texts are stored Null.
    void cliente(int codice, const QString& ragSoc, const QString& piva = {}, const QString& cf = {},
                 const QString& provincia = {}, const QVariant& ufficio = {}, bool soggettoFPA = false) {
        // Applied to piva, cf and provincia. The office code is bound as the caller gives it, so a
        // test can choose between Null, the default, and an empty text.
        auto nullo = [](const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); };
        c().exec(
            u"INSERT INTO CliFor (Codice, RagSoc, PIVA, CodFisc, Provincia, CodiceUfficioFPA, SoggettoFPA) "
            u"VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
            {codice, ragSoc, nullo(piva), nullo(cf), nullo(provincia), ufficio, soggettoFPA ? 1 : 0});
    }

    // A document head of the working year.
    claRicevute& documento(const QString& tipo, int ivaReg, int numReg, const QDate& data = QDate(2025, 3, 1),
                           int cliFor = 0) {
        // Replaces the previous head, so a reference returned earlier is no longer valid, and a
        // head not yet saved is lost.
        testa_ = std::make_unique<claRicevute>();
        testa_->Anno = 2025;
        testa_->Tipo = tipo;
        testa_->IvaReg = ivaReg;
        testa_->NumReg = numReg;
        testa_->DataReg = data;
        testa_->CliFor = cliFor;
        return *testa_;
    }
    void salva() { testa_->Inserisci(); }

    // No row number is set here, yet two calls with the same key give two rows. The current head
    // is not consulted: the key comes from the arguments and the fixed year 2025.
    void riga(const QString& tipo, int ivaReg, int numReg, const Amount& imp, const QString& codIVA,
              const QString& codice = {}, const Amount& storno = {}) {
        RigaRicevuta r;
        r.Anno = 2025;
        r.Tipo = tipo;
        r.IvaReg = ivaReg;
        r.NumReg = numReg;
        r.Importo = imp;
        r.StornoImporto = storno;
        r.CodIVA = codIVA;
        r.Codice = codice;
        r.Descrizione = u"Riga"_s;
        claRicevute::InserisciRiga(c(), r);
    }

  private:
    // Members are destroyed from the last to the first, so the head goes before the database and
    // the database before the run state.
    std::unique_ptr<testing_run::RunDiProva> run_;
    std::unique_ptr<EnteProva> ente_;
    std::unique_ptr<claRicevute> testa_;
};

}  // namespace prova
