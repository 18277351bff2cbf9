#pragma once
// The print of one payment order (layout "Mandati") or collection order
// ("Reversali"), previewed or sent to the workstation's printer. Where the body
// issues single-chapter orders the print also shows the budget of the order's
// chapter and how much of it the series' orders have used up to this one.

#include "common/values/Amount.h"
#include "orders/TipoOrdine.h"

#include <QDate>

// The five budget figures of the print.
struct CifreStampaOrdine {
    Amount StanziamentiComp;   // competence appropriation of the chapter
    Amount OrdiniComp;         // orders of the series up to this one, on competence
    Amount StanziamentiRes;    // initial residues
    Amount OrdiniRes;          // the same orders on residues
    Amount StanziamentiCassa;  // cash appropriation
};

// The figures of order Anno/Serie/NumReg, the budget computed up to DataFin;
// all 0 unless the body issues single-chapter orders (FlSemplMR), and for an
// order without a chapter. nullopt after the error was shown.
std::optional<CifreStampaOrdine> CifreBilancioOrdine(TipoOrdine tipo, int Anno, int Serie, int NumReg,
                                                     const QDate& DataFin);

// Opens the order's layout as the current report and sets on it the order's
// selection, the budget figures, the signature and the data of report number
// Nome (0: none). False after the error was shown: nothing is to be printed.
bool PreparaStampaOrdine(TipoOrdine tipo, int Anno, int Serie, int NumReg, int Nome, const QDate& DataFin);

namespace Globale {

// Prints (FlStampa) on the saved printer with the copies of "NumeroCopieMandati"
// ("NumeroCopieReversali"), or previews in a viewer of the main window.
void StampaMandato(int Anno, int Serie, int NumReg, bool FlStampa, int Nome, const QDate& DataFin);
void StampaReversale(int Anno, int Serie, int NumReg, bool FlStampa, int Nome, const QDate& DataFin);

}  // namespace Globale
