/*
 * Checks how the rows of a journal entry are split into the amounts its allocation tabs must
 * cover, and how rows entered on the cost centre tab use those amounts up. The first suite types
 * entry rows with riga(), runs ProponiRipartizione() and reads back the flags, the proposed rows
 * and the balances. The second loads cost centre rows straight into the document or types them
 * through the frmPNCdC page, where storing or deleting a row recomputes the balance. Both depend
 * on the Globale switches and on the entry's Causale, which the tests set before the split runs.
 */
#include "common/db/Parametri.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/ServiziDiProva.h"
#include "common/widgets/DescrizioniConti.h"
#include "journal_window/frmPNCdC.h"
#include "journal_window/tests/RipartizioneProva.h"

using namespace Qt::StringLiterals;
using prova::importo;

namespace {

class ProponiRipartizione : public prova::RipartizioneProva {};

// The rows would give an ordinary entry a cost centre amount and a party. Finding everything empty
// therefore shows that these Causale values alone stop the split, even with GestEC on.
TEST_P(ProponiRipartizione, OpeningClosingAndReversalEntriesAllocateNothing) {
    Globale::Esercizio().GestEC = true;
    for (const char* causale : {"BA", "BC", "SO"}) {
        SCOPED_TRACE(causale);
        // The document is shared by all passes, so its rows are emptied first; otherwise those of
        // the previous Causale would be split as well.
        doc().CreaRecordsetRighe();
        doc().Testa.Causale = QString::fromLatin1(causale);
        riga(prova::kCosto, "D", "100");
        riga(prova::kFornitore, "A", "100");
        int semafori = 0;
        doc().ImpostaSemafori = [&] { ++semafori; };
        doc().ProponiRipartizione();
        // The callback holds a reference to semafori, which ends with this pass; it must be
        // removed before anything else can call it.
        doc().ImpostaSemafori = nullptr;
        EXPECT_EQ(flag(), QString());
        EXPECT_EQ(doc().SaldoCdC, Amount());
        EXPECT_EQ(doc().SaldoEC, Amount());
        EXPECT_EQ(doc().CliFors.Count(), 0);
        EXPECT_EQ(doc().CdC.topRowCount(), 0);
        EXPECT_EQ(semafori, 0);  // the tab icons are left alone
    }
}

TEST_P(ProponiRipartizione, WithholdingAndSalaryEntriesWorkOutOnlyPartiesAndCostCentres) {
    Globale::Esercizio().GestEC = true;
    for (const char* causale : {"RT", "ST"}) {
        SCOPED_TRACE(causale);
        doc().CreaRecordsetRighe();
        doc().Testa.Causale = QString::fromLatin1(causale);
        // The cost row carries a chapter and a cash row follows, so the zero commitment and cash
        // balances below come from the Causale and not from a lack of matter.
        riga(prova::kCosto, "D", "100", "", capitolo("U"));
        riga(prova::kFornitore, "A", "70");
        riga(prova::kCassa, "A", "30");
        doc().ProponiRipartizione();
        EXPECT_EQ(flag(), u"C"_s);
        EXPECT_EQ(daRipartire(doc().CdC), QStringList{u"60.1.1 D 100.00/0.00"_s});
        EXPECT_EQ(doc().SaldoCdC, importo("100"));
        ASSERT_EQ(doc().CliFors.Count(), 1);
        // A party's amount is signed: the A side counts as negative, so 70 in A gives -70.
        EXPECT_EQ(doc().CliFors.Item(1).Importo, importo("-70"));
        EXPECT_TRUE(partite().isEmpty());
        EXPECT_EQ(doc().SaldoImp, Amount());
        EXPECT_EQ(doc().SaldoCassa, Amount());
    }
}

TEST_P(ProponiRipartizione, TabsOfAnOrdinaryEntry) {
    Globale::Esercizio().GestEC = true;
    doc().Testa.Causale = u"FA"_s;
    // Cost centres by account and sign; chapters net of their sides; one cash row
    // per account with the net on the side of its first row.
    riga(prova::kCosto, "D", "100", "", capitolo("U"));
    // The same account on the other side keeps its own cost centre row, while on the chapter it is
    // netted: 100 - 30 = 70.
    riga(prova::kCosto, "A", "30", "", capitolo("U"));
    riga(prova::kRicavo, "A", "50", "", capitolo("E"));
    riga(prova::kCassa, "D", "100");
    riga(prova::kCassa, "A", "30");
    riga(prova::kPatrimonio, "A", "40");
    doc().ProponiRipartizione();
    // The flag string has a letter for each tab with something to allocate: here cost centres,
    // commitments, assessments and cash.
    EXPECT_EQ(flag(), u"CIAM"_s);
    EXPECT_EQ(daRipartire(doc().CdC),
              (QStringList{u"60.1.1 D 100.00/0.00"_s, u"60.1.1 A 30.00/0.00"_s, u"70.1.1 A 50.00/0.00"_s}));
    // The balance adds the amounts whatever their sign: 100 + 30 + 50 = 180.
    EXPECT_EQ(doc().SaldoCdC, importo("180"));
    // The list of accounts holds each one once, so three rows give two entries.
    EXPECT_EQ(doc().ValoriDesPdcEPCdC.size(), 2);
    EXPECT_EQ(daRipartire(doc().MR), QStringList{u"15.1.1 D 70.00/0.00"_s});
    EXPECT_EQ(doc().ValoriDesPdcEPMR.size(), 1);
    // The row to allocate holds the net of 70, but the balance is the gross 100 + 30. The
    // commitments below show the same difference.
    EXPECT_EQ(doc().SaldoCassa, importo("130"));

    ASSERT_EQ(doc().Impegni.topRowCount(), 1);
    GridRow spesa = doc().Impegni.topRow(0);
    EXPECT_EQ(GridBuffer::amountOf(spesa.value(u"DaRipartire"_s)), importo("70"));
    EXPECT_TRUE(spesa.value(u"DesPdcF"_s).toString().startsWith(u"U "_s));
    EXPECT_EQ(doc().ValoriDesPdcFImp, QStringList{spesa.value(u"DesPdcF"_s).toString()});
    EXPECT_EQ(doc().SaldoImp, importo("130"));
    ASSERT_EQ(doc().Accertamenti.topRowCount(), 1);
    EXPECT_EQ(GridBuffer::amountOf(doc().Accertamenti.topRow(0).value(u"DaRipartire"_s)), importo("50"));
    EXPECT_EQ(doc().SaldoAcc, importo("50"));
    // The balance-sheet account ends up in no tab; its amount goes to SaldoResidui, negative
    // because it is on the A side.
    EXPECT_EQ(doc().SaldoResidui, importo("-40"));

    // A second run starts again from the rows.
    doc().ProponiRipartizione();
    // If a run added to the previous one there would be six rows here and a residual of -80.
    EXPECT_EQ(doc().CdC.topRowCount(), 3);
    EXPECT_EQ(doc().SaldoResidui, importo("-40"));
}

TEST_P(ProponiRipartizione, DueDateItemsHoldTheNetOnTheSideOfTheFirstRow) {
    Globale::Esercizio().GestEC = true;
    // Party 1 nets 100 - 30 to 70 on D, the side of its first row. Party 2 keeps two items,
    // because the row marked "G" is not merged with the 20 before it.
    riga(prova::kFornitore, "D", "100", "", {{u"CodPag"_s, u"RD"_s}});
    riga(prova::kFornitore, "A", "30", "", {{u"CodPag"_s, u"RD"_s}});
    riga(prova::kFornitore, "A", "20", "", {{u"CliFor"_s, 2}, {u"CodPag"_s, u"RD"_s}});
    riga(prova::kFornitore, "A", "5", "", {{u"CliFor"_s, 2}, {u"FlagPag"_s, u"G"_s}});
    doc().ProponiRipartizione();
    EXPECT_EQ(flag(), u"S"_s);
    EXPECT_EQ(partite(), (QStringList{u"1 D 70.00"_s, u"2 A 20.00"_s, u"2 A 5.00"_s}));
    // This balance is signed, unlike the cost centre one: 70 in D less 20 and 5 in A leaves 45.
    EXPECT_EQ(doc().SaldoEC, importo("45"));
    // Payment terms stay only on the side that owes the due dates.
    EXPECT_TRUE(doc().Righe.topRow(0).value(u"CodPag"_s).toString().isEmpty());
    EXPECT_EQ(doc().Righe.topRow(1).value(u"CodPag"_s).toString(), u"RD"_s);
    EXPECT_EQ(doc().PartiteProposte.Item(2).CodPag, u"RD"_s);
}

TEST_P(ProponiRipartizione, PaymentReferencesOfAPurchase) {
    Globale::Esercizio().GestPag = true;
    registrazioneIVA("F");
    // registrazioneIVA() has set both the register side and FlIVA. Only FlIVA is turned off again,
    // so the entry still counts as a purchase.
    doc().FlIVA = false;  // the rows as typed, without the automatic VAT row
    riga(prova::kFornitore, "A", "122");
    riga(prova::kCosto, "D", "122");
    doc().ProponiRipartizione();
    EXPECT_EQ(flag(), u"CP"_s);
    EXPECT_EQ(partite(), QStringList{u"1 A 0.00/122.00"_s});

    // With payment references the two sides are kept apart instead of netted. The D amount joins
    // the party's existing item, which then reads 122.00/122.00 and turns to sign D.
    riga(prova::kFornitore, "D", "122");
    doc().ProponiRipartizione();
    EXPECT_EQ(partite(), QStringList{u"1 D 122.00/122.00"_s});

    // "G" opens a document of its own; "D" never reaches an item.
    riga(prova::kFornitore, "A", "10", "", {{u"FlagPag"_s, u"G"_s}});
    riga(prova::kFornitore, "A", "7", "", {{u"FlagPag"_s, u"D"_s}});
    riga(prova::kFornitore, "A", "3", "", {{u"CliFor"_s, 2}, {u"FlagPag"_s, u"D"_s}});
    doc().ProponiRipartizione();
    // The 7 marked "D" is left out, or the first item would show 129 on its second figure. Party 2
    // has only a "D" row and so gets no item at all.
    EXPECT_EQ(partite(), (QStringList{u"1 D 122.00/122.00"_s, u"1 A 0.00/10.00 G"_s}));
}

// Neither GestEC nor GestPag is turned on in this test: the party item depends on the Causale,
// present for PA and RV and absent for FA.
TEST_P(ProponiRipartizione, EconomicOnlyEditionAllocatesPartiesOfPaymentsAndCollections) {
    Globale::Run().FlCoGe = true;
    for (const auto& [causale, flagAtteso, partiteAttese] :
         {std::tuple{"PA", u"CP"_s, QStringList{u"1 A 100.00"_s}},
          std::tuple{"RV", u"CP"_s, QStringList{u"1 A 100.00"_s}}, std::tuple{"FA", u"C"_s, QStringList{}}}) {
        SCOPED_TRACE(causale);
        doc().CreaRecordsetRighe();
        doc().Testa.Causale = QString::fromLatin1(causale);
        riga(prova::kCosto, "D", "100", "", capitolo("U"));
        riga(prova::kFornitore, "A", "100");
        riga(prova::kCassa, "D", "10");
        riga(prova::kPatrimonio, "A", "10");
        doc().ProponiRipartizione();
        EXPECT_EQ(flag(), flagAtteso);
        EXPECT_EQ(partite(), partiteAttese);
        // The rows include a chapter and a cash account, yet both balances stay zero in this
        // edition. The residual of the balance-sheet account is still worked out.
        EXPECT_EQ(doc().SaldoImp, Amount());
        EXPECT_EQ(doc().SaldoCassa, Amount());
        EXPECT_EQ(doc().SaldoResidui, importo("-10"));
    }
}

// For an entry being edited, the split also counts the allocation rows already loaded. They must
// be in place before ProponiRipartizione() runs; the proposed 100 then shows 100 allocated and
// nothing is left.
TEST_P(ProponiRipartizione, ALoadedEntryMatchesItsAllocationRowsAgain) {
    doc().flNuovo = false;
    doc().flModifica = true;
    riga(prova::kCosto, "D", "100");
    doc().ImpostaRipartizione(u"RigheCdC"_s,
                              {{60, 1, 1, u"x"_s, 1, 1, 1, u"c"_s, 0, 0, u"D"_s, QVariant(importo("100"))}});
    doc().ProponiRipartizione();
    EXPECT_EQ(daRipartire(doc().CdC), QStringList{u"60.1.1 D 100.00/100.00"_s});
    EXPECT_EQ(doc().SaldoCdC, Amount());
}

INSTANTIATE_TEST_SUITE_P(Kinds, ProponiRipartizione, SORVANE_BOTH_KINDS, KindName());

class CalcolaRipartitoCdC : public prova::RipartizioneProva {
  protected:
    // The application object comes first because the tests of this suite build a page, and Qt
    // widgets cannot exist without it.
    void SetUp() override {
        testing_app::assicuraApplicazione();
        RipartizioneProva::SetUp();
        // A skip in the base SetUp returns only from that function, so this one has to look for it
        // before using the document.
        if (IsSkipped()) return;
        // One responsibility centre valid in the year; the centres' search gives
        // back what the test chose, the look-ups a description.
        tabelle_->tabelleCodici = [](const QString& t, bool) {
            return t == u"TabCdR" ? QVector<VoceCodice>{{QVariant(7), u"Direzione"_s}}
                                  : QVector<VoceCodice>{};
        };
        // The answer reads centro_ when the search is made, so a test can change the centre
        // between two rows. An empty centro_ stands for a search closed without a choice.
        picker().risposta = [this](const QString& nome, const QVariantMap&) -> std::optional<QVariantMap> {
            if (nome == Conti::Ricerche) return centro_;
            if (nome == Conti::CercaCdC) return QVariantMap{{u"DescrizioneExt"_s, u"1.2.3 - Corso"_s}};
            return std::nullopt;
        };
    }

