#pragma once
// The rules of open items: the due-date rows (PrimaNotaScad) of one customer or
// supplier with one item number, over any entries and years. An item is closed,
// all its rows sharing one closing code, when its debits equal its credits.
// The due-date collection of an entry offers them as its own operations.

#include <QString>
#include <optional>

namespace PartiteAperte {

enum class [[nodiscard]] EsitoPartita{
    Elaborata,  // the item's closed state agrees with its balance (changed or not)
    Rifiutata,  // refused or failed: the reason in MsgErr
};

// Closes the item when it has come to balance (a new closing code for all its
// rows, and the payment date on its withholding-tax entries that have none) or
// reopens it when it is closed and no longer balances. Anno 0: every year;
// CodChiuso 0: every row of the item. Writes in the caller's transaction, which
// decides what stays after a refusal.
EsitoPartita ElaboraPartita(qint32 CliFor, qint32 Partita, int Anno, qint32 CodChiuso, QString& MsgErr);

// The highest item number of the party (within the year when Anno is not 0); 0
// when it has none or the reading fails.
qint32 MaxPartita(qint32 CliFor, int Anno);

// Merges item Partita of the party into item NuovaPartita: its open rows (of year
// Anno only when Anno is not 0) take the new number. Writes in the caller's
// transaction; a failure raises InfrastructureError.
void UnisciPartita(qint32 CliFor, qint32 Partita, qint32 NuovaPartita, int Anno);

// The party's next closing code: its highest one plus 1 (1 when none); nothing
// when it cannot be read.
std::optional<qint32> NewCodChiuso(qint32 CliFor);

}  // namespace PartiteAperte
