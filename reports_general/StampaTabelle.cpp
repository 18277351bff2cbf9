/*
 * Prepares the prints of the master tables, each as a LavoroStampa made of a layout name plus
 * formulas, hidden sections and filters. No builder here writes data; the options only shape what
 * the layout shows. Account and centre ranges go through intervalloCodici, which filters on a key
 * formula of the layout instead of a table field. Two builders fix their layout path through
 * PercorsoSenzaVariante and refuse the print when it comes back empty.
 */
#include "reports_general/StampaTabelle.h"

#include "body/claEnte.h"
#include "common/report/NomiLayout.h"
#include "common/report/Report.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace StampeGenerali {

namespace {

// The category group heading: "Categoria: " and the category's description.
const QString kTestoCategoria =
    u"\"Categoria: \" + (if IsNull({TabCategorieCF.Descrizione}) then \"\" else {TabCategorieCF.Descrizione})"_s;

// A code range on a key formula of the layout: a bound not chosen adds nothing.
void intervalloCodici(const OpzioniStampa& o, const QString& dal, const QString& al, const QString& chiave,
                      LavoroStampa& l) {
    // The keys are texts of fixed width, so comparing them as text follows the order of the codes:
    // "010203" comes before "010301". Either bound may be given alone.
    const QString da = o.scelta(dal).toString(), a = o.scelta(al).toString();
    if (!da.isEmpty()) l.filtri.push_back({chiave, da, FiltroStampa::Confronto::DaIn});
    if (!a.isEmpty()) l.filtri.push_back({chiave, a, FiltroStampa::Confronto::FinoA});
}

}  // namespace

// Looks in the report folder first and in the program's folder second, so a file in the report
// folder wins over the shipped one of the same name.
QString PercorsoSenzaVariante(const QString& nomeBase) {
    const QString ext = QString::fromLatin1(Globale::kEstensioneLayout);
    QString cartella = Globale::Run().CartellaReport;
    // The slash is added only to a folder that is set. On an empty one it would turn the name into
    // a path from the root.
    if (!cartella.isEmpty() && !cartella.endsWith(u'/')) cartella += u'/';
    // With no report folder configured the first lookup is skipped, so a file in the current
    // directory is not picked up by chance.
    if (!cartella.isEmpty() && QFileInfo(cartella + nomeBase + ext).isFile())
        return cartella + nomeBase + ext;
    const QString programma = QString::fromLatin1(Globale::kCartellaFileProgramma) + nomeBase + ext;
    if (QFileInfo(programma).isFile()) return programma;
    Seams::prompt().message(u"Attenzione, report non trovato ("_s + cartella + nomeBase + ext + u')',
                            Buttons::Ok, Icon::Critical);
    // The empty path is the failure signal. The user has already been told, so callers refuse
    // without a second message.
    return {};
}

// The three orders are optCategoria, optCod and, when neither is set, the name. A chosen category
// then adjusts the sections, so that block must stay after the order has been settled.
EsitoCostruttore StampaCliFor(const OpzioniStampa& o, ModoCostruttore) {
    LavoroStampa l;
    l.layout = NomiLayout::CliFor;
    const bool perCategoria = o.spunta(u"optCategoria"_s);
    if (perCategoria) {
        // By category, the code column shows the party's Progressivo under its own heading, and
        // names order the parties.
        l.formule[u"HeadCodice"_s] = Stampe::Letterale(u"Progressivo"_s);
        l.formule[u"Codice"_s] = u"{CliFor.Progressivo}"_s;
        l.formule[u"Chiave"_s] = u"{CliFor.RagSoc}"_s;
    } else {
        // Without the category order there is one plain list, so the group's header and footer are
        // hidden and its heading text is emptied.
        l.sezioniSoppresse[u"GH1"_s] = true;
        l.sezioniSoppresse[u"GF1"_s] = true;
        l.formule[u"Categorie"_s] = Stampe::Letterale(QString());
        l.formule[u"Chiave"_s] = o.spunta(u"optCod"_s) ? u"{CliFor.Codice}"_s : u"{CliFor.RagSoc}"_s;
    }
    const QString categoria = o.scelta(u"ucoCatCF"_s).toString();
    if (!categoria.isEmpty()) {
        l.filtri.push_back({u"CliFor.Categoria"_s, categoria, FiltroStampa::Confronto::Uguale});
        // Overrides the branch above: a single category brings its heading back even in a list by
        // code or name. The footer GF1 stays hidden there.
        l.sezioniSoppresse[u"GH1"_s] = false;
        l.formule[u"Categorie"_s] = kTestoCategoria;
    }
    l.sezioniSoppresse[u"Db"_s] = !o.spunta(u"chkInfComm"_s);
    l.sezioniSoppresse[u"Dc"_s] = !o.spunta(u"chkStatus"_s);
    l.nuovaPagina[u"Dc"_s] = o.spunta(u"chkUnCliXPag"_s);
    return EsitoCostruttore::Stampa(std::move(l));
}

