#pragma once
// The work table of the management budget print, TmpPrevFinGest, built set by
// set: the chart left-joined to the budget rows of the year (an account without
// any gets one row with empty Anno), then, for the adjusted budget, the initial
// residues and the variations up to a date, and the previous year's definitive
// forecasts from the budget engine's TmpBilFin. A sum goes to the first row of
// the year of its account (of its CdR and UPB when it has them) or, when there
// is none, to a row appended for it.

#include <QDate>

namespace db {
class Connection;
}

namespace PrevFinGestLavoro {

// TmpPrevFinGest made anew for the year, with its two indexes; for the
// adjusted budget (residuiIniziali) the residues are the initial balance.
void Riempi(db::Connection& c, int anno, bool residuiIniziali = false);
// The adjusted budget of a table made with residuiIniziali: the variations of
// the year registered on or before the date added to the forecasts. False when
// no row has an initial residue balance.
bool Assesta(db::Connection& c, int anno, const QDate& data);
// The previous year's definitive forecasts (TmpBilFin as the engine left it)
// into ImportoPrec; the accounts without a budget row of the year go.
void AggiungiPrecedenti(db::Connection& c, int anno);
// The partite di giro (Natura "D") under CdR 255 and / or UPB 999999999.
void RaggruppaPdG(db::Connection& c, bool cdr, bool upb);

}  // namespace PrevFinGestLavoro
