/*
 * Drives the search window as its callers and users do: filters go into public fields, HelpTipo
 * lays out and fills the grid for a kind, and a choice is made with Enter, a toolbar button or a
 * direct call. The outcome is read back from the same fields for a single choice, or from SelRighe
 * for a multiple one. Filters, SelMulti and the document's rows are therefore set before HelpTipo,
 * and prompt answers are queued before the action that asks. The first fixture uses a file
 * database; the second repeats layout, marks and choices on both database kinds.
 */
#include "body/claEsercizio.h"
#include "commitments/ServiziImpegniAccertamenti.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "common/testing/InputUtente.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "common/widgets/DescrizioniConti.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ucoToolbar.h"
#include "comms/claEmail.h"
#include "lookups/frmRicerche.h"
#include "lookups/tests/RicercheProva.h"
#include "shell/widgets/RegistroFinestre.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// The mail accounts' editor, recording its calls.
struct Account : ServiziComunicazioni {
    // One entry per call, in call order: true for the PEC account, false for ordinary mail.
    QList<bool> chiamate;
    bool AggiornaParamAccount(bool pec) override {
        chiamate << pec;
        return true;
    }
};

class frmRicercheFinestra : public ::testing::Test {
  public:
    // The file kind needs no server, so these cases run on any machine. The rows loaded here are
    // the ones the tests look up by description or number.
    void SetUp() override {
        ente_ = std::make_unique<prova::EnteProva>(DbKind::File, 2024);
        prova::caricaRicerche(ente_->c());
    }
    // The top rows of the grid whose column equals the value.
    static QVector<GridRow> righe(frmRicerche& f, const QString& colonna, const QVariant& valore) {
        QVector<GridRow> out;
        for (int i = 0; i < f.dbgRicerche->model().topRowCount(); ++i) {
            GridRow r = f.dbgRicerche->model().topRow(i);
            // Comparing as text lets a number match whatever numeric type the database driver
            // returns for the column.
            if (r.value(colonna).toString() == valore.toString()) out << r;
        }
        return out;
    }
    std::unique_ptr<prova::EnteProva> ente_;
    UseScriptedPrompt prompt_;
};

TEST_F(frmRicercheFinestra, EscLeavesTheClearedFilters) {
    frmRicerche f;
    f.ClearAll();
    // These filters narrow the financial accounts to the single row expected below.
    f.Tipo = u"E"_s;
    f.Titolo = 1;
    f.HelpTipo(u"PdcF"_s);
    EXPECT_EQ(f.windowTitle(), u"Ricerca Piano dei Conti Finanziario"_s);
    EXPECT_EQ(f.dbgRicerche->model().topRowCount(), 1);
    f.show();
    QTest::keyClick(f.dbgRicerche->view(), Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Rejected);
    // Tipo and the account numbers serve as filters and as results. After Esc they must be empty,
    // or a caller would take the "E" set above for a choice.
    EXPECT_TRUE(f.Tipo.isEmpty());
    EXPECT_EQ(f.Titolo + f.Categoria + f.Capitolo + f.Voce, 0);
    EXPECT_FALSE(f.Scelta());
}

TEST_F(frmRicercheFinestra, ClearAllResetsResultsButKeepsTheConnection) {
    frmRicerche f;
    db::Connection* registro = &ente_->c();
    f.Cnn = registro;
    f.FlCassa = true;
    f.Saldo = prova::euro(5);
    f.Segno = u"D"_s;
    f.AnnoComp = 2023;
    // SelRighe is an optional: an empty list inside it still counts as set, so ClearAll has to
    // reset the optional itself, not just empty the list.
    f.SelRighe.emplace();
    f.ClearAll();
    EXPECT_FALSE(f.FlCassa);
    EXPECT_EQ(f.Saldo, Amount());
    EXPECT_TRUE(f.Segno.isEmpty());
    EXPECT_FALSE(f.AnnoComp);
    EXPECT_FALSE(f.SelRighe);
    EXPECT_EQ(f.Cnn, registro);
}

TEST_F(frmRicercheFinestra, KindInOtherLettersIsUndefined) {
    frmRicerche f;
    // Kinds are matched with their exact letters, so this one differs from "ImpegniPN" and ends in
    // the message with an empty grid.
    f.HelpTipo(u"impegnipn"_s);
    EXPECT_EQ(prompt_->texts(), QStringList{u"Attenzione, 'HelpTipo' non definito!"_s});
    EXPECT_EQ(f.dbgRicerche->model().topRowCount(), 0);
}

