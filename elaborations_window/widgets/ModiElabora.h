#pragma once
// The modes of the elaboration window frmElabora as one table, and the registry
// where each subsystem puts the handlers of its modes.
//
// The table holds, for each mode 0..23, what the frame needs to set itself up:
// the menu item whose rights apply, the window caption, the pages shown (with
// their captions, the first one current), the tooltips of Calcola and Elabora.
// The work of a mode is its handlers: Imposta (the mode's own set-up and checks;
// false leaves Elabora hidden), Calcola and Elabora. A mode nobody registered
// says "<caption>: funzione non disponibile in questa versione." and posts nothing.
//
// The rule every handler keeps (the frame's rule for questions): no question
// while a transaction is open. What can be asked before the run is asked by a
// first pass (the confirmation, each entry's claPN::PreparaSalva); a run that
// must ask depending on what it wrote commits per subject and asks between
// subjects; unattended, the fixed defaults and nothing asked. No call to another
// system inside a transaction: the intent stored first, the call made, its answer
// stored in a transaction of its own. Messages found during a run are shown after
// it ends.

#include <QString>
#include <functional>
#include <vector>

class frmElabora;

struct PaginaModo {
    int pagina;
    const char16_t* didascalia;
};

struct ModoElabora {
    int modo;
    const char16_t* voceDiritti;  // the menu item whose rights apply
    const char16_t* titolo;       // the window caption
    std::vector<PaginaModo> pagine;
    const char16_t* tipCalcola;  // empty: none
    const char16_t* tipElabora;
};

// The row of a mode; null outside 0..23.
const ModoElabora* ModoDellaTabella(int modo);
// The number of modes (24).
int NumeroModi();

struct GestoreModo {
    std::function<bool(frmElabora&)> imposta;  // null: nothing to check, Elabora shown
    std::function<void(frmElabora&)> calcola;  // null: Calcola not shown
    std::function<void(frmElabora&)> elabora;  // null: Elabora not shown
};

// The further toolbar buttons of a mode whose page has a grid of rows to split
// or to expand: each shown when set.
struct PulsantiModo {
    std::function<void(frmElabora&)> dividi;         // "Dividi"
    std::function<void(frmElabora&, bool)> espandi;  // "Espandi" (true), "Raggruppa" (false)
};

namespace RegistroModi {
// A later registration of a mode replaces the earlier one.
void registra(int modo, GestoreModo gestore);
void rimuovi(int modo);
// Null when nobody registered the mode.
const GestoreModo* gestore(int modo);
// The further buttons of a mode; rimuovi drops them with its handlers.
void registraPulsanti(int modo, PulsantiModo pulsanti);
const PulsantiModo* pulsanti(int modo);
}  // namespace RegistroModi
