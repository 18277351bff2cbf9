/*
 * Builds the print jobs of six financial situations. A builder reads the window's options,
 * refreshes the figures its layout needs and returns a LavoroStampa with filters, formulas and
 * suppressed sections; some first refuse when a choice is lacking or not confirmed. Formula values
 * are passed as expression text: numbers and True or False bare, strings through virgolette.
 * Exceptions raised while a job is being built end in ErroreComune and a refusal. Registra ties
 * the builders to their report numbers.
 */
#include "reports_financial/SituazioniFinanziarie.h"

#include "body/ErroreComune.h"
#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "budget/claGestFin.h"
#include "common/report/NomiLayout.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Valori.h"
#include "ledgers/claGestEP.h"
#include "reports_financial/ComposizioneStampa.h"
#include "reports_financial/ImportiPresunti.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace SituazioniFinanziarie {

namespace {

using C = FiltroStampa::Confronto;

// TmpBilFin of the titles of the year up to the end date, with the check of the
// partite di giro shown as a warning.
void calcolaTitoli(int anno, const QDate& al, bool controllaPdG = true) {
    // The object lives for this call only: its titles remain in the work table, and the two
    // connections pass its progress to the common indicator, with -1 once it has finished.
    claGestFin g;
    QObject::connect(&g, &claGestFin::InProgress, [](float p) { Seams::progress().setPercent(qRound(p)); });
    QObject::connect(&g, &claGestFin::AfterProgress, [] { Seams::progress().setPercent(-1); });
    g.ElaboraVoci(anno, 0, false, false, 0, 0, {}, al, {}, 0, 0, 0, 0, {}, 0, 0, 0, 0, false, false, false);
    if (!controllaPdG) return;
    // The warning does not stop the print. The check runs on the object that has just computed the
    // titles, so it must follow ElaboraVoci.
    if (const QString pdg = g.ControllaPdG(); !pdg.isEmpty()) Seams::prompt().warning(pdg);
}

// The cash accounts' balance of the opening entries of the year up to the end date.
Amount cassa(int anno, const QString& al) {
    // The balance is a result left in ep, so it can be read only after ElaboraCassa. Callers pass
    // the date as text, and an empty text when the box holds no valid date.
    claGestEP ep;
    ep.ElaboraCassa(anno, {}, al, u"BA"_s);
    return ep.Saldo;
}

// A formula's value is an expression; without the quotes the text would be read as part of the
// formula and not as a string.
QString virgolette(const QString& t) {
    return u'"' + t + u'"';
}

// An amount box as a plain decimal number the layout's formulas can compute
// with ("1.234,56" becomes "1234.56"; empty or not a number, 0).
QString importo(const OpzioniStampa& o, const QString& casella) {
    return Globale::ImportoDaTesto(o.testo(casella)).toPlain(2);
}

// The boxes of `campi` that are not empty, into their formulas.
void importiScritti(LavoroStampa& l, const OpzioniStampa& o,
                    std::initializer_list<std::pair<const char16_t*, const char16_t*>> campi) {
    for (const auto& [casella, formula] : campi) {
        const QString c = QString::fromUtf16(casella);
        // An empty or blank box sets no formula at all, while a typed 0 is written as 0.00.
        if (!o.testo(c).trimmed().isEmpty()) l.formule[QString::fromUtf16(formula)] = importo(o, c);
    }
}

}  // namespace

EsitoCostruttore StampaQGRDGF(const OpzioniStampa& o, ModoCostruttore) {
    const int y = o.Anno;
    try {
        LavoroStampa l;
        l.layout = NomiLayout::QGRDGF;
        // The year's budget rows and the accounts with no budget row at all.
        l.filtri.push_back({u"PrevFinGest.Anno"_s, y, C::Uguale, 1});
        // Shares group 1 with the filter above, so the two are alternatives. An account without a
        // budget row has no Anno, and the equality alone would drop it.
        l.filtri.push_back({u"PrevFinGest.Anno"_s, {}, C::Vuoto, 1});
        auto& f = l.formule;
        if (o.spunta(u"chkVociMov"_s)) l.filtri.push_back({u"@Movimentato"_s, true});
        if (!o.spunta(u"chkCassa"_s)) f[u"FlCassa"_s] = u"False"_s;
        importiScritti(l, o,
                       {{u"txtComp", u"QuoteComp"},
                        {u"txtCassa", u"QuoteCassa"},
                        {u"txtCompPrec", u"QuoteCompPrec"},
                        {u"txtCassaPrec", u"QuoteCassaPrec"}});
        f[u"Intestazione"_s] = virgolette(Globale::Ente().RagSoc);
        f[u"Periodo"_s] = f[u"Anno"_s] = virgolette(u"Anno "_s + QString::number(y));
        f[u"Anno-1"_s] = virgolette(u"Anno "_s + QString::number(y - 1));
        // The presumed amounts come from the open fiscal year held in memory, not from the
        // window's boxes or from a query made here.
        const claEsercizio& es = Globale::Esercizio();
        f[u"AvanzoPresunto"_s] = es.AvanzoPresunto.toPlain(2);
        f[u"DisavanzoPresunto"_s] = es.DisavanzoPresunto.toPlain(2);
        f[u"FondoCassaPresunto"_s] = es.FondoCassaPresunto.toPlain(2);
        return EsitoCostruttore::Stampa(std::move(l));
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
        return EsitoCostruttore::Rifiutato();
    }
}