TEST_F(frmRicercheFinestra, RevenueOnlyUserGetsAnEmptyCommitmentList) {
    // Set before HelpTipo, which reads it while filling the grid. The restriction shows as an
    // empty list under the usual title, not as a refusal.
    Globale::Run().FlSoloEntrate = true;
    frmRicerche f;
    f.HelpTipo(u"ImpegniPN"_s);
    EXPECT_EQ(f.windowTitle(), u"Ricerca Impegni"_s);
    EXPECT_EQ(f.dbgRicerche->model().topRowCount(), 0);
    EXPECT_TRUE(prompt_->texts().isEmpty());
}

TEST_F(frmRicercheFinestra, SingleChoiceOfACommitmentRow) {
    frmRicerche f;
    f.ImpAccs({});
    // Used first as a filter on registration 15, then overwritten by the chosen row's number,
    // which here is the same.
    f.NumReg = 15;
    f.HelpTipo(u"ImpegniPN"_s);
    const auto r = righe(f, u"Descrizione"_s, u"Cancelleria"_s);
    ASSERT_EQ(r.size(), 1);
    f.show();
    f.dbgRicerche->setActiveCell(r[0]);
    QTest::keyClick(f.dbgRicerche->view(), Qt::Key_Return);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // The result is the combined text, not the row's own Descrizione: "Cancelleria", two spaces,
    // then "Forniture".
    EXPECT_EQ(f.Descrizione, u"Cancelleria  Forniture"_s);
    EXPECT_EQ(f.NumReg, 15);
    EXPECT_EQ(f.Progressivo, 1);
    EXPECT_EQ(f.CliFor, 7);
    EXPECT_EQ(f.ImpegnatoAccertato, prova::euro(100));
    EXPECT_EQ(f.LiquidatoRegistrato, prova::euro(100));
    EXPECT_EQ(f.Tipo, u"U"_s);
    EXPECT_EQ(f.DataReg, QDate(2024, 3, 1));
    // A single choice fills the plain fields and leaves SelRighe unset, so callers can tell the
    // two outcomes apart.
    EXPECT_FALSE(f.SelRighe);
    EXPECT_TRUE(f.Scelta());
}

TEST_F(frmRicercheFinestra, MultipleChoiceGivesEachRowsFields) {
    frmRicerche f;
    f.SelMulti = true;
    // Names row 2 of registration 15 of 2024 as already in the document.
    f.ImpAccs({{u"I"_s, 2024, 15, 2, 0, 0}});
    f.NumReg = 15;
    f.HelpTipo(u"ImpegniPN"_s);
    // HelpTipo must keep the document's rows, because the later choice checks against them.
    ASSERT_EQ(f.ImpAccs().size(), 1);
    prompt_->answer(Answer::Yes);  // row 2 is already in the document: taken all the same
    QVector<GridRow> scelte = righe(f, u"NumReg"_s, 15);
    ASSERT_EQ(scelte.size(), 2);
    // Sorting by Progressivo fixes which row is a and which is b, whatever order the grid uses.
    std::sort(scelte.begin(), scelte.end(), [](const GridRow& a, const GridRow& b) {
        return a.value(u"Progressivo"_s).toInt() < b.value(u"Progressivo"_s).toInt();
    });
    // Passes the rows straight in, without a selection in the view, so this covers the choice
    // itself and not the toolbar.
    f.ScegliRighe(scelte);
    ASSERT_TRUE(f.SelRighe);
    ASSERT_EQ(f.SelRighe->size(), 2);
    const RigaSceltaRicerca& a = f.SelRighe->at(0);
    const RigaSceltaRicerca& b = f.SelRighe->at(1);
    EXPECT_EQ((QList<int>{a.Anno, a.Campi.NumReg, a.Campi.Progressivo}), (QList<int>{2024, 15, 1}));
    EXPECT_EQ((QList<int>{b.Anno, b.Campi.NumReg, b.Campi.Progressivo}), (QList<int>{2024, 15, 2}));
    EXPECT_EQ(a.Campi.Descrizione, u"Cancelleria  Forniture"_s);
    EXPECT_EQ(b.Campi.Descrizione, u"Forniture"_s);
    // Row 1 has 100 committed and 100 settled, as the single-choice test shows, hence a residue of
    // 0.
    EXPECT_EQ(a.Campi.Residuo, prova::euro(0));
    EXPECT_EQ(b.Campi.ImpegnatoAccertato, prova::euro(50));
    EXPECT_EQ(a.Campi.Voce, 1);
    // The window lets the document's rows go when it closes.
    f.reject();
    EXPECT_TRUE(f.ImpAccs().isEmpty());
}

