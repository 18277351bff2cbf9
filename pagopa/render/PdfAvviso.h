#pragma once
// A payment notice written as a PDF file without a window.

#include "common/report/LavoroStampa.h"

#include <QString>

namespace PagoPA {

// Writes the job to `file` (beside it first, renamed when complete). True only
// when the file was written whole; otherwise false with the reason, and an
// earlier file of that name is left as it was.
bool ScriviPdfAvviso(const LavoroStampa& lavoro, const QString& file, QString& motivo);

}  // namespace PagoPA
