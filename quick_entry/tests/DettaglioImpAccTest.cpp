// The commitment and assessment detail of the quick entry: what a stored value
// sets in its row (typed or written by the program), the cells that refuse
// editing or a value, and "Crea".

#include "quick_entry/tests/PNFattProva.h"

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "budget/frmPrevImpAcc.h"
#include "common/widgets/Grid.h"
#include "common/widgets/GridModel.h"

namespace {

using namespace Qt::StringLiterals;

class DettaglioImpAcc : public prova::PNFatt {
  protected:
    using prova::PNFatt::causale;
    void causale(DocumentoPNFatt& d, const char* codice) {
        d.CodCausale = QString::fromLatin1(codice);
        d.DataReg = u"10/03/2024"_s;
        ASSERT_EQ(d.ImpostaCausale(), DocumentoPNFatt::EsitoCausale::Applicata);
    }
};

TEST_P(DettaglioImpAcc, CommittedAmountOfANewRowIsLiquidatedAndPaid) {
    DocumentoPNFatt d;
    causale(d, "COMP");
    GridRow r = d.NuovaRigaImpAcc();
    EXPECT_EQ(r.value(u"TipoImpAcc"_s).toString(), u"I"_s);  // payment orders: a commitment
    EXPECT_FALSE(r.value(u"Nuovo"_s).toBool());
    (void)r.write(u"Nuovo"_s, true, GridWrite::WithEvents);
    (void)r.write(u"ImpegnatoAccertato"_s, Amount::fromUnits(500), GridWrite::WithEvents);
    EXPECT_EQ(GridBuffer::amountOf(r.value(u"DaLiquidareRegistrare"_s)), Amount::fromUnits(500));
    EXPECT_EQ(GridBuffer::amountOf(r.value(u"DaPagareRiscuotere"_s)), Amount::fromUnits(500));

    // A causal without orders liquidates only, and refuses editing what it pays.
    DocumentoPNFatt n;
    c().exec(u"INSERT INTO TabCausali (Codice, Descrizione, FlMovComp) VALUES ('LIQ', 'Liquidazione', 1)"_s);
    causale(n, "LIQ");
    GridRow s = n.NuovaRigaImpAcc();
    EXPECT_TRUE(s.value(u"TipoImpAcc"_s).toString().isEmpty());
    (void)s.write(u"Nuovo"_s, true, GridWrite::WithEvents);
    (void)s.write(u"ImpegnatoAccertato"_s, Amount::fromUnits(80), GridWrite::WithEvents);
    EXPECT_EQ(GridBuffer::amountOf(s.value(u"DaLiquidareRegistrare"_s)), Amount::fromUnits(80));
    EXPECT_TRUE(GridBuffer::amountOf(s.value(u"DaPagareRiscuotere"_s)).isZero());
    EXPECT_FALSE(n.CellaModificabile(s, u"DaPagareRiscuotere"_s));
}

TEST_P(DettaglioImpAcc, CellsThatRefuseEditingOrAValue) {
    DocumentoPNFatt d;
    causale(d, "RES");
    GridRow r = d.NuovaRigaImpAcc();
    // A residue-only causal cannot create commitments.
    EXPECT_TRUE(r.isCellLocked(u"Nuovo"_s));
    // Ticking the residue variation clears Nuovo.
    r.setValue(u"Nuovo"_s, true);
    (void)r.write(u"VarRes"_s, true, GridWrite::WithEvents);
    EXPECT_FALSE(r.value(u"Nuovo"_s).toBool());
    EXPECT_FALSE(r.isCellLocked(u"Nuovo"_s));
    // A number typed without the picker is refused; the picker's number is taken and
    // locks kind, Nuovo and VarRes.
    EXPECT_NE(r.write(u"ImpAcc"_s, 12, GridWrite::WithEvents), GridWriteResult::Stored);
    EXPECT_EQ(r.value(u"ImpAcc"_s).toInt(), 0);
    r.setMark(u"ImpAcc"_s, u"Numero"_s, 12);
    EXPECT_EQ(r.write(u"ImpAcc"_s, 12, GridWrite::WithEvents), GridWriteResult::Stored);
    for (const char* k : {"TipoImpAcc", "Nuovo", "VarRes"})
        EXPECT_TRUE(r.isCellDisabled(QString::fromLatin1(k))) << k;

    // An existing row keeps its committed amount; a recorded liquidation its amount
    // to liquidate.
    r.setValue(u"Nuovo"_s, false);
    EXPECT_FALSE(d.CellaModificabile(r, u"ImpegnatoAccertato"_s));
    EXPECT_TRUE(d.CellaModificabile(r, u"DaLiquidareRegistrare"_s));
    r.setValue(u"NumRegPN"_s, 33);
    EXPECT_FALSE(d.CellaModificabile(r, u"DaLiquidareRegistrare"_s));
    EXPECT_TRUE(d.CellaModificabile(r, u"DaPagareRiscuotere"_s));
}

TEST_P(DettaglioImpAcc, CreaBuildsTheDetailFromTheTotals) {
    DocumentoPNFatt d;
    causale(d, "COMP");
    d.Tot.FlRitenuta = true;
    d.Tot.NoAuto = true;
    d.Tot.TotImp = Amount::fromUnits(500);
    d.Tot.TotIVA = Amount::fromUnits(110);
    d.Tot.TotImpRA = Amount::fromUnits(500);
    d.Tot.TotRA = Amount::fromUnits(100);
    d.Tot.TotAddReg = Amount::fromUnits(20);
    d.ContoRitenuta = {u"E"_s, 9, 1, 1, 0, u"D"_s};
    d.CreaDettaglioDaTotale();
    ASSERT_EQ(d.ImpAcc.topRowCount(), 3);
    GridRow doc = d.ImpAcc.topRow(0), ra = d.ImpAcc.topRow(1), reg = d.ImpAcc.topRow(2);
    EXPECT_EQ(doc.value(u"TipoImpAcc"_s).toString(), u"I"_s);
    EXPECT_TRUE(doc.value(u"Nuovo"_s).toBool());
    EXPECT_EQ(GridBuffer::amountOf(doc.value(u"ImpegnatoAccertato"_s)), Amount::fromUnits(610));
    EXPECT_EQ(GridBuffer::amountOf(doc.value(u"DaPagareRiscuotere"_s)), Amount::fromUnits(610));
    EXPECT_EQ(ra.value(u"TipoImpAcc"_s).toString(), u"A"_s);
    EXPECT_EQ(ra.value(u"Descrizione"_s).toString(), u"Ritenuta Erariale"_s);
    EXPECT_EQ(ra.mark(u"ImpegnatoAccertato"_s, u"Tipo"_s).toString(), u"RA"_s);
    EXPECT_EQ(GridBuffer::amountOf(ra.value(u"DaLiquidareRegistrare"_s)), Amount::fromUnits(100));
    EXPECT_EQ(ra.value(u"Natura"_s).toString(), u"D"_s);
    EXPECT_EQ(reg.value(u"Descrizione"_s).toString(), u"Addizionale Regionale"_s);
    EXPECT_FALSE(reg.mark(u"ImpegnatoAccertato"_s, u"Tipo"_s).isValid());
    EXPECT_EQ(GridBuffer::amountOf(reg.value(u"ImpegnatoAccertato"_s)), Amount::fromUnits(20));

    // With rows already there: only the message.
    d.CreaDettaglioDaTotale();
    EXPECT_EQ((*prompt_).last(), u"Attenzione, la registrazione contiene già un dettaglio!"_s);
    EXPECT_EQ(d.ImpAcc.topRowCount(), 3);
}

// A withholding row takes, with the causal's item, the cost account that comes
// with it, as when the item is picked: without it the row check refuses the row.
TEST_P(DettaglioImpAcc, CreaWithholdingRowTakesItsItemsCostAccount) {
    c().exec(
        u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlMovFin) VALUES "
        u"(26, 1, 1, 'Erario c/ritenute', 'P', 1)"_s);
    c().exec(
        u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura, Mastro, "
        u"Conto, Partita) VALUES ('E', 9, 1, 1, 0, 'Ritenute', 'D', 26, 1, 1)"_s);
    DocumentoPNFatt d;
    causale(d, "COMP");
    d.Tot.FlRitenuta = true;
    d.Tot.NoAuto = true;
    d.Tot.TotImp = Amount::fromUnits(500);
    d.Tot.TotImpRA = Amount::fromUnits(500);
    d.Tot.TotRA = Amount::fromUnits(100);
    d.ContoRitenuta = {u"E"_s, 9, 1, 1, 0, u"D"_s};
    d.CreaDettaglioDaTotale();
    ASSERT_EQ(d.ImpAcc.topRowCount(), 2);
    GridRow ra = d.ImpAcc.topRow(1);
    EXPECT_EQ(QStringLiteral("%1.%2.%3")
                  .arg(ra.value(u"Mastro"_s).toInt())
                  .arg(ra.value(u"Conto"_s).toInt())
                  .arg(ra.value(u"Partita"_s).toInt()),
              u"26.1.1"_s);
    bool annulla = false;
    EXPECT_FALSE(d.ControllaRigaImpAcc(ra, annulla).contains(u"conto economico/patrimoniale"_s));
    EXPECT_FALSE(ra.hasChanges());
}

