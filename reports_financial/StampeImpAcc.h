#pragma once
// The prints of the year's commitments (report 2) and assessments (report 3):
// a list ("Impegni", "Accertamenti") or one document per item with
// "Formato esteso" ("ImpegnoSingolo", "AccertamentoSingolo"). The two are one
// family: what differs between them is the side (LatoImpAcc). Here the report
// jobs and the queries of the PDF mode (which items, which liquidations or
// registrations, the files' names); the PDF mode itself, which exports every
// item with its attachments, is in widgets/PdfImpAcc.

#include "reports_financial/CostruttoriStampa.h"

#include <QDate>
#include <QString>
#include <vector>

namespace StampeImpAcc {

inline constexpr int kImpegni = 2;
inline constexpr int kAccertamenti = 3;

struct LatoImpAcc {
    bool impegni = true;
    QString tabella;       // "Impegni"
    QString colonnaPN;     // the journal's link: "Impegno"
    QString annoPN;        // its year: "AnnoI"
    QString lettera;       // of the attachments' code: "I"
    QString prefisso;      // of the PDF's name: "Imp_"
    QString layoutElenco;  // "Impegni"
    QString layoutEsteso;  // "ImpegnoSingolo"
    QString nessuno;       // the message when nothing is selected
    static const LatoImpAcc& Impegni();
    static const LatoImpAcc& Accertamenti();
};

// The options the builders read, with the window's boxes as the start of the
// print leaves them (one item asked: its number in both bounds, closed and
// residual items included).
struct SceltaImpAcc {
    int Anno = 0;
    bool esteso = false, chiusi = false, residui = false, liquidazioni = false;
    bool perData = false, righe = false, ordini = false;
    QDate dal, al;
    int dalNumero = 0, alNumero = 0;  // 0: no bound
    QString contoDal, contoAl;        // chapter keys "U001002003", empty: no bound
    int NumReg = 0, NumLiq = 0;
};
SceltaImpAcc Scelta(const OpzioniStampa& o);

// One item of the PDF mode.
struct ElementoImpAcc {
    int NumReg = 0;
    QDate DataReg;
    bool FlResiduo = false;
    int NumRegRes = 0;
};

// The items of the PDF mode, in the order the database gives them.
std::vector<ElementoImpAcc> Elementi(const LatoImpAcc& lato, const SceltaImpAcc& s);

// The journal entries that liquidated a commitment (registered an assessment)
// in the dates chosen (and the one entry asked, when NumLiq is given).
struct EntrataPN {
    int NumReg = 0;
    QDate DataReg;
};
std::vector<EntrataPN> Liquidazioni(const LatoImpAcc& lato, const SceltaImpAcc& s, int NumReg, int NumLiq);

// The report job of the window's options (NumReg: one item; NumLiq: one
// liquidation of it). `liquidateNelPeriodo` are the items liquidated in the
// dates chosen (the extended print of commitments with liquidations selects
// them also when registered outside the dates).
LavoroStampa Lavoro(const LatoImpAcc& lato, const SceltaImpAcc& s, const QString& didascalia,
                    const std::vector<int>& liquidateNelPeriodo);

// The items of the year liquidated (registered) in the dates chosen, or by the
// entry NumLiq.
std::vector<int> LiquidateNelPeriodo(const LatoImpAcc& lato, const SceltaImpAcc& s);

// "Imp_2025-03-14_N12", and with a liquidation "_Liq_2025-04-02_N31" after it.
QString NomeBase(const LatoImpAcc& lato, const ElementoImpAcc& e);
QString NomeLiquidazione(const QString& base, const EntrataPN& pn);
// The owners' codes of the attachments: "2025I12"; a residual item's origin
// by the year of its registration; a journal entry's "2025PN31".
QString CodiceDocumenti(const LatoImpAcc& lato, int Anno, int NumReg);
QString CodiceDocumentiPN(int Anno, int NumReg);

}  // namespace StampeImpAcc
