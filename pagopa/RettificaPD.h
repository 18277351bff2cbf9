#pragma once
// The rectification of published debt positions through the node's web
// service: the amount raised by an additional amount, a new due date and a new
// reason, keeping IUV and notice number.
//
// RettificaPd asks the values, then records them as a rectification flow of its
// own (PagoPA row of Tipo "V", the values in its tagged Note) and runs
// EseguiRettifica on it. The flow is the stored intent: each position is sent
// to the node with no transaction open and its answer stored in a short
// transaction of its own, appending a line naming the flow to the position's
// Rettifica; a flow executed again skips the positions whose Rettifica names it,
// so a run stopped part-way resumes where it stopped. The flow stays "I" while
// a position is left for later, "E" once every one is done or given up.
//
// Flows are named "RETTIFICA.WS." + body code + "." + yyyyMMddhhmmss + "." +
// IdPagoPA, so that two flows recorded in one minute never share the name the
// resume looks for.

#include "common/db/Db.h"
#include "pagopa/CancellazionePD.h"

namespace PagoPA {

class LogPagoPA;

class RettificaPD {
  public:
    RettificaPD(db::Connection& c, LogPagoPA& log);

    int Anno = 0;  // the working year
    // After RettificaPd: the flow recorded (0: none).
    int IdRettifica = 0;

    // The menu item "Rettifica posizioni debitorie" over the list's selected row.
    bool RettificaPd(const SelezioneLista& s);
    // Executes the pending rectification flow IdPagoPA of the working year, or
    // with 0 every pending one (each after the resume question).
    bool EseguiRettifica(int IdPagoPA);

  private:
    db::Connection& c_;
    LogPagoPA& log_;
};

}  // namespace PagoPA
