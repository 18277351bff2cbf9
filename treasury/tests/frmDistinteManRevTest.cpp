// The treasury lists window offscreen, on both kinds: search, new list and its
// check, deletion, adding orders from the search window and excluding them, the
// guards of a list with orders and the optimistic write of a list row.

#include "charts/tests/FinestraProva.h"
#include "common/db/Db.h"
#include "common/grid/GridBuffer.h"
#include "common/run/Ricerche.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/DescrizioniConti.h"
#include "treasury/frmDistinteManRev.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

class frmDistinteManRevTest : public prova::FinestraProva {
  protected:
    // The base class goes first because it prepares the connection used below. If it skips the
    // test, this returns at once, since the inserts would have nothing to work on. The clock is
    // fixed because a new list takes its date from it.
    void SetUp() override {
        prova::FinestraProva::SetUp();
        if (IsSkipped()) return;
        Seams::setClock(std::make_unique<FixedClock>(QDateTime(QDate(2025, 3, 10), QTime(9, 0))));
        c().exec(u"INSERT INTO TabSerie (Codice, Descrizione) VALUES (1, 'Ordinaria')"_s);
        c().exec(u"INSERT INTO TabSerie (Codice, Descrizione) VALUES (2, 'Economato')"_s);
        // The description of the cash accounts.
        Seams::pickers().add(Conti::CercaPdcEP, [](const QVariantMap& a) -> std::optional<QVariantMap> {
            // Builds the description from the three parts of the account, so 1, 2 and 3 give
            // "1.2.3 - Cassa" without a chart of accounts in the database.
            return QVariantMap{{u"DescrizioneExt"_s, u"%1.%2.%3 - Cassa"_s.arg(a.value(u"Mastro"_s).toInt())
                                                         .arg(a.value(u"Conto"_s).toInt())
                                                         .arg(a.value(u"Partita"_s).toInt())}};
        });
        // The search window: the test says what the user chooses.
        Seams::pickers().add(Conti::Ricerche, [this](const QVariantMap& a) -> std::optional<QVariantMap> {
            // Records what the window asked for and then hands out the next prepared choice. With
            // none prepared it returns nothing, as if the user had closed the search without
            // choosing.
            argomenti << a;
            if (scelte.isEmpty()) return std::nullopt;
            return scelte.takeFirst();
        });
    }
    // The clock is shared by the whole process, so it is given back here or later tests would go
    // on seeing 10 March 2025.
    void TearDown() override {
        Seams::setClock(nullptr);
        prova::FinestraProva::TearDown();
    }

