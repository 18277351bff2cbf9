/*
 * Ties four menu names to the journal engine, one handler for each check or repair tool.
 */
#include "journal/widgets/ComandiPrimaNota.h"

#include "common/run/Seams.h"
#include "journal/claPN.h"
#include "shell/widgets/RegistroFinestre.h"

#include <cmath>

using namespace Qt::StringLiterals;

void RegistraComandiPrimaNota() {
    RegistroFinestre::registraComando(u"mnuCtrlMovFin"_s, [](const VoceMenu&) { claPN().ControllaMovFin(); });
    RegistroFinestre::registraComando(u"mnuAggCliForPnFin"_s,
                                      [](const VoceMenu&) { claPN().AggiornaPnFinCliFor(); });
    RegistroFinestre::registraComando(u"mnuAggRifPnFin"_s,
                                      [](const VoceMenu&) { claPN().AggiornaPnFinRif(); });
    RegistroFinestre::registraComando(u"mnuAggImportiSaldati"_s, [](const VoceMenu&) {
        // Its progress on the main window's bar.
        claPN pn;
        // The hooks are set before the tool starts, since it calls them while it runs.
        pn.BeforeProgress = [] { Seams::progress().setPercent(0); };
        pn.InProgress = [](float percento) { Seams::progress().setPercent(int(std::lround(percento))); };
        // This also runs when the tool refuses a closed year, with no BeforeProgress ahead of it.
        pn.AfterProgress = [] { Seams::progress().setPercent(-1); };
        pn.AggiornaPnFinImportoSaldato();
    });
}
