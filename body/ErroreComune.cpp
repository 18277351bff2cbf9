/*
 * Shows an exception's text to the user as an error, then returns normally.
 */
#include "body/ErroreComune.h"

#include "common/run/Seams.h"

namespace Fiscali {
void ErroreComune(const std::exception& e) {
    Seams::prompt().error(QStringLiteral("Si è verificato un errore: ") + QString::fromUtf8(e.what()));
}
}  // namespace Fiscali
