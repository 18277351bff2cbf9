#pragma once
// What the journal's routines build their messages from: the line break between
// the lines of a message, and the notice of a failed database call.

#include "common/run/Errors.h"
#include "common/run/Seams.h"

#include <QString>
#include <exception>

inline const QString kCR = QStringLiteral("\r\n");

// Shows the failure of a database call: the text of an infrastructure error, the
// exception's own text otherwise.
inline void erroreDb(const std::exception& e) {
    const auto* inf = dynamic_cast<const InfrastructureError*>(&e);
    Seams::prompt().error(QStringLiteral("Si è verificato un errore: ") +
                          (inf ? inf->text() : QString::fromLocal8Bit(e.what())));
}
