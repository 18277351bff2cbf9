#pragma once
// The client of the cloud ERP's integration service: sends a customer or an
// invoice message and gives back the answer items, or a run error.
//
// ClienteErpHttps speaks to the service over HTTPS through ClienteHttp (one
// kept connection, the peer verified with the installation's CA file):
//   - sign-in by OAuth 2.0 client credentials: POST to the token address,
//     form body "grant_type=client_credentials", the client identifier and
//     secret as HTTP Basic authorization; the answer {"access_token": "...",
//     "expires_in": seconds} gives a token kept until shortly before it expires;
//   - each message: POST of its JSON (MessaggiSap4H.h) with "Authorization:
//     Bearer <token>" to the host + "/http/AnagraficheClienti" (customers) or
//     + "/http/ProcessoDiFatturazione" (invoices); the answer is the JSON of the
//     answer items. A 401 on a message asks for a new token once.
// An answer that is not that JSON, a status other than 2xx, an answer over the
// cap or no answer in time is a run error naming the status. Nothing of a
// body, a header or a credential is logged.

#include "inhouse/billing/MessaggiSap4H.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <vector>

namespace Sap4H {

// The installation's settings of the service (section "Interna"): the host
// (scheme and host), the token address (default: the host + "/oauth/token"),
// the client identifier and secret (stored encrypted with the installation's
// key), the time-out of each request in seconds (default 60).
struct Impostazioni {
    QString Host, TokenUrl, ClientId, ClientSecret;
    int AttesaSecondi = 60;
    // Read from the settings; the secret decrypted (an unreadable one: errore).
    static Impostazioni Leggi(QString* errore = nullptr);
    // Stores them, the secret encrypted.
    static void Scrivi(const Impostazioni& i);
};

class ClienteErp {
  public:
    virtual ~ClienteErp() = default;
    // False with the run error; true with the answer items (maybe none).
    virtual bool InviaCliente(const MessaggioCliente& m, std::vector<VoceRisposta>& risposta,
                              QString& errore) = 0;
    virtual bool InviaFattura(const MessaggioFattura& m, std::vector<VoceRisposta>& risposta,
                              QString& errore) = 0;
};

class ClienteErpHttps : public ClienteErp {
  public:
    explicit ClienteErpHttps(const Impostazioni& i);
    ~ClienteErpHttps() override;
    bool InviaCliente(const MessaggioCliente& m, std::vector<VoceRisposta>& risposta,
                      QString& errore) override;
    bool InviaFattura(const MessaggioFattura& m, std::vector<VoceRisposta>& risposta,
                      QString& errore) override;
    // The largest answer accepted, in bytes.
    static constexpr qint64 kLimiteRisposta = qint64(4) * 1024 * 1024;

  private:
    bool invia(const QString& percorso, const QByteArray& corpo, std::vector<VoceRisposta>& risposta,
               QString& errore);
    bool accedi(QString& errore);
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// The client the calls of the current export go through (one for the whole
// run); null outside a run, when each call makes its own from the settings.
ClienteErp* ClienteCorrente();
void ImpostaClienteCorrente(ClienteErp* c);

}  // namespace Sap4H
