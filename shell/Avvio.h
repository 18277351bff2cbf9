#pragma once
// The start-up of the accounting program: the entry routine's steps and
// InitAppl, which runs again from "Configurazione Database" and from the PagoPA
// window. Steps that belong to other subsystems go through their services
// (common/run/ServiziSottosistemi.h); a service not registered is reported plainly
// as not available, never passed over in silence.

#include "common/run/Servizi.h"

#include <QString>
#include <QStringList>

namespace Avvio {

// The steps not available in this run so far (their names), in order.
const QStringList& nonDisponibili();

}  // namespace Avvio

namespace Globale {

// The entry routine's steps before the main loop. False when the run must end.
bool Main(const QStringList& argomenti);

// Configuration, catalogue, temporary area, sign-in, entity and year. True when
// the run may go on; false when it must end (the caller unloads the main window).
bool InitAppl(const QStringList& argomenti = {});

// The loop of entity and year, for the start-up and for "Cambia Ente" and
// "Cambia Esercizio": the catalogue, then the year window (in the PagoPA-only
// edition the PagoPA window, with today's year); "Indietro" in the year window
// opens the catalogue again. daEsercizio starts at the year window.
// Scelto: an entity and a year are set. Indietro: the windows were closed and the
// entity and year the run had still stand. Annullato: the run has no entity or no
// year and cannot go on.
EsitoScelta SceltaEnteEsercizio(bool daEsercizio = false);

// Registration of the program's path for the other programs of the system.
// There is no such registry on this platform: nothing to do.
long RegistraAppPath();

}  // namespace Globale
