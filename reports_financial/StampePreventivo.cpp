/*
 * Builds the forecast budget prints and the print of the budget variations. Each builder turns the
 * window's options into filters, formulas and suppressed sections of a print job; they differ
 * mainly in the layout and in how they group by CdR and UPB. The decision budget alone also
 * writes: it stores the presumed amounts before it composes the job, then reads them back from the
 * year records. Inside the builders an exception is passed to ErroreComune and becomes a refusal,
 * so the window gets a result in that case too.
 */
#include "reports_financial/StampePreventivo.h"

#include "body/ErroreComune.h"
#include "body/claEsercizio.h"
#include "common/report/NomiLayout.h"
#include "common/run/RunState.h"
#include "reports_financial/ComposizioneStampa.h"
#include "reports_financial/ImportiPresunti.h"
#include "reports_financial/StampeBilancio.h"
#include "shell/claAbilitazioni.h"

using namespace Qt::StringLiterals;

namespace StampePreventivo {

namespace {

using C = FiltroStampa::Confronto;

// The year's budget rows, or also the accounts of the chart with no budget
// row at all (their budget columns are empty).
void filtroAnno(std::vector<FiltroStampa>& f, int anno, bool soloMovimentati) {
    if (soloMovimentati) {
        f.push_back({u"PrevFinGest.Anno"_s, anno});
    } else {
        // The two filters share group number 1, which makes them alternatives. As separate
        // conditions no row could meet both, since Anno can't be the year and empty at once.
        f.push_back({u"PrevFinGest.Anno"_s, anno, C::Uguale, 1});
        f.push_back({u"PrevFinGest.Anno"_s, {}, C::Vuoto, 1});
    }
}

// The category-level range and the side clauses of the budget prints by category.
void filtriConti(std::vector<FiltroStampa>& f, const OpzioniStampa& o) {
    // The range stops at the category: the chapters of a chosen category are in.
    const StampeBilancio::ContoScelto dal = StampeBilancio::Conto(o, u"ucoPdcFdal"_s),
                                      al = StampeBilancio::Conto(o, u"ucoPdcFAl"_s);
    // Both ends are cut to type, title and category: a start of "U001002003004" compares as
    // "U001002", so the range opens with the whole category and not in the middle of it.
    if (dal.scelto) f.push_back({u"@ChiaveCategoria"_s, dal.chiaveCategoria(), C::DaIn});
    if (al.scelto) f.push_back({u"@ChiaveCategoria"_s, al.chiaveCategoria(), C::FinoA});
    // An unticked box excludes its side. With both ticked no filter is added, and with both
    // unticked neither E nor U accounts remain.
    if (!o.spunta(u"chkEntrate"_s)) f.push_back({u"PianoDeiContiF.Tipo"_s, u"E"_s, C::Diverso});
    if (!o.spunta(u"chkUscite"_s)) f.push_back({u"PianoDeiContiF.Tipo"_s, u"U"_s, C::Diverso});
}

// A picker's code, invalid when nothing is chosen.
QVariant codice(const OpzioniStampa& o, const QString& picker) {
    const QVariant v = o.scelta(picker);
    // Callers test isValid and not the number, because a chosen code of 0 is a valid result.
    if (!v.isValid() || v.toString().trimmed().isEmpty()) return {};
    return v.toLongLong();
}

}  // namespace

// Serves reports 5 and 7 with the same layout and filters. Gestionale changes only the heading and
// the FlCapitolo formula, so a change made elsewhere in this method reaches both prints.
EsitoCostruttore StampaPrevFinDecP(const OpzioniStampa& o, bool Gestionale) {
    const int y = o.Anno;
    const bool movimentati = o.spunta(u"chkMov"_s), cdr = o.spunta(u"chkCdR"_s);
    try {
        LavoroStampa l;
        l.layout = NomiLayout::PrevFinDecP;
        ComposizioneStampa::Emittente(l);
        filtroAnno(l.filtri, y, movimentati);
        filtriConti(l.filtri, o);
        // Starting from 1 leaves out the rows whose CodCdR is 0, which would otherwise form a
        // group without a centre.
        if (cdr) l.filtri.push_back({u"PrevFinGest.CodCdR"_s, 1, C::DaIn});

        auto& s = l.sezioniSoppresse;
        auto& f = l.formule;
        for (const QString& n : {u"GH2"_s, u"GF1a"_s, u"GF2a"_s}) s[n] = !cdr;
        if (!cdr) {
            // Without the split by centre the group key is taken from the Zero column of the chart
            // instead of the centre's code, so rows of different centres are no longer kept apart
            // by it. The printed code becomes empty text.
            f[u"ChiaveCdR"_s] = u"ToText({PianoDeiContiF.Zero}, 0)"_s;
            f[u"CodCdR"_s] = u"\"\""_s;
        }
        // The summaries of the side take its budget rows of the year.
        for (const QString& n : {u"SubreportPrevFinGest"_s, u"SubreportPrevFinGest - 01"_s})
            l.sottoreport[n].filtri = {{u"PrevFinGest.Anno"_s, y, C::Uguale, 1},
                                       {u"PrevFinGest.Anno"_s, {}, C::Vuoto, 1}};
        f[u"Intestazione"_s] =
            Stampe::Letterale(Gestionale ? u"PREVENTIVO FINANZIARIO GESTIONALE PLURIENNALE"_s
                                         : u"PREVENTIVO FINANZIARIO DECISIONALE PLURIENNALE"_s);
        f[u"Anno"_s] = QString::number(y);
        f[u"Periodo"_s] = ComposizioneStampa::Periodo(y);
        f[u"FlCapitolo"_s] = Gestionale ? u"True"_s : u"False"_s;
        // FlTutti is the opposite of the chkMov option and goes with the filter set by filtroAnno:
        // True when accounts without a budget row are admitted too.
        f[u"FlTutti"_s] = movimentati ? u"False"_s : u"True"_s;
        return EsitoCostruttore::Stampa(std::move(l));
    } catch (const std::exception& e) {
        // Whatever step threw, no half-built job leaves the method: the local job is dropped and
        // the caller gets a refusal.
        Fiscali::ErroreComune(e);
        return EsitoCostruttore::Rifiutato();
    }
}

EsitoCostruttore StampaPrevFinDec(const OpzioniStampa& o, ModoCostruttore) {
    const int y = o.Anno;
    const bool movimentati = o.spunta(u"chkMov"_s), cdr = o.spunta(u"chkCdR"_s), upb = o.spunta(u"chkUPB"_s);
    try {
        db::Connection& c = *Globale::Run().cnAzienda;
        // The saving must come first, because the year records are loaded further down to fill the
        // amounts of the print. When it returns false, the print is refused before a job is built.
        if (!ImportiPresunti::Salva(c, o, y)) return EsitoCostruttore::Rifiutato();
        LavoroStampa l;
        l.layout = NomiLayout::PrevFinDec;
        ComposizioneStampa::Emittente(l);
        filtroAnno(l.filtri, y, movimentati);
        filtriConti(l.filtri, o);
        // With both options on, a row needs a centre and a UPB code of at least 1 to be printed.
        if (cdr) l.filtri.push_back({u"PrevFinGest.CodCdR"_s, 1, C::DaIn});
        if (upb) l.filtri.push_back({u"PrevFinGest.CodUPB"_s, 1, C::DaIn});

        auto& s = l.sezioniSoppresse;
        auto& f = l.formule;
        // The two blocks are independent, and both run when neither split is asked. GF5 is shown
        // as soon as one split is missing; with both asked it isn't set here, so the layout's own
        // setting stands. In this map true suppresses a section and false shows it.
        if (!cdr) {
            for (const QString& n : {u"GH2"_s, u"GF2a"_s, u"GF2b"_s, u"GF1b"_s, u"GH5a"_s}) s[n] = true;
            s[u"GF5"_s] = false;
            f[u"ChiaveCdR"_s] = u"ToText({PianoDeiContiF.Zero}, 0)"_s;
            f[u"CodCdR"_s] = u"\"\""_s;
        }
        if (!upb) {
            for (const QString& n : {u"GH4"_s, u"GF4a"_s, u"GF4b"_s, u"GF1a"_s, u"GH5b"_s}) s[n] = true;
            s[u"GF5"_s] = false;
            f[u"ChiaveUPB"_s] = u"ToText({PianoDeiContiF.Zero}, 0)"_s;
            f[u"CodUPB"_s] = u"\"\""_s;
        }
        for (const QString& n : {u"SubreportPrevFinGest"_s, u"SubreportPrevFinGest - 01"_s})
            l.sottoreport[n].filtri = {{u"PrevFinGest.Anno"_s, y, C::Uguale, 1},
                                       {u"PrevFinGest.Anno"_s, {}, C::Vuoto, 1}};
        // A heading replaces the layout's own only when it isn't empty. It goes in as a formula
        // just as it is returned, without passing through Letterale.
        claAbilitazioni abil;
        for (const QString& h : {u"HeadImportoN1"_s, u"HeadCassaN1"_s})
            if (const QString t = abil.BilFinHeading(h); !t.isEmpty()) f[h] = t;
        f[u"Intestazione"_s] = Stampe::Letterale(u"PREVENTIVO FINANZIARIO DECISIONALE"_s);
        f[u"Anno"_s] = QString::number(y);
        f[u"Periodo"_s] = ComposizioneStampa::Periodo(y);
        f[u"FlTutti"_s] = movimentati ? u"False"_s : u"True"_s;
        // The amounts as the records now hold them (a missing year gives 0).
        claEsercizio corrente, precedente;
        // After a failed load the object is replaced by a new one, so nothing a load may have left
        // half filled can reach the print. For a print of 2025 the formulas ending in Prec come
        // from the record of 2024, the others from that of 2025.
        if (precedente.Load(y - 1, &c) != claEsercizio::EsitoLoad::Caricato) precedente = claEsercizio();
        if (corrente.Load(y, &c) != claEsercizio::EsitoLoad::Caricato) corrente = claEsercizio();
        f[u"AvanzoPresuntoPrec"_s] = ComposizioneStampa::ImportoFormula(precedente.AvanzoPresunto);
        f[u"DisavanzoPresuntoPrec"_s] = ComposizioneStampa::ImportoFormula(precedente.DisavanzoPresunto);
        f[u"FondoCassaPresuntoPrec"_s] = ComposizioneStampa::ImportoFormula(precedente.FondoCassaPresunto);
        f[u"AvanzoPresunto"_s] = ComposizioneStampa::ImportoFormula(corrente.AvanzoPresunto);
        f[u"DisavanzoPresunto"_s] = ComposizioneStampa::ImportoFormula(corrente.DisavanzoPresunto);
        f[u"FondoCassaPresunto"_s] = ComposizioneStampa::ImportoFormula(corrente.FondoCassaPresunto);
        return EsitoCostruttore::Stampa(std::move(l));
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
        return EsitoCostruttore::Rifiutato();
    }
}

// Chooses between two layouts. With chkNumVar the variations are selected through their numbered
// headers and the method returns early; otherwise the rows are selected by account, centre, UPB
// and date, with an optional grouping by centre.
EsitoCostruttore StampaPrevFinGestVar(const OpzioniStampa& o, ModoCostruttore) {
    const int y = o.Anno;
    const QVariant upb = codice(o, u"ucoUPBVar"_s), cdr = codice(o, u"ucoCdRVar"_s);
    try {
        LavoroStampa l;
        auto& f = l.formule;
        auto& s = l.sezioniSoppresse;
        if (o.spunta(u"chkNumVar"_s)) {
            // The numbered documents: no account range, no date order.
            l.layout = NomiLayout::PrevFinGestVarNum;
            // Filters on PrevFinGestVar look at the rows of a variation, those on
            // PrevFinGestVarTesta at its header. UPB and centre therefore narrow the rows, while
            // number, date and type choose the documents.
            l.filtri.push_back({u"PrevFinGestVar.Anno"_s, {}, C::NonVuoto});
            l.filtri.push_back({u"PrevFinGestVar.Anno"_s, y});
            l.filtri.push_back({u"PrevFinGestVarTesta.Anno"_s, y});
            if (upb.isValid()) l.filtri.push_back({u"PrevFinGestVar.CodUPB"_s, upb.toInt()});
            if (cdr.isValid()) l.filtri.push_back({u"PrevFinGestVar.CodCdR"_s, cdr.toInt()});
            const QString dalN = o.testo(u"txtNumVarDal"_s).trimmed(),
                          alN = o.testo(u"txtNumVarAl"_s).trimmed();
            // An empty box leaves its side open. A start of 5 with no end selects the documents
            // from number 5 on.
            if (!dalN.isEmpty()) l.filtri.push_back({u"PrevFinGestVarTesta.NumReg"_s, dalN.toInt(), C::DaIn});
            if (!alN.isEmpty()) l.filtri.push_back({u"PrevFinGestVarTesta.NumReg"_s, alN.toInt(), C::FinoA});
            const QDate dal = ComposizioneStampa::DataDaTesto(o.testo(u"txtDataDal_9"_s)),
                        al = ComposizioneStampa::DataDaTesto(o.testo(u"txtDataAl_10"_s));
            if (dal.isValid()) l.filtri.push_back({u"PrevFinGestVarTesta.DataReg"_s, dal, C::DaIn});
            if (al.isValid()) l.filtri.push_back({u"PrevFinGestVarTesta.DataReg"_s, al, C::FinoA});
            const QVariant tipo = codice(o, u"ucoTipVar"_s);
            if (tipo.isValid()) l.filtri.push_back({u"PrevFinGestVarTesta.CodTipVar"_s, tipo.toInt()});
            f[u"Anno"_s] = Stampe::Letterale(u"Anno "_s + QString::number(y));
            return EsitoCostruttore::Stampa(std::move(l));
        }

        l.layout = NomiLayout::PrevFinGestVar;
        l.filtri.push_back({u"PrevFinGestVar.Anno"_s, y});
        const StampeBilancio::ContoScelto dalC = StampeBilancio::Conto(o, u"ucoPdcFdal"_s),
                                          alC = StampeBilancio::Conto(o, u"ucoPdcFAl"_s);
        // Here the whole key is compared, down to the last part, unlike the budget prints, whose
        // range stops at the category. "U001002003004" as the start leaves out "U001002003003".
        if (dalC.scelto) l.filtri.push_back({u"@ChiaveConto"_s, dalC.chiave(), C::DaIn});
        if (alC.scelto) l.filtri.push_back({u"@ChiaveConto"_s, alC.chiave(), C::FinoA});
        // The sections of the centre are shown for the grouping and also for a single chosen
        // centre. PHb is their opposite and shows only when there is neither.
        const bool perCentro = o.spunta(u"chkRaggrCdR"_s) || cdr.isValid();
        for (const QString& n : {u"GH1a"_s, u"GH1b"_s, u"GF1"_s}) s[n] = !perCentro;
        s[u"PHb"_s] = perCentro;
        // Three cases set the group formula and the report footers. Grouping by centre keeps RFa
        // and RFb, a single chosen centre suppresses both and filters on its code, and with
        // neither RFa goes and the group key is the Zero column.
        if (o.spunta(u"chkRaggrCdR"_s)) {
            f[u"CDR"_s] = u" {PrevFinGestVar.CodCdr} "_s;
        } else if (cdr.isValid()) {
            s[u"RFa"_s] = s[u"RFb"_s] = true;
            f[u"CDR"_s] = u"{PrevFinGestVar.CodCdr}"_s;
            l.filtri.push_back({u"PrevFinGestVar.CodCdR"_s, cdr.toInt()});
        } else {
            s[u"RFa"_s] = true;
            f[u"CDR"_s] = u"{PianoDeiContiF.Zero}"_s;
        }
        // By date: the layout's first sort field (the account) becomes a
        // constant and the registration date follows the grouping.
        if (o.spunta(u"optOrdData"_s)) {
            f[u"Ordine"_s] = u"\"\""_s;
            // The field is added only for the order by date; otherwise the list stays empty and
            // the layout sorts by itself.
            l.ordinamento.push_back(u"PrevFinGestVar.DataReg"_s);
        }
        if (upb.isValid()) l.filtri.push_back({u"PrevFinGestVar.CodUPB"_s, upb.toInt()});
        const QDate dal = ComposizioneStampa::DataDaTesto(o.testo(u"txtDataDal_9"_s)),
                    al = ComposizioneStampa::DataDaTesto(o.testo(u"txtDataAl_10"_s));
        // The same two date boxes serve both layouts, but here they limit the DataReg of the row,
        // in the numbered print that of the header.
        if (dal.isValid()) l.filtri.push_back({u"PrevFinGestVar.DataReg"_s, dal, C::DaIn});
        if (al.isValid()) l.filtri.push_back({u"PrevFinGestVar.DataReg"_s, al, C::FinoA});
        f[u"Anno"_s] = Stampe::Letterale(u"Anno "_s + QString::number(y));
        return EsitoCostruttore::Stampa(std::move(l));
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
        return EsitoCostruttore::Rifiutato();
    }
}

void Registra() {
    // StampaPrevFinDecP takes a flag where a builder takes the mode, so a small function adapts it
    // for each number: true for report 5, false for report 7. The mode is not used.
    CostruttoriStampa::Registra(
        5, [](const OpzioniStampa& o, ModoCostruttore) { return StampaPrevFinDecP(o, true); });
    CostruttoriStampa::Registra(
        7, [](const OpzioniStampa& o, ModoCostruttore) { return StampaPrevFinDecP(o, false); });
    CostruttoriStampa::Registra(6, &StampaPrevFinDec);
    CostruttoriStampa::Registra(8, &StampaPrevFinGestVar);
}

}  // namespace StampePreventivo
