#pragma once
// The journal book print (report 12 of the financial print window): the entries
// of the fiscal year with their rows, in a date period, from an entry number
// and, where the body keeps VAT, of one VAT register. The book is printed in
// instalments: the page numbers go on from the last page the user types, the
// first page can open with the debit and credit totals carried from the entries
// before the start, and the printed entries can be locked once the report has
// been laid out without error.

#include "reports_financial/CostruttoriStampa.h"

namespace StampeGenerali {

inline constexpr int kGiornaleDiContabilita = 12;

// The job of the options (txtNpag, txtDataDal_4, txtDataAl_4, txtNumRegDal, the
// VAT register ucoIvaReg, chkSaldiPrec, chkLock). Refused, with the message
// shown, without a last page, with provisional entries in the period when
// locking, with unbalanced carried totals, or when the lock is not confirmed.
// The lock question is asked here, before anything is written; the lock itself
// is the job's after-print action.
EsitoCostruttore StampaGiornaleDiContabilita(const OpzioniStampa& o, ModoCostruttore modo);

}  // namespace StampeGenerali
