// The document import window: each mode's caption, tab, button and controls; the
// button hidden without the insert right; a sheet elaborated and then imported
// through the button, its rows coloured by their marks and its invoice numbers
// editable (digits only, at most 9) before the posting, which takes the edited
// number; after a completed posting the button stays disabled; receipts and
// passive receipts each shown from their own work table; the service menu's
// opening balances of the residues, shown only with "Debug". Both kinds.

#include "body/claEnte.h"
#include "charts/tests/EnteProva.h"
#include "charts/ucoPdcEP.h"
#include "common/db/Db.h"
#include "common/run/Seams.h"
#include "common/run/TabelleFisse.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/ControlloTransazioni.h"
#include "common/testing/FileDiProva.h"
#include "common/testing/InputUtente.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "common/widgets/Grid.h"
#include "imports/frmImporta.h"
#include "imports/tests/FoglioProva.h"
#include "parties/ucoCatCF.h"
#include "updater/CreazioneDatabase.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeView>

namespace {

using namespace Qt::StringLiterals;
using prova::Cella;
using prova::foglio;

// The cells of each sheet row below follow this order. IdPaese is in, Provincia and Pec are out,
// and the test of the grid's columns rests on that difference.
const QStringList kIntestazioniConPaese{u"Denominazione"_s, u"Indirizzo"_s,     u"CAP"_s,
                                        u"Localita"_s,      u"CodiceFiscale"_s, u"NumeroFattura"_s,
                                        u"DataFattura"_s,   u"Imponibile"_s,    u"CodiceIVA"_s,
                                        u"Imposta"_s,       u"IdPaese"_s};

// The window works on two databases: the body's, of the tested kind, reached through c(), and the
// one behind cnDitte, SQLite for both kinds, where the user's rights are kept. Files are not
// picked in a dialog: a test hands the chosen path to Seams before it presses the button.
class frmImportaTest : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        // Qt needs an application object before the first widget is built.
        testing_app::assicuraApplicazione();
        run_ = std::make_unique<testing_run::RunDiProva>();
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        RunState& r = Globale::Run();
        // The database is created first and then opened again as the run's connection, which
        // diritti() writes to and needs to be open.
        CreazioneDatabase().Crea(TipoDatabase::Ditte, db::ConnectionOptions::sqlite(r.DbPath, true),
                                 u"Prova.2025!"_s);
        r.cnDitte = db::Connection::open(db::ConnectionOptions::sqlite(r.DbPath));
        // Must stay the same name that diritti() writes its rows for.
        r.UtenteCorrente.Nome = u"ROSSI"_s;
        r.UtenteCorrente.Gruppo = u"CONTABILI"_s;
        Globale::Ente() = claEnte();
        Condivisa::CaricaTabelleFisse();
        // The only VAT code inserted here; the faulty sheet uses "99" to get a row in error.
        c().exec(
            u"INSERT INTO TabIvaCod (Codice, Descrizione, Aliquota, Tipo) VALUES ('22', 'IVA 22', ?, 'N')"_s,
            {QVariant::fromValue(Amount::fromUnits(22))});
        c().exec(
            u"INSERT INTO TabPrestazioni (Codice, Descrizione, TipoPrestazione) VALUES ('SRV', 'Servizio', 'S')"_s);
        c().exec(u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF) VALUES (1, 'Vendite', 'C')"_s);
    }
    // The file chooser is held outside the fixture and would outlive the test, so it is taken away
    // first. The body's database then goes before the run.
    void TearDown() override {
        Seams::setFiles(nullptr);
        ente_.reset();
        run_.reset();
    }
    db::Connection& c() { return ente_->c(); }
    qint64 conta(const QString& sql) { return c().scalarInt(sql); }
    // ROSSI's rights on one procedure, as "VIMES" letters.
    void diritti(const QString& procedura, const QString& lettere) {
        db::Connection& d = *Globale::Run().cnDitte;
        db::RecordWriter(d, u"Procedure"_s)
            .set(u"Procedura"_s, procedura)
            .set(u"Descrizione"_s, procedura)
            .set(u"Administrator"_s, false)
            .insert();
        // A right is granted when its letter is in the text: "VMES" gives view, change, delete and
        // print, and withholds insert.
        db::RecordWriter(d, u"ProcedureUtenti"_s)
            .set(u"Procedura"_s, procedura)
            .set(u"Utente"_s, u"ROSSI"_s)
            .set(u"Azienda"_s, 0)
            .set(u"FlVisualizza"_s, lettere.contains(u'V'))
            .set(u"FlInserisci"_s, lettere.contains(u'I'))
            .set(u"FlModifica"_s, lettere.contains(u'M'))
            .set(u"FlElimina"_s, lettere.contains(u'E'))
            .set(u"FlStampa"_s, lettere.contains(u'S'))
            .insert();
    }
    // Finds the button by its object name, which stays "Importa" while its text moves from
    // "Elabora" to "Importa". The result is null when there is no such action.
    static QAction* pulsante(frmImporta& f) {
        return f.findChild<QToolBar*>(u"Toolbar"_s)->findChild<QAction*>(u"Importa"_s);
    }
    QString file(const QString& nome) { return dir_.filePath(nome); }

    QTemporaryDir dir_;
    std::unique_ptr<testing_run::RunDiProva> run_;
    std::unique_ptr<prova::EnteProva> ente_;
};

