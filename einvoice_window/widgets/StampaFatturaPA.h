#pragma once
// The print of a received electronic invoice: the layout "FatturaPA" over the
// received-invoice work tables of the temporary database (TabelleFattura), to a
// PDF file, to the user's printer or to the viewer.

#include <QString>

class claFPA;
class QWidget;

namespace StampaFatturaPA {

// The text of the formula "Allegati" (empty: the first document has none):
// "Allegati: " and the names between single quotes, one blank apart, cut to 240
// characters.
QString TestoAllegati(claFPA& fattura);

// Prints the work tables' invoice: to ExportPDF when named, else with
// FlStampaDiretta on the printer of "ImpostazioniStampa" (NumeroCopie copies, 0
// meaning one), else in the viewer over parent. True when exported, printed or
// shown; a failure is shown ("Si è verificato un errore: ...").
bool StampaReport(claFPA& fattura, bool FlStampaDiretta, qint16 NumeroCopie, QString& ExportPDF,
                  QWidget* parent = nullptr);

}  // namespace StampaFatturaPA
