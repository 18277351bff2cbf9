/*
 * Finds the next grid cell containing a text and makes it current. LoopThroughRows stores the
 * options and the resume point in members, then hands each starting level to walk, which goes down
 * into child rows by recursion and tests single rows with searchRow. The members are set anew on
 * each search, so one object serves repeated searches but not two at once.
 */
#include "common/widgets/claRowLoop.h"

#include "common/run/Seams.h"
#include "common/widgets/Grid.h"

#include <QItemSelectionModel>

bool claRowLoop::LoopThroughRows(Grid* grid, const QString& searchText, GridRow startingRow,
                                 bool includeChildren, bool spanBands, bool ignoreHidden,
                                 bool ignoreChildrenIfCollapsed, const QModelIndex& eventData) {
    if (!grid) return false;
    SearchText = searchText;
    grid_ = grid;
    upper_ = searchText.toUpper();
    includeChildren_ = includeChildren;
    spanBands_ = spanBands;
    ignoreHidden_ = ignoreHidden;
    ignoreCollapsed_ = ignoreChildrenIfCollapsed;
    GridModel& m = grid->model();
    try {
        QModelIndex start = startingRow.isValid() ? startingRow.index() : m.index(0, 0);
        // The cell counts only if it lies on the start row. Otherwise searchRow would skip that
        // whole row while waiting for a cell it never meets.
        after_ = eventData.isValid() && start.isValid() && eventData.row() == start.row() &&
                         eventData.parent() == start.parent()
                     ? eventData
                     : QModelIndex();
        // From the start row along its siblings, then on along the siblings of each
        // row above it, so that a search continued from a child row reaches the rest.
        while (start.isValid()) {
            // Example: a search started on a child of top row 4 covers that child and its later
            // siblings, then climbs and goes on from top row 5.
            if (walk(start, true)) return true;
            QModelIndex up = start.parent();
            start = QModelIndex();
            for (; up.isValid(); up = up.parent()) {
                const QModelIndex next = up.sibling(up.row() + 1, 0);
                if (next.isValid()) {
                    start = next;
                    break;
                }
            }
        }
    } catch (...) {
        // A failed walk ends like a walk that found nothing.
    }
    // Reached both when nothing matched and after an exception, so the user sees the same message.
    grid->clearActive();
    Seams::prompt().message(QStringLiteral("Ricerca terminata!"), Buttons::Ok, Icon::Information,
                            grid->model().texts().title);
    return false;
}

bool claRowLoop::walk(const QModelIndex& first, bool levelStart) {
    GridModel& m = grid_->model();
    // Stays -1 when the level begins with a header row, and the band test below is then off for
    // this level.
    const int startBand = m.rowAt(first).isValid() ? m.rowAt(first).band() : -1;
    for (QModelIndex i = first; i.isValid(); i = i.sibling(i.row() + 1, 0)) {
        const GridRow row = m.rowAt(i);
        if (!row.isValid()) continue;  // the header row of a child band
        if (!spanBands_ && startBand >= 0 && row.band() != startBand) break;
        // Skipping a hidden row skips its children too, because the descent comes later in the
        // loop.
        if (ignoreHidden_ && grid_->view()->isRowHidden(i.row(), i.parent())) continue;
        if (searchRow(i)) return true;
        if (includeChildren_ && m.hasChildren(i) && (grid_->view()->isExpanded(i) || !ignoreCollapsed_)) {
            const QModelIndex child = m.index(0, 0, i);
            if (child.isValid() && walk(child, false)) return true;
        }
    }
    Q_UNUSED(levelStart);
    return false;
}

bool claRowLoop::searchRow(const QModelIndex& rowIndex) {
    GridModel& m = grid_->model();
    const GridRow row = m.rowAt(rowIndex);
    const int shown = int(m.visibleColumns(row.band()).size());
    for (int c = 0; c < shown; ++c) {
        const QModelIndex cell = rowIndex.sibling(rowIndex.row(), c);
        if (after_.isValid()) {
            // The resume cell itself is not tested. With column 2 as resume point, columns 0 to 2
            // are passed over and column 3 is the first one compared.
            if (cell == after_) after_ = QModelIndex();
            continue;
        }
        if (!m.data(cell, Qt::DisplayRole).toString().toUpper().contains(upper_)) continue;
        grid_->view()->expand(rowIndex);
        // Clearing comes before setCurrentIndex, which may itself select the new cell; the other
        // way round that selection would be lost.
        grid_->view()->selectionModel()->clearSelection();
        grid_->view()->setCurrentIndex(cell);
        grid_->view()->scrollTo(cell);
        return true;
    }
    // The cell to continue after lies in this row only.
    after_ = QModelIndex();
    return false;
}