TEST_P(frmImportaTest, EachModeSetsItsCaptionTabAndControls) {
    // What the window must show in one mode. When scheda is false the tab is hidden and the flags
    // after it are not checked.
    struct Caso {
        int modo;
        const char* didascalia;
        const char* titolo;
        bool scheda, parametri, pagamento, registro, strumenti;
    };
    const Caso casi[] = {
        {0, "Importa le fatture dal portale e-commerce", "Importa Fatture dal portale e-commerce", true, true,
         false, true, false},
        {1, "Importa le fatture da file Excel", "Importazione Fatture standard", true, false, true, true,
         false},
        {2, "Importa le fatture da file XML", "Importazione Fatture da file XML", true, false, true, true,
         false},
        {3, "Importa i residui da file Access", "Importazione Residui", false, false, false, true, false},
        {4, "Importa i saldi da file Access", "Importazione Saldi Crediti e Debiti", false, false, false,
         true, false},
        {5, "Genera ricevute da file Excel", "Genera Ricevute", true, false, false, false, true},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.modo);
        frmImporta f;
        // The mode is set before show() in the tests that show the window, so that it opens
        // already arranged for it.
        f.setProperty("Importazione", k.modo);
        f.show();
        EXPECT_EQ(f.windowTitle(), QString::fromUtf8(k.didascalia));
        QAction* p = pulsante(f);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->text(), u"Elabora"_s);
        EXPECT_EQ(p->toolTip(), QString::fromUtf8(k.titolo));
        EXPECT_TRUE(p->isVisible());
        auto* schede = f.findChild<QTabWidget*>(u"tabImporta"_s);
        // The tab bar can hide a page without removing it, so index 0 stays the same page in each
        // mode.
        EXPECT_EQ(schede->isTabVisible(0), k.scheda);
        if (!k.scheda) continue;
        // isVisibleTo asks whether the group would be seen with the window open, and so takes its
        // parents into account.
        EXPECT_EQ(f.findChild<QGroupBox*>(u"fraFatture"_s)->isVisibleTo(&f), k.parametri);
        // isHidden looks at the control's own state and ignores its parents. In modes 1 and 2 the
        // payment code is meant to show although the parameter group is still hidden, which a
        // check of visibility would report as missing.
        EXPECT_EQ(!f.findChild<QWidget*>(u"ucoCodPag"_s)->isHidden(), k.pagamento);
        EXPECT_EQ(!f.findChild<QWidget*>(u"ucoIvaReg"_s)->isHidden(), k.registro);
        // A menu on the bar is shown or hidden through its action; the menu widget itself is
        // visible only while it is open.
        EXPECT_EQ(f.findChild<QMenu*>(u"mnuStrumenti"_s)->menuAction()->isVisible(), k.strumenti);
        // The series box goes with the tools menu: both belong to mode 5 alone.
        EXPECT_EQ(!f.findChild<QWidget*>(u"txtSerie"_s)->isHidden(), k.strumenti);
        // Without the option "Debug" the service menu is hidden.
        EXPECT_FALSE(f.findChild<QMenu*>(u"mnuUtilityFendri"_s)->menuAction()->isVisible());
    }
    // Modes 3 and 4: the button does nothing.
    UseScriptedPrompt prompt;
    frmImporta f;
    f.setProperty("Importazione", 4);
    // Calls the handler directly, so the window need not be shown. An empty list of prompts means
    // that not even a message appeared.
    f.Toolbar_ButtonClick(u"Importa"_s);
    EXPECT_TRUE(prompt->shown().empty());
    // "Importa ricevute passive": the caption and the party account's filter.
    frmImporta r;
    r.setProperty("Importazione", 5);
    // The caption has to change at once on the menu command, even in a window that was never
    // shown.
    r.mnuRicevutePassive_Click();
    EXPECT_EQ(r.windowTitle(), u"Genera ricevute passive da file Excel"_s);
}

