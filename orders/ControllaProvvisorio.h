#pragma once
// Whether a treasurer's provisional number is already settled by another order.

#include <QString>

namespace Condivisa {

enum class EsitoProvvisorio { Libero, Presente, Errore };

// Looks for the current year's orders of kind Tipo ("M" payment orders, any
// other collection orders; every year for the sibling product) whose
// Provvisorio is the number, begins with it and "|", or holds CR LF, it and "|"
// on a later line, leaving out the order being saved (Serie/NumReg; NumReg 0 for
// a new one). Presente: Msg becomes the warning listing each order found. Errore
// after the error message: the caller must not go on as if the number were free.
[[nodiscard]] EsitoProvvisorio ControllaProvvisorio(const QString& Tipo, qint32 Provvisorio, int NumReg,
                                                    int Serie, QString& Msg);

}  // namespace Condivisa
