#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "journal_window/DocumentoPN.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

Amount a(const char* t) {
    return *Amount::parseC(QString::fromLatin1(t));
}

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
    doc_.TotImpLasciato(a("1000"), Amount(), Amount());
    EXPECT_EQ(doc_.TotImp, Amount());
    EXPECT_EQ(doc_.Testa.TotIVA, Amount());

    doc_.AggiornaTotali(Amount(), Amount(), a("1220"));
    prompt_->answer(Answer::Yes);
    doc_.TotImpLasciato(a("1000"), Amount(), a("1220"));
    EXPECT_EQ(doc_.Testa.TotIVA, a("220"));
    EXPECT_EQ(doc_.TotImp, a("1000"));
    prompt_->answer(Answer::No);
    doc_.TotIVALasciato(a("1000"), a("200"), a("1220"));
    EXPECT_EQ(doc_.TotImp, a("1000"));
    EXPECT_EQ(doc_.Testa.TotIVA, a("200"));
}

TEST_F(CalcolaRitenuta, APensionFundContributionIsTakenOutOfANewEntryOnly) {
    doc_.flNuovo = true;
    doc_.FlIVA = true;
    doc_.Testa.FlRitenuta = true;
    doc_.Testa.CassaPrevidenza = a("4");
    doc_.Testa.Ritenuta = a("20");
    doc_.Testa.TotDoc = a("1040");
    doc_.AggiornaTotali(a("1040"), Amount(), a("1040"));
    EXPECT_EQ(doc_.Testa.TotCassa, a("40"));
    EXPECT_EQ(doc_.Testa.TotImpRA, a("1000"));
    EXPECT_EQ(doc_.Testa.TotRA, a("200"));
    EXPECT_EQ(doc_.SaldoRA, Amount());

    // Being changed: a contribution of 0 stays 0.
    DocumentoPN modifica;
    modifica.flModifica = true;
    modifica.Testa = doc_.Testa;
    modifica.Testa.TotCassa = Amount();
    modifica.TotImp = a("1040");
    modifica.CalcolaRitenuta();
    EXPECT_EQ(modifica.Testa.TotCassa, Amount());
    EXPECT_EQ(modifica.Testa.TotImpRA, a("1040"));
    EXPECT_EQ(modifica.Testa.TotRA, a("208"));
}

TEST_F(CalcolaRitenuta, WithoutARateTheTypedAmountStaysAndWithoutVatTheBalanceIsZero) {
    doc_.Testa.FlRitenuta = true;
    doc_.Testa.TotRA = a("12.34");
    doc_.Testa.TotDoc = a("500");
    doc_.ImponibileRARighe = a("300");
    doc_.CalcolaRitenuta();
    EXPECT_EQ(doc_.Testa.TotRA, a("12.34"));
    EXPECT_EQ(doc_.Testa.TotImpRA, a("300"));  // from the rows while no taxable total is typed
    EXPECT_EQ(doc_.SaldoRA, Amount());
    doc_.FlIVA = true;
    doc_.CalcolaRitenuta();
    EXPECT_EQ(doc_.SaldoRA, a("200"));
}

}  // namespace
