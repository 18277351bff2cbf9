#pragma once
// A real mail server on loopback for the tests of the program's mail sender:
// Debian's python3-aiosmtpd started as a child process on 127.0.0.1, with a
// certificate of the test CA, one user whose password is checked (AUTH PLAIN and
// LOGIN, only over TLS but on the plain listener), and its listeners: STARTTLS
// required on a free port, one without TLS (AUTH in clear) on another and,
// when asked for, implicit TLS on port 465 if that port can be had. Each message received is
// kept as a file of its own with its envelope.

#include "common/testing/LoopbackServers.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <vector>

class ServerSmtpReale {
  public:
    struct Messaggio {
        QString mittente;
        QStringList destinatari;
        QString utente;  // the user that authenticated
        QByteArray dati;
    };

    ServerSmtpReale(const loopback::CertificatiDiProva& certificati, const QString& utente,
                    const QString& password, bool tlsImplicito = false);
    ~ServerSmtpReale();
    // False when the server is missing or did not start; errore() says why.
    bool avviato() const { return avviato_; }
    QString errore() const { return errore_; }
    // The STARTTLS listener.
    int porta() const { return porta_; }
    // The listener without TLS, which takes the password in clear.
    int portaInChiaro() const { return portaInChiaro_; }
    // The implicit-TLS listener on 465; 0 when not asked for or when that port
    // could not be had, with the reason in erroreImplicito().
    int portaImplicita() const { return portaImplicita_; }
    QString erroreImplicito() const { return erroreImplicito_; }
    // The messages received so far, in order.
    std::vector<Messaggio> messaggi() const;

  private:
    QTemporaryDir dir_;
    QProcess processo_;
    int porta_ = 0;
    int portaInChiaro_ = 0;
    int portaImplicita_ = 0;
    bool avviato_ = false;
    QString errore_;
    QString erroreImplicito_;
};
