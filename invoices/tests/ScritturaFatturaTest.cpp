// The entry of one posted invoice or credit note: its account, VAT, open-item
// and financial rows, and the assessment and collection order its save makes.

#include "invoices/tests/ContabilizzazioneProva.h"

using namespace prova;

namespace {

// The tests write documents, post them with posta() and then read the accounting tables back. An
// account row is written as account, side (D or A) and amount, and in a balanced entry the two
// sides have equal sums.
class ScritturaFattura : public ContabilizzazioneProva {
  protected:
    // The entry of document num once posted.
    int registrazione(int num, const QString& tipo = u"F"_s) { return numPN(num, tipo); }
    // The financial rows of an entry as "A<ass>/<prog> R<rev> Importo".
    QStringList fin(int num) {
        // "A1/2 R0 22.00" is thus row 2 of assessment 1, for 22.00, with no collection order.
        // Sorting by Riga keeps the list in entry order, which the comparisons rely on.
        QStringList out;
        db::Query q = c().query(
            u"SELECT Accertamento, ProgressivoA, Reversale, Importo FROM PrimaNotaFin WHERE Anno = 2025 AND "
            u"NumReg = ? ORDER BY Riga"_s,
            {num});
        while (q.next())
            out << u"A%1/%2 R%3 %4"_s.arg(q.toInt(u"Accertamento"_s))
                       .arg(q.toInt(u"ProgressivoA"_s))
                       .arg(q.toInt(u"Reversale"_s))
                       .arg(q.amount(u"Importo"_s).toPlain());
        return out;
    }
};

// The single row of 100.00 bears 22% VAT, so the customer's 122.00 on side D equals 100.00 of
// revenue plus 22.00 of VAT on side A. The financial side splits the same way, into two rows of
// one assessment.
TEST_P(ScritturaFattura, AnInvoiceOfOneRowBecomesABalancedEntryWithItsAssessment) {
    documento(7, {{"100.00"}});
    ASSERT_TRUE(posta(scelte())) << prompt_->texts().join(u'|').toStdString();
    const int n = registrazione(7);
    // The queries that follow all look the entry up by this number, so the test stops here if
    // there is none.
    ASSERT_GT(n, 0);
    EXPECT_EQ(righe(n), (QStringList{u"10.1.1 D 122.00"_s, u"70.1.1 A 100.00"_s, u"30.1.2 A 22.00"_s}));
    db::Query t = c().query(
        u"SELECT TotDoc, TotIVA, TotIVASP, NumProt, RegIVA, TipProt, FlagCF, CliFor, Descrizione, DataReg, "
        u"DataDoc "
        u"FROM PrimaNotaTesta WHERE Anno = 2025 AND NumReg = ?"_s,
        {n});
    ASSERT_TRUE(t.next());
    EXPECT_EQ(t.amount(u"TotDoc"_s), imp("122"));
    EXPECT_EQ(t.amount(u"TotIVA"_s), imp("22"));
    EXPECT_EQ(t.amount(u"TotIVASP"_s), Amount());
    EXPECT_EQ(t.toInt(u"NumProt"_s), 7);
    EXPECT_EQ(t.text(u"TipProt"_s), u"F"_s);
    EXPECT_EQ(t.text(u"FlagCF"_s), u"C"_s);
    EXPECT_EQ(t.text(u"Descrizione"_s), u"Rossi Srl - Fattura 7"_s);
    // The registration date comes from the posting choices, the document date from the head; they
    // differ here so that a swap would be noticed.
    EXPECT_EQ(t.date(u"DataReg"_s), QDate(2025, 3, 10));
    EXPECT_EQ(t.date(u"DataDoc"_s), QDate(2025, 3, 1));
    db::Query i =
        c().query(u"SELECT Imponibile, Imposta, ImpostaSP FROM PrimaNotaIVA WHERE NumReg = ?"_s, {n});
    ASSERT_TRUE(i.next());
    EXPECT_EQ(i.amount(u"Imponibile"_s), imp("100"));
    EXPECT_EQ(i.amount(u"Imposta"_s), imp("22"));
    EXPECT_EQ(fin(n), (QStringList{u"A1/1 R0 100.00"_s, u"A1/2 R0 22.00"_s}));
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Accertamenti"_s), 1);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM AccertamentiRighe"_s), 2);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Reversali"_s), 0);
    EXPECT_TRUE(messaggi_.startsWith(u"Registrazione nr.%1"_s.arg(n))) << messaggi_.toStdString();
    EXPECT_EQ(prompt_->last(), u"Aggiornamento Prima Nota completato"_s);
}

