#pragma once
// An assessment header (table Accertamenti): search, recomputation of its totals
// and closed flag from its rows (with the PagoPA question on closing), the
// regulation article, and the numbering of assessments, their rows and their
// registrations.

#include "commitments/TestaImpAcc.h"
#include "commitments/claAccRighe.h"

class claAccertamento : public TestaImpAcc {
  public:
    claAccRighe righe;  // filled by no operation
    // Totals and residues, set by Elabora only.
    Amount Accertato, Registrato, Riscosso, Versato, RegistratoPrec;
    Amount ResiduoAccertato, ResiduoRegistrato, ResiduoRiscosso;

    claAccertamento();
    ~claAccertamento() override;

    using TestaImpAcc::EsitoElabora;
    // Sums the rows' stored amounts, also when the header is missing (Elaborato,
    // with zero totals when there are no rows). With Aggiorna (and no ExtDbAdo)
    // stores the closed flag; closing a header linked to a PagoPA position asks
    // whether to mark it for cancellation, and flNoMsg keeps back the warning
    // when it cannot be withdrawn.
    [[nodiscard]] EsitoElabora Elabora(int iAnno, int lNumReg, bool Aggiorna,
                                       db::Connection* ExtDbAdo = nullptr, bool flNoMsg = false) {
        return elabora(iAnno, lNumReg, Aggiorna, ExtDbAdo, flNoMsg);
    }

    // The highest registration number of the current year's journal rows on
    // assessments of year iAnno and number lNumReg (0 = any).
    int MaxRegistrazione(int iAnno, int lNumReg) const { return maxDocumento(iAnno, lNumReg); }

  protected:
    void carica(const db::Query& q) override;
    QString selezione() const override;
    void azzera() override {}
};
