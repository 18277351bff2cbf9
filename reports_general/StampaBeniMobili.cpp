/*
 * Turns the options of the movable-asset prints into print jobs: layout, filters and formulas.
 * LavoroBeniMobili serves both the inventory and the depreciation list, switching layout, value
 * field and title by its flag. The depreciation list first needs TmpAmmortamenti computed by the
 * contracts service, while the other two prints go straight to the job.
 */
#include "reports_general/StampaBeniMobili.h"

#include "common/report/NomiLayout.h"
#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/values/Amount.h"

using namespace Qt::StringLiterals;

namespace StampeGenerali {

LavoroStampa LavoroBeniMobili(const OpzioniStampa& o, bool ammortamenti) {
    using C = FiltroStampa::Confronto;
    LavoroStampa l;
    l.layout = ammortamenti ? NomiLayout::Ammortamenti : NomiLayout::InvBeniMobili;
    // Filters without a group number must all hold; those sharing a number are alternatives.
    l.filtri.push_back({u"BeniMobili.DataAcq"_s, QDate(o.Anno, 12, 31), C::FinoA});
    const QString categoria = o.scelta(u"cmbBeniMobili"_s).toString();
    if (!categoria.isEmpty()) {
        l.filtri.push_back({u"BeniMobili.Categoria"_s, categoria, C::Uguale});
        if (!ammortamenti) l.sezioniSoppresse[u"RF"_s] = true;
    }
    const QString ubicazione = o.testo(u"txtUbicazione"_s);
    if (!ubicazione.isEmpty()) l.filtri.push_back({u"BeniMobili.Ubicazione"_s, ubicazione, C::Come});
    if (!o.spunta(u"chkComodato"_s)) l.filtri.push_back({u"BeniMobili.FlComodato"_s, false, C::Uguale});
    if (o.spunta(u"chkNoBeniScaricati"_s)) {
        // Not (value 0 and discharged before the year): any of the three holds.
        if (ammortamenti)
            l.filtri.push_back({u"TmpAmmortamenti.Valore"_s, Amount(), C::Diverso, 1});
        else
            l.filtri.push_back({u"@Valore"_s, Amount(), C::Diverso, 1});
        l.filtri.push_back({u"BeniMobili.DataSca"_s, {}, C::Vuoto, 1});
        // For 2024, an asset of value 0 discharged in May 2023 fails all three conditions and is
        // left out; one discharged in February 2024 passes through this one.
        l.filtri.push_back({u"BeniMobili.DataSca"_s, QDate(o.Anno, 1, 1), C::DaIn, 1});
    }
    QString titolo = (ammortamenti ? u"ELENCO AMMORTAMENTI ANNO "_s : u"INVENTARIO BENI MOBILI ANNO "_s) +
                     QString::number(o.Anno);
    if (!ubicazione.isEmpty()) titolo += u" - Ubicazione: "_s + ubicazione;
    // The heading is a report formula, so the text, which may hold a typed location, has to be
    // passed as a literal.
    l.formule[u"Intestazione"_s] = Stampe::Letterale(titolo);
    return l;
}

EsitoCostruttore StampaAmmortamenti(const OpzioniStampa& o, ModoCostruttore) {
    // The service may be absent; the print is then refused with a warning.
    ServiziContratti* contratti = Servizi::di<ServiziContratti>();
    if (!contratti) {
        Seams::prompt().warning(u"Stampa Ammortamenti: funzione non disponibile in questa versione."_s);
        return EsitoCostruttore::Rifiutato();
    }
    // Must come before the job is handed over, because the layout reads the table this call fills.
    // A failed computation refuses the print.
    if (!contratti->ElaboraAmmortamenti(o.Anno)) return EsitoCostruttore::Rifiutato();
    LavoroStampa l = LavoroBeniMobili(o, true);
    l.formule[u"AnnoStampa"_s] = QString::number(o.Anno);
    l.tabelle = kAmmortamenti;
    return EsitoCostruttore::Stampa(std::move(l));
}

LavoroStampa LavoroCategorieBeniMobili() {
    LavoroStampa l;
    l.layout = NomiLayout::BeniMobili;
    return l;
}

EsitoCostruttore StampaInvBeniMobili(const OpzioniStampa& o, ModoCostruttore) {
    LavoroStampa l = LavoroBeniMobili(o, false);
    // The value counts the loads and discharges dated up to the working year.
    l.formule[u"AnnoStampa"_s] = QString::number(o.Anno);
    return EsitoCostruttore::Stampa(std::move(l));
}

EsitoCostruttore StampaBeniMobili(const OpzioniStampa&, ModoCostruttore) {
    return EsitoCostruttore::Stampa(LavoroCategorieBeniMobili());
}

}  // namespace StampeGenerali