TEST_P(frmImportaTest, WithoutTheInsertRightTheButtonIsHidden) {
    // Every right but insert. The other tests write no rights at all and find the button visible,
    // so a missing row does not hide it; a row that withholds the right does.
    diritti(u"mnuFatture"_s, u"VMES"_s);
    frmImporta f;
    f.setProperty("Importazione", 1);
    f.show();
    EXPECT_FALSE(pulsante(f)->isVisible());
}

TEST_P(frmImportaTest, ASheetElaboratedEditedAndImported) {
    UsaControlloTransazioni controllo;
    // Row 2 is in error and has a warning (its party is found under another name);
    // row 3 has a warning only; row 4 none.
    c().exec(u"INSERT INTO CliFor (Codice, RagSoc, CodFisc) VALUES (7, 'Bianchi Srl', '01234567897')"_s);
    // The first row has the unknown VAT code "99" and a tax code stored for 'Bianchi Srl', so it
    // is in error and has a warning. The second has only the different name. The third is a new
    // party with a known VAT code.
    const QString errato = foglio(file(u"e.xlsx"_s), kIntestazioniConPaese,
                                  {{"Bianchi SpA", "Via Roma 1", "00187", "Roma", "01234567897", 5.0,
                                    QDate(2025, 3, 1), 10.0, "99", 2.2, "IT"},
                                   {"Bianchi SpA", "Via Roma 1", "00187", "Roma", "01234567897", 6.0,
                                    QDate(2025, 3, 1), 10.0, "22", 2.2, "IT"},
                                   {"Verdi Anna", "Via Po 2", "10100", "Torino", "12345678903", 6.0,
                                    QDate(2025, 3, 1), 10.0, "22", 2.2, "IT"}});
    frmImporta f;
    f.setProperty("Importazione", 1);
    f.show();
    // The chooser must be in place before the button is pressed, since the press asks for the
    // file.
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(errato));
    f.Toolbar_ButtonClick(u"Importa"_s);
    auto* g = f.findChild<Grid*>(u"dbgFatture"_s);
    // The reference is used again after the second sheet is read: the grid refills the same
    // buffer.
    GridBuffer& b = g->model().buffer();
    ASSERT_EQ(b.topRowCount(), 3);
    // Grey for an error, orange for a warning, none for a good row. The first row has both marks
    // and must show the error's colour.
    const QString colori[] = {u"#e0e0e0"_s, u"#ffe0c0"_s, QString()};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(b.topRows()[i].mark(u"Denominazione"_s, u"Colore"_s).toString(), colori[i]) << i;
    // "IdPaese" in the sheet, no "Provincia": the first shown, the second hidden.
    EXPECT_FALSE(b.column(0, u"IdPaese"_s)->hidden);
    EXPECT_TRUE(b.column(0, u"Provincia"_s)->hidden);
    EXPECT_TRUE(b.column(0, u"Pec"_s)->hidden);
    // Rows in error: the button stays on "Elabora".
    EXPECT_EQ(pulsante(f)->text(), u"Elabora"_s);
    // One row in error is enough to keep the whole sheet from being imported; the next press reads
    // a file again.
    EXPECT_EQ(f.stato(), frmImporta::Stato::Caricamento);

    // Only the good party, with no row in error, so the window can move on to the import.
    const QString buono = foglio(file(u"b.xlsx"_s), kIntestazioniConPaese,
                                 {{"Verdi Anna", "Via Po 2", "10100", "Torino", "12345678903", 6.0,
                                   QDate(2025, 3, 1), 10.0, "22", 2.2, "IT"}});
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(buono));
    f.Toolbar_ButtonClick(u"Importa"_s);
    // One row and not four: a new reading replaces the rows of the former one.
    ASSERT_EQ(b.topRowCount(), 1);
    EXPECT_EQ(pulsante(f)->text(), u"Importa"_s);
    // The parameters, hidden when mode 1 opens, appear once there is something to import.
    EXPECT_TRUE(f.findChild<QGroupBox*>(u"fraFatture"_s)->isVisible());
    EXPECT_TRUE(f.findChild<QLineEdit*>(u"txtCodPrestazione"_s)->isVisible());

    // The invoice number typed in the grid: letters and a tenth digit are refused.
    QTreeView* v = g->view();
    int colonna = -1;
    // Looked up by caption, so the test does not depend on how many columns stand before it.
    for (int i = 0; i < v->model()->columnCount(); ++i)
        if (v->model()->headerData(i, Qt::Horizontal).toString() == u"Numero Fattura"_s) colonna = i;
    ASSERT_GE(colonna, 0);
    const QModelIndex cella = v->model()->index(0, colonna);
    // The click is aimed at the cell's rectangle on the viewport, so the cell must first be
    // scrolled into view.
    v->scrollTo(cella);
    utente::clicca(v->viewport(), v->visualRect(cella).center());
    utente::clicca(v->viewport(), v->visualRect(cella).center());
    // Selects the number already there, 6, so that the typing replaces it and is not added to it.
    utente::premi(Qt::Key_A, Qt::ControlModifier);
    // The x is dropped and the digits fill the nine places: 123456789 is kept, and the 0, 1 and 2
    // after it are refused.
    utente::digita(u"12x3456789012"_s);
    utente::premi(Qt::Key_Return);
    // Sends the edit to the work table, which the next line reads.
    ASSERT_TRUE(g->updateData());
    EXPECT_EQ(conta(u"SELECT NumeroFattura FROM TmpFatture"_s), 123456789);

    // The service must be chosen before the import; the code is the one SetUp inserts.
    f.findChild<QLineEdit*>(u"txtCodPrestazione"_s)->setText(u"SRV"_s);
    UseScriptedPrompt prompt;
    prompt->answer(Answer::Yes);
    // The same button as before, which now posts because the state has moved on from reading.
    f.Toolbar_ButtonClick(u"Importa"_s);
    ASSERT_EQ(f.stato(), frmImporta::Stato::Completata) << prompt->last().toStdString();
    // The posted number is the one typed in the grid, not the 6 of the sheet.
    EXPECT_EQ(conta(u"SELECT NumReg FROM Ricevute"_s), 123456789);
    EXPECT_FALSE(pulsante(f)->isEnabled());
    // The grid gives way to the log when the posting is complete.
    EXPECT_FALSE(g->isVisible());
    EXPECT_TRUE(f.findChild<QPlainTextEdit*>(u"txtLog"_s)
                    ->toPlainText()
                    .startsWith(u"Inserita fattura nr. 123456789 del 01/03/2025"_s));
    // Done: the button does nothing more.
    f.Toolbar_ButtonClick(u"Importa"_s);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Ricevute"_s), 1);
}

