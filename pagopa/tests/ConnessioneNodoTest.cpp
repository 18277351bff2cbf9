// The exchange area of the node through the engine's connection: upload, list,
// download and delete against the libssh peer and against OpenSSH's sshd, the
// client's error kept as last error until the next call, and the node test mode
// that goes by FTP over explicit TLS to the test server of the settings.

#include "common/net/Rete.h"
#include "common/run/RunState.h"
#include "common/run/Settings.h"
#include "common/security/Segreti.h"
#include "common/testing/PeerSsh.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/ServerFtp.h"
#include "common/testing/ServerSsh.h"
#include "pagopa/ConnessioneNodo.h"
#include "pagopa/claPagoPaCfg.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

void scrivi(const QString& file, const QByteArray& dati) {
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dati);
}

QByteArray leggi(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A run whose installation knows one host key line, with a folder for local files.
struct Ambiente : testing_run::RunDiProva {
    QTemporaryDir locale;
    UseScriptedPrompt prompt;
    explicit Ambiente(const QByteArray& rigaHost = {}) {
        const QString noti = dir.filePath(u"known_hosts"_s);
        scrivi(noti, rigaHost);
        QSettings(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat)
            .setValue(u"Rete/KnownHosts"_s, noti);
    }
    QString file(const QString& nome) const { return locale.filePath(nome); }
};

// One SFTP peer of the exchange area: its folder, port and account.
struct Peer {
    const char* nome;
    QString radice;
    int porta;
    QString utente, password, chiave;
    QByteArray rigaHost;
};

// The cycle of an exchange: upload, list, download, a refused upload whose text
// stays until the next call, delete.
void ciclo(const Peer& p) {
    SCOPED_TRACE(p.nome);
    Ambiente amb(p.rigaHost);
    QDir(p.radice).mkpath(u"Forniture/Importazione"_s);
    scrivi(amb.file(u"flusso.txt"_s), "P00001 prima riga\r\n");

    claPagoPaCfg cfg;
    cfg.PagoPaFtpServer = u"localhost"_s;
    cfg.PagoPaFtpUser = p.utente;
    cfg.PagoPaFtpPassword = p.password;
    cfg.PagoPaSFtpKey = p.chiave;
    NodoPagoPA nodo;
    ASSERT_TRUE(nodo.CaricaParametri(cfg));
    EXPECT_TRUE(nodo.Connessione.flSFTP);
    EXPECT_EQ(nodo.Connessione.Porta, 22);
    nodo.Connessione.Porta = p.porta;  // the peer listens where the system put it

    const QString remoto = u"Forniture/Importazione/flusso.txt"_s;
    ASSERT_TRUE(nodo.NodoUploadFile(amb.file(u"flusso.txt"_s), remoto)) << nodo.Connessione.UltimoErrore.toStdString();
    EXPECT_EQ(leggi(p.radice + u"/"_s + remoto), QByteArray("P00001 prima riga\r\n"));
    ASSERT_TRUE(nodo.NodoFindFiles(u"Forniture/Importazione/"_s)) << nodo.Connessione.UltimoErrore.toStdString();
    EXPECT_EQ(nodo.ElencoFileNodo, (QStringList{u"flusso.txt"_s, QString()}));
    ASSERT_TRUE(nodo.NodoDownloadFile(remoto, amb.file(u"giu.txt"_s)));
    EXPECT_EQ(leggi(amb.file(u"giu.txt"_s)), QByteArray("P00001 prima riga\r\n"));

    // An existing name is refused: false, the client's text as last error.
    EXPECT_FALSE(nodo.NodoUploadFile(amb.file(u"flusso.txt"_s), remoto));
    EXPECT_FALSE(nodo.Connessione.UltimoErrore.isEmpty());
    // The next successful call overwrites it.
    ASSERT_TRUE(nodo.NodoDeleteFile(remoto)) << nodo.Connessione.UltimoErrore.toStdString();
    EXPECT_TRUE(nodo.Connessione.UltimoErrore.isEmpty()) << nodo.Connessione.UltimoErrore.toStdString();
    EXPECT_FALSE(QFile::exists(p.radice + u"/"_s + remoto));
    nodo.Chiudi();
}

}  // namespace

