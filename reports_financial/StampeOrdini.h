#pragma once
// The prints of the payment and collection orders of the financial print
// window: the orders of a series in a date and number range (report 22 payment
// orders, layout "Mandati"; 23 collection orders, "Reversali"), the
// renumbering of a series through the orders engine (24, 25) and both kinds in
// date order from the work table TmpManRev (39, layout "CronologiaManRev").

#include "reports_financial/CostruttoriStampa.h"

namespace StampeOrdini {

inline constexpr int kMandati = 22;
inline constexpr int kReversali = 23;
inline constexpr int kRinumeraMandati = 24;
inline constexpr int kRinumeraReversali = 25;
inline constexpr int kCronologia = 39;

EsitoCostruttore StampaMandati(const OpzioniStampa& o, ModoCostruttore modo);
EsitoCostruttore StampaReversali(const OpzioniStampa& o, ModoCostruttore modo);
// The renumbering asks, refuses and tells the outcome by itself; the window
// neither previews nor refreshes anything afterwards.
EsitoCostruttore RinumeraMandati(const OpzioniStampa& o, ModoCostruttore modo);
EsitoCostruttore RinumeraReversali(const OpzioniStampa& o, ModoCostruttore modo);
EsitoCostruttore StampaCronologiaManRev(const OpzioniStampa& o, ModoCostruttore modo);

// Registers the five builders by their report numbers.
void Registra();

}  // namespace StampeOrdini
