#pragma once
// Report 86: the register of procurement contracts by CIG ("CIGDettaglio"),
// optionally with the payment and collection orders of their commitments and
// with the DURC certificates of their parties.

#include "reports_financial/CostruttoriStampa.h"

namespace StampeGenerali {

inline constexpr int kCIGDettaglio = 86;

// Options: contract dates ucoDataFinDal / ucoDataFinAl, party ucoCliForFin,
// chkDettCIG with optDettCIG_0 "Tutti" / optDettCIG_1 "Pagati nell'anno",
// chkDURC, chkOpenCIG (open contracts only).
EsitoCostruttore StampaCIGDettaglio(const OpzioniStampa& o, ModoCostruttore modo);

}  // namespace StampeGenerali
