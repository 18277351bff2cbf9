#pragma once
// The payments list of the PagoPA window's payments tab: the reporting flows of
// the working year, under each flow its payments, under each payment the
// collection-order rows that post it; or the payments alone. A flow's total and
// its counts of payments and of payments with a settlement-flow identifier are
// computed by the statement from the payments listed, so that reading the list
// again gives the same figures. Every typed filter is bound: the IUV matches
// exactly, the causal anywhere, the fiscal code and the flow id at the start.
//
// The row rules (colours, pictures, the FPC annotation of a collection row) are
// applied by AspettoRigaVersamenti, which the window hooks to initializeRow.

#include "common/values/Amount.h"
#include "pagopa/claPagoPaCfg.h"

#include <QDate>
#include <QString>

class Grid;
class GridRow;
namespace db {
class Connection;
}

namespace PagoPA {

struct FiltriVersamenti {
    QDate Dal, Al;                // invalid: no bound
    bool PerRegolamento = false;  // the dates bound the settlement date, else the payment date
    QString CodiceFiscale, IdFlusso, IUV, Causale;
    int Servizio = -1;   // the service's management code; -1 none
    bool Doppi = false;  // only positions paid more than once
    bool SenzaRaggruppamenti = false;
    bool Ultimi10 = false;  // the ten newest reporting flows
    // Whether a field filter is set: flows then show only with payments listed.
    bool Filtrato() const;
};

// What the row rules need of the window.
struct ContestoVersamenti {
    bool SoloPagoPA = false;      // the PagoPA-only edition: flChiuso editable, no contribution pictures
    bool RiferimentoOPI = false;  // parameter TreliscoOPI holds "Q"
    const claPagoPaCfg* Cfg = nullptr;  // the services (spontaneous, FPC)
    // The sibling product posts payments in journal rows, which this build does
    // not list: no band under the payments.
    bool SenzaReversali = false;
};

// Lays the bands on the grid for the view and reads them for the year. A
// flow's figures are computed for the flows read, a page at a time.
void CaricaElencoVersamenti(Grid& griglia, db::Connection& c, int Anno, const FiltriVersamenti& f = {},
                            const ContestoVersamenti& k = {});
// The sum of the payments the list shows (either view), by one statement.
Amount TotaleVersamenti(db::Connection& c, int Anno, const FiltriVersamenti& f = {});

// The rules of one row as it is read.
void AspettoRigaVersamenti(Grid& griglia, GridRow& r, db::Connection& c, const ContestoVersamenti& k);

}  // namespace PagoPA
