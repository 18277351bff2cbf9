// The financial budget window on a 2025 entity of either kind: its totals and
// surplus panel, the closing question, the row checks, deletions, the bulk
// operations and the multi-year tab.

#include "body/claEsercizio.h"
#include "budget/PreventivoFinanziario.h"
#include "budget/frmPrevFinGest.h"
#include "charts/tests/FinestraProva.h"
#include "commitments/tests/ImpAccProva.h"
#include "common/testing/AppDiProva.h"
#include "common/widgets/Aspetto.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolBar>

using namespace Qt::StringLiterals;
using prova::euro;

namespace {

// The suite carries the window's name; the window is ::frmPrevFinGest.
class frmPrevFinGest : public prova::FinestraProva {
  protected:
    // Each test starts from the small chart of accounts and the one responsibility centre inserted
    // here, with no budget rows, so a test inserts the forecasts it needs before it opens the
    // window.
    void SetUp() override {
        // Qt needs its application object before any widget is built, and the tests construct the
        // window directly.
        testing_app::assicuraApplicazione();
        FinestraProva::SetUp();
        // A skip raised in the base SetUp ends just that function, so without this return the
        // inserts below would run for a test that is already skipped.
        if (IsSkipped()) return;
        // With S the closing question is asked and the editing commands are offered. Tests that
        // need a provisional or an approved year overwrite the value before they build their
        // window.
        Globale::Esercizio().Stato = u"S"_s;
        // Rows with Capitolo 0 are the categories, the others their chapters. Type U has two
        // chapters so that a row can be moved from one to the other, or added where none exists
        // yet.
        c().exec(
            u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura) "
            u"VALUES "
            u"('E', 1, 1, 0, 0, 'Tributi', 'A'), ('E', 1, 1, 1, 0, 'Imposte', 'A'), "
            u"('U', 1, 1, 0, 0, 'Personale', 'A'), ('U', 1, 1, 1, 0, 'Stipendi', 'A'), "
            u"('U', 1, 1, 2, 0, 'Oneri', 'A')"_s);
        c().exec(u"INSERT INTO TabCdR (Codice, Descrizione) VALUES (3, 'Segreteria')"_s);
    }
    // Inserts one budget row under title 1, category 1, voice 0. Each entry of altri adds a column
    // name, a placeholder and a bound value in the same pass, which keeps the three lists aligned:
    // with ImpCassa alone the statement binds five values, the fifth for ImpCassa. The keys become
    // part of the SQL text, so they must be real column names of PrevFinGest.
    void preventivo(int anno, const QString& tipo, int capitolo, const Amount& importo,
                    const QVariantMap& altri = {}) {
        QString colonne = u"Anno, Tipo, Titolo, Categoria, Capitolo, Voce, Importo"_s;
        QString segni = u"?, ?, 1, 1, ?, 0, ?"_s;
        QVariantList b{anno, tipo, capitolo, QVariant::fromValue(importo)};
        for (auto it = altri.begin(); it != altri.end(); ++it) {
            colonne += u", "_s + it.key();
            segni += u", ?"_s;
            b << it.value();
        }
        c().exec(u"INSERT INTO PrevFinGest ("_s + colonne + u") VALUES ("_s + segni + u')', b);
    }
    // A 2025 commitment of one row on chapter U 1.1.1.
    void impegno(const Amount& importo) {
        // Header and row are tied by year 2025 and number 1. Both are fixed, so a test calls this
        // once and changes the committed amount later with an UPDATE.
        c().exec(
            u"INSERT INTO Impegni (Anno, NumReg, FlResiduo, DataReg, Descrizione, FlChiuso) VALUES (2025, 1, "
            u"0, ?, "
            u"'T', 0)"_s,
            {QDate(2025, 1, 10)});
        c().exec(
            u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, "
            u"DataImp, "
            u"Impegnato, FlChiuso) VALUES (2025, 1, 1, 'U', 1, 1, 1, 0, ?, ?, 0)"_s,
            {QDate(2025, 1, 10), QVariant::fromValue(importo)});
    }
    // Finds a child by object name, among the line edits first and then among the labels, so one
    // helper reads both the amounts and the captions that change with them.
    static QString testo(QWidget& f, const char* nome) {
        if (auto* e = f.findChild<QLineEdit*>(QString::fromLatin1(nome))) return e->text();
        return f.findChild<QLabel*>(QString::fromLatin1(nome))->text();
    }
    // The chapter row of the main grid.
    static GridRow capitolo(::frmPrevFinGest& f, const QString& tipo, int cap) {
        // Scans the top-level rows by type and chapter, since chapter 1 exists under both E and U.
        // With no match the result is an invalid row.
        for (GridRow r : f.dbgPrevFinGest->model().buffer().topRows())
            if (r.value(u"Tipo"_s).toString() == tipo && r.value(u"Capitolo"_s).toInt() == cap) return r;
        return {};
    }
    // Takes the first budget row under the chapter. Where a chapter has several, as in the
    // deletion test, the test must hold for whichever comes first.
    static GridRow rigaBilancio(::frmPrevFinGest& f, const QString& tipo, int cap) {
        return capitolo(f, tipo, cap).children(1).value(0);
    }
};