TEST_F(frmRicercheFinestra, ParameterEditorStaysOpenOnEscAndSaves) {
    frmRicerche f;
    f.SelMulti = true;
    f.HelpTipo(u"Abilitazioni"_s);
    EXPECT_EQ(f.windowTitle(), u"Gestione Abilitazioni"_s);
    // The toolbar button and the menu entry are QActions, whose isVisible reports their own
    // setting, so it can be true before the window is shown.
    EXPECT_TRUE(f.Toolbar->pulsante(u"Salva"_s)->isVisible());
    EXPECT_TRUE(f.mnuParametri->menuAction()->isVisible());
    f.show();
    // Esc can arrive through the grid or through the window itself. The editor has to ignore both,
    // or one key press would drop unsaved edits.
    QTest::keyClick(f.dbgRicerche->view(), Qt::Key_Escape);
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());

    // A new parameter written by "Salva".
    GridRow r = f.dbgRicerche->addRow(0);
    ASSERT_TRUE(r.isValid());
    r.setValue(u"Parametro"_s, u"ProvaRicerche"_s);
    r.setValue(u"Valore"_s, u"1"_s);
    // The check that follows queries the database, so it proves the row was written and not just
    // kept in the grid.
    f.Toolbar->premi(u"Salva"_s);
    EXPECT_EQ(
        ente_->c().scalar(u"SELECT Valore FROM Abilitazioni WHERE Parametro = 'ProvaRicerche'"_s).toString(),
        u"1"_s);

    // The mail accounts' editor is another subsystem's; until it is there, a plain line.
    f.mnuParametriEmail->trigger();
    EXPECT_EQ(prompt_->last(), u"Parametri SMTP Email: funzione non disponibile in questa versione."_s);
    // Shared ownership keeps the recorder alive after the block ends, so its calls can still be
    // read.
    auto account = std::make_shared<Account>();
    {
        // The service is in use until the end of this block; the same menu entries now reach it
        // instead of the plain message.
        Servizi::InUso<ServiziComunicazioni> uso(account);
        f.mnuParametriPEC->trigger();
        f.mnuParametriEmail->trigger();
    }
    EXPECT_EQ(account->chiamate, (QList<bool>{true, false}));
    // Unlike Esc, an explicit close does end the editor.
    f.close();
    EXPECT_FALSE(f.isVisible());
}

TEST_F(frmRicercheFinestra, RegistryFactorySetsFiltersThenTheKind) {
    // Registration has to come before the lookup, which finds the factory by the window's name.
    Ricerche::Registra();
    const FabbricaFinestra* fab = RegistroFinestre::finestra(u"frmRicerche"_s);
    ASSERT_TRUE(fab);
    std::unique_ptr<QWidget> w(fab->crea({}));
    auto* f = qobject_cast<frmRicerche*>(w.get());
    ASSERT_TRUE(f);
    // A leftover from an earlier use; imposta must clear it before applying the new values.
    f->Descrizione = u"vecchia"_s;
    // HelpTipo is listed first but has to be applied last: if it ran in list order, the grid would
    // be filled before Tipo "C" could narrow it to one account.
    fab->imposta(w.get(), {{u"HelpTipo"_s, u"PdcEP"_s}, {u"Tipo"_s, u"C"_s}, {u"SelMulti"_s, true}});
    EXPECT_TRUE(f->Descrizione.isEmpty());
    EXPECT_TRUE(f->SelMulti);
    // The filter has done its work by now and is cleared, so it cannot be mistaken for a result.
    EXPECT_TRUE(f->Tipo.isEmpty());
    EXPECT_EQ(f->dbgRicerche->model().topRowCount(), 1);  // the cash account only
    EXPECT_EQ(f->dbgRicerche->view()->selectionMode(), QAbstractItemView::ExtendedSelection);
}

