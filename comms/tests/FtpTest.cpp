// The FTP clients against an FTP peer on loopback (plain and with AUTH TLS) and
// against a real FTP server started by the test.

#include "common/net/Rete.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/ContenutoFile.h"
#include "common/testing/LoopbackServers.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/ServerFtp.h"
#include "comms/TrasferimentoFtp.h"
#include "comms/claFTP.h"
#include "comms/tests/FileProva.h"
#include "comms/ucoFTP.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

using namespace Qt::StringLiterals;

namespace {

const QString kUtente = u"mario"_s;
const QString kPassword = u"segreta-123"_s;

QString s(const std::string& x) {
    return QString::fromStdString(x);
}

// A run with a folder for local files; the installation trusts the test CA when given.
struct AmbienteFtp : testing_run::RunDiProva {
    // Removed with everything in it when the environment goes out of scope, so downloads leave
    // nothing behind.
    QTemporaryDir locale;
    explicit AmbienteFtp(const loopback::CertificatiDiProva* ca = nullptr) {
        // The CA is entered in the installation's settings before any client exists. The QSettings
        // object is a temporary: its destruction at the end of the statement writes the value out,
        // ready for the first TLS connection to read.
        if (ca)
            QSettings(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat)
                .setValue(u"Rete/FileCA"_s, s(ca->fileCA()));
    }
    QString file(const QString& nome) const { return locale.filePath(nome); }
};

}  // namespace

// Pins down what `FindFiles` does to the caller's list. Matches replace its contents and are
// followed by one empty string, so two files give three elements. With no match the call still
// succeeds and the list stays as it was, so success alone does not mean the list is fresh.
TEST(claFTP, FindFilesRegolaDellArray) {
    AmbienteFtp amb;
    loopback::FtpServer peer(kUtente.toStdString(), kPassword.toStdString());
    const QString radice = s(peer.cartella());
    for (const char* n : {"RicevutaAccettazione_1.xml", "RicevutaAccettazione_2.xml", "altro.txt"})
        comms_prova::scriviFile(radice + u'/' + QString::fromLatin1(n), "x");
    QDir(radice).mkpath(u"vuota"_s);
    comms_prova::scriviFile(radice + u"/Ricevute/r1.xml"_s, "1");
    comms_prova::scriviFile(radice + u"/Ricevute/r2.xml"_s, "2");
    claFTP ftp;
    const int porta = peer.port();

    QStringList elenco;
    // `CheckDir` also enters the folder, and the listing that follows works there. This one has to
    // come first, to try a search that finds nothing.
    ASSERT_TRUE(ftp.CheckDir(u"127.0.0.1"_s, kUtente, kPassword, u"vuota"_s, porta))
        << ftp.UltimoErrore.toStdString();
    // A recognisable value, to tell a list left alone from one that was emptied.
    elenco = {u"del chiamante"_s};
    EXPECT_TRUE(ftp.FindFiles(u"127.0.0.1"_s, kUtente, kPassword, u"*"_s, elenco, porta));
    EXPECT_EQ(elenco, QStringList{u"del chiamante"_s});

    // Back to the root, since the patterns below are looked up in the current folder.
    ASSERT_TRUE(ftp.CheckDir(u"127.0.0.1"_s, kUtente, kPassword, u"/"_s, porta));
    EXPECT_TRUE(ftp.FindFiles(u"127.0.0.1"_s, kUtente, kPassword, u"*.*"_s, elenco, porta));
    // The folders `vuota` and `Ricevute` also sit in the root but are not in the result.
    EXPECT_EQ(elenco, (QStringList{u"RicevutaAccettazione_1.xml"_s, u"RicevutaAccettazione_2.xml"_s,
                                   u"altro.txt"_s, QString()}));
    EXPECT_TRUE(
        ftp.FindFiles(u"127.0.0.1"_s, kUtente, kPassword, u"RicevutaAccettazione_*"_s, elenco, porta));
    EXPECT_EQ(elenco,
              (QStringList{u"RicevutaAccettazione_1.xml"_s, u"RicevutaAccettazione_2.xml"_s, QString()}));
    // A pattern ending in a slash names a folder, whose files are listed without their path.
    EXPECT_TRUE(ftp.FindFiles(u"127.0.0.1"_s, kUtente, kPassword, u"/Ricevute/"_s, elenco, porta));
    EXPECT_EQ(elenco, (QStringList{u"r1.xml"_s, u"r2.xml"_s, QString()}));
    // All the calls above shared one login, since server, port and user stayed the same.
    EXPECT_EQ(peer.accessi(), 1);
}

