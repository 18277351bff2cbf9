#pragma once
// The committed and assessed totals of each account and date (table
// TotaliCapitolo), read by the availability guard instead of every row of the
// chapter.
//
// One row per side ('I' commitments, 'A' assessments), year, account (type,
// title, category, chapter, item, centre, unit) and date, holding the sum of the
// rows of that key whose head is not a residue. The database keeps them: triggers
// on the row and head tables change them in the statement that changes the rows,
// so every writer (the document engines, the editors' grids, the recomputations)
// leaves them right in its own transaction. A missing account part is stored as
// -1 (type as '-') and a missing date as 9999-12-31, so that every key
// is a plain value and the primary key merges them.

#include "common/db/Db.h"

#include <optional>

namespace TotaliCapitolo {

// Creates (or puts back) the triggers that keep the totals; changes no row.
void Installa(db::Connection& c);

// Rebuilds the totals from the rows: of one year, or of every year. Returns the
// count of keys whose stored total differed (missing, extra or another sum).
int Ricostruisci(db::Connection& c, std::optional<int> anno = std::nullopt);

}  // namespace TotaliCapitolo
