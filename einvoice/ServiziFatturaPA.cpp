#include "einvoice/ServiziFatturaPA.h"

#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "einvoice/claFPA.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {
void nonDisponibile(const QString& cosa) {
    Seams::prompt().warning(cosa + u": funzione non disponibile in questa versione."_s);
}
}  // namespace

QString ServiziFatturaPA::CartellaFatturePassive(int anno) {
    claFPA f;
    f.Anno = anno;
    return f.PathPassive();
}

std::optional<FatturaRicevuta> ServiziFatturaPA::CaricaFattura(const QString&) {
    // Callers read many files in a row: one failure for the whole run, not a
    // message per file.
    throw std::runtime_error(
        "lettura delle fatture elettroniche ricevute non disponibile in questa versione");
}

bool ServiziFatturaPA::CercaFattura(claFPA&) {
    nonDisponibile(u"Scelta della fattura PA"_s);
    return false;
}

std::optional<ScelteFatturaRicevuta> ServiziFatturaPA::SceltaFatturaRicevuta(
    QWidget*, claFPA&, const ImpostazioniFatturaRicevuta&) {
    nonDisponibile(u"Fattura PA ricevuta"_s);
    return std::nullopt;
}

bool ServiziFatturaPA::SalvaFattura(claFPA&) {
    nonDisponibile(u"Archiviazione della fattura PA"_s);
    return false;
}

bool ServiziFatturaPA::SetProtocollo(claFPA&) {
    nonDisponibile(u"Riferimenti contabili della fattura PA"_s);
    return false;
}

void ServiziFatturaPA::SchedaFPA(int, const QString&, const QString&, bool) {
    nonDisponibile(u"Scheda della fattura PA"_s);
}

bool ServiziFatturaPA::StampaReport(claFPA&, QString&) {
    nonDisponibile(u"Stampa della fattura PA"_s);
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

bool ServiziFatturaPA::CaricaFattura(claFPA&, const QString&, bool, bool) {
    nonDisponibile(u"Lettura della fattura elettronica"_s);
    return false;
}

std::optional<InvioFatturaPA> ServiziFatturaPA::InvioFPA(const ContoServizioFPA&, const QString&,
                                                         const QString&) {
    nonDisponibile(u"Invio della fattura elettronica al servizio web"_s);
    return std::nullopt;
}

std::optional<EsitoFatturaPA> ServiziFatturaPA::EsitoFPA(const ContoServizioFPA&, const QString&, bool) {
    nonDisponibile(u"Esiti della fattura elettronica dal servizio web"_s);
    return std::nullopt;
}

void RegistraServiziFatturaElettronica() {
    Servizi::registra<ServiziFatturaElettronica>(std::make_shared<ServiziFatturaPA>());
}