TEST_F(frmRicercheFinestra, CercaContoReturnsTheChosenAccount) {
    Ricerche::Registra();
    // The user picks the only row of the modal window with Enter.
    QTimer::singleShot(0, [] {
        // CercaConto blocks in a modal loop, so this is queued beforehand and runs once that loop
        // processes timers, when the search window is the active modal one.
        auto* f = qobject_cast<frmRicerche*>(QApplication::activeModalWidget());
        ASSERT_TRUE(f);
        f->dbgRicerche->setActiveCell(f->dbgRicerche->model().topRow(0));
        QTest::keyClick(f->dbgRicerche->view(), Qt::Key_Return);
    });
    QString codice, descrizione;
    // The lower-case "fondo" finds "Fondo dell'Ente", so the text search ignores case. The code
    // comes back as 5.1.3 and the description repeats it before the name.
    EXPECT_TRUE(Globale::CercaConto(u"P"_s, u"fondo"_s, codice, descrizione));
    EXPECT_EQ(codice, u"5.1.3"_s);
    EXPECT_EQ(descrizione, u"5.1.3 - Fondo dell'Ente"_s);

    // Closed without a choice: nothing.
    QTimer::singleShot(0, [] {
        // Without this key press the modal loop would not end and the call below would not return.
        if (auto* f = QApplication::activeModalWidget()) QTest::keyClick(f, Qt::Key_Escape);
    });
    EXPECT_FALSE(Globale::CercaConto(u"U"_s, {}, codice, descrizione));
}

// The layout, marks and choice over both kinds of database.
class frmRicercheKinds : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        // Checked before the database is opened.
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2024);
        prova::caricaRicerche(ente_->c());
    }
    // These flags sit in the shared financial year, outside the fixture. Left on, they would add
    // columns to the layouts of later tests.
    void TearDown() override { Globale::Esercizio().GestCdR = Globale::Esercizio().GestUPB = false; }
    // The keys of one line of the grid, in display order.
    static QStringList linea(frmRicerche& f, int line) {
        // A grid record spans several display lines, counted from 1 here; the 0 is the band.
        // Comparing the keys per line checks both which columns show and where.
        const GridBuffer& b = f.dbgRicerche->model().buffer();
        QStringList out;
        for (int c : b.lineCols(0, line)) out << b.columnAt(0, c).key;
        return out;
    }
    // Returns a row only for exactly one match. None or several give an invalid row, so an isValid
    // check in a test also proves that the row is unique.
    static GridRow riga(frmRicerche& f, const QString& colonna, const QVariant& valore) {
        const QVector<GridRow> r = frmRicercheFinestra::righe(f, colonna, valore);
        return r.size() == 1 ? r[0] : GridRow();
    }
    static QVariant ruolo(const GridRow& r, const QString& key, int role) { return r.index(key).data(role); }
    std::unique_ptr<prova::EnteProva> ente_;
    UseScriptedPrompt prompt_;
};

TEST_P(frmRicercheKinds, LayoutPerKindHidesWhatTheYearAndTheRowsDoNotUse) {
    {
        // The inner scopes destroy one window before the next changes the year's settings.
        frmRicerche f;
        f.HelpTipo(u"ImpegniLQ"_s);
        EXPECT_EQ(linea(f, 1),
                  (QStringList{u"DesPdcF"_s, u"NumReg"_s, u"NumRegPN"_s, u"DataLiq"_s, u"Importo"_s}));
        EXPECT_EQ(linea(f, 2), (QStringList{u"CliForLiq"_s, u"DescrizionePlus"_s, u"Residuo"_s}));
        EXPECT_EQ(f.dbgRicerche->groupCaption(), QString());  // the group has no header of its own
        // The header index follows the first line's order: 4 is Importo, captioned "Liquidato",
        // and 2 is NumRegPN.
        EXPECT_EQ(f.dbgRicerche->model().headerData(4, Qt::Horizontal).toString(), u"Liquidato"_s);
        EXPECT_EQ(f.dbgRicerche->model().headerData(2, Qt::Horizontal).toString(), u"Num. Reg.\nDa Pagare"_s);
    }
    {
        // Must be set before HelpTipo, which decides the columns from it. With it on, UPB takes
        // its place on the second line after RagSoc.
        Globale::Esercizio().GestUPB = true;
        frmRicerche f;
        f.HelpTipo(u"AccertamentiPN"_s);
        EXPECT_EQ(linea(f, 1), (QStringList{u"DesPdcF"_s, u"DesCdR"_s, u"NumReg"_s, u"NumRegRes"_s,
                                            u"DataReg"_s, u"Importo"_s}));
        EXPECT_EQ(linea(f, 2), (QStringList{u"RagSoc"_s, u"UPB"_s, u"DescrizionePlus"_s, u"Residuo"_s}));
        EXPECT_EQ(f.dbgRicerche->model().column(0, u"DesCdR"_s)->caption, u"Centro di Responsabilità"_s);
    }
    // Orders: the "Provv." column only once an order with a provisional number is read.
    for (const bool provvisorio : {false, true}) {
        // The update stays in the database, so the pass without a provisional number has to come
        // first.
        if (provvisorio) ente_->c().exec(u"UPDATE Mandati SET Provvisorio = '12' WHERE NumReg = 1"_s);
        frmRicerche f;
        f.HelpTipo(u"Mandati"_s);
        EXPECT_EQ(f.dbgRicerche->groupCaption(), u"Selezione Mandati"_s);
        EXPECT_EQ(linea(f, 2).contains(u"Provvisorio"_s), provvisorio);
        EXPECT_EQ(linea(f, 1), (QStringList{u"DesSerie"_s, u"NumReg"_s, u"DataReg"_s, u"Descrizione"_s}));
        // The registration date shows as a date, not as a date and a time.
        const GridRow primo = riga(f, u"NumReg"_s, 1);
        ASSERT_TRUE(primo.isValid());
        EXPECT_EQ(ruolo(primo, u"DataReg"_s, Qt::DisplayRole).toString(), u"01/05/2024"_s);
    }
    frmRicerche d;
    // This variant of the orders search has no group caption, unlike "Mandati".
    d.HelpTipo(u"MandatiD"_s);
    EXPECT_TRUE(d.dbgRicerche->groupCaption().isEmpty());
}

