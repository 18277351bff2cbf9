/*
 * Fills the causal combo with the year filter off; Apri enables it first and loads inside
 * protetto.
 */
#include "charts/ucoCausali.h"

using namespace Qt::StringLiterals;

ucoCausali::ucoCausali(QWidget* parent) : ComboRicerca(u"cmbCausali"_s, TipoCodice::Testo, parent) {
    setObjectName(u"ucoCausali"_s);
    setCambioInUscita(true);
}

void ucoCausali::Apri() {
    Enabled(true);
    protetto([&] { carica(tabella(u"TabCausali"_s, {u"Codice"_s, u"Descrizione"_s}, false)); });
}
