#pragma once
// An assessment row (table AccertamentiRighe) and the recomputation of its
// registered, collected and paid-in amounts, with the receipts not yet posted;
// also the recomputation driven by a payment or collection order and the search
// by the reference of the record an import made it from.

#include "commitments/RigaImpAcc.h"
#include "commitments/claAccertamento.h"

class claAccRiga : public RigaImpAcc {
  public:
    // Stored values after Cerca, recomputed ones after Elabora.
    Amount Accertato, Registrato, Riscosso, Versato, RegistratoPrec;
    Amount RiscossoRic;  // set by Elabora: the part of Riscosso from unposted receipts
    QDate DataAcc;
    QString Travaso;  // "" when none
    // Set by Elabora: still to register, registered still to collect, collected still to pay in.
    Amount ResiduoAccertato, ResiduoRegistrato, ResiduoRiscosso;

    claAccRiga();
    ~claAccRiga() override;

    // The first row of year Anno made from the imported record sTravaso (blanks
    // trimmed); not found: everything cleared.
    [[nodiscard]] EsitoCerca CercaTravaso(int Anno, const QString& sTravaso);

    // Stores on the assessment row the key of its twin commitment row.
    void ElaboraPdG(int AnnoA, int Accertamento, int ProgressivoA, int AnnoI, int Impegno, int ProgressivoI) {
        elaboraPdG(AnnoA, Accertamento, ProgressivoA, AnnoI, Impegno, ProgressivoI);
    }

  protected:
    void carica(const db::Query& q) override;
    QString colonne() const override;
    void azzera() override { Travaso.clear(); }
    TestaImpAcc& testa() override { return testa_; }
    void dopoTesta(int, int, int, const QDate&, const Amount&, int, int) override {}

  private:
    claAccertamento testa_;
};
