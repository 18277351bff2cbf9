/*
 * Drives the entry's totals and withholding directly on a DocumentoPN, with no window and no
 * stored entry. Each test sets header fields, calls a total handler or CalcolaRitenuta, and reads
 * the results back from the same document. Later calls in a test build on the state left by
 * earlier ones, and a prompt answer is given before the call that may ask for it.
 */
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "journal_window/DocumentoPN.h"
#include "journal_window/tests/ImportoProva.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using prova::importo;

namespace {

// Totals and withholding read no table: no entity is needed.
class CalcolaRitenuta : public ::testing::Test {
  protected:
    testing_run::RunDiProva run_;
    UseScriptedPrompt prompt_;
    DocumentoPN doc_;
};

TEST_F(CalcolaRitenuta, TheDocumentTotalComesFirstThenTheOtherTotalIsOffered) {
    // No document total yet: the other two are emptied, whatever the answer.
    prompt_->answer(Answer::Yes);
    doc_.TotImpLasciato(importo("1000"), Amount(), Amount());
    EXPECT_EQ(doc_.TotImp, Amount());
    EXPECT_EQ(doc_.Testa.TotIVA, Amount());

    doc_.AggiornaTotali(Amount(), Amount(), importo("1220"));
    prompt_->answer(Answer::Yes);
    // Yes fills the other total with the remainder of the document total: 1220 - 1000 = 220.
    doc_.TotImpLasciato(importo("1000"), Amount(), importo("1220"));
    EXPECT_EQ(doc_.Testa.TotIVA, importo("220"));
    EXPECT_EQ(doc_.TotImp, importo("1000"));
    prompt_->answer(Answer::No);
    // The remainder would be 1220 - 200 = 1020, but after No the taxable total stays at 1000 and
    // the typed 200 is kept.
    doc_.TotIVALasciato(importo("1000"), importo("200"), importo("1220"));
    EXPECT_EQ(doc_.TotImp, importo("1000"));
    EXPECT_EQ(doc_.Testa.TotIVA, importo("200"));
}

TEST_F(CalcolaRitenuta, APensionFundContributionIsTakenOutOfANewEntryOnly) {
    doc_.flNuovo = true;
    doc_.FlIVA = true;
    doc_.Testa.FlRitenuta = true;
    doc_.Testa.CassaPrevidenza = importo("4");
    doc_.Testa.Ritenuta = importo("20");
    doc_.Testa.TotDoc = importo("1040");
    doc_.AggiornaTotali(importo("1040"), Amount(), importo("1040"));
    // The 1040 includes the 4% contribution: 1040 x 4 / 104 = 40. The withholding is then 20% of
    // the remaining 1000.
    EXPECT_EQ(doc_.Testa.TotCassa, importo("40"));
    EXPECT_EQ(doc_.Testa.TotImpRA, importo("1000"));
    EXPECT_EQ(doc_.Testa.TotRA, importo("200"));
    EXPECT_EQ(doc_.SaldoRA, Amount());

    // Being changed: a contribution of 0 stays 0.
    DocumentoPN modifica;
    modifica.flModifica = true;
    modifica.Testa = doc_.Testa;
    // The rates 4 and 20 come over with the copied header; only the contribution is cleared, so
    // the withholding falls on the whole 1040 (20% = 208).
    modifica.Testa.TotCassa = Amount();
    modifica.TotImp = importo("1040");
    modifica.CalcolaRitenuta();
    EXPECT_EQ(modifica.Testa.TotCassa, Amount());
    EXPECT_EQ(modifica.Testa.TotImpRA, importo("1040"));
    EXPECT_EQ(modifica.Testa.TotRA, importo("208"));
}

TEST_F(CalcolaRitenuta, WithoutARateTheTypedAmountStaysAndWithoutVatTheBalanceIsZero) {
    doc_.Testa.FlRitenuta = true;
    doc_.Testa.TotRA = importo("12.34");
    doc_.Testa.TotDoc = importo("500");
    doc_.ImponibileRARighe = importo("300");
    doc_.CalcolaRitenuta();
    EXPECT_EQ(doc_.Testa.TotRA, importo("12.34"));
    EXPECT_EQ(doc_.Testa.TotImpRA, importo("300"));  // from the rows while no taxable total is typed
    EXPECT_EQ(doc_.SaldoRA, Amount());
    doc_.FlIVA = true;
    doc_.CalcolaRitenuta();
    // Document total 500 less the 300 taken from the rows.
    EXPECT_EQ(doc_.SaldoRA, importo("200"));
}

}  // namespace
