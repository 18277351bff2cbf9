#pragma once
// The client component of the member-register web service: the operations the
// member, fee and payment side of claVendamo call, each reporting a status
// code, an error text and the answer text (JSON), and its success as its
// result or through the last argument.
//
// ComponenteVendamo is the interface; ClienteWsVendamo speaks to the service
// over the program's HTTPS client (ClienteHttp: peers verified, answers capped,
// nothing logged). The protocol it speaks is this program's own, stated here;
// how the real service's interface compares with it has not been shown.
//
// Authentication: the client POSTs to the identity-provider address the JSON
// object {"Username", "Password", "FiscalCode", "AgencyId"} and reads the
// member "access_token" of a 2xx answer. The token goes with every back-end
// request as "Authorization: Bearer <token>"; a 401 from the back end asks for
// a new token once and repeats the request.
//
// Back end: every address below is the back-end address followed by the path;
// texts travel percent-encoded in the query; every request carries the headers
// "X-Agency-Id" (the body's identifier) and "X-Agency-FiscalCode". An answer of
// status 2xx is success; any other status is a failure with that status as the
// code and, as the error text, the member "Message" (or "message", "error") of
// a JSON answer, else "HTTP <status>". A request that gets no answer fails
// with code 0 and the transport's reason.
//
//   GetJsonAnagrafiche                  GET    /registries?pageSize&page&category&fiscalCode
//   GetJsonAnagrafica                   GET    /registries/{id}
//   GetJsonQuoteLatepayment             GET    /quotes?year&category&paymentState&issue&isManual&
//                                              contribution&paymentMethod&expirationDate&amount&
//                                              description&excludeAccounted
//   GetJsonQuotaLatePayment             GET    /quotes/{id}?contribution
//   PostJsonQuotaLatePaymentAccounting  POST   /quotes/accounting       (the request as body)
//   PostJsonQuotePaymentAccounting      POST   /payments/accounting     (the request as body)
//   PostJsonQuotePayment                POST   /payments                (the request as body;
//                                              header "Idempotency-Key" when the caller gives one)
//   GetJsonQuotePayments                GET    /payments?year&category&kind&dateFrom&dateTo&
//                                              description&quoteId&contribution&excludeAccounted&
//                                              page&pageSize
//   GetJsonQuotePaymentId               GET    /payments/{id}
//   DeleteQuotaPaymentId                DELETE /payments/{id}
//   DeleteJsonQuotaLatePayment          DELETE /latepayments/{id}/accounting
//   DeleteJsonQuotaInstalment           DELETE /instalments/{id}/accounting
//
// Dates go as "yyyy-MM-dd", amounts with a '.' and their decimals, flags as
// integers. A component without addresses fails every call with code 0.

#include "common/values/Amount.h"

#include <QDate>
#include <QString>
#include <memory>

class ComponenteVendamo {
  public:
    virtual ~ComponenteVendamo() = default;

    // Identity-provider address, back-end address, password, user, the body's
    // fiscal code and identifier.
    virtual void Configura(const QString& indirizzoIdp, const QString& indirizzoBackend,
                           const QString& password, const QString& utente, const QString& cfEnte,
                           const QString& idEnte) = 0;
    // The key of the next PostJsonQuotePayment: the service records one payment
    // however often the same key is sent. Used once.
    virtual void ChiaveRichiesta(const QString& chiave) = 0;

