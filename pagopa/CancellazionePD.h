#pragma once
// The withdrawal of debt positions from the node: the marking commands (for
// cancellation, for a new publication or a new mailing of the notice), the
// expiry commands EliminaPdScadute and GeneraFlussoCancellazione, which sends
// every marked position either one by one through the node's web service or as
// one cancellation flow file.
//
// By file, the flow, its positions and its upload (the outbox kind
// PagoPaFlusso) are written in one transaction, the upload made after the
// commit; the node's cancellation receipt reverses the positions later
// (RicevutePeP). By web service the mark (flDaCancellare) is the stored intent:
// each node call is made with no transaction open and its answer, with the
// position's reversal, stored in a short transaction of its own, so that a run
// stopped between the two leaves the position marked for the next run (the
// node then answers that it is already revoked, which counts as cancelled).
//
// Every question comes before the transaction it concerns: the checks and the
// confirmation before anything is sent, a position's reversal questions before
// that position's transaction.

#include "common/db/Db.h"
#include "pagopa/StornoPosizioni.h"

#include <QString>
#include <QStringList>

namespace PagoPA {

class LogPagoPA;

// The row selected in the list: a position row (IdPagoPaRiga above 0, with its
// flow), a flow row (IdPagoPaRiga 0), or none (both 0).
struct SelezioneLista {
    int IdPagoPA = 0;
    int IdPagoPaRiga = 0;
};

class CancellazionePD {
  public:
    CancellazionePD(db::Connection& c, LogPagoPA& log);

    int Anno = 0;             // the working year
    int DelScadute = 0;       // days of grace after the due date
    bool SoloPagoPA = false;  // the PagoPA-only edition
    bool TreliscoQ = false;   // parameter TreliscoOPI contains "Q"
    // The services of the list's box (their codes) and the one chosen there.
    QStringList ServiziLista;
    QString ServizioScelto;
    // The window's state of reversals.
    StatoStorno Storno;

    // After a run: the box a check sent the focus to, and whether anything was
    // changed (the window unticks "Posizioni da cancellare" and reloads).
    QString Focus;
    bool Modificato = false;

    // The marking commands: each asks its confirmation, changes the rows and
    // tells the count ("Nr. N ..."); false when nothing was done.
    // "Contrassegna posizioni debitore per la cancellazione" (after the service password).
    bool ContrassegnaCancellazione(const SelezioneLista& s);
    // "Contrassegna posizioni debitore in fine validità".
    bool ContrassegnaFineValidita();
    // "Da Cancellare": the open positions of the selected flow.
    bool ContrassegnaDaCancellare(const SelezioneLista& s);
    // "Contrassegna posizioni debitorie per la pubblicazione" / "per l'invio dell'avviso".
    bool ContrassegnaPubblicazione(const SelezioneLista& s);
    bool ContrassegnaInvio(const SelezioneLista& s);

    // Marks the expired positions (or, with FineValidita, those past their flow's
    // end of validity) and sends the cancellations. False when the user said No,
    // on an error, or when the cancellation failed.
    bool EliminaPdScadute(bool FineValidita);
    // Sends every cancellable position. True when everything selected was sent.
    bool GeneraFlussoCancellazione();

  private:
    bool perWS(const QList<int>& posizioni);
    bool perFile(const QList<int>& posizioni, const QString& codServizio);
    bool marca(bool pubblicazione, const SelezioneLista& s);

    db::Connection& c_;
    LogPagoPA& log_;
};

// The name of a cancellation flow: creditor code, the 7-character service code,
// the positions, the day "yyyymmdd", the progressive with two digits, ".CANC.N001".
QString NomeFlussoCancellazione(const QString& codEnte, const QString& codServizio, int posizioni,
                                const QDate& giorno, int progressivo);

}  // namespace PagoPA
