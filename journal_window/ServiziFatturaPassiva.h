#pragma once
// The received e-invoice services as the journal windows call them: each asks the
// electronic-invoicing subsystem and, in a build without it, says that the
// function is not available (the answer is then "nothing done").

#include "common/run/ServiziSottosistemi.h"

namespace FatturaPassiva {

bool CercaFattura(claFPA& fattura);
std::optional<ScelteFatturaRicevuta> SceltaFatturaRicevuta(QWidget* parent, claFPA& fattura,
                                                           const ImpostazioniFatturaRicevuta& i);
bool SalvaFattura(claFPA& fattura);
bool SetProtocollo(claFPA& fattura);
void SchedaFPA(int anno, const QString& IDFatturaPA, const QString& percorso, bool ricarica);
bool StampaReport(claFPA& fattura, QString& filePdf);

}  // namespace FatturaPassiva
