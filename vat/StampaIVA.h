#pragma once
// The reports of the VAT print window: the registers (final or draft), the
// periodic settlement, the period and yearly summaries and the publishing
// print-run register. Each page's choices are checked, the register checks and
// the computations its report needs are run, and the report is opened with its
// formulas and record selection set.
//
// The computations run in one transaction, committed only once the report is
// prepared: a refusal anywhere (the second of several activities, a layout that
// cannot be opened) leaves every row as it was, the final flag of the period
// included. Their messages are shown after that transaction is over.

#include "common/report/Report.h"

#include <QString>
#include <QVector>
#include <memory>

class LiquidazioneIva;

// The choices of the window's page.
struct SceltaStampaIva {
    int Nome = 0;           // the page: 51, 52, 53, 54, 56
    int Periodo = 0;        // 1-based position in the period list, 0 when none is selected
    QString TestoPeriodo;   // the period's text ("Aprile", "2° Trimestre")
    int Registro = 0;       // the VAT register, 0 when none is chosen
    QString DescrRegistro;  // its description
    int CodSep = 0;         // the activity chosen, 0 for none
    QString DescrAttivita;  // its text
    QVector<int> Attivita;  // the codes of the activity list, in list order
    QString UltimaPagina;   // the last page already printed, as typed
    bool Brogliaccio = false;
    bool ProRata = false;
    bool Definitivo = false;
};

namespace Iva {

// The report of the page, ready to be shown; null after a refusal or an error,
// with its messages shown. `liq` holds the figures of the computations run.
std::unique_ptr<report::Report> PreparaStampaIva(const SceltaStampaIva& s, LiquidazioneIva& liq);

// The label of the amount due on the settlement from 2017: a debt below the
// minimum payment of a period that is not late (monthly from October, quarterly
// from the third quarter) is carried into the next settlement.
QString EtichettaDebito(const Amount& dovuto, int periodo, const QString& tipo);

}  // namespace Iva
