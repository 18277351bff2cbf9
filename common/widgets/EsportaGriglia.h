#pragma once
// "Export this grid": the top rows of a grid's model written by the export
// window, its visible columns in the order shown, amount columns as amounts and
// date columns as dates in a workbook.

#include "common/excel/Esportazione.h"

class GridModel;
class QWidget;

namespace Globale {

// The columns of the grid's top band as the export writes them.
QVector<ColonnaExport> ColonneGriglia(const GridModel& m);

// Shows the export window on the grid's top rows (tipoExport 0: workbook,
// otherwise CSV).
void EsportaGriglia(const GridModel& m, long tipoExport, QWidget* parent);

}  // namespace Globale
