#pragma once
// The two kinds of call of the cloud ERP export in the queue of calls
// (common/run/CodaChiamate.h): a customer sent (created or changed) and an
// invoice or credit note sent. Each is written as a row of the queue in a
// transaction of its own, then made at once with no transaction open; its
// answer is stored in the runner's transaction together with the local
// records: SapCliFor4H (the new row with its business partner, or the new ERP
// name), CliFor.Travaso and Ricevute.Travaso. Neither is repeated by itself:
// a call interrupted after its send waits in the list of calls in suspense.

#include "common/run/CodaChiamate.h"
#include "inhouse/billing/MessaggiSap4H.h"

#include <QDate>
#include <QString>
#include <vector>

namespace Sap4H {

extern const QString kChiamataCliente;
extern const QString kChiamataDocumento;

struct ChiaveDocumento {
    int anno = 0;
    QString tipo;  // "F" invoice, "N" credit note
    int ivaReg = 0;
    qint64 numReg = 0;
};

// A customer's send: the message, what its answer is checked against and what
// it writes.
struct InvioCliente {
    MessaggioCliente messaggio;
    qint32 codice = 0;
    QString azione;             // "XD01" create, "XD02" change
    QString partnerPrecedente;  // XD02: the stored business partner
    qint64 idRiga = 0;          // XD02: the SapCliFor4H row
    QString codFisc, piva, ragSoc, ragSocSap, codiceSap, mastroSap;
    QDate dataInizioExport;     // of the new row (none: empty)
    ChiaveDocumento documento;  // the document that sends it
    QString travasoDocumento;   // its Travaso before the send
};

struct InvioDocumento {
    MessaggioFattura messaggio;
    QString partner;  // the business partner used
    ChiaveDocumento documento;
};

// What a send gave: the answer items, or the run error (no answer stored).
struct EsitoInvio {
    bool risposta = false;
    QString errore;
    std::vector<VoceRisposta> voci;
};

EsitoInvio InviaCliente(db::Connection& c, const InvioCliente& invio);
EsitoInvio InviaDocumento(db::Connection& c, const InvioDocumento& invio);

}  // namespace Sap4H

// Registers the two kinds and their handlers (idempotent).
void RegistraChiamateSap4H();
