#pragma once
// Shared set-up of the body tests: a fresh run over a folder of the test's own,
// settings in that folder, entity databases made from the schema definitions.

#include "common/Db.h"
#include "common/RunState.h"
#include "common/Seams.h"
#include "common/Settings.h"
#include "updater/CreazioneDatabase.h"

#include <QDir>
#include <QTemporaryDir>

namespace prova {

inline void azzeraRun() {
    RunState& r = Globale::Run();
    r.cnAzienda.reset();
    r.cnDitte.reset();
    r = RunState{};
}

struct Ambiente {
    QTemporaryDir dir;
    Ambiente() {
        Impostazioni::setFile(dir.filePath(QStringLiteral("Sorvane.ini")));
        azzeraRun();
        QDir(dir.path()).mkpath(QStringLiteral("Database"));
        RunState& r = Globale::Run();
        r.CartellaRadice = dir.path() + u'/';
        r.CartellaDatabase = dir.path() + QStringLiteral("/Database/");
        r.DbPath = r.CartellaDatabase + QStringLiteral("Ditte.db");
        Seams::setClock(std::make_unique<FixedClock>(QDateTime(QDate(2025, 6, 2), QTime(9, 0))));
    }
    ~Ambiente() {
        azzeraRun();
        Seams::setClock(nullptr);
        Impostazioni::setFile(QString());
    }
    QString fileEnte(int codice) const {
        return Globale::Run().CartellaDatabase + QStringLiteral("Sorvane%1.db").arg(codice);
    }
    // Makes an entity database (or the template, codice 0) from the definitions.
    QString creaEnte(int codice) {
        const QString p =
            codice == 0 ? Globale::Run().CartellaRadice + QStringLiteral("Sorvane.db") : fileEnte(codice);
        CreazioneDatabase m;
        m.Crea(codice == 0 ? TipoDatabase::Modello : TipoDatabase::Azienda,
               db::ConnectionOptions::sqlite(p, true));
        return p;
    }
};

}  // namespace prova
