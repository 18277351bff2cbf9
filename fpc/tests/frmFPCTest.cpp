// The continuing-education import window driven by mouse clicks: the database
// picked (a name without ".mdb" refused, ".MDB" kept in the settings), the
// payment boxes written back at once as the tag "FlagIncassato", the IBAN box's
// caption, and an edition read, reviewed, imported and the documents' prints
// prepared, with the tabs and buttons of each state. Both kinds.

#include "charts/ucoPdcEP.h"
#include "common/run/Settings.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/FileDiProva.h"
#include "common/testing/InputUtente.h"
#include "common/testing/TestoStampa.h"
#include "common/values/TestoEtichettato.h"
#include "common/widgets/EseguiStampa.h"
#include "common/widgets/Grid.h"
#include "fpc/GrigliaFPC.h"
#include "fpc/LetturaFPC.h"
#include "fpc/StampeFPC.h"
#include "fpc/frmFPC.h"
#include "fpc/tests/ImportaProva.h"
#include "shell/claAbilitazioni.h"
#include "updater/CreazioneDatabase.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeView>

namespace {

using namespace Qt::StringLiterals;

// Fixture of the window tests: on top of ImportaProva it gives the run a company database with a
// current user, and helpers that press toolbar buttons and read back what the window stored.
class frmFPCTest : public prova::ImportaProva {
  protected:
    // The base SetUp may skip the test, and then nothing here must run. The company database is
    // created at DbPath before cnDitte opens it, since the connection needs the file in place.
    // FpcDbPath is blanked so that a path written by an earlier test can't reach the windows
    // opened here.
    void SetUp() override {
        testing_app::assicuraApplicazione();
        prova::ImportaProva::SetUp();
        if (IsSkipped()) return;
        RunState& r = Globale::Run();
        CreazioneDatabase().Crea(TipoDatabase::Ditte, db::ConnectionOptions::sqlite(r.DbPath, true),
                                 u"Prova.2025!"_s);
        r.cnDitte = db::Connection::open(db::ConnectionOptions::sqlite(r.DbPath));
        r.UtenteCorrente.Nome = u"ROSSI"_s;
        r.UtenteCorrente.Gruppo = u"CONTABILI"_s;
        Impostazioni::scrivi(u"DbSection"_s, u"FpcDbPath"_s, QString());
    }
    // The file chooser set through Seams outlives the test object, so it is taken away for the
    // tests that follow.
    void TearDown() override { Seams::setFiles(nullptr); }
    // Clicks the window toolbar's button (or the path's "Cerca").
    static void clicca(frmFPC& f, const QString& barra, const QString& chiave) {
        // The click lands on the widget the toolbar made for the action, not on the action itself,
        // so it follows the user's route. ASSERT_TRUE leaves just this helper: after a missing
        // button the calling test still goes on to its next line.
        auto* t = f.findChild<QToolBar*>(barra);
        QAction* a = t->findChild<QAction*>(chiave);
        ASSERT_TRUE(a) << chiave.toStdString();
        QTest::mouseClick(t->widgetForAction(a), Qt::LeftButton);
    }
    // Looks in the window's main toolbar alone, and chiave must name an action that exists there:
    // neither lookup is checked for null.
    static bool attivo(frmFPC& f, const QString& chiave) {
        return f.findChild<QToolBar*>(u"Toolbar"_s)->findChild<QAction*>(chiave)->isEnabled();
    }
    // Loads a new claAbilitazioni at each call, so the answer is what was stored, not what the
    // window shows. "(none)" tells a missing tag from one that is present but empty, which is the
    // state left when both boxes are off.
    QString flagIncassato() {
        claAbilitazioni a;
        (void)a.FpcCfg();
        QString v;
        return Condivisa::LeggiTag(a.Note, u"FlagIncassato"_s, v) ? v : u"(none)"_s;
    }
};

// Covers what the window does without any reading: the tabs and "Importa" start closed, and the
// path and the payment boxes are stored by the click itself, with no "Salva".
TEST_P(frmFPCTest, PathAndPaymentSettingsAreKeptAtOnce) {
    UseScriptedPrompt prompt;
    Globale::Ente().IBAN = u"IT60X0542811101000000123456"_s;
    frmFPC f;
    f.show();
    auto* iban = f.findChild<QCheckBox*>(u"chkAggiungiIBAN"_s);
    EXPECT_EQ(iban->text(), u"Aggiungi l'IBAN IT60X0542811101000000123456"_s);
    auto* schede = f.findChild<QTabWidget*>(u"tabFPC"_s);
    EXPECT_FALSE(schede->isTabEnabled(1));
    EXPECT_FALSE(schede->isTabEnabled(2));
    EXPECT_FALSE(attivo(f, u"Importa"_s));

    // The scripted chooser hands back this path at the next "Cerca". The name ends in ".accdb", so
    // it is refused and the label stays empty.
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(u"/tmp/fpc.accdb"_s));
    clicca(f, u"ucoToolbarFPC"_s, u"Cerca"_s);
    EXPECT_EQ(prompt->last(), u"Il file indicato non è corretto!"_s);
    EXPECT_TRUE(f.findChild<QLabel*>(u"lblPath"_s)->text().isEmpty());
    // The extension is matched whatever its case, and the path is stored as chosen, not lowered.
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(u"/tmp/FPC.MDB"_s));
    clicca(f, u"ucoToolbarFPC"_s, u"Cerca"_s);
    EXPECT_EQ(Impostazioni::leggi(u"DbSection"_s, u"FpcDbPath"_s).toString(), u"/tmp/FPC.MDB"_s);

    // No edition has been read here, so the third tab is opened by hand to bring its boxes on
    // screen for the clicks.
    schede->setTabEnabled(2, true);
    schede->setCurrentIndex(2);
    EXPECT_TRUE(iban->isEnabled());
    auto* da = f.findChild<QCheckBox*>(u"chkDocDaIncassare"_s);
    auto* in = f.findChild<QCheckBox*>(u"chkDocIncassati"_s);
    QTest::mouseClick(da, Qt::LeftButton, {}, QPoint(4, da->height() / 2));
    EXPECT_EQ(flagIncassato(), u"D"_s);
    QTest::mouseClick(in, Qt::LeftButton, {}, QPoint(4, in->height() / 2));
    EXPECT_EQ(flagIncassato(), u"T"_s);
    QTest::mouseClick(da, Qt::LeftButton, {}, QPoint(4, da->height() / 2));
    EXPECT_EQ(flagIncassato(), u"I"_s);
    QTest::mouseClick(in, Qt::LeftButton, {}, QPoint(4, in->height() / 2));
    EXPECT_EQ(flagIncassato(), QString());
    // Read back by a new window.
    QTest::mouseClick(in, Qt::LeftButton, {}, QPoint(4, in->height() / 2));
    frmFPC g;
    EXPECT_FALSE(g.findChild<QCheckBox*>(u"chkDocDaIncassare"_s)->isChecked());
    EXPECT_TRUE(g.findChild<QCheckBox*>(u"chkDocIncassati"_s)->isChecked());
}

