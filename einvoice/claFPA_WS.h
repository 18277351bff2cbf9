#pragma once
// The client of the e-invoicing intermediary's web service: the received
// invoices' list, files and outcomes, the references and buyer's outcome sent
// back, and the send of an issued invoice with its notifications. It speaks to
// the registered ServizioWebFPA; one object per operation or per window, nothing
// kept between objects.
//
// Three modes: web service (the normal case); certified mailbox (the entity's
// e-invoicing settings hold "SdiPec": no client is made); the intermediary's SOAP
// mode (parameter "FatturaPA_2C_SOAP"), in which nothing is called and the
// operations that would send say so and answer false. The service's test area is
// used when the e-invoicing settings hold "SdiAreaTest".

#include "einvoice/ServizioWebFPA.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class claFPAPAssiva;

class claFPA_WS {
  public:
    claFPA_WS();
    ~claFPA_WS();
    claFPA_WS(const claFPA_WS&) = delete;
    claFPA_WS& operator=(const claFPA_WS&) = delete;
    claFPA_WS(claFPA_WS&&) = default;

    bool flAggLibOmbrix = false;  // the update reminder has been shown by this object
    QString FpaWsCliente;
    QString FpaWsPwdS;  // a secret: handed to the service only, never logged or shown
    QString FpaWsVersione;
    bool flSdiPec = false;
    std::unique_ptr<ClienteServizioWebFPA> Client2C;

    // Modes read at creation (tests may set them afterwards).
    bool flSoap = false;
    bool flAreaTest = false;

    bool AttivaWebService();
    bool GetFatture(QList<FatturaRicevutaWS>& result, int Anno, int Giorni, int StatoProtocollo,
                    int StatoRegistrazione);
    bool GetFattura(double IdSdi, const QString& CodiceUfficio, QByteArray& result);
    bool GetFattura2(double IdSdi, const QString& CodiceUfficio, FatturaScaricataWS& result,
                     bool flDisimbustata);
    bool GetEsito(double IdSdi, const QString& CodiceUfficio, const QString& IdEsito, QByteArray& result);
    bool SetProtocollo(const claFPAPAssiva& fattura);
    bool CreaEsitoCommittente(const claFPAPAssiva& fattura, const QString& Esito, const QString& Note);
    bool ResetData();

    static QString EsitoDescrizione(int StatoEsiti);
    QString EsitoCodice(int StatoEsiti) const;
    static QString ArchiviazioneDescrizione(int StatoArchiviazione);
    static QString TipoEsitoFatturaDescrizione(int TipoEsitoFattura);

    // Sends the invoice file for the entity's VAT number; IdSdi and DataSdi of the
    // send on success. The zip made for the upload never stays behind.
    bool InvioFPA(const QString& PathName, const QString& PartitaIva, QString& IdSdi, QString& DataSdi);
    // The exchange system's notifications of a sent invoice: the first decides the
    // outcome and its date; the delivery date is that of the first "RC" or "AT".
    // flMsg shows them (none yet: the waiting message and false).
    bool EsitoFPA(const QString& IdSdi, const QString& NomeFileFatturaPA, QString& EsitoSdI,
                  std::optional<QDate>& DataEsitoSdI, std::optional<QDate>& DataConsegnaSdI, bool flMsg);

    // The report text of the last EsitoFPA (what flMsg shows).
    QString TestoEsiti;

  private:
    std::unique_ptr<ClienteInvioWebFPA> clienteInvio();
    void erroreComune(const ErroreServizioWebFPA& e, const QString& titolo, bool icona) const;
    // Runs `chiamata` on the active service client; with no client, or when the
    // service fails, shows the error under `titolo` (critical with `icona`) and
    // gives false.
    bool chiamaServizio(const QString& titolo, bool icona, const std::function<void()>& chiamata);
    // In SOAP mode the calls of the service are not available: says so, true.
    bool soapNonAbilitato() const;
};