// Reports on the year before o.Anno: for 2025 the titles, the cash and the heading are those of
// 2024. Only the amounts of Presunte belong to the 2025 record, and a failed save stops the print
// before anything is computed.
EsitoCostruttore StampaTDRAPTE(const OpzioniStampa& o, ModoCostruttore) {
    const int y = o.Anno;
    const QString testoAl = o.testo(u"txtDataAl_6"_s);
    const QDate al = ComposizioneStampa::DataDaTesto(testoAl);
    try {
        // The presumed amounts are kept in the year's record before anything is shown.
        if (!ImportiPresunti::Salva(*Globale::Run().cnAzienda, o, y, ImportiPresunti::Presunte()))
            return EsitoCostruttore::Rifiutato();
        // The check of the partite di giro is left out, so this print gives no such warning.
        calcolaTitoli(y - 1, al, false);
        LavoroStampa l;
        l.layout = NomiLayout::TDRAPTE;
        auto& f = l.formule;
        // When ticked, only the opening cash is computed here. Otherwise seven figures come from
        // the boxes and FlInseriti is set; an empty box is written as 0.00, unlike those passed to
        // importiScritti.
        if (o.spunta(u"chkAnnoPrec"_s)) {
            f[u"CassaIniz"_s] = cassa(y - 1, al.isValid() ? testoAl : QString()).toPlain(2);
        } else {
            f[u"FlInseriti"_s] = u"True"_s;
            f[u"ResAttInizialiImporto"_s] = importo(o, u"txtResAttIniz"_s);
            f[u"ResPassInizialiImporto"_s] = importo(o, u"txtResPassIniz"_s);
            f[u"CassaIniz"_s] = importo(o, u"txtFCassa"_s);
            f[u"EntrateAccertateImporto"_s] = importo(o, u"txtEntrateAcc"_s);
            f[u"UsciteImpegnateImporto"_s] = importo(o, u"txtUsciteImp"_s);
            f[u"VarResAtt1Importo"_s] = importo(o, u"txtVarResAtt"_s);
            f[u"VarResPass1Importo"_s] = importo(o, u"txtVarResPass"_s);
        }
        importiScritti(l, o,
                       {{u"txtEntrate", u"EntratePresunte"},
                        {u"txtUscite", u"UscitePresunte"},
                        {u"txtVarAtt", u"VarAttPresunte"},
                        {u"txtVarPass", u"VarPassPresunte"}});
        const QString prec = QString::number(y - 1);
        f[u"Intestazione"_s] = virgolette(
            u"TABELLA DIMOSTRATIVA DEL RISULTATO DI AMMINISTRAZIONE PRESUNTO AL TERMINE DELL'ESERCIZIO "_s +
            prec + u" (ALL'INIZIO DELL'ESERCIZIO "_s + QString::number(y) + u')');
        f[u"Periodo"_s] = virgolette(u"Anno "_s + prec);
        f[u"Anno"_s] = prec;
        f[u"FlLiquidati"_s] = o.spunta(u"chkLiquidatiPrec"_s) ? u"True"_s : u"False"_s;
        return EsitoCostruttore::Stampa(std::move(l));
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
        return EsitoCostruttore::Rifiutato();
    }
}

