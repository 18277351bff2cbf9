#pragma once
// A whole output of a run (files, messages, rows) as one text, compared with
// the text kept in the source tree at `atteso` (a path from the source root).
// With SORVANE_SCRIVI_ATTESI=1 in the environment a differing file is written
// anew (the test still fails, naming it), so that a deliberate change is one
// run and a review of the diff. Header only: SORVANE_SOURCE_DIR is the tests'.

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace prova {

inline void ConfrontaTestoConAtteso(const QString& testo, const QString& atteso) {
    const QString percorso = QStringLiteral(SORVANE_SOURCE_DIR "/") + atteso;
    QFile f(percorso);
    const QString letto = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    f.close();
    if (letto == testo) return;
    if (qEnvironmentVariableIntValue("SORVANE_SCRIVI_ATTESI") == 1) {
        QDir().mkpath(QFileInfo(percorso).absolutePath());
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(testo.toUtf8());
        ADD_FAILURE() << atteso.toStdString() << " written anew: review its diff";
        return;
    }
    const QStringList a = letto.split(QLatin1Char('\n')), b = testo.split(QLatin1Char('\n'));
    qsizetype i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    ADD_FAILURE() << atteso.toStdString() << ": line " << (i + 1) << " differs\n  expected: \""
                  << (i < a.size() ? a[i].toStdString() : std::string("<end>")) << "\"\n  got:      \""
                  << (i < b.size() ? b[i].toStdString() : std::string("<end>")) << '"';
}

}  // namespace prova
