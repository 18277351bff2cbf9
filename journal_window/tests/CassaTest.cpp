// The cash tab of the journal entry: the signs of payment and collection orders,
// the order pickers, the links to the entry's own commitments and assessments and
// the checks of a row.

#include "body/claEnte.h"
#include "common/run/Servizi.h"
#include "common/run/ServiziSottosistemi.h"
#include "journal_window/SalvataggioRegistrazione.h"
#include "journal_window/tests/FinanziarioProva.h"
#include "orders/ServiziOrdiniRegistrati.h"

using namespace Qt::StringLiterals;
using namespace prova;

namespace {

// Starts each test from an entry whose bank account has -100.00 still to be covered by orders.
// Tests load rows as stored ones through ImpostaRipartizione, or type them with addRow, write and
// updateRow; they then read the result from the grid, from doc().SaldoCassa and from the last
// message of prompt_. A balance of zero means that the orders cover the whole cash movement.
class Cassa : public FinanziarioProva {
  protected:
    void SetUp() override {
        FinanziarioProva::SetUp();
        // A skip raised in the base SetUp returns only from that function, so this one has to stop
        // by itself before it touches the document.
        if (IsSkipped()) return;
        contoCassa(kBanca, "-100.00");  // a payment of 100 from the bank
        doc().flCassa = true;
    }
    // An existing order of the bank account, as the loader gives it.
    QVariantList ordine(const char* tipoMR, int serie, int numero, const char* imp,
                        const char* tipoImpAcc = "", const char* numImpAcc = "") {
        // The row is as long as the column list of the grid, and columns that are not set below
        // stay null.
        QVariantList v(DocumentoPN::ColonneRipartizione(u"RigheMR"_s).size());
        auto metti = [&](const char* k, const QVariant& x) {
            // The position is looked up by column name, so the helper does not depend on the order
            // of the columns. The name must be in the list, because indexOf gives -1 for a missing
            // one.
            v[DocumentoPN::ColonneRipartizione(u"RigheMR"_s).indexOf(QString::fromLatin1(k))] = x;
        };
        metti("Mastro", kBanca.m), metti("Conto", kBanca.c), metti("Partita", kBanca.p);
        // FlNuovo and FlNuovoIA are both false: neither the order nor the document it is tied to
        // is being created by this entry.
        metti("TipoMR", QString::fromLatin1(tipoMR)), metti("FlNuovo", false), metti("Anno", 2024);
        metti("Serie", serie), metti("NumReg", QString::number(numero)), metti("FlNuovoIA", false);
        metti("TipoImpAcc", QString::fromLatin1(tipoImpAcc)),
            metti("NumImpAcc", QString::fromLatin1(numImpAcc));
        // 1 March comes before the entry's date of 15 March, so the date check passes unless a
        // test changes it. The party is always 1, which is where the first test looks for the
        // totals.
        metti("CliFor", 1), metti("Importo", QVariant(importo(imp))), metti("DataReg", QDate(2024, 3, 1));
        return v;
    }
    // Payment order 7 of 100.00 on that account, as the search window gives it back.
    static QVariantMap ordineScelto(ContoProva k) {
        // The account is the only part that varies, so that a test can offer the same order once
        // on an account of the entry and once on another.
        return {{u"NumReg"_s, 7},
                {u"Anno"_s, 2024},
                {u"Serie"_s, 1},
                {u"Mastro"_s, k.m},
                {u"Conto"_s, k.c},
                {u"Partita"_s, k.p},
                {u"CliFor"_s, 2},
                {u"DataReg"_s, QDate(2024, 3, 10)},
                {u"Descrizione"_s, u"Stipendi"_s},
                {u"Importo"_s, QVariant(importo("100.00"))}};
    }
    // A new order row of the bank account, "Nuovo" ticked.
    GridRow nuovoOrdine(const char* tipoMR) {
        // The row comes back still being edited: the caller has to finish it with updateRow or
        // drop it with cancelRow.
        GridRow r = doc().RigheMR.addRow(0);
        // The values go in one by one, in this order and with events on, because the document
        // reacts to them. Once "Nuovo" is ticked, for instance, the row has a number text and a
        // date that nobody wrote.
        for (const auto& [k, v] :
             QVector<std::pair<QString, QVariant>>{{u"DesPdcEP"_s, u"Banca"_s},
                                                   {u"TipoMR"_s, QString::fromLatin1(tipoMR)},
                                                   {u"Serie"_s, 1},
                                                   {u"FlNuovo"_s, true}})
            EXPECT_EQ(r.write(k, v, GridWrite::WithEvents), GridWriteResult::Stored) << k.toStdString();
        return r;
    }
};

// A payment order lowers the account's allocation and a collection order raises
// it; an order tied to a document of the other side counts the other way.
TEST_P(Cassa, OrdersCountWithTheSignOfTheMoneyTheyMove) {
    // The expected balance is the -100.00 of the bank less the allocated amount: -100.00 -
    // (-100.00) = 0.00 for a plain payment order, -100.00 - 100.00 = -200.00 when the sign is
    // turned.
    struct Caso {
        const char* tipoMR;
        const char* tipoImpAcc;
        const char* numImpAcc;
        const char* ripartito;
        const char* saldo;
    };
    // The link to the other side is recognised from either field alone: the letter in TipoImpAcc
    // or the "Acc."/"Imp." label in NumImpAcc. Each reversed case therefore appears twice, with
    // only one of the two filled in.
    const Caso casi[] = {
        {"M", "", "", "-100.00", "0.00"},           {"M", "A", "", "100.00", "-200.00"},
        {"M", "", "Acc. (2)", "100.00", "-200.00"}, {"R", "", "", "100.00", "-200.00"},
        {"R", "I", "", "-100.00", "0.00"},          {"R", "", "Imp. (1)", "-100.00", "0.00"}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::string(c.tipoMR) + c.tipoImpAcc + c.numImpAcc);
        // Loading replaces the rows of the previous case. If they added up, the second case would
        // allocate -100.00 + 100.00 = 0.00 instead of 100.00.
        doc().ImpostaRipartizione(u"RigheMR"_s,
                                  {ordine(c.tipoMR, 1, 5, "100.00", c.tipoImpAcc, c.numImpAcc)});
        doc().CalcolaRipartitoCassa();
        EXPECT_EQ(valore(doc().MR.topRow(0), "Ripartito"), importo(c.ripartito));
        EXPECT_EQ(doc().SaldoCassa, importo(c.saldo));
        // The amount to allocate depends on the account rows only, so it stays the same whatever
        // the orders are.
        EXPECT_EQ(TotaliDaRipartire(doc()).Cassa, importo("-100.00"));
        // The party totals follow another sign rule than the allocation: a plain order counts
        // +100.00 whether it pays or collects, and only the link to the other side makes it
        // -100.00. In this table a filled link field always means the other side.
        const Amount s = *c.tipoImpAcc || *c.numImpAcc ? -importo("100.00") : importo("100.00");
        EXPECT_EQ(*c.tipoMR == 'M' ? doc().CliFors.Item(1).Mandati : doc().CliFors.Item(1).Reversali, s);
    }
    // An account with no orders keeps its whole amount; an order dated after the
    // entry stops the pass with its warning.
    doc().ImpostaRipartizione(u"RigheMR"_s, {ordine("M", 1, 5, "100.00")});
    // 1 April is later than the entry's 15 March. The same order with its own date would bring the
    // balance to 0.00; here it is not counted and -100.00 remains.
    doc().RigheMR.topRow(0).setValue(u"DataReg"_s, QDate(2024, 4, 1));
    doc().CalcolaRipartitoCassa();
    EXPECT_EQ(prompt_->last(), u"La data del Mandato/Reversale è superiore al 15/03/2024\r\n"_s);
    EXPECT_EQ(doc().SaldoCassa, importo("-100.00"));
}

