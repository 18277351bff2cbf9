#pragma once
// Public-procurement contracts of the register ContrattiCIG: the warning on
// contracts expired or about to expire, shown after the entity and year are
// chosen, and the CUP recorded with a CIG.

#include <QString>

namespace Condivisa {

// The warning text (without its heading) for the contracts open and expiring
// within the parameter AlertGGContratti's days; "" when the parameter is 0 or
// nothing is due. Database failures raise InfrastructureError.
QString TestoScadenzaContratti();

// Shows the warning in the text window when there is something to warn of.
void AvvisoScadenzaContratti();

// The first non-empty CUP recorded with the CIG (and the party, when above 0),
// in the order read. True when the query ran; CUP is changed only when found.
[[nodiscard]] bool LeggiCUP(const QString& CIG, QString& CUP, long cliFor = 0);

}  // namespace Condivisa
