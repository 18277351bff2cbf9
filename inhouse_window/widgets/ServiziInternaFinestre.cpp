#include "inhouse_window/widgets/ServiziInternaFinestre.h"

#include "common/run/Servizi.h"
#include "common/security/claAutorizzazione.h"
#include "inhouse_window/widgets/GrigliaContratti.h"
#include "inhouse_window/widgets/PannelloFatturazione.h"
#include "inhouse_window/widgets/SchedaConsumi.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

bool ServiziInternaFinestre::PreparaFatture(QWidget* pagina, int tab, const claAutorizzazione& diritti) {
    if ((tab < 2 || tab > 4) || !pagina)
        return ServiziInternaRegistrati::PreparaFatture(pagina, tab, diritti);
    if (pagina->findChild<PannelloFatturazione*>() || pagina->findChild<GrigliaContratti*>() ||
        pagina->findChild<SchedaConsumi*>())
        return true;
    auto* l = qobject_cast<QVBoxLayout*>(pagina->layout());
    if (!l) l = new QVBoxLayout(pagina);
    l->setContentsMargins(0, 0, 0, 0);
    if (tab == 2)
        l->addWidget(new PannelloFatturazione(pagina));
    else if (tab == 3)
        l->addWidget(new GrigliaContratti(pagina));
    else
        l->addWidget(new SchedaConsumi(diritti.FlModifica, pagina));
    return true;
}

void ServiziInternaFinestre::EsportaFattureDaEmettere(QWidget* finestra) {
    SchedaConsumi::EsportaDaFatturare(u"F"_s, finestra);
}

void RegistraServiziInternaFinestre() {
    Servizi::registra<ServiziInterna>(std::make_shared<ServiziInternaFinestre>());
}
