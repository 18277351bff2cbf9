// The contracts grid at the keyboard and mouse: the rows shown by the in-house
// row rule, the ISTAT revaluation run from its frame, a revaluation changed
// after "Modifica" and stored by "Salva" (typed keys filtered), and the number
// boxes that take two integer digits and two decimals. Both kinds.

#include "common/security/claAutorizzazione.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/InputUtente.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ucoData.h"
#include "common/widgets/ucoToolbar.h"
#include "inhouse/tests/InternaProva.h"
#include "inhouse_window/widgets/GrigliaContratti.h"
#include "inhouse_window/widgets/PannelloFatturazione.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QToolBar>
#include <QtTest/QTest>

using namespace Qt::StringLiterals;

namespace {

// Fixture with one contract each for customer 1 (state T, price 100) and customer 2 (state C,
// price 200), both ending 31/12/2030, and the grid shown on screen so that clicks and keys reach
// real widgets. The grid starts empty: each test loads the rows when it needs them, after any
// change it makes to the tables.
class Contratti : public InternaKinds {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        InternaKinds::SetUp();
        // A skip raised in the base SetUp only returns from that function, so this one must stop
        // by itself before touching the database.
        if (IsSkipped()) return;
        prestazione(u"MAN"_s, u"M"_s);
        cliente(1, u"T"_s);
        cliente(2, u"C"_s);
        trattativa_ = contratto(1, 1, u"MAN"_s, Amount::fromUnits(100), QDate(2020, 1, 1),
                                QDate(2030, 12, 31), true, 2024);
        // Proposed prices 95 and 110 against the price of 100 give the differences of -5% and +10%
        // that the first test reads in the grid.
        c().exec(u"UPDATE Contratti SET PropPrezzo1 = ?, PropPrezzo2 = ? WHERE Id = ?"_s,
                 {QVariant::fromValue(Amount::fromUnits(95)), QVariant::fromValue(Amount::fromUnits(110)),
                  trattativa_});
        cessato_ = contratto(2, 1, u"MAN"_s, Amount::fromUnits(200), QDate(2020, 1, 1), QDate(2030, 12, 31),
                             true, 2024);
        griglia_ = std::make_unique<GrigliaContratti>();
        griglia_->resize(1200, 600);
        griglia_->show();
        utente::attendi();
    }
    // Runs after a skipped SetUp too, where the pointer is still null and the reset does nothing.
    void TearDown() override { griglia_.reset(); }
    // Finds a widget of the grid by object name. A wrong name is recorded as a failure with the
    // name in it, and the null pointer still goes back to the caller.
    template <class W>
    W* figlio(const QString& nome) {
        W* w = griglia_->findChild<W*>(nome);
        EXPECT_TRUE(w) << nome.toStdString();
        return w;
    }
    // Goes from the key to the toolbar action and from there to the button drawn for it, which is
    // clicked. The ASSERT leaves only this helper, so the calling test continues after a failure
    // here.
    void pulsante(const QString& chiave) {
        auto* tb = figlio<ucoToolbar>(u"ucoTbFendriContratti"_s);
        QWidget* b = tb->barra()->widgetForAction(tb->pulsante(chiave));
        ASSERT_TRUE(b);
        utente::clicca(b);
        utente::attendi();
    }
    bool abilitato(const QString& chiave) {
        return figlio<ucoToolbar>(u"ucoTbFendriContratti"_s)->pulsante(chiave)->isEnabled();
    }
    // Looks a row up by customer code, so the tests don't depend on the order of the list. The
    // first match wins, which matters for a customer with several contracts; with no match the row
    // returned is a default one.
    GridRow riga(int cliFor) {
        Grid* g = griglia_->griglia();
        for (int i = 0; i < g->model().rowCount(); ++i) {
            GridRow r = g->model().rowAt(g->model().index(i, 0));
            if (r.value(u"CliFor"_s).toInt() == cliFor) return r;
        }
        return {};
    }
    // Scrolls first because the click is aimed at the cell's rectangle in the viewport, and a
    // column beyond the right edge would put that point outside the visible area.
    void cliccaCella(const GridRow& r, const QString& chiave) {
        QTreeView* v = griglia_->griglia()->view();
        const QModelIndex i = r.index(chiave);
        v->scrollTo(i);
        utente::attendi();
        utente::clicca(v->viewport(), v->visualRect(i).center());
        utente::attendi();
    }
    // The closing Tab moves the focus out of the box, so the entry is finished before the test
    // goes on.
    void scrivi(QWidget* casella, const QString& testo) {
        utente::clicca(casella);
        utente::digita(testo);
        utente::premi(Qt::Key_Tab);
    }

