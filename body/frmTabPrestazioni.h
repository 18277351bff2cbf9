#pragma once
// The window "Tabella Prestazioni": edits the services; with the tag "Help" it is a
// picker of one service (optionally restricted to one code and to passive or
// non-passive services).

#include "body/widgets/FinestraTabella.h"

#include "common/values/Amount.h"

class GridRow;

namespace TabelleFiscali {
// The services window as a modal picker through the picker seam: argument Codice
// (the list starts on it) and Passive ("X" only passive services, "-" all but
// them, empty all); result Codice, Descrizione, Importo, CodIVA, CodIVASP,
// EditoriaImporto of the chosen service; nothing when none chosen.
inline const QString SceltaPrestazione = QStringLiteral("frmTabPrestazioni");
}  // namespace TabelleFiscali

class frmTabPrestazioni : public FinestraTabella {
    Q_OBJECT
  public:
    // scelta: picker mode; codice restricts the list to one service; passive: "" all,
    // "X" only passive services, anything else all but the passive ones.
    explicit frmTabPrestazioni(QWidget* parent = nullptr, bool scelta = false, const QString& codice = {},
                               const QString& passive = {});

    QString Codice, Descrizione, CodIVA, CodIVASP;
    Amount Importo, EditoriaImporto;
    QString PrestazioniPassive;

    bool Toolbar_ButtonClick(const QString& chiave) override;
    void Seleziona(GridRow& riga);
    void Scegli();
    // The row's checks; empty when it may be written.
    static QString Controlla(const GridRow& riga);
    void Carica();

  private:
    void inizializza(GridRow& r);
    void cerca(GridRow& r, const QString& colonna);
    bool scelta_;
    QString filtroCodice_;
};
