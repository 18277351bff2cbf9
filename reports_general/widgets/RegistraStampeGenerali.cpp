/*
 * Registers the second print window under its name, with a lambda that passes Nome on to setNome,
 * and then the builders of its reports.
 */
#include "reports_general/widgets/RegistraStampeGenerali.h"

#include "reports_general/StampaScadenzario.h"
#include "reports_general/frmStampeZ.h"
#include "shell/widgets/RegistroFinestre.h"

using namespace Qt::StringLiterals;

void RegistraStampeGenerali() {
    FabbricaFinestra f;
    f.crea = [](const QVariantMap&) -> QWidget* { return new frmStampeZ(); };
    f.imposta = [](QWidget* w, const QVariantMap& p) {
        // Without Nome no report number is set.
        if (auto* s = qobject_cast<frmStampeZ*>(w); s && p.contains(u"Nome"_s))
            s->setNome(p.value(u"Nome"_s).toInt());
    };
    RegistroFinestre::registraFinestra(u"frmStampeZ"_s, std::move(f));
    StampeGenerali::RegistraCostruttori();
}