    // Keys of the two contracts. The runs are expected to change the first and to leave the
    // second, of the ceased customer, as it was.
    qint64 trattativa_ = 0, cessato_ = 0;
    std::unique_ptr<GrigliaContratti> griglia_;
};

TEST_P(Contratti, TheGridShowsTheRowRulesAndStoresARevaluationChangedAtTheKeyboard) {
    EXPECT_FALSE(abilitato(u"Excel"_s));
    pulsante(u"Trova"_s);
    ASSERT_EQ(griglia_->griglia()->model().rowCount(), 2) << prompt_->texts().join(u" | "_s).toStdString();
    EXPECT_TRUE(abilitato(u"Excel"_s));
    GridRow t = riga(1);
    ASSERT_TRUE(t.isValid());
    // (95 - 100) / 100 is -5%, shown in the "Avere" style; (110 - 100) / 100 is +10%, shown in the
    // "Dare" style. The sign of the difference picks the style.
    EXPECT_EQ(GridBuffer::amountOf(t.value(u"PropPerc1"_s)), Amount::fromUnits(-5));
    EXPECT_EQ(t.cellAppearance(u"PropPerc1"_s), u"Avere"_s);
    EXPECT_EQ(GridBuffer::amountOf(t.value(u"PropPerc2"_s)), Amount::fromUnits(10));
    EXPECT_EQ(t.cellAppearance(u"PropPerc2"_s), u"Dare"_s);
    // Two separate rules meet here: the revaluation of customer 1 is not locked, while the price
    // can't be edited even on that row. On the ceased customer's row the revaluation and the
    // proposed price are both locked.
    EXPECT_FALSE(t.isCellLocked(u"Rivalutazione"_s));
    EXPECT_FALSE(griglia_->griglia()->canEdit(t, u"Prezzo"_s));
    EXPECT_TRUE(riga(2).isCellLocked(u"Rivalutazione"_s));
    EXPECT_TRUE(riga(2).isCellLocked(u"PropPrezzo1"_s));

    // The ISTAT revaluation of index year 2024 at 2.5%: 100 -> 102.50, up to 110.
    EXPECT_EQ(figlio<QLineEdit>(u"txtAnnoISTAT"_s)->text(), u"2024"_s);
    scrivi(figlio<QLineEdit>(u"txtISTAT"_s), u"a2,5"_s);
    EXPECT_EQ(figlio<QLineEdit>(u"txtISTAT"_s)->text(), u"2,5"_s);
    // The answer is queued before the click, because the run puts its question while the click is
    // still being handled.
    prompt_->answer(Answer::Yes);
    pulsante(u"Elabora"_s);
    // What is stored is the rounded new price less the old one, 110 - 100 = 10, and not the 2.50
    // that the percentage alone gives.
    EXPECT_EQ(colonna(trattativa_, u"Rivalutazione"_s), Amount::fromUnits(10))
        << prompt_->texts().join(u" | "_s).toStdString();
    // The row is looked up again after the run, and its total now adds the revaluation to the
    // price: 100 + 10 = 110.
    t = riga(1);
    EXPECT_EQ(GridBuffer::amountOf(t.value(u"Totale"_s)), Amount::fromUnits(110));

    // Changed only after "Modifica"; letters typed are dropped.
    cliccaCella(t, u"Rivalutazione"_s);
    EXPECT_TRUE(abilitato(u"Modifica"_s));
    EXPECT_FALSE(abilitato(u"Salva"_s));
    pulsante(u"Modifica"_s);
    EXPECT_TRUE(abilitato(u"Salva"_s));
    EXPECT_FALSE(abilitato(u"Modifica"_s));
    // With editing on, the cell is selected again, F2 opens its editor and Ctrl+A makes the typed
    // text replace the 10. Of "12x,5" the letter is dropped, which leaves 12,5.
    cliccaCella(riga(1), u"Rivalutazione"_s);
    utente::premi(Qt::Key_F2);
    utente::premi(Qt::Key_A, Qt::ControlModifier);
    utente::digita(u"12x,5"_s);
    utente::premi(Qt::Key_Return);
    pulsante(u"Salva"_s);
    EXPECT_EQ(colonna(trattativa_, u"Rivalutazione"_s), euro("12.5"))
        << prompt_->texts().join(u" | "_s).toStdString();
    EXPECT_TRUE(abilitato(u"Modifica"_s));
    EXPECT_FALSE(abilitato(u"Salva"_s));
    // The ceased customer's contract has gone through both the run and the save with its
    // revaluation still zero.
    EXPECT_EQ(colonna(cessato_, u"Rivalutazione"_s), Amount{});

    // "Excel": the rows in the export window.
    QString esportazione;
    // Registered before the click, since a modal window holds up the code that opened it until it
    // is closed. The handler notes the window's name and closes it, which lets the click return.
    utente::quandoModale([&](QWidget* m) {
        esportazione = m->objectName();
        m->close();
    });
    pulsante(u"Excel"_s);
    EXPECT_EQ(esportazione, u"frmExport"_s);
}

