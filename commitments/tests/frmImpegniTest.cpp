// The commitments and assessments windows over an entity database of either
// kind: the search with its filters and the list with its totals, the costs tab,
// the opening by number; the modify mode carried into the journal and the orders;
// the preview, the workbook of the search and the members' fees file.

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "charts/tests/EnteProva.h"
#include "charts/ucoPdcEP.h"
#include "charts/ucoPdcF.h"
#include "commitments/DocumentoImpAcc.h"
#include "commitments/ModificaImpAcc.h"
#include "commitments/frmAccertamenti.h"
#include "commitments/frmImpegni.h"
#include "commitments/tests/ImpAccProva.h"
#include "commitments/ucoImpAcc.h"
#include "commitments/widgets/RegistraFinestreImpegni.h"
#include "common/db/OsservatoreIstruzioni.h"
#include "common/excel/LettoreExcel.h"
#include "common/render/ReportRenderer.h"
#include "common/report/Report.h"
#include "common/report/frmCRV.h"
#include "common/run/Anagrafiche.h"
#include "common/run/Servizi.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/InputUtente.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestoStampa.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/DescrizioniConti.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ucoData.h"
#include "common/widgets/ucoToolbar.h"
#include "journal/ServiziGiornale.h"
#include "lookups/ServiziTabelleCodici.h"
#include "lookups/ucoStatoIA.h"
#include "orders/ServiziOrdiniRegistrati.h"
#include "parties/ucoCliFor.h"
#include "updater/CreazioneDatabase.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

using prova::euro;
using prova::v;

// Stands in for the file dialog: opening and saving both yield the path given at construction. The
// multiple choice and the folder choice return an empty optional, as a cancelled dialog would.
class FileScelto : public FileChooser {
  public:
    explicit FileScelto(QString p) : p_(std::move(p)) {}
    std::optional<QString> openFile(const QString&, const QString&, const QString&) override { return p_; }
    std::optional<QStringList> openFiles(const QString&, const QString&, const QString&) override {
        return {};
    }
    std::optional<QString> saveFile(const QString&, const QString&, const QString&) override { return p_; }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return {}; }

  private:
    QString p_;
};

// The party changes asked of the journal, all accepted; its other writes are the journal's own.
struct GiornaleCliForDiProva : ServiziGiornale {
    // One text per party change, in the order of the calls. Entry 13 with riga 0, party 10 to 11,
    // mantieni true, type M and document 5 becomes "13/0 10->11 T M5".
    QStringList chiamate;
    // This and the five functions after it are inert: they satisfy the interface, record nothing
    // and touch no data.
    Amount ImportoLiquidato(const RigaFinCollegata&) override { return {}; }
    bool ContabilizzaOrdine(const ContabilizzazioneOrdine&, QString&) override { return false; }
    bool RicalcolaCollegati(const QVector<RigaFinCollegata>&, QString&) override { return true; }
    void CalcolaImportoSaldato(RigaFinCollegata&) override {}
    void AggiornaImportoSaldato(const RigaFinCollegata&) override {}
    void ImpostaIDFatturaPA(db::Connection&, int, qint64, const QString&) override {}
    bool ModificaPnCliFor(int NumReg, int Riga, int vecchio, int nuovo, bool mantieni, const QString& tipo,
                          int numDoc) override {
        chiamate << u"%1/%2 %3->%4 %5 %6%7"_s.arg(NumReg)
                        .arg(Riga)
                        .arg(vecchio)
                        .arg(nuovo)
                        .arg(mantieni ? u"T"_s : u"F"_s)
                        .arg(tipo)
                        .arg(numDoc);
        // The change is accepted but not written to the journal, so the tests judge the calls and
        // not the party stored on the entry.
        return true;
    }
};

// Common ground of the three groups of tests: an entity database of the wanted kind, two parties,
// substitute pickers and helpers that write documents with SQL. The groups without extra needs are
// mere aliases of it.
class Finestra : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        testing_app::assicuraApplicazione();
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        RunState& r = Globale::Run();
        r.UtenteCorrente.FlAdmin = true;
        r.UtenteCorrente.Nome = u"admin"_s;
        // The path lies in the run's temporary directory, so the database created next belongs to
        // this test alone.
        r.DbPath = run_.dir.filePath(u"Ditte.db"_s);
        CreazioneDatabase().Crea(TipoDatabase::Ditte, db::ConnectionOptions::sqlite(r.DbPath, true),
                                 u"Prova.2025!"_s);
        r.cnDitte = db::Connection::open(db::ConnectionOptions::sqlite(r.DbPath));
        auto p = std::make_unique<Pickers>();
        // The pickers answer from their arguments instead of opening a window. Chapter 1 is
        // described as "Spesa 1", a text the costs tab is later checked for.
        p->add(Conti::CercaPdcF, [](const QVariantMap& a) -> std::optional<QVariantMap> {
            return QVariantMap{{u"DescrizioneExt"_s, u"Spesa "_s + a.value(u"Capitolo"_s).toString()}};
        });
        p->add(Conti::CercaCdC, [](const QVariantMap& a) -> std::optional<QVariantMap> {
            return QVariantMap{{u"DescrizioneExt"_s, u"Centro "_s + a.value(u"CdC3"_s).toString()}};
        });
        Seams::setPickers(std::move(p));
        // The financial year is global and tests switch its centre options on, so it starts from a
        // default value here and is put back in TearDown.
        Globale::Esercizio() = claEsercizio();
        // Party 10 has a tax code and party 11 none; most documents below belong to 10, and 11 is
        // the party they are moved to.
        c().exec(
            u"INSERT INTO CliFor (Codice, RagSoc, CodFisc) VALUES (10, 'Rossi Srl', 'RSSMRA80A01H501U')"_s);
        c().exec(u"INSERT INTO CliFor (Codice, RagSoc) VALUES (11, 'Bianchi Spa')"_s);
    }
    // Pickers, file chooser and year are global, so what one test installs must not reach the next
    // one. This also runs when an assertion has ended the test early.
    void TearDown() override {
        Seams::setPickers(nullptr);
        Seams::setFiles(nullptr);
        Globale::Esercizio() = claEsercizio();
    }
    db::Connection& c() { return ente_->c(); }

    // Writes a header only, for either table. A null stato is the state shown as Prenotato, and
    // numRes is the number the document had in its year of origin, for a residue.
    void testa(const QString& tabella, int num, const QDate& data, const QString& descr, QVariant stato = {},
               bool chiuso = false, int anno = 2025, bool residuo = false, QVariant numRes = {},
               QVariant cliFor = {}) {
        c().exec(u"INSERT INTO "_s + tabella +
                     u" (Anno, NumReg, NumRegRes, FlResiduo, DataReg, Descrizione, FlChiuso, Stato, CliFor) "
                     u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                 {anno, num, numRes, residuo, data, descr, chiuso, stato, cliFor});
    }
    // Writes a row of a document of 2025, always open and dated 10 January. The parameter secondo
    // is the part already used: Liquidato for a commitment, Registrato for an assessment.
    void riga(const QString& tabella, int num, int prog, qint64 importo, int capitolo = 1,
              const Amount& secondo = {}, QVariant cdr = {}) {
        // The table decides the three column names and the type: 'U' with DataImp for commitments,
        // 'E' with DataAcc for assessments.
        const bool imp = tabella == u"ImpegniRighe"_s;
        c().exec(u"INSERT INTO "_s + tabella +
                     u" (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, "_s +
                     (imp ? u"DataImp, Impegnato, Liquidato"_s : u"DataAcc, Accertato, Registrato"_s) +
                     u", FlChiuso, CodCdR) VALUES (2025, ?, ?, ?, 1, 1, ?, 1, ?, ?, ?, 0, ?)"_s,
                 {num, prog, imp ? u"U"_s : u"E"_s, capitolo, QDate(2025, 1, 10), v(euro(importo)),
                  v(secondo), cdr});
    }
    // Takes the common base of the two windows and keeps the order of the list, so the comparisons
    // cover the sorting too.
    QList<int> numeri(frmImpAcc& f) {
        QList<int> n;
        for (GridRow r : f.dbgRicerca()->model().buffer().topRows()) n << r.value(u"NumReg"_s).toInt();
        return n;
    }

    // Declared first and so destroyed last: the entity and the services below are released while
    // the run state still exists.
    testing_run::RunDiProva run_;
    std::unique_ptr<prova::EnteProva> ente_;
    Servizi::InUso<ServiziTabelle> tabelle_{std::make_shared<ServiziTabelleCodici>()};
};

// --- Search, list and detail -------------------------------------------------------

using frmImpegniTest = Finestra;

