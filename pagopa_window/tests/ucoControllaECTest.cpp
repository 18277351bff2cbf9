// The bank-statement page at the keyboard and mouse, offscreen: the columns
// read from the note and typed, "Avvia" on a chosen statement, a row in error
// cleared in the grid with its notes shown, "Contabilizza" handing the
// movements over to the collections posting; on either kind.

#include "charts/tests/EnteProva.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/FileDiProva.h"
#include "common/testing/InputUtente.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/ServiziDiProva.h"
#include "common/testing/TestDb.h"
#include "common/widgets/Grid.h"
#include "pagopa_window/ucoControllaEC.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Drives the statement check from the column numbers to the posting, over a database filled in
// SetUp. "Avvia" reads a CSV file, matches each movement with the stored payments by the flow
// identifier in its description, and fills the grid; "Contabilizza" then passes the movements to a
// recording service. The column numbers must be complete before the check runs, and the check must
// have run before posting is enabled.
class ucoControllaECTest : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2024);
        Globale::Run().CartellaRadice = impostazioni_.dir.path() + u'/';
        riscossioni_ = std::make_shared<testing_servizi::Riscossioni>();
        // The service is in use for as long as this object lives. The fixture keeps its own
        // pointer to it, so the test can read the requests it recorded.
        uso_ = std::make_unique<Servizi::InUso<ServiziRiscossioni>>(riscossioni_);
        // The note holds the date and amount columns but no colDescrizione, so the first "Avvia"
        // has something to refuse. DelScadute is a bare word among the tags and has to survive the
        // rewriting of the note.
        c().exec(
            u"INSERT INTO Abilitazioni (Parametro, Valore, Note) VALUES ('PagoPA', '1', "
            u"'<colData>1<colImporto>3 DelScadute')"_s);
        c().exec(u"INSERT INTO PagoPA (IdPagoPA, Tipo, Stato, DataReg, flWS) VALUES (1, 'R', 'E', ?, 0)"_s,
                 {QDate(2024, 3, 1)});
        // The first flow is paid in two parts, 100,00 + 50,00 = 150,00, and the second in one of
        // 150,00. Both flows thus have the same total, and the first one shows that payments are
        // summed by flow.
        const struct {
            int id;
            const char* flusso;
            qint64 centesimi;
        } versamenti[] = {
            {1, "FL-2024-000001", 10000}, {2, "FL-2024-000001", 5000}, {3, "FL-2024-000002", 15000}};
        for (const auto& p : versamenti)
            c().exec(
                u"INSERT INTO PagoPaVersamenti (IdPagoPaVersamento, IdPagoPA, ImportoPagato, ImportoPN, IUV, "
                u"IdentificativoFlusso, Stato, flChiuso) VALUES (?, 1, ?, 0, ?, ?, 'E', 0)"_s,
                {p.id, QVariant::fromValue(Amount::fromCents(p.centesimi).raw()), u"IUV%1"_s.arg(p.id),
                 QString::fromLatin1(p.flusso)});
        pagina_ = std::make_unique<ucoControllaEC>();
        // Counts how often the page asks for the payments to be searched again.
        pagina_->CercaVersamenti = [this] { ++ricerche_; };
        pagina_->resize(1300, 700);
        pagina_->show();
        pagina_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pagina_.get()));
    }
    void TearDown() override {
        // The page goes first, while the service and the database it uses still exist.
        pagina_.reset();
        uso_.reset();
        Seams::setFiles(nullptr);
        ente_.reset();
    }
    db::Connection& c() { return ente_->c(); }
    // Finds a child of the page by object name and type; either one being wrong gives null and a
    // failure that prints the name.
    template <class T>
    T* trova(const char* nome) {
        T* w = pagina_->findChild<T*>(QString::fromLatin1(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }

    testing_run::ImpostazioniDiProva impostazioni_;
    std::unique_ptr<prova::EnteProva> ente_;
    std::shared_ptr<testing_servizi::Riscossioni> riscossioni_;
    std::unique_ptr<Servizi::InUso<ServiziRiscossioni>> uso_;
    UseScriptedPrompt prompt_;
    std::unique_ptr<ucoControllaEC> pagina_;
    int ricerche_ = 0;
};

TEST_P(ucoControllaECTest, AStatementCheckedAndItsMovementsPosted) {
    pagina_->mnuControllaVersamentiEC_Click();
    EXPECT_EQ(trova<QLineEdit>("txtColData")->text(), u"1"_s);
    EXPECT_EQ(trova<QLineEdit>("txtColImporto")->text(), u"3"_s);
    // isHidden tells that the box itself was hidden, whatever the state of its parents.
    EXPECT_TRUE(trova<QLineEdit>("txtColProvvisorio")->isHidden());
    auto* avvia = trova<QPushButton>("cmdControllaEC");
    auto* contabilizza = trova<QPushButton>("cmdContabilizzaEC");
    // Nothing can be posted until a check has filled the grid.
    EXPECT_FALSE(contabilizza->isEnabled());

    // Without the description's column the check asks for it.
    utente::clicca(avvia);
    EXPECT_EQ(prompt_->last(), u"Occorre indicare le colonne per la verifica dei movimenti!"_s);
    utente::clicca(trova<QLineEdit>("txtColDescrizione"));
    // The box takes digits alone: the "x" is dropped and 2 remains.
    utente::digita(u"2x"_s);
    EXPECT_EQ(trova<QLineEdit>("txtColDescrizione")->text(), u"2"_s);

    QTemporaryDir dir;
    const QString file = dir.filePath(u"ec.csv"_s);
    {
        // The inner block closes the file, so its text is on disk before the page reads it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Columns 1, 2 and 3 are the date, description and amount, as set in the boxes. The first
        // movement equals its flow's 150,00; the second is one cent over.
        f.write(
            "Data;Descrizione;Importo\r\n"
            "04/03/2024;BONIFICO /URI/FL-2024-000001 TRN 1;150,00\r\n"
            "05/03/2024;BONIFICO /URI/FL-2024-000002 TRN 2;150,01\r\n");
    }
    // The page's file choice is answered with this path, without a dialog.
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(file));
    // Drops the earlier refusal, so that the next check sees messages from this run alone.
    prompt_->clear();
    utente::clicca(avvia);
    EXPECT_TRUE(prompt_->texts().isEmpty()) << prompt_->last().toStdString();
    Grid& g = *pagina_->griglia();
    ASSERT_TRUE(g.isVisible());
    const QVector<GridRow> righe = g.model().buffer().topRows();
    // The heading line of the file gives no row.
    ASSERT_EQ(righe.size(), 2);
    // Posting is enabled even though one row is still in error.
    EXPECT_TRUE(contabilizza->isEnabled());
    EXPECT_EQ(righe[1].value(u"flErr"_s).toInt(), 1);

    // The user clicks "Errato" on the movement whose amount differs and clears it with the space bar.
    const QModelIndex cella = righe[1].index(u"flErr"_s);
    g.view()->scrollTo(cella);
    QTest::mouseClick(g.view()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      g.view()->visualRect(cella).center());
    utente::attendi();
    // The space bar turns the check box from 1 to 0, and the row's note is shown at that moment.
    // It quotes the payments' total, 150,00, not the statement's 150,01.
    utente::premi(Qt::Key_Space);
    EXPECT_EQ(db::Query::integerFrom(righe[1].value(u"flErr"_s)), 0);
    EXPECT_EQ(prompt_->last(),
              u"Attenzione! L'importo del movimento è diverso dall'importo dei versamenti "
              u"€ 150,00\r\n"_s);

    // The answer has to be queued before the click, because the question is asked while the click
    // is handled.
    prompt_->answer(Answer::Yes);
    utente::clicca(contabilizza);
    // One request for each movement, not for each payment: the two payments of the first flow go
    // out together. The second movement is included because its error was cleared. Dates are
    // passed as year-month-day.
    EXPECT_EQ(riscossioni_->richieste,
              (QStringList{u"0||0|FL-2024-000001|2024-03-04||0"_s, u"0||0|FL-2024-000002|2024-03-05||0"_s}));
    // The search is asked for once, after both movements, not once for each.
    EXPECT_EQ(ricerche_, 1);
    // The typed column was kept in the note, the option word where it stood.
    EXPECT_EQ(c().scalar(u"SELECT Note FROM Abilitazioni WHERE Parametro = 'PagoPA'"_s).toString(),
              u"<colData>1<colImporto>3 DelScadute<colDescrizione>2"_s);
}

// Each test name ends with the name of its database kind.
INSTANTIATE_TEST_SUITE_P(Tipi, ucoControllaECTest, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace
