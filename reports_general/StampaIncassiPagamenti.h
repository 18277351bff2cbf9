#pragma once
// Collections and payments by chapter (report 78 of the second print window)
// over the work table TmpIncassiPagamenti, and the paid commitments of the
// financial journal (TmpImpegniPagati), which the withholding certificates read.

#include "reports_financial/CostruttoriStampa.h"

#include <QDate>

namespace StampeGenerali {

inline constexpr int kIncassiPagamenti = 78;

// Rebuilds TmpIncassiPagamenti: the payment order rows (with `uscite`, those on
// a commitment; with `entrate`, those on an assessment) and then the collection
// order rows of the year's orders registered within the dates (an invalid date:
// no bound), each under the chapter of its assessment row, else of its
// commitment row. An error shows its message, drops the table and gives false:
// a half table is never printed.
bool ElaboraIncassiPagamenti(int anno, bool entrate, bool uscite, const QDate& dal, const QDate& al);

// Rebuilds TmpImpegniPagati: every financial journal row that points at a
// commitment paid by some payment order, with the journal row's columns (Anno
// and NumReg as PrimaNotaFin_Anno, PrimaNotaFin_NumReg), the commitment's
// number of origin (ImpegniPagati_NumReg: NumRegRes when it has one), the year
// of its registration (ImpegniPagati_Anno) and the date of its first payment
// (DataPag). The journal row's AnnoI and Impegno find it. An error shows its
// message, drops the table and gives false.
bool ElaboraImpegniPagati();

// Report 78 (chkIncPagE, chkIncPagU, chkIncPagMov, chkIncPagDett, the dates
// ucoDataDaIP and ucoDataAIP): the layout "IncPag".
EsitoCostruttore StampaIncPag(const OpzioniStampa& o, ModoCostruttore modo);

}  // namespace StampeGenerali
