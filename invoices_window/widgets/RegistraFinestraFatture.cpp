/*
 * Puts a factory under the name "frmFatture" in the registry; each call makes a new window,
 * ignoring its arguments.
 */
#include "invoices_window/widgets/RegistraFinestraFatture.h"

#include "invoices_window/frmFatture.h"
#include "shell/widgets/RegistroFinestre.h"

using namespace Qt::StringLiterals;

void RegistraFinestraFatture() {
    FabbricaFinestra f;
    f.crea = [](const QVariantMap&) -> QWidget* { return new frmFatture; };
    RegistroFinestre::registraFinestra(u"frmFatture"_s, f);
}
