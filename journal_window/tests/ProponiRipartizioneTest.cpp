#include "journal_window/tests/RipartizioneProva.h"

using namespace Qt::StringLiterals;
using prova::importo;

namespace {

class ProponiRipartizione : public prova::RipartizioneProva {};

TEST_P(ProponiRipartizione, OpeningClosingAndReversalEntriesAllocateNothing) {
    Globale::Esercizio().GestEC = true;
    for (const char* causale : {"BA", "BC", "SO"}) {
        SCOPED_TRACE(causale);
        doc().CreaRecordsetRighe();
        doc().Testa.Causale = QString::fromLatin1(causale);
        riga(prova::kCosto, "D", "100");
        riga(prova::kFornitore, "A", "100");
        int semafori = 0;
        doc().ImpostaSemafori = [&] { ++semafori; };
        doc().ProponiRipartizione();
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
        riga(prova::kCosto, "D", "100", "", capitolo("U"));
        riga(prova::kFornitore, "A", "70");
        riga(prova::kCassa, "A", "30");
        doc().ProponiRipartizione();
        EXPECT_EQ(flag(), u"C"_s);
        EXPECT_EQ(daRipartire(doc().CdC), QStringList{u"60.1.1 D 100.00/0.00"_s});
        EXPECT_EQ(doc().SaldoCdC, importo("100"));
        ASSERT_EQ(doc().CliFors.Count(), 1);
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
    riga(prova::kCosto, "A", "30", "", capitolo("U"));
    riga(prova::kRicavo, "A", "50", "", capitolo("E"));
    riga(prova::kCassa, "D", "100");
    riga(prova::kCassa, "A", "30");
    riga(prova::kPatrimonio, "A", "40");
    doc().ProponiRipartizione();
    EXPECT_EQ(flag(), u"CIAM"_s);
    EXPECT_EQ(daRipartire(doc().CdC),
              (QStringList{u"60.1.1 D 100.00/0.00"_s, u"60.1.1 A 30.00/0.00"_s, u"70.1.1 A 50.00/0.00"_s}));
    EXPECT_EQ(doc().SaldoCdC, importo("180"));
    EXPECT_EQ(doc().ValoriDesPdcEPCdC.size(), 2);
    EXPECT_EQ(daRipartire(doc().MR), QStringList{u"15.1.1 D 70.00/0.00"_s});
    EXPECT_EQ(doc().ValoriDesPdcEPMR.size(), 1);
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
    EXPECT_EQ(doc().SaldoResidui, importo("-40"));

    // A second run starts again from the rows.
    doc().ProponiRipartizione();
    EXPECT_EQ(doc().CdC.topRowCount(), 3);
    EXPECT_EQ(doc().SaldoResidui, importo("-40"));
}

TEST_P(ProponiRipartizione, DueDateItemsHoldTheNetOnTheSideOfTheFirstRow) {
    Globale::Esercizio().GestEC = true;
    riga(prova::kFornitore, "D", "100", "", {{u"CodPag"_s, u"RD"_s}});
    riga(prova::kFornitore, "A", "30", "", {{u"CodPag"_s, u"RD"_s}});
    riga(prova::kFornitore, "A", "20", "", {{u"CliFor"_s, 2}, {u"CodPag"_s, u"RD"_s}});
    riga(prova::kFornitore, "A", "5", "", {{u"CliFor"_s, 2}, {u"FlagPag"_s, u"G"_s}});
    doc().ProponiRipartizione();
    EXPECT_EQ(flag(), u"S"_s);
    EXPECT_EQ(partite(), (QStringList{u"1 D 70.00"_s, u"2 A 20.00"_s, u"2 A 5.00"_s}));
    EXPECT_EQ(doc().SaldoEC, importo("45"));
    // Payment terms stay only on the side that owes the due dates.
    EXPECT_TRUE(doc().Righe.topRow(0).value(u"CodPag"_s).toString().isEmpty());
    EXPECT_EQ(doc().Righe.topRow(1).value(u"CodPag"_s).toString(), u"RD"_s);
    EXPECT_EQ(doc().PartiteProposte.Item(2).CodPag, u"RD"_s);
}

TEST_P(ProponiRipartizione, PaymentReferencesOfAPurchase) {
    Globale::Esercizio().GestPag = true;
    registrazioneIVA("F");
    doc().FlIVA = false;  // the rows as typed, without the automatic VAT row
    riga(prova::kFornitore, "A", "122");
    riga(prova::kCosto, "D", "122");
    doc().ProponiRipartizione();
    EXPECT_EQ(flag(), u"CP"_s);
    EXPECT_EQ(partite(), QStringList{u"1 A 0.00/122.00"_s});

    riga(prova::kFornitore, "D", "122");
    doc().ProponiRipartizione();
    EXPECT_EQ(partite(), QStringList{u"1 D 122.00/122.00"_s});

    // "G" opens a document of its own; "D" never reaches an item.
    riga(prova::kFornitore, "A", "10", "", {{u"FlagPag"_s, u"G"_s}});
    riga(prova::kFornitore, "A", "7", "", {{u"FlagPag"_s, u"D"_s}});
    riga(prova::kFornitore, "A", "3", "", {{u"CliFor"_s, 2}, {u"FlagPag"_s, u"D"_s}});
    doc().ProponiRipartizione();
    EXPECT_EQ(partite(), (QStringList{u"1 D 122.00/122.00"_s, u"1 A 0.00/10.00 G"_s}));
}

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
        EXPECT_EQ(doc().SaldoImp, Amount());
        EXPECT_EQ(doc().SaldoCassa, Amount());
        EXPECT_EQ(doc().SaldoResidui, importo("-10"));
    }
}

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

class CalcolaRipartitoCdC : public prova::RipartizioneProva {};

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
        doc().ImpostaRipartizione(u"CdC"_s, cdc);
        doc().ImpostaRipartizione(u"RigheCdC"_s, righe);
        doc().flCdC = true;
        doc().CalcolaRipartitoCdC();
        EXPECT_EQ(daRipartire(doc().CdC), c.atteso);
        EXPECT_EQ(doc().SaldoCdC, importo(c.saldo));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, CalcolaRipartitoCdC, SORVANE_BOTH_KINDS, KindName());

}  // namespace