TEST_P(Cassa, OrderPickerWantsTheKindAndAnOrderOfTheEntrysAccounts) {
    // The row has no kind yet, and without it the picker cannot tell which orders to look for. It
    // stops before the search, which is why the counter stays at 0.
    GridRow r = doc().RigheMR.addRow(0);
    ricerca(ordineScelto(kCassa));
    doc().ApriRicercaCassa(r, u"NumReg"_s);
    EXPECT_EQ(prompt_->last(), u"Occorre selezionare il tipo (Mandato/Reversale)!"_s);
    EXPECT_EQ(ricerche_, 0);

    (void)r.write(u"TipoMR"_s, u"M"_s, GridWrite::WithEvents);
    // The text typed in the cell becomes a search criterion: "7" arrives as NumReg 7, next to the
    // "Mandati" list chosen by kind M.
    doc().ApriRicercaCassa(r, u"NumReg"_s, u"7"_s);
    EXPECT_EQ(argomenti_.value(u"HelpTipo"_s).toString(), u"Mandati"_s);
    EXPECT_EQ(argomenti_.value(u"NumReg"_s).toInt(), 7);
    // The causal is not "GC" at this point. The same argument turns true below, once the header
    // has that causal.
    EXPECT_FALSE(argomenti_.value(u"FlGiroConto"_s).toBool());
    EXPECT_EQ(prompt_->last(),
              u"Il Documento selezionato non è congruente con le partite contenute nella registrazione!"_s);
    // A refused order leaves no trace in the row, not even its number.
    EXPECT_TRUE(r.value(u"NumReg"_s).isNull());

    // The same order 7 is now offered on the bank account, which the entry does contain, so it is
    // accepted.
    ricerca(ordineScelto(kBanca));
    doc().Testa.Causale = u"GC"_s;
    doc().ApriRicercaCassa(r, u"NumReg"_s);
    EXPECT_TRUE(argomenti_.value(u"FlGiroConto"_s).toBool());
    EXPECT_EQ(r.value(u"NumReg"_s).toString(), u"7"_s);
    // Only the kind had been written in this row; the account description comes from the chosen
    // order.
    EXPECT_EQ(r.value(u"DesPdcEP"_s).toString(), u"Banca"_s);
    EXPECT_EQ(valore(r, "Importo"), importo("100.00"));
    ASSERT_TRUE(doc().RigheMR.updateRow(r)) << prompt_->last().toStdString();
    // The order of 100.00 counts as -100.00 and covers the bank row in full.
    EXPECT_EQ(doc().SaldoCassa, Amount());

    // The order picker does nothing on a new order.
    const int prima = ricerche_;
    // The counter is read before the row is built, so neither ticking "Nuovo" nor the picker call
    // may start a search.
    GridRow n = nuovoOrdine("M");
    doc().ApriRicercaCassa(n, u"NumReg"_s);
    EXPECT_EQ(ricerche_, prima);
}

