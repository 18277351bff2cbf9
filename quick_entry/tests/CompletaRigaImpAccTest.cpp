// A detail row of an existing commitment completed from the journal rows that
// liquidated it and are still open: the header filled, the link, the withholding
// offered once, the liquidation choice, the withholding already paid, several open
// rows, the residue carried to cost.

#include "quick_entry/tests/PNFattProva.h"

#include "common/run/Ricerche.h"
#include "common/run/Seams.h"

namespace {

using namespace Qt::StringLiterals;

// The tests call CompletaRigaImpAcc directly on a row that already names commitment 7 of 2024,
// without going through the search. Invoice 40 is the open journal row it finds; each test then
// changes the causal, the payment state or the number of open rows to reach another branch.
class CompletaRigaImpAcc : public prova::PNFatt {
  protected:
    void SetUp() override {
        prova::PNFatt::SetUp();
        if (IsSkipped()) return;
        c().exec(
            u"INSERT INTO Impegni (Anno, NumReg, Descrizione, CliFor) VALUES (2024, 7, 'Fornitura', 1)"_s);
        // Year 2024, number 7 and row 1 are the key by which the journal rows of fattura() and the
        // detail rows of riga() refer to this commitment.
        c().exec(
            u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce) "
            u"VALUES (2024, 7, 1, 'U', 1, 2, 3, 0)"_s);
        // Invoice 40 of party 1 liquidated the commitment; unpaid, with a withholding of 200.00.
        fattura(40, u"F1"_s, u"NULL"_s, 1);
        // The search window behaves as if closed without a choice, but keeps its arguments and
        // counts its openings, so a test can tell whether and how it was opened.
        Seams::pickers().add(Conti::Ricerche, [this](const QVariantMap& a) {
            argomenti_ = a;
            ++ricerche_;
            return std::optional<QVariantMap>();
        });
    }
    void TearDown() override {
        // The registered function holds a pointer to this fixture and must be replaced before the
        // fixture is destroyed.
        Seams::pickers().add(Conti::Ricerche,
                             [](const QVariantMap&) { return std::optional<QVariantMap>(); });
        prova::PNFatt::TearDown();
    }
    // dataPagRA is a piece of SQL, not a bound value: NULL stands for a withholding not yet paid,
    // and a date would have to carry its own quotes. Amounts are stored multiplied by 10,000, so
    // TotRA 2000000 is 200,00.
    void fattura(int numero, const QString& numDoc, const QString& dataPagRA, int mastro) {
        c().exec(
            u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Descrizione, CliFor, NumDoc, DataDoc, "
            u"FlRitenuta, "
            u"TotRA, DataPagRA) VALUES (2024, ?, '2024-02-01', ?, 1, ?, '2024-02-01', 1, 2000000, "_s +
                dataPagRA + u")"_s,
            {numero, u"Fattura "_s + numDoc, numDoc});
        // The row liquidates 1.000,00 of the commitment; ImportoSaldato 0 is what keeps it open.
        // Its mastro is a parameter so that two invoices can be told apart by their counterpart.
        c().exec(
            u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, AnnoI, Impegno, ProgressivoI, Importo, "
            u"ImportoSaldato, "
            u"CliFor, Mastro, Conto, Partita) VALUES (2024, ?, 1, 2024, 7, 1, 10000000, 0, 1, ?, 1, 1)"_s,
            {numero, mastro});
    }
    void causale(DocumentoPNFatt& d, const char* codice) {
        d.CodCausale = QString::fromLatin1(codice);
        d.DataReg = u"10/03/2024"_s;
        ASSERT_EQ(d.ImpostaCausale(), DocumentoPNFatt::EsitoCausale::Applicata);
    }
    // The kind is set first, then the fields a search would have filled; the account U 1.2.3 is
    // the one of the commitment row.
    GridRow riga(DocumentoPNFatt& d, const QString& tipo = u"I"_s) {
        GridRow r = d.NuovaRigaImpAcc();
        d.ImpostaTipoImpAcc(r, tipo);
        for (const auto& [k, v] : {std::pair(u"ImpAcc"_s, QVariant(7)),
                                   {u"Progressivo"_s, 1},
                                   {u"CliFor"_s, 1},
                                   {u"Tipo"_s, u"U"_s},
                                   {u"Titolo"_s, 1},
                                   {u"Categoria"_s, 2},
                                   {u"Capitolo"_s, 3}})
            r.setValue(k, v);
        return r;
    }
    QVariantMap argomenti_;
    int ricerche_ = 0;
};

