/*
 * Loads the centres with the year filter on, unless GestCdR is off and cancello ends Apri early.
 */
#include "charts/ucoCdR.h"

#include "body/claEsercizio.h"

using namespace Qt::StringLiterals;

ucoCdR::ucoCdR(QWidget* parent) : ComboRicerca(u"cmbCdR"_s, TipoCodice::Numero, parent) {
    setObjectName(u"ucoCdR"_s);
}

void ucoCdR::Apri() {
    if (!cancello(Globale::Esercizio().GestCdR)) return;
    protetto([&] { carica(tabella(u"TabCdR"_s, {u"Codice"_s, u"Descrizione"_s}, true)); });
}
