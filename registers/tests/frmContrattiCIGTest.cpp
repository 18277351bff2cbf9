// The contracts window: the checks each contract row shows, the net amount from
// the gross one (F9), a contract left without supplier, a participant without
// party, a contract deleted with its participants, and the dataset tab by year.

#include "charts/tests/EnteProva.h"
#include "common/run/FinestraTesto.h"
#include "common/run/TabelleFisse.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/ControlloTransazioni.h"
#include "common/testing/FileDiProva.h"
#include "common/testing/InputUtente.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/widgets/Grid.h"
#include "registers/frmContrattiCIG.h"
#include "registers/tests/ContrattiProva.h"
#include "updater/CreazioneDatabase.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeView>

using namespace Qt::StringLiterals;
using prova::euro;

namespace {

// Each test gets a fresh body on 2023, three suppliers (10, 11 and 12) and VAT code 22, adds its
// contracts with contratto() and only then builds the window, which reads them from the database.
// The fixture hides the window's class of the same name, hence ::frmContrattiCIG in the tests.
class frmContrattiCIG : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        testing_app::assicuraApplicazione();
        // The run comes first because Globale::Run() is used below to place and open the Ditte
        // database.
        run_ = std::make_unique<testing_run::RunDiProva>();
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2023);
        RunState& r = Globale::Run();
        CreazioneDatabase().Crea(TipoDatabase::Ditte, db::ConnectionOptions::sqlite(r.DbPath, true),
                                 u"Prova.2025!"_s);
        r.cnDitte = db::Connection::open(db::ConnectionOptions::sqlite(r.DbPath));
        r.UtenteCorrente.Nome = u"ROSSI"_s;
        for (auto [codice, nome] :
             {std::pair{10, "Alfa Srl"}, std::pair{11, "Beta Spa"}, std::pair{12, "Gamma"}})
            db::RecordWriter(c(), u"CliFor"_s)
                .set(u"Codice"_s, codice)
                .set(u"RagSoc"_s, QString::fromUtf8(nome))
                .insert();
        // The 22 percent rate is what turns gross amounts into net ones in the F9 and payment
        // tests.
        c().exec(u"INSERT INTO TabIvaCod (Codice, Descrizione, Aliquota) VALUES ('22', 'Ordinaria', ?)"_s,
                 {QVariant::fromValue(Amount::fromUnits(22))});
    }
    // Undoes SetUp in reverse order. Resetting an empty pointer does nothing, so this also holds
    // when SetUp stopped before creating them.
    void TearDown() override {
        ente_.reset();
        run_.reset();
    }
    db::Connection& c() { return ente_->c(); }
    // Inserts a contract and returns its generated IdCIG. A cliFor of 0 is stored as NULL, a
    // contract without supplier, and importo goes into both the gross and the net amount, so a
    // test that needs them to differ has to change one afterwards.
    int contratto(const QString& cig, int cliFor, const char* importo = "1000",
                  const QDate& data = QDate(2023, 3, 1)) {
        db::RecordWriter w(c(), u"ContrattiCIG"_s);
        w.set(u"CIG"_s, cig)
            .set(u"CliFor"_s, cliFor != 0 ? QVariant(cliFor) : QVariant())
            .set(u"Importo"_s, QVariant::fromValue(euro(importo)))
            .set(u"ImportoNetto"_s, QVariant::fromValue(euro(importo)))
            .set(u"DataCon"_s, data)
            .set(u"DataInizio"_s, data)
            .set(u"FlChiuso"_s, false);
        return int(w.insert(u"IdCIG"_s));
    }
    Grid& griglia(QWidget& f) { return *f.findChild<Grid*>(u"dbgCIG"_s); }
    // The contract row of that key.
    GridRow riga(Grid& g, int id) {
        // Rows are found by key, so the tests do not depend on the order in which the grid lists
        // the contracts.
        for (int i = 0; i < g.model().topRowCount(); ++i)
            if (g.model().topRow(i).value(u"IdCIG"_s).toInt() == id) return g.model().topRow(i);
        // An unknown key gives a default GridRow, not a failure at this point.
        return {};
    }
    // The icon is a mark on the cell, separate from its value. A cell without one gives an empty
    // string, which the tests use to check that no icon is shown.
    static QString icona(const GridRow& r, const QString& colonna) {
        return r.mark(colonna, u"Icona"_s).toString();
    }

    std::unique_ptr<testing_run::RunDiProva> run_;
    std::unique_ptr<prova::EnteProva> ente_;
    UseScriptedPrompt prompt_;
    UsaControlloTransazioni controlloTransazioni_;
};