TEST_P(frmImpegniTest, SearchesTheYearWithEveryFilter) {
    UseScriptedPrompt p;
    // The five records differ in the traits the filters look at: state, party, date, closed flag
    // and year. Number 5 belongs to 2024 and must never turn up.
    testa(u"Impegni"_s, 1, QDate(2025, 1, 10), u"Carta per uffici"_s);
    testa(u"Impegni"_s, 2, QDate(2025, 2, 1), u"Per l'acquisto di toner"_s, u"P"_s, false, 2025, false, {},
          10);
    testa(u"Impegni"_s, 3, QDate(2025, 2, 1), u"Servizio pulizie"_s, u"P"_s);
    testa(u"Impegni"_s, 4, QDate(2025, 3, 1), u"Chiuso"_s, {}, true);
    testa(u"Impegni"_s, 5, QDate(2024, 3, 1), u"Altro anno"_s, {}, false, 2024);
    riga(u"ImpegniRighe"_s, 1, 1, 1000, 1, euro(250));
    riga(u"ImpegniRighe"_s, 1, 2, 500);

    frmImpegni f;
    Grid* g = f.dbgRicerca();
    // Just after opening: the layout, no rows, no caption.
    EXPECT_EQ(g->model().buffer().topRowCount(), 0);
    EXPECT_TRUE(g->caption().isEmpty());
    EXPECT_EQ(f.windowTitle(), u"Impegni"_s);

    f.Toolbar_ButtonClick(u"Trova"_s);
    EXPECT_EQ(numeri(f), (QList<int>{3, 2, 1}));  // open ones, newest first, then highest number
    EXPECT_EQ(g->caption(), u"Trovati: 3 Impegni"_s);
    // The totals of each record on its second line.
    GridRow uno = g->model().buffer().topRow(2);
    EXPECT_EQ(GridBuffer::amountOf(uno.value(u"Impegnato"_s)), euro(1500));
    EXPECT_EQ(GridBuffer::amountOf(uno.value(u"Liquidato"_s)), euro(250));

    auto* numero = f.findChild<QLineEdit*>(u"txtNumReg"_s);
    auto* descrizione = f.findChild<QLineEdit*>(u"txtRicDescrizione"_s);
    auto* chiusi = f.findChild<QCheckBox*>(u"chkChiusi"_s);
    auto* stato = f.findChild<ucoStatoIA*>(u"ucoStatoIA"_s);
    // The editor has a party box of the same name, so the search goes through the filter panel
    // first.
    auto* cliFor = f.findChild<QWidget*>(u"frmRicerca"_s)->findChild<ucoCliFor*>(u"ucoCliFor"_s);
    auto* dal = f.findChild<ucoData*>(u"txtDataDal"_s);
    ASSERT_TRUE(numero && descrizione && chiusi && stato && cliFor && dal);
    EXPECT_EQ(chiusi->text(), u"Impegni chiusi"_s);
    struct Caso {
        const char* nome;
        // Sets the one filter of the case; the lambdas use the controls found above.
        std::function<void()> imposta;
        // In the order of the list, not sorted by number as the eye might expect.
        QList<int> attesi;
    };
    // The lower date is the very day of records 2 and 3, so it is inclusive; 4 is later but
    // closed. Index 0 of the state box selects the null state and finds 1, while index 1 stands
    // for "P" and finds 3 and 2.
    const Caso casi[] = {
        {"quote in the description", [&] { descrizione->setText(u"l'acquisto"_s); }, {2}},
        {"description without regard to case", [&] { descrizione->setText(u"SERVIZIO"_s); }, {3}},
        {"Prenotato is the null state", [&] { stato->combo()->setCurrentIndex(0); }, {1}},
        {"a state code", [&] { stato->combo()->setCurrentIndex(1); }, {3, 2}},
        {"0 in Numero adds nothing", [&] { numero->setText(u"0"_s); }, {3, 2, 1}},
        {"a number", [&] { numero->setText(u"2"_s); }, {2}},
        {"closed ones too", [&] { chiusi->setChecked(true); }, {4, 3, 2, 1}},
        {"from a date", [&] { dal->Text(u"01/02/2025"_s); }, {3, 2}},
        {"a party", [&] { (void)cliFor->Cerca(10); }, {2}},
    };
    // All the filters are emptied before a case sets its own, so no result depends on the case
    // before it.
    for (const Caso& k : casi) {
        numero->clear();
        descrizione->clear();
        chiusi->setChecked(false);
        stato->Clear();
        dal->Text(QString());
        cliFor->Clear();
        k.imposta();
        f.Toolbar_ButtonClick(u"Trova"_s);
        EXPECT_EQ(numeri(f), k.attesi) << k.nome;
    }
    EXPECT_TRUE(p->shown().empty()) << p->texts().join(u" | "_s).toStdString();
}

TEST_P(frmImpegniTest, CostsTabOnlyForCarriedOverRecordsWithPostings) {
    UseScriptedPrompt p;
    // Both are residues, registered in 2024 and carried into 2025 under new numbers: 20 was number
    // 9 and 21 was number 10.
    testa(u"Impegni"_s, 20, QDate(2024, 5, 1), u"Residuo con costi"_s, {}, false, 2025, true, 9);
    testa(u"Impegni"_s, 21, QDate(2024, 6, 1), u"Residuo senza costi"_s, {}, false, 2025, true, 10);
    // The posting is stored under the year and number of origin, 2024 and 9. Looking for 2025 and
    // 20 would find nothing.
    c().exec(
        u"INSERT INTO ImpAccCostiRicavi (Anno, NumReg, CodIA, FlContabilizza, NumRegPN, Importo, Tipo, "
        u"Titolo, "
        u"Categoria, Capitolo, Voce) VALUES (2024, 9, 'I', 1, 44, ?, 'U', 1, 1, 1, 1)"_s,
        {v(euro(80))});
    // The same number of an assessment is not the commitment's.
    c().exec(
        u"INSERT INTO ImpAccCostiRicavi (Anno, NumReg, CodIA, FlContabilizza) VALUES (2024, 10, 'A', 1)"_s);
    frmImpegni f;
    f.Toolbar_ButtonClick(u"Trova"_s);
    auto* tab = f.findChild<QTabWidget*>(u"tabImpegni"_s);
    ASSERT_TRUE(tab);
    Grid* g = f.dbgRicerca();
    for (GridRow r : g->model().buffer().topRows()) {
        g->setActiveCell(r);
        // The costs are loaded for the row that is active at the moment of the call, hence the
        // order of these two lines.
        f.CaricaCostiRicavi();
        const bool atteso = r.value(u"NumReg"_s).toInt() == 20;
        // The tab appears for 20 and is hidden for 21, whichever of the two comes first in the
        // list.
        EXPECT_EQ(tab->isTabVisible(3), atteso);
        if (atteso) {
            EXPECT_EQ(tab->tabText(3), u"Costi"_s);
            ASSERT_EQ(f.dbgIACR()->model().buffer().topRowCount(), 1);
            GridRow costo = f.dbgIACR()->model().buffer().topRow(0);
            EXPECT_EQ(GridBuffer::amountOf(costo.value(u"Importo"_s)), euro(80));
            // The description is not in the database: it is the answer of the picker installed in
            // SetUp, for chapter 1.
            EXPECT_EQ(costo.value(u"DesPdcF"_s), u"Spesa 1"_s);
        }
    }
    EXPECT_TRUE(p->shown().empty()) << p->texts().join(u" | "_s).toStdString();
}

TEST_P(frmImpegniTest, ReactivationRefreshesUnlessThePartyBoxHadTheFocus) {
    UseScriptedPrompt p;
    testa(u"Impegni"_s, 1, QDate(2025, 1, 10), u"Uno"_s);
    frmImpegni f;
    f.Form_Activate();  // the first activation shows the search tab, nothing searched yet
    EXPECT_EQ(f.findChild<QTabWidget*>(u"tabImpegni"_s)->currentIndex(), 0);
    EXPECT_TRUE(numeri(f).isEmpty());
    f.Toolbar_ButtonClick(u"Trova"_s);
    // Making the row active loads its record in the editor, which the next line confirms.
    f.dbgRicerca()->setActiveCell(f.dbgRicerca()->model().buffer().topRow(0));
    EXPECT_EQ(f.editor()->NumReg(), 1);
    // Added with SQL behind the window, so the caption can reach 2 only if the activation reads
    // the list again.
    testa(u"Impegni"_s, 2, QDate(2025, 1, 11), u"Due"_s);
    f.Form_Activate();
    EXPECT_EQ(f.dbgRicerca()->caption(), u"Trovati: 2 Impegni"_s);
    EXPECT_EQ(f.editor()->NumReg(), 1);  // the record shown stays selected
    // The focus event is sent straight to the box, so the window need not be on screen for it to
    // arrive.
    QFocusEvent fuoco(QEvent::FocusIn);
    QCoreApplication::sendEvent(
        f.findChild<QWidget*>(u"frmRicerca"_s)->findChild<ucoCliFor*>(u"ucoCliFor"_s)->casella(), &fuoco);
    testa(u"Impegni"_s, 3, QDate(2025, 1, 12), u"Tre"_s);
    f.Form_Activate();  // the list is not read again
    EXPECT_EQ(f.dbgRicerca()->caption(), u"Trovati: 2 Impegni"_s);
    // The explicit search reads the list whatever box had the focus, and record 3 appears.
    f.Toolbar_ButtonClick(u"Trova"_s);
    EXPECT_EQ(f.dbgRicerca()->caption(), u"Trovati: 3 Impegni"_s);
    EXPECT_TRUE(p->shown().empty()) << p->texts().join(u" | "_s).toStdString();
}

