// The settlement of one period from 2017, before 2017, and the publishing register.

#include "shell/claAbilitazioni.h"
#include "vat/LiquidazioneIva.h"
#include "vat/tests/IvaProva.h"

namespace {

using namespace prova;

// Prompt expected when the previous period has a row in TotaleIVA that is not final. It is
// compared whole, so a change of wording in the settlement must be made here too.
const QString kPrecedenteNonStampato =
    u"Attenzione: la liquidazione del periodo precedente non è stata stampata in definitivo, impossibile continuare!"_s;

class Liquidazione : public IvaProva {};

// October owes 220.00 - 110.00 plus September's unpaid 20.00, which makes 130.00. The runs pass
// false as last argument, which leaves the October row open, so the same period can be computed
// again after September's figures change.
TEST_P(Liquidazione, MonthlyDebtBelowTheThresholdIsCarriedUntilOctober) {
    periodi();
    // October: sales VAT 220 on 1,000, purchases VAT 110 on 500.
    movimento(1, 1, QDate(2020, 10, 5), Amount::fromUnits(1000), Amount::fromUnits(220));
    // Written on the wrong side: the settlement gives it its register's.
    movimento(2, 2, QDate(2020, 10, 6), Amount::fromUnits(500), Amount::fromUnits(110), u"22"_s, u"C"_s);
    // September must be final or October is refused. Its debt of 20.00 with nothing paid lies
    // below the threshold of 25.82 and is therefore brought forward.
    imposta(9, u"FlStampa"_s, 1);
    imposta(9, u"Debito"_s, v(cent(2000)));
    imposta(9, u"Versata"_s, v(Amount()));
    LiquidazioneIva l;
    ASSERT_TRUE(l.CalcolaLiquidazione(0, 10, false)) << prompt_->texts().join(u'|').toStdString();
    EXPECT_EQ(importo(10, u"ImpVendite"_s), Amount::fromUnits(1000));
    EXPECT_EQ(importo(10, u"ImpAcquisti"_s), Amount::fromUnits(500));
    EXPECT_EQ(importo(10, u"IvaEsigibile"_s), Amount::fromUnits(220));
    EXPECT_EQ(importo(10, u"IvaDetratta"_s), Amount::fromUnits(110));
    EXPECT_EQ(importo(10, u"DPrecedente"_s), cent(2000));
    EXPECT_EQ(importo(10, u"Debito"_s), Amount::fromUnits(130));
    EXPECT_EQ(importo(10, u"Credito"_s), Amount());
    // The side of each head is its register's.
    EXPECT_EQ(c().scalar(u"SELECT FlagCF FROM PrimaNotaTesta WHERE NumReg = 2"_s).toString(), u"F"_s);

    // A debt equal to the threshold (25.82 in 2020) is not carried.
    imposta(9, u"Debito"_s, v(cent(2582)));
    // The second run overwrites the first: DPrecedente goes from 20.00 back to zero, because only
    // a debt strictly below 25.82 is carried.
    ASSERT_TRUE(l.CalcolaLiquidazione(0, 10, false));
    EXPECT_EQ(importo(10, u"DPrecedente"_s), Amount());

    // October's small debt is settled in October: not into November.
    imposta(10, u"FlStampa"_s, 1);
    // The same 20.00 that passed from September to October must not pass from October to November,
    // so the month decides here and not the amount.
    imposta(10, u"Debito"_s, v(cent(2000)));
    ASSERT_TRUE(l.CalcolaLiquidazione(0, 11, false));
    EXPECT_EQ(importo(11, u"DPrecedente"_s), Amount());
    EXPECT_TRUE(prompt_->shown().empty());
}

// Of the four cases only the third-quarter sale bears interest: 1 % of 10.00 is 0.10. The same
// sale in the first or the fourth quarter gives zero, and so does a third-quarter credit.
TEST_P(Liquidazione, QuarterlyInterestOnlyBeforeTheLastQuarter) {
    Globale::Ente().GestIVA = u"T"_s;
    Globale::Ente().IntIVA = Amount::fromUnits(1);
    periodi(u"T"_s);
    // All quarters start final so that the one before the quarter under test never causes a
    // refusal. Each case reopens its own quarter just before the computation and closes it again
    // afterwards.
    for (int p = 1; p <= 4; ++p) imposta(p, u"FlStampa"_s, 1, u"T"_s);
    struct Caso {
        int trimestre;
        int registro;  // 1 sales (due 10.00), 2 purchases (credit 10.00)
        qint64 interessiCent;
    } casi[] = {{3, 1, 10}, {1, 1, 0}, {4, 1, 0}, {3, 2, 0}};
    LiquidazioneIva l;
    int num = 0;
    for (const Caso& k : casi) {
        // The journal is emptied so that a quarter holds just the one document of its case;
        // otherwise the third-quarter sale would still be there when the third-quarter purchase is
        // settled.
        c().exec(u"DELETE FROM PrimaNotaIVA"_s);
        c().exec(u"DELETE FROM PrimaNotaTesta"_s);
        // The document falls in the last month of the quarter: quarter 3 gives 10 September,
        // quarter 1 gives 10 March.
        movimento(++num, k.registro, QDate(2020, 3 * k.trimestre, 10), Amount::fromUnits(50),
                  Amount::fromUnits(10));
        imposta(k.trimestre, u"FlStampa"_s, 0, u"T"_s);
        ASSERT_TRUE(l.CalcolaLiquidazione(0, k.trimestre, false)) << k.trimestre;
        EXPECT_EQ(importo(k.trimestre, u"Interessi"_s, u"T"_s), cent(k.interessiCent)) << k.trimestre;
        // The interest is checked twice, in the stored row and in the figures the object keeps
        // after the run.
        EXPECT_EQ(l.figure.Interessi, cent(k.interessiCent));
        imposta(k.trimestre, u"FlStampa"_s, 1, u"T"_s);
    }
    // This reads what the last case left behind, the purchase of the third quarter with 10.00 of
    // VAT. Another case for that quarter added at the end of the table would change the expected
    // credit.
    EXPECT_EQ(importo(3, u"Credito"_s, u"T"_s), Amount::fromUnits(10));
}

// The row on code ES stays out of both the taxable amount and the tax: sales remain 1,000.00 and
// 220.00, not 1,300.00 and 250.00. The settlement still succeeds and reports what it left out in a
// text window.
TEST_P(Liquidazione, ExcludedCodeGivesTwoLinesAndCountsNothing) {
    periodi();
    // With the exclusion value 3 the notice has one line for the taxable amount and one for the
    // tax.
    codice(u"ES"_s, u"Esclusa"_s, 3);
    movimento(1, 1, QDate(2020, 1, 5), Amount::fromUnits(1000), Amount::fromUnits(220));
    movimento(2, 1, QDate(2020, 1, 6), Amount::fromUnits(300), Amount::fromUnits(30), u"ES"_s);
    LiquidazioneIva l;
    ASSERT_TRUE(l.CalcolaLiquidazione(0, 1, false));
    EXPECT_EQ(importo(1, u"ImpVendite"_s), Amount::fromUnits(1000));
    EXPECT_EQ(importo(1, u"Vendite"_s), Amount::fromUnits(220));
    // One window for the whole run, opened as modal, however many lines it lists.
    ASSERT_EQ(testi_.size(), 1);
    EXPECT_TRUE(modali_.front());
    EXPECT_EQ(
        testi_.front(),
        u"Attenzione: i seguenti codici IVA sono stati esclusi dalla liquidazione (vedi tabella codici "
        u"IVA):\r\n"
        u"Imponibile Vendite: € 300,00 - ES - Esclusa\r\nImposta Vendite: € 30,00 - ES - Esclusa\r\n"_s);
}

// Each case prepares one obstacle, asks for a final settlement and expects the prompt, a false
// result and unchanged period rows and journal heads. The cases also fix the order of the checks:
// February is not final in the first two either, yet the missing code and the missing side are
// what gets reported.
TEST_P(Liquidazione, RefusalsChangeNoRow) {
    periodi();
    movimento(1, 1, QDate(2020, 3, 5), Amount::fromUnits(100), Amount::fromUnits(22));
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        int periodo;
        QString messaggio;
    };
    // The lambdas capture the fixture by reference and run inside the loop, so each one acts on
    // the freshly rebuilt tables and not on the state at this point.
    const Caso casi[] = {
        {"codice mancante",
         [&] {
             // Head 9 has a valid register and side; only the code ZZ on its VAT row is absent
             // from TabIvaCod.
             c().exec(
                 u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataProt, RegIVA, FlagCF, FlStampa, FlProvvis, "
                 u"FlIvaSospesa) VALUES (2020, 9, '2020-03-09', 1, 'C', 0, 0, 0)"_s);
             c().exec(
                 u"INSERT INTO PrimaNotaIVA (Anno, NumReg, CodIVA, Imposta) VALUES (2020, 9, 'ZZ', 100000)"_s);
         },
         3, u"Attenzione, codice IVA non trovato! ZZ"_s},
        // The register is missing: the head keeps its (empty) side on both kinds.
        {"senza lato",
         [&] {
             // Register 7 is not in TabIvaReg and FlagCF is not written, so the side can come
             // neither from the register nor from the head.
             c().exec(
                 u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataProt, RegIVA, FlStampa, FlProvvis, "
                 u"FlIvaSospesa) VALUES (2020, 9, '2020-03-09', 7, 0, 0, 0)"_s);
             c().exec(
                 u"INSERT INTO PrimaNotaIVA (Anno, NumReg, CodIVA, Imposta) VALUES (2020, 9, '22', 100000)"_s);
         },
         3,
         u"Attenzione, esistono movimenti che non hanno definito il tipo di registro (vendite o acquisti)!"_s},
        {"precedente non definitivo", [] {}, 3, kPrecedenteNonStampato},
        {"periodo definitivo", [&] { imposta(1, u"FlStampa"_s, 1); }, 1,
         u"Attenzione: la liquidazione è già stata stampata in definitivo, impossibile continuare!"_s},
        {"progressivi mancanti", [&] { c().exec(u"DELETE FROM TotaleIVA"_s); }, 3,
         u"La tabella progressivi IVA non è stata inizializzata!\r\n(i progressivi IVA dell'anno si creano "
         u"in "
         u"Gestione ▸ IVA ▸ Totali per periodo, all'apertura della finestra \"Totale Progressivi IVA\")"_s},
    };
    LiquidazioneIva l;
    for (const Caso& k : casi) {
        c().exec(u"DELETE FROM PrimaNotaIVA WHERE NumReg = 9"_s);
        c().exec(u"DELETE FROM PrimaNotaTesta WHERE NumReg = 9"_s);
        // The period rows are rebuilt each time because two of the cases alter them: one makes
        // January final, another deletes them all.
        c().exec(u"DELETE FROM TotaleIVA"_s);
        periodi();
        k.prepara();
        // Prompts of the previous case are dropped, so that the last prompt can only come from
        // this one.
        prompt_->clear();
        // The picture is taken after the preparation, so a difference can only come from the
        // computation itself.
        const QString prima =
            istantanea(u"TotaleIVA"_s, u"Periodo"_s) + istantanea(u"PrimaNotaTesta"_s, u"NumReg"_s);
        // The last argument is true: a settlement that wrongly went through would mark the row
        // final and show up in the comparison below.
        EXPECT_FALSE(l.CalcolaLiquidazione(0, k.periodo, true)) << k.nome;
        EXPECT_EQ(prompt_->last(), k.messaggio) << k.nome;
        EXPECT_EQ(istantanea(u"TotaleIVA"_s, u"Periodo"_s) + istantanea(u"PrimaNotaTesta"_s, u"NumReg"_s),
                  prima)
            << k.nome;
        // The flag tells the missing period rows apart from the other refusals, which must leave
        // it false.
        EXPECT_EQ(l.ProgressiviMancanti(), QString::fromLatin1(k.nome) == u"progressivi mancanti"_s)
            << k.nome;
    }
    // A missing previous row carries nothing and the computation goes on; a head
    // whose register is missing keeps its side and counts.
    periodi();
    // With February present but open, March would be refused, as in the third case above; with its
    // row gone March can be settled.
    c().exec(u"DELETE FROM TotaleIVA WHERE Periodo = 2"_s);
    c().exec(
        u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataProt, RegIVA, FlagCF, FlStampa, FlProvvis, "
        u"FlIvaSospesa) VALUES (2020, 9, '2020-03-09', 7, 'C', 0, 0, 0)"_s);
    c().exec(u"INSERT INTO PrimaNotaIVA (Anno, NumReg, CodIVA, Imposta) VALUES (2020, 9, '22', ?)"_s,
             {v(Amount::fromUnits(10))});
    // Sales VAT is 22.00 from the first head plus 10.00 from head 9, hence 32.00. Passing true
    // also marks the period final, which the check of FlStampa confirms.
    EXPECT_TRUE(l.CalcolaLiquidazione(0, 3, true));
    EXPECT_EQ(importo(3, u"Vendite"_s), Amount::fromUnits(32));
    EXPECT_EQ(c().scalarInt(u"SELECT FlStampa FROM TotaleIVA WHERE Periodo = 3"_s), 1);
}