// A new order tied to a new commitment of the same entry by its label takes its
// kind, amount and party from the commitment row, and a row whose link went
// missing is reported by its position.
TEST_P(Cassa, NewOrderTiedToTheEntrysNewCommitment) {
    capitoli(u"Impegni"_s, {{1, "100.00"}});
    // This row is filled in but not passed to updateRow, and its commitment is offered to the
    // orders all the same.
    GridRow imp = doc().RigheImp.addRow(0);
    for (const auto& [k, v] :
         QVector<std::pair<QString, QVariant>>{{u"DesPdcF"_s, u"U 1.1.1"_s},
                                               {u"CliFor"_s, 2},
                                               {u"FlNuovo"_s, true},
                                               {u"Liquidato"_s, QVariant(importo("100.00"))}})
        (void)imp.write(k, v, GridWrite::WithEvents);
    GridRow r = nuovoOrdine("M");
    // A new order has no number until the entry is saved, so the cell holds this text in its
    // place. The date is the one of the entry.
    EXPECT_EQ(r.value(u"NumReg"_s).toString(), u"Multiplo"_s);
    EXPECT_EQ(r.value(u"DataReg"_s).toDate(), QDate(2024, 3, 15));
    // The entry has one new commitment, so there is one label to choose. The number in brackets is
    // the position of the commitment row, not a document number.
    ASSERT_EQ(doc().RigheMR.valueList(u"NumImpAcc"_s).count(), 1);
    const QString voce = doc().RigheMR.valueList(u"NumImpAcc"_s).items().first().text;
    EXPECT_EQ(voce, u"Imp. (1)"_s);
    (void)r.write(u"NumImpAcc"_s, voce, GridWrite::WithEvents);
    EXPECT_EQ(r.value(u"TipoImpAcc"_s).toString(), u"I"_s);
    // The flag tells a link to a row of this same entry from a link to a document already stored;
    // with a picked assessment it stays false, as a later test shows.
    EXPECT_TRUE(r.value(u"FlNuovoIA"_s).toBool());
    EXPECT_EQ(valore(r, "Importo"), importo("100.00"));
    // No other order draws on the commitment, so its whole 100.00 is still available.
    EXPECT_EQ(valore(r, "Disponibile"), importo("100.00"));
    EXPECT_EQ(r.value(u"CliFor"_s).toInt(), 2);
    EXPECT_EQ(r.value(u"Descrizione"_s).toString(), u"Fattura 12"_s);
    ASSERT_TRUE(doc().RigheMR.updateRow(r)) << prompt_->last().toStdString();
    EXPECT_EQ(doc().SaldoCassa, Amount());

    // The commitment's amount reaches the tied order when the commitment is stored.
    (void)imp.write(u"Liquidato"_s, QVariant(importo("80.00")), GridWrite::WithEvents);
    (void)doc().ControllaCollegamentiCassa();
    // The commitment went from 100.00 to 80.00 and the tied order follows it without being edited
    // by hand.
    EXPECT_EQ(valore(r, "Importo"), importo("80.00"));
    // The new amount arrives as a stored value, so the order row is not left with a pending edit
    // that would need another updateRow.
    EXPECT_FALSE(r.hasChanges());

    prompt_->clear();
    // Answers are queued before the call that may ask for them.
    prompt_->answer(Answer::Yes);
    ASSERT_TRUE(doc().RigheImp.deleteRows({imp}));
    // The order still carries "Imp. (1)" after that row is gone. It has no number of its own yet,
    // so the message names it by its place in the grid.
    EXPECT_EQ(prompt_->last(), u"La riga del Mandato n. 1 contiene informazioni inesistenti!"_s);
}

