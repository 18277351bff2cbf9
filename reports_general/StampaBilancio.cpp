/*
 * Prepares the trial balance and the budget comparison. Both first call claGestEP::ElaboraSaldi,
 * which fills the TmpBilVer table the prints read, and are refused if it fails. They then share
 * SelezioneConti for the chart rows and account range and formuleFinali for the period and
 * heading, adding their own conditions on the account flag in between.
 */
#include "reports_general/StampaBilancio.h"

#include "body/claEnte.h"
#include "common/report/NomiLayout.h"
#include "ledgers/claGestEP.h"
#include "reports_financial/ComposizioneStampa.h"

using namespace Qt::StringLiterals;

namespace StampeGenerali {

using C = FiltroStampa::Confronto;

void SelezioneConti(const OpzioniStampa& o, LavoroStampa& l) {
    // The two conditions share group 1, so one is enough: only rows with both Partita and Conto at
    // 0 drop out.
    l.filtri.push_back({u"PianoDeiContiEP.Partita"_s, 0, C::Diverso, 1});
    l.filtri.push_back({u"PianoDeiContiEP.Conto"_s, 0, C::Diverso, 1});
    const QString dal = o.scelta(u"ucoPdcEPdal"_s).toString();
    const QString al = o.scelta(u"ucoPdcEPAl"_s).toString();
    // Either end may be left empty, which leaves the range open on that side.
    if (!dal.isEmpty()) l.filtri.push_back({u"@ChiaveConto"_s, dal, C::DaIn});
    if (!al.isEmpty()) l.filtri.push_back({u"@ChiaveConto"_s, al, C::FinoA});
}

namespace {

void escludi(LavoroStampa& l, const QString& a, const QString& b) {
    // Ungrouped, so both must hold: an account stays only if its flag is neither of the two.
    l.filtri.push_back({u"PianoDeiContiEP.Flag"_s, a, C::Diverso});
    l.filtri.push_back({u"PianoDeiContiEP.Flag"_s, b, C::Diverso});
}

void formuleFinali(const OpzioniStampa& o, LavoroStampa& l) {
    const QString dal = o.testo(u"txtDataDal_1"_s), al = o.testo(u"txtDataAl_1"_s);
    // The sense is reversed: ticking chkMovEP sends False.
    l.formule[u"FlTutti"_s] = o.spunta(u"chkMovEP"_s) ? u"False"_s : u"True"_s;
    l.formule[u"Periodo"_s] = Periodo(o.Anno, dal, al);
    l.formuleFacoltative[u"Intestazione"_s] = Stampe::Letterale(Globale::Ente().RagSoc);
}

}  // namespace

QString Periodo(int anno, const QString& dal, const QString& al) {
    QString t = u"Anno "_s + QString::number(anno);
    // A text that is no date is left out without an error. For 2024, a start of 1 January and no
    // valid end give "Anno 2024 - Dal 01/01/2024".
    if (const QDate d = ComposizioneStampa::DataDaTesto(dal); d.isValid())
        t += u" - Dal "_s + d.toString(u"dd/MM/yyyy"_s);
    if (const QDate a = ComposizioneStampa::DataDaTesto(al); a.isValid())
        t += u" - Al "_s + a.toString(u"dd/MM/yyyy"_s);
    return Stampe::Letterale(t);
}

int TipoBilVer(bool statoPatrimoniale, bool contoEconomico) {
    if (statoPatrimoniale && !contoEconomico) return 0;
    if (contoEconomico && !statoPatrimoniale) return 1;
    // Reached with both boxes ticked and with neither.
    return 3;
}

EsitoCostruttore StampaBilVer(const OpzioniStampa& o, ModoCostruttore) {
    const bool sp = o.spunta(u"chkStatoPatrimoniale"_s), ce = o.spunta(u"chkContoEconomico"_s);
    const bool separato = o.spunta(u"chkEcSep"_s), diff = o.spunta(u"chkDiff"_s);
    const QString dal = o.testo(u"txtDataDal_1"_s), al = o.testo(u"txtDataAl_1"_s);
    claGestEP ep;
    // The print by separate activity fixes the kind at 1 and ignores both the statement boxes and
    // chkAna.
    const bool fatto = separato ? ep.ElaboraSaldi(1, false, o.Anno, dal, al, false, true, false)
                                : ep.ElaboraSaldi(TipoBilVer(sp, ce), o.spunta(u"chkAna"_s), o.Anno, dal, al,
                                                  false, false, false);
    if (!fatto) return EsitoCostruttore::Rifiutato();

    LavoroStampa l;
    // chkEcSep wins over chkDiff when both are ticked; the Anno formula is set only for the layout
    // with differences.
    l.layout = separato ? NomiLayout::BilVerSep : diff ? NomiLayout::BilVerDiff : NomiLayout::BilVer;
    if (l.layout == NomiLayout::BilVerDiff) l.formule[u"Anno"_s] = QString::number(o.Anno);
    SelezioneConti(o, l);
    if (!sp || separato) escludi(l, u"A"_s, u"P"_s);
    if (!ce) escludi(l, u"C"_s, u"R"_s);
    // Group 2 keeps an account if either side has an amount, so 100 in debit and 100 in credit
    // stays although its balance is 0.
    if (separato) {
        l.filtri.push_back({u"TmpBilVer.Dare"_s, Amount(), C::Diverso, 2});
        l.filtri.push_back({u"TmpBilVer.Avere"_s, Amount(), C::Diverso, 2});
    }
    formuleFinali(o, l);
    return EsitoCostruttore::Stampa(std::move(l));
}

EsitoCostruttore StampaBudgetBilVer(const OpzioniStampa& o, ModoCostruttore) {
    claGestEP ep;
    if (!ep.ElaboraSaldi(1, false, o.Anno, o.testo(u"txtDataDal_1"_s), o.testo(u"txtDataAl_1"_s), false,
                         false, true))
        return EsitoCostruttore::Rifiutato();
    LavoroStampa l;
    l.layout = NomiLayout::BudgetBilVer;
    l.formule[u"Anno"_s] = QString::number(o.Anno);
    SelezioneConti(o, l);
    // Two equalities on the same field can't both hold, so they need a common group to mean cost
    // or revenue.
    l.filtri.push_back({u"PianoDeiContiEP.Flag"_s, u"C"_s, C::Uguale, 3});
    l.filtri.push_back({u"PianoDeiContiEP.Flag"_s, u"R"_s, C::Uguale, 3});
    formuleFinali(o, l);
    return EsitoCostruttore::Stampa(std::move(l));
}

}  // namespace StampeGenerali
