#pragma once
// The final account of costs and revenues by cost centre (report 44, offered by
// the second print window): the economic form over the journal's cost-centre
// rows of the year and the year before, or the amounts committed in the year on
// each centre, totalled first into the work table TmpImpegniCdC.

#include "reports_financial/CostruttoriStampa.h"

namespace StampeFinanziarie {

inline constexpr int kContoDelBilancioCDC = 44;

// The 15-digit key of a centre (five digits a level) from the print window's
// nine-digit one ("001002000" -> "000010000200000"); empty stays empty.
QString ChiaveCentroCdC(const QString& chiaveFinestra);

// Rebuilds TmpImpegniCdC: the year's commitment rows split on cost centres,
// one row per centre with its summed amount, an empty level as 0. An error
// shows its message, drops the table and gives false.
bool ElaboraImpegniCdC(int anno);

// Report 44 (chkProventiCdC, chkCostiCdC, chkImpegniCdC, the centres ucoCdCDa
// and ucoCdCA, the date ucoDataCdCA): "ContoDelBilancioCDC", or with
// chkImpegniCdC the commitments form "ContoDelBilancioCDCFin".
EsitoCostruttore StampaContoDelBilancioCDC(const OpzioniStampa& o, ModoCostruttore modo);
EsitoCostruttore StampaContoDelBilancioCDCFin(const OpzioniStampa& o, ModoCostruttore modo);

}  // namespace StampeFinanziarie
