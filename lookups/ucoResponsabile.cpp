/*
 * Lists TabResponsabili through the base class; the single-row choice is switched on in the
 * constructor, before Apri can load anything.
 */
#include "lookups/ucoResponsabile.h"

using namespace Qt::StringLiterals;

ucoResponsabile::ucoResponsabile(QWidget* parent)
    : ComboRicerca(u"cmbResponsabile"_s, TipoCodice::Numero, parent) {
    setObjectName(u"ucoResponsabile"_s);
    setUnicaRigaScelta(true);
}

void ucoResponsabile::Apri() {
    protetto([&] { carica(tabella(u"TabResponsabili"_s, {u"Codice"_s, u"Descrizione"_s}, true)); });
}
