#pragma once
// A commitment row (table ImpegniRighe) and the recomputation of its liquidated,
// ordered and paid amounts; also the recomputation driven by a payment or
// collection order and the withholding-tax payment date of the documents the
// commitment liquidated.

#include "commitments/RigaImpAcc.h"
#include "commitments/claImpegno.h"

class claImpRiga : public RigaImpAcc {
  public:
    int CodFO = 0;  // function-objective, 0 when none
    // Stored values after Cerca, recomputed ones after Elabora.
    Amount Impegnato, Liquidato, LiquidatoPrec, Ordinato, Pagato;
    QDate DataImp;
    // Set by Elabora: still to liquidate, liquidated still to order, ordered still to pay.
    Amount ResiduoImpegnato, ResiduoLiquidato, ResiduoOrdinato;

    claImpRiga();
    ~claImpRiga() override;

    enum class EsitoPN { Fatto, Errore };
    // Puts the payment date dDataPag on the withholding-tax documents without one
    // that liquidated the commitment: the entry AnnoPN/NumRegPN when both are
    // given, else the entries with a financial row on the commitment (on row
    // iProgressivo when not 0) whose document total is cTotDoc.
    [[nodiscard]] EsitoPN ElaboraPN(int iAnno, int lNumReg, int iProgressivo, const QDate& dDataPag,
                                    const Amount& cTotDoc, int AnnoPN, int NumRegPN);

    // Stores on the commitment row the key of its twin assessment row.
    void ElaboraPdG(int AnnoI, int Impegno, int ProgressivoI, int AnnoA, int Accertamento, int ProgressivoA) {
        elaboraPdG(AnnoI, Impegno, ProgressivoI, AnnoA, Accertamento, ProgressivoA);
    }

  protected:
    void carica(const db::Query& q) override;
    QString colonne() const override;
    void azzera() override { CodFO = 0; }
    TestaImpAcc& testa() override { return testa_; }
    void dopoTesta(int annoRiga, int numRiga, int progRiga, const QDate& dataOrdine, const Amount& importo,
                   int annoPN, int numRegPN) override;

  private:
    claImpegno testa_;
};