// The "Nuovo" icon itself (not only its menu) starts a new commitment; its date
// boxes show wider than a date and take one typed; a name typed in the party box
// and Enter open the registry picker with it.
TEST_P(frmImpegniTest, NewFromTheIconWithDatesAndPartyTyped) {
    UseScriptedPrompt p;
    // Receives the arguments the window passes to the picker, so the test can see which text was
    // looked for.
    QVariantMap chiesto;
    auto scelte = std::make_unique<Pickers>();
    scelte->add(Anagrafiche::FinestraCliFor, [&chiesto](const QVariantMap& a) -> std::optional<QVariantMap> {
        chiesto = a;
        return QVariantMap{
            {u"Codice"_s, 10}, {u"RagSoc"_s, u"Rossi Srl"_s}, {u"RagSocExt"_s, u"10 - Rossi Srl"_s}};
    });
    // Replaces the pickers of SetUp for this test; TearDown removes them.
    Seams::setPickers(std::move(scelte));
    frmImpegni f;
    f.show();
    f.activateWindow();
    // Keys typed below go to the widget with the focus, which needs a window that is really
    // active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    auto* tb = f.findChild<QToolBar*>(u"Toolbar"_s);
    ASSERT_NE(tb, nullptr);
    auto* nuovo = qobject_cast<QToolButton*>(tb->widgetForAction(Globale::Pulsante(tb, u"Nuovo"_s)));
    ASSERT_NE(nuovo, nullptr);
    // The click falls four pixels from the left edge, at half height.
    utente::clicca(nuovo, QPoint(4, nuovo->height() / 2));  // the icon, not the arrow of its menu
    EXPECT_EQ(f.findChild<QTabWidget*>(u"tabImpegni"_s)->currentIndex(), 1);
    // No commitment exists yet, so the number proposed is 1.
    EXPECT_EQ(f.editor()->findChild<QLineEdit*>(u"txtNumReg"_s)->text(), u"1"_s);

    // Width of the digits of a date in the window's font. The box must be wider than this, or part
    // of the date would be cut off.
    const int data = QFontMetrics(f.font()).horizontalAdvance(u"00/00/0000"_s);
    for (const char* nome : {"ucoDataReg", "ucoDataDel", "ucoDataValDa", "ucoDataValA"}) {
        SCOPED_TRACE(nome);
        auto* d = f.editor()->findChild<ucoData*>(QString::fromLatin1(nome));
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->isVisible());
        EXPECT_GT(d->casella()->width(), data);
        utente::clicca(d->casella());
        ASSERT_EQ(QApplication::focusWidget(), d->casella());
        // Selects whatever the box contains, so that the typed date replaces it instead of being
        // added to it.
        utente::premi(Qt::Key_A, Qt::ControlModifier);
        // Typed with dots and read back with slashes: the box accepts the other separator and
        // normalises it.
        utente::digita(u"15.03.2025"_s);
        EXPECT_EQ(d->Text(), u"15/03/2025"_s);
    }

    // The editor has more than one party box under this name; the one the user sees is the one
    // that is visible.
    const QList<ucoCliFor*> parti = f.editor()->findChildren<ucoCliFor*>(u"ucoCliFor"_s);
    ucoCliFor* anagrafica = nullptr;
    for (ucoCliFor* u : parti)
        if (u->isVisible()) anagrafica = u;
    ASSERT_NE(anagrafica, nullptr);
    utente::clicca(anagrafica->casella());
    utente::digita(u"Rossi"_s);
    // Before Enter the box still holds the raw text, and no party has been looked up.
    EXPECT_EQ(anagrafica->Text(), u"Rossi"_s);
    utente::premi(Qt::Key_Return);
    EXPECT_EQ(chiesto.value(u"Ricerca"_s).toString(), u"Rossi"_s);
    // The code comes from the picker's answer, and the text shown is its RagSocExt, not the bare
    // name.
    EXPECT_EQ(anagrafica->Codice, 10);
    EXPECT_EQ(anagrafica->Text(), u"10 - Rossi Srl"_s);
    EXPECT_TRUE(p->shown().empty()) << p->texts().join(u" | "_s).toStdString();
}

TEST_P(frmImpegniTest, OtherWindowsOpenOneRecordByNumber) {
    UseScriptedPrompt p;
    testa(u"Impegni"_s, 8, QDate(2025, 1, 10), u"Otto"_s);
    riga(u"ImpegniRighe"_s, 8, 1, 100);
    testa(u"Accertamenti"_s, 9, QDate(2025, 1, 10), u"Nove"_s);
    // Starts from no registered service, so the pointer read below can come only from
    // RegistraFinestreImpegni().
    Servizi::InUso<ServiziFinestraImpegni> nessuno(nullptr);
    RegistraFinestreImpegni();
    ServiziFinestraImpegni* s = Servizi::di<ServiziFinestraImpegni>();
    ASSERT_TRUE(s);
    s->ApriImpegno(8);
    s->ApriAccertamento(9);
    // The two calls give no window back, so the windows are looked for among the top-level ones of
    // the application; anything hidden or of another type is passed over.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* f = qobject_cast<frmImpAcc*>(w);
        if (!f || !f->isVisible()) continue;
        // Both windows share one class of base, and its side tells which number and which tab name
        // to expect.
        const bool impegni = f->lato().commitments;
        EXPECT_EQ(f->editor()->NumReg(), impegni ? 8 : 9);
        auto* tab = f->findChild<QTabWidget*>(impegni ? u"tabImpegni"_s : u"tabAccertamenti"_s);
        EXPECT_EQ(tab->currentIndex(), 1);
        // A window opened on one record is confined to it: the search tab is disabled and the
        // toolbar is not shown.
        EXPECT_FALSE(tab->isTabEnabled(0));
        EXPECT_FALSE(f->findChild<QToolBar*>(u"Toolbar"_s)->isVisible());
        EXPECT_EQ(f->findChild<QLineEdit*>(u"txtNumReg"_s)->text(), QString::number(impegni ? 8 : 9));
        f->close();
    }
    EXPECT_TRUE(p->shown().empty()) << p->texts().join(u" | "_s).toStdString();
}

