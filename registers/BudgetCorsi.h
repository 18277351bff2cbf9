#pragma once
// The course budgets: the table of a body that lacks it made from its
// definition, and the print job of one course's budget for a year.

#include "common/report/LavoroStampa.h"

#include <QString>

namespace db {
class Connection;
}

namespace BudgetCorsi {

// BudgetCorsi made from its definition when the database has no such table.
// True when it was made.
bool CreaTabellaBudgetCorsi(db::Connection& c);

// The sheet of the course CdC1.CdC2.CdC3 for the year: its rows selected by the
// year and by the three levels written with three digits each ("001002003"),
// headed by the body's name and the year printed.
LavoroStampa LavoroCorso(int Anno, int CdC1, int CdC2, int CdC3, const QString& RagSoc);

}  // namespace BudgetCorsi