TEST_P(CompletaRigaImpAcc, HeaderLinkAndWithholdingOfferedOnce) {
    // With this customer code the row is linked to the open invoice at once. The next test leaves
    // the code alone and, with the residue causal, gets the choice between a new liquidation and
    // paying an existing one.
    Globale::Ente().CodCliente = u"PEW"_s;
    DocumentoPNFatt d;
    causale(d, "COMP");
    GridRow r = riga(d);
    prompt_->answer(Answer::Yes);
    d.CompletaRigaImpAcc(r, false);
    EXPECT_EQ(d.CliFor, 1);
    EXPECT_EQ(d.Descrizione, u"Fattura F1"_s);
    EXPECT_EQ(d.NumDoc, u"F1"_s);
    EXPECT_EQ(d.DataDoc, u"01/02/2024"_s);
    // The header's counterpart is the account of the journal row, 20.1.1 for invoice 40.
    EXPECT_EQ(std::tuple(d.MastroCF, d.ContoCF, d.PartitaCF), std::tuple(20, 1, 1));
    // The link is the full key of the journal row: year, registration number and row.
    EXPECT_EQ(std::tuple(r.value(u"AnnoPN"_s).toInt(), r.value(u"NumRegPN"_s).toInt(),
                         r.value(u"RigaPN"_s).toInt()),
              std::tuple(2024, 40, 1));
    EXPECT_EQ(
        prompt_->last(),
        u"Attenzione, l'Impegno selezionato prevede una Ritenuta Erariale di € 200,00.\r\nVuoi creare un "
        u"nuovo Accertamento?"_s);
    const QVector<GridRow> righe = d.ImpAcc.topRows();
    ASSERT_EQ(righe.size(), 2);
    // The withholding becomes a new assessment row after the commitment, for the 200,00 of the
    // invoice's TotRA; the mark "RA" on its amount tells it from an ordinary assessment.
    const GridRow ra = righe.last();
    EXPECT_EQ(ra.value(u"TipoImpAcc"_s).toString(), u"A"_s);
    EXPECT_TRUE(ra.value(u"Nuovo"_s).toBool());
    EXPECT_EQ(GridBuffer::amountOf(ra.value(u"ImpegnatoAccertato"_s)), Amount::fromUnits(200));
    EXPECT_EQ(ra.mark(u"ImpegnatoAccertato"_s, DocumentoPNFatt::kMarcaTipo).toString(), u"RA"_s);
    // A second call for the same invoice asks nothing (an unexpected question fails).
    const auto mostrati = prompt_->shown().size();
    d.CompletaRigaImpAcc(r, false);
    EXPECT_EQ(prompt_->shown().size(), mostrati);
    EXPECT_EQ(d.ImpAcc.topRows().size(), 2);
}

TEST_P(CompletaRigaImpAcc, OtherBodiesChooseBetweenANewLiquidationAndPayingOne) {
    DocumentoPNFatt d;
    causale(d, "RES");
    GridRow r = riga(d);
    // Cancel is a real choice here, not a way out: it means paying a commitment already
    // liquidated. The row turns into kind LR and the search on liquidations opens.
    prompt_->answer(Answer::Cancel);
    d.CompletaRigaImpAcc(r, false);
    EXPECT_EQ(
        prompt_->last(),
        u"Attenzione, sono state rilevate Liquidazioni sull'Impegno selezionato.\r\nPer inserire una nuova "
        u"liquidazione confermare su OK, per pagare un'Impegno già liquidato premere su annulla"_s);
    EXPECT_EQ(d.TipoRiga(r), u"LR"_s);
    ASSERT_EQ(ricerche_, 1);
    EXPECT_EQ(argomenti_.value(u"HelpTipo"_s).toString(), u"ImpegniLQ"_s);
    // Only one liquidation can be chosen, because the search completes this single row. Nothing is
    // picked, so the row stays without a link.
    EXPECT_FALSE(argomenti_.value(u"SelMulti"_s).toBool());
    EXPECT_EQ(r.value(u"NumRegPN"_s).toInt(), 0);
}

TEST_P(CompletaRigaImpAcc, WithholdingAlreadyPaid) {
    Globale::Ente().CodCliente = u"PEW"_s;
    // A payment date on the header is enough to bring up a different question, which shows the
    // amount and the date.
    c().exec(u"UPDATE PrimaNotaTesta SET DataPagRA = '2025-03-15'"_s);
    {
        DocumentoPNFatt d;
        causale(d, "COMP");
        GridRow r = riga(d);
        // Yes ends the completion at this question: no link to the invoice and no assessment row.
        prompt_->answer(Answer::Yes);
        d.CompletaRigaImpAcc(r, false);
        EXPECT_EQ(prompt_->last(),
                  u"Il documento selezionato prevede una Ritenuta Erariale di € 200,00 già pagata in "
                  u"data 15/03/2025. Confermi?"_s);
        EXPECT_EQ(r.value(u"NumRegPN"_s).toInt(), 0);
        EXPECT_EQ(d.ImpAcc.topRows().size(), 1);
    }
    DocumentoPNFatt d;
    causale(d, "COMP");
    GridRow r = riga(d);
    // Two answers are queued because No to the first question leads on to the usual offer of an
    // assessment, which is refused as well.
    prompt_->answer(Answer::No).answer(Answer::No);
    d.CompletaRigaImpAcc(r, false);
    EXPECT_TRUE(
        prompt_->last().startsWith(u"Attenzione, l'Impegno selezionato prevede una Ritenuta Erariale"_s));
    // Refusing the assessment does not undo the link: the row still points to invoice 40.
    EXPECT_EQ(r.value(u"NumRegPN"_s).toInt(), 40);
}

