#pragma once
// The movable-asset prints of the second print window: the inventory of the
// assets held in the working year (report 31), the year's depreciation list
// (report 32) and the table of asset categories (report 48). Their jobs are
// made here. The depreciation list prints once the register's services have
// made TmpAmmortamenti for the year; the inventory values each asset from its
// purchase amount and the quantities loaded and discharged up to the year.

#include "reports_financial/CostruttoriStampa.h"

namespace StampeGenerali {

inline constexpr int kInvBeniMobili = 31;
inline constexpr int kAmmortamenti = 32;
inline constexpr int kBeniMobili = 48;

// The job of report 31 (`ammortamenti` false) or 32 from the options
// cmbBeniMobili (the category's code), txtUbicazione (a pattern: the user's
// `*` and `?` kept), chkComodato and chkNoBeniScaricati: the assets bought up
// to the working year, of the category, at the location, without those on free
// loan unless asked, and without those of value 0 discharged in an earlier
// year when asked. Report 31 with a category drops its grand total ("RF").
// The heading carries " - Ubicazione: " and the location when one is given.
LavoroStampa LavoroBeniMobili(const OpzioniStampa& o, bool ammortamenti);
// Report 32: TmpAmmortamenti made for the year by the register's services,
// then the depreciation list over it with the job above.
EsitoCostruttore StampaAmmortamenti(const OpzioniStampa& o, ModoCostruttore modo);
// Report 48: the categories table as it is.
LavoroStampa LavoroCategorieBeniMobili();
// The builders of reports 31 and 48.
EsitoCostruttore StampaInvBeniMobili(const OpzioniStampa& o, ModoCostruttore modo);
EsitoCostruttore StampaBeniMobili(const OpzioniStampa& o, ModoCostruttore modo);

}  // namespace StampeGenerali
