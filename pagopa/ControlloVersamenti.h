#pragma once
// The check of what the node reports: the reporting flows of every service
// (files of the exchange area, or the days of the web service from the last day
// searched) and the transfer flows, each handed to its reader (LetturaFlussi).
// The window's menu commands, its initial set-up and the unattended run use
// this one object.
//
// Every listing, download and call to the node is made with no transaction of
// the entity open; each answer is stored in a transaction of its own (a file in
// the reader's, a day of the web service row by row, a completed settlement by
// its own statement). A question (a transfer of another year) is asked before
// the file's transaction opens; the unattended run takes its fixed default.

#include "common/db/Db.h"
#include "pagopa/ClienteNodo.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class claPagoPaCfg;
class NodoPagoPA;

namespace PagoPA {

class LogPagoPA;

class ControlloVersamenti {
  public:
    ControlloVersamenti(db::Connection& c, LogPagoPA& log, const claPagoPaCfg& cfg, NodoPagoPA& nodo);

    // The excluded IUV prefixes handed to the readers.
    QStringList EscludiIUV;
    // The items of the latest transfer request.
    QList<RiversamentoNodo> Riversamenti;
    // The settlement data of the payments have been completed by this object.
    bool flIdFlussoCompletati = false;

    // The reporting check of every service; false at the first stopping error.
    bool ControllaVersamenti_PeP(bool flManuale, bool flRilettura);
    // The web-service channel of one service.
    bool ControllaVersamentiWS(const QString& IdGestionale, const QString& CodServizio,
                               const QString& IdApplicazione, const QString& AuxDigit,
                               const QString& ApplicationCode, bool flRilettura);
    // The node's transfer data of one notice number, kept in Riversamenti.
    bool RichiediRiversamentoWS(const QString& NumeroAvviso);
    // The transfer check of the folder "/Riversamenti/"; with flRilettura files
    // of other years are considered too.
    bool ControllaRiversamenti_PeP(bool flRilettura);
    // The re-read command, once the service password is given: every transfer of
    // the year read again (files), or every payment of the year (web service).
    void RileggiRiversamenti();

  private:
    struct Servizio;
    QList<Servizio> servizi() const;
    bool controllaCartella(const Servizio& s, int& nuovi);
    // The names the latest listing left out, each told in the log.
    void rifiutati();
    std::unique_ptr<ClienteNodo> cliente(const QString& CodServizio, const QString& IdApplicazione) const;
    void completaRegolamenti(const QDate& inizio);

    db::Connection& c_;
    LogPagoPA& log_;
    const claPagoPaCfg& cfg_;
    NodoPagoPA& nodo_;
};

}  // namespace PagoPA
