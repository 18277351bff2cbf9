#pragma once
// The main window's commands of the journal engine: the check of the financial
// movements and the repair tools of the financial rows, each on a journal entry
// object of its own, released afterwards.
void RegistraComandiPrimaNota();
