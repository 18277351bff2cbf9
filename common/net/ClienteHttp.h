#pragma once
// The program's HTTP client (libcurl). One object keeps its connection between
// requests, so that a series of calls to one service goes over one connection.
//
// By default a request goes out over HTTPS only, with the peer verified (see
// Rete.h), follows no redirect, and its answer is refused beyond 32 MB. A
// caller that needs otherwise says so in the request (the update download:
// http to this machine, https-to-https redirects, a file sink with no cap).
// Nothing of a body, a header or a credential is ever logged.

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <utility>

struct RichiestaHttp {
    QString metodo = QStringLiteral("GET");  // GET, POST, PUT, DELETE, ...
    QString indirizzo;
    QList<std::pair<QByteArray, QByteArray>> intestazioni;  // name, value
    QByteArray corpo;
    int attesaSecondi = 60;  // the whole request; 0: no limit (a stalled transfer still ends)
    qint64 limiteRisposta = qint64(32) * 1024 * 1024;  // bytes of the answer; 0: no cap

    // The caller has checked the address and allows plain http as well.
    bool consentiHttp = false;
    // Redirects followed (https to https only); 0 refuses a redirect.
    int redirezioni = 0;
    // When set, the answer is written to this file (beside it first, then
    // renamed: a failed transfer leaves nothing) and not kept in memory; an
    // answer status of 400 or more is then a failure.
    QString fileDestinazione;
    // Progress shown through Seams::progress() during the transfer.
    bool avanzamento = false;
    // Asked during the transfer; true stops it.
    std::function<bool()> interrompi;
};

struct RispostaHttp {
    bool ok = false;  // an answer arrived and was accepted (any status, see fileDestinazione)
    int stato = 0;    // the answer's HTTP status; 0 when none arrived
    QString errore;   // why ok is false
    QByteArray corpo;
    QByteArray tipo;  // Content-Type of the answer
};

class ClienteHttp {
  public:
    ClienteHttp();
    ~ClienteHttp();
    ClienteHttp(const ClienteHttp&) = delete;
    ClienteHttp& operator=(const ClienteHttp&) = delete;

    RispostaHttp Esegui(const RichiestaHttp& richiesta);

  private:
    void* curl_ = nullptr;
};