// A plain TEST without the fixture: the calculation gets three amounts and needs neither a window
// nor a database.
TEST(frmPrevFinGestAvanzo, SurplusPanelCases) {
    // The first three numbers are the arguments of CalcolaAvanzo in order, the rest what the panel
    // must show. A utiCopV of -1 stands for a line without an amount, which differs from 0, an
    // amount that is shown as zero.
    struct Caso {
        qint64 A, D, S;
        const char *utiCop, *amm, *fin;
        qint64 utiCopV, ammV, finV, disavanzo;
    };
    // Amounts are shown without sign and the caption tells surplus from deficit. With 0, 30, 20
    // the 20 covers part of the deficit of 30, and 10 remain as the final deficit. With 0, 30, -50
    // there is nothing to cover it with, so 50 and 30 add up to 80. With 10, 0, 40 the two
    // surpluses add up to 50.
    const Caso casi[] = {
        {0, 0, -50, "Utilizzazione dell'Avanzo", "Disavanzo di Amministrazione", "Disavanzo Finale", 0, 50,
         50, 50},
        {100, 0, -50, "Utilizzazione dell'Avanzo", "Avanzo di Amministrazione", "Avanzo Finale", 50, 50, 50,
         0},
        {10, 0, 40, "", "Avanzo di Amministrazione", "Avanzo Finale", -1, 40, 50, 0},
        {0, 30, 50, "Copertura del Disavanzo", "Avanzo di Amministrazione", "Avanzo Finale", 30, 20, 20, 0},
        {0, 30, 20, "Copertura del Disavanzo", "Disavanzo di Amministrazione", "Disavanzo Finale", 20, 10, 10,
         10},
        {0, 30, -50, "", "Disavanzo di Amministrazione", "Disavanzo Finale", -1, 50, 80, 80},
        // Both declared: netted first (here a surplus of 20).
        {50, 30, -50, "Utilizzazione dell'Avanzo", "Disavanzo di Amministrazione", "Disavanzo Finale", 20, 30,
         30, 30},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(testing::Message() << k.A << " " << k.D << " " << k.S);
        const QuadroAvanzo q = PreventivoFinanziario::CalcolaAvanzo(euro(k.A), euro(k.D), euro(k.S));
        EXPECT_EQ(q.UtiCop.caption, QString::fromUtf8(k.utiCop));
        // The optional must be empty exactly where the table has -1; the amount itself is compared
        // just in the other cases.
        EXPECT_EQ(q.UtiCop.importo.has_value(), k.utiCopV >= 0);
        if (k.utiCopV >= 0) {
            EXPECT_EQ(*q.UtiCop.importo, euro(k.utiCopV));
        }
        EXPECT_EQ(q.AvDisAmm.caption, QString::fromUtf8(k.amm));
        EXPECT_EQ(*q.AvDisAmm.importo, euro(k.ammV));
        EXPECT_EQ(q.AvDisFin.caption, QString::fromUtf8(k.fin));
        EXPECT_EQ(*q.AvDisFin.importo, euro(k.finV));
        EXPECT_EQ(q.DisavanzoFinale, euro(k.disavanzo));
    }
}

