#pragma once
// Posting an order to the journal: the entry of the payment (collection) from
// the order's cash account to the party account the user chose, with the
// party's open item where the year manages them and the link that marks the
// order as posted. The entry is written by the journal's own save, in its own
// transaction; the order windows' posting page calls it.

#include "orders/TipoOrdine.h"

#include <QString>

// The party account chosen on the posting page.
struct ContoContabilizzazione {
    int Mastro = 0, Conto = 0, Partita = 0;
    QString FlagCF;  // "C" customer, "F" supplier, else a residue account
};

// Posts order Serie/NumReg of the current year on the date typed in DataReg
// (dd/mm/yyyy). The checks, the confirmation and the outcome are shown to the
// user; true when the entry was saved.
bool ContabilizzaOrdine(TipoOrdine tipo, int Serie, int NumReg, const QString& DataReg,
                        const ContoContabilizzazione& conto);

inline bool ContabilizzaMandato(int Serie, int NumReg, const QString& DataReg,
                                const ContoContabilizzazione& conto) {
    return ContabilizzaOrdine(TipoOrdine::Mandato, Serie, NumReg, DataReg, conto);
}
inline bool ContabilizzaReversale(int Serie, int NumReg, const QString& DataReg,
                                  const ContoContabilizzazione& conto) {
    return ContabilizzaOrdine(TipoOrdine::Reversale, Serie, NumReg, DataReg, conto);
}
