#pragma once
// How a window describes its grid: the bands and columns of common/grid/GridBand.h, and
// the named appearances ("Dare", "Avere", ...) that its cells and rows refer to.

#include "common/grid/GridBand.h"

#include <QColor>
#include <optional>

// A named look that columns, rows and cells refer to ("Dare", "Avere", ...).
// An unset member leaves what lies beneath unchanged.
struct GridAppearance {
    QColor fore;               // invalid = unchanged
    QColor back;               // invalid = unchanged
    QString fontName;          // empty = unchanged
    int fontSize = 0;          // 0 = unchanged
    std::optional<bool> bold;  // unset = unchanged
    std::optional<Qt::Alignment> alignment;
    bool operator==(const GridAppearance&) const = default;
};
