#pragma once
// The run of each updater program over one installation: the file kind updates
// the entity template, the catalogue and every entity database listed in it
// (each copied aside first, all compacted at the end); the server kind backs up
// and updates the catalogue, the template and every entity database of the
// server. Both write their summary and, at the end, the run log.

#include "common/db/Db.h"
#include "updater/MotoreAggiornamento.h"

#include <QString>
#include <functional>

// The summary of a run: the text of the window's summary box. With a limit, the
// text is emptied before an entry when it already holds more than that many
// characters. Every change is passed on to the window.
class RiepilogoRun : public RiepilogoAggiornamento {
  public:
    explicit RiepilogoRun(int limite = 0) : limite_(limite) {}
    void Riepilogo(const QString& testo, bool nuovaRiga) override;
    const QString& testo() const { return testo_; }
    std::function<void(const QString& testo)> mostra;

  private:
    int limite_;
    QString testo_;
};

// The run log: cartella + "/" + programma + "yyMMddhhmmss.log", an owner-only
// file holding the summary followed by a line break. The error number (0 when
// written) and its description.
int SalvaRiepilogo(const QString& cartella, const QString& programma, const QString& testo,
                   QString* descrizione = nullptr, QString* percorso = nullptr);

// Leftovers of a replacement of the database that was interrupted (the old
// file put aside as ".old", the work file "New" + name): restored or completed.
// The summary line that says what was done; empty when nothing was found.
QString RecuperaSostituzione(const QString& path);

// Compacts the database: a consistent copy into the work file "New" + name beside
// it, which then replaces it in one step (synced to disk). passo, when set, is
// called with the work file between the two steps. Throws InfrastructureError.
void CompattaDatabase(const QString& path, const std::function<void(const QString& lavoro)>& passo = {});

enum class EsitoRun {
    Terminato,   // every database updated (and compacted)
    Interrotto,  // a database or the compaction ended with an error
    Annullato,   // the run was cancelled: the databases after the cause were not touched
};

// --- file kind ------------------------------------------------------------------------------

class AggiornamentoFile {
  public:
    AggiornamentoFile(db::Connection& definizioni, RiepilogoAggiornamento& riepilogo)
        : definizioni_(definizioni), riepilogo_(riepilogo) {}

    OpzioniAggiornamento opzioni;
    // Cleared when a database refuses the update: no patch installer follows then.
    bool patchInSospeso = true;
    // Called between the two steps of each compaction (tests stop the run there).
    std::function<void(const QString& lavoro)> passoCompattazione;

    // Updates the installation whose root (with '/') is given.
    EsitoRun EseguiAggiornamento(const QString& radice);

  private:
    void nuova(const QString& t) { riepilogo_.Riepilogo(t, true); }
    void segue(const QString& t) { riepilogo_.Riepilogo(t, false); }
    EsitoRun annulla(int numero, const QString& descrizione);

    db::Connection& definizioni_;
    RiepilogoAggiornamento& riepilogo_;
};

// --- server kind ----------------------------------------------------------------------------

class AggiornamentoServer {
  public:
    AggiornamentoServer(db::Connection& definizioni, RiepilogoAggiornamento& riepilogo)
        : definizioni_(definizioni), riepilogo_(riepilogo) {}

    OpzioniAggiornamento opzioni;
    QString server, utente, password;
    bool chkAggRel = false;
    bool chkCancRel = false;
    // Initial password of the administrator of a new catalogue (a setting; when
    // empty, one is generated).
    QString passwordAmministratore;
    // The program's login role (a setting; empty: the program signs in as the
    // updater does): it gets its rights on every database updated.
    QString ruoloProgramma;
    // Folder of the backups (with '/').
    QString cartellaBackup;
    // Names of the catalogue and of the template; an entity is the template's name
    // followed by its code.
    QString nomeCatalogo = QStringLiteral("SorvaneDitte");
    QString nomeModello = QStringLiteral("Sorvane");

    // Where an unattended run writes the first administrator's password (the
    // data folder's "PrimoAmministratore-<catalogue>.txt" when empty).
    QString percorsoPasswordAmministratore;
    // Called after each database a first installation completed (tests stop the run there).
    std::function<void(const QString& nome)> passoCreazione;

    EsitoRun EseguiAggiornamento();
    // The backup file of the last database backed up.
    const QString& ultimoBackup() const { return ultimoBackup_; }

  private:
    void nuova(const QString& t) { riepilogo_.Riepilogo(t, true); }
    void segue(const QString& t) { riepilogo_.Riepilogo(t, false); }
    EsitoRun annulla(int numero, const QString& descrizione);
    // A full backup of one database into the backup folder; throws on failure.
    QString Backup(const QString& nome);
    // The mark of a completed creation of a database (read, and written last).
    bool CreazioneCompletata(const QString& nome);
    void SegnaCreazioneCompletata(db::Connection& c, const QString& nome);
    // The first administrator of a new catalogue, its password given to the
    // administrator running the update; false (after a message) on failure.
    bool PrimoAmministratore(db::Connection& catalogo);

    db::Connection& definizioni_;
    RiepilogoAggiornamento& riepilogo_;
    QString ultimoBackup_;
};
