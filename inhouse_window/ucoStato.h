#pragma once
// The state of a help-desk call: "I" Inserita, "S" Sospesa, "R" Rinviata,
// "C" Completata, a fixed list built in memory.

#include "common/widgets/ComboRicerca.h"

class ucoStato : public ComboRicerca {
    Q_OBJECT
  public:
    explicit ucoStato(QWidget* parent = nullptr);
    void Apri();
    // Empty when nothing is selected.
    QString Codice() const { return codiceTesto(); }
    // A code not in the list leaves the selection as it is.
    void Codice(const QString& valore) { (void)seleziona(valore); }
};