TEST_P(Contratti, AnEmptiedRevaluationIsRefusedAndNothingStored) {
    // Starts from 7 rather than zero, so that a save which stored the emptied cell would show in
    // the column.
    c().exec(u"UPDATE Contratti SET Rivalutazione = ? WHERE Id = ?"_s,
             {QVariant::fromValue(Amount::fromUnits(7)), trattativa_});
    pulsante(u"Trova"_s);
    cliccaCella(riga(1), u"Rivalutazione"_s);
    pulsante(u"Modifica"_s);
    cliccaCella(riga(1), u"Rivalutazione"_s);
    utente::premi(Qt::Key_F2);
    utente::premi(Qt::Key_A, Qt::ControlModifier);
    utente::premi(Qt::Key_Backspace);
    utente::premi(Qt::Key_Return);
    pulsante(u"Salva"_s);
    // The save is refused with the row's error text, and both the column and the editing state
    // stay as they were before the click.
    EXPECT_EQ(prompt_->last(), u"Attenzione, la riga contiene errori:\r\nImporto Rivalutazione nullo!\r\n"_s)
        << prompt_->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(colonna(trattativa_, u"Rivalutazione"_s), Amount::fromUnits(7));
    // Still editing: "Annulla" drops the change.
    EXPECT_TRUE(abilitato(u"Salva"_s));
    // Cancelling needs no new search: the row in the grid shows 7 again and the toolbar returns to
    // its state before "Modifica".
    pulsante(u"Annulla"_s);
    EXPECT_EQ(GridBuffer::amountOf(riga(1).value(u"Rivalutazione"_s)), Amount::fromUnits(7));
    EXPECT_TRUE(abilitato(u"Modifica"_s));
}