TEST(claFTP, CheckAndChangeDir) {
    AmbienteFtp amb;
    loopback::FtpServer peer(kUtente.toStdString(), kPassword.toStdString());
    const QString radice = s(peer.cartella());
    QDir(radice).mkpath(u"x"_s);
    comms_prova::scriviFile(amb.file(u"da.txt"_s), "contenuto");
    claFTP ftp;
    const int porta = peer.port();

    // The folder already exists, so it is entered without an MKD. The upload that follows gives a
    // bare name and lands in x.
    ASSERT_TRUE(ftp.CheckAndChangeDir(u"localhost"_s, kUtente, kPassword, u"x"_s, porta))
        << ftp.UltimoErrore.toStdString();
    EXPECT_EQ(peer.conta("MKD"), 0);
    EXPECT_EQ(ftp.RemoteDir, u"x"_s);
    ASSERT_TRUE(ftp.UploadFile(u"localhost"_s, kUtente, kPassword, amb.file(u"da.txt"_s), u"a.txt"_s, porta));
    EXPECT_EQ(testing_file::contenuto(radice + u"/x/a.txt"_s), QByteArray("contenuto"));

    // A missing folder is made once; a name differing only in case is another one.
    ASSERT_TRUE(ftp.CheckAndChangeDir(u"localhost"_s, kUtente, kPassword, u"nuova"_s, porta));
    EXPECT_EQ(peer.conta("MKD"), 1);
    // The new folder is made inside x, the current folder at that moment, and not in the root.
    EXPECT_TRUE(QFileInfo(radice + u"/x/nuova"_s).isDir());
    // Without going back to the root, X would be made inside x/nuova and would never be compared
    // with x.
    ASSERT_TRUE(ftp.CheckDir(u"localhost"_s, kUtente, kPassword, u"/"_s, porta));
    ASSERT_TRUE(ftp.CheckAndChangeDir(u"localhost"_s, kUtente, kPassword, u"X"_s, porta));
    EXPECT_EQ(peer.conta("MKD"), 2);
    EXPECT_EQ(ftp.RemoteDir, u"X"_s);
    // A folder that cannot be entered leaves the current one.
    EXPECT_FALSE(ftp.CheckDir(u"localhost"_s, kUtente, kPassword, u"manca"_s, porta));
    // The error text is the server's reply with its code, and the refused folder does not replace
    // X in `RemoteDir`.
    EXPECT_EQ(ftp.UltimoErrore, u"550 Cartella inesistente"_s);
    EXPECT_EQ(ftp.RemoteDir, u"X"_s);
}

TEST(claFTP, UnaConnessionePerServerPortaEUtente) {
    AmbienteFtp amb;
    loopback::FtpServer peer(kUtente.toStdString(), kPassword.toStdString());
    QStringList elenco;
    claFTP ftp;
    const int porta = peer.port();

    // The server name is compared without regard to case: LOCALHOST and localhost share one
    // connection, so there is one login and no QUIT.
    ASSERT_TRUE(ftp.FindFiles(u"LOCALHOST"_s, kUtente, kPassword, u"*"_s, elenco, porta));
    ASSERT_TRUE(ftp.FindFiles(u"localhost"_s, kUtente, kPassword, u"*"_s, elenco, porta));
    EXPECT_EQ(peer.accessi(), 1);
    EXPECT_EQ(peer.conta("QUIT"), 0);

    // Another server name: the first connection is closed, a new login made.
    ASSERT_TRUE(ftp.FindFiles(u"127.0.0.1"_s, kUtente, kPassword, u"*"_s, elenco, porta));
    EXPECT_EQ(peer.accessi(), 2);
    EXPECT_EQ(peer.conta("QUIT"), 1);

    // The same server with another user logs in anew (and is refused here).
    UseScriptedPrompt prompt;
    EXPECT_FALSE(ftp.FindFiles(u"127.0.0.1"_s, u"luigi"_s, kPassword, u"*"_s, elenco, porta));
    EXPECT_EQ(peer.conta("USER"), 3);
    EXPECT_EQ(ftp.UltimoErrore, u"530 Accesso negato"_s);
    EXPECT_FALSE(ftp.Connected());
    // Disconnecting is allowed when no connection is open, and it leaves `RemoteDir` empty.
    ftp.Disconnect();
    EXPECT_TRUE(ftp.RemoteDir.isEmpty());
}

