#pragma once
// The balances service of the program over the trial-balance engine: the
// balance of one account and the economic budget figures of an account.

#include "common/run/ServiziSottosistemi.h"

class ServiziBilanciEP : public ServiziBilanci {
  public:
    void ElaboraPrimaNotaRighe() override;
    void RielaboraAnagrafichePN() override;
    void RielaboraScadenzario() override;
    std::optional<PreventivoEconomicoConto> ControllaPreventivoEconomico(const QString& Flag, int Mastro,
                                                                         int Conto, int Partita,
                                                                         int NumReg) override;
    std::optional<SaldoContoEconomico> SaldoConto(int Mastro, int Conto, int Partita, int Anno,
                                                  const QDate& DataIni, const QDate& DataFin,
                                                  const QString& Causale, int CliFor) override;
};
