#pragma once
// The residue page of the elaboration window (modes 2, 20 and 3): the kinds to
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
class ucoCdR;
class ucoEnti;
class ucoUPB;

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
    // "Transcodifica" (mode 20): the trial pass when no posting ran yet, then
    // the transcoding grid.
    void Transcodifica();
    // Loads TransPdcF into dbgTransPdcF and shows it with "Esporta Transcodifica".
    void CaricaTransPdcF();
    // The account picker of a "Pdc Riclassificato" cell: the chosen account is
    // saved as the row's new account at once.
    void ScegliContoF(GridRow& riga, const QString& colonna);
    // "Esporta Transcodifica": the grid as CSV through the export window.
    void EsportaTransPdcF();

    RiportoResidui& Motore() { return motore_; }
    Grid* dbgImpAcc = nullptr;
    QCheckBox *chkImpegni = nullptr, *chkAccertamenti = nullptr, *chkAggResidui = nullptr,
              *chkRaggruppa = nullptr, *chkAggUPB = nullptr;
    QLineEdit *txtRP = nullptr, *txtRA = nullptr;
    QToolBar* ucoToolbarRes = nullptr;
    QPushButton* cmdTransPdcF = nullptr;
    ucoEnti* ucoEntiRes = nullptr;
    ucoCdR* ucoCdRRes = nullptr;
    ucoUPB* ucoUPBRes = nullptr;
    Grid* dbgTransPdcF = nullptr;
    QPushButton* cmdExportTransPdcF = nullptr;

    // Binds the engine's list to dbgImpAcc (after a computation or a change of every tick).
    void MostraElenco();
    // Reads the party list of dbgImpAcc again (after parties were imported).
    void AggiornaAnagrafiche();
    // Mode 3: the financial account of a list row, picked from the chart of its side.
    void ScegliContoResiduo(GridRow& riga, const QString& colonna);

  private:
    void mostraTotali();
    void leggiImpostazioni();

    int modo_;
    RiportoResidui motore_;
    GridBuffer righe_;
    GridBuffer trans_;
};
