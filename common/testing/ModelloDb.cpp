/*
 * Gives a test its database as a copy of a template, and falls back to building it directly with
 * `crea` where no template can serve. CreaDaModello picks the route by database kind; both routes
 * look for the template without a lock, look again under one, build it under a provisional name,
 * rename it and then copy it. They share one naming scheme, a prefix from the program's path and
 * `tipo` followed by the build digest, so the prefix alone finds the templates of other builds.
 * RimuoviModello derives the same names again to delete them.
 */
#include "common/testing/ModelloDb.h"

#include "common/run/Errors.h"
#include "common/testing/TestDb.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

namespace testing_db {

namespace {

// Ten hex digits keep names short: with a one-letter `tipo` a server template's name takes 39
// characters, or 45 with "_nuovo", within PostgreSQL's limit of 63 bytes.
QString digest(const QByteArray& testo) {
    return QString::fromLatin1(QCryptographicHash::hash(testo, QCryptographicHash::Sha1).toHex().left(10));
}

// This test program: its folder, a digest of its path and one of its build.
struct Programma {
    QString cartella, percorso, build;
    bool valido() const { return !percorso.isEmpty(); }
};

// /proc/self/exe gives the running program even when the test has no QCoreApplication. If neither
// source yields a path the result is empty, valido() is false and the callers do without
// templates.
Programma programma() {
    QFileInfo exe(QStringLiteral("/proc/self/exe"));
    QString path = exe.exists() ? exe.canonicalFilePath() : QString();
    if (path.isEmpty() && QCoreApplication::instance()) path = QCoreApplication::applicationFilePath();
    if (path.isEmpty()) return {};
    const QFileInfo fi(path);
    return {fi.absolutePath(), digest(fi.absoluteFilePath().toUtf8()),
            digest(QByteArray::number(fi.size()) + ' ' +
                   QByteArray::number(fi.lastModified().toMSecsSinceEpoch()))};
}

QDir cartellaModelli(const Programma& p) {
    return QDir(p.cartella + QStringLiteral("/modelli-prova"));
}
// The closing underscore ends `tipo`, so the prefix for "a" does not also match the files of "ab"
// when old templates are removed.
QString prefissoFile(const Programma& p, const QString& tipo) {
    return p.percorso + u'_' + tipo + u'_';
}
QString prefissoServer(const Programma& p, const QString& tipo) {
    return QStringLiteral("sorvane_modello_") + p.percorso + u'_' + tipo + u'_';
}
// SQL takes no bound parameter for a database name in CREATE, ALTER or DROP, so the name goes into
// the statement text, quoted.
QString id(const QString& nome) {
    return u'"' + Dialect::identifier(nome) + u'"';
}

void daModelloFile(const Programma& p, const QString& tipo, const db::ConnectionOptions& opzioni,
                   const std::function<void(const db::ConnectionOptions&)>& crea) {
    QDir cartella = cartellaModelli(p);
    // Without a folder for templates the test still gets its database, just more slowly.
    if (!cartella.mkpath(QStringLiteral("."))) return crea(opzioni);
    const QString prefisso = prefissoFile(p, tipo);
    const QString modello = cartella.filePath(prefisso + p.build + QStringLiteral(".db"));
    if (!QFileInfo::exists(modello)) {
        // The lock's name leaves out the build, so makers of different builds exclude one another
        // too, and it does not end in ".db", so the cleanup below passes it over.
        QLockFile lock(cartella.filePath(prefisso + QStringLiteral("lock")));
        // Qt may break a lock older than this, so the time has to exceed the longest run of
        // `crea`.
        lock.setStaleLockTime(10 * 60 * 1000);
        if (!lock.lock())
            throw InfrastructureError(QStringLiteral("modello del database di prova bloccato"), modello);
        // Another process may have made the template while this one waited for the lock.
        if (!QFileInfo::exists(modello)) {
            // Made under another name and renamed whole, so that a test that finds
            // the template without the lock never copies a half-made one.
            const QString provvisorio = modello + QStringLiteral(".nuovo");
            // A maker that died may have left its database and SQLite side files here; they must
            // not mix with the new one.
            for (const QString& s :
                 {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
                QFile::remove(provvisorio + s);
            db::ConnectionOptions o = opzioni;
            o.path = provvisorio;
            crea(o);
            // A remaining -wal file can hold pages not yet in the main file, and the rename moves
            // the main file alone. `crea` must therefore have closed its connection by now.
            if (QFileInfo::exists(provvisorio + QStringLiteral("-wal")) ||
                !QFile::rename(provvisorio, modello))
                throw InfrastructureError(QStringLiteral("modello del database di prova non salvato"),
                                          modello);
            // The templates of earlier builds of this program go.
            for (const QString& vecchio :
                 cartella.entryList({prefisso + QStringLiteral("*.db")}, QDir::Files))
                if (cartella.filePath(vecchio) != modello) cartella.remove(vecchio);
        }
    }
    // QFile::copy does not overwrite, so a target that has appeared in the meantime ends in the
    // error below.
    if (!QFile::copy(modello, opzioni.path))
        throw InfrastructureError(QStringLiteral("copia del database di prova non riuscita"), opzioni.path);
}

void daModelloServer(const Programma& p, const QString& tipo, const db::ConnectionOptions& opzioni,
                     const std::function<void(const db::ConnectionOptions&)>& crea) {
    const auto server = pgServer();
    // The copy belongs to the login that makes it: only the test server's own
    // login, which makes the template, gets one.
    if (!server || server->host != opzioni.host || server->port != opzioni.port ||
        server->user != opzioni.user)
        return crea(opzioni);
    // The work is done from the "postgres" database, since a database cannot be renamed or dropped
    // by a session connected to it.
    db::ConnectionOptions m = opzioni;
    m.database = QStringLiteral("postgres");
    m.timeoutSeconds = 0;
    auto c = db::Connection::open(m);
    auto esiste = [&c](const QString& nome) {
        return c->scalarInt(QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = ?"), {nome}) > 0;
    };
    if (esiste(opzioni.database)) return crea(opzioni);
    const QString prefisso = prefissoServer(p, tipo);
    const QString modello = prefisso + p.build;
    if (!esiste(modello)) {
        // One maker per program and kind at a time: the others wait here and
        // then find the template made.
        const qint64 chiave = QCryptographicHash::hash(prefisso.toUtf8(), QCryptographicHash::Sha1)
                                  .left(8)
                                  .toHex()
                                  .toULongLong(nullptr, 16) &
                              0x7fffffffffffffffLL;
        // The key is the first 8 bytes of the prefix's SHA-1 with the top bit cleared, which fits
        // a non-negative bigint. The lock belongs to the session of `c`, so PostgreSQL releases it
        // when that session ends, even if an exception skips the unlock below.
        c->scalarInt(QStringLiteral("SELECT COUNT(*) FROM (SELECT pg_advisory_lock(?)) l"), {chiave});
        if (!esiste(modello)) {
            const QString provvisorio = modello + QStringLiteral("_nuovo");
            // Clears what an interrupted maker left; FORCE also ends sessions still connected to
            // it.
            c->exec(QStringLiteral("DROP DATABASE IF EXISTS ") + id(provvisorio) +
                    QStringLiteral(" WITH (FORCE)"));
            db::ConnectionOptions o = opzioni;
            o.database = provvisorio;
            crea(o);
            // PostgreSQL refuses to rename a database in use, so `crea` must leave no connection
            // open. Until this succeeds no other test sees the template's final name.
            c->exec(QStringLiteral("ALTER DATABASE ") + id(provvisorio) + QStringLiteral(" RENAME TO ") +
                    id(modello));
            // The templates of earlier builds of this program go.
            db::Query q =
                c->query(QStringLiteral("SELECT datname FROM pg_database WHERE left(datname, ?) = ?"),
                         {prefisso.size(), prefisso});
            // The names are collected first, so that no DROP runs on the connection while the
            // query is still being read.
            QStringList vecchi;
            while (q.next())
                if (q.text(0) != modello) vecchi << q.text(0);
            for (const QString& v : vecchi) {
                try {
                    c->exec(QStringLiteral("DROP DATABASE IF EXISTS ") + id(v));
                } catch (const InfrastructureError&) {
                    // in use: the next build's maker drops it
                }
            }
        }
        // Must go through the same connection, because an advisory lock can be released only by
        // the session that holds it.
        c->scalarInt(QStringLiteral("SELECT COUNT(*) FROM (SELECT pg_advisory_unlock(?)) l"), {chiave});
    }
    // The server does the copying, and refuses it while another session is connected to the
    // template.
    c->exec(QStringLiteral("CREATE DATABASE ") + id(opzioni.database) + QStringLiteral(" TEMPLATE ") +
            id(modello));
}

}  // namespace

void CreaDaModello(const QString& tipo, const db::ConnectionOptions& opzioni,
                   const std::function<void(const db::ConnectionOptions&)>& crea) {
    const Programma p = programma();
    if (!p.valido()) return crea(opzioni);
    if (opzioni.kind == DbKind::File) {
        if (QFileInfo::exists(opzioni.path)) return crea(opzioni);
        return daModelloFile(p, tipo, opzioni, crea);
    }
    daModelloServer(p, tipo, opzioni, crea);
}

void RimuoviModello(const QString& tipo, DbKind kind) {
    const Programma p = programma();
    if (!p.valido()) return;
    if (kind == DbKind::File) {
        QDir cartella = cartellaModelli(p);
        // The wildcard takes the templates of all builds, provisional files and the lock file; the
        // server branch below drops just the current build's template.
        for (const QString& f : cartella.entryList({prefissoFile(p, tipo) + u'*'}, QDir::Files))
            cartella.remove(f);
        return;
    }
    auto server = pgServer();
    if (!server) return;
    auto c = db::Connection::open(*server);
    c->exec(QStringLiteral("DROP DATABASE IF EXISTS ") + id(prefissoServer(p, tipo) + p.build) +
            QStringLiteral(" WITH (FORCE)"));
}

}  // namespace testing_db
