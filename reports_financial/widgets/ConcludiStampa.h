#pragma once
// What the print windows share: the options every builder reads (report number,
// caption, year, every tick box and option button of the window), and the common
// tail, a builder's outcome run to a new viewer (or to the builder's PDF file),
// the job titled with the window's caption.

#include "reports_financial/CostruttoriStampa.h"

class QString;
class QWidget;

namespace Stampe {

// The report number, the window's caption, the working year and the state of
// each check box and radio button of the window, by object name.
OpzioniStampa OpzioniFinestra(const QWidget& finestra, int nome);

// True when printed or done; false when the builder refused (it has told the
// user) or the print did not run.
bool Concludi(EsitoCostruttore& esito, const QString& didascalia, QWidget* proprietario);

}  // namespace Stampe
