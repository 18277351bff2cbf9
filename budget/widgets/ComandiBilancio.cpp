/*
 * Fills RegistroFinestre with the budget's menu commands and window factories, keyed by name. The
 * engines and windows are created inside the lambdas, so none exists until its lambda is called,
 * and each factory call makes a new window, handed over as a QWidget pointer.
 */
#include "budget/widgets/ComandiBilancio.h"

#include "budget/claGestFin.h"
#include "budget/frmGestAv.h"
#include "budget/frmPrevEC.h"
#include "budget/frmPrevFinGest.h"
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
    // The budget (default instance) and its variations (the kept instance of
    // "mnuPrevEcVar", made in its mode).
    RegistroFinestre::registraFinestra(
        u"frmPrevEC"_s,
        FabbricaFinestra{[](const QVariantMap& p) {
                             // Without a PrevEcVar parameter p.value gives an invalid QVariant,
                             // whose toBool is false, so the window is made for the budget; true
                             // makes it for the variations.
                             return static_cast<QWidget*>(new frmPrevEC(p.value(u"PrevEcVar"_s).toBool()));
                         },
                         {}});
    RegistroFinestre::registraFinestra(u"frmPrevFinGest"_s,
                                       [] { return static_cast<QWidget*>(new frmPrevFinGest); });
}
