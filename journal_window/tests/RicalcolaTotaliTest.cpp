/*
 * Adds and edits rows of the journal document and checks what its recalculation leaves in the
 * accounting rows, the VAT rows, the two balances and the header totals. riga() stores a row and
 * sets off the pass; after a change made directly to the document or with setValue(), the test
 * calls RicalcolaTotali() itself. In the expected texts an accounting row is account, side and
 * amount, with a star on rows the pass wrote, and a VAT row is code, taxable, tax, split payment
 * tax and non-deductible tax.
 */
#include "common/db/Parametri.h"
#include "journal_window/tests/PNProva.h"

using namespace Qt::StringLiterals;
using prova::importo;

namespace {

class RicalcolaTotali : public prova::PNProva {};

TEST_P(RicalcolaTotali, APurchaseGetsTheMissingVatOnThePurchasesVatAccountAndStartsAgain) {
    registrazioneIVA("F");
    claEnte& ente = Globale::Ente();
    ente.PartitaPdcIVAa = 0;  // no VAT account yet: only the balances tell
    riga(prova::kCosto, "D", "100", "22");
    riga(prova::kFornitore, "A", "122");
    EXPECT_EQ(righeIVA(), QStringList{u"22 100.00/22.00/0.00/0.00"_s});
    // Debits less credits: 100 - 122 = -22. SaldoIVA is also -22, because the tax of 22 has no VAT
    // account row against it yet.
    EXPECT_EQ(doc().SaldoPN, importo("-22"));
    EXPECT_EQ(doc().SaldoIVA, importo("-22"));

    ente.PartitaPdcIVAa = prova::kIvaAcquisti.p;
    // Setting the account recalculates nothing by itself. This pass finds the account and appends
    // the missing debit of 22 after the user's rows.
    doc().RicalcolaTotali();
    EXPECT_EQ(righe(), (QStringList{u"60.1.1 D 100.00"_s, u"20.1.1 A 122.00"_s, u"30.1.1 D 22.00*"_s}));
    // The row shows its account, as one picked by the user does.
    EXPECT_TRUE(doc().Righe.topRow(2).value(u"DesPdcEP"_s).toString().startsWith(u"30.1.1"_s))
        << doc().Righe.topRow(2).value(u"DesPdcEP"_s).toString().toStdString();
    EXPECT_EQ(doc().SaldoPN, Amount());
    EXPECT_EQ(doc().SaldoIVA, Amount());
    EXPECT_EQ(doc().Testa.TotDoc, importo("122"));
    EXPECT_EQ(doc().TotImp, importo("100"));
    EXPECT_EQ(doc().Testa.TotIVA, importo("22"));
}

TEST_P(RicalcolaTotali, AnExistingVatAccountRowIsRewrittenAndLosesItsCode) {
    registrazioneIVA("F");
    riga(prova::kCosto, "D", "100", "22");
    riga(prova::kIvaAcquisti, "D", "20", "22");  // the code of a VAT account is dropped
    riga(prova::kFornitore, "A", "122");
    // The user's row is reused in place: it stays second, its 20 becomes 22 (22% of 100), and no
    // fourth row appears.
    EXPECT_EQ(righe(), (QStringList{u"60.1.1 D 100.00"_s, u"30.1.1 D 22.00*"_s, u"20.1.1 A 122.00"_s}));
    EXPECT_TRUE(doc().Righe.topRow(1).value(u"CodIVA"_s).toString().isEmpty());
    EXPECT_EQ(doc().SaldoPN, Amount());
    EXPECT_EQ(doc().SaldoIVA, Amount());
}

TEST_P(RicalcolaTotali, ASalesRegisterCreditsTheSalesVatAccountAlsoWhenOnlyItIsSet) {
    registrazioneIVA("C");
    Globale::Ente().PartitaPdcIVAa = 0;
    riga(prova::kCliente, "D", "122");
    riga(prova::kRicavo, "A", "100", "22");
    // 122 in debit less 100 in credit leaves 22, which the pass closes in credit on 30.1.2. The
    // purchases account at 0 must not hold it back.
    EXPECT_EQ(righe(), (QStringList{u"10.1.1 D 122.00"_s, u"70.1.1 A 100.00"_s, u"30.1.2 A 22.00*"_s}));
    EXPECT_EQ(doc().SaldoPN, Amount());
    EXPECT_EQ(doc().SaldoIVA, Amount());
}

TEST_P(RicalcolaTotali, ANonDeductibleShareAddsItsRowAndTheEntryBalances) {
    registrazioneIVA("F");
    riga(prova::kCosto, "D", "100", "40");
    // The companion goes on the same cost account: 8.80 is 40% of the 22 of tax on 100. With no
    // supplier row yet, no VAT account row is added.
    EXPECT_EQ(righe(), (QStringList{u"60.1.1 D 100.00"_s, u"60.1.1 D 8.80*"_s}));
    EXPECT_EQ(doc().Righe.topRow(1).value(u"CodIVA"_s).toString(), QString());
    // Storing the row again adds no second companion.
    GridRow costo = doc().Righe.topRow(0);
    // Written with events and then stored with updateRow(), the way an edit in the grid reaches
    // the document.
    ASSERT_EQ(costo.write(u"Importo"_s, QVariant(importo("200")), GridWrite::WithEvents),
              GridWriteResult::Stored);
    ASSERT_TRUE(doc().Righe.updateRow(costo));
    EXPECT_EQ(doc().Righe.topRowCount(), 2);

    // 33.33 at 22% with 50%: the companion row takes the VAT rows' 3.66, so the
    // supplier's 40.66 leaves exactly the deductible 3.67 to the VAT account.
    doc().CreaRecordsetRighe();
    riga(prova::kCosto, "D", "33.33", "50");
    riga(prova::kFornitore, "A", "40.66");
    // 22% of 33.33 is 7.33, and its half, 3.665, cannot be rounded up on both sides or the parts
    // would make 7.34. One part takes 3.67 and the other the remaining 3.66.
    EXPECT_EQ(righeIVA(), QStringList{u"50 33.33/3.67/0.00/3.66"_s});
    EXPECT_EQ(righe(), (QStringList{u"60.1.1 D 33.33"_s, u"60.1.1 D 3.66*"_s, u"20.1.1 A 40.66"_s,
                                    u"30.1.1 D 3.67*"_s}));
    EXPECT_EQ(doc().SaldoPN, Amount());
    EXPECT_EQ(doc().SaldoIVA, Amount());
}

TEST_P(RicalcolaTotali, SplitPaymentAndCreditNotes) {
    registrazioneIVA("F");
    riga(prova::kCosto, "D", "100", "SP");
    riga(prova::kCosto, "D", "50", "22");
    EXPECT_EQ(righeIVA(), (QStringList{u"SP 100.00/0.00/22.00/0.00"_s, u"22 50.00/11.00/0.00/0.00"_s}));
    EXPECT_EQ(doc().Testa.TotIVASP, importo("22"));
    // 100 + 50 + 11: the split payment tax of 22 is kept apart in TotIVASP and stays out of the
    // document total.
    EXPECT_EQ(doc().Testa.TotDoc, importo("161"));

    // A credit note on purchases: the cost rows in credit give negative amounts.
    doc().CreaRecordsetRighe();
    // Set before the row is added, because adding it already runs the recalculation that reads the
    // flag.
    doc().FlNotaCredito = true;
    riga(prova::kCosto, "A", "100", "22");
    EXPECT_EQ(righeIVA(), QStringList{u"22 -100.00/-22.00/0.00/0.00"_s});
}

TEST_P(RicalcolaTotali, AHandCorrectedVatRowThatWritesTheVatAccountRowSettlesTheBalancesAtOnce) {
    registrazioneIVA("F");
    riga(prova::kCosto, "D", "100", "22");
    riga(prova::kFornitore, "A", "121.99");
    EXPECT_EQ(doc().SaldoPN, importo("-21.99"));
    EXPECT_EQ(doc().SaldoIVA, importo("-22"));
    // The balances differ by a cent, -21.99 against -22, so the pass adds no VAT account row. In
    // the first test they agreed at -22 and the row was added.
    EXPECT_EQ(doc().Righe.topRowCount(), 2);

    GridRow iva = doc().RigheIVA.topRow(0);
    ASSERT_EQ(iva.write(u"Imposta"_s, QVariant(importo("21.99")), GridWrite::WithEvents),
              GridWriteResult::Stored);
    ASSERT_TRUE(doc().RigheIVA.updateRow(iva));
    // With the tax at 21.99 both balances agree, so the row is written and closes the entry: 100 +
    // 21.99 - 121.99 = 0.
    EXPECT_EQ(righe().last(), u"30.1.1 D 21.99*"_s);
    EXPECT_EQ(doc().SaldoPN, Amount());
    EXPECT_EQ(doc().SaldoIVA, Amount());
    // The tax typed by hand survives the pass it sets off; computed again from 100 it would return
    // to 22.00.
    EXPECT_EQ(righeIVA(), QStringList{u"22 100.00/21.99/0.00/0.00"_s});
}

TEST_P(RicalcolaTotali, TooManyVatCodesEndThePassWithAnError) {
    registrazioneIVA("F");
    // The codes need not exist for the count to stop the pass.
    for (int i = 0; i <= DocumentoPN::kMaxCodiciIVA; ++i) {
        // The loop runs kMaxCodiciIVA + 1 times with a different code each time, one code above
        // the limit.
        GridRow r = doc().Righe.addRow(0);
        r.setValue(u"Mastro"_s, prova::kCosto.m);
        r.setValue(u"Conto"_s, prova::kCosto.c);
        r.setValue(u"Partita"_s, prova::kCosto.p);
        r.setValue(u"Segno"_s, u"D"_s);
        r.setValue(u"Importo"_s, QVariant(importo("1")));
        r.setValue(u"CodIVA"_s, QString::number(i));
    }
    doc().RicalcolaTotali();
    // The rows are all debits of 1, so -1 cannot be their sum: it is what the interrupted pass
    // leaves, and it keeps the entry from looking balanced.
    EXPECT_EQ(doc().SaldoPN, importo("-1"));
    ASSERT_FALSE(prompt_->shown().empty());
    EXPECT_TRUE(prompt_->last().startsWith(u"Si è verificato un errore: "_s))
        << prompt_->last().toStdString();
}

TEST_P(RicalcolaTotali, AnAccountMissingFromTheChartStopsThePass) {
    riga(prova::kCosto, "D", "10");
    GridRow r = doc().Righe.topRow(0);
    // The row is first stored with a valid account, then only its last part is changed, so Mastro
    // and Conto still exist and the message is about the Partita. No VAT registration is set: the
    // check holds without one.
    r.setValue(u"Partita"_s, 99);
    doc().RicalcolaTotali();
    EXPECT_EQ(prompt_->last(), u"Attenzione, la Partita impostata non esiste!"_s);
}

// The document total proposed for a new entry without VAT registration.
TEST_P(RicalcolaTotali, DocumentTotalOfAnEntryWithoutVat) {
    struct Caso {
        const char* nome;
        std::vector<std::tuple<prova::ContoProva, const char*, const char*>> righe;
        const char* totale;
    };
    const QVariantMap fin{{u"FlMovFin"_s, true}, {u"Tipo"_s, u"U"_s}, {u"Titolo"_s, 1},
                          {u"Categoria"_s, 1},   {u"Capitolo"_s, 1},  {u"Voce"_s, 0}};
    QVariantMap finE = fin;
    finE[u"Tipo"_s] = u"E"_s;
    // The totals are unsigned net amounts: 100 - 30 = 70 for cash and bank, 40 - 0.40 = 39.6 for
    // cost less revenue, and 0.4, not -0.4, for revenue alone.
    const Caso casi[] = {
        {"cassa", {{prova::kCassa, "A", "100"}, {prova::kBanca, "D", "30"}}, "70"},
        {"spesa e entrata", {{prova::kCosto, "D", "40"}, {prova::kRicavo, "A", "0.40"}}, "39.6"},
        {"sola entrata", {{prova::kRicavo, "A", "0.40"}}, "0.4"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        doc().CreaRecordsetRighe();
        // Cleared so that a case cannot pass on the total left by the one before.
        doc().Testa.TotDoc = Amount();
        for (const auto& [conto, segno, imp] : c.righe)
            riga(conto, segno, imp, "",
                 conto.m == prova::kCosto.m    ? fin
                 : conto.m == prova::kRicavo.m ? finE
                                               : QVariantMap());
        EXPECT_EQ(doc().Testa.TotDoc, importo(c.totale));
    }
    // An entry being changed keeps the total it shows.
    doc().flNuovo = false;
    // Outside a new entry the pass must leave TotDoc alone: the cash row of 10 below does not
    // touch the 55.
    doc().flModifica = true;
    doc().Testa.TotDoc = importo("55");
    riga(prova::kCassa, "D", "10");
    EXPECT_EQ(doc().Testa.TotDoc, importo("55"));
}

TEST_P(RicalcolaTotali, NothingHappensWhileTheLoaderFillsTheRows) {
    doc().flCaricamento = true;
    riga(prova::kCassa, "D", "10");
    EXPECT_EQ(doc().SaldoPN, Amount());
    // Clearing the flag does not make up for the skipped pass; the balance becomes 10 only with
    // the explicit call below.
    doc().flCaricamento = false;
    doc().RicalcolaTotali();
    EXPECT_EQ(doc().SaldoPN, importo("10"));
}

TEST_P(RicalcolaTotali, ThePartyRowOfAVatRegistrationCannotBeDeleted) {
    registrazioneIVA("F");
    // The party's data is put on the document by hand, and AggiungiRigaAnagrafica() builds the row
    // from it: account 20.1.1, party 7, payment code RD, and the credit side, as the register is
    // one of purchases.
    doc().Testa.CliFor = 7;
    doc().MastroCF = prova::kFornitore.m, doc().ContoCF = prova::kFornitore.c,
    doc().PartitaCF = prova::kFornitore.p;
    doc().CodPagCF = u"RD"_s;
    doc().AggiungiRigaAnagrafica();
    ASSERT_EQ(doc().Righe.topRowCount(), 1);
    GridRow r = doc().Righe.topRow(0);
    EXPECT_EQ(r.value(u"Segno"_s).toString(), u"A"_s);
    EXPECT_EQ(r.value(u"CliForIVA"_s).toInt(), 7);
    EXPECT_EQ(r.value(u"CodPag"_s).toString(), u"RD"_s);
    // The deletion is refused as a whole: false is returned, the message is shown and the row
    // stays.
    EXPECT_FALSE(doc().Righe.deleteRows({r}));
    EXPECT_EQ(prompt_->last(), u"Impossibile cancellare la riga selezionata!"_s);
    EXPECT_EQ(doc().Righe.topRowCount(), 1);

    // A loaded entry being changed gets no party row.
    doc().CreaRecordsetRighe();
    // CreaRecordsetRighe() has just emptied the rows, the protected party row included, so a count
    // of 0 below means that nothing was added.
    doc().flModifica = true;
    doc().AggiungiRigaAnagrafica();
    EXPECT_EQ(doc().Righe.topRowCount(), 0);
}

// TEST_P bodies run only through an instantiation: each test above is run for every kind in
// SORVANE_BOTH_KINDS, with KindName() supplying the ending of its name.
INSTANTIATE_TEST_SUITE_P(Kinds, RicalcolaTotali, SORVANE_BOTH_KINDS, KindName());

}  // namespace
