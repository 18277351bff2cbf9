// The SFTP client against OpenSSH's sshd started by the test on loopback.

#include "common/net/Rete.h"
#include "common/testing/ContenutoFile.h"
#include "common/testing/PeerSsh.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/ServerSsh.h"
#include "comms/claSFTP.h"
#include "comms/tests/FileProva.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// A run whose installation knows the server's host key (when conosciuto), with a
// folder for local files.
struct AmbienteSftp : testing_run::RunDiProva {
    QTemporaryDir locale;
    QString fileNoti;
    // With conosciuto false the file is still created, but empty, so the client finds a list
    // without the server and not a missing list.
    AmbienteSftp(const ServerSshReale& server, bool conosciuto) {
        fileNoti = dir.filePath(u"known_hosts"_s);
        comms_prova::scriviFile(fileNoti, conosciuto
                                              ? server.rigaHostConosciuto(u"localhost"_s).toLatin1() + '\n'
                                              : QByteArray());
        // The QSettings object lives only for this statement. Its destructor writes the value to
        // disk, so it is there before the test makes its first connection.
        QSettings(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat)
            .setValue(u"Rete/KnownHosts"_s, fileNoti);
    }
    QString file(const QString& nome) const { return locale.filePath(nome); }
};

// The installation's known hosts: the peer's key under "localhost" (or none).
struct AmbientePeer : testing_run::RunDiProva {
    QTemporaryDir locale;
    QString fileNoti;
    // The key passed in need not be the peer's own: another server's key makes the host look
    // changed, and an empty string leaves the host unknown.
    AmbientePeer(const loopback::SshServer& peer, const std::string& chiave) {
        fileNoti = dir.filePath(u"known_hosts"_s);
        // Known-hosts files write a host on a port other than 22 as "[name]:port", and the peer
        // listens on a port of its own choosing. For port 40022 the line starts with
        // "[localhost]:40022".
        const QByteArray riga =
            "[localhost]:" + QByteArray::number(peer.port()) + ' ' + QByteArray::fromStdString(chiave) + '\n';
        comms_prova::scriviFile(fileNoti, chiave.empty() ? QByteArray() : riga);
        QSettings(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat)
            .setValue(u"Rete/KnownHosts"_s, fileNoti);
    }
    QString file(const QString& nome) const { return locale.filePath(nome); }
};

// This is a macro and not a function because GTEST_SKIP returns from the function it stands in,
// and the peer has to live in the test's own scope. The user and password given here are the ones
// the tests below log in with.
#define AVVIA_PEER(peer)                              \
    loopback::SshServer peer("mario", "segreta-123"); \
    if (!peer.pronto()) GTEST_SKIP() << peer.errore()

// The same pattern for the real sshd: where it cannot be started the test is skipped with the
// reason and does not fail.
#define AVVIA_SERVER(server) \
    ServerSshReale server;   \
    if (!server.avviato()) GTEST_SKIP() << server.errore().toStdString()

}  // namespace