TEST_P(DettaglioImpAcc, TheActiveRowGivesTheCaptionsOfItsSide) {
    finestra();
    f_->Toolbar_ButtonClick(u"Nuovo"_s);
    causale("REV", "10/03/2024");
    GridBuffer& b = f_->documento().ImpAcc;
    EXPECT_EQ(b.band(0).lines, 2);
    EXPECT_EQ(b.band(0).groupCaption, u"Righe"_s);
    EXPECT_EQ(b.column(0, u"ImpegnatoAccertato"_s)->caption, u"..."_s);
    GridRow r = f_->documento().NuovaRigaImpAcc();
    EXPECT_EQ(r.value(u"TipoImpAcc"_s).toString(), u"A"_s);  // collection orders: an assessment
    f_->ImpostaRigaImpAcc(r);
    QStringList didascalie;
    for (const char* k : {"ImpegnatoAccertato", "LiquidatoRegistrato", "DaLiquidareRegistrare",
                          "PagatoRiscosso", "DaPagareRiscuotere"})
        didascalie << b.column(0, QString::fromLatin1(k))->caption;
    EXPECT_EQ(didascalie, (QStringList{u"Accertato"_s, u"Registrato"_s, u"Da Registrare"_s, u"Riscosso"_s,
                                       u"Da Riscuotere"_s}));
    EXPECT_TRUE(r.isCellDisabled(u"CIG"_s));
    EXPECT_TRUE(r.isCellDisabled(u"CUP"_s));
    EXPECT_TRUE(b.columnHidden(0, u"DesPdcFPdG"_s));
    // A commitment row: its own captions, CIG and CUP open.
    r.setValue(u"TipoImpAcc"_s, u"I"_s);
    f_->ImpostaRigaImpAcc(r);
    EXPECT_EQ(b.column(0, u"DaPagareRiscuotere"_s)->caption, u"Da Pagare"_s);
    EXPECT_FALSE(r.isCellDisabled(u"CIG"_s));
}

