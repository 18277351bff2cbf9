/*
 * Offers two fixed choices with text codes, built in memory without any query; the list is filled
 * when Apri runs.
 */
#include "lookups/ucoCodTipoDoc.h"

using namespace Qt::StringLiterals;

ucoCodTipoDoc::ucoCodTipoDoc(QWidget* parent) : ComboRicerca(u"cmbCod"_s, TipoCodice::Testo, parent) {
    setObjectName(u"ucoCodTipoDoc"_s);
}

void ucoCodTipoDoc::Apri() {
    Lista l;
    l.colonne = {u"Codice"_s, u"Descrizione"_s};
    caricaRighe(l, {{u"IB"_s, u"Fattura intra-UE di beni"_s}, {u"IS"_s, u"Fattura intra-UE di servizi"_s}});
}
