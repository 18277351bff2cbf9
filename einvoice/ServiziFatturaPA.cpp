#include "einvoice/ServiziFatturaPA.h"

#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "einvoice/claFPA.h"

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

std::optional<FatturaRicevuta> ServiziFatturaPA::CaricaFattura(const QString& file) {
    // Callers read many files in a row: read silently, nullopt for a file that
    // cannot be read.
    claFPA f;
    QString percorso = file;
    if (!f.CaricaFattura(percorso, false, false, true) || f.Documenti.Count() == 0) return std::nullopt;
    const claFPADocumento& d = f.Documenti.Item(1);
    FatturaRicevuta r;
    r.CodFiscCedente = f.Mittente_CodiceFiscale;
    r.PIvaCedente = f.Mittente_PartitaIVA;
    r.NumeroDocumento = d.NumeroDocumento;
    r.DataDocumento = d.DataDocumento;
    r.TotaleDocumento = d.ImportoTotale;
    return r;
}

bool ServiziFatturaPA::CercaFattura(claFPA& fattura) {
    return fattura.CercaFattura(fattura.FpaWsCliente, fattura.FpaWsPwdS);
}

std::optional<ScelteFatturaRicevuta> ServiziFatturaPA::SceltaFatturaRicevuta(
    QWidget*, claFPA&, const ImpostazioniFatturaRicevuta&) {
    nonDisponibile(u"Fattura PA ricevuta"_s);
    return std::nullopt;
}

bool ServiziFatturaPA::SalvaFattura(claFPA& fattura) {
    return fattura.SalvaFattura();
}

bool ServiziFatturaPA::SetProtocollo(claFPA&) {
    nonDisponibile(u"Riferimenti contabili della fattura PA"_s);
    return false;
}

void ServiziFatturaPA::SchedaFPA(int anno, const QString& IDFatturaPA, const QString& percorso, bool) {
    // A new object knows no format: the file is always read first.
    claFPA f;
    f.Anno = anno;
    f.SchedaFPA(IDFatturaPA, percorso, true);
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

bool ServiziFatturaPA::CaricaFattura(claFPA& fattura, const QString& file, bool flSceltaLotto,
                                     bool flSilenzioso) {
    QString percorso = file;
    if (!fattura.CaricaFattura(percorso, flSceltaLotto, false, flSilenzioso)) return false;
    // The send code back to its progressive number: "00042" is 42, "K0000" is
    // 100000 (GetInvio); a code of another shape gives 0.
    const QString invio = fattura.Invio.trimmed();
    bool ok = false;
    int n = 0;
    if (invio.size() == 5 && invio.at(0) >= u'K' && invio.at(0) <= u'Z')
        n = (invio.at(0).unicode() - 65) * 10000 + QStringView(invio).mid(1).toInt(&ok);
    else if (invio.size() == 5)
        n = invio.toInt(&ok);
    fattura.ProgressivoInvio = ok && n > 0 ? n : 0;
    return true;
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