TEST(claFTP, ConnessioneFallita) {
    AmbienteFtp amb;
    UseScriptedPrompt prompt;
    int chiusa;
    {
        // A server is started only to learn a free port. It is gone at the end of the block, so
        // nothing should be listening there when the client tries it.
        loopback::FtpServer spento("u", "p");
        chiusa = spento.port();
    }
    claFTP ftp;
    EXPECT_FALSE(ftp.InitFtp(u"127.0.0.1"_s, kUtente, kPassword, chiusa));
    // A failed connection shows exactly one critical message, made of a fixed prefix and the text
    // kept in `UltimoErrore`.
    ASSERT_EQ(prompt->shown().size(), 1u);
    EXPECT_EQ(prompt->shown()[0].icon, Icon::Critical);
    EXPECT_EQ(prompt->last(), u"Errore durante la connessione FTP: "_s + ftp.UltimoErrore);
    EXPECT_FALSE(ftp.UltimoErrore.isEmpty());
    EXPECT_FALSE(ftp.UltimoErrore.contains(kPassword));

    // The vendor's internal server fails silently and keeps the last error.
    Impostazioni::scrivi(u"FTP"_s, u"ServerInterno"_s, u"127.0.0"_s);
    ftp.Errore(u"prima"_s);
    EXPECT_FALSE(ftp.InitFtp(u"127.0.0.1"_s, kUtente, kPassword, chiusa));
    EXPECT_EQ(prompt->shown().size(), 1u);
    EXPECT_EQ(ftp.UltimoErrore, u"prima"_s);

    // A wrong password is a failed connection too; the password is never in the text.
    loopback::FtpServer peer(kUtente.toStdString(), kPassword.toStdString());
    // The internal server setting is still in force, but "localhost" does not match "127.0.0", so
    // this failure is shown and the count rises to two.
    EXPECT_FALSE(ftp.InitFtp(u"localhost"_s, kUtente, u"sbagliata-999"_s, peer.port()));
    EXPECT_EQ(ftp.UltimoErrore, u"530 Accesso negato"_s);
    EXPECT_EQ(prompt->shown().size(), 2u);
    EXPECT_FALSE(prompt->last().contains(u"sbagliata-999"_s));
}

TEST(claFTP, AuthTlsConCaDiProva) {
    loopback::CertificatiDiProva ca;
    AmbienteFtp amb(&ca);
    loopback::FtpServer peer(kUtente.toStdString(), kPassword.toStdString(), ca);
    // A payload in which a lost, repeated or swapped block shows up. `i * 7` alone would repeat
    // every 256 bytes, but `i / 251` adds one more every 251 bytes: byte 251 is 1757 + 1 = 1758,
    // stored as 222. Over this length every byte value occurs, line breaks included, so a text
    // mode transfer would alter the data.
    QByteArray dati(300000, '\0');
    for (int i = 0; i < dati.size(); ++i) dati[i] = char(i * 7 + i / 251);
    comms_prova::scriviFile(amb.file(u"su.bin"_s), dati);
    claFTP ftp;
    // Set before the first call, because that call opens the connection.
    ftp.flTls = true;
    ASSERT_TRUE(
        ftp.UploadFile(u"localhost"_s, kUtente, kPassword, amb.file(u"su.bin"_s), u"su.bin"_s, peer.port()))
        << ftp.UltimoErrore.toStdString();
    ASSERT_TRUE(ftp.DownloadFile(u"localhost"_s, kUtente, kPassword, u"su.bin"_s, amb.file(u"giu.bin"_s),
                                 peer.port()))
        << ftp.UltimoErrore.toStdString();
    EXPECT_EQ(testing_file::contenuto(amb.file(u"giu.bin"_s)), dati);
    const auto cmd = peer.comandi();
    ASSERT_FALSE(cmd.empty());
    // AUTH TLS comes before everything else, so the user name and password travel over the
    // encrypted channel. The single PROT and the single login show that the download reused the
    // upload's connection.
    EXPECT_EQ(cmd[0], "AUTH TLS");
    EXPECT_EQ(peer.conta("PROT"), 1);
    EXPECT_EQ(peer.accessi(), 1);

    // A control-channel injection in a name is refused before anything is sent.
    claFTP nuovo;
    nuovo.flTls = true;
    // Clears the peer's record, so that an empty list of commands below speaks only of the calls
    // made by `nuovo`.
    peer.azzera();
    // An FTP command ends at the line break, so the first name would reach the server as two DELE
    // commands. A lone line feed and a zero character are refused as well.
    for (const QString& nome : {u"a\r\nDELE b"_s, u"a\nb"_s, u"a"_s + QChar(0) + u"b"_s}) {
        EXPECT_FALSE(nuovo.DeleteFile(u"localhost"_s, kUtente, kPassword, nome, peer.port()));
        EXPECT_TRUE(nuovo.UltimoErrore.startsWith(u"Nome remoto non valido"_s));
    }
    // The name is checked before connecting: not even AUTH TLS was sent.
    EXPECT_TRUE(peer.comandi().empty());
    EXPECT_EQ(peer.conta("DELE"), 0);
}

