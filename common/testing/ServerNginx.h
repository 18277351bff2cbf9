#pragma once
// A real web server for the tests of the program's HTTPS clients: nginx started
// on 127.0.0.1 under a configuration of the test's own, with a certificate of
// the test CA (loopback::CertificatiDiProva). It is stopped when destroyed.
//
// What it serves: POST or GET /post answers 200 with "ricevuti N byte" (N the
// request's Content-Length); /sposta answers 302 to /post; any other path is a
// file of the folder radice() (the test writes what it needs there).

#include "common/testing/LoopbackServers.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class ServerNginx {
  public:
    // False from avviato() when nginx is missing or did not start; errore() says why.
    explicit ServerNginx(const loopback::CertificatiDiProva& certificati);
    ~ServerNginx();
    bool avviato() const { return avviato_; }
    QString errore() const { return errore_; }
    int porta() const { return porta_; }
    // "https://localhost:port"
    QString indirizzo() const;
    QString radice() const;

  private:
    QTemporaryDir dir_;
    QProcess processo_;
    int porta_ = 0;
    bool avviato_ = false;
    QString errore_;
};