EsitoCostruttore StampaBudgetFin(const OpzioniStampa& o, ModoCostruttore) {
    const int y = o.Anno;
    const QVariant cdr = o.scelta(u"ucoCdR"_s);
    // A choice of blanks counts as none, while a centre with code 0 passes as chosen, because the
    // text is tested and not the number.
    const bool scelto = cdr.isValid() && !cdr.toString().trimmed().isEmpty();
    const bool entrate = o.spunta(u"chkEntrateProventi"_s), uscite = o.spunta(u"chkUsciteCosti"_s);
    // The two missing choices are checked independently and told in one message, so the user can
    // put both right at once.
    QStringList righe;
    if (!scelto) righe << u"Occore selezionare un Centro di Responsabilità!"_s;
    if (!entrate && !uscite) righe << u"Occorre selezionare almeno uno tra Entrate e Uscite!"_s;
    if (!righe.isEmpty()) {
        Seams::prompt().error(u"Attenzione:\n"_s + righe.join(u'\n'));
        return EsitoCostruttore::Rifiutato();
    }
    try {
        LavoroStampa l;
        l.layout = NomiLayout::BudgetFin;
        ComposizioneStampa::Emittente(l);
        l.filtri.push_back({u"PrevFinGest.Anno"_s, y});
        l.filtri.push_back({u"PrevFinGest.CodCdR"_s, cdr.toInt()});
        // The side not wanted is excluded instead of the other being selected; with both ticked no
        // filter on Tipo is added.
        if (!entrate) l.filtri.push_back({u"PrevFinGest.Tipo"_s, u"E"_s, C::Diverso});
        if (!uscite) l.filtri.push_back({u"PrevFinGest.Tipo"_s, u"U"_s, C::Diverso});
        const bool voci = o.spunta(u"chkVociCdC"_s);
        auto& s = l.sezioniSoppresse;
        // With the box ticked GF6b is the suppressed section; without it GH6, GF7 and GF6a are.
        // One of GF6a and GF6b is thus suppressed in either case.
        for (const QString& n : {u"GH6"_s, u"GF7"_s, u"GF6a"_s}) s[n] = !voci;
        s[u"GF6b"_s] = voci;
        l.formule[u"Periodo"_s] = ComposizioneStampa::Periodo(y);
        l.formule[u"Anno"_s] = QString::number(y);
        return EsitoCostruttore::Stampa(std::move(l));
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
        return EsitoCostruttore::Rifiutato();
    }
}

EsitoCostruttore StampaSitAmm(const OpzioniStampa& o, ModoCostruttore) {
    const int y = o.Anno;
    const bool liquidati = o.spunta(u"chkLiquidatiPrec"_s);
    // The question is put only when the box is not ticked, since && stops at the first false. No
    // is the default answer, and anything but Yes ends the print before the titles are recomputed.
    if (!liquidati && Seams::prompt().message(
                          u"Confermi l'elaborazione di tutti gli impegni e accertamenti, compresi quelli non "
                          u"liquidati e registrati?"_s,
                          Buttons::YesNo, Icon::Question, {}, Answer::No) != Answer::Yes)
        return EsitoCostruttore::Rifiutato();
    const QString testoAl = o.testo(u"txtDataAl_6"_s);
    const QDate al = ComposizioneStampa::DataDaTesto(testoAl);
    try {
        // Recomputed before the job is returned, up to the same end date that the heading and the
        // opening cash use.
        calcolaTitoli(y, al);
        LavoroStampa l;
        l.layout = NomiLayout::SitAmm;
        auto& f = l.formule;
        f[u"Periodo"_s] = ComposizioneStampa::Periodo(y, ComposizioneStampa::FormaPeriodo::FinoAl, al);
        f[u"CassaIniz"_s] = cassa(y, al.isValid() ? testoAl : QString()).toPlain(2);
        f[u"Anno"_s] = QString::number(y);
        if (!liquidati) f[u"flImpAccNoLiq"_s] = u"True"_s;
        return EsitoCostruttore::Stampa(std::move(l));
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
        return EsitoCostruttore::Rifiutato();
    }
}

// Takes the same steps as StampaSitAmm without the question, so only an exception makes it refuse.
// The cash goes to the formula Cassa here, not to CassaIniz.
EsitoCostruttore StampaProspGestFin(const OpzioniStampa& o, ModoCostruttore) {
    const int y = o.Anno;
    const QString testoAl = o.testo(u"txtDataAl_6"_s);
    const QDate al = ComposizioneStampa::DataDaTesto(testoAl);
    try {
        calcolaTitoli(y, al);
        LavoroStampa l;
        l.layout = NomiLayout::ProspGestFin;
        l.formule[u"Periodo"_s] =
            ComposizioneStampa::Periodo(y, ComposizioneStampa::FormaPeriodo::FinoAl, al);
        l.formule[u"Cassa"_s] = cassa(y, al.isValid() ? testoAl : QString()).toPlain(2);
        return EsitoCostruttore::Stampa(std::move(l));
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
        return EsitoCostruttore::Rifiutato();
    }
}

