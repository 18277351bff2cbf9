// Opening the online databases on the test PostgreSQL server: the user's
// setting, or the option database naming the server in service.

#include "common/net/Rete.h"
#include "common/run/Settings.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "comms/Condivisa.h"

#include <gtest/gtest.h>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

QString testo(const db::ConnectionOptions& o) {
    return u"host="_s + o.host + u";port="_s + QString::number(o.port) + u";dbname="_s + o.database +
           u";user="_s + o.user + u";password="_s + o.password;
}

struct Online {
    testing_run::RunDiProva run;
    testing_db::ScratchDb opzioni{DbKind::Server}, servizio1{DbKind::Server}, servizio2{DbKind::Server};
    UseScriptedPrompt prompt;

    bool disponibile() const { return opzioni.available(); }
    void prepara() {
        auto c = opzioni.connect();
        c->exec(u"CREATE TABLE Z_Opzioni (Gruppo TEXT, Nome TEXT, Valore TEXT)"_s);
        servizio2.connect()->exec(u"CREATE TABLE Server2 (x INTEGER)"_s);
        QSettings ini(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat);
        ini.setValue(u"ConnessioniOnline/Opzioni"_s, testo(opzioni.options()));
        ini.setValue(u"ConnessioniOnline/FendriFormazione1"_s, testo(servizio1.options()));
        ini.setValue(u"ConnessioniOnline/FendriFormazione2"_s, testo(servizio2.options()));
    }
    void righe(const QStringList& valori) {
        auto c = opzioni.connect();
        c->exec(u"DELETE FROM Z_Opzioni"_s);
        for (const QString& v : valori)
            c->exec(u"INSERT INTO Z_Opzioni VALUES ('FPC', 'NumeroServer', ?)"_s, {v});
    }
};

}  // namespace

TEST(ApriConnessioneOnline, ServerInServizioDalleOpzioni) {
    Online o;
    if (!o.disponibile()) GTEST_SKIP() << "no PostgreSQL test server (SORVANE_PG_HOST)";
    o.prepara();
    std::unique_ptr<db::Connection> c;
    qint16 numero = 0;

    o.righe({u"2"_s});
    ASSERT_TRUE(Condivisa::ApriConnessioneOnline(0, c, numero)) << o.prompt->last().toStdString();
    EXPECT_EQ(numero, 2);
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->tableExists(u"Server2"_s));

    const QString messaggio =
        u"Attenzione: server 'fendriformazione' non previsto nella configurazione online!"_s;
    o.righe({u"3"_s});
    EXPECT_FALSE(Condivisa::ApriConnessioneOnline(0, c, numero));
    EXPECT_EQ(numero, 3);
    EXPECT_EQ(o.prompt->last(), messaggio);
    EXPECT_FALSE(c);  // never left open on the option database

    for (const QStringList& r : {QStringList{}, QStringList{u"1"_s, u"2"_s}}) {
        o.righe(r);
        numero = 7;
        o.prompt->clear();
        EXPECT_FALSE(Condivisa::ApriConnessioneOnline(0, c, numero));
        EXPECT_EQ(numero, 7);
        EXPECT_EQ(o.prompt->last(), messaggio);
    }
    // Service 2 reads no setting and has no default: the same message.
    o.righe({u"1"_s});
    EXPECT_FALSE(Condivisa::ApriConnessioneOnline(2, c, numero));
    EXPECT_EQ(o.prompt->last(), messaggio);
}

TEST(ApriConnessioneOnline, ImpostazioneDellUtente) {
    Online o;
    if (!o.disponibile()) GTEST_SKIP() << "no PostgreSQL test server (SORVANE_PG_HOST)";
    // The option database is never needed: its default names nothing that opens.
    QSettings(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat)
        .setValue(u"ConnessioniOnline/Opzioni"_s, u"host=127.0.0.1;port=1;dbname=x;user=x"_s);
    Impostazioni::scrivi(u"DBSECTION"_s, u"VelbrinoCnn"_s, testo(o.servizio1.options()));
    std::unique_ptr<db::Connection> c;
    qint16 numero = 0;
    ASSERT_TRUE(Condivisa::ApriConnessioneOnline(1, c, numero)) << o.prompt->last().toStdString();
    EXPECT_EQ(numero, -1);
    EXPECT_TRUE(c);
    // The plain text was stored again enciphered, and still opens.
    const QString memorizzato = Impostazioni::leggi(u"DBSECTION"_s, u"VelbrinoCnn"_s).toString();
    EXPECT_FALSE(memorizzato.contains(
        o.servizio1.options().password.isEmpty() ? u"dbname"_s : o.servizio1.options().password));
    EXPECT_TRUE(Condivisa::ApriConnessioneOnline(1, c, numero));

    // A setting that cannot be opened: "Errore: ...", false, the defaults not tried.
    Impostazioni::scrivi(u"DBSECTION"_s, u"VelbrinoCnn"_s, u"host=127.0.0.1;port=1;dbname=manca;user=x"_s);
    numero = 5;
    EXPECT_FALSE(Condivisa::ApriConnessioneOnline(1, c, numero));
    EXPECT_TRUE(o.prompt->last().startsWith(u"Errore: "_s)) << o.prompt->last().toStdString();
    EXPECT_EQ(numero, -1);
    EXPECT_FALSE(c);
}

// A service named by a file: its tables are reached in the schema "dbo", rows
// written through the connection are in the file, and the file is not held
// once the connection is closed (another connection writes it at once).
TEST(ApriConnessioneOnline, UnFileComeSchemaDbo) {
    testing_run::RunDiProva run;
    UseScriptedPrompt prompt;
    QTemporaryDir dir;
    const QString file = dir.filePath(u"portale.db"_s);
    db::Connection::open(db::ConnectionOptions::sqlite(file, true))
        ->exec(u"CREATE TABLE Documenti (NomeFile TEXT)"_s);
    Impostazioni::scrivi(u"DBSECTION"_s, u"FendriFormazioneCnn"_s, file);
    std::unique_ptr<db::Connection> c;
    qint16 numero = 0;
    ASSERT_TRUE(Condivisa::ApriConnessioneOnline(0, c, numero)) << prompt->last().toStdString();
    EXPECT_EQ(numero, -1);
    {
        db::Transaction t(*c);
        c->exec(u"INSERT INTO dbo.Documenti VALUES ('a.pdf')"_s);
        t.commit();
    }
    auto altra = db::Connection::open(db::ConnectionOptions::sqlite(file));
    EXPECT_EQ(altra->scalarInt(u"SELECT COUNT(*) FROM Documenti"_s), 1);
    altra->exec(u"INSERT INTO Documenti VALUES ('b.pdf')"_s);
    EXPECT_EQ(c->scalarInt(u"SELECT COUNT(*) FROM dbo.Documenti"_s), 2);
    c.reset();

    // A file that is not there is not made: the opening fails with its message.
    Impostazioni::scrivi(u"DBSECTION"_s, u"FendriFormazioneCnn"_s, dir.filePath(u"manca.db"_s));
    EXPECT_FALSE(Condivisa::ApriConnessioneOnline(0, c, numero));
    EXPECT_TRUE(prompt->last().startsWith(u"Errore: 3709 Database non trovato"_s))
        << prompt->last().toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"manca.db"_s)));
}
