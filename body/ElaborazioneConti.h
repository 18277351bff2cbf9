#pragma once
// The elaboration window that creates the split-payment accounts (mode 0,
// "Creazione conti per IVA Split Payment"), which the body settings window opens
// from "Crea Conto". The elaborations subsystem is not built yet: until it
// registers the function, "Crea Conto" tells the user that the procedure is not
// available and changes nothing.

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace ElaborazioneConti {

// The financial account created (PdcF_SP): kind, title, category, chapter, item
// and its extended description.
struct ContoCreato {
    QString Tipo;
    int Titolo = 0, Categoria = 0, Capitolo = 0, Voce = 0;
    QString DescrizioneExt;
};

// Opens the elaboration in the given mode, modally over the parent; the account
// created, or nothing.
using Funzione = std::function<std::optional<ContoCreato>(QWidget* parent, int elaborazione)>;
Funzione& registrata();

}  // namespace ElaborazioneConti
