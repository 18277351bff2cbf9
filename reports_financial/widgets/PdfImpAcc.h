#pragma once
// The builders of reports 2 (commitments) and 3 (assessments): the report to
// the viewer, or in the PDF mode one file per item (per liquidation of a
// commitment when the liquidations are asked) in a folder the user picks, each
// the item's report followed or preceded by its attachments' PDF documents in
// the order of their names, and the list of the files written shown at the end.

#include "reports_financial/CostruttoriStampa.h"

namespace PdfImpAcc {

EsitoCostruttore StampaImpegni(const OpzioniStampa& o, ModoCostruttore modo);
EsitoCostruttore StampaAccertamenti(const OpzioniStampa& o, ModoCostruttore modo);

// Registers the two builders by their report numbers.
void Registra();

}  // namespace PdfImpAcc
