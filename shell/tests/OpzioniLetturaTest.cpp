// The reports' reader login typed in "Opzioni di Connessione al Database" at the
// keyboard: saved with its password protected, and used for the reports'
// sessions.

#include "common/report/LettoreReport.h"
#include "common/report/Report.h"
#include "common/report/ReportLayout.h"
#include "common/run/RunState.h"
#include "common/run/Settings.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/InputUtente.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "shell/Connessioni.h"
#include "shell/frmOpzioni.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

TEST(OpzioniLettura, TheReadersPasswordTypedInTheWindowIsStoredProtectedAndOpensTheReportsSession) {
    SORVANE_REQUIRE_KIND(DbKind::Server);
    testing_app::assicuraApplicazione();
    const db::ConnectionOptions pg = *testing_db::pgServer();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString catalogo = dir.filePath(u"Database/Ditte.db"_s);
    ASSERT_TRUE(QDir().mkpath(dir.filePath(u"Database"_s)));
    {
        QFile f(catalogo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    Impostazioni::setFile(dir.filePath(u"Sorvane.ini"_s));
    // The key that protects the passwords is the test's own, not one that
    // another test running at the same time may be making.
    Impostazioni::scrivi(u"Options"_s, u"DataPath"_s, dir.filePath(u"Dati"_s));
    UseScriptedPrompt prompt;

    Globale::OpzioniConnessione o;
    o.Percorso = catalogo;
    o.FlSQLServer = true;
    o.SQLServerName = pg.host + u':' + QString::number(pg.port);
    o.SQLUser = pg.user;
    o.SQLPassword = pg.password;
    {
        frmOpzioni f(o);
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        EXPECT_EQ(f.txtSQLUserLettura->text(), u"sorvane_programma_lettura"_s);
        EXPECT_EQ(f.txtSQLPasswordLettura->echoMode(), QLineEdit::Password);
        EXPECT_EQ(f.txtSQLPasswordLettura->maxLength(), 128);
        // From the login's password box, Tab reaches the reader's boxes.
        utente::clicca(f.txtSQLPassword);
        utente::premi(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), f.txtSQLUserLettura);
        utente::premi(Qt::Key_A, Qt::ControlModifier);
        utente::digita(pg.user);
        utente::premi(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), f.txtSQLPasswordLettura);
        utente::digita(pg.password);
        utente::premi(Qt::Key_Return);
        EXPECT_FALSE(f.isVisible()) << prompt->texts().join(u'\n').toStdString();
    }
    QFile ini(Impostazioni::file());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray testo = ini.readAll();
    EXPECT_TRUE(testo.contains("SQLPasswordLettura=")) << testo.constData();
    EXPECT_FALSE(testo.contains("SQLPasswordLettura=" + pg.password.toUtf8())) << testo.constData();
    const Globale::ImpostazioniServer letto = Globale::LeggiImpostazioniServer();
    EXPECT_EQ(letto.SQLUserLettura, pg.user);
    EXPECT_EQ(letto.SQLPasswordLettura, pg.password);

    // The reports' session signs in as the reader typed.
    auto programma = db::Connection::open(pg);
    auto lettore = Globale::ApriLettore(*programma);
    ASSERT_TRUE(lettore);
    EXPECT_EQ(lettore->scalar(u"SELECT current_user"_s).toString(), pg.user);
    EXPECT_NE(lettore->scalarInt(u"SELECT pg_backend_pid()"_s),
              programma->scalarInt(u"SELECT pg_backend_pid()"_s));
    lettore.reset();
    // A print: its query reads the program's work table on the reader's session.
    programma->exec(u"CREATE TEMP TABLE TmpStampa AS SELECT CAST(pg_backend_pid() AS INTEGER) AS Num"_s);
    report::Report r(report::LayoutReader::parse(
        R"j({"source": {"sql": "SELECT Num FROM TmpStampa WHERE Num <> pg_backend_pid()"},
        "sections": [{"name": "D", "kind": "detail", "height": 5, "items": [{"value": "{TmpStampa.Num}", "x": 0}]}]})j",
        u"Lettore.json"_s));
    r.setConnection(programma.get());
    struct Nulla : report::PageSink {
        void page(const report::PageContent&) override {}
    } pagine;
    EXPECT_EQ(r.run(pagine).rows, 1);
    Impostazioni::setFile({});
    Globale::AzzeraRun();
    report::setApriLettore({});  // later tests of this program run their reports as before
}

// The reader's password refused by the server: the window stays open at that
// password box, selected, to be typed again; the login's box is left as it was.
TEST(OpzioniLettura, AReadersPasswordRefusedByTheServerIsTypedAgainInItsBox) {
    SORVANE_REQUIRE_KIND(DbKind::Server);
    testing_app::assicuraApplicazione();
    const db::ConnectionOptions pg = *testing_db::pgServer();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Impostazioni::setFile(dir.filePath(u"Sorvane.ini"_s));
    Impostazioni::scrivi(u"Options"_s, u"DataPath"_s, dir.filePath(u"Dati"_s));
    const QString catalogo = dir.filePath(u"Database/Ditte.db"_s);
    ASSERT_TRUE(QDir().mkpath(dir.filePath(u"Database"_s)));
    {
        QFile f(catalogo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    UseScriptedPrompt prompt;
    Globale::OpzioniConnessione o;
    o.Percorso = catalogo;
    o.FlSQLServer = true;
    o.SQLServerName = pg.host + u':' + QString::number(pg.port);
    o.SQLUser = pg.user;
    o.SQLPassword = pg.password;
    {
        frmOpzioni f(o);
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        utente::clicca(f.txtSQLPassword);
        utente::premi(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), f.txtSQLUserLettura);
        utente::premi(Qt::Key_A, Qt::ControlModifier);
        utente::digita(pg.user);
        utente::premi(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), f.txtSQLPasswordLettura);
        utente::digita(pg.password + u"-sbagliata"_s);
        utente::premi(Qt::Key_Return);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), f.txtSQLPasswordLettura);
        EXPECT_EQ(f.txtSQLPasswordLettura->selectionLength(), f.txtSQLPasswordLettura->text().size());
        EXPECT_EQ(f.txtSQLPassword->text(), pg.password);
        ASSERT_FALSE(prompt->shown().empty());
        EXPECT_FALSE(prompt->last().contains(u"-sbagliata"_s)) << prompt->texts().join(u'\n').toStdString();
        utente::premi(Qt::Key_Escape);
    }
    Impostazioni::setFile({});
    Globale::AzzeraRun();
}

}  // namespace