TEST(claSFTP, ChiaveConFraseEFileInEsclusiva) {
    AVVIA_SERVER(server);
    AmbienteSftp amb(server, true);
    UseScriptedPrompt prompt;
    // With a key file in k, the argument that otherwise carries the password carries the key's
    // passphrase f.
    const QString k = server.chiavePrivata(), u = server.utente(), f = ServerSshReale::frase();
    const int porta = server.porta();
    // Each file contains its own name, which lets a later check tell an untouched a.txt from one
    // that was overwritten.
    for (const char* n : {"a.txt", "b.txt", "c.txt"})
        comms_prova::scriviFile(server.radice() + u"/in/"_s + QString::fromLatin1(n), n);
    QDir(server.radice()).mkpath(u"vuota"_s);
    comms_prova::scriviFile(amb.file(u"nuovo.txt"_s), "nuovo");

    claSFTP sftp;
    // The list starts with an entry of the caller's to show what FindFiles does with it: an empty
    // folder leaves the list as it was, while the folder with files further down replaces its
    // content.
    QStringList elenco{u"del chiamante"_s};
    ASSERT_TRUE(sftp.FindFiles(u"localhost"_s, u, f, k, u"vuota"_s, elenco, porta))
        << sftp.UltimoErrore.toStdString();
    EXPECT_EQ(elenco, QStringList{u"del chiamante"_s});
    ASSERT_TRUE(sftp.FindFiles(u"LocalHost"_s, u, f, k, u"in"_s, elenco, porta))
        << sftp.UltimoErrore.toStdString();
    // The order in which a server lists a folder is not fixed, so the names are sorted before
    // comparing. Sorting also moves the empty entry to the front.
    elenco.sort();
    // Three files give four entries, because FindFiles adds an empty one. The transfer test below,
    // with a single file and no sorting, shows that it comes last.
    EXPECT_EQ(elenco, (QStringList{QString(), u"a.txt"_s, u"b.txt"_s, u"c.txt"_s}));

    // An existing name is never overwritten.
    EXPECT_FALSE(sftp.UploadFile(u"localhost"_s, u, f, k, amb.file(u"nuovo.txt"_s), u"in/a.txt"_s, porta));
    EXPECT_TRUE(sftp.UltimoErrore.startsWith(u"Errore nella lettura del file: "_s))
        << sftp.UltimoErrore.toStdString();
    // The upload would have left "nuovo" here; the old content proves that the refusal came before
    // anything was written.
    EXPECT_EQ(testing_file::contenuto(server.radice() + u"/in/a.txt"_s), QByteArray("a.txt"));

    // A missing file: one attempt, the reason.
    EXPECT_FALSE(
        sftp.DownloadFile(u"localhost"_s, u, f, k, u"in/manca.txt"_s, amb.file(u"giu.txt"_s), porta));
    EXPECT_TRUE(sftp.UltimoErrore.startsWith(u"Errore nella lettura del file: "_s));
    // A failed download must not leave an empty or partial local file behind.
    EXPECT_FALSE(QFile::exists(amb.file(u"giu.txt"_s)));
    // An error about one file does not close the session, so the next calls can go on using it.
    EXPECT_TRUE(sftp.Connected());

    // Pairs an operation bound to fail with the prefix its message must carry. The lambdas hold
    // references to the client, the credentials and the list, so they may run only while these are
    // alive.
    struct Caso {
        const char* nome;
        std::function<bool()> op;
        QString prefisso;
    };
    // Three cases name something that does not exist; the folder case fails the other way round,
    // because "in" is already there.
    const Caso casi[] = {
        {"rinomina",
         [&] { return sftp.RenameFile(u"localhost"_s, u, f, k, u"in/manca"_s, u"in/x"_s, porta); },
         u"Errore in rinomina file: "_s},
        {"cancella", [&] { return sftp.DeleteFile(u"localhost"_s, u, f, k, u"in/manca"_s, porta); },
         u"Errore in cancellazione file: "_s},
        {"cartella", [&] { return sftp.MkDir(u"localhost"_s, u, f, k, u"in"_s, porta); },
         u"Errore nella creazione cartella: "_s},
        {"elenco", [&] { return sftp.FindFiles(u"localhost"_s, u, f, k, u"manca"_s, elenco, porta); },
         u"Errore nella lettura della cartella: "_s},
    };
    for (const Caso& c : casi) {
        EXPECT_FALSE(c.op()) << c.nome;
        EXPECT_TRUE(sftp.UltimoErrore.startsWith(c.prefisso))
            << c.nome << ": " << sftp.UltimoErrore.toStdString();
    }
    // Names with a line break or a NUL character get a message of their own, different from the
    // one DeleteFile gives above for a missing file. The name is therefore judged by itself and
    // not by the server's answer.
    for (const QString& nome : {u"a\r\nrm b"_s, u"a\nb"_s, u"a"_s + QChar(0)}) {
        EXPECT_FALSE(sftp.DeleteFile(u"localhost"_s, u, f, k, nome, porta));
        EXPECT_TRUE(sftp.UltimoErrore.startsWith(u"Nome remoto non valido"_s));
    }
    // Failures of single operations are told only through UltimoErrore. Message boxes are kept for
    // connection and authentication, as the next test shows.
    EXPECT_TRUE(prompt->shown().empty());
}

