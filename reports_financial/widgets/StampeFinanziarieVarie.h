#pragma once
// The ledger cards and lists of the financial print window with small builders
// of their own: the residue cards by year of origin (46), the determinations
// with their budget position, or one PDF file per determination for the body
// that asks for it (67), the summary of the expenses (77), the cards by
// allocation account (81) and the training-course budgets (85).

#include "reports_financial/CostruttoriStampa.h"

#include <QString>

namespace StampeFinanziarieVarie {

inline constexpr int kSchedeContabiliRes = 46;
inline constexpr int kDeterminazioni = 67;
inline constexpr int kRiepilogoUscite = 77;
inline constexpr int kSchedeContabiliStanziamento = 81;
inline constexpr int kBudgetCorsi = 85;

EsitoCostruttore StampaSchedeContabiliRes(const OpzioniStampa& o, ModoCostruttore modo);
EsitoCostruttore StampaDeterminazioni(const OpzioniStampa& o, ModoCostruttore modo);
EsitoCostruttore StampaRiepilogoUscite(const OpzioniStampa& o, ModoCostruttore modo);
EsitoCostruttore StampaSchedeContabiliStanziamento(const OpzioniStampa& o, ModoCostruttore modo);
EsitoCostruttore StampaBudgetCorsi(const OpzioniStampa& o, ModoCostruttore modo);

// The name of a determination's PDF file: "Determina_2025_0000012.pdf".
QString FileDetermina(int Anno, int NumReg);

// Registers the five builders by their report numbers.
void Registra();

}  // namespace StampeFinanziarieVarie
