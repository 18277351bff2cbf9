/*
 * Turns a table of button descriptions into toolbar actions through AggiungiPulsante and routes
 * their clicks to one callback, told apart by key.
 */
#include "common/widgets/PulsantiBarra.h"

#include "common/widgets/Aspetto.h"

#include <QAction>
#include <QToolBar>

namespace Globale {

void AggiungiPulsanti(QToolBar* barra, std::initializer_list<PulsanteBarra> pulsanti,
                      const claAutorizzazione& autorizzazione,
                      const std::function<void(const QString&)>& premuto) {
    for (const PulsanteBarra& p : pulsanti) {
        const QString k = QString::fromUtf16(p.chiave);
        QAction* a = AggiungiPulsante(barra, k, Didascalia14(k), QString::fromUtf16(p.immagine),
                                      QString::fromUtf16(p.tooltip), autorizzazione, p.diritto);
        // The lambda holds its own copies of premuto and k, since both are used long after this
        // call has returned.
        QObject::connect(a, &QAction::triggered, a, [premuto, k] { premuto(k); });
    }
}

}  // namespace Globale
