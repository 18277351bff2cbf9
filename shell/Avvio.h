#pragma once
// The start-up of the accounting program: the entry routine's steps and
// InitAppl, which runs again from "Configurazione Database" and from the PagoPA
// window. Steps that belong to other parts of the program are hooks installed by
// them; a hook not installed yet is reported plainly as not available, never
// passed over in silence.

#include <QString>
#include <QStringList>
#include <functional>

namespace Avvio {

// The steps other parts of the program provide.
struct Passi {
    // Workstation update; true when the run must end (cancelled, updater started).
    std::function<bool()> AggiornaPostazione;
    std::function<void()> MostraSplash;
    // Shows the main window (hidden in the PagoPA-only edition, with the PagoPA window).
    std::function<void(bool nascosta)> MostraFinestraPrincipale;
    // The unattended run of the PagoPA-only edition; the process ends after it.
    std::function<void(const QStringList& argomenti)> AggiornamentiAutomatici;
    // Update check; true when the run must end.
    std::function<bool()> ControllaAggiornamenti;
    // The same check asked from the menu, without the interval between checks;
    // true when the run must end (an update was started).
    std::function<bool()> ControllaAggiornamentiDaMenu;
    std::function<void()> CaricaTabelleFisse;
    // Sign-in with the proposed user name; true when somebody signed in.
    std::function<bool(const QString& utenteProposto)> Accesso;
    std::function<QString()> LeggiUtentePredefinito;
    // Entity catalogue window (opens the chosen entity): true when one is open.
    std::function<bool()> SceltaEnte;
    // PagoPA-only edition: body settings when the fiscal code is missing, then the PagoPA window.
    std::function<void()> ImpostaPagoPA;
    // Year window: sets AnnoCorrente (-1 back to the entities, 0 none).
    std::function<void()> SceltaEsercizio;
    std::function<void()> AvvisoScadenzaContratti;
    std::function<void()> CaricaTabellaProdotti;
};
Passi& passi();

// The steps not available in this run so far (their names), in order.
const QStringList& nonDisponibili();

}  // namespace Avvio

namespace Globale {

// The entry routine's steps before the main loop. False when the run must end.
bool Main(const QStringList& argomenti);

// Configuration, catalogue, temporary area, sign-in, entity and year. True when
// the run may go on; false when it must end (the caller unloads the main window).
bool InitAppl(const QStringList& argomenti = {});

// Registration of the program's path for the other programs of the system.
// There is no such registry on this platform: nothing to do.
long RegistraAppPath();

}  // namespace Globale