TEST(claSFTP, AutenticazioneEChiaveHost) {
    AVVIA_SERVER(server);
    // The known-hosts file starts empty, so the first attempts stop at the host key.
    AmbienteSftp amb(server, false);
    UseScriptedPrompt prompt;
    const QString k = server.chiavePrivata(), u = server.utente();
    const int porta = server.porta();

    // Unknown host: a connection failure naming the key's fingerprint; unattended, nothing shown.
    claSFTP sftp;
    EXPECT_FALSE(sftp.InitFtp(u"localhost"_s, u, ServerSshReale::frase(), k, porta));
    // ASSERT and not EXPECT, because last() below needs at least one message.
    ASSERT_EQ(prompt->shown().size(), 1u);
    EXPECT_TRUE(prompt->last().startsWith(u"Errore durante la connessione sftp: "_s));
    EXPECT_TRUE(sftp.UltimoErrore.contains(u"SHA256:"_s)) << sftp.UltimoErrore.toStdString();
    // The message shown is a fixed heading followed by the same text left in UltimoErrore, so the
    // two cannot tell different stories.
    EXPECT_TRUE(prompt->last().endsWith(sftp.UltimoErrore));
    sftp.flAggiornamentiAutomatici = true;
    EXPECT_FALSE(sftp.InitFtp(u"localhost"_s, u, ServerSshReale::frase(), k, porta));
    // The count is still the one from the interactive attempt: unattended, the failure is reported
    // by the return value and UltimoErrore alone.
    EXPECT_EQ(prompt->shown().size(), 1u);
    sftp.flAggiornamentiAutomatici = false;

    // From here on the host is known, so the failures that follow come from the credentials. The
    // same client goes on being used, which works only if the file is read again for each new
    // connection.
    comms_prova::scriviFile(amb.fileNoti, server.rigaHostConosciuto(u"localhost"_s).toLatin1() + '\n');
    // Clearing the messages lets the counts below start again from zero.
    prompt->clear();
    // A wrong passphrase: the key's error, no message.
    EXPECT_FALSE(sftp.InitFtp(u"localhost"_s, u, u"sbagliata"_s, k, porta));
    EXPECT_TRUE(prompt->shown().empty());
    EXPECT_FALSE(sftp.UltimoErrore.isEmpty());
    // The passphrase typed must not turn up in an error text that may be shown or logged.
    EXPECT_FALSE(sftp.UltimoErrore.contains(u"sbagliata"_s));
    // A password login the server refuses: the reason, no message even interactively.
    EXPECT_FALSE(sftp.InitFtp(u"localhost"_s, u, u"password-errata"_s, QString(), porta));
    EXPECT_TRUE(prompt->shown().empty());
    EXPECT_FALSE(sftp.UltimoErrore.isEmpty());
    EXPECT_FALSE(sftp.UltimoErrore.contains(u"password-errata"_s));
    // A key the server does not accept: shown interactively, not unattended.
    ServerSshReale altro;
    // The second server is there only for its key. The passphrase is the same for both, so the key
    // opens correctly and the refusal comes from the first server, not from reading the key.
    ASSERT_TRUE(altro.avviato()) << altro.errore().toStdString();
    EXPECT_FALSE(sftp.InitFtp(u"localhost"_s, u, ServerSshReale::frase(), altro.chiavePrivata(), porta));
    ASSERT_EQ(prompt->shown().size(), 1u);
    EXPECT_TRUE(prompt->last().startsWith(u"Errore durante l'autenticazione sftp: "_s));
    sftp.flAggiornamentiAutomatici = true;
    EXPECT_FALSE(sftp.InitFtp(u"localhost"_s, u, ServerSshReale::frase(), altro.chiavePrivata(), porta));
    // The count stays at one: the refused key was shown for the interactive attempt and not for
    // this one.
    EXPECT_EQ(prompt->shown().size(), 1u);
    EXPECT_FALSE(sftp.Connected());
}

