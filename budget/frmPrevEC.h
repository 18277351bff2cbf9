#pragma once
// The window "Preventivo Economico": one forecast per cost or revenue account of
// the economic chart for the working year, optionally split by responsibility
// centre, budget unit and cost centre, beside last year's forecast (PrevEC). With
// PrevEcVar set it edits the dated variations of the year instead
// ("Variazioni al Preventivo Economico", PrevEcVar).
//
// A grid window on FinestraTabella: two lines per row, the filters of the Designer
// file above the grid, each row checked before it is written. In the budget mode
// "Crea" (no rows shown) and "Aggiorna" (rows shown) run the generation of the
// budget; the variations mode offers neither, the generation writing PrevEC.

#include "body/widgets/FinestraTabella.h"

#include <memory>

class QLabel;
class ucoCdC;
class ucoCdR;
class ucoUPB;
namespace Ui {
class frmPrevEC;
}

class frmPrevEC : public FinestraTabella {
    Q_OBJECT
    Q_PROPERTY(bool PrevEcVar READ PrevEcVar WRITE PrevEcVar)
  public:
    explicit frmPrevEC(bool variazioni = false, QWidget* parent = nullptr);
    ~frmPrevEC() override;

    bool PrevEcVar() const { return var_; }
    // Switches the mode: caption, grid and rows follow.
    void PrevEcVar(bool variazioni);

    Grid* dbgPrevEC;
    ucoCdR* cmbCdR;
    ucoUPB* cmbUPB;
    ucoCdC* cmbCdC;
    QLabel *lblCdR, *lblUPB, *lblCdC;

    bool Toolbar_ButtonClick(const QString& chiave) override;
    // Reads the rows of the year under the filters; shows "Crea" or "Aggiorna".
    void CaricaGriglia();
    // The account or cost-centre search of a row's cell.
    void ApriRicerca(GridRow& r, const QString& colonna);
    void GeneraPreventivo();

    void dbgPrevEC_InitializeRow(GridRow& r);
    void dbgPrevEC_AfterRowInsert(GridRow& r);
    void dbgPrevEC_BeforeRowUpdate(GridRow& r, bool& cancel);
    void dbgPrevEC_AfterRowCancel(GridRow& r);
    void ucoFiltro_Change();

  protected:
    std::optional<FiltroCella> filtroCella(const GridRow& riga, const QString& colonna) override;

  private:
    void ImpostaForm();
    void collegaEventi();
    QString tabella() const;
    // The rows' condition under the filters, with its bound values.
    QString condizione(QVariantList& binds) const;

    std::unique_ptr<Ui::frmPrevEC> ui_;
    bool var_ = false;
};