TEST_P(frmContrattiCIG, RowChecksShowTheirMessagesAndIcons) {
    // The same CIG twice for one supplier is the error case, shown with the Annulla icon. The same
    // CIG for three different suppliers, just below, is only worth an Info.
    const int a = contratto(u"Z000000001"_s, 10), b = contratto(u"Z000000001"_s, 10);
    const int t1 = contratto(u"Z000000003"_s, 10), t2 = contratto(u"Z000000003"_s, 11),
              t3 = contratto(u"Z000000003"_s, 12);
    // No supplier, and zero as both gross and net amount, so one row triggers three checks.
    const int senza = contratto(u"Z000000004"_s, 0, "0");
    ::frmContrattiCIG f;
    f.show();
    Grid& g = griglia(f);
    // The caption counts the contracts loaded: 2 + 3 + 1 = 6.
    EXPECT_EQ(g.caption(), u"CIG e Contratti (6)"_s);
    for (int id : {a, b}) {
        const GridRow r = riga(g, id);
        EXPECT_TRUE(
            r.value(u"Note"_s).toString().contains(u"CIG presente due volte per lo stesso fornitore\r\n"_s));
        EXPECT_EQ(icona(r, u"CIG"_s), u"Annulla"_s);
    }
    for (int id : {t1, t2, t3}) {
        const GridRow r = riga(g, id);
        EXPECT_TRUE(
            r.value(u"Note"_s).toString().contains(u"CIG presente 3 volte per fornitori diversi\r\n"_s));
        EXPECT_EQ(icona(r, u"CIG"_s), u"Info"_s);
        // The repeated CIG marks its own cell only, as these rows do have a supplier.
        EXPECT_EQ(icona(r, u"DesCliFor"_s), QString());
    }
    EXPECT_EQ(riga(g, t2).value(u"DesCliFor"_s).toString(), u"11 - Beta Spa"_s);
    const GridRow s = riga(g, senza);
    EXPECT_EQ(icona(s, u"DesCliFor"_s), u"Attenzione"_s);
    EXPECT_EQ(icona(s, u"Importo"_s), u"Annulla"_s);
    // The whole text is compared here: the two missing amounts each add a line, while the missing
    // supplier shows only as an icon.
    EXPECT_EQ(s.value(u"Note"_s).toString(),
              u"Manca l'importo contrattuale\r\nManca l'importo al netto dell'IVA\r\n"_s);

    // The CIG filter, its quotes a value.
    f.findChild<QLineEdit*>(u"txtCIG"_s)->setText(u"z000000003"_s);
    ASSERT_TRUE(f.CaricaContratti());
    EXPECT_EQ(g.model().topRowCount(), 3);
    // The quotes must remain part of the text searched for. No contract has such a CIG, so the
    // grid comes out empty.
    f.findChild<QLineEdit*>(u"txtCIG"_s)->setText(u"Z'' OR ''1''=''1"_s);
    ASSERT_TRUE(f.CaricaContratti());
    EXPECT_EQ(g.model().topRowCount(), 0);
}