// The e-commerce flow from the window: the toolbar button clicked with the mouse
// first names the missing account, then, with the choices made, asks for the
// file, imports its line, shows the log and says it has finished.
TEST_P(frmImportaTest, TheECommerceFlowFromTheToolbar) {
    // The flow names a service and a VAT amount but no VAT code, so the code has to come from the
    // service, which SetUp leaves without one.
    c().exec(u"UPDATE TabPrestazioni SET CodIVA = '22' WHERE Codice = 'SRV'"_s);
    c().exec(u"INSERT INTO TabCategorieCF (Codice, Descrizione) VALUES ('C', 'Clienti')"_s);
    const QString flusso = file(u"flusso.csv"_s);
    {
        // The block closes the file, so its whole content is on disk before the window reads it.
        QFile f(flusso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The lines end in a bare CR; the next test uses LF, and both must be split into lines.
        // Amounts have a decimal comma and dates put the day first.
        f.write(
            "Cliente;Indirizzo;PIva;CodFisc;Cap;Localita;Numero;Data;Imponibile;Servizio;Iva;X;Y;"
            "Descrizione\r"
            "Verdi Anna;Via Po 2;;12345678903;10100;Torino;1;10/03/2025;100,00;SRV;22,00;;;Corso\r");
    }
    frmImporta f;
    f.setProperty("Importazione", 0);
    f.show();
    // The click is a real mouse event, so the window must be on screen before it is sent.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    // The toolbar makes its own widget for the action, and that widget is what the mouse has to
    // hit.
    QWidget* bottone = f.findChild<QToolBar*>(u"Toolbar"_s)->widgetForAction(pulsante(f));
    ASSERT_TRUE(bottone);
    UseScriptedPrompt prompt;
    // Pressed with nothing chosen: the missing account is reported while no file has been supplied
    // yet, so the check must come before the question for the file.
    utente::clicca(bottone);
    EXPECT_EQ(prompt->last(), u"Occorre selezionare il conto anagrafico!"_s);
    auto* conto = f.findChild<ucoPdcEP*>(u"ucoPdcCF"_s);
    // The three parts of the account are set straight on the control, in place of the user's
    // search.
    conto->Mastro = 100;
    conto->Conto = 1;
    conto->Partita = 1;
    f.findChild<ucoCatCF*>(u"ucoCatCFIscritti"_s)->Codice(u"C"_s);
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(flusso));
    utente::clicca(bottone);
    EXPECT_EQ(prompt->last(), u"Importazione terminata correttamente"_s);
    // Receipts from this flow all carry the same mark in Travaso, unlike those from XML files,
    // which carry the file name.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Ricevute WHERE Travaso = 'TORBAL'"_s), 1);
    auto* log = f.findChild<QPlainTextEdit*>(u"txtLog"_s);
    EXPECT_TRUE(log->isVisible());
    // An exact match: one line for the one receipt and no warning. The text box gives its line
    // ends back as LF.
    EXPECT_EQ(log->toPlainText(), u"Inserita Fattura nr. 1 del 10/03/2025\n"_s);
}