// Two workstations hold the same record in their windows: the first saves a
// change from its own connection, the second saves its stale copy. The second is
// refused with the owner's message, the first change is kept, the second user's
// typed text stays in the box, and once the record is read again it saves.
TEST_P(frmImpegniTest, AStaleCopyFromAnotherWorkstationIsRefusedAndKeepsTheTypedText) {
    // The same story is told for both windows; the two differ in table, class and wording of the
    // refusal.
    for (const bool impegni : {true, false}) {
        SCOPED_TRACE(impegni ? "Impegni" : "Accertamenti");
        const QString tabella = impegni ? u"Impegni"_s : u"Accertamenti"_s;
        testa(tabella, 5, QDate(2025, 1, 10), u"Iniziale"_s, u"P"_s);
        // Held through the common base, which is enough for the toolbar, the list and the editor
        // used below.
        std::unique_ptr<frmImpAcc> f;
        if (impegni)
            f = std::make_unique<frmImpegni>();
        else
            f = std::make_unique<frmAccertamenti>();
        f->resize(1200, 800);
        f->show();
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        // Created after the window is up, so the messages counted are those of the story itself.
        UseScriptedPrompt p;
        auto* barra = f->findChild<QToolBar*>(u"Toolbar"_s);
        // Presses the real button of the toolbar with the mouse, so focus moves as it would for a
        // user.
        auto premi = [&](const QString& chiave) {
            utente::clicca(barra->widgetForAction(Globale::Pulsante(barra, chiave)));
        };
        premi(u"Trova"_s);
        f->dbgRicerca()->setActiveCell(f->dbgRicerca()->model().buffer().topRow(0));
        ASSERT_EQ(f->editor()->NumReg(), 5);
        auto* descrizione = f->editor()->findChild<QLineEdit*>(u"txtDescrizione"_s);
        // Selects all before typing: the new text replaces the one loaded.
        auto scrivi = [&](const QString& testo) {
            utente::clicca(descrizione);
            utente::premi(Qt::Key_A, Qt::ControlModifier);
            utente::digita(testo);
        };

        // The second user types; meanwhile the other workstation saves the same
        // record over its own connection; the second user's window is activated
        // again (a message closed, another program left) and its save is pressed.
        scrivi(u"Seconda"_s);
        // A second connection with the same options stands for the other workstation. Using c()
        // would not separate the two users.
        auto altra = db::Connection::open(c().options());
        {
            // Loads the record anew and saves it through the same document class the program uses,
            // so the stored stamp of the record moves on and the window's copy becomes stale.
            DocumentoImpAcc d(impegni ? Lato::Impegni : Lato::Accertamenti, altra.get());
            ASSERT_TRUE(d.Carica(2025, 5));
            d.Testa.Descrizione = u"Prima"_s;
            QString msg;
            ASSERT_TRUE(d.Salva(msg)) << msg.toStdString();
        }
        f->Form_Activate();
        // The activation must not load the record again over an edit in progress: "Prima" is
        // already stored, yet the box still shows "Seconda".
        EXPECT_EQ(descrizione->text(), u"Seconda"_s);
        premi(u"Salva"_s);
        ASSERT_EQ(p->shown().size(), 1u) << p->texts().join(u" | "_s).toStdString();
        const QString atteso = impegni ? u"Attenzione, l'impegno nr.5 è stato modificato da admin il "_s
                                       : u"Attenzione, l'accertamento nr.5 è stato modificato da admin il "_s;
        // Only the start and the end of the message are compared, because the moment of the change
        // stands between them.
        EXPECT_TRUE(p->last().startsWith(atteso)) << p->last().toStdString();
        EXPECT_TRUE(p->last().endsWith(u" dopo il caricamento: ricaricarlo prima di salvare."_s))
            << p->last().toStdString();
        EXPECT_EQ(c().scalar(u"SELECT Descrizione FROM "_s + tabella + u" WHERE NumReg = 5"_s).toString(),
                  u"Prima"_s);
        // The message closed, the window is active again: the typed text stays.
        f->Form_Activate();
        EXPECT_EQ(descrizione->text(), u"Seconda"_s);

        // Read again (the record chosen anew), the second user's change saves.
        premi(u"Annulla"_s);
        premi(u"Trova"_s);
        f->dbgRicerca()->setActiveCell(f->dbgRicerca()->model().buffer().topRow(0));
        // The record now comes from the database, with the first user's text and the current
        // stamp; the edit can start again from there.
        EXPECT_EQ(descrizione->text(), u"Prima"_s);
        scrivi(u"Seconda"_s);
        premi(u"Salva"_s);
        // Still the one message of the refusal: the second save has raised none.
        EXPECT_EQ(p->shown().size(), 1u) << p->texts().join(u" | "_s).toStdString();
        EXPECT_EQ(c().scalar(u"SELECT Descrizione FROM "_s + tabella + u" WHERE NumReg = 5"_s).toString(),
                  u"Seconda"_s);
        // Closed before the round for the other window begins.
        f->close();
    }
}

// The link to the server falls in the middle of the save (the server ends the
// session while the save's transaction is open): one message, nothing of the
// save kept, and the typed text stays in the box, also when the window is
// activated again as the message closes; the next "Salva" saves it.
TEST_P(frmImpegniTest, ASaveWhoseLinkFallsKeepsTheTypedTextAndSavesAtTheNextTry) {
    // The test ends a session on the server, which has no counterpart in a file database.
    if (GetParam() != DbKind::Server) GTEST_SKIP() << "the file kind has no link to lose";
    testa(u"Impegni"_s, 5, QDate(2025, 1, 10), u"Iniziale"_s, u"P"_s);
    frmImpegni f;
    f.resize(1200, 800);
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    UseScriptedPrompt p;
    auto* barra = f.findChild<QToolBar*>(u"Toolbar"_s);
    auto premi = [&](const QString& chiave) {
        utente::clicca(barra->widgetForAction(Globale::Pulsante(barra, chiave)));
    };
    premi(u"Trova"_s);
    f.dbgRicerca()->setActiveCell(f.dbgRicerca()->model().buffer().topRow(0));
    ASSERT_EQ(f.editor()->NumReg(), 5);
    auto* descrizione = f.editor()->findChild<QLineEdit*>(u"txtDescrizione"_s);
    utente::clicca(descrizione);
    utente::premi(Qt::Key_A, Qt::ControlModifier);
    utente::digita(u"Seconda"_s);

    // The server ends the session as the save writes the header.
    auto su = db::Connection::open(c().options());
    // Identifier of the server session behind the window's connection, read before the save so
    // that the other connection can end that very session.
    const qint64 pid = c().scalarInt(u"SELECT pg_backend_pid()"_s);
    bool terminata = false;
    // The function is called for the statements as they are issued, which gives the test a way
    // into the middle of the save.
    db::osservaIstruzioni([&](db::Connection& cn, const QString& sql, const QVariantList&) {
        // Acts once, on the first statement that names Impegni inside an open transaction. Reads
        // made outside a transaction are let through.
        if (terminata || cn.transactionDepth() == 0 || !sql.contains(u"Impegni"_s)) return;
        // Set before the statements on the other connection, so that if these are observed too the
        // function returns at once.
        terminata = true;
        // The termination is ordered from a session of its own, since the one being ended could
        // not report back. The outer cast turns the boolean result into a number.
        su->scalarInt(u"SELECT CAST(pg_terminate_backend(CAST(? AS INTEGER)) AS INTEGER)"_s, {pid});
        // The end of a session is not immediate. The wait is at most 100 rounds of 20 ms, about
        // two seconds, and stops as soon as the session has left the list.
        for (int i = 0; i < 100 && su->scalarInt(u"SELECT COUNT(*) FROM pg_stat_activity WHERE pid = "
                                                 "CAST(? AS INTEGER)"_s,
                                                 {pid}) > 0;
             ++i)
            QThread::msleep(20);
    });
    premi(u"Salva"_s);
    // Removed before anything else runs, because the lambda refers to variables of this test.
    db::osservaIstruzioni({});
    // Without this check the test could pass on a save that was never interrupted.
    ASSERT_TRUE(terminata);
    ASSERT_EQ(p->shown().size(), 1u) << p->texts().join(u" | "_s).toStdString();
    EXPECT_TRUE(p->last().startsWith(u"Si è verificato un errore: Connessione al server interrotta: "_s))
        << p->last().toStdString();
    // The transaction was lost with the session, so the old description is still there. The query
    // itself also shows that the connection works again.
    EXPECT_EQ(c().scalar(u"SELECT Descrizione FROM Impegni WHERE NumReg = 5"_s).toString(), u"Iniziale"_s);
    f.Form_Activate();
    EXPECT_EQ(descrizione->text(), u"Seconda"_s);

    premi(u"Salva"_s);
    // The count stays at one: the second "Salva" needs no new search and raises no message.
    EXPECT_EQ(p->shown().size(), 1u) << p->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(c().scalar(u"SELECT Descrizione FROM Impegni WHERE NumReg = 5"_s).toString(), u"Seconda"_s);
    f.close();
}

// The tests of this group run on a file and on a server database.
INSTANTIATE_TEST_SUITE_P(Kinds, frmImpegniTest, ::testing::Values(DbKind::File, DbKind::Server));

// --- Modify mode -------------------------------------------------------------------

