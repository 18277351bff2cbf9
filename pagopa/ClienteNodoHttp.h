#pragma once
// The node's web service as this program speaks it: JSON over HTTPS through the
// program's HTTP client (peer verified against the system store and the
// installation's CA file "Rete/FileCA"; answers capped at its default size).
//
// Address and account, per-user settings of section "PagoPA" (none built in):
// - IndirizzoNodo, IndirizzoNodoTest: the base address of the service and of its
//   test environment (the test switch chooses), e.g. https://nodo.example.invalid/api;
// - UtenteNodo / PasswordNodo, UtenteNodoTest / PasswordNodoTest: the account of
//   each, sent as "Authorization: Basic"; the password is stored encrypted with
//   the installation's key (Segreti::CifraInstallazione) and read only for the call;
// - AttesaNodoSecondi: the time-out of one call (default 60).
// Without an address every call fails naming the setting. Nothing of a body, a
// credential or a key is logged.
//
// Every call is "POST <base>/<operation>" with a JSON object that always holds
// codiceEnte, codiceServizio, idApplicazione (texts) and test (boolean). The
// answer is a JSON object with status 200: "esito" is "OK" or "KO", and a KO
// carries the node's text in "errore". A status of 400 or more is "errore
// durante la richiesta http". Dates are "yyyy-MM-dd", amounts whole cents.
//
// The operations, their body members and what an OK answer holds:
// - caricaPosizione: codiceRiferimento, tipoRiferimento, numeroAvviso, causale,
//   importo, dataScadenza, email, personaGiuridica (boolean), codiceFiscale,
//   denominazione, numeroCivico, indirizzo, localita, provincia, cap,
//   codiceNazione, nazione;
// - annullaPosizione: iuv;
// - rettificaPosizione: iuv, causale, dataScadenza, importo, altro (list of texts);
// - leggiPosizione: iuv; answers iuv and dettagli, a list of {testo};
// - reportGiornaliero: giorno, oraInizio, numeroOre; answers record, a list of
//   day-report records;
// - richiestaRiversamento: numeroAvviso; answers riversamenti, a list of
//   {dataRegolamento, idFlusso}.
//
// A day-report record: canalePagamento, causale, codiceFiscalePagatore,
// codiceRiferimento, dataPagamento, dataRegistrazione, dataRegolamento (empty
// when not settled yet), idFlussoRiversamento, idRiscossione, iuv, importo,
// nomePagatore, tipoRiferimento. RecordReportNodo gives its dates as
// "dd/mm/yyyy". Every member named is required: a missing one, an amount that
// is not a whole number or a date that is not one is an error naming the call
// and the member; a report over 100,000 records is refused.

#include "pagopa/ClienteNodo.h"

#include <memory>

class ClienteHttp;
class JsonBag;

class ClienteNodoHttp : public ClienteNodo {
  public:
    ClienteNodoHttp();
    ~ClienteNodoHttp() override;

    // The records of a day-report answer (the body of reportGiornaliero).
    static QList<RecordReportNodo> LeggiReport(const QByteArray& risposta);

  protected:
    QString caricaPosizione(const PosizioneDaCaricare& p) override;
    QString annullaPosizione(const QString& iuv) override;
    QString rettificaPosizione(const QString& iuv, const QString& causale, const QDate& scadenza,
                               qint64 centesimi, const QStringList& altro) override;
    PosizioneNodo leggiPosizione(const QString& iuv) override;
    QList<RecordReportNodo> reportGiornaliero(const QDate& giorno, int ora, int ore) override;
    QList<RiversamentoNodo> richiestaRiversamento(const QString& avviso) override;

  private:
    // A request body holding the call's context.
    JsonBag corpo() const;
    std::unique_ptr<ClienteHttp> http_;
};
