#pragma once
// Where a missing setting is made. A refusal or an empty list caused by a
// setting the body has not made yet adds one line naming the window and the
// field where it is set, always in this form:
//
//     "(le serie si inseriscono in Tabelle ▸ Numerazioni Mandati/Reversali, colonna "Codice")"
//
// The settings named so far have their line here, so that a message and a list
// say the same thing.

#include <QString>

namespace DoveSiImposta {

// "(" + what is done + " in " + where + ")".
QString Riga(const QString& cosaSiFa, const QString& dove);

// The numbering series of payment and collection orders.
QString SerieMandatiReversali();
// The causals of the journal, with the box a causal of the received invoices needs.
QString CausaliCompetenza();
// The categories of the parties (members' categories among them).
QString CategorieAnagrafiche();
// The services of receipts and invoices.
QString Prestazioni();
// The body's accounts of the VAT on sales.
QString ContiIvaVendite();
// The body's accounts of the VAT on purchases.
QString ContiIvaAcquisti();
// The year's VAT period totals, which the settlement reads and writes.
QString ProgressiviIva();

}  // namespace DoveSiImposta
