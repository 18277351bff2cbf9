/*
 * Exercises the rows page of the entry window on a document that the tests fill in directly. A
 * test sets the header first, because the VAT settings and the causale decide how the rows behave,
 * and builds frmDettaglio on that document. The page then answers the events of the document's
 * grids, so it has to exist before the row or key it is meant to react to. Results are read from
 * the page's fields, from the grid columns and from the availability pop-up, which is a single
 * shared instance.
 */
#include "budget/frmPrevImpAcc.h"
#include "common/testing/AppDiProva.h"
#include "common/values/TestoEuro.h"
#include "common/widgets/Grid.h"
#include "journal_window/frmDettaglio.h"
#include "journal_window/tests/PNProva.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;
using prova::importo;

namespace {

class frmDettaglioTest : public prova::PNProva {
  protected:
    // The application is made first because the tests build widgets. No skip check is needed, as
    // nothing follows the base SetUp().
    void SetUp() override {
        testing_app::assicuraApplicazione();
        PNProva::SetUp();
    }
};

TEST_P(frmDettaglioTest, ThePageShowsTheTotalsAndTheSplitPaymentColumnWhileAnyRowNeedsIt) {
    registrazioneIVA("F");
    doc().Testa.Causale = u"SO"_s;  // the cost account moves no financial account here
    frmDettaglio f(doc());
    int aggiornato = 0;
    QObject::connect(&f, &frmDettaglio::Aggiornato, [&] { ++aggiornato; });
    f.MostraColonneRighe();
    riga(prova::kCosto, "D", "100", "SP");
    riga(prova::kCosto, "D", "50", "22");  // displayed last, without split payment
    EXPECT_GT(aggiornato, 0);
    // The first row keeps the column in view although the last one displayed does not need it: all
    // the rows count, not the current one.
    EXPECT_FALSE(doc().RigheIVA.columnHidden(0, u"ImpostaSP"_s));
    // 100 + 50 + 11 = 161. The 22% on the second row is in the total, while the VAT of the split
    // payment row is left out.
    EXPECT_EQ(f.findChild<QLineEdit*>(u"txtTotDoc"_s)->text(), Globale::TestoEuro(importo("161")));
    EXPECT_FALSE(f.findChild<QLineEdit*>(u"txtTotImp"_s)->isEnabled());

    // Only normal codes: the column goes.
    doc().CreaRecordsetRighe();
    riga(prova::kCosto, "D", "50", "22");
    EXPECT_TRUE(doc().RigheIVA.columnHidden(0, u"ImpostaSP"_s));
    // A description typed with no account behind it is not kept.
    GridRow r = doc().Righe.addRow(0);
    // The write runs the grid's events, and it is there that a description without an account is
    // refused.
    EXPECT_EQ(r.write(u"DesPdcEP"_s, u"banca"_s, GridWrite::WithEvents), GridWriteResult::Refused);
}

TEST_P(frmDettaglioTest, TheSideOfTheVatPartyRowTakesNoKey) {
    registrazioneIVA("F");
    doc().Testa.CliFor = 3;
    doc().AggiungiRigaAnagrafica();
    frmDettaglio f(doc());
    // A handler cancels a key by setting keyAscii to 0. The row added by AggiungiRigaAnagrafica()
    // has its side fixed, so even a valid 'D' is cancelled.
    GridKeyPress k{doc().Righe.topRow(0), u"Segno"_s, 'D', QString(), 0, 0};
    doc().Righe.events().editKeyPress(k);
    EXPECT_EQ(k.keyAscii, 0);
    GridRow altra = doc().Righe.addRow(0);
    GridKeyPress a{altra, u"Segno"_s, 'a', QString(), 0, 0};
    doc().Righe.events().editKeyPress(a);
    // On an ordinary row the key passes, turned into a capital.
    EXPECT_EQ(a.keyAscii, int('A'));
}

TEST_P(frmDettaglioTest, TheRowCheckClosesTheAvailabilityPopUp) {
    ente_->c().exec(
        u"INSERT INTO Abilitazioni (Parametro, Valore) VALUES ('ControllaPreventivoEconomico', '1')"_s);
    doc().Testa.Causale = u"SO"_s;  // the cost account moves no financial account here
    frmDettaglio f(doc());
    // The same instance the page closes, which is why the test can show it here and watch it
    // disappear.
    frmPrevImpAcc& p = frmPrevImpAcc::Istanza();
    p.show();
    ASSERT_TRUE(p.isVisible());
    riga(prova::kCosto, "D", "100");
    ASSERT_TRUE(riuscita());
    EXPECT_FALSE(p.isVisible());
    // A row refused by its check closes it too.
    p.show();
    // Only the Mastro is filled in, so the account is incomplete and updateRow() refuses the row.
    GridRow r = doc().Righe.addRow(0);
    (void)r.write(u"Mastro"_s, prova::kCosto.m, GridWrite::WithEvents);
    EXPECT_FALSE(doc().Righe.updateRow(r));
    EXPECT_FALSE(p.isVisible());
    // The shared pop-up would outlive the test, so it is unloaded here; p must not be used after
    // this.
    frmPrevImpAcc::Scarica();
}

INSTANTIATE_TEST_SUITE_P(File, frmDettaglioTest, ::testing::Values(DbKind::File), KindName());

}  // namespace
