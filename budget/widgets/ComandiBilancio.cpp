#include "budget/widgets/ComandiBilancio.h"

#include "budget/claGestFin.h"
#include "budget/frmGestAv.h"
#include "budget/frmPrevFinGestVar.h"
#include "shell/widgets/RegistroFinestre.h"

using namespace Qt::StringLiterals;

void RegistraComandiBilancio() {
    // Each run on an engine of its own, released afterwards.
    RegistroFinestre::registraComando(u"mnuAggImpAcc"_s,
                                      [](const VoceMenu&) { claGestFin().ElaboraImpegniAccertamenti(); });
    RegistroFinestre::registraComando(u"mnuAggManRev"_s,
                                      [](const VoceMenu&) { claGestFin().ElaboraMandatiReversali(); });
    RegistroFinestre::registraFinestra(u"frmPrevFinGestVar"_s,
                                       [] { return static_cast<QWidget*>(new frmPrevFinGestVar); });
    RegistroFinestre::registraFinestra(u"frmGestAv"_s, [] { return static_cast<QWidget*>(new frmGestAv); });
}