// Income of 100 against expenditure of 150 gives a difference of -50. With no initial surplus to
// draw on, the whole 50 becomes the final deficit that the closing question quotes.
TEST_P(frmPrevFinGest, TotalsAndTheClosingQuestion) {
    preventivo(2025, u"E"_s, 1, euro(100));
    preventivo(2025, u"U"_s, 1, euro(150));
    {
        ::frmPrevFinGest f;
        EXPECT_EQ(testo(f, "txtTotEntrate"), u"€ 100,00"_s);
        EXPECT_EQ(testo(f, "txtDifferenza"), u"€ -50,00"_s);
        EXPECT_EQ(testo(f, "lblAvDisIniz"), u"Avanzo Iniziale"_s);
        EXPECT_EQ(testo(f, "lblUtiCop"), u"Utilizzazione dell'Avanzo"_s);
        EXPECT_EQ(testo(f, "txtUtiCop"), u"€ 0,00"_s);
        EXPECT_EQ(testo(f, "lblAvDisAmm"), u"Disavanzo di Amministrazione"_s);
        EXPECT_EQ(testo(f, "txtAvDisAmm"), u"€ 50,00"_s);
        EXPECT_EQ(testo(f, "lblAvDisFin"), u"Disavanzo Finale"_s);
        EXPECT_EQ(testo(f, "txtAvDisFin"), u"€ 50,00"_s);
        // Yes keeps the window open; No lets it close.
        prompt->answer(Answer::Yes);
        // The question is asked inside close(), so its answer has to be queued beforehand. close()
        // returns false when the window refuses to go.
        EXPECT_FALSE(f.close());
        EXPECT_EQ(
            prompt->last(),
            u"Attenzione: l'attuale preventivo determina un disavanzo finale di : € 50,00! Vuoi correggere?"_s);
        EXPECT_EQ(f.TabPrev->currentIndex(), 1);
        prompt->answer(Answer::No);
        EXPECT_TRUE(f.close());
    }
    // An initial deficit of 30 now adds to the 50 missing from the year, hence the 80 in the panel
    // and in the question.
    Globale::Esercizio().Disavanzo = euro(30);
    {
        ::frmPrevFinGest f;
        EXPECT_EQ(testo(f, "txtAvDisFin"), u"€ 80,00"_s);
        prompt->answer(Answer::No);
        EXPECT_TRUE(f.close());
        EXPECT_EQ(
            prompt->last(),
            u"Attenzione: l'attuale preventivo determina un disavanzo finale di : € 80,00! Vuoi correggere?"_s);
    }
    // A provisional year closes without asking.
    Globale::Esercizio().Stato = u"P"_s;
    // Drops the texts recorded by the two windows above; otherwise the check for an empty list
    // would find their questions.
    prompt->clear();
    ::frmPrevFinGest f;
    EXPECT_TRUE(f.close());
    EXPECT_TRUE(prompt->texts().isEmpty());
}

// No 2025 rows exist here, a situation in which an open budget offers "Crea", so it is the state
// of the year that hides the command. The visibility read is that of the action, which does not
// depend on the window being shown.
TEST_P(frmPrevFinGest, ApprovedBudgetIsReadOnly) {
    for (const QString& stato : {u""_s, u"B"_s, u"h"_s}) {
        Globale::Esercizio().Stato = stato;
        ::frmPrevFinGest f;
        EXPECT_TRUE(f.windowTitle().endsWith(u" - Preventivo approvato"_s));
        EXPECT_FALSE(Globale::Pulsante(f.Toolbar, u"Nuovo"_s)->isVisible());
        EXPECT_FALSE(Globale::Pulsante(f.Toolbar, u"Crea"_s)->isVisible());
    }
}

