#pragma once
// The print of one payment order (layout "Mandati") or collection order
// ("Reversali"), previewed or sent to the workstation's printer. Where the body
// issues single-chapter orders the print also shows the budget of the order's
// chapter and how much of it the series' orders have used up to this one
// (CifreBilancioOrdine, the orders engine's).

#include "common/report/LavoroStampa.h"
#include "orders/DocumentoOrdine.h"

#include <QDate>

// The print job of order Anno/Serie/NumReg: its layout, the order's selection,
// the budget figures, the signature, the data of report number Nome (0: none)
// and the copies of the document kind. nullopt after the error was shown.
std::optional<LavoroStampa> LavoroStampaOrdine(TipoOrdine tipo, int Anno, int Serie, int NumReg, int Nome,
                                               const QDate& DataFin);

namespace Globale {

// Prints (FlStampa) on the saved printer with the copies of "NumeroCopieMandati"
// ("NumeroCopieReversali"), or previews in a viewer of the main window.
void StampaMandato(int Anno, int Serie, int NumReg, bool FlStampa, int Nome, const QDate& DataFin);
void StampaReversale(int Anno, int Serie, int NumReg, bool FlStampa, int Nome, const QDate& DataFin);

}  // namespace Globale
