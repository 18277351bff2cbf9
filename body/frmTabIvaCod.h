#pragma once
// The window "Tabella dei Codici IVA": edits the VAT codes; with the tag "Help" it
// is a picker of one code. A code already used in movements keeps its meaning:
// only its exclusions, reverse charge, nature and account can change, and it
// cannot be deleted.

#include "body/widgets/FinestraTabella.h"

class GridRow;

namespace TabelleFiscali {
// The VAT codes window as a modal picker through the picker seam: no arguments;
// result Codice, Descrizione, Tipo of the chosen code; nothing when none chosen.
inline const QString SceltaIvaCod = QStringLiteral("frmTabIvaCod");
}  // namespace TabelleFiscali

class frmTabIvaCod : public FinestraTabella {
    Q_OBJECT
  public:
    explicit frmTabIvaCod(QWidget* parent = nullptr, bool scelta = false);

    // The code picked (empty: nothing picked).
    QString Codice, Descrizione, Tipo;
    bool FlEditoria = false;
    // True lists only the codes whose type is not "N".
    void setFlSplitPayment(bool valore);

    // Shows the window modally as a picker; the pick is in the public fields.
    void Scegli();
    void Seleziona(GridRow& riga);

    // The nature list a row offers ("N2", "N3", "N6" or "Natura").
    static QString ListaNatura(const GridRow& riga);
    void CaricaGriglia();

  private:
    void inizializza(GridRow& r);
    void preparaNatura(const GridRow& r);
    bool scelta_ = false;
    bool splitPayment_ = false;
};
