/*
 * Registers frmElaboraBis under its name, with one lambda that creates the window and one that
 * passes the Elaborazione parameter on to it.
 */
#include "reports_general/widgets/RegistraElaborazioniBis.h"

#include "reports_general/frmElaboraBis.h"
#include "shell/widgets/RegistroFinestre.h"

using namespace Qt::StringLiterals;

void RegistraElaborazioniBis() {
    FabbricaFinestra f;
    f.crea = [](const QVariantMap&) -> QWidget* { return new frmElaboraBis(); };
    f.imposta = [](QWidget* w, const QVariantMap& p) {
        // Without the parameter the window keeps the mode it was created with.
        if (auto* e = qobject_cast<frmElaboraBis*>(w); e && p.contains(u"Elaborazione"_s))
            e->setElaborazione(p.value(u"Elaborazione"_s).toInt());
    };
    RegistroFinestre::registraFinestra(u"frmElaboraBis"_s, std::move(f));
}