EsitoCostruttore StampaSitCassa(const OpzioniStampa& o, ModoCostruttore) {
    const int y = o.Anno;
    const QString testoDal = o.testo(u"txtDataDal_1"_s), testoAl = o.testo(u"txtDataAl_1"_s);
    const QDate dal = ComposizioneStampa::DataDaTesto(testoDal),
                al = ComposizioneStampa::DataDaTesto(testoAl);
    // Both ends are needed further down, by ElaboraSaldi and by the DateValue formulas of the
    // subreport.
    if (!dal.isValid() || !al.isValid()) {
        Seams::prompt().message(u"E' necessario selezionare entrambe le date!"_s, Buttons::Ok,
                                Icon::Information);
        return EsitoCostruttore::Rifiutato();
    }
    const bool finanziaria = o.spunta(u"chkSitFin"_s), patrimoniale = o.spunta(u"chkSitPatr"_s);
    if (!finanziaria && !patrimoniale) {
        Seams::prompt().message(u"Selezionare almeno una Situazione!"_s, Buttons::Ok, Icon::Information);
        return EsitoCostruttore::Rifiutato();
    }
    try {
        LavoroStampa l;
        l.layout = NomiLayout::SitCassa;
        l.tabelle = 45;
        // The account range, on the report and on its subreport alike.
        std::vector<FiltroStampa> conti;
        const QVariant da = o.scelta(u"ucoPdcEPdal"_s), a = o.scelta(u"ucoPdcEPAl"_s);
        // Either end of the range may be left open: with no choice its filter is not added.
        if (da.isValid() && !da.toString().isEmpty())
            conti.push_back({u"@ChiaveEP"_s, da.toString(), C::DaIn});
        if (a.isValid() && !a.toString().isEmpty()) conti.push_back({u"@ChiaveEP"_s, a.toString(), C::FinoA});
        // The cash accounts between the two dates into TmpBilVer.
        claGestEP ep;
        if (!ep.ElaboraSaldi(2, false, y, dal.toString(u"dd/MM/yyyy"_s), al.toString(u"dd/MM/yyyy"_s), false,
                             false, false))
            return EsitoCostruttore::Rifiutato();
        // Copied and not moved, since the subreport takes the same filters below; it carries its
        // own list and does not inherit this one.
        l.filtri = conti;
        l.formule[u"Periodo"_s] = virgolette(u"Dalla data "_s + dal.toString(u"dd/MM/yyyy"_s) +
                                             u" alla data  "_s + al.toString(u"dd/MM/yyyy"_s));
        l.formuleFacoltative[u"Intestazione"_s] = virgolette(Globale::Ente().RagSoc);
        // At least one situation is ticked by now, so the two suppressions never apply together.
        if (!finanziaria) l.sezioniSoppresse[u"RFc"_s] = true;
        if (!patrimoniale)
            for (const QString& s : {u"RFa"_s, u"D"_s, u"PHb"_s}) l.sezioniSoppresse[s] = true;
        SottoreportStampa sotto;
        sotto.filtri = conti;
        sotto.formule[u"Anno"_s] = QString::number(y);
        // Gives for example DateValue("01/03/2024"), which makes the formula a date; the quoted
        // text alone would be a string.
        sotto.formule[u"DataDal"_s] = u"DateValue(\""_s + dal.toString(u"dd/MM/yyyy"_s) + u"\")"_s;
        sotto.formule[u"DataAl"_s] = u"DateValue(\""_s + al.toString(u"dd/MM/yyyy"_s) + u"\")"_s;
        l.sottoreport[u"SubreportSitCassa"_s] = std::move(sotto);
        return EsitoCostruttore::Stampa(std::move(l));
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
        return EsitoCostruttore::Rifiutato();
    }
}

// The numbers are those of ReportStampeF::Elenco, so a report renumbered there must be renumbered
// here too.
void Registra() {
    CostruttoriStampa::Registra(45, &StampaSitCassa);
    CostruttoriStampa::Registra(13, &StampaProspGestFin);
    CostruttoriStampa::Registra(30, &StampaSitAmm);
    CostruttoriStampa::Registra(34, &StampaQGRDGF);
    CostruttoriStampa::Registra(36, &StampaTDRAPTE);
    CostruttoriStampa::Registra(41, &StampaBudgetFin);
}

}  // namespace SituazioniFinanziarie
