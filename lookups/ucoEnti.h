#pragma once
// The other bodies of the catalogue (every one but the open body).

#include "common/widgets/ComboRicerca.h"

class ucoEnti : public ComboRicerca {
    Q_OBJECT
  public:
    explicit ucoEnti(QWidget* parent = nullptr);

    // Reads the catalogue; an error reaches the caller.
    void Apri();
    QString Codice() const { return codiceTesto(); }
    void Codice(const QString& valore) {
        (void)Globale::SelezionaCombo(combo(), QStringLiteral("Codice"), valore);
    }
};
