#pragma once
// The work tables of the received-invoice window: one received invoice laid out
// in eight temporary tables keyed on its send number (document, outcomes,
// sender, recipient, linked documents, lines, VAT summaries, payments), read by
// a grid of eight bands in that order; the fill matches the sender with the
// registry, proposes the lines' choices and checks the totals. The user's
// choices in the document, sender and line bands go back into the transmission
// row by row.

#include "common/db/Db.h"
#include "common/grid/GridBuffer.h"
#include "einvoice/claFPA.h"

#include <QPair>
#include <QString>
#include <QVector>
#include <functional>

// What the window gives the fill.
struct ImpostazioniTabelleFattura {
    int Anno = 0;  // the working year
    QString Ente_CodiceFiscale;
    bool flSeparata = false;         // the year keeps separate VAT sections
    int AttivitaDefault = 0;         // their default activity (0: none)
    int LunghezzaDescrizione = 255;  // the supply description box's length
    // The window's layout of the bands (columns, captions, access), applied to
    // the bands before the grid is bound to them.
    std::function<void(QVector<GridBand>&)> Disposizione;
};

// What the fill sets in the window.
struct EsitoTabelleFattura {
    bool caricata = false;  // the grid was bound to the tables
    // The invoice must be posted from its VAT summary, not line by line.
    bool flContabilizzaTotale = false;
    QString DataRegistrazione;  // a proposal for the registration date ("dd/MM/yyyy"), or empty
    QString Descrizione;        // the supply description (box and its Tag)
    QString Controlli;          // the checks box: blank = hidden
    QString Didascalia;         // the grid's caption
    // The attachments list: entry text and item data (the attachment's number).
    QVector<QPair<QString, int>> Allegati;
};

namespace TabelleFattura {

// Bands in the order of the grid: 0 document, 1 outcomes, 2 sender, 3 recipient,
// 4 linked documents, 5 lines, 6 VAT summaries, 7 payments. The document, sender
// and line bands are written back to their tables; the others are read only.
QVector<GridBand> Bande();
inline constexpr int kDocumento = 0, kEsiti = 1, kMittente = 2, kDestinatario = 3, kContratti = 4,
                     kDettaglio = 5, kDettaglioIVA = 6, kPagamenti = 7;

// Rebuilds the tables from the transmission, binds the grid to them (the value
// list "TipoImpAcc" filled) and checks the totals. On an error it says "Si è
// verificato un errore: " and why, and stops: the rows written stay.
EsitoTabelleFattura CaricaTabelleFattura(db::Connection& c, claFPA& fattura, GridBuffer& griglia,
                                         const ImpostazioniTabelleFattura& i);

// After a row of the document, sender or line band was written: its values go
// back into the transmission (the other bands are not written back).
void RiportaRiga(claFPA& fattura, const GridRow& riga);

// Hooks RiportaRiga to the grid's written rows.
void CollegaRitorno(GridBuffer& griglia, claFPA& fattura);

// The text of a work-table cell: control characters dropped, every other
// character (accented letters included) kept.
QString Stampabile(const QString& testo);

}  // namespace TabelleFattura
