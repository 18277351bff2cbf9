#pragma once
// The patch list "PatchList.txt" of a patch folder: its header (window title,
// product, version, program, data-patch database), the files to install, and the
// folders derived from them (program folder, installation root, database folder).
// Both updaters read it when their window loads; the patch installer uses it.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace modGlobale {

struct PatchList {
    QString TitleForm;
    QString AppName;
    QString Version;
    QString App;
    QString SourceDatabase;
    QStringList File;  // relative paths of the files to install, in the order of the list ('/' form)

    QString CartellaOrigine;  // the patch folder given (no trailing '/'): the run's summary is written there
    QString CartellaPatch;    // the private copy of it that the run reads (no trailing '/')
    QString CartellaProgramma;   // where the program App is installed, with '/'; empty when unknown
    QString CartellaRadice;      // the installation root, with '/'
    QString CartellaDatabase;    // CartellaRadice + "Database/"
    QString SourceDatabasePath;  // the entity data patch; empty when the patch copies files only
};

// The list read last (the module's globals).
PatchList& Patch();

// Stores the value of one line of the list into p (header keys and "File" lines).
// A "File" line whose path leaves the installation folder raises std::invalid_argument.
void LeggiRigaPatchList(PatchList& p, const QString& riga);

// Copies the files of the patch folder cartella that the run reads (the list,
// the manifest, its signature and the files it lists, the definitions, the data
// patches and the files to install) into a new owner-only folder, reads the
// copy's "PatchList.txt" into Patch() and derives the folders. Everything after
// (the signature check, the update, the installer) reads only the copy, which
// is removed when the next list is read or the program ends. Shows the reader's
// messages; false when the list cannot be used.
bool LeggiPatchList(const QString& cartella);

// The patch folder read last (Patch()) checked against its signed manifest, with
// the public key of the settings nomeImpostazioni: the signature, the product
// (App), the version (Version), and every file that the updater and the patch
// installer read from the folder. Shows the refusal and returns false when it
// does not verify. With senzaFirma (an administrator's locally built patch)
// nothing is checked and riga receives the line for the run log that says who
// applied the unsigned patch and when.
bool VerificaPatch(const QString& nomeImpostazioni, bool senzaFirma, QString* riga);

// True for a program's bare name (no folder, drive or parent in it).
bool NomeProgrammaValido(const QString& nome);

// The login of the user running the program.
QString UtenteSistema();

// A path of a "File" line in '/' form, or nullopt when it is absolute, empty or
// climbs out of the installation folder with "..".
std::optional<QString> PercorsoRelativo(const QString& percorso);

// The folder where a program of the system is installed (with '/'), empty when
// it is not: the program's executable found on the search path. Tests replace
// the look-up.
QString CartellaApplicazione(const QString& nome);
void setCercaApplicazione(std::function<QString(const QString& nome)> f);

}  // namespace modGlobale
