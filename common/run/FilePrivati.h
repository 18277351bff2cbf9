#pragma once
// Files and folders that hold the installation's data (databases, backups,
// dumps, settings, downloads being verified) are readable by their owner only:
// folders 0700, files 0600. Every place that makes one goes through these
// routines, and so does every replacement of a database, which is written
// beside the old file, synced to disk, and renamed over it in one step.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace FilePrivati {

// Makes the folder and any missing parent; what is made here is owner-only, a
// folder that already exists is left as it is. Throws InfrastructureError.
void CreaCartella(const QString& cartella);

// A new owner-only folder under base, named prefisso + random characters, never
// one that existed before (nor a symbolic link put in its place). Its path,
// without a trailing '/'. Throws InfrastructureError.
QString CreaCartellaTemporanea(const QString& base, const QString& prefisso);

// Makes an empty owner-only file. Fails when anything (a symbolic link
// included) is already at that path. Throws InfrastructureError.
void CreaFileVuoto(const QString& file);

// Restricts an existing file or folder to its owner (0600 or 0700); a symbolic
// link is never followed. False when it could not be done.
bool RendiPrivato(const QString& percorso);

// Writes the file's content and a folder's entries to the disk. Throw
// InfrastructureError.
void Sincronizza(const QString& file);
void SincronizzaCartella(const QString& cartella);

// Puts the file nuovo in the place of destinazione in one step: nuovo is synced,
// renamed over destinazione, and their folder synced. At every moment either
// the old or the new file is at destinazione. Throws InfrastructureError.
void Sostituisci(const QString& nuovo, const QString& destinazione);

// Renames nuovo, already synced, over destinazione and syncs their folder.
// Throws InfrastructureError.
void Rinomina(const QString& nuovo, const QString& destinazione);

// Writes the bytes into an owner-only file that replaces the old one in one step.
// Throws InfrastructureError.
void ScriviFile(const QString& file, const QByteArray& dati);

// How ScriviFileNuovo ended.
enum class Scrittura {
    Scritto,  // the file was not there: written
    Uguale,   // a file of that name with the same bytes was already there: left as it is
    Diversa,  // a file of that name with other bytes is there: left as it is, nothing written
};

// Writes the bytes into an owner-only file only when no file of that name is
// there: a file is never replaced by one of other content. Throws
// InfrastructureError.
[[nodiscard]] Scrittura ScriviFileNuovo(const QString& file, const QByteArray& dati);

// The owner-only folder of this run of the program (0700, a random name under
// the system's temporary folder), made at the first call and removed with what
// it holds when the program ends. Without a trailing '/'. Throws
// InfrastructureError.
QString CartellaDellaRun();

// A name for a new file in cartella: nome itself when no file has it, else
// nome with a counter before its extension ("a.pdf", "a_2.pdf", "a_3.pdf"…),
// skipping the names in usati too.
QString NomeLibero(const QString& cartella, const QString& nome, const QStringList& usati = {});

// Writes the bytes into a new owner-only file (one already at that path is
// removed first) and syncs it to disk, for a caller that renames it into place
// later (Rinomina). Nothing is left at the path when it fails. Throws
// InfrastructureError.
void ScriviSuDisco(const QString& file, const QByteArray& dati);

// A consistent copy of an SQLite database into a new owner-only file: the rows
// committed when the copy starts, those still in the write-ahead log included,
// read as one snapshot while other sessions go on. The destination must not
// exist. The copy is synced to disk. Throws InfrastructureError.
void CopiaDatabase(const QString& origine, const QString& destinazione);

// True when the SQLite database reads back whole (its integrity check says "ok");
// otherwise false with the first complaint in motivo.
bool VerificaDatabase(const QString& file, QString* motivo = nullptr);

}  // namespace FilePrivati
