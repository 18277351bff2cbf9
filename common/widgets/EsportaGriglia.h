#pragma once
// "Export this grid": the top rows of a grid's model (or the rows of the band
// of a child row, under that row's parent) written by the export window, the
// band's visible columns in the order shown, amount columns as amounts and date
// columns as dates in a workbook.

#include "common/excel/Esportazione.h"

class GridModel;
class GridRow;
class QWidget;

namespace Globale {

// The columns of a band of the grid (the top band by default) as the export writes them.
QVector<ColonnaExport> ColonneGriglia(const GridModel& m, int band = 0);

// Shows the export window on the grid's top rows (tipoExport 0: workbook,
// otherwise CSV).
void EsportaGriglia(const GridModel& m, long tipoExport, QWidget* parent);
// The same for the band of the active row: a row of a child band exports its
// band's rows under the same parent row; a top row, or none, the top rows.
void EsportaGriglia(const GridModel& m, const GridRow& attiva, long tipoExport, QWidget* parent);

}  // namespace Globale
