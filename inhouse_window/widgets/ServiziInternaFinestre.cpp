#include "inhouse_window/widgets/ServiziInternaFinestre.h"

#include "common/run/Servizi.h"
#include "inhouse_window/widgets/GrigliaContratti.h"
#include "inhouse_window/widgets/PannelloFatturazione.h"

#include <QVBoxLayout>

bool ServiziInternaFinestre::PreparaFatture(QWidget* pagina, int tab, const claAutorizzazione& diritti) {
    if ((tab != 2 && tab != 3) || !pagina)
        return ServiziInternaRegistrati::PreparaFatture(pagina, tab, diritti);
    if (pagina->findChild<PannelloFatturazione*>() || pagina->findChild<GrigliaContratti*>()) return true;
    auto* l = qobject_cast<QVBoxLayout*>(pagina->layout());
    if (!l) l = new QVBoxLayout(pagina);
    l->setContentsMargins(0, 0, 0, 0);
    if (tab == 2)
        l->addWidget(new PannelloFatturazione(pagina));
    else
        l->addWidget(new GrigliaContratti(pagina));
    return true;
}

void RegistraServiziInternaFinestre() {
    Servizi::registra<ServiziInterna>(std::make_shared<ServiziInternaFinestre>());
}