TEST_P(frmRicercheKinds, CarriedCommitmentShowsThePadlockAndWarnsWhenChosen) {
    // Carries commitment 15 into 2025. Number and date both match the original, registered on
    // 01/03/2024, and that pair is what ties the two together.
    ente_->c().exec(
        u"INSERT INTO Impegni (Anno, NumReg, NumRegRes, FlResiduo, DataReg, Descrizione) "
        u"VALUES (2025, 1, 15, 1, ?, 'Riporto')"_s,
        {QDate(2024, 3, 1)});
    // Carried from another commitment numbered 16 (registered on another day):
    // "Altro" (16 of 01/03/2024) was not carried and shows no padlock.
    ente_->c().exec(
        u"INSERT INTO Impegni (Anno, NumReg, NumRegRes, FlResiduo, DataReg, Descrizione) "
        u"VALUES (2025, 2, 16, 1, ?, 'Riporto di un altro')"_s,
        {QDate(2024, 3, 2)});
    // The padlocks come from the commitments service, as the program registers it.
    Servizi::InUso<ServiziImpegni> impegni(std::make_shared<ServiziImpegniAccertamenti>());
    frmRicerche f;
    f.HelpTipo(u"ImpegniPN"_s);
    const GridRow riportata = riga(f, u"Descrizione"_s, u"Cancelleria"_s);
    const GridRow altra = riga(f, u"Descrizione"_s, u"Altro"_s);
    ASSERT_TRUE(riportata.isValid() && altra.isValid());
    // The flag is tested apart from the icon: it is the row's data, while the icon is how one cell
    // draws it.
    EXPECT_TRUE(riportata.value(u"FlLock"_s).toBool());
    // The padlock is drawn in the number's cell, and only there.
    const QIcon lucchetto = qvariant_cast<QIcon>(riportata.index(u"NumReg"_s).data(Qt::DecorationRole));
    EXPECT_FALSE(lucchetto.pixmap(16, 16).isNull());
    EXPECT_FALSE(altra.index(u"NumReg"_s).data(Qt::DecorationRole).isValid());
    EXPECT_FALSE(altra.value(u"FlLock"_s).toBool());
    EXPECT_EQ(riportata.value(u"DescrizionePlus"_s).toString(), u"Cancelleria  Forniture"_s);
    // No answer is queued, since the message only informs: the choice goes through and the window
    // is accepted.
    f.Scegli(riportata);
    EXPECT_EQ(prompt_->last(),
              u"Attenzione, l'Impegno selezionato è stato trasferito nell'esercizio successivo!"_s);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(f.NumReg, 15);
    EXPECT_EQ(f.Progressivo, 1);
}

