/*
 * Drives the PagoPA work of the open entity: loads configuration and per-entity tags, then runs
 * the receipt, payment and transfer checks and the export to the notice board. The engine holds
 * the shared state (PagoPaCfg, Nodo, Log, EscludiIUV, Storno) and hands it to a checker object
 * built for each call. PreparaFinestraPagoPA must fill in the year and the entity's data before
 * CaricaParametri, which reads both. AggiornamentiAutomatici chains all the steps for a run
 * without a user.
 */
#include "pagopa/MotorePagoPA.h"

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "common/db/Db.h"
#include "common/run/CodaChiamate.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "common/values/TestoEtichettato.h"
#include "pagopa/ControlloVersamenti.h"
#include "pagopa/EsportazioniAlbo.h"
#include "pagopa/RicevutePeP.h"
#include "shell/claAbilitazioni.h"

using namespace Qt::StringLiterals;

namespace PagoPA {

// Splits on "|" and drops items shorter than three characters once trimmed: "AB| 301 |" gives only
// "301". With twelve items the tenth becomes the last three joined again by "|".
QStringList LeggiEscludiIUV(const QString& valore) {
    QStringList out;
    if (valore.isEmpty()) return out;
    QStringList parti = valore.split(u'|');
    // The tenth item keeps the rest of the text.
    while (parti.size() > 10) parti[9] += u'|' + parti.takeAt(10);
    for (const QString& p : parti)
        if (p.trimmed().size() >= 3) out << p.trimmed();
    return out;
}

// The main service opens all three lists. Further services are added only when spontaneous
// positions are on: each one with a code goes into Riscossioni, but only type "AGG" also enters
// Generazione and Ricerca. An identifier that is not a number becomes 0.
ScelteServizi CaricaServizi(const claPagoPaCfg& cfg) {
    ScelteServizi s;
    const int base = cfg.PagoPaIdGestionale.trimmed().toInt();
    s.Generazione.append({cfg.PagoPaCodServizio, {}});
    s.Ricerca.append({cfg.PagoPaCodServizio, base});
    s.Riscossioni.append({cfg.PagoPaCodServizio, base});
    if (!cfg.flPosizioniSpontanee) return s;
    for (const claPagoPaCfg::ServizioAgg& a : cfg.Servizi) {
        if (a.CodServizio.trimmed().isEmpty()) continue;
        const int gestionale = a.IdGestionale.trimmed().toInt();
        s.Riscossioni.append({a.CodServizio, gestionale});
        s.RiscossioniAbilitata = true;
        if (a.TipoServizio != u"AGG"_s) continue;
        s.Generazione.append({a.CodServizio, {}});
        s.Ricerca.append({a.CodServizio, gestionale});
        s.GenerazioneAbilitata = s.RicercaAbilitata = true;
    }
    return s;
}

bool SalvaConfigurazione(claPagoPaCfg& cfg, const QString& chiaviPendenti, bool abilitaServizi, int anno,
                         QString& errore, db::Connection* cn) {
    // Blank pending keys keep the stored ones. The "Abilita" tag has to be written after this
    // assignment, which would otherwise overwrite it.
    if (!chiaviPendenti.trimmed().isEmpty()) cfg.PagoPaPosizioniSpontanee = chiaviPendenti;
    (void)Condivisa::ScriviTag(cfg.PagoPaPosizioniSpontanee, u"Abilita"_s, abilitaServizi ? u"1"_s : u"0"_s);
    if (anno == Seams::today().year()) cfg.PagoPaModDate = Seams::today();
    // Checked after the changes and before saving, so the new keys are measured too. On a refusal
    // cfg already holds the changed values in memory, though nothing was saved.
    const QString lungo = cfg.CampoTroppoLungo();
    if (!lungo.isEmpty()) {
        errore = lungo;
        return false;
    }
    // Save returns true when it fails, the reverse of this function's own result.
    if (cfg.Save(cn)) {
        errore = u"Salvataggio della configurazione non riuscito!"_s;
        return false;
    }
    return true;
}

db::Connection& MotorePagoPA::c() const {
    return Globale::ConnessioneEnte();
}

void MotorePagoPA::LeggiOpzioni() {
    Opzioni = OpzioniPagoPA::Leggi();
    flImportaPDftp = Opzioni.ImportaPDftp;
    flImportaPDsftp = Opzioni.ImportaPDsftp;
    flDelAvvisi = Opzioni.DelAvvisi;
}

void MotorePagoPA::CaricaParametri() {
    flDebug = NodoPagoPA::ModoTest();
    (void)PagoPaCfg.Load(false);
    // A failure here is only logged: the remaining parameters are still loaded.
    if (!Nodo.CaricaParametri(PagoPaCfg)) Log.AggLog(Nodo.Connessione.UltimoErrore);
    Log.EnteDenominazione = EnteDenominazione;
    QString nota;
    try {
        claAbilitazioni a;
        (void)a.LeggiParametro(u"PagoPA"_s);
        nota = a.Note;
    } catch (const InfrastructureError&) {
        // A note nobody could read sets no tag.
    }
    QString v;
    // Without the tag the list is emptied, so exclusions from an earlier load do not linger. The
    // flags below work the same way: the tag's presence turns them on, whatever its value.
    EscludiIUV = Condivisa::LeggiTag(nota, u"EscludiIUV"_s, v) ? LeggiEscludiIUV(v) : QStringList();
    flOggettoEmail = Condivisa::LeggiTag(nota, u"OggettoEmail"_s, v);
    flIndEnteAvviso = Condivisa::LeggiTag(nota, u"IndEnteAvviso"_s, v);
    v.clear();
    flDelScadute = Condivisa::LeggiTag(nota, u"DelScadute"_s, v);
    DelScadute = flDelScadute ? v.trimmed().toInt() : 0;
    flDelNonValide = Condivisa::LeggiTag(nota, u"DelNonValide"_s, v);
    v.clear();
    flNoSincronizza = false;
    if (Condivisa::LeggiTag(nota, u"NoSincronizza"_s, v)) {
        // Accepts 15/03/2024 or 2024-03-15. Either one turns the flag on only when Anno is 2024
        // and today is 15 March 2024 or later; an unreadable date leaves it off.
        QDate d = QDate::fromString(v.trimmed(), u"dd/MM/yyyy"_s);
        if (!d.isValid()) d = QDate::fromString(v.trimmed(), Qt::ISODate);
        flNoSincronizza = d.isValid() && d.year() == Anno && d <= Seams::today();
    }
    flEsportaAlboLumo = false;
}

bool MotorePagoPA::ControllaRicevute_PeP() {
    RicevutePeP r(c(), Log);
    r.Anno = Anno;
    r.SoloPagoPA = Globale::Run().FlSoloPagoPA;
    try {
        claAbilitazioni a;
        r.TreliscoQ = a.LeggiParametro(u"TreliscoOPI"_s).contains(u'Q');
    } catch (const InfrastructureError&) {
    }
    // Storno goes in and comes back out, so its value carries over from one check to the next
    // although the checker lives for a single call.
    r.Storno = Storno;
    const bool esito = r.ControllaRicevute_PeP();
    Storno = r.Storno;
    return esito;
}

// The exclusions are copied into the new checker, so CaricaParametri must have run first or none
// would apply.
bool MotorePagoPA::ControllaVersamenti_PeP(bool flManuale, bool flRilettura) {
    ControlloVersamenti cv(c(), Log, PagoPaCfg, Nodo);
    cv.EscludiIUV = EscludiIUV;
    return cv.ControllaVersamenti_PeP(flManuale, flRilettura);
}

bool MotorePagoPA::ControllaRiversamenti_PeP(bool flRilettura) {
    ControlloVersamenti cv(c(), Log, PagoPaCfg, Nodo);
    cv.EscludiIUV = EscludiIUV;
    return cv.ControllaRiversamenti_PeP(flRilettura);
}

bool MotorePagoPA::EsportaAlboLumo(int IdPagoPA, QString& oPathName, bool flRiversamento) {
    QString msg;
    // The namespace is needed: without it the name would resolve to this method, which hides the
    // free function. The flag goes up whatever the outcome, so it records an attempt, not a
    // success.
    const bool esito = PagoPA::EsportaAlboLumo(c(), Log, IdPagoPA, oPathName, flRiversamento, msg);
    flEsportaAlboLumo = true;
    return esito;
}

void MotorePagoPA::AggiornamentiAutomatici(bool fendri) {
    // The calls a stopped run left waiting go first: a flow the node never got
    // would have no receipt to find.
    (void)EseguiCodaChiamate(c());
    // Must precede the mail settings below, because loading the configuration again would replace
    // them.
    CaricaParametri();
    if (fendri) {
        const claEnte& e = Globale::Ente();
        PagoPaCfg.PagoPaSmtpServer = e.SmtpServer;
        PagoPaCfg.PagoPaSmtpUser = e.SmtpUser;
        PagoPaCfg.PagoPaSmtpPassword = e.SmtpPassword;
        PagoPaCfg.PagoPaSmtpPort = e.SmtpPorta;
        PagoPaCfg.PagoPaSmtpSSL = PagoPaCfg.PagoPaSmtpTLS = e.SmtpSSL ? 1 : 0;
    }
    (void)ControllaRicevute_PeP();
    // A failed payment check ends the run, so neither the transfers nor the export are tried. A
    // failed receipt check just before does not stop anything.
    if (!ControllaVersamenti_PeP(false, false)) return;
    (void)ControllaRiversamenti_PeP(false);
    QString albo;
    try {
        albo = claAbilitazioni().LeggiParametro(u"AlboLumo"_s).trimmed();
    } catch (const InfrastructureError&) {
    }
    // "M" exports whatever the flag says, "1" only while the flag is down. Any other value, or a
    // parameter that could not be read, exports nothing.
    if (albo == u"M"_s || (albo == u"1"_s && !flEsportaAlboLumo)) {
        QString percorso;
        (void)EsportaAlboLumo(0, percorso, false);
    }
}

}  // namespace PagoPA

