// The withholding register window offscreen: opening, the search, the row lock,
// check and save against the journal's stamp, the orange rows and the CU tab.

#include "body/claEnte.h"
#include "charts/tests/EnteProva.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/FileDiProva.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ucoData.h"
#include "withholding/frmRA.h"
#include "withholding/tests/CUProva.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <tuple>

using namespace Qt::StringLiterals;
using namespace prova;

namespace {

// Each test builds frmRA with no arguments over a small 2024 entity: the window gets its data and
// the signed-in user through the global run state prepared in SetUp.
class frmRAProva : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        // Qt needs its application object before any widget is made.
        testing_app::assicuraApplicazione();
        ente_ = std::make_unique<EnteProva>(GetParam(), 2024);
        // The catalogue, with an administrator signed in: every right.
        const QString ditte = dir_.filePath(u"Ditte.db"_s);
        CreazioneDatabase().Crea(TipoDatabase::Ditte, db::ConnectionOptions::sqlite(ditte, true),
                                 u"Prova.2025!"_s);
        RunState& run = Globale::Run();
        // Crea only makes the file; the window works on this second connection, kept in the run
        // state, so the catalogue must exist first.
        run.cnDitte = db::Connection::open(db::ConnectionOptions::sqlite(ditte));
        run.UtenteCorrente.Nome = u"admin"_s;
        run.UtenteCorrente.FlAdmin = true;
        db::RecordWriter(c(), u"TabCollProf"_s)
            .set(u"Codice"_s, 1)
            .set(u"Descrizione"_s, u"Professionisti"_s)
            .set(u"Causale"_s, u"A"_s)
            .set(u"CodNS"_s, u"1"_s)
            .set(u"IRAP"_s, QVariant::fromValue(euro(850)))
            .insert();
        db::RecordWriter(c(), u"CliFor"_s).set(u"Codice"_s, 1).set(u"RagSoc"_s, u"Studio Rossi"_s).insert();
    }
    db::Connection& c() { return ente_->c(); }
    // Amounts are in hundredths. Registration on 1 February and payment on 1 March are fixed, so
    // each header counts for 2024; an empty codiceRA is stored as null.
    void testa(int numReg, qint64 doc, qint64 iva, qint64 imp, qint64 ra, const QString& codiceRA = {}) {
        db::RecordWriter(c(), u"PrimaNotaTesta"_s)
            .set(u"Anno"_s, 2024)
            .set(u"NumReg"_s, numReg)
            .set(u"DataReg"_s, QDateTime(QDate(2024, 2, 1), QTime(0, 0)))
            .set(u"CliFor"_s, 1)
            .set(u"FlRitenuta"_s, 1)
            .set(u"CollProf"_s, 1)
            .set(u"DataPagRA"_s, QDateTime(QDate(2024, 3, 1), QTime(0, 0)))
            .set(u"TotDoc"_s, QVariant::fromValue(euro(doc)))
            .set(u"TotIVA"_s, QVariant::fromValue(euro(iva)))
            .set(u"TotImpRA"_s, QVariant::fromValue(euro(imp)))
            .set(u"TotRA"_s, QVariant::fromValue(euro(ra)))
            .set(u"CodiceRA"_s, codiceRA.isEmpty() ? QVariant() : QVariant(codiceRA))
            .insert();
    }
    // Found by object name: renaming dbgPN in the window breaks the tests that use it.
    Grid& griglia(frmRA& f) { return *f.findChild<Grid*>(u"dbgPN"_s); }
    QAction* pulsante(frmRA& f, const QString& k) {
        return f.findChild<QToolBar*>(u"Toolbar"_s)->findChild<QAction*>(k);
    }

    testing_run::RunDiProva run_;
    UseScriptedPrompt prompt_;
    QTemporaryDir dir_;
    std::unique_ptr<EnteProva> ente_;
};

