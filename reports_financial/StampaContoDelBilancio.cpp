/*
 * Builds the print job of the final account in two versions that share one builder, conto: the
 * managerial one works by chapter or item, the decisional one by category. The window's ticks
 * first drive claGestFin::ElaboraVoci for the year, then become the filters, suppressed sections
 * and formulas of a LavoroStampa. The engine has to run before the job is handed over, because the
 * layout reads the work table TmpBilFin. A managerial export leaves right after the computation,
 * and an exception inside the try block is shown and ends in a refused print.
 */
#include "body/ErroreComune.h"
#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "budget/claGestFin.h"
#include "common/report/NomiLayout.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "reports_financial/ComposizioneStampa.h"
#include "reports_financial/EsportaContoDelBilancio.h"
#include "reports_financial/StampeBilancio.h"
#include "shell/claAbilitazioni.h"

using namespace Qt::StringLiterals;

namespace StampeBilancio {

namespace {

using C = FiltroStampa::Confronto;

// Decides the depth in conto: Gestionale filters by the whole account key, Decisionale by the
// category key and without items, even when chkVoci is ticked.
enum class Versione { Gestionale, Decisionale };

// "Anno 2025", then " - Dal " and " - Al " with the dates typed.
QString periodo(int anno, const QDate& dal, const QDate& al) {
    QString t = u"Anno "_s + QString::number(anno);
    // Each date is added only when valid, so the end date alone gives "Anno 2025 - Al 30/06/2025"
    // and no dates at all leave just the year.
    if (dal.isValid()) t += u" - Dal "_s + dal.toString(u"dd/MM/yyyy"_s);
    if (al.isValid()) t += u" - Al "_s + al.toString(u"dd/MM/yyyy"_s);
    return Stampe::Letterale(t);
}

// The mode counts only for the managerial version; the decisional one returns a print job whatever
// mode is asked.
EsitoCostruttore conto(const OpzioniStampa& o, ModoCostruttore modo, Versione v) {
    const bool gestionale = v == Versione::Gestionale;
    const int y = o.Anno;
    const bool cdr = o.spunta(u"chkCdR"_s), upb = o.spunta(u"chkUPB"_s);
    const bool voci = gestionale && o.spunta(u"chkVoci"_s);
    const bool avanzoIniziale = o.spunta(u"chkAvanzo"_s);
    const bool parteB = o.spunta(u"optParteB"_s), unica = o.spunta(u"optParteAB"_s);
    // Part A is what remains when neither other option is set, so a request without any of them
    // still gets a layout.
    const bool parteA = !parteB && !unica;
    const ContoScelto dal = Conto(o, u"ucoPdcFdal"_s), al = Conto(o, u"ucoPdcFAl"_s);
    const QDate dataDal = ComposizioneStampa::DataDaTesto(o.testo(u"txtDataDal_0"_s));
    const QDate dataAl = ComposizioneStampa::DataDaTesto(o.testo(u"txtDataAl_0"_s));
    try {
        claAbilitazioni abil;
        claGestFin g;
        QObject::connect(&g, &claGestFin::InProgress,
                         [](float p) { Seams::progress().setPercent(qRound(p)); });
        QObject::connect(&g, &claGestFin::AfterProgress, [] { Seams::progress().setPercent(-1); });
        g.FlValidita = o.spunta(u"chkValidita"_s);
        // The computation's range stops at the chapter: an item past the chosen
        // one in its chapter is computed, and left out by the selection.
        g.ElaboraVoci(y, gestionale ? (voci ? 4 : 2) : 1, cdr, upb, 0, 0, dataDal, dataAl,
                      dal.scelto ? dal.Tipo : QString(), dal.Titolo, dal.Categoria, dal.Capitolo, 0,
                      al.scelto ? al.Tipo : QString(), al.Titolo, al.Categoria, al.Capitolo, 0,
                      gestionale && !abil.BilFinRaggruppaPdG().isEmpty(), false, false);
        // A non-empty answer is only shown as a warning; the print goes on with the computed
        // figures.
        if (const QString pdg = g.ControllaPdG(); !pdg.isEmpty()) Seams::prompt().warning(pdg);
        // The export comes after ElaboraVoci and before the job is composed, so the filters and
        // formulas below play no part in it.
        if (gestionale && modo == ModoCostruttore::Esporta) {
            (void)ContoDelBilancioCSV::EsportaContoDelBilancio(o);
            return EsitoCostruttore::Eseguito();
        }

        LavoroStampa l;
        l.layout = parteA   ? NomiLayout::ContoDelBilancioA
                   : parteB ? NomiLayout::ContoDelBilancioB
                            : NomiLayout::ContoDelBilancio;
        // The decisional range compares category keys, so a chapter chosen as the first bound
        // takes in its whole category. In the managerial version the full key also drops the items
        // that the engine computed beyond the chosen one.
        const QString chiave = gestionale ? u"@ChiaveConto"_s : u"@ChiaveCategoria"_s;
        if (dal.scelto)
            l.filtri.push_back({chiave, gestionale ? dal.chiave() : dal.chiaveCategoria(), C::DaIn});
        if (al.scelto)
            l.filtri.push_back({chiave, gestionale ? al.chiave() : al.chiaveCategoria(), C::FinoA});
        if (!o.spunta(u"chkEntrate"_s)) l.filtri.push_back({u"PianoDeiContiF.Tipo"_s, u"E"_s, C::Diverso});
        if (!o.spunta(u"chkUscite"_s)) l.filtri.push_back({u"PianoDeiContiF.Tipo"_s, u"U"_s, C::Diverso});

        auto& s = l.sezioniSoppresse;
        auto& f = l.formule;
        if (gestionale) {
            // Da and Db are alternatives: with items Da is suppressed, without them Db is. FlVoce
            // has to agree with that choice, so both are set in the same branch.
            if (voci) {
                s[u"GH6"_s] = s[u"Da"_s] = true;
                f[u"FlVoce"_s] = u"True"_s;
            } else {
                s[u"GH6"_s] = s[u"GF6"_s] = s[u"Db"_s] = true;
                f[u"FlVoce"_s] = u"False"_s;
            }
            s[u"GH5b"_s] = true;
        } else {
            f[u"FlVoce"_s] = u"False"_s;
            for (const QString& n : {u"GH5a"_s, u"GH6"_s, u"Da"_s, u"Db"_s, u"GF5"_s, u"GF6"_s}) s[n] = true;
            // The decisional version swaps the headers at this level: GH5b, suppressed in the
            // managerial print, is shown here, while GH5a and what lies below it are off.
            s[u"GH5b"_s] = false;
            f[u"HeadTipo"_s] =
                u"if {TmpBilFin.Tipo} = \"E\" Then \"CONTO DEL BILANCIO - RENDICONTO FINANZIARIO DECISIONALE "
                u"- "
                u"ENTRATE\" else \"CONTO DEL BILANCIO - RENDICONTO FINANZIARIO DECISIONALE - USCITE\""_s;
        }
        s[u"GH2"_s] = !cdr;
        // The headers GH2 and GH3 always get a value, the footers only when their split is off or
        // the version is decisional. A managerial print with the split ticked makes no entry for
        // its footer.
        if (!cdr || !gestionale) s[u"GF2"_s] = !cdr;
        s[u"GH3"_s] = !upb;
        if (!upb || !gestionale) s[u"GF3"_s] = !upb;
        // The single layout has two opposite sets of footers: with chkAvanzo c to g are suppressed
        // and h to j stay, without it the reverse. Both loops must keep testing the same flag, or
        // the two sets would appear or vanish together.
        if (unica) {
            for (const QString& n : {u"GF1c"_s, u"GF1d"_s, u"GF1e"_s, u"GF1f"_s, u"GF1g"_s})
                s[n] = avanzoIniziale;
            for (const QString& n : {u"GF1h"_s, u"GF1i"_s, u"GF1j"_s}) s[n] = !avanzoIniziale;
        }
        f[u"FlTutti"_s] = o.spunta(u"chkMov"_s) ? u"False"_s : u"True"_s;
        f[u"FlLiquidati"_s] = o.spunta(u"chkLiquidati"_s) ? u"True"_s : u"False"_s;
        const claEsercizio& es = Globale::Esercizio();
        // The managerial version always carries the surplus and deficit figures, the decisional
        // one only with chkAvanzo, and in both cases only where Part A is printed.
        const bool avanzi = gestionale || avanzoIniziale;
        if (avanzi && (parteA || unica)) {
            f[u"AvanzoPresunto"_s] = ComposizioneStampa::ImportoFormula(es.AvanzoPresunto);
            f[u"DisavanzoPresunto"_s] = ComposizioneStampa::ImportoFormula(es.DisavanzoPresunto);
            f[u"Avanzo"_s] = ComposizioneStampa::ImportoFormula(es.Avanzo);
            f[u"Disavanzo"_s] = ComposizioneStampa::ImportoFormula(es.Disavanzo);
        }
        // The presumed cash fund goes with Part B regardless of that flag, the actual one only
        // with it: a decisional Part B without chkAvanzo gets FondoCassaPresunto alone.
        if (parteB || unica) {
            f[u"FondoCassaPresunto"_s] = ComposizioneStampa::ImportoFormula(es.FondoCassaPresunto);
            if (avanzi) f[u"FondoCassa"_s] = ComposizioneStampa::ImportoFormula(es.FondoCassa);
        }
        if (const QString h = abil.BilFinHeading(u"HScostamento"_s); !h.isEmpty())
            f[u"HScostamento"_s] = Stampe::Letterale(h);
        f[u"Periodo"_s] = periodo(y, dataDal, dataAl);
        l.formuleFacoltative[u"Intestazione"_s] = Stampe::Letterale(Globale::Ente().RagSoc);
        l.formuleFacoltative[u"Anno"_s] = QString::number(y);
        return EsitoCostruttore::Stampa(std::move(l));
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
        return EsitoCostruttore::Rifiutato();
    }
}

}  // namespace

EsitoCostruttore StampaContoDelBilancio(const OpzioniStampa& o, ModoCostruttore modo) {
    return conto(o, modo, Versione::Gestionale);
}

EsitoCostruttore StampaContoDelBilancioDecisionale(const OpzioniStampa& o, ModoCostruttore modo) {
    return conto(o, modo, Versione::Decisionale);
}

}  // namespace StampeBilancio
