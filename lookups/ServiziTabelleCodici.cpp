#include "lookups/ServiziTabelleCodici.h"

#include "lookups/claSincro.h"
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

bool ServiziTabelleCodici::CtrlTabellaSincro(const QString& tabella, int tipo) {
    return claSincro::Istanza().CtrlTabellaSincro(tabella, tipo);
}

void ServiziTabelleCodici::SincronizzaTabella(const QString& tabella, const QVariant& codice) {
    (void)claSincro::Istanza().SincronizzaTabella(tabella, codice);
}

void ServiziTabelleCodici::SincronizzaMovimenti() {
    claSincro::Istanza().SincronizzaMovimenti();
}
