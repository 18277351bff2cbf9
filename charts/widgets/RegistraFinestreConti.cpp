/*
 * Ties six window names to functions that build the matching window. Nothing is built at
 * registration: each call of a function makes a new window, passes it no parent and returns it as
 * a plain QWidget pointer, so the caller has to take charge of it.
 */
#include "charts/widgets/RegistraFinestreConti.h"

#include "charts/frmPdcEP.h"
#include "charts/frmPdcF.h"
#include "charts/frmTabCausali.h"
#include "charts/frmTabCdC.h"
#include "charts/frmTabFO.h"
#include "charts/frmTabUPB.h"
#include "shell/widgets/RegistroFinestre.h"

using namespace Qt::StringLiterals;

void RegistraFinestreConti() {
    RegistroFinestre::registraFinestra(u"frmTabUPB"_s, [] { return static_cast<QWidget*>(new frmTabUPB); });
    RegistroFinestre::registraFinestra(u"frmTabFO"_s, [] { return static_cast<QWidget*>(new frmTabFO); });
    RegistroFinestre::registraFinestra(u"frmTabCausali"_s,
                                       [] { return static_cast<QWidget*>(new frmTabCausali); });
    RegistroFinestre::registraFinestra(u"frmPdcF"_s, [] { return static_cast<QWidget*>(new frmPdcF); });
    RegistroFinestre::registraFinestra(u"frmPdcEP"_s, [] { return static_cast<QWidget*>(new frmPdcEP); });
    RegistroFinestre::registraFinestra(u"frmTabCdC"_s, [] { return static_cast<QWidget*>(new frmTabCdC); });
}