TEST(ConnessioneNodo, AnExchangeCycleOverTheLibsshPeer) {
    loopback::SshServer peer("nodo", "segreta-123");
    if (!peer.pronto()) GTEST_SKIP() << peer.errore();
    ciclo({"libssh", QString::fromStdString(peer.cartella()), peer.port(), u"nodo"_s, u"segreta-123"_s, {},
           "[localhost]:" + QByteArray::number(peer.port()) + ' ' + QByteArray::fromStdString(peer.chiaveHost()) +
               '\n'});
}

TEST(ConnessioneNodo, AnExchangeCycleOverOpenSsh) {
    ServerSshReale server;
    if (!server.avviato()) GTEST_SKIP() << server.errore().toStdString();
    ciclo({"sshd", server.radice(), server.porta(), server.utente(), ServerSshReale::frase(), server.chiavePrivata(),
           server.rigaHostConosciuto(u"localhost"_s).toLatin1() + '\n'});
}

TEST(ConnessioneNodo, TheTestModeGoesByFtpOverTlsToTheTestServerOfTheSettings) {
    loopback::CertificatiDiProva ca;
    loopback::FtpServer ftp("prova", "segreta-ftp", ca);
    Ambiente amb;
    // A file-kind installation, whose key the test server's password is stored with.
    scrivi(Globale::Run().DbPath, {});
    QSettings(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat)
        .setValue(u"Rete/FileCA"_s, QString::fromStdString(ca.fileCA()));
    Impostazioni::scrivi(u"Options"_s, u"DebugPagoPA"_s, true);
    scrivi(amb.file(u"flusso.txt"_s), "P00001\r\n");

    claPagoPaCfg cfg;
    cfg.PagoPaFtpServer = u"sftp.nodo.example.invalid"_s;
    cfg.PagoPaFtpUser = u"ente"_s;
    cfg.PagoPaFtpPassword = u"pw"_s;
    cfg.PagoPaSFtpKey = u"chiave"_s;
    NodoPagoPA nodo;
    // No test account among the settings: nothing is built in, nothing connects.
    EXPECT_FALSE(nodo.CaricaParametri(cfg));
    EXPECT_TRUE(nodo.Connessione.UltimoErrore.contains(u"PagoPA/ServerTest"_s));
    EXPECT_FALSE(nodo.NodoUploadFile(amb.file(u"flusso.txt"_s), u"/Forniture/Importazione/flusso.txt"_s));
    EXPECT_EQ(ftp.accessi(), 0);

    Impostazioni::scrivi(u"PagoPA"_s, u"ServerTest"_s, u"localhost"_s);
    Impostazioni::scrivi(u"PagoPA"_s, u"UtenteTest"_s, u"prova"_s);
    Impostazioni::scrivi(u"PagoPA"_s, u"PasswordTest"_s, Segreti::CifraInstallazione(u"segreta-ftp"_s));
    ASSERT_TRUE(nodo.CaricaParametri(cfg)) << nodo.Connessione.UltimoErrore.toStdString();
    EXPECT_FALSE(nodo.Connessione.flSFTP);
    EXPECT_EQ(nodo.Connessione.Porta, 21);
    EXPECT_EQ(nodo.Connessione.Server, u"localhost"_s);
    EXPECT_EQ(nodo.Connessione.User, u"prova"_s);
    EXPECT_EQ(nodo.Connessione.Password, u"segreta-ftp"_s);
    EXPECT_TRUE(nodo.Connessione.PrivateKey.isEmpty());

    nodo.Connessione.Porta = ftp.port();  // port 21 is not the test's to take
    QDir(QString::fromStdString(ftp.cartella())).mkpath(u"Forniture/Importazione"_s);
    ASSERT_TRUE(nodo.NodoUploadFile(amb.file(u"flusso.txt"_s), u"/Forniture/Importazione/flusso.txt"_s))
        << nodo.Connessione.UltimoErrore.toStdString();
    EXPECT_GE(ftp.conta("AUTH"), 1);
    EXPECT_EQ(leggi(QString::fromStdString(ftp.cartella()) + u"/Forniture/Importazione/flusso.txt"_s),
              QByteArray("P00001\r\n"));
    ASSERT_TRUE(nodo.NodoFindFiles(u"/Forniture/Importazione/"_s)) << nodo.Connessione.UltimoErrore.toStdString();
    EXPECT_TRUE(nodo.ElencoFileNodo.contains(u"flusso.txt"_s)) << nodo.ElencoFileNodo.join(u'|').toStdString();
    nodo.Chiudi();
}
