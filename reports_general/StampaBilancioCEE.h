#pragma once
// Report 37 of the second print window: the statutory statements of the
// economic-patrimonial accounting, the balances of the chart summed by each
// account's balance code (BilCodBis from 2016, BilCod before) and written into
// the named cells of an Excel template, beside last year's figures and, for the
// income statement, the economic budget; or the check print behind them, the
// trial balance by balance code (BilVerDiffUE).
//
// The statements hand the filled workbook to the desktop (the builder gives
// "done", no viewer); every stop on the way leaves nothing behind.

#include "reports_financial/CostruttoriStampa.h"
#include "reports_general/CompilaModello.h"

#include <QString>

namespace StampeGenerali {

inline constexpr int kBilVerDiffUE = 37;

// The balance-code column of a year.
QString ColonnaBilCod(int anno);
// Whether the templates of a year carry the net exchange item 17bis (the
// economic-only edition, or from 2016 without the extraordinary items).
bool ConCambi(int anno);
// The template names: the balance sheet of the edition; the income statement
// and the economic budget of the edition, year and setting.
QString ModelloStatoPatrimoniale();
QString ModelloContoEconomico(int anno);
QString ModelloPreventivoEconomico(int anno);

// The accounts missing a balance code, checked before a statement: nothing
// missing gives true; otherwise the statement's message with the offer of the
// list (text window), and false.
enum class Prospetto { StatoPatrimoniale, ContoEconomico, PreventivoEconomico };
// anniPreventivo: for the budget, the rows of the working year only (report 37)
// or of every year (report 33).
bool ControllaCodifiche(Prospetto p, int anno, bool tuttiGliAnniPreventivo = false);

// The economic budget of a year into the "P" names (sign −1 for "AD" on revenue
// accounts; "17bisR" less "17bisC" into "P17bisn"/"P17bisn1" when ConCambi).
void CompilaPreventivo(CompilaModello& libro, int anno);

// Options chkControllo, chkStatoPatrimoniale, chkContoEconomico, the dates
// txtDataDal_1 / txtDataAl_1 and the range ucoPdcEPdal / ucoPdcEPAl.
EsitoCostruttore StampaBilVerDiffUE(const OpzioniStampa& o, ModoCostruttore modo);

}  // namespace StampeGenerali
