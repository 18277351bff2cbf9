/*
 * Sets the run's electronic-invoice flags and builds the SQL conditions that select documents by
 * the state of their exchange and export. The filter functions return text to append to an
 * existing WHERE clause, whose query must name Ricevute and, where the customer matters, CliFor.
 * ImpostaFatturaPA has to run first: FiltroStatoSdI and AbilitaMassivoFPA read the flags it leaves
 * in the run state.
 */
#include "invoices/FiltriSdI.h"

#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "shell/claAbilitazioni.h"

using namespace Qt::StringLiterals;

namespace {

// The dialect of the entity connection, or of the run's kind while none is open.
const Dialect& dialetto() {
    const RunState& r = Globale::Run();
    return r.cnAzienda ? r.cnAzienda->dialect() : Dialect::of(r.kind());
}

// A text column that is neither Null nor empty.
QString pieno(const Dialect& d, const QString& colonna) {
    return d.nullToEmpty(colonna) + u" <> ''"_s;
}
QString vuoto(const Dialect& d, const QString& colonna) {
    return d.nullToEmpty(colonna) + u" = ''"_s;
}

// The exchange is final: a public-administration customer (an office code) with
// "EA" or "DT", any other customer with "RC" or "AT". A Null office code counts as
// empty, so that a private customer's delivered document is final too.
QString definitivo(const Dialect& d) {
    // The outer parentheses matter: callers put NOT or AND before this text, which would otherwise
    // bind to the first half of the OR alone.
    return u"(("_s + pieno(d, u"CliFor.CodiceUfficioFPA"_s) +
           u" AND Ricevute.EsitoSDI IN ('EA', 'DT')) OR ("_s + vuoto(d, u"CliFor.CodiceUfficioFPA"_s) +
           u" AND Ricevute.EsitoSDI IN ('RC', 'AT')))"_s;
}

QString errore(const Dialect& d) {
    return d.likeNoCase(d.nullToEmpty(u"Ricevute.Travaso"_s), u"'%<ERRORE>%'"_s);
}

}  // namespace

namespace Condivisa {

void ImpostaFatturaPA(int anno, bool debug) {
    RunState& r = Globale::Run();
    // Cleared before the early return, so that a second call without the permission leaves no flag
    // of the first.
    r.FatturaPAAttiva = false;
    r.FatturaPATuttiClienti = false;
    r.FatturaPAServizioWeb = false;
    claAbilitazioni& a = Globale::Abilitazioni();
    if (!a.FatturaPA()) return;
    r.FatturaPAAttiva = true;
    // Year 2018 gives false and 2019 true, unless debug is set; the AttivaWS setting below turns
    // it on for any year.
    r.FatturaPATuttiClienti = anno > 2018 || debug;
    if (a.FatturaPA_Cfg().contains(u"AttivaWS"_s, Qt::CaseSensitive)) {
        r.FatturaPATuttiClienti = true;
        r.FatturaPAServizioWeb = true;
    }
}

// The order of the tests decides: without a progressive nothing can be sent, and without a sending
// identifier the outcome is not looked at. An "NS" document can be sent again only while it has no
// valid delivery date; "SE" and "ER" ignore that date.
bool IsInviabileSdI(int progressivoFPA, const QString& idInvioSdI, const QDate& dataConsegnaSdI,
                    const QString& esitoSdI) {
    if (progressivoFPA == 0) return false;
    if (idInvioSdI.isEmpty()) return true;
    if (esitoSdI == u"NS"_s && !dataConsegnaSdI.isValid()) return true;
    return esitoSdI == u"SE"_s || esitoSdI == u"ER"_s;
}

QString FiltroStatoSdI(bool daInviare, bool inviate, bool senzaEsito, bool nonConsegnate,
                       bool esitoNonDefinitivo) {
    const Dialect& d = dialetto();
    const QString inviato = pieno(d, u"Ricevute.IdInvioSDI"_s);
    // Narrows only the first two filters below; those on outcome and delivery take customers of
    // either sort.
    const QString soggetti =
        Globale::Run().FatturaPATuttiClienti ? QString() : u" AND CliFor.SoggettoFPA <> 0"_s;
    const QString senza = vuoto(d, u"Ricevute.EsitoSDI"_s);
    const QString nonDefinitivo =
        u"("_s + pieno(d, u"Ricevute.EsitoSDI"_s) + u" AND NOT "_s + definitivo(d) + u")"_s;
    QString t;
    if (daInviare) t += u" AND "_s + vuoto(d, u"Ricevute.IdInvioSDI"_s) + soggetti;
    if (inviate) t += u" AND "_s + inviato + soggetti;
    // The two flags together need one OR: added separately, their conditions would demand an
    // outcome both empty and filled, and match nothing.
    if (senzaEsito && esitoNonDefinitivo)
        t += u" AND "_s + inviato + u" AND ("_s + senza + u" OR "_s + nonDefinitivo + u")"_s;
    else if (senzaEsito)
        t += u" AND "_s + inviato + u" AND "_s + senza;
    else if (esitoNonDefinitivo)
        t += u" AND "_s + inviato + u" AND "_s + nonDefinitivo;
    // A document still without an outcome is not counted as undelivered.
    if (nonConsegnate)
        t += u" AND "_s + inviato + u" AND "_s + pieno(d, u"Ricevute.EsitoSDI"_s) +
             u" AND Ricevute.DataConsegnaSDI IS NULL"_s;
    return t;
}

bool AbilitaMassivoFPA(bool filtro, bool flInserisci, bool flModifica, const QString& fpaWsCliente,
                       int anno) {
    return filtro && anno > 2018 && !fpaWsCliente.isEmpty() && Globale::Run().FatturaPAServizioWeb &&
           (flInserisci || flModifica);
}

}  // namespace Condivisa

namespace Globale {

QString FiltroTravasoSap(bool esportate, bool soloErrori, bool invioMassivo, bool invioManuale) {
    const Dialect& d = dialetto();
    // Not exported yet: Travaso Null, or empty as a document entered in the program
    // may carry it.
    const QString nonEsportato = vuoto(d, u"Ricevute.Travaso"_s);
    // The constant condition lets each part start with AND; with no flag set the result is " AND
    // (1=1)", which filters nothing.
    QString t = u" AND (1=1"_s;
    if (esportate) t += u" AND "_s + pieno(d, u"Ricevute.Travaso"_s) + u" AND NOT "_s + errore(d);
    if (soloErrori) t += u" AND "_s + errore(d);
    // The mass sending takes only documents whose exchange is final, the manual one any not yet
    // exported.
    if (invioMassivo) t += u" AND "_s + nonEsportato + u" AND "_s + definitivo(d);
    if (invioManuale) t += u" AND "_s + nonEsportato;
    return t + u')';
}

QString NomeReportFatture(int anno) {
    const int a = anno == 0 ? Run().AnnoCorrente : anno;
    // With the entity's flag set, 2018 gives "FattureFendri" and 2019 "Fatture".
    return Ente().FlGestFendri && a < 2019 ? u"FattureFendri"_s : u"Fatture"_s;
}

int TipoPagamentoOI(const QString& flagOI, db::Connection* cn) {
    // Several payment types may carry the same flag: the ordering puts the lowest code first.
    return int(ConnessioneEnte(cn).scalarInt(
        u"SELECT Codice FROM TabTipPag WHERE FlagOI = ? ORDER BY Codice"_s, {flagOI}));
}

}  // namespace Globale
