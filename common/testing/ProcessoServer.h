#pragma once
// What the real servers the tests start as child processes have in common: a
// Python server script started on the machine's python3 after checking that the
// packages it imports are installed, and the stop of a server process.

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

// Ends a server process: asked to stop, then killed when it has not ended in 5 s.
void FermaProcesso(QProcess& processo);

}  // namespace loopback
