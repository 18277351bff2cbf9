#pragma once
// The charts of accounts as other subsystems read them through the picker seam
// (common/run/Seams.h): the look-up pickers' names, which the charts of accounts
// register, and the extended description of an account code. Headless: engines
// and windows use it alike (common/widgets/DescrizioniConti.h adds the grid's
// description cells and the account search).

#include <QString>

namespace Conti {
// Look-ups: arguments Tipo, Titolo, Categoria, Capitolo, Voce; result
// DescrizioneExt and DescrizioneExtCapitolo.
inline const QString CercaPdcF = QStringLiteral("claPdcF.Cerca");
// Arguments Mastro, Conto, Partita; result DescrizioneExt, Flag.
inline const QString CercaPdcEP = QStringLiteral("claPdcEP.Cerca");
// Arguments CdC1, CdC2, CdC3; result DescrizioneExt.
inline const QString CercaCdC = QStringLiteral("claTabCdC.Cerca");
}  // namespace Conti

namespace Globale {

// The extended description of an account code: kind "E" or "U" a financial
// account ("U 1.2.3.4", of that kind), "C", "P" or "FO" an economic/patrimonial
// one ("300.1.1"). Not found (any other kind, a code that does not decode, no
// such account): "*** Conto non trovato ***" and trovato false.
QString DescrizioneConto(const QString& tipo, const QString& codice, bool& trovato);

}  // namespace Globale
