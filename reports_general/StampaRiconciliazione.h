#pragma once
// The reconciliation of the economic and the financial result of the working
// year (report 84 of the second print window): the work table
// TmpRiconciliazione, filled by one grouped statement per pass, and the print
// that lays it out with both results.

#include "reports_financial/CostruttoriStampa.h"

namespace StampeGenerali {

inline constexpr int kRiconciliazione = 84;

// Rebuilds TmpRiconciliazione for the year:
// - the journal rows of the year on cost and revenue accounts or with a
//   financial effect, one row per account and chapter (an account's rows
//   without a chapter and with one stay apart), leaving out the accounts coded
//   "AD" or "X" (BilCodBis from 2016, BilCod before) and the opening and
//   closing entries ("BA", "BC"); the entries of causal "RT" add their economic
//   amounts only;
// - the commitments and assessments of the year finalised ("P") and not
//   residues, what is still to liquidate or register, on "X" rows by chapter;
// - the financial journal rows of the year on residue commitments and
//   assessments, taken off on "Y" rows by chapter.
// An error shows "Errore: " and its description, drops the table and gives false.
bool ElaboraRiconciliazione(int anno);

// Report 84: the work table, then the layout "Riconciliazione" with its heading.
EsitoCostruttore StampaRiconciliazione(const OpzioniStampa& o, ModoCostruttore modo);

}  // namespace StampeGenerali