TEST(claFTP, CertificatoNonFidato) {
    loopback::CertificatiDiProva ca;
    AmbienteFtp amb;  // the installation does not trust the test CA
    UseScriptedPrompt prompt;
    loopback::FtpServer peer(kUtente.toStdString(), kPassword.toStdString(), ca);
    claFTP ftp;
    ftp.flTls = true;
    EXPECT_FALSE(ftp.InitFtp(u"localhost"_s, kUtente, kPassword, peer.port()));
    EXPECT_EQ(prompt->shown().size(), 1u);
    EXPECT_TRUE(prompt->last().startsWith(u"Errore durante la connessione FTP: "_s));
    // The connection stops at the certificate, before the login, so the password never leaves the
    // client.
    EXPECT_EQ(peer.accessi(), 0);
    EXPECT_EQ(peer.conta("PASS"), 0);
}

TEST(claFTP, IndirizzoPassivoDiversoIgnorato) {
    AmbienteFtp amb;
    loopback::FtpServer peer(kUtente.toStdString(), kPassword.toStdString());
    // The peer now names another address in its reply to PASV. The listing still succeeds, because
    // the client takes the port from the reply and opens the data connection to the host it is
    // already talking to.
    peer.pasvAltroIndirizzo(true);
    comms_prova::scriviFile(s(peer.cartella()) + u"/uno.txt"_s, "1");
    claFTP ftp;
    QStringList elenco;
    ASSERT_TRUE(ftp.FindFiles(u"127.0.0.1"_s, kUtente, kPassword, u"*"_s, elenco, peer.port()))
        << ftp.UltimoErrore.toStdString();
    EXPECT_EQ(elenco, (QStringList{u"uno.txt"_s, QString()}));
    // Shows that the listing did go through PASV, and so through the altered reply.
    EXPECT_EQ(peer.conta("PASV"), 1);
}