TEST_P(Cassa, RowChecksAndDuplicates) {
    // Neither an amount, nor a party, nor a link is given, so that several checks fail on the same
    // row.
    GridRow r = nuovoOrdine("M");
    (void)r.write(u"NumReg"_s, QVariant(), GridWrite::WithEvents);
    // The checks do not stop at the first failure: one message lists everything that is missing,
    // and the row is not stored.
    EXPECT_FALSE(doc().RigheMR.updateRow(r));
    EXPECT_EQ(prompt_->last(),
              u"Attenzione, la riga contiene errori:\r\nManca l'importo\r\nManca l'anagrafica\r\n"
              u"Manca il numero\r\nManca il numero dell'Impegno/Accertamento\r\n"
              u"Tipo documento non definito (Impegno/Accertamento)"_s);
    // The refused row is still being edited and has to be dropped before other rows are loaded.
    doc().RigheMR.cancelRow(r);

    doc().ImpostaRipartizione(u"RigheMR"_s, {ordine("M", 1, 5, "60.00")});
    // Kind, series and number are those of the row just loaded, while the amount is 40.00 instead
    // of 60.00. A different amount does not make it a different order.
    GridRow due = doc().RigheMR.addRow(0);
    for (const auto& [k, v] :
         QVector<std::pair<QString, QVariant>>{{u"DesPdcEP"_s, u"Banca"_s},
                                               {u"TipoMR"_s, u"M"_s},
                                               {u"Serie"_s, 1},
                                               {u"NumReg"_s, u"5"_s},
                                               {u"CliFor"_s, 1},
                                               {u"DataReg"_s, QDate(2024, 3, 1)},
                                               {u"Importo"_s, QVariant(importo("40.00"))}})
        (void)due.write(k, v, GridWrite::WithEvents);
    // On the single row the duplicate is only a warning: updateRow succeeds and both rows stay in
    // the grid. The refusal comes at save time, as the last test of this suite checks.
    EXPECT_TRUE(doc().RigheMR.updateRow(due));
    EXPECT_EQ(prompt_->last(), u"Non è possibile inserire lo stesso Mandato/Reversale su più righe"_s);
    EXPECT_EQ(doc().RigheMR.topRowCount(), 2);
}

