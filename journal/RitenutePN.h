#pragma once
// The withholding data of a journal header as the withholding register changes
// them: payment and remittance dates, the social-security amounts, causal,
// tribute and CU code. The journal stays the one writer of its headers: the
// register's grid writes through the writer below, each row in one short
// transaction with the header's change stamp checked and moved on, so a header
// saved meanwhile by the journal window is refused, and a journal window holding
// the entry refuses its own stale save afterwards.

#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>

class GridWriter;

namespace db {
class Connection;
}

namespace RitenutePN {

// The columns of a header the register may change.
const QStringList& ColonneModificabili();

// Writes the changed columns of one header: the stamp `revisione` (read with the
// row) is checked and moved on, the modify columns stamped. A header saved
// meanwhile, or gone, is refused with `motivo` and nothing is written; so is a
// column outside ColonneModificabili. On success `revisione` holds the new stamp.
bool SalvaRitenuta(db::Connection& c, int anno, qint64 numReg, qint64& revisione, const QVariantMap& valori,
                   QString& motivo);

// The grid writer of the register's band over PrimaNotaTesta: changes only, each
// through SalvaRitenuta with the stamp the window gave for the row (Letta) or
// the one the writer's last save left. Adding and deleting headers is refused.
class ScrittoreRegistro;
std::shared_ptr<ScrittoreRegistro> NuovoScrittore();
// The stamp the row was read with; kept when the writer already has a newer one.
void Letta(ScrittoreRegistro& s, int anno, qint64 numReg, qint64 revisione);
std::shared_ptr<GridWriter> Scrittore(const std::shared_ptr<ScrittoreRegistro>& s);

}  // namespace RitenutePN
