#pragma once
// Every accounting causal, the reserved ones too, whatever the year. Change is
// raised also when the control is left.

#include "common/widgets/ComboRicerca.h"

class ucoCausali : public ComboRicerca {
    Q_OBJECT
  public:
    explicit ucoCausali(QWidget* parent = nullptr);

    void Apri();
    QString Codice() const { return codiceTesto(); }
    void Codice(const QString& valore) { seleziona(valore); }
};