TEST_P(Contratti, WithTheProposalLetterElaboraRecalculatesTheRenewalPrices) {
    pulsante(u"Trova"_s);
    Grid* g = griglia_->griglia();
    EXPECT_TRUE(g->model().columnHidden(0, u"PropPrezzo1"_s));
    // Choosing letter 0 brings up the proposal columns and disables the ISTAT frame. From here on
    // the same "Elabora" button recalculates the renewal prices instead of the revaluation.
    griglia_->TipoLettera(0);
    EXPECT_FALSE(g->model().columnHidden(0, u"PropPrezzo1"_s));
    EXPECT_FALSE(figlio<QWidget>(u"fraIstat"_s)->isEnabled());
    scrivi(figlio<QLineEdit>(u"txtPerc1"_s), u"3"_s);
    scrivi(figlio<QLineEdit>(u"txtPerc2"_s), u"6"_s);
    // The contract ends on 31/12/2030, which lies within six months of this control date.
    scrivi(figlio<ucoData>(u"ucoDataCtrl"_s)->casella(), u"15/07/2030"_s);
    // Answered No: the proposals stay as they are.
    prompt_->answer(Answer::No);
    pulsante(u"Elabora"_s);
    // Only the beginning and the end of the question are compared; the text between them is left
    // unchecked.
    EXPECT_TRUE(
        prompt_->last().startsWith(u"Attenzione, le Proposte di Rinnovo verranno ricalcolate sui contratti "
                                   u"(senza ISTAT) in scadenza a 6 "
                                   "mesi (eventuali correzioni manuali verranno perse!).\r\n"_s))
        << prompt_->last().toStdString();
    EXPECT_TRUE(prompt_->last().endsWith(u"(31/12/9999)! ***\r\nConfermi?"_s));
    EXPECT_EQ(colonna(trattativa_, u"PropPrezzo1"_s), Amount::fromUnits(95));
    EXPECT_EQ(colonna(trattativa_, u"PropPrezzo2"_s), Amount::fromUnits(110));
    prompt_->answer(Answer::Yes);
    pulsante(u"Elabora"_s);
    EXPECT_EQ(prompt_->last(), u"Aggiornamento completato!"_s);
    // 100 raised 3% and 6%, rounded up to five.
    EXPECT_EQ(colonna(trattativa_, u"PropPrezzo1"_s), Amount::fromUnits(105))
        << prompt_->texts().join(u" | "_s).toStdString();
    // The second price was already 110 before the run, so it is the first one, going from 95 to
    // 105, that proves the recalculation took place.
    EXPECT_EQ(colonna(trattativa_, u"PropPrezzo2"_s), Amount::fromUnits(110));
    // The percentage follows the rounded price: 105 against 100 shows 5, although 3 was typed.
    EXPECT_EQ(GridBuffer::amountOf(riga(1).value(u"PropPerc1"_s)), Amount::fromUnits(5));
}

// The ISTAT update in its two forms: each question answered No leaves every
// contract as it was; Yes stores, sums up the run with its rounding and turns
// on the invoicing panel's "Stampa".
TEST_P(Contratti, TheIstatUpdateAsksFirstAndSumsUpTheRun) {
    auto* pannello = new PannelloFatturazione(griglia_.get());
    auto* stampa = pannello->findChild<ucoToolbar*>()->pulsante(u"Stampa"_s);
    ASSERT_FALSE(stampa->isEnabled());
    // The expected question is built with the run's current year, the same value the form is
    // expected to name.
    const QString anno = QString::number(Globale::Run().AnnoCorrente);
    scrivi(figlio<QLineEdit>(u"txtISTAT"_s), u"2,5"_s);

    prompt_->answer(Answer::No);
    pulsante(u"Elabora"_s);
    EXPECT_EQ(prompt_->last(),
              u"Confermi l'aggiornamento della <Rivalutazione ISTAT> sui Contratti dell'anno "_s + anno +
                  u"?(Attenzione, non sarà possibile ripristinare le modifiche manuali "
                  "apportate alla rivalutazione ISTAT!)"_s);
    EXPECT_EQ(colonna(trattativa_, u"Rivalutazione"_s), Amount{});
    EXPECT_FALSE(stampa->isEnabled());

    // 100 at 2.5%: 2.50 computed, the new price 102.50 rounded up to 110.
    prompt_->answer(Answer::Yes);
    pulsante(u"Elabora"_s);
    EXPECT_EQ(colonna(trattativa_, u"Rivalutazione"_s), Amount::fromUnits(10));
    // The summary ties the figures together: 10,00 rounded less 2,50 computed leaves 7,50 of
    // rounding. It counts one customer because the ceased one is left out.
    EXPECT_EQ(prompt_->last(),
              u"Rivalutazione ISTAT aggiornata su 1 Clienti!\rRivalutazione Totale: € 2,50\r"
              "Rivalutazione Totale Arrotondata: € 10,00\r[Arrotondamento = € 7,50]"_s);
    EXPECT_TRUE(stampa->isEnabled());

    // The price form: No keeps the price, Yes adds the revaluation and moves the year.
    utente::clicca(figlio<QCheckBox>(u"chkAggISTAT"_s));
    prompt_->answer(Answer::No);
    pulsante(u"Elabora"_s);
    EXPECT_EQ(prompt_->last(),
              u"Confermi l'aggiornamento del <PREZZO> sui Contratti dell'anno "_s + anno +
                  u"?\r\n(Attenzione, non sarà possibile ripristinare il prezzo di partenza!)"_s);
    EXPECT_EQ(colonna(trattativa_, u"Prezzo"_s), Amount::fromUnits(100));
    prompt_->answer(Answer::Yes);
    pulsante(u"Elabora"_s);
    EXPECT_EQ(colonna(trattativa_, u"Prezzo"_s), Amount::fromUnits(110))
        << prompt_->texts().join(u" | "_s).toStdString();
    // The index year moves on from 2024 to 2025 together with the price.
    EXPECT_EQ(c().scalarInt(u"SELECT AnnoIstat FROM Contratti WHERE Id = ?"_s, {trattativa_}), 2025);
    EXPECT_EQ(colonna(cessato_, u"Prezzo"_s), Amount::fromUnits(200));
}

