#pragma once
// The run state the shell owns for the whole run: edition flags, database
// location, the signed-in identity, the open entity and fiscal year, and the
// run's connections. Every subsystem may read it; only the shell's start-up,
// sign-in and entity/year choice write it. Tests fill it directly.
//
// The records that later subsystems keep for the run (the body settings, the
// fiscal year, the entity's parameters) live here too, as parts made on first
// use, so that one reset (Globale::AzzeraRun) clears everything a run holds.

#include "common/db/Db.h"

#include <QString>
#include <memory>
#include <typeindex>
#include <unordered_map>

struct UtenteCorrenteInfo {
    QString Nome;  // user name ("SYSAUTO" in the unattended run)
    QString Gruppo;
    bool FlAdmin = false;  // member of the administrators' group
    bool FlSoloLettura = false;
    bool FlSoloEntrate = false;
    bool FlAutorizza = false;  // no right on a procedure unless a rights row grants it
    bool FlAuth196 = false;    // the forced periodic password change is active in this run
    // The plain password is not kept for the run: a typed password is checked
    // against the stored hash whenever it must be compared.
};

struct RunState {
    // Edition.
    bool FlCoGe = false;        // economic-only edition
    bool FlSoloPagoPA = false;  // PagoPA-only edition
    bool FlInterna = false;     // the maker's in-house edition
    bool FlDbInterno = false;
    bool FlDebug = false;

    // Database location.
    QString DbPath;            // catalogue file (file kind)
    bool FlSQLServer = false;  // catalogue and entities on the database server
    QString SQLServerName;     // host[:port] of the server
    QString SQLUser;
    QString SQLPassword;       // in memory only, to open the run's connections
    QString CartellaDatabase;  // folder of the catalogue and entity files, ending with '/'
    QString CartellaRadice;    // root of the installation, ending with '/'
    QString CartellaReport;    // CartellaRadice + "Reports/"
    QString PercorsoTmp;       // kept for messages: the temporary tables live in the entity connection

    UtenteCorrenteInfo UtenteCorrente;

    int AziendaCorrente = 0;  // 1..255, 0 while none is open
    QString AziendaCorrenteTesto;
    QString NomeDbAzienda;  // entity file path or server database name
    int AnnoCorrente = 0;   // 0 while none is chosen
    QString AnnoCorrenteTesto = QStringLiteral("0");

    bool FlLinkAzienda = false;
    bool FlSoloEntrate = false;
    bool FlAutomatici = false;
    bool FlLibreriaRifiutata = false;
    bool FlFE16 = false;
    bool FlFPA123 = false;
    // Electronic invoicing for the working year, set by Condivisa::ImpostaFatturaPA:
    // active for the entity, sent to every customer (else only to those marked as
    // e-invoice subjects), sent and followed through the web-service channel.
    bool FatturaPAAttiva = false;
    bool FatturaPATuttiClienti = false;
    bool FatturaPAServizioWeb = false;
    bool FlSincroAttivo = false;     // the open entity takes part in some table synchronisation
    bool FlAvvisoEsclusivo = false;  // the server's lack of an exclusive opening was told once

    // Connections of the run.
    std::unique_ptr<db::Connection> cnDitte;    // the catalogue
    std::unique_ptr<db::Connection> cnAzienda;  // the open entity
    // The run's work tables are temporary tables of the entity connection.
    db::Connection* cnTmp() const { return cnAzienda.get(); }

    DbKind kind() const { return FlSQLServer ? DbKind::Server : DbKind::File; }

    // A record kept for the run by a later subsystem, made empty on first use.
    template <class T>
    T& parte() {
        std::shared_ptr<void>& p = parti_[std::type_index(typeid(T))];
        if (!p) p = std::make_shared<T>();
        return *static_cast<T*>(p.get());
    }
    // Drops the parts (before the connections they may point to).
    void azzeraParti() { parti_.clear(); }

  private:
    std::unordered_map<std::type_index, std::shared_ptr<void>> parti_;
};

namespace Globale {
// The one run state of the process.
RunState& Run();
// The connection a record reads through: `cn` when given, else the open entity's;
// with neither, an infrastructure error ("Nessun ente aperto").
db::Connection& ConnessioneEnte(db::Connection* cn = nullptr);
// Back to the state of a process that has just started: parts dropped, then the
// entity connection, then the catalogue, then every field. The program's start
// and every test fixture use it.
void AzzeraRun();
// The edition's title, which messages and shared windows carry as their caption.
QString TitoloApplicazione();
}  // namespace Globale
