/*
 * Chooses between two reports by the option buttons. The first is the members' book at a date,
 * selected from the CliFor records by filters alone; the other has ElaboraContributi prepare the
 * contributions for the years dal to al before the job is described, and stops if that fails. The
 * title, the Chiave formula and the body's name are worked out once for both.
 */
#include "reports_general/StampaLibroSoci.h"

#include "body/claEnte.h"
#include "common/report/NomiLayout.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Dates.h"
#include "reports_general/Contributi.h"

using namespace Qt::StringLiterals;

namespace StampeGenerali {

EsitoCostruttore StampaLibroSoci(const OpzioniStampa& o, ModoCostruttore) {
    using C = FiltroStampa::Confronto;
    const int dal = o.testo(u"txtAnnoSoci_0"_s).toInt(), al = o.testo(u"txtAnnoSoci_1"_s).toInt();
    LavoroStampa l;
    l.titolo = o.didascalia;
    const QString chiave = o.spunta(u"chkQualifica"_s) ? u"{CliFor.CodSocio}"_s : u"\"\""_s;
    const QString ente = Globale::Ente().RagSoc;
    if (o.spunta(u"optSoci_0"_s)) {
        const auto data = Date::parse(o.testo(u"ucoDataSoci"_s).trimmed());
        if (!data || !data->isValid()) {
            Seams::prompt().error(u"Occorre indicare una data di riferimento!"_s);
            return EsitoCostruttore::Rifiutato();
        }
        // Registered on or before the date, not cancelled on or before it.
        l.layout = NomiLayout::LibroSoci;
        l.filtri.push_back({u"CliFor.CodSocio"_s, {}, C::NonVuoto});
        l.filtri.push_back({u"CliFor.DataIscrizione"_s, *data, C::FinoA});
        // The two filters of group 1 are alternatives: no cancellation date, or one from the next
        // day on. With 31/12/2023 as the reference date, a member cancelled that day is left out
        // and one cancelled on 01/01/2024 is kept.
        l.filtri.push_back({u"CliFor.DataCancellazione"_s, {}, C::Vuoto, 1});
        l.filtri.push_back({u"CliFor.DataCancellazione"_s, data->addDays(1), C::DaIn, 1});
        l.formule[u"Intestazione"_s] =
            Stampe::Letterale(ente + u" - LIBRO SOCI AL "_s + data->toString(u"dd/MM/yyyy"_s));
        l.formule[u"Anno"_s] = QString::number(al);
        l.formule[u"Chiave"_s] = chiave;
        return EsitoCostruttore::Stampa(std::move(l));
    }
    // With neither option on, both flags stay false and the list is that of the contributions
    // collected, so optSoci_1 need not be read.
    const bool dovuti = o.spunta(u"optSoci_2"_s), entrambi = o.spunta(u"optSoci_3"_s);
    const QString anni = dal != al
                             ? u" PER GLI ANNI "_s + QString::number(dal) + u" - "_s + QString::number(al)
                             : u" PER L'ANNO "_s + QString::number(al);
    AnniContributi a;
    a.dal = dal;
    a.al = al;
    a.annoCorrente = o.Anno;
    a.soloNonCancellati = dovuti;
    a.conAnniNonVersati = dovuti || entrambi;
    if (!ElaboraContributi(*Globale::Run().cnAzienda, a)) return EsitoCostruttore::Rifiutato();
    l.layout = NomiLayout::ContributiSoci;
    l.formule[u"Chiave"_s] = chiave;
    const QString elenco = dovuti     ? u"SOCI MOROSI"_s
                           : entrambi ? u"CONTRIBUTI VERSATI E DA VERSARE"_s
                                      : u"CONTRIBUTI VERSATI"_s;
    const QString intestazione = u"ESERCIZIO "_s + QString::number(o.Anno) + u" - "_s + elenco + anni;
    // The other two lists print without this filter.
    if (dovuti) l.filtri.push_back({u"@Dovuto"_s, 1});
    l.formule[u"Intestazione"_s] = Stampe::Letterale(ente + u" - "_s + intestazione);
    return EsitoCostruttore::Stampa(std::move(l));
}

}  // namespace StampeGenerali