TEST_P(frmContrattiCIG, NetFromGrossWithF9AndContractWithoutSupplier) {
    const int id = contratto(u"Z000000001"_s, 10, "122");
    ::frmContrattiCIG f;
    f.show();
    Grid& g = griglia(f);
    GridRow r = riga(g, id);
    // contratto() stored 122 as the net amount too. Setting 5 gives a value that F9 can be seen to
    // leave alone or replace.
    ASSERT_TRUE(r.setValue(u"ImportoNetto"_s, QVariant::fromValue(euro("5"))));
    g.setActiveCell(r, u"ImportoNetto"_s);
    // The key goes to the widget with the focus, so the grid's view must have it as well as the
    // right active cell.
    g.view()->setFocus();
    utente::premi(Qt::Key_F9);  // no VAT code: unchanged
    EXPECT_EQ(r.value(u"ImportoNetto"_s).value<Amount>(), euro("5"));
    ASSERT_TRUE(r.setValue(u"CodIVA"_s, u"22"_s));
    utente::premi(Qt::Key_F9);
    // At 22 percent, 122 / 1.22 = 100.
    EXPECT_EQ(r.value(u"ImportoNetto"_s).value<Amount>(), euro("100"));

    // Delete on the supplier's name takes the supplier away; the save asks.
    g.setActiveCell(r, u"DesCliFor"_s);
    utente::premi(Qt::Key_Delete);
    EXPECT_TRUE(r.value(u"CliFor"_s).isNull());
    // Answers are queued before the click, because the save asks its question while the handler is
    // running.
    prompt_->answer(Answer::No);
    f.Toolbar_ButtonClick(u"Salva"_s);
    EXPECT_EQ(prompt_->last(), u"Confermi il CIG senza anagrafica fornitore?"_s);
    // After No the database still holds supplier 10, although the grid row has lost it.
    EXPECT_EQ(c().scalarInt(u"SELECT CliFor FROM ContrattiCIG WHERE IdCIG = ?"_s, {id}), 10);
    prompt_->answer(Answer::Yes);
    // The refused save left the edits in the grid, so saving again with Yes writes both the
    // missing supplier and the net amount of 100.
    f.Toolbar_ButtonClick(u"Salva"_s);
    EXPECT_TRUE(c().scalar(u"SELECT CliFor FROM ContrattiCIG WHERE IdCIG = ?"_s, {id}).isNull());
    EXPECT_EQ(c().scalarAmount(u"SELECT ImportoNetto FROM ContrattiCIG WHERE IdCIG = ?"_s, {id}),
              euro("100"));
}

TEST_P(frmContrattiCIG, ParticipantsAndDeletion) {
    const int id = contratto(u"Z000000001"_s, 10);
    c().exec(
        u"INSERT INTO ContrattiCigCliFor (IdCIG, CliFor, FlPartecipante, FlAggiudicatario) "
        u"VALUES (?, 11, 1, 0)"_s,
        {id});
    ::frmContrattiCIG f;
    f.show();
    Grid& g = griglia(f);
    GridRow r = riga(g, id);
    // Level 1 under a contract holds its participants, and addRow below uses the same level with
    // the contract as parent.
    const QVector<GridRow> altri = r.children(1);
    ASSERT_EQ(altri.size(), 1);
    EXPECT_EQ(altri[0].value(u"DesCliFor"_s).toString(), u"11 - Beta Spa"_s);

    // A participant without party, or the supplier again, is refused.
    GridRow nuovo = g.addRow(1, r);
    ASSERT_TRUE(nuovo.isValid());
    EXPECT_EQ(nuovo.value(u"FlPartecipante"_s).toInt(), 0);
    g.setActiveCell(nuovo, u"FlPartecipante"_s);
    f.Toolbar_ButtonClick(u"Salva"_s);
    EXPECT_EQ(prompt_->last(), u"Anagrafica non inserita!"_s);
    // 10 is the contract's own supplier, so it is refused although it is not among the
    // participants.
    ASSERT_TRUE(nuovo.setValue(u"CliFor"_s, 10));
    f.Toolbar_ButtonClick(u"Salva"_s);
    EXPECT_EQ(prompt_->last(), u"Anagrafica già presente sul contratto!"_s);
    ASSERT_TRUE(nuovo.setValue(u"CliFor"_s, 12));
    f.Toolbar_ButtonClick(u"Salva"_s);
    // The participants are now 11, inserted at the start, and 12. Neither refused save left a row
    // behind.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM ContrattiCigCliFor WHERE IdCIG = ?"_s, {id}), 2);

    // Deleting the contract asks, and takes its participants with it.
    g.setActiveCell(riga(g, id), u"CIG"_s);
    prompt_->answer(Answer::Yes);
    EXPECT_TRUE(g.deleteSelected());
    EXPECT_EQ(prompt_->last(), u"Confermi la cancellazione del contratto/CIG?"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM ContrattiCigCliFor"_s), 0);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM ContrattiCIG"_s), 0);
}

