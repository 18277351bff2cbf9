// The notice commands of the PagoPA window offscreen, on either kind: "Avviso"
// on the list's active position shows the notice in the viewer (the logo's
// absence told once in the window's life), two chosen positions are refused, a
// body fiscal code not valid stops the notice; with the postal-account switch
// the notice and the bulletin are written as PDF and opened.
#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/render/ReportRenderer.h"
#include "common/report/frmCRV.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestoStampa.h"
#include "common/widgets/Grid.h"
#include "pagopa/MotorePagoPA.h"
#include "pagopa/claPagoPaCfg.h"
#include "pagopa/render/GeneraAvviso.h"
#include "pagopa_window/frmPagoPA.h"
#include "pagopa_window/widgets/ComandiAvviso.h"
#include "shell/Aggiornamenti.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The files the desktop was asked to open.
class Aperti : public DesktopOpener {
  public:
    // The list is borrowed, not owned. The fixture passes the address of its aperti_, which must
    // stay alive for as long as the opener can be called.
    explicit Aperti(QStringList* l) : l_(l) {}
    // Records the path and reports success without starting any program, so the command under test
    // goes on as after a real opening.
    bool open(const QString& p) override {
        l_->append(p);
        return true;
    }

  private:
    QStringList* l_;
};

// Each test calls configura, then apri, then scegli and premi. The data is one flow with two
// positions: 11, Rossi Mario, 150.00, and 12, Bianchi Anna, 0.50. Prompts, opened files and
// viewers are then read back from prompt_, aperti_ and visori.
class AvvisoPagoPAFinestra : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        Globale::Run().UtenteCorrente.Nome = u"mario"_s;
        // A file-kind installation: its key stores the passwords.
        QDir().mkpath(QFileInfo(Globale::Run().DbPath).absolutePath());
        // Opening for writing creates an empty file, which the temporary QFile closes at the end
        // of the statement. The folder has to exist first, since open does not create it.
        QFile(Globale::Run().DbPath).open(QIODevice::WriteOnly);
        Seams::setDesktop(std::make_unique<Aperti>(&aperti_));
        // The installation's reports folder, empty: the shipped layouts are used.
        Globale::Run().CartellaReport = dir_.filePath(u"Reports/"_s);
        c().exec(u"INSERT INTO PagoPA (IdPagoPA, Tipo, Stato, DataReg, flWS) VALUES (1, 'I', 'P', ?, 0)"_s,
                 {QDateTime(QDate(2025, 2, 1), QTime(0, 0))});
        // The tests count on this order in the grid: row 0 is position 11 and row 1 is position
        // 12. The two IUVs differ in the last digit only, so a file name ending in the IUV tells
        // which position was printed.
        const struct {
            int id;
            const char* iuv;
            const char* debitore;
            qint64 cent;
        } righe[] = {{11, "012506400004240", "Rossi Mario", 15000},
                     {12, "012506400004241", "Bianchi Anna", 50}};
        // Both rows share fiscal code, reason and due date, so the debtor's name is what tells the
        // notices apart in the printed text. NumeroAvviso is 001 put before the IUV, for example
        // 001012506400004240.
        for (const auto& r : righe)
            c().exec(
                u"INSERT INTO PagoPaRighe (IdPagoPaRiga, IdPagoPA, Importo, ImportoRiscosso, ImportoPN, IUV, "
                u"NumeroAvviso, CodiceFiscale, Denominazione, Causale, DataScadenza, flRiscosso, "
                u"flDaCancellare, flStornato, flPubblicato, flInviato) VALUES (?, 1, ?, 0, 0, ?, ?, "
                u"'RSSMRA80A01H501U', ?, 'Quota 2025', ?, 0, 0, 0, 0, 0)"_s,
                {r.id, QVariant::fromValue(Amount::fromCents(r.cent)), QString::fromLatin1(r.iuv),
                 u"001"_s + QString::fromLatin1(r.iuv), QString::fromLatin1(r.debitore),
                 QDateTime(QDate(2025, 3, 31), QTime(0, 0))});
    }
    // The window goes first, while the connection and the prompt it works with still exist.
    // FlDebug is global and the postal-account test leaves it on, so it is put back here for the
    // tests that follow, even when an assertion ended the test early.
    void TearDown() override {
        finestra_.reset();
        Seams::setDesktop(nullptr);
        Globale::Run().FlDebug = false;
    }
    db::Connection& c() { return ente_->c(); }

    // Saves a full configuration in which only the postal-account switch varies: false brings the
    // notice to the viewer, true has it written as PDF and opened. Save returns false on success,
    // hence ASSERT_FALSE.
    void configura(bool ccp) {
        claPagoPaCfg k;
        (void)k.Load(true, &c());
        k.PagoPaCodEnte = u"1234567"_s;
        k.PagoPaCodServizio = u"7654321"_s;
        k.PagoPaIdGestionale = u"01"_s;
        k.PagoPaApplicationCode = u"01"_s;
        k.PagoPaAuxDigit = u"0"_s;
        k.PagoPaFtpServer = u"nodo.example"_s;
        k.PagoPaFtpUser = u"ente"_s;
        k.PagoPaFtpPassword = u"pw"_s;
        k.PagoPaSFtpKey = u"chiave"_s;
        k.PagoPaCodiceSIA = u"AB123"_s;
        k.PagoPaGLN = u"8012345000005"_s;
        k.PagoPaFlCCP = ccp;
        k.PagoPaIdApplicazione = u"APP1"_s;
        ASSERT_FALSE(k.Save(&c()));
    }
    // The window on the positions-only view of positions to collect.
    frmPagoPA& apri() {
        // The authorisation factory and the engine are prepared before ImpostazioniIniziali, while
        // the body's name and fiscal code are given after it, so the values set here are the ones
        // the notices use.
        finestra_ = std::make_unique<frmPagoPA>();
        finestra_->CreaAutorizzazione = [] { return claAutorizzazione(); };
        Globale::PreparaFinestraPagoPA(finestra_->motore());
        finestra_->ImpostazioniIniziali();
        finestra_->motore().EnteDenominazione = u"Ordine di Prova"_s;
        finestra_->motore().EnteCodiceFiscale = u"80012345676"_s;
        finestra_->resize(1300, 700);
        finestra_->show();
        // A non-fatal check, because the fatal ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(finestra_.get()));
        // Both boxes are ticked before the search, so that the list holds single positions. The
        // toolbar is then set for that list, and the prompts of the opening are dropped so that
        // tests see only the messages of their own commands.
        finestra_->findChild<QCheckBox*>(u"chkSenzaRaggruppamenti"_s)->setChecked(true);
        finestra_->findChild<QCheckBox*>(u"chkPdDaIncassare"_s)->setChecked(true);
        finestra_->EseguiRicerca();
        finestra_->ImpostaToolbar();
        prompt_->clear();
        return *finestra_;
    }
    Grid* elenco() { return finestra_->findChild<Grid*>(u"dbgElenco"_s); }
    GridRow riga(int n) { return elenco()->model().rowAt(elenco()->model().index(n, 0)); }
    // The first number becomes the active row and all the numbers become the selection, so the
    // braces must not be empty. With {0, 1} row 0 is active and two rows are selected, which is
    // the case the commands refuse.
    void scegli(std::initializer_list<int> righe) {
        elenco()->setActiveCell(riga(*righe.begin()));
        QItemSelectionModel* s = elenco()->view()->selectionModel();
        // Moving the active cell may itself select something, so the selection is emptied
        // afterwards and rebuilt row by row; the Select flag adds to it without replacing what is
        // there.
        s->clearSelection();
        for (int n : righe)
            s->select(elenco()->model().index(n, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Triggers the action directly, without a mouse click. A disabled action ignores the trigger,
    // so a test then fails on the missing result and not here.
    void premi(const QString& chiave) {
        QAction* a = finestra_->pulsante(chiave);
        ASSERT_TRUE(a);
        a->trigger();
    }
    // The viewers are found as descendants of the window and add up during a test: one after the
    // first notice, two after the second, still two after a refusal.
    QList<frmCRV*> visori() { return finestra_->findChildren<frmCRV*>(); }
    // The text of what the viewer shows.
    QString testo(frmCRV* v) {
        // Each call writes over the same visore.pdf; the text is returned as a string of its own,
        // so earlier results stay valid.
        const QString file = dir_.filePath(u"visore.pdf"_s);
        report::EsportaPdf(v->report(), file);
        return prova::RighePdf(file).join(u'\n');
    }

    // Members are destroyed from the last to the first, so the window would go before the prompt
    // and the database, but after aperti_. TearDown therefore removes the window and the opener
    // beforehand.
    testing_run::RunDiProva run_;
    std::unique_ptr<prova::EnteProva> ente_;
    UseScriptedPrompt prompt_;
    std::unique_ptr<frmPagoPA> finestra_;
    QStringList aperti_;
    QTemporaryDir dir_;
};

TEST_P(AvvisoPagoPAFinestra, TheActiveRowsNoticeInTheViewerAndTheLogoToldOnce) {
    configura(false);
    frmPagoPA& f = apri();
    ASSERT_TRUE(f.pulsante(u"Avviso"_s)->isVisible());
    // The path lies in the reports folder, which is not created in this test, so the logo is
    // certainly missing.
    const QString logo = PagoPA::FileLogoEnte();
    // Row 1 is taken first so that a notice printed for the first row by default would be noticed.
    scegli({1});
    premi(u"Avviso"_s);
    ASSERT_EQ(visori().size(), 1);
    EXPECT_EQ(visori()[0]->windowTitle(), u"Avviso PagoPA"_s);
    const QString t = testo(visori()[0]);
    EXPECT_TRUE(t.contains(u"Bianchi Anna"_s)) << t.toStdString();
    EXPECT_FALSE(t.contains(u"Rossi Mario"_s));
    // The whole list is compared: the missing logo must be the only message, and it names the path
    // looked for.
    EXPECT_EQ(prompt_->texts(),
              QStringList{u"Attenzione, file contenente il logo dell'ente non trovato! ("_s + logo + u')'});
    // The second notice of the same window prints without logo silently.
    prompt_->clear();
    scegli({0});
    premi(u"Avviso"_s);
    ASSERT_EQ(visori().size(), 2);
    EXPECT_TRUE(testo(visori()[1]).contains(u"Rossi Mario"_s));
    EXPECT_TRUE(prompt_->texts().isEmpty()) << prompt_->texts().join(u'|').toStdString();

    // Two positions chosen: refused, nothing shown.
    scegli({0, 1});
    premi(u"Avviso"_s);
    EXPECT_EQ(prompt_->last(), u"Non è consentita la stampa dell'avviso multiplo!"_s);
    EXPECT_EQ(visori().size(), 2);

    // A body fiscal code that is not valid stops the notice.
    prompt_->clear();
    // Only the check digit is wrong. For 8001234567 the digits in odd places add up to 20 and the
    // doubled ones in even places to 14 (10 counts as 1, 14 as 5); 34 needs a 6 to reach 40, so
    // 80012345676 is valid and an ending in 8 is not.
    f.motore().EnteCodiceFiscale = u"80012345678"_s;
    scegli({0});
    premi(u"Avviso"_s);
    EXPECT_EQ(prompt_->texts(), QStringList{PagoPA::MessaggioCodiceFiscaleEnte()});
    EXPECT_EQ(visori().size(), 2);
    EXPECT_EQ(PagoPA::MessaggioCodiceFiscaleEnte(),
              u"Attenzione, codice fiscale dell'ente mancante o errato!"_s);
}

// Calls the generator directly with a file name. The postal-account switch is off, yet no viewer
// opens: the given path alone sends the notice to a file.
TEST_P(AvvisoPagoPAFinestra, ToAFileTheNoticeIsWrittenAndAFailedWriteIsFalse) {
    configura(false);
    frmPagoPA& f = apri();
    PagoPA::PosizioneElenco p;
    scegli({0});
    ASSERT_TRUE(PagoPA::PosizioneAttiva(*elenco(), p));
    EXPECT_EQ(p.IdPagoPaRiga, 11);
    EXPECT_EQ(p.Importo, Amount::fromCents(15000));
    const QString file = dir_.filePath(u"AvvisoPagoPA_012506400004240.pdf"_s);
    ASSERT_TRUE(PagoPA::GeneraAvvisoFinestra(f, p, file, false)) << prompt_->texts().join(u'|').toStdString();
    EXPECT_TRUE(prova::RighePdf(file).join(u'\n').contains(u"Rossi Mario"_s));
    EXPECT_TRUE(visori().isEmpty());
    prompt_->clear();
    // The folder manca does not exist, so the write must fail, and the failure shows in three
    // ways: a false result, no file and a message.
    const QString manca = dir_.filePath(u"manca/avviso.pdf"_s);
    EXPECT_FALSE(PagoPA::GeneraAvvisoFinestra(f, p, manca, false));
    EXPECT_FALSE(QFile::exists(manca));
    EXPECT_FALSE(prompt_->last().isEmpty());

    // With the body's logo in the reports folder the notice carries one picture more.
    const auto immagini = [](const QString& pdf) {
        // Needs the pdfimages program on the path. Without it the output is empty and the result
        // is -2 both times, so the comparison with one picture more fails and does not pass by
        // accident.
        QProcess q;
        q.start(u"pdfimages"_s, {u"-list"_s, pdf});
        q.waitForFinished(60000);
        // Two heading lines, then one line a picture.
        return QString::fromUtf8(q.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).size() - 2;
    };
    // Counted now, because the second notice is written over the same file.
    const int senza = immagini(file);
    QImage logo(120, 40, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    // The reports folder is created only here, as saving an image does not create folders.
    QDir().mkpath(Globale::Run().CartellaReport);
    ASSERT_TRUE(logo.save(PagoPA::FileLogoEnte(), "JPG"));
    prompt_->clear();
    ASSERT_TRUE(PagoPA::GeneraAvvisoFinestra(f, p, file, false));
    EXPECT_TRUE(prompt_->texts().isEmpty()) << prompt_->texts().join(u'|').toStdString();
    EXPECT_EQ(immagini(file), senza + 1);
}

TEST_P(AvvisoPagoPAFinestra, PostalAccountNoticeAndBulletinWrittenAndOpened) {
    configura(true);
    frmPagoPA& f = apri();
    scegli({0});
    premi(u"Avviso"_s);
    // The path is recorded when the opening is asked for, so the PDF must already be complete and
    // readable by then.
    ASSERT_EQ(aperti_.size(), 1);
    EXPECT_TRUE(aperti_[0].endsWith(u"/AvvisoPagoPA_012506400004240.pdf"_s)) << aperti_[0].toStdString();
    EXPECT_TRUE(prova::RighePdf(aperti_[0]).join(u'\n').contains(u"Rossi Mario"_s));
    EXPECT_TRUE(visori().isEmpty());
    // No logo is looked for; the log names what was sent.
    EXPECT_TRUE(prompt_->texts().isEmpty()) << prompt_->texts().join(u'|').toStdString();
    EXPECT_TRUE(f.findChild<QPlainTextEdit*>(u"txtLog"_s)
                    ->toPlainText()
                    .contains(u"CreatePdfAvviso: CodEnte=1234567 CodServizio=7654321 IUV=012506400004240 "
                              u"IdApplicazione=APP1"_s));

    // The debug switch: the test notice, written without the library's gate or a log line.
    const QString versione = Condivisa::VersioneLibreria();
    // The version is global state, so the former value is kept and put back right after the
    // command, ahead of the assertions that could end the test.
    Condivisa::setVersioneLibreria(u"1.0.1.5"_s);
    Globale::Run().FlDebug = true;
    // The log still holds the line of the first notice, which would make the check for no
    // CreatePdfAvviso line fail.
    f.findChild<QPlainTextEdit*>(u"txtLog"_s)->clear();
    // The second notice may take the same path, so the first file is removed to make the later
    // existence check prove a new write.
    QFile::remove(aperti_[0]);
    premi(u"Avviso"_s);
    Condivisa::setVersioneLibreria(versione);
    ASSERT_EQ(aperti_.size(), 2);
    EXPECT_TRUE(QFile::exists(aperti_[1]));
    EXPECT_FALSE(f.findChild<QPlainTextEdit*>(u"txtLog"_s)->toPlainText().contains(u"CreatePdfAvviso"_s));
    EXPECT_TRUE(prompt_->texts().isEmpty()) << prompt_->texts().join(u'|').toStdString();
}

TEST_P(AvvisoPagoPAFinestra, BollettinoPagoPAOfTheActivePosition) {
    configura(true);
    frmPagoPA& f = apri();
    (void)f;
    // Row 1 again, so both the file name ending in 241 and the name in the text show that the
    // active position was used.
    scegli({1});
    premi(u"Bollettino"_s);
    ASSERT_EQ(aperti_.size(), 1);
    EXPECT_TRUE(aperti_[0].endsWith(u"/BollettinoPagoPA_012506400004241.pdf"_s)) << aperti_[0].toStdString();
    const QString t = prova::RighePdf(aperti_[0]).join(u'\n');
    EXPECT_TRUE(t.contains(u"BOLLETTINO POSTALE PAGOPA"_s));
    EXPECT_TRUE(t.contains(u"Bianchi Anna"_s));
    // Two chosen: refused.
    scegli({0, 1});
    premi(u"Bollettino"_s);
    EXPECT_EQ(prompt_->last(), u"Non è consentita la stampa dell'avviso multiplo!"_s);
    // Still the one bulletin from before: the refusal comes before anything is opened.
    EXPECT_EQ(aperti_.size(), 1);
}

// The generator puts the kind in each test's name; GoogleTest accepts only letters, digits and
// underscores there, and the names must differ.
INSTANTIATE_TEST_SUITE_P(Kinds, AvvisoPagoPAFinestra, SORVANE_BOTH_KINDS,
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace
