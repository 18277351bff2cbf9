#pragma once
// The records the program keeps of what happened: table Log of the entity, the
// error log file "ErrorLog.txt" (which can also mail its line), the entity's
// file log, and the own logs of the integration modules that move themselves
// aside when they grow past their limit.

#include <QString>

namespace Globale {

// Category codes of table Log.
enum TipoLog : int {
    LogImpegni = 1,
    LogAccertamenti = 2,
    LogOrdinativi = 3,
    LogPrimaNota = 5,
    LogAltro = 6,
};

// Adds a row to table Log of the entity: the moment, the signed-in user, the
// category and the text (cut to the column's size where the column has one).
// A failure is shown; the operation being logged is not affected.
void ScriviLog(int tipo, const QString& descrizione);

// Appends the moment, " - " and the text to "ErrorLog.txt" of the data folder
// and, when recipients are given, mails the entry with that subject. Failures
// are silent: a log that cannot be written loses the entry.
void ScriviErrorLog(const QString& testo, const QString& destinatari = {}, const QString& oggetto = {});

// Appends a line to the file log of the open entity.
void ScriviFileLog(const QString& testo);

// Folder of "ErrorLog.txt" (the installation's data folder).
QString PercorsoErrorLog();
// The file log of the open entity: the database folder (the data folder when
// the databases are on a server), the program name, the entity code and ".log".
QString PercorsoFileLog();

}  // namespace Globale

namespace LogModulo {

// Size limits of the modules' own logs.
inline constexpr qint64 LimiteFpaSdI = 100001;
inline constexpr qint64 LimitePagoPa = 1000001;

// Appends "dd/mm/yy hh:nn - " and the text to the log file at percorso (its
// folder is made when missing). A file that has reached the limit is first
// moved aside, in the same folder, as "Backup" + yyyymmddhhnnss + "_" + its
// name, and a new one is started. Returns false when the line could not be
// written; callers ignore it as they ignore every failure of their log.
bool Scrivi(const QString& percorso, const QString& testo, qint64 limite);

}  // namespace LogModulo
