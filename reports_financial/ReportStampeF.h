#pragma once
// The reports of the financial print window and what its options compute from
// the database: the report numbers with their captions and pages, the presumed
// cash shown with the budget reports, the lists of the series, order and
// grouping combos. The window shows them; the rules are here.

#include "common/values/Amount.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace db {
class Connection;
}

namespace ReportStampeF {

struct Report {
    int Nome;
    const char16_t* didascalia;
    int pagina;  // 0 financial, 1 economic, 2 tables, 4 budget
};

// The 48 report numbers of the window, in order.
const std::vector<Report>& Elenco();
// Null for a number that is not the window's.
const Report* Trova(int Nome);

// The presumed cash of the budget reports: the presumed result of
// administration (surplus less deficit), the presumed active and passive
// residues of the year's budget rows, and the cash they give.
struct CassaPresunta {
    Amount AAP, RAP, RPP, ACP;
};
// Nullopt when surplus and deficit give a result of zero (nothing to show).
std::optional<CassaPresunta> CalcolaCassaPresunta(db::Connection& c, int Anno, const Amount& avanzo,
                                                  const Amount& disavanzo);

// One row of a combo: the text shown and its key.
struct Voce {
    QString testo;
    int codice = 0;
};
// The series, "<code> - <description>", by code.
std::vector<Voce> Serie(db::Connection& c);
// The payment (mandati true) or collection orders of the year, of one series
// when serie is given, "<number> - <description>" by number.
std::vector<Voce> Ordini(db::Connection& c, bool mandati, int Anno, std::optional<int> serie);
// The grouping names of the detail reports for a year that manages centres
// and/or budget units (empty: neither).
QStringList Raggruppamenti(bool GestCdR, bool GestUPB);

}  // namespace ReportStampeF
