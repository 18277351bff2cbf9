#include "reports_financial/SituazioniFinanziarie.h"

#include "body/ErroreComune.h"
#include "common/report/NomiLayout.h"
#include "common/run/Seams.h"
#include "reports_financial/ComposizioneStampa.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace SituazioniFinanziarie {

namespace {

using C = FiltroStampa::Confronto;

}  // namespace

EsitoCostruttore StampaBudgetFin(const OpzioniStampa& o, ModoCostruttore) {
    const int y = o.Anno;
    const QVariant cdr = o.scelta(u"ucoCdR"_s);
    const bool scelto = cdr.isValid() && !cdr.toString().trimmed().isEmpty();
    const bool entrate = o.spunta(u"chkEntrateProventi"_s), uscite = o.spunta(u"chkUsciteCosti"_s);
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
        l.filtri.push_back({u"PrevFinGest.Anno"_s, y});
        l.filtri.push_back({u"PrevFinGest.CodCdR"_s, cdr.toInt()});
        if (!entrate) l.filtri.push_back({u"PrevFinGest.Tipo"_s, u"E"_s, C::Diverso});
        if (!uscite) l.filtri.push_back({u"PrevFinGest.Tipo"_s, u"U"_s, C::Diverso});
        const bool voci = o.spunta(u"chkVociCdC"_s);
        auto& s = l.sezioniSoppresse;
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

void Registra() {
    CostruttoriStampa::Registra(41, &StampaBudgetFin);
}

}  // namespace SituazioniFinanziarie
