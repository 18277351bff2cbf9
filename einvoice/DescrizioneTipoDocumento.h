#pragma once
// The description the windows show for an electronic-invoice document type.

#include <QString>

namespace Condivisa {

// The description of a type code ("TD01" ... "TD29", exact match, case
// included); "***" for any other code.
QString DescrizioneTipoDocumento(const QString& codice);

}  // namespace Condivisa
