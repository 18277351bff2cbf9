// The two roles of a server installation and the reset key that only the owner
// of the catalogue reads, on the test server.

#include "common/db/OsservatoreIstruzioni.h"
#include "common/run/Errors.h"
#include "common/security/ChiaviInstallazione.h"
#include "common/security/Password.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "shell/CambioPassword.h"
#include "shell/CodiceReset.h"
#include "updater/CreazioneDatabase.h"
#include "updater/RuoliServer.h"

#include <gtest/gtest.h>
#include <QCoreApplication>

namespace {

class Ruoli : public ::testing::Test {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(DbKind::Server);
        pg_ = *testing_db::pgServer();
        const QString n = QString::number(QCoreApplication::applicationPid());
        ruoli_ = {QStringLiteral("sorvane_prop_") + n, QStringLiteral("Prop-pw'1"),
                  QStringLiteral("sorvane_prog_") + n, QStringLiteral("Prog-pw\\2"),
                  QStringLiteral("Lett-pw\"3")};
        catalogo_ = QStringLiteral("SorvaneR") + n + QStringLiteral("Ditte");
        pulisci();
    }
    void TearDown() override {
        if (!catalogo_.isEmpty()) pulisci();
    }
    void pulisci() {
        testing_db::dropServerDatabase(catalogo_);
        auto c = db::Connection::open(come(pg_.user, pg_.password, QStringLiteral("postgres")));
        for (const QString& r :
             {RuoliServer::RuoloLettura(ruoli_.programma), ruoli_.proprietario, ruoli_.programma})
            c->exec(QStringLiteral("DROP ROLE IF EXISTS \"") + r + u'"');
    }
    db::ConnectionOptions come(const QString& utente, const QString& password,
                               const QString& database) const {
        db::ConnectionOptions o = pg_;
        o.user = utente;
        o.password = password;
        o.database = database;
        return o;
    }
    db::ConnectionOptions pg_;
    RuoliServer::Ruoli ruoli_;
    QString catalogo_;
};

