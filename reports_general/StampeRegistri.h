#pragma once
// Prints of registered documents straight from the entity database: the
// invoice register of the invoices received (report 88) after the check of
// its numbering, a range of customer invoices and credit notes of one VAT
// register (63), a range of journal entries (70), and the withholding-tax
// certificates of the payees (75).

#include "reports_financial/CostruttoriStampa.h"

namespace StampeGenerali {

inline constexpr int kFatture = 63;
inline constexpr int kRegistrazioniPN = 70;
inline constexpr int kCertificatiRA = 75;
inline constexpr int kRegistroFatture = 88;

// 88: ucoDataFinDal/Al, ucoCliForFin. A register with gaps is renumbered on
// the user's yes (the body PEW is only warned); on no nothing prints.
EsitoCostruttore StampaRegistroFatture(const OpzioniStampa& o, ModoCostruttore modo);
// 63: ucoIvaReg, txtNumFatDal, txtNumFatAl.
EsitoCostruttore StampaFatture(const OpzioniStampa& o, ModoCostruttore modo);
// 70: txtNumFatDal, txtNumFatAl.
EsitoCostruttore StampaRegistrazionePN(const OpzioniStampa& o, ModoCostruttore modo);
// 75: optRA_0 .. optRA_2, ucoDataDal/Al, ucoCatCFRA, ucoCliForRAini/fin, txtCausale.
EsitoCostruttore StampaCertificati(const OpzioniStampa& o, ModoCostruttore modo);

}  // namespace StampeGenerali