// A flow with LF line ends whose last line is numbered below an earlier one:
// the lines in order are imported, the window ends with the warning, never the
// success, and the log names the line left out.
TEST_P(frmImportaTest, TheECommerceFlowWithALineOutOfOrderEndsWithAWarning) {
    c().exec(u"UPDATE TabPrestazioni SET CodIVA = '22' WHERE Codice = 'SRV'"_s);
    c().exec(u"INSERT INTO TabCategorieCF (Codice, Descrizione) VALUES ('C', 'Clienti')"_s);
    const QString flusso = file(u"flusso.csv"_s);
    {
        QFile f(flusso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The numbers run 1, 5, 4. The step from 1 to 5 is accepted although it leaves a gap; only
        // the step back to 4 is refused. The three names share one tax code, which is what raises
        // the question about the party.
        f.write(
            "Cliente;Indirizzo;PIva;CodFisc;Cap;Localita;Numero;Data;Imponibile;Servizio;Iva;X;Y;"
            "Descrizione\n"
            "Verdi Anna;Via Po 2;;12345678903;10100;Torino;1;10/03/2025;100,00;SRV;22,00;;;Corso\n"
            "Rossi Ugo;Via Po 3;;12345678903;10100;Torino;5;10/03/2025;100,00;SRV;22,00;;;Corso\n"
            "Bruni Ada;Via Po 4;;12345678903;10100;Torino;4;10/03/2025;100,00;SRV;22,00;;;Corso\n");
    }
    frmImporta f;
    f.setProperty("Importazione", 0);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    QWidget* bottone = f.findChild<QToolBar*>(u"Toolbar"_s)->widgetForAction(pulsante(f));
    ASSERT_TRUE(bottone);
    // The account and the category are chosen beforehand, so this time a single press goes through
    // to the file.
    auto* conto = f.findChild<ucoPdcEP*>(u"ucoPdcCF"_s);
    conto->Mastro = 100;
    conto->Conto = 1;
    conto->Partita = 1;
    f.findChild<ucoCatCF*>(u"ucoCatCFIscritti"_s)->Codice(u"C"_s);
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(flusso));
    UseScriptedPrompt prompt;
    prompt->answer(Answer::No);  // the names under one code: the same party
    prompt->answer(Answer::No);
    utente::clicca(bottone);
    EXPECT_EQ(prompt->last(), u"Importazione terminata con avvisi: 1 righe non importate (vedere il log)"_s)
        << prompt->texts().join(u'|').toStdString();
    // The list is searched for the whole message, so this proves that success was not announced at
    // any point, not just that it was not the last word.
    EXPECT_FALSE(prompt->texts().contains(u"Importazione terminata correttamente"_s));
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Ricevute WHERE NumReg IN (1, 5)"_s), 2);
    // Together with the count above this leaves no room for a third receipt: 1 and 5 are in, and 4
    // is not.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Ricevute"_s), 2);
    EXPECT_TRUE(f.findChild<QPlainTextEdit*>(u"txtLog"_s)
                    ->toPlainText()
                    .startsWith(u"Riga 4: fattura n. 4 dopo la n. 5 (fuori ordine): riga non importata\n"_s));
}

