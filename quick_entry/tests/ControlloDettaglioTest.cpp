// The checks of a quick-entry detail row before it is stored and what follows a
// stored row: the error lines in order, the residue variation's account, the
// cost-centre split from the commitment row's own, the invoice-register question.

#include "quick_entry/tests/PNFattProva.h"

namespace {

using namespace Qt::StringLiterals;

// Builds detail rows on a document without a window and stores them, to see what the row checks
// refuse and what a successful store sets off. SetUp puts commitment 7 of 2024 in the database
// with its cost centre, then applies causal COMP to the document in d_; riga makes a row from five
// amounts in cents. ImpAcc.updateRow runs the checks: a refused row stays in edit with its text in
// ErroriRiga, while a stored one may get a cost-centre child or raise the invoice-register
// question. The residue test calls ControllaRigaImpAcc directly instead. The rows of a test share
// one buffer, so the looping tests cancel those not stored.
class ControlloDettaglio : public prova::PNFatt {
  protected:
    void SetUp() override {
        prova::PNFatt::SetUp();
        // After a skip d_ stays null, which the reset in TearDown accepts.
        if (IsSkipped()) return;
        c().exec(
            u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura) "
            u"VALUES ('E', 3, 1, 1, 0, 'Proventi', 'C')"_s);
        c().exec(
            u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, Importo) VALUES "
            u"(2024, 'E', 3, 1, 1, 0, 1000000000)"_s);
        c().exec(u"UPDATE PianoDeiContiEP SET FlMovFin = 1, FlMovCdC = 1 WHERE Mastro = 60"_s);
        c().exec(
            u"INSERT INTO Impegni (Anno, NumReg, Descrizione, CliFor) VALUES (2024, 7, 'Fornitura', 1)"_s);
        // Year, number, row and chapter here are the ones riga writes for an existing commitment;
        // the two have to change together.
        c().exec(
            u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce) "
            u"VALUES (2024, 7, 1, 'U', 1, 2, 3, 0)"_s);
        // One centre, with amount 0. The split test expects 400.00 on the child, so that figure
        // comes from the detail row and not from here.
        c().exec(
            u"INSERT INTO ImpegniRigheCdC (Anno, NumReg, Progressivo, Riga, CodCdC1, CodCdC2, CodCdC3, "
            u"Importo) "
            u"VALUES (2024, 7, 1, 1, 1, 2, 3, 0)"_s);
        d_ = std::make_unique<DocumentoPNFatt>();
        d_->CodCausale = u"COMP"_s;
        d_->DataReg = u"10/03/2024"_s;
        // A fatal failure in SetUp keeps the test body from running, so the tests use d_ without
        // checking it.
        ASSERT_EQ(d_->ImpostaCausale(), DocumentoPNFatt::EsitoCausale::Applicata);
    }
    void TearDown() override {
        // Fixture members are destroyed after TearDown, so without this reset the document would
        // outlive the base fixture's cleanup.
        d_.reset();
        prova::PNFatt::TearDown();
    }
    static QVariant euro(qint64 centesimi) { return QVariant::fromValue(Amount::fromCents(centesimi)); }
    // A row on the expense chapter and the costs account (a commitment of the
    // payment-order causal), with these amounts in cents.
    GridRow riga(bool nuovo, qint64 impegnato, qint64 liquidato, qint64 daLiquidare, qint64 pagato,
                 qint64 daPagare) {
        GridRow r = d_->NuovaRigaImpAcc();
        r.setValue(u"Nuovo"_s, nuovo);
        for (const auto& [k, v] : {std::pair(u"Tipo"_s, QVariant(u"U"_s)),
                                   {u"Titolo"_s, 1},
                                   {u"Categoria"_s, 2},
                                   {u"Capitolo"_s, 3},
                                   {u"Mastro"_s, 60},
                                   {u"Conto"_s, 1},
                                   {u"Partita"_s, 1},
                                   {u"DataReg"_s, u"2024-03-10"_s}})
            r.setValue(k, v);
        // A new row has no commitment number yet; an existing one points at row 1 of commitment 7.
        if (!nuovo) {
            r.setValue(u"ImpAcc"_s, 7);
            r.setValue(u"Progressivo"_s, 1);
        }
        // The amounts go in as given, even when they contradict one another; finding that out is
        // left to the check at the store.
        r.setValue(u"ImpegnatoAccertato"_s, euro(impegnato));
        r.setValue(u"LiquidatoRegistrato"_s, euro(liquidato));
        r.setValue(u"DaLiquidareRegistrare"_s, euro(daLiquidare));
        r.setValue(u"PagatoRiscosso"_s, euro(pagato));
        r.setValue(u"DaPagareRiscuotere"_s, euro(daPagare));
        return r;
    }
    std::unique_ptr<DocumentoPNFatt> d_;
};

