#pragma once
// Bulk corrections of movements: a wrong party replaced by the right one on
// every document and journal table (mode 4), a wrong account replaced on the
// journal rows and financial links of one party (mode 5) or of every party
// (mode 18) in the year's entries not printed in the final journal. Each run is
// asked for before and made in one transaction, one bound statement per table,
// each through the owner of the table; the count is logged (category 6).

#include "journal/SostituzioniPN.h"

#include <QString>
#include <functional>
#include <optional>

class ModificaMovimenti {
  public:
    // The accounts' picker filter of mode 5: customers', suppliers' or residue accounts.
    static const QString kFiltroContiAnagrafici;

    // Mode 4: the party to replace (A) and the correct one (B), with their texts
    // as the pickers show them; 0 = not chosen.
    int CliForDa = 0, CliForA = 0;
    QString TestoDa, TestoA;
    bool SoloEsercizio = false;  // "Modifica solo l'esercizio selezionato"
    // Modes 4, 5, 18: "Modifica scritture di Apertura/Chiusura".
    bool AperturaChiusura = false;
    // Modes 5 and 18: "Modifica scritture di Rettifica".
    bool Rettifica = false;

    // Modes 5 and 18: the party (mode 5), the account to replace and the correct one.
    int CliFor = 0;
    QString TestoCliFor;
    std::optional<SostituzioniPN::Conto> ContoErrato, ContoCorretto;
    QString TestoErrato, TestoCorretto;

    // True when the replacement was committed (the window then closes).
    bool ModificaAnagraficaMovimenti();
    bool ModificaContoAnagraficoMovimenti();
    bool ModificaContoMovimenti();

    // Called inside the transaction after each table's statement (1-based); a
    // throw undoes the run. Tests stop a run with it.
    std::function<void(int)> dopoTabella;

  private:
    bool modificaConto(bool perAnagrafica);
};