// The kind chosen from the row's list: the row keeps its side as value and
// records the kind; the captions and the "Nuovo" rules follow at once.
TEST_P(DettaglioImpAcc, KindChosenFromTheListIsRecorded) {
    struct Caso {
        const char* causale;
        const char* codice;  // the list item's code
        const char* lato;
        const char* didascalia;  // of ImpegnatoAccertato
    };
    const Caso casi[] = {
        {"MR", "L", "I", "Impegnato"},   {"MR", "R", "A", "Accertato"},   {"MR", "A", "A", "Accertato"},
        {"RES", "LR", "I", "Impegnato"}, {"RES", "RC", "A", "Accertato"},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(std::string(k.causale) + " " + k.codice);
        finestra();
        f_->Toolbar_ButtonClick(u"Nuovo"_s);
        causale(k.causale, "10/03/2024");
        DocumentoPNFatt& d = f_->documento();
        GridRow r = d.NuovaRigaImpAcc();
        ASSERT_EQ(r.write(u"TipoImpAcc"_s, QString::fromLatin1(k.codice), GridWrite::WithEvents),
                  GridWriteResult::Stored);
        EXPECT_EQ(r.value(u"TipoImpAcc"_s).toString(), QString::fromLatin1(k.lato));
        EXPECT_EQ(d.TipoRiga(r), QString::fromLatin1(k.codice));
        EXPECT_EQ(d.ImpAcc.column(0, u"ImpegnatoAccertato"_s)->caption, QString::fromUtf8(k.didascalia));
    }
    // Ticking "Nuovo" opens the committed amount to typing.
    finestra();
    f_->Toolbar_ButtonClick(u"Nuovo"_s);
    causale("MR", "10/03/2024");
    GridRow r = f_->documento().NuovaRigaImpAcc();
    f_->ImpostaRigaImpAcc(r);
    EXPECT_TRUE(r.isCellLocked(u"ImpegnatoAccertato"_s));
    (void)r.write(u"Nuovo"_s, true, GridWrite::WithEvents);
    EXPECT_FALSE(r.isCellLocked(u"ImpegnatoAccertato"_s));
}

