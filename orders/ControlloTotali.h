#pragma once
// The stored totals of the orders checked against their rows, and mended. An
// order's Totale is a derived column (claMandato/claReversale Totale with
// Aggiorna); one stored by an earlier version that never refreshed it, or left
// behind by a change made outside the order's writers, misleads every reader of
// the column (the treasury lists and flows, the T2000 export, the availability
// checks). The updater runs the check on every entity database it updates; the
// maintenance menu's "Controlla totali Mandati/Reversali" runs it on the open
// entity.

#include "common/values/Amount.h"
#include "orders/TipoOrdine.h"

#include <QString>
#include <functional>
#include <vector>

namespace db {
class Connection;
}

namespace ControlloTotali {

// One order whose stored total was corrected.
struct Correzione {
    TipoOrdine tipo = TipoOrdine::Mandato;
    int Anno = 0, Serie = 0, NumReg = 0;
    Amount Prima, Dopo;  // the stored total (Null read as 0) and its rows' total
};

// Every payment and then every collection order of every year, on connection c,
// whose stored Totale differs from what its rows make (Totale without Aggiorna)
// gets its totals stored again (Totale with Aggiorna: the total, the words, the
// posted flag, and the net words of a payment order). An order whose stored
// total agrees is not written. All in one transaction (a savepoint in the
// caller's): a total that cannot be computed, or a failure of the database,
// raises and nothing is corrected. A database without the order tables has
// nothing to check. passo, when given, is called after each order
// with the count done and the count of all.
std::vector<Correzione> Correggi(db::Connection& c, const std::function<void(int, int)>& passo = {});

// The line that names a correction: "Reversale n. 12 serie 1 anno 2025: totale
// corretto da 0,00 a 100,00".
QString Descrizione(const Correzione& k);

}  // namespace ControlloTotali
