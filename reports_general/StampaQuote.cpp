/*
 * Builds the two members' fee jobs from a common base. quote sets the layout, the tables, the
 * filters on members and year and the end date, with its residue flag telling the fees of the year
 * from those carried over. StampaQuote and StampaQuoteResidue then add the account filter, through
 * conto, and choose which sections to hide.
 */
#include "reports_general/StampaQuote.h"

#include "common/report/NomiLayout.h"
#include "reports_financial/ComposizioneStampa.h"

using namespace Qt::StringLiterals;

namespace StampeGenerali {

namespace {

using C = FiltroStampa::Confronto;

// The account chosen in a picker, its five-part key, empty when none.
QString conto(const OpzioniStampa& o, const QString& nome) {
    const QString k = o.scelta(nome).toString();
    // A key counts when it has 13 characters and a non-zero number in the second to fourth:
    // E001002003004 is kept, while one that begins E000 gives an empty string, which the callers
    // read as no choice.
    return k.size() == 13 && k.mid(1, 3).toInt() != 0 ? k : QString();
}

// The fees of the members of the year (residual or not), up to the end date.
LavoroStampa quote(const OpzioniStampa& o, const QString& layout, bool residue) {
    LavoroStampa l;
    l.layout = layout;
    l.tabelle = residue ? kQuoteResidue : kQuote;
    // The four flags share group 1, so one of them is enough to select a member.
    for (const QString& flag : {u"CliFor.FlOrdine"_s, u"CliFor.FlIscrittoAlbo"_s,
                                u"CliFor.FlIscrittoElenco"_s, u"CliFor.FlIscrittoPraticanti"_s})
        l.filtri.push_back({flag, true, C::Uguale, 1});
    l.filtri.push_back({u"Accertamenti.FlResiduo"_s, residue});
    l.filtri.push_back({u"Accertamenti.Anno"_s, o.Anno});
    const QDate al = ComposizioneStampa::DataDaTesto(o.testo(u"txtDataAl_0"_s));
    if (al.isValid()) l.filtri.push_back({u"AccertamentiRighe.DataAcc"_s, al, C::FinoA});
    l.formule[u"Periodo"_s] = ComposizioneStampa::Periodo(o.Anno);
    l.titolo = o.didascalia;
    return l;
}

}  // namespace

EsitoCostruttore StampaQuote(const OpzioniStampa& o, ModoCostruttore) {
    LavoroStampa l = quote(o, NomiLayout::Quote, false);
    if (o.spunta(u"chkDettagliFin"_s))
        l.sezioniSoppresse[u"GF2a"_s] = true;
    else
        l.sezioniSoppresse[u"D"_s] = l.sezioniSoppresse[u"GF2b"_s] = true;
    const QString principale = conto(o, u"ucoPdcFdal"_s), secondario = conto(o, u"ucoPdcFAl"_s);
    if (!principale.isEmpty() && !secondario.isEmpty()) {
        // Fees on either account.
        l.filtri.push_back({u"@ChiaveConto"_s, principale, C::Uguale, 2});
        l.filtri.push_back({u"@ChiaveConto"_s, secondario, C::Uguale, 2});
        l.formule[u"IscrittiTotale"_s] = u"0"_s;
    } else if (!principale.isEmpty() || !secondario.isEmpty()) {
        l.filtri.push_back({u"@ChiaveConto"_s, principale.isEmpty() ? secondario : principale});
    }
    // Every subreport takes the same selection.
    l.sottoreportFiltrati.push_back(u"RiepilogoConti"_s);
    return EsitoCostruttore::Stampa(std::move(l));
}

EsitoCostruttore StampaQuoteResidue(const OpzioniStampa& o, ModoCostruttore) {
    LavoroStampa l = quote(o, NomiLayout::QuoteResidue, true);
    auto& s = l.sezioniSoppresse;
    if (o.spunta(u"chkAnno"_s)) {
        // GF2b is suppressed here and shown again below when the details are off, so the two steps
        // must keep this order.
        s[u"GF2c"_s] = s[u"GF2b"_s] = s[u"PHb"_s] = true;
        if (!o.spunta(u"chkDettagliFin"_s)) {
            s[u"GF2a"_s] = s[u"D"_s] = true;
            s[u"GF2b"_s] = false;
        }
    } else {
        // Without the split by year chkDettagliFin has no effect, and the constant
        // AnnoDiFormazione stops the years of origin from being told apart.
        s[u"GF2b"_s] = s[u"GF2a"_s] = s[u"D"_s] = s[u"PHa"_s] = true;
        l.formule[u"AnnoDiFormazione"_s] = u"\"\""_s;
    }
    if (const QString k = conto(o, u"ucoPdcFdal"_s); !k.isEmpty()) l.filtri.push_back({u"@ChiaveConto"_s, k});
    return EsitoCostruttore::Stampa(std::move(l));
}

}  // namespace StampeGenerali
