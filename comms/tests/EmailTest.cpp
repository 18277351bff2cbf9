// The mail sender against a loopback SMTP server, and the error log's mail.

#include "common/net/Rete.h"
#include "common/run/Log.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "common/testing/LoopbackServers.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "common/values/Cp1252.h"
#include "comms/claEmail.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// Surroundings shared by the tests below: a temporary folder with its own settings file, a stopped
// clock and the registered mail sender. These are process-wide, so the destructor puts them back
// for the next test. Declare it first in a test, so that it is destroyed after the servers and
// objects that rely on it.
class AmbienteEmail {
  public:
    AmbienteEmail() {
        // The settings file is switched before anything is written; otherwise the next line would
        // write into whichever file was in use.
        Impostazioni::setFile(dir.filePath(QStringLiteral("Sorvane.ini")));
        Impostazioni::scrivi(QStringLiteral("Options"), QStringLiteral("DataPath"), dir.path());
        // With the clock stopped, log lines and mail bodies can be compared with the exact text
        // "15/12/2026 09:30:15".
        Seams::setClock(std::make_unique<FixedClock>(QDateTime(QDate(2026, 12, 15), QTime(9, 30, 15))));
        Comms::RegistraInvioEmail();
    }
    // The body runs before the member dir is destroyed, so the settings are detached from the
    // folder while it still exists. FlAutomatici and cnAzienda are reset here although only some
    // tests set them.
    ~AmbienteEmail() {
        InviiEmail::set(nullptr);
        Seams::setClock(nullptr);
        Globale::Run().FlAutomatici = false;
        Globale::Run().cnAzienda.reset();
        Impostazioni::setFile({});
    }
    QString errorLog() const {
        QFile f(dir.filePath(QStringLiteral("ErrorLog.txt")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QTemporaryDir dir;
};

// The stored form older versions wrote: the character 254, then every code doubled.
// The credentials of an AUTH PLAIN as the server received them: user and password.
QStringList credenziali(const std::string& authPlain) {
    // AUTH PLAIN is base64 of three fields separated by NUL: an authorization identity, often
    // empty, then user and password. A decoded "\0ordine\0pw" splits into "", "ordine" and "pw".
    // Any other number of parts gives an empty list, so the comparison fails instead of indexing
    // out of range.
    const QByteArray b = QByteArray::fromBase64(QByteArray::fromStdString(authPlain));
    const QList<QByteArray> parti = b.split('\0');
    return parti.size() == 3 ? QStringList{QString::fromUtf8(parti[1]), QString::fromUtf8(parti[2])}
                             : QStringList{};
}

// Builds the stored form of a password for the settings. In "Segreta12" the "S", code 83, becomes
// 166 and the "1", code 49, becomes 98. The test then expects the plain password at the server,
// which shows that the sender turns the stored form back.
QString formaConservata(const QString& password) {
    QString out(QChar(254));
    for (QChar c : password) out += QChar(c.unicode() * 2);
    return out;
}

}  // namespace

// In an unattended run the account comes from the MailAutomatici settings; no company connection
// is open here, so the mail cannot depend on one.
TEST(ErrorLogMail, RunAutomaticoUsaIlSuoAccount) {
    AmbienteEmail a;
    loopback::SmtpServer smtp;
    const QString s = QStringLiteral("MailAutomatici");
    Impostazioni::scrivi(s, QStringLiteral("SmtpMittente"), QStringLiteral("automatici@sorvane.example"));
    Impostazioni::scrivi(s, QStringLiteral("SmtpServer"), QStringLiteral("127.0.0.1"));
    Impostazioni::scrivi(s, QStringLiteral("SmtpUser"), QStringLiteral("servizio"));
    Impostazioni::scrivi(s, QStringLiteral("SmtpPassword"), formaConservata(QStringLiteral("Segreta12")));
    Impostazioni::scrivi(s, QStringLiteral("SmtpPorta"), smtp.port());
    Impostazioni::scrivi(s, QStringLiteral("SmtpSSL"), false);
    // This server offers no TLS: the account must let the password go in clear.
    Impostazioni::scrivi(s, QStringLiteral("SmtpInChiaro"), true);
    Globale::Run().FlAutomatici = true;

    // The arguments are the text, the recipients and the subject. Again two spaces part the
    // addresses, and two recipients must result.
    Globale::ScriviErrorLog(QStringLiteral("Ente 3 - connessione al nodo non riuscita"),
                            QStringLiteral("uno@example.it  due@example.it"),
                            QStringLiteral("Errore durante gli aggiornamenti automatici"));

    // The messages are read straight after the call: the mail has been delivered by the time
    // ScriviErrorLog returns.
    const auto messaggi = smtp.messages();
    ASSERT_EQ(messaggi.size(), 1u);
    EXPECT_EQ(messaggi[0].from, "automatici@sorvane.example");
    EXPECT_EQ(messaggi[0].to, (std::vector<std::string>{"uno@example.it", "due@example.it"}));
    EXPECT_EQ(credenziali(messaggi[0].authUser),
              (QStringList{QStringLiteral("servizio"), QStringLiteral("Segreta12")}));
    const QString dati = QString::fromStdString(messaggi[0].data);
    EXPECT_TRUE(dati.contains(QStringLiteral("Subject: Errore durante gli aggiornamenti automatici")))
        << messaggi[0].data;
    // The mail carries the same time stamp and text as the line in the log file.
    EXPECT_TRUE(
        dati.contains(QStringLiteral("15/12/2026 09:30:15 - Ente 3 - connessione al nodo non riuscita")))
        << messaggi[0].data;
    EXPECT_TRUE(a.errorLog().startsWith(QStringLiteral("15/12/2026 09:30:15 - Ente 3")));
    EXPECT_FALSE(a.errorLog().contains(QStringLiteral("Segreta12")));
}

// With FlAutomatici off, the sender's account is read from the Ente table through the connection
// held in Globale::Run().
TEST(ErrorLogMail, FuoriDalRunUsaLAccountDellEnte) {
    AmbienteEmail a;
    loopback::SmtpServer smtp;
    testing_db::ScratchDb db(DbKind::File);
    auto c = db.connect();
    c->exec(
        QStringLiteral("CREATE TABLE Ente (RagSoc TEXT, SmtpMittente TEXT, SmtpServer TEXT, SmtpUser TEXT, "
                       "SmtpPassword TEXT, SmtpPorta INTEGER, SmtpSSL INTEGER)"));
    // The port is a parameter because the loopback server's port is known only at run time. The
    // closing 0 is SmtpSSL.
    c->exec(QStringLiteral(
                "INSERT INTO Ente VALUES ('Ordine', 'ordine@example.it', '127.0.0.1', 'ordine', 'pw', ?, 0)"),
            {smtp.port()});
    // This server offers no TLS: the entity's parameter lets the password go in clear.
    c->exec(QStringLiteral("CREATE TABLE Abilitazioni (Parametro TEXT, Valore TEXT)"));
    c->exec(QStringLiteral("INSERT INTO Abilitazioni VALUES ('SmtpInChiaro', 'S')"));
    // The run state takes ownership of the connection and c is null from here on, so the tables
    // have to be filled before this line.
    Globale::Run().cnAzienda = std::move(c);

    Globale::ScriviErrorLog(QStringLiteral("Flusso rifiutato"), QStringLiteral("tesoriere@example.it"),
                            QStringLiteral("Àvviso"));
    const auto messaggi = smtp.messages();
    ASSERT_EQ(messaggi.size(), 1u);
    EXPECT_EQ(messaggi[0].from, "ordine@example.it");
    EXPECT_EQ(credenziali(messaggi[0].authUser),
              (QStringList{QStringLiteral("ordine"), QStringLiteral("pw")}));
    // A subject outside ASCII travels as an encoded word.
    EXPECT_NE(messaggi[0].data.find("Subject: =?UTF-8?B?"), std::string::npos);
}

TEST(ErrorLogMail, InvioFallitoNelRunAutomaticoFinisceNelLog) {
    AmbienteEmail a;
    // A server is started just to learn a port number and is destroyed at the end of the block.
    // Nothing listens there afterwards, so the connection is refused.
    int portaChiusa;
    {
        loopback::SmtpServer spento;
        portaChiusa = spento.port();
    }
    claEmail e;
    e.Account.Server = QStringLiteral("127.0.0.1");
    e.Account.Porta = portaChiusa;
    e.Account.Mittente = QStringLiteral("a@example.it");
    // With this flag a failed send goes to the error log and opens no window. The reason stays in
    // Errore in either case.
    e.flAggiornamentiAutomatici = true;
    UseScriptedPrompt prompt;
    EXPECT_FALSE(
        e.InviaEmailBis(QStringLiteral("b@example.it"), {}, QStringLiteral("x"), QStringLiteral("y")));
    EXPECT_TRUE(e.Errore.startsWith(QStringLiteral("Errore durante l'invio dell'email a b@example.it!\r\n")));
    EXPECT_TRUE(a.errorLog().contains(QStringLiteral("Errore durante l'invio dell'email a b@example.it!")));
    EXPECT_TRUE(prompt->shown().empty());

    // A missing attachment stops the send before it starts.
    e.flAggiornamentiAutomatici = false;
    // The attachment is looked for before any connection, so the error speaks of the attachments
    // although the port is closed too. With the flag now off, the failure is shown: the single
    // prompt counted below is this one, since the first send showed none.
    EXPECT_FALSE(e.InviaEmailBis(QStringLiteral("b@example.it"), {}, QStringLiteral("x"), QStringLiteral("y"),
                                 a.dir.filePath(QStringLiteral("manca.pdf"))));
    EXPECT_TRUE(e.Errore.startsWith(QStringLiteral("Errore durante la creazione degli allegati:")));
    EXPECT_EQ(prompt->shown().size(), 1u);
}

TEST(ErrorLogMail, TlsVerificatoConIlFileCADellInstallazione) {
    AmbienteEmail a;
    loopback::CertificatiDiProva ca;
    loopback::SmtpServer smtp(ca, true);
    Globale::Run().DbPath = a.dir.filePath(QStringLiteral("Ditte.db"));
    claEmail e;
    e.flAggiornamentiAutomatici = true;
    // The fields go by position: sender, server, user, password, port, SSL.
    e.Account = AccountEmail{QStringLiteral("ente@example.it"),
                             QStringLiteral("localhost"),
                             QStringLiteral("ente"),
                             QStringLiteral("pw"),
                             smtp.port(),
                             true};
    // The test CA is not among the system's: the peer is refused and nothing is sent.
    EXPECT_FALSE(
        e.InviaEmailBis(QStringLiteral("uno@example.it"), {}, QStringLiteral("Prova"), QStringLiteral("x")));
    EXPECT_TRUE(smtp.messages().empty());
    // The temporary QSettings writes its file when it is destroyed at the end of this statement,
    // so the value is on disk for the next send. The same claEmail then succeeds, which shows that
    // the CA file is looked up at each send and not kept from the first.
    QSettings(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat)
        .setValue(QStringLiteral("Rete/FileCA"), QString::fromStdString(ca.fileCA()));
    EXPECT_TRUE(
        e.InviaEmailBis(QStringLiteral("uno@example.it"), {}, QStringLiteral("Prova"), QStringLiteral("x")))
        << e.Errore.toStdString();
    ASSERT_EQ(smtp.messages().size(), 1u);
    EXPECT_EQ(credenziali(smtp.messages()[0].authUser),
              (QStringList{QStringLiteral("ente"), QStringLiteral("pw")}));
    // AmbienteEmail does not reset DbPath, so the test that set it clears it.
    Globale::Run().DbPath.clear();
}
