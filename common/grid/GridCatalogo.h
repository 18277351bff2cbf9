#pragma once
// Grid columns take what the column catalogue knows of their column: a column of
// a band's table that the window describes with no format shows amounts as
// amounts and dates as dates, and a text column accepts no more characters than
// the column holds. A window still sets caption, width and format where it wants.
// Applied by GridBuffer::setBands, so engine buffers and grids alike.

#include "common/grid/GridBand.h"

namespace Griglia {
void TipiDaCatalogo(GridBand& band);
}  // namespace Griglia