// Chapter 1 has a forecast of 100 with 80 committed. The row passes in turn through the cash
// question, the check against the commitments and, for a new row, the check of the centre.
TEST_P(frmPrevFinGest, RowChecksBeforeStoring) {
    preventivo(2025, u"U"_s, 1, euro(100), {{u"ImpCassa"_s, QVariant::fromValue(euro(100))}});
    impegno(euro(80));
    ::frmPrevFinGest f;
    Grid& g = *f.dbgPrevFinGest;
    GridRow r = rigaBilancio(f, u"U"_s, 1);
    ASSERT_TRUE(r.isValid());

    // Cash other than residues plus forecast: Yes stores the sum, with the audit columns.
    ASSERT_EQ(r.write(u"Importo"_s, QVariant::fromValue(euro(120)), GridWrite::WithEvents),
              GridWriteResult::Stored);
    // Cash is still 100 while residues plus forecast now make 0 + 120. The question comes up
    // within updateRow, so the answer is queued first.
    prompt->answer(Answer::Yes);
    EXPECT_TRUE(g.model().buffer().updateRow(r));
    EXPECT_TRUE(prompt->last().startsWith(u"La previsione di cassa è diversa"_s));
    EXPECT_EQ(c().scalarAmount(u"SELECT ImpCassa FROM PrevFinGest"_s), euro(120));
    EXPECT_EQ(c().scalar(u"SELECT ModUtente FROM PrevFinGest"_s).toString(), u"admin"_s);
    EXPECT_EQ(testo(f, "txtTotUscite"), u"€ 120,00"_s);  // the totals follow the stored row
    r = rigaBilancio(f, u"U"_s, 1);
    // The chapter row above shows the new forecast too, without the window being reopened.
    EXPECT_EQ(capitolo(f, u"U"_s, 1).value(u"Previsione"_s).value<Amount>(), euro(120));

    // A forecast below what is committed is refused with the engine's lines.
    ASSERT_EQ(r.write(u"Importo"_s, QVariant::fromValue(euro(50)), GridWrite::WithEvents),
              GridWriteResult::Stored);
    // Cash is lowered together with the forecast so that the two agree and the cash question stays
    // out of the way. What refuses the row is then 50 being less than the 80 committed.
    ASSERT_EQ(r.write(u"ImpCassa"_s, QVariant::fromValue(euro(50)), GridWrite::WithEvents),
              GridWriteResult::Stored);
    EXPECT_FALSE(g.model().buffer().updateRow(r));
    EXPECT_TRUE(prompt->last().startsWith(u"Impossibile salvare la riga\r\n"_s))
        << prompt->last().toStdString();
    // The fixed opening, line break included, is 29 characters long, so a text of more than 30
    // shows that reasons follow it.
    EXPECT_GT(prompt->last().size(), 30);
    EXPECT_EQ(c().scalarAmount(u"SELECT Importo FROM PrevFinGest"_s), euro(120));
    // The refused values are still pending in the row; cancelling drops them before another row is
    // worked on.
    g.model().buffer().cancelRow(r);

    // A row without its centre is not stored.
    Globale::Esercizio().GestCdR = true;
    // The centre became compulsory after the window was opened, and the check must follow the
    // current setting. The new row gets its account from the chapter it is added under: the test
    // never writes Capitolo, yet the stored row has 2.
    GridRow nuova = g.model().buffer().addRow(1, capitolo(f, u"U"_s, 2));
    ASSERT_TRUE(nuova.isValid());
    EXPECT_TRUE(f.FlNuovaRiga);
    EXPECT_FALSE(g.model().buffer().updateRow(nuova));
    EXPECT_EQ(prompt->last(),
              u"Attenzione, la riga contiene errori:\r\nManca il Centro di Responsabilità\r\n"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM PrevFinGest"_s), 1);
    // With its centre it is stored with zeros and the insertion columns.
    nuova.setValue(u"CodCdR"_s, 3);
    EXPECT_TRUE(g.model().buffer().updateRow(nuova));
    // Neither amount was entered. Comparing with 0 also proves that they are not NULL, since NULL
    // would not match.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM PrevFinGest WHERE Capitolo = 2 AND Importo = 0 AND "
                            u"ImpResidui = 0 AND InsUtente = 'admin'"_s),
              1);
    EXPECT_FALSE(f.FlNuovaRiga);
}

