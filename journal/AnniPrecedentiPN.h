#pragma once
// The journal entries of earlier years taken from another entity, headers and
// financial rows: every year before the current one emptied, and one year of
// the other entity's copied as read, numbers and links kept. The writes join
// the caller's transaction.

namespace db {
class Connection;
}

namespace AnniPrecedentiPN {
// The financial rows, then the headers, with a year before Anno.
void Elimina(db::Connection& c, int Anno);
// The headers, then the financial rows, of year Anno from da into a.
void Copia(db::Connection& da, db::Connection& a, int Anno);
// Every entry's contract link emptied, in every year.
void SvuotaIdCIG(db::Connection& c);
}  // namespace AnniPrecedentiPN