TEST_P(frmRicercheKinds, GreyRowAnsweredNoLeavesTheWindowOpen) {
    frmRicerche f;
    // Names the row "Cancelleria", 15/1, as already in the document, which turns it grey and makes
    // choosing it ask for confirmation.
    f.ImpAccs({{u"I"_s, 2024, 15, 1, 0, 0}});
    f.HelpTipo(u"ImpegniPN"_s);
    const GridRow grigia = riga(f, u"Descrizione"_s, u"Cancelleria"_s);
    ASSERT_TRUE(grigia.isValid());
    EXPECT_EQ(ruolo(grigia, u"Importo"_s, Qt::BackgroundRole).value<QColor>(), QColor(0xC0, 0xC0, 0xC0));
    // The second row proves that grey marks the document's row and not the whole column.
    EXPECT_NE(ruolo(riga(f, u"Descrizione"_s, u"Altro"_s), u"Importo"_s, Qt::BackgroundRole).value<QColor>(),
              QColor(0xC0, 0xC0, 0xC0));
    f.show();
    f.dbgRicerche->setActiveCell(grigia);
    // Queued before the key press, because the question is asked while Return is being handled.
    prompt_->answer(Answer::No);
    QTest::keyClick(f.dbgRicerche->view(), Qt::Key_Return);
    EXPECT_EQ(prompt_->last(), u"Attenzione, la riga selezionata è già presente nel documento: confermi?"_s);
    EXPECT_TRUE(f.isVisible());
    // After a No, the result fields must still be empty: nothing of the refused row may have been
    // copied.
    EXPECT_EQ(f.NumReg, 0);
    EXPECT_TRUE(f.Descrizione.isEmpty());
    EXPECT_FALSE(f.Scelta());
}

TEST_P(frmRicercheKinds, MultipleChoiceStopsAtAGreyRowAnsweredNo) {
    // The first three rows as the grid shows them; the second is in the document.
    QVector<std::pair<int, int>> chiavi;
    {
        // A first window serves only to learn the display order, so the test does not depend on
        // how the rows are sorted.
        frmRicerche prima;
        prima.HelpTipo(u"ImpegniPN"_s);
        ASSERT_GE(prima.dbgRicerche->model().topRowCount(), 3);
        for (int i = 0; i < 3; ++i) {
            const GridRow r = prima.dbgRicerche->model().topRow(i);
            chiavi.push_back({r.value(u"NumReg"_s).toInt(), r.value(u"Progressivo"_s).toInt()});
        }
    }
    frmRicerche f;
    f.SelMulti = true;
    // Marking the middle row leaves one free row before it and one after it, which tells stopping
    // apart from skipping.
    f.ImpAccs({{u"I"_s, 2024, chiavi[1].first, chiavi[1].second, 0, 0}});
    f.HelpTipo(u"ImpegniPN"_s);
    f.show();
    QAction* conferma = f.Toolbar->pulsante(u"Conferma"_s);
    // "Conferma" follows the selection: disabled while it is empty, enabled once rows are
    // selected.
    EXPECT_FALSE(conferma->isEnabled());
    QItemSelectionModel* sel = f.dbgRicerche->view()->selectionModel();
    // Select without Clear adds to what is already selected, so after three passes all three rows
    // are chosen.
    for (int i = 0; i < 3; ++i)
        sel->select(f.dbgRicerche->model().topRow(i).index(),
                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_TRUE(conferma->isEnabled());
    prompt_->answer(Answer::No);
    f.Toolbar->premi(u"Conferma"_s);
    ASSERT_TRUE(f.SelRighe);
    // Row 1 is taken, row 2 asks and gets No, and row 3 is dropped although it is not in the
    // document. Skipping only the refused row would have given 2. The window still closes as
    // accepted with what was taken.
    EXPECT_EQ(f.SelRighe->size(), 1);
    EXPECT_EQ(std::pair(f.SelRighe->at(0).Campi.NumReg, f.SelRighe->at(0).Campi.Progressivo), chiavi[0]);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Accepted);

    // Nothing selected: Enter chooses the active row alone.
    frmRicerche g;
    g.SelMulti = true;
    g.HelpTipo(u"ImpegniPN"_s);
    g.show();
    EXPECT_FALSE(g.Toolbar->pulsante(u"Conferma"_s)->isEnabled());
    g.dbgRicerche->setActiveCell(riga(g, u"Descrizione"_s, u"Altro"_s));
    // Empties the selection but keeps the active row, which is the state under test.
    g.dbgRicerche->view()->selectionModel()->clearSelection();
    QTest::keyClick(g.dbgRicerche->view(), Qt::Key_Return);
    EXPECT_EQ(g.NumReg, 16);
    // The active row goes into the plain fields, as in a single-choice window, even though
    // SelMulti is set.
    EXPECT_FALSE(g.SelRighe);
    EXPECT_EQ(g.result(), QDialog::Accepted);
}