TEST_P(CompletaRigaImpAcc, SeveralOpenRowsAndTheResidueCarriedToCost) {
    Globale::Ente().CodCliente = u"PEW"_s;
    Globale::Esercizio().GestEC = true;
    // A second open invoice on the same commitment, with counterpart 60 instead of 20, shows which
    // of the two each field is taken from.
    fattura(41, u"F2"_s, u"NULL"_s, 60);
    // One due row for each invoice, of 100,00 and 200,00; both are expected in the mark "RigheEC"
    // of the detail row.
    c().exec(
        u"INSERT INTO PrimaNotaScad (Riga, Anno, NumReg, CliFor, Partita, Importo, Segno) VALUES "
        u"(1, 2024, 40, 1, 1, 1000000, 'A'), (2, 2024, 41, 1, 2, 2000000, 'A')"_s);
    DocumentoPNFatt d;
    causale(d, "COMP");
    GridRow r = riga(d, u"L"_s);
    // No answer is queued: with kind L already chosen and two open rows, the completion must ask
    // nothing.
    d.CompletaRigaImpAcc(r, false);
    // Header fields from the first, the counterpart from the last; no link.
    EXPECT_EQ(d.NumDoc, u"F1"_s);
    // Header and row differ on purpose: the header keeps 20 from invoice 40, while the row's own
    // CFMastro ends with 60 from invoice 41.
    EXPECT_EQ(d.MastroCF, 20);
    EXPECT_EQ(r.value(u"CFMastro"_s).toInt(), 60);
    EXPECT_EQ(r.value(u"NumRegPN"_s).toInt(), 0);
    EXPECT_EQ(r.mark(u"Riga"_s, u"RigheEC"_s).toList().size(), 2);

    // A residue carried to cost in 2024 for 300.00.
    c().exec(
        u"INSERT INTO ImpAccCostiRicavi (Anno, NumReg, CodIA, FlContabilizza, Importo, MastroA, ContoA, "
        u"PartitaA, "
        u"Tipo, Titolo, Categoria, Capitolo, Voce) VALUES (2024, 3, 'I', 1, 3000000, 60, 1, 1, 'U', 1, 2, 3, 0)"_s);
    // Settling the journal rows in full closes them, so the residue is the only thing left to ask
    // about.
    c().exec(u"UPDATE PrimaNotaFin SET ImportoSaldato = Importo"_s);
    GridRow s = riga(d);
    s.setValue(u"FlResiduo"_s, true);
    // The residue is found by its own number, 3, the NumReg of the cost row above, and not by
    // commitment number 7.
    s.setValue(u"ImpAccRes"_s, 3);
    s.setValue(u"DataReg"_s, u"2024-01-10"_s);
    // The 50,00 still to liquidate differs from the cost of 300,00, so the question shows that its
    // amount comes from the cost row.
    s.setValue(u"DaLiquidareRegistrare"_s, QVariant::fromValue(Amount::fromUnits(50)));
    prompt_->answer(Answer::Yes);
    d.CompletaRigaImpAcc(s, false);
    EXPECT_EQ(prompt_->last(),
              u"Questo residuo è stato portato a costo nel 2024 per € 300,00. Vuoi impostare la "
              u"contropartita relativa?"_s);
    // Yes copies the cost row's account, MastroA, ContoA and PartitaA, into the row: 60.1.1.
    EXPECT_EQ(
        std::tuple(s.value(u"Mastro"_s).toInt(), s.value(u"Conto"_s).toInt(), s.value(u"Partita"_s).toInt()),
        std::tuple(60, 1, 1));
    // Not to be posted: no question.
    c().exec(u"UPDATE ImpAccCostiRicavi SET FlContabilizza = 0"_s);
    const auto mostrati = prompt_->shown().size();
    d.CompletaRigaImpAcc(s, false);
    EXPECT_EQ(prompt_->shown().size(), mostrati);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CompletaRigaImpAcc, ::testing::Values(DbKind::File, DbKind::Server),
                         KindName());

}  // namespace
