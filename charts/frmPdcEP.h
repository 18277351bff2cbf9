#pragma once
// The window "Piano dei Conti Economico/Patrimoniale": masters, accounts and
// sub-accounts of the economic/patrimonial chart. A sub-account carries its
// behaviour flags, its tie to a financial account and to a patrimonial clearing
// account, the balance-sheet code of the working year's scheme and its validity
// years; once journal rows use it, only its description, balance-sheet code,
// validity years and residue flag can change. Each row saved or deleted reaches
// the child bodies at once.

#include "charts/claPdcF.h"
#include "charts/widgets/FinestraAlbero.h"

class frmPdcEP : public FinestraAlbero {
    Q_OBJECT
  public:
    explicit frmPdcEP(QWidget* parent = nullptr);

    // The column that holds the balance-sheet code of the working year.
    const QString& ColonnaBilCod() const { return bilCod_; }
    // The list of balance-sheet codes the active sub-account offers ("BilCodSP" or
    // "BilCodCE"); empty before a sub-account is active.
    const QString& ListaBilCod() const { return listaBilCod_; }
    // A sub-account has rows under it when journal rows use it.
    bool haRigheSotto(const GridRow& riga) const override;

    // Events of the grid dbgPdcEP.
    void dbgPdcEP_InitializeRow(GridRow& r, bool reInit);
    void dbgPdcEP_AfterRowActivate(GridRow& r);
    void dbgPdcEP_AfterRowInsert(GridRow& r);
    void dbgPdcEP_AfterCellUpdate(GridRow& r, const QString& colonna);
    void dbgPdcEP_BeforeRowUpdate(GridRow& r, bool& cancel);
    void dbgPdcEP_ClickCellButton(GridRow& r, const QString& colonna);
    bool dbgPdcEP_KeyDown(int tasto);

  protected:
    std::optional<FiltroCella> filtroCella(const GridRow& riga, const QString& colonna) override;

  private:
    void Carica();
    // Which cells of the row can be changed (the protection of used accounts).
    void bloccaCelle(GridRow& r) const;
    claPdcF pdcF_;
    QString bilCod_, listaBilCod_;
    bool cdc_ = false;
};
