#pragma once
// A commitment header (table Impegni): search, recomputation of its totals and
// closed flag from its rows, the regulation article and the tender codes, and
// the numbering of commitments, their rows and their liquidations.

#include "commitments/TestaImpAcc.h"
#include "commitments/claImpRighe.h"

class claImpegno : public TestaImpAcc {
  public:
    QString CIG;
    QString CUP;
    claImpRighe righe;  // filled by no operation
    // Totals and residues, set by Elabora only.
    Amount Impegnato, Liquidato, LiquidatoPrec, Ordinato, Pagato;
    Amount ResiduoImpegnato, ResiduoLiquidato, ResiduoOrdinato;

    claImpegno();
    ~claImpegno() override;

    // Puts the document's tender codes on the commitment, asking before a stored
    // code is replaced; a No leaves the codes as stored (Fatto).
    [[nodiscard]] EsitoScrittura SetCIG(int iAnno, int lNumReg, const QString& sCIG, int lIdCIG,
                                        const QString& sCUP);

    using TestaImpAcc::EsitoElabora;
    // Loads the header and sums its rows' stored amounts; with Aggiorna (and no
    // ExtDbAdo) stores the closed flag. NonTrovato when there is no header.
    [[nodiscard]] EsitoElabora Elabora(int iAnno, int lNumReg, bool Aggiorna,
                                       db::Connection* ExtDbAdo = nullptr) {
        return elabora(iAnno, lNumReg, Aggiorna, ExtDbAdo, false);
    }

    // The lowest number of the current year (provisional commitments count down
    // from -1); 0 when none. Raises on a database error.
    int MinNumReg() const;
    // The highest liquidation number of the current year's journal rows on
    // commitments of year iAnno and number lNumReg (0 = any).
    int MaxLiquidazione(int iAnno, int lNumReg) const { return maxDocumento(iAnno, lNumReg); }
    // The highest invoice-register number of the current year's journal entries.
    int MaxNumRegFat(int iAnno) const;

  protected:
    void carica(const db::Query& q) override;
    QString selezione() const override;
    void azzera() override;
};