// Follows one import through the window's states: reading opens the review tab, importing writes
// the receipts and closes the review, and the print job then covers just the numbers written.
TEST_P(frmFPCTest, AnEditionReadReviewedImportedAndItsDocumentsPrinted) {
    UseScriptedPrompt prompt;
    fpc_.persona(1, u"Rossi"_s, u"Mario"_s, u"RSSMRA80A01H501U"_s);
    fpc_.persona(2, u"Bianchi"_s, u"Anna"_s, u"BNCNNA80A41H501X"_s);
    fpc_.edizione(5, u"Etica"_s, u"EVE"_s, {QDate(2025, 4, 3)});
    // Two enrolments in one edition must come out as a single group with NumDoc 2. Their dates
    // differ so that UltimaData can be seen to take the later one, 6 March.
    fpc_.iscrizione(5, 1, 2000, QDate(2025, 3, 5));
    fpc_.iscrizione(5, 2, 2000, QDate(2025, 3, 6));
    Impostazioni::scrivi(u"DbSection"_s, u"FpcDbPath"_s, fpc_.percorso());
    frmFPC f;
    f.show();
    clicca(f, u"Toolbar"_s, u"Elabora"_s);
    auto* schede = f.findChild<QTabWidget*>(u"tabFPC"_s);
    ASSERT_EQ(schede->currentIndex(), 1) << prompt->texts().join(u"|"_s).toStdString();
    // During the review the first tab and "Elabora" are closed, so a second reading can't be
    // started over the rows being reviewed.
    EXPECT_FALSE(schede->isTabEnabled(0));
    EXPECT_FALSE(attivo(f, u"Elabora"_s));
    EXPECT_TRUE(attivo(f, u"Importa"_s));
    EXPECT_TRUE(attivo(f, u"Salva"_s));
    EXPECT_TRUE(attivo(f, u"Stampa"_s));
    GridBuffer& b = f.findChild<Grid*>(u"dbgFPC"_s)->model().buffer();
    ASSERT_EQ(b.topRowCount(), 1);
    EXPECT_EQ(b.topRows()[0].value(u"NumDoc"_s).toInt(), 2);
    EXPECT_EQ(b.topRows()[0].value(u"Descrizione"_s).toString(),
              u"partecipazione a 'Etica' del 03/04/2025"_s);
    EXPECT_EQ(f.UltimaData(), QDate(2025, 3, 6));

    // The series on the group, the registry account, then "Importa".
    c().exec(u"UPDATE TmpFPC SET Serie = 2 WHERE Flag = 'G'"_s);
    // Receipt 1 of series 2 is already stored, dated before the enrolments. The import must
    // therefore go on with numbers 2 and 3, and the print below has an earlier receipt to leave
    // out.
    c().exec(
        u"INSERT INTO Ricevute (Anno, Tipo, IvaReg, NumReg, DataReg, CliFor, NumPN, Totale) "
        u"VALUES (2025, 'R', 2, 1, ?, 0, 0, 0)"_s,
        {QDate(2025, 1, 10)});
    // The account is set straight on the control's fields, in place of typing it, before the
    // import reads it.
    auto* conto = f.findChild<ucoPdcEP*>(u"ucoPdcCF"_s);
    conto->Mastro = 2;
    conto->Conto = 1;
    conto->Partita = 1;
    schede->setCurrentIndex(2);
    EXPECT_FALSE(attivo(f, u"Stampa"_s));
    // The answer is queued before the click because the question is asked while the click is being
    // handled. The last text is then the closing message, not the question.
    prompt->answer(Answer::Yes);
    clicca(f, u"Toolbar"_s, u"Importa"_s);
    EXPECT_EQ(prompt->last(), u"Importazione terminata correttamente"_s)
        << prompt->texts().join(u"|"_s).toStdString();
    // One receipt stored beforehand plus the two imported.
    EXPECT_EQ(intero(u"SELECT COUNT(*) FROM Ricevute WHERE Tipo = 'R' AND IvaReg = 2"_s), 3);
    EXPECT_TRUE(f.findChild<QPlainTextEdit*>(u"txtLog"_s)
                    ->toPlainText()
                    .contains(u"Inserita Ricevuta nr. 3 Serie 2"_s));
    EXPECT_FALSE(attivo(f, u"Importa"_s));
    EXPECT_TRUE(attivo(f, u"Stampa"_s));
    EXPECT_FALSE(schede->isTabEnabled(1));
    // The import also writes back to the source database: both enrolments are marked as
    // transferred.
    EXPECT_EQ(fpcIntero(u"SELECT COUNT(*) FROM EdizioneIscritti WHERE flgDatoTrasferitoInContabilita = -1"_s),
              2);

    // The receipts' print holds the two receipts written, and not an earlier one of the series.
    const auto lavori = StampeFPC::LavoriDocumenti({{u"1"_s, 2, 2, 3}});
    // One series gives one job. The size is asserted because lavori[0] is used just below.
    ASSERT_EQ(lavori.size(), 1u);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"ricevute.pdf"_s);
    ASSERT_TRUE(Stampe::EseguiStampa(lavori[0], Stampe::Destinazione::Pdf, pdf).eseguita)
        << prompt->last().toStdString();
    const QString testo = prova::RighePdf(pdf).join(u"\n"_s);
    // The blank after the number matters: without it "2/1" would also match 2/10 or 2/15.
    EXPECT_FALSE(testo.contains(u"Ricevuta n. 2/1 "_s)) << testo.toStdString();
    EXPECT_TRUE(testo.contains(u"Ricevuta n. 2/2 "_s)) << testo.toStdString();
    EXPECT_TRUE(testo.contains(u"Ricevuta n. 2/3 "_s)) << testo.toStdString();
}

