#pragma once
// The year-end closing entries and the opening entry of the new year.
//
// Closing (mode 0 of the elaboration window): the checks run when the mode is
// set (no "BC" entry yet, the balances rebuilt in TmpBilVer, the economic
// result already posted); then ElaboraChiusura writes the two "BC" entries,
// "Chiusura Conto Economico <anno>" and "Chiusura Stato Patrimoniale <anno>",
// each balance of TmpBilVer brought to zero, and marks the year closed
// (Esercizi.Stato "C"). Both entries and the year's state go in one
// transaction: a failure anywhere leaves neither entry and the year open.
//
// Opening (mode 1): the checks (no patrimonial opening yet, the previous year's
// closing complete, its balances before closing rebuilt in TmpBilVer); then
// ElaboraApertura writes the "BA" entry "Apertura Stato Patrimoniale <anno>"
// that puts every asset and liability balance back on its side, in one
// transaction.
//
// Every question is asked before a transaction opens (the confirmation and the
// journal's own checks of PreparaSalva); the outcome is told after it ends.
// TmpBilVer is read as the checks left it; the runs do not recompute it.

#include <QString>
#include <functional>

class claPN;

class ChiusuraApertura {
  public:
    // The checks of the closing: false after the refusal was told.
    bool ControlliChiusura();
    // The closing entries dated DataReg ("dd/mm/yyyy"); true when both were saved
    // and the year closed.
    bool ElaboraChiusura(const QString& DataReg);

    // The checks of the opening: false after the refusal was told.
    bool ControlliApertura();
    // The opening entry dated DataReg; true when it was saved.
    bool ElaboraApertura(const QString& DataReg);

    // Called inside the run's transaction after each entry is saved (1 the first,
    // 2 the second); a throw undoes the whole run. Tests stop a run half-way with it.
    std::function<void(int entrata)> dopoSalvataggio;

    static constexpr char16_t kCausaleChiusura[] = u"BC";
    static constexpr char16_t kCausaleApertura[] = u"BA";
    static QString DescrizioneEconomico(int anno);
    static QString DescrizionePatrimoniale(int anno);
    static QString DescrizioneApertura(int anno);

  private:
    // The balances of TmpBilVer on the accounts of the two flags, as the rows of
    // pn (Riga numbered on from riga); false when there is none.
    static bool CostruisciPN(claPN& pn, const QString& flag1, const QString& flag2, bool chiusura, int& riga);
};
