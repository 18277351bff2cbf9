#include "reports_general/StampaTabelle.h"

#include "common/report/NomiLayout.h"

using namespace Qt::StringLiterals;

namespace StampeGenerali {

namespace {

// The category group heading: "Categoria: " and the category's description.
const QString kTestoCategoria =
    u"\"Categoria: \" + (if IsNull({TabCategorieCF.Descrizione}) then \"\" else {TabCategorieCF.Descrizione})"_s;

}  // namespace

EsitoCostruttore StampaCliFor(const OpzioniStampa& o, ModoCostruttore) {
    LavoroStampa l;
    l.layout = NomiLayout::CliFor;
    const bool perCategoria = o.spunta(u"optCategoria"_s);
    if (perCategoria) {
        l.formule[u"HeadCodice"_s] = Stampe::Letterale(u"Progressivo"_s);
        l.formule[u"Codice"_s] = u"{CliFor.Progressivo}"_s;
        l.formule[u"Chiave"_s] = u"{CliFor.RagSoc}"_s;
    } else {
        l.sezioniSoppresse[u"GH1"_s] = true;
        l.sezioniSoppresse[u"GF1"_s] = true;
        l.formule[u"Categorie"_s] = Stampe::Letterale(QString());
        l.formule[u"Chiave"_s] = o.spunta(u"optCod"_s) ? u"{CliFor.Codice}"_s : u"{CliFor.RagSoc}"_s;
    }
    const QString categoria = o.scelta(u"ucoCatCF"_s).toString();
    if (!categoria.isEmpty()) {
        l.filtri.push_back({u"CliFor.Categoria"_s, categoria, FiltroStampa::Confronto::Uguale});
        l.sezioniSoppresse[u"GH1"_s] = false;
        l.formule[u"Categorie"_s] = kTestoCategoria;
    }
    l.sezioniSoppresse[u"Db"_s] = !o.spunta(u"chkInfComm"_s);
    l.sezioniSoppresse[u"Dc"_s] = !o.spunta(u"chkStatus"_s);
    l.nuovaPagina[u"Dc"_s] = o.spunta(u"chkUnCliXPag"_s);
    return EsitoCostruttore::Stampa(std::move(l));
}

}  // namespace StampeGenerali
