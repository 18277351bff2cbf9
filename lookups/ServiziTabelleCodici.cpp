#include "lookups/ServiziTabelleCodici.h"

#include "common/run/Seams.h"
#include "lookups/claTabCods.h"

using namespace Qt::StringLiterals;

QVector<VoceCodice> ServiziTabelleCodici::TabelleCodici(const QString& tabella, bool tutte) {
    claTabCods righe;
    righe.Load(tabella, tutte);
    QVector<VoceCodice> voci;
    voci.reserve(righe.Count());
    for (const auto& r : righe)
        voci.push_back(
            {r->Codice, r->Descrizione, righe.CodiceDefault != 0 && r->Codice == righe.CodiceDefault});
    return voci;
}

bool ServiziTabelleCodici::CtrlTabellaSincro(const QString&, bool) {
    return false;
}

void ServiziTabelleCodici::SincronizzaTabella(const QString&) {}

void ServiziTabelleCodici::SincronizzaMovimenti() {
    Seams::prompt().warning(
        u"Sincronizzazione dei movimenti: funzione non disponibile in questa versione."_s);
}