TEST_P(frmRAProva, OpensEmptyThenFindsEditsAndSaves) {
    testa(1, 100000, 0, 96000, 19200, u"12"_s);
    frmRA f;
    f.show();
    QCoreApplication::processEvents();
    Grid& g = griglia(f);
    // A header is already in the table, yet the window opens with no rows: "Trova" is what reads
    // them.
    EXPECT_EQ(g.model().topRowCount(), 0);
    EXPECT_EQ(f.Totali().Ritenute, Amount());
    EXPECT_FALSE(pulsante(f, u"Stampa"_s)->isEnabled());
    f.Toolbar_ButtonClick(u"Trova"_s);
    ASSERT_EQ(g.model().topRowCount(), 1);
    EXPECT_TRUE(pulsante(f, u"Stampa"_s)->isEnabled());
    EXPECT_EQ(f.Totali().Ritenute, euro(19200));
    EXPECT_EQ(f.Totali().IRAP, euro(8160));  // 960.00 at 8.5%
    GridRow r = g.model().buffer().topRows().first();
    // "Modifica" works on the active row, so a cell must be made active first.
    g.setActiveCell(r, u"TotImpRA"_s);
    ASSERT_TRUE(g.activeRow().isValid());
    // Locked until "Modifica".
    EXPECT_FALSE(g.canEdit(r, u"TotImpRA"_s));
    f.Toolbar_ButtonClick(u"Modifica"_s);
    EXPECT_TRUE(g.canEdit(r, u"TotImpRA"_s));
    // No contributions: their cells stay locked.
    EXPECT_FALSE(g.canEdit(r, u"TotINPSEnte"_s));
    // A base that does not match: the lines and "Confermi?"; No keeps the row pending.
    ASSERT_TRUE(r.setValue(u"TotImpRA"_s, QVariant::fromValue(euro(90000))));
    // The answer is set before the button is pressed, since "Salva" asks its question inside the
    // call.
    prompt_->answer(Answer::No);
    f.Toolbar_ButtonClick(u"Salva"_s);
    EXPECT_TRUE(prompt_->last().endsWith(u"Confermi?"_s));
    EXPECT_TRUE(prompt_->last().startsWith(u"I dati relativi alla R.A. non coincidono col totale"_s));
    // After No the new value stays in the row, while the table still holds 960.00.
    EXPECT_TRUE(r.hasChanges());
    EXPECT_EQ(c().scalarAmount(u"SELECT TotImpRA FROM PrimaNotaTesta"_s), euro(96000));
    // Back to a matching base: saved, and the stamp moved on.
    f.Toolbar_ButtonClick(u"Modifica"_s);
    ASSERT_TRUE(r.setValue(u"TotImpRA"_s, QVariant::fromValue(euro(100000))));
    ASSERT_TRUE(r.setValue(u"TotIVA"_s, QVariant::fromValue(euro(0))));
    ASSERT_TRUE(r.setValue(u"TotDoc"_s, QVariant::fromValue(euro(100000))));
    f.Toolbar_ButtonClick(u"Salva"_s);
    EXPECT_EQ(c().scalarAmount(u"SELECT TotImpRA FROM PrimaNotaTesta"_s), euro(100000));
    // One save went through, so the stamp stands at 1: the attempt answered with No did not move
    // it.
    EXPECT_EQ(c().scalarInt(u"SELECT Revisione FROM PrimaNotaTesta"_s), 1);
    // No deletion is offered.
    EXPECT_FALSE(g.deleteSelected());
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM PrimaNotaTesta"_s), 1);
}

// Pending changes are not lost on closing; back to the window, the list is read again.
TEST_P(frmRAProva, ClosingAsksAndReactivationSearchesAgain) {
    testa(1, 100000, 0, 100000, 20000, u"12"_s);
    frmRA f;
    f.show();
    f.Toolbar_ButtonClick(u"Trova"_s);
    Grid& g = griglia(f);
    GridRow r = g.model().buffer().topRows().first();
    g.setActiveCell(r, u"TotRA"_s);
    // The journal changes the document meanwhile: activating the window shows it.
    c().exec(u"UPDATE PrimaNotaTesta SET TotRA = ?"_s, {QVariant::fromValue(euro(19000))});
    QEvent attiva(QEvent::WindowActivate);
    // sendEvent delivers the event at once, so the totals can be read on the next line without
    // running the event loop.
    QCoreApplication::sendEvent(&f, &attiva);
    EXPECT_EQ(f.Totali().Ritenute, euro(19000));
    // The list has been read again, so the row is taken from the new one; the earlier r belongs to
    // the old search.
    r = g.model().buffer().topRows().first();
    g.setActiveCell(r, u"TotRA"_s);
    f.Toolbar_ButtonClick(u"Modifica"_s);
    ASSERT_TRUE(r.setValue(u"TotRA"_s, QVariant::fromValue(euro(1))));
    // A row being edited is not read again.
    QCoreApplication::sendEvent(&f, &attiva);
    EXPECT_TRUE(g.activeRow().hasChanges());
    // No means "do not discard": close() returns false and the edit survives. Yes lets the window
    // go.
    prompt_->answer(Answer::No);
    EXPECT_FALSE(f.close());
    EXPECT_EQ(prompt_->last(), u"Vuoi annullare le modifiche in corso?"_s);
    EXPECT_TRUE(g.activeRow().hasChanges());
    prompt_->answer(Answer::Yes);
    EXPECT_TRUE(f.close());
}

