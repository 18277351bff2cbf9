#pragma once
// Runs a routine each time a window becomes the active one again: a top-level
// window when it is activated, a child window of the main area when the area
// activates its frame. The first activation after showing the window counts
// as well; the routine decides whether there is anything to refresh.

#include <QWidget>
#include <functional>

namespace Globale {

void QuandoRiattivata(QWidget* finestra, std::function<void()> routine);

}  // namespace Globale