TEST(claFTP, ElencoOltreILimiti) {
    // The listing's reader stops at an over-long line and past the name limit.
    TrasferimentoFtp t;
    // One character over the limit and no line break, so the line is still open when it becomes
    // too long. The result 0, less than the size passed in, means that the data was refused.
    const std::string lunga(TrasferimentoFtp::kMaxRiga + 1, 'a');
    EXPECT_EQ(t.datiElenco(lunga.data(), lunga.size()), 0u);
    TrasferimentoFtp u;
    std::string molti;
    // The loop runs up to and including `kMaxNomi`, which makes one name more than allowed.
    for (int i = 0; i <= TrasferimentoFtp::kMaxNomi; ++i) molti += "n" + std::to_string(i) + "\r\n";
    EXPECT_EQ(u.datiElenco(molti.data(), molti.size()), 0u);
    const std::string pochi = "a\r\nb\r\n";
    EXPECT_EQ(u.datiElenco(pochi.data(), pochi.size()), 0u);  // still over the limit
    TrasferimentoFtp v;
    // The same six bytes are taken whole by a new object. The refusal before came from the names
    // `u` had already counted, not from the data.
    EXPECT_EQ(v.datiElenco(pochi.data(), pochi.size()), pochi.size());

    struct Caso {
        const char* nome;
        const char* modello;
        bool atteso;
    };
    // The pattern must cover the whole name, so "a.xml.txt" does not match "*.xml". Case counts,
    // "?" stands for exactly one character, and "*" may stand for none, which lets it match an
    // empty name.
    for (const Caso& c : {Caso{"RicevutaAccettazione_1.xml", "RicevutaAccettazione_*", true},
                          Caso{"ricevutaaccettazione_1.xml", "RicevutaAccettazione_*", false},
                          Caso{"a.xml", "*.xml", true}, Caso{"a.xml.txt", "*.xml", false},
                          Caso{"ab", "a?", true}, Caso{"a", "a?", false}, Caso{"", "*", true}})
        EXPECT_EQ(TrasferimentoFtp::corrisponde(QString::fromLatin1(c.nome), QString::fromLatin1(c.modello)),
                  c.atteso)
            << c.nome << " " << c.modello;
}

TEST(claFtpDotNet, EliminaRinominaScarica) {
    AmbienteFtp amb;
    UseScriptedPrompt prompt;
    loopback::FtpServer peer(kUtente.toStdString(), kPassword.toStdString());
    const QString radice = s(peer.cartella());
    // Each file contains its own name, so its contents tell which file it was even after a rename.
    for (const char* n : {"a.xml", "b.xml", "c.txt"})
        comms_prova::scriviFile(radice + u'/' + QString::fromLatin1(n), n);
    QDir(radice).mkpath(u"archivio"_s);
    claFtpDotNet ftp;
    const int porta = peer.port();

    EXPECT_TRUE(ftp.ControllaFtpDLL());
    // The result is the number of files deleted, here a.xml and b.xml.
    EXPECT_EQ(ftp.DeleteMatching(u"localhost"_s, kUtente, kPassword, u"*.xml"_s, porta), 2);
    EXPECT_FALSE(QFile::exists(radice + u"/a.xml"_s));
    EXPECT_TRUE(QFile::exists(radice + u"/c.txt"_s));

    // A new name with a path moves the file into that folder.
    ASSERT_TRUE(ftp.RenameFile(u"localhost"_s, kUtente, kPassword, u"c.txt"_s, u"archivio/c.txt"_s, porta));
    EXPECT_EQ(testing_file::contenuto(radice + u"/archivio/c.txt"_s), QByteArray("c.txt"));

    // A download that fails must not damage the local file it was meant to replace. Here the
    // remote file is missing, and the old contents have to survive.
    comms_prova::scriviFile(amb.file(u"vecchio.txt"_s), "da non perdere");
    EXPECT_FALSE(ftp.DownloadFile(u"localhost"_s, kUtente, kPassword, u"manca.txt"_s,
                                  amb.file(u"vecchio.txt"_s), porta));
    EXPECT_EQ(ftp.UltimoErrore, u"550 File inesistente"_s);
    EXPECT_EQ(testing_file::contenuto(amb.file(u"vecchio.txt"_s)), QByteArray("da non perdere"));
    // Nor is the file begun beside it left behind.
    EXPECT_EQ(QDir(amb.locale.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"vecchio.txt"_s});
    EXPECT_FALSE(ftp.DeleteFile(u"localhost"_s, kUtente, kPassword, u"manca.txt"_s, porta));
    EXPECT_EQ(ftp.UltimoErrore, u"550 File inesistente"_s);
    // Unlike a failed connection, an operation the server refuses shows no message. The caller
    // finds out from the result and `UltimoErrore`.
    EXPECT_TRUE(prompt->shown().empty());

    // No connection: nothing deleted.
    claFtpDotNet altro;
    // Port 1 stands for a server that does not answer. The result is 0, the same as when no file
    // matches, so 0 alone does not say whether the server was reached.
    EXPECT_EQ(altro.DeleteMatching(u"127.0.0.1"_s, kUtente, kPassword, u"*.xml"_s, 1), 0);
}

