#pragma once
// The checks the posting windows run around a save, on the journal headers of
// the entity outside any transaction: documents already recorded, the highest
// document number of a party, received e-invoices already recorded, the VAT
// settlement already printed, the invoice-register numbers, and the number of a
// payment instruction.
//
// An entry list is one line per entry: "Num.Reg. ", the number, " del ", the
// registration date as dd/mm/yyyy and CR LF; "" when none.

#include <QDate>
#include <QString>

class claFPA;

namespace ControlliPN {

// The entries of any year recording the party's document NumDoc of DataDoc,
// without entry NumReg of the current year (0: a new entry).
QString ControllaDocumento(int CliFor, const QString& NumDoc, const QDate& DataDoc, int NumReg);

// The greatest leading number of the party's document numbers (of year Anno;
// 0 every year); 0 when none.
int MaxNumDoc(int CliFor, int Anno);

// The entries recording the received invoice FPA; copies their registration
// into FPA.FatturaPA_Passiva, and sets FPA.FlIDFatturaEsistente when an entry
// holds the identifier in another letter case for another document.
QString ControllaIDFatturaPA(claFPA& FPA);

// Whether the VAT settlement of the period of Data (of the date's own year) was
// printed as final (with the warning when it was).
bool ControllaIvaStampata(const QDate& Data);
// The same answer without a word: false for a body without VAT management or a
// date that is not one. A database error is thrown.
bool IvaStampataDefinitiva(const QDate& Data);

// flAggiorna false: the problems of the year's invoice-register numbers, each
// line ending with CR LF; true: renumbers them 1, 2, 3... in one transaction,
// moving on the change stamp of each entry whose number changes, and gives "".
// A database error gives its description (a failed renumbering changes nothing).
QString ControllaNumRegFat(bool flAggiorna);

// Gives entry Anno/NumReg the next payment-instruction number of year Anno and
// returns it; 0 after the error message.
int AggiornaNumOrdPag(int Anno, int NumReg);

// The value a document number begins with: an optional sign and the digits
// before anything that cannot continue a number ("12/2024" 12, "A12" 0).
int NumeroIniziale(const QString& testo);

}  // namespace ControlliPN