// Both sides reach 144.00: 122.00 + 22.00 on D, 100.00 + 22.00 + 22.00 on A. The VAT account nets
// to zero and the customer is left owing 100.00, the taxable amount.
TEST_P(ScritturaFattura, SplitPaymentMirrorsTheVatAndTakesItBackFromTheCustomer) {
    documento(3, {{"100.00", "SP"}});
    ASSERT_TRUE(posta(scelte())) << prompt_->texts().join(u'|').toStdString();
    const int n = registrazione(3);
    EXPECT_EQ(righe(n), (QStringList{u"10.1.1 D 122.00"_s, u"70.1.1 A 100.00"_s, u"30.1.2 A 22.00"_s,
                                     u"30.1.2 D 22.00"_s, u"10.1.1 A 22.00"_s}));
    // The 22.00 moves from Imposta to ImpostaSP, so that it is not counted as ordinary VAT; the
    // head's totals follow, with TotDoc at 122.00 - 22.00 = 100.00.
    EXPECT_EQ(c().scalarAmount(u"SELECT ImpostaSP FROM PrimaNotaIVA WHERE NumReg = ?"_s, {n}), imp("22"));
    EXPECT_EQ(c().scalarAmount(u"SELECT Imposta FROM PrimaNotaIVA WHERE NumReg = ?"_s, {n}), Amount());
    db::Query t = c().query(u"SELECT TotDoc, TotIVA, TotIVASP FROM PrimaNotaTesta WHERE NumReg = ?"_s, {n});
    ASSERT_TRUE(t.next());
    EXPECT_EQ(t.amount(u"TotDoc"_s), imp("100"));
    EXPECT_EQ(t.amount(u"TotIVA"_s), Amount());
    EXPECT_EQ(t.amount(u"TotIVASP"_s), imp("22"));
    // The VAT's assessment row and its mirror cancel out.
    EXPECT_EQ(fin(n), (QStringList{u"A1/1 R0 100.00"_s, u"A1/2 R0 22.00"_s, u"A1/3 R0 -22.00"_s}));
}

TEST_P(ScritturaFattura, ACollectedInvoiceGetsItsCollectionOrderTiedRowByRowToTheAssessment) {
    Globale::Esercizio().GestPag = true;
    documento(4, {{"100.00"}}, incassata);
    ScelteContabilizzaFatture s = scelte();
    // Equal limits confine the posting to document 4. NumRev sets the number of the collection
    // order, which the queries below look for as 57.
    s.DalN = s.AlN = u"4"_s;
    s.NumRev = u"57"_s;
    ASSERT_TRUE(posta(s)) << prompt_->texts().join(u'|').toStdString();
    const int n = registrazione(4);
    // The customer's 122.00 is opened and closed in the same entry, and the money goes to 15.1.1.
    // Both sides come to 244.00.
    EXPECT_EQ(righe(n), (QStringList{u"10.1.1 D 122.00"_s, u"10.1.1 A 122.00"_s, u"15.1.1 D 122.00"_s,
                                     u"70.1.1 A 100.00"_s, u"30.1.2 A 22.00"_s}));
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Reversali WHERE Serie = 1 AND NumReg = 57"_s), 1);
    db::Query o = c().query(
        u"SELECT Accertamento, ProgressivoA, Importo FROM ReversaliRighe WHERE NumReg = 57 ORDER BY Progressivo"_s);
    QStringList ordine;
    while (o.next())
        ordine << u"%1/%2 %3"_s.arg(o.toInt(u"Accertamento"_s))
                      .arg(o.toInt(u"ProgressivoA"_s))
                      .arg(o.amount(u"Importo"_s).toPlain());
    // The order repeats the assessment's split rather than one sum of 122.00, so revenue and VAT
    // are each collected against their own assessment row.
    EXPECT_EQ(ordine, (QStringList{u"1/1 100.00"_s, u"1/2 22.00"_s}));
}