// With the register kept by the body, an assessment of the register cannot be
// collected from this window.
TEST_P(Cassa, AssessmentOfTheMemberRegisterIsRefused) {
    Globale::Ente().FlAggAlbo = true;
    GridRow r = nuovoOrdine("R");
    QVariantMap scelta = sceltaImpAcc("E", 1, 30, 2, "70.00");
    // A value in Travaso is what ties the assessment to the register; the rest of the choice is
    // the same one that is accepted further down.
    scelta[u"Travaso"_s] = u"A1"_s;
    ricerca(scelta);
    doc().ApriRicercaCassa(r, u"NumImpAcc"_s, u"30"_s);
    EXPECT_EQ(argomenti_.value(u"HelpTipo"_s).toString(), u"AccertamentiMR"_s);
    EXPECT_EQ(
        prompt_->last(),
        u"Attenzione, in questa procedura non è possibile selezionare Accertamenti collegati ad Albo!\r\n"
        u"Procedere con la PrimaNota Rapida"_s);
    EXPECT_EQ(prompt_->shown().back().icon, Icon::Critical);
    EXPECT_TRUE(r.value(u"NumImpAcc"_s).isNull());

    // The body's flag is still on, so the only difference is the empty Travaso: the refusal needs
    // both.
    scelta[u"Travaso"_s] = QString();
    ricerca(scelta);
    doc().ApriRicercaCassa(r, u"NumImpAcc"_s, u"30"_s);
    EXPECT_EQ(r.value(u"NumImpAcc"_s).toString(), u"30"_s);
    EXPECT_EQ(r.value(u"TipoImpAcc"_s).toString(), u"A"_s);
    EXPECT_EQ(valore(r, "Importo"), importo("70.00"));
    EXPECT_FALSE(r.value(u"FlNuovoIA"_s).toBool());
}