TEST_P(frmImportaTest, ReceiptsAndPassiveReceiptsShowTheirOwnWorkTable) {
    UsaControlloTransazioni controllo;
    c().exec(
        u"INSERT INTO TabPrestazioni (Codice, Descrizione, TipoPrestazione) VALUES ('PAS', 'Rimborso', 'X')"_s);
    // The postal code is given as the number 187, the way a sheet keeps it once its leading zeros
    // are lost. The reader has to pad it to five digits, "00187".
    const QString ricevute =
        foglio(file(u"r.xlsx"_s),
               {u"Nome"_s, u"Cognome"_s, u"Indirizzo"_s, u"CAP"_s, u"Citta"_s, u"Email"_s,
                u"Codice_Fiscale"_s, u"Data Accredito"_s, u"Campagna.Name"_s, u"Importo"_s},
               {{"Anna", "Verdi", "Via Po", 187.0, "Roma", "a@x.it", "12345678903", QDate(2025, 3, 1),
                 "Quota 2025", 50.0}});
    frmImporta f;
    f.setProperty("Importazione", 5);
    f.show();
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(ricevute));
    f.Toolbar_ButtonClick(u"Importa"_s);
    GridBuffer& b = f.findChild<Grid*>(u"dbgFatture"_s)->model().buffer();
    ASSERT_EQ(b.topRowCount(), 1);
    EXPECT_EQ(b.topRows()[0].value(u"CAP"_s).toString(), u"00187"_s);
    EXPECT_FALSE(b.column(0, u"DataIncasso"_s)->hidden);
    // A null column is one the grid's layout does not have at all, which is more than a hidden
    // one: passive receipts have the payment date, receipts the collection date.
    EXPECT_EQ(b.column(0, u"DataPagamento"_s), nullptr);
    EXPECT_EQ(b.column(0, u"NumeroFattura"_s), nullptr);
    // No row in error, so the sheet is ready to post.
    EXPECT_EQ(f.stato(), frmImporta::Stato::Importazione);
    // The engine's refusal shown, the window still ready to import.
    {
        UseScriptedPrompt prompt;
        // No party account was chosen. The refusal leaves the state as it was, so the user can
        // choose one and press again without reading the sheet a second time.
        f.Toolbar_ButtonClick(u"Importa"_s);
        EXPECT_EQ(prompt->last(), u"Contropartita anagrafica non selezionata!"_s);
        EXPECT_EQ(f.stato(), frmImporta::Stato::Importazione);
        EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Ricevute"_s), 0);
    }

    // Passive receipts: the menu item, then a sheet of payments with an active service.
    frmImporta p;
    p.setProperty("Importazione", 5);
    p.show();
    // The switch to passive receipts comes before the sheet is read, since it decides which work
    // table the grid shows.
    p.findChild<QAction*>(u"mnuRicevutePassive"_s)->trigger();
    EXPECT_EQ(p.windowTitle(), u"Genera ricevute passive da file Excel"_s);
    // SRV is of type 'S', an active service, which a passive receipt may not use: the row is read
    // and shown, but in error.
    const QString passive = foglio(file(u"p.xlsx"_s),
                                   {u"Nome"_s, u"Cognome"_s, u"Codice Fiscale"_s, u"Data di addebito SDD"_s,
                                    u"Pagamento lordo"_s, u"Prestazione"_s},
                                   {{"Anna", "Verdi", "12345678903", QDate(2025, 3, 1), 50.0, "SRV"}});
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(passive));
    p.Toolbar_ButtonClick(u"Importa"_s);
    GridBuffer& q = p.findChild<Grid*>(u"dbgFatture"_s)->model().buffer();
    ASSERT_EQ(q.topRowCount(), 1);
    // The reverse of the receipts above: the payment date is there and the collection date is not.
    EXPECT_FALSE(q.column(0, u"DataPagamento"_s)->hidden);
    EXPECT_EQ(q.column(0, u"DataIncasso"_s), nullptr);
    EXPECT_TRUE(q.topRows()[0].value(u"Nota"_s).toString().contains(u"Prestazione attiva non corretta"_s));
    EXPECT_EQ(q.topRows()[0].mark(u"Nota"_s, u"Colore"_s).toString(), u"#e0e0e0"_s);
    // With its only row in error the window goes on asking for a file.
    EXPECT_EQ(p.stato(), frmImporta::Stato::Caricamento);
}