    // The list is dated 1 March 2025 on cash account 1.2.3. The orders below match that account
    // unless a test gives another mastro, which is how a refusal is provoked.
    void distinta(int serie, int tipo, int num, const QString& descrizione = u"Prova"_s) {
        c().exec(
            u"INSERT INTO Distinte (Anno, Serie, Tipo, NumReg, DataReg, Descrizione, Mastro, Conto, Partita) "
            u"VALUES (2025, ?, ?, ?, ?, ?, 1, 2, 3)"_s,
            {serie, tipo, num, QDate(2025, 3, 1), descrizione});
    }
    // Orders are dated 1 February, before the lists, and are left open. An empty tag is stored as
    // NULL, the state of an order never sent in a flow.
    void ordine(const QString& tabella, int serie, int num, qint64 euro, int mastro = 1,
                const QString& tagOI = {}) {
        c().exec(u"INSERT INTO "_s + tabella +
                     u" (Anno, Serie, NumReg, DataReg, Totale, Mastro, Conto, Partita, TagOI, FlChiuso) "
                     u"VALUES (2025, ?, ?, ?, ?, ?, 2, 3, ?, 0)"_s,
                 {serie, num, QDate(2025, 2, 1), QVariant::fromValue(Amount::fromUnits(euro)), mastro,
                  tagOI.isEmpty() ? QVariant() : QVariant(tagOI)});
    }
    // Ties an order to a list directly in the database, going round the window. The list's series
    // is taken to be the order's own, and the year is not in the condition because the test orders
    // are all of 2025.
    void lega(const QString& tabella, int serie, int num, int tipo, int distinta) {
        c().exec(
            u"UPDATE "_s + tabella +
                u" SET AnnoD = 2025, SerieD = ?, TipoD = ?, Distinta = ? WHERE Serie = ? AND NumReg = ?"_s,
            {serie, tipo, distinta, serie, num});
    }
    qint64 legate(const QString& tabella) {
        return c().scalarInt(u"SELECT COUNT(*) FROM "_s + tabella + u" WHERE Distinta IS NOT NULL"_s);
    }
    // The window with the list found and loaded in the detail.
    void apri(frmDistinteManRev& f, int num) {
        // Follows the user's path: search by number, activate the row found, which loads the
        // detail, then activate the list there. The ASSERT lines leave this helper alone, so the
        // calling test goes on after a failure.
        f.findChild<QLineEdit*>(u"txtNumReg"_s)->setText(QString::number(num));
        f.Toolbar_ButtonClick(u"Trova"_s);
        ASSERT_GE(f.dbgRicerca->model().topRowCount(), 1);
        f.dbgRicerca->setActiveCell(f.dbgRicerca->model().topRow(0));
        ASSERT_EQ(f.dbgDistinte->model().topRowCount(), 1);
        f.dbgDistinte->setActiveCell(f.dbgDistinte->model().topRow(0));
    }
    // Has the shape of a choice returned by the search window: the order's key and its cash
    // account, which the window compares with the list's.
    static QVariantMap scelta(int serie, int num, int mastro = 1) {
        return {{u"Anno"_s, 2025},     {u"Serie"_s, serie}, {u"NumReg"_s, num},
                {u"Mastro"_s, mastro}, {u"Conto"_s, 2},     {u"Partita"_s, 3}};
    }
    static void voce(frmDistinteManRev& f, const QString& menu, const QString& voce) {
        // Menu entries are found by object name under their toolbar button and triggered as a
        // click would do, so the test also covers the wiring of the menu.
        QAction* a = Globale::Pulsante(f.Toolbar, menu);
        ASSERT_TRUE(a && a->menu());
        QAction* v = a->menu()->findChild<QAction*>(voce);
        ASSERT_TRUE(v);
        v->trigger();
    }

