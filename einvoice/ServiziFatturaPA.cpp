/*
 * Implements the program's electronic invoice services by passing calls on to claFPA for invoice
 * files and to claFPA_WS for the web service. The methods here keep no state between calls: each
 * works on the caller's invoice or on an object made for that call. Web service calls first copy
 * the customer account into a new claFPA_WS. Failure comes back as false or nullopt, and two
 * operations only tell the user that they are not available. RegistraServiziFatturaElettronica
 * makes these implementations reachable through Servizi.
 */
#include "einvoice/ServiziFatturaPA.h"

#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "einvoice/FunzioneNonDisponibile.h"
#include "einvoice/ServizioWebFPAJson.h"
#include "einvoice/claFPA.h"
#include "einvoice/claFPA_WS.h"

using namespace Qt::StringLiterals;

// The folder is worked out by claFPA from its Anno, so an otherwise unfilled object is enough.
QString ServiziFatturaPA::CartellaFatturePassive(int anno) {
    claFPA f;
    f.Anno = anno;
    return f.PathPassive();
}

std::optional<FatturaRicevuta> ServiziFatturaPA::CaricaFattura(const QString& file) {
    // Callers read many files in a row: read silently, nullopt for a file that
    // cannot be read.
    claFPA f;
    // The loader is handed a modifiable string, so it gets a copy and the caller's path stays as
    // it is.
    QString percorso = file;
    if (!f.CaricaFattura(percorso, false, false, true) || f.Documenti.Count() == 0) return std::nullopt;
    // Only the first document is summarised, even if the file holds several; the count check above
    // guarantees that it exists.
    const claFPADocumento& d = f.Documenti.Item(1);
    FatturaRicevuta r;
    r.CodFiscCedente = f.Mittente_CodiceFiscale;
    r.PIvaCedente = f.Mittente_PartitaIVA;
    r.NumeroDocumento = d.NumeroDocumento;
    r.DataDocumento = d.DataDocumento;
    r.TotaleDocumento = d.ImportoTotale;
    return r;
}

// Searches with the account held in the invoice itself, so both fields must be filled before the
// call.
bool ServiziFatturaPA::CercaFattura(claFPA& fattura) {
    return fattura.CercaFattura(fattura.FpaWsCliente, fattura.FpaWsPwdS);
}

// Always nullopt after the notice, so callers must treat it as no choice made.
std::optional<ScelteFatturaRicevuta> ServiziFatturaPA::SceltaFatturaRicevuta(
    QWidget*, claFPA&, const ImpostazioniFatturaRicevuta&) {
    AvvisaFunzioneNonDisponibile(u"Fattura PA ricevuta"_s);
    return std::nullopt;
}

bool ServiziFatturaPA::SalvaFattura(claFPA& fattura) {
    return fattura.SalvaFattura();
}

bool ServiziFatturaPA::SetProtocollo(claFPA& fattura) {
    claFPA_WS ws;
    const claFPAPAssiva& p = fattura.FatturaPA_Passiva;
    // Customer and password fall back separately: if the passive record has a customer but no
    // password, its customer is used with the invoice's password.
    ws.FpaWsCliente = p.FpaWsCliente.isEmpty() ? fattura.FpaWsCliente : p.FpaWsCliente;
    ws.FpaWsPwdS = p.FpaWsPwdS.isEmpty() ? fattura.FpaWsPwdS : p.FpaWsPwdS;
    // The protocol is sent only if the web service could be activated first.
    return ws.AttivaWebService() && ws.SetProtocollo(p);
}

void ServiziFatturaPA::SchedaFPA(int anno, const QString& IDFatturaPA, const QString& percorso, bool) {
    // A new object knows no format: the file is always read first.
    claFPA f;
    f.Anno = anno;
    f.SchedaFPA(IDFatturaPA, percorso, true);
}

bool ServiziFatturaPA::StampaReport(claFPA&, QString&) {
    AvvisaFunzioneNonDisponibile(u"Stampa della fattura PA"_s);
    return false;
}

bool ServiziFatturaPA::GeneraFattura(claFPA& fattura, bool flNewProg, bool flSilenzioso, int Versione) {
    return fattura.GeneraFattura(flNewProg, flSilenzioso, Versione);
}

QString ServiziFatturaPA::GetInvio(const claFPA& fattura) {
    return fattura.GetInvio();
}

QString ServiziFatturaPA::PathAttive(const claFPA& fattura) {
    return fattura.PathAttive();
}

QString ServiziFatturaPA::PathPassive(const claFPA& fattura) {
    return fattura.PathPassive();
}

bool ServiziFatturaPA::CaricaFattura(claFPA& fattura, const QString& file, bool flSceltaLotto,
                                     bool flSilenzioso) {
    QString percorso = file;
    if (!fattura.CaricaFattura(percorso, flSceltaLotto, false, flSilenzioso)) return false;
    // The send code back to its progressive number: "00042" is 42, "K0000" is
    // 100000 (GetInvio); a code of another shape gives 0.
    const QString invio = fattura.Invio.trimmed();
    bool ok = false;
    int n = 0;
    // A letter stands for the ten-thousands above 9: K is 75, so "K0000" is (75 - 65) * 10000 =
    // 100000 and "Z9999" is 259999. A to J would give values below 100000, which plain digits
    // already cover, so they fall to the next branch and fail to convert.
    if (invio.size() == 5 && invio.at(0) >= u'K' && invio.at(0) <= u'Z')
        n = (invio.at(0).unicode() - 65) * 10000 + QStringView(invio).mid(1).toInt(&ok);
    else if (invio.size() == 5)
        n = invio.toInt(&ok);
    // The ok test matters for codes such as "K12x4", where n already holds 100000 although the
    // digits are not valid; the result is 0.
    fattura.ProgressivoInvio = ok && n > 0 ? n : 0;
    return true;
}

std::optional<InvioFatturaPA> ServiziFatturaPA::InvioFPA(const ContoServizioFPA& conto, const QString& file,
                                                         const QString& PartitaIVA) {
    claFPA_WS ws;
    ws.FpaWsCliente = conto.FpaWsCliente;
    ws.FpaWsPwdS = conto.FpaWsPwdS;
    InvioFatturaPA r;
    if (!ws.InvioFPA(file, PartitaIVA, r.IdInvio, r.DataInvio)) return std::nullopt;
    return r;
}

// The dates come back as optionals and are turned into text only when present, so a missing date
// leaves its field untouched in the result.
std::optional<EsitoFatturaPA> ServiziFatturaPA::EsitoFPA(const ContoServizioFPA& conto,
                                                         const QString& IdInvio, bool flMostra) {
    claFPA_WS ws;
    ws.FpaWsCliente = conto.FpaWsCliente;
    ws.FpaWsPwdS = conto.FpaWsPwdS;
    EsitoFatturaPA r;
    std::optional<QDate> esito, consegna;
    if (!ws.EsitoFPA(IdInvio, QString(), r.Esito, esito, consegna, flMostra)) return std::nullopt;
    if (esito) r.DataEsito = esito->toString(u"dd/MM/yyyy"_s);
    if (consegna) r.DataConsegna = consegna->toString(u"dd/MM/yyyy"_s);
    return r;
}

// Must run before these two services are looked up through Servizi. The protocol library
// interfaces are not registered here.
void RegistraServiziFatturaElettronica() {
    Servizi::registra<ServiziFatturaElettronica>(std::make_shared<ServiziFatturaPA>());
    // The intermediary's web service over HTTPS, at the installation's address.
    Servizi::registra<ServizioWebFPA>(std::make_shared<ServizioWebFPAJson>());
}
