// The commitments, assessments and cash tabs: what their rows allocate.

#include "journal_window/DocumentoPN.h"

void DocumentoPN::CalcolaRipartitoImpegni() {}

void DocumentoPN::CalcolaRipartitoAccertamenti() {}

void DocumentoPN::CalcolaRipartitoCassa() {}
