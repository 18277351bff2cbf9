#pragma once
// The numbering series of payment and collection orders valid in the working
// year, with the cash account of each. With a single series it stays chosen.

#include "common/widgets/ComboRicerca.h"

class ucoSerie : public ComboRicerca {
    Q_OBJECT
  public:
    explicit ucoSerie(QWidget* parent = nullptr);

    void Apri();
    int Codice() const { return int(quint8(codiceNumero())); }
    void Codice(int valore) { seleziona(valore); }
    // The cash account of the chosen series; 0 for an empty cell or no choice.
    int Mastro() const { return cella(QStringLiteral("Mastro")); }
    int Conto() const { return cella(QStringLiteral("Conto")); }
    int Partita() const { return cella(QStringLiteral("Partita")); }

  private:
    int cella(const QString& colonna) const;
};
