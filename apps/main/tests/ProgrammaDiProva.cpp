#include "apps/main/tests/ProgrammaDiProva.h"

#include "apps/main/RegistrazioneProgramma.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "common/widgets/Applicazione.h"
#include "shell/frmMain.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace giornata {

frmMain& principale() {
    static frmMain* main = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char nome[] = "Sorvane";
            static char* argv[] = {nome, nullptr};
            // Left to the end of the process: destroying it among the static objects crashes.
            new Applicazione(argc, argv);
        }
        QApplication::setApplicationName(QStringLiteral("Sorvane"));
        QApplication::setOrganizationName(QStringLiteral("Sorvane"));
        Programma::RegistraBase();
        auto* m = new frmMain;
        Programma::RegistraSuFinestra(*m, false);
        return m;
    }();
    return *main;
}

NuovaPostazione::NuovaPostazione(const QDate& oggi) {
    home_ = qgetenv("HOME");
    dati_ = qgetenv("XDG_DATA_HOME");
    Globale::AzzeraRun();
    QDir(dir_.path()).mkpath(QStringLiteral("home/Documenti"));
    qputenv("HOME", (dir_.path() + QStringLiteral("/home")).toUtf8());
    qputenv("XDG_DATA_HOME", (dir_.path() + QStringLiteral("/home/.local/share")).toUtf8());
    Impostazioni::setFile(dir_.path() + QStringLiteral("/home/.config/Sorvane/Sorvane.ini"));
    Seams::setClock(std::make_unique<FixedClock>(QDateTime(oggi, QTime(9, 0))));
}

NuovaPostazione::~NuovaPostazione() {
    // The windows of the day are closed without questions: the next day starts clean.
    if (QMdiArea* a = principale().area()) {
        for (QMdiSubWindow* s : a->subWindowList()) {
            s->setAttribute(Qt::WA_DeleteOnClose);
            s->hide();
            s->deleteLater();
        }
    }
    principale().hide();
    QCoreApplication::processEvents();
    Programma::Chiudi();
    Globale::AzzeraRun();
    Seams::setClock(nullptr);
    Impostazioni::setFile(QString());
    qputenv("HOME", home_);
    if (dati_.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", dati_);
}

QString NuovaPostazione::documenti() const {
    return dir_.path() + QStringLiteral("/home/Documenti");
}

}  // namespace giornata
