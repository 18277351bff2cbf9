// The Scadenzario tab: due dates or payment references of the entry's parties.

#include "journal_window/DocumentoPN.h"

void DocumentoPN::RiempiScadenzario(claPNRigheEC&) {}

void DocumentoPN::CalcolaRipartitoScadenze() {}
