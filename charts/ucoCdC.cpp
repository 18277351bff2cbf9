/*
 * Passes the allowed levels to the search window and keeps the centre it answers in the level
 * fields and the text box.
 */
#include "charts/ucoCdC.h"

#include "charts/claTabCdC.h"
#include "common/run/Seams.h"
#include "common/widgets/DescrizioniConti.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

ucoCdC::ucoCdC(QWidget* parent) : CampoRicerca(u"txtCdC"_s, u"cmbCdC"_s, parent) {
    setObjectName(u"ucoCdC"_s);
}

void ucoCdC::Clear() {
    pulisciTesto();
    Livello1 = Livello2 = Livello3 = 0;
}

void ucoCdC::Text(const QString& testo) {
    casella()->setText(testo);
}

void ucoCdC::Cerca() {
    const std::optional<QVariantMap> s = Seams::pickers().pick(
        Conti::Ricerche, {{u"HelpTipo"_s, u"TabCdC"_s}, {u"Tipo"_s, Tipo.isEmpty() ? u"1"_s : Tipo}});
    const int cdc1 = s ? s->value(u"CodCdC1"_s).toInt() : 0;
    // A search closed without a choice and an answer whose first level is 0 both end here, so s
    // holds a value in the lines below.
    if (cdc1 == 0) return Clear();
    Livello1 = cdc1;
    Livello2 = s->value(u"CodCdC2"_s).toInt();
    Livello3 = s->value(u"CodCdC3"_s).toInt();
    mostraScelta(claTabCdC::Testo(Livello1, Livello2, Livello3, s->value(u"Descrizione"_s).toString()));
}
