#pragma once
// Whether a windowed program has a screen to open, and what its user is told
// when it has none: the toolkit would otherwise stop with a message about
// platform plugins that tells a user nothing.

#include <QString>

#include <optional>

namespace Schermo {

// An X or Wayland session, or a platform that needs none (offscreen, vnc, ...).
bool Disponibile();

// The message of a windowed program started without a screen: how to get one
// (`percorso` is the program as the README names it), and `senzaSchermo`, the
// program's own way of running without one, when it has one.
QString MessaggioSenzaSchermo(const QString& programma, const QString& percorso,
                              const QString& senzaSchermo = {});

// The start every windowed program shares, before its application object is
// made: `senzaSchermo` names the option that runs it with nobody at the screen
// (set, when given, and the windows are made off screen); `uso`, when given, is
// printed for --help or -h. Gives the exit code when the program must stop here
// (0 after the usage, 2 without a screen and without the option, told on the
// error output with `comeSenzaSchermo`), nothing when it goes on.
std::optional<int> Avvio(int argc, char** argv, const QString& programma, const QString& percorso,
                         const char* senzaSchermo, const QString& comeSenzaSchermo, bool& conOpzione,
                         const char* uso = nullptr);

}  // namespace Schermo