TEST_P(frmImportaTest, TheResiduesFromTheServiceMenu) {
    // Set before the window is built, since the service menu depends on it.
    Globale::Run().FlDebug = true;
    const QString residui = file(u"residui.db"_s);
    {
        auto o = db::Connection::open(db::ConnectionOptions::sqlite(residui, true));
        o->exec(
            u"CREATE TABLE Residui (IA_TIPO TEXT, IA_NUMERO INTEGER, IA_DATA TEXT, IA_NOTE TEXT, IA_ORGANO "
            u"TEXT, "
            u"SIA_FOR_BEN TEXT, SIA_CAPITOLO TEXT, IA_CAPITOLOVOCE TEXT, IA_UPB INTEGER, Importo TEXT)"_s);
        o->exec(
            u"INSERT INTO Residui VALUES ('A', 3, '2018-02-01', 'Quota', 'Ente', '', 'E0102xx03', '', 0, '12.50')"_s);
    }
    frmImporta f;
    f.setProperty("Importazione", 4);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    UseScriptedPrompt prompt;
    // The first question covers the assessments, so its Yes is enough for the one record, of type
    // A; the No to the second leaves the commitments out.
    prompt->answer(Answer::Yes).answer(Answer::No);
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(residui));
    // In mode 4 the toolbar button does nothing, so the menu item is the way in.
    f.findChild<QAction*>(u"mnuImportaResiduiKUVAS"_s)->trigger();
    EXPECT_EQ(prompt->last(), u"Importazione terminata!"_s);
    // The mark names the source record: type A, number 3.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM AccertamentiRighe WHERE NumReg = 3 AND Travaso = 'TRAVASOA3-1'"_s),
              1);
}

