#pragma once
// The e-invoicing intermediary's web service as the program sees it: a library
// that makes two clients, the service client (received invoices, their files and
// outcomes, the references sent back, the buyer's outcome, the test area's reset)
// and the send client (upload and registration of an issued invoice, its
// notifications). claFPA_WS speaks only to these interfaces; the program
// registers one implementation (ServizioWebFPAJson, over HTTPS) at start-up with
// Servizi::registra<ServizioWebFPA>. None registered: the service is missing.
//
// Every call may fail with ErroreServizioWebFPA (the service refused it, could not
// be reached, or answered what cannot be read); "Errore..." answers of the
// upload name, the upload and the old registration are answers, not failures.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <exception>
#include <memory>
#include <optional>

// The service's invalid-argument failure (its number): the service is not active.
inline constexpr qint64 kErroreArgomentoNonValido = 0x80070057LL;

class ErroreServizioWebFPA : public std::exception {
  public:
    ErroreServizioWebFPA(qint64 numero, QString testo)
        : numero_(numero), testo_(std::move(testo)), utf8_(testo_.toUtf8()) {}
    qint64 numero() const { return numero_; }
    const QString& testo() const { return testo_; }
    const char* what() const noexcept override { return utf8_.constData(); }

  private:
    qint64 numero_;
    QString testo_;
    QByteArray utf8_;
};

// One body of a received file as listed.
struct CorpoFatturaWS {
    QDate DataFattura, DataProtocollo, DataRegistrazione;  // null when none
    QString NumeroFattura, NumeroProtocollo, NumeroRegistrazione;
    int StatoEsiti = -1;
    double Importo = 0;
};

// One outcome of a received file (its kind described by claFPA_WS).
struct EsitoRicevutoWS {
    QString IdEsito;
    int TipoEsito = 0;
    QDateTime DataEsito;
    QString NomeFile;
    QString Testo;  // the notification's text, shown beside it in the window
};

// A received file as the service lists it.
struct FatturaRicevutaWS {
    QString CodiceUfficio;
    QDate DataSdi;
    double IdSdi = 0;
    QList<CorpoFatturaWS> Corpi;
    QList<EsitoRicevutoWS> Esiti;
    QString Mittente;
    QString NomeFile;
    int StatoArchiviazione = 0;
    int StatoEsiti = -1;
};

// A fetched received invoice: its record and the file's bytes.
struct FatturaScaricataWS {
    FatturaRicevutaWS Fattura;
    QByteArray Contenuto;
};

// What the registration of a send answers (service version 1.0.0.2 on).
struct RisultatoInvioWS {
    bool Successo = false;
    QString IdSdi;
    QDate DataSdi;
    QStringList Errori;
};

// One notification of a sent invoice.
struct NotificaWS {
    QDateTime Data;
    QString Tipo;  // "RC", "NS", "MC", "AT", "DT", "NE_ACCETTAZIONE", "NE_RIFIUTO", ...
    QString Descrizione;
    QString NomeFile;
    QString Testo;
};

// What the notification query answers (service version 1.0.0.2 on).
struct RisultatoNotificheWS {
    bool Successo = false;
    QString Errore;
    QList<NotificaWS> Notifiche;
};

class ClienteServizioWebFPA {
  public:
    virtual ~ClienteServizioWebFPA() = default;
    // The version text ("1.0.0.4"): versions are compared as text.
    virtual QString Versione() = 0;
    // The service's test area instead of the real exchange.
    virtual void AreaTest(bool attiva) = 0;
    // The account; the password is a secret (kept for the calls only, never logged).
    virtual void Account(const QString& cliente, const QString& password) = 0;
    // Opens the session on the account (checks it).
    virtual void Sessione() = 0;
    // The listing's extended records (amounts, dates), from version 1.0.0.2.
    virtual void ElencoEsteso(bool attivo) = 0;
    // Received files of the office (empty: all) between the dates (null: no
    // limit); protocol/registration filters 0 none, 2 only not yet done; the
    // registration filter is passed from version 1.0.0.3 only.
    virtual QList<FatturaRicevutaWS> Fatture(const QString& ufficio, const QDate& dal, const QDate& al,
                                             int statoProtocollo, std::optional<int> statoRegistrazione) = 0;
    virtual QByteArray FileFattura(const QString& ufficio, double idSdi) = 0;
    virtual FatturaScaricataWS Fattura(const QString& ufficio, double idSdi, bool disimbustata) = 0;
    virtual QByteArray FileEsito(const QString& ufficio, double idSdi, const QString& idEsito) = 0;
    // The accounting references of a received invoice (null dates: none).
    virtual void Protocollo(const QString& ufficio, double idSdi, const QString& numFat,
                            const QString& numProt, const QDate& dataProt, const QString& numReg,
                            const QDate& dataReg) = 0;
    // The buyer's outcome: 1 accepts, 0 refuses.
    virtual void EsitoCommittente(const QString& ufficio, double idSdi, int esito, const QString& note) = 0;
    virtual void ResetAreaTest() = 0;
};

class ClienteInvioWebFPA {
  public:
    virtual ~ClienteInvioWebFPA() = default;
    virtual void AreaTest(bool attiva) = 0;
    virtual void Account(const QString& cliente, const QString& password) = 0;
    // The name to upload under; a text beginning "Errore" is the service's refusal.
    virtual QString NomeUpload() = 0;
    // Uploads the zip file under the name; a text beginning "Errore" is a refusal.
    virtual QString Upload(const QString& nome, const QString& fileZip) = 0;
    // Registration before version 1.0.0.2: [identifier, date] or ["Errore..."].
    virtual QStringList RegistraInvio(const QString& nome, const QString& paese, const QString& partitaIva,
                                      bool flag) = 0;
    // Registration from version 1.0.0.2.
    virtual RisultatoInvioWS RegistraInvio2(const QString& nome, bool flag, int numero,
                                            const QStringList& extra) = 0;
    // Notifications before version 1.0.0.2: six texts per notification, or ["Errore..."].
    virtual QStringList Notifiche(const QString& idSdi, const QString& testo) = 0;
    // Notifications from version 1.0.0.2.
    virtual RisultatoNotificheWS Notifiche2(const QString& nomeFile, const QString& testo,
                                            const QString& idSdi, bool flag1, bool flag2) = 0;
};

// The library: makes the clients. Creating one may fail (ErroreServizioWebFPA)
// when the service is not configured.
class ServizioWebFPA {
  public:
    virtual ~ServizioWebFPA() = default;
    virtual std::unique_ptr<ClienteServizioWebFPA> NuovoClienteServizio() = 0;
    virtual std::unique_ptr<ClienteInvioWebFPA> NuovoClienteInvio() = 0;
};