// From the rows to the stored entry: a cost on chapter U 1.2.3 paid by the bank,
// a new commitment for it and a new payment order tied to the commitment by its
// label.
TEST_P(Cassa, NewCommitmentAndNewOrderTiedByItsLabelAreSaved) {
    // The orders service stays in use as long as this variable lives, so it has to outlast the
    // save at the end of the test.
    Servizi::InUso<ServiziOrdini> ordini(std::make_shared<ServiziOrdiniRegistrati>());
    db::Connection& c = ente_->c();
    c.exec(
        u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione) "
        u"VALUES ('U', 1, 2, 3, 0, 'Forniture')"_s);
    // The chapter gets 1000.00 both as budget and as cash, well above the 100.00 to be committed
    // and paid.
    c.exec(
        u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, Importo, ImpCassa) "
        u"VALUES (2024, 'U', 1, 2, 3, 0, ?, ?)"_s,
        {QVariant(importo("1000.00")), QVariant(importo("1000.00"))});
    // Order 7 already exists in series 1, which makes 8 the number expected for the new one.
    c.exec(u"INSERT INTO Mandati (Anno, Serie, NumReg, DataReg) VALUES (2024, 1, 7, ?)"_s,
           {QDate(2024, 3, 1)});
    // The chapter on the cost row is what calls for a commitment, while the bank row below calls
    // for an order.
    riga(kCosto, "D", "100.00", "",
         {{u"FlMovFin"_s, true},
          {u"Tipo"_s, u"U"_s},
          {u"Titolo"_s, 1},
          {u"Categoria"_s, 2},
          {u"Capitolo"_s, 3},
          {u"Voce"_s, 0}});
    riga(kBanca, "A", "100.00");
    // Both tabs and their lists of choices come from the two rows above, so this has to run before
    // any allocation row takes its description from those lists.
    doc().ProponiRipartizione();
    ASSERT_TRUE(doc().flImpegni && doc().flCassa);
    ASSERT_EQ(doc().ValoriDesPdcFImp.size(), 1);
    ASSERT_EQ(doc().ValoriDesPdcEPMR.size(), 1);

    // The commitment goes first, because the order can only pick the label of a row that exists.
    aggiungi(doc().RigheImp, {{u"DesPdcF"_s, doc().ValoriDesPdcFImp.first()},
                              {u"CliFor"_s, 1},
                              {u"FlNuovo"_s, true},
                              {u"Liquidato"_s, QVariant(importo("100.00"))}});
    ASSERT_TRUE(memorizzata()) << prompt_->last().toStdString();
    // Until the save gives it a real number, the commitment is known by the label that the order
    // uses as its link.
    EXPECT_EQ(doc().RigheImp.topRow(0).value(u"NumReg"_s).toString(), u"Imp. (1)"_s);
    EXPECT_EQ(doc().SaldoImp, Amount());

    GridRow r = doc().RigheMR.addRow(0);
    for (const auto& [k, v] :
         QVector<std::pair<QString, QVariant>>{{u"DesPdcEP"_s, doc().ValoriDesPdcEPMR.first()},
                                               {u"TipoMR"_s, u"M"_s},
                                               {u"Serie"_s, 1},
                                               {u"FlNuovo"_s, true}})
        (void)r.write(k, v, GridWrite::WithEvents);
    // The list of links is loaded for this row before its first item is read.
    doc().CaricaValueListImpAcc(r);
    (void)r.write(u"NumImpAcc"_s, doc().RigheMR.valueList(u"NumImpAcc"_s).items().first().text,
                  GridWrite::WithEvents);
    ASSERT_TRUE(doc().RigheMR.updateRow(r)) << prompt_->last().toStdString();
    EXPECT_EQ(doc().SaldoCassa, Amount());

    prompt_->clear();
    // The checks run on their own before the save. The messages were cleared just above, so the
    // text shown on failure belongs to this step only.
    ASSERT_EQ(ControllaSalvataggio(doc()).stato, EsitoControlliSalva::Stato::Superati)
        << prompt_->texts().join(u"|"_s).toStdString();
    const EsitoSalvaRegistrazione e = SalvaRegistrazione(doc());
    ASSERT_EQ(e.esito, EsitoPN::Fatto) << e.Msg.toStdString();
    EXPECT_EQ(c.scalarInt(u"SELECT COUNT(*) FROM Impegni WHERE Anno = 2024"_s), 1);
    EXPECT_EQ(c.scalarInt(u"SELECT COUNT(*) FROM Mandati WHERE Anno = 2024 AND Serie = 1 AND NumReg = 8"_s),
              1);
    // The count above proved that there is one commitment in the year, so the highest number is
    // its number.
    const qint64 impegno = c.scalarInt(u"SELECT MAX(NumReg) FROM Impegni WHERE Anno = 2024"_s);
    EXPECT_EQ(
        c.scalarInt(u"SELECT COUNT(*) FROM PrimaNotaFin WHERE Anno = 2024 AND NumReg = ? AND Impegno = ?"_s,
                    {e.NumReg, impegno}),
        1);
    EXPECT_EQ(
        c.scalarInt(u"SELECT COUNT(*) FROM PrimaNotaFin WHERE Anno = 2024 AND NumReg = ? AND Mandato = 8"_s,
                    {e.NumReg}),
        1);
    // The order's own row holds the commitment's real number: the label was resolved during the
    // save, once the commitment had been numbered.
    EXPECT_EQ(
        c.scalarInt(u"SELECT COUNT(*) FROM MandatiRighe WHERE Anno = 2024 AND NumReg = 8 AND Impegno = ?"_s,
                    {impegno}),
        1);
}

// A duplicate left in a grid stops the save before its balances are read.
TEST_P(Cassa, SaveIsRefusedWhileTwoRowsHoldTheSameOrder) {
    // The rows are loaded directly, so the warning of updateRow never comes up. Their amounts,
    // 60.00 and 40.00, cover the bank row exactly, so the refusal cannot be due to a balance left
    // open.
    doc().ImpostaRipartizione(u"RigheMR"_s, {ordine("M", 1, 5, "60.00"), ordine("M", 1, 5, "40.00")});
    EXPECT_EQ(ControllaSalvataggio(doc()).stato, EsitoControlliSalva::Stato::Rifiutati);
    // The list is compared as a whole, so no second message may follow the duplicate.
    EXPECT_EQ(prompt_->texts(),
              QStringList{u"Non è possibile inserire lo stesso Mandato/Reversale su più righe"_s});
}

// Each test above runs once for every value of the list, and KindName() gives the name of each
// run.
INSTANTIATE_TEST_SUITE_P(Kinds, Cassa, SORVANE_BOTH_KINDS, KindName());

}  // namespace
