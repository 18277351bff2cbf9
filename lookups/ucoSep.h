#pragma once
// The activities of separate accounting valid in the working year, only when the
// year keeps separate accounting (otherwise the control is disabled and empty).
// Apri chooses the last activity flagged FlDefault.

#include "common/widgets/ComboRicerca.h"

class ucoSep : public ComboRicerca {
    Q_OBJECT
  public:
    explicit ucoSep(QWidget* parent = nullptr);

    void Apri();
    int Codice() const { return int(quint8(codiceNumero())); }
    void Codice(int valore) { seleziona(valore); }
};