TEST_P(ScritturaFattura, CreditNotesWriteOffsNonDeductibleVatAndPublishing) {
    // conti holds the entry's account rows; fin holds the assessment's amounts followed, for a
    // collected document, by the order's. Some totals worked out: the write-off leaves 99.99 +
    // 22.00 = 121.99 for the customer; the two half-deductible rows give 26.66 + 5.87 = 32.53; in
    // the publishing case 35.00 / 1.04 = 33.65, and the revenue's assessment row is 50.00 - 1.35 =
    // 48.65.
    struct Caso {
        const char* nome;
        QString tipo;
        std::initializer_list<Riga> righe;
        bool incassata;
        QStringList conti;
        QStringList fin;
    } casi[] = {
        {"credit note: the same rows, negative",
         u"N"_s,
         {{"-100.00"}},
         false,
         {u"10.1.1 D -122.00"_s, u"70.1.1 A -100.00"_s, u"30.1.2 A -22.00"_s},
         {u"-100.00"_s, u"-22.00"_s}},
        {"write-off: revenue less 0.01, VAT on the whole base",
         u"F"_s,
         {{"100.00", "22", "SRV", "0.01"}},
         false,
         {u"10.1.1 D 121.99"_s, u"70.1.1 A 99.99"_s, u"30.1.2 A 22.00"_s},
         {u"99.99"_s, u"22.00"_s}},
        // 13.33 x 22% x 50% = 1.47 a row, 2.94 for the service; the code's part is
        // 2.93 (5.87 less 2.94 deductible): the service's row is evened to it.
        {"half non-deductible, two rows of one service",
         u"F"_s,
         {{"13.33", "50"}, {"13.33", "50"}},
         false,
         {u"10.1.1 D 32.53"_s, u"70.1.1 A 13.33"_s, u"70.1.1 A 13.33"_s, u"70.1.1 A 2.93"_s,
          u"30.1.2 A 2.94"_s},
         {u"13.33"_s, u"13.33"_s, u"2.93"_s, u"2.94"_s}},
        // 10 copies at 5.00, flat-rate return 30%, rate 4%: 35.00 - 33.65 = 1.35,
        // assessed and collected on the VAT chapter.
        {"publishing: the revenue without its VAT",
         u"F"_s,
         {{"50.00", "ED", "SRV", "0", 10, "5.00"}},
         true,
         {u"10.1.1 D 50.00"_s, u"10.1.1 A 50.00"_s, u"15.1.1 D 50.00"_s, u"70.1.1 A 50.00"_s,
          u"70.1.1 A -1.35"_s, u"30.1.2 A 1.35"_s},
         {u"48.65"_s, u"1.35"_s, u"48.65"_s, u"1.35"_s}},
    };
    // Documents are numbered from 1 in table order and stay in the database, so every case posts
    // its own number alone.
    int num = 1;
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        // Here incassata is the shared function that marks a head as collected, while
        // caso.incassata is the case's flag. The empty std::function gives both branches one type
        // and leaves the head as it is.
        documento(num, caso.righe, caso.incassata ? incassata : std::function<void(claRicevute&)>{},
                  QDate(2025, 3, 1), caso.tipo);
        ScelteContabilizzaFatture s = scelte(caso.tipo == u"N"_s ? u"NA"_s : u"Fatture"_s);
        s.DalN = s.AlN = QString::number(num);
        ASSERT_TRUE(posta(s)) << messaggi_.toStdString();
        const int n = registrazione(num, caso.tipo);
        EXPECT_EQ(righe(n), caso.conti);
        // The rows of the document's assessment, then those of its collection order.
        QStringList importi;
        for (const auto& [t, k] :
             {std::pair{"AccertamentiRighe", "Accertato"}, {"ReversaliRighe", "Importo"}}) {
            // The highest number is the assessment or order just made, which holds because a case
            // is read before the next is posted. An uncollected case leaves the loop after the
            // assessment, as it has no order of its own to read.
            db::Query q = c().query(
                u"SELECT %2 FROM %1 WHERE NumReg = (SELECT MAX(NumReg) FROM %1) ORDER BY "
                u"Progressivo"_s.arg(QString::fromLatin1(t), QString::fromLatin1(k)));
            while (q.next()) importi << q.amount(QString::fromLatin1(k)).toPlain();
            if (!caso.incassata) break;
        }
        EXPECT_EQ(importi, caso.fin) << importi.join(u' ').toStdString();
        ++num;
    }
    // The non-deductible row is one for the service, and the code's row keeps its share.
    EXPECT_EQ(c().scalarAmount(u"SELECT Indetraibile FROM PrimaNotaIVA WHERE NumReg = 3"_s), imp("2.93"));
}

