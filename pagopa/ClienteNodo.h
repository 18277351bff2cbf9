#pragma once
// The client of the intermediary node's web service: load, cancel, rectify and
// fetch a debt position, the day report of payments and the transfer request.
//
// One object serves one use. Before each call the caller sets, in this order, the
// creditor code (claPagoPaCfg::PagoPaCodEnte), the service code, the application
// identifier and the test switch (true only in the node test mode).
//
// What this class does itself, for every implementation:
// - no call goes out while the entity connection has a transaction open: the
//   call is refused with an error naming it (callers store their intent first,
//   make the call, then store the answer in a transaction of its own);
// - every call first passes the support functions' version gate of its use
//   (VersioneMinima), through Condivisa::ControllaLibreria with nothing offered;
//   a refusal carries the library's message.
// The calls that answer true or false leave the reason of a false in
// UltimoErrore(); the calls that answer data raise ErroreNodo.
//
// Amounts are cents in 64-bit integers. The node's own words are kept in its
// errors, so that callers can match them: "IuvNonUnivoco" with
// "ChiaveRiferimentoCreditoreNonUnivoco" (the position is already on the node),
// "risulta già revocata" (already cancelled), "flusso di riversamento non
// presente" (no transfer yet); a failed HTTP exchange is "errore durante la
// richiesta http".

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>

// The error of a node call that answers data.
class ErroreNodo : public std::runtime_error {
  public:
    explicit ErroreNodo(const QString& testo) : std::runtime_error(testo.toStdString()), testo_(testo) {}
    const QString& testo() const { return testo_; }

  private:
    QString testo_;
};

// The 17 values of a position to load, in the order the node takes them.
struct PosizioneDaCaricare {
    QString CodiceRiferimento;
    QString TipoRiferimento;
    QString NumeroAvviso;
    QString Causale;
    qint64 ImportoCentesimi = 0;
    QDate DataScadenza;
    QString Email;
    bool PersonaGiuridica = false;
    QString CodiceFiscale;
    QString Denominazione;
    QString NumeroCivico;
    QString Indirizzo;
    QString Localita;
    QString Provincia;
    QString Cap;
    QString CodiceNazione;  // ISO 3166 two letters
    QString Nazione;
    bool operator==(const PosizioneDaCaricare&) const = default;
};

// A position as the node holds it: one line of text per detail item.
struct PosizioneNodo {
    QString IUV;
    QStringList Dettagli;
};

// One record of a day report.
struct RecordReportNodo {
    QString CanalePagamento;
    QString Causale;
    QString CodiceFiscalePagatore;
    QString CodiceRiferimento;
    // Dates as texts "dd/mm/yyyy"; the settlement date is empty until settled.
    QString DataPagamento;
    QString DataRegistrazione;
    QString DataRegolamento;
    QString IdFlussoRiversamento;
    QString IdRiscossione;
    QString IUV;
    qint64 ImportoCentesimi = 0;
    QString NomePagatore;
    QString TipoRiferimento;
    bool operator==(const RecordReportNodo&) const = default;
};

// One item of a transfer request.
struct RiversamentoNodo {
    QDate DataRegolamento;
    QString IdFlusso;
    bool operator==(const RiversamentoNodo&) const = default;
};

class ClienteNodo {
  public:
    // The uses of the support functions, each with its least version.
    enum class Uso {
        Pubblicazione,
        Lettura,
        ReportGiornaliero,
        Annullamento,
        ImportazioneCsv,
        Rettifica,
        AvvisoPdf,
        Riversamento
    };
    // The least version of a use on a day: from 20/05/2025 "1.0.2.1" for
    // publication, fetch, day reports, CSV import and notice PDF.
    static QString VersioneMinima(Uso uso, const QDate& oggi);
    // The gate of a use today (Seams::clock()); false with the library's message.
    static bool ControllaVersione(Uso uso, QString& messaggio);

    // The longest reason of a rectification and the most records of a day report.
    static constexpr int kCausaleRettifica = 35;
    static constexpr int kMaxRecordReport = 100000;

    // The node's answer that a load found the position already there; a cancel
    // answered so counts as done.
    // (Letter case ignored.)
    static bool PosizioneGiaPresente(const QString& errore);
    static bool GiaRevocata(const QString& errore);
    static bool RiversamentoNonPresente(const QString& errore);

    // Throws ErroreNodo naming the call when the entity connection has a
    // transaction open: nothing is asked of the node (web service or exchange
    // area) inside one.
    static void ControllaNessunaTransazione(const QString& chiamata);

    // A new client of the node, as the program makes one for each use: the JSON
    // form over HTTPS (ClienteNodoHttp) unless another adapter was set.
    using Fabbrica = std::function<std::unique_ptr<ClienteNodo>()>;
    static std::unique_ptr<ClienteNodo> Nuovo();
    // Sets the adapter Nuovo makes (empty: the JSON form again).
    static void setFabbrica(Fabbrica f);

    virtual ~ClienteNodo() = default;

    void setCodiceEnte(const QString& v) { codiceEnte_ = v; }
    void setCodiceServizio(const QString& v) { codiceServizio_ = v; }
    void setIdApplicazione(const QString& v) { idApplicazione_ = v; }
    void setTest(bool v) { test_ = v; }

    // False with the error in Errore (and UltimoErrore).
    bool CaricaPosizione(const PosizioneDaCaricare& p, QString& Errore);
    // A cancel the node answers "risulta già revocata" is true.
    bool AnnullaPosizione(const QString& IUV);
    bool RettificaPosizione(const QString& IUV, const QString& Causale, const QDate& DataScadenza,
                            qint64 ImportoCentesimi, const QStringList& Altro = {});
    PosizioneNodo LeggiPosizione(const QString& IUV);
    // The records of the hours from OraInizio for NumeroOre hours of the day.
    QList<RecordReportNodo> ReportGiornaliero(const QDate& Giorno, int OraInizio, int NumeroOre = 24);
    // No transfer yet ("flusso di riversamento non presente") is an empty list.
    QList<RiversamentoNodo> RichiestaRiversamento(const QString& NumeroAvviso);

    const QString& UltimoErrore() const { return errore_; }

  protected:
    const QString& codiceEnte() const { return codiceEnte_; }
    const QString& codiceServizio() const { return codiceServizio_; }
    const QString& idApplicazione() const { return idApplicazione_; }
    bool test() const { return test_; }

    // The wire exchange of each call; the failures raise ErroreNodo. The load
    // and the rectification answer the node's refusal as a text (empty: done).
    virtual QString caricaPosizione(const PosizioneDaCaricare& p) = 0;
    virtual QString annullaPosizione(const QString& iuv) = 0;
    virtual QString rettificaPosizione(const QString& iuv, const QString& causale, const QDate& scadenza,
                                       qint64 centesimi, const QStringList& altro) = 0;
    virtual PosizioneNodo leggiPosizione(const QString& iuv) = 0;
    virtual QList<RecordReportNodo> reportGiornaliero(const QDate& giorno, int ora, int ore) = 0;
    virtual QList<RiversamentoNodo> richiestaRiversamento(const QString& avviso) = 0;

  private:
    // Throws ErroreNodo when the call may not go out now.
    void controlla(const char* chiamata, Uso uso);
    bool esito(const char* chiamata, Uso uso, const std::function<QString()>& f);

    QString codiceEnte_, codiceServizio_, idApplicazione_;
    bool test_ = false;
    QString errore_;
};
