/*
 * Starts server scripts through QProcess and probes loopback TCP ports with plain sockets. A start
 * passes three gates in order: the interpreter exists, the imports run, the script is written. The
 * first that fails returns its message with the caller's process not started. An empty result says
 * that the start was asked for, so the caller still has to wait for the server to answer.
 */
#include "common/testing/ProcessoServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QFile>

using namespace Qt::StringLiterals;

namespace loopback {

QString AvviaScriptPython(QProcess& processo, const QString& cartella, const QByteArray& script,
                          const QString& importazione, const QString& mancano, const QStringList& argomenti) {
    const QString python = u"/usr/bin/python3"_s;
    if (!QFile::exists(python)) return u"python3 non installato (scripts/install-deps.sh)"_s;
    QProcess verifica;
    verifica.start(python, {u"-c"_s, importazione});
    if (!verifica.waitForFinished(20000) || verifica.exitCode() != 0) return mancano;
    const QString percorso = cartella + u"/server.py"_s;
    QFile file(percorso);
    if (!file.open(QIODevice::WriteOnly) || file.write(script) < 0) return u"script del server non scritto"_s;
    // Closed before the start, so that the buffered script is on disk when python3 opens it.
    file.close();
    processo.start(python, QStringList{percorso} + argomenti);
    return {};
}

int PortaLibera() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // sin_port stays 0: the kernel picks the port and getsockname reads it back.
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    ::close(fd);
    return ntohs(a.sin_port);
}

bool Risponde(int porta) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(porta));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

void FermaProcesso(QProcess& processo) {
    if (processo.state() == QProcess::NotRunning) return;
    processo.terminate();
    if (!processo.waitForFinished(5000)) {
        processo.kill();
        processo.waitForFinished(2000);
    }
}

}  // namespace loopback