// An activity is settled first and the body after it, because the body takes over the pro-rata the
// activities have built up. For activity 1, 10 % of 220.00 is 22.00 not deductible, which leaves a
// credit of 198.00.
TEST_P(Liquidazione, ActivityRowsAndTheirProRata) {
    Globale::Esercizio().GestSep = true;
    c().exec(u"INSERT INTO TabSep (Codice, Descrizione, flDefault) VALUES (1, 'Commerciale', 0)"_s);
    c().exec(
        u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF, CodSep) VALUES (3, 'Acq. comm.', 'F', 1)"_s);
    // Gives activity 1 a pro-rata of 10 %; the body gets none, which is what makes it use the
    // activities' total later.
    ASSERT_TRUE(Globale::Abilitazioni().ProRataSep(1, Amount::fromUnits(10)));
    periodi();
    movimento(1, 3, QDate(2020, 1, 5), Amount::fromUnits(1000), Amount::fromUnits(220));
    // Register 2 belongs to separation 0, so its 22.00 must not appear in the activity's purchases
    // but does count for the body.
    movimento(2, 2, QDate(2020, 1, 6), Amount::fromUnits(100), Amount::fromUnits(22));
    LiquidazioneIva l;
    // The temporary table read further down for the activity's credit must exist before the
    // activity is settled.
    ASSERT_TRUE(l.CreaTmpLiqSep());
    ASSERT_TRUE(l.CalcolaLiquidazione(1, 1, false));
    // The activity's row is found at 100 times its code plus the period: activity 1, January, is
    // 101. It is not among the rows 1 to 12 written by periodi().
    EXPECT_EQ(importo(101, u"Acquisti"_s), Amount::fromUnits(220));
    EXPECT_EQ(importo(101, u"IndProRata"_s), Amount::fromUnits(22));
    EXPECT_EQ(c().scalarInt(u"SELECT CodSep FROM TotaleIVA WHERE Periodo = 101"_s), 1);
    EXPECT_EQ(c().scalarAmount(u"SELECT Credito FROM TmpLiqSep WHERE CodSep = 1"_s), Amount::fromUnits(198));
    EXPECT_EQ(l.ProRataAttivita(), Amount::fromUnits(22));
    // The body, without a pro-rata of its own, takes the activities' total.
    ASSERT_TRUE(l.CalcolaLiquidazione(0, 1, false));
    EXPECT_EQ(importo(1, u"IndProRata"_s), Amount::fromUnits(22));
    // The body covers both registers: 220.00 + 22.00 = 242.00.
    EXPECT_EQ(importo(1, u"Acquisti"_s), Amount::fromUnits(242));
    // The total lives in the object between calls, so it has to be cleared before another round of
    // activities is settled with the same object.
    l.AzzeraProRataAttivita();
    EXPECT_EQ(l.ProRataAttivita(), Amount());
}

