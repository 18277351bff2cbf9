#pragma once
// The SFTP client of the program, on libssh2: the same operations and result
// conventions as the FTP clients (claFTP.h), with login by password or by a
// private key in OpenSSH form.
//
// The server's host key is checked before any credential is sent, against the
// installation's known-hosts file (OpenSSH form): the setting "Rete/KnownHosts"
// of the installation's settings file (Rete::FileImpostazioniInstallazione; a
// relative path is taken from that file's folder). An unknown or changed key is a
// connection failure whose text names the key's SHA-256 fingerprint, so that an
// administrator can add it. Key text and passphrase stay in memory.
//
// Connect time-out 10 s, idle time-out 20 s; port 0 or less is SSH's 22. A
// download that failed because the session dropped is retried once on a new
// session. Uploads create the remote file and fail on an existing one; an upload
// whose final close fails answers false. Remote names holding CR, LF or NUL are
// refused; a listing stops with an error past 100,000 names or at a name over
// 4,096 bytes; a download larger than the size the server announced stops and
// leaves no partial local file.

#include <QString>
#include <QStringList>

#include <memory>

class claSFTP {
  public:
    claSFTP();
    ~claSFTP();
    claSFTP(const claSFTP&) = delete;
    claSFTP& operator=(const claSFTP&) = delete;

    QString UltimoErrore;
    // Unattended: connection and authentication failures are not shown.
    bool flAggiornamentiAutomatici = false;

    bool Connected() const;
    bool DownloadFile(const QString& ServerSFTP, const QString& UserName, const QString& Password,
                      const QString& PrivateKey, const QString& SourceFile, const QString& DestFile,
                      qint32 Porta = 0);
    bool UploadFile(const QString& ServerSFTP, const QString& UserName, const QString& Password,
                    const QString& PrivateKey, const QString& LocalFile, const QString& RemoteFile,
                    qint32 Porta = 0);
    bool DeleteFile(const QString& ServerSFTP, const QString& UserName, const QString& Password,
                    const QString& PrivateKey, const QString& RemoteFile, qint32 Porta = 0);
    bool RenameFile(const QString& ServerSFTP, const QString& UserName, const QString& Password,
                    const QString& PrivateKey, const QString& RemoteFile, const QString& RemoteFileRenamed,
                    qint32 Porta = 0);
    bool MkDir(const QString& ServerSFTP, const QString& UserName, const QString& Password,
               const QString& PrivateKey, const QString& Directory, qint32 Porta = 0);
    // ListPattern is the remote folder to list. n names: ListFiles holds them at
    // 0..n-1 and an empty entry n; with none the caller's array is left as it was.
    // A listed name that is not a file's own name (NomeProprio) is left out and
    // kept in NomiRifiutati.
    bool FindFiles(const QString& ServerSFTP, const QString& UserName, const QString& Password,
                   const QString& PrivateKey, const QString& ListPattern, QStringList& ListFiles,
                   qint32 Porta = 0);
    // The names the latest listing left out.
    QStringList NomiRifiutati;
    // Whether a listed name is a file's own name: its last part ("\\" read as
    // "/"), not "." nor "..", so that it never leads out of a local folder.
    static bool NomeProprio(const QString& nome);
    void Errore(const QString& Descrizione);
    bool InitFtp(const QString& ServerSFTP, const QString& UserName, const QString& Password,
                 const QString& PrivateKey, qint32 Porta = 0);
    void Disconnect();
    // Built into the program: always available, nothing to install.
    bool ControllaSFtpDLL();

    // The known-hosts file of the installation; empty when not set.
    static QString FileHostConosciuti();

    static constexpr int kMaxNomi = 100000;
    static constexpr int kMaxNome = 4096;

    struct Sessione;

  private:
    bool scarica(const QString& remoto, const QString& locale);
    bool nomiValidi(const QStringList& nomi);
    std::unique_ptr<Sessione> s_;
};