TEST_F(Ruoli, TheProgramsLoginWorksOnRowsOnlyAndResetsThroughTheCataloguesFunction) {
    {
        auto su = db::Connection::open(come(pg_.user, pg_.password, QStringLiteral("postgres")));
        // A superuser is never turned into one of the roles.
        EXPECT_THROW(RuoliServer::Crea(
                         *su, {pg_.user, QStringLiteral("x"), ruoli_.programma, QStringLiteral("y"), {}}),
                     InfrastructureError);
        RuoliServer::Crea(*su, ruoli_);
        RuoliServer::Crea(*su, ruoli_);  // again: the roles are brought to the same state
    }
    // The owner makes the catalogue, as the updater run does, and gives the login its rights.
    const auto proprietario = come(ruoli_.proprietario, ruoli_.passwordProprietario, catalogo_);
    CreazioneDatabase().Crea(TipoDatabase::Ditte, proprietario, QStringLiteral("Primo2024"));
    auto p = db::Connection::open(proprietario);
    EXPECT_FALSE(RuoliServer::Superutente(*p));
    RuoliServer::Applica(*p, {}, ruoli_.programma, true, false);

    auto prog = db::Connection::open(come(ruoli_.programma, ruoli_.passwordProgramma, catalogo_));
    EXPECT_FALSE(RuoliServer::Superutente(*prog));
    // Rows, yes; the reset key and the tables' shape, no.
    prog->exec(QStringLiteral("INSERT INTO Config (FlAuth196, Dati) VALUES (1, '')"));
    db::RecordWriter(*prog, QStringLiteral("Utenti"))
        .set(QStringLiteral("Utente"), QStringLiteral("ROSSI"))
        .set(QStringLiteral("Password"), Password::Hash(QStringLiteral("Dimenticata1")))
        .insert();
    EXPECT_FALSE(prog->scalar(QStringLiteral("SELECT Chiave FROM ChiaveSegreti")).toString().isEmpty());
    EXPECT_THROW(prog->scalar(QStringLiteral("SELECT Chiave FROM ChiaveReset")), InfrastructureError);
    EXPECT_THROW(prog->exec(QStringLiteral("UPDATE ChiaveReset SET Chiave = 'x'")), InfrastructureError);
    EXPECT_THROW(prog->exec(QStringLiteral("CREATE TABLE Intrusa (x INTEGER)")), InfrastructureError);
    EXPECT_THROW(prog->exec(QStringLiteral("ALTER TABLE Utenti ADD COLUMN Intrusa INTEGER")),
                 InfrastructureError);

    // The support tool reads the key as the owner; the workstation resets through the function.
    const QByteArray chiave = ChiaviInstallazione::ChiaveResetServer(*p);
    ASSERT_EQ(chiave.size(), 32);
    const QString codice =
        CodiceReset::Emetti(chiave, QStringLiteral("ROSSI"), QDateTime::currentDateTime().addSecs(-60));
    UseScriptedPrompt prompt;
    auto cambio = [&](const QString& u,
                      const std::function<QString(const QString&)>& scrivi) -> std::optional<QString> {
        if (!scrivi) return std::nullopt;  // the server kind never writes the password itself
        return CambioPassword::Cambia(
                   *prog, {u, {}, QStringLiteral("Nuova2025"), QStringLiteral("Nuova2025"), true, scrivi}) ==
                       CambioPassword::Esito::Registrata
                   ? std::optional<QString>(QStringLiteral("NUOVA2025"))
                   : std::nullopt;
    };
    prompt->type(codice);
    ASSERT_TRUE(ResetPassword::Reimposta(*prog, QStringLiteral("rossi"), cambio).has_value())
        << qPrintable(prompt->last());
    EXPECT_TRUE(Password::VerificaHash(
        QStringLiteral("nuova2025"),
        prog->scalar(QStringLiteral("SELECT Password FROM Utenti WHERE Utente = 'ROSSI'")).toString()));
    prompt->type(codice);
    EXPECT_FALSE(ResetPassword::Reimposta(*prog, QStringLiteral("rossi"), cambio).has_value());
    EXPECT_EQ(prompt->last(), QStringLiteral("Codice di attivazione già utilizzato!"));
    // The function writes only what it checked: a value that is not a hash is refused.
    EXPECT_EQ(
        prog->scalarInt(QStringLiteral("SELECT reimposta_password_con_codice('ROSSI', ?, 'chiaro', NULL)"),
                        {CodiceReset::Emetti(chiave, QStringLiteral("ROSSI"), QDateTime::currentDateTime())}),
        6);
    p.reset();
    prog.reset();
}

// The reports' reader reads the catalogue's rows, but neither the key of the
// stored passwords nor the reset key nor the users' password hashes; a second
// run of the rights keeps it so.
TEST_F(Ruoli, TheReaderCannotReadTheKeysNorThePasswordHashes) {
    {
        auto su = db::Connection::open(come(pg_.user, pg_.password, QStringLiteral("postgres")));
        RuoliServer::Crea(*su, ruoli_);
    }
    const auto proprietario = come(ruoli_.proprietario, ruoli_.passwordProprietario, catalogo_);
    CreazioneDatabase().Crea(TipoDatabase::Ditte, proprietario, QStringLiteral("Primo2024"));
    auto p = db::Connection::open(proprietario);
    for (int volta = 0; volta < 2; ++volta) RuoliServer::Applica(*p, {}, ruoli_.programma, true, false);
    db::RecordWriter(*p, QStringLiteral("Utenti"))
        .set(QStringLiteral("Utente"), QStringLiteral("ROSSI"))
        .set(QStringLiteral("Password"), Password::Hash(QStringLiteral("Segreta1")))
        .insert();
    auto lettore = db::Connection::open(
        come(RuoliServer::RuoloLettura(ruoli_.programma), ruoli_.passwordLettura, catalogo_));
    EXPECT_EQ(lettore->scalar(QStringLiteral("SELECT Utente FROM Utenti WHERE Utente = 'ROSSI'")).toString(),
              QStringLiteral("ROSSI"));
    EXPECT_NO_THROW(lettore->scalar(QStringLiteral("SELECT COUNT(*) FROM Config")));
    for (const char* vietata : {"SELECT Password FROM Utenti", "SELECT * FROM Utenti",
                                "SELECT Chiave FROM ChiaveSegreti", "SELECT Chiave FROM ChiaveReset"})
        EXPECT_THROW(lettore->scalar(QString::fromLatin1(vietata)), InfrastructureError) << vietata;
    lettore.reset();
    p.reset();
}

