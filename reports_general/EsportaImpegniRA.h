#pragma once
// Report 87: the documents with withholding tax not yet paid whose commitment
// of the fiscal year (or carried into it as a residue) is still open and not
// wholly ordered, exported to a workbook (sheet "ImpegniRA") through the work
// table TmpExportTESCA1, with remarks where the commitment's party or
// liquidated amount differ from the document's.

#include "reports_financial/CostruttoriStampa.h"

namespace db {
class Connection;
}

namespace StampeGenerali {

inline constexpr int kEsportaImpegniRA = 87;

// Rebuilds TmpExportTESCA1 for the fiscal year `anno`, only the parties of the
// categories chosen (their item data: a category's character code, 0 for none)
// when any is. False when it stopped ("Errore: " + description told); the
// table is then dropped.
bool PreparaImpegniRA(db::Connection& c, int anno, const QVariantList& categorie);
// The export only (lstCatCF): the table filled, then the workbook asked for.
EsitoCostruttore EsportaImpegniRA(const OpzioniStampa& o, ModoCostruttore modo);

}  // namespace StampeGenerali