TEST_P(frmImportaTest, TheServiceMenuPostsTheOpeningBalancesOfTheResidues) {
    UsaControlloTransazioni controllo;
    c().exec(u"INSERT INTO CliFor (Codice, RagSoc) VALUES (7, 'Rossi')"_s);
    // Only the accounts the one record needs: its own, flagged 'C' for a party, and the
    // counterpart 31.
    for (const auto& [m, d, cf] : {std::tuple{1, "Crediti", "C"}, std::tuple{31, "Stato iniziale", ""}})
        c().exec(
            u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlagCF) "
            u"VALUES (?, 1, 1, ?, 'P', ?)"_s,
            {m, QString::fromLatin1(d), *cf ? QVariant(QString::fromLatin1(cf)) : QVariant()});
    // The residue is written straight into the body's tables, so this test does not depend on the
    // import of the residues. Its year and number are what the balance record has to match.
    c().exec(
        u"INSERT INTO Accertamenti (Anno, NumReg, NumRegRes, FlResiduo, DataReg, CliFor) "
        u"VALUES (2025, 5, 5, 1, '2018-05-10', 7)"_s);
    // The row's 100.00 equals the balance in the file, so the two can be matched on the amount as
    // well.
    c().exec(
        u"INSERT INTO AccertamentiRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, "
        u"DataAcc, Accertato) VALUES (2025, 5, 1, 'E', 1, 1, 1, 0, '2018-05-10', ?)"_s,
        {QVariant::fromValue(Amount::fromUnits(100))});
    const QString residui = file(u"residui.db"_s);
    {
        auto o = db::Connection::open(db::ConnectionOptions::sqlite(residui, true));
        // The source has no party code, and Conto is left empty below: party 7 must come from the
        // stored assessment.
        o->exec(
            u"CREATE TABLE Residui (IA_TIPO TEXT, IA_NUMERO INTEGER, IA_ORGANO TEXT, IA_IMPORTO TEXT, "
            u"NUOVO_CONTO TEXT, Conto TEXT)"_s);
        o->exec(u"INSERT INTO Residui VALUES ('A', 5, 'Ente X', '100.00', 'Crediti', '')"_s);
    }
    Globale::Run().FlDebug = true;
    frmImporta f;
    f.setProperty("Importazione", 4);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    auto* voce = f.findChild<QAction*>(u"mnuImportaSaldiiKUVAS"_s);
    ASSERT_TRUE(voce);
    // The counterpart of the check in the first test: the same menu, hidden there, is visible with
    // the flag on.
    EXPECT_TRUE(f.findChild<QMenu*>(u"mnuUtilityFendri"_s)->menuAction()->isVisible());
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(residui));
    UseScriptedPrompt prompt;
    prompt->answer(Answer::Yes);
    voce->trigger();
    // The full list of messages, so nothing more was asked or shown. There is no commitment in the
    // file, and just one entry is announced, number 1.
    EXPECT_EQ(prompt->texts().join(u" | "_s).toStdString(),
              "Vuoi importare i saldi relativi ai residui? | Prima Nota inserita correttamente 1 | "
              "Importazione terminata!");
    // The debit on 'Crediti' and its counterpart on 31.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaRighe WHERE Anno = 2025 AND NumReg = 1"_s), 2);
    EXPECT_EQ(c().scalar(u"SELECT Descrizione FROM PrimaNotaTesta WHERE Anno = 2025"_s).toString(),
              u"Apertura saldi residui attivi"_s);
    // The run is global, so the flag is put back for the tests that expect the menu hidden.
    Globale::Run().FlDebug = false;
}

// The test names carry the kind they ran on, as given by KindName.
INSTANTIATE_TEST_SUITE_P(Tipi, frmImportaTest, SORVANE_BOTH_KINDS, KindName());

}  // namespace
