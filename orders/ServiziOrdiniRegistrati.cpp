#include "orders/ServiziOrdiniRegistrati.h"

#include "common/run/Seams.h"
#include "orders/claOrdine.h"

#include <memory>

using namespace Qt::StringLiterals;

std::optional<Amount> ServiziOrdiniRegistrati::TotaleMandato(int Anno, int Serie, int NumReg, bool Aggiorna) {
    return claMandato().Totale(Anno, Serie, NumReg, Aggiorna);
}

std::optional<Amount> ServiziOrdiniRegistrati::TotaleReversale(int Anno, int Serie, int NumReg,
                                                               bool Aggiorna) {
    return claReversale().Totale(Anno, Serie, NumReg, Aggiorna);
}

void ServiziOrdiniRegistrati::ApriMandato(int, int) {
    Seams::prompt().warning(u"Apertura del mandato: funzione non disponibile in questa versione."_s);
}

void ServiziOrdiniRegistrati::ApriReversale(int, int) {
    Seams::prompt().warning(u"Apertura della reversale: funzione non disponibile in questa versione."_s);
}

void RegistraServiziOrdini() {
    Servizi::registra<ServiziOrdini>(std::make_shared<ServiziOrdiniRegistrati>());
}
