#pragma once
// The collections from the member register's database (mode 9 of the
// collections page): the register's MAV payments not yet posted, each matched
// with the assessment rows the fee import made for its fee due ("Albo" + the
// fee's number), into the work table TmpAccRiscMAV; and the mark that tells the
// register a payment was posted, a call of the outbox made after the posting
// commits.

#include "parties/claAlbo.h"

#include <QString>
#include <vector>

namespace db {
class Connection;
}

namespace Riscossioni {

// Drops and makes again TmpAccRiscMAV and fills it with the rows of the
// payments given (as claAlbo::LeggiPagamentiMAV reads them, in that order), for
// the year's assessments. The payers (by fiscal code, then VAT number), the
// assessment rows and the references already posted are each read by one
// statement. A payment gives:
//  - without a fee due, with its fee's assessment rows missing from the year,
//    or already on a collection order of the year ("Mav" + its number): one row
//    with a negative Progressivo (minus its position, from 1), no assessment
//    and the note that says why, which the row cannot be chosen without;
//  - else one row per assessment row, read in (Anno, NumReg, Progressivo)
//    order, with the payment's whole amount in Incassato and the part of it the
//    row takes in DaRiscuotere: the whole row when the rows add up to the
//    amount; a share in proportion when they are more, rounded to cents, the
//    cent left by the rounding on the row where the running total comes within
//    a cent; nothing (with a note) when they are less, when they are all
//    collected already, or on a row of another subject than the payer.
// The rows written.
int CalcolaRiscossioniAlbo(db::Connection& c, int anno, const std::vector<claAlbo::PagamentoMAV>& pagamenti);

// The reference of a register payment on the collection it is posted with.
QString RiferimentoMAV(qint64 progressivo);

// The outbox kind of the mark "payment posted" (claAlbo::AggiornaQuotaPagataTravasata).
extern const QString kAlboMavTravasato;

// Registers the kind above and mode 9's source mark with the posting (idempotent).
void RegistraRiscossioniAlbo();

}  // namespace Riscossioni