TEST(SftpReale, TrasferimentiEChiaveCambiata) {
    AVVIA_SERVER(server);
    AmbienteSftp amb(server, true);
    UseScriptedPrompt prompt;
    const QString k = server.chiavePrivata(), u = server.utente(), f = ServerSshReale::frase();
    const int porta = server.porta();
    QByteArray dati;
    // The bytes repeat every 253 values. As 253 is odd, blocks whose size is a power of two do not
    // line up with the pattern, and a block lost, doubled or swapped on the way changes the
    // content.
    for (int i = 0; i < 300000; ++i) dati.append(char(i % 253));
    comms_prova::scriviFile(amb.file(u"flusso.bin"_s), dati);

    claSFTP sftp;
    ASSERT_TRUE(sftp.MkDir(u"localhost"_s, u, f, k, u"Ricevute"_s, porta)) << sftp.UltimoErrore.toStdString();
    ASSERT_TRUE(
        sftp.UploadFile(u"localhost"_s, u, f, k, amb.file(u"flusso.bin"_s), u"Ricevute/f1.bin"_s, porta))
        << sftp.UltimoErrore.toStdString();
    EXPECT_EQ(testing_file::contenuto(server.radice() + u"/Ricevute/f1.bin"_s), dati);
    QStringList elenco;
    ASSERT_TRUE(sftp.FindFiles(u"localhost"_s, u, f, k, u"Ricevute"_s, elenco, porta));
    // With a single file the list needs no sorting, and the empty entry is seen in its real place
    // at the end.
    EXPECT_EQ(elenco, (QStringList{u"f1.bin"_s, QString()}));
    ASSERT_TRUE(sftp.RenameFile(u"localhost"_s, u, f, k, u"Ricevute/f1.bin"_s, u"Ricevute/f2.bin"_s, porta))
        << sftp.UltimoErrore.toStdString();
    // The local target already exists with other content. A download replaces it, whereas an
    // upload refuses a remote name that is taken.
    comms_prova::scriviFile(amb.file(u"giu.bin"_s), "vecchio");
    ASSERT_TRUE(
        sftp.DownloadFile(u"localhost"_s, u, f, k, u"Ricevute/f2.bin"_s, amb.file(u"giu.bin"_s), porta))
        << sftp.UltimoErrore.toStdString();
    EXPECT_EQ(testing_file::contenuto(amb.file(u"giu.bin"_s)), dati);
    ASSERT_TRUE(sftp.DeleteFile(u"localhost"_s, u, f, k, u"Ricevute/f2.bin"_s, porta))
        << sftp.UltimoErrore.toStdString();
    EXPECT_FALSE(QFile::exists(server.radice() + u"/Ricevute/f2.bin"_s));
    EXPECT_TRUE(prompt->shown().empty());

    // A new host key on the same server: a connection failure before any credential.
    sftp.Disconnect();
    ASSERT_TRUE(server.cambiaChiaveHost()) << server.errore().toStdString();
    EXPECT_FALSE(sftp.InitFtp(u"localhost"_s, u, f, k, porta));
    // The word "cambiata" separates a key that differs from the recorded one from a host that is
    // not recorded at all.
    EXPECT_TRUE(sftp.UltimoErrore.contains(u"cambiata"_s)) << sftp.UltimoErrore.toStdString();
    EXPECT_TRUE(sftp.UltimoErrore.contains(u"SHA256:"_s));
    ASSERT_EQ(prompt->shown().size(), 1u);
    EXPECT_TRUE(prompt->last().startsWith(u"Errore durante la connessione sftp: "_s));
}

TEST(claSFTP, PasswordSessioneEConnessioniRiusate) {
    AVVIA_PEER(peer);
    AmbientePeer amb(peer, peer.chiaveHost());
    UseScriptedPrompt prompt;
    const QString radice = QString::fromStdString(peer.cartella());
    for (const char* n : {"a.txt", "b.txt", "c.txt"})
        comms_prova::scriviFile(radice + u"/in/"_s + QString::fromLatin1(n), n);
    const int porta = peer.port();
    claSFTP sftp;
    QStringList elenco;
    // An empty key means a password login. The host is written "Localhost" here and "localhost" in
    // the next call, yet one login serves both, so the name is compared without regard to case.
    ASSERT_TRUE(sftp.FindFiles(u"Localhost"_s, u"mario"_s, u"segreta-123"_s, {}, u"in"_s, elenco, porta))
        << sftp.UltimoErrore.toStdString();
    elenco.sort();
    EXPECT_EQ(elenco, (QStringList{QString(), u"a.txt"_s, u"b.txt"_s, u"c.txt"_s}));
    ASSERT_TRUE(sftp.DeleteFile(u"localhost"_s, u"mario"_s, u"segreta-123"_s, {}, u"in/c.txt"_s, porta));
    // Listing and deleting went over one session; the peer counts logins, not operations.
    EXPECT_EQ(peer.accessi(), 1);
    // Another server name: a new session.
    comms_prova::scriviFile(amb.fileNoti, testing_file::contenuto(amb.fileNoti) +
                                              "[127.0.0.1]:" + QByteArray::number(porta) + ' ' +
                                              QByteArray::fromStdString(peer.chiaveHost()) + '\n');
    // The address leads to the same peer and port but is a different server name. It therefore
    // needs a known-hosts line of its own, added above after the old content, and a second login.
    ASSERT_TRUE(sftp.FindFiles(u"127.0.0.1"_s, u"mario"_s, u"segreta-123"_s, {}, u"in"_s, elenco, porta))
        << sftp.UltimoErrore.toStdString();
    EXPECT_EQ(peer.accessi(), 2);

    // A wrong password: the reason, no message even interactively.
    claSFTP altro;
    // A client of its own, so that the session opened by the first one cannot take part in the
    // result.
    EXPECT_FALSE(altro.InitFtp(u"localhost"_s, u"mario"_s, u"sbagliata-1"_s, {}, porta));
    EXPECT_FALSE(altro.UltimoErrore.isEmpty());
    EXPECT_FALSE(altro.UltimoErrore.contains(u"sbagliata-1"_s));
    EXPECT_TRUE(prompt->shown().empty());
}

