#pragma once
// The kind of an intra-EU invoice: of goods ("IB") or of services ("IS").

#include "common/widgets/ComboRicerca.h"

class ucoCodTipoDoc : public ComboRicerca {
    Q_OBJECT
  public:
    explicit ucoCodTipoDoc(QWidget* parent = nullptr);

    void Apri();
    QString Codice() const { return codiceTesto(); }
    void Codice(const QString& valore) { seleziona(valore); }
};
