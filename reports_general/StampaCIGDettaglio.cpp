/*
 * Turns the options of the contract register into a print job without running a query or refusing.
 * A filled option adds a filter or a formula, while an empty date or a party of 0 adds no filter
 * and leaves the register open on that side.
 */
#include "reports_general/StampaCIGDettaglio.h"

#include "common/report/NomiLayout.h"
#include "reports_financial/ComposizioneStampa.h"

using namespace Qt::StringLiterals;

namespace StampeGenerali {

EsitoCostruttore StampaCIGDettaglio(const OpzioniStampa& o, ModoCostruttore) {
    using C = FiltroStampa::Confronto;
    LavoroStampa l;
    l.layout = NomiLayout::CIGDettaglio;
    l.titolo = o.didascalia;
    const QDate dal = ComposizioneStampa::DataDaTesto(o.testo(u"ucoDataFinDal"_s));
    const QDate al = ComposizioneStampa::DataDaTesto(o.testo(u"ucoDataFinAl"_s));
    if (dal.isValid()) l.filtri.push_back({u"ContrattiCIG.DataCon"_s, dal, C::DaIn});
    if (al.isValid()) l.filtri.push_back({u"ContrattiCIG.DataCon"_s, al, C::FinoA});
    if (const int cliFor = o.scelta(u"ucoCliForFin"_s).toInt(); cliFor != 0)
        l.filtri.push_back({u"ContrattiCIG.CliFor"_s, cliFor});
    const bool dettaglio = o.spunta(u"chkDettCIG"_s);
    // The year restriction counts only while the detail is on: optDettCIG_1 left selected with
    // chkDettCIG off changes nothing.
    if (dettaglio && o.spunta(u"optDettCIG_1"_s)) {
        // Orders of the fiscal year only, of either kind.
        l.filtri.push_back({u"@AnnoMandato"_s, o.Anno, C::Uguale, 1});
        l.filtri.push_back({u"@AnnoReversale"_s, o.Anno, C::Uguale, 1});
        l.formule[u"AnnoMR"_s] = QString::number(o.Anno);
    }
    if (o.spunta(u"chkOpenCIG"_s)) l.filtri.push_back({u"ContrattiCIG.FlChiuso"_s, false});
    // Both switches are written in either state, as the text True or False, so neither formula is
    // left unset.
    l.formule[u"flDettaglio"_s] = dettaglio ? u"True"_s : u"False"_s;
    l.formule[u"flDURC"_s] = o.spunta(u"chkDURC"_s) ? u"True"_s : u"False"_s;
    return EsitoCostruttore::Stampa(std::move(l));
}

}  // namespace StampeGenerali
