#include "common/widgets/ListaVuota.h"

#include <QAbstractItemModel>
#include <QComboBox>

namespace {

const char* const kListaVuotaRiga = "sorvaneListaVuota";
const char* const kListaVuotaTip = "sorvaneListaVuotaTip";

void aggiornaListaVuota(QComboBox* combo) {
    const QString riga = combo->property(kListaVuotaRiga).toString();
    const bool vuota = combo->count() == 0 && !riga.isEmpty();
    combo->setPlaceholderText(vuota ? riga : QString());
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