TEST(ucoFTP, CaricaControllaCrea) {
    // The application is set up before `ucoFTP` is built, as the window tests do for their
    // widgets.
    testing_app::assicuraApplicazione();
    AmbienteFtp amb;
    loopback::FtpServer peer(kUtente.toStdString(), kPassword.toStdString());
    const QString radice = s(peer.cartella());
    comms_prova::scriviFile(amb.file(u"flusso.txt"_s), "flusso");
    ucoFTP uco;
    const int porta = peer.port();
    EXPECT_EQ(uco.Stato(), 0);

    EXPECT_TRUE(uco.MkDir(u"localhost"_s, kUtente, kPassword, u"pubblici"_s, porta));
    EXPECT_TRUE(uco.CheckDir(u"localhost"_s, kUtente, kPassword, u"pubblici"_s, porta));
    // The path still starts with pubblici although `CheckDir` has just checked that folder, and
    // the file lands in pubblici/f.txt under the root. Here the check does not change the folder
    // for later calls, unlike in `claFTP`.
    EXPECT_TRUE(uco.UploadFile(u"localhost"_s, kUtente, kPassword, amb.file(u"flusso.txt"_s),
                               u"pubblici/f.txt"_s, porta));
    EXPECT_EQ(testing_file::contenuto(radice + u"/pubblici/f.txt"_s), QByteArray("flusso"));

    EXPECT_FALSE(uco.CheckDir(u"localhost"_s, kUtente, kPassword, u"manca"_s, porta));
    // The text has the operation and its subject, the reply code in brackets, then the server's
    // full reply on a new line.
    EXPECT_EQ(uco.TestoErrore(),
              u"Errore durante il controllo dalla cartella manca (550)\r\n550 Cartella inesistente"_s);

    // From here on the peer refuses uploads. `Stato`, 0 on a new object, then holds the code of
    // that refusal.
    peer.rifiutaStor(true);
    EXPECT_FALSE(uco.UploadFile(u"localhost"_s, kUtente, kPassword, amb.file(u"flusso.txt"_s),
                                u"pubblici/g.txt"_s, porta));
    EXPECT_EQ(uco.TestoErrore(), u"Errore durante l'upload del file "_s + amb.file(u"flusso.txt"_s) +
                                     u" (550)\r\n550 Scrittura non permessa"_s);
    EXPECT_EQ(uco.Stato(), 550);

    peer.azzera();
    // `DownloadFile` on this class reports failure without contacting the server, even though the
    // remote file exists, and creates no local file. The record is cleared just before, so that
    // the empty list proves it.
    EXPECT_FALSE(uco.DownloadFile(u"localhost"_s, kUtente, kPassword, u"pubblici/f.txt"_s,
                                  amb.file(u"giu.txt"_s), porta));
    EXPECT_TRUE(peer.comandi().empty());
    EXPECT_FALSE(QFile::exists(amb.file(u"giu.txt"_s)));
}