class ModificaPN : public Finestra {
  protected:
    void SetUp() override {
        Finestra::SetUp();
        // A skip in the base does not stop this function, and without the return the inserts below
        // would run with no entity prepared.
        if (IsSkipped()) return;
        // Commitment 7 of party 10: one row of 100 on the expenditure chapter, liquidated by
        // entry 12 (its journal row on the cost account, split on two
        // cost centres of responsibility centre 1).
        testa(u"Impegni"_s, 7, QDate(2025, 1, 10), u"Sette"_s, {}, false, 2025, false, {}, 10);
        // The row of 100 is wholly liquidated, and its responsibility centre is 1.
        riga(u"ImpegniRighe"_s, 7, 1, 100, 1, euro(100), 1);
        // Chapters 1 and 2 lead to the same economic account 60/1/1, so moving between them
        // changes the financial side alone.
        for (int cap : {1, 2})
            c().exec(
                u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Mastro, "
                u"Conto, Partita) VALUES ('U', 1, 1, ?, 1, 'Spesa', 60, 1, 1)"_s,
                {cap});
        // FlMovCdC tells whether an economic account is split on cost centres: 60/1/1 is, 60/1/2
        // below is not.
        c().exec(
            u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, FlMovCdC) VALUES "
            u"(60, 1, 1, 'Costi con centri', 1)"_s);
        c().exec(
            u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, FlMovCdC) VALUES "
            u"(60, 1, 2, 'Costi senza centri', 0)"_s);
        c().exec(u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg) VALUES (2025, 12, ?)"_s,
                 {QDate(2025, 2, 1)});
        // The liquidation: entry 12 points back to row 1 of commitment 7 through AnnoI, Impegno
        // and ProgressivoI.
        c().exec(
            u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Importo, CliFor, AnnoI, Impegno, ProgressivoI, "
            u"CodCdR) VALUES (2025, 12, 1, ?, 10, 2025, 7, 1, 1)"_s,
            {v(euro(100))});
        c().exec(
            u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, FlMovFin, Tipo, "
            u"Titolo, "
            u"Categoria, Capitolo, Voce, Segno, Importo) VALUES (2025, 12, 1, 60, 1, 1, 1, 'U', 1, 1, 1, 1, "
            u"'D', ?)"_s,
            {v(euro(100))});
        // Two shares of 50 that together make the 100 of the journal row.
        for (int r : {1, 2})
            c().exec(
                u"INSERT INTO PrimaNotaCdC (Anno, NumReg, Riga, Mastro, Conto, Partita, CodCdR, Segno, "
                u"CodCdC3, Importo) VALUES (2025, 12, ?, 60, 1, 1, 1, 'D', ?, ?)"_s,
                {r, r, v(euro(50))});
        // The fixture keeps its own pointer besides the one handed over, to read the recorded
        // calls.
        pn_ = std::make_shared<GiornaleCliForDiProva>();
        // Held by pointer so that a test can withdraw the service before the fixture ends.
        uso_ = std::make_unique<Servizi::InUso<ServiziPrimaNota>>(pn_);
        ordini_ =
            std::make_unique<Servizi::InUso<ServiziOrdini>>(std::make_shared<ServiziOrdiniRegistrati>());
    }
    // The services go in the reverse order of their installation. After a skip the pointers are
    // empty, and resetting them does nothing.
    void TearDown() override {
        ordini_.reset();
        uso_.reset();
        Finestra::TearDown();
    }
    // The correction that repeats exactly what is stored for row 1. A test changes one field of
    // it, so any effect comes from that field.
    DatiModifica riga7() {
        DatiModifica d;
        d.NumReg = 7;
        d.Progressivo = 1;
        d.CliForNuovo = 10;
        d.Tipo = u"U"_s;
        d.Titolo = d.Categoria = d.Capitolo = d.Voce = 1;
        d.Mastro = 60;
        d.Conto = d.Partita = 1;
        d.CodCdR = 1;
        return d;
    }
    // What a correction may touch, in one text.
    QString stato() {
        // For the data of SetUp the result is "I10 R1/1 P1/1 C1:1/1 C2:1/1 L0". Without orders
        // there is no M part.
        QString s;
        db::Query q = c().query(u"SELECT CliFor FROM Impegni WHERE NumReg = 7"_s);
        while (q.next()) s += u"I"_s + q.text(u"CliFor"_s);
        q = c().query(u"SELECT Capitolo, CodCdR FROM ImpegniRighe"_s);
        while (q.next()) s += u" R"_s + q.text(u"Capitolo"_s) + u"/"_s + q.text(u"CodCdR"_s);
        q = c().query(u"SELECT Capitolo, Partita FROM PrimaNotaRighe"_s);
        while (q.next()) s += u" P"_s + q.text(u"Capitolo"_s) + u"/"_s + q.text(u"Partita"_s);
        // The order is fixed because two rows are joined here; without it the text could change
        // with no change in the data.
        q = c().query(u"SELECT Riga, CodCdR, Partita FROM PrimaNotaCdC ORDER BY Riga"_s);
        while (q.next())
            s += u" C"_s + q.text(u"Riga"_s) + u":"_s + q.text(u"CodCdR"_s) + u"/"_s + q.text(u"Partita"_s);
        q = c().query(u"SELECT CliFor FROM Mandati ORDER BY NumReg"_s);
        while (q.next()) s += u" M"_s + q.text(u"CliFor"_s);
        // The count of log lines is part of the text, so an unchanged state also means that
        // nothing was logged.
        s += u" L"_s + QString::number(c().scalarInt(u"SELECT COUNT(*) FROM Log"_s));
        return s;
    }
    std::shared_ptr<GiornaleCliForDiProva> pn_;
    std::unique_ptr<Servizi::InUso<ServiziPrimaNota>> uso_;
    std::unique_ptr<Servizi::InUso<ServiziOrdini>> ordini_;
};

TEST_P(ModificaPN, PartyChangeRefusedOnAnOrderPayingOtherCommitments) {
    UseScriptedPrompt p;
    // Order 5 is made out to party 10 and pays 60 for commitment 7 and 40 for commitment 8.
    // Changing its party would alter the payment of 8 too.
    c().exec(u"INSERT INTO Mandati (Anno, Serie, NumReg, DataReg, CliFor) VALUES (2025, 1, 5, ?, 10)"_s,
             {QDate(2025, 3, 1)});
    c().exec(
        u"INSERT INTO MandatiRighe (Anno, Serie, NumReg, Importo, AnnoI, Impegno, ProgressivoI) VALUES "
        u"(2025, 1, 5, ?, 2025, 7, 1), (2025, 1, 5, ?, 2025, 8, 1)"_s,
        {v(euro(60)), v(euro(40))});
    const QString prima = stato();
    ModificaImpAcc m(Lato::Impegni, c());
    // With the number and the party alone, and no row, the correction concerns the header.
    DatiModifica d;
    d.NumReg = 7;
    d.CliForNuovo = 11;
    EXPECT_FALSE(m.SalvaModifica(d));
    EXPECT_EQ(p->texts(), QStringList{u"Attenzione, l'Impegno è presente in un Mandato contenente diversi "
                                      u"Impegni/Accertamenti!\r\nImpossibile modificarlo!"_s});
    // The refusal comes before any write: no table and no log line has moved.
    EXPECT_EQ(stato(), prima);

    // An order of this commitment only follows the party, with its paying entry.
    c().exec(u"DELETE FROM MandatiRighe WHERE Impegno = 8"_s);
    c().exec(u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg) VALUES (2025, 13, ?)"_s,
             {QDate(2025, 3, 2)});
    // Entry 13 is tied to the order by AnnoM, SerieM and Mandato, not to the commitment. The
    // change has to reach it through the order.
    c().exec(
        u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Importo, CliFor, AnnoM, SerieM, Mandato) VALUES "
        u"(2025, 13, 1, ?, 10, 2025, 1, 5)"_s,
        {v(euro(60))});
    p->clear();
    pn_->chiamate.clear();
    EXPECT_TRUE(m.SalvaModifica(d));
    EXPECT_EQ(p->texts(), QStringList{u"Modifiche registrate correttamente"_s});
    EXPECT_EQ(pn_->chiamate, (QStringList{u"12/0 10->11 T 0"_s, u"13/0 10->11 T M5"_s}));
    // The log follows the order of the work: liquidating entry, payment order, its paying entry
    // and finally the commitment.
    EXPECT_EQ(m.Log,
              u"Aggiornata l'anagrafica sulla registrazione di PrimaNota nr.  12 (1)\r\n"
              u"Aggiornato il Mandato n. 5 Serie  1\r\n"
              u"Aggiornata l'anagrafica sulla registrazione di PrimaNota nr.  13 (1)\r\n"
              u"Aggiornata l'anagrafica sull'Impegno nr. 7\r\n"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT CliFor FROM Impegni WHERE NumReg = 7"_s), 11);
    // The commitment and the order are written by the correction itself, unlike the journal, whose
    // substitute here writes nothing.
    EXPECT_EQ(c().scalarInt(u"SELECT CliFor FROM Mandati WHERE NumReg = 5"_s), 11);
    db::Query log = c().query(u"SELECT Tipo, Descrizione FROM Log"_s);
    ASSERT_TRUE(log.next());
    EXPECT_EQ(log.toInt(u"Tipo"_s), 1);
    EXPECT_TRUE(log.text(u"Descrizione"_s).startsWith(u"Aggiornata l'anagrafica"_s));
}

TEST_P(ModificaPN, CentreChangeMovesOrDropsTheCostCentreRows) {
    UseScriptedPrompt p;
    // Both options of the year are on, so the centre of the correction and the cost centre shares
    // are taken into account.
    Globale::Esercizio().GestCdR = true;
    Globale::Esercizio().GestCdC = true;
    ModificaImpAcc m(Lato::Impegni, c());
    // Only the centre: the two shares of the journal row follow it.
    DatiModifica d = riga7();
    d.CodCdR = 2;
    ASSERT_TRUE(m.SalvaModifica(d)) << p->texts().join(u" | "_s).toStdString();
    // Compared with the start, the centre is 2 on the row and on both shares; chapter and economic
    // account have not moved, and one log line was added.
    EXPECT_EQ(stato(), u"I10 R1/2 P1/1 C1:2/1 C2:2/1 L1"_s);
    // The financial line of the entry is not part of stato(), so its centre is checked apart.
    EXPECT_EQ(c().scalarInt(u"SELECT CodCdR FROM PrimaNotaFin"_s), 2);
    // The party is the same, so the journal's party change must not be called.
    EXPECT_TRUE(pn_->chiamate.isEmpty());
    // To an economic account without cost centres: the shares go.
    d.CodCdR = 3;
    d.Partita = 2;
    ASSERT_TRUE(m.SalvaModifica(d)) << p->texts().join(u" | "_s).toStdString();
    // Two C parts are gone and the journal row is on account 2. The second save has added its own
    // log line.
    EXPECT_EQ(stato(), u"I10 R1/3 P1/2 L2"_s);
}

