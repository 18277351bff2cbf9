#pragma once
// The F24 flows of the member register (mode 11 of the collections page) and the
// correction of one payment their posting left suspended (mode 16).
//
// The register database ("Trelisco": F24Flusso, F24Dettaglio, F24Accredito,
// Contributi, Anagrafica) lives beside the entity databases: the database of that
// name on the entity server, or the file Trelisco.db in the database folder,
// which stands in for it when present. The readings open it read-only; what the
// program writes there (a flow posted, a payment bound to its member) goes
// through the outbox, made after the entity's commit by a writable opening.
//
// A reading groups the good payments of one flow, order and year, spreads the
// group over the open assessments of the provincial order (the party, found by
// the province at the end of the order code) and writes TmpAccRiscF24; a payment
// that cannot be matched becomes a suspended row, posted on the clearing chapter.

#include <QDate>
#include <QString>
#include <memory>
#include <optional>

namespace db {
class Connection;
}

namespace Riscossioni {

// The file that stands in for the register database.
QString FileRegistroF24();
// Opens the register database into c (an open c is closed first); read-only
// unless `scrittura`. Throws InfrastructureError when it cannot be opened.
void ApriRegistroF24(std::unique_ptr<db::Connection>& c, bool scrittura = false);
// The first table or column the readings need that the register lacks, named as
// "Tabella" or "Tabella.Colonna"; empty when it has them all.
QString MancanteRegistroF24(db::Connection& registro, bool correzione);

struct FiltriF24 {
    QDate Dal, Al;  // supply dates of the flows (invalid: no bound)
};

// Mode 11's "Calcola": the flows not yet posted into TmpAccRiscF24 of the entity
// connection `ente`. Every message is shown through the prompt. True when the
// reading went to the end (also when there was nothing to import, then with
// *righe 0); false when it stopped on an error.
bool CalcolaRiscossioniF24(db::Connection& ente, int anno, const FiltriF24& filtri, int* righe = nullptr);

// Mode 16's "Calcola": the suspended payment of detail `id` (as typed) spread
// over the party's open assessments into TmpAccRiscF24, each row dated
// `dataReg`. A member chosen for a payment without one is bound in the register
// through the outbox. True when the proposal was written.
bool CalcolaCorrezioneF24(db::Connection& ente, int anno, const QString& id, const QDate& dataReg);

}  // namespace Riscossioni
