#pragma once
// The notice of one position as the bulk mail and the publication make it: the
// program's notice layout filled with the body's data and the position's, then
// written to a PDF file or sent to the default printer.

#include "pagopa/PdfLibreriaPagoPA.h"
#include "pagopa/PubblicazioneAvvisi.h"
#include "pagopa/StampaAvviso.h"

namespace db {
class Connection;
}

namespace PagoPA {

// `ente` carries the body's data (its position fields are filled per position).
GeneratoreAvviso GeneratoreAvvisoPdf(db::Connection& c, const DatiAvviso& ente);

// The same notice as the writer of the support functions' requests: the
// position found by the request's IUV.
ScrittorePdf ScrittoreAvvisoPdf(db::Connection& c, const DatiAvviso& ente);

}  // namespace PagoPA
