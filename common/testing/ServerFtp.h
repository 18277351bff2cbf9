#pragma once
// File-transfer servers on loopback for the tests of the program's FTP clients.
//
// FtpServer is a small FTP peer over a scratch folder of its own (removed with
// the object): one user with a checked password, explicit TLS (AUTH TLS / AUTH
// SSL, PBSZ, PROT) when given certificates, passive data channels (EPSV, PASV)
// and the commands PWD, CWD, CDUP, MKD, RMD, TYPE, NLST, LIST, STOR, RETR, DELE,
// RNFR/RNTO, SIZE, REST, NOOP, SYST, FEAT, OPTS, QUIT. It counts logins and keeps
// the commands received (the password masked), and can be told to refuse every
// STOR or to answer PASV with another address.
//
// ServerFtpReale starts a real FTP server (Debian's python3-pyftpdlib) as a child
// process on 127.0.0.1 with one virtual user over a scratch folder and explicit
// TLS with a certificate of the test CA.

#include "common/testing/LoopbackServers.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace loopback {

class FtpServer : public TcpServer {
  public:
    FtpServer(std::string utente, std::string password);
    // AUTH TLS offered, with the certificate for this machine (or another name).
    FtpServer(std::string utente, std::string password, const CertificatiDiProva& c, bool altroNome = false);
    ~FtpServer() override;
    // The scratch folder served as "/".
    const std::string& cartella() const { return cartella_; }
    int accessi() const { return accessi_.load(); }
    std::vector<std::string> comandi() const;
    // The commands received whose verb is the one given (upper case).
    int conta(const std::string& verbo) const;
    void azzera();
    void rifiutaStor(bool si) { rifiutaStor_ = si; }
    // PASV answers an address other than 127.0.0.1 and EPSV is refused, so that a
    // client must choose to ignore the address.
    void pasvAltroIndirizzo(bool si) { pasvAltro_ = si; }

  private:
    void serveFtp(int fd);
    std::string utente_, password_;
    std::string cartella_;
    std::atomic<int> accessi_{0};
    std::atomic<bool> rifiutaStor_{false};
    std::atomic<bool> pasvAltro_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> comandi_;
};

}  // namespace loopback

class ServerFtpReale {
  public:
    // False from avviato() when the server is missing or did not start; errore()
    // says why.
    ServerFtpReale(const loopback::CertificatiDiProva& certificati, const QString& utente,
                   const QString& password);
    ~ServerFtpReale();
    bool avviato() const { return avviato_; }
    QString errore() const { return errore_; }
    int porta() const { return porta_; }
    // The folder the user sees as "/".
    QString radice() const;

  private:
    QTemporaryDir dir_;
    QProcess processo_;
    int porta_ = 0;
    bool avviato_ = false;
    QString errore_;
};
