#pragma once
// The payment and collection orders of earlier years taken from another
// entity: every year before the current one emptied, and one year of the
// other entity's headers copied as read, numbers and links kept. The writes
// join the caller's transaction.

namespace db {
class Connection;
}

namespace AnniPrecedentiOrdini {
// The headers of both kinds with a year before Anno.
void Elimina(db::Connection& c, int Anno);
// The headers of year Anno of both kinds from da into a.
void Copia(db::Connection& da, db::Connection& a, int Anno);
}  // namespace AnniPrecedentiOrdini
