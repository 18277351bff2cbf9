#pragma once
// Showing a long text (warnings, lists of errors, results of checks) in the
// program's text window. Engines call mostra(); the windows tier installs the
// window at start-up. Without one the text goes to the prompt as information.

#include <QString>
#include <functional>

namespace FinestraTesto {
using Mostra = std::function<void(const QString& testo, bool modale)>;
void imposta(Mostra mostra);  // an empty function restores the default
void mostra(const QString& testo, bool modale = false);
}  // namespace FinestraTesto
