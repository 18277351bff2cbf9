#include "common/run/Schermo.h"

#include <QByteArray>
#include <QtGlobal>

using namespace Qt::StringLiterals;

namespace Schermo {

bool Disponibile() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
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

}  // namespace Schermo
