#pragma once
// What the rows grids of the commitments, assessments and cash pages do alike:
// F9 opens the picker of the active cell, Delete empties a coded cell of a row
// that refers to no existing document row, and a picker works on the active cell
// and gives it back.

#include "common/widgets/Grid.h"
#include "journal_window/CelleRipartizione.h"

#include <QString>
#include <functional>

namespace RighePN {

// The picker of the active cell: the cell's pending text stored first, then the
// engine's picker, the row laid out again, and the focus back on the cell.
inline void ApriRicerca(Grid& g, const std::function<void(GridRow&, const QString&)>& ricerca,
                        const std::function<void(GridRow&)>& inizializza) {
    g.commitEditor();
    GridRow r = g.activeRow();
    const QString col = g.activeColumn();
    if (!r.isValid() || col.isEmpty()) return;
    ricerca(r, col);
    inizializza(r);
    g.setFocus();
    g.setActiveCell(r, col);
}

// F9 and Delete; conto is the account cell that the drop-down fills ("DesPdcF",
// "DesPdcEP"), emptied with its codes through the row's own reaction.
inline bool Tasto(Grid& g, int key, const QString& conto, const std::function<void()>& apriRicerca) {
    GridRow r = g.activeRow();
    if (!r.isValid()) return false;
    const QString col = g.activeColumn();
    if (key == Qt::Key_F9) {
        apriRicerca();
        return true;
    }
    if (key != Qt::Key_Delete || col.isEmpty() || !CellePN::vuota(r, QStringLiteral("Progressivo")))
        return false;
    if (col.compare(conto, Qt::CaseInsensitive) == 0) {
        (void)r.write(conto, QVariant(), GridWrite::WithEvents);
        return true;
    }
    if (col.compare(QStringLiteral("DesCliFor"), Qt::CaseInsensitive) == 0) {
        g.clearActive();
        r.setValue(QStringLiteral("CliFor"), QVariant());
        r.setValue(QStringLiteral("DesCliFor"), QVariant());
        return true;
    }
    return false;
}

}  // namespace RighePN
