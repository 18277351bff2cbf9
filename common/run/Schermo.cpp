/*
 * Decides, before the application object exists, whether a windowed program can start. Avvio reads
 * the command line first, then either forces off-screen windows or asks Disponibile for a screen;
 * without one it prints the text of MessaggioSenzaSchermo and returns an exit code.
 */
#include "common/run/Schermo.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;

namespace Schermo {

bool Disponibile() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // A platform such as "offscreen" needs no session; an empty variable counts as unset, so the
    // display variables below decide.
    if (!platform.isEmpty() && platform != "xcb" && platform != "wayland") return true;
    return !qgetenv("DISPLAY").isEmpty() || !qgetenv("WAYLAND_DISPLAY").isEmpty();
}

QString MessaggioSenzaSchermo(const QString& programma, const QString& percorso,
                              const QString& senzaSchermo) {
    QString t =
        programma + u" è un programma a finestre e qui non c'è uno schermo.\n"_s +
        u"Avviarlo in una sessione grafica o da un desktop remoto, oppure con uno schermo virtuale:\n"_s +
        u"  xvfb-run -a "_s + percorso + u'\n';
    if (!senzaSchermo.isEmpty()) t += senzaSchermo + u'\n';
    return t;
}

std::optional<int> Avvio(int argc, char** argv, const QString& programma, const QString& percorso,
                         const char* senzaSchermo, const QString& comeSenzaSchermo, bool& conOpzione,
                         const char* uso) {
    conOpzione = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], senzaSchermo) == 0) conOpzione = true;
        if (uso && (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)) {
            std::fputs(uso, stdout);
            return 0;
        }
    }
    if (conOpzione) {
        // Qt reads this variable when the application object is made, so it must be set earlier;
        // it replaces any value already there.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else if (!Disponibile()) {
        std::fputs(MessaggioSenzaSchermo(programma, percorso, comeSenzaSchermo).toUtf8().constData(), stderr);
        return 2;
    }
    return std::nullopt;
}

}  // namespace Schermo
