#include "inhouse_window/widgets/ServiziInternaFinestre.h"

#include "common/run/Servizi.h"
#include "inhouse_window/widgets/PannelloFatturazione.h"

#include <QVBoxLayout>

bool ServiziInternaFinestre::PreparaFatture(QWidget* pagina, int tab, const claAutorizzazione& diritti) {
    if (tab != 2 || !pagina) return ServiziInternaRegistrati::PreparaFatture(pagina, tab, diritti);
    if (pagina->findChild<PannelloFatturazione*>()) return true;
    auto* l = qobject_cast<QVBoxLayout*>(pagina->layout());
    if (!l) l = new QVBoxLayout(pagina);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new PannelloFatturazione(pagina));
    return true;
}

void RegistraServiziInternaFinestre() {
    Servizi::registra<ServiziInterna>(std::make_shared<ServiziInternaFinestre>());
}
