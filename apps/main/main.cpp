// The accounting program.

#include "apps/main/RegistrazioneProgramma.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/widgets/Applicazione.h"
#include "parties/CodaChiamate.h"
#include "shell/Connessioni.h"
#include "shell/frmMain.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {

// A windowed program needs a display; without one the toolkit would stop with a
// message about platform plugins that tells a user nothing.
bool displayAvailable() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && platform != "xcb" && platform != "wayland")
        return true;  // offscreen, vnc, ...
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
    // Every event runs inside the program's one error boundary.
    Applicazione app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sorvane"));
    QApplication::setOrganizationName(QStringLiteral("Sorvane"));
    Globale::ImpostaNomeApplicazione(QStringLiteral("Sorvane"));
    const QStringList argomenti = QApplication::arguments().mid(1);
    // Start-up check: the whole start-up runs with nobody at the screen (every
    // question declined, no modal window) and the program ends by itself.
    const bool verifica = argomenti.contains(QStringLiteral("--verifica-avvio"));

    Programma::RegistraBase();
    frmMain main;
    Programma::RegistraSuFinestra(main, verifica);

    // A start that ends before the main window (a setting missing or wrong, a
    // server unreachable, a sign-in given up) is not a success: its message has
    // been shown.
    int rc = 1;
    if (Programma::Avvia(main, argomenti)) {
        // Calls to other systems left by the previous run (stopped between a
        // save's commit and its calls) are made now.
        if (!verifica && Globale::Run().cnAzienda) {
            try {
                Chiamate::AvvisaFallite(EseguiCodaChiamate(*Globale::Run().cnAzienda));
            } catch (const std::exception& e) {
                Errori::Registra(e, QStringLiteral("Chiamate in sospeso"));
            }
        }
        if (verifica) {
            // The start-up check also finds a server whose databases the updater has not brought
            // to this version.
            if (!Globale::ControllaSchemaServer()) {
                Programma::Chiudi();
                return 1;
            }
            QTimer::singleShot(0, &app, [] { QApplication::quit(); });
        }
        rc = app.exec();
    }
    Programma::Chiudi();
    return rc;
}
