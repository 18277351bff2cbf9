#pragma once
// Shared set-up of the body tests: a fresh run over a folder of the test's own,
// settings in that folder, entity databases made from the schema definitions.

#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/testing/RunDiProva.h"
#include "common/values/Amount.h"

#include <QApplication>

namespace prova {

// One application for the process, never destroyed (as the other window tests do).
inline void app() {
    static int argc = 1;
    static char nome[] = "test";
    static char* argv[] = {nome, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
}

// An amount or a percentage written with a decimal point ("22", "40.5").
inline Amount perc(const char* t) {
    return *Amount::parseC(QString::fromLatin1(t));
}

struct Ambiente : testing_run::RunDiProva {
    QString fileEnte(int codice) const {
        return Globale::Run().CartellaDatabase + QStringLiteral("Sorvane%1.db").arg(codice);
    }
    // Makes an entity database (or the template, codice 0) from the definitions.
    QString creaEnte(int codice) {
        const QString p =
            codice == 0 ? Globale::Run().CartellaRadice + QStringLiteral("Sorvane.db") : fileEnte(codice);
        CreaEnte(db::ConnectionOptions::sqlite(p, true),
                 codice == 0 ? TipoDatabase::Modello : TipoDatabase::Azienda);
        return p;
    }
};

}  // namespace prova