// Checks the jobs as built, without printing. The first field picks the kind, "1" for receipts of
// a series and "2" for invoices of a VAT register; then come the series or register and the first
// and last number. So {"1", 2, 4, 9} must filter on R, 2, from 4 and up to 9.
TEST_P(frmFPCTest, TheDocumentsPrintIsOnePerSeriesOrRegisterLimitedToTheNumbersWritten) {
    const auto lavori = StampeFPC::LavoriDocumenti({{u"1"_s, 2, 4, 9}, {u"2"_s, 3, 1, 1}});
    ASSERT_EQ(lavori.size(), 2u);
    EXPECT_EQ(lavori[0].layout, u"Ricevute"_s);
    EXPECT_EQ(lavori[0].titolo, u"Stampa Ricevute Serie  2"_s);
    ASSERT_EQ(lavori[0].filtri.size(), 5u);
    EXPECT_EQ(lavori[0].filtri[1].valore.toString(), u"R"_s);
    EXPECT_EQ(lavori[0].filtri[2].valore.toInt(), 2);
    EXPECT_EQ(lavori[0].filtri[3].valore.toInt(), 4);
    EXPECT_EQ(lavori[0].filtri[3].confronto, FiltroStampa::Confronto::DaIn);
    EXPECT_EQ(lavori[0].filtri[4].valore.toInt(), 9);
    EXPECT_EQ(lavori[0].filtri[4].confronto, FiltroStampa::Confronto::FinoA);
    EXPECT_EQ(lavori[1].titolo, u"Stampa Fatture Registro IVA  3"_s);
    EXPECT_EQ(lavori[1].filtri[1].valore.toString(), u"F"_s);
    EXPECT_EQ(lavori[1].formule.at(u"NumRegAl"_s), u"1"_s);
}

