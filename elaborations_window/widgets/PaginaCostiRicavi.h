#pragma once
// The accrual page of the elaboration window (modes 6 and 7): the state filter,
// the two-band grid dbgIACR (source rows of commitments or assessments with
// their accrual rows beneath) and its toolbar ucoToolbarIACR. The page shows
// and forwards: the computation, the rows' rules and the posting are the
// engine's (elaborations/CostiRicavi.h).

#include "common/grid/GridBuffer.h"
#include "elaborations/CostiRicavi.h"

#include <QWidget>

class Grid;
class QComboBox;
class QGroupBox;
class QToolBar;
class frmElabora;

class PaginaCostiRicavi : public QWidget {
    Q_OBJECT
  public:
    PaginaCostiRicavi(int modo, QWidget* parent = nullptr);

    // The page of the window, made and put on its tab the first time.
    static PaginaCostiRicavi* DellaFinestra(frmElabora& f);

    void Calcola(frmElabora& f);
    void Elabora(frmElabora& f);
    // The toolbar's buttons by key: "Nuovo", "Salva", "Annulla", "Elimina",
    // "Espandi", "Raggruppa", "Stampa".
    void Toolbar_ButtonClick(const QString& chiave);
    // The pick of the active cell (F9 and the cell buttons).
    void ApriRicercaCella();
    // The print of the list ("ImpCosti" / "AccRicavi").
    void StampaCostiRicavi();

    CostiRicavi& Motore() { return motore_; }
    Grid* dbgIACR = nullptr;
    QToolBar* ucoToolbarIACR = nullptr;
    QGroupBox* fraFiltri = nullptr;
    QComboBox* ucoStatoIA = nullptr;

  private:
    void mostraElenco();
    void inizializzaRiga(GridRow& r);
    // The engine's row the grid row stands for, with the grid's edits.
    RigaCostoRicavo riga(const GridRow& r) const;
    void scriviRiga(GridRow& r, const RigaCostoRicavo& x);
    OrigineCostoRicavo* origine(const GridRow& r);

    int modo_;
    CostiRicavi motore_;
    GridBuffer righe_;
};

// Registers modes 6 and 7 of the elaboration window.
void RegistraModiCostiRicavi();
