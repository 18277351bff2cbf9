#pragma once
// The reasons for excluding a document from the customer and supplier list
// (Apri(true)) or for including it (Apri(false)); the reasons of 2011 and earlier
// only in those years.

#include "common/widgets/ComboRicerca.h"

class ucoCodECF : public ComboRicerca {
    Q_OBJECT
  public:
    explicit ucoCodECF(QWidget* parent = nullptr);

    void Apri(bool esclusione);
    qint64 Codice() const { return codiceNumero(); }
    void Codice(qint64 valore) { seleziona(valore); }
    int ListCount() const { return combo()->righe(); }
};
