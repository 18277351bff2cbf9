#pragma once
// The customer statistics of the registry window's list written into the
// statistics workbook template: the headings of the call and turnover columns,
// then the list's visible columns and rows on its first sheet.

#include <QString>

class QAbstractItemModel;

namespace Interna {

// Sheet and first row (from 0) the list is written to.
inline constexpr const char* kFoglioStatistica = "Foglio1";
inline constexpr int kPrimaRigaStatistica = 4;

// The template's base name for a view of the list (1 analytic, else the plain one).
QString ModelloStatisticaClienti(int vista);

// Fills the template with the list as its view shows it (vista 0 the list, 1
// the analytic statistics, 2 the statistics) for the fiscal year anno and
// saves the workbook at destinazione. The model's columns are the visible ones
// in their visible order. Empty on success, else the reason (naming the file).
QString ScriviStatisticaClienti(const QAbstractItemModel& elenco, int vista, int anno, const QString& modello,
                                const QString& destinazione);

}  // namespace Interna