TEST_P(Contratti, TheNumberBoxesTakeTwoIntegerDigitsAndTwoDecimals) {
    // The third integer digit and the third decimal are dropped as they are typed: of 123,456 the
    // box keeps 12, then the comma, then 45.
    scrivi(figlio<QLineEdit>(u"txtPerc1"_s), u"123,456"_s);
    EXPECT_EQ(figlio<QLineEdit>(u"txtPerc1"_s)->text(), u"12,45"_s);
}

TEST_P(Contratti, TheDefaultSelectionFillsEveryColumnAndCountsTheDaysFromTheControlDate) {
    // The descriptions, the CIG and the reference live in tables of their own; they are filled
    // here so that each joined column has a text to be checked.
    c().exec(u"UPDATE TabPrestazioni SET Descrizione = 'Manutenzione' WHERE Codice = 'MAN'"_s);
    c().exec(
        u"INSERT INTO TabCategorieCF (Codice, Descrizione, DescrizioneBreve) VALUES ('COM', 'Comuni', "
        "'Com')"_s);
    cliente(3);
    c().exec(u"UPDATE CliFor SET Categoria = 'COM', Email = 'c3@ente.it', DataFine = ? WHERE Codice = 3"_s,
             {QDate(2031, 6, 30)});
    c().exec(u"INSERT INTO ContrattiCIG (CIG, CUP, CliFor) VALUES ('Z123456789', 'J12345', 3)"_s);
    c().exec(
        u"INSERT INTO ContrattiRiferimenti (CliFor, ID_Riferimento, Descrizione) VALUES (3, 7, "
        "'Ordine 7')"_s);
    const qint64 id =
        contratto(3, 4, u"MAN"_s, Amount::fromUnits(300), QDate(2020, 1, 1), QDate(2030, 12, 31));
    // The highest IdCIG is the row inserted just above, so the contract is linked to it without
    // knowing its key.
    c().exec(
        u"UPDATE Contratti SET IdCIG = (SELECT MAX(IdCIG) FROM ContrattiCIG), ID_Riferimento = 7 "
        "WHERE Id = ?"_s,
        {id});
    // A cancelled contract is never listed.
    const qint64 disdetto =
        contratto(3, 5, u"MAN"_s, Amount::fromUnits(50), QDate(2020, 1, 1), QDate(2030, 12, 31));
    // The mark inside the note is what takes this contract out of the list; its dates and customer
    // are the same as those of the one that is listed.
    c().exec(u"UPDATE Contratti SET Note = 'Cliente <Disdetto> 2024' WHERE Id = ?"_s, {disdetto});

    // Days to the end counted from "Data Controllo": 30 days, expiring soon.
    scrivi(figlio<ucoData>(u"ucoDataCtrl"_s)->casella(), u"01/12/2030"_s);
    pulsante(u"Trova"_s);
    // Three rows are the two of the fixture and contract 4 of customer 3. The cancelled contract
    // would make a fourth.
    ASSERT_EQ(griglia_->griglia()->model().rowCount(), 3) << prompt_->texts().join(u" | "_s).toStdString();
    GridRow r = riga(3);
    ASSERT_TRUE(r.isValid());
    // Reads the text as displayed and not the raw value, so the check covers formatting too, such
    // as the end date shown as 30/06/2031.
    auto testo = [&](const QString& k) { return r.index(k).data(Qt::DisplayRole).toString(); };
    const QList<std::pair<QString, QString>> attesi = {{u"DescrizioneCategoria"_s, u"Com"_s},
                                                       {u"Email"_s, u"c3@ente.it"_s},
                                                       {u"CIG"_s, u"Z123456789"_s},
                                                       {u"CUP"_s, u"J12345"_s},
                                                       {u"DataCessazione"_s, u"30/06/2031"_s},
                                                       {u"Riferimento"_s, u"Ordine 7"_s},
                                                       {u"CodicePrestazione"_s, u"MAN"_s},
                                                       {u"Prestazione"_s, u"Manutenzione"_s},
                                                       {u"Stato"_s, u"OK"_s},
                                                       {u"Contratto"_s, u"4"_s}};
    for (const auto& [k, v] : attesi) EXPECT_EQ(testo(k), v) << k.toStdString();
    EXPECT_EQ(riga(1).index(u"Stato"_s).data(Qt::DisplayRole).toString(), u"Trattativa"_s);
    // From 01/12/2030 to 31/12/2030 there are 30 days, and a contract this close to its end has
    // its customer name on a coloured background.
    EXPECT_EQ(r.value(u"GGScadenza"_s).toInt(), 30);
    EXPECT_EQ(r.index(u"RagSoc"_s).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 224, 192));
    Grid* g = griglia_->griglia();
    for (const QString& k : {u"FlAlbo"_s, u"FlAlboCo"_s, u"PercIstat"_s, u"DataRinnovo"_s})
        EXPECT_TRUE(g->model().columnHidden(0, k)) << k.toStdString();
    EXPECT_FALSE(g->model().columnHidden(0, u"DataCessazione"_s));
    // The letter swaps the two date columns: the renewal date appears and the customer's end date
    // is hidden.
    griglia_->TipoLettera(0);
    EXPECT_FALSE(g->model().columnHidden(0, u"DataRinnovo"_s));
    EXPECT_TRUE(g->model().columnHidden(0, u"DataCessazione"_s));
}