TEST(FtpReale, AuthTlsTrasferimentiCompleti) {
    loopback::CertificatiDiProva ca;
    AmbienteFtp amb(&ca);
    ServerFtpReale server(ca, kUtente, kPassword);
    // Where the real server cannot be started the test is skipped with the reason, and does not
    // count as a failure.
    if (!server.avviato()) GTEST_SKIP() << server.errore().toStdString();
    UseScriptedPrompt prompt;
    QByteArray dati;
    // The pattern repeats every 251 bytes, a length that does not line up with the usual power of
    // two buffers, so a misplaced block changes the contents.
    for (int i = 0; i < 200000; ++i) dati.append(char(i % 251));
    comms_prova::scriviFile(amb.file(u"flusso.bin"_s), dati);
    QDir(server.radice()).mkpath(u"Ricevute"_s);

    claFtpDotNet ftp;
    ftp.flTls = true;
    const int porta = server.porta();
    ASSERT_TRUE(ftp.CheckAndChangeDir(u"localhost"_s, kUtente, kPassword, u"Ricevute"_s, porta))
        << ftp.UltimoErrore.toStdString();
    ASSERT_TRUE(
        ftp.UploadFile(u"localhost"_s, kUtente, kPassword, amb.file(u"flusso.bin"_s), u"f1.bin"_s, porta))
        << ftp.UltimoErrore.toStdString();
    EXPECT_EQ(testing_file::contenuto(server.radice() + u"/Ricevute/f1.bin"_s), dati);
    QStringList elenco;
    // The folder is given as an absolute path, so the current folder does not matter. The bare
    // names used afterwards are still resolved in Ricevute.
    ASSERT_TRUE(ftp.FindFiles(u"localhost"_s, kUtente, kPassword, u"/Ricevute/"_s, elenco, porta))
        << ftp.UltimoErrore.toStdString();
    EXPECT_EQ(elenco, (QStringList{u"f1.bin"_s, QString()}));
    ASSERT_TRUE(ftp.RenameFile(u"localhost"_s, kUtente, kPassword, u"f1.bin"_s, u"f2.bin"_s, porta))
        << ftp.UltimoErrore.toStdString();
    ASSERT_TRUE(
        ftp.DownloadFile(u"localhost"_s, kUtente, kPassword, u"f2.bin"_s, amb.file(u"giu.bin"_s), porta))
        << ftp.UltimoErrore.toStdString();
    EXPECT_EQ(testing_file::contenuto(amb.file(u"giu.bin"_s)), dati);
    ASSERT_TRUE(ftp.DeleteFile(u"localhost"_s, kUtente, kPassword, u"f2.bin"_s, porta))
        << ftp.UltimoErrore.toStdString();
    EXPECT_FALSE(QFile::exists(server.radice() + u"/Ricevute/f2.bin"_s));
    EXPECT_TRUE(prompt->shown().empty());

    claFTP errato;
    errato.flTls = true;
    EXPECT_FALSE(errato.InitFtp(u"localhost"_s, kUtente, u"sbagliata"_s, porta));
    EXPECT_EQ(prompt->shown().size(), 1u);
    // Only the code is compared, since the wording after 530 is the real server's own.
    EXPECT_TRUE(prompt->last().startsWith(u"Errore durante la connessione FTP: 530"_s))
        << prompt->last().toStdString();
}

// FTPS when offered: AUTH TLS asked of every server, the channel protected when
// the server takes it, plain FTP when it does not; FTPS required refuses the
// plain server.
TEST(claFTP, FtpsQuandoOfferto) {
    loopback::CertificatiDiProva ca;
    AmbienteFtp amb(&ca);
    comms_prova::scriviFile(amb.file(u"su.txt"_s), "dati");
    struct Caso {
        bool tlsServer, seOfferto, riesce;
        int prot;
    };
    // With TLS on the server the data channel is protected by one PROT. Without it,
    // `flTlsSeOfferto` decides: when true the upload goes on in plain FTP with no PROT, when false
    // it fails.
    for (const Caso& k :
         {Caso{true, true, true, 1}, Caso{false, true, true, 0}, Caso{false, false, false, 0}}) {
        SCOPED_TRACE(testing::Message() << k.tlsServer << k.seOfferto);
        auto peer =
            k.tlsServer
                ? std::make_unique<loopback::FtpServer>(kUtente.toStdString(), kPassword.toStdString(), ca)
                : std::make_unique<loopback::FtpServer>(kUtente.toStdString(), kPassword.toStdString());
        // A new prompt for each case, ready for the message that a refused connection raises.
        UseScriptedPrompt prompt;
        claFTP ftp;
        ftp.flTls = true;
        ftp.flTlsSeOfferto = k.seOfferto;
        EXPECT_EQ(ftp.UploadFile(u"localhost"_s, kUtente, kPassword, amb.file(u"su.txt"_s), u"su.txt"_s,
                                 peer->port()),
                  k.riesce)
            << ftp.UltimoErrore.toStdString();
        const auto cmd = peer->comandi();
        ASSERT_FALSE(cmd.empty());
        EXPECT_EQ(cmd[0], "AUTH TLS");
        EXPECT_EQ(peer->conta("PROT"), k.prot);
        // The server's folder confirms the result: where the call failed, no file arrived.
        EXPECT_EQ(QFile::exists(s(peer->cartella()) + u"/su.txt"_s), k.riesce);
    }
}
