#pragma once
// The calculator of the economic and patrimonial (double-entry) accounting: the
// trial-balance work table TmpBilVer that the balance, budget and cash reports
// read, the balance of one account, of the cash accounts and of the year, the
// orders on a cash account, the decomposition of balance-sheet codes and the
// checks of the cost and revenue codes and of an account's economic budget.
//
// Each caller owns its instance and reads the public fields right after a call.
// Dates are texts "dd/mm/yyyy"; a text that is not a date sets no bound.

#include "common/values/Amount.h"

#include <QString>
#include <array>

class claGestEP {
  public:
    Amount Apertura;      // opening-entry part of the balance
    Amount Dare;          // total debit
    Amount Avere;         // total credit
    Amount Saldo;         // Dare - Avere
    Amount Avanzo;        // economic surplus of the year
    Amount Disavanzo;     // economic deficit of the year
    Amount Preventivato;  // economic budget of an account
    Amount Stanziato;     // allocated by commitments on an account
    Amount Registrato;    // posted on an account
    // One-shot request: the next ElaboraSaldi checks that every moved account
    // has a balance-sheet code.
    bool FlCtrlBilCod = false;

    using BilCodParti = std::array<QString, 6>;

    // Rebuilds TmpBilVer. Tipo: 0 assets and liabilities, 1 costs and revenues,
    // 2 cash accounts, any other value every account. False after an error
    // (already shown) or when the requested code check finds uncoded accounts.
    bool ElaboraSaldi(int Tipo, bool FlCliFor, int Anno, const QString& DataIni, const QString& DataFin,
                      bool flNonMovimentati, bool flAttivita, bool flBudget);
    // Apertura, Dare, Avere, Saldo of one account in the year (closing entries
    // included); Causale empty and CliFor 0 mean every one.
    bool Elabora(int Mastro, int Conto, int Partita, int Anno, const QString& DataIni, const QString& DataFin,
                 const QString& Causale, qint32 CliFor);
    // The same figures summed over the cash accounts.
    void ElaboraCassa(int Anno, const QString& DataIni, const QString& DataFin, const QString& Causale);
    // Avanzo or Disavanzo of the year; False when assets and liabilities do not
    // balance with costs and revenues, or after an error.
    bool ElaboraAvanzoDisavanzo(int Anno, const QString& DataIni, const QString& DataFin);
    // Every amount field to 0; FlCtrlBilCod keeps its value.
    void Clear();
    // Avere: payment orders, Dare: collection orders of the current year on the
    // account; Saldo = Dare - Avere.
    void ControllaDisponibilita(int Anno, int Mastro, int Conto, int Partita);
    // Preventivato, Stanziato and Registrato of a cost ("C") or revenue ("R")
    // account in the current year, leaving out the rows of entry NumReg (0: none).
    void ControllaPreventivoEconomico(const QString& Flag, int Mastro, int Conto, int Partita, qint32 NumReg);
    // The six parts of a balance-sheet code; False (after its message) when the
    // code is not a known form: the parts found so far are kept.
    bool ScomponiBilCod(const QString& BilCod, BilCodParti& BilCods);
    // "R" for a revenue code of the income statement, "C" otherwise.
    static QString TipoRiclassificaBilancio(const QString& BilCod);
    // True when every cost and revenue account carries a code of its nature (and,
    // from 2016, the extraordinary items were moved to the ordinary ones).
    bool ControllaOneriProventiStraordinari();

    // --- the due-date register and the journal rows (claGestEPScadenzario.cpp) ----
    // Compares the customer/supplier totals of each entry of the year with its due
    // dates and, asked and in a year that keeps the register, rebuilds them.
    void ControllaScadenzario();
    // Re-settles every open item, then closes (or lists) the parties whose open
    // rows net to zero.
    void AggiornaScadenzario();
    // The opening due dates of 2004 from entry 2746 of 2005 (one body's past data).
    void RielaboraScadenzario();
    // The account of every customer/supplier row of the year's journal set to the
    // account of its registry record.
    void RielaboraAnagrafichePN();
    // Within each entry of the year, the rows that agree on account, chapter,
    // sign, flags, VAT code, party, activity and allocation merged into one row
    // carrying their total.
    void ElaboraPrimaNotaRighe();

  private:
    Amount ElaboraPreventivo(int Anno, int Mastro, int Conto, int Partita);
    void codiciTmpBilVer();
    bool controllaCodifiche();
};
