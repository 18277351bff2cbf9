/*
 * Feeds rows to the journal entry document and checks which ones its row check refuses, which it
 * stores and what text the prompt shows. A test first sets the global flags, parameters or heading
 * fields the check depends on, then enters a row and compares the outcome with the last prompt.
 * Refusal also leaves a mark in MarcaRighe, which the tests follow until it is empty again. The
 * budget test replaces the ledger service with a fake whose figures it chooses.
 */
#include "common/db/Parametri.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/testing/ServiziDiProva.h"
#include "journal_window/tests/PNProva.h"

using namespace Qt::StringLiterals;
using prova::importo;

namespace {

class ControllaRigaPN : public prova::PNProva {};

TEST_P(ControllaRigaPN, ACostRowWithoutActivityIsRefusedUnderSeparateAccounting) {
    Globale::Esercizio().GestSep = true;
    riga(prova::kCosto, "D", "10");
    EXPECT_FALSE(riuscita());
    EXPECT_EQ(prompt_->last(),
              u"Attenzione, la riga contiene errori:\r\nManca l'attività per la contabilità separata\r\n"_s);
    EXPECT_EQ(doc().MarcaRighe, DocumentoPN::kErrore);
    // No new row until the refused one passes or is cancelled.
    EXPECT_FALSE(doc().Righe.addRow(0).isValid());
    doc().Righe.cancelRow(doc().Righe.topRow(0));
    EXPECT_TRUE(doc().MarcaRighe.isEmpty());

    // A balance-sheet row needs no activity; a cost row with one passes.
    riga(prova::kPatrimonio, "D", "10");
    EXPECT_TRUE(riuscita());
    riga(prova::kCosto, "A", "10", "", {{u"CodSep"_s, 1}});
    EXPECT_TRUE(riuscita());
    EXPECT_TRUE(doc().MarcaRighe.isEmpty());
}

TEST_P(ControllaRigaPN, MissingValuesAreListedTogether) {
    GridRow r = doc().Righe.addRow(0);
    // Only FlagCF is written, so account, sign, amount and customer/supplier are all missing; the
    // single prompt must list the four in this order.
    ASSERT_EQ(r.write(u"FlagCF"_s, u"F"_s, GridWrite::WithEvents), GridWriteResult::Stored);
    EXPECT_FALSE(doc().Righe.updateRow(r));
    EXPECT_EQ(prompt_->last(),
              u"Attenzione, la riga contiene errori:\r\nManca il conto\r\nManca il segno\r\n"
              u"Manca l'importo\r\nManca l'anagrafica Cliente/Fornitore\r\n"_s);
    // A new row starts with both flags false.
    EXPECT_FALSE(r.value(u"FlMovFin"_s).toBool());
    EXPECT_FALSE(r.value(u"FlVarRes"_s).isNull());
    EXPECT_EQ(r.tag().toString(), DocumentoPN::kNuovo);
}

TEST_P(ControllaRigaPN, TheFinancialMovementFollowsTheCausal) {
    struct Caso {
        const char* causale;
        bool impegniCoGe;
        bool muove;
    };
    // GP appears twice because its result depends on ImpegniCoGe: it moves with the parameter at 0
    // and does not with it at 1.
    for (const Caso& c : {Caso{"FA", false, true}, Caso{"SO", false, false}, Caso{"GP", false, true},
                          Caso{"GP", true, false}, Caso{"ST", true, false}}) {
        SCOPED_TRACE(std::string(c.causale) + (c.impegniCoGe ? " ImpegniCoGe" : ""));
        ASSERT_TRUE(Parametri::ScriviParametro(u"ImpegniCoGe"_s, c.impegniCoGe ? u"1"_s : u"0"_s));
        doc().CreaRecordsetRighe();  // the parameter is read once per entry
        doc().Testa.Causale = QString::fromLatin1(c.causale);
        EXPECT_EQ(doc().MovimentoFinanziario(true), c.muove);
        // The check clears the row's flag (so no financial account is asked for).
        GridRow r = riga(prova::kCosto, "D", "10", "", {{u"FlMovFin"_s, true}});
        // The row asks for a financial movement but names no financial account. It is therefore
        // refused where the causal moves, and stored with FlMovFin cleared where it does not.
        EXPECT_EQ(riuscita(), c.muove ? false : true) << prompt_->last().toStdString();
        if (c.muove)
            EXPECT_EQ(
                prompt_->last(),
                u"Attenzione, la riga contiene errori:\r\nManca il conto della contabilità finanziaria\r\n"_s);
        else
            EXPECT_FALSE(r.value(u"FlMovFin"_s).toBool());
        // A refused row leaves its mark behind, so it is emptied before the next case.
        doc().MarcaRighe.clear();
    }
    Globale::Run().FlCoGe = true;
    doc().Testa.Causale = u"FA"_s;
    EXPECT_FALSE(doc().MovimentoFinanziario(true));
}

TEST_P(ControllaRigaPN, ARowBeyondTheEconomicBudgetIsStoredAfterTheWarning) {
    ASSERT_TRUE(Parametri::ScriviParametro(u"ControllaPreventivoEconomico"_s, u"1"_s));
    // Without the ledgers in the build: no warning.
    riga(prova::kCosto, "D", "10");
    EXPECT_TRUE(riuscita());
    EXPECT_TRUE(prompt_->shown().empty());

    auto bilanci = std::make_shared<testing_servizi::Bilanci>();
    std::vector<int> numeri;
    // The lambda holds numeri by reference and records the entry number passed at each budget
    // lookup.
    bilanci->preventivo = [&](const QString& flag, int m, int c, int p, int numReg) {
        EXPECT_EQ(flag, u"C"_s);
        // Account 60.1.1 packs to 60 * 10000 + 1 * 100 + 1 = 600101.
        EXPECT_EQ(m * 10000 + c * 100 + p, 60'01'01);
        numeri.push_back(numReg);
        return std::optional<PreventivoEconomicoConto>(
            PreventivoEconomicoConto{importo("100"), importo("50"), importo("30")});
    };
    Servizi::InUso<ServiziBilanci> uso(bilanci);
    riga(prova::kCosto, "D", "20");  // residual 20: fits
    EXPECT_TRUE(prompt_->shown().empty());
    // With 100 - 50 - 30 = 20 left, one cent more is enough to trigger the warning, yet the row is
    // still stored.
    riga(prova::kCosto, "D", "20.01");
    EXPECT_TRUE(riuscita());
    EXPECT_EQ(prompt_->last(),
              u"Attenzione, il totale preventivato sulla Partita è inferiore al totale registrato!"_s);
    // Changing entry 12 leaves its own rows out of the posted total.
    doc().flNuovo = false;
    doc().flModifica = true;
    doc().Testa.NumReg = 12;
    riga(prova::kCosto, "A", "5");
    // The first row was checked before the fake was in use, so three lookups remain: 0 for the two
    // rows of the new entry, 12 for the changed one.
    EXPECT_EQ(numeri, (std::vector<int>{0, 0, 12}));
}

// The TEST_P bodies get their parameter here, so each runs once per value of SORVANE_BOTH_KINDS.
INSTANTIATE_TEST_SUITE_P(Kinds, ControllaRigaPN, SORVANE_BOTH_KINDS, KindName());

}  // namespace
