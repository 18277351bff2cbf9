#pragma once
// IMAP peers for the tests of the mailbox reader.
//
// ImapServer: a small peer on loopback (loopback::TcpServer) that speaks enough
// IMAP for one reading: CAPABILITY, STARTTLS, LOGIN, SELECT, UID SEARCH SINCE,
// UID FETCH (header fields or the whole message) and LOGOUT, over implicit TLS
// or STARTTLS. It keeps the commands it received and can fail the fetch of a
// message, for failure injection.
//
// ServerDovecot: a real IMAP server (Dovecot) started on loopback under a
// configuration of the test's own, with a certificate of the test CA, one user
// and a Maildir the test fills. Stopped when destroyed.

#include "common/testing/LoopbackServers.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <map>
#include <mutex>
#include <vector>

namespace loopback {

class ImapServer : public TcpServer {
  public:
    // implicito: TLS from the first byte; otherwise STARTTLS offered.
    ImapServer(const CertificatiDiProva& c, bool implicito, QString utente, QString password);
    // A message with its UID and its date for SINCE.
    void aggiungi(qint64 uid, const QDate& data, const QByteArray& messaggio);
    // The whole message of that UID cannot be fetched (its header still can).
    void falliscaFetch(qint64 uid);
    std::vector<std::string> comandi() const;
    // Whether a LOGIN came before TLS was on.
    bool loginInChiaro() const;

  private:
    void serveImap(int fd);
    QString utente_, password_;
    bool implicito_;
    mutable std::mutex mutex_;
    std::map<qint64, std::pair<QDate, QByteArray>> messaggi_;
    std::vector<qint64> falliti_;
    std::vector<std::string> comandi_;
    bool loginInChiaro_ = false;
};

}  // namespace loopback

class ServerDovecot {
  public:
    explicit ServerDovecot(const loopback::CertificatiDiProva& certificati, QString utente, QString password);
    ~ServerDovecot();
    bool avviato() const { return avviato_; }
    QString errore() const { return errore_; }
    int portaTls() const { return portaTls_; }         // implicit TLS
    int portaStartTls() const { return portaStart_; }  // STARTTLS
    // Puts a message in the user's INBOX (as a new message of the Maildir)
    // arrived at that moment (the search by day reads it).
    void deposita(const QByteArray& messaggio, const QDateTime& arrivo = {});
    // Whether the n-th message put in (from 1) carries the \Seen flag.
    bool letto(int n) const;

  private:
    QTemporaryDir dir_;
    QProcess processo_;
    QString utente_;
    int portaTls_ = 0, portaStart_ = 0;
    bool avviato_ = false;
    QString errore_;
    int contatore_ = 0;
    unsigned uid_ = 0, gid_ = 0;
};