// Runs the reading and the row checks directly, without the window, then compares the printed list
// with the expected text. The checks come before the print so that it shows their outcome. The
// rows mix two services, one with a VAT number, and an edition.
TEST_P(frmFPCTest, TheListOfTheRowsRead) {
    UseScriptedPrompt prompt;
    fpc_.persona(1, u"Rossi"_s, u"Mario"_s, u"RSSMRA80A01H501U"_s);
    fpc_.persona(2, u"Verdi"_s, u"Luca"_s, u"VRDLCU80A01H501U"_s, u"01234567890"_s);
    fpc_.servizio(10, 1, 12345, QDate(2025, 3, 1));
    fpc_.servizio(11, 2, 5000, QDate(2025, 3, 2), 2);
    fpc_.edizione(5, u"Etica"_s, u"EVE"_s, {QDate(2025, 4, 3)});
    fpc_.iscrizione(5, 1, 2000, QDate(2025, 3, 5));
    ASSERT_EQ(LetturaFPC().ElaboraDatiFPC(fpc_.percorso(), {}), LetturaFPC::Esito::Elaborato);
    GrigliaFPC().ControllaTutto(c());
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"elenco.pdf"_s);
    ASSERT_TRUE(Stampe::EseguiStampa(StampeFPC::LavoroElenco(), Stampe::Destinazione::Pdf, pdf).eseguita)
        << prompt->last().toStdString();
    prova::ConfrontaPdfConAtteso(pdf, u"fpc/tests/attesi/ImportaFPC.txt"_s);
}

