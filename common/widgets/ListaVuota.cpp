#include "common/widgets/ListaVuota.h"

#include "common/widgets/ComboRicerca.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <algorithm>

namespace {

const char* const kListaVuotaRiga = "sorvaneListaVuota";
const char* const kListaVuotaTip = "sorvaneListaVuotaTip";

const char* const kListaVuotaMinima = "sorvaneListaVuotaMinima";
const char* const kListaVuotaMassima = "sorvaneListaVuotaMassima";

// While the empty text is shown the box (and the look-up around it) is as wide as
// that text within a bound that fits any window; then its own widths again.
void fissaLarghezza(QWidget* w, int larghezza) {
    if (!w) return;
    if (!w->property(kListaVuotaMinima).isValid()) {
        w->setProperty(kListaVuotaMinima, w->minimumWidth());
        w->setProperty(kListaVuotaMassima, w->maximumWidth());
    }
    if (larghezza > 0) {
        w->setMinimumWidth(std::max(larghezza, w->property(kListaVuotaMinima).toInt()));
        w->setMaximumWidth(std::max(larghezza, w->property(kListaVuotaMinima).toInt()));
    } else {
        w->setMinimumWidth(w->property(kListaVuotaMinima).toInt());
        w->setMaximumWidth(w->property(kListaVuotaMassima).toInt());
    }
}

// The box's empty text: the window the line names, short enough for the box
// ("(le serie si inseriscono in Tabelle ▸ X, colonna ...)" gives "Nessuna voce:
// Tabelle ▸ X"); the whole line is the box's tip.
QString testoBreve(const QString& riga) {
    QString dove = riga;
    if (const qsizetype in = dove.indexOf(u" in "); in >= 0) dove = dove.mid(in + 4);
    if (const qsizetype virgola = dove.indexOf(u", "); virgola >= 0) dove = dove.left(virgola);
    if (dove.endsWith(u')')) dove.chop(1);
    return QStringLiteral("Nessuna voce: ") + dove;
}

void aggiornaListaVuota(QComboBox* combo) {
    const QString riga = combo->property(kListaVuotaRiga).toString();
    const bool vuota = combo->count() == 0 && !riga.isEmpty();
    const QString breve = vuota ? testoBreve(riga) : QString();
    combo->setPlaceholderText(breve);
    // The text, the frame and the arrow, within a bound that fits any window.
    const int larghezza = vuota ? std::min(combo->fontMetrics().horizontalAdvance(breve) + 40, 360) : 0;
    fissaLarghezza(combo, larghezza);
    if (auto* lookup = qobject_cast<ComboRicerca*>(combo->parentWidget())) fissaLarghezza(lookup, larghezza);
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
