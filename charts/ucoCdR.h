#pragma once
// The responsibility centres valid in the working year; disabled and empty in a
// year that does not keep them.

#include "common/widgets/ComboRicerca.h"

class ucoCdR : public ComboRicerca {
    Q_OBJECT
  public:
    explicit ucoCdR(QWidget* parent = nullptr);

    void Apri();
    int Codice() const { return int(quint8(codiceNumero())); }
    void Codice(int valore) { seleziona(valore); }
};
