/*
 * Lets the user choose a received e-invoice and hands it to a window for posting. The search fills
 * a claFPA prepared with the current year and the body's credentials; the edition then decides
 * between the journal entry window and the quick entry service, with a warning when that service
 * is not registered. Registration ties the command to its menu item.
 */
#include "journal_window/widgets/ComandoFatturaPA.h"

#include "body/claEnte.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "einvoice/claFPA.h"
#include "journal_window/ServiziFatturaPassiva.h"
#include "journal_window/frmPN.h"
#include "journal_window/widgets/ServiziFinestraPN.h"
#include "shell/widgets/RegistroFinestre.h"

using namespace Qt::StringLiterals;

void FatturaPARicevuta() {
    const RunState& run = Globale::Run();
    const claEnte& ente = Globale::Ente();
    claFPA fpa;
    fpa.Anno = run.AnnoCorrente;
    fpa.FpaWsCliente = ente.FpaWsCliente;
    fpa.FpaWsPwdS = ente.FpaWsPwdS;
    // Only an invoice of the exchange system (not a file read by hand).
    if (!FatturaPassiva::CercaFattura(fpa) || fpa.FatturaPA_Passiva.IdSdi == 0) return;
    if (run.FlCoGe) {
        // The invoice lives on this function's stack, so the pointer is good just for the duration
        // of the call.
        if (frmPN* pn = MostraFinestraPN()) pn->FatturaPA(&fpa);
    } else if (ServiziFinestraPrimaNotaRapida* s = Servizi::di<ServiziFinestraPrimaNotaRapida>()) {
        s->FatturaPA(fpa);
    } else {
        Seams::prompt().warning(u"Prima Nota Rapida: funzione non disponibile in questa versione."_s);
    }
}

void RegistraComandoFatturaPA() {
    RegistroFinestre::registraComando(u"mnuFattPA"_s, [](const VoceMenu&) { FatturaPARicevuta(); });
}
