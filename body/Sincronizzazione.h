#pragma once
// The synchronisation of master tables between bodies, as the fiscal tables'
// windows use it. The synchronisation subsystem is not built yet: until it
// registers its functions here, no body is a child or a parent of any table, and
// nothing is copied. The windows ask only when the run says that the entity takes
// part in some synchronisation.

#include <QString>
#include <functional>

namespace claSincro {

struct Funzioni {
    // True when the current body is the child (figlio true) or the parent (false)
    // of the table.
    std::function<bool(const QString& tabella, bool figlio)> CtrlTabellaSincro;
    // Copies the table to the child bodies.
    std::function<void(const QString& tabella)> SincronizzaTabella;
};

// Registered by the synchronisation subsystem; empty until then.
Funzioni& funzioni();

// Whether the entity takes part in any table synchronisation (set by the main
// window when an entity opens).
bool& SincroAttivo();

bool CtrlTabellaSincro(const QString& tabella, bool figlio);
void SincronizzaTabella(const QString& tabella);

}  // namespace claSincro