TEST_P(ControlloDettaglio, TopRowChecksInTheirOrder) {
    // The space before the CRLF counts, since whole texts are compared. The two
    // Liquidato/Registrato messages below differ by just that space: the negative row's has none,
    // the positive row's has one.
    const QString impegnato = u"gli importi non sono coerenti con il totale Impegnato/Accertato. \r\n"_s;
    const struct Caso {
        const char* nome;
        // A function, not a row, so that a row enters the shared buffer when its case runs and not
        // while the table is being built.
        std::function<GridRow()> fai;
        QString errori;  // the whole text, or a line it must hold when `contiene`
        bool contiene = false;
    } casi[] = {
        {"new, both amounts zero", [&] { return riga(true, 0, 0, 0, 0, 0); }, u"importi errati\r\n"_s},
        {"new, more liquidated than committed", [&] { return riga(true, 100000, 0, 120000, 0, 100000); },
         impegnato},
        {"residue liquidation beyond its commitment",
         [&] {
             // 150.00 to liquidate against 100.00 committed is the kind of excess the new row
             // above is refused for; as a residue liquidation it is expected to pass.
             GridRow r = riga(false, 10000, 0, 15000, 0, 0);
             d_->ImpostaTipoImpAcc(r, u"LR"_s);
             r.setValue(u"FlResiduo"_s, true);
             return r;
         },
         QString()},
        {"negative, more paid than liquidated", [&] { return riga(false, 100000, 0, -10000, 0, -15000); },
         u"gli importi non sono coerenti con il totale Liquidato/Registrato.\r\n"_s},
        {"positive, more paid than liquidated", [&] { return riga(false, 100000, 0, 10000, 0, 15000); },
         u"gli importi non sono coerenti con il totale Liquidato/Registrato. \r\n"_s},
        {"expense account on an assessment",
         [&] {
             // riga has put an expense chapter, Tipo U, on the row; changing the kind to A
             // afterwards makes the two disagree.
             GridRow r = riga(false, 100000, 0, 10000, 0, 10000);
             d_->ImpostaTipoImpAcc(r, u"A"_s);
             return r;
         },
         u"conto finanziario non coerente con il tipo Accertamento \r\n"_s, true},
        {"a valid existing commitment", [&] { return riga(false, 100000, 30000, 70000, 20000, 80000); },
         QString()},
    };
    // The limits include equality: the last case has 300.00 + 700.00 liquidated and 200.00 +
    // 800.00 paid against 1000.00 committed, and it is stored.
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        GridRow r = k.fai();
        const bool memorizzata = d_->ImpAcc.updateRow(r);
        // Used for the case where further error lines may come with the expected one.
        if (k.contiene) {
            EXPECT_TRUE(DocumentoPNFatt::ErroriRiga(r).contains(k.errori))
                << DocumentoPNFatt::ErroriRiga(r).toStdString();
        } else {
            EXPECT_EQ(DocumentoPNFatt::ErroriRiga(r), k.errori);
        }
        // A row with errors stays in edit; one without is stored.
        EXPECT_EQ(memorizzata, DocumentoPNFatt::ErroriRiga(r).isEmpty());
        EXPECT_EQ(r.hasChanges(), !memorizzata);
        // Takes the refused row out of edit before the next case adds its own.
        if (!memorizzata) d_->ImpAcc.cancelRow(r);
    }
}

TEST_P(ControlloDettaglio, ResidueVariationTakesTheBodysResidueAccounts) {
    claEnte& e = Globale::Ente();
    // The two accounts differ from each other and from 60, which riga gives the row, so the result
    // shows which one was taken.
    std::tie(e.MastroSP, e.ContoSP, e.PartitaSP) = std::tuple(80, 1, 1);
    std::tie(e.MastroSA, e.ContoSA, e.PartitaSA) = std::tuple(81, 1, 1);
    const struct {
        const char* tipo;
        qint64 variazione;
        // Kind and sign decide together: a commitment varied by +50.00 takes 80 and by -50.00
        // takes 81, an assessment the other way round.
        int mastro;
    } casi[] = {{"I", 5000, 80}, {"I", -5000, 81}, {"A", 5000, 81}, {"A", -5000, 80}};
    for (const auto& k : casi) {
        SCOPED_TRACE(std::string(k.tipo) + " " + std::to_string(k.variazione));
        GridRow r = riga(false, 0, 0, 0, 0, 0);
        d_->ImpostaTipoImpAcc(r, QString::fromLatin1(k.tipo));
        r.setValue(u"VarRes"_s, true);
        r.setValue(u"ImpegnatoAccertato"_s, euro(k.variazione));
        // The check itself writes the account into the row, so it is called without a store, and
        // the text it returns does not matter here.
        bool annulla = false;
        (void)d_->ControllaRigaImpAcc(r, annulla);
        EXPECT_EQ(r.value(u"Mastro"_s).toInt(), k.mastro);
        d_->ImpAcc.cancelRow(r);
    }
}

