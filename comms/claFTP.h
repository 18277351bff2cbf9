#pragma once
// The FTP clients of the program: claFTP and claFtpDotNet, two faces of one
// FTP/FTPS transfer (TrasferimentoFtp) that share their operations.
//
// Every operation takes the server, user and password first and the port last
// (0 or less: 21), opens or reuses the connection itself (InitFtp), and answers
// true on success; on failure the reason is in UltimoErrore and nothing is shown,
// except a failed connection, shown once through Condivisa::MostraMessaggio (so
// the unattended run logs and mails it). The connection is reused only for the
// same server (letter case ignored), port and user; any other logs in anew.
//
// The vendor's internal server, whose failures are silent, is the setting
// "FTP/ServerInterno" (none built in).

#include <QString>
#include <QStringList>

#include <memory>

class TrasferimentoFtp;

class ClienteFtp {
  public:
    ClienteFtp();
    virtual ~ClienteFtp();
    ClienteFtp(const ClienteFtp&) = delete;
    ClienteFtp& operator=(const ClienteFtp&) = delete;

    QString UltimoErrore;
    QString RemoteDir;
    bool flTls = false;
    bool flSsl = false;
    // With flTls or flSsl: plain FTP when the server offers neither.
    bool flTlsSeOfferto = false;
    // Seconds to connect, and for each reply, at the next login.
    int AttesaConnessione = 30;
    int AttesaRisposta = 60;

    bool Connected() const;
    bool DownloadFile(const QString& ServerFTP, const QString& UserName, const QString& Password,
                      const QString& SourceFile, const QString& DestFile, qint32 Porta = 0);
    bool UploadFile(const QString& ServerFTP, const QString& UserName, const QString& Password,
                    const QString& LocalFile, const QString& RemoteFile, qint32 Porta = 0);
    bool RenameFile(const QString& ServerFTP, const QString& UserName, const QString& Password,
                    const QString& RemoteFile, const QString& RemoteFileRenamed, qint32 Porta = 0);
    bool DeleteFile(const QString& ServerFTP, const QString& UserName, const QString& Password,
                    const QString& RemoteFile, qint32 Porta = 0);
    bool CheckDir(const QString& ServerFTP, const QString& UserName, const QString& Password,
                  const QString& Directory, qint32 Porta = 0);
    bool MkDir(const QString& ServerFTP, const QString& UserName, const QString& Password,
               const QString& Directory, qint32 Porta = 0);
    // n names: ListFiles holds them at 0..n-1 and an empty entry n; with none the
    // caller's array is left as it was.
    bool FindFiles(const QString& ServerFTP, const QString& UserName, const QString& Password,
                   const QString& ListPattern, QStringList& ListFiles, qint32 Porta = 0);
    // Directory (exact name) exists in the current folder, made when missing, and
    // becomes the current folder.
    bool CheckAndChangeDir(const QString& ServerFTP, const QString& UserName, const QString& Password,
                           const QString& Directory, qint32 Porta = 0);
    void Errore(const QString& Descrizione);
    bool InitFtp(const QString& ServerFTP, const QString& UserName, const QString& Password,
                 qint32 Porta = 0);
    void Disconnect();
    virtual bool ControllaFtpDLL() = 0;

    // The setting naming the vendor's internal server.
    static QString ServerInterno();

  protected:
    TrasferimentoFtp* trasferimento() const { return ftp_.get(); }

  private:
    template <typename F>
    bool operazione(const QString& server, const QString& utente, const QString& password, qint32 porta,
                    const QStringList& nomi, F&& f);
    std::unique_ptr<TrasferimentoFtp> ftp_;
};

class claFTP : public ClienteFtp {
  public:
    // The transfer is built into the program: always available, nothing to install.
    bool ControllaFtpDLL() override;
};

class claFtpDotNet : public ClienteFtp {
  public:
    // The support functions in at least version "1.0.1.3" (Condivisa::ControllaLibreria).
    bool ControllaFtpDLL() override;
    // Deletes the files of the current folder matching the pattern; the number
    // deleted (0 when the connection failed).
    qint16 DeleteMatching(const QString& ServerFTP, const QString& UserName, const QString& Password,
                          const QString& RemoteFile, qint32 Porta = 0);
};
