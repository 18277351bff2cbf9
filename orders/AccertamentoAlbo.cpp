/*
 * Shows the refusal and returns true when Travaso is filled and the body's FlAggAlbo is set;
 * otherwise it returns false without a message.
 */
#include "orders/AccertamentoAlbo.h"

#include "body/claEnte.h"
#include "common/run/Seams.h"

using namespace Qt::StringLiterals;

bool AccertamentoAlboRifiutato(const QString& Travaso) {
    if (Travaso.isEmpty() || !Globale::Ente().FlAggAlbo) return false;
    Seams::prompt().error(
        u"Attenzione, in questa procedura non è possibile selezionare Accertamenti collegati ad "
        u"Albo!\r\nProcedere con la PrimaNota Rapida"_s);
    return true;
}
