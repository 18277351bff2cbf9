#pragma once
// What a journal entry keeps up to date outside its own tables: the documents
// its financial links name (commitment and assessment rows with their headers,
// payment and collection orders, the settled amounts of the liquidations), and
// the paid total of an entry that later entries pay (economic-only edition).

#include "common/values/Amount.h"
#include "journal/EsitoPN.h"

#include <QDate>
#include <QString>

class claPNRigheF;

namespace CollegatiPN {

// Has every document that a link names recomputed by its own class: first the
// settled amounts of the liquidations, then the linked rows (each document's
// row sums read once), then link by link the orders, then the headers. The
// first refusal, or a failure of the database, stops the walk: its message
// goes into Msg (otherwise untouched) and the result is Fallito; documents
// refreshed before it stay refreshed in the caller's transaction.
[[nodiscard]] EsitoPN AggiornaImpAcc(claPNRigheF& RigheF, QString& Msg);

// The total paid on entry Anno/NumReg by the references of other entries, with
// the earliest registration date of those entries in dataPag (null when none).
// Outside the economic-only edition: 0. With FlAggiornaPN the total is stored
// on the entry (null when 0), and on a withholding-tax entry its payment date.
Amount CalcolaTotPag(int Anno, int NumReg, bool FlAggiornaPN, QDate& dataPag);

}  // namespace CollegatiPN
