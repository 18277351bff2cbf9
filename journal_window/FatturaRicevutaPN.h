#pragma once
// What a received e-invoice gives the journal entry made of it, read once for
// both routes that post one: the journal entry window, which builds and saves the
// entries itself (ContabilizzaFatturaPA), and the quick entry, which fills its
// commitment grid for the user to check and save (DocumentoPNFatt). The figures
// of the document (its sign, VAT summary, pension-fund contributions, accessory
// expenses, net and gross of a line, non-deductible VAT, withholding and
// contract references) follow these rules on both routes; where the two routes
// read the invoice differently, both readings are here under their own names.
//
// Costruisci is the one builder both routes run: from the invoice and the user's
// choices it reads the header figures, the VAT summary and the lines (with their
// contributions, accessory expenses, net and gross amounts and the document
// total), handing each split-payment summary row and each line to the route,
// which puts them on its own rows (the journal window on economic accounts, the
// quick entry on its commitment grid). Where the routes post differently, Regole
// says which way each one reads:
// - the sign: of the whole document (a credit note with a total of 0 or more) or
//   of its lines (a credit note's lines on a commitment), with the document total
//   signed by the document or by its being a credit note;
// - the contract references: the first non-empty CIG and CUP or the last ones;
// - the accessory expenses: read from a line before its contributions are added
//   or after;
// - the inconsistent split-payment warning: once per invoice or once per summary
//   row.
// The rest stays with each route: the journal window's split-payment account
// row, non-deductible VAT signed as the lines, the withholding mismatch asked as
// a question and its protocol number taken on saving; the quick entry's
// split-payment assessment row, credit-note non-deductible VAT as a reversal, the
// withholding computed by its totals (with the part not subject to it) and the
// mismatch told as an error, and its warning on an invoice with no document.

#include "common/values/Amount.h"

#include <QDate>
#include <QString>
#include <functional>

class claFPA;
class claFPADocumento;
class claFPADettaglio;
class claFPADettaglioIVA;
struct ScelteFatturaRicevuta;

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

// How a route reads the invoice where the two routes differ.
enum class Segno { Documento, Linea };
enum class SpeseAccessorie { PrimaDeiContributi, DopoIContributi };
struct Regole {
    Segno segno = Segno::Documento;
    Riferimento contratti = Riferimento::Primo;
    SpeseAccessorie spese = SpeseAccessorie::PrimaDeiContributi;
    bool avvisoSplitPerRiga = false;  // else once per invoice
    // The pension-fund contributions go onto the first line (not again for the
    // self-invoice, which reads the lines as the invoice left them).
    bool contributi = true;
    bool splitPayment = true;  // the summary's split payment is read and told
    // The lines go onto rows (not with the quick entry's manual registration):
    // with the whole invoice on one row only the first line is read.
    bool righe = true;
};

struct Documento;
// Where the route puts what the builder reads.
struct Destinazione {
    std::function<void(const Documento&)> testata;         // the header figures, before the summary
    std::function<void(const claFPADettaglioIVA&)> split;  // each split-payment summary row
    // Each line read onto rows, its contributions added, with its amounts.
    std::function<void(claFPADettaglio&, const ImportiLinea&)> linea;
};

// What the builder read of the first document.
struct Documento {
    QString NumDoc;
    QDate DataDoc, DataSca;  // DataSca invalid when the invoice has none
    QString IDFatturaPA;
    Contratto contratto;
    bool notaCredito = false;
    int segno = 1;  // of the summary and of the lines' amounts
    Amount TotImponibile, TotIVA, SplitIVA, SpeseAccessorie;
    bool SplitPayment = false;
    Amount TotDocCalc;  // the lines' gross total, unsigned
    Amount TotDoc;      // with the document's sign
};

// Reads the invoice's first document (there must be one) for a route.
Documento Costruisci(claFPA& f, const ScelteFatturaRicevuta& s, const Regole& r, const Destinazione& dest);

}  // namespace FatturaRicevutaPN