// The chapter's forecast is split over two rows, 60 and 40, against 80 committed, so neither can
// go while the commitment stands.
TEST_P(frmPrevFinGest, DeletionChecksWhatTheRowFunds) {
    preventivo(2025, u"U"_s, 1, euro(60), {{u"ImpCassa"_s, QVariant::fromValue(euro(60))}});
    preventivo(2025, u"U"_s, 1, euro(40), {{u"ImpCassa"_s, QVariant::fromValue(euro(40))}});
    impegno(euro(80));
    ::frmPrevFinGest f;
    Grid& g = *f.dbgPrevFinGest;
    // With a chapter active the command is refused outright, because that row belongs to the chart
    // of accounts and not to the budget.
    g.setActiveCell(capitolo(f, u"U"_s, 1));
    f.Toolbar_ButtonClick(u"Elimina"_s);
    EXPECT_EQ(prompt->last(), u"Impossibile eliminare Piano dei Conti Finanziario"_s);
    EXPECT_EQ(prompt->shown().back().title, u"ERRORE"_s);
    // Either row funds part of the 80 committed: 100 - 40 and 100 - 60 are not enough.
    g.setActiveCell(rigaBilancio(f, u"U"_s, 1));
    f.Toolbar_ButtonClick(u"Elimina"_s);
    EXPECT_TRUE(prompt->last().startsWith(u"Impossibile cancellare la riga\r\n"_s))
        << prompt->last().toStdString();
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM PrevFinGest"_s), 2);
    // Once the chapter has room the row goes.
    c().exec(u"UPDATE ImpegniRighe SET Impegnato = ?"_s, {QVariant::fromValue(euro(30))});
    // The commitment was lowered to 30 directly in the table with the window open, so the check
    // has to read it at the time of the deletion. Whichever row goes, the 60 or 40 left is enough.
    g.setActiveCell(rigaBilancio(f, u"U"_s, 1));
    prompt->answer(Answer::Yes);
    f.Toolbar_ButtonClick(u"Elimina"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM PrevFinGest"_s), 1);
}

// Chapter 2 has no commitments, so a check of the destination alone would let the row through.
// Chapter 1 would be left with nothing against its 80, and that is what must stop the move.
TEST_P(frmPrevFinGest, MovedRowIsCheckedWhereItLeaves) {
    preventivo(2025, u"U"_s, 1, euro(100), {{u"ImpCassa"_s, QVariant::fromValue(euro(100))}});
    impegno(euro(80));
    ::frmPrevFinGest f;
    GridRow r = rigaBilancio(f, u"U"_s, 1);
    r.setValue(u"Capitolo"_s, 2);
    EXPECT_FALSE(f.dbgPrevFinGest->model().buffer().updateRow(r));
    EXPECT_TRUE(prompt->last().startsWith(u"Impossibile salvare la riga\r\n"_s));
    EXPECT_EQ(c().scalarInt(u"SELECT Capitolo FROM PrevFinGest"_s), 1);
}

TEST_P(frmPrevFinGest, Twelfths) {
    Globale::Esercizio().Stato = u"P"_s;
    const auto cassa = [](qint64 e) { return QVariant::fromValue(euro(e)); };
    preventivo(2025, u"U"_s, 1, euro(0), {{u"ImportoPrec"_s, cassa(12000)}, {u"ImpCassa"_s, cassa(0)}});
    preventivo(2025, u"U"_s, 2, euro(15000), {{u"ImportoPrec"_s, cassa(12000)}});
    preventivo(2025, u"E"_s, 1, euro(0), {{u"ImportoPrec"_s, cassa(12000)}});
    // Written out by hand because preventivo takes an Amount and so cannot leave Importo NULL.
    c().exec(
        u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, Importo, ImportoPrec) "
        u"VALUES "
        u"(2025, 'U', 1, 1, 1, 0, NULL, ?)"_s,
        {QVariant::fromValue(euro(12000))});
    ::frmPrevFinGest f;
    ASSERT_TRUE(Globale::Pulsante(f.Toolbar, u"Provvisorio"_s)->isVisible());
    // Zero, no entry and 5 are all refused with the same message, before any amount is touched.
    for (const QString& no : {u"0"_s, u""_s, u"5"_s}) {
        prompt->type(no);
        f.Toolbar_ButtonClick(u"Provvisorio"_s);
        EXPECT_EQ(prompt->last(), u"Dodicesimi errati!"_s);
    }
    // The comma ends the number, so "2,5" counts as 2 twelfths: 12000 / 12 * 2 = 2000, not 2500.
    prompt->type(u"2,5"_s).answer(Answer::Yes);
    f.Toolbar_ButtonClick(u"Provvisorio"_s);
    EXPECT_EQ(prompt->last(), u"Preventivo aggiornato correttamente!"_s);
    const auto importo = [&](const QString& w) {
        return c().scalarAmount(u"SELECT Importo FROM PrevFinGest WHERE "_s + w);
    };
    // Chapter 1 has two rows, and the condition on NULL picks the one that started from 0. The row
    // with 15000 keeps its forecast, income is left alone, and the NULL row stays NULL.
    EXPECT_EQ(importo(u"Tipo = 'U' AND Capitolo = 1 AND Importo IS NOT NULL"_s), euro(2000));
    EXPECT_EQ(importo(u"Capitolo = 2"_s), euro(15000));
    EXPECT_EQ(importo(u"Tipo = 'E'"_s), euro(0));
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM PrevFinGest WHERE Importo IS NULL"_s), 1);
    // With a point the decimals are read, which is the difference from the comma typed above.
    EXPECT_EQ(PreventivoFinanziario::NumeroIniziale(u"2.5"_s), Amount::fromCents(250));
}

