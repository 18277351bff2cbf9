#include "lookups/widgets/RegistraFinestreTabelle.h"

#include "lookups/frmTabCod.h"
#include "lookups/frmTabStPers.h"
#include "shell/widgets/RegistroFinestre.h"

using namespace Qt::StringLiterals;

void RegistraFinestreTabelle() {
    // Each item keeps its own instance, made with the item's table; an instance
    // shown again keeps its table.
    RegistroFinestre::registraFinestra(
        u"frmTabCod"_s, FabbricaFinestra{[](const QVariantMap& p) -> QWidget* {
                                             return new frmTabCod(p.value(u"Tipo"_s).toString());
                                         },
                                         [](QWidget*, const QVariantMap&) {}});
    RegistroFinestre::registraFinestra(u"frmTabStPers"_s,
                                       [] { return static_cast<QWidget*>(new frmTabStPers); });
}
