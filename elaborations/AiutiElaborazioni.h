#pragma once
// Small routines the elaborations share: the working year, and how a run reports
// the failure it stops on or the reason it gave up posting to the journal.

#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"

#include <QString>
#include <exception>

// The year the user works on (0 while none is chosen).
inline int annoCorrenteElaborazione() {
    return Globale::Run().AnnoCorrente;
}

// The error goes to the log under the routine that met it ("Modulo.Routine") and is
// shown to the user as "Si è verificato un errore: " followed by its text.
inline void mostraErroreElaborazione(const std::exception& e, const QString& dove) {
    Errori::Registra(e, dove);
    const auto* ie = dynamic_cast<const InfrastructureError*>(&e);
    Seams::prompt().error(QStringLiteral("Si è verificato un errore: ") +
                          (ie ? ie->text() : QString::fromUtf8(e.what())));
}

// The journal update stopped: the reason is shown, when there is one.
inline void avvisaPrimaNotaInterrotta(const QString& motivo) {
    if (!motivo.isEmpty())
        Seams::prompt().error(QStringLiteral("Aggiornamento Prima Nota interrotto\r\n") + motivo);
}
