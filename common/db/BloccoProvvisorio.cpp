#include "common/db/BloccoProvvisorio.h"

#include "common/run/Errors.h"
#include "common/run/FilePrivati.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QStringList>

#include <sqlite3.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>

namespace BloccoProvvisorio {

namespace {

struct Attesa {
    QString database;
    int timeoutMs = 0;
    QElapsedTimer trascorso;
    qint64 ultimoControllo = 0;
};

// Called by the database library each time the lock is found taken.
int gestore(void* p, int tentativo) {
    auto* a = static_cast<Attesa*>(p);
    if (tentativo == 0) {
        a->trascorso.start();
        a->ultimoControllo = -1000;
    }
    const qint64 ms = a->trascorso.elapsed();
    if (ms >= a->timeoutMs) return 0;
    // The marker is looked at about twice a second, not at every retry.
    if (ms - a->ultimoControllo >= 500) {
        a->ultimoControllo = ms;
        if (Leggi(a->database)) return 0;
    }
    sqlite3_sleep(20);
    return 1;
}

}  // namespace

QString Percorso(const QString& database) {
    return database + QStringLiteral(".provvisoria");
}

void Segna(const QString& database, const QString& utente, const QString& postazione) {
    try {
        FilePrivati::ScriviFile(
            Percorso(database),
            (QStringList{utente, postazione, QHostInfo::localHostName(), QString::number(::getpid())}.join(
                 u'\n') +
             u'\n')
                .toUtf8());
    } catch (const InfrastructureError&) {
        // Without the marker a writer only waits for the lock, as before.
    }
}

void Togli(const QString& database) {
    QFile::remove(Percorso(database));
}

std::optional<Titolare> Leggi(const QString& database) {
    QFile f(Percorso(database));
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QStringList r = QString::fromUtf8(f.read(4096)).split(u'\n');
    if (r.size() < 4) return std::nullopt;
    // Left behind by a program of this machine that ended without removing it.
    bool ok = false;
    const qint64 pid = r.at(3).toLongLong(&ok);
    if (ok && r.at(2) == QHostInfo::localHostName() && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        return std::nullopt;
    return Titolare{r.at(0), r.at(1)};
}

QString Messaggio(const Titolare& t) {
    return QStringLiteral("L'ente è bloccato in modalità provvisoria dall'utente ") +
           (t.utente.isEmpty() ? QStringLiteral("(sconosciuto)") : t.utente) +
           QStringLiteral(" sulla postazione ") +
           (t.postazione.isEmpty() ? QStringLiteral("(sconosciuta)") : t.postazione) +
           QStringLiteral(
               ": le modifiche potranno essere registrate quando la modalità provvisoria sarà terminata.");
}

std::shared_ptr<void> InstallaAttesa(void* handle, const QString& database, int timeoutMs) {
    auto a = std::make_shared<Attesa>();
    a->database = database;
    a->timeoutMs = timeoutMs;
    sqlite3_busy_handler(static_cast<sqlite3*>(handle), &gestore, a.get());
    return a;
}

}  // namespace BloccoProvvisorio