// The passwords reach the server hashed; the reader is a login of its own,
// member of no role (an earlier installation's membership is taken away), and a
// rerun without passwords keeps them.
TEST_F(Ruoli, PasswordsTravelHashedAndTheReaderIsALoginOfNoRole) {
    const QString lettore = RuoliServer::RuoloLettura(ruoli_.programma);
    auto su = db::Connection::open(come(pg_.user, pg_.password, QStringLiteral("postgres")));
    // As an earlier installation left them: the login could take the reader on.
    su->exec(QStringLiteral("CREATE ROLE \"%1\" LOGIN PASSWORD 'vecchia'").arg(ruoli_.programma));
    su->exec(QStringLiteral("CREATE ROLE \"%1\" NOLOGIN").arg(lettore));
    su->exec(QStringLiteral("GRANT \"%1\" TO \"%2\"").arg(lettore, ruoli_.programma));
    EXPECT_EQ(RuoliServer::Esistenti(*su, ruoli_), (QStringList{ruoli_.programma, lettore}));
    EXPECT_EQ(RuoliServer::Esistenti(*su, ruoli_, true), QStringList{ruoli_.programma});
    // That reader has no password: one must be given.
    EXPECT_THROW(
        RuoliServer::Crea(*su, {ruoli_.proprietario, ruoli_.passwordProprietario, ruoli_.programma, {}, {}}),
        InfrastructureError);
    EXPECT_TRUE(RuoliServer::Esistenti(*su, ruoli_).indexOf(ruoli_.proprietario) < 0);  // nothing made

    QStringList inviate;
    db::osservaIstruzioni([&](db::Connection&, const QString& sql, const QVariantList& valori) {
        inviate << sql;
        for (const QVariant& v : valori) inviate << v.toString();
    });
    RuoliServer::Crea(*su, ruoli_);
    db::osservaIstruzioni({});
    ASSERT_FALSE(inviate.isEmpty());
    for (const QString& t : inviate)
        for (const QString& p :
             {ruoli_.passwordProprietario, ruoli_.passwordProgramma, ruoli_.passwordLettura})
            EXPECT_FALSE(t.contains(p)) << t.toStdString();
    for (const QString& r : {ruoli_.proprietario, ruoli_.programma, lettore}) {
        EXPECT_TRUE(su->scalar(QStringLiteral("SELECT rolpassword FROM pg_authid WHERE rolname = ?"), {r})
                        .toString()
                        .startsWith(QStringLiteral("SCRAM-SHA-256$")))
            << r.toStdString();
        EXPECT_EQ(su->scalarInt(
                      QStringLiteral("SELECT COUNT(*) FROM pg_auth_members m JOIN pg_roles r ON r.rolname "
                                     "= ? WHERE m.member = r.oid OR m.roleid = r.oid"),
                      {r}),
                  0)
            << r.toStdString();
    }
    EXPECT_NO_THROW(db::Connection::open(come(lettore, ruoli_.passwordLettura, QStringLiteral("postgres"))));

    // Again without passwords: the attributes are set, the passwords stay.
    RuoliServer::Crea(*su, {ruoli_.proprietario, {}, ruoli_.programma, {}, {}});
    EXPECT_NO_THROW(
        db::Connection::open(come(ruoli_.programma, ruoli_.passwordProgramma, QStringLiteral("postgres"))));
    EXPECT_NO_THROW(db::Connection::open(come(lettore, ruoli_.passwordLettura, QStringLiteral("postgres"))));
    // A role to be made needs one.
    su->exec(QStringLiteral("DROP ROLE \"%1\"").arg(lettore));
    EXPECT_THROW(RuoliServer::Crea(*su, {ruoli_.proprietario, {}, ruoli_.programma, {}, {}}),
                 InfrastructureError);
}

}  // namespace
