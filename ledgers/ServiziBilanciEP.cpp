/*
 * Adapts the balances service to claGestEP, giving each call a new engine so that no figure passes
 * from one request to the next.
 */
#include "ledgers/ServiziBilanciEP.h"

#include "ledgers/claGestEP.h"

using namespace Qt::StringLiterals;

namespace {

// Writes the date in the form the engine parses back; an invalid date becomes an empty text, which
// the engine reads as no bound.
QString testo(const QDate& d) {
    return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : QString();
}

}  // namespace

void ServiziBilanciEP::ElaboraPrimaNotaRighe() {
    claGestEP().ElaboraPrimaNotaRighe();
}
void ServiziBilanciEP::RielaboraAnagrafichePN() {
    claGestEP().RielaboraAnagrafichePN();
}
void ServiziBilanciEP::RielaboraScadenzario() {
    claGestEP().RielaboraScadenzario();
}

std::optional<PreventivoEconomicoConto> ServiziBilanciEP::ControllaPreventivoEconomico(const QString& Flag,
                                                                                       int Mastro, int Conto,
                                                                                       int Partita,
                                                                                       int NumReg) {
    claGestEP g;
    g.ControllaPreventivoEconomico(Flag, Mastro, Conto, Partita, NumReg);
    // A result is returned even after an error: the engine catches it itself and leaves the
    // figures as far as it got.
    return PreventivoEconomicoConto{g.Preventivato, g.Stanziato, g.Registrato};
}

std::optional<SaldoContoEconomico> ServiziBilanciEP::SaldoConto(int Mastro, int Conto, int Partita, int Anno,
                                                                const QDate& DataIni, const QDate& DataFin,
                                                                const QString& Causale, int CliFor) {
    claGestEP g;
    // An empty result means the calculation failed; an account without entries gives a result with
    // zero amounts.
    if (!g.Elabora(Mastro, Conto, Partita, Anno, testo(DataIni), testo(DataFin), Causale, CliFor))
        return std::nullopt;
    return SaldoContoEconomico{g.Apertura, g.Dare, g.Avere, g.Saldo};
}