TEST_P(DettaglioImpAcc, CigListOfThePartysOpenContracts) {
    c().exec(
        u"INSERT INTO ContrattiCIG (CIG, CUP, CliFor, FlChiuso, DataCon) VALUES "
        u"('Z000000001', 'CUP1', 1, 0, ?), ('Z000000002', NULL, 1, 0, ?), ('Z000000003', NULL, 1, 1, ?), "
        u"('Z000000004', NULL, 2, 0, ?)"_s,
        {u"2023-01-10 00:00:00"_s, u"2024-02-01 00:00:00"_s, u"2024-03-01 00:00:00"_s,
         u"2024-03-01 00:00:00"_s});
    DocumentoPNFatt d;
    causale(d, "COMP");
    EXPECT_FALSE(d.CaricaListaCIG(false));
    EXPECT_EQ((*prompt_).last(), u"Occorre selezionare l'anagrafica!"_s);
    d.CliFor = 1;
    ASSERT_TRUE(d.CaricaListaCIG(false));
    QStringList codici;
    for (const auto& v : d.ImpAcc.valueList(u"CIG"_s).items()) codici << v.value.toString();
    EXPECT_EQ(codici, (QStringList{u"Z000000002"_s, u"Z000000001"_s}));  // open only, newest first
    ASSERT_TRUE(d.CaricaListaCIG(true));
    EXPECT_EQ(d.ImpAcc.valueList(u"CUP"_s).count(), 1);
    // The chosen CIG brings its contract's key.
    GridRow r = d.NuovaRigaImpAcc();
    (void)r.write(u"CIG"_s, u"Z000000001"_s, GridWrite::WithEvents);
    EXPECT_EQ(r.value(u"IdCIG"_s).toInt(), d.VociCIG.last().IdCIG);
    EXPECT_NE(r.value(u"IdCIG"_s).toInt(), 0);
}

