#pragma once
// The PagoPA window's commands "Avviso" (the payment notice of the list's active
// position, in the viewer) and "Bollettino" (its postal bulletin, opened as PDF),
// and the notice of one position for the window's other commands (to a file, to
// the printer or to the viewer). The notices of one window share what it
// remembers: the missing logo told once, the print-definition check run once.

#include <QString>

class frmPagoPA;
class Grid;

namespace PagoPA {

struct PosizioneElenco;
struct StatoAvvisi;

// Puts "Avviso" and "Bollettino" into the window's Comandi.
void RegistraComandiAvviso(frmPagoPA& f);

// The position of the list's active row; false when the active row is not a position.
bool PosizioneAttiva(const Grid& g, PosizioneElenco& p);

// What the window's notices remember (made with the window's first notice).
StatoAvvisi& StatoAvvisiFinestra(frmPagoPA& f);

// The notice of one position: written to NomeFile as PDF, printed on the
// default printer (Stampa), or shown in the viewer; a postal-account notice not
// written to a file is opened with the desktop's PDF viewer. False when no
// notice was produced (the user has been told why).
bool GeneraAvvisoFinestra(frmPagoPA& f, const PosizioneElenco& p, const QString& NomeFile, bool Stampa);

// The toolbar commands: "Avviso" (false) and "Bollettino" (true).
void StampaAvviso(frmPagoPA& f, bool Bollettino);

}  // namespace PagoPA
