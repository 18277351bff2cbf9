#pragma once
// The readers of the flows the node reports: the reporting flows, which record
// the payments made on the body's positions (a "REND.*.N001" file of
// 1000-character records, or the day list of one service from the web
// service), and the transfer flows, the settlement documents that stamp those
// payments with the settlement that paid the money over.
//
// A reporting file is read in one transaction of the entity connection: its
// flow row, its payments and their bookkeeping all go, or none does. A day of
// the web service is written row by row with no transaction, since the calls
// it may make to the node (the detail of a spontaneous position) cannot be
// made inside one. A transfer is read in one transaction. The member-register
// export of a flow runs after its commit: a failing export is logged and its
// file waits in "DaInviare" for the next one, the payments stay recorded.
//
// A payment is known (reported again, nothing written) when a stored payment
// has its notice number or IUV and the same payment date, and the same
// collection identifier when both carry one; another payment of the same
// notice is a second real payment and is recorded, with an error line.
//
// With the option word "DelAvvisi" the published notice of every position a new
// payment pays is deleted from the notice server: the deletion is queued on the
// outbox with the payment and made once the flow is committed (a day of the web
// service, which has no transaction, at the end of the day); its outcome does
// not touch the flow.
//
// Every text read from a file, from the node or from stored rows reaches its
// statement bound.

#include "common/db/Db.h"
#include "common/values/Amount.h"
#include "pagopa/ClienteNodo.h"
#include "pagopa/PortaleVelbrino.h"

#include <QHash>

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class claPagoPaCfg;

namespace PagoPA {

class LogPagoPA;

// The longest transfer file read.
inline constexpr qint64 kMaxRiversamento = 64LL * 1024 * 1024;
// The record length of a reporting file.
inline constexpr int kLunghezzaRecord = 1000;
// The namespace of the national transfer document.
inline const QString kNamespaceRiversamento =
    QStringLiteral("http://www.digitpa.gov.it/schemas/2011/Pagamenti/");

// The fields a reporting-file name gives, found from the length of the body's
// code as stored (a shorter code reads the same fields).
struct NomeRendicontazione {
    QString CodiceEnte;
    QString CodiceServizio;
    QString IdGestionale;
    QDate Data;
    int Progressivo = 0;
};
// False when the name does not fit "REND.<ente>.<servizio>.<yyyymmdd>.<n>....N001"
// with at least six dot-separated parts. An empty codiceEnte takes the second part.
bool LeggiNomeRendicontazione(const QString& nome, const QString& codiceEnte, NomeRendicontazione& out);

class LetturaFlussi {
  public:
    LetturaFlussi(db::Connection& c, LogPagoPA& log, const claPagoPaCfg& cfg);

    // The excluded IUV prefixes (the tag EscludiIUV of parameter PagoPA, split at
    // "|", at most 10); only those of three characters or more count.
    QStringList EscludiIUV;
    // The day list of the web service being read.
    QList<RecordReportNodo> RecordWS;
    // The detail of a position on the node, for the key values of spontaneous
    // payments read from the web service (LeggiPosizioneWS by default).
    std::function<std::optional<PosizioneNodo>(const QString& IUV)> LeggiPosizione;
    // The hosted portal of the payments made there (its database by default).
    PortaleVelbrino* Portale = nullptr;

    // Reads one reporting flow: a file's path, or with flWS the name
    // "REND.WS.<IdGestionale>.<yyyymmdd>" of the day in RecordWS. NuoviVersamenti
    // receives the count of new payments added. True when the flow was read to
    // its end, false when it was abandoned (a file then leaves nothing behind).
    bool LeggiFlussoRendicontazione(const QString& PathName, bool flWS, const QString& AuxDigit,
                                    const QString& ApplicationCode, int& NuoviVersamenti);

    // Reads one transfer file; with flRielabora it reuses the transfer's row.
    bool LeggiFlussoRiversamento(const QString& PathName, bool flRielabora);

  private:
    struct Pagamento;
    bool escluso(const QString& iuv) const;
    bool spontaneo(const QString& iuv) const;
    // Queues the deletion of the position's published notice.
    void accodaEliminaAvviso(int IdPagoPaRiga);
    int rigaFlusso(const QString& nome, const QString& descrizione, const QDate& data, int progressivo,
                   bool ws);
    // Returns 1 new, 0 known, -1 abandon.
    int registra(int idFlusso, Pagamento& p, bool ws);
    void esportaAlbo(int idFlusso, bool riversamento);
    PortaleVelbrino& portale();
    // The already-paid position of a portal payment and its assessments' links.
    bool registraPortale(const Pagamento& p);

    db::Connection& c_;
    LogPagoPA& log_;
    const claPagoPaCfg& cfg_;
    std::unique_ptr<PortaleVelbrinoDb> portaleDb_;
    QHash<qint64, QList<RigaTransazionePortale>> transazioni_;
    bool delAvvisi_ = false;
    std::vector<qint64> avvisi_;
};

}  // namespace PagoPA
