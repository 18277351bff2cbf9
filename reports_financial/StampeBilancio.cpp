/*
 * Splits the key of an account picked in the window into its parts, joins them again for range
 * filters, and ties three report numbers to their builders.
 */
#include "reports_financial/StampeBilancio.h"

#include "reports_financial/ComposizioneStampa.h"

using namespace Qt::StringLiterals;

namespace StampeBilancio {

QString ContoScelto::chiave() const {
    return ComposizioneStampa::ChiaveContoF(Tipo, Titolo, Categoria, Capitolo, Voce);
}

QString ContoScelto::chiaveCategoria() const {
    return chiave().left(7);
}

ContoScelto Conto(const OpzioniStampa& o, const QString& picker) {
    ContoScelto c;
    const QString k = o.scelta(picker).toString();
    // A key is one type letter and four three-digit parts: "U001002003004" gives U, 1, 2, 3 and 4.
    // Another length leaves the account not chosen.
    if (o.testo(picker).trimmed().isEmpty() || k.size() != 13) return c;
    c.Tipo = k.left(1);
    c.Titolo = k.mid(1, 3).toInt();
    c.Categoria = k.mid(4, 3).toInt();
    c.Capitolo = k.mid(7, 3).toInt();
    c.Voce = k.mid(10, 3).toInt();
    c.scelto = !c.Tipo.trimmed().isEmpty();
    return c;
}

void Registra() {
    CostruttoriStampa::Registra(4, &StampaPrevFinGest);
    CostruttoriStampa::Registra(10, &StampaContoDelBilancio);
    CostruttoriStampa::Registra(11, &StampaContoDelBilancioDecisionale);
}

}  // namespace StampeBilancio
