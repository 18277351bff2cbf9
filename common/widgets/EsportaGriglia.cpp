#include "common/widgets/EsportaGriglia.h"

#include "common/excel/frmExport.h"
#include "common/widgets/GridModel.h"

#include <QStandardItemModel>

namespace Globale {

QVector<ColonnaExport> ColonneGriglia(const GridModel& m, int band) {
    QVector<ColonnaExport> colonne;
    const QStringList visibili = m.visibleColumns(band);
    for (int i = 0; i < visibili.size(); ++i) {
        ColonnaExport c;
        c.Colonna = i;
        const GridColumn* g = m.column(band, visibili[i]);
        if (g && g->format == GridFormat::Importo)
            c.Tipo = TipoColonna::Importo;
        else if (g && (g->format == GridFormat::Data || g->format == GridFormat::DataOra))
            c.Tipo = TipoColonna::Data;
        colonne.push_back(c);
    }
    return colonne;
}

void EsportaGriglia(const GridModel& m, long tipoExport, QWidget* parent) {
    MostraExport(&m, ColonneGriglia(m), m.topRowCount(), tipoExport, parent);
}

void EsportaGriglia(const GridModel& m, const GridRow& attiva, long tipoExport, QWidget* parent) {
    if (!attiva.isValid() || attiva.band() == 0) {
        EsportaGriglia(m, tipoExport, parent);
        return;
    }
    // The rows of the band under the active row's parent, as the grid shows
    // them, copied to a flat model: under a parent the rows of its other child
    // bands and the bands' header rows lie beside them.
    const int band = attiva.band();
    const QStringList visibili = m.visibleColumns(band);
    const QVector<GridRow> righe = attiva.parent().children(band);
    QStandardItemModel piatto(int(righe.size()), int(visibili.size()));
    for (int c = 0; c < visibili.size(); ++c) {
        const GridColumn* g = m.column(band, visibili[c]);
        piatto.setHeaderData(c, Qt::Horizontal, g && !g->caption.isEmpty() ? g->caption : visibili[c]);
    }
    for (int r = 0; r < righe.size(); ++r)
        for (int c = 0; c < visibili.size(); ++c) {
            const QModelIndex i = righe[r].index(visibili[c]);
            // The text shown: the export reads amounts and dates back from it.
            piatto.setItem(r, c, new QStandardItem(m.data(i, Qt::DisplayRole).toString()));
        }
    MostraExport(&piatto, ColonneGriglia(m, band), long(righe.size()), tipoExport, parent);
}

}  // namespace Globale
