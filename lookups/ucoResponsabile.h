#pragma once
// The responsible persons valid in the working year. With a single one it stays
// chosen.

#include "common/widgets/ComboRicerca.h"

class ucoResponsabile : public ComboRicerca {
    Q_OBJECT
  public:
    explicit ucoResponsabile(QWidget* parent = nullptr);

    void Apri();
    int Codice() const { return int(quint8(codiceNumero())); }
    void Codice(int valore) { seleziona(valore); }
};
