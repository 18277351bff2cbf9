#pragma once
// The detail reports of commitments and assessments: each account of the
// budget with its commitment (assessment) rows beside its budget position (68
// assessments, 69 commitments, one implementation with the side as data), and
// the liquidations of the commitments from the journal (73).
//
// The grouping of 68 and 69 is decided here, not by a layout per combination:
// the layouts group on the formulas Raggruppamento1..3, which the builder sets
// to the chosen levels (budget unit, responsibility centre, account item).

#include "reports_financial/CostruttoriStampa.h"

#include <QString>
#include <QStringList>

namespace DettaglioImpAcc {

inline constexpr int kAccertamenti = 68;
inline constexpr int kImpegni = 69;
inline constexpr int kLiquidazioni = 73;

// The grouping levels as the three combos hold them ("" for none).
struct Raggruppamenti {
    QString R1, R2, R3;
};

// The checks of the chosen levels: empty when they pass, else the message.
QString ControllaRaggruppamenti(const Raggruppamenti& r);
// "Articolo" written into the first empty level when no level is "Articolo".
void CompletaRaggruppamenti(Raggruppamenti& r);
// The grouping formulas and the sections suppressed for the levels (after
// CompletaRaggruppamenti); nessunLivello when the combos can hold no value.
void ImpostaRaggruppamenti(LavoroStampa& lavoro, const Raggruppamenti& r, bool nessunLivello = false);

// A text as a literal between single quotes of the formula language (a single
// quote inside doubled): codes typed by the user are compared as values.
QString LetteraleApice(const QString& testo);

// The builders of 68, 69 and 73.
EsitoCostruttore StampaAccertamentiDettaglio(const OpzioniStampa& o, ModoCostruttore modo);
EsitoCostruttore StampaImpegniDettaglio(const OpzioniStampa& o, ModoCostruttore modo);
EsitoCostruttore StampaImpegniDettaglioLiq(const OpzioniStampa& o, ModoCostruttore modo);

// Registers the three builders by their report numbers.
void Registra();

}  // namespace DettaglioImpAcc
