#pragma once
// How the invoices area treats electronic invoicing: the three switches of the
// working year, whether a document may be sent (again) to the exchange system,
// the conditions the invoices list appends to its query over Ricevute joined
// with CliFor, the rule that enables its bulk commands, the invoice report's
// name and the payment type of the treasury's electronic order flows.
//
// The condition texts are the program's own text (no value typed by a user goes
// into them), written once for both kinds through the entity connection's
// dialect; each part begins with " AND ".

#include <QDate>
#include <QString>

namespace db {
class Connection;
}

namespace Condivisa {

// Sets Run().FatturaPAAttiva, FatturaPATuttiClienti and FatturaPAServizioWeb:
// all false unless parameter FatturaPA is on; then active, every customer after
// 2018 or in debug, and the web-service channel (every customer too) when
// FatturaPA_Cfg holds the word "AttivaWS" in that case.
void ImpostaFatturaPA(int anno, bool debug);

// An e-invoice was generated (progressive not 0) and it was never sent, or it was
// rejected ("NS" without a delivery date, "SE", "ER").
bool IsInviabileSdI(int progressivoFPA, const QString& idInvioSdI, const QDate& dataConsegnaSdI,
                    const QString& esitoSdI);

// The list's state filters: never sent, sent, sent without outcome, sent with an
// outcome that is not final (alone or together with the previous one), sent with
// an outcome and not delivered. Empty when every argument is false.
QString FiltroStatoSdI(bool daInviare, bool inviate, bool senzaEsito, bool nonConsegnate,
                       bool esitoNonDefinitivo = false);

// Whether a bulk send or outcome request may run: its filter box ticked, a year
// after 2018, the entity's web-service client code set, the web-service channel on
// and the user allowed to insert or modify.
bool AbilitaMassivoFPA(bool filtro, bool flInserisci, bool flModifica, const QString& fpaWsCliente, int anno);

}  // namespace Condivisa

namespace Globale {

// The in-house mode's filter on the export to the ERP system (column Travaso):
// " AND (1=1" followed by one condition per true argument and ")".
QString FiltroTravasoSap(bool esportate, bool soloErrori, bool invioMassivo, bool invioManuale);

// The invoice report's name for the year (0: the working year): "FattureFendri" in
// the in-house mode before 2019, else "Fatture".
QString NomeReportFatture(int anno = 0);

// The code of the first payment type (by code) whose FlagOI is flagOI; 0 when no
// payment type carries it.
int TipoPagamentoOI(const QString& flagOI, db::Connection* cn = nullptr);

}  // namespace Globale
