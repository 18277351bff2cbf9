// The quick entry's amount calculator, headless over the document: VAT per code,
// the contributions taken out of the total, the withholding, the switches, the
// question of the save, the e-invoice totals and the limit of the VAT codes.

#include "quick_entry/tests/PNFattProva.h"

#include "common/values/Valori.h"
#include "common/widgets/ucoToolbar.h"
#include "parties/ucoCliFor.h"

namespace {

using namespace Qt::StringLiterals;

// Each test starts from the four VAT codes inserted here, which cover the ways the calculator can
// treat a tax: charged in full, half non-deductible, split payment and exempt. The code "XX" of
// the first test is left out of the table on purpose.
class CalcolaImporti : public prova::PNFatt {
  protected:
    void SetUp() override {
        prova::PNFatt::SetUp();
        // A skip raised in the base set-up only leaves that function, so this one has to stop by
        // itself before it uses the connection.
        if (IsSkipped()) return;
        // Rates and percentages are stored multiplied by 10,000: 220000 is 22% and an Indetraibile
        // of 500000 is 50%.
        c().exec(
            u"INSERT INTO TabIvaCod (Codice, Descrizione, Tipo, Aliquota, Indetraibile) VALUES "
            u"('22', 'Ordinaria', 'N', 220000, 0), ('2M', 'Metà indetraibile', 'N', 220000, 500000), "
            u"('SP', 'Scissione', 'P', 220000, 0), ('ES', 'Esente', 'E', 0, 0)"_s);
    }
    // A document of the competence causal with one row per (VAT code, amount).
    void righe(DocumentoPNFatt& d, const QVector<std::pair<QString, Amount>>& r) {
        d.CodCausale = u"COMP"_s;
        // The causal is applied before any row is made. A failed ASSERT leaves only this helper,
        // so the calling test goes on with the rows added so far.
        ASSERT_EQ(d.ImpostaCausale(), DocumentoPNFatt::EsitoCausale::Applicata);
        for (const auto& [codice, importo] : r) {
            GridRow g = d.NuovaRigaImpAcc();
            g.setValue(u"TipoImpAcc"_s, u"I"_s);
            g.setValue(u"Nuovo"_s, true);
            g.setValue(u"CodIVA"_s, codice);
            // A complete new commitment: its financial and economic accounts.
            for (const auto& [k, v] : {std::pair(u"Tipo"_s, QVariant(u"U"_s)),
                                       {u"Titolo"_s, 1},
                                       {u"Categoria"_s, 2},
                                       {u"Capitolo"_s, 3},
                                       {u"Mastro"_s, 60},
                                       {u"Conto"_s, 1},
                                       {u"Partita"_s, 1}})
                g.setValue(k, v);
            (void)g.write(u"ImpegnatoAccertato"_s, importo, GridWrite::WithEvents);
            // updateRow returns false when it refuses the row; the row's errors are then printed,
            // since the failure alone would not tell which field is wrong.
            ASSERT_TRUE(d.ImpAcc.updateRow(g)) << DocumentoPNFatt::ErroriRiga(g).toStdString();
        }
    }
    // Amounts are written as the user types them, with a comma before the decimals: "237,95".
    static Amount e(const char* testo) { return Globale::ImportoDaTesto(QString::fromLatin1(testo)); }
};

TEST_P(CalcolaImporti, VatCodesAndContributionsWithVatRegistration) {
    struct Caso {
        const char* nome;
        const char* codice;
        const char* base;
        const char* cassa;  // pension-fund rate
        const char *T, *V, *D, *imposta, *impostaSP, *indetraibile, *C;
    };
    // On 100,00 at 22% the tax is 22,00. Code 2M splits it into 11,00 deductible and 11,00
    // non-deductible, but the document still totals 122,00; SP moves it to ImpostaSP and the
    // document stays at 100,00. For ES the row already contains the 4% fund: 104,00 / 1,04 gives
    // 100,00 taxable and 4,00 of contribution.
    const Caso casi[] = {
        {"22% ordinary", "22", "100,00", "", "100,00", "22,00", "122,00", "22,00", "0", "0", "0"},
        {"half non-deductible", "2M", "100,00", "", "100,00", "22,00", "122,00", "11,00", "0", "11,00", "0"},
        {"split payment", "SP", "100,00", "", "100,00", "0", "100,00", "0", "22,00", "0", "0"},
        {"exempt with pension fund", "ES", "104,00", "4", "100,00", "0", "104,00", "0", "0", "0", "4,00"},
        {"unknown code counts as exempt", "XX", "50,00", "", "50,00", "0", "50,00", "0", "0", "0", "0"},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        // A new document for each case, so that no total or VAT code of the previous one enters
        // the next.
        DocumentoPNFatt d;
        righe(d, {{QString::fromLatin1(k.codice), e(k.base)}});
        // With FlIVA on, the totals come from the detail rows grouped by VAT code; the test types
        // no total itself.
        d.Tot.FlIVA = true;
        d.Tot.PercCassaPrevidenza = e(k.cassa);
        ASSERT_TRUE(d.CalcolaImporti(false));
        EXPECT_EQ(d.Tot.TotImp, e(k.T));
        EXPECT_EQ(d.Tot.TotIVA, e(k.V));
        EXPECT_EQ(d.Tot.TotDoc, e(k.D));
        EXPECT_EQ(d.Tot.ImpCassaPrevidenza, e(k.C));
        ASSERT_EQ(d.CodiciIVA.size(), 1);
        EXPECT_EQ(d.CodiciIVA[0].Imposta, e(k.imposta));
        EXPECT_EQ(d.CodiciIVA[0].ImpostaSP, e(k.impostaSP));
        EXPECT_EQ(d.CodiciIVA[0].Indetraibile, e(k.indetraibile));
        // What is liquidated and paid follows the row amount, not the document total: for the 22%
        // case both are 100,00 while TotDoc is 122,00.
        EXPECT_EQ(d.Tot.TotLiquidato, e(k.base));
        EXPECT_EQ(d.Tot.SaldoCassa, e(k.base));  // the payment order pays the rows
    }
}

// Without VAT registration the run starts from the typed taxable amount. INPS is 4% of 1000 =
// 40,00; the fund is 4% of 1040 = 41,60; VAT is 22% of 1081,60 = 237,952, rounded to 237,95; the
// document is 1319,55. The withholding base includes INPS but not the fund: 20% of 1040 = 208,00.
TEST_P(CalcolaImporti, WithholdingWithoutVatRegistration) {
    DocumentoPNFatt d;
    d.CodCausale = u"COMP"_s;
    ASSERT_EQ(d.ImpostaCausale(), DocumentoPNFatt::EsitoCausale::Applicata);
    DocumentoPNFatt::Totali& t = d.Tot;
    t.FlRitenuta = true;
    t.TotImp = e("1000");
    t.PercINPS = e("4");
    t.PercCassaPrevidenza = e("4");
    t.PercIVA = e("22");
    t.PercRitenuta = e("20");
    ASSERT_TRUE(d.CalcolaImporti(false));
    EXPECT_EQ(t.ImpINPS, e("40,00"));
    EXPECT_EQ(t.ImpCassaPrevidenza, e("41,60"));
    EXPECT_EQ(t.TotIVA, e("237,95"));
    EXPECT_EQ(t.TotDoc, e("1319,55"));
    EXPECT_EQ(t.TotImpRA, e("1040,00"));
    EXPECT_EQ(t.TotRA, e("208,00"));
    EXPECT_TRUE(t.MostraCrea);  // a document total and no rows

    // "Regime dei minimi": no base, no withholding.
    t.Minimi = true;
    // The taxable amount is typed again so that this run starts from 1000 whatever the previous
    // one left in the field.
    t.TotImp = e("1000");
    ASSERT_TRUE(d.CalcolaImporti(false));
    EXPECT_TRUE(t.TotImpRA.isZero());
    EXPECT_TRUE(t.TotRA.isZero());
    t.Minimi = false;

    // Calculation off: the typed base and withholding stay; from the save, a base
    // without withholding asks, and Yes stops it on tab 1.
    t.NoAuto = true;
    t.TotImp = e("1000");
    t.TotImpRA = e("500");
    t.TotRA = Amount();
    // Base and withholding disagree here, but with ask false the run raises no question and
    // succeeds.
    ASSERT_TRUE(d.CalcolaImporti(false));
    EXPECT_EQ(t.TotImpRA, e("500"));
    EXPECT_TRUE(t.TotRA.isZero());
    (*prompt_).answer(Answer::Yes);
    // Yes means that the user wants to correct, so the result is false and the caller must not go
    // on.
    EXPECT_FALSE(d.CalcolaImporti(true));
    EXPECT_EQ((*prompt_).last(),
              u"Attenzione, il totale della ritenuta d'acconto (zero) non corrisponde "
              u"all'imponibile calcolato! Vuoi correggere?"_s);
    EXPECT_EQ(d.SchedaDaSelezionare, 1);
    (*prompt_).answer(Answer::No);
    // No accepts the mismatch: the same figures now pass.
    EXPECT_TRUE(d.CalcolaImporti(true));
}

TEST_P(CalcolaImporti, EInvoiceTotalsAndMinimiWithVat) {
    DocumentoPNFatt d;
    d.CodCausale = u"COMP"_s;
    ASSERT_EQ(d.ImpostaCausale(), DocumentoPNFatt::EsitoCausale::Applicata);
    d.Tot.IDFatturaPA = u"IT01234567890_00001"_s;
    d.Tot.TotDocFPA = e("122,00");
    // For an e-invoice the document total and the VAT are given and the taxable amount is their
    // difference: 122,00 - 22,00 = 100,00.
    d.Tot.TotIVA = e("22,00");
    ASSERT_TRUE(d.CalcolaImporti(false));
    EXPECT_EQ(d.Tot.TotImp, e("100,00"));
    EXPECT_EQ(d.Tot.TotDoc, e("122,00"));

    DocumentoPNFatt m;
    righe(m, {{u"ES"_s, e("104,00")}});
    m.Tot.FlIVA = true;
    m.Tot.Minimi = true;
    m.Tot.PercCassaPrevidenza = e("4");
    ASSERT_TRUE(m.CalcolaImporti(false));
    // The same row and fund rate gave 100,00 plus 4,00 in the first test; under Minimi nothing is
    // taken out and the whole 104,00 stays taxable.
    EXPECT_EQ(m.Tot.TotImp, e("104,00"));
    EXPECT_TRUE(m.Tot.ImpCassaPrevidenza.isZero());
}

TEST_P(CalcolaImporti, MoreVatCodesThanTheLimitStopWithoutTotals) {
    DocumentoPNFatt d;
    QVector<std::pair<QString, Amount>> r;
    // The <= makes one code more than the limit, and all are different because rows sharing a code
    // would count once.
    for (int i = 0; i <= DocumentoPNFatt::kMaxCodiciIVA; ++i) r.push_back({u"C%1"_s.arg(i), e("1")});
    righe(d, r);
    d.Tot.FlIVA = true;
    EXPECT_FALSE(d.CalcolaImporti(false));
    EXPECT_TRUE((*prompt_).last().contains(u"101"_s));
    // The refused run leaves neither totals nor a partial list of VAT codes behind.
    EXPECT_FALSE(d.Tot.Mostrati);
    EXPECT_TRUE(d.Tot.TotDoc.isZero());
    EXPECT_TRUE(d.CodiciIVA.isEmpty());
    // At the limit the run goes through.
    DocumentoPNFatt ok;
    r.removeLast();
    righe(ok, r);
    ok.Tot.FlIVA = true;
    EXPECT_TRUE(ok.CalcolaImporti(false));
    EXPECT_EQ(ok.CodiciIVA.size(), DocumentoPNFatt::kMaxCodiciIVA);
}

TEST_P(CalcolaImporti, TheWindowShowsTheTotalsAndCreatesTheDetail) {
    finestra();
    f_->Toolbar_ButtonClick(u"Nuovo"_s);
    causale("COMP", "10/03/2024");
    // A professional: the withholding frame opens with the party's rate.
    c().exec(
        u"INSERT INTO CliFor (Codice, RagSoc, FlProfessionista, Ritenuta, Mastro, Conto, Partita) "
        u"VALUES (3, 'Studio Gamma', 1, 200000, 20, 1, 1)"_s);
    auto* cliFor = f_->findChild<::ucoCliFor*>(u"ucoCliFor"_s);
    ASSERT_TRUE(cliFor->Cerca(3));
    // The handler brings the party's withholding into the window: the stored 200000 is shown as
    // 20,00 and gives 200,00 on the 1000 typed below.
    f_->ucoCliFor_Change();
    EXPECT_TRUE(w<QCheckBox>("chkRitenuta")->isChecked());
    EXPECT_TRUE(w<QWidget>("frmRA")->isEnabled());
    EXPECT_EQ(w<QLineEdit>("txtRitenuta")->text(), u"20,00"_s);
    w<QLineEdit>("txtTotImp")->setText(u"1000"_s);
    ASSERT_TRUE(f_->CalcolaImporti(false));
    EXPECT_EQ(w<QLineEdit>("txtTotDoc")->text(), u"€ 1.000,00"_s);
    EXPECT_EQ(w<QLineEdit>("txtTotImpRA")->text(), u"€ 1.000,00"_s);
    EXPECT_EQ(w<QLineEdit>("txtTotRA")->text(), u"€ 200,00"_s);
    // "Crea" is offered on the empty detail; pressed, the detail holds the document
    // and its withholding, and the order pays the document less the withholding.
    auto* tb = f_->findChild<ucoToolbar*>(u"ucoToolbarImpAcc"_s);
    ASSERT_NE(tb, nullptr);
    // Qt reports a widget as visible only when its window is shown too, so this check needs the
    // window on screen.
    EXPECT_TRUE(tb->pulsante(u"Crea"_s)->isVisible());
    tb->premi(u"Crea"_s);
    // One row for the document, 1.000,00, and one for the withholding, 200,00; the order is left
    // with 800,00.
    ASSERT_EQ(f_->documento().ImpAcc.topRowCount(), 2);
    EXPECT_EQ(w<QLineEdit>("txtSaldoCassa")->text(), u"€ 800,00"_s);
}

// Every test runs once on each kind of database, so an expected value must hold on both.
INSTANTIATE_TEST_SUITE_P(Kinds, CalcolaImporti, ::testing::Values(DbKind::File, DbKind::Server), KindName());

}  // namespace