TEST_P(ControlloDettaglio, CostCentreSplitFollowsTheCommitmentRow) {
    Globale::Esercizio().GestCdC = true;
    GridRow r = riga(false, 100000, 0, 40000, 0, 40000);
    // riga leaves this flag out; the last row of the test, made without it, is refused a cost
    // centre.
    r.setValue(u"FlMovCdC"_s, true);
    ASSERT_TRUE(d_->ImpAcc.updateRow(r)) << DocumentoPNFatt::ErroriRiga(r).toStdString();
    // The commitment row is split over one centre: a child with it and the whole
    // amount, left in edit for the user to confirm.
    QVector<GridRow> figli = r.children(1);
    ASSERT_EQ(figli.size(), 1);
    GridRow f = figli.first();
    EXPECT_EQ(f.value(u"CodCdC3"_s).toInt(), 3);
    EXPECT_EQ(GridBuffer::amountOf(f.value(u"Importo"_s)), Amount::fromUnits(400));
    EXPECT_TRUE(f.hasChanges());
    EXPECT_EQ(f.mark(u"DesCdC"_s, u"Marca"_s).toString(), u"I"_s);
    // Confirmed for 300.00: the split fixes the top row's amounts.
    f.setValue(u"Importo"_s, euro(30000));
    ASSERT_TRUE(d_->ImpAcc.updateRow(f));
    // The children share out this amount, so it must not change under them.
    EXPECT_TRUE(r.isCellDisabled(u"DaLiquidareRegistrare"_s));

    // A second child proposes the rest; above the amount to liquidate it is refused.
    GridRow g = d_->NuovaRigaCdC(r);
    ASSERT_TRUE(g.isValid());
    // The 400.00 to liquidate less the 300.00 confirmed on the first child.
    EXPECT_EQ(GridBuffer::amountOf(g.value(u"Importo"_s)), Amount::fromUnits(100));
    EXPECT_FALSE(d_->ImpAcc.updateRow(g));  // the first store only confirms it was added
    // A centre other than the first child's 1, 2, 3, so that the amount is the one thing left to
    // refuse.
    for (const char* k : {"CodCdC1", "CodCdC2", "CodCdC3"}) g.setValue(QString::fromLatin1(k), 1);
    // 500.00 exceeds the whole 400.00, not just the 100.00 still to be split.
    g.setValue(u"Importo"_s, euro(50000));
    EXPECT_FALSE(d_->ImpAcc.updateRow(g));
    EXPECT_EQ(DocumentoPNFatt::ErroriRiga(g), u"importo errato\r\n"_s);

    // Under a row whose account does not move cost centres nothing is added.
    GridRow senza = riga(false, 100000, 0, 10000, 0, 10000);
    EXPECT_FALSE(d_->NuovaRigaCdC(senza).isValid());
    EXPECT_EQ(prompt_->last(),
              u"Attenzione, impossibile inserire il Centro di Costo sul dettaglio selezionato!"_s);
}

TEST_P(ControlloDettaglio, InvoiceRegisterQuestionOncePerEntry) {
    d_->NumDoc = u"F12"_s;
    d_->DataDoc = u"01/03/2024"_s;
    // Queued ahead because updateRow asks while it is storing the row.
    prompt_->answer(Answer::Yes);
    ASSERT_TRUE(d_->ImpAcc.updateRow(riga(false, 100000, 0, 10000, 0, 10000)));
    EXPECT_EQ(prompt_->last(), u"Vuoi inserire il documento nel registro delle fatture?"_s);
    EXPECT_TRUE(d_->FlRegFat);
    // Asked once: a second row stores without it (an unexpected question fails).
    d_->FlRegFat = false;
    const auto mostrati = prompt_->shown().size();
    ASSERT_TRUE(d_->ImpAcc.updateRow(riga(false, 100000, 0, 20000, 0, 20000)));
    EXPECT_EQ(prompt_->shown().size(), mostrati);
}

// Runs the tests once for each database kind, so the SQL in SetUp has to be valid on both.
INSTANTIATE_TEST_SUITE_P(Kinds, ControlloDettaglio, ::testing::Values(DbKind::File, DbKind::Server),
                         KindName());

}  // namespace