TEST_P(ModificaPN, AccountChangeRefusedWhenTheJournalRowsDoNotAddUp) {
    UseScriptedPrompt p;
    // The journal row drops to 60 while the liquidation is still of 100, so the rows to change can
    // no longer be matched by their amount.
    c().exec(u"UPDATE PrimaNotaRighe SET Importo = ?"_s, {v(euro(60))});
    const QString prima = stato();
    ModificaImpAcc m(Lato::Impegni, c());
    DatiModifica d = riga7();
    // A new chapter has to be written on the journal rows as well, which is what cannot be done
    // here.
    d.Capitolo = 2;
    EXPECT_FALSE(m.SalvaModifica(d));
    EXPECT_EQ(p->texts(), QStringList{u"Attenzione: impossibile determinare le righe da modificare sulla "
                                      u"registrazione n. 12\r\nModifica annullata!"_s});
    EXPECT_EQ(stato(), prima);
    // The centre alone is not refused for it.
    Globale::Esercizio().GestCdR = true;
    p->clear();
    // Starts again from the stored values, so that chapter 1 is back and the centre is the one
    // difference.
    d = riga7();
    d.CodCdR = 4;
    EXPECT_TRUE(m.SalvaModifica(d)) << p->texts().join(u" | "_s).toStdString();
}

TEST_P(ModificaPN, WindowChecksAvailabilityOnTheChangeOnly) {
    UseScriptedPrompt p;
    // Chapter 1 has exactly the row's amount, chapter 2 less than it.
    for (int cap : {1, 2})
        c().exec(
            u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, Importo, ImpCassa) "
            u"VALUES (2025, 'U', 1, 1, ?, 1, ?, 0)"_s,
            {cap, v(euro(cap == 1 ? 100 : 50))});
    // The argument opens the window in modify mode, which shows in its title and in the missing
    // "Nuovo".
    frmImpegni f(true);
    EXPECT_EQ(f.windowTitle(), u"Impegni (Modifica)"_s);
    EXPECT_FALSE(f.pulsante(u"Nuovo"_s)->isVisible());
    f.editor()->NumReg(7);
    Grid* e = f.editor()->griglia();
    // The first child of the header in the band of rows: row 1 of the commitment.
    GridRow riga = e->model().buffer().topRow(0).children(ucoImpAcc::Righe).first();
    e->setActiveCell(riga);
    f.Toolbar_ButtonClick(u"Modifica"_s);
    auto* tab = f.findChild<QTabWidget*>(u"tabImpegni"_s);
    // The correction has a tab of its own. While it is open the search is closed, so the record
    // cannot be changed underneath.
    EXPECT_EQ(tab->currentIndex(), 2);
    EXPECT_EQ(tab->tabText(2), u"Modifica Impegno"_s);
    EXPECT_FALSE(tab->isTabEnabled(0));
    auto* pdcF = f.findChild<ucoPdcF*>(u"ucoPdcF"_s);
    auto* pdcEP = f.findChild<ucoPdcEP*>(u"ucoPdcEP"_s);
    EXPECT_EQ(pdcEP->Partita, 1);  // the economic account tied to the row's financial one

    // The same account with nothing left available passes.
    p->answer(Answer::Yes);
    // Chapter 1 has 100 of forecast and 100 committed by this very row, so nothing is left. The
    // check must not count the row against itself when its account stays the same.
    EXPECT_TRUE(f.SalvaModifica()) << p->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(p->texts().last(), u"Modifiche registrate correttamente"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT Tipo FROM Log"_s), 1);

    // Moved to a chapter with less available than the row's amount: refused.
    riga = e->model().buffer().topRow(0).children(ucoImpAcc::Righe).first();
    e->setActiveCell(riga);
    f.Toolbar_ButtonClick(u"Modifica"_s);
    // Chapter 2 has a forecast of 50, less than the 100 of the row.
    pdcF->Capitolo = 2;
    p->clear();
    EXPECT_FALSE(f.SalvaModifica());
    ASSERT_EQ(p->texts().size(), 1);
    EXPECT_TRUE(p->texts().first().startsWith(u"Attenzione, la riga contiene errori:\r\n"_s));
    // The refused correction has left the row on chapter 1.
    EXPECT_EQ(c().scalarInt(u"SELECT Capitolo FROM ImpegniRighe"_s), 1);
    // Giving up returns to the editor and closes the correction tab behind it.
    f.ucoToolbarMod_ButtonClick(u"Annulla"_s);
    EXPECT_EQ(tab->currentIndex(), 1);
    EXPECT_FALSE(tab->isTabEnabled(2));
}

// "Modifica" pressed on the toolbar: with no row it asks for one; on the
// header row it opens the document's party for correction. The correction's
// "Salva" is off until a document is opened, and off again after "Annulla".
TEST_P(ModificaPN, ModifyOnNoRowOrOnTheHeaderRow) {
    UseScriptedPrompt p;
    frmImpegni f(true);
    f.show();
    auto* barra = f.findChild<QToolBar*>(u"Toolbar"_s);
    ASSERT_NE(barra, nullptr);
    // Goes through the real button, so a disabled or hidden one would not react as a direct call
    // would.
    const auto premi = [&](const QString& chiave) {
        utente::clicca(barra->widgetForAction(f.pulsante(chiave)));
    };
    auto* mod = f.findChild<ucoToolbar*>(u"ucoToolbarMod"_s);
    ASSERT_NE(mod, nullptr);
    // No document is open, so there is nothing a correction could be saved on.
    EXPECT_FALSE(mod->pulsante(u"Salva"_s)->isEnabled());
    auto* tab = f.findChild<QTabWidget*>(u"tabImpegni"_s);
    premi(u"Modifica"_s);
    EXPECT_EQ(p->last(), u"Selezionare una riga impegno o liquidazione!"_s);
    EXPECT_FALSE(tab->isTabEnabled(2));

    f.editor()->NumReg(7);
    Grid* e = f.editor()->griglia();
    // The top row of the editor's grid is the header of the document, above its rows.
    e->setActiveCell(e->model().buffer().topRow(0));
    p->clear();
    premi(u"Modifica"_s);
    EXPECT_TRUE(p->texts().isEmpty()) << p->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(tab->currentIndex(), 2);
    // A header has no account, so the account box is not shown. The window is on screen, which
    // makes isVisible() meaningful here.
    EXPECT_FALSE(f.findChild<ucoPdcF*>(u"ucoPdcF"_s)->isVisible());
    EXPECT_TRUE(mod->pulsante(u"Salva"_s)->isEnabled());
    // Saved with the party as it stands: the header, no row, is what is changed.
    p->answer(Answer::Yes);
    mod->premi(u"Salva"_s);
    EXPECT_EQ(p->last(), u"Modifiche registrate correttamente"_s) << p->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(tab->currentIndex(), 1);
    EXPECT_FALSE(mod->pulsante(u"Salva"_s)->isEnabled());
}