// The TEST_P bodies run only through an instantiation like this one, once for each database kind
// it supplies.
INSTANTIATE_TEST_SUITE_P(Kinds, Liquidazione, SORVANE_BOTH_KINDS, KindName());

class LiquidazioneAnte2017 : public IvaProva {
  protected:
    // The year reaches both the entity and the helpers that write rows. The override takes effect
    // because anno() is called from SetUp, when the object is fully built, and not from a
    // constructor.
    int anno() const override { return 2016; }
};

// February has no movements, so its result is just the balance brought from January: a debt of
// 26.00 comes in as +26.00, a credit of 100.00 as -100.00. The second part settles January itself
// with rounding to whole euros.
TEST_P(LiquidazioneAnte2017, SignedPreviousBalanceAndWholeEuros) {
    periodi();
    imposta(1, u"FlStampa"_s, 1);
    imposta(1, u"Debito"_s, v(Amount::fromUnits(26)));
    LiquidazioneIva l;
    ASSERT_TRUE(l.CalcolaLiquidazioneAnte2017(0, 2, false));
    EXPECT_EQ(importo(2, u"Precedente"_s), Amount::fromUnits(26));
    EXPECT_EQ(importo(2, u"Debito"_s), Amount::fromUnits(26));
    // The debt is cleared before the credit is set, so the balance brought forward is the credit
    // alone.
    imposta(1, u"Debito"_s, v(Amount()));
    imposta(1, u"Credito"_s, v(Amount::fromUnits(100)));
    ASSERT_TRUE(l.CalcolaLiquidazioneAnte2017(0, 2, false));
    EXPECT_EQ(importo(2, u"Precedente"_s), Amount::fromUnits(-100));
    EXPECT_EQ(importo(2, u"Credito"_s), Amount::fromUnits(100));

    // Whole euros.
    Globale::Ente().FlArrLiqIVA = true;
    // January was final for the runs on February and has to be reopened before it can be settled.
    imposta(1, u"FlStampa"_s, 0);
    movimento(1, 1, QDate(2016, 1, 5), Amount::fromUnits(5000), cent(123450));
    movimento(2, 2, QDate(2016, 1, 6), Amount::fromUnits(1000), cent(23449));
    ASSERT_TRUE(l.CalcolaLiquidazioneAnte2017(0, 1, false));
    // Each total is rounded before the subtraction: 1,234.50 becomes 1,235, 234.49 becomes 234,
    // and the debt is 1,001. Rounding only the difference, 1,000.01, would give 1,000. The half
    // goes up, where rounding to even would give 1,234.
    EXPECT_EQ(importo(1, u"Vendite"_s), Amount::fromUnits(1235));
    EXPECT_EQ(importo(1, u"Acquisti"_s), Amount::fromUnits(234));
    EXPECT_EQ(importo(1, u"Debito"_s), Amount::fromUnits(1001));
}

