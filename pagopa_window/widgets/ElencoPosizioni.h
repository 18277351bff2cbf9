#pragma once
// The flow and position list of the PagoPA window's first tab: the flows of new
// positions and of cancellations with, under each, its positions, the positions
// it cancels and the node's receipts; or the positions alone. Every typed filter
// reaches the statement bound; the fiscal code and the IUV match at the start,
// both literally.
//
// The row rules (colours, locks, the columns a row brings into sight) are
// applied by AspettoRigaPosizioni, which the window hooks to the grid's
// initializeRow: the same rule serves the list and its tests.

#include <QDate>
#include <QString>
#include <QVector>

class Grid;
class GridRow;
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

// The bands of the grouped view (the positions-only view has its positions as band 0).
enum BandaElenco { BandaFlussi = 0, BandaPosizioni = 1, BandaCancellate = 2, BandaRicevute = 3 };

// The condition on PagoPaRighe of the filters (appended to "WHERE 1=1").
QString CondizionePosizioni(const FiltriPosizioni& f, QVariantList& binds);

// Lays the bands on the grid for the view, with the list's appearances, and reads them.
void CaricaElencoPosizioni(Grid& griglia, db::Connection& c, const FiltriPosizioni& f);

// Whether the row is a flow, a position (of either position band) or a receipt.
bool RigaFlusso(const GridRow& r);
bool RigaPosizione(const GridRow& r);

// What a row's rules found that the window shows beside the list.
struct EsitoRigaPosizioni {
    bool DaCancellare = false;           // a position marked for cancellation: "Posizioni da cancellare"
    bool DaPubblicare = false;           // a position waiting for publication: "Posizioni da pubblicare"
    bool FineValiditaScaduta = false;    // a flow past its end of validity
    bool FineValiditaAbilitata = false;  // an ordinary position: "fine validità" may be marked
};

// The rules of one row as it is read: background, lock, pictures and the hidden
// columns its values bring into sight.
EsitoRigaPosizioni AspettoRigaPosizioni(Grid& griglia, GridRow& r);

// The count of the caption of a flow row: the positions a cancellation flow
// cancels, the positions of any other flow.
int PosizioniDelFlusso(const GridRow& flusso);

// The rows the list's commands work on: the selected rows of the grid, else its
// active row; empty when there is none.
QVector<GridRow> RigheAttiveElenco(const Grid& griglia);

}  // namespace PagoPA
