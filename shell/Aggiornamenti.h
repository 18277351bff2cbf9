#pragma once
// Keeping the program current: the workstation update from the installation's
// shared copy, the update check against the download area, the downloads of
// components, and the checks of the support functions' version.
//
// Everything that comes from the download area is fetched over HTTPS with the
// server's certificate verified (plain HTTP only for an address on this machine,
// or when the setting "Aggiornamenti/ConsentiHttp" says so), into a private
// folder made new for the run, and is used only once it verifies against the
// public key of the setting "Aggiornamenti/ChiavePubblica": a component by its
// detached signature (the same address with ".sig" added), an update package by
// the signed manifest it carries (see common/security/Manifesto.h), which must name this
// program and a version newer than the running one. Nothing unverified is left
// behind, and a downloaded file is never started by the program.

#include <QString>
#include <functional>

namespace Aggiornamenti {

// --- settings and surroundings ---------------------------------------------------

// The base address of the download area, ending with '/' (setting
// "Aggiornamenti/Indirizzo"); empty when not set.
QString Indirizzo();
// The public key (PEM) that signs what the download area publishes: the PEM text
// of the setting "Aggiornamenti/ChiavePubblica", or the file it names.
QString ChiavePubblica();
// The temporary folder of the downloads, ending with '/'.
QString CartellaTemporanea();
void setCartellaTemporanea(const QString& cartella);  // empty: the system's
// The user's private data folder (Impostazioni::cartellaDati), ending with '/':
// the announcement read last and the markers of the versions already offered,
// which silence the prompt, are kept there and not in a shared folder.
QString CartellaMarcatori();
// The running program's version ("1.6.32"); tests give their own.
QString VersioneProgramma();
void setVersioneProgramma(const QString& versione);  // empty: the build's

// The version key: up to three pieces split at the first two points, each a whole
// number written with four digits, a missing third piece "0000".
QString ChiaveVersione(const QString& versione);

// The version announced in a file: the first line containing "Vers." from its
// sixth character on, trimmed; empty when there is none.
QString VersioneAnnunciata(const QString& fileAnnuncio);

// --- downloads, signatures, packages ----------------------------------------------

// True when the address may be fetched: https, or http to this machine (or with
// "ConsentiHttp"). Any other scheme is refused.
bool IndirizzoConsentito(const QString& indirizzo);

// Downloads the address into the file (written beside it, then renamed, so that a
// broken download leaves nothing). False, with the reason in errore, on failure.
bool Scarica(const QString& indirizzo, const QString& destinazione, QString* errore = nullptr);

// True when firma is a valid signature of the file's bytes under the public key
// (PEM). RSA and EC keys sign a SHA-256 digest; Ed25519 keys the bytes.
bool VerificaFirma(const QString& file, const QString& firma, const QString& chiavePem);

// Unpacks the zip file into the folder. Nothing is written when an entry's path
// would leave the folder. fase is 1 when the file could not be opened, 2 when
// unpacking failed.
struct EsitoScompatta {
    bool ok = false;
    int fase = 0;
    QString errore;
};
EsitoScompatta ScompattaZip(const QString& file, const QString& cartella);

// The download window (the windows tier installs it; the default shows nothing).
struct FinestraDownload {
    std::function<void(const QString& versione)> mostra;
    std::function<void()> chiudi;
};
void setFinestraDownload(FinestraDownload f);
// Asked from the download window: the download under way stops and the run ends.
void InterrompiDownload();

// --- the database updater of the file kind -----------------------------------------

// Runs the updater window on the unpacked patch folder (modal); the updater
// programs register it. Before it runs, the main window is unloaded through
// ChiudiPerAggiornamento.
using Aggiornatore = std::function<void(const QString& cartellaPatch)>;
void registraAggiornatore(Aggiornatore a);
bool aggiornatoreRegistrato();
// Unloads the main window and releases the run's connections (set by the shell).
void setChiudiPerAggiornamento(std::function<void()> f);
// Disables the main window's "Controlla Aggiornamenti" (set by the shell).
void setDisabilitaVoceAggiornamenti(std::function<void()> f);

}  // namespace Aggiornamenti

namespace Globale {

// The workstation update: -1 when the run must end, 0 to go on.
int AggiornaPostazione();

// The update check, at start-up (manuale false) or from the menu; true when the
// run must end.
bool ControllaAggiornamenti(bool manuale);

}  // namespace Globale

namespace Condivisa {

// Unpacks the zip file into the folder, with the messages of failure.
bool Scompatta(const QString& file, const QString& cartella);

// Downloads a component from the download area's folder "Controlli" into the
// folder (the temporary folder when empty) and verifies its signature. True when
// downloaded and verified. A component asked to be run is not started: the user
// is told where it is.
bool ScaricaLibreria(const QString& file, bool esegui, const QString& cartella = {},
                     bool amministratore = false);

// The version of the support functions built into the program ("1.0.2.1"); empty
// stands for the functions missing. Tests may set another.
QString VersioneLibreria();
void setVersioneLibreria(const QString& versione);

// True when the support functions are present in at least the version (empty:
// "1.0.0.6"); versione then holds the installed one. With a message other than
// "-" nothing is asked and a false result leaves the reason in messaggio; with
// "-" the installation is offered.
bool ControllaLibreria(QString& versione, QString& messaggio);
bool ControllaLibreriaManifest(QString& versione, QString& messaggio);

}  // namespace Condivisa
