#pragma once
// The base budget units valid in the working year; disabled and empty in a year
// that does not keep them.

#include "common/widgets/ComboRicerca.h"

class ucoUPB : public ComboRicerca {
    Q_OBJECT
  public:
    explicit ucoUPB(QWidget* parent = nullptr);

    void Apri();
    qint32 Codice() const { return qint32(codiceNumero()); }
    void Codice(qint32 valore) { seleziona(valore); }
};
