#pragma once
// The windows of the base budget units ("Tabella Unità Previsionali di Base") and
// of the function-objectives ("Tabella Funzioni-Obiettivo"): twins that differ in
// their table, captions and columns. The database numbers a new row; the editor
// neither shows nor sets the code.

#include "body/widgets/FinestraTabella.h"

class frmTabUPB : public FinestraTabella {
    Q_OBJECT
  public:
    enum class Tipo { UPB, FO };
    explicit frmTabUPB(QWidget* parent = nullptr) : frmTabUPB(Tipo::UPB, parent) {}
    frmTabUPB(Tipo tipo, QWidget* parent);

    Tipo tipo() const { return tipo_; }
    void dbgTab_BeforeRowUpdate(GridRow& r, bool& cancel);

  protected:
    // A unit or function-objective that other rows use is not deleted.
    bool rigaEliminabile(const GridRow& riga) override;

  private:
    void Carica();
    Tipo tipo_;
};
