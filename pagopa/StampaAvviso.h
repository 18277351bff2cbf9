#pragma once
// The payment notice of one position as a print job: the body's data, the
// position's link on the payment portal and the barcodes' contents set as
// formulas of the notice layout, the selection on the position. The job is run
// to the viewer or the printer by the window, to a PDF file headless (the bulk
// mail and the publication of notices need it without a window).
//
// The layout decides the kind of notice: one whose formula "V2.1" holds a
// non-empty text is the newer notice (the QR code alone); any other is the older
// one, which also carries the GS1-128 barcode and so needs the body's GLN.

#include "common/report/LavoroStampa.h"
#include "common/values/Amount.h"

#include <QString>

namespace PagoPA {

struct DatiAvviso {
    long IdPagoPaRiga = 0;
    QString IUV;
    QString NumeroAvviso;
    Amount Importo;
    QString EnteDenominazione, EnteCodiceFiscale, EnteTelefono, EnteFax, EnteEmail, EntePec;
    // Printed only when the PagoPA parameter's notes enable them ("IndEnteAvviso").
    QString EnteIndirizzo, EnteLocalita;
    bool IndEnteAvviso = false;
    QString CodEnte;      // the body's creditor code on the node
    QString CodiceSIA;    // CBILL
    QString GLN;          // needed by the older layout only
    QString AvvisoRP;     // the reference to the body's site, printed when not blank
    QString BasePortale;  // the installation's address of the payment portal
    QString Logo;         // the body's logo file, printed where the layout has "LogoEnte"
    // A missing CBILL code was already accepted (or does not matter): not asked again.
    bool SenzaCbillAccettato = false;
};

// Whether the layout file holds a non-empty formula "V2.1".
bool LayoutAvvisoV21(const QString& percorso);

// True when the body has a CBILL code, or the user, asked, goes on without one.
bool AccettaSenzaCbill(const QString& CodiceSIA);

// Fills `lavoro` for the notice on the layout at `percorso` (found by the
// caller through the shared report path). False with `motivo` (what to tell the
// user) when the position or the body's data cannot make a notice; false with
// `motivo` empty when the user declined a notice without the body's CBILL code.
bool PreparaAvviso(const DatiAvviso& d, const QString& percorso, const QString& didascalia,
                   LavoroStampa& lavoro, QString& motivo);

}  // namespace PagoPA
