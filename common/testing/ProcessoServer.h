#pragma once
// What the real servers the tests start as child processes have in common: a
// Python server script started on the machine's python3 after checking that the
// packages it imports are installed, the choice of a port and the wait for it to
// answer, and the stop of a server process.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace loopback {

// Checks that python3 runs the import statement `importazione`, writes `script` as
// server.py in `cartella` and starts python3 on it with `argomenti`. Empty when the
// process was started; otherwise why not (`mancano` when the import fails).
QString AvviaScriptPython(QProcess& processo, const QString& cartella, const QByteArray& script,
                          const QString& importazione, const QString& mancano, const QStringList& argomenti);

// A port free at this moment on 127.0.0.1, for a server about to be started on it.
int PortaLibera();

// Whether a server accepts connections on `porta` of 127.0.0.1.
bool Risponde(int porta);

// Ends a server process: asked to stop, then killed when it has not ended in 5 s.
void FermaProcesso(QProcess& processo);

}  // namespace loopback
