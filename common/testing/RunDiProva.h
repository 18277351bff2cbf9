#pragma once
// The one run fixture of every subsystem's tests: a settings file in a folder
// of the test's own, the run's folders there, a fixed clock, and the run reset
// (Globale::AzzeraRun) on entry and on exit, so that no test sees what an
// earlier one opened.

#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"

#include <QDir>
#include <QTemporaryDir>

namespace testing_run {

// A settings file of the test's own, and a data folder of its own there unless
// the test's settings name one: the data folder holds the key that enciphers
// stored passwords and the logs, which tests running side by side must not share
// (an installation made by one test takes over a key it finds in the data folder,
// and what another test enciphered with it no longer reads).
struct ImpostazioniDiProva {
    QTemporaryDir dir;
    ImpostazioniDiProva() {
        Impostazioni::setFile(dir.filePath(QStringLiteral("Sorvane.ini")));
        Impostazioni::setCartellaDatiPredefinita(dir.filePath(QStringLiteral("Dati")));
    }
    ~ImpostazioniDiProva() {
        Impostazioni::setFile(QString());
        Impostazioni::setCartellaDatiPredefinita(QString());
    }
};

// A fresh run: settings, the installation's root and database folder in the
// test's folder, today fixed.
struct RunDiProva : ImpostazioniDiProva {
    explicit RunDiProva(const QDateTime& adesso = QDateTime(QDate(2025, 6, 2), QTime(9, 0))) {
        Globale::AzzeraRun();
        QDir(dir.path()).mkpath(QStringLiteral("Database"));
        RunState& r = Globale::Run();
        r.CartellaRadice = dir.path() + u'/';
        r.CartellaDatabase = dir.path() + QStringLiteral("/Database/");
        r.DbPath = r.CartellaDatabase + QStringLiteral("Ditte.db");
        Seams::setClock(std::make_unique<FixedClock>(adesso));
    }
    ~RunDiProva() {
        Globale::AzzeraRun();
        Seams::setClock(nullptr);
    }
};

}  // namespace testing_run
