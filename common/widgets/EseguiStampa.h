#pragma once
// The one routine that runs a print job (common/report/LavoroStampa.h): to the
// viewer, to the printer with the saved settings, or to a PDF file. A refused
// job or a failure is told to the user and nothing is printed.

#include "common/report/LavoroStampa.h"

#include <QString>

class QWidget;
class frmCRV;

namespace Stampe {

enum class Destinazione { Anteprima, Stampante, Pdf };

struct EsitoStampa {
    bool eseguita = false;
    frmCRV* visore = nullptr;  // the viewer shown (Anteprima)
    report::RunResult pagine;  // what the printer or the file received
};

// Runs the job to `destinazione`; `file` is the PDF's path, `parent` the
// viewer's owner. A job that is refused or fails
// shows its message (for a failure of the layout or of the data, the text after
// the job's prefissoErrore) and gives eseguita false. The job's dopoStampa runs
// once the report was laid out without error, never after a refusal or failure.
EsitoStampa EseguiStampa(const LavoroStampa& lavoro, Destinazione destinazione, const QString& file = {},
                         QWidget* parent = nullptr, bool gruppi = false);

}  // namespace Stampe
