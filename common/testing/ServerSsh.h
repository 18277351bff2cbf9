#pragma once
// A real SSH server for the tests of the program's SFTP client: OpenSSH's sshd
// started on 127.0.0.1 under a configuration of the test's own, with a host key
// made by the test, the SFTP subsystem served in a scratch folder, and public-key
// login of the user running the tests (no password login). The test's client
// key (ed25519, OpenSSH form) is protected by a passphrase. Stopped when
// destroyed.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class ServerSshReale {
  public:
    // False from avviato() when sshd is missing or did not start; errore() says why.
    ServerSshReale();
    ~ServerSshReale();
    bool avviato() const { return avviato_; }
    QString errore() const { return errore_; }
    int porta() const { return porta_; }
    // The folder the SFTP session starts in.
    QString radice() const;
    // The user running the tests.
    QString utente() const;
    // The client key (text in OpenSSH form) and its passphrase.
    QString chiavePrivata() const;
    static QString frase() { return QStringLiteral("frase-di-prova"); }
    // A second authorised client key, without passphrase (for tools run in batch).
    QString fileChiaveSenzaFrase() const;
    // A known-hosts line for the server under this name ("[nome]:porta key").
    QString rigaHostConosciuto(const QString& nome) const;
    // Starts the server anew, on the same port, with a new host key.
    bool cambiaChiaveHost();

  private:
    bool avvia();
    bool chiaveNuova(const QString& file, const QString& frase);
    QTemporaryDir dir_;
    QProcess processo_;
    int porta_ = 0;
    bool avviato_ = false;
    QString errore_;
};
