/*
 * Lists the rows of Aziende read through the catalogue connection cnDitte, leaving out the code in
 * AziendaCorrente. That connection must already be open, or Apri throws before building the list.
 */
#include "lookups/ucoEnti.h"

#include "common/run/Errors.h"
#include "common/run/RunState.h"

using namespace Qt::StringLiterals;

ucoEnti::ucoEnti(QWidget* parent) : ComboRicerca(u"cmbCatCF"_s, TipoCodice::Testo, parent) {
    setObjectName(u"ucoEnti"_s);
}

void ucoEnti::Apri() {
    RunState& r = Globale::Run();
    if (!r.cnDitte) throw InfrastructureError(u"Catalogo degli enti non aperto"_s);
    Lista l;
    l.colonne = {u"Codice"_s, u"Descrizione"_s};
    l.sql = u"SELECT Codice, Descrizione FROM Aziende WHERE Codice <> ? ORDER BY Codice"_s;
    l.binds = {r.AziendaCorrente};
    carica(l, r.cnDitte.get());
}