TEST_P(frmContrattiCIG, DatasetTabAndElaboraUntil2023) {
    // The two years stand on either side of the limit: 2023 still has the dataset tab and the
    // Elabora button, 2024 has neither.
    for (int anno : {2023, 2024}) {
        ::frmContrattiCIG f;
        // The year is set before show(), so that the window opens already set up for it.
        f.Anno = anno;
        f.show();
        auto* tab = f.findChild<QTabWidget*>(u"tabCIG"_s);
        QAction* elabora = f.findChild<QToolBar*>(u"Toolbar"_s)->findChild<QAction*>(u"Elabora"_s);
        ASSERT_TRUE(elabora);
        EXPECT_EQ(tab->isTabVisible(1), anno < 2024) << anno;
        EXPECT_EQ(elabora->isVisible(), anno < 2024) << anno;
        // Even where it is visible, Elabora starts disabled; the next test enables it through
        // Calcola.
        EXPECT_FALSE(elabora->isEnabled());
        EXPECT_EQ(f.findChild<QLineEdit*>(u"txtAbstract"_s)->text(),
                  u"Pubblicazione legge 190 - Elenco CIG relativi all'anno "_s + QString::number(anno));
    }
}

TEST_P(frmContrattiCIG, CalcolaFillsThePaidAmountsAndEnablesElabora) {
    // 12200 gross is 10000 net at 22 percent. The next statement corrects the net amount, which
    // contratto() stored equal to the gross one.
    const int id = contratto(u"Z000000005"_s, 10, "12200");
    c().exec(u"UPDATE ContrattiCIG SET ImportoNetto = ?, CodIVA = '22' WHERE IdCIG = ?"_s,
             {QVariant::fromValue(euro("10000")), id});
    // The payment reaches the contract in steps: the Impegni row carries the CIG and the supplier,
    // and the MandatiRighe row points back to it through AnnoI and Impegno, here 2023 and 1.
    c().exec(
        u"INSERT INTO Impegni (Anno, NumReg, CIG, CliFor, FlResiduo) VALUES (2023, 1, 'Z000000005', 10, 0)"_s);
    c().exec(
        u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, DataImp, Impegnato) VALUES (2023, 1, 1, ?, ?)"_s,
        {QDate(2023, 2, 1), QVariant::fromValue(euro("12200"))});
    c().exec(u"INSERT INTO Mandati (Anno, NumReg, Serie, DataReg, CliFor) VALUES (2023, 7, 1, ?, 10)"_s,
             {QDate(2023, 5, 2)});
    c().exec(
        u"INSERT INTO MandatiRighe (Anno, NumReg, Serie, Importo, AnnoI, Impegno) VALUES (2023, 7, 1, ?, 2023, 1)"_s,
        {QVariant::fromValue(euro("6100"))});
    QString finestra;
    // The text meant for the text window is collected in a local string, so the hook must be
    // removed before that string goes out of scope.
    FinestraTesto::imposta([&finestra](const QString& t, bool) { finestra += t; });
    {
        ::frmContrattiCIG f;
        f.show();
        QAction* elabora = f.findChild<QToolBar*>(u"Toolbar"_s)->findChild<QAction*>(u"Elabora"_s);
        prompt_->answer(Answer::Yes).answer(Answer::No);
        f.Toolbar_ButtonClick(u"Calcola"_s);
        EXPECT_EQ(finestra, QString());
        const GridRow r = riga(griglia(f), id);
        // The payment of 6100 is gross and the contract shows it net: 6100 / 1.22 = 5000.
        EXPECT_EQ(db::Query::amountFrom(r.value(u"ImportoLiquidato"_s)), euro("5000"));
        // 7/1/2023 is not a date but number, series and year of the payment, which is dated 2 May.
        // The amount in this text stays gross.
        EXPECT_EQ(r.value(u"Pagamenti"_s).toString(), u"Mandato 7/1/2023 per € 6.100,00\r\n"_s);
        EXPECT_TRUE(f.flCalcolato);
        EXPECT_TRUE(elabora->isEnabled());
    }
    // Two contracts of one supplier on a CIG block the dataset.
    contratto(u"Z000000001"_s, 10);
    contratto(u"Z000000001"_s, 10);
    {
        ::frmContrattiCIG f;
        f.show();
        QAction* elabora = f.findChild<QToolBar*>(u"Toolbar"_s)->findChild<QAction*>(u"Elabora"_s);
        // The third answer is for the question about anomalies, which did not come up in the first
        // run.
        prompt_->answer(Answer::Yes).answer(Answer::No).answer(Answer::Yes);
        f.Toolbar_ButtonClick(u"Calcola"_s);
        EXPECT_TRUE(
            finestra.startsWith(u"Errori bloccanti:\r\nTroppi contratti inseriti per il CIG Z000000001 ["_s))
            << finestra.toStdString();
        EXPECT_EQ(prompt_->last(), u"Il sistema ha rilevato anomalie: vuoi continuare?"_s);
        // Answering Yes lets the calculation go on but does not lift the block: the flag stays set
        // and Elabora stays disabled.
        EXPECT_TRUE(f.flErroriBloccanti);
        EXPECT_FALSE(elabora->isEnabled());
    }
    FinestraTesto::imposta({});
    // In the sibling-product mode nothing is computed.
    Condivisa::FlBrenvik() = true;
    {
        ::frmContrattiCIG f;
        f.show();
        f.Toolbar_ButtonClick(u"Calcola"_s);
        EXPECT_EQ(prompt_->last(), u"Calcolo importi pagati: funzione non disponibile in questa versione."_s);
    }
    // The flag belongs to the process and not to the window, so it is put back for the tests that
    // follow.
    Condivisa::FlBrenvik() = false;
}