// The looks of the row checks on the cells that caused them, "Provv." editable
// only on the rows of an account of the electronic order flow, and a group
// excluded with Canc: the other period of the same service stays.
TEST_P(frmFPCTest, TheGridMarksTheCellsOfEachRowAndCancExcludesAGroup) {
    UseScriptedPrompt prompt;
    // These parameters put account 1.5.1 in the electronic order flow. They are set before the
    // window reads the rows, as "Provvisorio" is shown and unlocked according to them.
    parametro(u"OI"_s, u"1"_s);
    parametro(u"OI_PdcEP_1.5.1"_s, u"PROVV"_s);
    fpc_.persona(1, u"Rossi"_s, u"Mario"_s, u"RSSMRA80A01H501U"_s);
    fpc_.persona(2, u"Senza"_s, u"Codice"_s, QString());
    fpc_.persona(3, u"Verdi"_s, u"Ada"_s, u"VRDDAA80A41H501X"_s);
    fpc_.servizio(10, 1, 5000, QDate(2025, 3, 1));            // clean, cash account of the flow
    fpc_.servizio(11, 2, 5000, QDate(2025, 3, 2));            // receipt without fiscal code
    fpc_.servizio(12, 3, 5000, QDate(2025, 3, 3), 2, false);  // invoice without VAT number, unpaid
    // Service 12 gets another payment kind and a July start. The new period splits it from
    // services 10 and 11, which start on 1 January, so the grid has two groups.
    fpc_.c().exec(
        u"UPDATE ServiziIscritti SET IDTipoPagamentoCliente = 2, DataInizioServizio = '2025-07-01' "
        "WHERE IDIscrizioneServizio = 12"_s);
    Impostazioni::scrivi(u"DbSection"_s, u"FpcDbPath"_s, fpc_.percorso());
    frmFPC f;
    f.show();
    clicca(f, u"Toolbar"_s, u"Elabora"_s);
    Grid& g = *f.findChild<Grid*>(u"dbgFPC"_s);
    GridBuffer& b = g.model().buffer();
    ASSERT_EQ(b.topRowCount(), 2) << prompt->texts().join(u"|"_s).toStdString();
    // The groups share the service, so the start date tells them apart. When none matches, an
    // invalid row comes back, which the assertions below catch before its cells are read.
    auto gruppo = [&](const QDate& inizio) {
        for (const GridRow& r : b.topRows())
            if (r.value(u"DataIni"_s).toDate() == inizio) return r;
        return GridRow();
    };
    // Documents are the children in band 1 of a group, so every group is searched for the
    // enrolment's number.
    auto documento = [&](int iscrizione) {
        for (const GridRow& t : b.topRows())
            for (const GridRow& r : t.children(1))
                if (r.value(u"IDIscrizioneServizio"_s).toInt() == iscrizione) return r;
        return GridRow();
    };
    const GridRow gennaio = gruppo(QDate(2025, 1, 1)), luglio = gruppo(QDate(2025, 7, 1));
    ASSERT_TRUE(gennaio.isValid() && luglio.isValid());
    // The receipts' group has no series yet and a blocked row; the invoice's got the only register.
    EXPECT_EQ(gennaio.cellAppearance(u"NumDoc"_s), u"Info"_s);
    EXPECT_EQ(gennaio.cellAppearance(u"ID"_s), u"Annulla"_s);
    EXPECT_EQ(luglio.cellAppearance(u"NumDoc"_s), QString());
    EXPECT_EQ(luglio.cellAppearance(u"ID"_s), QString());
    const GridRow r10 = documento(10), r11 = documento(11), r12 = documento(12);
    ASSERT_TRUE(r10.isValid() && r11.isValid() && r12.isValid());
    // Row by row: 10 has no mark; 11 is blocked on the missing fiscal code; 12, an invoice, gets a
    // mere notice on the VAT number.
    EXPECT_EQ(r10.cellAppearance(u"CodiceFiscale"_s), QString());
    EXPECT_EQ(r11.cellAppearance(u"CodiceFiscale"_s), u"Annulla"_s);
    EXPECT_EQ(r12.cellAppearance(u"PartitaIVA"_s), u"Info"_s);
    EXPECT_EQ(r12.cellAppearance(u"CodiceFiscale"_s), QString());
    EXPECT_FALSE(g.model().columnHidden(1, u"Provvisorio"_s));
    EXPECT_FALSE(r10.isCellLocked(u"Provvisorio"_s));
    EXPECT_TRUE(r12.isCellLocked(u"Provvisorio"_s));

    // Canc on July's group, confirmed: its rows go, January's stay.
    QTreeView* v = g.view();
    // The row is scrolled into view first, since the click needs a point inside the viewport, and
    // the click makes it the row that Canc acts on.
    const QModelIndex i = luglio.index(u"Descrizione"_s);
    v->scrollTo(i);
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(i).center());
    prompt->answer(Answer::Yes);
    QTest::keyClick(v, Qt::Key_Delete);
    // Lets events still queued by the key press run before the table and the grid are read.
    QApplication::processEvents();
    EXPECT_EQ(prompt->last(), u"Confermi l'esclusione dell'intero Servizio?"_s);
    // Of three documents and two groups, the 'G' rows, there remain services 10 and 11, whose Flag
    // is null, and January's group.
    EXPECT_EQ(intero(u"SELECT COUNT(*) FROM TmpFPC WHERE IDIscrizioneServizio = 12"_s), 0);
    EXPECT_EQ(intero(u"SELECT COUNT(*) FROM TmpFPC WHERE Flag IS NULL"_s), 2);
    EXPECT_EQ(intero(u"SELECT COUNT(*) FROM TmpFPC WHERE Flag = 'G'"_s), 1);
    ASSERT_EQ(b.topRowCount(), 1);
    EXPECT_EQ(b.topRows()[0].value(u"DataIni"_s).toDate(), QDate(2025, 1, 1));
}

// Parameterized tests run only through an instantiation; this one repeats the whole suite for each
// of the kinds.
INSTANTIATE_TEST_SUITE_P(Kinds, frmFPCTest, SORVANE_BOTH_KINDS, KindName());

}  // namespace
