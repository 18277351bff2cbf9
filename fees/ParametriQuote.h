#pragma once
// What the member fee window asks of the fee engine besides the work set and the
// posting: the editions of the member-register database (a configuration table)
// and where each keeps its database, and the checks of "Crea" over the posting
// parameters, in their order.

#include "fees/ContabilizzazioneQuote.h"

#include <QString>
#include <vector>

// One edition of the member-register database: the register's name as shown in
// the edition combo, and the application name under which that edition keeps
// its per-user settings.
struct EdizioneAlbo {
    QString DesAlbo;
    QString Albo;
};

// The ten editions, four colleges and six orders, in the combo's order.
const std::vector<EdizioneAlbo>& EdizioniAlbo();

// The database path an edition keeps in its per-user settings (setting "DbPath"
// of section "DbSection" in the settings file of its application name, beside
// this program's own); empty when the edition is not installed.
QString PercorsoDbAlbo(const QString& albo);

// The window's state that the checks read beside the posting parameters: the
// texts typed in the date boxes, the amounts and which boxes are enabled.
struct StatoCreaQuote {
    QString DataReg;  // ucoDataReg as typed
    QString DataSca;  // ucoDataSca as typed
    bool DataScaAbilitata = false;
    Amount Quota;                // txtQuota
    bool QuotaAbilitata = true;  // disabled after an import
    bool Abbuoni = false;        // the work set holds write-offs
    bool QuotaCN = false;        // "Quota al Consiglio Nazionale" ticked
    Amount ImportoCN;
    bool ImportoCNAbilitato = true;
    bool QuotaAgg = false;  // "Quota Aggiuntiva" ticked
    Amount ImportoAgg;
    bool ImportoAggAbilitato = true;
};

// The checks of "Crea": the year's switches (centres, activities, budget units,
// open items) from the current year, the resolution from the body. Empty when
// the posting may run, else "Attenzione:", a line break and each failed check's
// line, in order.
QString ControllaCreaQuote(const ParametriContabilizzazioneQuote& p, const StatoCreaQuote& s);
