#pragma once
// The synchronisation of master tables between bodies, as the fiscal tables'
// windows use it, through the services of the code-tables subsystem
// (ServiziTabelle): until they are registered, no body is a child or a parent of
// any table, and nothing is copied. The windows ask only when the run says that
// the entity takes part in some synchronisation.

#include <QString>

namespace claSincro {

// Whether the entity takes part in any table synchronisation (set by the main
// window when an entity opens).
bool& SincroAttivo();

bool CtrlTabellaSincro(const QString& tabella, bool figlio);
void SincronizzaTabella(const QString& tabella);

}  // namespace claSincro