    // A row typed on the page as the grid does: inserted, its cells entered, the
    // centre picked, then stored.
    bool rigaCdC(frmPNCdC& pagina, const QString& conto, const char* segno, const char* imp) {
        // An empty account, sign or amount leaves its cell untouched, which lets the row check be
        // tried on incomplete rows. The result is false when that check refuses the row.
        GridRow r = doc().RigheCdC.addRow(0);
        if (!conto.isEmpty()) {
            EXPECT_EQ(r.write(u"DesPdcEP"_s, conto, GridWrite::WithEvents), GridWriteResult::Stored);
        }
        if (*segno) (void)r.write(u"Segno"_s, QString::fromLatin1(segno), GridWrite::WithEvents);
        if (*imp) (void)r.write(u"Importo"_s, QVariant(importo(imp)), GridWrite::WithEvents);
        pagina.ApriRicercaCella(r, u"DesCdC"_s);
        return doc().RigheCdC.updateRow(r);
    }

    std::shared_ptr<testing_servizi::Tabelle> tabelle_ = std::make_shared<testing_servizi::Tabelle>();
    // This must stay below tabelle_, because members are initialised in the order of their
    // declaration and this one takes its value.
    Servizi::InUso<ServiziTabelle> usoTabelle_{tabelle_};
    std::optional<QVariantMap> centro_ = QVariantMap{{u"CodCdC1"_s, 1}, {u"CodCdC2"_s, 2}, {u"CodCdC3"_s, 3}};
};

TEST_P(CalcolaRipartitoCdC, AllocatedAmountsAndBalance) {
    struct Riga {
        int mastro;
        const char* segno;
        const char* importo;
    };
    struct Caso {
        const char* nome;
        QVector<Riga> daRipartire, righe;
        QStringList atteso;
        const char* saldo;
    };
    // The balance is the sum to allocate less the sum allocated. A row goes to the amount with its
    // own account and sign; if the account has only the other sign, it is subtracted there, so A
    // 30 against D 100 gives -30 allocated and 100 + 30 = 130 left. A row on an account not in the
    // list is ignored. In the last case 150 and 50 cover 100 and 100 in total, so the balance is
    // zero although neither account is settled by itself.
    const Caso casi[] = {
        // An account allocated on both sides settles.
        {"both signs",
         {{60, "D", "100"}, {60, "A", "40"}},
         {{60, "D", "100"}, {60, "A", "40"}},
         {u"60.1.1 D 100.00/100.00"_s, u"60.1.1 A 40.00/40.00"_s},
         "0"},
        {"opposite sign lowers", {{60, "D", "100"}}, {{60, "A", "30"}}, {u"60.1.1 D 100.00/-30.00"_s}, "130"},
        {"no such account", {{60, "D", "100"}}, {{70, "D", "100"}}, {u"60.1.1 D 100.00/0.00"_s}, "100"},
        {"net over accounts",
         {{60, "D", "100"}, {70, "A", "100"}},
         {{60, "D", "150"}, {70, "A", "50"}},
         {u"60.1.1 D 100.00/150.00"_s, u"70.1.1 A 100.00/50.00"_s},
         "0"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        QVector<QVariantList> cdc, righe;
        for (const Riga& d : c.daRipartire)
            cdc << QVariantList{d.mastro,
                                1,
                                1,
                                QString(),
                                QString::fromLatin1(d.segno),
                                QVariant(importo(d.importo)),
                                QVariant(Amount())};
        for (const Riga& r : c.righe)
            righe << QVariantList{r.mastro,
                                  1,
                                  1,
                                  QString(),
                                  1,
                                  1,
                                  1,
                                  u"c"_s,
                                  0,
                                  0,
                                  QString::fromLatin1(r.segno),
                                  QVariant(importo(r.importo))};
        // Each load replaces the rows of the previous case, so the cases do not influence each
        // other.
        doc().ImpostaRipartizione(u"CdC"_s, cdc);
        doc().ImpostaRipartizione(u"RigheCdC"_s, righe);
        // The rows are loaded without ProponiRipartizione(), so the test sets the tab's flag
        // itself before the pass.
        doc().flCdC = true;
        doc().CalcolaRipartitoCdC();
        EXPECT_EQ(daRipartire(doc().CdC), c.atteso);
        EXPECT_EQ(doc().SaldoCdC, importo(c.saldo));
    }
}

TEST_P(CalcolaRipartitoCdC, AnAccountAllocatedOnBothSidesSettlesOnThePage) {
    // The switch must be on before a row is added, since the new row is expected to carry the only
    // responsibility centre already.
    Globale::Esercizio().GestCdR = true;
    riga(prova::kCosto, "D", "100");
    riga(prova::kCosto, "A", "40");
    frmPNCdC pagina(doc());
    doc().ProponiRipartizione();
    pagina.Carica();
    // Two amounts are to be allocated, D and A, but the account is offered only once; the sign
    // typed on the row tells them apart.
    ASSERT_EQ(doc().ValoriDesPdcEPCdC.size(), 1);
    const QString conto = doc().ValoriDesPdcEPCdC.first();

    // A second-level centre leaves the row as it was.
    centro_ = QVariantMap{{u"CodCdC1"_s, 1}, {u"CodCdC2"_s, 2}, {u"CodCdC3"_s, 0}};
    // The third level is zero in the centre chosen here. The search does take place, as its
    // recorded argument shows, but the choice is not written to the row.
    GridRow r = doc().RigheCdC.addRow(0);
    EXPECT_EQ(r.value(u"CodCdR"_s).toInt(), 7);  // the only responsibility centre
    pagina.ApriRicercaCella(r, u"DesCdC"_s);
    EXPECT_TRUE(r.value(u"DesCdC"_s).toString().isEmpty());
    EXPECT_EQ(picker().di(Conti::Ricerche).last().value(u"HelpTipo"_s), u"TabCdC"_s);
    // The unfinished row is dropped so that the first row stored below is row 0.
    doc().RigheCdC.cancelRow(r);

    centro_ = QVariantMap{{u"CodCdC1"_s, 1}, {u"CodCdC2"_s, 2}, {u"CodCdC3"_s, 3}};
    ASSERT_TRUE(rigaCdC(pagina, conto, "D", "100"));
    GridRow tipo = doc().RigheCdC.topRow(0);
    EXPECT_EQ(tipo.value(u"Partita"_s).toInt(), 1);
    EXPECT_EQ(tipo.value(u"CodCdC3"_s).toInt(), 3);
    EXPECT_EQ(tipo.value(u"DesCdC"_s).toString(), u"1.2.3 - Corso"_s);
    // Storing the row recomputes the balance by itself: 100 + 40 to allocate less 100 leaves 40.
    EXPECT_EQ(doc().SaldoCdC, importo("40"));
    ASSERT_TRUE(rigaCdC(pagina, conto, "A", "40"));
    EXPECT_EQ(daRipartire(doc().CdC), (QStringList{u"60.1.1 D 100.00/100.00"_s, u"60.1.1 A 40.00/40.00"_s}));
    EXPECT_EQ(doc().SaldoCdC, Amount());
    EXPECT_TRUE(prompt_->shown().empty());  // no course budget: nothing asked

    // Deleting a row gives its amount back.
    prompt_->answer(Answer::Yes);
    // Deleting asks first, hence the queued Yes. The balance then returns to 40 without an
    // explicit call to CalcolaRipartitoCdC().
    ASSERT_TRUE(doc().RigheCdC.deleteRows({doc().RigheCdC.topRow(1)}));
    EXPECT_EQ(doc().SaldoCdC, importo("40"));
}

TEST_P(CalcolaRipartitoCdC, RowCheckByTheYearsSwitches) {
    // With an empty table there is no single responsibility centre to fill in, so the check can
    // report it as not selected.
    tabelle_->tabelleCodici = [](const QString&, bool) { return QVector<VoceCodice>{}; };
    frmPNCdC pagina(doc());
    struct Caso {
        bool cdr, upb;
        QString atteso;
    };
    const Caso casi[] = {
        {false, false,
         u"Attenzione, la riga contiene errori:\r\nmanca la selezione del Piano dei Conti Economico\r\nmanca "
         u"la "
         u"selezione del Centro di Costo\r\nmanca l'importo\r\n"_s},
        {true, true,
         u"Attenzione, la riga contiene errori:\r\nmanca la selezione del Piano dei Conti Economico\r\nmanca "
         u"la "
         u"selezione del Centro di Responsabilità\r\nmanca la selezione dell'Unità Previsionale di "
         u"Base\r\nmanca "
         u"la selezione del Centro di Costo\r\nmanca l'importo\r\n"_s},
    };
    // The search now returns nothing, which leaves the centre empty in both cases.
    centro_.reset();
    for (const Caso& c : casi) {
        // The switches change after the page was built, so the check has to read them each time a
        // row is stored. With both on, two more messages appear, in the order of the fields.
        Globale::Esercizio().GestCdR = c.cdr;
        Globale::Esercizio().GestUPB = c.upb;
        prompt_->clear();
        EXPECT_FALSE(rigaCdC(pagina, QString(), "D", ""));
        EXPECT_EQ(prompt_->last(), c.atteso);
        // The refused row is still in the grid; rebuilding the grid gives the next case an empty
        // one.
        doc().CreaGrigliaRigheCdC();
    }
}

TEST_P(CalcolaRipartitoCdC, TheCourseBudgetIsOfferedAfterEveryStoredRow) {
    // This parameter makes the page ask about the course budget. Without it, as in the test above
    // that settles both sides, storing a row asks nothing.
    ASSERT_TRUE(Parametri::ScriviParametro(u"BudgetCorsi"_s, u"1"_s));
    riga(prova::kCosto, "D", "100");
    frmPNCdC pagina(doc());
    doc().ProponiRipartizione();
    pagina.Carica();
    const QString conto = doc().ValoriDesPdcEPCdC.first();
    const QString domanda = u"Vuoi aggiornare il budget dei corsi formativi?"_s;

    // Without the course budgets in this build, Yes says so.
    prompt_->answer(Answer::Yes);
    // No budget service is in use yet, so the Yes leads to a notice. The row is stored all the
    // same.
    ASSERT_TRUE(rigaCdC(pagina, conto, "D", "60"));
    EXPECT_EQ(prompt_->texts(),
              (QStringList{domanda,
                           u"Budget dei corsi formativi: funzione non disponibile in questa versione."_s}));

    auto budget = std::make_shared<testing_servizi::BudgetCorsi>();
    Servizi::InUso<ServiziBudgetCorsi> uso(budget);
    prompt_->clear();
    // Two answers are queued for two stores: No for the new row of 40 and Yes for the changed one.
    // Only the second opens the budget.
    prompt_->answer(Answer::No).answer(Answer::Yes);
    ASSERT_TRUE(rigaCdC(pagina, conto, "D", "40"));
    // Row 0 is the 60 stored first. Changing it shows that the question follows an edit as well as
    // an insertion, and the balance becomes 100 - 50 - 40 = 10.
    GridRow cambiata = doc().RigheCdC.topRow(0);
    (void)cambiata.write(u"Importo"_s, QVariant(importo("50")), GridWrite::WithEvents);
    ASSERT_TRUE(doc().RigheCdC.updateRow(cambiata));
    EXPECT_EQ(prompt_->texts(), (QStringList{domanda, domanda}));
    EXPECT_EQ(budget->aperti, QStringList{u"1.2.3 1.2.3 - Corso"_s});
    EXPECT_EQ(doc().SaldoCdC, importo("10"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, CalcolaRipartitoCdC, SORVANE_BOTH_KINDS, KindName());

}  // namespace
