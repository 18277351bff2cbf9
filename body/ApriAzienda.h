#pragma once
// Opening an entity: its database made from the template when new (file kind),
// the automatic daily backup of a file-kind entity, the entity connection, the
// work tables, the body settings and the comparison of the schema version with
// the program's. Also the backups of an entity on request and the steps that
// follow the choice of an entity in the catalogue window.

#include "common/db/Db.h"
#include "common/values/Versione.h"

#include <QString>
#include <QVariant>

namespace Globale {

// The access modes of the catalogue's column Accesso.
enum ModoAccesso { ModoPredefinito = 0, ModoLettura = 1, ModoLetturaScrittura = 3, ModoEsclusivo = 12 };

// True when the entity's database is open and the program may work on it. A
// failure leaves the run on the entity it was on before.
bool ApriAzienda(int codice, int modo = ModoPredefinito);

// The options of the entity connection for an access mode. Exclusive: a file is
// opened for this program alone (another program is refused with a message); the
// server has no such lock, which the run is told once, and opens read/write.
void ImpostaModoAccesso(db::ConnectionOptions& o, int modo);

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

// What the selection of an entity came to: opened; opened, but some of the
// steps that follow the opening failed (each was logged and shown, and skipped);
// or not opened.
enum class EsitoSelezione { Aperta, ApertaConErrori, NonAperta };

// What follows the opening of an entity chosen in the catalogue: run state,
// status panels, menus, fix-ups.
[[nodiscard]] EsitoSelezione SelezionaAzienda(int codice, int accesso, const QString& descrizione);

// Status panels of the main window.
enum PannelloStato { PannelloAzienda = 0, PannelloServer = 4, PannelloAnno = 5 };

}  // namespace Globale
