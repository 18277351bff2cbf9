#pragma once
// The intermediary node for the tests: its web service, in the JSON form the
// program speaks (pagopa/ClienteNodoHttp.h), on a real HTTPS server on loopback
// with a certificate of a test CA of its own.
//
// It keeps in memory the positions loaded (the 17 values as they arrived), the
// payments and the transfers:
// - a second load of an IUV is refused with the node's words "IuvNonUnivoco"
//   and "ChiaveRiferimentoCreditoreNonUnivoco", naming the notice number and
//   the reference of the load; a cancel of a cancelled
//   position answers "risulta già revocata";
// - a payment (Paga) is first written as the national receipt, a paSendRTReq
//   document valid against paForNode.xsd; its day-report record is read back
//   from that receipt (RecordDaRicevuta), the one mapping of its fields;
// - a transfer (Riversa) is written as a FlussoRiversamento document valid
//   against FlussoRiversamento_1_0_4.xsd, and settles its payments: their
//   records then carry its flow and date, and the transfer request of their
//   notices answers it; before that it answers "flusso di riversamento non
//   presente".
// It can be told to answer every call with an HTTP status, after a delay, or
// with a body past the client's cap.
//
// It also plays the exchange area over the folder an SFTP or FTP peer of the
// test serves (AreaScambio): ElaboraFlussi works through the zipped flows
// uploaded into "Forniture/Importazione/" and "Forniture/Cancellazione/" (or
// under "<service>/" for a further service) since its last run, keeps or
// cancels their positions as the web service would, and writes the acceptance
// receipt and then the publication or cancellation receipt of each into the
// "Ricevute/" beside them ("RicevutaAccettazione_<flow>.xml",
// "RicevutaPubblicazione_<flow>.xml", "RicevutaCancellazione_<flow>.xml").
// Rendiconta writes a day's payments as a reporting flow "REND.*.N001" of
// 1000-character records into "Rendicontazioni/"; Riversa also writes its
// document into "Riversamenti/" as "<yyyyMMdd>_<flow id>.xml".
//
// Use(): points the run's settings at it (PagoPA/IndirizzoNodo and
// PagoPA/IndirizzoNodoTest) and makes the installation trust its CA
// (Rete/FileCA); the test then makes a ClienteNodoHttp as the program does.

#include "common/testing/LoopbackServers.h"
#include "pagopa/ClienteNodo.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QStringList>
#include <mutex>
#include <optional>

namespace prova {

// A payment made by a payer at a provider, as the node records it.
struct PagamentoDiProva {
    QString IUV;
    QDateTime DataOra = QDateTime(QDate(2025, 6, 2), QTime(10, 15));
    QDate DataApplicazione = QDate(2025, 6, 2);
    QString CodiceFiscalePagatore = QStringLiteral("RSSMRA80A01H501U");
    QString NomePagatore = QStringLiteral("Mario Rossi");
    QString Canale = QStringLiteral("97735020584_01");
    QString IdRicevuta;  // empty: one is made
};

class NodoDiProva {
  public:
    // codiceFiscaleEnte: the creditor body's fiscal code (11 digits) its
    // receipts and transfers carry.
    explicit NodoDiProva(QString codiceFiscaleEnte = QStringLiteral("80012345678"));

    // The run's settings point at this node, the installation trusts its CA.
    void Usa() const;
    QString url() const { return QString::fromStdString(server_.urlLocalhost()); }
    const loopback::CertificatiDiProva& certificati() const { return ca_; }

    // What the node holds.
    std::optional<PosizioneDaCaricare> Posizione(const QString& iuv) const;
    bool Annullata(const QString& iuv) const;
    // The context of the latest call (codiceEnte, codiceServizio, idApplicazione, test).
    QJsonObject UltimoContesto() const;
    // The operations received, in order.
    QStringList Operazioni() const;

    // Records a payment of a loaded position: its receipt (paSendRTReq) is kept
    // and returned.
    QString Paga(const PagamentoDiProva& p);
    QStringList Ricevute() const;
    // Settles the payments of the IUVs in one transfer; its FlussoRiversamento
    // document is kept and returned.
    QString Riversa(const QString& idFlusso, const QDate& dataRegolamento, const QStringList& iuv);
    QStringList Riversamenti() const;

    // The exchange area's root folder (empty: none).
    void AreaScambio(const QString& radice) { area_ = radice; }
    // The flows handled now; their receipts are in the exchange area.
    int ElaboraFlussi();
    // The reporting flow of the payments of a day: its name ("REND." + creditor
    // code + "." + service code + "." + yyyyMMdd + "." + progressive + ".N001"),
    // written into "[<cartellaServizio>/]Rendicontazioni/".
    QString Rendiconta(const QDate& giorno, const QString& codiceEnte, const QString& codiceServizio,
                       int progressivo = 1, const QString& cartellaServizio = {});
    // One 1000-character record of a reporting flow from a day-report record.
    static QString RigaRendicontazione(int progressivo, const QJsonObject& record,
                                       const QString& numeroAvviso);

    // The day-report record of a receipt, as this node answers it (JSON members
    // of the client's form).
    static QJsonObject RecordDaRicevuta(const QString& ricevuta);
    // The IUV of a notice number: after "3", or after "0" and the two-digit code.
    static QString IuvDaAvviso(const QString& avviso);

    // Failures: every answer with this status (0: normal), after this delay, or
    // with a body of this many bytes.
    // The server answers on threads of its own: the settings are kept under the
    // node's lock, as its data are.
    void RispondiStato(int stato) {
        std::lock_guard l(m_);
        stato_ = stato;
    }
    void Ritarda(int millisecondi) {
        std::lock_guard l(m_);
        ritardo_ = millisecondi;
    }
    void RispostaDiByte(qint64 n) {
        std::lock_guard l(m_);
        byte_ = n;
    }

  private:
    struct Posizione_ {
        QJsonObject valori;
        bool annullata = false;
    };
    struct Pagamento_ {
        QString ricevuta;
        QDateTime quando;
        QString idFlusso;
        QDate dataRegolamento;
    };
    loopback::HttpResponse rispondi(const loopback::HttpRequest& q);
    void elaboraFlusso(const QString& cartella, const QString& file, bool cancellazione);
    QJsonObject esegui(const QString& op, const QJsonObject& corpo);

    QString cfEnte_;
    loopback::CertificatiDiProva ca_;
    mutable std::mutex m_;
    QMap<QString, Posizione_> posizioni_;
    QMap<QString, Pagamento_> pagamenti_;  // by IUV
    QStringList ricevute_, riversamenti_;
    QStringList operazioni_;
    QJsonObject contesto_;
    int stato_ = 0;
    int ritardo_ = 0;
    qint64 byte_ = 0;
    int ricevuteFatte_ = 0;
    QString area_;
    QStringList elaborati_;
    loopback::HttpServer server_;
};

}  // namespace prova