TEST_P(frmContrattiCIG, ImportFromTheMenuReloadsTheGrid) {
    // The CSV names the supplier by tax code, so supplier 10 needs this one for the row to find
    // its party.
    c().exec(u"UPDATE CliFor SET CodFisc = '01234567897' WHERE Codice = 10"_s);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"cig.csv"_s);
    QFile csv(file);
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("CIG;CodiceFiscale;ImportoNetto\nZ000000009;01234567897;100,00\n");
    // Closing flushes the buffered text, so the import reads a complete file.
    csv.close();
    // Stands in for the file dialog and hands this path to whoever asks for a file.
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(file));
    // Set before the window is built, since the test then expects to find the import command
    // enabled.
    Globale::Run().UtenteCorrente.FlAdmin = true;
    ::frmContrattiCIG f;
    f.show();
    QAction* importa = f.findChild<QAction*>(u"mnuImportaCSV"_s);
    ASSERT_TRUE(importa && importa->isEnabled());
    prompt_->answer(Answer::Yes);
    importa->trigger();
    // The table was empty at the start, so a single row shows both that the import wrote it and
    // that the grid was loaded again.
    EXPECT_EQ(griglia(f).model().topRowCount(), 1) << prompt_->last().toStdString();
    EXPECT_EQ(griglia(f).model().topRow(0).value(u"CIG"_s).toString(), u"Z000000009"_s);
}

