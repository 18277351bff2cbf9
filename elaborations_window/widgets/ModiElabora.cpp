/*
 * Answers two questions about a mode of the elaboration window: what it looks like, from a fixed
 * table, and what it does, from a registry filled at run time. The table is indexed by mode
 * number, so the position of a row is its key. Handlers and extra toolbar buttons sit in two
 * separate maps keyed by the same number, and a lookup gives null where nothing was registered.
 * The lookups return pointers into these containers, so callers own nothing and must not keep a
 * registry pointer beyond the removal of its mode.
 */
#include "elaborations_window/widgets/ModiElabora.h"

#include <map>

namespace {

// The row at index n must carry mode n, since ModoDellaTabella indexes without searching. New
// modes therefore go at the end, and a retired one cannot simply be cut out: removing row 5 would
// make mode 6 answer with the row of mode 7.
const std::vector<ModoElabora>& tabella() {
    // Built once at the first call and constant afterwards, so pointers to its rows stay valid
    // while the program runs. Several modes may share a rights item or a page: 6 and 7 have both
    // in common and differ in their texts.
    static const std::vector<ModoElabora> t = {
        {0,
         u"mnuBilancioChiusura",
         u"Crea le scritture di chiusura del Bilancio Economico/Patrimoniale",
         {{0, u"Bilancio di Chiusura"}},
         u"",
         u"Elabora il Bilancio di Chiusura"},
        {1,
         u"mnuBilancioApertura",
         u"Crea le scritture di apertura del Bilancio Patrimoniale",
         {{0, u"Bilancio di Apertura"}},
         u"",
         u"Elabora il Bilancio di Apertura"},
        {2,
         u"mnuRiportoResidui",
         u"Riporta i Residui Attivi e Passivi dall'esercizio precedente",
         {{2, u"Riporto Residui"}},
         u"Calcola i residui dell'esercizio precedente",
         u"Genera il riporto dei residui"},
        {3,
         u"mnuImportazioni",
         u"Importa Anagrafiche e Residui da Brenvik",
         {{1, u"Importa Anagrafiche"}, {2, u"Importa Residui"}},
         u"Calcola i residui da Brenvik",
         u"Genera il riporto dei residui"},
        {4,
         u"mnuModAna",
         u"Modifica Anagrafica Clienti/Fornitori su Movimenti",
         {{3, u"Modifica Anagrafiche"}},
         u"",
         u""},
        {5, u"mnuModContoAna", u"Modifica Conto Anagrafico su Movimenti", {{4, u"Modifica Conto"}}, u"", u""},
        {6,
         u"mnuImpAccCostiRicavi",
         u"Rilevazione Costi su Impegni da Liquidare",
         {{5, u"Rilevazione Costi"}},
         u"Calcola gli Impegni da Liquidare",
         u"Genera le scritture contabili di rilevazione costi"},
        {7,
         u"mnuImpAccCostiRicavi",
         u"Rilevazione Proventi su Accertamenti da Registrare",
         {{5, u"Rilevazione Ricavi"}},
         u"Calcola gli Accertamenti da registrare",
         u"Genera le scritture contabili di rilevazione ricavi"},
        {8,
         u"mnuRiscossioni",
         u"Riscossione Rapida Accertamenti",
         {{6, u"Accertamenti"}},
         u"Calcola gli Accertamenti da riscuotere",
         u"Genera le scritture contabili di riscossione"},
        {9,
         u"mnuRiscossioni",
         u"Importa riscossioni da Albo",
         {{6, u"Incassi"}},
         u"Calcola le riscossioni da importare da Albo",
         u"Genera le scritture contabili di riscossione"},
        {10,
         u"mnuRiscossioni",
         u"Importa MAV da file CBI",
         {{6, u"MAV"}},
         u"Calcola i MAV da importare",
         u"Genera le scritture contabili di riscossione"},
        {11,
         u"mnuRiscossioni",
         u"Importa Flussi F24 da Trelisco",
         {{6, u"Flussi F24"}},
         u"Calcola i flussi F24 da importare da Trelisco",
         u"Genera le scritture contabili di riscossione"},
        {12,
         u"mnuRiscossioni",
         u"Contabilizza Riscossioni PagoPA",
         {{6, u"PagoPA"}},
         u"",
         u"Genera le scritture contabili di riscossione"},
        {13,
         u"mnuRiscossioni",
         u"Importa ricevute da Albo",
         {{6, u"Ricevute"}},
         u"Calcola le ricevute da importare da Albo",
         u"Genera le scritture contabili di riscossione"},
        {14,
         u"mnuRiscossioni",
         u"Importa incassi/abbuoni da Vendamo",
         {{6, u"Incassi/Abbuoni"}},
         u"Calcola incassi/abbuoni da importare da Vendamo",
         u"Genera le scritture contabili di riscossione"},
        {15, u"mnuRiscossioni", u"Configurazione importazioni da Albo", {{5, u"Configurazione"}}, u"", u""},
        {16,
         u"mnuRiscossioni",
         u"Corregge i flussi F24 da partite sospese",
         {{6, u"Correzione flussi F24"}},
         u"Calcola il flusso F24 da correggere",
         u"Genera le scritture contabili di riscossione"},
        {17,
         u"mnuElencoIvaCF",
         u"Elenco IVA Clienti e Fornitori",
         {{7, u"Dati Aggiuntivi"}},
         u"Calcola i totali IVA Clienti e Fornitori",
         u"Genera il file da inviare all'Agenzia delle Entrate"},
        {18,
         u"mnuModConto",
         u"Modifica Conto Economico-Patrimoniale su Movimenti",
         {{4, u"Modifica Conto"}},
         u"",
         u""},
        {19,
         u"mnuImportaPdc",
         u"Importa Tabelle da altro Ente",
         {{0, u"Importa Tabelle"}},
         u"",
         u"Importa le tabelle da altro Ente"},
        {20,
         u"mnuRiportoResidui",
         u"Riporta i Residui Attivi e Passivi dall'esercizio precedente",
         {{2, u"Riporto Residui"}},
         u"Calcola i residui dell'esercizio precedente",
         u"Genera il riporto dei residui"},
        {21,
         u"mnuBilancioApertura",
         u"Crea le scritture di apertura del Bilancio Patrimoniale da altro Ente",
         {{0, u"Bilancio di Apertura"}},
         u"",
         u"Elabora il Bilancio di Apertura"},
        {22, u"mnuIvaSospesa", u"Registrazioni IVA in sospensione", {{8, u"IVA Sospesa"}}, u"", u""},
        {23, u"mnuImportazioni", u"Importa Anagrafiche da Brenvik", {{1, u"Importa Anagrafiche"}}, u"", u""},
    };
    return t;
}

// A static inside the function exists as soon as it is first asked for, so a registration works
// however early it comes. Access is not locked.
std::map<int, GestoreModo>& registro() {
    static std::map<int, GestoreModo> r;
    return r;
}

// Kept apart from the handlers: registering buttons does not make a mode registered, and
// registering new handlers leaves the buttons as they were.
std::map<int, PulsantiModo>& registroPulsanti() {
    static std::map<int, PulsantiModo> r;
    return r;
}

}  // namespace

