/*
 * Describes the cost-centre ledger job through filters and formulas alone, with no work table and
 * no refusal. The year and a non-zero CodCdC2 are required in each run; the other choices add a
 * filter just when they are filled in.
 */
#include "reports_general/StampaPartitariCdC.h"

#include "body/claEsercizio.h"
#include "common/report/NomiLayout.h"
#include "common/run/RunState.h"
#include "reports_financial/ComposizioneStampa.h"

using namespace Qt::StringLiterals;

namespace StampeGenerali {

EsitoCostruttore StampaPartitariCdC(const OpzioniStampa& o, ModoCostruttore) {
    using C = FiltroStampa::Confronto;
    LavoroStampa l;
    l.layout = NomiLayout::PartitariCdC;
    l.filtri.push_back({u"PrimaNotaCdC.Anno"_s, o.Anno, C::Uguale});
    l.filtri.push_back({u"PrimaNotaCdC.CodCdC2"_s, 0, C::Diverso});
    // Each end is tested by itself, so a range may stay open on either side.
    const auto intervallo = [&](const QString& campo, const QString& da, const QString& a) {
        if (const QString k = o.scelta(da).toString(); !k.isEmpty()) l.filtri.push_back({campo, k, C::DaIn});
        if (const QString k = o.scelta(a).toString(); !k.isEmpty()) l.filtri.push_back({campo, k, C::FinoA});
    };
    intervallo(u"@ChiaveCdC"_s, u"ucoCdCDa"_s, u"ucoCdCA"_s);
    // The code is padded with zeros to three digits to match the text of @CdR: 7 is compared as
    // 007.
    if (const QVariant cdr = o.scelta(u"ucoCdRParti"_s); cdr.isValid())
        l.filtri.push_back({u"@CdR"_s, QString::number(cdr.toInt()).rightJustified(3, u'0'), C::Uguale});
    intervallo(u"@ChiaveConto"_s, u"ucoPdcEPdal"_s, u"ucoPdcEPAl"_s);
    if (const QDate d = ComposizioneStampa::DataDaTesto(o.testo(u"ucoDataCdCDa"_s)); d.isValid())
        l.filtri.push_back({u"PrimaNotaTesta.DataReg"_s, d, C::DaIn});
    if (const QDate d = ComposizioneStampa::DataDaTesto(o.testo(u"ucoDataCdCA"_s)); d.isValid())
        l.filtri.push_back({u"PrimaNotaTesta.DataReg"_s, d, C::FinoA});
    if (!Globale::Esercizio().GestCdR) l.formule[u"HeadCdR"_s] = Stampe::Letterale({});
    l.sottoreportFiltrati.push_back(u"RiepilogoPdcEP"_s);
    return EsitoCostruttore::Stampa(std::move(l));
}

}  // namespace StampeGenerali