TEST_P(frmContrattiCIG, ElaboraSavesAValidDatasetAndKeepsNoInvalidOne) {
    c().exec(u"UPDATE CliFor SET CodFisc = '01234567897' WHERE Codice = 10"_s);
    // 1234.5 has a single decimal on purpose: the dataset must write it with two, as 1234.50.
    const int id = contratto(u"Z000000007"_s, 10, "1234.5");
    c().exec(
        u"UPDATE ContrattiCIG SET SceltaContraente = '01', Descrizione = 'Manutenzione' WHERE IdCIG = ?"_s,
        {id});
    QTemporaryDir dir;
    // The report folder is the temporary one, which lets the second half of the test put its own
    // schema there.
    Globale::Run().CartellaReport = dir.path();
    const QString file = dir.filePath(u"DataSetAppalti2023.xml"_s);
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(file));
    QString finestra;
    FinestraTesto::imposta([&finestra](const QString& t, bool) { finestra += t; });
    // Yes to the generation; then the "Creato il file" box and No to the form, or
    // the box that says the schema cannot be read.
    const auto elabora = [&](bool valido) {
        ::frmContrattiCIG f;
        f.DenominazioneEnte = u"Comune di Prova"_s;
        f.CodiceFiscaleEnte = u"80012345678"_s;
        f.show();
        f.findChild<QLineEdit*>(u"txtURL"_s)->setText(u"https://ente.example/DataSetAppalti2023.xml"_s);
        prompt_->answer(Answer::Yes).answer(Answer::Ok);
        if (valido) prompt_->answer(Answer::No);
        // The handler is called directly, so Calcola, which enables the button, is not needed
        // first.
        f.Toolbar_ButtonClick(u"Elabora"_s);
    };
    elabora(true);
    EXPECT_EQ(finestra, QString());
    EXPECT_EQ(
        prompt_->last(),
        u"Vuoi procedere con la compilazione della dichiarazione di adempimento 'MOD-LG1902012' da inviare "
        u"ad ANAC?"_s);
    QFile scritto(file);
    ASSERT_TRUE(scritto.open(QIODevice::ReadOnly));
    const QByteArray testo = scritto.readAll();
    scritto.close();
    EXPECT_TRUE(testo.contains("<importoAggiudicazione>1234.50</importoAggiudicazione>"))
        << testo.constData();
    EXPECT_TRUE(testo.contains("<codiceFiscale>01234567897</codiceFiscale>"));
    // A successful generation also records the address typed in the window under its year.
    db::Query q = c().query(u"SELECT Url FROM DataSetAppalti WHERE Anno = 2023"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), u"https://ente.example/DataSetAppalti2023.xml"_s);

    // A schema of the report folder that cannot be read replaces the shipped one:
    // the file is not written and the reason is shown.
    ASSERT_TRUE(QFile::remove(file));
    QFile guasto(dir.filePath(u"datasetAppaltiL190.xsd"_s));
    ASSERT_TRUE(guasto.open(QIODevice::WriteOnly));
    // The tag is never closed, so the file is present but cannot be parsed as XML.
    guasto.write("<xsd:schema");
    guasto.close();
    elabora(false);
    EXPECT_FALSE(QFile::exists(file));
    // The message must name the schema file, so that the user can tell what stopped the
    // generation.
    EXPECT_TRUE(finestra.contains(u"datasetAppaltiL190.xsd"_s)) << finestra.toStdString();
    // The hook refers to the local finestra and must not outlive it.
    FinestraTesto::imposta({});
}

// Runs the tests above once for each database kind; the kind arrives in SetUp through GetParam().
INSTANTIATE_TEST_SUITE_P(Kinds, frmContrattiCIG, SORVANE_BOTH_KINDS, KindName());

}  // namespace
