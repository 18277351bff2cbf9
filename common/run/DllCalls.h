#pragma once
// What the program needs of the file system and of the operating system:
// the workstation name, special folders, starting a program and waiting for it
// (always with a time-out), opening a document with the desktop, splitting
// paths, writing a text file, creating folders, the entity's documents folder,
// the lock of the database folder, and the file choosers of the imports.
// Paths use '/'.

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <stdexcept>

namespace DllCalls {

// The host name, cut to the length given; empty when it does not fit (every
// caller passes 12, for the audit columns InsComputer/ModComputer).
QString GetNomeComputer(int lunghezza = 12);

// The version of a program file. Only this program carries one ("1.0.0"); any
// other file gives an empty text (Linux executables carry no version block).
QString VersioneProdotto(const QString& percorso);

// The system's program folder ("/usr/bin/").
QString CartellaSistema();

// Appends '/' to the right-trimmed path when it does not end with one.
void AggiungiBarra(QString& percorso);
// The text up to the first NUL character.
QString TagliaNul(const QString& testo);

// Special folders of the user, by name.
enum class Cartella { Documenti, Desktop, Dati, Configurazione, Temporanea, Home, Programma };
// The folder with a trailing '/', or an empty text (and a message) when the
// platform has none.
QString CartellaSpeciale(Cartella id);

// A child that could not be started, or failed to end.
class ShellError : public std::runtime_error {
  public:
    enum class Codice { NonAvviato, Scaduto, Interrotto };
    ShellError(Codice c, const QString& testo) : std::runtime_error(testo.toStdString()), codice(c) {}
    Codice codice;
};

// Runs a program with its arguments, waits for it to end and gives its exit
// code. A program that does not end within the time-out is stopped (first
// asked, then killed) and ShellError(Scaduto) is raised: the caller never hangs
// on a child. A program that cannot be started raises ShellError(NonAvviato).
int ShellSync(const QString& programma, const QStringList& argomenti, int timeoutSecondi = 300);

// Runs a program and waits for it while serving the event loop, at most the
// time-out; true when it ended by itself.
bool ShellAttendi(const QString& programma, const QStringList& argomenti, int timeoutSecondi = 300);

// Waits the given seconds of elapsed time, serving the event loop.
void Attendi(int secondi);

// Starts a program detached (an executable file) or opens a document or address
// with the desktop's program for it. Elevation is not offered: a request for it
// is refused (false). True when the request was accepted.
bool EseguiFile(const QString& file, const QStringList& parametri = {}, bool amministratore = false);

// The path up to, not including, its last '/'; empty when it has none.
QString CartellaFile(const QString& percorso);

// Locks the folder for this run (an exclusive lock on a ".dirlock" file in it);
// the lock lasts as long as the returned object. Null when it cannot be taken.
class BloccoCartella;
std::shared_ptr<BloccoCartella> BloccaCartella(const QString& cartella);

// From the settings of the given program, section "DBSECTION" key "dbPath"
// (found without case): the folder of the database (level 0) or the folder
// above it (level 1), with a trailing '/'; empty when the setting is missing.
QString GetDBParentDir(const QString& applicazione, int livello);

}  // namespace DllCalls

namespace Condivisa {

// "/a/b.txt" -> "/a/" and "b.txt"; "b.txt" -> "" and "b.txt".
QString EstraiPercorso(const QString& percorso);
QString EstraiNomeFile(const QString& percorso);

// Writes the text as Windows-1252 bytes; the file then holds exactly the text.
bool ScriviFile(const QString& testo, const QString& percorso);

// Open-file choosers bound to one kind of file; the chosen path is put into
// nomeFile (which also gives the proposed name). False when cancelled or when
// the name is not of the kind ("Il nome indicato non è corretto!").
bool ScegliFileCSV(QString& nomeFile, const QString& titolo);
bool ScegliFileTXT(QString& nomeFile, const QString& titolo);
bool ScegliFileXML(QString& nomeFile, const QString& titolo);
bool ScegliFileMDB(QString& nomeFile, const QString& titolo);
bool ScegliFileExcel(QString& nomeFile, const QString& titolo, bool ancheXlsx = false,
                     const QString& estensione = {});

}  // namespace Condivisa

namespace Globale {

// Creates the folder and every missing parent; an existing folder is a failure.
bool CreaCartella(const QString& percorso);
// CartellaRadice + "Documenti/" + entity code + "/" [+ subfolder + "/"], each
// level made when missing.
QString CartellaDocumenti(int flag = 0, const QString& sottocartella = {});

}  // namespace Globale