namespace Globale {

void PreparaFinestraPagoPA(PagoPA::MotorePagoPA& m) {
    const RunState& r = Globale::Run();
    m.Procedura = u"mnuPagoPA"_s;
    m.Anno = r.AnnoCorrente;
    // With no company selected the code is empty rather than "0".
    m.CodAzienda = r.AziendaCorrente > 0 ? QString::number(r.AziendaCorrente) : QString();
    const claEnte& e = Globale::Ente();
    m.DbAlboPath = e.DbAlboPath;
    m.EnteDenominazione = e.RagSoc;
    m.EnteCodiceFiscale = e.CodFisc;
    m.EnteTelefono = e.Telefono;
    m.EnteFax = e.Fax;
    m.EnteEmail = e.email;
    m.EntePec = e.PEC;
    m.EnteCodiceCliente = e.CodCliente;
    m.EnteIndirizzo = e.Indirizzo;
    // Gives "Roma 00100 (RM)", or "Roma 00100" without a province. The final trim removes the
    // joining space when the town or the postcode is empty.
    QString localita = e.Localita + u' ' + e.Cap;
    if (!e.Provincia.trimmed().isEmpty()) localita += u" ("_s + e.Provincia + u')';
    m.EnteLocalita = localita.trimmed();
    const claEsercizio& es = Globale::Esercizio();
    m.flSep = es.GestSep;
    m.flCdC = es.GestCdC;
    m.flCdR = es.GestCdR;
    m.flUPB = es.GestUPB;
    // Set here as well as in CaricaParametri, so error lines mailed before the parameters are
    // loaded already carry the entity's name.
    m.Log.EnteDenominazione = m.EnteDenominazione;
}

}  // namespace Globale
