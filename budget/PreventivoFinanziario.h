#pragma once
// What the financial budget window computes and rewrites, headless: the year's
// totals of revenue and expense, the surplus or deficit they lead to, and the bulk
// operations on the year's budget rows. Questions and messages go through the
// prompt seam. Each bulk operation runs in one transaction: a stop (a question
// answered No, a missing centre or unit, an error) leaves the year as it was.

#include "common/values/Amount.h"

#include <QString>
#include <optional>

// The panel "Avanzo/Disavanzo": for each line its caption, its amount (none for an
// empty line) and whether it is shown in red (a deficit) or blue.
struct QuadroAvanzo {
    struct Riga {
        QString caption;
        std::optional<Amount> importo;
        bool rosso = false;
    };
    Riga AvDisIniz, UtiCop, AvDisAmm, AvDisFin;
    Amount DisavanzoFinale;  // 0 when the budget ends in balance or surplus
};

namespace PreventivoFinanziario {

// The chosen centre and unit of the window's look-ups (0 when none).
struct Scelta {
    int CodCdR = 0;
    qint32 CodUPB = 0;
};

// Sums of Importo of the year's budget rows by type ("E", "U"), of one centre
// and one unit when they are not 0.
struct Totali {
    Amount Entrate, Uscite;
};
Totali TotaliAnno(int anno, int CodCdR, qint32 CodUPB);

// The surplus panel from the year's initial surplus A and deficit D (the
// presumed ones when both are 0) and the balance S of revenue less expense.
// When both A and D are above 0 they are netted first.
QuadroAvanzo CalcolaAvanzo(Amount A, Amount D, Amount S);

// The bulk operations of the current year; true when they wrote the budget (the
// window then reloads its grid and totals).
bool CreaDaAnnoPrecedente(const Scelta& s);
bool AggiornaPrevisioniPrecedenti(const Scelta& s);
bool AggiornaResidui(bool Effettivi, const Scelta& s);
bool AggiornaDodicesimi();

// The leading number of a typed text ("2,5" -> 2, "2.5" -> 2.5, "x" -> 0).
Amount NumeroIniziale(const QString& testo);

}  // namespace PreventivoFinanziario
