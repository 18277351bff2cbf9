/*
 * Carries out the shell services by forwarding to the global functions and to the main window,
 * which is held as a plain pointer and must outlive this object. Both rule methods set the menus
 * first and then refresh the panels.
 */
#include "shell/widgets/ServiziFinestreShell.h"

#include "shell/Aggiornamenti.h"
#include "shell/RegoleMenu.h"
#include "shell/frmLogin.h"
#include "shell/frmMain.h"

ServiziFinestreShell::ServiziFinestreShell(frmMain* principale, bool conAccesso)
    : principale_(principale), conAccesso_(conAccesso) {}

bool ServiziFinestreShell::AggiornaPostazione() {
    // Only -1 becomes true; any other result, 0 included, is false.
    return Globale::AggiornaPostazione() == -1;
}

void ServiziFinestreShell::MostraFinestraPrincipale(bool nascosta) {
    // The catalogue is open now: the synchronisation items can be set.
    principale_->CreaToolbar();
    if (!nascosta) principale_->show();
}

bool ServiziFinestreShell::ControllaAggiornamenti(bool daMenu) {
    return Globale::ControllaAggiornamenti(daMenu);
}

bool ServiziFinestreShell::Accesso(const QString& utenteProposto) {
    if (!conAccesso_) return true;
    return Accedi(principale_, utenteProposto);
}

void ServiziFinestreShell::RegoleEnte() {
    Globale::ImpostaMenu();
    principale_->AggiornaPannelliRun();
}

void ServiziFinestreShell::RegoleAnno() {
    Globale::ImpostaMenuAnno();
    principale_->AggiornaPannelliRun();
}
