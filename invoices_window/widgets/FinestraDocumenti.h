#pragma once
// What the invoices window and the receipts window do alike, each on its own
// controls (their layouts differ): the toolbar's drop-down items, the command
// boundary, the prints of the document and of the list, the list put back on
// the document it stood on, the provisional number of an open-items account and
// the rows band of a document, read and written through the document's owner.

#include "common/grid/GridBand.h"
#include "common/report/LavoroStampa.h"
#include "common/security/claAutorizzazione.h"
#include "invoices_window/ElencoFatture.h"

#include <QHash>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>
#include <utility>

class Grid;
class GridRow;
class QAction;
class QLineEdit;
class QToolBar;
class QWidget;
class frmCRV;
class ucoPdcEP;

namespace db {
class Connection;
}

namespace FinestraDocumenti {

// The drop-down items of toolbar button `pulsante`: each (key, text) an item
// named and kept in `tenute` under its key (an empty text: a separator), whose
// click calls `clic` with the key.
void AggiungiVoci(QWidget* finestra, QToolBar* barra, QAction* pulsante,
                  const QVector<std::pair<QString, QString>>& voci, QHash<QString, QAction*>& tenute,
                  const std::function<void(const QString&)>& clic);

// A command of the window: a failing step ends it, the cursor comes back and the
// error is shown once (logged under `dove`).
void Esegui(QWidget* finestra, const QString& dove, const std::function<void()>& comando);
// A grid's row check run at that boundary: an error refuses the row.
std::function<void(GridRow&, bool&)> ControlloRiga(const QString& dove,
                                                   std::function<void(GridRow&, bool&)> controllo);

// The document's job to the preview (the viewer in `visore`) or to the printer;
// true when printed or shown.
bool StampaDocumento(QWidget* finestra, const std::optional<LavoroStampa>& lavoro, bool anteprima,
                     frmCRV*& visore);
// The list's job in the preview.
void StampaElenco(QWidget* finestra, const std::optional<LavoroStampa>& lavoro, frmCRV*& visore);

// After a search: the list back on the remembered document, or the one numbered
// just before it; its caption "Trovati n. <n> <cosa>" once counted (empty after
// the first, empty search), then `contato`.
void DopoRicerca(Grid* g, const InterrogazioneElenco& q, db::Connection& cn, int anno,
                 const std::optional<DocumentoElencato>& ricordata, bool primaRicerca, const QString& cosa,
                 std::function<void()> contato = {});

// The provisional number (label and box) shown for an account of the open-items
// register, emptied and hidden for any other.
void MostraProvvisorio(const ucoPdcEP& conto, QWidget* etichetta, QLineEdit* casella);

// The rows band of document Anno/Tipo/IvaReg/NumReg: read by progressive,
// written by the document's owner, under the user's rights. The columns are the
// window's.
GridBand BandaRighe(int anno, const QString& tipo, int ivaReg, int numReg, const claAutorizzazione& aut);

}  // namespace FinestraDocumenti
