// The body settings window from the PagoPA window's menu.

#include "common/testing/ScriptedPrompt.h"
#include "pagopa/widgets/ApriAnagraficaEnte.h"
#include "shell/widgets/RegistroFinestre.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QTimer>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

TEST(ApriAnagraficaEnte, ShowsTheBodySettingsModallyUntilClosed) {
    int argc = 1;
    char nome[] = "test";
    char* argv[] = {nome};
    QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    std::unique_ptr<QApplication> propria;
    // Qt allows one application object per process, so one is made here only when none exists yet;
    // argc and argv outlive it because they are declared first.
    if (!app) propria = std::make_unique<QApplication>(argc, argv);

    UseScriptedPrompt prompt;
    // With no window registered under this name, the command can only tell the user so.
    RegistroFinestre::rimuovi(u"frmEnte"_s);
    ApriAnagraficaEnte();
    EXPECT_EQ(prompt->last(), u"Anagrafica Ente: funzione non disponibile in questa versione."_s);

    bool modale = false;
    RegistroFinestre::registraFinestra(u"frmEnte"_s, [&] {
        auto* w = new QWidget;
        // The user closes it once it is shown.
        QTimer::singleShot(0, w, [w, &modale] {
            // Runs once the modal loop turns; a call that returned without waiting would leave
            // modale false.
            modale = w->isModal() && w->isVisible();
            w->close();
        });
        return w;
    });
    ApriAnagraficaEnte();
    EXPECT_TRUE(modale);
    RegistroFinestre::rimuovi(u"frmEnte"_s);
}

}  // namespace