// Here the fourth quarter bears interest too, unlike in the settlement from 2017, and the debt is
// stored without it.
TEST_P(LiquidazioneAnte2017, InterestOnEveryQuarterIsStoredApart) {
    Globale::Ente().GestIVA = u"T"_s;
    Globale::Ente().IntIVA = Amount::fromUnits(1);
    periodi(u"T"_s);
    for (int p = 1; p <= 3; ++p) imposta(p, u"FlStampa"_s, 1, u"T"_s);
    LiquidazioneIva l;
    // The second amount shows that the interest is cut and not rounded: 1 % of 1,234.56 is
    // 12.3456, stored as 12.34, where rounding would give 12.35.
    const struct { qint64 dovutoCent, interessiCent; } casi[] = {{100000, 1000}, {123456, 1234}};
    for (const auto& k : casi) {
        c().exec(u"DELETE FROM PrimaNotaIVA"_s);
        c().exec(u"DELETE FROM PrimaNotaTesta"_s);
        movimento(1, 1, QDate(2016, 11, 5), Amount::fromUnits(10000), cent(k.dovutoCent));
        // The quarter is never made final, so the second case can settle it again.
        ASSERT_TRUE(l.CalcolaLiquidazioneAnte2017(0, 4, false));
        EXPECT_EQ(importo(4, u"Interessi"_s, u"T"_s), cent(k.interessiCent));
        EXPECT_EQ(importo(4, u"Debito"_s, u"T"_s), cent(k.dovutoCent));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, LiquidazioneAnte2017, SORVANE_BOTH_KINDS, KindName());

class Editoria : public IvaProva {
  protected:
    // Writes a document head and its single publishing line, dated the 10th of the month. The
    // price is per copy and includes VAT; the document number must differ from one call to the
    // next within a test.
    void documento(int num, int mese, const QString& cod, qint64 copie, const Amount& prezzo) {
        c().exec(
            u"INSERT INTO Ricevute (Anno, Tipo, IvaReg, NumReg, DataReg, CliFor) VALUES (2020, 'F', 1, ?, ?, 5)"_s,
            {num, QDate(2020, mese, 10)});
        c().exec(
            u"INSERT INTO RicevuteRighe (Anno, Tipo, IvaReg, NumReg, CodIVA, FlEditoria, EditoriaCV, "
            u"EditoriaImporto, EditoriaTitolo) VALUES (2020, 'F', 1, ?, ?, 1, ?, ?, 'Bollettino')"_s,
            {num, cod, copie, v(prezzo)});
    }
    // Writes a publishing code with its VAT rate and the percentage of copies taken off before the
    // tax is worked out, both in whole per cent.
    void codiceEditoria(const QString& cod, qint64 aliquota, qint64 rf) {
        c().exec(
            u"INSERT INTO TabIvaCod (Codice, Descrizione, FlEditoria, EditoriaAliquota, EditoriaRF) "
            u"VALUES (?, 'Editoria', 1, ?, ?)"_s,
            {cod, v(Amount::fromUnits(aliquota)), v(Amount::fromUnits(rf))});
    }
};

TEST_P(Editoria, RegisterRowsFiguresAndDescription) {
    codiceEditoria(u"E4"_s, 4, 30);
    codiceEditoria(u"E2"_s, 22, 0);
    documento(1, 2, u"E4"_s, 100, Amount::fromUnits(10));
    LiquidazioneIva l;
    // No publishing in January: the register exists and is empty.
    ASSERT_TRUE(l.CalcolaEditoria(false, 1));
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TmpRegistroEditoria"_s), 0);
    EXPECT_EQ(l.editoria.Descrizione(), QString());

    ASSERT_TRUE(l.CalcolaEditoria(false, 2));
    db::Query q = c().query(
        u"SELECT Copie, CopieRF, CopieNetto, Totale, ImportoRF, ImportoNetto, Imponibile, "
        u"Imposta, Titolo FROM TmpRegistroEditoria"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(0), 100);
    // Copies are compared as amounts as well, so the first two values, 3000 and 7000, stand for 30
    // and 70 copies.
    const qint64 attesi[] = {3000, 7000, 100000, 30000, 70000, 67308, 2692};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(q.amount(i + 1), cent(attesi[i])) << i;
    EXPECT_EQ(q.text(8), u"Bollettino"_s);
    // Releases the open result before the register is computed again for the whole year.
    q = db::Query();
    EXPECT_EQ(l.editoria.Editoria, cent(2692));

    // Two rows at 4 % and one at 22 % over the year.
    documento(2, 5, u"E4"_s, 1, Amount::fromUnits(2));
    documento(3, 6, u"E2"_s, 1, Amount::fromUnits(5));
    ASSERT_TRUE(l.CalcolaEditoria(true));
    // February's row was already in the table from the previous run; a count of 3 and not 4 shows
    // that each run starts the register afresh.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TmpRegistroEditoria"_s), 3);
    // The description sums the full cover price, before copies are taken off: 1,000.00 + 2.00 +
    // 5.00 = 1,007.00. Each rate is named once, although two rows are at 4 %.
    EXPECT_TRUE(l.editoria.Descrizione().startsWith(
        u"Imposta calcolata sul prezzo di copertina IVA compresa € 1.007,00"_s))
        << l.editoria.Descrizione().toStdString();
    EXPECT_TRUE(l.editoria.Descrizione().endsWith(u" - IVA al 4% - IVA al 22%"_s));
}

// There is no journal row at all, so the whole debt of 26.92 comes from the publishing document.
// The test never calls CalcolaEditoria: the settlement has to bring in the publishing tax itself
// and add its taxable amount, 673.08, to sales.
TEST_P(Editoria, PublishingVatEntersTheSettlement) {
    codiceEditoria(u"E4"_s, 4, 30);
    documento(1, 2, u"E4"_s, 100, Amount::fromUnits(10));
    periodi();
    imposta(1, u"FlStampa"_s, 1);
    LiquidazioneIva l;
    ASSERT_TRUE(l.CalcolaLiquidazione(0, 2, false)) << prompt_->last().toStdString();
    EXPECT_EQ(importo(2, u"Editoria"_s), cent(2692));
    EXPECT_EQ(importo(2, u"ImpVendite"_s), cent(67308));
    EXPECT_EQ(importo(2, u"Debito"_s), cent(2692));
}

INSTANTIATE_TEST_SUITE_P(Kinds, Editoria, SORVANE_BOTH_KINDS, KindName());

}  // namespace