    virtual bool GetJsonAnagrafiche(qint32 pageSize, qint32 pagina, const QString& categoria, const QString&,
                                    const QString& codiceFiscale, const QString&, qint32& codice,
                                    QString& errore, QString& risposta) = 0;
    virtual bool GetJsonAnagrafica(qint32 id, qint32& codice, QString& errore, QString& risposta) = 0;
    virtual bool GetJsonQuoteLatepayment(qint32& codice, QString& errore, QString& risposta, qint16 anno,
                                         const QString& categoria, const QString& statoPagamento,
                                         const QString& emissione, qint32 manuale, const QString& tipoQuota,
                                         const QString& metodoPagamento, const QDate& scadenza,
                                         Amount importo, const QString& descrizione,
                                         qint16 escludiContabilizzate) = 0;
    virtual bool GetJsonQuotaLatePayment(qint32 id, const QString& tipoQuota, qint32& codice, QString& errore,
                                         QString& risposta) = 0;
    virtual void PostJsonQuotaLatePaymentAccounting(const QString& richiesta, qint32& codice, QString& errore,
                                                    QString& risposta, bool& riuscita) = 0;
    virtual void PostJsonQuotePaymentAccounting(const QString& richiesta, qint32& codice, QString& errore,
                                                QString& risposta, bool& riuscita) = 0;
    virtual void PostJsonQuotePayment(const QString& richiesta, qint32& codice, QString& errore,
                                      QString& risposta, bool& riuscita) = 0;
    virtual bool GetJsonQuotePayments(qint32& codice, QString& errore, QString& risposta, qint16 anno,
                                      const QString& categoria, const QString& tipo, const QDate& dataDa,
                                      const QDate& dataA, const QString& descrizione, qint32 idQuota,
                                      const QString& tipoQuota, qint16 escludiContabilizzati, qint32 pagina,
                                      qint32 pageSize) = 0;
    virtual void GetJsonQuotePaymentId(qint32 id, qint32& codice, QString& errore, QString& risposta,
                                       bool& riuscita) = 0;
    virtual void DeleteQuotaPaymentId(qint32 id, qint32& codice, QString& errore, QString& risposta,
                                      bool& riuscita) = 0;
    virtual bool DeleteJsonQuotaLatePayment(double id, qint32& codice, QString& errore,
                                            QString& risposta) = 0;
    virtual bool DeleteJsonQuotaInstalment(double id, qint32& codice, QString& errore, QString& risposta) = 0;
};

// The component over HTTPS.
class ClienteWsVendamo : public ComponenteVendamo {
  public:
    ClienteWsVendamo();
    ~ClienteWsVendamo() override;

    void Configura(const QString& indirizzoIdp, const QString& indirizzoBackend, const QString& password,
                   const QString& utente, const QString& cfEnte, const QString& idEnte) override;
    void ChiaveRichiesta(const QString& chiave) override { chiave_ = chiave; }

    bool GetJsonAnagrafiche(qint32 pageSize, qint32 pagina, const QString& categoria, const QString&,
                            const QString& codiceFiscale, const QString&, qint32& codice, QString& errore,
                            QString& risposta) override;
    bool GetJsonAnagrafica(qint32 id, qint32& codice, QString& errore, QString& risposta) override;
    bool GetJsonQuoteLatepayment(qint32& codice, QString& errore, QString& risposta, qint16 anno,
                                 const QString& categoria, const QString& statoPagamento,
                                 const QString& emissione, qint32 manuale, const QString& tipoQuota,
                                 const QString& metodoPagamento, const QDate& scadenza, Amount importo,
                                 const QString& descrizione, qint16 escludiContabilizzate) override;
    bool GetJsonQuotaLatePayment(qint32 id, const QString& tipoQuota, qint32& codice, QString& errore,
                                 QString& risposta) override;
    void PostJsonQuotaLatePaymentAccounting(const QString& richiesta, qint32& codice, QString& errore,
                                            QString& risposta, bool& riuscita) override;
    void PostJsonQuotePaymentAccounting(const QString& richiesta, qint32& codice, QString& errore,
                                        QString& risposta, bool& riuscita) override;
    void PostJsonQuotePayment(const QString& richiesta, qint32& codice, QString& errore, QString& risposta,
                              bool& riuscita) override;
    bool GetJsonQuotePayments(qint32& codice, QString& errore, QString& risposta, qint16 anno,
                              const QString& categoria, const QString& tipo, const QDate& dataDa,
                              const QDate& dataA, const QString& descrizione, qint32 idQuota,
                              const QString& tipoQuota, qint16 escludiContabilizzati, qint32 pagina,
                              qint32 pageSize) override;
    void GetJsonQuotePaymentId(qint32 id, qint32& codice, QString& errore, QString& risposta,
                               bool& riuscita) override;
    void DeleteQuotaPaymentId(qint32 id, qint32& codice, QString& errore, QString& risposta,
                              bool& riuscita) override;
    bool DeleteJsonQuotaLatePayment(double id, qint32& codice, QString& errore, QString& risposta) override;
    bool DeleteJsonQuotaInstalment(double id, qint32& codice, QString& errore, QString& risposta) override;

  private:
    struct Impl;
    std::unique_ptr<Impl> d_;
    QString chiave_;
};
