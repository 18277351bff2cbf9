#include "ledgers/ServiziBilanciEP.h"

#include "common/run/Seams.h"
#include "ledgers/claGestEP.h"

using namespace Qt::StringLiterals;

namespace {

void nonDisponibile(const QString& cosa) {
    Seams::prompt().warning(cosa + u": funzione non disponibile in questa versione."_s);
}

QString testo(const QDate& d) {
    return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : QString();
}

}  // namespace

void ServiziBilanciEP::ElaboraPrimaNotaRighe() {
    nonDisponibile(u"Raggruppamento delle righe"_s);
}
void ServiziBilanciEP::RielaboraAnagrafichePN() {
    nonDisponibile(u"Rielaborazione delle anagrafiche"_s);
}
void ServiziBilanciEP::RielaboraScadenzario() {
    nonDisponibile(u"Rielaborazione dello scadenzario"_s);
}

std::optional<PreventivoEconomicoConto> ServiziBilanciEP::ControllaPreventivoEconomico(const QString& Flag,
                                                                                       int Mastro, int Conto,
                                                                                       int Partita,
                                                                                       int NumReg) {
    claGestEP g;
    g.ControllaPreventivoEconomico(Flag, Mastro, Conto, Partita, NumReg);
    return PreventivoEconomicoConto{g.Preventivato, g.Stanziato, g.Registrato};
}

std::optional<SaldoContoEconomico> ServiziBilanciEP::SaldoConto(int Mastro, int Conto, int Partita, int Anno,
                                                                const QDate& DataIni, const QDate& DataFin,
                                                                const QString& Causale, int CliFor) {
    claGestEP g;
    if (!g.Elabora(Mastro, Conto, Partita, Anno, testo(DataIni), testo(DataFin), Causale, CliFor))
        return std::nullopt;
    return SaldoContoEconomico{g.Apertura, g.Dare, g.Avere, g.Saldo};
}
