// The accounting program.

#include "common/Settings.h"
#include "comms/claEmail.h"
#include "shell/frmMain.h"
#include "shell/widgets/WindowSeams.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {

// A windowed program needs a display; without one the toolkit would stop with a
// message about platform plugins that tells a user nothing.
bool displayAvailable() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && platform != "xcb" && platform != "wayland") return true;  // offscreen, vnc, ...
    return !qgetenv("DISPLAY").isEmpty() || !qgetenv("WAYLAND_DISPLAY").isEmpty();
}

}  // namespace

int main(int argc, char** argv) {
    if (!displayAvailable()) {
        std::fputs(
            "Sorvane è un programma a finestre e qui non c'è uno schermo.\n"
            "Avviarlo in una sessione grafica o da un desktop remoto, oppure con uno schermo virtuale:\n"
            "  xvfb-run -a build/apps/main/Sorvane\n",
            stderr);
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sorvane"));
    QApplication::setOrganizationName(QStringLiteral("Sorvane"));

    // The installation's data folder is made on first run.
    const QString dati = Impostazioni::cartellaDati();
    // The shared services mail through the communications subsystem.
    Comms::RegistraInvioEmail();

    frmMain main;
    installWindowSeams(&main);
    main.ImpostaPannello(0, dati);
    main.show();

    if (QApplication::arguments().contains(QStringLiteral("--verifica-avvio"))) {
        QTimer::singleShot(0, &app, [] { QApplication::quit(); });
    }
    return app.exec();
}
