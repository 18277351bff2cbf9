#pragma once
// The state of a commitment (Apri(0): "Prenotato", "Perfezionato", "Vincolato",
// "Provvisorio") or of an assessment (Apri(1): the first two). "Prenotato" has the
// empty code, as no choice has: hosts tell them apart by Text.

#include "common/widgets/ComboRicerca.h"

class ucoStatoIA : public ComboRicerca {
    Q_OBJECT
  public:
    explicit ucoStatoIA(QWidget* parent = nullptr);

    void Apri(int tipo);
    QString Codice() const { return codiceTesto(); }
    void Codice(const QString& valore) { seleziona(valore); }
};
