#pragma once
// The internal telephone extensions of the office, 11 to 40 ("Interno 11"...),
// a fixed list built in memory.

#include "common/widgets/ComboRicerca.h"

class ucoInterni : public ComboRicerca {
    Q_OBJECT
  public:
    explicit ucoInterni(QWidget* parent = nullptr);
    void Apri();
    // 0 when nothing is selected.
    int Codice() const { return int(quint8(codiceNumero())); }
    // A number not in the list leaves the selection as it is.
    void Codice(int valore) { (void)seleziona(valore); }
};
