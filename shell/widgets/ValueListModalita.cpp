/*
 * Fills a grid list with the payment methods, using each one's position as its value, so
 * reordering the source list would change what stored numbers mean.
 */
#include "shell/widgets/ValueListModalita.h"

#include "shell/Inizializza.h"

namespace Globale {

void CaricaValueListModalitaPagamento(GridValueList& lista) {
    const QVector<ModalitaPagamentoRiga>& righe = ModalitaPagamento();
    for (int i = 0; i < righe.size(); ++i) {
        const ModalitaPagamentoRiga& r = righe[i];
        lista.add(i, r.Codice.isEmpty() ? r.Descrizione : r.Codice + QStringLiteral(" - ") + r.Descrizione);
    }
}

}  // namespace Globale
