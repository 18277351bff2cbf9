#pragma once
// The rows the entity template is shipped with: what every Italian public body
// needs whatever its charts of accounts, so that a new entity copied from the
// template can issue and receive its first invoices and orders without filling
// the code tables first.
//
// - VAT codes: the ordinary rates and one code for each nature of the electronic
//   invoice's code list in force (the shipped FatturaPA schema), with its type;
// - payment terms: one per payment method of the electronic invoice (MP01 …),
//   one instalment of the whole amount thirty days from the invoice date;
// - the purchase and sales VAT registers;
// - one numbering series for payment orders and one for collection orders;
// - the usual causals: purchase and sales invoice, payment and collection order,
//   opening and closing of the accounts (the codes the year's closing uses).
// The charts of accounts, and so every account of these rows, are the body's;
// the payment methods of the treasury's flow are made by their table's own
// command, when the body switches the flow on. The document types and payment
// methods of the electronic invoice are fixed lists of the program.

#include "common/db/Db.h"

namespace DatiModello {

// Adds the rows to the template's tables, each only when its key is missing
// (so that a creation left half-made can be completed), in one transaction.
// Throws InfrastructureError.
void Inserisci(db::Connection& c);

}  // namespace DatiModello
