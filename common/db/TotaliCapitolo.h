#pragma once
// The committed, assessed and ordered totals of each account and date (table
// TotaliCapitolo), read by the availability guards instead of every row of the
// chapter.
//
// One row per side ('I' commitments, 'A' assessments, 'O' order rows on
// commitment rows), year, account (type, title, category, chapter, item, centre,
// unit) and date, holding the sum of the rows of that key whose head is not a
// residue. For 'I' and 'A' the year and date are the row's; for 'O' the year is
// the order row's, the account the commitment row's and the date the order's
// (rows of payment and collection orders alike, those on commitments of a
// residue head left out). The database keeps them: triggers on the row and head
// tables change them in the statement that changes the rows, so every writer
// (the document engines, the editors' grids, the recomputations) leaves them
// right in its own transaction. A missing account part is stored as -1 (type as
// '-') and a missing date as 9999-12-31, so that every key is a plain value and
// the primary key merges them.

#include "common/db/Db.h"

#include <optional>

namespace TotaliCapitolo {

// Creates (or puts back) the triggers that keep the totals; changes no row.
void Installa(db::Connection& c);

// Rebuilds the totals (every side) from the rows: of one year, or of every year. Returns the
// count of keys whose stored total differed (missing, extra or another sum).
int Ricostruisci(db::Connection& c, std::optional<int> anno = std::nullopt);

}  // namespace TotaliCapitolo
