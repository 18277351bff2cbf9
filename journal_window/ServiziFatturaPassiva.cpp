/*
 * Forwards each call to the electronic-invoicing service when the build has one; servizi looks it
 * up at every call and warns the user when it is missing, so no function here keeps state.
 */
#include "journal_window/ServiziFatturaPassiva.h"

#include "common/run/Seams.h"

using namespace Qt::StringLiterals;

namespace FatturaPassiva {

namespace {
// The text in cosa names the function in the warning. The result is null when the service is
// absent, so callers must test it before use.
ServiziFatturaElettronica* servizi(const QString& cosa) {
    ServiziFatturaElettronica* s = Servizi::di<ServiziFatturaElettronica>();
    if (!s) Seams::prompt().warning(cosa + u": funzione non disponibile in questa versione."_s);
    return s;
}
}  // namespace

bool CercaFattura(claFPA& fattura) {
    ServiziFatturaElettronica* s = servizi(u"Scelta della fattura PA"_s);
    // With no service the answer is false and fattura is not touched.
    return s && s->CercaFattura(fattura);
}

std::optional<ScelteFatturaRicevuta> SceltaFatturaRicevuta(QWidget* parent, claFPA& fattura,
                                                           const ImpostazioniFatturaRicevuta& i) {
    if (ServiziFatturaElettronica* s = servizi(u"Fattura PA ricevuta"_s))
        return s->SceltaFatturaRicevuta(parent, fattura, i);
    // The warning has been shown already; the caller just gets no choices.
    return std::nullopt;
}

bool SalvaFattura(claFPA& fattura) {
    ServiziFatturaElettronica* s = servizi(u"Archiviazione della fattura PA"_s);
    return s && s->SalvaFattura(fattura);
}

bool SetProtocollo(claFPA& fattura) {
    ServiziFatturaElettronica* s = servizi(u"Riferimenti contabili della fattura PA"_s);
    return s && s->SetProtocollo(fattura);
}

void SchedaFPA(int anno, const QString& IDFatturaPA, const QString& percorso, bool ricarica) {
    if (ServiziFatturaElettronica* s = servizi(u"Scheda della fattura PA"_s))
        s->SchedaFPA(anno, IDFatturaPA, percorso, ricarica);
}

bool StampaReport(claFPA& fattura, QString& filePdf) {
    ServiziFatturaElettronica* s = servizi(u"Stampa della fattura PA"_s);
    return s && s->StampaReport(fattura, filePdf);
}

}  // namespace FatturaPassiva
