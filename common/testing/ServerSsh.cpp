/*
 * Runs an sshd process out of a scratch folder that holds its keys, its configuration and the
 * directory it serves. The constructor makes the keys, writes authorized_keys, picks a port and
 * starts the daemon; a step that fails leaves its reason in errore_ and avviato_ false. A change
 * of host key goes through the same key and start steps again, keeping the port and the client
 * keys.
 */
#include "common/testing/ServerSsh.h"

#include "common/testing/ContenutoFile.h"
#include "common/testing/ProcessoServer.h"

#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

bool scriviFileSsh(const QString& f, const QByteArray& dati) {
    QFile x(f);
    // A short write counts as a failure too, since the byte count must match.
    return x.open(QIODevice::WriteOnly) && x.write(dati) == dati.size();
}

}  // namespace

ServerSshReale::ServerSshReale() {
    if (!QFile::exists(u"/usr/sbin/sshd"_s) || !QFile::exists(u"/usr/bin/ssh-keygen"_s)) {
        errore_ = u"openssh-server non installato (scripts/install-deps.sh)"_s;
        return;
    }
    // sshd needs its privilege-separation folder, which the system's service
    // makes when it starts.
    if (!QFileInfo(u"/run/sshd"_s).isDir() && !QDir().mkpath(u"/run/sshd"_s)) {
        errore_ = u"cartella /run/sshd mancante e non creabile"_s;
        return;
    }
    const QString d = dir_.path();
    QDir(d).mkpath(u"radice"_s);
    // The host key has no passphrase because nobody is there to type it when sshd loads it.
    // chiaveNuova() has already set errore_ when it fails.
    if (!chiaveNuova(d + u"/host"_s, {}) || !chiaveNuova(d + u"/utente"_s, frase()) ||
        !chiaveNuova(d + u"/libera"_s, {}))
        return;
    // ssh-keygen ends each .pub file with a newline, so joining the two gives one key per line, as
    // sshd expects.
    if (!scriviFileSsh(d + u"/authorized_keys"_s, testing_file::contenuto(d + u"/utente.pub"_s) +
                                                      testing_file::contenuto(d + u"/libera.pub"_s))) {
        errore_ = u"authorized_keys non scritto"_s;
        return;
    }
    porta_ = loopback::PortaLibera();
    avviato_ = avvia();
}

ServerSshReale::~ServerSshReale() {
    loopback::FermaProcesso(processo_);
}

bool ServerSshReale::chiaveNuova(const QString& file, const QString& frase) {
    // ssh-keygen asks before overwriting an existing key, and cambiaChiaveHost() passes the path
    // of one.
    QFile::remove(file);
    QFile::remove(file + u".pub"_s);
    QProcess k;
    k.start(u"/usr/bin/ssh-keygen"_s,
            {u"-q"_s, u"-t"_s, u"ed25519"_s, u"-N"_s, frase, u"-C"_s, u"prova"_s, u"-f"_s, file});
    if (!k.waitForFinished(20000) || k.exitCode() != 0) {
        errore_ = u"ssh-keygen non riuscito: "_s + QString::fromUtf8(k.readAllStandardError());
        return false;
    }
    return true;
}

bool ServerSshReale::avvia() {
    const QString d = dir_.path();
    const QString conf =
        u"Port "_s + QString::number(porta_) +
        u"\nListenAddress 127.0.0.1\n"
        "HostKey "_s +
        d + u"/host\nPidFile "_s + d + u"/sshd.pid\nAuthorizedKeysFile "_s + d +
        u"/authorized_keys\n"
        "PubkeyAuthentication yes\nPasswordAuthentication no\nKbdInteractiveAuthentication no\n"
        "PermitRootLogin prohibit-password\nStrictModes no\nUsePAM no\nLogLevel ERROR\n"
        "Subsystem sftp internal-sftp -d "_s +
        d + u"/radice\n"_s;
    if (!scriviFileSsh(d + u"/sshd_config"_s, conf.toUtf8())) {
        errore_ = u"configurazione di sshd non scritta"_s;
        return false;
    }
    processo_.setProcessChannelMode(QProcess::MergedChannels);
    // With -D sshd stays in the foreground, so processo_ is the daemon itself and stopping it
    // stops the server.
    processo_.start(u"/usr/sbin/sshd"_s, {u"-D"_s, u"-e"_s, u"-f"_s, d + u"/sshd_config"_s});
    // The pauses add up to about five seconds (100 of 50 ms) before the start counts as failed.
    for (int i = 0; i < 100; ++i) {
        if (processo_.state() == QProcess::NotRunning) break;
        if (loopback::Risponde(porta_)) return true;
        QThread::msleep(50);
    }
    errore_ = u"sshd non avviato: "_s + QString::fromUtf8(processo_.readAll());
    return false;
}

bool ServerSshReale::cambiaChiaveHost() {
    processo_.terminate();
    processo_.waitForFinished(5000);
    if (!chiaveNuova(dir_.path() + u"/host"_s, {})) return false;
    // avvia() takes an answer on porta_ as proof of a start, so the old listener has to be gone
    // first; the wait is at most 50 pauses of 50 ms.
    for (int i = 0; i < 50 && loopback::Risponde(porta_); ++i) QThread::msleep(50);
    avviato_ = avvia();
    return avviato_;
}

QString ServerSshReale::radice() const {
    return dir_.path() + u"/radice"_s;
}

QString ServerSshReale::utente() const {
    const passwd* p = ::getpwuid(::getuid());
    return p ? QString::fromLocal8Bit(p->pw_name) : QString();
}

QString ServerSshReale::chiavePrivata() const {
    return QString::fromLatin1(testing_file::contenuto(dir_.path() + u"/utente"_s));
}

QString ServerSshReale::fileChiaveSenzaFrase() const {
    return dir_.path() + u"/libera"_s;
}

QString ServerSshReale::rigaHostConosciuto(const QString& nome) const {
    const QList<QByteArray> parti =
        testing_file::contenuto(dir_.path() + u"/host.pub"_s).trimmed().split(' ');
    // The .pub line reads "type key comment" and the comment is dropped: for nome "localhost" and
    // port 2222 the result is "[localhost]:2222 ssh-ed25519 " and the key. With fewer than two
    // fields the line is empty.
    if (parti.size() < 2) return {};
    return u"["_s + nome + u"]:"_s + QString::number(porta_) + u' ' + QString::fromLatin1(parti[0]) + u' ' +
           QString::fromLatin1(parti[1]);
}
