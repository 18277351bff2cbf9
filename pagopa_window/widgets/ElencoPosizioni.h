#pragma once
// The flow and position list of the PagoPA window's first tab: the flows of new
// positions and of cancellations with their positions under them, or the
// positions alone. Every typed filter reaches the statement bound; the fiscal
// code matches at the start, the IUV at the start, both literally.

#include <QDate>
#include <QString>

class Grid;
namespace db {
class Connection;
}

namespace PagoPA {

struct FiltriPosizioni {
    bool AvvisiDaInviare = false, AvvisiDaPubblicare = false, DaIncassare = false;
    bool DaCancellare = false, DaPubblicare = false;
    bool Spontanee = false;            // positions of no flow (positions-only view)
    bool SenzaRaggruppamenti = false;  // positions-only view
    QDate DataRegDal;                  // ignored when invalid or of 2000 or earlier
    QString CodiceFiscale, IUV;
    int Servizio = -1;  // the service's management code; -1 none
};

// The condition on PagoPaRighe of the filters (appended to "WHERE 1=1").
QString CondizionePosizioni(const FiltriPosizioni& f, QVariantList& binds);

// Lays the bands on the grid for the view and reads them.
void CaricaElencoPosizioni(Grid& griglia, db::Connection& c, const FiltriPosizioni& f);

}  // namespace PagoPA
