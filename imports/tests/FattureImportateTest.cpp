// The steps the invoice importers share: where a new number stands in the
// register's sequence (stored documents of the kinds named and the run's own
// earlier ones), the write-off of a VAT difference of up to two cents, and the
// service of a row. Both kinds.

#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "imports/FattureImportate.h"
#include "invoices/claRicevute.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using FattureImportate::EsitoSequenza;

class FattureImportateTest : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        run_ = std::make_unique<testing_run::RunDiProva>();
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        // Stored: invoice 3 of 1 February and credit note 6 of 10 February, register 1.
        for (const auto& [tipo, numero, giorno] : {std::tuple{u"F"_s, 3, 1}, std::tuple{u"N"_s, 6, 10}}) {
            claRicevute t;
            t.Anno = 2025;
            t.Tipo = tipo;
            t.IvaReg = 1;
            t.NumReg = numero;
            t.DataReg = QDate(2025, 2, giorno);
            t.Inserisci();
        }
        ente_->c().exec(
            u"INSERT INTO TabPrestazioni (Codice, Descrizione, TipoPrestazione) VALUES ('SRV', 'Servizio', 'S')"_s);
    }
    std::unique_ptr<testing_run::RunDiProva> run_;
    std::unique_ptr<prova::EnteProva> ente_;
};

TEST_P(FattureImportateTest, TheSequenceOfANewNumber) {
    struct Caso {
        const char* nome;
        QString tipi;
        int numero;
        QDate data;
        Answer risposta;  // to the gap question, when asked
        EsitoSequenza esito;
        QString messaggio;  // Msg, or the question asked
    };
    const QDate febbraio(2025, 2, 20);
    const std::vector<Caso> casi{
        {"next number", u"'F'"_s, 4, febbraio, Answer::No, EsitoSequenza::Avanti, {}},
        {"number taken", u"'F'"_s, 3, febbraio, Answer::No, EsitoSequenza::Rifiutata,
         u"Esiste già la fattura nr. 3 in archivio per il registro selezionato!"_s},
        {"date before the last", u"'F'"_s, 4, QDate(2025, 1, 31), Answer::No, EsitoSequenza::Rifiutata,
         u"La fattura nr. 4 non è in sequenza temporale con le fatture precedenti!"_s},
        {"gap, No", u"'F'"_s, 5, febbraio, Answer::No, EsitoSequenza::No,
         u"La fattura nr. 5 non è in sequenza numerica! Continuo?"_s},
        {"gap, Yes", u"'F'"_s, 5, febbraio, Answer::Yes, EsitoSequenza::Avanti,
         u"La fattura nr. 5 non è in sequenza numerica! Continuo?"_s},
        // Credit notes count only when their kind is named.
        {"credit note counted", u"'F', 'N'"_s, 7, QDate(2025, 2, 5), Answer::No, EsitoSequenza::Rifiutata,
         u"La fattura nr. 7 non è in sequenza temporale con le fatture precedenti!"_s},
        {"credit note not counted", u"'F'"_s, 4, QDate(2025, 2, 5), Answer::No, EsitoSequenza::Avanti, {}},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        UseScriptedPrompt prompt;
        prompt->answer(k.risposta);
        QMap<int, QDate> precedenti;
        QString msg;
        EXPECT_EQ(FattureImportate::ControllaSequenza(ente_->c(), 2025, 1, k.tipi, k.numero, k.data,
                                                      u"fattura"_s, precedenti, msg),
                  k.esito);
        const bool domanda = k.messaggio.endsWith(u"Continuo?"_s);
        EXPECT_EQ(domanda ? prompt->last() : msg, k.messaggio);
        // Only a number that goes on joins the run's own.
        EXPECT_EQ(precedenti.contains(k.numero), k.esito == EsitoSequenza::Avanti);
    }
}

TEST_P(FattureImportateTest, TheRunsOwnNumbersCountAsStored) {
    UseScriptedPrompt prompt;
    QMap<int, QDate> precedenti{{4, QDate(2025, 3, 1)}};
    QString msg;
    EXPECT_EQ(FattureImportate::ControllaSequenza(ente_->c(), 2025, 1, u"'F'"_s, 4, QDate(2025, 3, 1),
                                                  u"Nota di credito "_s, precedenti, msg),
              EsitoSequenza::Rifiutata);
    EXPECT_EQ(msg, u"Esiste già la Nota di credito  nr. 4 in archivio per il registro selezionato!"_s);
    EXPECT_EQ(FattureImportate::ControllaSequenza(ente_->c(), 2025, 1, u"'F'"_s, 5, QDate(2025, 2, 28),
                                                  u"fattura"_s, precedenti, msg),
              EsitoSequenza::Rifiutata);
    EXPECT_EQ(msg, u"La fattura nr. 5 non è in sequenza temporale con le fatture precedenti!"_s);
}

TEST(FattureImportate, TheWriteOffOfAVatDifference) {
    const Amount aliquota = Amount::fromUnits(22);
    struct Caso {
        qint64 T, V;  // cents
        std::optional<qint64> rettifica;
    } casi[] = {
        {10000, 2200, 0},             // the VAT agrees
        {8198, 1803, -1},             // 18.04 computed: one cent written off, 81.97 gives 18.03
        {10000, 2202, std::nullopt},  // two cents, but no taxable amount gives 22.02
        {10000, 2300, std::nullopt},  // beyond two cents
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.T);
        const std::optional<Amount> r =
            FattureImportate::Rettifica(Amount::fromCents(k.T), Amount::fromCents(k.V), aliquota);
        ASSERT_EQ(r.has_value(), k.rettifica.has_value());
        if (r) {
            EXPECT_EQ(*r, Amount::fromCents(*k.rettifica));
        }
    }
}

TEST_P(FattureImportateTest, TheServiceOfARow) {
    QString msg;
    EXPECT_EQ(FattureImportate::Servizio(u" SRV "_s, u"ALTRO"_s, msg), u"SRV"_s);
    EXPECT_EQ(FattureImportate::Servizio({}, u"SRV"_s, msg), u"SRV"_s);
    EXPECT_FALSE(FattureImportate::Servizio(u"NO"_s, u"SRV"_s, msg));
    EXPECT_EQ(msg, u"Attenzione, prestazione 'NO' non inserita in tabella!"_s);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FattureImportateTest, SORVANE_BOTH_KINDS, KindName());

}  // namespace
