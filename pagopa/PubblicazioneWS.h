#pragma once
// The web-service way to the node: PubblicaWS loads into the node, one by one,
// the positions of web-service flows still waiting (CodWS "I"), and
// LeggiPosizioneWS fetches one position by IUV for the reporting-flow reader.
//
// CodWS "I" is the stored intent. Each load is made with no transaction of the
// entity open; its answer (CodWS "P", DataOraPub, Nazione "ITALIA" for a
// position sent with the code "IT") is stored in a short transaction of its
// own. A program stopped between the two leaves the position "I": the next
// PubblicaWS loads it again, the node answers that it already holds that very
// position, and it is marked published. Flow states follow through
// claPagoPA::AggiornaStatoPagoPaRighe, once for each flow left and at the end.

#include "common/db/Db.h"
#include "pagopa/ClienteNodo.h"

#include <QString>
#include <optional>

namespace PagoPA {

class LogPagoPA;

class PubblicazioneWS {
  public:
    PubblicazioneWS(db::Connection& c, LogPagoPA& log);

    // Publishes the waiting positions of flow IdPagoPA (0: of every web-service
    // flow). False when nothing was found, the support functions are too old, a
    // service is unknown or the user stopped after a load error.
    bool PubblicaWS(int IdPagoPA);

    // Fetches the position of the IUV; the fetched one replaces the previous.
    bool LeggiPosizioneWS(const QString& IUV);
    const std::optional<PosizioneNodo>& PosizioneLetta() const { return letta_; }

  private:
    db::Connection& c_;
    LogPagoPA& log_;
    std::optional<PosizioneNodo> letta_;
};

}  // namespace PagoPA