// Last year's forecast, cash and residues become the comparison columns of the new year. The
// chapter 2 row with a forecast of 0 is not carried over, so a single row is created.
TEST_P(frmPrevFinGest, CreateFromThePreviousYear) {
    const auto v = [](qint64 e) { return QVariant::fromValue(euro(e)); };
    preventivo(2024, u"U"_s, 1, euro(100),
               {{u"ImpCassa"_s, v(90)}, {u"ImpResidui"_s, v(7)}, {u"Importo2"_s, v(33)}});
    preventivo(2024, u"U"_s, 2, euro(0));
    ::frmPrevFinGest f;
    ASSERT_TRUE(Globale::Pulsante(f.Toolbar, u"Crea"_s)->isVisible());
    // Two questions are answered in the order they come. With Yes and then No the new row's own
    // amounts start from zero, and the 33 of Importo2 does not turn up in Importo1.
    prompt->answer(Answer::Yes).answer(Answer::No);
    f.Toolbar_ButtonClick(u"Crea"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM PrevFinGest WHERE Anno = 2025"_s), 1);
    db::Query q = c().query(u"SELECT * FROM PrevFinGest WHERE Anno = 2025"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.amount(u"ImportoPrec"_s), euro(100));
    EXPECT_EQ(q.amount(u"ImpCassaPrec"_s), euro(90));
    EXPECT_EQ(q.amount(u"ImpResiduiPrec"_s), euro(7));
    EXPECT_EQ(q.amount(u"Importo"_s), Amount());
    EXPECT_EQ(q.amount(u"ImpCassa"_s), Amount());
    EXPECT_EQ(q.amount(u"Importo1"_s), Amount());
    // With rows the command goes and the multi-year one comes.
    EXPECT_FALSE(Globale::Pulsante(f.Toolbar, u"Crea"_s)->isVisible());
    EXPECT_TRUE(Globale::Pulsante(f.Toolbar, u"Pluriennale"_s)->isVisible());
}

// Last year has one row with a centre and one without. The first could be processed, so finding no
// trace of it shows that the operation leaves nothing half done.
TEST_P(frmPrevFinGest, BulkOperationsStopWholeWithoutTheCentre) {
    Globale::Esercizio().GestCdR = true;
    preventivo(2024, u"U"_s, 1, euro(100),
               {{u"CodCdR"_s, 3}, {u"ImpResidui"_s, QVariant::fromValue(euro(5))}});
    preventivo(2024, u"U"_s, 2, euro(50), {{u"ImpResidui"_s, QVariant::fromValue(euro(5))}});
    ::frmPrevFinGest f;
    const QString manca = u"Occorre selezionare il Centro di Responsabilità da assegnare all'elaborazione!"_s;
    prompt->answer(Answer::Yes).answer(Answer::Yes);
    f.Toolbar_ButtonClick(u"Crea"_s);
    EXPECT_EQ(prompt->last(), manca);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM PrevFinGest WHERE Anno = 2025"_s), 0);

    // The same for the residues: had the run stopped midway, chapter 1 could read 5, last year's
    // figure, in place of its 9.
    preventivo(2025, u"U"_s, 1, euro(100),
               {{u"CodCdR"_s, 3}, {u"ImpResiduiPrec"_s, QVariant::fromValue(euro(9))}});
    prompt->answer(Answer::Yes);
    f.Toolbar_ButtonClick(u"AggResPrec"_s);
    EXPECT_EQ(prompt->last(), manca);
    EXPECT_EQ(c().scalarAmount(u"SELECT ImpResiduiPrec FROM PrevFinGest WHERE Anno = 2025"_s), euro(9));
}

// The starting value of 1 in ImportoPrec matches no forecast, so it tells a refused update from
// one that took place.
TEST_P(frmPrevFinGest, PreviousForecastsUpToADateOfThePreviousYear) {
    preventivo(2024, u"U"_s, 1, euro(100), {{u"ImpCassa"_s, QVariant::fromValue(euro(90))}});
    preventivo(2025, u"U"_s, 1, euro(120), {{u"ImportoPrec"_s, QVariant::fromValue(euro(1))}});
    ::frmPrevFinGest f;
    // A date in 2025 is not in the previous year and is refused; no confirmation is queued for it,
    // unlike for the valid date below.
    prompt->type(u"15/03/2025"_s);
    f.Toolbar_ButtonClick(u"Aggiorna"_s);
    EXPECT_TRUE(prompt->last().startsWith(u"Attenzione, "_s)) << prompt->last().toStdString();
    EXPECT_EQ(c().scalarAmount(u"SELECT ImportoPrec FROM PrevFinGest WHERE Anno = 2025"_s), euro(1));
    prompt->type(u"31/12/2024"_s).answer(Answer::Yes);
    f.Toolbar_ButtonClick(u"Aggiorna"_s);
    EXPECT_EQ(prompt->last(), u"Preventivo aggiornato correttamente!"_s);
    EXPECT_EQ(c().scalarAmount(u"SELECT ImportoPrec FROM PrevFinGest WHERE Anno = 2025"_s), euro(100));
    EXPECT_EQ(c().scalarAmount(u"SELECT ImpCassaPrec FROM PrevFinGest WHERE Anno = 2025"_s), euro(90));
    // The existing row was updated in place; none was added beside it.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM PrevFinGest WHERE Anno = 2025"_s), 1);
}

TEST_P(frmPrevFinGest, MultiYearTab) {
    preventivo(2025, u"U"_s, 1, euro(100), {{u"Importo1"_s, QVariant::fromValue(euro(110))}});
    preventivo(2025, u"U"_s, 2, euro(50), {{u"Importo1"_s, QVariant::fromValue(euro(55))}});
    preventivo(2024, u"E"_s, 1, euro(70));
    ::frmPrevFinGest f;
    // The command brings up the tab at index 2, and "Nuovo" is disabled there rather than hidden.
    f.Toolbar_ButtonClick(u"Pluriennale"_s);
    EXPECT_TRUE(f.TabPrev->isTabVisible(2));
    EXPECT_FALSE(Globale::Pulsante(f.Toolbar, u"Nuovo"_s)->isEnabled());
    Grid& g = *f.dbgPrevFinP;
    // Without the chapter switch: categories, no "Cap." column.
    EXPECT_EQ(g.model().buffer().colIndex(0, u"Capitolo"_s), -1);
    // Matching on the type is enough because the test chart has one category for each.
    const auto categoria = [&](const QString& tipo) {
        for (GridRow r : g.model().buffer().topRows())
            if (r.value(u"Tipo"_s).toString() == tipo) return r;
        return GridRow();
    };
    // Only other years' rows: the account is not shown.
    EXPECT_FALSE(categoria(u"E"_s).isValid());
    GridRow u = categoria(u"U"_s);
    ASSERT_TRUE(u.isValid());
    EXPECT_EQ(u.value(u"DesPdcF"_s).toString(), u"Personale"_s);
    // The category adds up its two chapters, 110 + 55.
    EXPECT_EQ(GridBuffer::amountOf(u.value(u"Importo1"_s)), euro(165));
    // The first row below is that of chapter 1: raising its 110 to 120 takes the category from 165
    // to 175. Were it the row of chapter 2, the total would be 230.
    GridRow r = u.children(1).value(0);
    ASSERT_EQ(r.write(u"Importo1"_s, QVariant::fromValue(euro(120)), GridWrite::WithEvents),
              GridWriteResult::Stored);
    EXPECT_TRUE(g.model().buffer().updateRow(r));
    // Pending events run before the category is looked up again, so that the figure read is the
    // one after the update.
    QCoreApplication::processEvents();
    EXPECT_EQ(GridBuffer::amountOf(categoria(u"U"_s).value(u"Importo1"_s)), euro(175));
}

// The TEST_P cases run once for each kind of entity; the surplus panel cases belong to another
// suite and run once.
INSTANTIATE_TEST_SUITE_P(Kinds, frmPrevFinGest, SORVANE_BOTH_KINDS, KindName());

}  // namespace