// Lump-sum documents are marked from 2024 only.
TEST_P(frmRAProva, NoOrangeRowsIn2023) {
    db::RecordWriter(c(), u"PrimaNotaTesta"_s)
        .set(u"Anno"_s, 2023)
        .set(u"NumReg"_s, 1)
        .set(u"DataReg"_s, QDateTime(QDate(2023, 2, 1), QTime(0, 0)))
        .set(u"CliFor"_s, 1)
        .set(u"FlRitenuta"_s, 1)
        .set(u"CollProf"_s, 1)
        .set(u"DataPagRA"_s, QDateTime(QDate(2023, 3, 1), QTime(0, 0)))
        .set(u"TotDoc"_s, QVariant::fromValue(euro(50000)))
        .set(u"TotImpRA"_s, QVariant::fromValue(euro(50000)))
        .insert();
    // Set before the window is built: its search and the name of its CU button follow the current
    // year.
    Globale::Run().AnnoCorrente = 2023;
    frmRA f;
    f.Toolbar_ButtonClick(u"Trova"_s);
    ASSERT_EQ(griglia(f).model().topRowCount(), 1);
    // isVisibleTo asks whether the label would show if the window did; isVisible would be false
    // here in any case, since f is not shown.
    EXPECT_FALSE(f.findChild<QLabel*>(u"lblArancio"_s)->isVisibleTo(&f));
    // The CU button is named after the year following the income: 2023 gives CU2024.
    EXPECT_TRUE(f.findChild<QToolBar*>(u"Toolbar"_s)->findChild<QAction*>(u"CU2024"_s));
}

TEST_P(frmRAProva, AHeaderSavedMeanwhileIsRefused) {
    testa(1, 100000, 0, 100000, 20000, u"12"_s);
    frmRA f;
    f.Toolbar_ButtonClick(u"Trova"_s);
    Grid& g = griglia(f);
    GridRow r = g.model().buffer().topRows().first();
    g.setActiveCell(r, u"TotRA"_s);
    // The journal saves the entry meanwhile.
    c().exec(u"UPDATE PrimaNotaTesta SET Revisione = 5, ModUtente = 'altro'"_s);
    // Editing starts from the row as "Trova" read it and does not take up the new stamp, so the
    // conflict comes out at the save.
    f.Toolbar_ButtonClick(u"Modifica"_s);
    ASSERT_TRUE(r.setValue(u"TotRA"_s, QVariant::fromValue(euro(1))));
    f.Toolbar_ButtonClick(u"Salva"_s);
    EXPECT_TRUE(prompt_->texts().join(u"|"_s).contains(u"è stata modificata da altro"_s))
        << prompt_->texts().join(u"|"_s).toStdString();
    // The refused save leaves both the amount and the other user's stamp as they were.
    EXPECT_EQ(c().scalarAmount(u"SELECT TotRA FROM PrimaNotaTesta"_s), euro(20000));
    EXPECT_EQ(c().scalarInt(u"SELECT Revisione FROM PrimaNotaTesta"_s), 5);
}

