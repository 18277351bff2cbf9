#pragma once
// Text search inside a grid, for the windows that offer a search field over a list.
//
// A new text starts from the first row with no cell given; pressing the search
// button again with the same text continues after the active cell:
//
//     claRowLoop loop;
//     if (text != lastText) loop.LoopThroughRows(grid, text, {}, true, true, true, true);
//     else loop.LoopThroughRows(grid, text, grid->activeRow(), true, true, true, true,
//                               grid->view()->currentIndex());
//
// The found cell becomes the active cell and its row is expanded. When nothing more
// is found the active cell is cleared and "Ricerca terminata!" is shown.

#include "common/widgets/GridModel.h"

class Grid;

class claRowLoop {
  public:
    QString SearchText;

    // Searches the shown cells for the next one whose text contains SearchText,
    // without case. Returns true when a cell was found.
    bool LoopThroughRows(Grid* grid, const QString& searchText, GridRow startingRow, bool includeChildren,
                         bool spanBands, bool ignoreHidden, bool ignoreChildrenIfCollapsed,
                         const QModelIndex& eventData = {});

  private:
    bool walk(const QModelIndex& first, bool levelStart);
    bool searchRow(const QModelIndex& row);

    Grid* grid_ = nullptr;
    QString upper_;
    QModelIndex after_;  // cell after which the search continues
    bool includeChildren_ = true, spanBands_ = true, ignoreHidden_ = true, ignoreCollapsed_ = true;
};
