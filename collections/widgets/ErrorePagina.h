#pragma once
// How the collections page reports an error caught in one of its actions: logged
// under the place it was caught, then shown to the user with the text of the
// infrastructure error when it is one.

#include "common/run/Errors.h"
#include "common/run/Seams.h"

#include <QString>
#include <exception>

namespace Riscossioni {

inline void MostraErrorePagina(const std::exception& e, const QString& dove) {
    Errori::Registra(e, dove);
    const auto* ie = dynamic_cast<const InfrastructureError*>(&e);
    Seams::prompt().error(QStringLiteral("Si è verificato un errore: ") +
                          (ie ? ie->text() : QString::fromUtf8(e.what())));
}

}  // namespace Riscossioni