const ModoElabora* ModoDellaTabella(int modo) {
    // The range is tested before the cast, because -1 turned into size_t would become a huge
    // index. With 24 rows, 23 is the last mode accepted.
    if (modo < 0 || modo >= NumeroModi()) return nullptr;
    return &tabella()[size_t(modo)];
}

// Counted from the table, so the range check above follows when a row is added.
int NumeroModi() {
    return int(tabella().size());
}

// The number is not compared with the table, so a mode outside it can be stored although
// ModoDellaTabella returns null for it.
void RegistroModi::registra(int modo, GestoreModo gestore) {
    registro()[modo] = std::move(gestore);
}

// Removing a mode that was not registered does nothing. Pointers obtained earlier for this mode
// are invalid afterwards.
void RegistroModi::rimuovi(int modo) {
    registro().erase(modo);
    registroPulsanti().erase(modo);
}

void RegistroModi::registraPulsanti(int modo, PulsantiModo pulsanti) {
    registroPulsanti()[modo] = std::move(pulsanti);
}

// Uses find, not the index operator, which would insert an empty entry and make the mode look
// registered.
const PulsantiModo* RegistroModi::pulsanti(int modo) {
    const auto i = registroPulsanti().find(modo);
    return i == registroPulsanti().end() ? nullptr : &i->second;
}

// The pointer survives registrations of other modes, because map nodes do not move. Registering
// the same mode again changes the handlers it points to.
const GestoreModo* RegistroModi::gestore(int modo) {
    const auto i = registro().find(modo);
    return i == registro().end() ? nullptr : &i->second;
}
