#pragma once
// What the payment notice's barcodes carry, built in one place for every layout
// and every caller (preview, print, the PDF files mailed or published).
//
// The QR code is "PAGOPA|002|" + notice number + "|" + the body's fiscal code +
// "|" + the amount in euro cents (digits only, no separators, no leading zeros).
// The GS1-128 barcode of the older layout, in the bracketed notation the
// encoder's GS1 mode reads, is "[415]" + GLN + "[8020]" + notice number +
// "[3902]" + the same cents: 415 the invoicing party, 8020 the payment
// reference, 3902 the amount with two implied decimals.

#include "common/values/Amount.h"

#include <QString>

namespace PagoPA {

struct BarcodeAvviso {
    bool Valido = false;
    QString Errore;     // why no notice can be made, for the user; empty when valid
    QString Centesimi;  // "15000" for 150.00
    QString TestoQR;
    QString TestoGS1;  // empty unless asked for
};

// The message of a GLN that is not 13 digits.
QString MessaggioGLN();

// The barcodes' contents of one position. The notice number must be 18 digits
// and the amount above zero; with ConGS1 (the older layout) the GLN must be 13
// digits. A failed check leaves Valido false with the message naming the position.
BarcodeAvviso ComponiBarcodeAvviso(const QString& NumeroAvviso, const QString& EnteCodiceFiscale,
                                   const Amount& Importo, const QString& GLN, bool ConGS1);

// The address of a position on the payment portal: the installation's base
// address, its search page and the position's keys.
QString IndirizzoPortaleAvviso(const QString& Base, const QString& CodEnte, const QString& IUV);

}  // namespace PagoPA