TEST(claSFTP, ChiaveHostDiversaOSconosciuta) {
    AVVIA_PEER(peer);
    // Nobody connects to this second peer. It only supplies a host key that differs from the first
    // peer's.
    loopback::SshServer altro("x", "y");
    ASSERT_TRUE(altro.pronto());
    // In the first round the file holds a wrong key for the right name and port, which reads as a
    // changed key; in the second it is empty, which reads as an unknown host. The environment and
    // the prompt are made anew in each round, so each starts without messages.
    for (const bool sconosciuto : {false, true}) {
        AmbientePeer amb(peer, sconosciuto ? std::string() : altro.chiaveHost());
        UseScriptedPrompt prompt;
        claSFTP sftp;
        EXPECT_FALSE(sftp.InitFtp(u"localhost"_s, u"mario"_s, u"segreta-123"_s, {}, peer.port()));
        ASSERT_EQ(prompt->shown().size(), 1u);
        EXPECT_TRUE(prompt->last().startsWith(u"Errore durante la connessione sftp: "_s));
        EXPECT_TRUE(sftp.UltimoErrore.contains(u"SHA256:"_s)) << sftp.UltimoErrore.toStdString();
        EXPECT_TRUE(sftp.UltimoErrore.contains(sconosciuto ? u"sconosciuta"_s : u"cambiata"_s))
            << sftp.UltimoErrore.toStdString();
    }
    // No credential was ever sent.
    EXPECT_EQ(peer.richiesteAutenticazione(), 0);
}

TEST(claSFTP, ScaricamentoRipresoSoloSeLaSessioneCade) {
    AVVIA_PEER(peer);
    AmbientePeer amb(peer, peer.chiaveHost());
    UseScriptedPrompt prompt;
    QByteArray dati;
    // A period of 241, odd as well, so a piece repeated or missing where the transfer was taken up
    // again would show in the comparison.
    for (int i = 0; i < 200000; ++i) dati.append(char(i % 241));
    comms_prova::scriviFile(QString::fromStdString(peer.cartella()) + u"/grande.bin"_s, dati);
    claSFTP sftp;
    const int porta = peer.port();
    // Arms the peer to drop the session when data next passes, which happens in the middle of the
    // download below.
    peer.cadiAlProssimoDato();
    ASSERT_TRUE(sftp.DownloadFile(u"localhost"_s, u"mario"_s, u"segreta-123"_s, {}, u"grande.bin"_s,
                                  amb.file(u"giu.bin"_s), porta))
        << sftp.UltimoErrore.toStdString();
    EXPECT_EQ(testing_file::contenuto(amb.file(u"giu.bin"_s)), dati);
    // One login for the session that was cut and one for the session that finished the file. The
    // caller sees a single successful call.
    EXPECT_EQ(peer.accessi(), 2);
    EXPECT_TRUE(prompt->shown().empty());

    // With the session up, a missing file is not tried again.
    EXPECT_FALSE(sftp.DownloadFile(u"localhost"_s, u"mario"_s, u"segreta-123"_s, {}, u"manca.bin"_s,
                                   amb.file(u"manca.bin"_s), porta));
    EXPECT_TRUE(sftp.UltimoErrore.startsWith(u"Errore nella lettura del file: "_s));
    // Still two logins: a new attempt is made only for a lost session, not for an error the server
    // reports about the file.
    EXPECT_EQ(peer.accessi(), 2);
}

TEST(claSFTP, ChiusuraFallitaDopoIlCaricamento) {
    AVVIA_PEER(peer);
    AmbientePeer amb(peer, peer.chiaveHost());
    comms_prova::scriviFile(amb.file(u"su.txt"_s), "flusso");
    claSFTP sftp;
    // Makes the peer answer the closing of the remote file with an error. The data has been sent
    // by then, but a server may report a failed write only at the close, so the upload has to
    // count as failed.
    peer.fallisciChiusura(true);
    EXPECT_FALSE(sftp.UploadFile(u"localhost"_s, u"mario"_s, u"segreta-123"_s, {}, amb.file(u"su.txt"_s),
                                 u"su.txt"_s, peer.port()));
    EXPECT_FALSE(sftp.UltimoErrore.isEmpty());
    peer.fallisciChiusura(false);
    // A new name still goes through on the same session.
    EXPECT_TRUE(sftp.UploadFile(u"localhost"_s, u"mario"_s, u"segreta-123"_s, {}, amb.file(u"su.txt"_s),
                                u"altro.txt"_s, peer.port()))
        << sftp.UltimoErrore.toStdString();
    // The failed close did not cost the session: both uploads ran on the same login.
    EXPECT_EQ(peer.accessi(), 1);
}

#undef AVVIA_SERVER
#undef AVVIA_PEER
