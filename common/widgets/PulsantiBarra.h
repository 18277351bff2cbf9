#pragma once
// A window's toolbar laid out from a table: each button's key (also its caption,
// held in 14 characters), image, tooltip and the kind of right that shows it.

#include <QString>
#include <functional>
#include <initializer_list>

class QToolBar;
class claAutorizzazione;

namespace Globale {

struct PulsanteBarra {
    const char16_t* chiave;
    const char16_t* immagine;
    const char16_t* tooltip;
    int diritto = 5;  // the kinds of AggiungiPulsante: 5 always
};

// Adds the buttons at the end of the toolbar, in order; pressing one calls premuto
// with its key.
void AggiungiPulsanti(QToolBar* barra, std::initializer_list<PulsanteBarra> pulsanti,
                      const claAutorizzazione& autorizzazione,
                      const std::function<void(const QString&)>& premuto);

}  // namespace Globale
