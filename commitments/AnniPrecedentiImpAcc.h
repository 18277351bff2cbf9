#pragma once
// The commitments and assessments of earlier years taken from another entity
// (with the residues it carried here): every year before the current one
// emptied, and one year of the other entity's copied as read, numbers and links
// kept, the rows' financial accounts translated by the caller. The writes join
// the caller's transaction; the chapter totals follow by their triggers.

#include "common/db/CopiaTabella.h"

namespace db {
class Connection;
}

namespace AnniPrecedentiImpAcc {
// Rows, then headers, of both sides with a year before Anno.
void Elimina(db::Connection& c, int Anno);
// Year Anno of both sides from da into a; Transcodifica changes each row's account.
void Copia(db::Connection& da, db::Connection& a, int Anno, const TranscodificaCopia& Transcodifica);
// Every commitment's contract link emptied, in every year.
void SvuotaIdCIG(db::Connection& c);
}  // namespace AnniPrecedentiImpAcc
