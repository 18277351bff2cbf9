/*
 * Drives the payment-terms window frmPag over a SQLite entity file, where heads are rows of TabPag
 * and their rules rows of TabPagSca. The fixture puts the connection into the run state before any
 * window is built, and tests insert the heads and rules they start from before that too. Cells are
 * filled by setValue or by simulated typing, and updateRow then checks and writes the row.
 * Outcomes are read from the grid, from the scripted prompt and by SQL on the same connection.
 */
#include "body/ImportoCella.h"
#include "body/Sincronizzazione.h"
#include "body/frmPag.h"
#include "body/tests/Supporto.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/ServiziDiProva.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ucoData.h"
#include "common/widgets/ucoValuta.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QTabWidget>
#include <QToolBar>

namespace {

// The window puts this line before the list of a row's errors, so the cases below hold only the
// text that follows it.
const QString erroriRiga = QStringLiteral("Attenzione, la riga contiene errori:\n");
const QString sommaErrata =
    QStringLiteral("Attenzione, la somma delle percentuali non corrispondono al 100%");

class Pagamenti : public ::testing::Test {
  protected:
    void SetUp() override {
        prova::app();
        amb.creaEnte(1);
        RunState& r = Globale::Run();
        r.cnAzienda = db::Connection::open(db::ConnectionOptions::sqlite(amb.fileEnte(1)));
        r.AziendaCorrente = 1;
        r.AnnoCorrente = 2025;
        r.UtenteCorrente.FlAdmin = true;
        r.UtenteCorrente.Nome = QStringLiteral("admin");
        {
            CreazioneDatabase m;
            m.Crea(TipoDatabase::Ditte, db::ConnectionOptions::sqlite(r.DbPath, true),
                   QStringLiteral("Prova.2025!"));
        }
        // Opened only after the block above has created the database at the same path.
        r.cnDitte = db::Connection::open(db::ConnectionOptions::sqlite(r.DbPath));
        // A plain pointer for the helpers; the run state keeps ownership, so it holds only while
        // r.cnAzienda is not replaced.
        c = r.cnAzienda.get();
    }
    // The flag is shared by the whole process. Clearing it here keeps it from reaching the next
    // test even when a failed assertion ends a body early.
    void TearDown() override { claSincro::SincroAttivo() = false; }
    // Zero in both months stands for a head without an alternative issue date, which the head
    // checks accept.
    void termine(const char* codice, const char* descrizione, bool avvenuto = false) {
        c->exec(QStringLiteral("INSERT INTO TabPag (Codice, Descrizione, FlAvvenuto, MeseNoEmi, MeseEmi) "
                               "VALUES (?, ?, ?, 0, 0)"),
                {QString::fromLatin1(codice), QString::fromLatin1(descrizione), avvenuto});
    }
    // The same percentage goes to the net amount and to the VAT, so a rule of 50 takes half of
    // each. The head is not created here.
    void regola(const char* codice, int riga, int giorni, const char* rata) {
        c->exec(
            QStringLiteral("INSERT INTO TabPagSca (Codice, Riga, TipSca, TipEff, Giorni, PercRata, PercIVA) "
                           "VALUES (?, ?, 0, 0, ?, ?, ?)"),
            {QString::fromLatin1(codice), riga, giorni, prova::perc(rata), prova::perc(rata)});
    }
    // Searches the top-level rows only and returns an invalid row when the code is absent, so
    // callers can test isValid().
    static GridRow testa(Grid& g, const QString& codice) {
        for (int i = 0; i < g.model().topRowCount(); ++i) {
            GridRow r = g.model().topRow(i);
            if (r.value(QStringLiteral("Codice")).toString() == codice) return r;
        }
        return {};
    }
    // Types a value into a cell as the user does; false when the grid refused it.
    static bool digita(GridRow& r, const char* colonna, const QString& testo) {
        return r.model()->setData(r.index(QString::fromLatin1(colonna)), testo, Qt::EditRole);
    }
    prova::Ambiente amb;
    UseScriptedPrompt prompt;
    db::Connection* c = nullptr;
};

TEST_F(Pagamenti, HeadChecksBeforeWriting) {
    frmPag f;
    Grid& g = *f.griglia;
    // An empty msg means that the row must be accepted. The alternative issue date is all or
    // nothing: 8, 0, 10 lacks the month and 8, 9, 0 lacks the day, while three zeros raise no
    // complaint about it.
    struct Caso {
        const char *codice, *descrizione;
        int meseNoEmi, meseEmi, giornoEmi;
        QString msg;
    } casi[] = {
        {"", "", 0, 0, 0,
         QStringLiteral("Manca il codice del pagamento\nManca la Descrizione del pagamento\n")},
        {"RD", "Rimessa", 8, 0, 10,
         QStringLiteral("Le informazioni relative alla emissione alternativa sono incomplete\n")},
        {"RD", "Rimessa", 8, 9, 0,
         QStringLiteral("Le informazioni relative alla emissione alternativa sono incomplete\n")},
        {"RD", "Rimessa", 8, 9, 10, QString()},
    };
    for (const Caso& k : casi) {
        // Without this, last() could return the message of the previous case.
        prompt->clear();
        GridRow r = g.addRow();
        ASSERT_TRUE(r.isValid());
        r.setValue(QStringLiteral("Codice"), QString::fromLatin1(k.codice));
        r.setValue(QStringLiteral("Descrizione"), QString::fromLatin1(k.descrizione));
        r.setValue(QStringLiteral("MeseNoEmi"), k.meseNoEmi);
        r.setValue(QStringLiteral("MeseEmi"), k.meseEmi);
        r.setValue(QStringLiteral("GiornoEmi"), k.giornoEmi);
        // The checks across cells run here and not in setValue, so the incomplete values above can
        // be set one by one.
        const bool scritta = g.model().updateRow(r);
        EXPECT_EQ(scritta, k.msg.isEmpty()) << k.meseEmi << k.giornoEmi;
        if (!scritta) {
            EXPECT_EQ(prompt->last(), erroriRiga + k.msg);
            // A refused row is still pending in the grid, so it is dropped before the next case
            // adds its own.
            g.model().cancelRow(r);
        }
    }
    // Only the last of the four cases was written.
    EXPECT_EQ(c->scalarInt(QStringLiteral("SELECT COUNT(*) FROM TabPag")), 1);
    EXPECT_TRUE(f.modificato());

    // A typed code is turned to upper case.
    GridRow r = g.addRow();
    ASSERT_TRUE(digita(r, "Codice", QStringLiteral("bb30")));
    EXPECT_EQ(r.value(QStringLiteral("Codice")).toString(), QStringLiteral("BB30"));
    EXPECT_FALSE(r.value(QStringLiteral("FlAvvenuto")).toBool());
}

TEST_F(Pagamenti, RulesAreNumberedCheckedAndSummed) {
    termine("30", "30 gg");
    // The existing rule is number 4 and not 1, so the 5 expected further down can only come from
    // the highest number plus one; counting the rules would give 2.
    regola("30", 4, 30, "50");
    frmPag f;
    Grid& g = *f.griglia;
    GridRow t = testa(g, QStringLiteral("30"));
    ASSERT_TRUE(t.isValid());
    // The active head fills the text boxes and is the one NuovaScadenza adds a rule to.
    g.setActiveCell(t);
    EXPECT_EQ(f.txtDescrizione->text(), QStringLiteral("30 gg"));

    GridRow n = f.NuovaScadenza();
    ASSERT_TRUE(n.isValid());
    EXPECT_EQ(n.value(QStringLiteral("TipEff")).toInt(), 0);
    // Cell checks: a day beyond 31, a rate beyond 100 or empty are refused.
    struct Cella {
        const char* colonna;
        QString testo;
        bool accettata;
    } celle[] = {
        {"GiornoFisso", QStringLiteral("32"), false},  {"GiornoFisso", QStringLiteral("31"), true},
        {"PercRata", QStringLiteral("100,01"), false}, {"PercRata", QString(), false},
        {"PercRata", QStringLiteral("40"), true},      {"PercIVA", QStringLiteral("40"), true},
        {"Giorni", QStringLiteral("60"), true},
    };
    for (const Cella& k : celle) {
        prompt->clear();
        // The result of digita is ignored: a cell counts as accepted when no message was shown.
        digita(n, k.colonna, k.testo);
        const bool accettata = prompt->shown().empty();
        EXPECT_EQ(accettata, k.accettata) << k.colonna << k.testo.toStdString();
    }
    // What remains is the last accepted entry of each column. The refused 32, 100,01 and empty
    // text left no trace.
    EXPECT_EQ(n.value(QStringLiteral("GiornoFisso")).toInt(), 31);
    EXPECT_EQ(Fiscali::ImportoCella(n.value(QStringLiteral("PercRata"))), prova::perc("40"));

    // Written without a number: after the highest of its head; the sum of 50 and 40
    // is reported but the rule stays written.
    prompt->clear();
    ASSERT_TRUE(g.model().updateRow(n));
    EXPECT_EQ(n.value(QStringLiteral("Riga")).toInt(), 5);
    // The warning names the head by its description, 30 gg, and not by its code, 30.
    EXPECT_EQ(prompt->last(), QStringLiteral("Pagamento: 30 gg\n") + sommaErrata);
    EXPECT_EQ(c->scalarInt(QStringLiteral("SELECT COUNT(*) FROM TabPagSca WHERE Codice = '30' AND Riga = 5")),
              1);
    EXPECT_TRUE(f.modificato());

    // The first rule of a new head is number 1; "Avvenuto" takes one rule only.
    GridRow h = g.addRow();
    h.setValue(QStringLiteral("Codice"), QStringLiteral("AV"));
    h.setValue(QStringLiteral("Descrizione"), QStringLiteral("Avvenuto"));
    h.setValue(QStringLiteral("FlAvvenuto"), true);
    // The head is written and made active before a rule is requested, so that the rule falls under
    // AV and its numbering starts afresh.
    ASSERT_TRUE(g.model().updateRow(h));
    g.setActiveCell(h);
    GridRow prima = f.NuovaScadenza();
    ASSERT_TRUE(prima.isValid());
    prima.setValue(QStringLiteral("PercRata"), prova::perc("100"));
    prima.setValue(QStringLiteral("PercIVA"), prova::perc("100"));
    prompt->clear();
    ASSERT_TRUE(g.model().updateRow(prima));
    // A single rule of 100 for both net and VAT completes the sum, so the write raises no warning.
    EXPECT_TRUE(prompt->shown().empty());
    EXPECT_EQ(prima.value(QStringLiteral("Riga")).toInt(), 1);
    // The refusal comes when the second rule is requested, before there is a row to fill, and the
    // count below stays at 1.
    EXPECT_FALSE(f.NuovaScadenza().isValid());
    ASSERT_FALSE(prompt->shown().empty());
    EXPECT_EQ(prompt->last(),
              QStringLiteral(
                  "Attenzione, non è possibile inserire più scadenze per i pagamenti di tipo 'Avvenuto'!"));
    EXPECT_EQ(prompt->shown().back().title, QStringLiteral("Zorvane"));
    EXPECT_EQ(c->scalarInt(QStringLiteral("SELECT COUNT(*) FROM TabPagSca WHERE Codice = 'AV'")), 1);
}

TEST_F(Pagamenti, TheTestTabComputesTheInstalments) {
    termine("3060", "30-60");
    regola("3060", 1, 30, "50");
    regola("3060", 2, 60, "50");
    termine("VUOTO", "Senza regole");
    frmPag f;
    QAction* test = Globale::Pulsante(f.Toolbar, QStringLiteral("Test"));
    ASSERT_NE(test, nullptr);
    // The button follows the current tab: off on the first one, on at index 1.
    EXPECT_FALSE(test->isEnabled());
    f.tabTabPag->setCurrentIndex(1);
    EXPECT_TRUE(test->isEnabled());

    Grid& g = *f.griglia;
    g.setActiveCell(testa(g, QStringLiteral("3060")));
    f.txtDataRif->Text(QStringLiteral("31/01/2025"));
    // Only the date is filled in, so the call stops at the message and the result grid is never
    // loaded.
    f.Test();
    EXPECT_EQ(prompt->last(),
              QStringLiteral("Attenzione, inserire l'importo ed la data di riferimento per il calcolo "
                             "delle scadenze!"));
    EXPECT_FALSE(f.dbgScadenze->model().isLoaded());

    f.txtImponibile->Value(prova::perc("100"));
    f.txtImportoIVA->Value(prova::perc("22"));
    prompt->clear();
    // The instalments are rows in memory: no database is opened for them.
    const QStringList connessioni = QSqlDatabase::connectionNames();
    f.Toolbar_ButtonClick(QStringLiteral("Test"));
    EXPECT_EQ(QSqlDatabase::connectionNames(), connessioni);
    EXPECT_TRUE(prompt->shown().empty());
    GridModel& s = f.dbgScadenze->model();
    ASSERT_EQ(s.topRowCount(), 2);
    // Each rule takes half of the net 100 and half of the VAT 22, that is 50 + 11 = 61.
    EXPECT_EQ(Fiscali::ImportoCella(s.topRow(0).value(QStringLiteral("Importo"))), prova::perc("61"));
    // Days are counted on the calendar: from 31 January 2025, 28 days reach 28 February and two
    // more reach 2 March. Sixty days end on 1 April.
    EXPECT_EQ(s.topRow(0).value(QStringLiteral("DataSca")).toDate(), QDate(2025, 3, 2));
    EXPECT_EQ(s.topRow(1).value(QStringLiteral("DataSca")).toDate(), QDate(2025, 4, 1));
    EXPECT_EQ(f.dbgScadenze->caption(), QStringLiteral("Scadenze Calcolate"));

    // A head without rules computes nothing.
    g.setActiveCell(testa(g, QStringLiteral("VUOTO")));
    f.Test();
    // The two rows are still those of the previous head: a calculation that yields nothing does
    // not clear the grid.
    EXPECT_EQ(s.topRowCount(), 2);
}

// Rules changed by another session show at the next expansion of their head, and the
// head is read again; percentages show as "##0.00%".
TEST_F(Pagamenti, RulesAreReadAgainAtEachExpansion) {
    termine("3060", "30-60");
    regola("3060", 1, 30, "50");
    regola("3060", 2, 60, "50");
    frmPag f;
    Grid& g = *f.griglia;
    GridRow t = testa(g, QStringLiteral("3060"));
    g.expand(t);
    ASSERT_EQ(t.children(1).size(), 2);
    const QModelIndex perc = t.children(1).front().index(QStringLiteral("PercRata"));
    // The index comes from the rule's row, and its display text carries the decimal comma and the
    // percent sign, unlike the amount stored in the cell.
    EXPECT_EQ(perc.data().toString(), QStringLiteral("50,00%"));

    // A second connection to the same file plays the other session, so the window's grid is not
    // told of these changes.
    auto altra = db::Connection::open(db::ConnectionOptions::sqlite(amb.fileEnte(1)));
    altra->exec(QStringLiteral("UPDATE TabPagSca SET Giorni = 45 WHERE Codice = '3060' AND Riga = 1"));
    altra->exec(
        QStringLiteral("INSERT INTO TabPagSca (Codice, Riga, TipSca, TipEff, Giorni, PercRata, PercIVA) "
                       "VALUES ('3060', 3, 0, 0, 90, 0, 0)"));
    altra->exec(QStringLiteral("UPDATE TabPag SET Descrizione = '45-60-90' WHERE Codice = '3060'"));
    EXPECT_EQ(t.children(1).size(), 2) << "an expanded head keeps what it shows";
    // Reading happens on expansion, so the head has to be collapsed first; left open, it would go
    // on showing the two old rules.
    g.expand(t, false);
    g.expand(t);
    ASSERT_TRUE(g.isExpanded(t));
    const QVector<GridRow> regole = t.children(1);
    ASSERT_EQ(regole.size(), 3);
    EXPECT_EQ(regole[0].value(QStringLiteral("Giorni")).toInt(), 45);
    // t is the row obtained before the changes; it still points at the head and now shows the
    // description read again.
    EXPECT_EQ(t.value(QStringLiteral("Descrizione")).toString(), QStringLiteral("45-60-90"));
    EXPECT_EQ(g.model().rowCount(t.index()), 4) << "the rules' header row and three rules are shown";
}

TEST_F(Pagamenti, ClosingAndSynchronisation) {
    QStringList copiate;
    // Switched on before the first window is built, since the caption, the buttons and the editing
    // rights are checked right after construction.
    claSincro::SincroAttivo() = true;
    bool figlio = true;
    auto tabelle = std::make_shared<testing_servizi::Tabelle>();
    // figlio is captured by reference, so changing it later turns the same service from the
    // child's answer, type 2, to the other one, type 1. Tables other than TabPag get false.
    tabelle->ctrlTabellaSincro = [&](const QString& t, int tipo) {
        return t == u"TabPag" && tipo == (figlio ? 2 : 1);
    };
    tabelle->sincronizzaTabella = [&](const QString& t, const QVariant&) { copiate << t; };
    Servizi::InUso<ServiziTabelle> uso(tabelle);
    {
        // A child body: marked caption, no buttons, nothing editable.
        frmPag f;
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Tabella Codici di Pagamento (tabella sincronizzata)"));
        EXPECT_TRUE(f.Toolbar->actions().isEmpty());
        EXPECT_FALSE(f.griglia->addRow().isValid());
    }
    // The child's window is already gone at the end of its block, so the new role is met only by a
    // newly built one.
    figlio = false;
    frmPag f;
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Tabella Codici di Pagamento"));
    Grid& g = *f.griglia;
    GridRow r = g.addRow();
    // Set but not written with updateRow, which leaves the row pending and makes the close below
    // ask its question.
    r.setValue(QStringLiteral("Codice"), QStringLiteral("RD"));
    // Pending changes: No keeps the window open with what was typed.
    prompt->answer(Answer::No);
    EXPECT_FALSE(f.close());
    EXPECT_EQ(prompt->last(), QStringLiteral("Vuoi annullare le modifiche in corso?"));
    EXPECT_EQ(r.value(QStringLiteral("Codice")).toString(), QStringLiteral("RD"));
    r.setValue(QStringLiteral("Descrizione"), QStringLiteral("Rimessa diretta"));
    ASSERT_TRUE(g.model().updateRow(r));
    // With the row written nothing is pending, so the window closes without needing another
    // answer.
    EXPECT_TRUE(f.close());
    // One pass, heads before rules, although the service was asked to recognise TabPag alone. A
    // copy made by the refused close would have lengthened the list.
    EXPECT_EQ(copiate, (QStringList{"TabPag", "TabPagSca"}));
}

}  // namespace
