#pragma once
// What a received e-invoice gives the journal entry made of it, read once for
// both routes that post one: the journal entry window, which builds and saves the
// entries itself (ContabilizzaFatturaPA), and the quick entry, which fills its
// commitment grid for the user to check and save (DocumentoPNFatt). The figures
// of the document (its sign, VAT summary, pension-fund contributions, accessory
// expenses, net and gross of a line, non-deductible VAT, withholding and
// contract references) follow these rules on both routes; where the two routes
// read the invoice differently, both readings are here under their own names.

#include "common/values/Amount.h"

#include <QString>

class claFPA;
class claFPADocumento;
class claFPADettaglio;
class claFPADettaglioIVA;

namespace FatturaRicevutaPN {

// a x rate / 100 at four decimals, as the currency arithmetic keeps it.
Amount Percento(Amount a, Amount aliquota);
// Rounded to cents as the "0.00" format writes it.
Amount Centesimi(Amount a);

// The sign of the whole document on the journal window: -1 for a credit note
// ("TD04") whose total is 0 or more, else +1.
int SegnoDocumento(const claFPADocumento& d);
// The sign of a line on the quick entry: -1 for a credit note's line charged to a
// commitment ("I"), else +1; the document takes its first line's.
int SegnoLinea(const claFPADocumento& d, const claFPADettaglio& l);
int SegnoPrimaLinea(const claFPADocumento& d);

// The invoice's identifier as the entry keeps it ("_" after one already posted).
QString IDFatturaPA(const claFPA& f);

// The document has a withholding tax or a pension-fund contribution (the
// contributions go onto its first line).
bool ConContributi(const claFPADocumento& d);
// Adds the pension-fund contributions and their VAT (rounded to cents with the
// document's VAT remainder) to the line, in place.
void AggiungiContributi(const claFPADocumento& d, claFPADettaglio& l);

// A VAT summary row under split payment (with VAT).
bool SplitPayment(const claFPADettaglioIVA& r);
// A VAT summary row with VAT outside split payment where the rule asks for it
// (documents from 01/07/2017, except, from 14/07/2018, those with withholding
// tax or a pension fund).
bool SplitIncoerente(const claFPADocumento& d, const claFPADettaglioIVA& r);
extern const QString kSplitIncoerente;

// A line's accessory expense (years after 2024, "AC" lines with VAT).
bool SpesaAccessoria(const claFPADettaglio& l, int anno);
// Asks whether the accessory expenses follow the analytical-expenses rule;
// false when the user answers anything but Yes.
bool SpeseAnalitiche();

// The amounts of a line with its sign: with the whole invoice on one row, the
// VAT summary's totals.
struct ImportiLinea {
    Amount netto, lordo;
};
ImportiLinea Importi(const claFPADettaglio& l, int segno, bool totale, Amount totImponibile, Amount totIVA);

// The non-deductible VAT of an amount at a VAT code's rate and share, to cents.
Amount IvaIndetraibile(Amount importo, Amount aliquota, Amount indetraibile);

// The contract references of the document, upper-cased: the first non-empty CIG
// and CUP (the journal window) or the last ones (the quick entry).
struct Contratto {
    QString CIG, CUP;
};
enum class Riferimento { Primo, Ultimo };
Contratto Contratti(const claFPADocumento& d, Riferimento quale);

}  // namespace FatturaRicevutaPN
