/*
 * Joins a prefix chosen by isNew() to three suffixes and sets each resulting cell the row has, so
 * stamping must happen while the row still reports itself as new.
 */
#include "common/grid/TimbroRiga.h"

#include "common/grid/GridBuffer.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"

namespace Globale {

void TimbraRiga(GridRow& riga) {
    const QString quando = riga.isNew() ? QStringLiteral("Ins") : QStringLiteral("Mod");
    const QVariant valori[] = {Seams::now(), Globale::Run().UtenteCorrente.Nome, Seams::workstation().name()};
    const char* colonne[] = {"Data", "Utente", "Computer"};
    for (int i = 0; i < 3; ++i) {
        const QString c = quando + QLatin1String(colonne[i]);
        if (riga.hasCell(c)) riga.setValue(c, valori[i]);
    }
}

}  // namespace Globale
