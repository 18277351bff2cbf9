#pragma once
// The choice of a fiscal year: what follows the user's pick in the year window,
// the e-invoice layout switches, the check for financial-budget rows.

namespace Globale {

// Sets AnnoCorrente to the chosen year, loads it and writes the status panel.
// False when the user kept the previous year (the window stays open).
bool ScegliEsercizio(int anno);

// The e-invoice layout switches for the current year and today: set and cleared
// from them at every choice, so that an earlier year never keeps a newer layout.
void ImpostaSwitchFatturaElettronica();

// Economic-only edition: the financial budget has rows of the current year.
bool EsisteContabilitaFinanziaria();

}  // namespace Globale
