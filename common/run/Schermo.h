#pragma once
// Whether a windowed program has a screen to open, and what its user is told
// when it has none: the toolkit would otherwise stop with a message about
// platform plugins that tells a user nothing.

#include <QString>

namespace Schermo {

// An X or Wayland session, or a platform that needs none (offscreen, vnc, ...).
bool Disponibile();

// The message of a windowed program started without a screen: how to get one
// (`percorso` is the program as the README names it), and `senzaSchermo`, the
// program's own way of running without one, when it has one.
QString MessaggioSenzaSchermo(const QString& programma, const QString& percorso,
                              const QString& senzaSchermo = {});

}  // namespace Schermo