// The checks of a correction, made on the stored document before the user
// confirms: a refusal (Errore) or the row's findings (Problemi).
TEST_P(ModificaPN, TheChecksOfACorrection) {
    // The forecast is 100 on chapter 1, all taken by the row, and 50 on chapter 2. The last two
    // cases rest on these numbers.
    for (int cap : {1, 2})
        c().exec(
            u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, Importo, ImpCassa) "
            u"VALUES (2025, 'U', 1, 1, ?, 1, ?, 0)"_s,
            {cap, v(euro(cap == 1 ? 100 : 50))});
    struct Caso {
        const char* nome;
        // Spoils one thing in a correction that would otherwise pass.
        std::function<void(DatiModifica&)> cambia;
        // Whether the year manages responsibility centres during the case.
        bool centri;
        QString errore;
        QString problemi;  // its start; empty: none
    };
    const QString crLf = u"\r\n"_s;
    // In the cases that are refused, Errore is set and Problemi stays empty; a finding on the row
    // does the opposite. The case of the unchanged account expects both to be empty.
    const std::vector<Caso> casi{
        {"no financial account",
         [](DatiModifica& d) { d.Tipo.clear(); },
         false,
         u"Inserire il Piano dei Conti finanziario!"_s,
         {}},
        {"no chapter",
         [](DatiModifica& d) { d.Capitolo = 0; },
         false,
         u"Inserire il Piano dei Conti finanziario!"_s,
         {}},
        {"no economic account",
         [](DatiModifica& d) { d.Partita = 0; },
         false,
         u"Inserire il Piano dei Conti economico/patrimoniale!"_s,
         {}},
        {"no centre",
         [](DatiModifica& d) { d.CodCdR = 0; },
         true,
         {},
         u"Inserire il Centro di Responsabilità!"_s + crLf},
        {"a liquidated row without party",
         [](DatiModifica& d) { d.CliForNuovo = 0; },
         false,
         u"Inserire l'Anagrafica"_s,
         {}},
        {"a liquidated header without party",
         [](DatiModifica& d) {
             // Everything is cleared and the number alone put back, which makes it a correction of
             // the header without a party.
             d = DatiModifica{};
             d.NumReg = 7;
         },
         false,
         u"Inserire l'Anagrafica"_s,
         {}},
        {"the same account, nothing left available", [](DatiModifica&) {}, false, {}, {}},
        {"moved to a chapter with less available",
         [](DatiModifica& d) { d.Capitolo = 2; },
         false,
         {},
         u"?"_s},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        Globale::Esercizio().GestCdR = k.centri;
        // The window sends no centre while the year manages none.
        DatiModifica d = riga7();
        // With the option off, a zero centre is normal and must give no finding; the case "no
        // centre" has the option on for this reason.
        if (!k.centri) d.CodCdR = 0;
        k.cambia(d);
        ModificaImpAcc m(Lato::Impegni, c());
        // Controlla() examines the correction without saving it, so the stored data are the same
        // for all the cases.
        const ModificaImpAcc::Verifica v = m.Controlla(d);
        EXPECT_EQ(v.Errore, k.errore);
        // A question mark asks for some finding without fixing its wording; the other texts are
        // compared by their start.
        if (k.problemi == u"?"_s)
            EXPECT_FALSE(v.Problemi.isEmpty());
        else if (k.problemi.isEmpty())
            EXPECT_TRUE(v.Problemi.isEmpty()) << v.Problemi.toStdString();
        else
            EXPECT_TRUE(v.Problemi.startsWith(k.problemi)) << v.Problemi.toStdString();
    }
    Globale::Esercizio().GestCdR = false;
}

TEST_P(ModificaPN, ACorrectionOfADocumentSavedSinceItsCheckIsRefused) {
    UseScriptedPrompt p;
    ModificaImpAcc m(Lato::Impegni, c());
    DatiModifica d = riga7();
    d.Capitolo = 2;
    // The check passes and ties the object to the state of the document it has just read. The save
    // below is compared with that state.
    ASSERT_TRUE(m.Controlla(d).Errore.isEmpty());
    // Saved at another workstation after the check.
    c().exec(u"UPDATE Impegni SET Revisione = COALESCE(Revisione, 0) + 1 WHERE NumReg = 7"_s);
    // Taken after the other user's change, so it describes what the refused save must leave alone.
    const QString prima = stato();
    EXPECT_FALSE(m.SalvaModifica(d));
    ASSERT_EQ(p->texts().size(), 1);
    EXPECT_TRUE(p->texts().first().startsWith(u"Attenzione, l'impegno nr.7 è stato modificato"_s))
        << p->texts().first().toStdString();
    EXPECT_EQ(stato(), prima);
    EXPECT_EQ(c().scalarInt(u"SELECT Capitolo FROM ImpegniRighe WHERE NumReg = 7"_s), 1);
    // Checked again, it is written, and the stored stamp moves on: a copy loaded
    // before the correction is refused in its turn.
    const qint64 revisione = c().scalarInt(u"SELECT Revisione FROM Impegni WHERE NumReg = 7"_s);
    // The second check on the same object picks up the new stamp; without it the save would be
    // refused again.
    ASSERT_TRUE(m.Controlla(d).Errore.isEmpty());
    p->clear();
    ASSERT_TRUE(m.SalvaModifica(d)) << p->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(c().scalarInt(u"SELECT Capitolo FROM ImpegniRighe WHERE NumReg = 7"_s), 2);
    // Greater, not a fixed value: what matters is that an older copy no longer matches.
    EXPECT_GT(c().scalarInt(u"SELECT Revisione FROM Impegni WHERE NumReg = 7"_s), revisione);
}

TEST_P(ModificaPN, NothingChangedStillCommitsAndLogs) {
    UseScriptedPrompt p;
    ModificaImpAcc m(Lato::Impegni, c());
    // This local hides the fixture's testa() for the rest of the test.
    DatiModifica testa;
    testa.NumReg = 7;
    testa.CliForNuovo = 10;
    // Names commitment 7 with its row, entry 12 of 2025 with its line, and party 10, which the
    // liquidation already has.
    DatiLiquidazione liq{7, 1, 2025, 12, 1, 10};
    EXPECT_TRUE(m.SalvaModifica(testa));
    EXPECT_TRUE(m.SalvaModificaLiquidazione(liq));
    EXPECT_EQ(p->texts(), (QStringList{u"Modifiche registrate correttamente"_s,
                                       u"Modifiche registrate correttamente"_s}));
    // One line per save, although neither changed any data.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM Log WHERE Tipo = 1"_s), 2);
    EXPECT_TRUE(pn_->chiamate.isEmpty());
    // Without the journal's party change, a change that needs it stops with nothing done.
    uso_.reset();
    // With the first service withdrawn, this leaves the journal without any, as in a program that
    // lacks it.
    Servizi::InUso<ServiziPrimaNota> nessuno(nullptr);
    const QString prima = stato();
    // A different party is what makes the journal necessary; the same correction with party 10
    // went through above.
    liq.CliForNuovo = 11;
    p->clear();
    EXPECT_FALSE(m.SalvaModificaLiquidazione(liq));
    EXPECT_EQ(p->texts(),
              QStringList{
                  u"Modifica dell'anagrafica in prima nota: funzione non disponibile in questa versione."_s});
    // Neither data nor log have changed, so the missing service was noticed before anything was
    // kept.
    EXPECT_EQ(stato(), prima);
}

// The corrections are tested on both kinds, since they write to many tables in one go.
INSTANTIATE_TEST_SUITE_P(Kinds, ModificaPN, ::testing::Values(DbKind::File, DbKind::Server));

// --- Prints and exports ------------------------------------------------------------

using StampeImpegni = Finestra;

// Text of a PDF in its visual layout, from the external program pdftotext writing to its standard
// output. If the program cannot run the result is empty, and the checks for a wanted text fail.
// The wait is limited to a minute.
QString pdfText(const QString& pdf) {
    QProcess p;
    p.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_P(StampeImpegni, PreviewOfTheWholeCommitmentFromAnyOfItsRows) {
    UseScriptedPrompt p;
    c().exec(u"INSERT INTO TabCdR (Codice, Descrizione) VALUES (3, 'Direzione generale')"_s);
    testa(u"Impegni"_s, 7, QDate(2025, 1, 10), u"Acquisto arredi"_s, {}, false, 2025, false, {}, 10);
    // Rows of 1000 and 250, both of centre 3: the print must show their sum, 1.250,00.
    riga(u"ImpegniRighe"_s, 7, 1, 1000, 1, {}, 3);
    riga(u"ImpegniRighe"_s, 7, 2, 250, 1, {}, 3);
    testa(u"Impegni"_s, 8, QDate(2025, 1, 11), u"Altro impegno"_s);
    riga(u"ImpegniRighe"_s, 8, 1, 99);
    c().exec(u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg) VALUES (2025, 12, ?)"_s,
             {QDate(2025, 2, 1)});
    // The liquidation gives row 1 a child of its own in the editor's grid, the deepest kind of row
    // from which the print can be started.
    c().exec(
        u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Importo, AnnoI, Impegno, ProgressivoI) VALUES "
        u"(2025, 12, 1, ?, 2025, 7, 1)"_s,
        {v(euro(100))});
    frmImpegni f;
    f.editor()->NumReg(7);
    Grid* e = f.editor()->griglia();
    GridRow liq = e->model()
                      .buffer()
                      .topRow(0)
                      .children(ucoImpAcc::Righe)
                      .first()
                      .children(ucoImpAcc::PrimaNota)
                      .first();
    // The active row is a liquidation of 100, yet the print below must cover the whole commitment.
    e->setActiveCell(liq);
    QTemporaryDir dir;
    for (bool centri : {false, true}) {
        // The option is set before the print is prepared, since the choice of the layout depends
        // on it.
        Globale::Esercizio().GestCdR = centri;
        frmCRV* v = f.StampaScheda(false);
        ASSERT_TRUE(v) << p->texts().join(u" | "_s).toStdString();
        EXPECT_EQ(v->windowTitle(), u"Stampa Impegno N. 7"_s);
        const QString pdf = dir.filePath(u"impegno%1.pdf"_s.arg(centri));
        const report::RunResult r = report::EsportaPdf(v->report(), pdf);
        EXPECT_EQ(r.rows, 2);  // both rows of commitment 7, nothing of 8
        QProcess q;
        // qpdf checks the structure of the file, something the comparison of the text would not
        // notice.
        q.start(u"qpdf"_s, {u"--check"_s, pdf});
        q.waitForFinished(60000);
        EXPECT_EQ(q.exitCode(), 0);
        const QString testo = pdfText(pdf);
        EXPECT_TRUE(testo.contains(u"Impegno n. 7"_s)) << testo.toStdString();
        EXPECT_TRUE(testo.contains(u"1.250,00"_s)) << testo.toStdString();
        EXPECT_FALSE(testo.contains(u"Altro impegno"_s));
        // The description of the centre is printed when the year manages centres and is absent
        // otherwise.
        EXPECT_EQ(testo.contains(u"Direzione generale"_s), centri) << testo.toStdString();
        prova::ConfrontaPdfConAtteso(pdf, centri ? u"commitments/tests/attesi/ImpegnoConCentri.txt"_s
                                                 : u"commitments/tests/attesi/Impegno.txt"_s);
        v->close();
        // The preview is handed to the caller, who has to delete it; each round creates a new one.
        delete v;
    }
    // The assessment's layout, with its own caption.
    testa(u"Accertamenti"_s, 3, QDate(2025, 1, 10), u"Quota"_s);
    riga(u"AccertamentiRighe"_s, 3, 1, 70);
    // The other window through the same call: the caption and the layout change with the side.
    frmAccertamenti a;
    a.editor()->NumReg(3);
    frmCRV* va = a.StampaScheda(false);
    ASSERT_TRUE(va) << p->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(va->windowTitle(), u"Stampa Accertamento N. 3"_s);
    const QString pdfA = dir.filePath(u"accertamento.pdf"_s);
    (void)report::EsportaPdf(va->report(), pdfA);
    EXPECT_TRUE(pdfText(pdfA).contains(u"Accertamento n. 3"_s));
    prova::ConfrontaPdfConAtteso(pdfA, u"commitments/tests/attesi/Accertamento.txt"_s);
    delete va;
    // The PDF goes to the financial reports, not in this build.
    p->clear();
    // Asking for the PDF gives no preview and one message, so callers must be ready for a null
    // pointer.
    EXPECT_EQ(f.StampaScheda(true), nullptr);
    EXPECT_EQ(p->texts(),
              QStringList{u"Stampa PDF dell'impegno: funzione non disponibile in questa versione."_s});
}