// The window's rules of the detail cells: typed keys filtered by cell, an amount
// beyond the range refused with the row kept, the partita di giro group shown on
// a paired row only, a row's errors on a third line, the budget position of the
// financial account and the responsibility centre of a budget unit.
TEST_P(DettaglioImpAcc, TypedKeysGroupsErrorsAndTheBudgetPosition) {
    Globale::Ente().FlPrevImpAcc = true;
    finestra();
    f_->show();
    f_->Toolbar_ButtonClick(u"Nuovo"_s);
    causale("COMP", "10/03/2024");
    DocumentoPNFatt& d = f_->documento();
    auto* g = f_->findChild<Grid*>(u"dbgImpAcc"_s);
    ASSERT_NE(g, nullptr);
    GridRow r = d.NuovaRigaImpAcc();
    (void)r.write(u"Nuovo"_s, true, GridWrite::WithEvents);

    const struct Tasto {
        const char* colonna;
        char tasto;
        int atteso;  // 0: swallowed
    } tasti[] = {{"ImpegnatoAccertato", 'x', 0},
                 {"ImpegnatoAccertato", '5', '5'},
                 {"ImpegnatoAccertato", '-', '-'},
                 {"ImpAcc", '-', 0},
                 {"ImpAcc", '7', '7'},
                 {"CIG", 'z', 'Z'},
                 {"CUP", '%', 0},
                 {"Delibera", '!', 0}};
    for (const Tasto& t : tasti) {
        SCOPED_TRACE(std::string(t.colonna) + " " + t.tasto);
        GridKeyPress k{r, QString::fromLatin1(t.colonna), t.tasto, QString(), 0, 0};
        d.ImpAcc.events().editKeyPress(k);
        EXPECT_EQ(k.keyAscii, t.atteso);
    }
    // An amount beyond the range: refused, the row and its amount kept.
    (void)r.write(u"ImpegnatoAccertato"_s, Amount::fromUnits(40), GridWrite::WithEvents);
    EXPECT_FALSE(g->model().setData(r.index(u"ImpegnatoAccertato"_s), u"99999999999999999,00"_s,
                                    GridModel::lineRole(2) + Qt::EditRole));
    EXPECT_EQ(GridBuffer::amountOf(r.value(u"ImpegnatoAccertato"_s)), Amount::fromUnits(40));
    EXPECT_EQ(d.ImpAcc.topRowCount(), 1);

    // The partita di giro columns follow the active row's pairing.
    EXPECT_TRUE(d.ImpAcc.groupHidden(0, u"PdG"_s));
    r.setValue(u"FlPdG"_s, true);
    f_->ImpostaRigaImpAcc(r);
    for (const char* k : {"DesPdcFPdG", "DesPdcEPPdG", "DesCliForPdG"})
        EXPECT_FALSE(d.ImpAcc.columnHidden(0, QString::fromLatin1(k))) << k;
    r.setValue(u"FlPdG"_s, false);
    f_->ImpostaRigaImpAcc(r);
    EXPECT_TRUE(d.ImpAcc.columnHidden(0, u"DesCliForPdG"_s));

    // Entering the financial account shows its budget position; "Annulla" of the
    // rows' toolbar closes it.
    for (const auto& [k, v] : std::initializer_list<std::pair<const char16_t*, QVariant>>{
             {u"Tipo", u"U"_s}, {u"Titolo", 1}, {u"Categoria", 2}, {u"Capitolo", 3}, {u"Voce", 0}})
        r.setValue(QString::fromUtf16(k), v);
    r.show(u"DesPdcF"_s, u"Utenze"_s);
    g->setActiveCell(r, u"Nuovo"_s);
    g->setActiveCell(r, u"DesPdcF"_s);
    frmPrevImpAcc* p = frmPrevImpAcc::Caricata();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->Descrizione, u"Utenze"_s);
    EXPECT_EQ(p->Capitolo, 3);
    EXPECT_EQ(p->DataFin, u"10/03/2024"_s);
    f_->ucoToolbarImpAcc_ButtonClick(u"Annulla"_s);
    EXPECT_FALSE(p->isVisible());
    frmPrevImpAcc::Scarica();

    // A row refused by its checks: the band takes a third line for its errors.
    GridRow vuota = d.NuovaRigaImpAcc();
    (void)vuota.write(u"Nuovo"_s, true, GridWrite::WithEvents);
    EXPECT_FALSE(d.ImpAcc.updateRow(vuota));
    EXPECT_FALSE(DocumentoPNFatt::ErroriRiga(vuota).isEmpty());
    EXPECT_EQ(d.ImpAcc.linesOf(0), 3);
    EXPECT_FALSE(d.ImpAcc.columnHidden(0, u"Errori"_s));
    const QModelIndex errori = vuota.index(u"Errori"_s);
    ASSERT_TRUE(errori.isValid());
    EXPECT_EQ(errori.data(GridModel::lineRole(3) + GridModel::ColumnKeyRole).toString(), u"Errori"_s);
    Globale::Ente().FlPrevImpAcc = false;
}

// A budget unit brings its responsibility centre into an empty one; the year's
// only centre is a new row's.
TEST_P(DettaglioImpAcc, BudgetUnitGivesItsResponsibilityCentre) {
    c().exec(u"INSERT INTO TabCdR (Codice, Descrizione) VALUES (3, 'Servizi')"_s);
    c().exec(
        u"INSERT INTO TabUPB (Codice, Descrizione, CodCdR) VALUES (10, 'Unità', 3), (11, 'Altra', NULL)"_s);
    Globale::Esercizio().GestCdR = true;
    DocumentoPNFatt d;
    causale(d, "COMP");
    GridRow r = d.NuovaRigaImpAcc();
    EXPECT_EQ(r.value(u"CodCdR"_s).toInt(), 0);  // no list of centres in a document without window
    (void)r.write(u"CodUPB"_s, 11, GridWrite::WithEvents);
    EXPECT_EQ(r.value(u"CodCdR"_s).toInt(), 0);
    (void)r.write(u"CodUPB"_s, 10, GridWrite::WithEvents);
    EXPECT_EQ(r.value(u"CodCdR"_s).toInt(), 3);
    // A centre already there stays.
    r.setValue(u"CodCdR"_s, 5);
    (void)r.write(u"CodUPB"_s, 10, GridWrite::WithEvents);
    EXPECT_EQ(r.value(u"CodCdR"_s).toInt(), 5);
    d.ImpAcc.valueList(u"TabCdR"_s).add(3, u"Servizi"_s);
    EXPECT_EQ(d.NuovaRigaImpAcc().value(u"CodCdR"_s).toInt(), 3);
    Globale::Esercizio().GestCdR = false;
}

INSTANTIATE_TEST_SUITE_P(Kinds, DettaglioImpAcc, ::testing::Values(DbKind::File, DbKind::Server), KindName());

}  // namespace
