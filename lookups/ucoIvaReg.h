#pragma once
// The VAT registers (only the customers' ones when FlagCF is set), the chosen one
// shown by its description. Apri ends by choosing the default register: the only
// one, or else the first flagged FlDefault.

#include "common/widgets/ComboRicerca.h"

class ucoIvaReg : public ComboRicerca {
    Q_OBJECT
  public:
    explicit ucoIvaReg(QWidget* parent = nullptr);

    // Set ("C") before Apri: the customers' registers only.
    QString FlagCF;

    void Apri();
    // Chooses the default register (nothing when there is none).
    void SetDefault();
    QString Codice() const { return codiceTesto(); }
    void Codice(const QString& valore) { seleziona(valore); }

  private:
    int predefinito_ = -1;
};
