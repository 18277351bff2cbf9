#include "common/widgets/ListaVuota.h"

#include "common/widgets/ComboRicerca.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <algorithm>

namespace {

const char* const kListaVuotaRiga = "sorvaneListaVuota";
const char* const kListaVuotaTip = "sorvaneListaVuotaTip";

const char* const kListaVuotaLarghezza = "sorvaneListaVuotaLarghezza";

// The empty text must not widen the box (nor the window holding it): while it
// is shown the box and the look-up around it keep the width they had without it.
void limitaLarghezza(QWidget* w, int larghezza) {
    if (!w) return;
    if (!w->property(kListaVuotaLarghezza).isValid()) w->setProperty(kListaVuotaLarghezza, w->maximumWidth());
    w->setMaximumWidth(larghezza > 0 ? larghezza : w->property(kListaVuotaLarghezza).toInt());
}

void aggiornaListaVuota(QComboBox* combo) {
    const QString riga = combo->property(kListaVuotaRiga).toString();
    const bool vuota = combo->count() == 0 && !riga.isEmpty();
    combo->setPlaceholderText(QString());
    int larghezza = 0;
    if (vuota) {
        larghezza = std::max(combo->sizeHint().width(), combo->width());
        combo->setPlaceholderText(riga);
    }
    limitaLarghezza(combo, larghezza);
    if (auto* lookup = qobject_cast<ComboRicerca*>(combo->parentWidget())) limitaLarghezza(lookup, larghezza);
    combo->setToolTip(vuota ? riga : combo->property(kListaVuotaTip).toString());
}

}  // namespace

namespace Globale {

void DiceSeVuota(QComboBox* combo, const QString& riga) {
    if (!combo) return;
    const bool prima = combo->property(kListaVuotaRiga).isValid();
    if (!prima) combo->setProperty(kListaVuotaTip, combo->toolTip());
    combo->setProperty(kListaVuotaRiga, riga);
    if (!prima) {
        // The list may be filled, emptied or replaced later: the text follows it.
        auto segui = [combo] { aggiornaListaVuota(combo); };
        QAbstractItemModel* m = combo->model();
        QObject::connect(m, &QAbstractItemModel::rowsInserted, combo, segui);
        QObject::connect(m, &QAbstractItemModel::rowsRemoved, combo, segui);
        QObject::connect(m, &QAbstractItemModel::modelReset, combo, segui);
    }
    aggiornaListaVuota(combo);
}

QString PercheVuota(const QComboBox* combo) {
    return combo && combo->count() == 0 ? combo->property(kListaVuotaRiga).toString() : QString();
}

}  // namespace Globale
