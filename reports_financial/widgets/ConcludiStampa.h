#pragma once
// The common tail of the print windows: a builder's outcome run to a new viewer
// (or to the builder's PDF file), the job titled with the window's caption.

#include "reports_financial/CostruttoriStampa.h"

class QString;
class QWidget;

namespace Stampe {

// True when printed or done; false when the builder refused (it has told the
// user) or the print did not run.
bool Concludi(EsitoCostruttore& esito, const QString& didascalia, QWidget* proprietario);

}  // namespace Stampe
