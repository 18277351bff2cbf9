#pragma once
// The rules of picking commitments and assessments for the rows of an order in
// the order windows: which list the search window opens, the refusal of an
// assessment that the member register keeps, and the rows that a multiple
// choice adds, each for what is still to be ordered on its liquidation.

#include "common/values/Amount.h"
#include "orders/AccertamentoAlbo.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <vector>

struct CampiRicerca;
struct RigaSceltaRicerca;

// The order and the cell the pick starts from.
struct OrigineSelezione {
    QString Tipo;                        // "Impegno" or "Accertamento"
    bool FlDettaglioCompetenza = false;  // the last "Nuovo" choice was a competence row
    bool TastoF10 = false;               // the pick was asked with F10
    QString TestoCella;                  // the cell's text: a number filters on it
    int CliFor = 0;                      // the order's subject
    QDate DataReg;                       // the order's date
};

// Clears the search fields and sets the filters of the pick; gives the list
// (HelpTipo) to open: "ImpegniLQ", "ImpegniPN", "AccertamentiLQ" or
// "AccertamentiPN". Several rows may be chosen.
QString ImpostaRicercaImpAcc(CampiRicerca& f, const OrigineSelezione& o);

// One order row of a multiple choice.
struct RigaSceltaImpAcc {
    int AnnoI = 0, Impegno = 0, ProgressivoI = 0;
    int AnnoA = 0, Accertamento = 0, ProgressivoA = 0;
    int AnnoPN = 0, NumRegPN = 0;  // the liquidating (registering) entry, 0 = none
    Amount Importo;                // liquidated less already settled
    QString Travaso;               // the register's marker of the assessment row
};

// The rows of the chosen items, in the order of the choice; `Liquidazioni` when
// the list was one of liquidations (its rows name the liquidating entry). A
// reading that fails raises InfrastructureError.
std::vector<RigaSceltaImpAcc> RigheSceltaImpAcc(const QString& Tipo, bool Liquidazioni,
                                                const QVector<RigaSceltaRicerca>& SelRighe);
