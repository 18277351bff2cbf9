#pragma once
// The bands of the collections grid dbgRisc by mode. Mode 8 shows TmpAccRisc
// flat (one band of two lines, by payer); every other mode groups its work table
// in a parent band (by MAV code, flow, receipt, payment...) with the rows below
// it (three lines each). The rows' band is written to the work table by the key
// its definition gives; a parent band is read only.

#include "common/grid/GridBand.h"

class GridRow;
namespace db {
class Connection;
}

namespace Riscossioni {

// The year's switches the columns depend on (claEsercizio).
struct GestioniEsercizio {
    bool CdR = false, UPB = false, Sep = false, CdC = false;
};

// The bands of a collections mode (8..16, not 15): in write-off mode (mode 14
// with "Importa abbuoni") the amount and date columns take their write-off
// captions. A column of the rows' band that the mode's work table lacks (as its
// definition says) is hidden.
QVector<GridBand> BandeGriglia(int modo, const GestioniEsercizio& g, bool abbuoni = false);

// The totals of one flow (a parent row) as they stand now in the work table, by
// the parent band's column names; empty in mode 8 or for a flow no longer there.
QVariantMap TotaliFlusso(db::Connection& c, int modo, const GridRow& flusso);

// The index of the rows' band of a mode: 0 in mode 8, 1 in the others.
inline int BandaRighe(int modo) {
    return modo == 8 ? 0 : 1;
}

}  // namespace Riscossioni