TEST_P(Contratti, EditingFollowsTheChangeRightAndEnteringACellSelectsItsText) {
    c().exec(u"UPDATE Contratti SET Rivalutazione = ? WHERE Id = ?"_s,
             {QVariant::fromValue(Amount::fromUnits(7)), trattativa_});
    // Without the change right "Modifica" stays off and no cell opens.
    GrigliaContratti sola(claAutorizzazione(true, true, false, true, true), nullptr);
    ucoToolbar* tb = sola.findChild<ucoToolbar*>(u"ucoTbFendriContratti"_s);
    ASSERT_TRUE(tb);
    EXPECT_FALSE(tb->pulsante(u"Modifica"_s)->isEnabled());
    sola.CaricaGrigliaContratti();
    // Checked again after loading, because having rows to work on must not turn the button on
    // without the right.
    EXPECT_FALSE(tb->pulsante(u"Modifica"_s)->isEnabled());
    Grid* g = sola.griglia();
    GridRow r = g->model().rowAt(g->model().index(0, 0));
    ASSERT_TRUE(r.isValid());
    EXPECT_FALSE(g->canEdit(r, u"Rivalutazione"_s));
    EXPECT_FALSE(g->model().band(0).allowAdd);

    // With it, F2 on the revaluation selects the whole text: what is typed replaces it.
    pulsante(u"Trova"_s);
    cliccaCella(riga(1), u"Rivalutazione"_s);
    pulsante(u"Modifica"_s);
    cliccaCella(riga(1), u"Rivalutazione"_s);
    // No Ctrl+A here, unlike the other tests: F2 itself must select the 7, otherwise the typed
    // 12,5 would be joined to it.
    utente::premi(Qt::Key_F2);
    utente::digita(u"12,5"_s);
    utente::premi(Qt::Key_Return);
    pulsante(u"Salva"_s);
    EXPECT_EQ(colonna(trattativa_, u"Rivalutazione"_s), euro("12.5"))
        << prompt_->texts().join(u" | "_s).toStdString();
}

// Runs each test once on the file database and once on the server one, with the kind's name as the
// suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Kinds, Contratti, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace
