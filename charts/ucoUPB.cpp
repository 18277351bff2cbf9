/*
 * Passes the working year's GestUPB switch to the gate, and loads codes and descriptions from
 * TabUPB only past it.
 */
#include "charts/ucoUPB.h"

#include "body/claEsercizio.h"

using namespace Qt::StringLiterals;

ucoUPB::ucoUPB(QWidget* parent) : ComboRicerca(u"cmbUPB"_s, TipoCodice::Numero, parent) {
    setObjectName(u"ucoUPB"_s);
}

void ucoUPB::Apri() {
    if (!cancello(Globale::Esercizio().GestUPB)) return;
    protetto([&] { carica(tabella(u"TabUPB"_s, {u"Codice"_s, u"Descrizione"_s}, true)); });
}