TEST_P(frmRAProva, OrangeRowsFrom2024AndTheCuTab) {
    testa(1, 50000, 0, 0, 0);  // no VAT, no withholding, no CU code
    testa(2, 100000, 0, 100000, 20000, u"12"_s);
    frmRA f;
    f.Toolbar_ButtonClick(u"Trova"_s);
    Grid& g = griglia(f);
    ASSERT_EQ(g.model().topRowCount(), 2);
    EXPECT_TRUE(f.findChild<QLabel*>(u"lblArancio"_s)->isVisibleTo(&f));
    // Not paid by orders: the document total stands out.
    EXPECT_EQ(g.model().buffer().topRows().first().cellAppearance(u"TotDoc"_s), u"ReverseAvere"_s);
    // The parties export of an empty search.
    frmRA vuota;
    // This second window has not searched, so it has no rows, although f lists two.
    vuota.EsportaAnagrafiche();
    EXPECT_EQ(prompt_->last(), u"Nessun documento selezionato!"_s);
    // The first press of the CU button shows the certificate page; the next one
    // asks for the lump-sum notice while orange rows are listed, then confirms.
    auto* tab = f.findChild<QTabWidget*>(u"TabRA"_s);
    EXPECT_FALSE(tab->isTabVisible(1));
    f.ElaboraCU(2025, false);
    EXPECT_TRUE(tab->isTabVisible(1));
    EXPECT_EQ(f.findChild<QLineEdit*>(u"txtRappCarica"_s)->text(), u"14"_s);
    f.ElaboraCU(2025, false);
    EXPECT_EQ(
        prompt_->last(),
        u"Attenzione, per procedere occorre dichiarare di aver letto l'informativa relativa a forfettari e vantaggiati"_s);
    // With the notice ticked, the third press gets as far as the confirmation, where No ends it.
    f.findChild<QCheckBox*>(u"chkForfettari"_s)->setChecked(true);
    prompt_->answer(Answer::No);
    f.ElaboraCU(2025, false);
    EXPECT_EQ(prompt_->last(),
              u"Confermi l'elaborazione dei dati per la dichiarazione CU2025 (Redditi 2024)?"_s);
}

// The yearly file from the keyboard: the CU button shows the certificate page,
// the representative is typed, the second press gathers and writes the file;
// the layout of 2025 and the one of 2015.
TEST_P(frmRAProva, TheCertificateFileFromTheKeyboard) {
    claEnte en;
    (void)en.Load(&c());
    en.RagSoc = u"Comune di Prova"_s;
    en.CodFisc = u"80012345676"_s;
    en.Localita = u"Prova"_s;
    en.Provincia = u"PV"_s;
    (void)en.Save(&c());
    c().exec(u"UPDATE CliFor SET CodFisc = '01234567897' WHERE Codice = 1"_s);
    testa(1, 100000, 0, 100000, 20000);
    // Copies the 2024 header into 2014 with the two dates moved, so both layouts describe the same
    // document. It must follow testa, which writes the row being copied; TotNS, which testa leaves
    // unset, is 0 in the copy.
    c().exec(
        u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, CliFor, FlRitenuta, CollProf, DataPagRA, "
        u"TotDoc, "
        u"TotImpRA, TotNS, TotRA) SELECT 2014, NumReg, ?, CliFor, FlRitenuta, CollProf, ?, TotDoc, TotImpRA, "
        u"0, TotRA FROM PrimaNotaTesta"_s,
        {QDateTime(QDate(2014, 2, 1), QTime(0, 0)), QDateTime(QDate(2014, 3, 1), QTime(0, 0))});
    // One pass for each layout: the year of the income, the key shared by button and file, and a
    // signature date in the following year.
    for (const auto& [anno, chiave, firma] :
         {std::tuple{2024, u"CU2025"_s, u"20/02/2025"_s}, std::tuple{2014, u"CU2015"_s, u"20/02/2015"_s}}) {
        SCOPED_TRACE(chiave.toStdString());
        Globale::Run().AnnoCorrente = anno;
        const QString file = dir_.filePath(chiave + u".txt"_s);
        // The file chooser is replaced by one that gives back this path. The replacement is
        // global, so it is set to null after the loop for the tests that follow.
        Seams::setFiles(std::make_unique<testing_file::FileScelto>(file));
        frmRA f;
        f.show();
        QCoreApplication::processEvents();
        QToolBar* barra = f.findChild<QToolBar*>(u"Toolbar"_s);
        // A QAction cannot be clicked: the mouse needs the widget that the toolbar made for it.
        QWidget* cu = barra->widgetForAction(pulsante(f, chiave));
        ASSERT_NE(cu, nullptr);
        QTest::mouseClick(cu, Qt::LeftButton);
        // Types into a field as a user would. Plain fields are QLineEdit children found by name;
        // masked ones are a CampoMascherato under that name, whose casella() is the line edit. The
        // ASSERT inside returns from the lambda alone, not from the test.
        auto scrivi = [&](const char* nome, const QString& testo) {
            QLineEdit* w = f.findChild<QLineEdit*>(QString::fromLatin1(nome));
            if (!w) w = f.findChild<CampoMascherato*>(QString::fromLatin1(nome))->casella();
            ASSERT_NE(w, nullptr) << nome;
            w->setFocus();
            // Selects what the field holds, so that the typed text replaces it and is not added to
            // it.
            QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(w, testo);
            // Tab moves the focus away, which makes the line edit finish its editing.
            QTest::keyClick(w, Qt::Key_Tab);
        };
        scrivi("txtRappCognome", u"ROSSI"_s);
        scrivi("txtRappNome", u"MARIO"_s);
        scrivi("txtRappCodFisc", u"RSSMRA70A01F205V"_s);
        scrivi("mskAttivita", u"841100"_s);
        scrivi("ucoDataFirma", firma);
        // The confirmation comes up inside the second press, so the answer has to be ready before
        // it.
        prompt_->answer(Answer::Yes);
        QTest::mouseClick(cu, Qt::LeftButton);
        EXPECT_TRUE(prompt_->texts().join(u'|').contains(
            u"Confermi l'elaborazione dei dati per la dichiarazione "_s + chiave));
        EXPECT_TRUE(QFile::exists(file)) << prompt_->texts().join(u'|').toStdString();
        // Otherwise the second pass would carry the prompts of the first into its own messages.
        prompt_->clear();
    }
    claEnte letto;
    (void)letto.Load(&c());
    EXPECT_EQ(letto.RappCognome, u"ROSSI"_s);
    Seams::setFiles(nullptr);
}

