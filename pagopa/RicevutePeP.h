#pragma once
// The node's receipts of the flows sent by file: acceptance ("Accettata" or
// "Rifiutata", for every flow), publication (positions published and
// discarded, for an insertion flow) and cancellation (positions cancelled and
// not, for a cancellation flow). ControllaRicevute_PeP lists the receipt
// folders of the exchange area (the base service's, then services 1 to 6),
// downloads the receipts not applied yet and applies each with ElaboraRicevuta.
//
// ElaboraRicevuta first reads the whole receipt and checks it (body, service,
// flow, counts), works out which positions it will reverse and asks the
// reversal's questions (StornoPosizioni.h) with no transaction open; then one
// transaction applies it, records it in PagoPaRicevute by file name (never
// applied twice) and commits. Warnings and information are shown after the
// transaction has ended. A receipt that fails is rolled back, logged and left
// on the node, and the check goes on with the next one: the check is false only
// when the node could not be reached or listed.

#include "common/db/Db.h"
#include "pagopa/StornoPosizioni.h"

#include <libxml/tree.h>

#include <QString>

namespace PagoPA {

class LogPagoPA;

// The largest receipt read.
inline constexpr qint64 kMaxRicevuta = 16LL * 1024 * 1024;

// The text of the first child element of that name of elemento, or empty text;
// a missing one that is obbligatorio is logged as a warning ("Nodo [" + name +
// "] non trovato sulla ricevuta in formato XML").
QString LeggiNodoXML(xmlNode* elemento, const QString& figlio, bool obbligatorio, LogPagoPA& log);

class RicevutePeP {
  public:
    RicevutePeP(db::Connection& c, LogPagoPA& log);

    int Anno = 0;             // the working year
    bool SoloPagoPA = false;  // the PagoPA-only edition
    bool TreliscoQ = false;   // parameter TreliscoOPI contains "Q"
    // The window's state of reversals (the questions' answers kept between calls).
    StatoStorno Storno;

    // The whole check. True when none was needed or every folder was listed.
    bool ControllaRicevute_PeP();
    // Applies one receipt found in the folder of service CodServizio. True when
    // it was applied and committed.
    bool ElaboraRicevuta(const QString& Percorso, const QString& CodServizio);

  private:
    struct Ricevuta;
    bool leggi(const QString& percorso, const QString& codServizio, Ricevuta& r);
    bool applica(Ricevuta& r, const OpzioniStorno& o, QStringList& messaggi, QString& errore);

    db::Connection& c_;
    LogPagoPA& log_;
};

}  // namespace PagoPA
