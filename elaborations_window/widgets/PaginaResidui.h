#pragma once
// The residue page of the elaboration window (modes 2 and 20): the kinds to
// compute, the posting's settings, the origin entity (mode 20), the residue
// grid dbgImpAcc with its toolbar (Seleziona / Deseleziona) and the two totals.
// The page shows and forwards: the list, its totals and the posting are the
// engine's (elaborations/RiportoResidui.h).

#include "common/grid/GridBuffer.h"
#include "elaborations/RiportoResidui.h"

#include <QWidget>

class Grid;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolBar;
class frmElabora;
class ucoEnti;

class PaginaResidui : public QWidget {
    Q_OBJECT
  public:
    PaginaResidui(int modo, QWidget* parent = nullptr);

    // The page of the window, made and put on its residue tab the first time.
    static PaginaResidui* DellaFinestra(frmElabora& f);

    void Calcola(frmElabora& f);
    void Elabora(frmElabora& f);
    // "Seleziona" / "Deseleziona" of the toolbar.
    void Seleziona(bool tutti);
    // The trial pass of mode 20 ("Transcodifica").
    void Transcodifica();

    RiportoResidui& Motore() { return motore_; }
    Grid* dbgImpAcc = nullptr;
    QCheckBox *chkImpegni = nullptr, *chkAccertamenti = nullptr, *chkAggResidui = nullptr,
              *chkRaggruppa = nullptr, *chkAggUPB = nullptr;
    QLineEdit *txtRP = nullptr, *txtRA = nullptr;
    QToolBar* ucoToolbarRes = nullptr;
    QPushButton* cmdTransPdcF = nullptr;
    ucoEnti* ucoEntiRes = nullptr;

  private:
    void mostraElenco();
    void mostraTotali();
    void leggiImpostazioni();

    int modo_;
    RiportoResidui motore_;
    GridBuffer righe_;
};
