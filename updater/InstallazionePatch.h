#pragma once
// The patch installer's work: copies the files of the patch list into the
// installation (a file replaces an installed one only when it is newer) and
// applies the data patch to the catalogue and to every entity database.
//
// A data-patch database is an SQLite file. Its tables named "ADD_<table>" add
// their rows to <table>, "DEL_<table>" replace all rows of <table> with theirs;
// its table "Queries" (Nome, Istruzione) holds the action statements
// "Query01", "Query02", ... run after the tables, in number order, against the
// target database.
//
// Every database gets its own transaction (one file or one server database
// cannot share a transaction with another); all of them are held open until the
// last database is done, and committed together only then, so a failure in any
// database leaves no row of the data patch in any of them.

#include "common/db/Db.h"
#include "updater/PatchList.h"

#include <functional>
#include <map>
#include <memory>

class QTemporaryDir;
#include <vector>

class InstallazionePatch {
  public:
    enum class Variante { File, Server };
    enum class Esito {
        Completata,  // files and data patch installed
        SoloFile,    // the patch carries no data patch: files only
        Interrotta,  // a copy or the data patch failed; nothing of the data patch stays
    };
    // Receives a text and whether a line break follows it.
    using Uscita = std::function<void(const QString& testo, bool aCapo)>;

    InstallazionePatch(const modGlobale::PatchList& patch, Variante variante, Uscita uscita);
    ~InstallazionePatch();

    // The running program's own file: moved aside before a newer copy replaces it
    // (file variant).
    QString programmaInEsecuzione;
    // Server variant: the server and account of the installation.
    QString server, utente, password;
    // Server variant: names of the catalogue and of the template; an entity is the
    // template's name followed by its code.
    QString nomeCatalogo = QStringLiteral("SorvaneDitte");
    QString nomeModello = QStringLiteral("Sorvane");

    [[nodiscard]] Esito Installa();

    struct ContenutoPatch;

  private:
    struct Aperto;
    void scrivi(const QString& t, bool aCapo = false) { uscita_(t, aCapo); }
    bool copiaFile();
    bool copiaSuBersaglio(const QString& sorgente, const QString& bersaglio, bool spostaProgramma,
                          bool& fatto);
    Esito patchDati();
    void applica(db::Connection& target, const QString& sorgente, const QString& nomeMessaggio);
    db::ConnectionOptions opzioniServer(const QString& nome) const;

    modGlobale::PatchList p_;
    Variante variante_;
    Uscita uscita_;
    std::map<QString, ContenutoPatch> contenuti_;
    std::unique_ptr<QTemporaryDir> copie_;
};
