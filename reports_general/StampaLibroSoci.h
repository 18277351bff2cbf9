#pragma once
// Report 95: the book of the body's members at a reference date ("LibroSoci"),
// or the list of the members' yearly contributions collected, still due, or
// both, over a range of years ("ContributiSoci", over TmpContributi).

#include "reports_financial/CostruttoriStampa.h"

namespace StampeGenerali {

inline constexpr int kLibroSoci = 95;

// Options: optSoci_0 (the book, at ucoDataSoci) .. optSoci_3, txtAnnoSoci_0 /
// txtAnnoSoci_1 ("Dall'anno", "All'anno"), chkQualifica (by member code).
EsitoCostruttore StampaLibroSoci(const OpzioniStampa& o, ModoCostruttore modo);

}  // namespace StampeGenerali
