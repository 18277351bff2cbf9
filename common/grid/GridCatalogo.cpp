/*
 * Fills the gaps a band's columns leave in format and length from the catalogue entry of its
 * table, and leaves a band or column without an entry as it was.
 */
#include "common/grid/GridCatalogo.h"

#include "common/db/Catalogo.h"

namespace Griglia {

void TipiDaCatalogo(GridBand& band) {
    if (band.table.isEmpty()) return;
    const Catalogo::Tabella* t = Catalogo::table(band.table);
    if (!t) return;
    for (GridColumn& c : band.columns) {
        const Catalogo::Colonna* col = t->column(c.key);
        if (!col) continue;
        if (c.format == GridFormat::Testo) {
            if (col->isAmount())
                c.format = GridFormat::Importo;
            else if (col->isDate())
                c.format = GridFormat::Data;
        }
        // The format is read again here, so a column just made an amount or date gets no length.
        if (c.format == GridFormat::Testo && c.maxLen == 0 && col->type == FieldType::Text)
            c.maxLen = col->size;
    }
}

}  // namespace Griglia
