#pragma once
// An account row of a journal entry (table PrimaNotaRighe).

#include "common/values/Amount.h"
#include "common/values/Collezione.h"

#include <QString>

class claPNRiga : public ChiaveUnica {
  public:
    int Anno = 0;
    int NumReg = 0;
    int Riga = 0;
    int Mastro = 0, Conto = 0, Partita = 0;
    int CliFor = 0;  // 0 = none
    Amount Importo;
    QString Segno;   // "D" debit, "A" credit
    QString CodIVA;  // "" = none
    int CodSep = 0;  // separate VAT activity, 0 = none
    bool FlMovFin = false;
    bool FlVarRes = false;  // a variation of residues
    QString Tipo;           // kind of the financial chapter, "" = no chapter
    int Titolo = 0, Categoria = 0, Capitolo = 0, Voce = 0;
    int ImpMastro = 0, ImpConto = 0, ImpPartita = 0;  // commitment account, ImpMastro 0 = none
    QString FlagPag;                                  // "A", "D" or ""
    QString Travaso;
    QString Note;
};