TEST_P(frmRAProva, PaidByTwoOrdersTheTotalDoesNotStandOut) {
    testa(1, 100000, 0, 100000, 20000, u"12"_s);
    // Gives document 1 the same Impegno 7 that the two order lines below carry.
    db::RecordWriter(c(), u"PrimaNotaFin"_s)
        .set(u"Anno"_s, 2024)
        .set(u"NumReg"_s, 1)
        .set(u"Riga"_s, 1)
        .set(u"Impegno"_s, 7)
        .set(u"CliFor"_s, 1)
        .insert();
    // Two orders of 600.00 and 400.00 make up the 1,000.00 of the document; AnnoPN and NumRegPN on
    // their lines point back to it.
    for (int n : {1, 2}) {
        db::RecordWriter(c(), u"Mandati"_s)
            .set(u"Anno"_s, 2024)
            .set(u"NumReg"_s, n)
            .set(u"Serie"_s, 1)
            .set(u"CliFor"_s, 1)
            .insert();
        db::RecordWriter(c(), u"MandatiRighe"_s)
            .set(u"Anno"_s, 2024)
            .set(u"NumReg"_s, n)
            .set(u"Serie"_s, 1)
            .set(u"Impegno"_s, 7)
            .set(u"Importo"_s, QVariant::fromValue(euro(n == 1 ? 60000 : 40000)))
            .set(u"AnnoPN"_s, 2024)
            .set(u"NumRegPN"_s, 1)
            .insert();
    }
    frmRA f;
    f.Toolbar_ButtonClick(u"Trova"_s);
    Grid& g = griglia(f);
    ASSERT_EQ(g.model().topRowCount(), 1);
    GridRow r = g.model().buffer().topRows().first();
    // The two order lines hang under the document as child rows; without orders the same TotDoc
    // cell is shown as "ReverseAvere".
    EXPECT_EQ(r.children(1).size(), 2);
    EXPECT_EQ(r.cellAppearance(u"TotDoc"_s), u"Avere"_s);
}

TEST_P(frmRAProva, CustomerPewNeverPrintsTheCertificatesLayout) {
    claEnte en;
    (void)en.Load(&c());
    en.CodCliente = u"PEW"_s;
    (void)en.Save(&c());
    frmRA f;
    // There are no documents here, yet the message that comes is the one for this customer, not
    // one about an empty list.
    f.Toolbar_ButtonClick(u"Trova"_s);
    f.StampaCertificati();
    EXPECT_EQ(prompt_->last(), u"Stampa dei certificati: funzione non disponibile in questa versione."_s);
}

INSTANTIATE_TEST_SUITE_P(Kinds, frmRAProva, SORVANE_BOTH_KINDS, KindName());

}  // namespace
