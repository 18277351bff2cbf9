/*
 * Reports exceptions that have travelled up to a boundary. All three entry points log through
 * scrivi first; the two Confine forms then show the text on the prompt, without the place given in
 * dove, so the record exists before the user sees the message.
 */
#include "common/run/Errors.h"

#include "common/run/Log.h"
#include "common/run/Seams.h"

namespace Errori {

namespace {
void scrivi(const QString& testo, const QString& dove) {
    const QString riga = dove.isEmpty() ? testo : dove + QStringLiteral(": ") + testo;
    // The text goes in as an argument of "%s", so a percent sign inside an error message is not
    // read as a format.
    qWarning("%s", qUtf8Printable(riga));
    Globale::ScriviErrorLog(riga);
}
}  // namespace

void Confine(const std::exception& e, const QString& dove) {
    const QString testo = QString::fromUtf8(e.what());
    scrivi(testo, dove);
    Seams::prompt().error(QStringLiteral("Si è verificato un errore: ") + testo);
}

void ConfineSconosciuto(const QString& dove) {
    const QString testo = QStringLiteral("errore sconosciuto");
    scrivi(testo, dove);
    Seams::prompt().error(QStringLiteral("Si è verificato un errore: ") + testo);
}

void Registra(const std::exception& e, const QString& dove) {
    scrivi(QString::fromUtf8(e.what()), dove);
}

}  // namespace Errori