TEST_P(StampeImpegni, WorkbookOfTheSearchOneRowPerCommitmentRow) {
    UseScriptedPrompt p;
    testa(u"Impegni"_s, 1, QDate(2025, 1, 10), u"Con due righe"_s, {}, false, 2025, false, {}, 10);
    riga(u"ImpegniRighe"_s, 1, 1, 1000);
    riga(u"ImpegniRighe"_s, 1, 2, 250);
    testa(u"Impegni"_s, 2, QDate(2025, 1, 11), u"Senza righe"_s);
    testa(u"Impegni"_s, 3, QDate(2025, 1, 12), u"Chiuso"_s, {}, true);
    frmImpegni f;
    f.Toolbar_ButtonClick(u"Excel"_s);
    // Nothing has been searched yet, so the list is empty and the export stops before asking for a
    // file.
    EXPECT_EQ(p->texts(), QStringList{u"Nessun Impegno selezionato!"_s});

    QTemporaryDir dir;
    const QString file = dir.filePath(u"impegni.xlsx"_s);
    // Installed after the empty attempt, so the path is offered to the second export alone.
    Seams::setFiles(std::make_unique<FileScelto>(file));
    f.Toolbar_ButtonClick(u"Trova"_s);
    p->clear();
    f.Toolbar_ButtonClick(u"Excel"_s);
    QString errore;
    // The workbook is read back from disk, which checks the file a user would open and not the
    // data in memory.
    const auto x = LettoreExcel::Apri(file, &errore);
    ASSERT_TRUE(x) << errore.toStdString() << p->texts().join(u" | "_s).toStdString();
    const FoglioExcel* foglio = x->foglio(u"Impegni"_s);
    ASSERT_TRUE(foglio);
    QStringList intestazioni;
    for (int i = 0; i < foglio->colonne; ++i) intestazioni << foglio->cella(0, i).testo;
    // The captions fix the column positions used below: 1 is the number, 5 the beneficiary and 23
    // the committed amount.
    EXPECT_EQ(
        intestazioni,
        (QStringList{u"Anno"_s,           u"Impegno"_s,          u"Residuo"_s,       u"Impegno Residuo"_s,
                     u"Data Reg"_s,       u"Beneficiario"_s,     u"Descrizione"_s,   u"Note"_s,
                     u"Chiuso"_s,         u"Delibera"_s,         u"Data Delibera"_s, u"Determina"_s,
                     u"Competenza Dal"_s, u"Competenza Al"_s,    u"CdR"_s,           u"CodUPB"_s,
                     u"Tipo"_s,           u"Titolo"_s,           u"Categoria"_s,     u"Capitolo"_s,
                     u"Voce"_s,           u"Descrizione Riga"_s, u"Data Riga"_s,     u"Impegnato"_s,
                     u"Liquidato"_s,      u"Ordinato"_s,         u"Pagato"_s,        u"LiquidatoPrec"_s}));
    ASSERT_EQ(foglio->righe, 4);  // captions, two rows of 1, commitment 2 once; 3 is closed
    EXPECT_EQ(foglio->cella(1, 1).numero, 1);
    EXPECT_EQ(foglio->cella(1, 5).testo, u"Rossi Srl"_s);
    // The amount must be a numeric cell; a text that looks like 1000 could not be summed in the
    // sheet.
    EXPECT_EQ(foglio->cella(1, 23).tipo, CellaExcel::Tipo::Numero);
    EXPECT_EQ(foglio->cella(1, 23).numero, 1000);
    EXPECT_EQ(foglio->cella(2, 23).numero, 250);
    EXPECT_EQ(foglio->cella(3, 1).numero, 2);
    // Commitment 2 has no rows but keeps its line, with the amount left empty and not zero.
    EXPECT_TRUE(foglio->cella(3, 23).vuota());
}

TEST_P(StampeImpegni, FeesFileOfTheSearchedAssessmentsWithTheirTotals) {
    UseScriptedPrompt p;
    // Assessment 1 has two rows, 100 and 50, with 40 already registered on the first, and the
    // state "P".
    testa(u"Accertamenti"_s, 1, QDate(2025, 1, 10), u"Quota 2025"_s, u"P"_s, false, 2025, false, {}, 10);
    riga(u"AccertamentiRighe"_s, 1, 1, 100, 1, euro(40));
    riga(u"AccertamentiRighe"_s, 1, 2, 50);
    // A residue with a null state, number 2 in 2025 and 77 in its year of origin.
    testa(u"Accertamenti"_s, 2, QDate(2024, 12, 1), u"Quota residua"_s, {}, false, 2025, true, 77, 11);
    riga(u"AccertamentiRighe"_s, 2, 1, 30);
    // Its description lacks the word searched for, so it must stay out of the file.
    testa(u"Accertamenti"_s, 3, QDate(2025, 2, 1), u"Altro"_s, {}, false, 2025, false, {}, 11);
    frmAccertamenti f;
    QTemporaryDir dir;
    const QString file = dir.filePath(u"quote.csv"_s);
    Seams::setFiles(std::make_unique<FileScelto>(file));
    // Every filter but the state: a state chosen changes nothing, the description does.
    f.findChild<ucoStatoIA*>(u"ucoStatoIA"_s)->combo()->setCurrentIndex(1);
    f.findChild<QLineEdit*>(u"txtRicDescrizione"_s)->setText(u"Quota"_s);
    // No search was run first: the export reads the filters as they stand in the boxes.
    f.EsportaQuote();
    QFile csv(file);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << p->texts().join(u" | "_s).toStdString();
    // The file is read as Latin-1 with CRLF line ends. Three lines are expected: the captions and
    // assessments 2 and 1.
    const QStringList righe = QString::fromLatin1(csv.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
    ASSERT_EQ(righe.size(), 3) << righe.join(u"\n"_s).toStdString();
    // The residue first (by registration date), under its number of origin.
    EXPECT_TRUE(righe[1].contains(u"77"_s)) << righe[1].toStdString();
    EXPECT_TRUE(righe[1].contains(u"Bianchi Spa"_s));
    EXPECT_TRUE(righe[2].contains(u"Rossi Srl"_s));
    // The total over the rows, 100 + 50 = 150, and on the next line the 40 registered.
    EXPECT_TRUE(righe[2].contains(u"150,00"_s)) << righe[2].toStdString();
    EXPECT_TRUE(righe[2].contains(u"40,00"_s));
    // As many semicolons as in the captions, so the line has the same number of fields.
    EXPECT_EQ(righe[2].count(u';'), righe[0].count(u';'));
}

// Prints and exports are also run on both kinds of database.
INSTANTIATE_TEST_SUITE_P(Kinds, StampeImpegni, ::testing::Values(DbKind::File, DbKind::Server));

}  // namespace
