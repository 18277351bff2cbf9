#pragma once
// The one application object of a test program that shows windows or paints:
// made on first use (offscreen unless the environment says otherwise) and left
// to the end of the process, since destroying it among the static objects crashes.

#include <QApplication>

namespace testing_app {

inline void assicuraApplicazione() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "sorvane_tests";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

}  // namespace testing_app