TEST_P(ScritturaFattura, OpenItemsComeFromTheDocumentsInstalmentsOrFromThePaymentTerms) {
    Globale::Esercizio().GestEC = true;
    // The customer has no payment terms: one instalment on the registration date.
    documento(1, {{"100.00"}});
    // The two instalments add up to the document's total, 61 + 61 = 122, and replace the single
    // one that document 1 gets.
    documento(2, {{"100.00"}}, [](claRicevute& t) {
        t.FlPagamenti = true;
        t.ImportoR1 = imp("61");
        t.ScadenzaR1 = QDate(2025, 4, 30);
        t.ImportoR2 = imp("61");
        t.ScadenzaR2 = QDate(2025, 5, 31);
    });
    ASSERT_TRUE(posta(scelte())) << prompt_->texts().join(u'|').toStdString();
    // Goes from the document's number to its entry through numPN; sorting by due date fixes the
    // order of the instalments.
    auto voci = [&](int doc) {
        QStringList out;
        db::Query q = c().query(
            u"SELECT Partita, DataSca, Segno, Importo FROM PrimaNotaScad WHERE NumReg = ? ORDER BY DataSca"_s,
            {numPN(doc)});
        while (q.next())
            out << u"%1 %2 %3 %4"_s.arg(q.toInt(u"Partita"_s))
                       .arg(q.date(u"DataSca"_s).toString(u"dd/MM"_s), q.text(u"Segno"_s),
                            q.amount(u"Importo"_s).toPlain());
        return out;
    };
    EXPECT_EQ(voci(1), (QStringList{u"1 10/03 D 122.00"_s}));
    // Its own instalments only: the payment terms would make the customer owe twice.
    EXPECT_EQ(voci(2), (QStringList{u"2 30/04 D 61.00"_s, u"2 31/05 D 61.00"_s}));
}

// With the registration date cleared, the entry takes the document's own date, 3 February. The
// choices carry no series either, since no collection order is made: the invoice is collected, yet
// the counts show five account rows and nothing in the financial tables.
TEST_P(ScritturaFattura, TheEconomicOnlyEditionMakesNoFinancialRowsAndTakesEachDocumentsDate) {
    Globale::Run().FlCoGe = true;
    Globale::Esercizio().GestPag = true;
    documento(1, {{"100.00"}}, incassata, QDate(2025, 2, 3));
    ScelteContabilizzaFatture s = scelte();
    s.DataReg.clear();
    s.Serie.reset();
    ASSERT_TRUE(posta(s)) << prompt_->texts().join(u'|').toStdString();
    const int n = registrazione(1);
    EXPECT_EQ(c().scalar(u"SELECT DataReg FROM PrimaNotaTesta WHERE NumReg = ?"_s, {n}).toDate(),
              QDate(2025, 2, 3));
    EXPECT_EQ(conteggi(),
              u"PrimaNotaTesta=1 PrimaNotaRighe=5 PrimaNotaFin=0 Accertamenti=0 AccertamentiRighe=0 "
              u"Reversali=0 ReversaliRighe=0 NumPN=1"_s);
    // Collected at once: the customer's row is settled by the entry itself.
    db::Query r = c().query(u"SELECT Riga, NumRegPN, Importo FROM PrimaNotaRigheRif WHERE NumReg = ?"_s, {n});
    ASSERT_TRUE(r.next());
    // Row 1 is the customer's 122.00, and NumRegPN holds the number of this very entry. The
    // reference covers the full amount, so nothing stays open.
    EXPECT_EQ(r.toInt(u"Riga"_s), 1);
    EXPECT_EQ(r.toInt(u"NumRegPN"_s), n);
    EXPECT_EQ(r.amount(u"Importo"_s), imp("122"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ScritturaFattura, SORVANE_BOTH_KINDS, KindName());

}  // namespace
