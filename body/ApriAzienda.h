#pragma once
// Opening an entity: its database made from the template when new (file kind),
// the automatic daily backup of a file-kind entity, the entity connection, the
// work tables, the body settings and the comparison of the schema version with
// the program's. Also the backups of an entity on request and the steps that
// follow the choice of an entity in the catalogue window.

#include "common/Versione.h"

#include <QString>
#include <QVariant>
#include <functional>

namespace Globale {

// True when the entity's database is open and the program may work on it. A
// failure leaves the run on the entity it was on before.
bool ApriAzienda(int codice, int modo = 0);

// The program's version as that number.
long VersioneProgramma();
// Compares the database's version with the program's and warns of the older one.
void ControllaVersione(long versioneDb, int progMajor, int progMinor, int progRevision);

// The automatic backup of a file-kind entity before it is opened, when it is due.
void BackupAutomatico(const QString& fileDb);
// A consistent copy of a file-kind database, even while it is being written:
// the database's own snapshot, never a copy of the live file. The target must
// not exist. Throws InfrastructureError.
void CopiaDatabaseFile(const QString& origine, const QString& destinazione);
// The backup of an entity on request (file kind): asks, copies, tells.
void BackupAzienda(const QString& percorso, int codice);
// "Backup" of the catalogue window for an entity of the run's kind: refuses an
// existing file, then backs up. The run's entity does not change.
void EseguiBackupAzienda(const QString& percorso, int codice);

void AggiornaCausaliCoGe();
void AggiornaPdg2022();

// What follows the opening of an entity chosen in the catalogue: run state,
// status panels, menus, fix-ups. False when the entity could not be opened.
bool SelezionaAzienda(int codice, int accesso, const QString& descrizione);

// Steps of other parts of the program run when an entity or a year is chosen
// (menu and toolbar rules); empty ones are skipped.
struct PassiEnte {
    std::function<void()> ImpostaMenu;
    std::function<void()> RegoleAnno;
    std::function<void()> SvuotaCacheCliFor;
    std::function<void()> AggiornaCacheCliFor;
};
PassiEnte& passiEnte();

// Status panels of the main window.
enum PannelloStato { PannelloAzienda = 0, PannelloServer = 4, PannelloAnno = 5 };

}  // namespace Globale