EsitoCostruttore StampaTabPag(const OpzioniStampa& o, ModoCostruttore) {
    LavoroStampa l;
    l.layout = NomiLayout::TabPag;
    // The explicit path is what keeps the entity's variant out; the layout name is still set
    // beside it.
    l.percorso = PercorsoSenzaVariante(NomiLayout::TabPag);
    if (l.percorso.isEmpty()) return EsitoCostruttore::Rifiutato();
    const bool perDescrizione = o.spunta(u"optDesPag"_s);
    // The formula and the sort field come from the same flag and must agree: 'D' with the
    // description, 'C' with the code.
    l.formule[u"CodOrd"_s] = perDescrizione ? u"'D'"_s : u"'C'"_s;
    l.ordinamento.push_back(perDescrizione ? u"TabPag.Descrizione"_s : u"TabPag.Codice"_s);
    const bool info = o.spunta(u"chkInfPag"_s);
    // The three sections make up the detail view and are switched together, so that no heading
    // stays without its rows.
    for (const QString& s : {u"GH2"_s, u"D"_s, u"PHb"_s}) l.sezioniSoppresse[s] = !info;
    return EsitoCostruttore::Stampa(std::move(l));
}

// The options are ignored; the only possible refusal is a missing layout file.
EsitoCostruttore StampaTabIvaCod(const OpzioniStampa&, ModoCostruttore) {
    LavoroStampa l;
    l.layout = NomiLayout::TabIvaCod;
    l.percorso = PercorsoSenzaVariante(NomiLayout::TabIvaCod);
    if (l.percorso.isEmpty()) return EsitoCostruttore::Rifiutato();
    return EsitoCostruttore::Stampa(std::move(l));
}

EsitoCostruttore StampaCausaliContabili(const OpzioniStampa&, ModoCostruttore) {
    LavoroStampa l;
    l.layout = NomiLayout::CausaliContabili;
    return EsitoCostruttore::Stampa(std::move(l));
}

// The range picks accounts by key, while the year is passed only as a formula: no filter on it is
// set here.
EsitoCostruttore StampaPdcEP(const OpzioniStampa& o, ModoCostruttore) {
    LavoroStampa l;
    l.layout = NomiLayout::PdcEP;
    intervalloCodici(o, u"ucoPdcEPdal"_s, u"ucoPdcEPAl"_s, u"@ChiaveConto"_s, l);
    l.formule[u"Anno"_s] = QString::number(o.Anno);
    l.formule[u"FlDettagli"_s] = o.spunta(u"chkDettagli"_s) ? u"True"_s : u"False"_s;
    l.formule[u"Intestazione"_s] = Stampe::Letterale(Globale::Ente().RagSoc);
    return EsitoCostruttore::Stampa(std::move(l));
}

EsitoCostruttore StampaCdc(const OpzioniStampa& o, ModoCostruttore) {
    LavoroStampa l;
    l.layout = NomiLayout::Cdc;
    intervalloCodici(o, u"ucoCdCTabDa"_s, u"ucoCdCTabA"_s, u"@ChiaveCdC"_s, l);
    l.formule[u"Intestazione"_s] = Stampe::Letterale(Globale::Ente().RagSoc);
    l.formule[u"Periodo"_s] = Stampe::Letterale(u"Anno "_s + QString::number(o.Anno));
    return EsitoCostruttore::Stampa(std::move(l));
}

// Same range helper as the economic chart but with the financial pickers. The details are hidden
// by section here, not by a FlDettagli formula.
EsitoCostruttore StampaPdcF(const OpzioniStampa& o, ModoCostruttore) {
    LavoroStampa l;
    l.layout = NomiLayout::PdcF;
    intervalloCodici(o, u"ucoPdcFdal"_s, u"ucoPdcFAl"_s, u"@ChiaveConto"_s, l);
    const bool dettagli = o.spunta(u"chkDettagliFin"_s);
    l.sezioniSoppresse[u"GH1b"_s] = !dettagli;
    l.sezioniSoppresse[u"Db"_s] = !dettagli;
    l.formule[u"Intestazione"_s] = Stampe::Letterale(Globale::Ente().RagSoc);
    return EsitoCostruttore::Stampa(std::move(l));
}

EsitoCostruttore StampaPrestazioni(const OpzioniStampa& o, ModoCostruttore) {
    LavoroStampa l;
    l.layout = NomiLayout::Prestazioni;
    // Only the reduced print is spelled out. With the details requested nothing is set, and the
    // layout keeps its own sections and its own FlDettagli.
    if (!o.spunta(u"chkDettagliTabelle"_s)) {
        l.sezioniSoppresse[u"Db"_s] = l.sezioniSoppresse[u"Dc"_s] = true;
        l.formule[u"FlDettagli"_s] = u"False"_s;
    }
    // The economic-only edition keeps no financial accounts nor centres.
    if (Globale::Run().FlCoGe) l.formule[u"HeadPdCF"_s] = l.formule[u"HeadCdR"_s] = u"\"\""_s;
    return EsitoCostruttore::Stampa(std::move(l));
}

EsitoCostruttore StampaDelibere(const OpzioniStampa&, ModoCostruttore) {
    LavoroStampa l;
    l.layout = NomiLayout::Delibere;
    return EsitoCostruttore::Stampa(std::move(l));
}

}  // namespace StampeGenerali
