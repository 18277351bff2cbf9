#include "common/widgets/EsportaGriglia.h"

#include "common/excel/frmExport.h"
#include "common/widgets/GridModel.h"

namespace Globale {

QVector<ColonnaExport> ColonneGriglia(const GridModel& m) {
    QVector<ColonnaExport> colonne;
    const QStringList visibili = m.visibleColumns(0);
    for (int i = 0; i < visibili.size(); ++i) {
        ColonnaExport c;
        c.Colonna = i;
        const GridColumn* g = m.column(0, visibili[i]);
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

}  // namespace Globale
