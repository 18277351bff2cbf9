#include "ledgers/widgets/ComandiScadenzario.h"

#include "common/widgets/Clessidra.h"
#include "ledgers/claGestEP.h"
#include "shell/widgets/RegistroFinestre.h"

using namespace Qt::StringLiterals;

void RegistraComandiScadenzario() {
    RegistroFinestre::registraComando(u"mnuCtrlScadenzario"_s, [](const VoceMenu&) {
        Clessidra clessidra;
        claGestEP().ControllaScadenzario();
    });
    RegistroFinestre::registraComando(u"mnuAggScadenzario"_s, [](const VoceMenu&) {
        Clessidra clessidra;
        claGestEP().AggiornaScadenzario();
    });
}
