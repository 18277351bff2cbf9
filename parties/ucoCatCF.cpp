/*
 * Fills the category combo from TabCategorieCF, sorted by description or by code according to
 * FlGestFendri; the hint for an empty list comes last, once the rows have been loaded.
 */
#include "parties/ucoCatCF.h"

#include "body/claEnte.h"
#include "common/run/DoveSiImposta.h"
#include "common/widgets/ListaVuota.h"

using namespace Qt::StringLiterals;

ucoCatCF::ucoCatCF(QWidget* parent) : ComboRicerca(u"cmbCatCF"_s, TipoCodice::Testo, parent) {
    setObjectName(u"ucoCatCF"_s);
}

void ucoCatCF::Apri() {
    (void)protetto([this] {
        Lista l;
        l.sql = u"SELECT Codice, Descrizione FROM TabCategorieCF ORDER BY "_s +
                (Globale::Ente().FlGestFendri ? u"Descrizione"_s : u"Codice"_s);
        l.colonne = {u"Codice"_s, u"Descrizione"_s};
        carica(l);
    });
    Globale::DiceSeVuota(combo(), DoveSiImposta::CategorieAnagrafiche());
}
