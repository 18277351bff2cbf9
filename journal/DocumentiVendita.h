#pragma once
// What an entry's renumbering and deletion do to the sales documents it posts,
// through the invoices' services (ServiziRicevute) on the caller's connection and
// transaction. Without those services nothing of the documents is written: the
// change is refused (InfrastructureError) when a document of the year points at
// the entry, so that no document is left pointing at a wrong entry.

namespace db {
class Connection;
}

namespace documenti_vendita {

void Rinumera(db::Connection& c, int Anno, int Vecchio, int Nuovo);
void Scollega(db::Connection& c, int Anno, int NumPN);

}  // namespace documenti_vendita