    // The rows selected together, the first one active.
    static void selezionaTutte(Grid& g, const QVector<GridRow>& righe) {
        // Needs at least one row, because the first becomes the active one. Select adds each row
        // without clearing those already chosen, so they all stay selected.
        g.setActiveCell(righe.first());
        for (const GridRow& r : righe)
            g.view()->selectionModel()->select(r.index(),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // The arguments of each search opened, in order, and the choices still to be given. A test
    // that expects no search checks that the first is empty.
    QVector<QVariantMap> argomenti, scelte;
};

TEST_P(frmDistinteManRevTest, ApreSullaRicercaETrovaUnaDescrizioneConApostrofo) {
    distinta(1, 0, 1, u"Bonifici d'aprile"_s);
    distinta(1, 0, 2, u"Cassa di marzo"_s);
    distinta(1, 0, 3, u"100% d_ufficio"_s);
    frmDistinteManRev f;
    f.show();
    EXPECT_EQ(f.tabDistinte->currentIndex(), 0);
    EXPECT_EQ(f.tabDistinte->tabText(0), u"Ricerca"_s);
    EXPECT_EQ(f.lblCount->text(), u"Trovati:0 Distinte"_s);
    EXPECT_EQ(f.dbgRicerca->model().topRowCount(), 0);
    // "Flusso" and "ModFlusso" stay hidden.
    EXPECT_FALSE(Globale::Pulsante(f.Toolbar, u"Flusso"_s)->isVisible());

    // The typed text is matched literally and without regard to case. As wildcards, % and _ would
    // each find all three lists, but they must find just the one that contains them. An empty text
    // sets no condition and finds all three.
    const struct {
        QString testo;
        int trovate;
    } casi[] = {{u"d'apr"_s, 1}, {u"D'APR"_s, 1}, {u"%"_s, 1}, {u"d_u"_s, 1}, {u"_"_s, 1}, {QString(), 3}};
    for (const auto& caso : casi) {
        f.findChild<QLineEdit*>(u"txtRicDescrizione"_s)->setText(caso.testo);
        f.Toolbar_ButtonClick(u"Trova"_s);
        EXPECT_EQ(f.lblCount->text(), u"Trovati:%1 Distinte"_s.arg(caso.trovate)) << caso.testo.toStdString();
    }
    // The totals of a row of the search.
    ordine(u"Mandati"_s, 1, 1, 100);
    // The two payment orders go to lists 1 and 2 and none to list 3, so the totals shown for list
    // 3 can come from the lists before it alone.
    ordine(u"Mandati"_s, 1, 2, 50);
    lega(u"Mandati"_s, 1, 1, 0, 1);
    lega(u"Mandati"_s, 1, 2, 0, 2);
    f.Toolbar_ButtonClick(u"Trova"_s);
    GridRow terza = riga(*f.dbgRicerca, u"NumReg"_s, 3);
    ASSERT_TRUE(terza.isValid());
    // 100 from list 1 and 50 from list 2 make the 150 carried forward to list 3, whose own count
    // of payment orders stays at zero.
    EXPECT_EQ(terza.value(u"TotPrecM"_s).value<Amount>(), Amount::fromUnits(150));
    // Amounts shown after the euro sign, a typed one read back with it.
    EXPECT_EQ(f.dbgRicerca->model().buffer().displayText(0, u"TotPrecM"_s, terza.value(u"TotPrecM"_s)),
              u"€ 150,00"_s);
    const auto letto = f.dbgRicerca->model().buffer().parseText(0, u"TotPrecM"_s, u"€ -1.234,50"_s);
    ASSERT_TRUE(letto.has_value());
    // A raw amount has four decimals, so 12345000 stands for 1234.50. The sign is read even though
    // it comes after the euro sign.
    EXPECT_EQ(letto->value<Amount>(), -Amount::fromRaw(12345000));
    EXPECT_EQ(terza.value(u"ContaM"_s).toInt(), 0);
    EXPECT_EQ(terza.value(u"DesPdcEP"_s).toString(), u"1.2.3 - Cassa"_s);
}

TEST_P(frmDistinteManRevTest, NuovaDistintaControllataENumerata) {
    distinta(1, 0, 4);
    distinta(1, 1, 9);
    frmDistinteManRev f;
    f.Toolbar_ButtonClick(u"Trova"_s);
    voce(f, u"Nuovo"_s, u"Distinta"_s);
    // The search tab is closed while a new list is being edited, so the user cannot move to
    // another list and leave the row half written.
    EXPECT_FALSE(f.tabDistinte->isTabEnabled(0));
    GridRow r = f.dbgDistinte->activeRow();
    ASSERT_TRUE(r.isValid() && r.isNew());
    EXPECT_EQ(r.value(u"Tipo"_s).toInt(), 0);
    EXPECT_EQ(r.value(u"DataReg"_s).toDate(), QDate(2025, 3, 10));
    // The date is moved to the last day of 2024 and the account is left empty, so that one save
    // has two faults to report together.
    scrivi(r, u"Serie"_s, 1);
    (void)r.setValue(u"DataReg"_s, QDate(2024, 12, 31));
    f.Toolbar_ButtonClick(u"Salva"_s);
    EXPECT_EQ(prompt->last(),
              u"Attenzione, la riga contiene errori:\r\n"
              u"La data della Disitnta non è compresa nell'anno di competenza\r\n"
              u"Manca il Conto Cassa\r\n"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM Distinte"_s), 2);
    ASSERT_TRUE(r.isValid() && r.isNew());  // kept in editing

    // An empty number: the next of its year, series and kind.
    scelte << QVariantMap{{u"Mastro"_s, 1}, {u"Conto"_s, 2}, {u"Partita"_s, 3}, {u"FlCassa"_s, true}};
    // The chosen account comes from the queued answer, and its FlCassa flag is what lets it
    // through. The refusal at the end of the test uses the same call with the flag off.
    f.ScegliContoCassa(r);
    EXPECT_EQ(argomenti.last().value(u"HelpTipo"_s), u"PdcEP"_s);
    EXPECT_EQ(r.value(u"DesPdcEP"_s).toString(), u"1.2.3 - Cassa"_s);
    (void)r.setValue(u"DataReg"_s, QDate(2025, 3, 5));
    scrivi(r, u"Descrizione"_s, u"Nuova"_s);
    prompt->clear();
    f.Toolbar_ButtonClick(u"Salva"_s);
    EXPECT_TRUE(prompt->shown().empty()) << prompt->last().toStdString();
    db::Query q = c().query(u"SELECT NumReg, InsUtente, Mastro FROM Distinte WHERE Descrizione = 'Nuova'"_s);
    ASSERT_TRUE(q.next());
    // The next number is counted within year, series and kind: list 4 of kind 0 leads to 5, and
    // list 9 of kind 1 does not count.
    EXPECT_EQ(q.toInt(u"NumReg"_s), 5);
    EXPECT_EQ(q.text(u"InsUtente"_s), u"admin"_s);
    EXPECT_EQ(q.toInt(u"Mastro"_s), 1);
    // Replacing the query with an empty one releases its result, so it does not stay open on the
    // shared connection for the rest of the test.
    q = db::Query();
    EXPECT_TRUE(f.tabDistinte->isTabEnabled(0));
    // The search shows it and the detail shows it again.
    EXPECT_TRUE(riga(*f.dbgRicerca, u"NumReg"_s, 5).isValid());
    ASSERT_EQ(f.dbgDistinte->model().topRowCount(), 1);
    EXPECT_EQ(f.dbgDistinte->model().topRow(0).value(u"NumReg"_s).toInt(), 5);

    // A cash account that is not one is refused.
    GridRow d = f.dbgDistinte->model().topRow(0);
    scelte << QVariantMap{{u"Mastro"_s, 7}, {u"Conto"_s, 1}, {u"Partita"_s, 1}, {u"FlCassa"_s, false}};
    f.ScegliContoCassa(d);
    EXPECT_EQ(prompt->last(), u"Attenzione, il conto selezionato non è un conto cassa"_s);
    // The refused account leaves the row as it was: the mastro is still 1, not the 7 that was
    // chosen.
    EXPECT_EQ(d.value(u"Mastro"_s).toInt(), 1);
}

TEST_P(frmDistinteManRevTest, OrdiniAggiuntiRifiutatiEdEsclusi) {
    distinta(1, 0, 1);  // "Mista"
    distinta(1, 2, 1);  // "Reversali"
    ordine(u"Mandati"_s, 1, 1, 100, 1, u"INSERIMENTO=2025-03-01T10:00:00\r\n"_s);
    ordine(u"Mandati"_s, 1, 2, 50);
    ordine(u"Mandati"_s, 1, 3, 20);
    ordine(u"Mandati"_s, 1, 4, 10, 9);  // another cash account
    ordine(u"Mandati"_s, 2, 5, 10);     // another series
    frmDistinteManRev f;

    // A payment order into a "Reversali" list.
    f.findChild<QLineEdit*>(u"txtNumReg"_s)->setText(u"1"_s);
    f.Toolbar_ButtonClick(u"Trova"_s);
    f.dbgRicerca->setActiveCell(riga(*f.dbgRicerca, u"Tipo"_s, 2));
    f.dbgDistinte->setActiveCell(f.dbgDistinte->model().topRow(0));
    voce(f, u"Nuovo"_s, u"Mandato"_s);
    EXPECT_EQ(prompt->last(), u"In questa distinta non è possibile inserire Mandati!"_s);
    // The refusal comes before the search window is opened, so the user is not asked to choose
    // orders that the list cannot take.
    EXPECT_TRUE(argomenti.isEmpty());

    // Into the mixed list: the single choice and the rows of the multiple one;
    // those of another cash account or series are skipped without a word.
    f.dbgRicerca->setActiveCell(riga(*f.dbgRicerca, u"Tipo"_s, 0));
    f.dbgDistinte->setActiveCell(f.dbgDistinte->model().topRow(0));
    prompt->clear();
    QVariantMap s = scelta(1, 1);
    // A multiple choice comes back as one map with the further rows under SelRighe. Order 1 is the
    // main choice, 2 and 3 fit the list, 4 has mastro 9 and 5 is of series 2.
    s.insert(u"SelRighe"_s, QVariantList{scelta(1, 2), scelta(1, 3), scelta(1, 4, 9), scelta(2, 5)});
    scelte << s;
    voce(f, u"Nuovo"_s, u"Mandato"_s);
    EXPECT_TRUE(prompt->shown().empty()) << prompt->last().toStdString();
    ASSERT_EQ(argomenti.size(), 1);
    EXPECT_EQ(argomenti[0].value(u"HelpTipo"_s), u"MandatiD"_s);
    // The search is limited in advance by the list's own date and series, so the user is offered
    // orders that can belong to it.
    EXPECT_EQ(argomenti[0].value(u"DataMax"_s), u"01/03/2025"_s);
    EXPECT_EQ(argomenti[0].value(u"Serie"_s).toInt(), 1);
    EXPECT_EQ(legate(u"Mandati"_s), 3);
    GridRow lista = f.dbgDistinte->model().topRow(0);
    ASSERT_EQ(lista.children(1).size(), 3);
    // The totals on the list row follow the three orders added: 100 + 50 + 20 = 170.
    EXPECT_EQ(lista.value(u"TotM"_s).value<Amount>(), Amount::fromUnits(170));
    EXPECT_EQ(lista.value(u"ContaM"_s).toInt(), 3);

    // With orders: no deletion, and the key, date and account stay.
    f.dbgDistinte->setActiveCell(lista);
    // The same button deletes the list or excludes orders depending on the active row, which is
    // why the list row is made active first.
    f.Toolbar_ButtonClick(u"Elimina"_s);
    EXPECT_EQ(prompt->last(), u"La distinta non è vuota, impossibile cancellarla!"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM Distinte"_s), 2);
    // Orders point to their list through these key fields and were accepted for its date and
    // account, so changing them now would break the links or the checks already made. The
    // description has no such part and stays editable.
    for (const char* k : {"NumReg", "Serie", "DataReg", "DesPdcEP"})
        EXPECT_FALSE(f.dbgDistinte->canEdit(lista, QString::fromLatin1(k))) << k;
    EXPECT_TRUE(f.dbgDistinte->canEdit(lista, u"Descrizione"_s));

    // Excluding the three: warned first for the one sent in a flow, then asked once; No excludes none.
    const QStringList attese{
        u"Attenzione, il Mandato è stato inserito in un flusso Ordinativo Informatico!"_s,
        u"Confermi l'esclusione dei Mandati selezionati?"_s};
    // Of the three rows only order 1 has an insertion mark, so a single warning is expected,
    // followed by one question for the whole selection.
    selezionaTutte(*f.dbgDistinte, lista.children(1));
    prompt->clear();
    // Answers are used in the order they are queued: Ok closes the warning and No declines the
    // exclusion. The links must then be untouched.
    prompt->answer(Answer::Ok).answer(Answer::No);
    f.Toolbar_ButtonClick(u"Elimina"_s);
    EXPECT_EQ(prompt->texts(), attese) << prompt->texts().join(u'|').toStdString();
    EXPECT_EQ(legate(u"Mandati"_s), 3);

    prompt->clear();
    prompt->answer(Answer::Ok).answer(Answer::Yes);
    f.Toolbar_ButtonClick(u"Elimina"_s);
    EXPECT_EQ(prompt->texts(), attese) << prompt->texts().join(u'|').toStdString();
    EXPECT_EQ(legate(u"Mandati"_s), 0);
    // All four link columns have to be cleared, not just the list number counted above. The five
    // rows include orders 4 and 5, which never had a link.
    EXPECT_EQ(c().scalarInt(
                  u"SELECT COUNT(*) FROM Mandati WHERE AnnoD IS NULL AND SerieD IS NULL AND TipoD IS NULL"_s),
              5);
    EXPECT_EQ(c().scalar(u"SELECT ModUtente FROM Distinte WHERE Tipo = 0"_s).toString(), u"admin"_s);

    // An unsaved list takes no orders.
    f.dbgDistinte->setActiveCell(f.dbgDistinte->model().topRow(0));
    GridRow d = f.dbgDistinte->model().topRow(0);
    // The edit is left unsaved on purpose. Orders are tied to a list by its stored key, so the
    // window wants the row confirmed first and does not open the search.
    scrivi(d, u"Descrizione"_s, u"Cambiata"_s);
    argomenti.clear();
    voce(f, u"Nuovo"_s, u"Reversale"_s);
    EXPECT_EQ(
        prompt->last(),
        u"Prima di selezionare un Mandato/Reversale occorre confermare l'inserimento della Distinta!"_s);
    EXPECT_TRUE(argomenti.isEmpty());
}

TEST_P(frmDistinteManRevTest, RigaCambiataDaUnAltroUtenteRifiutataETenuta) {
    distinta(1, 0, 1, u"Prima"_s);
    frmDistinteManRev f;
    apri(f, 1);
    GridRow d = f.dbgDistinte->model().topRow(0);
    // Another workstation changes the list after it was read.
    {
        // A second connection with the same options plays the other workstation. It is closed at
        // the end of the block, before the window tries to save.
        std::unique_ptr<db::Connection> altra = db::Connection::open(c().options());
        altra->exec(u"UPDATE Distinte SET Descrizione = 'Altrui'"_s);
    }
    scrivi(d, u"Descrizione"_s, u"Mia"_s);
    f.Toolbar_ButtonClick(u"Salva"_s);
    EXPECT_TRUE(prompt->texts().join(u'|').contains(GridBuffer::cambiataDaAltri()))
        << prompt->texts().join(u'|').toStdString();
    // Neither side is lost: the database keeps what the other user wrote, and the window's row
    // keeps the typed text and still counts as changed, so the user can decide what to do.
    EXPECT_EQ(c().scalar(u"SELECT Descrizione FROM Distinte"_s).toString(), u"Altrui"_s);
    EXPECT_TRUE(d.hasChanges());
    EXPECT_EQ(d.value(u"Descrizione"_s).toString(), u"Mia"_s);

    // Read again, the same change is written.
    prompt->clear();
    // Cancelling drops the pending edit, and a new search reads the current values against which
    // the next save is compared. The row handle is taken again because the detail has been
    // reloaded.
    f.Toolbar_ButtonClick(u"Annulla"_s);
    apri(f, 1);
    d = f.dbgDistinte->model().topRow(0);
    scrivi(d, u"Descrizione"_s, u"Mia"_s);
    f.Toolbar_ButtonClick(u"Salva"_s);
    EXPECT_EQ(c().scalar(u"SELECT Descrizione FROM Distinte"_s).toString(), u"Mia"_s);

    // An empty list is deleted after the question.
    f.dbgDistinte->setActiveCell(f.dbgDistinte->model().topRow(0));
    // The list has no orders, so the guard seen in the other test does not apply and the question
    // alone stands before the deletion.
    prompt->answer(Answer::Yes);
    f.Toolbar_ButtonClick(u"Elimina"_s);
    EXPECT_EQ(prompt->last(), u"Confermi l'eliminazione della Distinta?"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM Distinte"_s), 0);
}

// Every column of a table, one row a line in key order.
std::string righe(db::Connection& c, const QString& tabella) {
    QStringList out;
    db::Query q = c.query(u"SELECT * FROM "_s + tabella + u" ORDER BY Anno, Serie, NumReg"_s);
    while (q.next()) {
        // Each field is written as name=value with the name in lower case, so a difference names
        // its column. A NULL gives an empty value and looks the same as an empty text.
        QStringList campi;
        // A save stamps who changed the row and when; everything else stays.
        for (int i = 0; i < q.columnCount(); ++i)
            if (!q.columnName(i).startsWith(u"Mod"_s, Qt::CaseInsensitive))
                campi << q.columnName(i).toLower() + u'=' + q.value(i).toString();
        out << campi.join(u'|');
    }
    return out.join(u'\n').toStdString();
}

// A list made in the window with an order of each kind, read again and saved
// again: every table as it was.
TEST_P(frmDistinteManRevTest, DistintaRiapertaERisalvataLasciaLeTabelleComeErano) {
    // One order of each kind, so that the comparison at the end covers both order tables as well
    // as the lists.
    ordine(u"Mandati"_s, 1, 7, 250);
    ordine(u"Reversali"_s, 1, 5, 40);
    frmDistinteManRev f;
    f.Toolbar_ButtonClick(u"Trova"_s);
    voce(f, u"Nuovo"_s, u"Distinta"_s);
    GridRow r = f.dbgDistinte->activeRow();
    ASSERT_TRUE(r.isValid() && r.isNew());
    scrivi(r, u"Serie"_s, 1);
    scelte << QVariantMap{{u"Mastro"_s, 1}, {u"Conto"_s, 2}, {u"Partita"_s, 3}, {u"FlCassa"_s, true}};
    f.ScegliContoCassa(r);
    scrivi(r, u"Descrizione"_s, u"Bonifici d'aprile"_s);
    f.Toolbar_ButtonClick(u"Salva"_s);
    ASSERT_TRUE(prompt->shown().empty()) << prompt->last().toStdString();
    // Saving reads the detail again, so the list row has to be made active before orders can be
    // added. The same is done again after the first order.
    f.dbgDistinte->setActiveCell(f.dbgDistinte->model().topRow(0));
    scelte << scelta(1, 7);
    voce(f, u"Nuovo"_s, u"Mandato"_s);
    f.dbgDistinte->setActiveCell(f.dbgDistinte->model().topRow(0));
    scelte << scelta(1, 5);
    voce(f, u"Nuovo"_s, u"Reversale"_s);
    ASSERT_EQ(legate(u"Mandati"_s) + legate(u"Reversali"_s), 2) << prompt->last().toStdString();
    // The state to compare with is taken after the window itself has written everything, so the
    // test measures what reopening and saving change, not what creation did.
    const std::string distinte = righe(c(), u"Distinte"_s), mandati = righe(c(), u"Mandati"_s),
                      reversali = righe(c(), u"Reversali"_s);

    f.Toolbar_ButtonClick(u"Annulla"_s);
    apri(f, 1);
    GridRow d = f.dbgDistinte->model().topRow(0);
    // Typed over and typed back: the row is written with what it held.
    scrivi(d, u"Descrizione"_s, u"Altro"_s);
    scrivi(d, u"Descrizione"_s, u"Bonifici d'aprile"_s);
    prompt->clear();
    f.Toolbar_ButtonClick(u"Salva"_s);
    EXPECT_TRUE(prompt->shown().empty()) << prompt->last().toStdString();
    // After a good save the row must no longer count as changed, or the window would go on
    // treating it as pending.
    EXPECT_FALSE(d.hasChanges());
    EXPECT_EQ(righe(c(), u"Distinte"_s), distinte);
    EXPECT_EQ(righe(c(), u"Mandati"_s), mandati);
    EXPECT_EQ(righe(c(), u"Reversali"_s), reversali);
    // The user stamp is checked separately because the comparison above leaves out the columns
    // whose names begin with Mod.
    EXPECT_EQ(c().scalar(u"SELECT ModUtente FROM Distinte"_s).toString(), u"admin"_s);
}

// Runs each test of the window for every kind in the macro, with the kind's name added to the
// test's name so that a failure tells which one it concerns.
INSTANTIATE_TEST_SUITE_P(Kinds, frmDistinteManRevTest, SORVANE_BOTH_KINDS, KindName());

}  // namespace
