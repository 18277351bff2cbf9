/*
 * Creates a database in three steps: an empty one, the update engine of its kind to give it the
 * schema, then its first rows. Updating an existing database uses the engine step alone. Engine
 * results become exceptions, and a creation that fails midway removes what it made, so the same
 * name can be tried again.
 */
#include "updater/CreazioneDatabase.h"

#include "common/run/Errors.h"
#include "common/security/ChiaviInstallazione.h"
#include "updater/AggiornamentoDb.h"
#include "updater/AggiornamentoSql.h"
#include "updater/ChiaviServer.h"
#include "updater/DatiModello.h"
#include "updater/PrimaInstallazione.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The target version is the running program's own, so a database already beyond it makes the
// engine answer -1.
OpzioniAggiornamento opzioniProgramma() {
    OpzioniAggiornamento o;
    o.versionePatch = Versione::Programma();
    o.mostraErrori = false;  // the error travels to the caller as an exception
    return o;
}

// SQLite keeps these side files next to the database; one left behind could be taken for part of a
// later database of the same name. Those that do not exist are simply skipped.
void rimuoviFile(const QString& path) {
    for (const QString& s :
         {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(path + s);
}

// Same server and account, other database: PostgreSQL cannot drop the database a session is
// connected to, nor connect to one not yet created.
db::ConnectionOptions manutenzione(const db::ConnectionOptions& o) {
    db::ConnectionOptions m = o;
    m.database = QStringLiteral("postgres");
    return m;
}

// Runs the engine of the options' kind on an existing database.
void aggiorna(TipoDatabase tipo, const db::ConnectionOptions& opzioni,
              const std::map<QString, Definizioni::Schema>& schemi, QStringList& righe) {
    RiepilogoTesto r;
    const bool catalogo = tipo == TipoDatabase::Ditte;
    int esito = 0;
    QString errore;
    if (opzioni.kind == DbKind::File) {
        auto c = db::Connection::open(opzioni);
        AggiornamentoDb e(schemi, r);
        e.opzioni = opzioniProgramma();
        esito = e.AggiornaDatabase(*c, catalogo);
        errore = e.ultimoErrore();
    } else {
        AggiornamentoSql e(schemi, r, manutenzione(opzioni));
        e.opzioni = opzioniProgramma();
        esito = e.AggiornaDatabaseSQL(opzioni.database, catalogo);
        errore = e.ultimoErrore();
    }
    // Handed over before the checks below, so the caller can still read the summary when they
    // throw.
    righe = r.righe();
    if (esito == -1)
        throw InfrastructureError(
            QStringLiteral("Attenzione, il database è aggiornato ad una versione più recente"),
            opzioni.describe());
    if (esito != 0)
        throw InfrastructureError(QStringLiteral("Aggiornamento del database non riuscito"), errore);
}

// What a new database gets besides its schema.
void completa(TipoDatabase tipo, db::Connection& c, const QString& password) {
    if (tipo == TipoDatabase::Ditte) {
        PrimaInstallazione::CreaAmministratore(c, password);
        // The installation's keys are made with its catalogue.
        if (c.kind() == DbKind::Server)
            ChiaviServer::Prepara(c);
        else
            ChiaviInstallazione::PreparaFile(c.options().path, {});
        return;
    }
    // The row is added only when the engine has not already written one, so Ente does not get a
    // second.
    if (c.scalarInt(QStringLiteral("SELECT COUNT(*) FROM Ente")) == 0) {
        // The three parts are required outputs and are not used; only the returned value is
        // stored.
        int a = 0, b = 0, d = 0;
        db::RecordWriter(c, QStringLiteral("Ente"))
            .set(QStringLiteral("VersioneDB"), Versione::ScomponiVersione(Versione::Programma(), a, b, d))
            .insert();
    }
    // The template carries the rows every body needs; an entity made directly
    // (not as a copy of the template) starts empty.
    if (tipo == TipoDatabase::Modello) DatiModello::Inserisci(c);
}

}  // namespace

// Both schemas are read at the first call and kept; the reference stays valid as long as this
// object.
const std::map<QString, Definizioni::Schema>& CreazioneDatabase::schemi() {
    if (schemi_.empty()) {
        auto d = Definizioni::ApriIncorporate();
        for (const QString& albo : {Definizioni::kAlboDitte, Definizioni::kAlboAziende})
            schemi_.emplace(albo, Definizioni::Leggi(*d, albo));
    }
    return schemi_;
}

void CreazioneDatabase::Crea(TipoDatabase tipo, const db::ConnectionOptions& opzioni,
                             const QString& password) {
    riepilogo_.clear();
    // Checked before anything is created; a password of spaces alone counts as missing.
    if (tipo == TipoDatabase::Ditte && password.trimmed().isEmpty())
        throw InfrastructureError(
            QStringLiteral("Attenzione, manca la password iniziale dell'amministratore"));
    // Read before the database is made, so a failure here leaves nothing to remove.
    const auto& defs = schemi();
    if (opzioni.kind == DbKind::File) {
        // Outside the try on purpose: inside it, the handler would delete the existing file it has
        // just found.
        if (QFileInfo::exists(opzioni.path))
            throw InfrastructureError(QStringLiteral("Attenzione, il database esiste già"), opzioni.path);
        try {
            {
                // Opened with create only to make the file, and closed at the end of the block;
                // the later openings then fail if it is missing instead of making another.
                db::ConnectionOptions o = opzioni;
                o.create = true;
                auto c = db::Connection::open(o);
            }
            db::ConnectionOptions o = opzioni;
            o.create = false;
            aggiorna(tipo, o, defs, riepilogo_);
            auto c = db::Connection::open(o);
            completa(tipo, *c, password);
        } catch (...) {
            rimuoviFile(opzioni.path);
            throw;
        }
        return;
    }
    RiepilogoTesto r;
    AggiornamentoSql server(defs, r, manutenzione(opzioni));
    if (server.EsisteDatabase(opzioni.database))
        throw InfrastructureError(QStringLiteral("Attenzione, il database esiste già"), opzioni.database);
    // Also outside the try: if another session makes the same name after the check, the error must
    // not lead to dropping that database.
    server.CreaDatabase(opzioni.database);
    try {
        aggiorna(tipo, opzioni, defs, riepilogo_);
        auto c = db::Connection::open(opzioni);
        completa(tipo, *c, password);
    } catch (...) {
        // A failure of the clean-up is swallowed so that the caller receives the error that
        // stopped the creation.
        try {
            auto m = db::Connection::open(manutenzione(opzioni));
            // FORCE ends sessions still connected to the database, which would otherwise make the
            // DROP fail.
            m->exec(QStringLiteral("DROP DATABASE IF EXISTS \"") + Dialect::identifier(opzioni.database) +
                    QStringLiteral("\" WITH (FORCE)"));
        } catch (...) {
        }
        throw;
    }
}

void CreazioneDatabase::Aggiorna(TipoDatabase tipo, const db::ConnectionOptions& opzioni) {
    // No first rows are added and nothing is removed on failure, since the database existed before
    // the call.
    riepilogo_.clear();
    aggiorna(tipo, opzioni, schemi(), riepilogo_);
}
