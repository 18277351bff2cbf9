/*
 * Takes one database through its life on a live server: a template is built, a missing database is
 * made from it after a Yes, found without a question the second time, then dumped to a file that a
 * second backup refuses to overwrite.
 */
#include "body/ApriAzienda.h"
#include "body/tests/Supporto.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "shell/claSQLDMO.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QFileInfo>

namespace {

TEST(ServerEntity, MadeFromTheTemplateWhenItsRowIsSavedAndBackedUpByTheServerTool) {
    SORVANE_REQUIRE_KIND(DbKind::Server);
    prova::Ambiente amb;
    UseScriptedPrompt prompt;
    const db::ConnectionOptions server = *testing_db::pgServer();
    RunState& r = Globale::Run();
    r.FlSQLServer = true;
    r.SQLServerName = server.host + u':' + QString::number(server.port);
    r.SQLUser = server.user;
    r.SQLPassword = server.password;
    // The process id in both names keeps two test processes on the same server from dropping each
    // other's databases.
    const QString suffisso = QString::number(QCoreApplication::applicationPid());
    const QString modello = QStringLiteral("SorvaneModelloT") + suffisso;
    const QString nuovo = QStringLiteral("SorvaneNuovoT") + suffisso;
    // A leftover with this name would be found by ControllaDB, which would then never ask the
    // question answered below.
    testing_db::dropServerDatabase(nuovo);
    testing_db::dropServerDatabase(modello);
    db::ConnectionOptions om = server;
    om.database = modello;
    CreazioneDatabase().Crea(TipoDatabase::Modello, om);

    claSQLDMO s;
    s.NomeModello = modello;
    prompt->answer(Answer::Yes);
    // False although the answer is Yes and the database gets made; the next call, which finds it,
    // returns true.
    EXPECT_FALSE(s.ControllaDB(nuovo));
    EXPECT_EQ(prompt->texts().last(), QStringLiteral("Azienda creata su SQL Server ") + r.SQLServerName);
    prompt->clear();
    EXPECT_TRUE(s.ControllaDB(nuovo));  // exists: no question
    EXPECT_TRUE(prompt->texts().isEmpty());
    db::ConnectionOptions on = server;
    on.database = nuovo;
    EXPECT_TRUE(db::Connection::open(on)->tableExists(QStringLiteral("Ente")));

    const QString file = amb.dir.filePath(QStringLiteral("backup.dump"));
    prompt->answer(Answer::Yes);
    EXPECT_TRUE(s.CreaBackupDatabase(file, nuovo)) << prompt->texts().join(u'|').toStdString();
    EXPECT_GT(QFileInfo(file).size(), 0);
    prompt->clear();
    Globale::EseguiBackupAzienda(file, 5);
    EXPECT_EQ(prompt->texts(),
              QStringList{QStringLiteral("Attenzione, file esistente: impossibile sovrascrivere!")});

    testing_db::dropServerDatabase(nuovo);
    testing_db::dropServerDatabase(modello);
}

}  // namespace