// A row clicked in a multiple-choice window (it is selected) and Enter: in a
// search of commitment rows the selection is taken as "Conferma" takes it and
// the window closes; in an account search the row is the single choice.
TEST_P(frmRicercheKinds, EnterOnASelectedRowOfAMultipleChoiceWindowChoosesIt) {
    frmRicerche f;
    f.SelMulti = true;
    f.HelpTipo(u"ImpegniPN"_s);
    f.show();
    const GridRow altro = riga(f, u"Descrizione"_s, u"Altro"_s);
    ASSERT_TRUE(altro.isValid());
    f.dbgRicerche->setActiveCell(altro);
    // Selects the row explicitly, as a click would, so the case does not rest on what
    // setActiveCell selects.
    f.dbgRicerche->view()->selectionModel()->select(altro.index(),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keyClick(f.dbgRicerche->view(), Qt::Key_Return);
    // One selected row still arrives as a list of one, not in the plain fields.
    ASSERT_TRUE(f.SelRighe);
    ASSERT_EQ(f.SelRighe->size(), 1);
    EXPECT_EQ(f.SelRighe->at(0).Campi.NumReg, 16);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Accepted);

    // The account search gets the same gestures, but its result is read from the window's own
    // fields.
    frmRicerche c;
    c.SelMulti = true;
    c.HelpTipo(u"PdcEP"_s);
    c.show();
    const GridRow cassa = riga(c, u"Descrizione"_s, u"Cassa"_s);
    ASSERT_TRUE(cassa.isValid());
    c.dbgRicerche->setActiveCell(cassa);
    c.dbgRicerche->view()->selectionModel()->select(cassa.index(),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keyClick(c.dbgRicerche->view(), Qt::Key_Return);
    EXPECT_EQ(c.result(), QDialog::Accepted);
    EXPECT_FALSE(c.isVisible());
    EXPECT_EQ(c.Partita, cassa.value(u"Partita"_s).toInt());
    // Guards the comparison above: two missing values would both read as 0 and still be equal.
    EXPECT_NE(c.Partita, 0);
}

TEST_P(frmRicercheKinds, AccountClassAndEntryBalanceMarks) {
    {
        frmRicerche f;
        f.HelpTipo(u"PdcEP"_s);
        const GridRow cassa = riga(f, u"Descrizione"_s, u"Cassa"_s);
        ASSERT_TRUE(cassa.isValid());
        // Colours are taken from the grid's named appearances, so changing the palette does not
        // break the test.
        const GridAppearance dare = f.dbgRicerche->model().appearances().value(u"Dare"_s);
        EXPECT_EQ(ruolo(cassa, u"Flag"_s, Qt::DisplayRole).toString(), u"ATTIVITA`"_s);
        EXPECT_EQ(ruolo(cassa, u"Flag"_s, Qt::ForegroundRole).value<QColor>(), dare.fore);
        EXPECT_TRUE(ruolo(cassa, u"Flag"_s, Qt::FontRole).value<QFont>().bold());
        // Alignment is a set of flags and may also carry a vertical part, so the left bit is
        // tested on its own.
        EXPECT_TRUE(ruolo(cassa, u"Flag"_s, Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignLeft);
        const GridRow fondo = riga(f, u"Descrizione"_s, u"Fondo dell'Ente"_s);
        // The credit-side checks run when exactly one such account is listed.
        if (fondo.isValid()) {
            EXPECT_EQ(ruolo(fondo, u"Flag"_s, Qt::ForegroundRole).value<QColor>(),
                      f.dbgRicerche->model().appearances().value(u"Avere"_s).fore);
            EXPECT_TRUE(ruolo(fondo, u"Flag"_s, Qt::TextAlignmentRole).value<Qt::Alignment>() &
                        Qt::AlignLeft);
        }
    }
    // A customer entry of 122 with 22 paid leaves a balance of 100 with Segno "D". The supplier
    // entry 3 also shows 100 but with "A": the side is told by Segno, while Saldo stays positive.
    ente_->c().exec(
        u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Descrizione, TotDoc, TotPag, CliFor, FlagCF) "
        u"VALUES (2024, 4, ?, 'Fattura cliente', ?, ?, 7, 'C')"_s,
        {QDate(2024, 4, 2), prova::euro(122), prova::euro(22)});
    frmRicerche f;
    // Both entries belong to subject 7, so one search lists the customer and the supplier case
    // side by side.
    f.CliFor = 7;
    f.HelpTipo(u"PrimaNotaPagamento"_s);
    const GridRow cliente = riga(f, u"NumReg"_s, 4);
    const GridRow fornitore = riga(f, u"NumReg"_s, 3);
    ASSERT_TRUE(cliente.isValid() && fornitore.isValid());
    EXPECT_EQ(cliente.value(u"Segno"_s).toString(), u"D"_s);
    EXPECT_EQ(ruolo(cliente, u"Saldo"_s, Qt::DisplayRole).toString(), u"100,00"_s);
    EXPECT_EQ(fornitore.value(u"Segno"_s).toString(), u"A"_s);
    EXPECT_EQ(ruolo(fornitore, u"Saldo"_s, Qt::DisplayRole).toString(), u"100,00"_s);
    EXPECT_EQ(ruolo(cliente, u"DataReg"_s, Qt::DisplayRole).toString(), u"02/04/2024"_s);
    EXPECT_EQ(f.dbgRicerche->model().visibleColumns(0).size(), 10);
}

TEST_P(frmRicercheKinds, ParameterRowsAddedByTheButtonAndTheAutomaticUpdatesMarked) {
    // Inserted before HelpTipo, which reads the rows when it fills the grid.
    ente_->c().exec(
        u"INSERT INTO Abilitazioni (Parametro, Valore) VALUES ('AggiornamentiAutomatici', '1')"_s);
    frmRicerche f;
    f.HelpTipo(u"Abilitazioni"_s);
    // The window is not shown here, so isVisible would be false in either case; isHidden tells
    // whether the button was hidden on purpose.
    EXPECT_FALSE(f.cmdAbilitazioni->isHidden());
    EXPECT_EQ(f.cmdAbilitazioni->toolTip(), u"Aggiunge un record nella tabella"_s);
    const GridRow arancio = riga(f, u"Parametro"_s, u"AggiornamentiAutomatici"_s);
    ASSERT_TRUE(arancio.isValid());
    EXPECT_EQ(ruolo(arancio, u"Valore"_s, Qt::BackgroundRole).value<QColor>(), QColor(0xFF, 0xC0, 0x80));
    const int prima = f.dbgRicerche->model().topRowCount();
    f.cmdAbilitazioni->click();
    // The new row is in the grid at once, without a reload.
    EXPECT_EQ(f.dbgRicerche->model().topRowCount(), prima + 1);
    // Another kind hides the button, so it belongs to the parameter editor and not to searches in
    // general.
    frmRicerche g;
    g.HelpTipo(u"TabPag"_s);
    EXPECT_TRUE(g.cmdAbilitazioni->isHidden());
}

// "Gestione Abilitazioni": the button's new row takes the keys typed right after
// the click (the button keeps no focus that would swallow them).
TEST_P(frmRicercheKinds, TheNewParameterRowTakesTheFirstKeysTyped) {
    frmRicerche f;
    f.HelpTipo(u"Abilitazioni"_s);
    f.resize(1000, 500);
    f.show();
    // Keyboard focus needs an active window, and this case depends on where the focus goes.
    QApplication::setActiveWindow(&f);
    const int prima = f.dbgRicerche->model().topRowCount();
    // A real mouse click, not click() as in the test above: only the mouse can move the focus to
    // the button, which is what has to be ruled out.
    QTest::mouseClick(f.cmdAbilitazioni, Qt::LeftButton);
    utente::attendi();
    ASSERT_EQ(f.dbgRicerche->model().topRowCount(), prima + 1);
    // No widget is named, so the text lands in the new row only if the focus is already there.
    // Return then ends the edit, and the row can be found by its name.
    utente::digita(u"ProvaTastiera"_s);
    utente::premi(Qt::Key_Return);
    const GridRow nuova = riga(f, u"Parametro"_s, u"ProvaTastiera"_s);
    EXPECT_TRUE(nuova.isValid());
}

// Runs the TEST_P cases once per kind; the TEST_F cases above do not depend on it.
INSTANTIATE_TEST_SUITE_P(Kinds, frmRicercheKinds, SORVANE_BOTH_KINDS, KindName());

}  // namespace
